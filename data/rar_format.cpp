// Tables of the RAR 2.0 method and the checksums, shared by reader and writer.
#include "data/rar_format.h"

#include <zlib.h>

namespace data {
namespace rar {

// Each base is the previous base plus 2 to the power of the previous entry's bit count, so base
// plus extra bits covers every value once: entry 9 spans 10–11, and entry 27 ends at 224+31 = 255.
const std::uint8_t kLengthBits[28] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2,
                                      2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5};
const std::uint32_t kLengthBase[28] = {0,  1,  2,  3,  4,  5,  6,  7,   8,   10,  12,  14,  16,  20,
                                       24, 28, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224};
// The same rule holds through entry 36. From there every entry adds 16 bits and steps by 65536, so
// the last entry reaches 983040+65535 = 0xFFFFF, the window mask.
const std::uint8_t kDistanceBits[48] = {0,  0,  0,  0,  1,  1,  2,  2,  3,  3,  4,  4,  5,  5,  6,  6,
                                        7,  7,  8,  8,  9,  9,  10, 10, 11, 11, 12, 12, 13, 13, 14, 14,
                                        15, 15, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16};
const std::uint32_t kDistanceBase[48] = {
    0,      1,      2,      3,      4,      6,      8,      12,     16,     24,     32,     48,
    64,     96,     128,    192,    256,    384,    512,    768,    1024,   1536,   2048,   3072,
    4096,   6144,   8192,   12288,  16384,  24576,  32768,  49152,  65536,  98304,  131072, 196608,
    262144, 327680, 393216, 458752, 524288, 589824, 655360, 720896, 786432, 851968, 917504, 983040};
// These eight entries span 0–255 without gaps, ending at 192+63.
const std::uint8_t kShortDistanceBits[8] = {2, 2, 3, 4, 5, 6, 6, 6};
const std::uint32_t kShortDistanceBase[8] = {0, 4, 8, 16, 32, 64, 128, 192};

std::uint32_t crc32(const std::uint8_t* bytes, std::size_t count, std::uint32_t previous) {
  uLong crc = previous;
  // zlib takes 32-bit lengths on some platforms: feed it in slices.
  while (count > 0) {
    // A 1 GiB slice fits any 32-bit uInt. Passing an earlier result as `previous` continues the
    // checksum over the next bytes.
    const uInt slice = count > 0x40000000u ? 0x40000000u : static_cast<uInt>(count);
    crc = ::crc32(crc, bytes, slice);
    bytes += slice;
    count -= slice;
  }
  return static_cast<std::uint32_t>(crc);
}

std::uint16_t headerCrc(const std::uint8_t* header, std::size_t size) {
  // The first two bytes are the checksum field itself, so they are left out. `size` must be at
  // least 2.
  return static_cast<std::uint16_t>(crc32(header + 2, size - 2) & 0xFFFF);
}

}  // namespace rar
}  // namespace data
