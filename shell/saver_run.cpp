// The saver run: start-up in its fixed order, the frame loop, and the
// shutdown. Whatever way the run ends — input, the host's SIGTERM, a window
// or context that cannot be made, missing content — the cursor, the gamma
// ramp and the video mode are put back as they were.
#include "shell/saver_run.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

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
      char* end = nullptr;
      plan.hostWindow = host && *host ? std::strtoull(host, &end, 0) : 0;
      if (plan.hostWindow != 0 && *end != '\0') plan.hostWindow = 0;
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
  // The brightness on every output the run covers, each output's own ramp
  // remembered first.
  void setBrightness(int gammaSetting) {
    const float g = gfx::brightnessExponent(gammaSetting);
    for (std::uint32_t i = 0; i < app_.monitorCount; ++i) {
      const platform::Window window = app_.monitors[i].window;
      if (window == 0) continue;
      gammas_.emplace_back();
      gammas_.back().remember(window);
      gfx::setGammaRamp(window, g, g, g);
    }
  }
  // Gamma first, then the context, the windows (and with them the video
  // mode), and the cursor last.
  void restore() {
    for (gfx::GammaKeeper& gamma : gammas_) gamma.restore();
    gammas_.clear();
    platform::deleteGlContext();
    destroySaverWindows(app_, g_mainWindow);
    if (cursorHidden_) platform::showCursor(true);
    cursorHidden_ = false;
  }

 private:
  SaverApp& app_;
  std::vector<gfx::GammaKeeper> gammas_;
  bool cursorHidden_ = false;
};

// Says what ended the run: once on stderr, and in a message box unless the
// run is embedded in a host's window (the host shows the user nothing of
// ours) or unattended.
int failure(const std::string& problem, const SaverWindowPlan& plan) {
  if (plan.display == SaverDisplay::Embedded) {
    std::fprintf(stderr, "veltrano: %s\n", problem.c_str());
  } else {
    platform::showMessageBox(problem, "Veltrano");
  }
  return 1;
}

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

  // The files the run writes are opened first: a path that cannot be
  // written fails before anything is shown.
  RunOutput output;
  std::string problem;
  if (!output.open(options.screenshotPath, options.benchPath, options.tracePath, problem)) {
    return failure(problem, plan);
  }
  if (plan.display == SaverDisplay::Embedded && !platform::windowExists(plan.hostWindow)) {
    char number[32];
    std::snprintf(number, sizeof number, "0x%llx", static_cast<unsigned long long>(plan.hostWindow));
    return failure(std::string("the host window ") + number + " does not exist", plan);
  }

  // 1–2: the random generator and the frame timer.
  anim::seedRandom(options.hasSeed ? options.seed : static_cast<std::uint32_t>(platform::performanceCounter()));
  FrameTimer timer;

  // 4–6: the video mode (switched with the main window), the windows and the
  // GL context, the cursor hidden.
  DisplayGuard display(app);
  if (fullScreen) display.hideCursor();
  g_mainWindow = createSaverWindows(app, s, plan);
  if (g_mainWindow == 0) {
    display.restore();
    return failure("cannot make the saver's window or its OpenGL context", plan);
  }
  g_client = fullScreen ? ClientArea{s.Width, s.Height} : ClientArea{plan.windowWidth, plan.windowHeight};

  // 7: scene-wide state, the swap interval and the brightness.
  gfx::initSceneState();
  // Embedded in a host's window the run waits for the vertical blank unless
  // --vsync=off says otherwise for this run.
  const bool embeddedWaits = plan.display == SaverDisplay::Embedded && options.vsync < 0;
  platform::setSwapInterval(embeddedWaits || s.VSync ? 1 : 0);
  if (fullScreen && !s.DefGamma) display.setBrightness(s.Gamma);

  // 8–9: show the windows; the loading screen stays up while the scene loads.
  showSaverWindows(app, g_mainWindow);
  if (!contentArchiveAvailable(problem)) {
    display.restore();
    return failure(problem, plan);
  }
  showLoadingScreen();

  // 10–22: the scene.
  MouseState mouse;
  BenchRecord bench;
  if (!loadScene(g_mainWindow, output.wantsBench() ? &bench : nullptr, problem)) {
    releaseScene();
    display.restore();
    return failure(problem, plan);
  }
  // 23–27: race cycle, snapshot texture, sounds, first shot, volume.
  startScene();
  // 28
  timer.reset();
  if (fullScreen) centreCursor();
  timer.reset();

  long frames = 0;
  bool recorded = true;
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
    float dt = boundedFrameTime(timer.read());
    timer.reset();
    if (options.hasFixedDt) dt = options.fixedDt;

    advanceScene(dt);
    if (fullScreen && consumeMouseMotion(mouse, s.MouseExit != 0, &centreCursor)) running = false;

    int width = 0, height = 0;
    platform::drawableSize(g_mainWindow, width, height);
    drawFrame(dt, width, height);
    ++frames;
    const bool last = options.frames > 0 && frames >= options.frames;
    if (last && output.wantsScreenshot() && !output.writeScreenshot(width, height, problem)) {
      std::fprintf(stderr, "veltrano: %s\n", problem.c_str());
      recorded = false;
    }
    platform::swapBuffers();
    if (output.wantsTrace()) output.traceLine(traceLine(frames, dt));
    if (frames == 1) bench.firstFrameAfter(secondsSince(startCount));
    bench.frame(secondsSince(frameStart));
    if (last) running = false;
  }
  if (!output.finishTrace(problem)) {
    std::fprintf(stderr, "veltrano: %s\n", problem.c_str());
    recorded = false;
  }
  if (output.wantsBench()) {
    int width = 0, height = 0;
    platform::drawableSize(g_mainWindow, width, height);
    if (!output.writeBench(bench, width, height, problem)) {
      std::fprintf(stderr, "veltrano: %s\n", problem.c_str());
      recorded = false;
    }
  }
  // Shutdown: sound first, then gamma, mode, context and windows.
  releaseScene();
  display.restore();
  return recorded ? 0 : 1;
}

}  // namespace shell
