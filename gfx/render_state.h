// The render-state functions: every change of OpenGL state made by the
// drawing code goes through one of these. Each wraps a few OpenGL 1.x calls
// with fixed values, so passes read as sequences of named state changes.
// They keep no state of their own and act on the current context (and, for
// matrix operations, on the current matrix stack). The texture-unit
// functions need the extension loader to have run.
#pragma once

#include <cstdint>
#include <vector>

#include "maths/vec3.h"

namespace gfx {

// ------------------------------------------------------------------ colour
void colorWhite();                                    // (1, 1, 1, 1)
void colorWithAlpha(const maths::Vec3& rgb, float alpha);
void colorRgb(const maths::Vec3& rgb);

// -------------------------------------------------------------- switches
void setCulling(bool on);      // GL_CULL_FACE
void setBlending(bool on);     // GL_BLEND
void setDepthWrite(bool on);   // depth mask
void setDepthTest(bool on);    // GL_DEPTH_TEST
void setLighting(bool on);     // GL_LIGHTING
void setTexture2D(bool on);    // GL_TEXTURE_2D on the active unit
void setAlphaTest(bool on);    // GL_ALPHA_TEST; when on, passes alpha > 0.4

// ---------------------------------------------------- blending and depth
void blendAdditive();          // (GL_SRC_ALPHA, GL_ONE)
void blendAlpha();             // (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA)
void blendMultiplicative();    // (GL_DST_COLOR, GL_ZERO)
void blendDarken();            // (GL_ZERO, GL_ONE_MINUS_SRC_COLOR): darker where the source is bright
void depthFunctionLess();      // GL_LESS: a first pass
void depthFunctionLessEqual(); // GL_LEQUAL: later passes over the same depth
// Pulls filled polygons a few depth steps toward the eye (polygon offset),
// so a pass laid over a surface (the chrome shell over the body, wheel rims,
// road paint) stays in front of it even where a long zoom leaves too little
// depth precision to tell them apart.
void setDecalOffset(bool on);

// ---------------------------------------------------------------- matrices
void pushMatrix();
void popMatrix();
void loadIdentity();
void translate(const maths::Vec3& v);
void scaleUniform(float s);
void scale(const maths::Vec3& v);
void rotate(const maths::Vec3& axis, float degrees);
// The matrix stack the matrix functions act on.
enum class MatrixStack { Texture, ModelView, Projection };
void selectMatrix(MatrixStack stack);
// Identity on the active unit's texture matrix; leaves GL_MODELVIEW selected.
void resetTextureMatrix();

// Replaces the projection matrix by a perspective one (vertical field of
// view in degrees, the clip planes' distances from the eye); leaves the
// projection matrix selected.
void loadPerspective(double fovYDegrees, double aspect, double nearPlane, double farPlane);
// Multiplies the current matrix by the view from `eye` toward `target`.
void lookAt(const maths::Vec3& eye, const maths::Vec3& target, const maths::Vec3& up);

// Multiplies the current matrix by the rotation whose upper-left 3 × 3 block
// has the three rows as its columns: the model's x, y and z axes go to
// row0, row1 and row2 (a car passes its right, forward and up vectors).
void applyOrientation(const maths::Vec3& row0, const maths::Vec3& row1, const maths::Vec3& row2);

// Loads the texture matrix that turns eye-space reflection vectors into the
// fixed world frame of the cube map: the transpose of the model-view matrix
// (the camera, at the time of the call) turned −90 degrees about x. The
// model-view matrix is left exactly as it was, and selected.
void loadCameraCubeMatrix();

// ------------------------------------------------------------------ lights
// Light `light` (0 or 1) at `position`, a point, and aimed along
// `spotDirection`; both are taken through the current model-view matrix.
void placeSpotLight(int light, const maths::Vec3& position, const maths::Vec3& spotDirection);
void setLight(int light, bool on);   // GL_LIGHT0 or GL_LIGHT1
// The light model's ambient light: grey `level`, alpha 1.
void setAmbientLight(float level);

// --------------------------------------------------------------- materials
struct Rgba {
  float r, g, b, a;
};
struct Material {
  Rgba diffuse;
  Rgba ambient;
  Rgba specular;
  float shininess;
};
void setMaterial(const Material& material);  // front and back faces
void setSpecular(const maths::Vec3& rgb);   // front faces, alpha 1
void setShininess(float s);                // front faces

// --------------------------------------------------------------- viewport
void setViewport(int x, int y, int width, int height);

// ---------------------------------------------------------------- textures
// How the bytes of a texture's pixels are laid out.
enum class PixelLayout { Rgb, Bgr, Rgba, Bgra, Grey };
// The filter for a texture drawn smaller than it is: blending the two
// nearest mipmap levels, or the full-size level only.
enum class MinFilter { Trilinear, Linear };

// Creates a 2D texture from tightly packed rows of pixels, with every mipmap
// level built from them (halved on the CPU for power-of-two sides, through
// GLU's scaling otherwise), magnified linearly; leaves it bound to the
// active unit and returns its name.
std::uint32_t createMipmappedTexture(PixelLayout layout, int width, int height, const std::uint8_t* pixels,
                                     MinFilter minFilter);
// Creates a cube map from six square RGB faces of side `size`, in the order
// +x, −x, +y, −y, +z, −z; repeating, trilinear, with every mipmap level and
// automatic generation left on. Leaves it bound and returns its name.
std::uint32_t createCubeMap(int size, const std::uint8_t* const faces[6]);
void bindTexture2D(std::uint32_t name);
// The first level of a 2D texture as rows of RGB bytes, in the order it was
// uploaded; false when the name holds no picture.
bool readTexture2D(std::uint32_t name, int& width, int& height, std::vector<std::uint8_t>& rgb);
void bindCubeMap(std::uint32_t name);

// Makes texture unit `unit` (0 or 1) active and enables 2D texturing on it.
void useTextureUnit(int unit);
// Disables 2D texturing on units 0 and 1 and leaves unit 0 active with 2D
// texturing enabled.
void resetTextureUnits();
// GL_MODULATE on the active unit.
void setTextureEnvModulate();
// Sphere-map coordinate generation for s and t.
void setSphereMap(bool on);
// Cube-map reflection: coordinate generation for s, t and r and the cube-map target.
void setCubeReflection(bool on);

// ------------------------------------------------------------- immediate
void vertex(const maths::Vec3& v);
void texCoord(const maths::Vec3& uv);   // x and y used

// ----------------------------------------------------------- 2D overlays
// The overlay space (overlay_space.h: 800 × 600, grown to the drawable's
// proportions) with the origin at the bottom left; depth testing off. Pair with endOverlay2D, which restores
// both matrices and always turns depth testing back on.
void beginOverlay2D();
void endOverlay2D();

// One textured quad with corners (x, y) and (x + w, y + h), the texture
// mapped from (inset, inset) to (1 − inset, 1 − inset); overlay units.
void drawTexturedRect(float x, float y, float w, float h, float inset);

}  // namespace gfx
