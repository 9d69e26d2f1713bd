// RAR 2.0 compression: planning (LZ parse or audio deltas per block, state
// kept exactly as the decoder will have it) and emission (table blocks and
// codes).
#include "data/rar_compressor.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "data/rar_audio.h"
#include "data/rar_bit_output.h"
#include "data/rar_format.h"
#include "data/rar_huffman.h"
#include "data/rar_match_finder.h"

namespace data {

namespace {

using rar::BitOutput;

// Members are planned in slices of this size, and each slice picks LZ or audio mode on its own. A
// 150000-byte member gives slices of 65536, 65536 and 18928 bytes, which addBlock may then join.
constexpr std::size_t kBlockBytes = 64 * 1024;
constexpr std::uint32_t kMaxMatch = 257;  // encodable at every distance
// The LZ table lays the main, distance and repeat-length code lengths end to end, so counts,
// lengths and codes all use these offsets to reach the second and third slices.
constexpr int kDistanceOffset = rar::kMainSymbols;                          // 298
constexpr int kRepeatOffset = rar::kMainSymbols + rar::kDistanceSymbols;    // 346
constexpr std::size_t kTrailingBytes = 4;  // zero bytes behind a member's tables for the next one
constexpr int kLiteralBits = 8;  // what a literal is assumed to cost while parsing

// upper_bound finds the first base above value, so minus one gives the last slot whose base is not
// above it. The remainder value − base goes out as that slot's extra bits.
int lengthSlot(std::uint32_t value) {  // value 0–255
  return static_cast<int>(std::upper_bound(rar::kLengthBase, rar::kLengthBase + 28, value) -
                          rar::kLengthBase) - 1;
}
// Same search over the distance bases. The caller passes distance − 1 because the decoder adds 1
// to base plus extra bits.
int distanceSlot(std::uint32_t value) {  // value = distance − 1
  return static_cast<int>(std::upper_bound(rar::kDistanceBase, rar::kDistanceBase + 48, value) -
                          rar::kDistanceBase) - 1;
}
// Short-distance form: the slot becomes part of the main symbol, and the remainder goes out as raw
// bits.
int shortSlot(std::uint32_t value) {  // value = distance − 1, 0–255
  return static_cast<int>(std::upper_bound(rar::kShortDistanceBase, rar::kShortDistanceBase + 8, value) -
                          rar::kShortDistanceBase) - 1;
}
// Length bonus the decoder adds for far distances, per symbol family.
std::uint32_t matchBonus(std::uint32_t distance) {
  // Sums two comparisons, so the result is 0 below 0x2000, 1 from 0x2000, and 2 from 0x40000. The
  // encoder subtracts this before coding a length, because the decoder adds it back.
  return (distance >= 0x2000) + (distance >= 0x40000);
}
std::uint32_t oldDistanceBonus(std::uint32_t distance) {
  // Old-distance copies get one more step at 0x101. Distance 0x3000 gives 1 + 1 = 2, so the
  // shortest such copy is 4 bytes.
  return (distance >= 0x101) + matchBonus(distance);
}

// For a literal only symbol is set. The other fields carry what writeCodes puts after the main
// code.
struct Token {
  std::uint16_t symbol;        // main symbol
  std::uint8_t slot;           // repeat-length slot (257–260) or distance slot (270+)
  std::uint8_t lengthExtra;    // extra length bits (257–260, 270+)
  std::uint32_t distanceExtra; // extra distance bits (261–268, 270+)
};

// Holds a planned block in either mode. counts is indexed by table position, and extraBits sums
// the raw bits, so the block can be priced without being encoded.
struct Block {
  bool audio = false;
  int channels = 1;
  int startChannel = 0;
  std::size_t bytes = 0;
  std::vector<Token> tokens;               // LZ mode
  std::vector<std::uint8_t> audioSymbols;  // multimedia mode, one per byte
  std::vector<std::uint32_t> counts;       // per table position
  std::uint64_t extraBits = 0;
  std::vector<std::uint8_t> lengths;       // code lengths, once settled

