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

GltfWriterImpl::~GltfWriterImpl() {
  mMeshes.Release();
  if (mSpool) std::fclose(mSpool);
}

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
  std::vector<unsigned char>().swap(mPending);
  std::vector<float>().swap(mFloats);
  std::vector<uint32_t>().swap(mIndices);
}

bool GltfWriterImpl::FlushPendingView() {
  if (mPendingSize == 0 || mSpoolFailed) return !mSpoolFailed;
  if (!mSpool) mSpool = std::tmpfile();
  static const unsigned char kZeros[4] = {0, 0, 0, 0};
  const size_t lPadding = mPendingOffset - mSpooled;
  if (!mSpool || std::fwrite(kZeros, 1, lPadding, mSpool) != lPadding ||
      std::fwrite(mPending.data(), 1, mPendingSize, mSpool) != mPendingSize) {
    mSpoolFailed = true;
    return false;
  }
  mSpooled = mPendingOffset + mPendingSize;
  mPendingSize = 0;
  return true;
}

bool GltfWriterImpl::TakeSpooledBuffer() {
  if (!FlushPendingView()) return false;
  std::vector<unsigned char>& lData = mModel.buffers[0].data;
  lData.resize(mBufferSize);
  if (mSpooled == 0) return true;
  if (std::fflush(mSpool) != 0 || std::fseek(mSpool, 0, SEEK_SET) != 0 ||
      std::fread(lData.data(), 1, mSpooled, mSpool) != mSpooled) {
    return false;
  }
  std::fclose(mSpool);
  mSpool = nullptr;
  return true;
}

unsigned char* GltfWriterImpl::AddView(size_t pLength, int pTarget, int& pView) {
  FlushPendingView();
  const size_t lOffset = (mBufferSize + 3) & ~static_cast<size_t>(3);
  mBufferSize = lOffset + pLength;
  mPendingOffset = lOffset;
  // Room kept from view to view: the caller fills every byte.
  if (mPending.size() < pLength) mPending.resize(pLength);
  mPendingSize = pLength;
  tinygltf::BufferView lView;
  lView.buffer = 0;
  lView.byteOffset = lOffset;
  lView.byteLength = pLength;
  lView.target = pTarget;
  mModel.bufferViews.push_back(lView);
  pView = static_cast<int>(mModel.bufferViews.size()) - 1;
  return mPending.data();
}

int GltfWriterImpl::AddAccessor(int pView, int pComponentType, int pType, size_t pCount) {
  tinygltf::Accessor lAccessor;
  lAccessor.bufferView = pView;
  lAccessor.componentType = pComponentType;
  lAccessor.type = pType;
  lAccessor.count = pCount;
  mModel.accessors.push_back(std::move(lAccessor));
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

int GltfWriterImpl::AddFloatAccessor(const float* pValues, size_t pCount, int pType, int pTarget, bool pBounds) {
  const int lComponents = ComponentsOf(pType);
  const size_t lFloats = pCount * static_cast<size_t>(lComponents);
  int lView = -1;
  unsigned char* lBytes = AddView(lFloats * sizeof(float), pTarget, lView);
  std::memcpy(lBytes, pValues, lFloats * sizeof(float));
  const int lAccessor = AddAccessor(lView, TINYGLTF_COMPONENT_TYPE_FLOAT, pType, pCount);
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

int GltfWriterImpl::AddFloatAccessor(const std::vector<float>& pValues, int pType, int pTarget, bool pBounds) {
  return AddFloatAccessor(pValues.data(), pValues.size() / static_cast<size_t>(ComponentsOf(pType)), pType,
                          pTarget, pBounds);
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
  if (!TakeSpooledBuffer()) return false;
  // An empty buffer is no buffer (glTF's buffers hold a byte at least).
  if (mModel.buffers[0].data.empty()) mModel.buffers.clear();
  return true;
}

}  // namespace zevude_2006_11_1
