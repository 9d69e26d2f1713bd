// A bounds-checked cursor over bytes in memory, for the readers of binary
// content (images, meshes). Every read says whether the bytes were there, so
// a reader can reject a short file instead of reading past its end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace data {

class ByteReader {
 public:
  ByteReader(const std::uint8_t* bytes, std::size_t size) : bytes_(bytes), size_(bytes ? size : 0) {}

  std::size_t remaining() const { return size_ - position_; }
  std::size_t position() const { return position_; }

  // True when count more bytes can be read; says nothing about reading them.
  bool has(std::uint64_t count) const { return count <= remaining(); }

  // Points `span` at the next count bytes and moves past them.
  bool take(std::uint64_t count, const std::uint8_t*& span) {
    if (!has(count)) return false;
    span = bytes_ + position_;
    position_ += static_cast<std::size_t>(count);
    return true;
  }

  bool skip(std::uint64_t count) {
    const std::uint8_t* ignored = nullptr;
    return take(count, ignored);
  }

  bool u8(std::uint8_t& value) {
    const std::uint8_t* p = nullptr;
    if (!take(1, p)) return false;
    value = p[0];
    return true;
  }

  bool u16(std::uint16_t& value) {
    const std::uint8_t* p = nullptr;
    if (!take(2, p)) return false;
    value = static_cast<std::uint16_t>(p[0] | (p[1] << 8));
    return true;
  }

  bool u32(std::uint32_t& value) {
    const std::uint8_t* p = nullptr;
    if (!take(4, p)) return false;
    value = loadU32(p);
    return true;
  }

  bool i32(std::int32_t& value) {
    std::uint32_t bits = 0;
    if (!u32(bits)) return false;
    value = static_cast<std::int32_t>(bits);
    return true;
  }

  bool f32(float& value) {
    std::uint32_t bits = 0;
    if (!u32(bits)) return false;
    std::memcpy(&value, &bits, sizeof value);
    return true;
  }

  // Reads count little-endian floats into out.
  bool floats(float* out, std::size_t count) {
    const std::uint8_t* p = nullptr;
    if (!take(static_cast<std::uint64_t>(count) * 4, p)) return false;
    for (std::size_t i = 0; i < count; ++i) {
      const std::uint32_t bits = loadU32(p + 4 * i);
      std::memcpy(&out[i], &bits, sizeof bits);
    }
    return true;
  }

  // Reads count little-endian 32-bit integers into out.
  template <typename Integer>
  bool integers(Integer* out, std::size_t count) {
    static_assert(sizeof(Integer) == 4, "32-bit values only");
    const std::uint8_t* p = nullptr;
    if (!take(static_cast<std::uint64_t>(count) * 4, p)) return false;
    for (std::size_t i = 0; i < count; ++i) out[i] = static_cast<Integer>(loadU32(p + 4 * i));
    return true;
  }

 private:
  static std::uint32_t loadU32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
  }

  const std::uint8_t* bytes_;
  std::size_t size_;
  std::size_t position_ = 0;
};

}  // namespace data
