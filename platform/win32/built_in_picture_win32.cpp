// Bitmap resources of the executable as RGB pictures: the resource is loaded
// as a device-independent section and its rows read back top first at
// 32 bits, whatever depth the resource has.
#include <windows.h>

#include <cstdint>
#include <vector>

#include "platform/platform.h"

namespace platform {

bool builtInPicture(int resource, Picture& picture) {
  picture = Picture{};
  const HANDLE image = LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(resource), IMAGE_BITMAP, 0, 0,
                                  LR_CREATEDIBSECTION);
  if (image == nullptr) return false;
  const HBITMAP bitmap = static_cast<HBITMAP>(image);
  BITMAP size{};
  bool read = false;
  if (GetObjectA(bitmap, sizeof size, &size) == sizeof size && size.bmWidth > 0 && size.bmHeight > 0) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = size.bmWidth;
    info.bmiHeader.biHeight = -size.bmHeight;  // rows top first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(size.bmWidth) * static_cast<std::size_t>(size.bmHeight));
    const HDC screen = GetDC(nullptr);
    read = GetDIBits(screen, bitmap, 0, static_cast<UINT>(size.bmHeight), pixels.data(), &info, DIB_RGB_COLORS) ==
           size.bmHeight;
    ReleaseDC(nullptr, screen);
    if (read) {
      picture.width = size.bmWidth;
      picture.height = size.bmHeight;
      picture.rgb.reserve(pixels.size() * 3);
      for (const std::uint32_t pixel : pixels) {  // 0x00RRGGBB
        picture.rgb.push_back(static_cast<std::uint8_t>(pixel >> 16));
        picture.rgb.push_back(static_cast<std::uint8_t>(pixel >> 8));
        picture.rgb.push_back(static_cast<std::uint8_t>(pixel));
      }
    }
  }
  DeleteObject(bitmap);
  return read;
}

}  // namespace platform
