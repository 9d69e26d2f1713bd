// The render-state functions; see render_state.h.
#include "gfx/render_state.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>

#include "gfx/gl_extensions.h"
#include "gfx/mipmap_levels.h"
#include "gfx/overlay_space.h"

namespace gfx {
namespace {

// Lets every on/off setter below take a bool instead of choosing between glEnable and glDisable
// itself.
void enable(GLenum capability, bool on) {
  if (on) {
    glEnable(capability);
  } else {
    glDisable(capability);
  }
}

// OpenGL numbers its lights consecutively from GL_LIGHT0, so light 1 gives GL_LIGHT1.
GLenum lightName(int light) { return GL_LIGHT0 + static_cast<GLenum>(light); }

// A power of two has one bit set, which n & (n - 1) clears: 64 & 63 is 0, while 48 & 47 is 32.
// Zero and negatives are rejected first, since 0 & -1 is also 0.
bool powerOfTwo(int n) { return n > 0 && (n & (n - 1)) == 0; }

// True when the mipmap levels can be halved from a picture of this size as
// it stands: sides that are powers of two, within the driver's largest
// texture. Other pictures go through GLU, which scales them first.
bool halvesIntoMipmaps(int width, int height) {
  if (!powerOfTwo(width) || !powerOfTwo(height)) return false;
  GLint largest = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
  // A 4096-texel side against a largest size of 2048 returns false, so that picture goes through
  // gluBuild2DMipmaps, which scales it down to fit.
  return width <= largest && height <= largest;
}

// Uploads a picture and every level halved from it to `target` (a 2D
// texture or a cube face) of the bound texture.
void uploadMipmapped(GLenum target, GLint internalFormat, int width, int height, GLenum format, int bytesPerTexel,
                     const std::uint8_t* pixels) {
  // Called for level 0 and then each halved level down to 1 × 1: a 256 × 64 picture gives levels 0
  // to 8, the last three being 4 × 1, 2 × 1 and 1 × 1. glTexImage2D copies the pixels during the
  // call, so the halved buffers can be reused between levels.
  forEachMipmapLevel(pixels, width, height, bytesPerTexel,
                     [&](int level, int levelWidth, int levelHeight, const std::uint8_t* levelPixels) {
                       glTexImage2D(target, level, internalFormat, levelWidth, levelHeight, 0, format,
                                    GL_UNSIGNED_BYTE, levelPixels);
                     });
}

// Calls the pointer the extension loader filled, so the loader must have run and found the
// multitexture functions first; units are numbered consecutively from GL_TEXTURE0_ARB.
void activeUnit(int unit) { gfx::glExtensions().glActiveTextureARB(GL_TEXTURE0_ARB + unit); }

}  // namespace

void colorWhite() { glColor4f(1, 1, 1, 1); }
void colorWithAlpha(const maths::Vec3& rgb, float alpha) { glColor4f(rgb.x, rgb.y, rgb.z, alpha); }
// Reads three floats starting at &rgb.x, so this relies on x, y and z lying next to each other in
// Vec3.
void colorRgb(const maths::Vec3& rgb) { glColor3fv(&rgb.x); }

void setCulling(bool on) { enable(GL_CULL_FACE, on); }
void setBlending(bool on) { enable(GL_BLEND, on); }
// The depth mask is not a glEnable capability, so this switch uses glDepthMask instead.
void setDepthWrite(bool on) { glDepthMask(on ? GL_TRUE : GL_FALSE); }
void setDepthTest(bool on) { enable(GL_DEPTH_TEST, on); }
void setLighting(bool on) { enable(GL_LIGHTING, on); }
void setTexture2D(bool on) { enable(GL_TEXTURE_2D, on); }

void setAlphaTest(bool on) {
  enable(GL_ALPHA_TEST, on);
  // The reference value is set only when turning the test on. A texel with alpha exactly 0.4 is
  // discarded, because the comparison is strictly greater.
  if (on) glAlphaFunc(GL_GREATER, 0.4f);
}

void blendAdditive() { glBlendFunc(GL_SRC_ALPHA, GL_ONE); }
void blendAlpha() { glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA); }
// Result = source × destination, so white leaves the framebuffer unchanged and black clears it to
// black.
void blendMultiplicative() { glBlendFunc(GL_DST_COLOR, GL_ZERO); }
// Result = destination × (1 − source), so a source of 0.25 keeps 75 % of what is behind it.
void blendDarken() { glBlendFunc(GL_ZERO, GL_ONE_MINUS_SRC_COLOR); }
void depthFunctionLess() { glDepthFunc(GL_LESS); }
void depthFunctionLessEqual() { glDepthFunc(GL_LEQUAL); }

