// JPEG encoding through libjpeg; see jpeg_writer.h.
//
// libjpeg reports a fatal error by calling the error manager's error_exit,
// which must not return: ours keeps the message and long-jumps back into
// compress(). Everything the jump must find intact lives in the caller's
// Compression, outside the frame that calls setjmp.
#include "data/jpeg_writer.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace data {
namespace {

struct ErrorManager {
  jpeg_error_mgr standard;  // first, so libjpeg's pointer to it is ours too
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

void leaveWithMessage(j_common_ptr info) {
  ErrorManager* errors = reinterpret_cast<ErrorManager*>(info->err);
  (*info->err->format_message)(info, errors->message);
  std::longjmp(errors->jump, 1);
}

// Warnings are not shown anywhere.
void dropMessage(j_common_ptr) {}

struct Compression {
  jpeg_compress_struct info;
  ErrorManager errors;
  unsigned char* buffer;  // libjpeg's memory destination; ours to free
  unsigned long size;
};

bool compress(Compression& c, const std::vector<std::uint8_t>& pixels, int width, int height, int components,
              const JpegOptions& options) {
  if (setjmp(c.errors.jump)) return false;
  jpeg_create_compress(&c.info);
  jpeg_mem_dest(&c.info, &c.buffer, &c.size);
  c.info.image_width = static_cast<JDIMENSION>(width);
  c.info.image_height = static_cast<JDIMENSION>(height);
  c.info.input_components = components;
  c.info.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_set_defaults(&c.info);
  jpeg_set_quality(&c.info, options.quality, TRUE);
  if (options.fullChroma) {
    for (int i = 0; i < c.info.num_components; ++i) {
      c.info.comp_info[i].h_samp_factor = 1;
      c.info.comp_info[i].v_samp_factor = 1;
    }
  }
  if (options.progressive) jpeg_simple_progression(&c.info);
  c.info.restart_interval = options.restartInterval;
  jpeg_start_compress(&c.info, TRUE);
  const std::size_t stride = static_cast<std::size_t>(width) * components;
  while (c.info.next_scanline < c.info.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(&pixels[c.info.next_scanline * stride]);
    jpeg_write_scanlines(&c.info, &row, 1);
  }
  jpeg_finish_compress(&c.info);
  return true;
}

}  // namespace

bool encodeJpeg(const std::vector<std::uint8_t>& pixels, int width, int height, int components,
                const JpegOptions& options, std::vector<std::uint8_t>& jpeg, std::string& problem) {
  if (width <= 0 || height <= 0) {
    problem = "the picture has no pixels";
    return false;
  }
  if (components != 1 && components != 3) {
    problem = "a JPEG is written with 1 or 3 components, not " + std::to_string(components);
    return false;
  }
  const std::size_t stride = static_cast<std::size_t>(width) * components;
  if (pixels.size() % stride != 0 || pixels.size() / stride != static_cast<std::size_t>(height)) {
    problem = "the pixels do not fill a " + std::to_string(width) + " x " + std::to_string(height) + " picture";
    return false;
  }
  if (options.quality < 1 || options.quality > 100) {
    problem = "JPEG quality " + std::to_string(options.quality) + " is not 1 to 100";
    return false;
  }
  if (options.restartInterval > 65535) {
    problem = "a restart interval of " + std::to_string(options.restartInterval) + " MCUs is over 65535";
    return false;
  }
  Compression c{};
  c.info.err = jpeg_std_error(&c.errors.standard);
  c.errors.standard.error_exit = leaveWithMessage;
  c.errors.standard.output_message = dropMessage;
  const bool ok = compress(c, pixels, width, height, components, options);
  if (ok) jpeg.assign(c.buffer, c.buffer + c.size);
  else problem = c.errors.message;
  jpeg_destroy_compress(&c.info);
  std::free(c.buffer);
  return ok;
}

}  // namespace data
