// The resources veltrano.scr carries: dialogs 101 and 105, the dialog's and
// the preview's pictures (bitmaps 107 and 112, 24 bits, the very pixels of
// the pictures the Linux build renders) and icon 111 in several sizes.
#include <windows.h>

#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "resources/resource_ids.h"
#include "win32/saver_process.h"
#include "win32/scr_resources.h"

namespace {

#ifdef VELTRANO_NATIVE_PICTURES
// The Linux build's picture `name` as 0x00RRGGBB pixels; false when missing.
bool linuxPicture(const std::string& name, int& width, int& height, std::vector<std::uint32_t>& pixels) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  const std::string path = std::string(VELTRANO_NATIVE_PICTURES) + "/" + name;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_BGRA;  // little-endian 0xAARRGGBB
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  pixels.assign(PNG_IMAGE_SIZE(image) / 4, 0);
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return false;
  for (std::uint32_t& pixel : pixels) pixel &= 0xFFFFFFu;
  return true;
}
#endif

struct ScrModule {
  ScrModule()
      : module(LoadLibraryExA((win32test::programFolder() + "\\veltrano.scr").c_str(), nullptr,
                              LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE)) {}
  ~ScrModule() {
    if (module) FreeLibrary(module);
  }
  HMODULE module;
};

TEST(ResourcesWin32, ThePicturesAreTheLinuxBuildsPicturesAt24Bits) {
  struct Case {
    int resource;
    const char* linuxName;
    int width, height;
  };
  for (const Case& c : {Case{IDB_DIALOG_PICTURE, "dialog.png", 280, 140}, Case{IDB_PREVIEW_PICTURE, "preview.png", 155, 115}}) {
    SCOPED_TRACE(c.linuxName);
    int width = 0, height = 0, bits = 0;
    std::vector<std::uint32_t> bitmap;
    ASSERT_TRUE(win32test::scrBitmap(c.resource, width, height, bits, bitmap));
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(height, c.height);
    EXPECT_EQ(bits, 24);
    int linuxWidth = 0, linuxHeight = 0;
    std::vector<std::uint32_t> rendered;
#ifdef VELTRANO_NATIVE_PICTURES
    ASSERT_TRUE(linuxPicture(c.linuxName, linuxWidth, linuxHeight, rendered)) << VELTRANO_NATIVE_PICTURES;
#else
    continue;  // built without the Linux build's pictures
#endif
    ASSERT_EQ(linuxWidth, width);
    ASSERT_EQ(linuxHeight, height);
    std::size_t differing = 0;
    for (std::size_t i = 0; i < bitmap.size(); ++i) differing += bitmap[i] != rendered[i];
    EXPECT_EQ(differing, 0u) << "pixel for pixel, rows in the same order";
  }
}

TEST(ResourcesWin32, TheDialogTemplatesAndTheIconInSeveralSizesAreThere) {
  const ScrModule scr;
  ASSERT_NE(scr.module, nullptr);
  EXPECT_NE(FindResourceA(scr.module, MAKEINTRESOURCEA(IDD_CONFIGURATION), MAKEINTRESOURCEA(5)), nullptr);  // RT_DIALOG
  EXPECT_NE(FindResourceA(scr.module, MAKEINTRESOURCEA(IDD_ABOUT), MAKEINTRESOURCEA(5)), nullptr);

  // The icon's directory: a 6-byte header, then 14 bytes per image whose
  // first byte is its width (0 for 256).
  const HRSRC group = FindResourceA(scr.module, MAKEINTRESOURCEA(IDI_VELTRANO), MAKEINTRESOURCEA(14));  // RT_GROUP_ICON
  ASSERT_NE(group, nullptr);
  const auto* directory = static_cast<const std::uint8_t*>(LockResource(LoadResource(scr.module, group)));
  ASSERT_NE(directory, nullptr);
  const int count = directory[4] | directory[5] << 8;
  std::set<int> widths;
  for (int i = 0; i < count; ++i) widths.insert(directory[6 + 14 * i] == 0 ? 256 : directory[6 + 14 * i]);
  EXPECT_EQ(widths, (std::set<int>{32, 48, 64, 256}));
  EXPECT_NE(LoadImageA(scr.module, MAKEINTRESOURCEA(IDI_VELTRANO), IMAGE_ICON, 32, 32, 0), nullptr);
}

}  // namespace
