/*
 * Generates flat brick-textured geometry on the CPU and passes it to models for drawing. Boxes are
 * made of rectangles, and each rectangle appends to the mesh's shared arrays, so one mesh can hold
 * many of them. Finish then points the model at those arrays, so it has to come after the last
 * shape is added.
 */
#include "proceduralscene.h"

namespace zevude_2006_11_1 {

namespace {

KgeTVector Cross(const KgeTVector& a, const KgeTVector& b) {
  return KgeTVector(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0);
}

}  // namespace

void ProceduralMesh::AddRectangle(const KgeTVector& centre, const KgeTVector& normal,
                                  const KgeTVector& tangent, double halfU, double halfV,
                                  double tileSize) {
  // With unit, perpendicular normal and tangent, this is a unit vector too, and the corner order
  // below runs counter-clockwise seen from the side the normal points to.
  const KgeTVector binormal = Cross(normal, tangent);
  const int first = static_cast<int>(controlPoints.size());
  const double corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};  // counter-clockwise
  for (const auto& corner : corners) {
    KgeTVector p = centre + tangent * (corner[0] * halfU) + binormal * (corner[1] * halfV);
    p.w = 1.0;
    controlPoints.push_back(p);
    // Taking UVs from position keeps the brick size constant whatever the rectangle's size: with
    // tileSize 4, a wall from y 0 to 8 gets v from 0 to 2.
    uvs.emplace_back(p.DotProduct(tangent) / tileSize, p.DotProduct(binormal) / tileSize);
  }
  // Positions and UVs are stored once per corner, but normals, tangents and binormals once per
  // polygon vertex. A second rectangle has first = 4 and adds indices 4, 5, 6, 4, 6, 7.
  for (int corner : {0, 1, 2, 0, 2, 3}) {
    polygonVertices.push_back(first + corner);
    uvIndices.push_back(first + corner);
    normals.push_back(normal);
    tangents.emplace_back(tangent.x, tangent.y, tangent.z, 1.0);
    binormals.push_back(binormal);
  }
}

void ProceduralMesh::AddBox(double x, double z, double halfWidth, double height,
                            double halfDepth, double tileSize) {
  const double halfHeight = height / 2;
  AddRectangle({x, height, z, 1}, {0, 1, 0, 0}, {1, 0, 0, 0}, halfWidth, halfDepth, tileSize);
  // Each side's tangent is chosen so that normal x tangent is (0, 1, 0), which keeps the bricks
  // upright and makes halfV the half height.
  AddRectangle({x + halfWidth, halfHeight, z, 1}, {1, 0, 0, 0}, {0, 0, -1, 0}, halfDepth,
               halfHeight, tileSize);
  AddRectangle({x - halfWidth, halfHeight, z, 1}, {-1, 0, 0, 0}, {0, 0, 1, 0}, halfDepth,
               halfHeight, tileSize);
  AddRectangle({x, halfHeight, z + halfDepth, 1}, {0, 0, 1, 0}, {1, 0, 0, 0}, halfWidth,
               halfHeight, tileSize);
  AddRectangle({x, halfHeight, z - halfDepth, 1}, {0, 0, -1, 0}, {-1, 0, 0, 0}, halfWidth,
               halfHeight, tileSize);
}

void ProceduralMesh::Finish(const std::string& diffusePath, const std::string& bumpPath) {
  model.polygonVertexCount = static_cast<int>(polygonVertices.size());
  model.controlPointCount = static_cast<int>(controlPoints.size());
  model.uvCount = static_cast<int>(uvs.size());
  // These pointers refer to the vectors' own storage: appending afterwards may reallocate it and
  // leave them dangling.
  model.polygonVertices = polygonVertices.data();
  model.uvIndices = uvIndices.data();
  model.uvs = uvs.data();
  model.controlPoints = controlPoints.data();
  model.normals = normals.data();
  model.tangents = tangents.data();
  model.binormals = binormals.data();
  model.diffusePath = diffusePath;
  model.bumpPath = bumpPath;
  model.BuildDisplayList();
}

std::vector<std::unique_ptr<ProceduralMesh>> MakeProceduralCity() {
  std::vector<std::unique_ptr<ProceduralMesh>> meshes;
  auto ground = std::make_unique<ProceduralMesh>();
  ground->AddRectangle({0, 0, 0, 1}, {0, 1, 0, 0}, {1, 0, 0, 0}, 340, 340, 6.0);
  ground->Finish("../../resource/textures/bricks.png", "../../resource/textures/bricks_relief.png");
  meshes.push_back(std::move(ground));

  // Blocks on a 50-unit grid, offset by half a cell so that the camera's flight passes
  // between them.
  auto boxes = std::make_unique<ProceduralMesh>();
  for (int i = -6; i < 6; ++i) {
    for (int j = -6; j < 6; ++j) {
      const int hash = (i * 7 + j * 13 + 100) % 11;
      // Centres run from -275 to 275 and half sizes stay within 6 to 10, so neighbours are at
      // least 30 units apart and the 340-unit half size of the ground reaches past them.
      boxes->AddBox(25.0 + 50.0 * i, 25.0 + 50.0 * j, 8.0 + hash % 3, 8.0 + 8.0 * (hash % 5),
                    8.0 + (hash + 1) % 3, 4.0);
    }
  }
  boxes->Finish("..\\..\\resource\\textures\\bricks.png",
                "..\\..\\resource\\textures\\bricks_relief.png");
  meshes.push_back(std::move(boxes));
  return meshes;
}

}  // namespace zevude_2006_11_1