  int tableSize() const { return audio ? rar::kAudioSymbols * channels : rar::kLzTableSize; }
  // The channel the decoder is on after the block. With startChannel 1, 10 bytes and 3 channels
  // this is (1 + 10) % 3 = 2.
  int endChannel() const { return static_cast<int>((startChannel + bytes) % channels); }
  // Table position of the symbol that announces new tables after this block.
  int switchPosition() const {
    // In audio mode the next symbol is decoded with the end channel's table, so the switch lives
    // in that channel's slice.
    return audio ? endChannel() * rar::kAudioSymbols + rar::kAudioNewTables : rar::kSymbolNewTables;
  }
};

// The decoder state that the planner must track exactly.
struct Model {
  std::uint32_t oldDistances[4] = {};
  std::uint32_t oldDistanceIndex = 0;
  std::uint32_t lastDistance = 0;
  std::uint32_t lastLength = 0;
  rar::AudioChannel audio[rar::kMaxChannels];
  int channelDelta = 0;
  int currentChannel = 0;

  // Same ring update as the decoder's copy: the index wraps at 4, and the newest distance sits at
  // index − 1. RepeatLast reuses lastLength and lastDistance as stored here.
  void copied(std::uint32_t length, std::uint32_t distance) {
    oldDistances[oldDistanceIndex++ & 3] = distance;
    oldDistanceIndex &= 3;
    lastDistance = distance;
    lastLength = length;
  }
};

// Code lengths per table slice; the switch symbol always gets a code so the
// block can be followed by new tables.
void settleLengths(const std::vector<std::uint32_t>& counts, int switchPosition, bool audio,
                   int channels, std::vector<std::uint8_t>& lengths) {
  // Works on a copy so the extra switch count does not leak into the block's counts.
  std::vector<std::uint32_t> c(counts);
  ++c[static_cast<std::size_t>(switchPosition)];
  lengths.assign(c.size(), 0);
  if (audio) {
    for (int ch = 0; ch < channels; ++ch)
      rar::huffmanLengths(c.data() + ch * rar::kAudioSymbols, rar::kAudioSymbols, rar::kMaxCodeLength,
                          lengths.data() + ch * rar::kAudioSymbols);
  } else {
    // Each slice gets its own length-limited code, because the decoder builds a separate decoder
    // from each slice.
    rar::huffmanLengths(c.data(), rar::kMainSymbols, rar::kMaxCodeLength, lengths.data());
    rar::huffmanLengths(c.data() + kDistanceOffset, rar::kDistanceSymbols, rar::kMaxCodeLength,
                        lengths.data() + kDistanceOffset);
    rar::huffmanLengths(c.data() + kRepeatOffset, rar::kRepeatLengthSymbols, rar::kMaxCodeLength,
                        lengths.data() + kRepeatOffset);
  }
}

// Uses the same slicing as settleLengths, so each slice's codes match what the decoder builds from
// that slice.
void settleCodes(const std::vector<std::uint8_t>& lengths, bool audio, int channels,
                 std::vector<std::uint16_t>& codes) {
  codes.assign(lengths.size(), 0);
  if (audio) {
    for (int ch = 0; ch < channels; ++ch)
      rar::huffmanCodes(lengths.data() + ch * rar::kAudioSymbols, rar::kAudioSymbols,
                        codes.data() + ch * rar::kAudioSymbols);
  } else {
    rar::huffmanCodes(lengths.data(), rar::kMainSymbols, codes.data());
    rar::huffmanCodes(lengths.data() + kDistanceOffset, rar::kDistanceSymbols, codes.data() + kDistanceOffset);
    rar::huffmanCodes(lengths.data() + kRepeatOffset, rar::kRepeatLengthSymbols, codes.data() + kRepeatOffset);
  }
}

// One step of a table block: a bit-length symbol and its extra bits.
struct TableOp {
  std::uint8_t symbol;
  std::uint8_t extraBits;
  std::uint8_t extra;
};

// Code lengths as bit-length symbols: deltas against `previous`, 16 for a
// run of the length before, 17 and 18 for runs of zeros.
void tableOps(const std::uint8_t* lengths, int size, const std::uint8_t* previous,
              std::vector<TableOp>& ops) {
  // Zero runs of 3–10 become 17 with n − 3 in 3 bits, and runs of 11–138 become 18 with n − 11 in
  // 7 bits. Five zeros give {17, 3, 2}.
  ops.clear();
  int i = 0;
  while (i < size) {
    const std::uint8_t value = lengths[i];
    int run = 1;
    if (value == 0) {
      while (i + run < size && lengths[i + run] == 0) ++run;
      if (run >= 11) {
        const int n = std::min(run, 138);
        ops.push_back({18, 7, static_cast<std::uint8_t>(n - 11)});
        i += n;
        continue;
      }
      if (run >= 3) {
        const int n = std::min(run, 10);
        ops.push_back({17, 3, static_cast<std::uint8_t>(n - 3)});
        i += n;
        continue;
      }
    } else if (i > 0 && lengths[i - 1] == value) {
      while (i + run < size && lengths[i + run] == value) ++run;
      if (run >= 3) {
        const int n = std::min(run, 6);
        ops.push_back({16, 2, static_cast<std::uint8_t>(n - 3)});
        i += n;
        continue;
      }
    }
    // A 4-bit delta that the decoder adds mod 16. Length 5 over previous 9 gives (5 − 9) & 15 =
    // 12, and (12 + 9) & 15 = 5. Zero runs of 1–2 also end up here.
    ops.push_back({static_cast<std::uint8_t>((value - previous[i]) & 15), 0, 0});
    ++i;
  }
}

// Writes (or, with a counting output, prices) the table block for `lengths`.
void writeTableBlock(BitOutput& out, bool audio, int channels, const std::uint8_t* lengths, int size,
                     const std::uint8_t* previous, bool keepPrevious) {
  // Without keepPrevious the decoder clears its old lengths, so the deltas must be taken against
  // zeros.
  static const std::uint8_t kZeros[rar::kMaxTableSize] = {};
  std::vector<TableOp> ops;
  tableOps(lengths, size, keepPrevious ? previous : kZeros, ops);
  std::uint32_t counts[rar::kBitLengthSymbols] = {};
  // The bit-length code is built from how often each op symbol occurs in this block.
  for (const TableOp& op : ops) ++counts[op.symbol];
  std::uint8_t bitLengths[rar::kBitLengthSymbols];
  std::uint16_t bitCodes[rar::kBitLengthSymbols];
  rar::huffmanLengths(counts, rar::kBitLengthSymbols, rar::kMaxCodeLength, bitLengths);
  rar::huffmanCodes(bitLengths, rar::kBitLengthSymbols, bitCodes);

  // Header bits in the order the decoder reads them: the audio flag, the keep flag, then the
  // channel count minus one for audio.
  out.put(audio ? 1 : 0, 1);
  out.put(keepPrevious ? 1 : 0, 1);
  if (audio) out.put(static_cast<std::uint32_t>(channels - 1), 2);
  // Each of the bit-length code's lengths goes out raw in 4 bits.
  for (std::uint8_t length : bitLengths) out.put(length, 4);
  for (const TableOp& op : ops) {
    out.put(bitCodes[op.symbol], bitLengths[op.symbol]);
    out.put(op.extra, op.extraBits);
  }
}

std::uint64_t tableBits(bool audio, int channels, const std::vector<std::uint8_t>& lengths) {
  static const std::uint8_t kZeros[rar::kMaxTableSize] = {};
  // A null output only counts bits. This prices a table with no previous lengths to delta against,
  // so it is a fresh-table estimate.
  BitOutput counter(nullptr);
  writeTableBlock(counter, audio, channels, lengths.data(), static_cast<int>(lengths.size()), kZeros, false);
  return counter.bitCount();
}

// Bits the block costs with tables of its own, the announcing symbol included.
std::uint64_t blockCost(bool audio, int channels, int switchPosition,
                        const std::vector<std::uint32_t>& counts, std::uint64_t extraBits) {
  std::vector<std::uint8_t> lengths;
  settleLengths(counts, switchPosition, audio, channels, lengths);
  // The switch counted here is the one that leaves this block, and it is coded with this block's
  // own lengths.
  std::uint64_t bits = extraBits + tableBits(audio, channels, lengths) + lengths[switchPosition];
  for (std::size_t i = 0; i < counts.size(); ++i) bits += static_cast<std::uint64_t>(counts[i]) * lengths[i];
  return bits;
}

// Prices a block as it stands, using its own switch position.
std::uint64_t blockCost(const Block& block) {
  return blockCost(block.audio, block.channels, block.switchPosition(), block.counts, block.extraBits);
}

// continues is true when the member picks up the decoder state that the member before it left.
struct PlannedMember {
  std::vector<Block> blocks;
  bool continues = false;
};

// Plans and emits one stream (a member, or a whole solid archive).
class StreamPacker {
 public:
  explicit StreamPacker(RarMultimedia multimedia) : multimedia_(multimedia) {}

