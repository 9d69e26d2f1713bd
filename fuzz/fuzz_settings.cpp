// Settings file: any file content loads into a record whose flags are 0 or
// 1 and whose numbers are in range, and saving then loading that record
// gives it back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "fuzz/support/fuzz_platform.h"
#include "shell/settings.h"
#include "shell/settings_store.h"

namespace {

// The fuzz input becomes the settings file itself; failing to open it traps, because the load
// below would then not be reading this input.
void writeFile(const std::string& path, const std::uint8_t* bytes, std::size_t size) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) __builtin_trap();
  // An empty input leaves an empty file, since fwrite is skipped for size zero.
  if (size) std::fwrite(bytes, 1, size, file);
  std::fclose(file);
}

// Field by field, with Path compared as a C string, so bytes after its terminator never count as a
// difference.
bool sameSettings(const shell::Settings& a, const shell::Settings& b) {
  return a.EnableMusic == b.EnableMusic && a.EnableSFX == b.EnableSFX && a.ShowClock == b.ShowClock &&
         a.ShowFlame == b.ShowFlame && a.ShowFPS == b.ShowFPS && a.VSync == b.VSync && a.UseDesktop == b.UseDesktop &&
         a.MouseExit == b.MouseExit && a.DefGamma == b.DefGamma && a.Random == b.Random &&
         a.TimeFormat == b.TimeFormat && a.English == b.English && a.Detail == b.Detail && a.Volume == b.Volume &&
         a.Gamma == b.Gamma && a.Width == b.Width && a.Height == b.Height && a.Depth == b.Depth &&
         std::strcmp(a.Path, b.Path) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  if (size > 1 << 16) return 0;
  // The settings folder under the temporary config folder is made on every run; create_directories
  // does nothing when it already exists.
  std::filesystem::create_directories(fuzzsupport::configFolder() + "/Korvessa");
  writeFile(shell::settingsFilePath(), bytes, size);
  // Resetting the global record first means the checks see only what loadSettings filled in, not
  // what the previous input left behind.
  shell::settings() = shell::Settings{};
  shell::loadSettings();
  const shell::Settings loaded = shell::settings();
  for (std::uint8_t flag : {loaded.EnableMusic, loaded.EnableSFX, loaded.ShowClock, loaded.ShowFlame, loaded.ShowFPS,
                            loaded.VSync, loaded.UseDesktop, loaded.MouseExit, loaded.DefGamma, loaded.Random,
                            loaded.TimeFormat, loaded.English}) {
    if (flag > 1) __builtin_trap();
  }
  if (loaded.Volume < 0 || loaded.Volume > 100 || loaded.Gamma < 0 || loaded.Gamma > 100) __builtin_trap();
  // Path must hold a terminator inside its array, so the strcmp in sameSettings stays within it.
  if (std::memchr(loaded.Path, 0, sizeof loaded.Path) == nullptr) __builtin_trap();

  // A refused save ends the run without the round trip; otherwise the record is cleared, reloaded
  // from the saved file and must match the first load exactly.
  if (!shell::saveSettings()) return 0;
  shell::settings() = shell::Settings{};
  shell::loadSettings();
  if (!sameSettings(loaded, shell::settings())) __builtin_trap();
  return 0;
}
