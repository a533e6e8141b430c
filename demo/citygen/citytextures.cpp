/*
 * Computes a colour image and a relief image for each surface kind from formulas and fixed seeds
 * alone, so nothing depends on input files or on the order of calls. MakeCityTextures walks the
 * table in Kinds and hands each entry to Render. Render calls the entry's procedure once per pixel
 * centre, stores the colour and keeps the height, then derives normals from the finished height
 * field. The procedures share hashed noise, grooves and a window shape. Slopes are taken across
 * the tile edge as if the tile repeated, so a pattern that does not meet itself there shows up as
 * a ridge.
 */
#include "citytextures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

namespace zevude_2006_11_1 {

namespace {

// Pixels per side of every texture. The finest noise, Roof's period 32 at its fourth octave, has
// 32 << 3 = 256 cells, exactly one per pixel, so a smaller size would undersample it.
constexpr int kSize = 256;

struct Colour {
  double r, g, b;
};

Colour Mix(Colour a, Colour b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Colour Scale(Colour c, double f) { return {c.r * f, c.g * f, c.b * f}; }

// What a texture procedure gives for one point of the tile (u, v in 0 .. 1).
struct Sample {
  Colour colour;
  double height;  // 1 at the surface, 0 at the deepest relief
};

// Relies on unsigned arithmetic wrapping around, which the language defines, so the pattern is the
// same on every build.
std::uint32_t Hash(std::uint32_t x, std::uint32_t y, std::uint32_t seed) {
  std::uint32_t h = x * 0x8DA6B343u ^ y * 0xD8163841u ^ seed * 0xCB1AB31Fu;
  h ^= h >> 13;
  h *= 0x5BD1E995u;
  h ^= h >> 15;
  return h;
}

// A value in 0 .. 1 for each whole cell.
double CellRandom(int x, int y, std::uint32_t seed) {
  // Keeps the low 16 bits and divides by 65535, not 65536, so both 0 and 1 can occur.
  return (Hash(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), seed) & 0xFFFF) / 65535.0;
}

// Smooth value noise that repeats every period cells; u, v in tile units.
double Noise(double u, double v, int period, std::uint32_t seed) {
  double x = u * period;
  double y = v * period;
  int x0 = static_cast<int>(std::floor(x));
  int y0 = static_cast<int>(std::floor(y));
  double fx = x - x0;
  double fy = y - y0;
  // Cell corners wrap at the period, which makes the right edge match the left. With period 4 and
  // u = 0.9, x is 3.6 and the corners are cells 3 and 4, the latter read as cell 0. The added
  // period keeps negative cells in range too.
  auto corner = [&](int cx, int cy) {
    return CellRandom(((cx % period) + period) % period, ((cy % period) + period) % period, seed);
  };
  // Eases the blend so its slope is zero at cell borders; straight interpolation would leave
  // visible creases there. A fraction of 0.25 becomes 0.0625 * 2.5 = 0.156.
  double sx = fx * fx * (3 - 2 * fx);
  double sy = fy * fy * (3 - 2 * fy);
  double top = corner(x0, y0) + (corner(x0 + 1, y0) - corner(x0, y0)) * sx;
  double bottom = corner(x0, y0 + 1) + (corner(x0 + 1, y0 + 1) - corner(x0, y0 + 1)) * sx;
  return top + (bottom - top) * sy;
}

// Noise of several octaves, in 0 .. 1.
double Fractal(double u, double v, int period, std::uint32_t seed) {
  double sum = 0.0;
  double weight = 0.5;
  double total = 0.0;
  for (int octave = 0; octave < 4; ++octave) {
    // Doubling the period keeps a whole number of cells in the tile, so each octave still repeats.
    // The octaves use the seeds from seed to seed + 3.
    sum += Noise(u, v, period << octave, seed + octave) * weight;
    total += weight;
    weight *= 0.5;
  }
  // The weights add up to only 0.9375, so dividing by their sum restores the full range.
  return sum / total;
}

// Distance (in tile units) of x from the nearest multiple of step.
double FromGrid(double x, double step) {
  double f = std::fmod(x, step);
  // fmod keeps the sign of x, and Concrete passes u - 0.25, which can be negative. For x = -0.1
  // and step 0.5, f becomes 0.4 and the result is 0.1.
  if (f < 0) f += step;
  return std::min(f, step - f);
}

bool Inside(double x, double lo, double hi) { return x >= lo && x <= hi; }

// A groove of the given half width: 1 away from it, falling to depth at its middle.
double Groove(double distance, double halfWidth, double depth) {
  if (distance >= halfWidth) return 1.0;
  double t = distance / halfWidth;
  // The square gives a rounded bottom. Halfway out of a groove of depth 0.4 the height is 0.4 +
  // 0.6 * 0.25 = 0.55.
  return depth + (1.0 - depth) * t * t;
}

// A window in the box [u0, u1] x [v0, v1]: frame, recessed glass and a sill below.
bool Window(double u, double v, double u0, double u1, double v0, double v1, Sample* s) {
  const double frame = 0.025;
  // The sill reaches past the box on three sides, so it has to be tested before points outside the
  // box are turned away.
  if (Inside(u, u0 - 0.03, u1 + 0.03) && Inside(v, v0 - 0.045, v0)) {
    s->colour = {0.78, 0.76, 0.72};  // sill
    s->height = 1.0;
    return true;
  }
  if (!Inside(u, u0, u1) || !Inside(v, v0, v1)) return false;
  // The last term adds an upright bar in the middle, 0.0125 to either side and so as wide as the
  // frame.
  bool onFrame = u < u0 + frame || u > u1 - frame || v < v0 + frame || v > v1 - frame ||
                 std::fabs(u - (u0 + u1) / 2) < frame * 0.5;
  if (onFrame) {
    s->colour = {0.85, 0.85, 0.83};
    s->height = 0.7;
  } else {
    double sky = (v - v0) / (v1 - v0);
    s->colour = Mix({0.16, 0.20, 0.27}, {0.45, 0.52, 0.62}, sky * 0.8);
    s->height = 0.35;
  }
  return true;
}

Sample Road(double u, double v) {
  double grain = Fractal(u, v, 16, 11);
  Sample s{Scale({0.30, 0.30, 0.31}, 0.8 + 0.4 * grain), 0.9 + 0.1 * Noise(u, v, 64, 12)};
  bool edge = Inside(u, 0.04, 0.07) || Inside(u, 0.93, 0.96);
  // Painting only half of v turns the centre line into dashes when the tile repeats along the
  // road.
  bool centre = Inside(u, 0.485, 0.515) && v < 0.5;
  if (edge || centre) {
    s.colour = Scale({0.92, 0.92, 0.88}, 0.9 + 0.1 * grain);
    // Paint lies flat at full height and hides the grain of the surface.
    s.height = 1.0;
  }
  return s;
}

Sample Kerb(double u, double v) {
  double grain = Fractal(u, v, 16, 21);
  Sample s{Scale({0.62, 0.62, 0.64}, 0.85 + 0.3 * grain), 1.0};
  // The minimum lets the joint show only where it is deeper than the grain, which stays between
  // 0.95 and 1.
  s.height = std::min(Groove(FromGrid(u, 0.5), 0.01, 0.5), 0.95 + 0.05 * grain);
  return s;
}

Sample Sidewalk(double u, double v) {
  // Pixel centres stay below 1, so the slab numbers are 0 or 1.
  int slabU = static_cast<int>(u * 2);
  int slabV = static_cast<int>(v * 2);
  double tint = 0.9 + 0.15 * CellRandom(slabU, slabV, 31);
  double grain = Fractal(u, v, 16, 32);
  Sample s{Scale({0.66, 0.64, 0.60}, tint * (0.9 + 0.2 * grain)), 1.0};
  double joint = std::min(FromGrid(u, 0.5), FromGrid(v, 0.5));
  s.height = Groove(joint, 0.012, 0.4) * (0.97 + 0.03 * grain);
  // The dark line is narrower than the groove, so the groove's upper slopes keep the slab's
  // colour.
  if (joint < 0.008) s.colour = Scale(s.colour, 0.6);
  return s;
}

Sample Plaza(double u, double v) {
  int slabU = static_cast<int>(u * 4);
  int slabV = static_cast<int>(v * 4);
  // Four slabs a side is an even number, so the checkerboard carries on across the tile edge.
  bool light = (slabU + slabV) % 2 == 0;
  double grain = Fractal(u, v, 8, 41);
  Colour stone = light ? Colour{0.80, 0.74, 0.64} : Colour{0.58, 0.46, 0.40};
  Sample s{Scale(stone, 0.88 + 0.2 * grain + 0.06 * CellRandom(slabU, slabV, 42)), 1.0};
  double joint = std::min(FromGrid(u, 0.25), FromGrid(v, 0.25));
  s.height = Groove(joint, 0.008, 0.5) * (0.97 + 0.03 * grain);
  if (joint < 0.005) s.colour = Scale(s.colour, 0.55);
  return s;
}

Sample Brick(double u, double v) {
  Sample s{};
  if (Window(u, v, 0.28, 0.72, 0.3, 0.82, &s)) return s;
  const double rows = 14.0;
  int row = static_cast<int>(v * rows);
  // Odd rows shift by half a brick. The row count must stay even: row 13 then meets row 0 of the
  // next tile with the shift still alternating.
  double offset = row % 2 == 0 ? 0.0 : 0.125;
  double along = u + offset;
  int brick = static_cast<int>(std::floor(along * 4));
  // A shifted row ends in a brick cut by the tile edge. At u = 0.95, along is 1.075 and brick is
  // 4; the mask makes it 0, the same tint as its other half at the left.
  double tint = CellRandom(brick & 3, row, 51);
  double grain = Fractal(u, v, 16, 52);
  s.colour = Scale(Mix({0.55, 0.22, 0.15}, {0.70, 0.36, 0.24}, tint), 0.85 + 0.25 * grain);
  double joint = std::min(FromGrid(v, 1.0 / rows), FromGrid(along, 0.25));
  s.height = Groove(joint, 0.009, 0.55) * (0.96 + 0.04 * grain);
  if (joint < 0.006) s.colour = Scale({0.72, 0.70, 0.66}, 0.9 + 0.1 * grain);
  return s;
}

Sample Concrete(double u, double v) {
  Sample s{};
  double grain = Fractal(u, v, 16, 61);
  // Leaves a concrete pier 0.04 wide at each side of the tile, which joins the neighbouring tile's
  // pier.
  if (Inside(v, 0.33, 0.82) && FromGrid(u, 1.0) > 0.04) {
    // The thick bar falls at u = 0.5, as the pier covers the one at the edge; the thin ones fall
    // at 0.25 and 0.75.
    bool mullion = FromGrid(u, 0.5) < 0.012 || FromGrid(u - 0.25, 0.5) < 0.006;
    if (mullion) {
      s.colour = {0.25, 0.26, 0.28};
      s.height = 0.75;
    } else {
      s.colour = Mix({0.18, 0.23, 0.28}, {0.48, 0.56, 0.64}, (v - 0.33) / 0.49 * 0.8);
      s.height = 0.5;
    }
    return s;
  }
  s.colour = Scale({0.70, 0.70, 0.68}, 0.85 + 0.25 * grain);
  double seam = std::min(FromGrid(u, 0.5), FromGrid(v, 1.0));
  s.height = Groove(seam, 0.006, 0.6) * (0.97 + 0.03 * grain);
  return s;
}

Sample Glass(double u, double v) {
  int panelU = static_cast<int>(u * 2);
  int panelV = static_cast<int>(v * 2);
  double frame = std::min(FromGrid(u, 0.5), FromGrid(v, 0.5));
  Sample s{};
  if (frame < 0.018) {
    s.colour = {0.62, 0.64, 0.66};
    s.height = 1.0;
    return s;
  }
  double tint = CellRandom(panelU, panelV, 71);
  // fmod restarts the gradient in each pane, and the weights keep the blend at 0.9 or less.
  s.colour = Mix({0.25, 0.40, 0.48}, {0.55, 0.70, 0.78}, 0.3 * tint + 0.6 * std::fmod(v * 2, 1.0));
  s.height = 0.8;
  return s;
}

Sample Stone(double u, double v) {
  Sample s{};
  if (Window(u, v, 0.34, 0.66, 0.22, 0.86, &s)) return s;
  const double rows = 8.0;
  int row = static_cast<int>(v * rows);
  // Each row gets its own shift, so the upright joints do not line up.
  double offset = CellRandom(row, 0, 81) * 0.5;
  double along = u + offset;
  int block = static_cast<int>(std::floor(along * 3));
  double grain = Fractal(u, v, 8, 82);
  // The modulo joins blocks cut by the tile edge. With a shift of 0.4, u = 0 gives block 1 and u
  // near 1 gives block 4, which is 1 again.
  s.colour = Scale(Mix({0.74, 0.68, 0.56}, {0.84, 0.79, 0.68}, CellRandom(block % 3, row, 83)),
                   0.88 + 0.2 * grain);
  double joint = std::min(FromGrid(v, 1.0 / rows), FromGrid(along, 1.0 / 3.0));
  s.height = Groove(joint, 0.01, 0.5) * (0.95 + 0.05 * grain);
  return s;
}

Sample Roof(double u, double v) {
  double grain = Fractal(u, v, 32, 91);
  double patch = Noise(u, v, 4, 92);
  Sample s{Scale(Mix({0.24, 0.24, 0.25}, {0.36, 0.34, 0.31}, patch), 0.8 + 0.4 * grain), 1.0};
  double seam = FromGrid(u, 0.25);
  s.height = Groove(seam, 0.01, 0.8) * (0.85 + 0.15 * Noise(u, v, 64, 93));
  return s;
}

struct Kind {
  const char* name;
  std::function<Sample(double, double)> sample;
  double strength;  // how steep the relief's slopes turn the normal
};

// The table's order is also the order of SurfaceKinds and of the textures, so a new kind changes
// both.
const std::vector<Kind>& Kinds() {
  static const std::vector<Kind> kinds = {
      {"road", Road, 2.0},         {"kerb", Kerb, 3.0},         {"sidewalk", Sidewalk, 3.0},
      {"plaza", Plaza, 3.0},       {"brick", Brick, 4.0},       {"concrete", Concrete, 3.0},
      {"glass", Glass, 3.0},       {"stone", Stone, 4.0},       {"roof", Roof, 2.0},
  };
  return kinds;
}

// Clamps first, since a value outside 0 .. 1 would not fit a byte. The middle value 0.5 rounds up
// to 128.
std::uint8_t Byte(double value) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0, 1.0) * 255.0));
}