  // The bytes of the next stream; planning then starts a fresh decoder state.
  void setData(const std::uint8_t* data, std::size_t size) {
    data_ = data;
    finder_.setData(data, size);
  }

  PlannedMember plan(std::size_t begin, std::size_t end, bool continues);
  void emit(PlannedMember& member, PlannedMember* next, std::vector<std::uint8_t>& packed);

 private:
  struct Choice {
    enum Kind { Literal, RepeatLast, OldDistance, Short, Match } kind = Literal;
    std::uint32_t length = 1;
    std::uint32_t distance = 0;
    int oldIndex = 0;
    // With kLiteralBits at 8, a copy of length 10 costing 30 bits saves 50.
    int savings = 0;  // bits saved against literals
  };

  Choice bestChoice(std::size_t position, std::size_t end, const Model& model);
  void parseLz(std::size_t begin, std::size_t end, Model& model, Block& block);
  void planAudio(std::size_t begin, std::size_t end, int channels, Model& model, Block& block) const;
  void addBlock(std::vector<Block>& blocks, Block&& block) const;

  void writeTables(BitOutput& out, Block& block);
  void writeSwitch(BitOutput& out, const Block& block) const;
  void writeLookAheadPadding(BitOutput& out, const Block& block) const;
  void writeCodes(BitOutput& out, const Block& block) const;

