/*
 * Compiles a triangle mesh into an OpenGL display list and draws it with two colours and two
 * textures. BuildDisplayList must run before Draw, with a context current. The list holds the
 * vertex data and texture scales as they were when it was built, while colours and texture paths
 * are read at each Draw.
 */
#include "model.h"

#include <iostream>

#include "texturecache.h"

namespace zevude_2006_11_1 {

namespace {

const KgeVector2 kNoUv(0.0, 0.0);
const KgeTVector kDefaultNormal(0.0, 0.0, 1.0, 0.0);
const KgeTVector kDefaultTangent(1.0, 0.0, 0.0, 1.0);
const KgeTVector kDefaultBinormal(0.0, 1.0, 0.0, 0.0);

// The result is read as four doubles in a row, so the vector's components must lie next to each
// other starting at x. The fallback is returned by address and must outlive the call's use, as the
// constants above do.
const double* Components(const KgeTVector* array, int k, const KgeTVector& fallback) {
  const KgeTVector& v = array != nullptr ? array[k] : fallback;
  return &v.x;
}

}  // namespace

Model::Model()
    : diffuseColour{1.0f, 1.0f, 1.0f, 1.0f}, specularColour{0.4f, 0.4f, 0.4f, 1.0f} {}

void Model::BuildDisplayList() {
  displayList = glGenLists(1);
  glNewList(displayList, GL_COMPILE);
  int skipped = 0;
  // i is one past the triangle's last corner. With 7 corners it takes the values 3 and 6, and the
  // odd corner is left out.
  for (int i = 3; i <= polygonVertexCount; i += 3) {
    // All three corners are checked before glBegin, so a bad index drops the whole triangle
    // instead of leaving it half sent.
    bool inside = controlPoints != nullptr && polygonVertices != nullptr;
    for (int k = i - 3; inside && k < i; ++k) {
      inside = polygonVertices[k] >= 0 && polygonVertices[k] < controlPointCount;
    }
    if (!inside) {
      ++skipped;
      continue;
    }
    glBegin(GL_TRIANGLES);
    for (int k = i - 3; k < i; ++k) {
      // Texture coordinates go through their own index; normals, tangents and binormals are stored
      // per corner and use k directly.
      int uvIndex = uvIndices != nullptr ? uvIndices[k] : -1;
      const KgeVector2& uv = uvs != nullptr && uvIndex >= 0 && uvIndex < uvCount ? uvs[uvIndex] : kNoUv;
      glMultiTexCoord2d(GL_TEXTURE0, textureScaleU * uv.u, textureScaleV * uv.v);
      glMultiTexCoord4dv(GL_TEXTURE1, Components(tangents, k, kDefaultTangent));
      glMultiTexCoord4dv(GL_TEXTURE2, Components(binormals, k, kDefaultBinormal));
      glNormal3dv(Components(normals, k, kDefaultNormal));
      // The position comes last, because glVertex emits the corner with the attributes set so far.
      glVertex3dv(&controlPoints[polygonVertices[k]].x);
    }
    glEnd();
  }
  glEndList();
  if (skipped > 0) {
    std::cout << "[ERROR] [Model] " << skipped
              << " triangles name control points that do not exist; they are not drawn"
              << std::endl;
  }
}

void Model::Draw() {
  // Saves the caller's bindings, enables and matrix mode, which the calls below change; the pop at
  // the end brings them back.
  glPushAttrib(GL_ALL_ATTRIB_BITS);
  glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuseColour);
  glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specularColour);
  glMatrixMode(GL_MODELVIEW);
  BindTextures(diffusePath, 0);
  BindTextures(bumpPath, 1);
  glCallList(displayList);
  glDisable(GL_TEXTURE_2D);
  glPopAttrib();
}

void Model::BindTextures(const std::string& path, int unit) {
  // No file (a model before any texture was named) draws the stand-in without a look-up.
  GLuint texture = path.empty() ? 0 : TextureCache::Get(path);
  // Unit 1 carries the bump map, so its substitute is a flat normal rather than white.
  if (texture == 0) texture = unit == 1 ? TextureCache::FlatNormal() : TextureCache::White();
  glEnable(GL_TEXTURE_2D);
  glActiveTextureARB(GL_TEXTURE0 + unit);
  // These act on the texture bound before ours; the caller's attribute push restores
  // them. The model's own textures carry the same settings from their load.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glBindTexture(GL_TEXTURE_2D, texture);
}

}  // namespace zevude_2006_11_1
