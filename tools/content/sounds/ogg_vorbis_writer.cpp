// Ogg Vorbis encoding; see ogg_vorbis_writer.h.
#include "ogg_vorbis_writer.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <stdexcept>

namespace contentgen {

namespace {
using Bytes = std::vector<std::uint8_t>;

void appendPage(Bytes& out, const ogg_page& page) {
  // Both parts are copied out because libogg reuses the page buffers on its next call.
  out.insert(out.end(), page.header, page.header + page.header_len);
  out.insert(out.end(), page.body, page.body + page.body_len);
}
}  // namespace

Bytes encodeOggVorbis(const std::vector<float>& interleaved, int channels, int rate, float quality,
                      int serial) {
  vorbis_info info;
  vorbis_info_init(&info);
  if (vorbis_encode_init_vbr(&info, channels, rate, quality) != 0) {
    // Only info has been set up at this point, so only info needs clearing before the throw.
    vorbis_info_clear(&info);
    throw std::runtime_error("vorbis encoder set-up failed");
  }
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_comment_add_tag(&comment, "TITLE", "Veltrano");
  vorbis_dsp_state dsp;
  vorbis_block block;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  ogg_stream_init(&stream, serial);

  Bytes out;
  ogg_packet header, commentHeader, codeHeader;
  // The three header packets are flushed onto their own pages before any audio pages, as Vorbis
  // streams require.
  vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
  ogg_stream_packetin(&stream, &header);
  ogg_stream_packetin(&stream, &commentHeader);
  ogg_stream_packetin(&stream, &codeHeader);
  ogg_page page;
  while (ogg_stream_flush(&stream, &page) != 0) appendPage(out, page);

  // Counts whole frames; a trailing partial frame is ignored.
  const size_t frames = interleaved.size() / static_cast<size_t>(channels);
  const size_t chunk = 4096;
  size_t done = 0;
  bool finished = false;
  while (!finished) {
    // Each pass feeds at most 4096 frames, de-interleaved into one buffer per channel. Once every
    // frame is in, count is 0 and a zero-length write closes the stream.
    const size_t count = std::min(chunk, frames - done);
    if (count > 0) {
      float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
      for (size_t i = 0; i < count; ++i)
        for (int c = 0; c < channels; ++c) buffer[c][i] = interleaved[(done + i) * static_cast<size_t>(channels) + c];
      vorbis_analysis_wrote(&dsp, static_cast<int>(count));
      done += count;
    } else {
      vorbis_analysis_wrote(&dsp, 0);  // end of stream
    }
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
        ogg_stream_packetin(&stream, &packet);
        while (ogg_stream_pageout(&stream, &page) != 0) {
          appendPage(out, page);
          // The loop ends once the page carrying the end-of-stream flag has been written.
          if (ogg_page_eos(&page)) finished = true;
        }
      }
    }
    // If the closing pass produced no end-of-stream page, the remaining packets are flushed onto
    // pages and the loop ends anyway.
    if (count == 0 && !finished) {
      while (ogg_stream_flush(&stream, &page) != 0) appendPage(out, page);
      finished = true;
    }
  }
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return out;
}

}  // namespace contentgen
