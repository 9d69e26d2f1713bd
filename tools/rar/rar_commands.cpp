// The commands of veltrano-rar over the archive reader and writer.
#include "rar_commands.h"

#include <algorithm>
#include <cstring>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "data/rar_archive.h"
#include "data/rar_format.h"
#include "data/rar_member_index.h"
#include "tools/rar/member_writer.h"

namespace tools {

namespace fs = std::filesystem;

namespace {

// Maps the method byte to a display name. Only 0x30 to 0x35 are named; any other byte lists as
// "unknown".
const char* methodName(std::uint8_t method) {
  switch (method) {
    case 0x30: return "store";
    case 0x31: return "fastest";
    case 0x32: return "fast";
    case 0x33: return "normal";
    case 0x34: return "good";
    case 0x35: return "best";
    default: return "unknown";
  }
}

// Opens the archive and reads its member index; reports failures.
bool openArchive(const std::string& archive, data::RarSource& source, data::RarMemberIndex& index) {
  // The source is opened first so that an open failure can be told apart from a file that opens
  // but does not parse.
  if (!source.openFile(archive)) {
    std::fprintf(stderr, "veltrano-rar: %s: %s\n", archive.c_str(), data::rarOpenErrorText(source.openError()));
    return false;
  }
  // Any index result other than Ok is reported the same way, as not a RAR archive.
  if (data::readMemberIndex(source, index) != data::RarIndexResult::Ok) {
    std::fprintf(stderr, "veltrano-rar: %s: not a RAR archive\n", archive.c_str());
    return false;
  }
  return true;
}

// The "wb" mode truncates an existing file at the path. A size of 0 skips fwrite, so null bytes
// are acceptable then. fclose is checked too, because buffered data may fail to reach the file
// only when it is closed.
bool writeFile(const fs::path& path, const std::uint8_t* bytes, std::uint32_t size) {
  std::FILE* file = std::fopen(path.string().c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = size == 0 || std::fwrite(bytes, 1, size, file) == size;
  return std::fclose(file) == 0 && written;
}

// The vector is cleared first, then 64 KiB chunks are appended until fread returns 0. ferror
// separates a read failure from a normal end of file.
bool readFile(const fs::path& path, std::vector<std::uint8_t>& bytes) {
  std::FILE* file = std::fopen(path.string().c_str(), "rb");
  if (file == nullptr) return false;
  bytes.clear();
  std::uint8_t chunk[65536];
  std::size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  return !failed;
}


}  // namespace

// A name is refused if it is empty or starts with a slash or backslash. It is split on both
// separators, and a part is refused only when it is exactly "..". For example, "a\..\b" fails,
// while "a..b" and "..x" pass.
bool safeMemberPath(const std::string& name) {
  if (name.empty() || name[0] == '/' || name[0] == '\\') return false;
  std::size_t start = 0;
  // Using <= lets the part after the last separator, including an empty one, still be compared.
  while (start <= name.size()) {
    std::size_t end = name.find_first_of("\\/", start);
    if (end == std::string::npos) end = name.size();
    if (name.compare(start, end - start, "..") == 0) return false;
    start = end + 1;
  }
  return true;
}

// Prints unpacked size, packed size, method and name for each indexed member. After that it
// reports a walk that stopped early.
int listArchive(const std::string& archive) {
  data::RarSource source;
  data::RarMemberIndex index;
  if (!openArchive(archive, source, index)) return 1;
  for (const data::RarMemberEntry& member : index.members) {
    std::printf("%10u %10u %-7s %s\n", member.unpackedSize, member.packedSize, methodName(member.method),
                member.name.c_str());
  }
  // Members found before the damage have already been printed, but the exit status is still 1.
  if (index.end == data::RarWalkEnd::Damaged) {
    std::fprintf(stderr, "veltrano-rar: %s: listing incomplete: %s\n", archive.c_str(), index.damageText().c_str());
    return 1;
  }
  if (index.end == data::RarWalkEnd::OldSubBlock) {
    std::fprintf(stderr, "veltrano-rar: %s: listing incomplete: an old-style sub-block ends the member search\n",
                 archive.c_str());
    return 1;
  }
  return 0;
}

// The archive is opened inside RarArchive::extractMember itself. The returned buffer is released
// with std::free on every path that reaches it.
int extractMember(const std::string& archive, const std::string& member, const std::string& outputPath) {
  std::uint8_t* bytes = nullptr;
  std::uint32_t length = 0;
  const data::RarStatus status = data::RarArchive::extractMember(archive, member, &bytes, &length);
  if (status != data::RarStatus::Ok) {
    std::fprintf(stderr, "veltrano-rar: %s: %s: %s\n", archive.c_str(), member.c_str(),
                 data::rarStatusText(status));
    return 1;
  }
  bool written;
  if (outputPath.empty()) {
    // The flush is checked so that a write error on a piped or redirected stdout still gives exit
    // 1.
    written = length == 0 || std::fwrite(bytes, 1, length, stdout) == length;
    written = std::fflush(stdout) == 0 && written;
  } else {
    written = writeFile(outputPath, bytes, length);
  }
  std::free(bytes);
  if (!written) {
    std::fprintf(stderr, "veltrano-rar: cannot write %s\n", outputPath.empty() ? "standard output" : outputPath.c_str());
    return 1;
  }
  return 0;
}

// Keeps going past a failed member and counts failures, so one bad member does not stop the others
// from being written.
int extractAll(const std::string& archive, const std::string& directory, bool overwrite) {
  data::RarSource source;
  data::RarMemberIndex index;
  if (!openArchive(archive, source, index)) return 1;
  MemberWriter writer;
  std::string problem;
  if (!writer.open(directory, problem)) {
    std::fprintf(stderr, "veltrano-rar: %s: %s\n", directory.c_str(), problem.c_str());
    return 1;
  }
  data::RarMemberDecoder decoder(source, index);
  int failures = 0;
  for (std::size_t i = 0; i < index.members.size(); ++i) {
    const data::RarMemberEntry& member = index.members[i];
    std::uint8_t* bytes = nullptr;
    std::uint32_t length = 0;
    // Each member is unpacked before its name is checked. The bytes are freed after the branch in
    // every case.
    const data::RarStatus status = decoder.unpack(i, true, &bytes, &length);
    // Names are checked here even though MemberWriter also refuses links, so that ".." or absolute
    // names never reach it.
    if (!safeMemberPath(member.name)) {
      std::fprintf(stderr, "veltrano-rar: %s: refused: the name leaves the target folder\n", member.name.c_str());
      ++failures;
    } else if (status != data::RarStatus::Ok) {
      std::fprintf(stderr, "veltrano-rar: %s: %s\n", member.name.c_str(), data::rarStatusText(status));
      ++failures;
    } else {
      problem = writer.write(member.name, bytes, length, overwrite);
      if (!problem.empty()) {
        std::fprintf(stderr, "veltrano-rar: %s: not written: %s\n", member.name.c_str(), problem.c_str());
        ++failures;
      }
    }
    std::free(bytes);
  }
  // Damage is checked only after the loop, so members indexed before the damage are still written.
  // The damage then turns the result into a failure.
  if (index.damaged()) {
    std::fprintf(stderr, "veltrano-rar: %s: %s\n", archive.c_str(), index.damageText().c_str());
    ++failures;
  }
  return failures == 0 ? 0 : 1;
}

int createArchive(const std::string& archive, const std::string& directory, const data::RarWriteOptions& options) {
  std::error_code error;
  // The error code keeps a missing or unreadable path from throwing, and it is reported as "not a
  // folder".
  if (!fs::is_directory(directory, error)) {
    std::fprintf(stderr, "veltrano-rar: %s: not a folder\n", directory.c_str());
    return 1;
  }
  // Regular files below the folder, named relative to it with backslashes,
  // in byte order of their names so the same folder packs the same way.
  // Links are followed only to files inside the folder, and stored under
  // the link's own name; links that lead out of it, and links to folders,
  // are skipped with a warning.
  const fs::path root = fs::canonical(directory, error);
  // The canonical root is the reference for deciding whether a link target lies inside the folder.
  if (error) {
    std::fprintf(stderr, "veltrano-rar: %s: %s\n", directory.c_str(), error.message().c_str());
    return 1;
  }
  std::vector<data::RarMemberInput> members;
  // The error-code form of the iterator stops on the first iteration error instead of throwing.
  // That error is reported after the loop.
  for (fs::recursive_directory_iterator it(directory, error), end; !error && it != end; it.increment(error)) {
    std::error_code entryError;
    if (it->is_symlink(entryError)) {
      const fs::path target = fs::canonical(it->path(), entryError);
      const fs::path inside = entryError ? fs::path() : target.lexically_relative(root);
      // A target outside the root gives a relative path starting with "..". For example, with root
      // /d and target /etc/x it gives "../etc/x". A path on another root gives an empty path. Both
      // cases are skipped, as is a link that cannot be resolved.
      if (entryError || inside.empty() || *inside.begin() == "..") {
        std::fprintf(stderr, "veltrano-rar: warning: %s: skipped: a link that leads out of %s\n",
                     it->path().string().c_str(), directory.c_str());
        continue;
      }
      if (fs::is_directory(target, entryError)) {
        std::fprintf(stderr, "veltrano-rar: warning: %s: skipped: a link to a folder is not followed\n",
                     it->path().string().c_str());
        continue;
      }
    }
    // For a link, is_regular_file looks at the target, so an accepted link to a file is packed.
    // Folders and special files are skipped silently.
    if (!it->is_regular_file(entryError)) continue;
    std::error_code same;
    // If the archive does not exist yet, equivalent reports an error in `same` and returns false,
    // so nothing is skipped.
    if (fs::equivalent(it->path(), archive, same)) continue;  // an earlier run's output
    // The name as the folder's own listing gives it, never through a link.
    std::string name = it->path().lexically_relative(directory).generic_string();
    std::replace(name.begin(), name.end(), '/', '\\');
    // Names that fail the same check used on extraction are left out silently.
    if (!safeMemberPath(name)) continue;
    // One overlong name aborts the whole run, and no archive is written.
    if (name.size() > data::rar::kMaxMemberName) {
      std::fprintf(stderr, "veltrano-rar: %s: name longer than %u bytes\n", name.c_str(), data::rar::kMaxMemberName);
      return 1;
    }
    data::RarMemberInput member;
    member.name = name;
    if (!readFile(it->path(), member.bytes)) {
      std::fprintf(stderr, "veltrano-rar: cannot read %s\n", it->path().string().c_str());
      return 1;
    }
    members.push_back(std::move(member));
  }
  if (error) {
    std::fprintf(stderr, "veltrano-rar: %s: %s\n", directory.c_str(), error.message().c_str());
    return 1;
  }
  // std::string's < compares bytes, so "B" sorts before "a".
  std::sort(members.begin(), members.end(),
            [](const data::RarMemberInput& a, const data::RarMemberInput& b) { return a.name < b.name; });
  if (!data::writeRarArchive(archive, members, options)) {
    std::fprintf(stderr, "veltrano-rar: cannot write %s\n", archive.c_str());
    return 1;
  }
  return 0;
}

int testArchive(const std::string& archive) {
  data::RarSource source;
  data::RarMemberIndex index;
  if (!openArchive(archive, source, index)) return 1;
  // The timer starts after the index is read, so only decoding is measured.
  const auto start = std::chrono::steady_clock::now();
  data::RarMemberDecoder decoder(source, index);
  std::uint64_t total = 0;
  int failures = 0;
  // This is reported at the marker's size as offset, where the main header begins.
  if (!index.mainHeaderCrcOk) {
    std::fprintf(stderr, "veltrano-rar: %s: main header checksum mismatch at offset %u\n", archive.c_str(),
                 data::rar::kMarkerSize);
    ++failures;
  }
  for (std::size_t i = 0; i < index.members.size(); ++i) {
    const data::RarMemberEntry& member = index.members[i];
    std::uint8_t* bytes = nullptr;
    std::uint32_t length = 0;
    // Each member is fully decoded only to check it, and the bytes are dropped at once.
    const data::RarStatus status = decoder.unpack(i, true, &bytes, &length);
    std::free(bytes);
    if (!member.headerCrcOk) {
      std::fprintf(stderr, "veltrano-rar: %s: header checksum mismatch at offset %llu\n", member.name.c_str(),
                   static_cast<unsigned long long>(member.blockStart));
      ++failures;
    }
    if (status != data::RarStatus::Ok) {
      std::fprintf(stderr, "veltrano-rar: %s: %s (block at offset %llu)\n", member.name.c_str(),
                   data::rarStatusText(status), static_cast<unsigned long long>(member.blockStart));
      ++failures;
    }
    // Adds whatever length unpack reported, including for a member that failed.
    total += length;
  }
  // Only one of these archive-level problems is counted. A bad header checksum elsewhere is
  // reported only when nothing else failed, since a member's bad header has already been reported
  // above.
  if (index.end == data::RarWalkEnd::Damaged) {
    std::fprintf(stderr, "veltrano-rar: %s: %s\n", archive.c_str(), index.damageText().c_str());
    ++failures;
  } else if (index.firstBadHeaderCrc >= 0 && failures == 0) {
    // A block other than a member's (comment, end block) failed its check.
    std::fprintf(stderr, "veltrano-rar: %s: %s\n", archive.c_str(), index.damageText().c_str());
    ++failures;
  } else if (index.end == data::RarWalkEnd::OldSubBlock) {
    std::fprintf(stderr, "veltrano-rar: %s: an old-style sub-block ends the member search\n", archive.c_str());
    ++failures;
  }
  // Throughput uses 1e6 bytes per MB. For example, 50,000,000 bytes in 0.5 s prints 100.0 MB/s. A
  // zero duration prints 0.0 instead of dividing.
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%zu members, %llu bytes, %.3f s, %.1f MB/s%s\n", index.members.size(),
              static_cast<unsigned long long>(total), seconds,
              seconds > 0 ? static_cast<double>(total) / 1e6 / seconds : 0.0,
              failures == 0 ? "" : ", the archive is damaged");
  return failures == 0 ? 0 : 1;
}

}  // namespace tools
