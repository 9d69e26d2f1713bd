// The text of a settings file as editors write it: UTF-8 with or without a
// byte-order mark, or UTF-16 (little- or big-endian) after its mark, with
// LF or CR LF line ends. Reading turns any of them into lines of UTF-8;
// writing gives the lines back in the form the file came in, so that a save
// from the dialog leaves a file its editor still reads as before.
#pragma once

#include <string>
#include <vector>

namespace shell {

enum class SettingsEncoding { Utf8, Utf8WithMark, Utf16LittleEndian, Utf16BigEndian };

struct SettingsText {
  std::vector<std::string> lines;  // UTF-8, without their line ends
  SettingsEncoding encoding = SettingsEncoding::Utf8;
  bool crlf = false;  // lines end in CR LF (as the file's first line does)
};

// Splits a file's bytes into lines. A byte-order mark is taken off and
// decides the encoding; UTF-16 that does not pair up is read with U+FFFD in
// place of what is broken. Each line loses its LF and one CR before it.
SettingsText decodeSettingsText(const std::string& bytes);

// The bytes of `lines` in `form`'s encoding and line ends, every line ended.
std::string encodeSettingsText(const std::vector<std::string>& lines, const SettingsText& form);

}  // namespace shell
