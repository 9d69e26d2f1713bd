// Canonical Huffman codes of the RAR 2.0 method, lengths 1–15 bits: the
// decoder (upper code limits per length, positions into a symbol list, a
// lookup table over the first bits for speed) and, for the writer, code
// lengths from symbol counts and the canonical codes of given lengths.
#pragma once

#include <cstdint>

namespace data {
namespace rar {

constexpr int kMaxHuffmanSymbols = 298;
constexpr int kMaxCodeLength = 15;

struct HuffmanDecoder {
  int symbolCount = 0;
  std::uint32_t limit[16] = {};          // left-aligned upper code limits, limit[0] = 0
  std::uint32_t firstPosition[16] = {};  // list position of the first code of each length
  std::uint16_t symbols[kMaxHuffmanSymbols] = {};  // by length, then by symbol; rest 0
  int quickBits = 0;
  // Indexed by the first quickBits bits: symbol << 4 | length, or 0 when the
  // first bits do not settle the code.
  std::uint16_t quick[1 << 10] = {};
};

// Builds a decoder from `count` code lengths (taken modulo 16; 0 = unused).
// quickBits (at most 10) sizes the lookup table.
void buildHuffmanDecoder(HuffmanDecoder& decoder, const std::uint8_t* lengths, int count,
                         int quickBits);

// The full decoding rule on a 16-bit peek: the code length (1–15) and the
// symbol. Broken codes decode to the symbol at list position 0.
inline int huffmanSlowDecode(const HuffmanDecoder& d, std::uint32_t peek, int& length) {
  const std::uint32_t field = peek & 0xFFFE;
  int bits = 1;
  while (bits < 15 && field >= d.limit[bits]) ++bits;
  length = bits;
  const std::uint32_t position = d.firstPosition[bits] + ((field - d.limit[bits - 1]) >> (16 - bits));
  return position >= static_cast<std::uint32_t>(d.symbolCount) ? d.symbols[0] : d.symbols[position];
}

// Code lengths (1–maxLength, 0 for unused symbols) for the given counts; a
// single used symbol gets length 1.
void huffmanLengths(const std::uint32_t* counts, int count, int maxLength, std::uint8_t* lengths);

// Canonical codes for the lengths, as the decoder reads them: shorter codes
// first, equal lengths in symbol order.
void huffmanCodes(const std::uint8_t* lengths, int count, std::uint16_t* codes);

}  // namespace rar
}  // namespace data
