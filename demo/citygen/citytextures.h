#pragma once
// The city's textures, made from procedures: for each surface kind a colour texture and
// a relief texture (tangent-space normal in rgb, 0.5 meaning 0; height in alpha, 1 at
// the surface and 0 at the deepest relief). Row y of an image holds v = y / size.
#include <string>
#include <vector>

#include "pngwriter.h"

namespace zevude_2006_11_1 {

struct CityTexture {
  std::string file;  // file name, e.g. "brick.png" or "brick_relief.png"
  RgbaImage image;
};

// The surface kinds, in the order their meshes are written.
const std::vector<std::string>& SurfaceKinds();

// The colour and relief textures of every surface kind, in SurfaceKinds order (colour
// first). The same call always gives the same pixels.
std::vector<CityTexture> MakeCityTextures();

// The file names of a kind's two textures.
std::string DiffuseFile(const std::string& kind);
std::string ReliefFile(const std::string& kind);

}  // namespace zevude_2006_11_1
