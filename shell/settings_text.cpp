// Encodings and line ends of the settings file; see settings_text.h.
#include "shell/settings_text.h"

#include <cstdint>

namespace shell {
namespace {

constexpr char kUtf8Mark[] = "\xEF\xBB\xBF";
constexpr char32_t kReplacement = 0xFFFD;

bool startsWith(const std::string& bytes, const char* mark, std::size_t length) {
  return bytes.size() >= length && bytes.compare(0, length, mark, length) == 0;
}

// A code point takes one to four bytes by its range: U+00E9 is below 0x800, so it becomes 0xC3
// 0xA9.
void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// UTF-16 code units after the mark into UTF-8; an odd last byte is dropped.
std::string utf16ToUtf8(const std::string& bytes, std::size_t start, bool bigEndian) {
  std::string out;
  auto unitAt = [&](std::size_t i) -> char32_t {
    const auto first = static_cast<unsigned char>(bytes[i]);
    const auto second = static_cast<unsigned char>(bytes[i + 1]);
    return bigEndian ? (first << 8 | second) : (second << 8 | first);
  };
  // Since i + 1 must be within the text, an odd last byte is never read.
  for (std::size_t i = start; i + 1 < bytes.size(); i += 2) {
    const char32_t unit = unitAt(i);
    // A high surrogate is paired only when a whole unit follows it. D83D DE00 gives 0x10000 +
    // (0x3D << 10) + 0x200 = U+1F600.
    if (unit >= 0xD800 && unit < 0xDC00 && i + 3 < bytes.size()) {
      const char32_t low = unitAt(i + 2);
      if (low >= 0xDC00 && low < 0xE000) {
        appendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
        i += 2;
        continue;
      }
    }
    // Any surrogate left unpaired, high or low, becomes U+FFFD.
    appendUtf8(out, unit >= 0xD800 && unit < 0xE000 ? kReplacement : unit);
  }
  return out;
}

// The next code point of UTF-8 text; a byte that starts no valid sequence
// stands for U+FFFD.
char32_t nextCodePoint(const std::string& text, std::size_t& i) {
  const auto lead = static_cast<unsigned char>(text[i++]);
  if (lead < 0x80) return lead;
  int more = -1;
  // C0 and C1 are left out because they could only start overlong two-byte forms. F5 and above
  // start no sequence.
  if (lead >= 0xC2 && lead < 0xE0) more = 1;
  if (lead >= 0xE0 && lead < 0xF0) more = 2;
  if (lead >= 0xF0 && lead < 0xF5) more = 3;
  // On a truncated or broken sequence, i has moved past the lead byte only. Each following byte is
  // then read again as a code point of its own.
  if (more < 0 || i + static_cast<std::size_t>(more) > text.size()) return kReplacement;
  // The lead keeps 5, 4 or 3 payload bits for 1, 2 or 3 continuation bytes: 0x3F >> 1 = 0x1F, and
  // so on.
  char32_t c = lead & (0x3F >> more);
  for (int k = 0; k < more; ++k) {
    const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
    if ((next & 0xC0) != 0x80) return kReplacement;
    c = c << 6 | (next & 0x3F);
  }
  i += static_cast<std::size_t>(more);
  return c;
}

void appendUtf16(std::string& out, char32_t c, bool bigEndian) {
  auto unit = [&](char32_t u) {
    const char high = static_cast<char>(u >> 8), low = static_cast<char>(u & 0xFF);
    out += bigEndian ? high : low;
    out += bigEndian ? low : high;
  };
  // Above U+FFFF a surrogate pair is written: 0x1F600 gives 0xD800 + (0xF600 >> 10) = 0xD83D, then
  // 0xDC00 + 0x200 = 0xDE00.
  if (c >= 0x10000) {
    unit(0xD800 + ((c - 0x10000) >> 10));
    unit(0xDC00 + ((c - 0x10000) & 0x3FF));
  } else {
    unit(c);
  }
}

}  // namespace

SettingsText decodeSettingsText(const std::string& bytes) {
  SettingsText text;
  std::string utf8;
  if (startsWith(bytes, "\xFF\xFE", 2)) {
    text.encoding = SettingsEncoding::Utf16LittleEndian;
    utf8 = utf16ToUtf8(bytes, 2, false);
  } else if (startsWith(bytes, "\xFE\xFF", 2)) {
    text.encoding = SettingsEncoding::Utf16BigEndian;
    utf8 = utf16ToUtf8(bytes, 2, true);
  } else if (startsWith(bytes, kUtf8Mark, 3)) {
    text.encoding = SettingsEncoding::Utf8WithMark;
    utf8 = bytes.substr(3);
  } else {
    // Without a mark the bytes are taken as UTF-8 unchanged, and invalid bytes are kept as they
    // are.
    utf8 = bytes;
  }

  // crlf follows only the first line that ends in LF. Each later line still loses its own CR,
  // whatever crlf says.
  bool firstEnd = true;
  std::size_t start = 0;
  // A final LF opens no empty line: "a\n" gives ["a"], while "a\n\nb" gives ["a", "", "b"]. An
  // empty file gives no lines and crlf stays false.
  while (start < utf8.size()) {
    std::size_t end = utf8.find('\n', start);
    const bool ended = end != std::string::npos;
    if (!ended) end = utf8.size();
    std::size_t stop = end;
    const bool cr = stop > start && utf8[stop - 1] == '\r';
    if (cr) --stop;
    if (ended && firstEnd) {
      text.crlf = cr;
      firstEnd = false;
    }
    text.lines.push_back(utf8.substr(start, stop - start));
    start = end + 1;
  }
  return text;
}

std::string encodeSettingsText(const std::vector<std::string>& lines, const SettingsText& form) {
  std::string utf8;
  // Every line is ended, so the written file always ends with a line end.
  for (const std::string& line : lines) utf8 += line + (form.crlf ? "\r\n" : "\n");
  switch (form.encoding) {
    case SettingsEncoding::Utf8: return utf8;
    case SettingsEncoding::Utf8WithMark: return kUtf8Mark + utf8;
    case SettingsEncoding::Utf16LittleEndian:
    case SettingsEncoding::Utf16BigEndian: {
      const bool bigEndian = form.encoding == SettingsEncoding::Utf16BigEndian;
      std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
      // The UTF-8 lines are decoded again code point by code point, so text that was not valid
      // UTF-8 comes back with U+FFFD.
      for (std::size_t i = 0; i < utf8.size();) appendUtf16(out, nextCodePoint(utf8, i), bigEndian);
      return out;
    }
  }
  // Reached only for a value outside the four encodings, and it gives plain UTF-8.
  return utf8;
}

}  // namespace shell
