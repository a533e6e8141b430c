// The working state of one glTF write: the document (libtinygltf's model)
// built from a scene, and the steps that build it. Private to the glTF
// subsystem (it carries libtinygltf types).
#ifndef ZEVUDE_GLTF_INTERNAL_KGLTFWRITERIMPL_H
#define ZEVUDE_GLTF_INTERNAL_KGLTFWRITERIMPL_H

#include <tiny_gltf.h>

#include <cstdio>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/base/kstring.h"
#include "core/base/ktime.h"
#include "gltf/internal/kgltfmath.h"
#include "io/plugins/kfbxdefaultconvention.h"
#include "io/plugins/kfbxmeshesforfile.h"

namespace zevude_2006_11_1 {

class KFCurve;
class KFbxCluster;
class KFbxMesh;
class KFbxNode;
class KFbxScene;
class KFbxSurfaceMaterial;
class KFbxTakeNode;
class KFbxTexture;
class KFbxWriter;
class KZevUdeManager;

// One take of the scene as the document's animation: its name, the times
// it is sampled at (its span, one frame of the scene's time mode apart, the
// stop included) and the frame rate.
struct GltfTake {
  std::string mName;
  KTime mStart;
  KTime mStop;
  double mFrameRate = 30.0;
  std::vector<KTime> mTimes;
};

// How a toolkit node's placement is written (see kGltfRoleCompensation).
enum class GltfNodeForm {
  eSingle,         // one glTF node: the placement relative to the parent is T * R * S
  eCompensated,    // two: the parent's scale undone, then the node's turn and scale
  eSingularSplit,  // two: the relative placement split as U * S * V^T
};

// A toolkit node and the glTF nodes written for it.
struct GltfNodePlan {
  KFbxNode* mNode = nullptr;
  int mParent = -1;  // the plan of the toolkit parent; -1 under the root node
  GltfNodeForm mForm = GltfNodeForm::eSingle;
  int mFirst = -1;   // the glTF node under the parent's (the compensation node, or the node)
  int mMain = -1;    // the glTF node named as the node: children and attributes hang here
  // The global matrix of the node at the static pose, and per take (index
  // into mTakes) at each of the take's times, or one matrix when neither
  // the node nor an ancestor moves in that take.
  GltfMatrix mStatic;
  std::vector<std::vector<GltfMatrix>> mTakeGlobals;
  // Whether the node or an ancestor moves in each take.
  std::vector<char> mMoves;
};

// What a glTF node's placement is over a take, for its channels.
struct GltfChannelValues {
  std::vector<GltfTrs> mValues;  // one per time of the take
};

class GltfWriterImpl {
 public:
  // pWriter gets the errors; pMessage the warning lines.
  GltfWriterImpl(KZevUdeManager& pManager, KFbxWriter& pWriter, KString& pMessage);
  ~GltfWriterImpl();
  GltfWriterImpl(const GltfWriterImpl&) = delete;
  GltfWriterImpl& operator=(const GltfWriterImpl&) = delete;

  // Builds the document of pScene. pBinary: a .glb (images embedded in the
  // binary chunk); otherwise a .gltf whose buffer is pBinName and whose
  // images are files beside it (mCompanionImages lists them). pFolder: the
  // folder of the written file (for relative image names). False when
  // memory runs out or the scene cannot be written (the writer's error set).
  bool Build(KFbxScene& pScene, bool pBinary, const std::string& pBinName, const std::string& pFolder,
             double pFrameRate);

  // Frees what the build kept besides the document (the sampled matrices,
  // the meshes made for the file, the scratch of the mesh writer), before
  // the document is printed.
  void ReleaseScratch();

  tinygltf::Model mModel;
  // The images a .gltf names beside it: the name wanted, the source file
  // to copy or the PNG bytes made for it, and the document's image (whose
  // uri the write gives once the name is placed).
  struct CompanionImage {
    std::string mName;
    std::string mSource;
    std::vector<unsigned char> mBytes;
    int mImage = -1;
  };
  std::vector<CompanionImage> mCompanionImages;

  // Buffer data ---------------------------------------------------------------------
  // A new buffer view of pLength bytes at the end of the buffer (aligned to
  // 4), with pTarget (0 for none); its bytes to fill (valid until the next
  // AddView), and its index. The views' bytes wait in a scratch file until
  // the build ends, so that the buffer is made once, at its size, rather
  // than grown (and copied) view by view.
  unsigned char* AddView(size_t pLength, int pTarget, int& pView);
  // Writes the view AddView gave last to the scratch file.
  bool FlushPendingView();
  // The buffer's bytes from the scratch file into mModel.buffers[0]; false
  // when they cannot be read back (or written there).
  bool TakeSpooledBuffer();
  // A new accessor over the whole view pView.
  int AddAccessor(int pView, int pComponentType, int pType, size_t pCount);
  // Float accessors of pCount elements of pComponents floats each from
  // pValues; with pBounds the min and max of the written floats.
  int AddFloatAccessor(const float* pValues, size_t pCount, int pType, int pTarget, bool pBounds);
  int AddFloatAccessor(const std::vector<float>& pValues, int pType, int pTarget, bool pBounds);

