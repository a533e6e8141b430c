// The glTF writer's frame: the steps of a build, the binary buffer with its
// views and accessors, and the message lines of what glTF cannot hold.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "core/base/kutf8.h"
#include "core/model/kzevudemanager.h"
#include "gltf/internal/kgltfconventions.h"
#include "gltf/internal/kgltfwriterimpl.h"
#include "io/plugins/kfbxnotwritten.h"
#include "io/plugins/kfbxwriter.h"
#include "scene/document/kfbxscene.h"
#include "scene/document/kfbxtakestart.h"
#include "scene/nodes/kfbxnode.h"

namespace zevude_2006_11_1 {

GltfWriterImpl::GltfWriterImpl(KZevUdeManager& pManager, KFbxWriter& pWriter, KString& pMessage)
    : mManager(pManager), mWriter(pWriter), mMessage(pMessage), mMeshes(pManager) {}

GltfWriterImpl::~GltfWriterImpl() { mMeshes.Release(); }

void GltfWriterImpl::Note(const std::string& pKind) {
  auto lFound = mNotes.find(pKind);
  if (lFound == mNotes.end()) {
    mNotes[pKind] = 1;
    mNoteOrder.push_back(pKind);
  } else {
    ++lFound->second;
  }
}

void GltfWriterImpl::ReportNotes() {
  for (const std::string& lKind : mNoteOrder) {
    const int lCount = mNotes[lKind];
    mMessage += (KString(std::to_string(lCount).c_str()) + " x " + lKind.c_str() + "\n");
  }
}

void GltfWriterImpl::ReleaseScratch() {
  std::vector<GltfNodePlan>().swap(mPlans);
  std::vector<GltfTake>().swap(mTakes);
  mPlanOf.clear();
  mMeshes.Release();
  std::vector<ViewData>().swap(mViewData);
  std::vector<float>().swap(mFloats);
  std::vector<uint32_t>().swap(mIndices);
  std::vector<float>().swap(mRows);
  std::vector<std::vector<int>>().swap(mPatterns);
  for (std::vector<int>* lScratch :
       {&mVertexPoint, &mVertexCorner, &mVertexPolygon, &mNextOfPoint, &mFirstOfPoint, &mCornerVertex, &mPolygonList,
        &mPolygonSorted})
    std::vector<int>().swap(*lScratch);
}

namespace {

// The room of a view's first piece, and the most a piece grows to: a view
// grows by pieces twice the size of the one before, up to that.
constexpr size_t kFirstPieceRoom = size_t(1) << 16;
constexpr size_t kLargestPieceRoom = size_t(1) << 24;

size_t FourAligned(size_t pSize) { return (pSize + 3) & ~static_cast<size_t>(3); }

}  // namespace

unsigned char* GltfWriterImpl::AddData(Data pKind, size_t pStride, size_t pLength, int& pView, size_t& pOffset) {
  // The open view of that kind and stride (there are a few), or a new one.
  ViewData* lData = nullptr;
  if (pKind != Data::eImage) {
    for (ViewData& lCandidate : mViewData) {
      if (lCandidate.mOpen && lCandidate.mKind == pKind && lCandidate.mStride == pStride) lData = &lCandidate;
    }
  }
  if (lData && FourAligned(lData->mSize) + pLength > mViewLimit && lData->mSize > 0) {
    lData->mOpen = false;
    lData = nullptr;
  }
  if (!lData) {
    tinygltf::BufferView lView;
    lView.buffer = 0;
    lView.target = pKind == Data::eVertices  ? TINYGLTF_TARGET_ARRAY_BUFFER
                   : pKind == Data::eIndices ? TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER
                                             : 0;
    lView.byteStride = pKind == Data::eVertices ? pStride : 0;
    mModel.bufferViews.push_back(std::move(lView));
    mViewData.emplace_back();
    lData = &mViewData.back();
    lData->mKind = pKind;
    lData->mStride = pStride;
    lData->mView = static_cast<int>(mModel.bufferViews.size()) - 1;
    lData->mOpen = pKind != Data::eImage;
  }
  pView = lData->mView;
  pOffset = FourAligned(lData->mSize);
  // The zeros before the bytes (to a four-byte boundary) and the bytes, in
  // the last piece where they fit, else in a new one.
  const size_t lPadding = pOffset - lData->mSize;
  ViewPiece* lPiece = lData->mPieces.empty() ? nullptr : &lData->mPieces.back();
  if (!lPiece || lPiece->mRoom - lPiece->mUsed < lPadding + pLength) {
    size_t lRoom = lPiece ? std::min(2 * lPiece->mRoom, kLargestPieceRoom) : kFirstPieceRoom;
    if (pKind == Data::eImage) lRoom = 0;
    lRoom = std::max(lRoom, lPadding + pLength);
    lData->mPieces.emplace_back();
    lPiece = &lData->mPieces.back();
    lPiece->mBytes.reset(new unsigned char[lRoom]);
    lPiece->mRoom = lRoom;
  }
  unsigned char* lAt = lPiece->mBytes.get() + lPiece->mUsed;
  std::memset(lAt, 0, lPadding);
  lPiece->mUsed += lPadding + pLength;
  lData->mSize = pOffset + pLength;
  return lAt + lPadding;
}

void GltfWriterImpl::TakeBuffer() {
  size_t lSize = 0;
  for (const ViewData& lData : mViewData) lSize = FourAligned(lSize) + lData.mSize;
  if (lSize == 0) {
    // An empty buffer is no buffer (glTF's buffers hold a byte at least).
    mModel.buffers.clear();
    return;
  }
  // Each view's bytes once into the buffer, each piece freed as soon as its
  // bytes are there.
  std::vector<unsigned char>& lBuffer = mModel.buffers[0].data;
  lBuffer.clear();
  lBuffer.reserve(lSize);
  for (ViewData& lData : mViewData) {
    lBuffer.resize(FourAligned(lBuffer.size()), 0);
    tinygltf::BufferView& lView = mModel.bufferViews[static_cast<size_t>(lData.mView)];
    lView.byteOffset = lBuffer.size();
    lView.byteLength = lData.mSize;
    for (ViewPiece& lPiece : lData.mPieces) {
      lBuffer.insert(lBuffer.end(), lPiece.mBytes.get(), lPiece.mBytes.get() + lPiece.mUsed);
      lPiece.mBytes.reset();
    }
  }
  std::vector<ViewData>().swap(mViewData);
}

int GltfWriterImpl::AddAccessor(int pView, size_t pOffset, int pComponentType, int pType, size_t pCount) {
  tinygltf::Accessor& lAccessor = mModel.accessors.emplace_back();
  lAccessor.bufferView = pView;
  lAccessor.byteOffset = pOffset;
  lAccessor.componentType = pComponentType;
  lAccessor.type = pType;
  lAccessor.count = pCount;
  return static_cast<int>(mModel.accessors.size()) - 1;
}

namespace {

int ComponentsOf(int pType) {
  switch (pType) {
    case TINYGLTF_TYPE_SCALAR:
      return 1;
    case TINYGLTF_TYPE_VEC2:
      return 2;
    case TINYGLTF_TYPE_VEC3:
      return 3;
    case TINYGLTF_TYPE_VEC4:
      return 4;
    case TINYGLTF_TYPE_MAT4:
      return 16;
    default:
      return 1;
  }
}

}  // namespace

int GltfWriterImpl::AddFloatAccessor(const float* pValues, size_t pCount, int pType, Data pKind, bool pBounds) {
  const int lComponents = ComponentsOf(pType);
  const size_t lFloats = pCount * static_cast<size_t>(lComponents);
  int lView = -1;
  size_t lOffset = 0;
  // Vertex data of its own stride; other kinds tightly packed.
  const size_t lStride = pKind == Data::eVertices ? sizeof(float) * static_cast<size_t>(lComponents) : 0;
  unsigned char* lBytes = AddData(pKind, lStride, lFloats * sizeof(float), lView, lOffset);
  std::memcpy(lBytes, pValues, lFloats * sizeof(float));
  const int lAccessor = AddAccessor(lView, lOffset, TINYGLTF_COMPONENT_TYPE_FLOAT, pType, pCount);
  if (pBounds && pCount > 0) {
    std::vector<double>& lMin = mModel.accessors[static_cast<size_t>(lAccessor)].minValues;
    std::vector<double>& lMax = mModel.accessors[static_cast<size_t>(lAccessor)].maxValues;
    lMin.assign(static_cast<size_t>(lComponents), std::numeric_limits<double>::infinity());
    lMax.assign(static_cast<size_t>(lComponents), -std::numeric_limits<double>::infinity());
    for (size_t i = 0; i < lFloats; ++i) {
      const size_t c = i % static_cast<size_t>(lComponents);
      const double lValue = pValues[i];
      if (lValue < lMin[c]) lMin[c] = lValue;
      if (lValue > lMax[c]) lMax[c] = lValue;
    }
  }
  return lAccessor;
}

int GltfWriterImpl::AddFloatAccessor(const std::vector<float>& pValues, int pType, Data pKind, bool pBounds) {
  return AddFloatAccessor(pValues.data(), pValues.size() / static_cast<size_t>(ComponentsOf(pType)), pType, pKind,
                          pBounds);
}

bool GltfWriterImpl::Build(KFbxScene& pScene, bool pBinary, const std::string& pBinName,
                           const std::string& pFolder, double pFrameRate) {
  mScene = &pScene;
  mBinary = pBinary;
  mFolder = pFolder;
  mFrameRate = pFrameRate;
  mConvention = KFbxDefaultConvention(pScene);
  mStaticTime = GetCurrentTakeStartTime(pScene);
  mModel = tinygltf::Model();
  mModel.asset.version = "2.0";
  mModel.asset.generator = "zevude toolkit glTF writer";
  mModel.buffers.resize(1);
  if (!pBinary) mModel.buffers[0].uri = pBinName;

  KFbxNode* lRoot = pScene.GetRootNode();
  if (!lRoot) return false;
  PlanNodes(lRoot, -1);
  // Room for what most nodes make (a glTF node, a mesh of a primitive, its
  // accessors and one of a channel), so that these large records are not
  // moved as the lists grow.
  mModel.nodes.reserve(mPlans.size() + 1);
  mModel.meshes.reserve(mPlans.size());
  mModel.accessors.reserve(4 * mPlans.size());
  CollectTakes();
  SampleNodes();
  ChooseForms();
  WriteNodes();
  for (GltfNodePlan& lPlan : mPlans) WriteAttributes(lPlan);
  WriteSkins();
  WriteAnimations();

  // What glTF leaves out, one line per kind.
  const KFbxSceneKindCounts lKinds = CountSceneKinds(pScene);
  ReportNotWritten(mMessage, lKinds.mConstraints, "constraint", "constraints", "glTF", "constraints");
  ReportNotWritten(mMessage, pScene.GetCharacterCount(), "character", "characters", "glTF", "characters");
  ReportNotes();
  mConvention.ReportInvalidAxes(mMessage, "glTF");

  tinygltf::Scene lScene;
  lScene.name = Utf8OrLatin1(pScene.GetName());
  lScene.nodes = mRootNodes;
  if (!lScene.nodes.empty()) {
    mModel.scenes.push_back(std::move(lScene));
    mModel.defaultScene = 0;
  }
  for (const std::string& lExtension : mUsedExtensions) {
    if (std::find(mModel.extensionsUsed.begin(), mModel.extensionsUsed.end(), lExtension) ==
        mModel.extensionsUsed.end())
      mModel.extensionsUsed.push_back(lExtension);
  }
  TakeBuffer();
  return true;
}

}  // namespace zevude_2006_11_1
