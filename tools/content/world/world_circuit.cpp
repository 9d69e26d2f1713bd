// The circuit's layout, ground and racing lines; see world_circuit.h.
#include "world_circuit.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "content/content_constants.h"
#include "world_noise.h"

namespace contentgen::world {

namespace {

// One piece of the centreline: a straight (angle 0) or an arc turning by
// `angle` degrees (positive to the left) with the given radius. A straight
// marked `closing` has its length solved so that the lap closes.
struct Piece {
  double length;  // straights
  double angle;   // arcs, degrees
  double radius;  // arcs
  bool closing;
};

Piece straight(double length) { return {length, 0, 0, false}; }
Piece closingStraight() { return {0, 0, 0, true}; }
Piece left(double angle, double radius) { return {0, angle, radius, false}; }
Piece right(double angle, double radius) { return {0, -angle, radius, false}; }

// Clockwise lap, starting on the pit straight heading east. The turns sum to
// -360 degrees; the two closing straights make the ends meet.
std::vector<Piece> layoutPieces() {
  return {
      straight(235),      // pit straight
      right(90, 13),      // T1: heavy braking at the end of the straight
      straight(24),
      left(35, 26),       // T2/T3: esses
      right(35, 26),
      closingStraight(),  // run south
      right(80, 46),      // T4: fast sweeper onto the back section
      straight(40),
      right(10, 60),      // T5: kink
      straight(30),
      left(45, 12),       // T6/T7: chicane
      right(90, 12),
      left(45, 12),
      closingStraight(),  // back straight, heading west
      right(90, 12),      // T8
      straight(50),
      right(60, 30),      // T9
      straight(40),
      left(150, 10),      // T10: hairpin
      straight(40),
      right(45, 40),      // T11: fast sweeper
      straight(30),
      right(60, 30),      // T12
      straight(40),
      right(75, 22),      // T13: last corner onto the pit straight
  };
}

double radians(double degrees) { return degrees * kPi / 180.0; }

V2 headingVector(double heading) { return {std::cos(heading), std::sin(heading)}; }

// Walks the pieces with the closing straights at the given lengths; returns
// the end point (the start is the origin, heading east).
V2 walk(const std::vector<Piece>& pieces, double closeA, double closeB, std::vector<TrackSample>* out) {
  V2 pos{0, 0};
  double heading = 0;
  int closingIndex = 0;
  double s = 0;
  auto emit = [&](double curvature) {
    if (!out) return;
    TrackSample t;
    t.s = s;
    t.pos = pos;
    t.dir = headingVector(heading);
    t.left = leftOf(t.dir);
    t.curvature = curvature;
    out->push_back(t);
  };
  for (const Piece& piece : pieces) {
    if (piece.angle == 0) {
      double length = piece.length;
      if (piece.closing) length = closingIndex++ == 0 ? closeA : closeB;
      const int steps = std::max(1, static_cast<int>(std::lround(length / kSampleStep)));
      const double ds = length / steps;
      for (int i = 0; i < steps; ++i) {
        emit(0);
        pos = pos + headingVector(heading) * ds;
        s += ds;
      }
    } else {
      const double sweep = radians(piece.angle);
      const double arc = std::fabs(sweep) * piece.radius;
      const int steps = std::max(1, static_cast<int>(std::lround(arc / kSampleStep)));
      const double dTheta = sweep / steps;
      const double curvature = (sweep > 0 ? 1 : -1) / piece.radius;
      for (int i = 0; i < steps; ++i) {
        emit(curvature);
        // Exact chord of the arc step.
        const double chord = 2 * piece.radius * std::sin(std::fabs(dTheta) / 2);
        pos = pos + headingVector(heading + dTheta / 2) * chord;
        heading += dTheta;
        s += arc / steps;
      }
    }
  }
  return pos;
}

// Direction of travel along closing straight `which` (0 or 1).
V2 closingDirection(const std::vector<Piece>& pieces, int which) {
  double heading = 0;
  int found = 0;
  for (const Piece& piece : pieces) {
    if (piece.closing && found++ == which) return headingVector(heading);
    heading += radians(piece.angle);
  }
  throw std::logic_error("circuit needs two closing straights");
}

double mean(const std::vector<double>& v, int i, int half) {
  const int n = static_cast<int>(v.size());
  double sum = 0;
  for (int k = -half; k <= half; ++k) sum += v[((i + k) % n + n) % n];
  return sum / (2 * half + 1);
}

}  // namespace

const Circuit& Circuit::get() {
  static const Circuit circuit;
  return circuit;
}

Circuit::Circuit() {
  layOut();
  findCorners();
  buildRacingLines();
}

void Circuit::layOut() {
  const std::vector<Piece> pieces = layoutPieces();
  // End point is linear in the two closing lengths: solve end = start.
  const V2 base = walk(pieces, 0, 0, nullptr);
  const V2 da = closingDirection(pieces, 0), db = closingDirection(pieces, 1);
  const double det = cross(da, db);
  const V2 gap = V2{0, 0} - base;
  const double a = cross(gap, db) / det, b = cross(da, gap) / det;
  if (a < 10 || b < 10) throw std::logic_error("circuit pieces do not close: " + std::to_string(a) + " " + std::to_string(b));
  walk(pieces, a, b, &samples_);
  const TrackSample last = samples_.back();
  length_ = last.s + length(samples_.front().pos - last.pos);

  // Centre the circuit on the light map's rectangle.
  double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
  for (const TrackSample& t : samples_) {
    minX = std::min(minX, t.pos.x), maxX = std::max(maxX, t.pos.x);
    minY = std::min(minY, t.pos.y), maxY = std::max(maxY, t.pos.y);
  }
  const V2 shift{content::kLightMapCentreX - (minX + maxX) / 2, content::kLightMapCentreY - (minY + maxY) / 2};
  for (TrackSample& t : samples_) t.pos = t.pos + shift;

  // Gentle curvature changes: average over a few metres so the racing line
  // and the speeds see no jumps at the ends of the arcs.
  std::vector<double> curvature;
  for (const TrackSample& t : samples_) curvature.push_back(t.curvature);
  for (std::size_t i = 0; i < samples_.size(); ++i) samples_[i].curvature = mean(curvature, int(i), 4);

  // Track surface: the natural ground along the centreline, smoothed hard so
  // that the road climbs and falls gently.
  std::vector<double> raw;
  for (const TrackSample& t : samples_) raw.push_back(naturalHeight(t.pos.x, t.pos.y));
  std::vector<double> smooth = raw;
  for (int pass = 0; pass < 3; ++pass) {
    std::vector<double> next(smooth.size());
    for (std::size_t i = 0; i < smooth.size(); ++i) next[i] = mean(smooth, int(i), 60);
    smooth.swap(next);
  }
  for (std::size_t i = 0; i < samples_.size(); ++i) samples_[i].z = smooth[i];

  // Grid for nearest-point queries.
  gridX0_ = content::kLightMapCentreX - 400;
  gridY0_ = content::kLightMapCentreY - 400;
  gridW_ = gridH_ = 80;
  grid_.assign(std::size_t(gridW_) * gridH_, {});
  for (std::size_t i = 0; i < samples_.size(); ++i) {
    const int cx = static_cast<int>((samples_[i].pos.x - gridX0_) / 10);
    const int cy = static_cast<int>((samples_[i].pos.y - gridY0_) / 10);
    grid_[std::size_t(cy) * gridW_ + cx].push_back(static_cast<int>(i));
  }

  // Pit straight: the first piece; start line a fifth of the way along it.
  pitStart_ = 20;
  pitEnd_ = 215;
  startLine_ = 70;
}

double Circuit::wrap(double s) const {
  s = std::fmod(s, length_);
  return s < 0 ? s + length_ : s;
}

double Circuit::delta(double a, double b) const {
  double d = wrap(b - a);
  if (d > length_ / 2) d -= length_;
  return d;
}

TrackSample Circuit::at(double s) const {
  s = wrap(s);
  const auto it = std::upper_bound(samples_.begin(), samples_.end(), s,
                                   [](double v, const TrackSample& t) { return v < t.s; });
  const std::size_t i1 = static_cast<std::size_t>(it - samples_.begin());
  const std::size_t i0 = i1 - 1;
  const TrackSample& a = samples_[i0];
  const TrackSample& b = samples_[i1 % samples_.size()];
  const double sb = i1 == samples_.size() ? length_ : b.s;
  const double t = (s - a.s) / (sb - a.s);
  TrackSample r;
  r.s = s;
  r.pos = a.pos + (b.pos - a.pos) * t;
  r.dir = normalized(a.dir + (b.dir - a.dir) * t);
  r.left = leftOf(r.dir);
  r.curvature = lerp(a.curvature, b.curvature, t);
  r.z = lerp(a.z, b.z, t);
  return r;
}

Circuit::Nearest Circuit::nearest(V2 p) const {
  const int cx = static_cast<int>(std::floor((p.x - gridX0_) / 10));
  const int cy = static_cast<int>(std::floor((p.y - gridY0_) / 10));
  int best = -1;
  double bestD2 = 1e300;
  for (int ring = 0; ring < gridW_; ++ring) {
    for (int y = cy - ring; y <= cy + ring; ++y) {
      for (int x = cx - ring; x <= cx + ring; ++x) {
        if (std::max(std::abs(x - cx), std::abs(y - cy)) != ring) continue;
        if (x < 0 || y < 0 || x >= gridW_ || y >= gridH_) continue;
        for (int i : grid_[std::size_t(y) * gridW_ + x]) {
          const V2 d = samples_[i].pos - p;
          const double d2 = dot(d, d);
          if (d2 < bestD2) bestD2 = d2, best = i;
        }
      }
    }
    // Every unvisited cell is at least `ring` cells away.
    if (best >= 0 && std::sqrt(bestD2) < ring * 10.0) break;
  }
  // Refine on the two segments around the nearest sample.
  const int n = static_cast<int>(samples_.size());
  Nearest result;
  result.distance = 1e300;
  for (int k = -1; k <= 0; ++k) {
    const TrackSample& a = samples_[((best + k) % n + n) % n];
    const TrackSample& b = samples_[(best + k + 1 + n) % n];
    const V2 seg = b.pos - a.pos;
    const double t = clamp01(dot(p - a.pos, seg) / dot(seg, seg));
    const V2 q = a.pos + seg * t;
    const double d = length(p - q);
    if (d < result.distance) {
      result.distance = d;
      result.s = wrap(a.s + t * length(seg));
      const V2 dir = normalized(seg);
      result.lateral = cross(dir, p - q);
      if (std::fabs(result.lateral) < d * 0.999) result.lateral = result.lateral < 0 ? -d : d;
    }
  }
  return result;
}

void Circuit::findCorners() {
  // A corner is a run of samples bending tighter than a 70-unit radius.
  const int n = static_cast<int>(samples_.size());
  int start = -1;
  // Begin the scan on a straight so no corner is split at the wrap.
  int origin = 0;
  while (std::fabs(samples_[origin].curvature) > 1e-6) ++origin;
  for (int k = 0; k <= n; ++k) {
    const int i = (origin + k) % n;
    const double c = samples_[i].curvature;
    const bool bend = std::fabs(c) > 1.0 / 70 && k < n;
    const bool sameTurn = start >= 0 && (c > 0) == (samples_[start].curvature > 0);
    if (bend && start < 0) {
      start = i;
    } else if (start >= 0 && (!bend || !sameTurn)) {
      Corner corner;
      corner.sStart = samples_[start].s;
      const int endIndex = (i - 1 + n) % n;
      corner.sEnd = samples_[endIndex].s;
      corner.sApex = wrap(corner.sStart + delta(corner.sStart, corner.sEnd) / 2);
      corner.turn = samples_[start].curvature > 0 ? 1 : -1;
      double tight = 0;
      for (int j = start; j != i; j = (j + 1) % n) tight = std::max(tight, std::fabs(samples_[j].curvature));
      corner.radius = 1 / tight;
      corners_.push_back(corner);
      start = bend ? i : -1;
    }
  }
}

namespace {
bool within(const Circuit& c, double s, double from, double to) {
  return c.delta(from, s) >= 0 && c.delta(s, to) >= 0;
}
}  // namespace

bool Circuit::kerbAt(double s, int side) const {
  for (const Corner& c : corners_) {
    if (c.radius > 55) continue;
    if (within(*this, s, c.sStart - 4, c.sEnd + 6)) return true;
  }
  (void)side;
  return false;
}

double Circuit::gravelWidth(double s, int side) const {
  for (const Corner& c : corners_) {
    if (c.radius > 55 || c.turn == side) continue;  // gravel on the outside only
    const double run = c.radius < 15 ? 9 : 7;
    if (within(*this, s, c.sStart - 8, c.sEnd + 22)) {
      // Taper in and out over the first and last few units.
      const double in = delta(c.sStart - 8, s), out = delta(s, c.sEnd + 22);
      return run * smoothstep(0, 6, std::min(in, out));
    }
  }
  return 0;
}

double Circuit::barrierOffset(double s, int side) const {
  const double gravel = gravelWidth(s, side);
  if (gravel > 0.5) return kTrackHalfWidth + kKerbWidth + gravel + 2.0;
  if (side == pitSide() && within(*this, s, pitStart_, pitEnd_)) return 4.6;  // pit wall
  return 5.4;
}

double Circuit::levelWidth(double s, int side) const {
  double width = kTrackHalfWidth + kKerbWidth + 4.5;
  width = std::max(width, kTrackHalfWidth + kKerbWidth + gravelWidth(s, side) + 3.5);
  if (side == pitSide() && within(*this, s, pitStart_ - 30, pitEnd_ + 30)) width = 26;
  return width;
}

// ---------------------------------------------------------------------------
// Racing lines.

double Circuit::lineOffset(int k, double s) const {
  const double pos = wrap(s) / kSampleStep;
  const int n = static_cast<int>(offsets_.size());
  const int i0 = static_cast<int>(pos) % n;
  const double t = pos - std::floor(pos);
  return lerp(offsets_[i0][k], offsets_[(i0 + 1) % n][k], t);
}

void Circuit::buildRacingLines() {
  const int n = static_cast<int>(samples_.size());
  const double room = kTrackHalfWidth - 0.32;  // keep the car on the asphalt

  // Ideal line: relax the path toward its neighbours (which straightens it
  // and lowers its curvature) while keeping it on the track. This gives the
  // outside-inside-outside line through every corner.
  std::vector<double> ideal(n, 0.0);
  const int reach = 10;  // samples on each side, 5 units
  for (int iteration = 0; iteration < 600; ++iteration) {
    std::vector<double> next(ideal);
    for (int i = 0; i < n; ++i) {
      const TrackSample& c = samples_[i];
      const int a = (i - reach + n) % n, b = (i + reach) % n;
      const V2 pa = samples_[a].pos + samples_[a].left * ideal[a];
      const V2 pb = samples_[b].pos + samples_[b].left * ideal[b];
      const V2 target = (pa + pb) * 0.5;
      const V2 here = c.pos + c.left * ideal[i];
      next[i] = std::clamp(ideal[i] + 0.6 * dot(target - here, c.left), -room, room);
    }
    ideal.swap(next);
  }
  // Smoothed curvature tells which side is the inside of the coming bend.
  std::vector<double> curvature;
  for (const TrackSample& t : samples_) curvature.push_back(t.curvature);
  std::vector<double> bend(n);
  for (int i = 0; i < n; ++i) bend[i] = std::tanh(mean(curvature, i, 30) * 25);

  offsets_.assign(n, {});
  for (int i = 0; i < n; ++i) {
    const double e = ideal[i];
    offsets_[i][0] = e;                                                 // ideal
    offsets_[i][1] = std::clamp(0.45 * e + 0.6 * room * bend[i], -room, room);   // inside
    offsets_[i][2] = std::clamp(0.45 * e - 0.55 * room * bend[i], -room, room);  // outside
    offsets_[i][3] = std::clamp(0.7 * e + 0.3 * room, -room, room);              // between
  }
  // Smooth the derived lines a little so they change sides gently.
  for (int k = 1; k < 4; ++k) {
    std::vector<double> v(n);
    for (int i = 0; i < n; ++i) v[i] = offsets_[i][k];
    for (int i = 0; i < n; ++i) offsets_[i][k] = mean(v, i, 12);
  }

  // Speed along the ideal line: cornering limit from its radius, then
  // acceleration and braking limits, in arbitrary units first.
  std::vector<double> lineCurv(n);
  for (int i = 0; i < n; ++i) {
    const int a = (i - 4 + n) % n, b = (i + 4) % n;
    const V2 pa = samples_[a].pos + samples_[a].left * ideal[a];
    const V2 pm = samples_[i].pos + samples_[i].left * ideal[i];
    const V2 pb = samples_[b].pos + samples_[b].left * ideal[b];
    // Curvature of the circle through three points.
    const double area2 = cross(pm - pa, pb - pa);
    lineCurv[i] = 2 * area2 / (length(pm - pa) * length(pb - pm) * length(pb - pa));
  }
  const double top = 1.0, grip = 0.0025, accel = 0.003, brake = 0.007;
  std::vector<double> v(n);
  for (int i = 0; i < n; ++i) v[i] = std::min(top, std::sqrt(grip / std::max(1e-9, std::fabs(mean(lineCurv, i, 3)))));
  for (int pass = 0; pass < 2; ++pass) {
    for (int k = 1; k <= n; ++k) {  // accelerate out of corners
      const int i = k % n, p = k - 1;
      v[i] = std::min(v[i], std::sqrt(v[p] * v[p] + 2 * accel * kSampleStep));
    }
    for (int k = n - 1; k >= 0; --k) {  // brake into them
      const int i = k, nx = (k + 1) % n;
      v[i] = std::min(v[i], std::sqrt(v[nx] * v[nx] + 2 * brake * kSampleStep));
    }
  }
  // Time along the lap; scale so that the lap takes 233 segment steps, and
  // place point i where the car is after i steps (from the start line).
  std::vector<double> time(n + 1, 0.0);
  const int startIndex = static_cast<int>(startLine_ / kSampleStep);
  for (int k = 0; k < n; ++k) {
    const int i = (startIndex + k) % n;
    const double ds = (k + 1 < n || true) ? kSampleStep : 0;
    time[k + 1] = time[k] + ds / v[i];
  }
  const double scale = kLineSegments / time[n];
  pointArcs_.clear();
  int k = 0;
  for (int i = 0; i < kLineSegments; ++i) {
    const double target = i / scale;
    while (time[k + 1] < target) ++k;
    const double frac = (target - time[k]) / (time[k + 1] - time[k]);
    pointArcs_.push_back(wrap(startLine_ + (k + frac) * kSampleStep));
  }

  for (int line = 0; line < 4; ++line) {
    std::vector<LinePoint>& points = lines_[line];
    points.clear();
    for (int i = 0; i < kLineSegments; ++i) {
      const double s = pointArcs_[i];
      const TrackSample c = at(s);
      const V2 p = c.pos + c.left * lineOffset(line, s);
      LinePoint point;
      point.pos = {p.x, p.y, c.z + 0.004};
      points.push_back(point);
    }
    // Steering from the turn of the line at each point: the angle of a
    // wheelbase-long chord of the circle through the neighbours, exaggerated
    // so that it reads on screen. The saver negates the stored value, so a
    // left-hander (positive turn) is stored negative.
    for (int i = 0; i < kLineSegments; ++i) {
      const V3 a = points[(i + kLineSegments - 1) % kLineSegments].pos;
      const V3 m = points[i].pos;
      const V3 b = points[(i + 1) % kLineSegments].pos;
      const V2 pa = flat(a), pm = flat(m), pb = flat(b);
      const double c = 2 * cross(pm - pa, pb - pa) / (length(pm - pa) * length(pb - pm) * length(pb - pa));
      const double wheelbase = 0.745;
      const double steer = std::clamp(3.0 * std::atan(wheelbase * c) * 180 / kPi, -24.0, 24.0);
      points[i].steering = static_cast<float>(-steer);
    }
  }
}

// ---------------------------------------------------------------------------
// Ground.

double naturalHeight(double x, double y) {
  // Gentle rolling ground near the circuit...
  double h = 2.2 * std::sin(0.019 * x + 0.7) * std::cos(0.016 * y + 0.3) + 1.3 * std::sin(0.011 * (x + y) + 1.1) +
             0.6 * std::sin(0.031 * x - 0.027 * y + 2.0);
  h += 3.0 * (fractalNoise(x / 90.0, y / 90.0, 3, 7) - 0.5);
  // ...rising into hills toward the horizon, away from the light map.
  const double hx = std::max(0.0, std::fabs(x - content::kLightMapCentreX) - content::kLightMapWidth / 2);
  const double hy = std::max(0.0, std::fabs(y - content::kLightMapCentreY) - content::kLightMapHeight / 2);
  const double out = std::sqrt(hx * hx + hy * hy);
  const double ridge = fractalNoise(x / 140.0, y / 140.0, 4, 11);
  h += smoothstep(40, 300, out) * (18 + 55 * ridge);
  return h;
}

double groundHeight(double x, double y) {
  const double natural = naturalHeight(x, y);
  const Circuit& c = Circuit::get();
  const Circuit::Nearest n = c.nearest({x, y});
  if (n.distance > 60) return natural;
  const int side = n.lateral >= 0 ? 1 : -1;
  const double level = c.levelWidth(n.s, side);
  const double t = smoothstep(level, level + 14, n.distance);
  const double trackLevel = c.at(n.s).z - kGroundBelowTrack;
  return lerp(trackLevel, natural, t);
}

}  // namespace contentgen::world
