// The two composition scripts of the scenery; see landscape.h.
#include "render/landscape.h"

namespace render {

content::CompositionScript& landscapeComposition() {
  static content::CompositionScript landscape;
  return landscape;
}

content::CompositionScript& sceneryComposition() {
  static content::CompositionScript scenery;
  return scenery;
}

void loadCompositions() {
  content::MeshCache meshes;  // a mesh both scripts name is compiled once
  sceneryComposition().load("test.txt", meshes);
  landscapeComposition().load("land.txt", meshes);
}

void drawLandscape() { landscapeComposition().draw(); }

void drawScenery() { sceneryComposition().draw(); }

}  // namespace render
