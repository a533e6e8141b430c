#pragma once
// The demo's road into the scene-file toolkit: imports the city model through the
// toolkit's importer, prints a report of what it finds, and turns every mesh directly
// under the scene's root into a Model with per-polygon-vertex normals, UVs, tangents
// and binormals, its diffuse and bump texture files and a display list.
#include <memory>
#include <string>
#include <vector>

#include "core/base/kgevector.h"
#include "model.h"

namespace zevude_2006_11_1 {

class KFbxMesh;
class KFbxScene;
class KFbxTexture;
class KZevUdeManager;

class ModelLoader {
 public:
  // The model file and the folder its texture names are relative to, as seen from the
  // demo's working folder (build/demo).
  static const char kModelPath[];
  static const char kTextureFolder[];

  // A loader that imports pPath into pScene with objects made by pManager; texture
  // paths are pTextureFolder followed by the texture's relative file name. The
  // manager and the scene must outlive the loader; the models it makes belong to it.
  ModelLoader(KZevUdeManager* pManager, KFbxScene* pScene, std::string pPath = kModelPath,
              std::string pTextureFolder = kTextureFolder);
  ~ModelLoader();
  ModelLoader(const ModelLoader&) = delete;
  ModelLoader& operator=(const ModelLoader&) = delete;

  // Runs LoadScene; when it fails prints the loader's error line. Either way returns
  // the models made so far (CopyLoadedElements). Needs a current OpenGL context.
  std::vector<SceneElement*> Load();
  // Imports the file into the scene, then initialises and imports it once more; when
  // that second pair succeeds, prints what it finds and converts the meshes under the
  // root. False when the first initialisation or the first import fails.
  bool LoadScene();
  // The models made so far, in the order of the root's children.
  std::vector<SceneElement*> CopyLoadedElements() const;

  // Turns one mesh into a model (the steps of the walk after "Child is a mesh").
  void ConvertMesh(KFbxMesh* pMesh);
  // Prints the materials of every layer of a mesh.
  static void PrintMaterials(KFbxMesh* pMesh);
  // Makes the tangents and binormals of the current mesh's triangles from its
  // positions, UVs and normals.
  void BuildMeshArrays();

  // Report lines, each ended by a line end on standard output.
  static void PrintLabeledText(const char* pLabel, const char* pText, const char* pSuffix);
  static void PrintMaterialIndex(int pIndex);
  // "-INFINITY", "INFINITY", or the value as a float in "%f" form.
  static void PrintLabeledValue(const char* pLabel, double pValue);
  static void PrintLabeledColor(const char* pLabel, double pRed, double pGreen, double pBlue);

  // The arrays of the mesh being converted, one entry per polygon vertex of its
  // triangles (polygons of more corners are fans from their first corner). The
  // tangents carry their handedness (+1 or -1) in w, the binormals 0.
  struct MeshArrays {
    std::vector<int> polygonVertices;
    std::vector<int> uvIndices;  // -1 where the mesh has no indexed UV
    std::vector<KgeTVector> normals;
    std::vector<KgeTVector> tangents;
    std::vector<KgeTVector> binormals;
    const KgeTVector* controlPoints = nullptr;  // the mesh's own, not owned
    int controlPointCount = 0;
    const KgeVector2* uvs = nullptr;  // the mesh's own, not owned
    int uvCount = 0;
  };
  // Before the first mesh, a blank set that BuildMeshArrays may be run on.
  MeshArrays& Current() { return *current_; }
  // The diffuse and bump textures in use: the last found in any mesh so far; null
  // before the first.
  KFbxTexture* DiffuseTexture() const { return diffuseTexture_; }
  KFbxTexture* BumpTexture() const { return bumpTexture_; }

 private:
  struct LoadedModel {
    std::unique_ptr<MeshArrays> arrays;
    std::unique_ptr<Model> model;
  };

  void Walk();

  KZevUdeManager* manager_;
  KFbxScene* scene_;
  std::string path_;
  std::string textureFolder_;
  std::vector<LoadedModel> loaded_;
  MeshArrays blank_;
  MeshArrays* current_ = &blank_;
  KFbxTexture* diffuseTexture_ = nullptr;
  KFbxTexture* bumpTexture_ = nullptr;
};

}  // namespace zevude_2006_11_1
