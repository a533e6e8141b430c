#include "citylayout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>

#include "citytextures.h"

namespace zevude_2006_11_1 {

namespace {

using Vec3 = std::array<double, 3>;
using Vec2 = std::array<double, 2>;

constexpr double kStreet = -2.0;    // road and plaza level
constexpr double kPavement = -1.75; // sidewalk level, on top of the kerbs
constexpr double kEdge = 350.0;     // the ground reaches this far each way
constexpr double kPlaza = 42.0;     // the plaza: |x| and |z| up to this
constexpr double kSidewalk = 4.0;   // width of the sidewalk round each block
constexpr double kFloor = 4.0;      // storey height; facade textures hold one storey
constexpr double kStreetHalf = 6.0;
constexpr double kAvenueHalf = 16.0;
constexpr double kAvenueEnd = 300.0;  // the landmark block begins here
const double kLines[] = {-250, -170, -90, 0, 90, 170, 250};

enum Kind { kRoad, kKerb, kSidewalkKind, kPlazaKind, kBrick, kConcrete, kGlass, kStone, kRoof, kKinds };

// Deterministic pseudo-random numbers (xorshift).
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  double Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return static_cast<double>(state_ >> 11) / 9007199254740992.0;
  }
  // A multiple of step in [lo, hi].
  double Step(double lo, double hi, double step) {
    lo = std::ceil(lo / step) * step;
    int steps = static_cast<int>(std::floor((hi - lo) / step + 1e-9));
    return lo + step * std::min(steps, static_cast<int>(Next() * (steps + 1)));
  }

 private:
  std::uint64_t state_;
};

// Collects the quads of one mesh, sharing equal control points and UVs.
class MeshBuilder {
 public:
  explicit MeshBuilder(CityMesh* mesh) : mesh_(mesh) {}

  // A quad with corners in counter-clockwise order seen from the front, split into two
  // triangles.
  void Quad(const Vec3 (&p)[4], const Vec3& normal, const Vec2 (&uv)[4]) {
    int points[4];
    int uvs[4];
    for (int i = 0; i < 4; ++i) {
      points[i] = Index(points_, mesh_->points, p[i]);
      uvs[i] = Index(uvIndex_, mesh_->uvs, uv[i]);
    }
    for (const int corner : {0, 1, 2, 0, 2, 3}) {
      mesh_->normals.push_back(normal);
      mesh_->uvIndices.push_back(uvs[corner]);
    }
    mesh_->polygons.push_back({points[0], points[1], points[2]});
    mesh_->polygons.push_back({points[0], points[2], points[3]});
  }

 private:
  template <typename T>
  static int Index(std::map<T, int>& seen, std::vector<T>& list, const T& value) {
    auto found = seen.find(value);
    if (found != seen.end()) return found->second;
    int index = static_cast<int>(list.size());
    seen.emplace(value, index);
    list.push_back(value);
    return index;
  }

  CityMesh* mesh_;
  std::map<Vec3, int> points_;
  std::map<Vec2, int> uvIndex_;
};

struct Rect {
  double x0, z0, x1, z1;
  double Width() const { return x1 - x0; }
  double Depth() const { return z1 - z0; }
  Rect Inset(double d) const { return {x0 + d, z0 + d, x1 - d, z1 - d}; }
};

class CityBuilder {
 public:
  CityBuilder() : random_(0x5eed2026c17ULL) {
    static const char* const kNames[kKinds] = {"Road",     "Kerb",  "Sidewalk", "Plaza", "Brick",
                                               "Concrete", "Glass", "Stone",    "Roof"};
    static const MeshMaterial kMaterials[kKinds] = {
        {"Phong", {0.1, 0.1, 0.1}, {0.35, 0.35, 0.36}, {0.15, 0.15, 0.15}, {0, 0, 0}, 0, 4, 0},
        {"Phong", {0.1, 0.1, 0.1}, {0.62, 0.62, 0.64}, {0.2, 0.2, 0.2}, {0, 0, 0}, 0, 8, 0},
        {"Phong", {0.1, 0.1, 0.1}, {0.66, 0.64, 0.6}, {0.1, 0.1, 0.1}, {0, 0, 0}, 0, 4, 0},
        {"Phong", {0.1, 0.1, 0.1}, {0.75, 0.66, 0.56}, {0.25, 0.25, 0.25}, {0, 0, 0}, 0, 12, 0.05},
        {"Phong", {0.1, 0.1, 0.1}, {0.62, 0.3, 0.2}, {0.1, 0.1, 0.1}, {0, 0, 0}, 0, 6, 0},
        {"Phong", {0.1, 0.1, 0.1}, {0.7, 0.7, 0.68}, {0.2, 0.2, 0.2}, {0, 0, 0}, 0, 10, 0},
        {"Phong", {0.1, 0.1, 0.1}, {0.3, 0.45, 0.52}, {0.9, 0.9, 0.9}, {0, 0, 0}, 0.25, 64, 0.5},
        {"Phong", {0.1, 0.1, 0.1}, {0.8, 0.74, 0.62}, {0.2, 0.2, 0.2}, {0, 0, 0}, 0, 10, 0},
        {"Phong", {0.1, 0.1, 0.1}, {0.3, 0.3, 0.3}, {0.05, 0.05, 0.05}, {0, 0, 0}, 0, 2, 0},
    };
    meshes_.resize(kKinds);
    for (int k = 0; k < kKinds; ++k) {
      CityMesh& mesh = meshes_[k];
      mesh.name = kNames[k];
      mesh.materialName = kNames[k];
      mesh.material = kMaterials[k];
      mesh.diffuseFile = DiffuseFile(SurfaceKinds()[k]);
      mesh.bumpFile = ReliefFile(SurfaceKinds()[k]);
    }
    for (CityMesh& mesh : meshes_) builders_.emplace_back(&mesh);
  }

