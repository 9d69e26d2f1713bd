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
  jobs.saver = [](shell::SaverApp& app, const shell::RunOptions& options) { return shell::runSaver(app, options); };
  jobs.configure = [](shell::SaverApp& app) { return shell::runConfigDialog(app.parentWindow); };
  // The preview reports a window it could not make with 0.
  jobs.preview = [](shell::SaverApp& app) { return shell::runPreview(app.parentWindow) == 1 ? 0 : 1; };
  return shell::runEntry(args, jobs);
}
