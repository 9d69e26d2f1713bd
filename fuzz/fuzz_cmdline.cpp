// Command lines: any text is a screen-saver command line with a valid run
// mode, and any arguments (separated by zero bytes) go through the Linux
// options without harm; what is left is parsed again as the saver would.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "shell/command_line.h"
#include "shell/run_options.h"

namespace {

void requireValid(const shell::CommandLineChoice& choice) {
  if (choice.runMode != shell::RunMode::Configure && choice.runMode != shell::RunMode::Preview &&
      choice.runMode != shell::RunMode::Saver) {
    __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  if (size > 1 << 16) return 0;
  const std::string text(reinterpret_cast<const char*>(bytes), size);
  requireValid(shell::parseCommandLine(text));

  std::vector<std::string> argv;
  std::string::size_type start = 0;
  for (;;) {
    const std::string::size_type end = text.find('\0', start);
    argv.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  const shell::RunOptions options = shell::parseRunOptions(argv);
  if (options.rest.size() > argv.size()) __builtin_trap();
  requireValid(shell::parseCommandLine(shell::joinCommandLine(options.rest)));
  return 0;
}