// Works in two passes, because a pixel's slope needs the heights of neighbours on all four sides.
// Both images must already be kSize by kSize.
void Render(const Kind& kind, RgbaImage* colour, RgbaImage* relief) {
  std::vector<double> height(static_cast<std::size_t>(kSize) * kSize);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      Sample s = kind.sample((x + 0.5) / kSize, (y + 0.5) / kSize);
      std::uint8_t* p = colour->At(x, y);
      p[0] = Byte(s.colour.r);
      p[1] = Byte(s.colour.g);
      p[2] = Byte(s.colour.b);
      p[3] = 255;
      height[y * kSize + x] = std::clamp(s.height, 0.0, 1.0);
    }
  }
  // Wraps one step past either edge: x = -1 reads column 255 and x = 256 reads column 0.
  auto h = [&](int x, int y) { return height[((y + kSize) % kSize) * kSize + (x + kSize) % kSize]; };
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      // The difference spans two pixels and is not divided by their distance, so strength is tied
      // to kSize. With strength 3 and a rise of 0.25, nx is -0.75, the length 1.25 and the
      // normal's x -0.6, stored as 0.2 * 255 = 51.
      double nx = -(h(x + 1, y) - h(x - 1, y)) * kind.strength;
      double ny = -(h(x, y + 1) - h(x, y - 1)) * kind.strength;
      double length = std::sqrt(nx * nx + ny * ny + 1.0);
      std::uint8_t* p = relief->At(x, y);
      p[0] = Byte(nx / length * 0.5 + 0.5);
      p[1] = Byte(ny / length * 0.5 + 0.5);
      p[2] = Byte(1.0 / length * 0.5 + 0.5);
      p[3] = Byte(h(x, y));
    }
  }
}

}  // namespace

const std::vector<std::string>& SurfaceKinds() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> list;
    for (const Kind& kind : Kinds()) list.push_back(kind.name);
    return list;
  }();
  return names;
}

std::string DiffuseFile(const std::string& kind) { return kind + ".png"; }
std::string ReliefFile(const std::string& kind) { return kind + "_relief.png"; }

// Adds two entries per kind, so kind i has its colour at 2 * i and its relief right after.
std::vector<CityTexture> MakeCityTextures() {
  std::vector<CityTexture> textures;
  for (const Kind& kind : Kinds()) {
    CityTexture colour{DiffuseFile(kind.name), RgbaImage(kSize, kSize)};
    CityTexture relief{ReliefFile(kind.name), RgbaImage(kSize, kSize)};
    Render(kind, &colour.image, &relief.image);
    textures.push_back(std::move(colour));
    textures.push_back(std::move(relief));
  }
  return textures;
}

}  // namespace zevude_2006_11_1
