// The one JPEG encoder, through libjpeg: the content generator's textures and
// the tests' pictures are made here. The defaults are libjpeg's own (4:2:0
// chroma subsampling, baseline, no restart markers); the options turn on
// what a picture needs beyond them. Same pixels and options, same bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace data {

struct JpegOptions {
  int quality = 90;               // 1 to 100, libjpeg's scale
  bool fullChroma = false;        // no chroma subsampling: colours stay sharp
  bool progressive = false;       // libjpeg's simple progressive scan script
  unsigned restartInterval = 0;   // MCUs between restart markers, 0 to 65535; 0 for none
};

// Encodes width × height pixels of `components` bytes (1 grey, 3 RGB), top
// row first, rows packed. False, with the reason in `problem` (libjpeg's own
// words where it has some; libjpeg prints nothing), when the picture or the
// options are not ones the encoder takes.
bool encodeJpeg(const std::vector<std::uint8_t>& pixels, int width, int height, int components,
                const JpegOptions& options, std::vector<std::uint8_t>& jpeg, std::string& problem);

}  // namespace data
