// JPEG decoding through libjpeg; see image_jpeg.h.
//
// libjpeg reports a fatal error by calling the error manager's error_exit,
// which must not return: ours formats the message and long-jumps back into
// decodeJpeg, which then destroys the decompressor and reports failure.
// Warnings and trace messages are formatted and dropped. The data source
// serves the member's bytes from memory; when libjpeg asks for more than
// there is, it is given an end-of-image marker (and a warning) instead of
// bytes from beyond the buffer, so truncated files end early and safely.
#include "data/image_jpeg.h"

#include <csetjmp>
#include <cstdio>

#include <jerror.h>
#include <jpeglib.h>

#include "data/data_file.h"
#include "data/load_problems.h"

namespace data {
namespace {

struct ErrorManager {
  jpeg_error_mgr standard;  // first, so libjpeg's pointer to it is ours too
  std::jmp_buf jump;
  char fatal[JMSG_LENGTH_MAX];  // the fatal error's message
};

void exitOnFatalError(j_common_ptr info) {
  ErrorManager* errors = reinterpret_cast<ErrorManager*>(info->err);
  (*info->err->format_message)(info, errors->fatal);
  std::longjmp(errors->jump, 1);
}

// Decoding problems are not shown anywhere: the message is formatted and dropped.
void discardMessage(j_common_ptr info) {
  char message[JMSG_LENGTH_MAX];
  (*info->err->format_message)(info, message);
}

struct MemorySource {
  jpeg_source_mgr standard;  // first, as for the error manager
  const JOCTET* bytes;
  std::size_t size;
  bool endedEarly;  // libjpeg asked for more than there was
};

const JOCTET kEndOfImage[2] = {0xFF, JPEG_EOI};

void initSource(j_decompress_ptr info) {
  MemorySource* source = reinterpret_cast<MemorySource*>(info->src);
  source->standard.next_input_byte = source->bytes;
  source->standard.bytes_in_buffer = source->size;
}

// The whole member is in memory from the start: a request for more means the
// data ended early. Feed an end-of-image marker so the decoder finishes.
boolean fillInput(j_decompress_ptr info) {
  reinterpret_cast<MemorySource*>(info->src)->endedEarly = true;
  WARNMS(info, JWRN_JPEG_EOF);
  info->src->next_input_byte = kEndOfImage;
  info->src->bytes_in_buffer = sizeof kEndOfImage;
  return TRUE;
}

void skipInput(j_decompress_ptr info, long count) {
  if (count <= 0) return;
  jpeg_source_mgr* source = info->src;
  if (static_cast<unsigned long>(count) > source->bytes_in_buffer) {
    fillInput(info);
    return;
  }
  source->next_input_byte += count;
  source->bytes_in_buffer -= static_cast<std::size_t>(count);
}

// Damaged restart markers are not resynchronised; the decoder suspends and
// the decode is given up.
boolean refuseResync(j_decompress_ptr, int) { return FALSE; }

void termSource(j_decompress_ptr info) { initSource(info); }

// The libjpeg objects of one decode. Plain C records, so a long jump over
// them leaves nothing to destroy but the decompressor itself.
struct Decoder {
  jpeg_decompress_struct info;
  ErrorManager errors;
  MemorySource source;
};

std::string sizeText(std::uint64_t width, std::uint64_t height) {
  return std::to_string(width) + " x " + std::to_string(height) + " pixels, too large";
}

// Runs the decode proper. Returns false after a fatal libjpeg error, a
// suspension (a refused resynchronisation) or a picture too large, with
// `why` saying which; the caller destroys the decompressor in every case.
bool decodeWith(Decoder& decoder, std::uint64_t maxPixels, Image& image, std::vector<JSAMPROW>& rows,
                std::string& why) {
  jpeg_decompress_struct& info = decoder.info;
  if (setjmp(decoder.errors.jump)) {
    why = decoder.errors.fatal;
    return false;
  }
  why = "the data is damaged";  // the suspensions below

  jpeg_create_decompress(&info);
  info.src = &decoder.source.standard;
  if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) return false;
  // The header's size, checked before the decoder allocates anything for it.
  if (info.image_width > kMaxPictureSide || info.image_height > kMaxPictureSide ||
      static_cast<std::uint64_t>(info.image_width) * info.image_height > maxPixels) {
    why = sizeText(info.image_width, info.image_height);
    return false;
  }
  if (!jpeg_start_decompress(&info)) return false;

