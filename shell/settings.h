// The user's settings: one process-wide record, loaded at start in every run
// mode and written back only when the configuration dialog's OK is pressed.
// Stored as "Name=value" lines in $XDG_CONFIG_HOME/Korvessa/Veltrano.conf.
#pragma once

#include <cstdint>
#include <string>

namespace shell {

struct Settings {
  // Flags are 0 or 1.
  std::uint8_t EnableMusic = 1;
  std::uint8_t EnableSFX = 1;
  std::uint8_t ShowClock = 1;
  std::uint8_t ShowFlame = 0;   // kept and saved; nothing else reads it
  std::uint8_t ShowFPS = 0;
  std::uint8_t VSync = 0;
  std::uint8_t UseDesktop = 1;
  std::uint8_t MouseExit = 0;
  std::uint8_t DefGamma = 1;    // leave the display's gamma ramp alone
  std::uint8_t Random = 0;      // kept and saved; nothing else reads it
  std::uint8_t TimeFormat = 0;  // 1 = 12-hour clock, 0 = 24-hour clock
  std::uint8_t English = 0;
  // Numbers.
  std::int32_t Detail = 0;
  std::int32_t Volume = 100;    // 1..100
  std::int32_t Gamma = 50;      // 0..100, 50 = neutral brightness
  std::int32_t Width = 800;     // full-screen mode
  std::int32_t Height = 600;
  std::int32_t Depth = 32;
  // The installation folder holding data.rar. Room for the longest path a
  // system accepts (Linux's PATH_MAX), where the registry's form had 256.
  char Path[4096] = {0};
};

// The process-wide settings record.
Settings& settings();

}  // namespace shell
