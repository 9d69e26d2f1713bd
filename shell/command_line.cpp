// Screen-saver command-line parsing: skip the program path, find the first
// switch character, and let the letter after it choose the run mode.
#include "shell/command_line.h"

#include <cctype>

namespace shell {
namespace {

// The decimal number at the first digit from `i` on; 0 when there is none.
// Taken as a 32-bit long: a number beyond its range saturates at its maximum,
// as the C library's long conversion does.
std::uint32_t windowNumberFrom(const std::string& line, std::size_t i) {
  while (i < line.size() && !std::isdigit(static_cast<unsigned char>(line[i]))) ++i;
  constexpr std::uint32_t kLongMax = 0x7FFFFFFF;
  std::uint32_t number = 0;
  while (i < line.size() && std::isdigit(static_cast<unsigned char>(line[i]))) {
    const std::uint32_t digit = static_cast<std::uint32_t>(line[i] - '0');
    number = number > (kLongMax - digit) / 10u ? kLongMax : number * 10u + digit;
    ++i;
  }
  return number;
}

}  // namespace

CommandLineChoice parseCommandLine(const std::string& line) {
  CommandLineChoice choice;
  std::size_t i = 0;
  if (i < line.size() && line[i] == '"') {
    ++i;
    while (i < line.size() && line[i] != '"') ++i;
    if (i < line.size()) ++i;
  } else {
    while (i < line.size() && line[i] != ' ') ++i;
    if (i < line.size()) ++i;
  }
  while (i < line.size() && line[i] != '/' && line[i] != '-') ++i;
  if (i >= line.size()) return choice;  // no switch: Configure, parent 0
  ++i;
  const char letter = i < line.size() ? line[i] : '\0';
  switch (letter) {
    case 'C':
    case 'c':
      choice.runMode = RunMode::Configure;
      choice.parentWindow = windowNumberFrom(line, i + 1);
      break;
    case 'P':
    case 'p':
      choice.runMode = RunMode::Preview;
      choice.parentWindow = windowNumberFrom(line, i + 1);
      break;
    default:
      choice.runMode = RunMode::Saver;
      break;
  }
  return choice;
}

}  // namespace shell
