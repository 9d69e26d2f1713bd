// The car description files ("vcl\f.txt" … "vcl\yellow.txt"): four text
// lines naming the body kind, the livery and helmet pictures and the shadow
// mesh of one livery. Parsing only; Car::load acts on the result.
#pragma once

#include <string>

namespace data {
class DataFile;
}

namespace render {

constexpr int kBodyKindCount = 3;

struct CarDescription {
  int bodyKind = 0;         // 0 … 2
  std::string livery;       // texture name, empty when the line is missing
  std::string helmet;       // texture name
  std::string shadowMesh;   // source name of the shadow's compiled mesh
};

// Reads the four lines in their fixed order:
//   bodymesh %d / texture %s / helmet %s / shadow %s
// A line that is missing or does not match its pattern leaves its field at
// the default; a body kind outside 0 … 2 becomes 0. Names are single words of
// at most 255 characters (longer words are cut).
CarDescription parseCarDescription(data::DataFile& file);

}  // namespace render
