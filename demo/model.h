#pragma once
// The drawable form of one mesh: arrays that the model loader fills, compiled once into
// an OpenGL display list and drawn with two material colours and a diffuse and a bump
// texture.
#include <GL/glew.h>

#include <string>

#include "core/base/kgevector.h"
#include "scene.h"

namespace zevude_2006_11_1 {

class KFbxTexture;

class Model : public SceneElement {
 public:
  // Colours diffuse (1, 1, 1, 1) and specular (0.4, 0.4, 0.4, 1), no display list, no
  // arrays, empty texture paths, texture scale 1.
  Model();

  // Compiles the display list from the arrays: one triangle for every three polygon
  // vertices (a remainder of one or two is left out), each vertex sending its scaled UV
  // (unit 0), tangent (unit 1), binormal (unit 2), normal and control point. The model
  // does not own the arrays; they must be filled and stay valid for this call only.
  // Arrays that are null give (0, 0) UVs, (0, 0, 1) normals, (1, 0, 0, 1) tangents and
  // (0, 1, 0, 0) binormals; a UV index outside the UVs gives (0, 0); a triangle with a
  // control-point index outside the control points is left out, and a console line
  // tells how many were. Call once, with a current OpenGL context.
  void BuildDisplayList();

  // Draws the display list with the material colours and the two textures (units 0 and
  // 1), leaving the OpenGL state as it found it.
  void Draw() override;

  // Binds the cached texture of an image file on a texture unit (0 or 1); an empty path
  // or a file that cannot be loaded binds the white (unit 0) or flat normal (unit 1)
  // stand-in.
  void BindTextures(const std::string& path, int unit);

  int polygonVertexCount = 0;  // N, three per triangle
  int controlPointCount = 0;
  int uvCount = 0;
  const int* polygonVertices = nullptr;  // N control-point indices
  const int* uvIndices = nullptr;        // N UV indices
  KFbxTexture* diffuseTexture = nullptr;  // the toolkit textures the paths came from
  KFbxTexture* bumpTexture = nullptr;
  const KgeVector2* uvs = nullptr;             // uvCount entries
  const KgeTVector* controlPoints = nullptr;   // controlPointCount entries; w is not read
  const KgeTVector* normals = nullptr;         // N entries
  const KgeTVector* tangents = nullptr;        // N entries, w the handedness (+1 or -1)
  const KgeTVector* binormals = nullptr;       // N entries, w 0
  float diffuseColour[4];
  float specularColour[4];
  GLuint displayList = 0;
  float textureScaleU = 1.0f;  // multiply the UVs
  float textureScaleV = 1.0f;
  std::string diffusePath;  // image files for texture units 0 and 1
  std::string bumpPath;
};

}  // namespace zevude_2006_11_1
