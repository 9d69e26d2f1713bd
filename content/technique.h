// Technique files ("technique\" + name): one material pass of a group of
// meshes — blending, one or two textures, lighting, culling, alpha test,
// depth state and texture tiling — and the GL state that applies it.
//
// Each line is compared at its start with every keyword, case-sensitively:
// alphablend, addblend, multblend, "texture %d %s", "pass %d", 2sided,
// lighted, "alpha test", "tiled %d", "depth test", "depth write". Reading
// stops after a line starting with "end" or at the end of the data. The
// number read by the %d patterns is one variable per file, starting at 0,
// that keeps its last value when a line holds no number.
#pragma once

#include <string>
#include <vector>

#include "data/texture.h"

namespace data {
class DataFile;
}

namespace content {

// How a blended pass combines with what is drawn: by its alpha, by adding
// its colour, or by multiplying with the colour below.
enum class BlendMode { Alpha, Additive, Multiplicative };

class Technique {
 public:
  virtual ~Technique() = default;

  // Reads "technique\" + name on top of the current settings (a second file
  // adds to the first) and loads the textures it names. A missing member
  // changes nothing.
  void load(const std::string& name);

  // Sets the GL state of the pass; the caller then draws.
  void apply() const;

  bool blend = false;
  BlendMode blendMode = BlendMode::Alpha;
  bool textured = false;
  bool secondTexture = false;  // slot 1 is used on texture unit 1
  data::Texture textures[2];
  bool firstPass = false;      // the pass number was 0 or less
  bool lighted = false;
  bool twoSided = false;
  bool alphaTest = false;
  bool depthWrite = true;
  bool depthTest = true;
  bool tiled = false;
  int tileCount = 0;           // texture matrix scale when tiled
};

// A texture a technique file names, for slot 0 or 1.
struct TextureRequest {
  int slot = 0;
  std::string name;  // relative to "textures\"
};

// Reads the technique text from `file` into the settings of `technique`
// (textures untouched) and returns the textures to load, in file order.
// Texture lines with a slot other than 0 or 1 are ignored.
std::vector<TextureRequest> readTechnique(data::DataFile& file, Technique& technique);

}  // namespace content
