// Texture loading and the texture cache; see texture.h.
//
// Pixels are uploaded in the format they are decoded in: RGB or grey for
// JPEG files; RGBA, BGRA, BGR or grey for TGA files, whatever their depth
// was, so no upload reads more bytes than the decoder produced.
#include "data/texture.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>

#include <vector>

#include "data/image_jpeg.h"
#include "data/image_tga.h"
#include "gfx/gl_extensions.h"

namespace data {
namespace {

const char kTextureFolder[] = "textures\\";

// The GL description of some decoded pixels; components 0 means "cannot upload".
struct PixelFormat {
  GLint components = 0;
  GLenum format = 0;
};

PixelFormat jpegFormat(const Image& image) {
  switch (image.components()) {
    case 3: return {3, GL_RGB};
    case 1: return {1, GL_LUMINANCE};
    default: return {};
  }
}

PixelFormat tgaFormat(const TgaImage& image) {
  switch (tgaPixelLayout(image)) {
    case TgaPixelLayout::Rgba: return {4, GL_RGBA};
    case TgaPixelLayout::Bgra: return {4, GL_BGRA};
    case TgaPixelLayout::Bgr: return {3, GL_BGR};
    case TgaPixelLayout::Grey: return {1, GL_LUMINANCE};
  }
  return {};
}

bool powerOfTwo(int n) { return n > 0 && (n & (n - 1)) == 0; }

// True when the driver can make the mipmap levels itself (OpenGL 1.4 or
// GL_SGIS_generate_mipmap) from a picture of this size, which it takes as it
// stands: sides that are powers of two, within its largest texture. Other
// pictures go through GLU, which scales them first.
bool driverMakesMipmaps(int width, int height) {
  if (!powerOfTwo(width) || !powerOfTwo(height)) return false;
  if (!gfx::glExtensions().version14 && !gfx::catalogueFlag("GL_SGIS_generate_mipmap")) return false;
  GLint largest = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
  return width <= largest && height <= largest;
}

// Creates a 2D texture with every mipmap level and trilinear filtering;
// returns its name, or 0 when there is nothing to upload.
GLuint uploadMipmapped(PixelFormat format, int width, int height, const std::uint8_t* pixels) {
  if (format.components == 0 || width <= 0 || height <= 0) return 0;
  GLuint id = 0;
  glGenTextures(1, &id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glBindTexture(GL_TEXTURE_2D, id);
  if (driverMakesMipmaps(width, height)) {
    glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP_SGIS, GL_TRUE);
    glTexImage2D(GL_TEXTURE_2D, 0, format.components, width, height, 0, format.format, GL_UNSIGNED_BYTE, pixels);
    glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP_SGIS, GL_FALSE);
  } else {
    gluBuild2DMipmaps(GL_TEXTURE_2D, format.components, width, height, format.format, GL_UNSIGNED_BYTE, pixels);
  }
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  return id;
}

bool endsWith(const std::string& name, const char* ending) {
  const std::string::size_type length = std::char_traits<char>::length(ending);
  return name.size() >= length && name.compare(name.size() - length, length, ending) == 0;
}

GLuint loadJpegTexture(const std::string& path) {
  Image image;
  if (!loadJpeg(path, image)) return 0;
  return uploadMipmapped(jpegFormat(image), image.width, image.height, image.pixels.data());
}

GLuint loadTgaTexture(const std::string& path) {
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

void Texture::bind() const { glBindTexture(GL_TEXTURE_2D, id); }

void CubeMap::loadFaces(const std::string& baseName) {
  struct Face {
    GLenum target;
    const char* suffix;
  };
  static const Face kFaces[6] = {
      {GL_TEXTURE_CUBE_MAP_POSITIVE_X, "_right.jpg"}, {GL_TEXTURE_CUBE_MAP_NEGATIVE_X, "_left.jpg"},
      {GL_TEXTURE_CUBE_MAP_POSITIVE_Y, "_bottom.jpg"}, {GL_TEXTURE_CUBE_MAP_NEGATIVE_Y, "_top.jpg"},
      {GL_TEXTURE_CUBE_MAP_POSITIVE_Z, "_front.jpg"}, {GL_TEXTURE_CUBE_MAP_NEGATIVE_Z, "_back.jpg"},
  };

  glEnable(GL_TEXTURE_CUBE_MAP);
  GLuint name = 0;
  glGenTextures(1, &name);
  id = name;
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glBindTexture(GL_TEXTURE_CUBE_MAP, id);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_GENERATE_MIPMAP_SGIS, GL_TRUE);

  // The driver is only ever given a complete cube map: six square faces of
  // one size and format. A face that is missing, undecodable or of another
  // size than the first good face is replaced by a neutral grey face.
  Image faces[6];
  bool usable[6] = {};
  int size = 0;
  for (int k = 0; k < 6; ++k) {
    if (!loadJpeg(kTextureFolder + baseName + kFaces[k].suffix, faces[k])) continue;
    const Image& image = faces[k];
    if (image.components() != 3 || image.width <= 0 || image.width != image.height) continue;
    if (size == 0) size = image.width;
    usable[k] = image.width == size;
  }
  if (size == 0) size = 1;
  const std::vector<std::uint8_t> neutral(static_cast<std::size_t>(size) * size * 3, 128);
  for (int k = 0; k < 6; ++k) {
    const std::uint8_t* pixels = usable[k] ? faces[k].pixels.data() : neutral.data();
    glTexImage2D(kFaces[k].target, 0, GL_RGB, size, size, 0, GL_RGB, GL_UNSIGNED_BYTE, pixels);
  }
  glDisable(GL_TEXTURE_CUBE_MAP);
}

void CubeMap::bind() const { glBindTexture(GL_TEXTURE_CUBE_MAP, id); }

}  // namespace data
