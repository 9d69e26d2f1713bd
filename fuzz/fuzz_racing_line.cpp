// Racing-line members: any bytes must load without reading out of bounds,
// and every frame sampled on the result must be finite.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "content/racing_line.h"
#include "data/data_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  if (size > 1 << 16) return 0;
  data::DataFile file;
  file.openMemory(bytes, static_cast<std::uint32_t>(size));
  content::RacingLine line;
  line.load(file);
  content::RacingLineSample sample;
  for (int segment = 0; segment < content::kRacingLineSegments; ++segment) {
    for (float t : {0.0f, 0.3f, 0.7f, 1.0f}) {
      line.sample(sample, segment, t);
      if (!maths::isFinite(sample.origin) || !maths::isFinite(sample.forward) || !maths::isFinite(sample.right) ||
          !maths::isFinite(sample.up) || !maths::isFinite(sample.velocity) || !std::isfinite(sample.value)) {
        __builtin_trap();
      }
    }
  }
  return 0;
}
