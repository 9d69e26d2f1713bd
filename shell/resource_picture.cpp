// Reading our PNG pictures from the data folder; see resource_picture.h.
#include "shell/resource_picture.h"

#include <png.h>

#include "platform/platform.h"
#include "shell/settings.h"

namespace shell {

const char kDialogPictureFile[] = "dialog.png";
const char kDialogPicture2xFile[] = "dialog@2x.png";
const char kPreviewPictureFile[] = "preview.png";

bool readPngPicture(const std::string& path, RgbPicture& picture) {
  // The picture is emptied first, so every false return leaves it empty.
  picture = RgbPicture{};
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  // The format is set after the header is read, so libpng converts any PNG (grey, palette, with
  // alpha) to 3 bytes per pixel. PNG_IMAGE_SIZE depends on the format, so it has to be set before
  // the buffer is sized.
  image.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
  // A row stride of 0 asks for packed rows, top row first.
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
    png_image_free(&image);
    return false;
  }
  picture.width = static_cast<int>(image.width);
  picture.height = static_cast<int>(image.height);
  picture.rgb = std::move(rgb);
  return true;
}

bool loadResourcePicture(const char* fileName, RgbPicture& picture) {
  // With an empty Path the bare file name is opened, relative to the current directory.
  const std::string folder = settings().Path;
  return readPngPicture(folder.empty() ? fileName : folder + "/" + fileName, picture);
}

}  // namespace shell

namespace shell {

bool loadIconPicture(RgbaPicture& picture) {
  picture = RgbaPicture{};
  // The icon is looked for beside the program: /usr/bin/veltrano gives
  // /usr/bin/../share/icons/hicolor/64x64/apps/veltrano.png, and a program path with no slash
  // gives false.
  const std::string program = platform::executablePath();
  const std::size_t slash = program.rfind('/');
  if (slash == std::string::npos) return false;
  const std::string path = program.substr(0, slash) + "/../share/icons/hicolor/64x64/apps/veltrano.png";
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  // RGBA keeps the alpha channel that readPngPicture's RGB format drops.
  image.format = PNG_FORMAT_RGBA;
  std::vector<std::uint8_t> rgba(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
    png_image_free(&image);
    return false;
  }
  picture.width = static_cast<int>(image.width);
  picture.height = static_cast<int>(image.height);
  picture.rgba = std::move(rgba);
  return true;
}

}  // namespace shell
