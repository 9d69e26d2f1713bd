// The source tree and the build folder this test program was built from.
// Only build_paths.cpp is compiled with them: a build in another folder or
// clone then compiles that one file again, and the compiler cache serves
// every test that names a path.
#pragma once

#include <string>

namespace testsupport {

const std::string& sourceDir();
const std::string& binaryDir();

}  // namespace testsupport
