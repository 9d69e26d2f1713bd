// Finds earlier occurrences of the bytes at a position within the last
// 1 MiB of a stream: hash chains over three-byte prefixes for matches of
// three bytes or more, and the last place of each byte pair for two-byte
// matches at short distances.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace data {
namespace rar {

struct MatchCandidate {
  std::uint32_t length = 0;
  std::uint32_t distance = 0;
};

class MatchFinder {
 public:
  MatchFinder();
  virtual ~MatchFinder();

  // The stream whose positions are searched, starting with no positions
  // inserted. Within one stream, every inserted position stays reachable
  // (solid streams continue over member boundaries).
  void setData(const std::uint8_t* data, std::size_t size) {
    reset();
    data_ = data;
    size_ = size;
  }
  // Forgets every inserted position.
  void reset();

  // Enters every position before `position` into the chains.
  void insertUpTo(std::size_t position);

  // Candidate matches at `position` of at least three bytes, nearest first,
  // each at most maxLength long; `visit` returns false to stop.
  template <typename Visit>
  void forEachMatch(std::size_t position, std::uint32_t maxLength, Visit visit) const;

  // Distance (1–256) of the nearest earlier copy of the byte pair at
  // `position`, or 0.
  std::uint32_t pairDistance(std::size_t position) const;

  // Length of the common run at `position` and `position − distance`.
  std::uint32_t matchLength(std::size_t position, std::uint32_t distance, std::uint32_t maxLength) const {
    const std::uint8_t* a = data_ + position;
    const std::uint8_t* b = a - distance;
    std::uint32_t length = 0;
    while (length < maxLength && a[length] == b[length]) ++length;
    return length;
  }

  static constexpr std::uint32_t kMaxDistance = 0xFFFFF;
  static constexpr int kMaxChain = 32;        // candidates tried per position
  static constexpr std::uint32_t kNiceLength = 96;  // a match this long ends the search
  static constexpr int kHashBits = 20;

 private:
  static std::uint32_t hash3(const std::uint8_t* p) {
    const std::uint32_t v = (static_cast<std::uint32_t>(p[0]) << 16) | (p[1] << 8) | p[2];
    return (v * 2654435761u) >> (32 - kHashBits);
  }

  const std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t inserted_ = 0;
  std::vector<std::uint32_t> head_;   // hash → last position + 1
  std::vector<std::uint32_t> chain_;  // position & 0xFFFFF → previous position + 1
  std::vector<std::uint32_t> pairs_;  // byte pair → last position + 1
};

template <typename Visit>
void MatchFinder::forEachMatch(std::size_t position, std::uint32_t maxLength, Visit visit) const {
  if (position + 3 > size_ || maxLength < 3) return;
  std::uint32_t entry = head_[hash3(data_ + position)];
  for (int steps = 0; entry != 0 && steps < kMaxChain; ++steps) {
    const std::size_t candidate = entry - 1;
    const std::size_t distance = position - candidate;
    if (candidate >= position || distance > kMaxDistance) break;
    const std::uint8_t* a = data_ + position;
    const std::uint8_t* b = data_ + candidate;
    if (a[0] == b[0] && a[1] == b[1] && a[2] == b[2]) {
      const std::uint32_t length = matchLength(position, static_cast<std::uint32_t>(distance), maxLength);
      if (!visit(length, static_cast<std::uint32_t>(distance)) || length >= kNiceLength) return;
    }
    entry = chain_[candidate & kMaxDistance];
  }
}

}  // namespace rar
}  // namespace data
