// Hash chains for the RAR 2.0 compressor.
#include "data/rar_match_finder.h"

#include <algorithm>

namespace data {
namespace rar {

MatchFinder::MatchFinder() : head_(1u << kHashBits, 0), chain_(kMaxDistance + 1, 0), pairs_(1u << 16, 0) {}
MatchFinder::~MatchFinder() = default;

void MatchFinder::reset() {
  // Chain entries are written when their position is inserted, before any
  // walk can reach them, so only the heads need clearing; after a short
  // stream, only the heads it used.
  if (inserted_ < head_.size() / 8) {
    for (std::size_t p = 0; p < inserted_; ++p) {
      if (p + 3 <= size_) head_[hash3(data_ + p)] = 0;
      if (p + 2 <= size_) pairs_[(data_[p] << 8) | data_[p + 1]] = 0;
    }
  } else {
    std::fill(head_.begin(), head_.end(), 0);
    std::fill(pairs_.begin(), pairs_.end(), 0);
  }
  inserted_ = 0;
}

void MatchFinder::insertUpTo(std::size_t position) {
  if (position > size_) position = size_;
  for (; inserted_ < position; ++inserted_) {
    const std::uint8_t* p = data_ + inserted_;
    if (inserted_ + 2 <= size_) pairs_[(p[0] << 8) | p[1]] = static_cast<std::uint32_t>(inserted_ + 1);
    if (inserted_ + 3 <= size_) {
      std::uint32_t& slot = head_[hash3(p)];
      chain_[inserted_ & kMaxDistance] = slot;
      slot = static_cast<std::uint32_t>(inserted_ + 1);
    }
  }
}

std::uint32_t MatchFinder::pairDistance(std::size_t position) const {
  if (position + 2 > size_) return 0;
  const std::uint32_t entry = pairs_[(data_[position] << 8) | data_[position + 1]];
  if (entry == 0 || entry - 1 >= position) return 0;
  const std::size_t distance = position - (entry - 1);
  return distance <= 256 ? static_cast<std::uint32_t>(distance) : 0;
}

}  // namespace rar
}  // namespace data
