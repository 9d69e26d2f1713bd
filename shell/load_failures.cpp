// Collecting the scene load's failures into one message.
#include "shell/load_failures.h"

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
  if (!problems.any()) return true;
  problem = problems.message(data::archiveDisplayPath(data::archivePath()));
  return false;
}

}  // namespace shell
