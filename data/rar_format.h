// The RAR 2.x archive layout shared by the reader and the writer: the marker,
// block types and flags, header sizes, little-endian field access, the CRC-32
// and the length and distance tables of the RAR 2.0 compression method.
#pragma once

#include <cstddef>
#include <cstdint>

namespace data {
namespace rar {

// Marker block every RAR 1.5–2.x archive starts with.
constexpr std::uint8_t kMarker[7] = {0x52, 0x61, 0x72, 0x21, 0x1A, 0x07, 0x00};
constexpr std::uint32_t kMarkerSize = 7;

// Block types.
constexpr std::uint8_t kMainBlock = 0x73;
constexpr std::uint8_t kFileBlock = 0x74;
constexpr std::uint8_t kOldSubBlock = 0x77;

// Main header: fixed 13 bytes, flag 0x0008 marks a solid archive.
constexpr std::uint32_t kMainHeaderSize = 13;
constexpr std::uint16_t kMainSolid = 0x0008;

// File header: fixed 32 bytes followed by the name.
constexpr std::uint32_t kFileHeaderSize = 32;
constexpr std::uint16_t kFileEncrypted = 0x0004;
constexpr std::uint16_t kFileContinuesState = 0x0010;
constexpr std::uint16_t kFileDictionary1M = 0x0080;  // dictionary-size bits 5–7 = 4
constexpr std::uint16_t kBlockHasData = 0x8000;

// Longest member name the reader keeps (longer names are cut).
constexpr std::uint32_t kMaxMemberName = 259;

// Methods and unpack versions.
constexpr std::uint8_t kMethodStored = 0x30;
constexpr std::uint8_t kMethodNormal = 0x33;
constexpr std::uint8_t kMinUnpackVersion = 13;
constexpr std::uint8_t kMaxUnpackVersion = 20;
constexpr std::uint8_t kHostWin32 = 2;
constexpr std::uint32_t kAttributeArchive = 0x20;
// 2000-01-01 00:00:00 as a DOS date/time: every member gets this time so the
// same input always packs to the same bytes.
constexpr std::uint32_t kFixedDosTime = ((2000u - 1980u) << 25) | (1u << 21) | (1u << 16);

// RAR 2.0 method: window, symbol alphabets and tables.
constexpr std::uint32_t kWindowSize = 0x100000;
constexpr std::uint32_t kWindowMask = kWindowSize - 1;
constexpr int kMainSymbols = 298;      // 256 literals + 42 control and match symbols
constexpr int kDistanceSymbols = 48;
constexpr int kRepeatLengthSymbols = 28;
constexpr int kBitLengthSymbols = 19;
constexpr int kAudioSymbols = 257;     // 256 deltas + "new tables"
constexpr int kMaxChannels = 4;
constexpr int kLzTableSize = kMainSymbols + kDistanceSymbols + kRepeatLengthSymbols;  // 374
constexpr int kMaxTableSize = kAudioSymbols * kMaxChannels;                         // 1028

// Main-alphabet control symbols.
constexpr int kSymbolRepeatLast = 256;
constexpr int kSymbolOldDistance = 257;   // 257–260
constexpr int kSymbolShortDistance = 261; // 261–268
constexpr int kSymbolNewTables = 269;
constexpr int kSymbolMatch = 270;         // 270–297
constexpr int kAudioNewTables = 256;

extern const std::uint8_t kLengthBits[28];
extern const std::uint32_t kLengthBase[28];
extern const std::uint8_t kDistanceBits[48];
extern const std::uint32_t kDistanceBase[48];
extern const std::uint8_t kShortDistanceBits[8];
extern const std::uint32_t kShortDistanceBase[8];

inline std::uint16_t get16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
inline std::uint32_t get32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
inline void put16(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}
inline void put32(std::uint8_t* p, std::uint32_t v) {
  put16(p, v);
  put16(p + 2, v >> 16);
}

// Standard reflected CRC-32 (polynomial 0xEDB88320), as stored in file headers.
std::uint32_t crc32(const std::uint8_t* bytes, std::size_t count, std::uint32_t previous = 0);

// Header checksum: the low 16 bits of the CRC-32 of the header after its
// checksum field.
std::uint16_t headerCrc(const std::uint8_t* header, std::size_t size);

}  // namespace rar
}  // namespace data
