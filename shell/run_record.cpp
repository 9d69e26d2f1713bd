// Screenshot, bench and trace output; see run_record.h.
#include "shell/run_record.h"

#include <GL/gl.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "data/png_writer.h"

namespace shell {

bool writeScreenshot(std::FILE* file, int width, int height, std::string& problem) {
  if (width <= 0 || height <= 0) {
    problem = "the window has no pixels";
    return false;
  }
  // The size is multiplied in std::size_t, not int, and holds three tightly packed bytes (RGB) per
  // pixel.
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 3);
  // The GL commands that draw the frame must have finished before its pixels are read back.
  glFinish();
  // Row alignment 1 keeps rows unpadded so they match the buffer; a row 801 pixels wide is 2403
  // bytes, which the default alignment of 4 would pad to 2404 and so write past the end.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
  return data::writePng(file, pixels, data::PngLayout{width, height, 3, true}, problem);
}

// A failed open, write or close gives false, and the reason is dropped; the file is closed even
// when the write failed.
bool writeScreenshot(const std::string& path, int width, int height) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  std::string problem;
  const bool ok = writeScreenshot(file, width, height, problem);
  return std::fclose(file) == 0 && ok;
}

// A trailing ".png" is stripped only from a name longer than four characters, so "clip" gives
// "clip-000310.png" and ".png" alone gives ".png-000310.png"; frames above 999999 just take more
// digits.
std::string reelFramePath(const std::string& path, long frame) {
  std::string stem = path;
  if (stem.size() > 4 && stem.compare(stem.size() - 4, 4, ".png") == 0) stem.resize(stem.size() - 4);
  char number[24];
  std::snprintf(number, sizeof number, "-%06ld.png", frame);
  return stem + number;
}

// Screenshot and bench files that were opened but never finished are closed and deleted, so no
// empty or partial picture is left; the trace is kept with whatever lines it got.
RunOutput::~RunOutput() {
  std::string ignored;
  for (File* f : {&screenshot_, &bench_, &trace_}) {
    // This is decided before close(), because close() clears f->file.
    const bool unfinished = f->file && !f->finished && f != &trace_;
    close(*f, ignored);
    if (unfinished) std::remove(f->path.c_str());
  }
}

// An empty path means the file was not asked for, which counts as success. The path is stored
// before fopen so that later messages can name it.
bool RunOutput::openOne(File& file, const std::string& path, const char* mode, std::string& problem) {
  if (path.empty()) return true;
  file.path = path;
  file.file = std::fopen(path.c_str(), mode);
  if (file.file) return true;
  problem = "cannot write " + path + ": " + std::strerror(errno);
  return false;
}

// ferror is checked first so that an earlier failed fprintf shows up even when fclose succeeds.
// The pointer is cleared whatever the result, so a second close does nothing.
bool RunOutput::close(File& file, std::string& problem) {
  if (!file.file) return true;
  const bool ok = !std::ferror(file.file) && std::fclose(file.file) == 0;
  file.file = nullptr;
  if (!ok) problem = "cannot write " + file.path + ": " + std::strerror(errno);
  return ok;
}

// The && stops at the first failure, so `problem` names that file. Files already opened stay open,
// and the destructor removes the unfinished screenshot or bench file.
bool RunOutput::open(const std::string& screenshotPath, const std::string& benchPath, const std::string& tracePath,
                     std::string& problem) {
  return openOne(screenshot_, screenshotPath, "wb", problem) && openOne(bench_, benchPath, "wb", problem) &&
         openOne(trace_, tracePath, "wb", problem);
}

void RunOutput::traceLine(const std::string& line) {
  if (trace_.file) std::fprintf(trace_.file, "%s\n", line.c_str());
}

// When both the write and the close fail, close's message replaces the write's. `finished` is set
// only when both succeed, so a bad PNG is deleted later; a second call finds the file closed and
// does nothing.
bool RunOutput::writeScreenshot(int width, int height, std::string& problem) {
  if (!screenshot_.file) return true;
  std::string reason;
  bool ok = shell::writeScreenshot(screenshot_.file, width, height, reason);
  if (!ok) problem = "cannot write " + screenshot_.path + ": " + reason;
  ok = close(screenshot_, problem) && ok;
  screenshot_.finished = ok;
  return ok;
}