void setDecalOffset(bool on) {
  // Slope factor for surfaces seen at a grazing angle, plus a constant
  // margin of a few of the depth buffer's smallest steps.
  glPolygonOffset(-1.0f, -4.0f);
  // The offset applies only to filled polygons, not lines or points. Negative values give smaller
  // depths, which win under GL_LESS and GL_LEQUAL.
  enable(GL_POLYGON_OFFSET_FILL, on);
}

void pushMatrix() { glPushMatrix(); }
void popMatrix() { glPopMatrix(); }
void loadIdentity() { glLoadIdentity(); }
void translate(const maths::Vec3& v) { glTranslatef(v.x, v.y, v.z); }
void scaleUniform(float s) { glScalef(s, s, s); }
void scale(const maths::Vec3& v) { glScalef(v.x, v.y, v.z); }
void rotate(const maths::Vec3& axis, float degrees) { glRotatef(degrees, axis.x, axis.y, axis.z); }

void selectMatrix(MatrixStack stack) {
  switch (stack) {
    case MatrixStack::Texture: glMatrixMode(GL_TEXTURE); break;
    case MatrixStack::ModelView: glMatrixMode(GL_MODELVIEW); break;
    case MatrixStack::Projection: glMatrixMode(GL_PROJECTION); break;
  }
}

// Leaves GL_MODELVIEW selected whatever stack was selected before.
void resetTextureMatrix() {
  glMatrixMode(GL_TEXTURE);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
}

void loadPerspective(double fovYDegrees, double aspect, double nearPlane, double farPlane) {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(fovYDegrees, aspect, nearPlane, farPlane);
}

void lookAt(const maths::Vec3& eye, const maths::Vec3& target, const maths::Vec3& up) {
  gluLookAt(eye.x, eye.y, eye.z, target.x, target.y, target.z, up.x, up.y, up.z);
}

// glMultMatrixf reads the array column by column, so each row vector becomes a column: the model
// point (1, 0, 0) lands on row0.
void applyOrientation(const maths::Vec3& row0, const maths::Vec3& row1, const maths::Vec3& row2) {
  const GLfloat m[16] = {
      row0.x, row0.y, row0.z, 0,  // column 0: where the model's x axis goes
      row1.x, row1.y, row1.z, 0,  // column 1: y
      row2.x, row2.y, row2.z, 0,  // column 2: z
      0,      0,      0,      1,
  };
  glMultMatrixf(m);
}

// Push, rotate and pop act on the selected stack, but glGetFloatv reads GL_MODELVIEW_MATRIX.
// GL_MODELVIEW must therefore be selected on entry, or the rotation is missing from the matrix
// read.
void loadCameraCubeMatrix() {
  GLfloat m[16];
  glPushMatrix();
  glRotatef(-90, 1, 0, 0);
  glGetFloatv(GL_MODELVIEW_MATRIX, m);
  glPopMatrix();
  GLfloat t[16];
  for (int i = 0; i < 4; ++i) {
    // Element-by-element transpose. For the rotation block, the transpose is its inverse, which
    // takes eye-space vectors back to the frame the cube map is fixed in.
    for (int j = 0; j < 4; ++j) t[4 * i + j] = m[4 * j + i];
  }
  glMatrixMode(GL_TEXTURE);
  glLoadMatrixf(t);
  glMatrixMode(GL_MODELVIEW);
}

void placeSpotLight(int light, const maths::Vec3& position, const maths::Vec3& spotDirection) {
  // w = 1 makes the light positional; a w of 0 would make it directional, and the spot cone would
  // be ignored.
  const GLfloat point[4] = {position.x, position.y, position.z, 1};
  const GLfloat direction[3] = {spotDirection.x, spotDirection.y, spotDirection.z};
  glLightfv(lightName(light), GL_POSITION, point);
  glLightfv(lightName(light), GL_SPOT_DIRECTION, direction);
}

