// The saver run: start-up in its fixed order, the frame loop, and the
// shutdown. Whatever way the run ends — input, the host's SIGTERM, a window
// or context that cannot be made, missing content — the cursor, the gamma
// ramp and the video mode are put back as they were.
#include "shell/saver_run.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "anim/random.h"
#include "gfx/gamma.h"
#include "gfx/scene_state.h"
#include "platform/platform.h"
#include "shell/frame_clock.h"
#include "shell/run_record.h"
#include "shell/saver_input.h"
#include "shell/frame.h"
#include "shell/saver_windows.h"
#include "shell/scene.h"
#include "shell/settings.h"

namespace shell {
namespace {

SaverWindowPlan planFor(const LinuxOptions& options) {
  SaverWindowPlan plan;
  if (options.windowId != 0 || options.root) {
    plan.display = SaverDisplay::Embedded;
    plan.hostWindow = static_cast<std::uintptr_t>(options.windowId);
    if (plan.hostWindow == 0) {
      const char* host = std::getenv("XSCREENSAVER_WINDOW");
      plan.hostWindow = host && *host ? std::strtoull(host, nullptr, 0) : 0;
    }
    if (plan.hostWindow == 0) plan.hostWindow = platform::desktopRootWindow();
  } else if (options.window) {
    plan.display = SaverDisplay::Windowed;
    plan.windowWidth = options.windowWidth;
    plan.windowHeight = options.windowHeight;
  }
  return plan;
}

platform::Window g_mainWindow = 0;
ClientArea g_client;

void centreCursor() { platform::warpCursor(g_mainWindow, g_client.width / 2, g_client.height / 2); }

// The display as the run found it, and what the run changed.
class DisplayGuard {
 public:
  explicit DisplayGuard(SaverApp& app) : app_(app) {}
  ~DisplayGuard() { restore(); }

  void hideCursor() {
    platform::showCursor(false);
    cursorHidden_ = true;
  }
  void setBrightness(platform::Window window, int gammaSetting) {
    gamma_.remember(window);
    const float g = gfx::brightnessExponent(gammaSetting);
    gfx::setGammaRamp(window, g, g, g);
  }
  // Gamma first, then the context, the windows (and with them the video
  // mode), and the cursor last.
  void restore() {
    gamma_.restore();
    gamma_ = gfx::GammaKeeper();
    platform::deleteGlContext();
    destroySaverWindows(app_, g_mainWindow);
    if (cursorHidden_) platform::showCursor(true);
    cursorHidden_ = false;
  }

 private:
  SaverApp& app_;
  gfx::GammaKeeper gamma_;
  bool cursorHidden_ = false;
};

double secondsSince(std::int64_t start) {
  return static_cast<double>(platform::performanceCounter() - start) /
         static_cast<double>(platform::performanceFrequency());
}

}  // namespace

int runSaver(SaverApp& app, const LinuxOptions& options) {
  Settings& s = settings();
  applyOverrides(options, s);  // for this run only; never saved
  const std::int64_t startCount = platform::performanceCounter();
  const SaverWindowPlan plan = planFor(options);
  const bool fullScreen = plan.display == SaverDisplay::FullScreen;

  // 1–2: the random generator and the frame timer.
  anim::seedRandom(options.hasSeed ? options.seed : static_cast<std::uint32_t>(platform::performanceCounter()));
  FrameTimer timer;

  // 4–6: the video mode (switched with the main window), the windows and the
  // GL context, the cursor hidden.
  DisplayGuard display(app);
  if (fullScreen) display.hideCursor();
  g_mainWindow = createSaverWindows(app, s, plan);
  if (g_mainWindow == 0) {
    std::fprintf(stderr, "veltrano: cannot make the saver's window or its OpenGL context\n");
    return 0;
  }
  g_client = fullScreen ? ClientArea{s.Width, s.Height} : ClientArea{plan.windowWidth, plan.windowHeight};

  // 7: scene-wide state, the swap interval and the brightness.
  gfx::initSceneState();
  // Embedded in a host's window the run waits for the vertical blank unless
  // --vsync=off says otherwise for this run.
  const bool embeddedWaits = plan.display == SaverDisplay::Embedded && options.vsync < 0;
  platform::setSwapInterval(embeddedWaits || s.VSync ? 1 : 0);
  if (fullScreen && !s.DefGamma) display.setBrightness(g_mainWindow, s.Gamma);

  // 8–9: show the windows; the loading screen stays up while the scene loads.
  showSaverWindows(app, g_mainWindow);
  std::string problem;
  if (!contentArchiveAvailable(problem)) {
    std::fprintf(stderr, "veltrano: %s\n", problem.c_str());
    display.restore();
    if (plan.display != SaverDisplay::Embedded) platform::showMessageBox(problem, "Veltrano");
    return 1;
  }
  showLoadingScreen();

  // 10–22: the scene.
  MouseState mouse;
  BenchRecord bench;
  if (!loadScene(g_mainWindow, options.benchPath.empty() ? nullptr : &bench, problem)) {
    std::fprintf(stderr, "veltrano: %s\n", problem.c_str());
    releaseScene();
    display.restore();
    if (plan.display != SaverDisplay::Embedded) platform::showMessageBox(problem, "Veltrano");
    return 1;
  }
  // 23–27: race cycle, snapshot texture, sounds, first shot, volume.
  startScene();
  // 28
  timer.reset();
  if (fullScreen) centreCursor();
  timer.reset();

  std::FILE* trace = options.tracePath.empty() ? nullptr : std::fopen(options.tracePath.c_str(), "wb");
  long frames = 0;
  bool running = true;
  while (running) {
    platform::Message message;
    if (platform::pollMessage(message)) {
      if (message.type == platform::MessageType::Quit) {
        running = false;
      } else if (plan.display == SaverDisplay::Embedded) {
        if (message.type == platform::MessageType::Close) platform::postQuit();  // the host ends us
      } else {
        handleSaverMessage(message, g_client, mouse);
      }
      continue;
    }
    const std::int64_t frameStart = platform::performanceCounter();
    float dt = static_cast<float>(timer.read());
    timer.reset();
    if (options.hasFixedDt) dt = options.fixedDt;

    advanceScene(dt);
    if (fullScreen && consumeMouseMotion(mouse, s.MouseExit != 0, &centreCursor)) running = false;

    int width = 0, height = 0;
    platform::drawableSize(g_mainWindow, width, height);
    drawFrame(dt, width, height);
    ++frames;
    const bool last = options.frames > 0 && frames >= options.frames;
    if (last && !options.screenshotPath.empty() && !writeScreenshot(options.screenshotPath, width, height)) {
      std::fprintf(stderr, "veltrano: cannot write %s\n", options.screenshotPath.c_str());
    }
    platform::swapBuffers();
    if (trace) std::fprintf(trace, "%s\n", traceLine(frames, dt).c_str());
    if (frames == 1) bench.firstFrameAfter(secondsSince(startCount));
    bench.frame(secondsSince(frameStart));
    if (last) running = false;
  }
  if (trace) std::fclose(trace);

  if (!options.benchPath.empty()) {
    int width = 0, height = 0;
    platform::drawableSize(g_mainWindow, width, height);
    if (!bench.write(options.benchPath, width, height)) {
      std::fprintf(stderr, "veltrano: cannot write %s\n", options.benchPath.c_str());
    }
  }
  // Shutdown: sound first, then gamma, mode, context and windows.
  releaseScene();
  display.restore();
  return 0;
}

}  // namespace shell
