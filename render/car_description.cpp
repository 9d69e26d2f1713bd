// Parsing of the car description files; see car_description.h.
#include "render/car_description.h"

#include <cstdio>

#include "data/data_file.h"

namespace render {
namespace {

// The word after the keyword of a "keyword %s" line, or empty.
std::string parseName(const std::string& line, const char* pattern) {
  char name[256] = {};
  if (std::sscanf(line.c_str(), pattern, name) != 1) return std::string();
  return name;
}

}  // namespace

CarDescription parseCarDescription(data::DataFile& file) {
  CarDescription description;
  std::string line;

  // Each line is parsed whether or not more data follows it, so a last line
  // without a line feed still counts.
  file.readLine(line);
  int kind = 0;
  if (std::sscanf(line.c_str(), "bodymesh %d", &kind) == 1 && kind >= 0 && kind < kBodyKindCount) {
    description.bodyKind = kind;
  }
  file.readLine(line);
  description.livery = parseName(line, "texture %255s");
  file.readLine(line);
  description.helmet = parseName(line, "helmet %255s");
  file.readLine(line);
  description.shadowMesh = parseName(line, "shadow %255s");
  return description;
}

}  // namespace render