  std::vector<CityMesh> Build() {
    Roads();
    Plaza();
    Blocks();
    Monument();
    Landmark();
    return meshes_;
  }

 private:
  // A horizontal rectangle facing up at height y; uv gives the UV of a point.
  template <typename UvOf>
  void Flat(Kind kind, const Rect& r, double y, UvOf uv) {
    const Vec3 p[4] = {{r.x0, y, r.z1}, {r.x1, y, r.z1}, {r.x1, y, r.z0}, {r.x0, y, r.z0}};
    const Vec2 t[4] = {uv(r.x0, r.z1), uv(r.x1, r.z1), uv(r.x1, r.z0), uv(r.x0, r.z0)};
    builders_[kind].Quad(p, {0, 1, 0}, t);
  }

  // A vertical wall from (ax, az) to (bx, bz) (left to right seen from the front),
  // from y0 to y1; u runs along the wall in tile units, v up from vBase.
  void Wall(Kind kind, double ax, double az, double bx, double bz, double y0, double y1, double tile,
            double vBase) {
    double length = std::hypot(bx - ax, bz - az);
    Vec3 normal = {-(bz - az) / length, 0, (bx - ax) / length};
    for (double& c : normal) c = c == 0 ? 0 : c;  // no negative zero in the file
    const Vec3 p[4] = {{ax, y0, az}, {bx, y0, bz}, {bx, y1, bz}, {ax, y1, az}};
    double u1 = length / tile;
    double v0 = (y0 - vBase) / tile;
    double v1 = (y1 - vBase) / tile;
    const Vec2 t[4] = {{0, v0}, {u1, v0}, {u1, v1}, {0, v1}};
    builders_[kind].Quad(p, normal, t);
  }

  // The four walls of a box, each seen from outside.
  void Walls(Kind kind, const Rect& r, double y0, double y1, double tile, double vBase) {
    Wall(kind, r.x1, r.z0, r.x0, r.z0, y0, y1, tile, vBase);  // facing -z
    Wall(kind, r.x0, r.z1, r.x1, r.z1, y0, y1, tile, vBase);  // facing +z
    Wall(kind, r.x1, r.z1, r.x1, r.z0, y0, y1, tile, vBase);  // facing +x
    Wall(kind, r.x0, r.z0, r.x0, r.z1, y0, y1, tile, vBase);  // facing -x
  }

  static double AvenueHalf(double z) { return z > 0 ? kAvenueHalf : kStreetHalf; }
  // Half width of the street along x = line at z.
  static double HalfX(double line, double z) { return line == 0 ? AvenueHalf(z) : kStreetHalf; }

  // A road along z (alongZ) or along x: across its width u runs 0 .. 1 over the lane
  // markings; along it v follows the world position, 16 units a tile.
  void RoadSegment(bool alongZ, double centre, double half, double from, double to) {
    if (to <= from) return;
    if (alongZ) {
      Flat(kRoad, {centre - half, from, centre + half, to}, kStreet,
           [&](double x, double z) { return Vec2{(x - centre + half) / (2 * half), z / 16}; });
    } else {
      Flat(kRoad, {from, centre - half, to, centre + half}, kStreet,
           [&](double x, double z) { return Vec2{(z - centre + half) / (2 * half), x / 16}; });
    }
  }

  // A crossing: plain asphalt from the strip between the edge line and the centre line.
  void Crossing(const Rect& r) {
    const double cx = (r.x0 + r.x1) / 2;
    const double cz = (r.z0 + r.z1) / 2;
    Flat(kRoad, r, kStreet, [&](double x, double z) {
      return Vec2{0.25 + (x - cx) / 256, 0.25 + (z - cz) / 256};
    });
  }

