// The saver run: start-up in its fixed order, the frame loop, and the
// shutdown. Whatever way the run ends — input, the host's SIGTERM, a window
// or context that cannot be made, missing content — the cursor, the gamma
// ramp and the video mode are put back as they were.
#include "shell/saver_run.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "maths/random.h"
#include "data/load_stop.h"
#include "gfx/gamma.h"
#include "gfx/pass_timer.h"
#include "gfx/scene_state.h"
#include "platform/platform.h"
#include "shell/allocation_count.h"
#include "shell/frame_clock.h"
#include "shell/frame_pacer.h"
#include "shell/run_record.h"
#include "shell/saver_input.h"
#include "shell/frame.h"
#include "shell/saver_windows.h"
#include "shell/scene.h"
#include "shell/settings.h"

namespace shell {
namespace {

SaverWindowPlan planFor(const RunOptions& options) {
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
  } else if (options.layer != platform::DesktopLayer::Ordinary) {
    plan.display = SaverDisplay::Layer;
    plan.layer = options.layer;
    plan.outputName = options.outputName;
  } else if (options.window) {
    plan.display = SaverDisplay::Windowed;
    plan.windowWidth = options.windowWidth;
    plan.windowHeight = options.windowHeight;
  } else {
    plan.outputName = options.outputName;
  }
  return plan;
}

// The display as the run found it, and what the run changed: the windows
// the run makes are recorded in `windows`.
class DisplayGuard {
 public:
  DisplayGuard(SaverApp& app, RunWindows& windows) : app_(app), windows_(windows) {}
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
    destroySaverWindows(app_, windows_);
    if (cursorHidden_) platform::showCursor(true);
    cursorHidden_ = false;
  }

 private:
  SaverApp& app_;
  RunWindows& windows_;
  std::vector<gfx::GammaKeeper> gammas_;
  bool cursorHidden_ = false;
};

// The frames a bench run without a frame count keeps room for before its
// record grows: recording a frame allocates nothing.
constexpr std::size_t kBenchFramesReserved = 100000;

double secondsSince(std::int64_t start) {
  return static_cast<double>(platform::performanceCounter() - start) /
         static_cast<double>(platform::performanceFrequency());
}

// Where the window system cannot put the pointer back to the centre, its
// moves are measured from where it was.
MouseState freshMouseState() {
  MouseState mouse;
  mouse.pointerStaysPut = !platform::displayControl().pointerWarp;
  return mouse;
}

// What the phases of one run share.
struct SaverRun {
  SaverRun(SaverApp& app_, const RunOptions& options_, Settings& settings_)
      : app(app_), options(options_), s(settings_), plan(planFor(options_)), display(app_, windows) {}

  bool fullScreen() const { return plan.display == SaverDisplay::FullScreen; }
  bool embedded() const { return plan.display == SaverDisplay::Embedded; }
  platform::Window mainWindow() const { return windows.main; }
  void centreCursor() const { platform::warpCursor(windows.main, client.width / 2, client.height / 2); }
  bool overlay() const { return plan.layer == platform::DesktopLayer::Overlay; }
  // Covers the screen, so the cursor hides and input ends it (an overlay as /s).
  bool coversScreen() const { return fullScreen() || overlay(); }
  // The host (or, for a desktop background, a termination request) alone
  // ends the run: it takes no input.
  bool endsOnInput() const { return !embedded() && plan.layer != platform::DesktopLayer::Background; }

  SaverApp& app;
  const RunOptions& options;
  Settings& s;
  const std::int64_t startCount = platform::performanceCounter();
  const SaverWindowPlan plan;
  RunWindows windows;
  ClientArea client;  // the main window's, in the units of the input messages
  RunScene scene;
  RunOutput output;
  DisplayGuard display;
  FrameTimer timer;
  BenchRecord bench;
  MouseState mouse = freshMouseState();
  bool sceneLoading = false;  // the scene has begun to load and must be released
  bool recorded = true;       // every file asked for was written
};

// The files the run writes are opened first, so that a path that cannot be
// written fails before anything is shown. (An embedded run whose host window
// is already gone ends quietly when its window cannot be made.)
bool checkRequest(SaverRun& run, std::string& problem) {
  const RunOptions& options = run.options;
  return run.output.open(options.screenshotPath, options.benchPath, options.tracePath, problem);
}

// The random generator, seeded from the command line or the clock; the
// cursor hidden over a full screen (the video mode is switched with the
// main window).
void prepareDisplay(SaverRun& run) {
  maths::seedRandom(run.options.hasSeed ? run.options.seed
                                        : static_cast<std::uint32_t>(platform::performanceCounter()));
  if (run.coversScreen()) run.display.hideCursor();
}