bool RunOutput::writeBench(const BenchRecord& bench, int width, int height, std::string& problem) {
  if (!bench_.file) return true;
  // write's result is not checked here, but close() tests ferror, so any failed write is reported
  // there.
  bench.write(bench_.file, width, height);
  const bool ok = close(bench_, problem);
  bench_.finished = ok;
  return ok;
}

bool RunOutput::finishTrace(std::string& problem) {
  trace_.finished = true;
  return close(trace_, problem);
}

bool BenchRecord::write(const std::string& path, int width, int height) const {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  write(file, width, height);
  return std::fclose(file) == 0;
}

bool BenchRecord::write(std::FILE* file, int width, int height) const {
  double load = 0;
  std::fprintf(file, "{\n  \"width\": %d,\n  \"height\": %d,\n  \"load_steps\": [", width, height);
  for (std::size_t i = 0; i < steps_.size(); ++i) {
    load += steps_[i].seconds;
    std::fprintf(file, "%s\n    {\"step\": \"%s\", \"seconds\": %.6f}", i ? "," : "", steps_[i].name.c_str(),
                 steps_[i].seconds);
  }
  // A fenced frame waits for the driver after every pass: its time is not
  // the time a frame takes, so only the others make the frame figures.
  std::vector<double> sorted;
  // Only the unfenced frames go into the percentiles and the mean.
  for (std::size_t i = 0; i < frames_.size(); ++i) {
    if (!fenced_[i]) sorted.push_back(frames_[i]);
  }
  const std::size_t fencedCount = frames_.size() - sorted.size();
  // When every frame was fenced, all of them are used so that the figures are not empty.
  if (sorted.empty()) sorted = frames_;
  std::sort(sorted.begin(), sorted.end());
  auto percentile = [&](double p) {
    if (sorted.empty()) return 0.0;
    // Nearest rank: with 10 frames, p50 gives index ceil(5)-1=4 (the 5th smallest) and p90 gives
    // index 8; min keeps a rounded-up index in range.
    const std::size_t i = static_cast<std::size_t>(std::ceil(p * sorted.size())) - 1;
    return sorted[std::min(i, sorted.size() - 1)] * 1000.0;
  };
  // The mean frame rate is the frame count over the summed seconds of the same set: 120 frames in
  // 2.0 s gives 60.00.
  double total = 0;
  for (double f : sorted) total += f;
  std::fprintf(file, "\n  ],\n  \"load_seconds\": %.6f,\n  \"first_frame_seconds\": %.6f,\n  \"start_steps\": [",
               load, firstFrame_);
  for (std::size_t i = 0; i < startSteps_.size(); ++i) {
    std::fprintf(file, "%s\n    {\"step\": \"%s\", \"seconds\": %.6f}", i ? "," : "", startSteps_[i].name.c_str(),
                 startSteps_[i].seconds);
  }
  std::fprintf(file,
               "\n  ],\n  \"frames\": %zu,\n  \"fenced_frames\": %zu,\n"
               "  \"frame_ms\": {\"p50\": %.3f, \"p90\": %.3f, \"p99\": %.3f, \"max\": %.3f},\n"
               "  \"fps_mean\": %.2f,\n",
               frames_.size(), fencedCount, percentile(0.5), percentile(0.9), percentile(0.99),
               sorted.empty() ? 0.0 : sorted.back() * 1000.0, total > 0 ? sorted.size() / total : 0.0);
  // Every frame in order, fenced ones negative: where the slow frames fall.
  std::fprintf(file, "  \"frame_ms_each\": [");
  // Each frame is written in milliseconds, with fenced frames negated: a fenced 0.0165 s frame is
  // written as -16.50.
  for (std::size_t i = 0; i < frames_.size(); ++i) {
    std::fprintf(file, "%s%.2f", i ? ", " : "", (fenced_[i] ? -1000.0 : 1000.0) * frames_[i]);
  }
  std::fprintf(file, "],\n");
  // Steady state: every frame after the warm-up (shaders, first uses).
  std::uint64_t steadyNew = 0, steadyMalloc = 0;
  std::size_t steadyFrames = 0, allocating = 0;
  // The first kWarmUpFrames (30) are skipped: of 100 recorded frames, 70 are steady. With 30 or
  // fewer frames none are steady.
  for (std::size_t i = kWarmUpFrames; i < allocations_.size(); ++i) {
    steadyNew += allocations_[i];
    steadyMalloc += mallocAllocations_[i];
    ++steadyFrames;
    if (allocations_[i] != 0) ++allocating;
  }
  // The three allocation figures are null when counting was off or no steady frame exists, rather
  // than a misleading 0.
  if (allocationsCounted_ && steadyFrames > 0) {
    const double n = static_cast<double>(steadyFrames);
    std::fprintf(file,
                 "  \"allocations_per_frame\": %.3f,\n  \"frames_allocating\": %zu,\n"
                 "  \"library_allocations_per_frame\": %.3f,\n",
                 static_cast<double>(steadyNew) / n, allocating, static_cast<double>(steadyMalloc) / n);
  } else {
    std::fprintf(file,
                 "  \"allocations_per_frame\": null,\n  \"frames_allocating\": null,\n"
                 "  \"library_allocations_per_frame\": null,\n");
  }
  // Bytes become MiB: 268435456 bytes is written as 256.0.
  std::fprintf(file, "  \"peak_rss_mb\": %.1f,\n  \"pass_ms\": {",
               static_cast<double>(peakResident_) / (1024.0 * 1024.0));
  for (int i = 0; i < gfx::kPassCount; ++i) {
    // Each pass's mean time over the frames that were timed; 0 when none was.
    const double ms = passes_.timedFrames > 0 ? passes_.seconds[i] * 1000.0 / passes_.timedFrames : 0.0;
    std::fprintf(file, "%s\"%s\": %.3f", i ? ", " : "", gfx::passName(static_cast<gfx::Pass>(i)), ms);
  }
  std::fprintf(file, "},\n  \"fragments_per_pixel\": {");
  for (int i = 0; i < gfx::kPassCount; ++i) {
    const double f = passes_.countedFrames > 0 ? passes_.fragments[i] / passes_.countedFrames : 0.0;
    std::fprintf(file, "%s\"%s\": %.3f", i ? ", " : "", gfx::passName(static_cast<gfx::Pass>(i)), f);
  }
  std::fprintf(file, "}\n}\n");
  // ferror catches any fprintf that failed above; the caller still owns the open file.
  return !std::ferror(file);
}