  void Roads() {
    // Streets along z, at x = each line.
    for (double x : kLines) {
      double from = -kEdge;
      double end = x == 0 ? kAvenueEnd : kEdge;
      for (double z : kLines) {
        if (x == 0 && z == 0) {
          RoadSegment(true, x, HalfX(x, -1), from, -kPlaza);
          from = kPlaza;
          continue;
        }
        double half = HalfX(x, z);
        RoadSegment(true, x, half, from, z - kStreetHalf);
        Crossing({x - half, z - kStreetHalf, x + half, z + kStreetHalf});
        from = z + kStreetHalf;
      }
      RoadSegment(true, x, HalfX(x, 1), from, end);
    }
    // Streets along x, at z = each line.
    for (double z : kLines) {
      double from = -kEdge;
      for (double x : kLines) {
        if (x == 0 && z == 0) {
          RoadSegment(false, z, kStreetHalf, from, -kPlaza);
          from = kPlaza;
          continue;
        }
        double half = HalfX(x, z);
        RoadSegment(false, z, kStreetHalf, from, x - half);
        from = x + half;
      }
      RoadSegment(false, z, kStreetHalf, from, kEdge);
    }
  }

  void Plaza() {
    Flat(kPlazaKind, {-kPlaza, -kPlaza, kPlaza, kPlaza}, kStreet,
         [](double x, double z) { return Vec2{x / 8, -z / 8}; });
    // Four granite planters in the corners, knee high.
    for (double sx : {-1.0, 1.0}) {
      for (double sz : {-1.0, 1.0}) {
        Rect r{std::min(sx * 31, sx * 38), std::min(sz * 31, sz * 38), std::max(sx * 31, sx * 38),
               std::max(sz * 31, sz * 38)};
        Walls(kKerb, r, kStreet, -1.25, 2, kStreet);
        Flat(kSidewalkKind, r, -1.25, [](double x, double z) { return Vec2{x / 4, -z / 4}; });
      }
    }
  }

  // A block: the sidewalk on its kerb, then its lots of buildings; downtown blocks
  // (round the plaza and at the avenue's end) hold towers only.
  void Block(const Rect& r) {
    Walls(kKerb, r, kStreet, kPavement, 2, kStreet);
    Flat(kSidewalkKind, r, kPavement, [](double x, double z) { return Vec2{x / 4, -z / 4}; });
    const double kDowntown = 90;
    bool downtown = (r.x0 < kDowntown && r.x1 > -kDowntown && r.z0 < kDowntown && r.z1 > -kDowntown) ||
                    (r.z0 > 250 && r.x0 < kDowntown && r.x1 > -kDowntown);
    Lots(r.Inset(kSidewalk), downtown);
  }

