// The working state of one glTF write: the document (libtinygltf's model)
// built from a scene, and the steps that build it. Private to the glTF
// subsystem (it carries libtinygltf types).
#ifndef ZEVUDE_GLTF_INTERNAL_KGLTFWRITERIMPL_H
#define ZEVUDE_GLTF_INTERNAL_KGLTFWRITERIMPL_H

#include <tiny_gltf.h>

#include <cstddef>
#include <cstdint>
#include <array>
#include <map>
#include <memory>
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
  // Per take, the node's nine transform curves there (translation,
  // rotation, scaling; X, Y, Z): null where missing, and all null where
  // the node has no take of that name (its default take is not the take's).
  std::vector<std::array<KFCurve*, 9>> mCurves;
};

// What a glTF node's placement is over a take, for its channels.
struct GltfChannelValues {
  std::vector<GltfTrs> mValues;  // one per time of the take
};

// The largest view the writer makes, in bytes (see GltfWriterImpl::AddData).
constexpr size_t kGltfViewLimit = size_t(1) << 30;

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
  // The data of the buffer lies in a few views, each holding one kind of
  // data as glTF asks (vertex attributes of one stride, indices, animation
  // keys, inverse bind matrices), shared by every accessor of that kind; an
  // image has a view of its own. A view's bytes gather in memory of their
  // own while the document is built and go to the buffer once, when it ends
  // (TakeBuffer).
  enum class Data { eVertices, eIndices, eKeys, eBindMatrices, eImage };
  // pLength bytes for the data of kind pKind (vertex data: pStride bytes an
  // element, a multiple of 4), at the end of the view that holds that kind
  // (made when there is none yet, or when the view would grow past
  // kGltfViewLimit), on a four-byte boundary. The bytes to fill (every one
  // of them; they stay where they are until TakeBuffer), the view and the
  // offset in it.
  unsigned char* AddData(Data pKind, size_t pStride, size_t pLength, int& pView, size_t& pOffset);
  // The buffer of the document from the views' bytes, each view on a
  // four-byte boundary, its offset and length set; no buffer when there is
  // no data.
  void TakeBuffer();
  // A new accessor over pCount elements at pOffset of the view pView.
  int AddAccessor(int pView, size_t pOffset, int pComponentType, int pType, size_t pCount);
  // A float accessor of pCount elements of pType from pValues, in the view
  // of pKind (vertex data: tightly packed, the element's size as stride);
  // with pBounds the min and max of the written floats.
  int AddFloatAccessor(const float* pValues, size_t pCount, int pType, Data pKind, bool pBounds);
  int AddFloatAccessor(const std::vector<float>& pValues, int pType, Data pKind, bool pBounds);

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
  using MaterialKey = std::array<const void*, 9>;
  std::map<MaterialKey, int> mMaterialIndex;
  // The key and index MaterialFor gave last (-1: none yet).
  MaterialKey mLastMaterialKey{};
  int mLastMaterial = -1;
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
  // The views of the buffer's data, in the order they were made: the kind
  // and stride of each, whether it still takes data, its size so far and
  // its bytes in pieces (each left uninitialised where it is not filled
  // yet, and never moved: a view grows by a new piece).
  struct ViewPiece {
    std::unique_ptr<unsigned char[]> mBytes;
    size_t mUsed = 0;
    size_t mRoom = 0;
  };
  struct ViewData {
    Data mKind;
    size_t mStride;
    int mView;
    bool mOpen = true;
    size_t mSize = 0;
    std::vector<ViewPiece> mPieces;
  };
  std::vector<ViewData> mViewData;
  // The largest a view grows to: libtinygltf prints an accessor's offset
  // in its view as an int (a test lowers it).
  size_t mViewLimit = kGltfViewLimit;
  // Scratch of the mesh writer, kept from mesh to mesh: float values,
  // indices, a primitive's vertices (their attributes side by side as they
  // are written), and per vertex its point, the corner and polygon it was
  // first made from and the next vertex of the same point; per point its
  // first vertex; per corner of a polygon its vertex; the polygons of a
  // mesh by primitive; the triangulation pattern of each polygon size met.
  std::vector<float> mFloats;
  std::vector<uint32_t> mIndices;
  std::vector<float> mRows;
  std::vector<int> mVertexPoint, mVertexCorner, mVertexPolygon, mNextOfPoint, mFirstOfPoint, mCornerVertex;
  std::vector<int> mPolygonList, mPolygonSorted;
  std::vector<std::vector<int>> mPatterns;
};

}  // namespace zevude_2006_11_1

#endif
