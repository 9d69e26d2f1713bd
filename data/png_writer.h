// The one PNG writer: the screenshot, the dialog and preview pictures and the
// desktop icon are all written here, through libpng. 8 bits per channel, RGB
// or RGBA, not interlaced, libpng's default compression and filters and no
// colour-space chunk, so the same pixels always give the same bytes.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace data {

// How the pixels handed to the writer are laid out: width × height pixels
// of `channels` bytes, rows packed with no padding.
struct PngLayout {
  int width = 0;
  int height = 0;
  int channels = 3;             // 3 (RGB) or 4 (RGBA)
  bool bottomRowFirst = false;  // rows as glReadPixels returns them
};

// Encodes the picture. False, with the reason in `problem` (libpng's own
// words where it has some; libpng prints nothing), when the layout is not
// one the writer takes or does not match the number of bytes given.
bool encodePng(const std::vector<std::uint8_t>& pixels, const PngLayout& layout, std::vector<std::uint8_t>& png,
               std::string& problem);

// Encodes the picture into an open file and flushes it; false with the
// reason in `problem` when it cannot be encoded or written.
bool writePng(std::FILE* file, const std::vector<std::uint8_t>& pixels, const PngLayout& layout,
              std::string& problem);

// Encodes the picture into the file at `path`, which is replaced only once
// the whole picture is on disk: on failure an existing file stays as it was.
bool writePng(const std::string& path, const std::vector<std::uint8_t>& pixels, const PngLayout& layout,
              std::string& problem);

}  // namespace data
