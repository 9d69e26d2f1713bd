// Technique files and their GL state; see technique.h.
#include "content/technique.h"

#include "content/line_scan.h"
#include "data/data_file.h"
#include "gfx/render_state.h"

namespace content {
namespace {

// Acts on every keyword the line starts with (a line can usefully match one).
// `number` is the file's shared %d variable.
void readLine(const std::string& line, int& number, Technique& t, std::vector<TextureRequest>& textures) {
  if (startsWith(line, "alphablend")) {
    t.blend = true;
    t.blendMode = BlendMode::Alpha;
  }
  if (startsWith(line, "addblend")) {
    t.blend = true;
    t.blendMode = BlendMode::Additive;
  }
  if (startsWith(line, "multblend")) {
    t.blend = true;
    t.blendMode = BlendMode::Multiplicative;
  }
  if (startsWith(line, "texture")) {
    std::string name;
    LineScan(line).literal("texture ").integer(number).literal(" ").word(name);
    // The record has two slots; any other slot number is ignored.
    if (number == 0 || number == 1) {
      t.textured = true;
      if (number > 0) t.secondTexture = true;
      if (!name.empty()) textures.push_back({number, name});
    }
  }
  if (startsWith(line, "pass")) {
    LineScan(line).literal("pass ").integer(number);
    if (number > 0) {
      t.depthWrite = false;
    } else {
      t.firstPass = true;
    }
  }
  if (startsWith(line, "2sided")) t.twoSided = true;
  if (startsWith(line, "lighted")) t.lighted = true;
  if (startsWith(line, "alpha test")) t.alphaTest = true;
  if (startsWith(line, "tiled")) {
    LineScan(line).literal("tiled ").integer(number);
    t.tiled = true;
    t.tileCount = number;
  }
  if (startsWith(line, "depth test")) t.depthTest = false;
  if (startsWith(line, "depth write")) t.depthWrite = false;
}

}  // namespace

std::vector<TextureRequest> readTechnique(data::DataFile& file, Technique& technique) {
  std::vector<TextureRequest> textures;
  int number = 0;
  std::string line;
  bool more = true;
  // A last line without a line feed is read too (readLine then returns false).
  while (more) {
    more = file.readLine(line);
    readLine(line, number, technique, textures);
    if (startsWith(line, "end")) break;
  }
  return textures;
}

void Technique::load(const std::string& name) {
  data::DataFile file;
  if (!file.open("technique\\" + name)) return;
  for (const TextureRequest& request : readTechnique(file, *this)) textures[request.slot].load(request.name);
}

void Technique::apply() const {
  gfx::setLighting(lighted);
  gfx::setBlending(blend);
  switch (blendMode) {
    case BlendMode::Alpha: gfx::blendAlpha(); break;
    case BlendMode::Additive: gfx::blendAdditive(); break;
    case BlendMode::Multiplicative: gfx::blendMultiplicative(); break;
  }
  gfx::resetTextureUnits();
  gfx::resetTextureMatrix();
  gfx::colorWhite();
  if (tiled) {
    gfx::selectMatrix(gfx::MatrixStack::Texture);
    gfx::scaleUniform(static_cast<float>(tileCount));
    gfx::selectMatrix(gfx::MatrixStack::ModelView);
  }
  gfx::setCulling(!twoSided);
  if (textured) {
    gfx::setTexture2D(true);
    textures[0].bind();
    if (secondTexture) {
      gfx::useTextureUnit(1);
      gfx::resetTextureMatrix();
      textures[1].bind();
      gfx::setTextureEnvModulate();
    }
  } else {
    gfx::setTexture2D(false);
  }
  gfx::setDepthTest(depthTest);
  gfx::setDepthWrite(depthWrite);
  gfx::setAlphaTest(alphaTest);
  // A later pass is drawn over what is already there (road paint on the
  // asphalt): pulled a few depth steps forward so distant paint does not
  // fight the surface under it.
  if (firstPass) {
    gfx::depthFunctionLess();
  } else {
    gfx::depthFunctionLessEqual();
  }
  gfx::setDecalOffset(!firstPass);
}

}  // namespace content