  // Auto tries both modes per slice, On plans audio only, and Off plans LZ only.
  RarMultimedia multimedia_;
  const std::uint8_t* data_ = nullptr;
  // Start of the current stream in data_. Copies may not reach before it.
  std::size_t streamBegin_ = 0;
  rar::MatchFinder finder_;
  Model model_;
  // Emission state: the decoder's previous code lengths and how many of
  // them the last table set.
  std::uint8_t previousLengths_[rar::kMaxTableSize] = {};
  // 0 means the decoder's lengths are cleared. Deltas are only allowed when the new table is no
  // larger than this.
  int previousSize_ = 0;
  // Holds the codes of the block being written. writeSwitch relies on them still being that
  // block's codes.
  std::vector<std::uint16_t> codes_;  // codes of the block being written
};

// Tries each copy form and keeps the one with the largest savings. Ties keep the earlier form,
// because the comparison is strict. When nothing saves bits the result is a Literal.
StreamPacker::Choice StreamPacker::bestChoice(std::size_t position, std::size_t end, const Model& model) {
  Choice best;
  const std::uint32_t maxLength =
      static_cast<std::uint32_t>(std::min<std::size_t>(kMaxMatch, end - position));
  // No copy form can express fewer than two bytes.
  if (maxLength < 2) return best;
  // Bytes of this stream before the position. Distances beyond this would reach outside the
  // stream.
  const std::size_t history = position - streamBegin_;
  auto consider = [&best](Choice::Kind kind, std::uint32_t length, std::uint32_t distance, int oldIndex,
                          int cost) {
    const int savings = static_cast<int>(length) * kLiteralBits - cost;
    if (savings > best.savings) best = Choice{kind, length, distance, oldIndex, savings};
  };

  // The decoder copies exactly lastLength, so the whole length has to match here.
  if (model.lastLength > 0 && model.lastLength <= maxLength && model.lastDistance >= 1 &&
      model.lastDistance <= history &&
      finder_.matchLength(position, model.lastDistance, model.lastLength) == model.lastLength)
    consider(Choice::RepeatLast, model.lastLength, model.lastDistance, 0, 7);

  // i = 0 is the newest distance. Symbol kSymbolOldDistance + i makes the decoder read the same
  // entry.
  for (int i = 0; i < 4; ++i) {
    const std::uint32_t distance = model.oldDistances[(model.oldDistanceIndex - 1 - i) & 3];
    if (distance == 0 || distance > history || distance > rar::MatchFinder::kMaxDistance) continue;
    const std::uint32_t length = finder_.matchLength(position, distance, maxLength);
    // Shortest length the form can code. Distance 0x200 gives a minimum of 3.
    const std::uint32_t minimum = 2 + oldDistanceBonus(distance);
    if (length < minimum) continue;
    consider(Choice::OldDistance, length, distance, i, 10 + rar::kLengthBits[lengthSlot(length - minimum)]);
  }

  const std::uint32_t pair = finder_.pairDistance(position);
  // The short form always copies 2 bytes, using the distance pairDistance returned.
  if (pair != 0) consider(Choice::Short, 2, pair, 0, 8 + rar::kShortDistanceBits[shortSlot(pair - 1)]);

  finder_.forEachMatch(position, maxLength, [&](std::uint32_t length, std::uint32_t distance) {
    // Distance 0x50000 gives a minimum of 3 + 2 = 5.
    const std::uint32_t minimum = 3 + matchBonus(distance);
    if (length >= minimum) {
      consider(Choice::Match, length, distance, 0,
               12 + rar::kLengthBits[lengthSlot(length - minimum)] +
                   rar::kDistanceBits[distanceSlot(distance - 1)]);
    }
    // Returning false stops the search once a match reaches maxLength, because no longer match is
    // needed.
    return length < maxLength;
  });
  return best;
}

// Greedy parse with a one-byte lazy look. The model is updated per copy exactly as the decoder
// will update its state.
void StreamPacker::parseLz(std::size_t begin, std::size_t end, Model& model, Block& block) {
  block.audio = false;
  block.bytes = end - begin;
  block.counts.assign(rar::kLzTableSize, 0);
  block.tokens.reserve(block.bytes / 2);
  std::size_t position = begin;
  finder_.insertUpTo(position);
  Choice current = bestChoice(position, end, model);
  while (position < end) {
    // The lazy look is only done for copies shorter than 64 that do not end the block.
    if (current.kind != Choice::Literal && current.length < 64 && position + 1 < end) {
      // Lazy matching: when the choice one byte on saves more, this byte
      // goes out as a literal.
      finder_.insertUpTo(position + 1);
      // The model is unchanged here, because emitting a literal leaves the decoder's distances
      // alone.
      const Choice next = bestChoice(position + 1, end, model);
      if (next.savings > current.savings) {
        block.tokens.push_back({data_[position], 0, 0, 0});
        ++block.counts[data_[position]];
        ++position;
        current = next;
        continue;
      }
    }
    Token token{0, 0, 0, 0};
    switch (current.kind) {
      case Choice::Literal:
        token.symbol = data_[position];
        ++block.counts[token.symbol];
        block.tokens.push_back(token);
        ++position;
        finder_.insertUpTo(position);
        current = bestChoice(position, end, model);
        // Literals skip the shared update below, since they change no distance state.
        continue;
      case Choice::RepeatLast:
        // Needs no extra bits: the decoder reuses its stored length and distance.
        token.symbol = rar::kSymbolRepeatLast;
        break;
      case Choice::OldDistance: {
        // Length 7 at distance 0x300 gives field 7 − 2 − 1 = 4.
        const std::uint32_t field = current.length - 2 - oldDistanceBonus(current.distance);
        const int slot = lengthSlot(field);
        token.symbol = static_cast<std::uint16_t>(rar::kSymbolOldDistance + current.oldIndex);
        token.slot = static_cast<std::uint8_t>(slot);
        token.lengthExtra = static_cast<std::uint8_t>(field - rar::kLengthBase[slot]);
        // The repeat-length slot is counted in the repeat slice, next to the old-distance main
        // symbol.
        ++block.counts[kRepeatOffset + slot];
        block.extraBits += rar::kLengthBits[slot];
        break;
      }
      case Choice::Short: {
        const int slot = shortSlot(current.distance - 1);
        token.symbol = static_cast<std::uint16_t>(rar::kSymbolShortDistance + slot);
        token.distanceExtra = current.distance - 1 - rar::kShortDistanceBase[slot];
        block.extraBits += rar::kShortDistanceBits[slot];
        break;
      }
      case Choice::Match: {
        // Length 20 at distance 0x2000 gives field 20 − 3 − 1 = 16.
        const std::uint32_t field = current.length - 3 - matchBonus(current.distance);
        const int slot = lengthSlot(field);
        const int dslot = distanceSlot(current.distance - 1);
        token.symbol = static_cast<std::uint16_t>(rar::kSymbolMatch + slot);
        token.lengthExtra = static_cast<std::uint8_t>(field - rar::kLengthBase[slot]);
        token.slot = static_cast<std::uint8_t>(dslot);
        token.distanceExtra = current.distance - 1 - rar::kDistanceBase[dslot];
        ++block.counts[kDistanceOffset + dslot];
        block.extraBits += rar::kLengthBits[slot] + rar::kDistanceBits[dslot];
        break;
      }
    }
    // Counts the main symbol for every copy form. Literals were counted above.
    ++block.counts[token.symbol];
    block.tokens.push_back(token);
    // Short and RepeatLast copies also push their distance, as the decoder's copy does for them.
    model.copied(current.length, current.distance);
    position += current.length;
    finder_.insertUpTo(position);
    current = bestChoice(position, end, model);
  }
}

// Runs the decoder's predictor forwards. The decoder takes predict − symbol, so symbol = predict −
// byte: predict 100 and byte 90 give symbol 10.
void StreamPacker::planAudio(std::size_t begin, std::size_t end, int channels, Model& model,
                             Block& block) const {
  block.audio = true;
  block.channels = channels;
  block.bytes = end - begin;
  block.counts.assign(static_cast<std::size_t>(rar::kAudioSymbols * channels), 0);
  // Matches the decoder, which moves back to channel 0 when its channel is out of range for new
  // tables.
  int channel = model.currentChannel < channels ? model.currentChannel : 0;
  block.startChannel = channel;
  block.audioSymbols.resize(block.bytes);
  for (std::size_t i = begin; i < end; ++i) {
    rar::AudioChannel& state = model.audio[channel];
    const int byte = data_[i];
    const int symbol = (rar::audioPredict(state, model.channelDelta) - byte) & 0xFF;
    // Fed the same symbol and byte as the decoder, so the predictors stay in step.
    rar::audioUpdate(state, model.channelDelta, symbol, byte);
    block.audioSymbols[i - begin] = static_cast<std::uint8_t>(symbol);
    ++block.counts[static_cast<std::size_t>(channel * rar::kAudioSymbols + symbol)];
    if (++channel == channels) channel = 0;
  }
  model.currentChannel = channel;
}

// Appends the block, or joins it to the block before when one table for
// both is smaller than two.
void StreamPacker::addBlock(std::vector<Block>& blocks, Block&& block) const {
  // Only blocks of the same mode and channel count can share a table. An equal cost is enough to
  // join them.
  if (!blocks.empty()) {
    Block& last = blocks.back();
    if (last.audio == block.audio && last.channels == block.channels) {
      std::vector<std::uint32_t> joined(last.counts);
      for (std::size_t i = 0; i < joined.size(); ++i) joined[i] += block.counts[i];
      Block probe;
      probe.audio = last.audio;
      probe.channels = last.channels;
      // The joined block starts where last did, so its switch position follows the end channel of
      // all the bytes.
      probe.startChannel = last.startChannel;
      probe.bytes = last.bytes + block.bytes;
      const std::uint64_t together =
          blockCost(probe.audio, probe.channels, probe.switchPosition(), joined, last.extraBits + block.extraBits);
      if (together <= blockCost(last) + blockCost(block)) {
        last.counts.swap(joined);
        last.extraBits += block.extraBits;
        last.bytes = probe.bytes;
        // Appending keeps byte order; the audio channel carries on across blocks, so the joined
        // symbols stay in channel order.
        last.tokens.insert(last.tokens.end(), block.tokens.begin(), block.tokens.end());
        last.audioSymbols.insert(last.audioSymbols.end(), block.audioSymbols.begin(), block.audioSymbols.end());
        return;
      }
    }
  }
  blocks.push_back(std::move(block));
}

PlannedMember StreamPacker::plan(std::size_t begin, std::size_t end, bool continues) {
  PlannedMember member;
  member.continues = continues;
  // A new stream starts with cleared distances, predictors and finder. A continuing member keeps
  // all of them.
  if (!continues) {
    streamBegin_ = begin;
    model_ = Model();
    finder_.reset();
    finder_.insertUpTo(begin);
  }
  for (std::size_t start = begin; start < end; start += kBlockBytes) {
    const std::size_t stop = std::min(end, start + kBlockBytes);
    Block best;
    Model bestModel;
    std::uint64_t bestCost = ~0ull;
    // Each trial runs on a copy of model_, so the trials do not see each other's changes.
    if (multimedia_ != RarMultimedia::On) {
      Model model = model_;
      Block block;
      parseLz(start, stop, model, block);
      // With Off there is nothing to compare against, so the LZ block is not priced.
      bestCost = multimedia_ == RarMultimedia::Off ? 0 : blockCost(block);
      best = std::move(block);
      bestModel = model;
    }
    if (multimedia_ != RarMultimedia::Off) {
      for (int channels = 1; channels <= rar::kMaxChannels; ++channels) {
        Model model = model_;
        Block block;
        planAudio(start, stop, channels, model, block);
        const std::uint64_t cost = blockCost(block);
        // The strict comparison means LZ and fewer channels win ties.
        if (cost < bestCost) {
          bestCost = cost;
          best = std::move(block);
          bestModel = model;
        }
      }
    }
    // The finder covers the whole slice even when audio wins, so later LZ blocks can match into
    // it.
    finder_.insertUpTo(stop);
    // Only the chosen trial's decoder state carries on to the next slice.
    model_ = bestModel;
    addBlock(member.blocks, std::move(best));
  }
  return member;
}

void StreamPacker::writeTables(BitOutput& out, Block& block) {
  settleLengths(block.counts, block.switchPosition(), block.audio, block.channels, block.lengths);
  const int size = block.tableSize();
  bool keep = false;
  if (size <= previousSize_) {
    // Deltas against the previous lengths are only safe where the last
    // table set them.
    BitOutput withKeep(nullptr), withClear(nullptr);
    writeTableBlock(withKeep, block.audio, block.channels, block.lengths.data(), size, previousLengths_, true);
    writeTableBlock(withClear, block.audio, block.channels, block.lengths.data(), size, previousLengths_, false);
    // Both forms are priced with counting outputs, and a tie clears.
    keep = withKeep.bitCount() < withClear.bitCount();
  }
  writeTableBlock(out, block.audio, block.channels, block.lengths.data(), size, previousLengths_, keep);
  // The decoder now holds these lengths as its previous ones.
  std::memcpy(previousLengths_, block.lengths.data(), static_cast<std::size_t>(size));
  previousSize_ = size;
}

void StreamPacker::writeSwitch(BitOutput& out, const Block& block) const {
  // Uses codes_ from the block being left, so this must run before settleCodes for the next block.
  const int position = block.switchPosition();
  out.put(codes_[static_cast<std::size_t>(position)], block.lengths[static_cast<std::size_t>(position)]);
}

void StreamPacker::writeCodes(BitOutput& out, const Block& block) const {
  const std::uint8_t* lengths = block.lengths.data();
  const std::uint16_t* codes = codes_.data();
  if (block.audio) {
    int channel = block.startChannel;
    for (std::uint8_t symbol : block.audioSymbols) {
      const int position = channel * rar::kAudioSymbols + symbol;
      out.put(codes[position], lengths[position]);
      if (++channel == block.channels) channel = 0;
    }
    return;
  }
  // The order after the main code follows the decoder: a match sends length bits, the distance
  // symbol and distance bits; an old distance sends the repeat-length symbol and its bits; a short
  // copy sends distance bits only.
  for (const Token& token : block.tokens) {
    out.put(codes[token.symbol], lengths[token.symbol]);
    // Literals and RepeatLast have nothing after their main code.
    if (token.symbol < 256 || token.symbol == rar::kSymbolRepeatLast) continue;
    if (token.symbol >= rar::kSymbolMatch) {
      const int slot = token.symbol - rar::kSymbolMatch;
      out.put(token.lengthExtra, rar::kLengthBits[slot]);
      out.put(codes[kDistanceOffset + token.slot], lengths[kDistanceOffset + token.slot]);
      out.put(token.distanceExtra, rar::kDistanceBits[token.slot]);
    } else if (token.symbol < rar::kSymbolShortDistance) {
      out.put(codes[kRepeatOffset + token.slot], lengths[kRepeatOffset + token.slot]);
      out.put(token.lengthExtra, rar::kLengthBits[token.slot]);
    } else {
      out.put(token.distanceExtra, rar::kShortDistanceBits[token.symbol - rar::kSymbolShortDistance]);
    }
  }
}

// Member blocks are mutable because writeTables stores the settled lengths in the next member's
// first block while this member is emitted.
void StreamPacker::emit(PlannedMember& member, PlannedMember* next, std::vector<std::uint8_t>& packed) {
  packed.clear();
  BitOutput out(&packed);
  if (!member.continues) previousSize_ = 0;  // the decoder starts with cleared lengths
  for (std::size_t i = 0; i < member.blocks.size(); ++i) {
    Block& block = member.blocks[i];
    // Every later block is preceded by the switch coded in the block before it, then its own
    // tables.
    if (i > 0) {
      writeSwitch(out, member.blocks[i - 1]);
      writeTables(out, block);
    } else if (!member.continues) {
      writeTables(out, block);
    }
    // A continuing member's first tables were written behind the member before.
    settleCodes(block.lengths, block.audio, block.channels, codes_);
    writeCodes(out, block);
  }
  // The next member's first tables go out behind this member's last code, where the decoder looks
  // for them.
  if (next != nullptr && next->continues && !next->blocks.empty()) {
    writeSwitch(out, member.blocks.back());
    writeTables(out, next->blocks.front());
    out.finish();
    // Readers that fetch a few bytes ahead of what they decode must not run
    // out of packed data before the member is done; nothing reads these.
    packed.insert(packed.end(), kTrailingBytes, 0);
  } else if (!member.blocks.empty()) {
    // Without following tables, padding codes keep the look-ahead away from a switch.
    writeLookAheadPadding(out, member.blocks.back());
  }
  out.finish();
}

void StreamPacker::writeLookAheadPadding(BitOutput& out, const Block& block) const {
  // Readers that fetch a few bytes ahead of what they decode must not run out
  // of packed data before the member is done, so at least four bytes follow
  // the last code. After the last code a decoder also looks at the next
  // symbol, and reads new tables if it is the table switch: padding made of
  // a code that is not the switch keeps that look-ahead harmless.
  const int first = block.audio ? block.endChannel() * rar::kAudioSymbols : 0;
  const int count = block.audio ? rar::kAudioSymbols : rar::kMainSymbols;
  const int switchSymbol = block.audio ? rar::kAudioNewTables : rar::kSymbolNewTables;
  for (int symbol = 0; symbol < count; ++symbol) {
    const int position = first + symbol;
    const int length = block.lengths[static_cast<std::size_t>(position)];
    // Uses the first symbol that has a code and is not the switch. If no symbol qualifies, no
    // padding is written.
    if (symbol == switchSymbol || length == 0) continue;
    // Repeats the code until at least 32 bits are out. A 3-bit code goes out 11 times, for 33
    // bits.
    for (int bits = 0; bits < 32; bits += length) out.put(codes_[static_cast<std::size_t>(position)], length);
    return;
  }
}

}  // namespace

RarCompressor::RarCompressor(RarMultimedia multimedia) : multimedia_(multimedia) {}
RarCompressor::~RarCompressor() = default;

// Members must be planned in order, since each plan feeds the shared finder and model.
void RarCompressor::compress(const std::vector<const std::vector<std::uint8_t>*>& members, bool solid,
                             std::vector<std::vector<std::uint8_t>>& packed) {
  packed.assign(members.size(), {});
  auto packer = std::make_unique<StreamPacker>(multimedia_);
  // Independent members each get a stream of their own, planned and emitted at once.
  if (!solid) {
    for (std::size_t i = 0; i < members.size(); ++i) {
      const std::vector<std::uint8_t>& bytes = *members[i];
      packer->setData(bytes.data(), bytes.size());
      PlannedMember plan = packer->plan(0, bytes.size(), false);
      packer->emit(plan, nullptr, packed[i]);
    }
    return;
  }
  // One stream over all members; each member's tables go out behind the
  // member before, so a member is emitted once the next one is planned.
  std::vector<std::uint8_t> stream;
  std::vector<std::size_t> starts;
  for (const std::vector<std::uint8_t>* bytes : members) {
    starts.push_back(stream.size());
    stream.insert(stream.end(), bytes->begin(), bytes->end());
  }
  // starts ends with a closing entry, so member i spans starts[i] to starts[i + 1].
  starts.push_back(stream.size());
  packer->setData(stream.data(), stream.size());
  PlannedMember pending;
  for (std::size_t i = 0; i < members.size(); ++i) {
    PlannedMember current = packer->plan(starts[i], starts[i + 1], i > 0);
    // Member i − 1 is emitted only after member i is planned, because its tail carries member i's
    // tables.
    if (i > 0) packer->emit(pending, &current, packed[i - 1]);
    pending = std::move(current);
  }
  // The last member has no follower, so it ends with look-ahead padding instead.
  if (!members.empty()) packer->emit(pending, nullptr, packed.back());
}

}  // namespace data
