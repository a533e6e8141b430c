#pragma once
// A scene of meshes as the city generator describes it, and its FBX 6 text form: every
// mesh hangs under the root with one layer (normals, UVs, a material and a diffuse and
// a bump texture), each part optional so that small test scenes can leave parts out.
#include <array>
#include <string>
#include <vector>

namespace zevude_2006_11_1 {

struct MeshMaterial {
  std::string shadingModel = "Phong";  // "Phong" or "Lambert"
  std::array<double, 3> ambient{0.2, 0.2, 0.2};
  std::array<double, 3> diffuse{0.8, 0.8, 0.8};
  std::array<double, 3> specular{0.2, 0.2, 0.2};
  std::array<double, 3> emissive{0.0, 0.0, 0.0};
  double transparency = 0.0;  // 1 - opacity
  double shininess = 8.0;
  double reflectivity = 0.0;
};

// How a mesh stores its normals.
enum class NormalLayout {
  kNone,                   // no normals element
  kByPolygonVertex,        // one per polygon vertex, direct
  kByControlPoint,         // one per control point, direct
  kByPolygon               // one per polygon, direct
};

struct CityMesh {
  std::string name;                          // without the "Model::" prefix
  std::vector<std::array<double, 3>> points;  // control points
  std::vector<std::vector<int>> polygons;     // control-point indices
  NormalLayout normalLayout = NormalLayout::kByPolygonVertex;
  // By the layout: one per polygon vertex, control point or polygon.
  std::vector<std::array<double, 3>> normals;
  bool hasUvs = true;
  std::vector<std::array<double, 2>> uvs;  // distinct UVs
  std::vector<int> uvIndices;              // one per polygon vertex
  bool hasMaterial = true;
  std::string materialName;  // without the "Material::" prefix
  MeshMaterial material;
  std::string diffuseFile;  // relative file names; empty: no texture of that channel
  std::string bumpFile;
};

// The FBX 6.1 text file of the meshes, in order, with a fixed creation time so that
// the same meshes always give the same bytes. Meshes may share texture files: each file
// is one texture object, named after the file without folder and extension.
std::string WriteFbxScene(const std::vector<CityMesh>& meshes);

// Appends polygon p of a mesh as triangles: a fan from its first corner. Helper for
// generators that keep their faces as quads.
void AppendFan(CityMesh& mesh, const std::vector<int>& corners);

}  // namespace zevude_2006_11_1
