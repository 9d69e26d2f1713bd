// A background drawn after the opaque scene in front of it: its fragments
// lie on the far plane, are depth-tested without writing depth, and so
// reach only the pixels still at the cleared depth. The picture is the one
// drawing the background first would give, as long as what was drawn
// before it is opaque and wrote depth; the pixels it covers are not shaded
// twice. Every piece of OpenGL state is put back as it was afterwards.
#pragma once

namespace gfx {

void beginBackgroundPass();
void endBackgroundPass();

}  // namespace gfx
