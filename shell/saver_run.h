// The Saver run mode from its first step to its last: start-up, loading,
// the frame loop until input (or the host) ends it, and a shutdown that
// leaves the display as it was found on every way out.
#pragma once

#include "shell/run_options.h"
#include "shell/saver_app.h"

namespace shell {

// Runs the saver; returns the process's exit status (0, or 1 when the
// content archive cannot be read or the driver lacks what the drawing needs).
int runSaver(SaverApp& app, const RunOptions& options);

}  // namespace shell
