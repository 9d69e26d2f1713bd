// RAR 2.0 compression. Each member is cut into blocks of up to 64 KiB; a
// block is packed in LZ mode (lazy matching over the 1 MiB window with every
// symbol kind of the method) or in multimedia mode with 1–4 channels,
// whichever is smaller, and neighbouring blocks share one table where that
// is smaller than a new one. A solid stream carries the window, distances,
// predictors and tables from member to member; a member that needs new
// tables opens with the switch to them. (The other form, in which they follow
// the last code of the member before, where a decoder also looks for them,
// can be written for tests: not every reader looks there.) Every member's
// packed data ends with at least four bytes of padding for readers that
// fetch bytes ahead of the code they decode.
#pragma once

#include <cstdint>
#include <vector>

namespace data {

enum class RarMultimedia { Auto, On, Off };

class RarCompressor {
 public:
  explicit RarCompressor(RarMultimedia multimedia, bool tablesBehind = false);
  virtual ~RarCompressor();

  // Packs the members as one solid stream (every member after the first
  // continues the state of the one before) or as independent streams.
  // packed[i] receives the data area of members[i]. Members must not be
  // empty.
  void compress(const std::vector<const std::vector<std::uint8_t>*>& members, bool solid,
                std::vector<std::vector<std::uint8_t>>& packed);

 private:
  RarMultimedia multimedia_;
  bool tablesBehind_;
};

}  // namespace data
