// Writes the cars' meshes: the three bodies with their reflection shells
// (compiled car meshes with two texture sets), the shadow meshes (one
// texture set) with their picture "sh.tga", the tyre, rim and helmet.
#include <algorithm>
#include <cmath>
#include <string>

#include "car_body.h"
#include "car_layout.h"
#include "car_parts.h"

namespace contentgen {
namespace {

// Coverage of the body seen from above, in one column of the shadow picture.
void drawSilhouette(const MeshBuilder& body, const WheelSet& wheels, int slot, std::vector<float>& mask) {
  // Each picture pixel is covered by a 2×2 grid of sub-samples in `hit`. Coverage is the share of
  // the four that fall inside any triangle, so it is 0, 0.25, 0.5, 0.75 or 1 before the blur.
  const int sub = 2;  // sub-samples per pixel edge
  const int w = kShadowSlotWidth * sub, h = kShadowHeight * sub;
  std::vector<std::uint8_t> hit(static_cast<size_t>(w * h), 0);
  // Maps a model point onto this slot's sub-sample grid as seen from above, and z is dropped. x
  // runs from −kShadowHalfWidth..+kShadowHalfWidth to 0..w. y is inverted so that kShadowMaxY
  // lands on row 0 and kShadowMinY on row h.
  auto toPixel = [&](const Vec3f& p) {
    return Vec2f{(p[0] + kShadowHalfWidth) / (2 * kShadowHalfWidth) * static_cast<float>(w),
                 (kShadowMaxY - p[1]) / (kShadowMaxY - kShadowMinY) * static_cast<float>(h)};
  };
  // Marks every sub-sample whose centre lies inside the triangle. The three edge functions are
  // divided by the signed area, so inside points give three non-negative values whichever way the
  // triangle winds. Triangles seen edge-on from above have near-zero area and are skipped, so
  // nothing is divided by zero.
  auto fill = [&](Vec2f a, Vec2f b, Vec2f c) {
    const float area = (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
    if (std::fabs(area) < 1e-6f) return;
    // The bounding box is clamped to the grid, so geometry beyond the slot is cut off rather than
    // indexed out of range.
    const int x0 = std::max(0, static_cast<int>(std::floor(std::min({a[0], b[0], c[0]}))));
    const int x1 = std::min(w - 1, static_cast<int>(std::ceil(std::max({a[0], b[0], c[0]}))));
    const int y0 = std::max(0, static_cast<int>(std::floor(std::min({a[1], b[1], c[1]}))));
    const int y1 = std::min(h - 1, static_cast<int>(std::ceil(std::max({a[1], b[1], c[1]}))));
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
        const float e0 = ((b[0] - a[0]) * (py - a[1]) - (b[1] - a[1]) * (px - a[0])) / area;
        const float e1 = ((c[0] - b[0]) * (py - b[1]) - (c[1] - b[1]) * (px - b[0])) / area;
        const float e2 = ((a[0] - c[0]) * (py - c[1]) - (a[1] - c[1]) * (px - c[0])) / area;
        if (e0 >= 0 && e1 >= 0 && e2 >= 0) hit[static_cast<size_t>(y * w + x)] = 1;
      }
  };
  for (const MeshTriangle& t : body.triangles())
    fill(toPixel(t.corners[0].position), toPixel(t.corners[1].position), toPixel(t.corners[2].position));
  // Each tyre's footprint is the rectangle 2·kTyreHalfWidth wide and 2·kTyreRadius long around its
  // hub, filled as two triangles that share the diagonal a–c. The hub's z is not used.
  for (const Vec3f& hub : wheels) {
    const Vec3f a{hub[0] - kTyreHalfWidth, hub[1] - kTyreRadius, 0}, b{hub[0] + kTyreHalfWidth, hub[1] - kTyreRadius, 0};
    const Vec3f c{hub[0] + kTyreHalfWidth, hub[1] + kTyreRadius, 0}, d{hub[0] - kTyreHalfWidth, hub[1] + kTyreRadius, 0};
    fill(toPixel(a), toPixel(b), toPixel(c));
    fill(toPixel(a), toPixel(c), toPixel(d));
  }
  // Averages each 2×2 block into one pixel. For example, 3 hits out of 4 give 0.75. The result
  // goes to column offset slot·kShadowSlotWidth of a kShadowWidth-wide row, so each body kind gets
  // its own strip.
  for (int y = 0; y < kShadowHeight; ++y)
    for (int x = 0; x < kShadowSlotWidth; ++x) {
      float sum = 0;
      for (int sy = 0; sy < sub; ++sy)
        for (int sx = 0; sx < sub; ++sx) sum += hit[static_cast<size_t>((y * sub + sy) * w + x * sub + sx)];
      mask[static_cast<size_t>(y * kShadowWidth + slot * kShadowSlotWidth + x)] = sum / (sub * sub);
    }
}

// Box blur, three passes each way: close to a Gaussian of the radius.
void blur(std::vector<float>& mask, int width, int height, int radius) {
  std::vector<float> tmp(mask.size());
  for (int pass = 0; pass < 3; ++pass) {
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        float s = 0;
        for (int k = -radius; k <= radius; ++k) s += mask[static_cast<size_t>(y * width + std::clamp(x + k, 0, width - 1))];
        tmp[static_cast<size_t>(y * width + x)] = s / static_cast<float>(2 * radius + 1);
      }
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        float s = 0;
        for (int k = -radius; k <= radius; ++k) s += tmp[static_cast<size_t>(std::clamp(y + k, 0, height - 1) * width + x)];
        mask[static_cast<size_t>(y * width + x)] = s / static_cast<float>(2 * radius + 1);
      }
  }
}

