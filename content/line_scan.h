// Reading the arguments of a content text line the way scanf patterns such
// as "texture %d %s" read them: literal text must match exactly, a space in
// the pattern matches any run of white space (none included), %d is an
// optionally signed decimal number and %s a run of non-white characters.
// Scanning stops at the first mismatch; what was read until then is kept.
#pragma once

#include <cstring>
#include <string>

namespace content {

// True when line starts with the first `length` characters of keyword.
inline bool startsWith(const std::string& line, const char* keyword) {
  return line.compare(0, std::strlen(keyword), keyword) == 0;
}

class LineScan {
 public:
  explicit LineScan(const std::string& line) : line_(line) {}

  // Pattern text; each space stands for any amount of white space.
  LineScan& literal(const char* text);
  // %d: leaves value untouched when no number follows. Numbers beyond the
  // range of int saturate.
  LineScan& integer(int& value);
  // %s: leaves value untouched when only white space follows.
  LineScan& word(std::string& value);

  // Number of %d and %s conversions made.
  int conversions() const { return conversions_; }
  bool failed() const { return failed_; }

 private:
  void skipSpace();

  const std::string& line_;
  std::string::size_type at_ = 0;
  int conversions_ = 0;
  bool failed_ = false;
};

}  // namespace content
