// Writing extracted members below one folder along their own paths, never
// following a link on the way and never replacing a file unless asked. One
// form per system: the POSIX *at calls on Linux, the C library's wide-name
// calls with link checks on Windows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tools {

class MemberWriter {
 public:
  MemberWriter() = default;
  MemberWriter(const MemberWriter&) = delete;
  MemberWriter& operator=(const MemberWriter&) = delete;
  ~MemberWriter();

  // Opens `folder`, making it when absent; false, with `problem`, when it cannot.
  bool open(const std::string& folder, std::string& problem);

  // Writes one member; an empty string, or what went wrong.
  std::string write(const std::string& name, const std::uint8_t* bytes, std::uint32_t size, bool overwrite);

 private:
  int root_ = -1;       // the folder, open (POSIX)
  std::string folder_;  // the folder's path (Windows)
};

// The name's folder parts, then its leaf; empty and "." parts left out.
inline std::vector<std::string> memberNameParts(const std::string& name) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t end = name.find_first_of("\\/", start);
    if (end == std::string::npos) end = name.size();
    const std::string part = name.substr(start, end - start);
    if (!part.empty() && part != ".") parts.push_back(part);
    start = end + 1;
  }
  return parts;
}

}  // namespace tools
