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

}  // namespace resources
