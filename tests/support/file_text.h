// The whole of a file as text (a program's captured standard error, a
// settings file, an installed file); empty when it cannot be read.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

namespace testsupport {

inline std::string fileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace testsupport