void setLight(int light, bool on) { enable(lightName(light), on); }

void setAmbientLight(float level) {
  const GLfloat ambient[4] = {level, level, level, 1};
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
}

// The three pointers pair in order with the three GL names: diffuse, ambient, then specular.
void setMaterial(const Material& material) {
  const Rgba* colours[3] = {&material.diffuse, &material.ambient, &material.specular};
  const GLenum names[3] = {GL_DIFFUSE, GL_AMBIENT, GL_SPECULAR};
  for (int k = 0; k < 3; ++k) {
    const GLfloat colour[4] = {colours[k]->r, colours[k]->g, colours[k]->b, colours[k]->a};
    glMaterialfv(GL_FRONT_AND_BACK, names[k], colour);
  }
  glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, material.shininess);
}

// Front faces only, so back faces keep whatever specular colour setMaterial last gave them.
void setSpecular(const maths::Vec3& rgb) {
  const GLfloat colour[4] = {rgb.x, rgb.y, rgb.z, 1};
  glMaterialfv(GL_FRONT, GL_SPECULAR, colour);
}

void setShininess(float s) { glMaterialf(GL_FRONT, GL_SHININESS, s); }

void setViewport(int x, int y, int width, int height) { glViewport(x, y, width, height); }

std::uint32_t createMipmappedTexture(PixelLayout layout, int width, int height, const std::uint8_t* pixels,
                                     MinFilter minFilter) {
  // `components` serves as both the legacy internal format (1, 3 or 4) and the bytes per texel.
  // Grey is stored as one-channel luminance.
  GLint components = 3;
  GLenum format = GL_RGB;
  switch (layout) {
    case PixelLayout::Rgb: break;
    case PixelLayout::Bgr: format = GL_BGR; break;
    case PixelLayout::Rgba: components = 4; format = GL_RGBA; break;
    case PixelLayout::Bgra: components = 4; format = GL_BGRA; break;
    case PixelLayout::Grey: components = 1; format = GL_LUMINANCE; break;
  }
  GLuint name = 0;
  glGenTextures(1, &name);
  // Rows are tightly packed: with the default alignment of 4, a 2-texel RGB row of 6 bytes would
  // be read as 8.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glBindTexture(GL_TEXTURE_2D, name);
  if (halvesIntoMipmaps(width, height)) {
    uploadMipmapped(GL_TEXTURE_2D, components, width, height, format, components, pixels);
  } else {
    gluBuild2DMipmaps(GL_TEXTURE_2D, components, width, height, format, GL_UNSIGNED_BYTE, pixels);
  }
  // With Linear, only level 0 is sampled, even though every level was uploaded.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                  minFilter == MinFilter::Trilinear ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  return name;
}

std::uint32_t createCubeMap(int size, const std::uint8_t* const faces[6]) {
  static const GLenum kTargets[6] = {
      GL_TEXTURE_CUBE_MAP_POSITIVE_X, GL_TEXTURE_CUBE_MAP_NEGATIVE_X, GL_TEXTURE_CUBE_MAP_POSITIVE_Y,
      GL_TEXTURE_CUBE_MAP_NEGATIVE_Y, GL_TEXTURE_CUBE_MAP_POSITIVE_Z, GL_TEXTURE_CUBE_MAP_NEGATIVE_Z,
  };
  GLuint name = 0;
  glGenTextures(1, &name);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glBindTexture(GL_TEXTURE_CUBE_MAP, name);
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // Faces of a power-of-two side come with their levels; the driver makes
  // the others'. Generation is left on either way, so that a face replaced
  // later gets its levels too.
  const bool halve = powerOfTwo(size);
  // Generation must be on before the level-0 uploads, or the faces would have no smaller levels
  // and the texture would be incomplete under trilinear filtering.
  if (!halve) glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_GENERATE_MIPMAP_SGIS, GL_TRUE);
  for (int k = 0; k < 6; ++k) {
    if (halve) {
      uploadMipmapped(kTargets[k], GL_RGB, size, size, GL_RGB, 3, faces[k]);
    } else {
      glTexImage2D(kTargets[k], 0, GL_RGB, size, size, 0, GL_RGB, GL_UNSIGNED_BYTE, faces[k]);
    }
  }
  // For power-of-two faces this comes after the halved uploads, so the driver only regenerates
  // levels when a face is later replaced.
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_GENERATE_MIPMAP_SGIS, GL_TRUE);
  return name;
}

