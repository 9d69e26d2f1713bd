// Our credits, shown in the configuration dialog's About box beneath the
// product name.
#pragma once

namespace resources {

inline constexpr char kAboutCredits[] =
    "A real-time 3D motor race\n"
    "for your screen.\n"
    "\n"
    "Circuit, cars, sky, sounds and music\n"
    "are made by our own code.\n"
    "\n"
    "\u00a9 The Veltrano developers";

// The same, shorter, for the Windows About box: its text area, fixed by the
// dialog's template, holds eight lines, and the version, the licence and the
// project's address go there too.
inline constexpr char kAboutCreditsShort[] =
    "A real-time 3D motor race\n"
    "for your screen.\n"
    "\u00a9 The Veltrano developers";

}  // namespace resources