  void Blocks() {
    std::vector<double> lines(std::begin(kLines), std::end(kLines));
    lines.insert(lines.begin(), -kEdge);
    lines.push_back(kEdge);
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
      for (std::size_t j = 0; j + 1 < lines.size(); ++j) {
        double za = lines[j], zb = lines[j + 1];
        double z0 = za == -kEdge ? za : za + kStreetHalf;
        double z1 = zb == kEdge ? zb : zb - kStreetHalf;
        double side = (za + zb) / 2;
        double xa = lines[i], xb = lines[i + 1];
        double x0 = xa == -kEdge ? xa : xa + HalfX(xa, side);
        double x1 = xb == kEdge ? xb : xb - HalfX(xb, side);
        Rect cell{x0, z0, x1, z1};
        if (cell.x0 < kPlaza && cell.x1 > -kPlaza && cell.z0 < kPlaza && cell.z1 > -kPlaza) {
          // Next to the plaza: the part beside it and the part beyond it.
          bool east = cell.x0 > 0;
          bool north = cell.z0 > 0;
          Rect beside = east ? Rect{kPlaza, cell.z0, cell.x1, cell.z1}
                             : Rect{cell.x0, cell.z0, -kPlaza, cell.z1};
          Rect beyond = north ? Rect{cell.x0, kPlaza, cell.x1, cell.z1}
                              : Rect{cell.x0, cell.z0, cell.x1, -kPlaza};
          if (east) beyond.x1 = kPlaza; else beyond.x0 = -kPlaza;
          Block(beside);
          Block(beyond);
        } else {
          Block(cell);
        }
      }
    }
  }

  // Splits a lot until its sides are at most 36 units, then builds on each part.
  void Lots(const Rect& r, bool downtown) {
    const double kLargest = 36;
    if (r.Width() > kLargest || r.Depth() > kLargest) {
      bool splitX = r.Width() >= r.Depth();
      double size = splitX ? r.Width() : r.Depth();
      double at = random_.Step(size * 0.35, size * 0.65, 0.5);
      if (splitX) {
        Lots({r.x0, r.z0, r.x0 + at, r.z1}, downtown);
        Lots({r.x0 + at, r.z0, r.x1, r.z1}, downtown);
      } else {
        Lots({r.x0, r.z0, r.x1, r.z0 + at}, downtown);
        Lots({r.x0, r.z0 + at, r.x1, r.z1}, downtown);
      }
      return;
    }
    Building(r.Inset(0.5), downtown);
  }

  void Building(const Rect& r, bool downtown) {
    double pick = random_.Next();
    int storeys;
    if (downtown) {
      storeys = 24 + static_cast<int>(random_.Next() * 20);
    } else if (pick < 0.22) {
      storeys = 1 + static_cast<int>(random_.Next() * 2);  // shops
    } else if (pick < 0.72) {
      storeys = 3 + static_cast<int>(random_.Next() * 5);
    } else if (pick < 0.93) {
      storeys = 8 + static_cast<int>(random_.Next() * 6);
    } else {
      storeys = 15 + static_cast<int>(random_.Next() * 10);  // towers
    }
    static const Kind kFacades[] = {kBrick, kConcrete, kGlass, kStone};
    Kind facade = storeys <= 2 ? (random_.Next() < 0.6 ? kBrick : kStone)
                  : storeys >= 15 ? (random_.Next() < 0.7 ? kGlass : kConcrete)
                                  : kFacades[static_cast<int>(random_.Next() * 4)];
    double top = kPavement + storeys * kFloor;
    double smallest = std::min(r.Width(), r.Depth());
    if (storeys >= 8 && smallest >= 14) {
      // Setbacks: one or two tiers, each 3 units in from the one below.
      int tiers = storeys >= 15 && smallest >= 20 ? 3 : 2;
      Rect tier = r;
      double base = kPavement;
      for (int t = 0; t < tiers; ++t) {
        double height = t + 1 == tiers ? top : kPavement + std::round(storeys * (t + 1.0) / (tiers + 1.0) + 1) * kFloor;
        Box(facade, tier, base, height);
        base = height;
        tier = tier.Inset(3);
      }
    } else {
      Box(facade, r, kPavement, top);
    }
  }

  void Box(Kind facade, const Rect& r, double y0, double y1) {
    Walls(facade, r, y0, y1, kFloor, kPavement);
    Flat(kRoof, r, y1, [](double x, double z) { return Vec2{x / 8, -z / 8}; });
  }

  // A granite gate over the avenue's crossing at z = 250: two pillars with a lintel,
  // open below y = 8 between |x| = 3.5.
  void Monument() {
    const double z0 = 248, z1 = 252;
    for (double s : {-1.0, 1.0}) {
      Rect pillar{s < 0 ? -6.0 : 3.5, z0, s < 0 ? -3.5 : 6.0, z1};
      Walls(kKerb, pillar, kStreet, 8, 2, kStreet);
    }
    Rect lintel{-6.5, z0 - 0.5, 6.5, z1 + 0.5};
    Walls(kKerb, lintel, 8, 11, 2, kStreet);
    auto granite = [](double x, double z) { return Vec2{x / 2, -z / 2}; };
    // The lintel's underside between the pillars, facing down.
    const Vec3 under[4] = {{-3.5, 8, z0 - 0.5}, {3.5, 8, z0 - 0.5}, {3.5, 8, z1 + 0.5}, {-3.5, 8, z1 + 0.5}};
    const Vec2 underUv[4] = {granite(-3.5, z0 - 0.5), granite(3.5, z0 - 0.5), granite(3.5, z1 + 0.5),
                             granite(-3.5, z1 + 0.5)};
    builders_[kKerb].Quad(under, {0, -1, 0}, underUv);
    Rect cap{-5.5, z0, 5.5, z1};
    Walls(kKerb, cap, 11, 11.75, 2, kStreet);
    Flat(kKerb, cap, 11.75, granite);
  }

  // A stone tower of three tiers beyond the avenue's end.
  void Landmark() {
    Rect block{-kAvenueHalf, kAvenueEnd, kAvenueHalf, kEdge};
    Walls(kKerb, block, kStreet, kPavement, 2, kStreet);
    Flat(kSidewalkKind, block, kPavement, [](double x, double z) { return Vec2{x / 4, -z / 4}; });
    Rect tier{-12, 308, 12, 340};
    double base = kPavement;
    for (double top : {98.25, 138.25, 166.25}) {
      Box(kStone, tier, base, top);
      base = top;
      tier = tier.Inset(3);
    }
  }

  Random random_;
  std::vector<CityMesh> meshes_;
  std::vector<MeshBuilder> builders_;
};

}  // namespace

std::vector<CityMesh> MakeCity() { return CityBuilder().Build(); }

}  // namespace zevude_2006_11_1
