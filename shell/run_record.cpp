// Screenshot, bench and trace output; see run_record.h.
#include "shell/run_record.h"

#include <GL/gl.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace shell {

namespace {

// Writes the rows (GL order, bottom up) as a PNG; false on a libpng error.
bool encodePng(std::FILE* file, const std::vector<std::uint8_t>& pixels, int width, int height) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = height - 1; y >= 0; --y) {
    png_write_row(png, const_cast<png_bytep>(&pixels[static_cast<std::size_t>(y) * width * 3]));
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool writeScreenshot(const std::string& path, int width, int height) {
  if (width <= 0 || height <= 0) return false;
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 3);
  glFinish();
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  const bool ok = encodePng(file, pixels, width, height);
  return std::fclose(file) == 0 && ok;
}

bool BenchRecord::write(const std::string& path, int width, int height) const {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  double load = 0;
  std::fprintf(file, "{\n  \"width\": %d,\n  \"height\": %d,\n  \"load_steps\": [", width, height);
  for (std::size_t i = 0; i < steps_.size(); ++i) {
    load += steps_[i].seconds;
    std::fprintf(file, "%s\n    {\"step\": \"%s\", \"seconds\": %.6f}", i ? "," : "", steps_[i].name.c_str(),
                 steps_[i].seconds);
  }
  std::vector<double> sorted = frames_;
  std::sort(sorted.begin(), sorted.end());
  auto percentile = [&](double p) {
    if (sorted.empty()) return 0.0;
    const std::size_t i = static_cast<std::size_t>(std::ceil(p * sorted.size())) - 1;
    return sorted[std::min(i, sorted.size() - 1)] * 1000.0;
  };
  double total = 0;
  for (double f : frames_) total += f;
  std::fprintf(file,
               "\n  ],\n  \"load_seconds\": %.6f,\n  \"first_frame_seconds\": %.6f,\n  \"frames\": %zu,\n"
               "  \"frame_ms\": {\"p50\": %.3f, \"p90\": %.3f, \"p99\": %.3f, \"max\": %.3f},\n"
               "  \"fps_mean\": %.2f\n}\n",
               load, firstFrame_, frames_.size(), percentile(0.5), percentile(0.9), percentile(0.99),
               sorted.empty() ? 0.0 : sorted.back() * 1000.0, total > 0 ? frames_.size() / total : 0.0);
  return std::fclose(file) == 0;
}

void JsonLine::key(const char* name) {
  if (needComma_) body_ += ",";
  body_ += "\"";
  body_ += name;
  body_ += "\":";
  needComma_ = true;
}

JsonLine& JsonLine::field(const char* name, double value) {
  key(name);
  char text[40];
  if (std::isfinite(value)) {
    std::snprintf(text, sizeof text, "%.9g", value);
  } else {
    std::snprintf(text, sizeof text, "null");  // JSON has no NaN or infinity
  }
  body_ += text;
  return *this;
}

JsonLine& JsonLine::field(const char* name, long value) {
  key(name);
  body_ += std::to_string(value);
  return *this;
}

JsonLine& JsonLine::field(const char* name, bool value) {
  key(name);
  body_ += value ? "true" : "false";
  return *this;
}

JsonLine& JsonLine::field(const char* name, const std::string& value) {
  key(name);
  body_ += "\"";
  for (char c : value) {
    if (c == '"' || c == '\\') body_ += '\\';
    body_ += c;
  }
  body_ += "\"";
  return *this;
}

JsonLine& JsonLine::vector(const char* name, float x, float y, float z) {
  key(name);
  char text[96];
  std::snprintf(text, sizeof text, "[%.9g,%.9g,%.9g]", x, y, z);
  body_ += text;
  return *this;
}

JsonLine& JsonLine::beginArray(const char* name) {
  key(name);
  body_ += "[";
  needComma_ = false;
  return *this;
}

JsonLine& JsonLine::beginItem() {
  if (needComma_) body_ += ",";
  body_ += "{";
  needComma_ = false;
  return *this;
}

JsonLine& JsonLine::endItem() {
  body_ += "}";
  needComma_ = true;
  return *this;
}

JsonLine& JsonLine::endArray() {
  body_ += "]";
  needComma_ = true;
  return *this;
}

}  // namespace shell
