#include "harness/build_paths.h"

namespace testsupport {

// Function-local, so that tests' own static constants may use them.
const std::string& sourceDir() {
  static const std::string folder = VELTRANO_SOURCE_DIR;
  return folder;
}

const std::string& binaryDir() {
  static const std::string folder = VELTRANO_BINARY_DIR;
  return folder;
}

}  // namespace testsupport
