// RAR 2.0 decoding: bit input, table blocks, the LZ and audio main loop and
// the batched output from the window.
#include "data/rar_decompressor.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "data/rar_audio.h"
#include "data/rar_format.h"
#include "data/rar_huffman.h"
#include "data/rar_window_pool.h"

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

namespace {

constexpr std::uint32_t kInputSize = 8192;
constexpr std::uint32_t kInputPadding = 32;       // zeros behind the data for peeks
constexpr std::uint32_t kSymbolRefillAt = 8162;   // refill before a symbol past this index
constexpr std::uint32_t kTableRefillAt = 8167;    // refill before a code length past this index
constexpr std::uint32_t kFlushMargin = 270;       // longest copy plus slack

// Packed bits of one member, big-endian within bytes, read through an 8 KiB
// buffer. Past the end of the data the peeks see zeros; `overrun` tells when
// more bits were consumed than the member has.
class BitInput {
 public:
  void start(RarSource& source, std::uint32_t packedSize) {
    source_ = &source;
    packedLeft_ = packedSize;
    byteIndex_ = bitOffset_ = readTop_ = 0;
    fill();
  }

  // Keeps the unread bytes and reads as many more as fit.
  void fill() {
    if (byteIndex_ <= readTop_) {
      const std::uint32_t keep = readTop_ - byteIndex_;
      if (keep > 0 && byteIndex_ > 0) std::memmove(buffer_, buffer_ + byteIndex_, keep);
      byteIndex_ = 0;
      readTop_ = keep;
    } else {  // already past the data: stay past it
      byteIndex_ -= readTop_;
      readTop_ = 0;
    }
    std::uint32_t room = kInputSize - readTop_;
    if (room > packedLeft_) room = packedLeft_;
    if (room > 0) {
      const std::size_t got = source_->read(buffer_ + readTop_, room);
      packedLeft_ = got < room ? 0 : packedLeft_ - room;  // a short read ends the data
      readTop_ += static_cast<std::uint32_t>(got);
    }
    std::memset(buffer_ + readTop_, 0, kInputPadding);
  }

  void refillIfPast(std::uint32_t threshold) {
    if (byteIndex_ > threshold) fill();
  }

  std::uint32_t peek16() const {
    const std::uint8_t* p = buffer_ + byteIndex_;
    const std::uint32_t bits = (static_cast<std::uint32_t>(p[0]) << 16) | (p[1] << 8) | p[2];
    return (bits >> (8 - bitOffset_)) & 0xFFFF;
  }

  void skip(std::uint32_t bits) {
    bitOffset_ += bits;
    byteIndex_ += bitOffset_ >> 3;
    bitOffset_ &= 7;
  }

  std::uint32_t take(std::uint32_t bits) {  // 1–16 bits
    const std::uint32_t value = peek16() >> (16 - bits);
    skip(bits);
    return value;
  }

  // More bits consumed than the member holds (its packed data has ended).
  bool overrun() const {
    if (packedLeft_ > 0) return false;
    // The index can only run a few bytes past the data between checks, so it
    // stays inside the padding.
    return byteIndex_ > readTop_ || (byteIndex_ == readTop_ && bitOffset_ > 0);
  }

  // Whole bytes of the member not yet reached.
  std::uint64_t unreadBytes() const {
    const std::uint64_t inBuffer = byteIndex_ < readTop_ ? readTop_ - byteIndex_ : 0;
    return inBuffer + packedLeft_;
  }

  std::uint32_t byteIndex() const { return byteIndex_; }

 private:
  RarSource* source_ = nullptr;
  std::uint32_t packedLeft_ = 0;
  std::uint32_t byteIndex_ = 0;
  std::uint32_t bitOffset_ = 0;
  std::uint32_t readTop_ = 0;
  std::uint8_t buffer_[kInputSize + kInputPadding] = {};
};

inline int decodeSymbol(const rar::HuffmanDecoder& d, BitInput& input) {
  const std::uint32_t peek = input.peek16();
  const std::uint16_t quick = d.quick[(peek & 0xFFFE) >> (16 - d.quickBits)];
  if (quick != 0) {
    input.skip(quick & 15);
    return quick >> 4;
  }
  int length;
  const int symbol = rar::huffmanSlowDecode(d, peek, length);
  input.skip(static_cast<std::uint32_t>(length));
  return symbol;
}

}  // namespace

