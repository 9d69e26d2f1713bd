// What a saver run can record for its user: the last frame as PNG, load and
// frame timings as JSON (--bench), one JSON object per frame (--trace).
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace shell {

// Reads the back buffer of the current GL context (width × height pixels)
// and writes it as an RGB PNG. False when the file cannot be written.
bool writeScreenshot(const std::string& path, int width, int height);

// Load-step and frame timings of one run.
class BenchRecord {
 public:
  virtual ~BenchRecord() = default;
  void loadStep(const std::string& name, double seconds) { steps_.push_back({name, seconds}); }
  void frame(double seconds) { frames_.push_back(seconds); }
  void firstFrameAfter(double seconds) { firstFrame_ = seconds; }
  // Writes {"load_steps": [...], "load_seconds", "first_frame_seconds",
  // "frames", "frame_ms": {"p50", "p90", "p99", "max"}, "fps_mean"}.
  bool write(const std::string& path, int width, int height) const;

 private:
  struct Step {
    std::string name;
    double seconds;
  };
  std::vector<Step> steps_;
  std::vector<double> frames_;
  double firstFrame_ = 0;
};

// A JSON Lines writer: one object per line, numbers with 9 significant digits.
class JsonLine {
 public:
  JsonLine& field(const char* name, double value);
  JsonLine& field(const char* name, long value);
  JsonLine& field(const char* name, bool value);
  JsonLine& field(const char* name, const std::string& value);
  JsonLine& vector(const char* name, float x, float y, float z);
  // Starts an array of objects; each item(...) adds one; endArray closes it.
  JsonLine& beginArray(const char* name);
  JsonLine& beginItem();
  JsonLine& endItem();
  JsonLine& endArray();
  std::string text() const { return "{" + body_ + "}"; }

 private:
  void key(const char* name);
  std::string body_;
  bool needComma_ = false;
};

}  // namespace shell
