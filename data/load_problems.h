// What went wrong while the scene loaded, said once at the end: the loaders
// carry on past a member they cannot read (leaving defaults in place), and
// the run then reports every such member in one message instead of one
// message box per member. Members that were read but could not be decoded
// (a damaged picture or mesh) do not stop the run: they are named in one
// line of their own. The decoders' message boxes go through here too.
#pragma once

#include <string>
#include <vector>

#include "data/rar_archive.h"

namespace data {

class LoadProblems {
 public:
  LoadProblems() = default;
  virtual ~LoadProblems();

  // Between begin and end, failed member reads and decodes are collected
  // (and a missing picture shows no message box of its own).
  void begin();
  void end();
  bool collecting() const { return collecting_; }

  // A member that could not be read, and why. A member is noted once.
  void memberFailed(const std::string& name, RarStatus status);

  bool any() const { return !problems_.empty(); }
  std::size_t count() const { return problems_.size(); }

  // A member that was read but could not be decoded, and why in a few
  // words ("CMYK colours"). The loader goes on without it, or with what it
  // could decode of it. A member is noted once.
  void memberUndecodable(const std::string& name, const std::string& why);
  bool anyUndecodable() const { return !undecodable_.empty(); }

  // A picture member that could not be read. While collecting, it is said
  // with the other failures at the end (the read noted it already);
  // otherwise the message box "ARCH:Can't load JPG file: NAME" (caption
  // "Error") says it at once.
  void pictureMissing(const std::string& name);

  // A TGA member of a depth the reader does not support: the message box
  // "Unsupported image depth." (caption "TGA"), collecting or not, and the
  // member is noted as not decoded.
  void unsupportedDepth(const std::string& name, int depth);

  // One message naming the archive and what is wrong with it, members not
  // decoded included; for a single missing picture alone, the picture
  // loader's own text. `archive` names the file as the user should see it.
  std::string message(const std::string& archive) const;

  // One line naming the archive and every member that could not be decoded,
  // each with why: "ARCHIVE: cannot decode NAME (WHY), NAME (WHY)".
  std::string undecodableMessage(const std::string& archive) const;

 private:
  struct Problem {
    std::string member;
    RarStatus status;
  };
  struct Undecodable {
    std::string member;
    std::string why;
  };
  std::string undecodableList() const;

  bool collecting_ = false;
  std::vector<Problem> problems_;
  std::vector<Undecodable> undecodable_;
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
