// An X server of the test program's own: with VELTRANO_TEST_DISPLAY=own the
// program starts Xvfb on a free display number, points DISPLAY at it for
// its tests and ends it when they are done, so no test shares its windows,
// focus, grabs or pixels with a test of another process. With
// VELTRANO_TEST_DISPLAY=none the tests run without any display (DISPLAY
// and WAYLAND_DISPLAY removed). Otherwise DISPLAY stays as it is.
#pragma once

#include <string>

namespace testsupport {

class OwnDisplay {
 public:
  OwnDisplay();  // reads VELTRANO_TEST_DISPLAY
  ~OwnDisplay();
  OwnDisplay(const OwnDisplay&) = delete;
  OwnDisplay& operator=(const OwnDisplay&) = delete;

  // Empty when the display asked for is there; else what went wrong.
  const std::string& problem() const { return problem_; }

 private:
  long server_ = 0;  // the Xvfb's process id, 0 when none was started
  std::string problem_;
};

}  // namespace testsupport
