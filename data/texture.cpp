// Texture loading and the texture cache; see texture.h.
//
// Pixels are uploaded in the format they are decoded in: RGB or grey for
// JPEG files; RGBA, BGRA, BGR or grey for TGA files, whatever their depth
// was, so no upload reads more bytes than the decoder produced.
#include "data/texture.h"

#include <vector>

#include "data/image_jpeg.h"
#include "data/image_tga.h"
#include "gfx/render_state.h"

namespace data {
namespace {

const char kTextureFolder[] = "textures\\";

// How some decoded pixels are laid out; `usable` false means "cannot upload".
struct PixelFormat {
  bool usable = false;
  gfx::PixelLayout layout = gfx::PixelLayout::Rgb;
};

PixelFormat jpegFormat(const Image& image) {
  switch (image.components()) {
    case 3: return {true, gfx::PixelLayout::Rgb};
    case 1: return {true, gfx::PixelLayout::Grey};
    default: return {};
  }
}

PixelFormat tgaFormat(const TgaImage& image) {
  switch (tgaPixelLayout(image)) {
    case TgaPixelLayout::Rgba: return {true, gfx::PixelLayout::Rgba};
    case TgaPixelLayout::Bgra: return {true, gfx::PixelLayout::Bgra};
    case TgaPixelLayout::Bgr: return {true, gfx::PixelLayout::Bgr};
    case TgaPixelLayout::Grey: return {true, gfx::PixelLayout::Grey};
  }
  return {};
}

// Creates a 2D texture with every mipmap level and trilinear filtering;
// returns its name, or 0 when there is nothing to upload.
std::uint32_t uploadMipmapped(PixelFormat format, int width, int height, const std::uint8_t* pixels) {
  if (!format.usable || width <= 0 || height <= 0) return 0;
  return gfx::createMipmappedTexture(format.layout, width, height, pixels, gfx::MinFilter::Trilinear);
}

bool endsWith(const std::string& name, const char* ending) {
  const std::string::size_type length = std::char_traits<char>::length(ending);
  return name.size() >= length && name.compare(name.size() - length, length, ending) == 0;
}

std::uint32_t loadJpegTexture(const std::string& path) {
  Image image;
  if (!loadJpeg(path, image)) return 0;
  return uploadMipmapped(jpegFormat(image), image.width, image.height, image.pixels.data());
}

std::uint32_t loadTgaTexture(const std::string& path) {
  TgaImage image;
  if (!loadTga(path, image)) return 0;
  return uploadMipmapped(tgaFormat(image), image.width, image.height, image.pixels.data());
}

}  // namespace

TextureManager& textureManager() {
  static TextureManager manager;
  return manager;
}

void Texture::load(const std::string& name) {
  std::uint32_t& cached = textureManager().entry(name);
  if (cached != 0) {
    id = cached;
    return;
  }
  const std::string path = kTextureFolder + name;
  if (endsWith(name, "jpg") || endsWith(name, "JPG")) {
    id = loadJpegTexture(path);
  } else if (endsWith(name, "tga") || endsWith(name, "TGA")) {
    id = loadTgaTexture(path);
  } else {
    id = 0;
  }
  cached = id;
}

void Texture::bind() const { gfx::bindTexture2D(id); }

void CubeMap::loadFaces(const std::string& baseName) {
  // The faces in the cube map's order: +x, −x, +y, −y, +z, −z.
  static const char* const kSuffixes[6] = {"_right.jpg", "_left.jpg", "_bottom.jpg",
                                           "_top.jpg",   "_front.jpg", "_back.jpg"};

  // The driver is only ever given a complete cube map: six square faces of
  // one size and format. A face that is missing, undecodable or of another
  // size than the first good face is replaced by a neutral grey face.
  Image faces[6];
  bool usable[6] = {};
  int size = 0;
  for (int k = 0; k < 6; ++k) {
    if (!loadJpeg(kTextureFolder + baseName + kSuffixes[k], faces[k])) continue;
    const Image& image = faces[k];
    if (image.components() != 3 || image.width <= 0 || image.width != image.height) continue;
    if (size == 0) size = image.width;
    usable[k] = image.width == size;
  }
  if (size == 0) size = 1;
  const std::vector<std::uint8_t> neutral(static_cast<std::size_t>(size) * size * 3, 128);
  const std::uint8_t* pixels[6];
  for (int k = 0; k < 6; ++k) pixels[k] = usable[k] ? faces[k].pixels.data() : neutral.data();
  id = gfx::createCubeMap(size, pixels);
}

void CubeMap::bind() const { gfx::bindCubeMap(id); }

}  // namespace data