struct RarDecompressor::State {
  std::uint8_t* window = nullptr;
  // The window is all zeros from here to its end: a fresh member needs it
  // zeroed only up to here, not the whole mebibyte every time.
  std::uint32_t windowDirtyEnd = rar::kWindowSize;
  std::uint32_t unpackPos = 0;
  std::uint32_t writePos = 0;
  BitInput input;
  RarOutputBlock* output = nullptr;
  std::int64_t bytesToProduce = 0;
  bool damaged = false;
  bool endedEarly = false;  // the damage is packed data that ran out

  std::uint32_t oldDistances[4] = {};
  std::uint32_t oldDistanceIndex = 0;
  std::uint32_t lastDistance = 0;
  std::uint32_t lastLength = 0;

  rar::HuffmanDecoder mainCodes, distanceCodes, repeatCodes, bitLengthCodes;
  rar::HuffmanDecoder audioCodes[rar::kMaxChannels];
  std::uint8_t oldLengths[rar::kMaxTableSize] = {};

  bool audioMode = false;
  int channels = 1;
  int currentChannel = 0;
  int channelDelta = 0;
  rar::AudioChannel audio[rar::kMaxChannels];
  RarDecodeStats stats;

  void resetState() {
    std::memset(window, 0, windowDirtyEnd);
    windowDirtyEnd = 0;
    unpackPos = writePos = 0;
    std::memset(oldDistances, 0, sizeof oldDistances);
    oldDistanceIndex = lastDistance = lastLength = 0;
    std::memset(oldLengths, 0, sizeof oldLengths);
    currentChannel = 0;
    channelDelta = 0;
    for (rar::AudioChannel& channel : audio) channel = rar::AudioChannel();
  }

  bool readTables();
  void flush();
  void copy(std::uint32_t length, std::uint32_t distance);
  void decodeLoop();
};

// Reads a table block: mode, channel count and the code lengths, delta-coded
// against the previous ones. False when the block is broken.
bool RarDecompressor::State::readTables() {
  input.refillIfPast(kTableRefillAt);
  const std::uint32_t head = input.peek16();
  audioMode = (head & 0x8000) != 0;
  ++stats.tableBlocks;
  if ((head & 0x4000) == 0) std::memset(oldLengths, 0, sizeof oldLengths);
  input.skip(2);
  int tableSize;
  if (audioMode) {
    channels = static_cast<int>((head >> 12) & 3) + 1;
    if (currentChannel >= channels) currentChannel = 0;
    input.skip(2);
    tableSize = rar::kAudioSymbols * channels;
    ++stats.channelsUsed[channels];
  } else {
    tableSize = rar::kLzTableSize;
  }

  std::uint8_t bitLengths[rar::kBitLengthSymbols];
  for (std::uint8_t& length : bitLengths) length = static_cast<std::uint8_t>(input.take(4));
  rar::buildHuffmanDecoder(bitLengthCodes, bitLengths, rar::kBitLengthSymbols, 8);

  std::uint8_t table[rar::kMaxTableSize];
  int i = 0;
  while (i < tableSize) {
    input.refillIfPast(kTableRefillAt);
    if (input.overrun()) return false;
    const int symbol = decodeSymbol(bitLengthCodes, input);
    if (symbol < 16) {
      table[i] = static_cast<std::uint8_t>((symbol + oldLengths[i]) & 15);
      ++i;
    } else if (symbol == 16) {
      // Repeats the length before: there is none at the first position.
      if (i == 0) return false;
      int repeat = static_cast<int>(input.take(2)) + 3;
      for (; repeat > 0 && i < tableSize; --repeat, ++i) table[i] = table[i - 1];
    } else {
      int zeros = symbol == 17 ? static_cast<int>(input.take(3)) + 3
                               : static_cast<int>(input.take(7)) + 11;
      for (; zeros > 0 && i < tableSize; --zeros, ++i) table[i] = 0;
    }
  }
  if (input.overrun()) return false;

  if (audioMode) {
    for (int c = 0; c < channels; ++c)
      rar::buildHuffmanDecoder(audioCodes[c], table + c * rar::kAudioSymbols, rar::kAudioSymbols, 9);
  } else {
    rar::buildHuffmanDecoder(mainCodes, table, rar::kMainSymbols, 9);
    rar::buildHuffmanDecoder(distanceCodes, table + rar::kMainSymbols, rar::kDistanceSymbols, 7);
    rar::buildHuffmanDecoder(repeatCodes, table + rar::kMainSymbols + rar::kDistanceSymbols,
                             rar::kRepeatLengthSymbols, 7);
  }
  std::memcpy(oldLengths, table, static_cast<std::size_t>(tableSize));
  return true;
}