// The windows and the GL context, the scene-wide state, the swap interval
// and the brightness.
bool makeWindowsAndContext(SaverRun& run, std::string& problem) {
  const Settings& s = run.s;
  run.windows = createSaverWindows(run.app, s, run.plan);
  if (run.mainWindow() == 0) {
    problem = "cannot make the saver's window or its OpenGL context";
    return false;
  }
  run.client = run.fullScreen() ? ClientArea{s.Width, s.Height} : ClientArea{run.plan.windowWidth, run.plan.windowHeight};
  // A layer surface has the size the compositor gave it.
  if (run.plan.display == SaverDisplay::Layer) platform::drawableSize(run.mainWindow(), run.client.width, run.client.height);
  gfx::initSceneState();
  // Embedded in a host's window the run waits for the vertical blank unless
  // --vsync=off says otherwise for this run.
  const bool embeddedWaits = run.embedded() && run.options.vsync < 0;
  platform::setSwapInterval(embeddedWaits || s.VSync ? 1 : 0);
  // Where no client may set the gamma ramp (Wayland) the run keeps the
  // display's brightness, without a word: nothing failed.
  if (run.fullScreen() && !s.DefGamma && platform::displayControl().gammaRamp) run.display.setBrightness(s.Gamma);
  return true;
}

// Handles the messages waiting: the input rules of the saver's window, or,
// in a host's window or on the desktop's background, only the request to
// close. False once the run is to end.
bool handleMessages(SaverRun& run) {
  platform::Message message;
  while (platform::pollMessage(message)) {
    if (message.type == platform::MessageType::Quit) return false;
    if (!run.endsOnInput()) {
      if (message.type == platform::MessageType::Close) platform::postQuit();  // the host ends us
    } else {
      handleSaverMessage(message, run.client, run.mouse);
    }
  }
  return true;
}

// Shows the windows and, while the scene loads, the loading screen; then
// starts the scene: the race cycle, the snapshot texture, the sounds, the
// first shot and the volume. What ends a run ends its load too, within a
// fraction of a second: the loaders poll the messages through the load's
// stop check; `stopped` then says so and the scene is not started.
bool loadTheScene(SaverRun& run, bool& stopped, std::string& problem) {
  showSaverWindows(run.app, run.windows);
  stopped = false;
  if (!contentArchiveAvailable(problem)) return false;
  data::setLoadStopCheck([&run] { return !handleMessages(run); });
  int width = 0, height = 0;
  platform::drawableSize(run.mainWindow(), width, height);
  std::int64_t stepStart = platform::performanceCounter();
  showLoadingScreen(width, height);
  run.bench.startStep("loading screen", secondsSince(stepStart));
  run.sceneLoading = true;
  // Per-pass times: every tenth frame's passes are fenced, in bench runs only.
  gfx::setPassTiming(run.output.wantsBench());
  if (run.output.wantsBench()) {
    run.bench.reserveFrames(run.options.frames > 0 ? static_cast<std::size_t>(run.options.frames) : kBenchFramesReserved);
    run.bench.setAllocationsCounted(heapAllocationsCounted());
  }
  const bool loaded = loadScene(run.mainWindow(), run.output.wantsBench() ? &run.bench : nullptr, problem);
  stopped = data::loadStopRequested();
  data::setLoadStopCheck({});
  if (stopped) return true;
  if (!loaded) return false;
  stepStart = platform::performanceCounter();
  startScene(run.scene);
  run.bench.startStep("start scene", secondsSince(stepStart));
  if (run.fullScreen()) run.centreCursor();
  run.timer.reset();
  return true;
}

