// Collecting the scene load's failures into one message.
#include "shell/load_failures.h"

#include <cstdio>

#include "data/data_file.h"
#include "data/load_problems.h"
#include "data/rar_archive.h"

namespace shell {

void startCollectingLoadProblems() {
  if (!data::loadProblems().collecting()) data::loadProblems().begin();
}

bool loadingSucceeded(std::string& problem) {
  data::LoadProblems& problems = data::loadProblems();
  problems.end();
  data::RarArchive::releaseSolidCache();
  const std::string archive = data::archiveDisplayPath(data::archivePath());
  if (!problems.any()) {
    // Members that could not be decoded leave the run going without them;
    // one line says which, for whoever edits the content. No message box.
    if (problems.anyUndecodable()) std::fprintf(stderr, "veltrano: %s\n", problems.undecodableMessage(archive).c_str());
    return true;
  }
  problem = problems.message(archive);
  return false;
}

}  // namespace shell
