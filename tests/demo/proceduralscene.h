#pragma once
// A small procedural city for checking the renderer without a model file: a brick-paved
// ground and a grid of brick boxes, as models with normals, tangents, binormals and UVs.
#include <memory>
#include <string>
#include <vector>

#include "model.h"

namespace zevude_2006_11_1 {

// The arrays of one model and the model drawn from them.
struct ProceduralMesh {
  std::vector<KgeTVector> controlPoints;
  std::vector<int> polygonVertices;
  std::vector<KgeVector2> uvs;
  std::vector<int> uvIndices;
  std::vector<KgeTVector> normals;
  std::vector<KgeTVector> tangents;
  std::vector<KgeTVector> binormals;
  Model model;

  // Appends a rectangle (two triangles) facing along normal, centred at centre, with
  // half sizes along tangent (the u direction) and along normal x tangent (the v
  // direction); its UVs are its positions on those axes divided by tileSize.
  void AddRectangle(const KgeTVector& centre, const KgeTVector& normal, const KgeTVector& tangent,
                    double halfU, double halfV, double tileSize);
  // Appends the four sides and the top of a box standing on the ground.
  void AddBox(double x, double z, double halfWidth, double height, double halfDepth,
              double tileSize);
  // Hands the arrays to the model with the two texture paths and builds its display list.
  void Finish(const std::string& diffusePath, const std::string& bumpPath);
};

// The ground (texture paths written with "/") and the boxes (paths written with "\\"),
// both with the brick textures of the resource folder, finished and ready to draw.
std::vector<std::unique_ptr<ProceduralMesh>> MakeProceduralCity();

}  // namespace zevude_2006_11_1
