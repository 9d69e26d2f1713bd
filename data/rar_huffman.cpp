// Building Huffman decoders and encoders for the RAR 2.0 method.
#include "data/rar_huffman.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace data {
namespace rar {

void buildHuffmanDecoder(HuffmanDecoder& d, const std::uint8_t* lengths, int count, int quickBits) {
  d.symbolCount = count;
  d.quickBits = quickBits;
  std::uint32_t lengthCount[16] = {};
  for (int i = 0; i < count; ++i) ++lengthCount[lengths[i] & 15];
  lengthCount[0] = 0;

  // Upper limit of length L: every code up to L bits left-aligned to 16 bits.
  std::uint32_t codes = 0;
  d.limit[0] = 0;
  d.firstPosition[0] = 0;
  for (int bits = 1; bits < 16; ++bits) {
    codes = 2 * (codes + lengthCount[bits]);
    const std::uint32_t limit = codes << (15 - bits);
    d.limit[bits] = limit > 0xFFFF ? 0xFFFF : limit;
    d.firstPosition[bits] = d.firstPosition[bits - 1] + lengthCount[bits - 1];
  }

  std::uint32_t next[16];
  std::memcpy(next, d.firstPosition, sizeof next);
  std::memset(d.symbols, 0, sizeof d.symbols);
  for (int i = 0; i < count; ++i) {
    const int bits = lengths[i] & 15;
    if (bits != 0) d.symbols[next[bits]++] = static_cast<std::uint16_t>(i);
  }

  // A quick entry is kept only where every 16-bit field with those first
  // bits decodes to the same length and symbol under the full rule; the
  // rule is monotone in the field, so checking both ends of the range is
  // enough.
  const int spare = 16 - quickBits;
  for (std::uint32_t prefix = 0; prefix < (1u << quickBits); ++prefix) {
    const std::uint32_t low = prefix << spare;
    const std::uint32_t high = low | ((1u << spare) - 1);
    int lowLength, highLength;
    const int lowSymbol = huffmanSlowDecode(d, low, lowLength);
    const int highSymbol = huffmanSlowDecode(d, high, highLength);
    const std::uint32_t lowField = low & 0xFFFE, highField = high & 0xFFFE;
    const bool samePosition =
        ((lowField - d.limit[lowLength - 1]) >> (16 - lowLength)) ==
        ((highField - d.limit[highLength - 1]) >> (16 - highLength));
    d.quick[prefix] = (lowLength == highLength && lowLength <= quickBits && samePosition &&
                       lowSymbol == highSymbol)
                          ? static_cast<std::uint16_t>(lowSymbol << 4 | lowLength)
                          : 0;
  }
}

namespace {

struct Node {
  std::uint64_t weight;
  int left, right;  // children, or -1 for a leaf
  int symbol;
};

void depths(const std::vector<Node>& nodes, int node, int depth, std::vector<int>& out) {
  // Iterative walk: trees can be deep for skewed counts.
  std::vector<std::pair<int, int>> stack{{node, depth}};
  while (!stack.empty()) {
    const auto [n, dpt] = stack.back();
    stack.pop_back();
    if (nodes[n].left < 0) {
      out[nodes[n].symbol] = dpt;
    } else {
      stack.push_back({nodes[n].left, dpt + 1});
      stack.push_back({nodes[n].right, dpt + 1});
    }
  }
}

}  // namespace

void huffmanLengths(const std::uint32_t* counts, int count, int maxLength, std::uint8_t* lengths) {
  std::memset(lengths, 0, static_cast<std::size_t>(count));
  std::vector<int> used;
  for (int i = 0; i < count; ++i)
    if (counts[i] > 0) used.push_back(i);
  if (used.empty()) return;
  if (used.size() == 1) {
    lengths[used[0]] = 1;
    return;
  }

  // Plain Huffman tree by repeatedly joining the two lightest nodes.
  std::vector<Node> nodes;
  nodes.reserve(used.size() * 2);
  for (int symbol : used) nodes.push_back({counts[symbol], -1, -1, symbol});
  std::vector<int> queue(used.size());
  for (std::size_t i = 0; i < used.size(); ++i) queue[i] = static_cast<int>(i);
  auto heavier = [&](int a, int b) {
    return nodes[a].weight != nodes[b].weight ? nodes[a].weight > nodes[b].weight : a > b;
  };
  std::make_heap(queue.begin(), queue.end(), heavier);
  while (queue.size() > 1) {
    std::pop_heap(queue.begin(), queue.end(), heavier);
    const int a = queue.back();
    queue.pop_back();
    std::pop_heap(queue.begin(), queue.end(), heavier);
    const int b = queue.back();
    queue.pop_back();
    nodes.push_back({nodes[a].weight + nodes[b].weight, a, b, -1});
    queue.push_back(static_cast<int>(nodes.size() - 1));
    std::push_heap(queue.begin(), queue.end(), heavier);
  }
  std::vector<int> depth(static_cast<std::size_t>(count), 0);
  depths(nodes, queue[0], 0, depth);

  // Limit the lengths: cut every code longer than maxLength, then pay the
  // overdraft on the Kraft sum by lengthening the longest codes that are
  // still short enough, lightest symbols first.
  std::vector<int> bylight(used);
  std::sort(bylight.begin(), bylight.end(), [&](int a, int b) {
    return counts[a] != counts[b] ? counts[a] < counts[b] : a > b;
  });
  const std::uint64_t unit = 1ull << maxLength;
  std::uint64_t kraft = 0;
  for (int symbol : used) {
    if (depth[symbol] > maxLength) depth[symbol] = maxLength;
    kraft += unit >> depth[symbol];
  }
  while (kraft > unit) {
    for (int symbol : bylight) {
      if (depth[symbol] < maxLength) {
        kraft -= unit >> (depth[symbol] + 1);
        ++depth[symbol];
        if (kraft <= unit) break;
      }
    }
  }
  // Spend what is left over on the heaviest symbols, shortening their codes.
  for (auto it = bylight.rbegin(); it != bylight.rend(); ++it) {
    const int symbol = *it;
    while (depth[symbol] > 1 && kraft + (unit >> depth[symbol]) <= unit) {
      kraft += unit >> depth[symbol];
      --depth[symbol];
    }
  }
  for (int symbol : used) lengths[symbol] = static_cast<std::uint8_t>(depth[symbol]);
}

void huffmanCodes(const std::uint8_t* lengths, int count, std::uint16_t* codes) {
  int lengthCount[16] = {};
  for (int i = 0; i < count; ++i) ++lengthCount[lengths[i] & 15];
  lengthCount[0] = 0;
  std::uint32_t next[16] = {};
  std::uint32_t code = 0;
  for (int bits = 1; bits < 16; ++bits) {
    code = (code + lengthCount[bits - 1]) << 1;
    next[bits] = code;
  }
  for (int i = 0; i < count; ++i) {
    const int bits = lengths[i] & 15;
    codes[i] = bits != 0 ? static_cast<std::uint16_t>(next[bits]++) : 0;
  }
}

}  // namespace rar
}  // namespace data
