/*
 * Checks that parseCommandLine turns a saver command line into a run mode and a parent window
 * number. The first test is table-driven: each row gives the line, the mode it should give and the
 * parent it should give, and a failing check prints the line itself. The second test shows that an
 * oversized number and a line of a megabyte still give a mode.
 */
#include "shell/command_line.h"

#include <gtest/gtest.h>

namespace shell {
namespace {

struct Case {
  const char* line;
  RunMode mode;
  std::uint32_t parent;
};

TEST(CommandLine, ChoosesRunModeAndParent) {
  const Case cases[] = {
      {"", RunMode::Configure, 0},
      {"veltrano", RunMode::Configure, 0},
      {"\"C:\\Program Files\\veltrano.scr\" /s", RunMode::Saver, 0},
      {"veltrano /c:1234", RunMode::Configure, 1234},
      {"veltrano /c", RunMode::Configure, 0},
      {"veltrano /p 5678", RunMode::Preview, 5678},
      {"veltrano -P:5678", RunMode::Preview, 5678},
      {"veltrano /p", RunMode::Preview, 0},
      {"veltrano /t", RunMode::Saver, 0},
      {"veltrano /S", RunMode::Saver, 0},
      {"veltrano /a", RunMode::Saver, 0},
      {"veltrano /", RunMode::Saver, 0},
      {"veltrano foo-bar /c", RunMode::Saver, 0},
      // The digit search skips a minus sign: the number is never negative.
      {"veltrano /c -42", RunMode::Configure, 42},
      // A quoted path without its closing quote swallows the whole line.
      {"\"veltrano /s", RunMode::Configure, 0},
      {"veltrano \xc3\xa9\xc3\xa8 /p\xc3\xa9 77", RunMode::Preview, 77},
  };
  // Each row is parsed on its own. The parent is 0 in every row where no digits follow the switch.
  for (const Case& c : cases) {
    const CommandLineChoice choice = parseCommandLine(c.line);
    EXPECT_EQ(choice.runMode, c.mode) << c.line;
    EXPECT_EQ(choice.parentWindow, c.parent) << c.line;
  }
}

TEST(CommandLine, HugeAndLongInputStillChoose) {
  const CommandLineChoice big = parseCommandLine("v /p 99999999999999999999999");
  EXPECT_EQ(big.runMode, RunMode::Preview);
  // Twenty-three nines do not fit in 32 bits, yet the parent must come out as 0x7FFFFFFF, the
  // largest positive signed 32-bit value, rather than a wrapped remainder.
  EXPECT_EQ(big.parentWindow, 0x7FFFFFFFu);
  // 1 << 20 puts 1,048,576 filler characters between the program name and the /s switch.
  const std::string longLine = "v " + std::string(1 << 20, 'x') + " /s";
  EXPECT_EQ(parseCommandLine(longLine).runMode, RunMode::Saver);
}

}  // namespace
}  // namespace shell
