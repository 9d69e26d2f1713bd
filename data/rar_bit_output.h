// Bits written most significant first, as the RAR 2.0 decoder reads them; or
// only counted, to price a choice before making it.
#pragma once

#include <cstdint>
#include <vector>

namespace data {
namespace rar {

class BitOutput {
 public:
  explicit BitOutput(std::vector<std::uint8_t>* bytes) : bytes_(bytes) {}  // null: count only
  virtual ~BitOutput() = default;

  void put(std::uint32_t value, int bits) {  // 0–24 bits
    bitCount_ += static_cast<std::uint64_t>(bits);
    if (bytes_ == nullptr || bits == 0) return;
    pending_ = (pending_ << bits) | (value & ((1u << bits) - 1));
    pendingBits_ += bits;
    while (pendingBits_ >= 8) {
      pendingBits_ -= 8;
      bytes_->push_back(static_cast<std::uint8_t>(pending_ >> pendingBits_));
    }
  }

  // Pads the last byte with zero bits.
  void finish() {
    if (bytes_ != nullptr && pendingBits_ > 0) {
      bytes_->push_back(static_cast<std::uint8_t>(pending_ << (8 - pendingBits_)));
      pendingBits_ = 0;
    }
  }

  std::uint64_t bitCount() const { return bitCount_; }

 private:
  std::vector<std::uint8_t>* bytes_;
  std::uint64_t pending_ = 0;
  int pendingBits_ = 0;
  std::uint64_t bitCount_ = 0;
};

}  // namespace rar
}  // namespace data
