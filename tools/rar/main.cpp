// veltrano-rar: lists, extracts, tests and creates RAR 2.x archives such as
// the content archive data.rar. Exit status 0 on success, 1 on a failure, 2
// on a usage error.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "rar_commands.h"

namespace {

// Prints every command form to stderr and returns 2, which each caller returns straight away as
// the exit status for any argument error.
int usage() {
  std::fprintf(stderr,
               "usage: veltrano-rar list ARCHIVE\n"
               "       veltrano-rar extract ARCHIVE MEMBER [-o FILE]\n"
               "       veltrano-rar extract-all ARCHIVE DIR [-o]   (-o: overwrite existing files)\n"
               "       veltrano-rar create ARCHIVE DIR [--solid] [--store] [--multimedia=auto|on|off]\n"
               "       veltrano-rar test ARCHIVE\n");
  return 2;
}

int runExtract(const std::vector<std::string>& args) {
  std::vector<std::string> positional;
  std::string output;
  // "-o" may stand anywhere among the arguments, so "extract a.rar x -o out" and "extract -o out
  // a.rar x" both give the positional list [a.rar, x] with output "out".
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "-o") {
      // A trailing "-o" with no value after it, or a second "-o", is a usage error rather than a
      // silent choice between two files.
      if (i + 1 >= args.size() || !output.empty()) return usage();
      output = args[++i];
    } else {
      positional.push_back(args[i]);
    }
  }
  // Exactly the archive and the member must remain. When "-o" was not given, output stays empty
  // and the member goes to standard output.
  if (positional.size() != 2) return usage();
  return tools::extractMember(positional[0], positional[1], output);
}

int runCreate(const std::vector<std::string>& args) {
  std::vector<std::string> positional;
  data::RarWriteOptions options;
  for (const std::string& arg : args) {
    if (arg == "--solid") {
      options.solid = true;
    } else if (arg == "--store") {
      options.store = true;
    } else if (arg.rfind("--multimedia=", 0) == 0) {
      const std::string value = arg.substr(std::strlen("--multimedia="));
      if (value == "auto") options.multimedia = data::RarWriteOptions::Multimedia::Auto;
      else if (value == "on") options.multimedia = data::RarWriteOptions::Multimedia::On;
      else if (value == "off") options.multimedia = data::RarWriteOptions::Multimedia::Off;
      else return usage();
    } else if (arg.size() > 1 && arg[0] == '-') {
      return usage();
    } else {
      positional.push_back(arg);
    }
  }
  if (positional.size() != 2) return usage();
  return tools::createArchive(positional[0], positional[1], options);
}

}  // namespace

int main(int argc, char** argv) {
  // With no command word there is nothing to dispatch.
  if (argc < 2) return usage();
  const std::string command = argv[1];
  // args holds everything after the command word, and each handler checks its own count.
  const std::vector<std::string> args(argv + 2, argv + argc);
  // "list" or "test" with a wrong argument count falls through to usage at the end.
  if (command == "list" && args.size() == 1) return tools::listArchive(args[0]);
  if (command == "extract") return runExtract(args);
  if (command == "extract-all") {
    std::vector<std::string> positional;
    bool overwrite = false;
    for (const std::string& arg : args) {
      // Here "-o" is a flag that takes no value, unlike in extract. Repeating it is harmless.
      if (arg == "-o") overwrite = true;
      else positional.push_back(arg);
    }
    if (positional.size() != 2) return usage();
    return tools::extractAll(positional[0], positional[1], overwrite);
  }
  if (command == "create") return runCreate(args);
  if (command == "test" && args.size() == 1) return tools::testArchive(args[0]);
  return usage();
}