// One frame: the scene advanced and drawn, the screenshot after the last
// frame, the trace line and the timing. False when the run is to end.
bool runFrame(SaverRun& run, long& frames) {
  const RunOptions& options = run.options;
  const std::int64_t frameStart = platform::performanceCounter();
  const std::uint64_t programBefore = programAllocations();
  const std::uint64_t librariesBefore = libraryAllocations();
  float dt = boundedFrameTime(run.timer.read());
  run.timer.reset();
  if (options.hasFixedDt) dt = options.fixedDt;

  advanceScene(run.scene, dt);
  const bool mouseEnds = run.coversScreen() && consumeMouseMotion(run.mouse, run.s.MouseExit != 0,
                                                                  [&run] { run.centreCursor(); });

  int width = 0, height = 0;
  platform::drawableSize(run.mainWindow(), width, height);
  drawFrame(run.scene, dt, width, height);
  ++frames;
  const bool last = options.frames > 0 && frames >= options.frames;
  std::string problem;
  if (last && run.output.wantsScreenshot() && !run.output.writeScreenshot(width, height, problem)) {
    std::fprintf(stderr, "veltrano: %s\n", problem.c_str());
    run.recorded = false;
  }
  if (options.reel > 0 && frames > options.frames - options.reel) {
    const std::string path = reelFramePath(options.screenshotPath, frames);
    if (!writeScreenshot(path, width, height)) {
      std::fprintf(stderr, "veltrano: cannot write %s\n", path.c_str());
      run.recorded = false;
    }
  }
  platform::swapBuffers();
  gfx::finishTimedFrame();
  run.bench.frameAllocations(programAllocations() - programBefore, libraryAllocations() - librariesBefore);
  if (run.output.wantsTrace()) run.output.traceLine(traceLine(run.scene, frames, dt));
  if (frames == 1) {
    run.bench.startStep("first frame", secondsSince(frameStart));
    run.bench.firstFrameAfter(secondsSince(run.startCount));
  }
  run.bench.frame(secondsSince(frameStart), gfx::framePassesFenced());
  return !mouseEnds && !last;
}

// Frames until input, the host or the frame count ends the run; pending
// messages are handled before the next frame.
void runFrames(SaverRun& run) {
  long frames = 0;
  FramePacer pacer(run.options.maxFps);
  for (bool running = true; running;) {
    running = handleMessages(run) && runFrame(run, frames);
    if (running) pacer.waitForNextFrame();
  }
}

// The trace closed and the bench written.
void finishRecords(SaverRun& run) {
  std::string problem;
  if (!run.output.finishTrace(problem)) {
    std::fprintf(stderr, "veltrano: %s\n", problem.c_str());
    run.recorded = false;
  }
  if (!run.output.wantsBench()) return;
  int width = 0, height = 0;
  platform::drawableSize(run.mainWindow(), width, height);
  // One more frame, not shown and not timed, counts the fragments each pass
  // rasterises per pixel.
  gfx::countFragmentsNextFrame();
  drawFrame(run.scene, 0, width, height);
  run.bench.setPasses(gfx::passTotals());
  run.bench.setPeakResidentBytes(platform::peakResidentBytes());
  if (!run.output.writeBench(run.bench, width, height, problem)) {
    std::fprintf(stderr, "veltrano: %s\n", problem.c_str());
    run.recorded = false;
  }
}

// Sound first, then gamma, mode, context, windows and cursor.
void restoreEverything(SaverRun& run) {
  if (run.sceneLoading) releaseScene();
  run.display.restore();
}

// Says what ended the run, once on stderr, and in a message box unless the
// run is embedded in a host's window (the host shows the user nothing of
// ours) or unattended, after everything is restored.
int endInFailure(SaverRun& run, const std::string& problem) {
  restoreEverything(run);
  // The host took its window back while the run started (xscreensaver's
  // settings restarting its preview): it wants us gone, which is no failure.
  if (run.embedded() && !platform::windowExists(run.plan.hostWindow)) return 0;
  if (run.embedded()) {
    std::fprintf(stderr, "veltrano: %s\n", problem.c_str());
  } else {
    platform::showMessageBox(problem, "Veltrano");
  }
  return 1;
}

}  // namespace

int runSaver(SaverApp& app, const RunOptions& options) {
  Settings& s = settings();
  applyOverrides(options, s);  // for this run only; never saved
  SaverRun run(app, options, s);
  std::string problem;
  if (!checkRequest(run, problem)) return endInFailure(run, problem);
  prepareDisplay(run);
  if (!makeWindowsAndContext(run, problem)) return endInFailure(run, problem);
  run.bench.startStep("windows and context", secondsSince(run.startCount));
  bool stopped = false;
  if (!loadTheScene(run, stopped, problem)) return endInFailure(run, problem);
  if (stopped) {
    // Ended while loading: no frame was drawn, so there is no bench or
    // picture to write (their files are removed); the trace is closed.
    if (!run.output.finishTrace(problem)) {
      std::fprintf(stderr, "veltrano: %s\n", problem.c_str());
      run.recorded = false;
    }
  } else {
    runFrames(run);
    finishRecords(run);
  }
  restoreEverything(run);
  return run.recorded ? 0 : 1;
}

}  // namespace shell