// Hands the bytes between write and unpack position to the output, if any.
void RarDecompressor::State::flush() {
  const std::uint32_t count = (unpackPos - writePos) & rar::kWindowMask;
  if (output != nullptr && count > 0) {
    const bool fits = unpackPos < writePos
                          ? output->append(window + writePos, rar::kWindowSize - writePos) &&
                                output->append(window, unpackPos)
                          : output->append(window + writePos, count);
    if (!fits) damaged = true;
  }
  writePos = unpackPos;
}

void RarDecompressor::State::copy(std::uint32_t length, std::uint32_t distance) {
  oldDistances[oldDistanceIndex++ & 3] = distance;
  oldDistanceIndex &= 3;
  lastDistance = distance;
  lastLength = length;
  bytesToProduce -= length;
  std::uint32_t from = (unpackPos - distance) & rar::kWindowMask;
  // Source and destination neither overlap nor wrap: the source lies at
  // least `length` bytes behind the destination, and (when it is reached by
  // wrapping round the window) at least `length` bytes ahead of it.
  if (distance >= length && rar::kWindowSize - distance >= length && from + length <= rar::kWindowSize &&
      unpackPos + length <= rar::kWindowSize) {
    std::memcpy(window + unpackPos, window + from, length);
    unpackPos = (unpackPos + length) & rar::kWindowMask;
    return;
  }
  for (; length > 0; --length) {
    window[unpackPos] = window[from];
    unpackPos = (unpackPos + 1) & rar::kWindowMask;
    from = (from + 1) & rar::kWindowMask;
  }
}

void RarDecompressor::State::decodeLoop() {
  while (bytesToProduce >= 0) {
    unpackPos &= rar::kWindowMask;
    input.refillIfPast(kSymbolRefillAt);
    if (input.overrun()) {
      damaged = endedEarly = true;
      return;
    }
    if (((writePos - unpackPos) & rar::kWindowMask) < kFlushMargin && writePos != unpackPos) {
      flush();
      if (damaged) return;
    }

    if (audioMode) {
      const int symbol = decodeSymbol(audioCodes[currentChannel], input);
      if (symbol == rar::kAudioNewTables) {
        if (!readTables()) {
          damaged = true;
          endedEarly = input.overrun();
          return;
        }
        if (!audioMode) ++stats.audioToLz;
        continue;
      }
      rar::AudioChannel& channel = audio[currentChannel];
      const int byte = (rar::audioPredict(channel, channelDelta) - symbol) & 0xFF;
      rar::audioUpdate(channel, channelDelta, symbol, byte);
      window[unpackPos] = static_cast<std::uint8_t>(byte);
      unpackPos = (unpackPos + 1) & rar::kWindowMask;
      if (++currentChannel == channels) currentChannel = 0;
      --bytesToProduce;
      ++stats.audioBytes;
      continue;
    }

    const int symbol = decodeSymbol(mainCodes, input);
    if (symbol < 256) {
      window[unpackPos] = static_cast<std::uint8_t>(symbol);
      unpackPos = (unpackPos + 1) & rar::kWindowMask;
      --bytesToProduce;
      ++stats.literals;
    } else if (symbol >= rar::kSymbolMatch) {
      ++stats.matches;
      const int slot = symbol - rar::kSymbolMatch;
      std::uint32_t length = rar::kLengthBase[slot] + 3;
      if (rar::kLengthBits[slot] > 0) length += input.take(rar::kLengthBits[slot]);
      const int distanceSlot = decodeSymbol(distanceCodes, input);
      std::uint32_t distance = rar::kDistanceBase[distanceSlot] + 1;
      if (rar::kDistanceBits[distanceSlot] > 0) distance += input.take(rar::kDistanceBits[distanceSlot]);
      if (distance >= 0x2000) ++length;
      if (distance >= 0x40000) ++length;
      copy(length, distance);
    } else if (symbol == rar::kSymbolNewTables) {
      if (!readTables()) {
        damaged = true;
        endedEarly = input.overrun();
        return;
      }
      if (audioMode) ++stats.lzToAudio;
    } else if (symbol == rar::kSymbolRepeatLast) {
      ++stats.repeatLast;
      copy(lastLength, lastDistance);
    } else if (symbol < rar::kSymbolShortDistance) {
      ++stats.oldDistances;
      const std::uint32_t distance =
          oldDistances[(oldDistanceIndex - static_cast<std::uint32_t>(symbol - 256)) & 3];
      const int slot = decodeSymbol(repeatCodes, input);
      std::uint32_t length = rar::kLengthBase[slot] + 2;
      if (rar::kLengthBits[slot] > 0) length += input.take(rar::kLengthBits[slot]);
      if (distance >= 0x101) ++length;
      if (distance >= 0x2000) ++length;
      if (distance >= 0x40000) ++length;
      copy(length, distance);
    } else {
      ++stats.shortDistances;
      const int slot = symbol - rar::kSymbolShortDistance;
      const std::uint32_t distance =
          rar::kShortDistanceBase[slot] + 1 + input.take(rar::kShortDistanceBits[slot]);
      copy(2, distance);
    }
  }
}