  const std::uint64_t width = info.output_width;
  const std::uint64_t height = info.output_height;
  const std::uint64_t rowBytes = width * static_cast<std::uint64_t>(info.output_components);
  if (width * height > maxPixels || rowBytes * height > 0x7FFFFFFFu) {
    why = sizeText(width, height);
    return false;
  }

  image.rowBytes = static_cast<std::int32_t>(rowBytes);
  image.width = static_cast<std::int32_t>(width);
  image.height = static_cast<std::int32_t>(height);
  image.pixels.assign(rowBytes * height, 0);
  rows.resize(height);
  // Scanline k (counted from the top) lands in row height − 1 − k.
  for (std::uint64_t k = 0; k < height; ++k) rows[k] = image.pixels.data() + (height - 1 - k) * rowBytes;

  while (info.output_scanline < info.output_height) {
    const JDIMENSION done = info.output_scanline;
    if (jpeg_read_scanlines(&info, rows.data() + done, info.output_height - done) == 0) return false;
  }
  why.clear();
  return true;
}

}  // namespace

bool decodeJpeg(const std::uint8_t* bytes, std::size_t size, Image& image, std::uint64_t maxPixels,
                JpegTrouble* trouble) {
  Decoder decoder{};
  decoder.info.err = jpeg_std_error(&decoder.errors.standard);
  decoder.errors.standard.error_exit = exitOnFatalError;
  decoder.errors.standard.output_message = discardMessage;

  decoder.source.bytes = bytes;
  decoder.source.size = bytes ? size : 0;
  decoder.source.endedEarly = false;
  jpeg_source_mgr& source = decoder.source.standard;
  source.init_source = initSource;
  source.fill_input_buffer = fillInput;
  source.skip_input_data = skipInput;
  source.resync_to_restart = refuseResync;
  source.term_source = termSource;
  source.next_input_byte = nullptr;
  source.bytes_in_buffer = 0;

  Image decoded;
  std::vector<JSAMPROW> rows;
  std::string why;
  const bool ok = decodeWith(decoder, maxPixels, decoded, rows, why);
  // Decompression is not finished formally; destroying the object frees all.
  jpeg_destroy_decompress(&decoder.info);
  if (trouble) {
    trouble->text = why;
    trouble->endedEarly = decoder.source.endedEarly;
  }
  if (ok) image = std::move(decoded);
  return ok;
}

bool loadJpeg(const std::string& name, Image& image) {
  DataFile file;
  if (!file.open(name)) {
    loadProblems().pictureMissing(name);
    return false;
  }
  if (file.size() == 0) {
    loadProblems().memberUndecodable(name, "empty");
    return false;
  }
  Image decoded;
  JpegTrouble trouble;
  if (!decodeJpeg(file.data(), file.size(), decoded, kAnyPixelCount, &trouble)) {
    loadProblems().memberUndecodable(name, trouble.text);
    return false;
  }
  // Only RGB and grey pictures can be used; libjpeg gives CMYK as it is.
  if (decoded.components() != 3 && decoded.components() != 1) {
    loadProblems().memberUndecodable(name, "CMYK colours");
    return false;
  }
  if (trouble.endedEarly) loadProblems().memberUndecodable(name, "the data ends early; decoded in part");
  image = std::move(decoded);
  return true;
}

}  // namespace data
