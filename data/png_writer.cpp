// PNG encoding through libpng; see png_writer.h.
//
// libpng reports a fatal error through the error callback, which must not
// return: ours keeps the message and long-jumps back into encodePng. The
// picture is encoded into memory first, so writing it is one plain write.
#include "data/png_writer.h"

#include <png.h>

#include <cerrno>
#include <cstring>

#include "data/file_replace.h"

namespace data {
namespace {

// Libpng's fatal-error callback: the error pointer is the `problem` string given in encodeRows,
// and the long jump lands at its setjmp, which frees the structs and returns false.
void keepErrorAndLeave(png_structp png, png_const_charp message) {
  *static_cast<std::string*>(png_get_error_ptr(png)) = message ? message : "libpng error";
  png_longjmp(png, 1);
}
// Warnings are dropped, so libpng prints nothing.
void ignoreWarning(png_structp, png_const_charp) {}

// Write callback: the io pointer is the caller's output vector, so the encoded bytes pile up in
// memory.
void appendBytes(png_structp png, png_bytep bytes, png_size_t size) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), bytes, bytes + size);
}
void flushNothing(png_structp) {}

// The rows to hand to libpng, top row first. Kept outside the function that
// calls setjmp, so nothing that owns memory lives in its frame.
std::vector<png_bytep> topDownRows(const std::vector<std::uint8_t>& pixels, const PngLayout& layout) {
  const std::size_t stride = static_cast<std::size_t>(layout.width) * layout.channels;
  std::vector<png_bytep> rows(static_cast<std::size_t>(layout.height));
  for (int y = 0; y < layout.height; ++y) {
    // With bottomRowFirst and height 3, row 0 handed to libpng is source row 2, and row 2 is
    // source row 0; the pointers point into `pixels`, which must outlive the encoding.
    const int source = layout.bottomRowFirst ? layout.height - 1 - y : y;
    rows[static_cast<std::size_t>(y)] = const_cast<png_bytep>(&pixels[static_cast<std::size_t>(source) * stride]);
  }
  return rows;
}

bool encodeRows(png_bytepp rows, const PngLayout& layout, std::vector<std::uint8_t>& png, std::string& problem) {
  png_structp writer = png_create_write_struct(PNG_LIBPNG_VER_STRING, &problem, keepErrorAndLeave, ignoreWarning);
  if (!writer) {
    problem = "out of memory";
    return false;
  }
  png_infop info = png_create_info_struct(writer);
  // setjmp returns non-zero only after keepErrorAndLeave jumps back, with `problem` already set; a
  // null info means the structs could not be allocated.
  if (!info || setjmp(png_jmpbuf(writer))) {
    if (!info) problem = "out of memory";
    png_destroy_write_struct(&writer, info ? &info : nullptr);
    return false;
  }
  png_set_write_fn(writer, &png, appendBytes, flushNothing);
  // Channels were checked to be 3 or 4 before this, so anything but 4 is RGB.
  png_set_IHDR(writer, info, static_cast<png_uint_32>(layout.width), static_cast<png_uint_32>(layout.height), 8,
               layout.channels == 4 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(writer, info);
  png_write_rows(writer, rows, static_cast<png_uint_32>(layout.height));
  png_write_end(writer, nullptr);
  png_destroy_write_struct(&writer, &info);
  return true;
}

}  // namespace

bool encodePng(const std::vector<std::uint8_t>& pixels, const PngLayout& layout, std::vector<std::uint8_t>& png,
               std::string& problem) {
  if (layout.width <= 0 || layout.height <= 0) {
    problem = "the picture has no pixels";
    return false;
  }
  if (layout.channels != 3 && layout.channels != 4) {
    problem = "a PNG is written with 3 or 4 channels, not " + std::to_string(layout.channels);
    return false;
  }
  const std::size_t stride = static_cast<std::size_t>(layout.width) * layout.channels;
  // Both tests are needed: width 2 with 3 channels gives a stride of 6, so 18 bytes make 3 rows
  // and fit height 3, while 17 bytes fail the remainder and 24 bytes give 4 rows.
  if (pixels.size() % stride != 0 || pixels.size() / stride != static_cast<std::size_t>(layout.height)) {
    problem = "the pixels do not fill a " + std::to_string(layout.width) + " x " + std::to_string(layout.height) +
              " picture";
    return false;
  }
  std::vector<png_bytep> rows = topDownRows(pixels, layout);
  // appendBytes only appends, so the vector is emptied first to hold this picture alone.
  png.clear();
  return encodeRows(rows.data(), layout, png, problem);
}

bool writePng(std::FILE* file, const std::vector<std::uint8_t>& pixels, const PngLayout& layout,
              std::string& problem) {
  std::vector<std::uint8_t> png;
  if (!encodePng(pixels, layout, png, problem)) return false;
  // errno is cleared so an earlier error is not reported; if the write fails without setting it,
  // the fallback text is used.
  errno = 0;
  if (std::fwrite(png.data(), 1, png.size(), file) != png.size() || std::fflush(file) != 0 || std::ferror(file)) {
    problem = errno ? std::strerror(errno) : "the file could not be written";
    return false;
  }
  return true;
}

bool writePng(const std::string& path, const std::vector<std::uint8_t>& pixels, const PngLayout& layout,
              std::string& problem) {
  std::vector<std::uint8_t> png;
  // The file is only touched when encoding has succeeded.
  return encodePng(pixels, layout, png, problem) && replaceFileContents(path, png.data(), png.size(), &problem);
}

}  // namespace data
