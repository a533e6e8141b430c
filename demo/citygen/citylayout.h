#pragma once
// The city model: a street grid with lane-marked roads, kerbs and sidewalks, blocks of
// buildings of varied footprints, heights and facades with roofs of their own, a paved
// plaza at the origin, an avenue north to a gate monument and a landmark tower that
// closes the avenue. Street level is y = -2; the ground reaches 350 units each way.
#include <vector>

#include "citymesh.h"

namespace zevude_2006_11_1 {

// One mesh per surface kind (SurfaceKinds order), triangles with normals and UVs by
// polygon vertex, a Phong material and the kind's colour and relief textures. The same
// call always gives the same meshes.
std::vector<CityMesh> MakeCity();

}  // namespace zevude_2006_11_1
