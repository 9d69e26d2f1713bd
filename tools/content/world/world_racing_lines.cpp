// The four racing-line members "corr.ase" ... "corr4.ase": 233 records of
// x, y, z and steering angle (little-endian floats), 3,728 bytes each.
#include "kit/content_kit.h"
#include "world_circuit.h"

namespace contentgen::world {

namespace {

void writeRacingLines(Output& out) {
  const char* names[4] = {"corr.ase", "corr2.ase", "corr3.ase", "corr4.ase"};
  const Circuit& circuit = Circuit::get();
  for (int k = 0; k < 4; ++k) {
    ByteWriter w;
    for (const LinePoint& p : circuit.racingLines()[k]) {
      w.f32(static_cast<float>(p.pos.x));
      w.f32(static_cast<float>(p.pos.y));
      w.f32(static_cast<float>(p.pos.z));
      w.f32(p.steering);
    }
    out.write(names[k], w.bytes());
  }
}

GeneratorRegistration registration("world: racing lines", 10, &writeRacingLines);

}  // namespace

}  // namespace contentgen::world
