// Program entry: hands argv to the shell with the job of each run mode.
#include <string>
#include <vector>

#include "shell/config_dialog.h"
#include "shell/entry.h"
#include "shell/preview.h"
#include "shell/saver_run.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv, argv + argc);
  shell::Jobs jobs;
  jobs.saver = [](shell::SaverApp& app, const shell::LinuxOptions& options) { return shell::runSaver(app, options); };
  jobs.configure = [](shell::SaverApp& app) {
    shell::runConfigDialog(app.parentWindow);
    return 0;
  };
  jobs.preview = [](shell::SaverApp& app) {
    shell::runPreview(app.parentWindow);
    return 0;
  };
  return shell::runEntry(args, jobs);
}
