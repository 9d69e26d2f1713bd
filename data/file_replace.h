// Writing a whole file so that a crash or a full disk never leaves it half
// written: the bytes go to "<path>.tmp", reach the disk, and the temporary
// file then takes the place of `path` (replacing an existing file on every
// system, where the C library's rename would refuse on Windows).
#pragma once

#include <cstddef>
#include <string>

namespace data {

// False when any step fails; `path` is then as it was, the temporary file is
// removed and `error` (when given) says why.
bool replaceFileContents(const std::string& path, const void* bytes, std::size_t size,
                         std::string* error = nullptr);

}  // namespace data