  // The steps of Build, in its order.
  // Nodes (kgltfwriternodes.cpp).
  void CollectTakes();
  void PlanNodes(KFbxNode* pNode, int pParent);
  void SampleNodes();
  void ChooseForms();
  // The TRS of the first and the main glTF node of pPlan for the global
  // matrices pGlobal (the node's) and pParent (its parent's; identity for
  // a node under the root node).
  void PlacementOf(const GltfNodePlan& pPlan, const GltfMatrix& pGlobal, const GltfMatrix& pParent,
                   GltfTrs& pFirst, GltfTrs& pMain) const;
  void WriteNodes();
  int AddNode(const std::string& pName, int pParentNode, const char* pRole, KFbxNode* pOwner);
  void SetTrs(tinygltf::Node& pNode, const GltfTrs& pTrs);
  void WriteUserProperties(KFbxNode& pNode, tinygltf::Node& pGltfNode);
  // Animation (kgltfwriteranimation.cpp).
  void WriteAnimations();
  void WriteTakeAnimation(size_t pTake, tinygltf::Animation& pAnimation);
  void AddTrsChannels(size_t pTake, const GltfNodePlan& pPlan, int pGltfNode,
                      const std::vector<GltfTrs>& pValues, const GltfTrs& pStatic, bool pFirst,
                      tinygltf::Animation& pAnimation);
  void AddWeightChannel(size_t pTake, KFbxNode& pNode, int pGltfNode, int pTargets,
                        tinygltf::Animation& pAnimation);
  int TimeAccessor(size_t pTake, const std::vector<double>& pSeconds);

  // Attributes.
  void WriteAttributes(GltfNodePlan& pPlan);
  void WriteMesh(GltfNodePlan& pPlan, KFbxMesh& pMesh, int pHolder);
  void WriteCamera(GltfNodePlan& pPlan);
  void WriteLight(GltfNodePlan& pPlan);
  int MaterialFor(KFbxSurfaceMaterial* pMaterial, KFbxTexture* const pTextures[4],
                  const int pTexCoords[4]);
  int TextureFor(KFbxTexture& pTexture, int pTexCoord, tinygltf::TextureInfo& pInfo);
  int ImageFor(KFbxTexture& pTexture);
  void WriteSkins();

  // Messages: each kind once, with a count.
  void Note(const std::string& pKind);
  void ReportNotes();

  KZevUdeManager& mManager;
  KFbxWriter& mWriter;
  KString& mMessage;
  KFbxScene* mScene = nullptr;
  bool mBinary = true;
  std::string mFolder;
  double mFrameRate = 0.0;
  KFbxDefaultConvention mConvention;
  double mMetresPerUnit = 0.01;
  KFbxMeshesForFile mMeshes;
  KTime mStaticTime;
  std::vector<GltfTake> mTakes;
  std::vector<GltfNodePlan> mPlans;
  std::unordered_map<const KFbxNode*, int> mPlanOf;
  std::vector<int> mRootNodes;  // the scene's root nodes
  int mHangRoot = -1;           // the node the top-level nodes hang under (-1: the scene)
  // Skinned meshes waiting for their joints' nodes: the mesh's plan, the
  // glTF mesh node, the mesh written and its clusters.
  struct PendingSkin {
    int mPlan;
    int mGltfNode;
    KFbxMesh* mMesh;
    std::vector<KFbxCluster*> mClusters;
    bool mUnbound;  // some point has no weight
  };
  std::vector<PendingSkin> mSkins;
  // Morphed meshes: the glTF node with the weights and its target count.
  struct MorphHolder {
    KFbxNode* mNode;
    int mGltfNode;
    int mTargets;
  };
  std::vector<MorphHolder> mMorphs;
  // Materials by their key (material, the textures of the four channels
  // written, their UV sets).
  std::map<std::vector<const void*>, int> mMaterialIndex;
  std::map<std::pair<const KFbxTexture*, int>, int> mTextureIndex;
  std::map<const KFbxTexture*, int> mImageIndex;
  std::map<std::string, int> mImageByFile;
  std::map<std::pair<int, int>, int> mSamplerIndex;
  // The time accessors of the take being written, by their times.
  std::map<std::vector<float>, int> mTimeAccessors;
  size_t mTimeAccessorsTake = static_cast<size_t>(-1);
  std::map<std::string, int> mNotes;
  std::vector<std::string> mNoteOrder;
  std::vector<std::string> mUsedExtensions;
  // The views' bytes: the scratch file, the bytes written to it, the
  // buffer's size so far, and the last view, still being filled, with its
  // offset.
  FILE* mSpool = nullptr;
  size_t mSpooled = 0;
  size_t mBufferSize = 0;
  std::vector<unsigned char> mPending;
  size_t mPendingSize = 0;
  size_t mPendingOffset = 0;
  bool mSpoolFailed = false;
  // Scratch of the mesh writer, kept from mesh to mesh.
  std::vector<float> mFloats;
  std::vector<uint32_t> mIndices;
};

}  // namespace zevude_2006_11_1

#endif
