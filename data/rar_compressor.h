// RAR 2.0 compression. Each member is cut into blocks of up to 64 KiB; a
// block is packed in LZ mode (lazy matching over the 1 MiB window with every
// symbol kind of the method) or in multimedia mode with 1–4 channels,
// whichever is smaller, and neighbouring blocks share one table where that
// is smaller than a new one. A solid stream carries the window, distances,
// predictors and tables from member to member, and the tables of the next
// member follow the last code of the one before, where the decoder looks
// for them.
#pragma once

#include <cstdint>
#include <vector>

namespace data {

enum class RarMultimedia { Auto, On, Off };

class RarCompressor {
 public:
  explicit RarCompressor(RarMultimedia multimedia);
  virtual ~RarCompressor();

  // Packs the members as one solid stream (every member after the first
  // continues the state of the one before) or as independent streams.
  // packed[i] receives the data area of members[i]. Members must not be
  // empty.
  void compress(const std::vector<const std::vector<std::uint8_t>*>& members, bool solid,
                std::vector<std::vector<std::uint8_t>>& packed);

 private:
  RarMultimedia multimedia_;
};

}  // namespace data
