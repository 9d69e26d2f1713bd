// RAR 2.0 decompression: LZ77 over a 1 MiB window with canonical Huffman
// codes, and the multimedia mode with up to four delta-predicted channels.
// One object decodes one member after another; a member flagged as
// continuing the previous state (solid archives) keeps the window, tables,
// old distances and predictors of the member before it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "data/rar_source.h"

namespace data {

// The growing output of one member, never longer than its stated size. Grows
// as bytes arrive so that a header claiming a huge size costs no memory up
// front.
class RarOutputBlock {
 public:
  explicit RarOutputBlock(std::uint32_t limit) : limit_(limit) {}
  virtual ~RarOutputBlock();
  RarOutputBlock(const RarOutputBlock&) = delete;
  RarOutputBlock& operator=(const RarOutputBlock&) = delete;

  // False when the bytes would pass the limit (nothing is appended then) or
  // memory runs out.
  bool append(const std::uint8_t* bytes, std::size_t count);
  bool outOfMemory() const { return outOfMemory_; }
  std::uint32_t size() const { return size_; }
  // Hands the block (std::malloc'ed, at least one byte) to the caller.
  std::uint8_t* release();

 private:
  std::uint8_t* bytes_ = nullptr;
  std::uint32_t size_ = 0;
  std::uint32_t capacity_ = 0;
  std::uint32_t limit_;
  bool outOfMemory_ = false;
};

enum class RarDecodeResult {
  Ok,        // the member's stated size was produced
  EndedEarly,  // the packed data ended before the member was complete
  Damaged,     // broken tables, or codes that ask for more than the size
  NoMemory,
};

// How often each kind of code was decoded, summed over every member this
// decompressor has unpacked (to show which parts of the method a stream uses).
struct RarDecodeStats {
  std::uint64_t literals = 0;
  std::uint64_t repeatLast = 0;     // 256
  std::uint64_t oldDistances = 0;   // 257–260
  std::uint64_t shortDistances = 0; // 261–268
  std::uint64_t matches = 0;        // 270–297
  std::uint64_t tableBlocks = 0;    // every table block read
  std::uint64_t lzToAudio = 0;      // switches inside a member (269 then a multimedia table)
  std::uint64_t audioToLz = 0;      // (256 in multimedia mode then an LZ table)
  std::uint64_t audioBytes = 0;
  std::uint64_t channelsUsed[5] = {};  // audio table blocks per channel count
};

class RarDecompressor {
 public:
  RarDecompressor();
  virtual ~RarDecompressor();
  RarDecompressor(const RarDecompressor&) = delete;
  RarDecompressor& operator=(const RarDecompressor&) = delete;

  // Allocates the window; false when memory runs out.
  bool allocate();

  // Decodes one member whose packed data starts at the source's position.
  // With a null output the bytes only feed the state (solid archives).
  RarDecodeResult unpack(RarSource& source, std::uint32_t packedSize, std::uint32_t unpackedSize,
                         bool continuesState, RarOutputBlock* output);

  const RarDecodeStats& stats() const;

 private:
  struct State;
  State* state_ = nullptr;
};

}  // namespace data