namespace {

// A JSON number with 9 significant digits; JSON has no NaN or infinity, so
// they are written as null.
std::string jsonNumber(double value) {
  if (!std::isfinite(value)) return "null";
  char text[40];
  // Nine significant digits: one third is written as 0.333333333.
  std::snprintf(text, sizeof text, "%.9g", value);
  return text;
}

}  // namespace

// A comma is added when a value already came before this key at the current level, and each key
// then asks for a comma before the next one.
void JsonLine::key(const char* name) {
  if (needComma_) body_ += ",";
  body_ += "\"";
  body_ += name;
  body_ += "\":";
  needComma_ = true;
}

JsonLine& JsonLine::field(const char* name, double value) {
  key(name);
  body_ += jsonNumber(value);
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

// Only the double quote and the backslash are escaped.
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
  body_ += "[" + jsonNumber(x) + "," + jsonNumber(y) + "," + jsonNumber(z) + "]";
  return *this;
}

// Clearing needComma_ after "[" keeps a comma off the first item. Example: beginArray("cars"),
// beginItem, field("segment",3L), endItem, beginItem gives "cars":[{"segment":3},{.
JsonLine& JsonLine::beginArray(const char* name) {
  key(name);
  body_ += "[";
  needComma_ = false;
  return *this;
}

// The flag is cleared again after "{" so that the object's first field has no leading comma.
JsonLine& JsonLine::beginItem() {
  if (needComma_) body_ += ",";
  body_ += "{";
  needComma_ = false;
  return *this;
}

// One flag serves every level, so closing an item or array asks for a comma before whatever
// follows.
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