void bindTexture2D(std::uint32_t name) { glBindTexture(GL_TEXTURE_2D, name); }

bool readTexture2D(std::uint32_t name, int& width, int& height, std::vector<std::uint8_t>& rgb) {
  width = height = 0;
  // Name 0 and names that are not textures return false with width and height 0 and `rgb`
  // untouched.
  if (name == 0 || !glIsTexture(name)) return false;
  GLint bound = 0;
  // The caller's 2D binding is saved here and restored below, so reading does not disturb the
  // bound texture.
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  glBindTexture(GL_TEXTURE_2D, name);
  GLint w = 0, h = 0;
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
  // A level 0 with a zero side leaves `rgb` untouched and makes the result false.
  if (w > 0 && h > 0) {
    rgb.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    width = w;
    height = h;
  }
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
  return width > 0;
}
void bindCubeMap(std::uint32_t name) { glBindTexture(GL_TEXTURE_CUBE_MAP, name); }

void useTextureUnit(int unit) {
  activeUnit(unit);
  glEnable(GL_TEXTURE_2D);
}

// Ends with unit 0 active, so texture calls that follow act on unit 0.
void resetTextureUnits() {
  activeUnit(0);
  glDisable(GL_TEXTURE_2D);
  activeUnit(1);
  glDisable(GL_TEXTURE_2D);
  activeUnit(0);
  glEnable(GL_TEXTURE_2D);
}

void setTextureEnvModulate() { glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE); }

void setSphereMap(bool on) {
  // Turning it off disables generation but leaves the sphere-map mode set.
  if (on) {
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
  } else {
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
  }
}

void setCubeReflection(bool on) {
  if (on) {
    // The cube-map target takes precedence over GL_TEXTURE_2D while enabled. Turning it off leaves
    // the 2D enable as it was.
    glEnable(GL_TEXTURE_CUBE_MAP_ARB);
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_REFLECTION_MAP_ARB);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_REFLECTION_MAP_ARB);
    glTexGeni(GL_R, GL_TEXTURE_GEN_MODE, GL_REFLECTION_MAP_ARB);
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
    glEnable(GL_TEXTURE_GEN_R);
  } else {
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glDisable(GL_TEXTURE_GEN_R);
    glDisable(GL_TEXTURE_CUBE_MAP_ARB);
  }
}

// Like colorRgb, these read consecutive floats from &v.x; texCoord uses only x and y.
void vertex(const maths::Vec3& v) { glVertex3fv(&v.x); }
void texCoord(const maths::Vec3& uv) { glTexCoord2fv(&uv.x); }

void beginOverlay2D() {
  glDisable(GL_DEPTH_TEST);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  const gfx::OverlaySpace& space = gfx::overlaySpace();
  // (0, 0) maps to the bottom left and (width, height) to the top right. On a 16 × 9 drawable the
  // width is 1066.67, so the layout starts 133.33 units in. The −1 to 1 depth range holds vertices
  // at z = 0.
  glOrtho(0, space.width, 0, space.height, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  // Leaves GL_MODELVIEW selected, with both matrices pushed.
  glLoadIdentity();
}

void endOverlay2D() {
  // The model-view matrix is popped first because beginOverlay2D left it selected; then the
  // projection matrix is popped.
  glPopMatrix();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glEnable(GL_DEPTH_TEST);
}

// Corners are given counter-clockwise from the bottom left, so the quad faces front under the
// default winding. An inset of 0.25 stretches the middle half of the texture over the rectangle.
void drawTexturedRect(float x, float y, float w, float h, float inset) {
  const double low = inset;
  const double high = 1.0 - inset;
  glBegin(GL_QUADS);
  glTexCoord2d(low, low);
  glVertex2f(x, y);
  glTexCoord2d(high, low);
  glVertex2f(x + w, y);
  glTexCoord2d(high, high);
  glVertex2f(x + w, y + h);
  glTexCoord2d(low, high);
  glVertex2f(x, y + h);
  glEnd();
}

}  // namespace gfx
