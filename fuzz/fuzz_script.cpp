// Composition script reader: any text gives groups whose lines are well
// formed; nothing is loaded.
#include <cstddef>
#include <cstdint>

#include "content/composition_script.h"
#include "data/data_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  // Inputs over a mebibyte (1 << 20 bytes) are skipped, so the 32-bit size passed to openMemory
  // below is always exact.
  if (size > 1 << 20) return 0;
  data::DataFile file;
  file.openMemory(bytes, static_cast<std::uint32_t>(size));
  for (const content::GroupDescription& group : content::readCompositionScript(file)) {
    for (const content::GroupLine& line : group.lines) {
      if (line.name.empty()) __builtin_trap();
      // collectNames is tried only for counts 1 to 199, which keeps each run short; a line named
      // wheel with count 3 must give exactly three names, the first being wheel01.
      if (line.kind == content::GroupLine::Kind::Collect && line.count > 0 && line.count < 200) {
        const std::vector<std::string> names = content::collectNames(line.name, line.count);
        if (names.size() != std::size_t(line.count) || names.front() != line.name + "01") __builtin_trap();
      }
    }
  }
  return 0;
}
