// What a saver run can record for its user: the last frame as PNG, load and
// frame timings as JSON (--bench), one JSON object per frame (--trace).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "gfx/pass_timer.h"

namespace shell {

// Reads the back buffer of the current GL context (width × height pixels)
// and writes it as an RGB PNG. False when the file cannot be written.
bool writeScreenshot(const std::string& path, int width, int height);
// Where frame `frame` of a reel goes beside the screenshot `path`:
// "shot.png" gives "shot-000310.png".
std::string reelFramePath(const std::string& path, long frame);

// Writes the back buffer as an RGB PNG to an open file; false with the
// reason (libpng's own words where it has some) in `problem`.
bool writeScreenshot(std::FILE* file, int width, int height, std::string& problem);

class BenchRecord;

// The files a run was asked to write (--screenshot, --bench, --trace), opened
// before the run starts so that a path that cannot be written fails at once.
// A picture or bench file the run never got to write is removed again.
class RunOutput {
 public:
  RunOutput() = default;
  virtual ~RunOutput();
  RunOutput(const RunOutput&) = delete;
  RunOutput& operator=(const RunOutput&) = delete;

  // Opens every file whose path is not empty. False, with the first failure
  // in `problem` ("cannot write PATH: reason"), when one cannot be opened.
  bool open(const std::string& screenshotPath, const std::string& benchPath, const std::string& tracePath,
            std::string& problem);
  bool wantsScreenshot() const { return screenshot_.file != nullptr; }
  bool wantsBench() const { return bench_.file != nullptr; }
  bool wantsTrace() const { return trace_.file != nullptr; }

  void traceLine(const std::string& line);
  bool writeScreenshot(int width, int height, std::string& problem);
  bool writeBench(const BenchRecord& bench, int width, int height, std::string& problem);
  // Closes the trace; false when its lines could not all be written.
  bool finishTrace(std::string& problem);

 private:
  struct File {
    std::string path;
    std::FILE* file = nullptr;
    bool finished = false;
  };
  static bool openOne(File& file, const std::string& path, const char* mode, std::string& problem);
  static bool close(File& file, std::string& problem);
  File screenshot_, bench_, trace_;
};

// Load-step and frame timings of one run.
class BenchRecord {
 public:
  virtual ~BenchRecord() = default;
  void loadStep(const std::string& name, double seconds) { steps_.push_back({name, seconds}); }
  // The steps from start to first frame around the scene's load (windows,
  // loading screen, the first frame itself), apart from the load steps.
  void startStep(const char* name, double seconds) { startSteps_.push_back({name, seconds}); }
  // One frame's time; `fenced` when its passes were fenced for timing,
  // which leaves it out of the frame-time figures.
  void frame(double seconds, bool fenced) {
    frames_.push_back(seconds);
    fenced_.push_back(fenced);
  }
  // The heap allocations one frame made from the program's code and from
  // the libraries' (frames in order, as frame() counts them); the
  // first kWarmUpFrames frames are not steady state.
  void frameAllocations(std::uint64_t program, std::uint64_t libraries) {
    allocations_.push_back(program);
    mallocAllocations_.push_back(libraries);
  }
  void setAllocationsCounted(bool counted) { allocationsCounted_ = counted; }
  void firstFrameAfter(double seconds) { firstFrame_ = seconds; }
  void setPeakResidentBytes(std::uint64_t bytes) { peakResident_ = bytes; }
  void setPasses(const gfx::PassTotals& passes) { passes_ = passes; }
  // Room for this many frames, so that recording them allocates nothing.
  void reserveFrames(std::size_t count) {
    frames_.reserve(count);
    fenced_.reserve(count);
    allocations_.reserve(count);
    mallocAllocations_.reserve(count);
  }
  static constexpr std::size_t kWarmUpFrames = 30;
  // Writes {"load_steps": [...], "load_seconds", "first_frame_seconds",
  // "start_steps": [...], "frames", "fenced_frames", "frame_ms": {"p50", "p90", "p99", "max"},
  // "fps_mean" (both over the unfenced frames, or every frame when all were fenced),
  // "allocations_per_frame" (the program's own), "frames_allocating",
  // "library_allocations_per_frame" (drivers and libraries), "peak_rss_mb",
  // "pass_ms": {pass: mean ms}, "fragments_per_pixel": {pass: count}};
  // allocations_per_frame is null when the program does not count them.
  bool write(const std::string& path, int width, int height) const;
  bool write(std::FILE* file, int width, int height) const;  // leaves the file open

 private:
  struct Step {
    std::string name;
    double seconds;
  };
  std::vector<Step> steps_;
  std::vector<Step> startSteps_;
  std::vector<double> frames_;
  std::vector<bool> fenced_;
  std::vector<std::uint64_t> allocations_;
  std::vector<std::uint64_t> mallocAllocations_;
  bool allocationsCounted_ = false;
  double firstFrame_ = 0;
  std::uint64_t peakResident_ = 0;
  gfx::PassTotals passes_;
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
