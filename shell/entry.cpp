// The start-up order of every run; see entry.h.
#include "shell/entry.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "shell/settings.h"
#include "shell/settings_store.h"

namespace shell {
namespace {

// A file named on the command line is the user's: relative to the folder
// the program was started in, not to the data folder it moves to.
void anchorToStartFolder(std::string& path) {
  if (path.empty()) return;
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  if (!error) path = absolute.string();
}

// Why the data folder is the one it is, for the message when it cannot be
// entered.
std::string dataFolderOrigin(bool fromOption) {
  if (fromOption) return "given by --data";
  if (dataFolderIsFromSettings()) return "the Path setting in " + settingsLocation();
  return "the default, beside the program: there is no Path setting in " + settingsLocation();
}

int fail(const std::string& message) {
  std::fprintf(stderr, "veltrano: %s\n", message.c_str());
  return 1;
}

}  // namespace

int runEntry(const std::vector<std::string>& argv, const Jobs& jobs) {
  SaverApp app;
  RunOptions options = parseRunOptions(argv);
  if (!options.error.empty()) {
    std::fputs(optionErrorText(options.error).c_str(), stderr);
    return 2;
  }
  if (options.help) {
    std::fputs(usageText().c_str(), stdout);
    return 0;
  }
  if (options.version) {
    std::fputs(versionText().c_str(), stdout);
    return 0;
  }
  anchorToStartFolder(options.screenshotPath);
  anchorToStartFolder(options.benchPath);
  anchorToStartFolder(options.tracePath);
  // Runs that record something or end by themselves are used unattended.
  platform::setUnattended(options.unattended());

  const CommandLineChoice choice = parseCommandLine(joinCommandLine(options.rest));
  app.runMode = options.selectsSaver() ? RunMode::Saver : choice.runMode;
  app.parentWindow = choice.parentWindow;

  // Host windows (xscreensaver's, the preview's parent) are X11 windows,
  // wherever the session itself runs.
  if (options.root || options.windowId != 0 || app.runMode == RunMode::Preview) platform::useHostWindowSystem();
  // The desktop's layers are the compositor's own: the run talks to it directly.
  if (options.layer != platform::DesktopLayer::Ordinary) platform::useDesktopLayers();

  // Every mode needs the window system; without it there is nothing to show.
  std::string problem;
  if (!platform::displayReachable(problem)) return fail(problem);
  if (options.windowId != 0 && !platform::windowExists(static_cast<platform::Window>(options.windowId))) {
    char number[32];
    std::snprintf(number, sizeof number, "0x%llx", static_cast<unsigned long long>(options.windowId));
    return fail(std::string("-window-id ") + number + ": there is no such window");
  }

  // Under xscreensaver the daemon's command line, built from the hack's
  // settings form, is the only source: a form left at its defaults must not
  // show what our own settings file says.
  const bool hosted = app.runMode == RunMode::Saver && options.hostedByXScreenSaver();
  if (hosted) {
    loadDefaultSettings();
    applyXScreenSaverDefaults(settings());
    if (options.maxFps < 0) options.maxFps = kHostedMaxFps;
  } else if (!loadSettings(problem)) {
    return fail(problem);
  }
  enumerateMonitors(app);
  if (!options.outputName.empty() && monitorNamed(app, options.outputName) == app.monitorCount) {
    return fail("--output " + options.outputName + ": there is no such output (there are: " + monitorNames(app) + ")");
  }

  Settings& s = settings();
  platform::DisplayMode desktop;
  // Where the window system switches no modes (Wayland) the saver covers
  // each output as it is; the setting stays as the user saved it.
  const bool keepDesktop = s.UseDesktop || (app.runMode == RunMode::Saver && !platform::displayControl().modeSwitch);
  if (keepDesktop && platform::desktopMode(desktop)) {
    s.Width = desktop.width;
    s.Height = desktop.height;
    s.Depth = desktop.bitsPerPixel;
  }

  // The installation folder becomes the current directory: data.rar and
  // every other relative name are found there. The saver refuses a folder it
  // cannot enter rather than read whatever data.rar the current folder holds;
  // the dialog and the preview go on without their pictures.
  const bool fromOption = !options.dataFolder.empty();
  const std::string folder = fromOption ? options.dataFolder : std::string(s.Path);
  if (!platform::changeDirectory(folder) && app.runMode == RunMode::Saver) {
    return fail("cannot open the data folder \"" + folder + "\" (" + dataFolderOrigin(fromOption) + ")");
  }

  switch (app.runMode) {
    case RunMode::Saver:
      return jobs.saver ? jobs.saver(app, options) : 0;
    case RunMode::Configure:
      return jobs.configure ? jobs.configure(app) : 0;
    case RunMode::Preview:
      return jobs.preview ? jobs.preview(app) : 0;
  }
  return 0;
}

}  // namespace shell
