// Technique reader: any text gives settings within their ranges and texture
// requests only for the two slots.
#include <cctype>
#include <cstddef>
#include <cstdint>

#include "content/technique.h"
#include "data/data_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  if (size > 1 << 20) return 0;
  data::DataFile file;
  file.openMemory(bytes, static_cast<std::uint32_t>(size));
  content::Technique technique;
  for (const content::TextureRequest& request : content::readTechnique(file, technique)) {
    if (request.slot != 0 && request.slot != 1) __builtin_trap();
    if (request.name.empty()) __builtin_trap();
    for (char c : request.name) {
      if (std::isspace(static_cast<unsigned char>(c))) __builtin_trap();
    }
    if (!technique.textured || (request.slot == 1 && !technique.secondTexture)) __builtin_trap();
  }
  return 0;
}
