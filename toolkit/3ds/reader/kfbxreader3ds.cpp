// The 3DS reader's frame: file handling, record fetching, the scene build
// and the release of everything the toolkit made.
#include "3ds/reader/kfbxreader3ds.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <cerrno>
#include <cmath>
#include <cstring>
#include <new>
#include <type_traits>
#include <unordered_set>

#include "3ds/ftk/ftkarena.h"
#include "3ds/ftk/internal/ftkio.h"
#include "3ds/ftkobjects/3dsbgnd.h"
#include "3ds/ftkobjects/3dsiobj.h"
#include "3ds/ftkobjects/motion3ds.h"
#include "core/base/kgecolor.h"
#include "core/base/ksortedmap.h"
#include "core/base/kutf8.h"
#include "core/model/kfbxproperty.h"
#include "core/model/kfbxtypehandle.h"
#include "core/model/kzevudemanager.h"
#include "geometry/layers/kfbxlayer.h"
#include "io/files/kstagedfiles.h"
#include "geometry/mesh/kfbxmesh.h"
#include "io/options/kfbxstreamoptionsformats.h"
#include "scene/attributes/kfbxcamera.h"
#include "scene/attributes/kfbxlight.h"
#include "scene/attributes/kfbxmarker.h"
#include "scene/document/kfbxglobalcamerasettings.h"
#include "scene/document/kfbxgloballightsettings.h"
#include "scene/document/kfbxscene.h"
#include "scene/document/kfbxtakeinfo.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/nodes/kfbxnodeattribute.h"
#include "scene/surface/kfbxsurfacephong.h"
#include "scene/surface/kfbxtexture.h"

namespace zevude_2006_11_1 {

namespace {

const char kTakeName[] = "default take";
const char kRootName[] = "Fbx_Root";
const char kTargetSuffix[] = ".Target";
const char kDummyName[] = "$$$DUMMY";

// Gives the pages the allocator holds free back to the system. The file
// database and the mesh records are freed here while the scene lives in its
// manager's arena, which does not draw from that memory: kept, it would add
// to the read's peak for nothing.
void ReturnFreedMemory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

// Releases every record of pRecords with pRelease and empties the list.
template <typename Record, typename Release>
void ReleaseAll(std::vector<Record*>& pRecords, Release pRelease) {
  for (Record*& lRecord : pRecords) pRelease(&lRecord);
  pRecords.clear();
}

void ReleaseLight(FtkContext& pContext, FtkLight** pLight) {
  if (*pLight) FtkReleaseLight(pContext, pLight);
}

// pName cut to its terminating zero within pSize bytes.
KString BoundedName(const char* pName, size_t pSize) {
  size_t lLength = 0;
  while (lLength < pSize && pName[lLength]) ++lLength;
  return KString(pName, static_cast<int>(lLength));
}

// Names of records to their first position, exact bytes.
class NameIndex {
 public:
  // Records pName (at most pSize bytes) at the next position unless it is
  // known.
  void Add(const char* pName, size_t pSize) {
    mMap.emplace(std::string(pName, BoundedLength(pName, pSize)), mCount);
    ++mCount;
  }
  // The first position of pName; -1 when none.
  int Find(const char* pName, size_t pSize) const {
    const auto lFound = mMap.find(std::string(pName, BoundedLength(pName, pSize)));
    return lFound == mMap.end() ? -1 : lFound->second;
  }

 private:
  static size_t BoundedLength(const char* pName, size_t pSize) {
    size_t lLength = 0;
    while (lLength < pSize && pName[lLength]) ++lLength;
    return lLength;
  }

