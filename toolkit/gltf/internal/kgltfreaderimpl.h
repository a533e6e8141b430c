// The working state of one glTF read: the document as libtinygltf parsed
// it, the checks of everything the reader relies on (libtinygltf checks
// almost nothing), and the steps that build the scene from it. Private to
// the glTF subsystem (it carries libtinygltf types).
#ifndef ZEVUDE_GLTF_INTERNAL_KGLTFREADERIMPL_H
#define ZEVUDE_GLTF_INTERNAL_KGLTFREADERIMPL_H

#include <tiny_gltf.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/base/kstring.h"
#include "gltf/internal/kgltfmath.h"
#include "gltf/internal/kgltfvertextable.h"

namespace zevude_2006_11_1 {

class KFbxMesh;
class KFbxNode;
class KFbxScene;
class KFbxSurfaceMaterial;
class KFbxTexture;
class KFbxTakeNode;
class KZevUdeManager;

// What a glTF node becomes in the scene.
enum class GltfNodeUse {
  eNode,          // a toolkit node of its own
  eConversion,    // the writer's root turning the scene's axes and unit: none
  eCompensation,  // the first of a node the writer made two: folded into the second
  eFolded,        // the second of those: the toolkit node, its placement both's
  eAttribute,     // a helper holding an attribute of its parent's toolkit node
                  // (geometric transform, camera or light turn)
  eSkinnedMesh,   // the writer's skinned mesh at the root: the mesh goes to its owner
  eUnused,        // not in the scene read
};

struct GltfReadNode {
  GltfNodeUse mUse = GltfNodeUse::eUnused;
  int mParent = -1;            // the glTF parent
  KFbxNode* mNode = nullptr;   // the toolkit node (for helpers: their owner's)
  GltfMatrix mWorld;           // the static world matrix, the conversion root left out
  bool mWorldMade = false;
};

// Hands the memory of the pBytes bytes at pStart (whole pages) back to the
// system; they read as zeros afterwards.
void GltfReleasePages(void* pStart, size_t pBytes);

// A number of the toolkit's own member pKey of the extras pExtras;
// pFallback when it has none (or not a finite number).
double GltfOwnNumber(const tinygltf::Value& pExtras, const char* pKey, double pFallback);

class GltfReaderImpl {
 public:
  // pFile: the path of the file read (UTF-8), for the files beside it;
  // pMessage gets the lines of what the scene cannot hold.
  GltfReaderImpl(KZevUdeManager& pManager, const std::string& pFile, KString& pMessage);
  ~GltfReaderImpl();
  GltfReaderImpl(const GltfReaderImpl&) = delete;
  GltfReaderImpl& operator=(const GltfReaderImpl&) = delete;

  // Parses the pSize bytes at pBytes (a ".glb" when they start with its
  // magic, else JSON text): false with the reason in mError.
  bool Parse(const unsigned char* pBytes, size_t pSize);
  // Checks what the build relies on: every index in range, every accessor
  // and view inside its buffer, counts that fit their bytes, a node forest,
  // the required extensions known. False with the reason in mError.
  bool Check();
  // Builds pScene; false with the reason in mError (memory, a value out of
  // range found while reading, an image that cannot be placed).
  bool Build(KFbxScene& pScene, double pFrameRate);

  std::string mError;
  // The folder embedded images were written into ("" when none).
  std::string mMediaFolder;

  // Accessor reading (kgltfreaderaccessors.cpp) -------------------------------------
  // The elements of accessor pAccessor as floats, pComponents per element
  // (the accessor's own count of components, which the caller checked),
  // normalised integers decoded, sparse values put in; into pOut (resized).
  void ReadFloats(int pAccessor, std::vector<float>& pOut);
  // The elements of an integer accessor (indices, joints) into pOut.
  void ReadUnsigned(int pAccessor, std::vector<uint32_t>& pOut);
  // Components per element of pAccessor's type.
  static int ComponentsOf(int pType);
  static int ComponentSize(int pComponentType);

  // The steps of Build.
  void ChooseScene();
  bool PlanNodes();
  void SetSceneConvention(KFbxScene& pScene);
  bool MakeNodes(KFbxScene& pScene);
  void PlaceNode(int pIndex);
  void ReadUserProperties(const tinygltf::Node& pGltf, KFbxNode& pNode);
  bool MakeAttributes();
  bool MakeMesh(int pGltfNode, KFbxNode& pOwner, int pMesh, int pSkin);
  void MakeCamera(int pCamera, KFbxNode& pOwner, bool pTurned);
  void MakeLight(int pLight, KFbxNode& pOwner, bool pTurned);
  KFbxSurfaceMaterial* MaterialOf(int pMaterial);
  KFbxTexture* TextureOf(const tinygltf::TextureInfo& pInfo, int pIndex, const tinygltf::ExtensionMap& pExtensions);
  bool ImageFile(int pImage, std::string& pPath, std::string& pRelative);
  bool MakeAnimations(KFbxScene& pScene, double pFrameRate);
  // The glTF world matrix of node pIndex (static pose, conversion root left out).
  const GltfMatrix& World(int pIndex);
  // pNode's local TRS (its matrix split when it has one).
  GltfTrs LocalOf(int pIndex) const;

  // The buffers' memory handed back as the meshes are built: each page
  // (of the buffers' storage) that only meshes read is given back to the
  // system once the last node whose mesh reads it is built; pages that
  // skins' other users, animations or images read stay.
  void PlanBufferRelease();
  void ReleaseAfterNode(int pNode);
  // Calls pUse(buffer, first byte, end byte) for each byte range accessor
  // pAccessor reads.
  template <typename Use>
  void AccessorRanges(int pAccessor, Use pUse) const;

  void Note(const std::string& pKind);
  void ReportNotes();

  KZevUdeManager& mManager;
  std::string mFile;
  std::string mFolder;
  KString& mMessage;
  tinygltf::Model mModel;
  KFbxScene* mScene = nullptr;
  std::vector<GltfReadNode> mNodes;
  std::vector<int> mRoots;  // the roots of the scene read
  int mConversion = -1;     // the writer's conversion root, -1 when none
  double mCentimetresPerUnit = kDefaultCentimetres;
  GltfMatrix mConversionMatrix;
  static constexpr double kDefaultCentimetres = 100.0;
  std::vector<KFbxSurfaceMaterial*> mMaterials;  // by glTF material, made on first use
  std::vector<char> mMaterialMade;
  std::map<std::pair<int, int>, KFbxTexture*> mTextures;  // by (texture, texCoord)
  std::vector<std::string> mImagePaths;  // by image: its file, made on first use
  std::vector<std::string> mImageRelative;
  std::vector<char> mImageMade;
  std::vector<std::string> mMediaNames;  // names taken in the media folder
  std::map<std::string, int> mNotes;
  std::vector<std::string> mNoteOrder;
  // Per mesh node: the toolkit mesh made for it (morph weights animated).
  std::vector<KFbxMesh*> mMeshOfNode;
  // Scratch of the mesh reader, kept from mesh to mesh.
  std::vector<float> mFloats;
  std::vector<uint32_t> mIndices;
  GltfVertexTable mTable;
  // Per buffer, per page: the last node whose mesh reads it (-1: none), or
  // kPinned.
  std::vector<std::vector<int>> mPageLast;
  static constexpr int kPinned = -2;
  // Per node, the runs of pages [mFirst, mEnd) of buffer mBuffer it is the
  // last to read.
  struct PageRun {
    size_t mBuffer, mFirst, mEnd;
  };
  std::map<int, std::vector<PageRun>> mReleases;
};

}  // namespace zevude_2006_11_1

#endif
