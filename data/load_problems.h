// What went wrong while the scene loaded, said once at the end: the loaders
// carry on past a member they cannot read (leaving defaults in place), and
// the run then reports every such member in one message instead of one
// message box per member.
#pragma once

#include <string>
#include <vector>

#include "data/rar_archive.h"

namespace data {

class LoadProblems {
 public:
  LoadProblems() = default;
  virtual ~LoadProblems();

  // Between begin and end, failed member reads are collected (and the JPEG
  // loader shows no message box of its own).
  void begin();
  void end();
  bool collecting() const { return collecting_; }

  // A member that could not be read, and why. A member is noted once.
  void memberFailed(const std::string& name, RarStatus status);

  bool any() const { return !problems_.empty(); }
  std::size_t count() const { return problems_.size(); }

  // One message naming the archive and what is wrong with it; for a single
  // missing picture, the picture loader's own text. `archive` names the file
  // as the user should see it.
  std::string message(const std::string& archive) const;

 private:
  struct Problem {
    std::string member;
    RarStatus status;
  };
  bool collecting_ = false;
  std::vector<Problem> problems_;
};

LoadProblems& loadProblems();

// The text shown for a picture member that cannot be read.
std::string missingPictureText(const std::string& name);

// Checks the archive file before anything is loaded from it: it must be a
// readable regular file that starts as a RAR archive. A FIFO, a device or a
// link to one is refused at once without reading from it. On failure
// `problem` names the file and what is wrong.
bool checkContentArchive(const std::string& archive, std::string& problem);

// The archive's path as the user should see it: relative paths are given
// with the current folder in front.
std::string archiveDisplayPath(const std::string& archive);

}  // namespace data