  std::unordered_map<std::string, int> mMap;
  int mCount = 0;
};

}  // namespace

KFbxReader3DS::KFbxReader3DS(KZevUdeManager& pManager)
    : KFbxReader(pManager),
      mTexture(true),
      mMaterial(true),
      mAnimation(true),
      mMesh(true),
      mLight(true),
      mCamera(true),
      mFilter(false),
      mAmbientLight(true),
      mSmoothGroups(true),
      mReferenceNode(false),
      mRescaling(true),
      mFile(nullptr),
      mOwnsFile(false),
      mDatabase(nullptr),
      mMeshSettings(nullptr),
      mScale(1.0),
      mAmbient{0.0f, 0.0f, 0.0f},
      mBackground{0.0f, 0.0f, 0.0f},
      mScene(nullptr),
      mMaterialTextureMap(nullptr),
      mRoot(nullptr) {}

KFbxReader3DS::~KFbxReader3DS() {
  const FtkArenaScope lOwnMemory(nullptr);
  ReleaseRecords();
  FtkReleaseMeshSettings(&mMeshSettings);
  FtkReleaseDatabase(&mDatabase);
  FileClose();
}

bool KFbxReader3DS::FileOpen(const char* pFileName) {
  // A reader's records are its own, never a write's arena's, even when a
  // write is under way on the thread (they outlive it).
  const FtkArenaScope lOwnMemory(nullptr);
  FtkClearErrors(mContext);
  mError.ClearLastError();
  FileClose();
  // A folder opens as a stream that reads nothing, a FIFO waits for a
  // writer: refused here with why, without being opened.
  const int lError = FileReadError(pFileName);
  if (lError != 0) {
    mError.SetLastError(eFileNotOpened, WithFileReason("File not opened", lError).Buffer());
    return false;
  }
  // The toolkit hands out one record per file name in a context and frees it
  // when any of its holders closes it: the file is held only while Read
  // runs, so that no record outlives the call that opened it.
  bool lListed = false;
  int lOpenError = 0;
  FtkFile* lFile = OpenRecord(pFileName, lListed, lOpenError);
  if (lFile && !lListed) FtkCloseFile(mContext, lFile);
  FtkClearErrors(mContext);
  if (!lFile) {
    mError.SetLastError(eFileNotOpened, WithFileReason("File not opened", lOpenError).Buffer());
    return false;
  }
  mFileName = pFileName;
  return true;
}

FtkFile* KFbxReader3DS::OpenRecord(const char* pFileName, bool& pListed, int& pError) {
  pError = ENOENT;
  pListed = false;
  if (!pFileName || !*pFileName) return nullptr;
  FtkFile* lListed = FtkFindFileByName(mContext, pFileName);
  pListed = lListed != nullptr;
  if (lListed) {
    pError = 0;
    return lListed;
  }
  // Through the one open for reading: a regular file only, never waited on
  // (another program may have put a FIFO at the name since it was looked
  // at), and a refusal says why.
  FILE* lStream = OpenFileForReading(pFileName, pError);
  FtkFile* lFile = lStream ? FtkOpenFile(mContext, pFileName, "rb", lStream) : nullptr;
  if (lFile && (!lFile->mStream || FtkIsErrorPending(mContext))) {
    FtkCloseFile(mContext, lFile);
    lFile = nullptr;
  }
  if (lStream && !lFile) pError = EIO;
  return lFile;
}

bool KFbxReader3DS::FileClose() {
  const FtkArenaScope lOwnMemory(nullptr);
  CloseToolkitFile();
  mFileName.Clear();
  return true;
}

void KFbxReader3DS::CloseToolkitFile() {
  // Only a record Read opened: one listed before belongs to another holder.
  if (mFile && mOwnsFile) FtkCloseFile(mContext, mFile);
  mFile = nullptr;
  mOwnsFile = false;
}

bool KFbxReader3DS::IsFileOpen() { return true; }

KFbxStreamOptions* KFbxReader3DS::GetReadOptions(bool) {
  KFbxStreamOptions3dsReader* lOptions = KFbxStreamOptions3dsReader::Create(&mManager, "");
  if (lOptions) lOptions->Reset();
  return lOptions;
}

void KFbxReader3DS::ReadOptions(KFbxStreamOptions* pOptions) {
  KFbxStreamOptions3dsReader* lOptions = dynamic_cast<KFbxStreamOptions3dsReader*>(pOptions);
  if (!lOptions) {
    mError.SetLastErrorID(eStreamOptionsNotSet);
    return;
  }
  struct Flag {
    const char* mKey;
    bool* mValue;
  };
  const Flag lFlags[] = {{"TEXTURE", &mTexture},        {"MATERIAL", &mMaterial},
                         {"ANIMATION", &mAnimation},    {"MESH", &mMesh},
                         {"LIGHT", &mLight},            {"CAMERA", &mCamera},
                         {"FILTER", &mFilter},          {"AMBIENT LIGHT", &mAmbientLight},
                         {"SMOOTHGROUP", &mSmoothGroups}, {"REFERENCENODE", &mReferenceNode},
                         {"RESCALING", &mRescaling}};
  for (const Flag& lFlag : lFlags) {
    KFbxProperty lOption = lOptions->GetOption(lFlag.mKey);
    bool lValue = *lFlag.mValue;
    if (lOption.IsValid() && lOption.Get(&lValue, eFbxBool)) *lFlag.mValue = lValue;
  }
  KFbxProperty lTake = lOptions->GetOption("TAKE NAME");
  if (lTake.IsValid()) {
    const KString lName(kTakeName);
    lTake.Set(&lName, eFbxString);
  }
}

bool KFbxReader3DS::ToolkitFailed() {
  if (!FtkIsErrorPending(mContext)) return false;
  // One reason, in the user's words (the toolkit's code names stay inside),
  // and where in the file it was met.
  std::string lText = "File is corrupted";
  // A file cut short says so, and before which chunk it ends.
  const std::string lCut = FtkDescribeCutFile(mContext, mDatabase);
  const std::string lReason = lCut.empty() ? FtkErrorReason(mContext) : lCut;
  if (!lReason.empty()) lText += ": " + lReason;
  const std::string lPlace = lCut.empty() ? FtkDescribeFailedChunk(mContext, mDatabase) : std::string();
  if (!lPlace.empty()) lText += (lReason.empty() ? ": " : ", in ") + lPlace;
  mError.SetLastError(eFileCorrupted, lText.c_str());
  return true;
}

bool KFbxReader3DS::Read(KFbxScene& pScene, KFbxStreamOptions* pOptions) {
  const FtkArenaScope lOwnMemory(nullptr);
  FtkClearErrors(mContext);
  mError.ClearLastError();
  // The message speaks of this read only.
  mMessage.Clear();
  mFirstLatin1Name.Clear();
  ReadOptions(pOptions);
  // The file is opened again by name, checked again as FileOpen checked it.
  bool lListed = false;
  int lOpenError = 0;
  mFile = OpenRecord(mFileName.Buffer(), lListed, lOpenError);
  mOwnsFile = mFile && !lListed;
  if (!mFile || !mFile->mStream || FtkIsErrorPending(mContext)) {
    CloseToolkitFile();
    FtkClearErrors(mContext);
    mError.SetLastError(eFileNotOpened, WithFileReason("File not opened", lOpenError ? lOpenError : EIO).Buffer());
    return false;
  }
  mScene = &pScene;
  mScale = mRescaling ? 2.54 : 1.0;
  bool lResult = false;
  FtkInitDatabase(mContext, &mDatabase);
  if (!FtkIsErrorPending(mContext)) FtkReadDatabase(mContext, mFile, mDatabase);
  if (!FtkIsErrorPending(mContext)) {
    const int lType = FtkGetDatabaseType(mDatabase);
    if (lType != FTK_DATABASE_MESH_FILE && lType != FTK_DATABASE_PROJECT_FILE) {
      mError.SetLastError(eFileCorrupted, "Not a 3D Studio mesh file or project");
      ReleaseDatabase();
      return false;
    }
    FtkInitMeshSettings(mContext, &mMeshSettings);
  }
  if (!FtkIsErrorPending(mContext)) FtkGetMeshSettings(mContext, mDatabase, &mMeshSettings);
  if (!ToolkitFailed() && FetchRecords()) {
    lResult = BuildScene(pScene);
  }
  if (!mFirstLatin1Name.IsEmpty()) {
    mMessage += "File \"";
    mMessage += Utf8OrLatin1(mFileName.Buffer()).c_str();
    mMessage += "\" holds names that are not UTF-8: they were read as Latin-1 (the first: \"";
    mMessage += mFirstLatin1Name;
    mMessage += "\")\n";
  }
  SettleUnplacedObjects(pScene);
  const bool lReleased = ReleaseDatabase();
  if (!lReleased && lResult) ToolkitFailed();
  mScene = nullptr;
  return lResult && lReleased;
}

bool KFbxReader3DS::FetchRecords() {
  if (mMeshSettings->mMasterScale > 0.0f && std::isfinite(mMeshSettings->mMasterScale)) {
    mScale *= mMeshSettings->mMasterScale;
  }
  mAmbient = mMeshSettings->mAmbientLight;

  // Fetches every record of one kind in index order; a getter that leaves the
  // record unmade (an index it does not serve) adds nothing.
  auto Fetch = [this](auto& pList, uint32_t pCount, auto pGet, auto pRelease) {
    for (uint32_t i = 0; i < pCount; ++i) {
      typename std::remove_reference_t<decltype(pList)>::value_type lRecord = nullptr;
      pGet(mContext, mDatabase, i, &lRecord);
      if (FtkIsErrorPending(mContext)) {
        if (lRecord) pRelease(&lRecord);
        return false;
      }
      if (lRecord) pList.push_back(lRecord);
    }
    return true;
  };
  // What the getters of one kind of named object give for every index, found
  // in one walk of the named objects: pRead reads one object.
  auto FetchObjects = [this](auto& pList, FtkObjectKind pKind, auto pRead, auto pRelease) {
    for (FtkChunk* lObject : FtkGetObjectsOfKind(mContext, mDatabase, pKind)) {
      typename std::remove_reference_t<decltype(pList)>::value_type lRecord = nullptr;
      pRead(mContext, lObject, &lRecord);
      if (FtkIsErrorPending(mContext)) {
        FtkNoteFailedChunk(mContext, lObject->mId, lObject->mPosition);
        if (lRecord) pRelease(&lRecord);
        return false;
      }
      if (lRecord) pList.push_back(lRecord);
    }
    return !FtkIsErrorPending(mContext);
  };
  auto lReleaseLight = [this](FtkLight** pLight) { ReleaseLight(mContext, pLight); };
  // Each mesh record is read whole (so that a bad one fails the read before
  // the scene is touched) but keeps only its counts, names and matrices: its
  // arrays go at once, and are read again, one mesh at a time, as that mesh
  // is built (CreateNodes). The file's geometry is then never held whole in
  // memory beside the scene.
  mMeshObjects.clear();
  auto lReadMesh = [this](FtkContext& pContext, FtkChunk* pObject, FtkMeshObject** pMesh) {
    FtkReadMeshObject(pContext, pObject, pMesh);
    if (!*pMesh || FtkIsErrorPending(pContext)) return;
    FtkFreeMeshArrays(*pMesh, FTK_ARRAY_ALL);
    mMeshObjects.push_back(pObject);
  };
  bool lOk = FetchObjects(mMeshRecords, FtkObjectKind::Mesh, lReadMesh, FtkReleaseMeshObject);
  if (lOk && mLight) {
    lOk = FetchObjects(mOmniRecords, FtkObjectKind::OmniLight, FtkReadLight, lReleaseLight) &&
          FetchObjects(mSpotRecords, FtkObjectKind::Spotlight, FtkReadLight, lReleaseLight);
  }
  if (lOk && mCamera) {
    lOk = FetchObjects(mCameraRecords, FtkObjectKind::Camera, FtkReadCamera, FtkReleaseCamera);
  }
  if (lOk) {
    lOk = Fetch(mMaterialRecords, FtkGetMaterialCount(mContext, mDatabase), FtkGetMaterial, FtkReleaseMaterial);
  }
  // The keyframer header gives the take's span.
  mHasKeyframerHeader = false;
  if (lOk) {
    FtkKeyframerHeader* lHeader = nullptr;
    if (FtkGetKeyframerHeader(mContext, mDatabase, &lHeader) && lHeader) {
      mHasKeyframerHeader = true;
      mAnimationLength = lHeader->mAnimLength;
      mSegment = lHeader->mSegment;
    }
    FtkReleaseKeyframerHeader(&lHeader);
    lOk = !FtkIsErrorPending(mContext);
  }

  // Keyframer records; without any of a kind, one empty motion per object of
  // that kind, named after it.
  auto AddEmptyMotions = [](auto& pMotions, const auto& pRecords, auto pInit) {
    if (!pMotions.empty()) return;
    for (const auto* lRecord : pRecords) {
      typename std::remove_reference_t<decltype(pMotions)>::value_type lMotion = nullptr;
      pInit(&lMotion);
      if (!lMotion) return;
      std::strncpy(lMotion->mNode.mName, lRecord->mName, sizeof(lMotion->mNode.mName) - 1);
      lMotion->mNode.mName[sizeof(lMotion->mNode.mName) - 1] = 0;
      pMotions.push_back(lMotion);
    }
  };
  if (lOk) {
    lOk =
        Fetch(mObjectMotions, FtkGetObjectMotionCount(mContext, mDatabase), FtkGetObjectMotion, FtkReleaseObjectMotion);
  }
  // The file's keyframer holds nodes: its header's span is the take's.
  const bool lKeyframerNodes = !mObjectMotions.empty();
  if (lOk) {
    AddEmptyMotions(mObjectMotions, mMeshRecords,
                    [this](FtkObjectMotion** pMotion) { FtkInitObjectMotion(mContext, pMotion, 0, 0, 0, 0, 0); });
  }
  // The same for the motions of one node tag (and its target tag).
  auto FetchMotions = [this](auto& pList, uint32_t pTag, uint32_t pTargetTag, bool pTargetRequired, auto pRead,
                             auto pRelease) {
    FtkForEachMotionNode(mContext, mDatabase, pTag, pTargetTag, pTargetRequired,
                         [&](FtkChunk* pNode, FtkChunk* pTarget) {
                           typename std::remove_reference_t<decltype(pList)>::value_type lRecord = nullptr;
                           pRead(mContext, pNode, pTarget, &lRecord);
                           if (FtkIsErrorPending(mContext)) {
                             FtkNoteFailedChunk(mContext, pNode->mId, pNode->mPosition);
                             if (lRecord) pRelease(&lRecord);
                           } else if (lRecord) {
                             pList.push_back(lRecord);
                           }
                         });
    return !FtkIsErrorPending(mContext);
  };
  size_t lLightMotions = 0;
  if (lOk && mLight) {
    lOk = FetchMotions(
              mOmniMotions, LIGHT_NODE_TAG, 0, false,
              [](FtkContext& pContext, FtkChunk* pNode, FtkChunk*, FtkOmniMotion** pMotion) {
                FtkReadOmniMotion(pContext, pNode, pMotion);
              },
              FtkReleaseOmniMotion) &&
          FetchMotions(mSpotMotions, SPOTLIGHT_NODE_TAG, L_TARGET_NODE_TAG, true, FtkReadSpotMotion,
                       FtkReleaseSpotMotion);
    lLightMotions = mOmniMotions.size() + mSpotMotions.size();
    if (lOk) {
      AddEmptyMotions(mOmniMotions, mOmniRecords,
                      [this](FtkOmniMotion** pMotion) { FtkInitOmniMotion(mContext, pMotion, 0, 0); });
      AddEmptyMotions(mSpotMotions, mSpotRecords,
                      [this](FtkSpotMotion** pMotion) { FtkInitSpotMotion(mContext, pMotion, 0, 0, 0, 0, 0, 0); });
    }
  }
  size_t lCameraMotions = 0;
  if (lOk && mCamera) {
    lOk = FetchMotions(mCameraMotions, CAMERA_NODE_TAG, TARGET_NODE_TAG, false, FtkReadCameraMotion,
                       FtkReleaseCameraMotion);
    lCameraMotions = mCameraMotions.size();
    if (lOk) {
      AddEmptyMotions(mCameraMotions, mCameraRecords,
                      [this](FtkCameraMotion** pMotion) { FtkInitCameraMotion(mContext, pMotion, 0, 0, 0, 0); });
    }
  }
  if (!lKeyframerNodes && lLightMotions == 0 && lCameraMotions == 0) mHasKeyframerHeader = false;
  return !ToolkitFailed() && lOk;
}

void KFbxReader3DS::SettleUnplacedObjects(KFbxScene& pScene) {
  for (const MaterialEntry& lEntry : mMaterials) {
    for (KFbxObject* lObject : {static_cast<KFbxObject*>(lEntry.mMaterial),
                                static_cast<KFbxObject*>(lEntry.mTexture1),
                                static_cast<KFbxObject*>(lEntry.mTexture2)}) {
      if (lObject && !lObject->GetScene()) pScene.ConnectSrcObject(lObject);
    }
    for (KFbxTexture* lMap : lEntry.mMaps) {
      if (lMap && !lMap->GetScene()) pScene.ConnectSrcObject(lMap);
    }
  }
  // Attributes before the nodes, which would take their attributes along;
  // each object once.
  std::vector<KFbxObject*> lUnplaced;
  std::unordered_set<KFbxObject*> lSeen;
  auto Collect = [&](KFbxObject* pObject) {
    if (pObject && !pObject->GetScene() && lSeen.insert(pObject).second) lUnplaced.push_back(pObject);
  };
  for (KFbxObject* lObject : mMeshes) Collect(lObject);
  for (KFbxObject* lObject : mOmniLights) Collect(lObject);
  for (KFbxObject* lObject : mSpotLights) Collect(lObject);
  for (KFbxObject* lObject : mSpotTargets) Collect(lObject);
  for (KFbxObject* lObject : mCameras) Collect(lObject);
  for (KFbxObject* lObject : mCameraTargets) Collect(lObject);
  for (const std::vector<MotionNodes>* lNodes : {&mObjectNodes, &mOmniNodes, &mSpotNodes, &mCameraNodes}) {
    for (const MotionNodes& lEntry : *lNodes) {
      Collect(lEntry.mNode);
      Collect(lEntry.mTarget);
    }
  }
  for (const auto& lEntry : mNodeMap) Collect(lEntry.second);
  for (KFbxObject* lObject : lUnplaced) lObject->Destroy();
}

void KFbxReader3DS::ReleaseRecords() {
  ReleaseAll(mMeshRecords, FtkReleaseMeshObject);
  auto lReleaseLight = [this](FtkLight** pLight) { ReleaseLight(mContext, pLight); };
  ReleaseAll(mOmniRecords, lReleaseLight);
  ReleaseAll(mSpotRecords, lReleaseLight);
  ReleaseAll(mCameraRecords, FtkReleaseCamera);
  ReleaseAll(mMaterialRecords, FtkReleaseMaterial);
  ReleaseAll(mObjectMotions, FtkReleaseObjectMotion);
  ReleaseAll(mOmniMotions, FtkReleaseOmniMotion);
  ReleaseAll(mSpotMotions, FtkReleaseSpotMotion);
  ReleaseAll(mCameraMotions, FtkReleaseCameraMotion);
  mMeshObjects.clear();
  mMeshes.clear();
  mMeshPivots.clear();
  mOmniLights.clear();
  mSpotLights.clear();
  mSpotTargets.clear();
  mCameras.clear();
  mCameraTargets.clear();
  mMaterials.clear();
  mObjectNodes.clear();
  mOmniNodes.clear();
  mSpotNodes.clear();
  mCameraNodes.clear();
  delete mMaterialTextureMap;
  mMaterialTextureMap = nullptr;
  mNodeMap.clear();
  mRoot = nullptr;
}

bool KFbxReader3DS::ReleaseDatabase() {
  ReleaseRecords();
  FtkReleaseMeshSettings(&mMeshSettings);
  FtkReleaseDatabase(&mDatabase);
  CloseToolkitFile();
  const bool lClean = !FtkIsErrorPending(mContext);
  // The context outlives the read: leave it clean for the next one.
  FtkClearErrors(mContext);
  return lClean;
}

bool KFbxReader3DS::BuildScene(KFbxScene& pScene) {
  mScene = &pScene;
  if (mAmbientLight) {
    pScene.GetGlobalLightSettings().SetAmbientColor(
        KgeRGBAVector(mAmbient.mRed, mAmbient.mGreen, mAmbient.mBlue, 1.0));
  } else {
    pScene.GetGlobalLightSettings().SetAmbientColor(KgeRGBAVector(0.0, 0.0, 0.0, 1.0));
  }

  FtkBackground* lBackground = nullptr;
  FtkInitBackground(mContext, &lBackground);
  if (lBackground) {
    FtkGetBackground(mContext, mDatabase, &lBackground);
    mBackground = lBackground->mSolidColor;
    FtkReleaseBackground(&lBackground);
  }
  if (ToolkitFailed()) return false;
  // Every record but the meshes' arrays is fetched (each an owned copy): the
  // file's bytes need not stay in memory while the scene grows, and those
  // arrays are read from the file itself, a mesh at a time.
  if (mFile) FtkEndReadBuffer(mFile);
  const KgeTVector lBackgroundColor(mBackground.mRed, mBackground.mGreen, mBackground.mBlue, 1.0);
  KFbxGlobalCameraSettings& lCameraSettings = pScene.GetGlobalCameraSettings();
  for (int i = 0; i < KFbxGlobalCameraSettings::eProducerCount; ++i) {
    if (KFbxCamera* lProducer = lCameraSettings.GetCamera(i)) {
      lProducer->SetDefaultBackgroundColor(lBackgroundColor);
    }
  }

  if (mMaterial && !ImportMaterials()) return false;
  if (!CreateNodes()) return false;
  // The meshes are built: the chunk tree need not stay in memory while the
  // rest of the scene grows.
  FtkReleaseDatabase(&mDatabase);
  mMeshObjects.clear();
  if (!CreateKeyframerNodes()) return false;
  // The mesh and material records have served too (the meshes are built and
  // the nodes named): they go before the animation grows the scene, and the
  // memory the file's records held goes back to the system.
  ReleaseAll(mMeshRecords, FtkReleaseMeshObject);
  for (MaterialEntry& lEntry : mMaterials) lEntry.mRecord = nullptr;
  ReleaseAll(mMaterialRecords, FtkReleaseMaterial);
  ReturnFreedMemory();

  mRoot = pScene.GetRootNode();
  if (!mRoot) return false;
  if (mReferenceNode) {
    KFbxNode* lReference = KFbxNode::Create(&mManager, kRootName);
    if (!lReference) return false;
    mRoot->AddChild(lReference);
    lReference->SetLclScaling(fbxDouble3(mScale, mScale, mScale));
    // Marked as made by the reader: a writer that holds no nulls leaves it
    // out without a word, as it is no node of the file.
    lReference->SetRootMark(true);
    mRoot = lReference;
  }
  BuildHierarchy();
  ConnectMaterials(pScene);

  if (!ImportObjectAnimation() || !ImportOmniAnimation() || !ImportSpotAnimation() ||
      !ImportCameraAnimation()) {
    return false;
  }

  KTime lStart(KTIME_INFINITE), lStop(-KTIME_INFINITE.Get());
  pScene.GetRootNode()->GetAnimationInterval(lStart, lStop);
  const bool lKeys = lStop.Get() != -KTIME_INFINITE.Get() && lStart.Get() != KTIME_INFINITE.Get() &&
                     lStop.Get() > lStart.Get();
  if (mHasKeyframerHeader && (mSegment.mUse ? mSegment.mEnd > mSegment.mBegin : mAnimationLength > 0)) {
    // The file's own span: its active segment, else frame 0 to its length
    // (widened to the last key).
    const uint32_t lFirst = mSegment.mUse ? mSegment.mBegin : 0;
    const uint32_t lLast = mSegment.mUse ? mSegment.mEnd : mAnimationLength;
    const KTime lKeyStop = lStop;
    lStart = KTime(static_cast<kLongLong>(lFirst) * (46186158000LL / 30));
    lStop = KTime(static_cast<kLongLong>(lLast) * (46186158000LL / 30));
    if (!mSegment.mUse && lKeys && lKeyStop.Get() > lStop.Get()) lStop = lKeyStop;
  } else if (!lKeys) {
    // No interval, or only keys at one instant (the one-key curves of lights
    // and cameras): the take spans frames 0 to 150.
    lStart.SetTime(0, 0, 0, 0, 0, 6);
    lStop.SetTime(0, 0, 0, 150, 0, 6);
  }
  // The scene keeps take information only for a take some node has.
  if (!pScene.HasTakeName(kTakeName)) pScene.GetRootNode()->AddTakeNode(kTakeName);
  KFbxTakeInfo lTake;
  lTake.mName = kTakeName;
  lTake.mLocalTimeSpan.Set(lStart, lStop);
  lTake.mReferenceTimeSpan.Set(lStart, lStop);
  if (!pScene.SetTakeInfo(lTake)) {
    mError.SetLastError(eUnidentifiedError, "The take's description could not be kept");
    return false;
  }
  pScene.SetCurrentTake(kTakeName);
  return true;
}

bool KFbxReader3DS::CreateNodes() {
  for (size_t i = 0; i < mMeshRecords.size(); ++i) {
    FtkMeshObject*& lRecord = mMeshRecords[i];
    KFbxMesh* lMesh = KFbxMesh::Create(&mManager, "");
    if (!lMesh) return false;
    // The record's arrays, read again from the file for this mesh only
    // (FetchRecords let them go).
    if (lRecord->mFaceCount > 0 && i < mMeshObjects.size()) {
      FtkReadMeshObject(mContext, mMeshObjects[i], &lRecord);
      if (ToolkitFailed()) return false;
      if (lRecord->mFaceCount > 0) ImportMesh(lRecord, lMesh);
    }
    // Only the record's name is used from here on: its arrays go now rather
    // than beside the whole scene.
    FtkFreeMeshArrays(lRecord, FTK_ARRAY_ALL);
    mMeshes.push_back(lMesh);
    mMeshPivots.push_back(KgeTVector());
  }
  for (size_t i = 0; i < mOmniRecords.size(); ++i) {
    KFbxLight* lLight = KFbxLight::Create(&mManager, "");
    if (!lLight) return false;
    lLight->SetLightType(KFbxLight::ePOINT);
    mOmniLights.push_back(lLight);
  }
  for (FtkLight* lRecord : mSpotRecords) {
    KFbxLight* lLight = KFbxLight::Create(&mManager, "");
    KFbxMarker* lTarget = KFbxMarker::Create(&mManager, "");
    if (!lLight || !lTarget) return false;
    lLight->SetLightType(KFbxLight::eSPOT);
    if (lRecord->mSpot && lRecord->mSpot->mShadowed) lLight->SetCastShadows(true);
    if (lRecord->mSpot && lRecord->mSpot->mProjector && lRecord->mSpot->mProjectorName) {
      lLight->SetGoboFileName(lRecord->mSpot->mProjectorName);
    }
    mSpotLights.push_back(lLight);
    mSpotTargets.push_back(lTarget);
  }
  const KgeTVector lBackground(mBackground.mRed, mBackground.mGreen, mBackground.mBlue, 1.0);
  for (FtkCamera* lRecord : mCameraRecords) {
    KFbxCamera* lCamera = KFbxCamera::Create(&mManager, "");
    KFbxMarker* lTarget = KFbxMarker::Create(&mManager, "");
    if (!lCamera || !lTarget) return false;
    // Far before near: each setter keeps near at most far.
    lCamera->SetFarPlane(lRecord->mFarRange * mScale);
    lCamera->SetNearPlane(lRecord->mNearRange * mScale);
    lCamera->SetFarPlane(lRecord->mFarRange * mScale);
    // 3DS holds one angle, the horizontal field of view: the camera keeps it
    // as its horizontal one (the file's lens comes back as it was), with
    // the focal length that goes with it and the vertical angle of its film
    // back. The keyframer's field of view, when it has one, replaces it.
    lCamera->SetApertureMode(KFbxCamera::eHORIZONTAL);
    if (lRecord->mFov > 0.0f && lRecord->mFov < 180.0f) SetCameraLens(*lCamera, lRecord->mFov);
    lCamera->SetDefaultBackgroundColor(lBackground);
    mCameras.push_back(lCamera);
    mCameraTargets.push_back(lTarget);
  }
  return true;
}

KString KFbxReader3DS::SceneName(const char* pName) {
  const char* lName = pName ? pName : "";
  const size_t lLength = std::strlen(lName);
  if (IsValidUtf8(lName, lLength)) return KString(lName);
  KString lConverted = Latin1ToUtf8(lName, lLength);
  if (mFirstLatin1Name.IsEmpty()) mFirstLatin1Name = lConverted;
  return lConverted;
}

KFbxNode* KFbxReader3DS::NewNode(const char* pName, const char* pNodeName) {
  KFbxNode* lNode = KFbxNode::Create(&mManager, SceneName(pNodeName ? pNodeName : pName).Buffer());
  if (lNode) mNodeMap.emplace(pName, lNode);
  return lNode;
}

KFbxNode* KFbxReader3DS::FindReadNode(const char* pName) const {
  const auto lFound = mNodeMap.find(pName);
  return lFound == mNodeMap.end() ? nullptr : lFound->second;
}

bool KFbxReader3DS::CreateKeyframerNodes() {
  mNodeMap.clear();

  // The first mesh of each name gives the object motions of that name their
  // attribute.
  NameIndex lMeshNames;
  for (const FtkMeshObject* lRecord : mMeshRecords) lMeshNames.Add(lRecord->mName, sizeof(lRecord->mName));
  // A dummy object ("$$$DUMMY" with an instance name) stands for a node of
  // that name: the node gets it unless another node of the file has it.
  // Records still name it "$$$DUMMY.<name>" as a parent.
  std::unordered_set<std::string> lOtherNames;
  auto Other = [&lOtherNames](const FtkMotionNode& pNode, bool pTarget) {
    const KString lName = BoundedName(pNode.mName, sizeof(pNode.mName));
    lOtherNames.insert(lName.Buffer());
    if (pTarget) lOtherNames.insert((lName + kTargetSuffix).Buffer());
  };
  for (const FtkObjectMotion* lMotion : mObjectMotions) {
    const KString lName = BoundedName(lMotion->mNode.mName, sizeof(lMotion->mNode.mName));
    const KString lInstance = BoundedName(lMotion->mInstance, sizeof(lMotion->mInstance));
    if (lName == kDummyName && lInstance.GetLen() > 0) continue;
    lOtherNames.insert((lInstance.GetLen() > 0 ? lName + "." + lInstance : lName).Buffer());
  }
  for (const FtkOmniMotion* lMotion : mOmniMotions) Other(lMotion->mNode, false);
  for (const FtkSpotMotion* lMotion : mSpotMotions) Other(lMotion->mNode, true);
  for (const FtkCameraMotion* lMotion : mCameraMotions) Other(lMotion->mNode, true);
  for (FtkObjectMotion* lMotion : mObjectMotions) {
    KString lName = BoundedName(lMotion->mNode.mName, sizeof(lMotion->mNode.mName));
    const KString lInstance = BoundedName(lMotion->mInstance, sizeof(lMotion->mInstance));
    const bool lDummy = lName == kDummyName && lInstance.GetLen() > 0 && !lOtherNames.count(lInstance.Buffer());
    if (lInstance.GetLen() > 0) lName = lName + "." + lInstance;
    KFbxNode* lNode = lDummy ? NewNode(lName.Buffer(), lInstance.Buffer()) : NewNode(lName.Buffer());
    if (!lNode) return false;
    mObjectNodes.push_back({lNode, nullptr, nullptr, nullptr});
    const int m = mMesh ? lMeshNames.Find(lMotion->mNode.mName, sizeof(lMotion->mNode.mName)) : -1;
    if (m < 0) continue;
    const KgeTVector lPivot = ToScene(lMotion->mPivot.mX, lMotion->mPivot.mY, lMotion->mPivot.mZ, true);
    KFbxMesh* lMesh = mMeshes[static_cast<size_t>(m)];
    KgeTVector lShift = lPivot;
    if (lMesh->GetNode()) {
      // An instance of a mesh already placed: it gets a copy of its own,
      // moved by its own pivot instead of the first one's.
      KFbxMesh* lCopy = KFbxMesh::Create(&mManager, "");
      if (!lCopy) return false;
      lCopy->Copy(*lMesh);
      const KgeTVector& lApplied = mMeshPivots[static_cast<size_t>(m)];
      lShift.x -= lApplied.x;
      lShift.y -= lApplied.y;
      lShift.z -= lApplied.z;
      lMesh = lCopy;
    } else {
      mMeshPivots[static_cast<size_t>(m)] = lPivot;
    }
    KgeTVector* lPoints = lMesh->GetControlPoints();
    for (int p = 0; p < lMesh->GetControlPointsCount(); ++p) {
      lPoints[p].x -= lShift.x;
      lPoints[p].y -= lShift.y;
      lPoints[p].z -= lShift.z;
    }
    lNode->SetNodeAttribute(lMesh);
    if (lMesh->GetTextureCount(0, KFbxLayerElement::eDIFFUSE_TEXTURES) > 0) lNode->SetShadingMode(4);
  }

  // Lights and cameras: the first record of the motion's name gives the
  // attribute (and the target marker) unless an earlier motion of that name
  // took them.
  auto Attach = [](KFbxNode* pNode, KFbxNodeAttribute* pAttribute) {
    if (pAttribute && !pAttribute->GetNode()) pNode->SetNodeAttribute(pAttribute);
  };
  NameIndex lOmniNames;
  for (const FtkLight* lRecord : mOmniRecords) lOmniNames.Add(lRecord->mName, sizeof(lRecord->mName));
  for (FtkOmniMotion* lMotion : mOmniMotions) {
    const KString lName = BoundedName(lMotion->mNode.mName, sizeof(lMotion->mNode.mName));
    KFbxNode* lNode = NewNode(lName.Buffer());
    if (!lNode) return false;
    const int l = lOmniNames.Find(lMotion->mNode.mName, sizeof(lMotion->mNode.mName));
    mOmniNodes.push_back({lNode, nullptr, l >= 0 ? mOmniRecords[static_cast<size_t>(l)] : nullptr, nullptr});
    if (l >= 0) Attach(lNode, mOmniLights[static_cast<size_t>(l)]);
  }

  // Spotlights and cameras: a node and its target node.
  auto MakePair = [&](const FtkMotionNode& pNode, std::vector<MotionNodes>& pNodes, const NameIndex& pNames,
                      const auto& pAttributes, const std::vector<KFbxMarker*>& pTargets,
                      auto pLight) {
    const KString lName = BoundedName(pNode.mName, sizeof(pNode.mName));
    const KString lTargetName = lName + kTargetSuffix;
    KFbxNode* lNode = NewNode(lName.Buffer());
    KFbxNode* lTarget = NewNode(lTargetName.Buffer());
    if (!lNode || !lTarget) return false;
    const int i = pNames.Find(pNode.mName, sizeof(pNode.mName));
    pNodes.push_back({lNode, lTarget, i >= 0 ? pLight(static_cast<size_t>(i)) : nullptr, nullptr});
    if (i >= 0) {
      Attach(lNode, pAttributes[static_cast<size_t>(i)]);
      Attach(lTarget, pTargets[static_cast<size_t>(i)]);
    }
    return true;
  };
  NameIndex lSpotNames;
  for (const FtkLight* lRecord : mSpotRecords) lSpotNames.Add(lRecord->mName, sizeof(lRecord->mName));
  for (FtkSpotMotion* lMotion : mSpotMotions) {
    if (!MakePair(lMotion->mNode, mSpotNodes, lSpotNames, mSpotLights, mSpotTargets,
                  [this](size_t pIndex) -> const FtkLight* { return mSpotRecords[pIndex]; })) {
      return false;
    }
  }
  NameIndex lCameraNames;
  for (const FtkCamera* lRecord : mCameraRecords) lCameraNames.Add(lRecord->mName, sizeof(lRecord->mName));
  for (FtkCameraMotion* lMotion : mCameraMotions) {
    if (!MakePair(lMotion->mNode, mCameraNodes, lCameraNames, mCameras, mCameraTargets,
                  [](size_t) -> const FtkLight* { return nullptr; })) {
      return false;
    }
    const int c = lCameraNames.Find(lMotion->mNode.mName, sizeof(lMotion->mNode.mName));
    if (c >= 0) mCameraNodes.back().mCamera = mCameraRecords[static_cast<size_t>(c)];
  }
  return true;
}

void KFbxReader3DS::AttachToParent(KFbxNode* pNode, KFbxNode* pParent) {
  // A parent that is the node itself or lies below it would close a cycle.
  for (KFbxNode* lAncestor = pParent; lAncestor; lAncestor = lAncestor->GetParent()) {
    if (lAncestor == pNode) {
      pParent = nullptr;
      break;
    }
  }
  (pParent ? pParent : mRoot)->AddChild(pNode);
}

void KFbxReader3DS::BuildHierarchy() {
  auto ParentOf = [this](const char* pParent, size_t pSize) -> KFbxNode* {
    const KString lName = BoundedName(pParent, pSize);
    return lName.GetLen() > 0 ? FindReadNode(lName.Buffer()) : nullptr;
  };
  for (size_t i = 0; i < mObjectMotions.size(); ++i) {
    const FtkMotionNode& lHeader = mObjectMotions[i]->mNode;
    AttachToParent(mObjectNodes[i].mNode, ParentOf(lHeader.mParent, sizeof(lHeader.mParent)));
  }
  for (size_t i = 0; i < mOmniMotions.size(); ++i) {
    const FtkMotionNode& lHeader = mOmniMotions[i]->mNode;
    AttachToParent(mOmniNodes[i].mNode, ParentOf(lHeader.mParent, sizeof(lHeader.mParent)));
  }
  auto AttachPair = [&](const FtkMotionNode& pHeader, const FtkMotionTarget& pTarget,
                        const MotionNodes& pNodes, bool pSpot) {
    KFbxNode* lParent = ParentOf(pHeader.mParent, sizeof(pHeader.mParent));
    AttachToParent(pNodes.mNode, lParent);
    // A target without a parent stands in the world, as in 3D Studio.
    AttachToParent(pNodes.mTarget, ParentOf(pTarget.mParent, sizeof(pTarget.mParent)));
    pNodes.mNode->SetLookAtTarget(pNodes.mTarget);
    if (pSpot) pNodes.mNode->SetPostTargetRotation(KgeTVector(0.0, 0.0, 90.0, 0.0));
  };
  for (size_t i = 0; i < mSpotMotions.size(); ++i) {
    AttachPair(mSpotMotions[i]->mNode, mSpotMotions[i]->mTarget, mSpotNodes[i], true);
  }
  for (size_t i = 0; i < mCameraMotions.size(); ++i) {
    AttachPair(mCameraMotions[i]->mNode, mCameraMotions[i]->mTarget, mCameraNodes[i], false);
  }
}

void KFbxReader3DS::ConnectMaterials(KFbxScene& pScene) {
  // The materials and textures of the meshes belong to the scene, the
  // materials also to their node. Each is placed once: many meshes share
  // few materials.
  std::unordered_set<KFbxObject*> lPlaced;
  auto ToScene = [&](KFbxObject* pObject) {
    if (!pObject || !lPlaced.insert(pObject).second || pObject->GetScene() == &pScene) return;
    if (KFbxObject* lOwner = pObject->GetScene()) lOwner->DisconnectSrcObject(pObject);
    pScene.ConnectSrcObject(pObject);
  };
  for (const MotionNodes& lNodes : mObjectNodes) {
    KFbxNode* lNode = lNodes.mNode;
    KFbxMesh* lMesh = lNode->GetMesh();
    if (!lMesh) continue;
    for (int l = 0; l < lMesh->GetLayerCount(); ++l) {
      KFbxLayer* lLayer = lMesh->GetLayer(l);
      if (KFbxLayerElementMaterial* lMaterials = lLayer->GetMaterials()) {
        for (int m = 0; m < lMaterials->GetDirectArray().GetCount(); ++m) {
          KFbxSurfaceMaterial* lMaterial = lMaterials->GetDirectArray().GetAt(m);
          if (!lMaterial) continue;
          if (!lNode->IsConnectedSrcObject(lMaterial)) lNode->ConnectSrcObject(lMaterial);
          ToScene(lMaterial);
        }
      }
      if (KFbxLayerElementTexture* lTextures = lLayer->GetDiffuseTextures()) {
        for (int t = 0; t < lTextures->GetDirectArray().GetCount(); ++t) ToScene(lTextures->GetDirectArray().GetAt(t));
      }
    }
  }
}

KgeTVector KFbxReader3DS::ToScene(double pX, double pY, double pZ, bool pLength) const {
  const double lScale = pLength && !mReferenceNode ? mScale : 1.0;
  return KgeTVector(pX * lScale, pZ * lScale, -pY * lScale, 1.0);
}

KFbxReader* Create3dsReader(KZevUdeManager& pManager, KFbxImporter&, int) {
  return new (std::nothrow) KFbxReader3DS(pManager);
}

}  // namespace zevude_2006_11_1