void writeBodies(Output& out) {
  const char* bodyNames[kBodyKinds] = {"car", "car2", "car3"};
  const char* shellNames[kBodyKinds] = {"rf", "rf2", "rf3"};
  const char* shadowNames[kBodyKinds] = {"shadow", "shadow2", "shadow3"};
  // One mask holds every slot. It starts at zero, so texels outside all silhouettes end up fully
  // transparent.
  std::vector<float> mask(static_cast<size_t>(kShadowWidth * kShadowHeight), 0.0f);
  for (int kind = 0; kind < kBodyKinds; ++kind) {
    const MeshBuilder body = buildBody(kind);
    out.write(std::string("meshes\\") + bodyNames[kind] + ".dat", encodeCompiledMesh(body.toCompiled(true), true));
    // The shell is derived from the body mesh just built, so it must come after buildBody for the
    // same kind.
    const MeshBuilder shell = buildShell(body);
    out.write(std::string("meshes\\") + shellNames[kind] + ".dat", encodeCompiledMesh(shell.toCompiled(true), true));
    out.write(std::string("meshes\\") + shadowNames[kind] + ".dat",
              encodeCompiledMesh(buildShadow(kind).toCompiled(false), false));
    // Slot index equals body kind, and each kind gets its own wheel set (family B for kind 1).
    drawSilhouette(body, wheelsOfKind(kind), kind, mask);
  }
  // Each slot blurs on its own: the columns are far enough apart that the
  // blur of one never reaches the next's texels in use.
  blur(mask, kShadowWidth, kShadowHeight, 4);
  // The picture has four channels. RGB is a constant near-black 8, and only alpha carries the
  // shadow.
  Picture shadow(kShadowWidth, kShadowHeight, 4);
  for (int y = 0; y < kShadowHeight; ++y)
    for (int x = 0; x < kShadowWidth; ++x) {
      std::uint8_t* p = shadow.at(x, y);
      p[0] = p[1] = p[2] = 8;
      // Alpha = clamp(mask·1.4, 0, 1)·170. For example, mask 0.5 gives 0.7·170 = 119. Any mask
      // from about 0.714 up hits the cap of 170, so even full coverage stays partly see-through.
      p[3] = static_cast<std::uint8_t>(std::clamp(mask[static_cast<size_t>(y * kShadowWidth + x)] * 1.4f, 0.0f, 1.0f) * 170.0f);
    }
  out.write("textures\\sh.tga", encodeTga(shadow));
}

void writeWheelsAndHelmet(Output& out) {
  out.write("meshes\\wheel_pass0.dat", encodeStaticMesh(buildTyre().toStatic(1)));
  out.write("meshes\\wheel_pass1.dat", encodeStaticMesh(buildRim().toStatic(1)));
  out.write("meshes\\helm.dat", encodeStaticMesh(buildHelmet().toStatic(2)));
}

GeneratorRegistration bodies("cars: bodies, shells and shadows", 50, &writeBodies);
GeneratorRegistration wheels("cars: wheels and helmet", 51, &writeWheelsAndHelmet);

}  // namespace
}  // namespace contentgen
