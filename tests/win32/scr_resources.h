// Reading the resources of the built veltrano.scr from a Wine test.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "win32/saver_process.h"

namespace win32test {

// Bitmap `resource` of the built veltrano.scr, as 0x00RRGGBB pixels top
// row first; `bitsPerPixel` is the resource's own depth.
inline bool scrBitmap(int resource, int& width, int& height, int& bitsPerPixel, std::vector<std::uint32_t>& pixels) {
  const std::string path = programFolder() + "\\veltrano.scr";
  const HMODULE scr = LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  if (scr == nullptr) return false;
  const HBITMAP bitmap =
      static_cast<HBITMAP>(LoadImageA(scr, MAKEINTRESOURCEA(resource), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
  bool read = false;
  BITMAP size{};
  if (bitmap != nullptr && GetObjectA(bitmap, sizeof size, &size) == sizeof size) {
    width = size.bmWidth;
    height = size.bmHeight;
    bitsPerPixel = size.bmBitsPixel;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    const HDC screen = GetDC(nullptr);
    read = GetDIBits(screen, bitmap, 0, static_cast<UINT>(height), pixels.data(), &info, DIB_RGB_COLORS) == height;
    ReleaseDC(nullptr, screen);
  }
  if (bitmap != nullptr) DeleteObject(bitmap);
  FreeLibrary(scr);
  return read;
}

}  // namespace win32test
