// The commands of veltrano-rar. Each returns the process exit status: 0 on
// success, 1 on a failure it has reported on stderr.
#pragma once

#include <string>

#include "data/rar_writer.h"

namespace tools {

int listArchive(const std::string& archive);
// outputPath empty: the member goes to standard output.
int extractMember(const std::string& archive, const std::string& member, const std::string& outputPath);
// Never follows a link inside `directory` and never replaces an existing file
// unless `overwrite`.
int extractAll(const std::string& archive, const std::string& directory, bool overwrite);
int createArchive(const std::string& archive, const std::string& directory, const data::RarWriteOptions& options);
int testArchive(const std::string& archive);

// True when a member name stays inside the folder it is extracted to: not
// absolute, no ".." component, no empty name. ("x:y" is an ordinary name.)
bool safeMemberPath(const std::string& name);

}  // namespace tools