RarDecompressor::RarDecompressor() = default;

RarDecompressor::~RarDecompressor() {
  if (state_ != nullptr) rar::giveBackWindow(state_->window, state_->windowDirtyEnd);
  delete state_;
}

bool RarDecompressor::allocate() {
  if (state_ != nullptr) return true;
  state_ = new (std::nothrow) State();
  if (state_ == nullptr) return false;
  state_->window = rar::takeZeroedWindow();
  if (state_->window == nullptr) {
    delete state_;
    state_ = nullptr;
    return false;
  }
  state_->windowDirtyEnd = 0;  // a fresh or given-back window is all zeros
  return true;
}

const RarDecodeStats& RarDecompressor::stats() const {
  static const RarDecodeStats kNone;
  return state_ != nullptr ? state_->stats : kNone;
}

RarDecodeResult RarDecompressor::unpack(RarSource& source, std::uint32_t packedSize,
                                        std::uint32_t unpackedSize, bool continuesState,
                                        RarOutputBlock* output) {
  if (state_ == nullptr && !allocate()) return RarDecodeResult::NoMemory;
  State& s = *state_;
  s.output = output;
  s.damaged = s.endedEarly = false;
  if (unpackedSize == 0) {
    // Nothing to produce: the packed data is not needed, and an empty
    // member with no packed data at all is sound.
    if (!continuesState) s.resetState();
    return RarDecodeResult::Ok;
  }
  s.input.start(source, packedSize);
  if (!continuesState) {
    s.resetState();
    if (!s.readTables()) s.damaged = true;
    if (s.damaged && s.input.overrun()) s.endedEarly = true;
  }
  // From here on the window is written one byte after another from unpackPos,
  // and every byte written counts bytesToProduce down, damaged data or not.
  const std::uint32_t firstWrite = s.unpackPos & rar::kWindowMask;
  s.bytesToProduce = static_cast<std::int64_t>(unpackedSize) - 1;
  if (!s.damaged) s.decodeLoop();
  // The last codes must lie inside the packed data too.
  if (s.input.overrun()) s.damaged = s.endedEarly = true;

  if (!s.damaged) {
    // Tables for a member that continues this state may follow the last code.
    s.unpackPos &= rar::kWindowMask;
    s.input.refillIfPast(kSymbolRefillAt);
    if (s.input.unreadBytes() >= 5) {
      const bool newTables = s.audioMode
                                 ? decodeSymbol(s.audioCodes[s.currentChannel], s.input) == rar::kAudioNewTables
                                 : decodeSymbol(s.mainCodes, s.input) == rar::kSymbolNewTables;
      if (newTables) s.readTables();
    }
    s.flush();
  }
  s.writePos = s.unpackPos;
  s.output = nullptr;
  const auto written = static_cast<std::uint64_t>(static_cast<std::int64_t>(unpackedSize) - 1 - s.bytesToProduce);
  const std::uint64_t reach = std::uint64_t(firstWrite) + written;
  if (reach >= rar::kWindowSize) s.windowDirtyEnd = rar::kWindowSize;
  else s.windowDirtyEnd = std::max(s.windowDirtyEnd, static_cast<std::uint32_t>(reach));
  if (output != nullptr && output->outOfMemory()) return RarDecodeResult::NoMemory;
  if (!s.damaged) return RarDecodeResult::Ok;
  return s.endedEarly ? RarDecodeResult::EndedEarly : RarDecodeResult::Damaged;
}

}  // namespace data
