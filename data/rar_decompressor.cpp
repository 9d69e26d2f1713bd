// RAR 2.0 decoding.
#include "data/rar_decompressor.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "data/rar_format.h"

namespace data {

RarOutputBlock::~RarOutputBlock() { std::free(bytes_); }

bool RarOutputBlock::append(const std::uint8_t* bytes, std::size_t count) {
  if (count > static_cast<std::size_t>(limit_ - size_)) return false;
  if (size_ + count > capacity_) {
    std::uint64_t wanted = capacity_ < 65536 ? 65536 : static_cast<std::uint64_t>(capacity_) * 2;
    if (wanted < size_ + count) wanted = size_ + count;
    if (wanted > limit_) wanted = limit_;
    std::uint8_t* grown = static_cast<std::uint8_t*>(std::realloc(bytes_, wanted));
    if (grown == nullptr) {
      outOfMemory_ = true;
      return false;
    }
    bytes_ = grown;
    capacity_ = static_cast<std::uint32_t>(wanted);
  }
  std::memcpy(bytes_ + size_, bytes, count);
  size_ += static_cast<std::uint32_t>(count);
  return true;
}

std::uint8_t* RarOutputBlock::release() {
  if (bytes_ == nullptr) bytes_ = static_cast<std::uint8_t*>(std::malloc(1));
  std::uint8_t* result = bytes_;
  bytes_ = nullptr;
  size_ = capacity_ = 0;
  return result;
}

struct RarDecompressor::State {};

RarDecompressor::RarDecompressor() = default;
RarDecompressor::~RarDecompressor() { delete state_; }

bool RarDecompressor::allocate() {
  state_ = new (std::nothrow) State();
  return state_ != nullptr;
}

RarDecodeResult RarDecompressor::unpack(RarSource&, std::uint32_t, std::uint32_t, bool,
                                        RarOutputBlock*) {
  // Compressed members come with the decoder.
  return RarDecodeResult::Damaged;
}

}  // namespace data
