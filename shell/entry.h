// Program entry: builds the application object, chooses the run mode, loads
// the settings, lists the monitors, fixes the video mode, moves to the
// installation folder and hands over to the chosen job.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "shell/run_options.h"
#include "shell/saver_app.h"

namespace shell {

// The three jobs; each returns the process's exit status.
struct Jobs {
  std::function<int(SaverApp&, const RunOptions&)> saver;
  std::function<int(SaverApp&)> configure;
  std::function<int(SaverApp&)> preview;
};

// Runs the whole start-up with argv (argv[0] the program path) and returns
// the exit status: 0; 2 for a malformed option; 1, after one line on stderr,
// when there is no display (for --layer: no compositor with desktop layers),
// the -window-id window or the --output output does not exist, the settings
// file cannot be used or the saver's data folder cannot be entered;
// otherwise what the job returns. Files named by --screenshot, --bench and
// --trace reach the job as absolute paths, resolved in the start folder.
int runEntry(const std::vector<std::string>& argv, const Jobs& jobs);

}  // namespace shell
