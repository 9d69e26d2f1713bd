// Our own pictures (the configuration dialog's and the preview's), drawn at
// build time and installed as PNG files in the data folder beside data.rar.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace shell {

// File names in the data folder.
extern const char kDialogPictureFile[];   // 280 × 140, shown at the dialog's top right
extern const char kDialogPicture2xFile[]; // 560 × 280, the same for a display at scale 2
extern const char kPreviewPictureFile[];  // 155 × 115, the preview window's picture

// Decoded pixels, top row first, 3 bytes (R, G, B) per pixel.
using RgbPicture = platform::Picture;

// Reads a PNG file. False (picture emptied) when it is missing or unreadable.
bool readPngPicture(const std::string& path, RgbPicture& picture);

// Decoded pixels with alpha, top row first, 4 bytes (R, G, B, A) per pixel.
struct RgbaPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
};

// The program's icon (64 × 64), from the icon theme folder installed beside
// the program (../share/icons/hicolor). False when it is not there.
bool loadIconPicture(RgbaPicture& picture);

// Reads one of our pictures from the data folder (the Path setting; the
// current directory when it is empty).
bool loadResourcePicture(const char* fileName, RgbPicture& picture);

}  // namespace shell
