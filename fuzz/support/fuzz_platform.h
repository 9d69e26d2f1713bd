// The platform the fuzz targets link instead of the real one: no windows, no
// display, no GL; message boxes go to stderr. Only what the readers under
// test can reach does anything.
#pragma once

#include <string>

namespace fuzzsupport {

// The folder userConfigFolder() reports; a fresh temporary folder by default.
const std::string& configFolder();

}  // namespace fuzzsupport
