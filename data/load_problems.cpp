// Collecting the failed member reads of one scene load into one message.
#include "data/load_problems.h"

#include <unistd.h>

#include <map>

#include "data/rar_member_index.h"
#include "data/rar_source.h"
#include "platform/platform.h"

namespace data {

namespace {

// "a, b, c" for up to `shown` names, then "and N more".
std::string nameList(const std::vector<std::string>& names, std::size_t shown = 6) {
  // With the default of six and eight names, the text is the first six joined by ", " and then "
  // and 2 more"; an empty list gives an empty string.
  std::string text;
  for (std::size_t i = 0; i < names.size() && i < shown; ++i) {
    if (i > 0) text += ", ";
    text += names[i];
  }
  if (names.size() > shown) text += " and " + std::to_string(names.size() - shown) + " more";
  return text;
}

bool isPicture(const std::string& name) {
  // Only these two exact spellings count, so a name ending ".Jpg" is not taken as a picture, and a
  // name shorter than four characters never is.
  return name.size() >= 4 && (name.compare(name.size() - 4, 4, ".jpg") == 0 ||
                              name.compare(name.size() - 4, 4, ".JPG") == 0);
}

}  // namespace

LoadProblems::~LoadProblems() = default;

// A single record made on first use; both loaders above report into it, so its state lasts across
// calls.
LoadProblems& loadProblems() {
  static LoadProblems problems;
  return problems;
}

std::string missingPictureText(const std::string& name) { return "ARCH:Can't load JPG file: " + name; }

// Drops whatever an earlier load gathered; from here until end(), memberFailed and
// memberUndecodable record, and outside that window they ignore their calls.
void LoadProblems::begin() {
  problems_.clear();
  undecodable_.clear();
  collecting_ = true;
}

void LoadProblems::end() { collecting_ = false; }

void LoadProblems::memberFailed(const std::string& name, RarStatus status) {
  if (!collecting_) return;
  // A member that fails twice, even under a differently written name that the archive's own
  // comparison finds equal, stays listed once with its first status.
  for (const Problem& problem : problems_) {
    if (RarArchive::compareMemberNames(problem.member.c_str(), name.c_str()) == 0) return;
  }
  problems_.push_back({name, status});
}

void LoadProblems::memberUndecodable(const std::string& name, const std::string& why) {
  if (!collecting_) return;
  // As for read failures, the first reason given for a member is kept and later ones are ignored.
  for (const Undecodable& member : undecodable_) {
    if (RarArchive::compareMemberNames(member.member.c_str(), name.c_str()) == 0) return;
  }
  undecodable_.push_back({name, why});
}

void LoadProblems::pictureMissing(const std::string& name) {
  // While collecting, nothing is shown or recorded here; outside a load the message box appears at
  // once.
  if (!collecting_) platform::showMessageBox(missingPictureText(name), "Error");
}

void LoadProblems::unsupportedDepth(const std::string& name, int depth) {
  // The box shows whether or not a load is collecting, but the depth is recorded only while one
  // is.
  platform::showMessageBox("Unsupported image depth.", "TGA");
  memberUndecodable(name, std::to_string(depth) + " bits per pixel");
}

std::string LoadProblems::undecodableList() const {
  std::string text;
  for (const Undecodable& member : undecodable_) {
    if (!text.empty()) text += ", ";
    text += member.member + " (" + member.why + ")";
  }
  return text;
}

std::string LoadProblems::undecodableMessage(const std::string& archive) const {
  if (undecodable_.empty()) return "";
  return archive + ": cannot decode " + undecodableList();
}

std::string LoadProblems::message(const std::string& archive) const {
  // With no read failures, only the decode list speaks, and the result is empty when that list is
  // empty too.
  if (problems_.empty()) return undecodableMessage(archive);
  // A lone missing .jpg with nothing else wrong gives the very text that pictureMissing shows
  // outside a load.
  if (problems_.size() == 1 && problems_[0].status == RarStatus::NotFound && isPicture(problems_[0].member) &&
      undecodable_.empty())
    return missingPictureText(problems_[0].member);

  // Something wrong with the file as a whole says it all.
  for (const Problem& problem : problems_) {
    // The first archive-wide status, in the order the failures came, replaces every other detail.
    if (rarStatusIsArchiveWide(problem.status)) return archive + ": " + rarStatusText(problem.status);
  }

  std::string text = archive + ":";
  // The map orders the groups by the status's value rather than by arrival, so the same problems
  // give the same text in any order.
  std::map<RarStatus, std::vector<std::string>> byStatus;
  for (const Problem& problem : problems_) byStatus[problem.status].push_back(problem.member);
  const char* separator = " ";
  // The first part follows the colon after a space, and each later part after "; ".
  auto add = [&](const std::string& part) {
    text += separator + part;
    separator = "; ";
  };
  for (const auto& [status, names] : byStatus) {
    if (status == RarStatus::ArchiveDamaged) {
      std::string damage = "the archive is damaged";
      RarSource source;
      RarMemberIndex index;
      // The archive is opened again to name the damage; if opening or indexing fails, the plain
      // phrase stands alone.
      if (source.openFile(archiveDisplayPath(archive)) && readMemberIndex(source, index) == RarIndexResult::Ok &&
          index.damaged())
        damage += " (" + index.damageText() + ")";
      add(damage + "; " + (names.size() == 1 ? "member " + names[0] + " cannot be read from it"
                                              : std::to_string(names.size()) + " members cannot be read from it: " +
                                                    nameList(names)));
    } else if (status == RarStatus::NotFound) {
      add(names.size() == 1 ? "member " + names[0] + " missing"
                            : std::to_string(names.size()) + " members missing: " + nameList(names));
    } else {
      add(std::string(names.size() == 1 ? "member " : "members ") + nameList(names) + ": " + rarStatusText(status));
    }
  }
  if (!undecodable_.empty()) add("cannot decode " + undecodableList());
  return text;
}

std::string archiveDisplayPath(const std::string& archive) {
  // A relative name is joined to the working folder, so "content.rar" run from "/games" shows as
  // "/games/content.rar"; if getcwd fails, the name is returned as given.
  if (!archive.empty() && archive[0] == '/') return archive;
  char folder[4096];
  if (getcwd(folder, sizeof folder) == nullptr) return archive;
  return std::string(folder) + "/" + archive;
}

bool checkContentArchive(const std::string& archive, std::string& problem) {
  const std::string shown = archiveDisplayPath(archive);
  RarSource source;
  // The archive is opened by the name as given, while messages show the absolute path.
  if (!source.openFile(archive)) {
    problem = "cannot load the content archive " + shown + ": " + rarStatusText(rarStatusForOpenError(source.openError()));
    return false;
  }
  if (source.size() == 0) {
    problem = "cannot load the content archive " + shown + ": the file is empty";
    return false;
  }
  RarMemberIndex index;
  // Checked in order (open, size, index, members), and the first failure fills `problem` and
  // returns false.
  if (readMemberIndex(source, index) != RarIndexResult::Ok) {
    problem = "cannot load the content archive " + shown + ": not a RAR archive";
    return false;
  }
  if (index.members.empty()) {
    problem = "cannot load the content archive " + shown + ": " +
              (index.damaged() ? "the archive is " + index.damageText() : std::string("the archive holds no members"));
    return false;
  }
  return true;
}

}  // namespace data
