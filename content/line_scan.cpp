// scanf-style argument reading for content text lines; see line_scan.h.
#include "content/line_scan.h"

#include <cctype>
#include <climits>

namespace content {
namespace {

// The cast to unsigned char keeps a negative char out of std::isspace, where it would be
// undefined.
bool isSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

void LineScan::skipSpace() {
  while (at_ < line_.size() && isSpace(line_[at_])) ++at_;
}

// A pattern space skips zero or more white characters, so "mesh " also matches the start of
// "meshes"; after the first mismatch failed_ is set and every later step does nothing.
LineScan& LineScan::literal(const char* text) {
  for (const char* p = text; *p && !failed_; ++p) {
    if (isSpace(*p)) {
      skipSpace();
    } else if (at_ < line_.size() && line_[at_] == *p) {
      ++at_;
    } else {
      failed_ = true;
    }
  }
  return *this;
}

LineScan& LineScan::integer(int& value) {
  if (failed_) return *this;
  skipSpace();
  std::string::size_type at = at_;
  bool negative = false;
  if (at < line_.size() && (line_[at] == '-' || line_[at] == '+')) negative = line_[at++] == '-';
  if (at >= line_.size() || !isDigit(line_[at])) {
    failed_ = true;
    return *this;
  }
  long long magnitude = 0;
  for (; at < line_.size() && isDigit(line_[at]); ++at) {
    // Digits keep being consumed once the magnitude passes INT_MAX, but it stops growing, so long
    // long cannot overflow; "99999999999" gives INT_MAX and "-3000000000" gives INT_MIN.
    if (magnitude <= INT_MAX) magnitude = magnitude * 10 + (line_[at] - '0');
  }
  const long long signedValue = negative ? -magnitude : magnitude;
  value = signedValue > INT_MAX ? INT_MAX : signedValue < INT_MIN ? INT_MIN : static_cast<int>(signedValue);
  at_ = at;
  ++conversions_;
  return *this;
}

LineScan& LineScan::word(std::string& value) {
  if (failed_) return *this;
  skipSpace();
  const std::string::size_type start = at_;
  while (at_ < line_.size() && !isSpace(line_[at_])) ++at_;
  if (at_ == start) {
    failed_ = true;
    return *this;
  }
  value = line_.substr(start, at_ - start);
  ++conversions_;
  return *this;
}

}  // namespace content
