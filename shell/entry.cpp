// The start-up order of every run; see entry.h.
#include "shell/entry.h"

#include <cstdio>
#include <cstring>

#include "shell/settings.h"
#include "shell/settings_store.h"

namespace shell {

int runEntry(const std::vector<std::string>& argv, const Jobs& jobs) {
  SaverApp app;
  const LinuxOptions options = parseLinuxOptions(argv);
  if (!options.error.empty()) {
    std::fprintf(stderr, "veltrano: %s\n%s", options.error.c_str(), usageText().c_str());
    return 2;
  }
  if (options.help) {
    std::fputs(usageText().c_str(), stdout);
    return 0;
  }

  const CommandLineChoice choice = parseCommandLine(joinCommandLine(options.rest));
  app.runMode = options.selectsSaver() ? RunMode::Saver : choice.runMode;
  app.parentWindow = choice.parentWindow;

  loadSettings();
  enumerateMonitors(app);

  Settings& s = settings();
  platform::DisplayMode desktop;
  if (s.UseDesktop && platform::desktopMode(desktop)) {
    s.Width = desktop.width;
    s.Height = desktop.height;
    s.Depth = desktop.bitsPerPixel;
  }

  // The installation folder becomes the current directory: data.rar and
  // every other relative name are found there. A failure is ignored.
  const std::string folder = options.dataFolder.empty() ? std::string(s.Path) : options.dataFolder;
  platform::changeDirectory(folder);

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
