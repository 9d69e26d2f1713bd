// Program entry: hands argv to the shell with the jobs of each run mode.
#include <cstdio>
#include <string>
#include <vector>

#include "shell/entry.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv, argv + argc);
  shell::Jobs jobs;
  jobs.saver = [](shell::SaverApp& app, const shell::LinuxOptions&) {
    std::printf("veltrano: the saver would run on %u monitor(s)\n", app.monitorCount);
    return 0;
  };
  jobs.configure = [](shell::SaverApp& app) {
    std::printf("veltrano: the configuration dialog would open (parent %u)\n", app.parentWindow);
    return 0;
  };
  jobs.preview = [](shell::SaverApp& app) {
    std::printf("veltrano: the preview would draw into window %u\n", app.parentWindow);
    return 0;
  };
  return shell::runEntry(args, jobs);
}
