/*
 * Drives the read of an FBX file older than 6.0 into a scene, in one of two layouts told apart by
 * a flag on the field file. DetectFbx5Layout derives the flag from the file version, and
 * ReadFromFile then runs the steps in a fixed order: definitions and models first, then the
 * references between them, media and settings, connections, and takes near the end. The steps
 * share mFbx, mOptions and the name maps, which ReadFromFile sets up or empties before the first
 * step. It restores mFbx and clears mOptions at the end, so the steps must run inside that call.
 */
#include "fbx/reader5/kfbxreaderfbx.h"

#include <memory>

#include "core/files/kprogress.h"
#include "core/model/kzevudemanager.h"
#include "fbx/fields/ifbxobject.h"
#include "io/options/kfbxstreamoptionsfbx.h"
#include "scene/document/kfbxscene.h"
#include "scene/document/kfbxtakeinfo.h"
#include "scene/nodes/kfbxnode.h"

namespace zevude_2006_11_1 {

namespace {

// Sorted-map growth step of the name maps.
constexpr int kMapStep = 16;
// The root node's name in the object-name map.
constexpr const char* kFbx5SceneRootName = "Model::Scene";

// Version 5.8: the first with the object layout.
constexpr int kObjectLayoutMajor = 5;
constexpr int kObjectLayoutMinor = 8;

// Names that differ only in letter case stay separate keys: "Cube" and "cube" are two models.
void MakeExact(KSortedStringMap& pMap) { pMap.SetCaseSensitive(true); }

// The object-name map of a field file read by someone else is set aside for
// the duration of one read, and put back afterwards.
class NameMapSwap {
 public:
  explicit NameMapSwap(IFbxObject* pFbx) : mFbx(pFbx) {
    if (mFbx) mSaved = mFbx->ExchangeNameMap(nullptr);
  }
  ~NameMapSwap() {
    // Without a saved map (no memory for the fresh one) nothing was set aside.
    if (mFbx && mSaved) mFbx->ExchangeNameMap(std::move(mSaved));
  }
  NameMapSwap(const NameMapSwap&) = delete;
  NameMapSwap& operator=(const NameMapSwap&) = delete;

 private:
  // A pointer of its own, as ReadFromFile sets the reader's mFbx back to its own file before this
  // guard is destroyed.
  IFbxObject* mFbx;
  std::unique_ptr<KSortedStringMap> mSaved;
};

}  // namespace

KFbxReaderFbx::KFbxReaderFbx(KZevUdeManager& pManager, KFbxImporter& pImporter)
    : KFbxReaderFbxCommon(pManager, pImporter),
      mModels(kMapStep),
      mLookAtTargets(kMapStep),
      mUpVectorTargets(kMapStep),
      mCameraBackgrounds(kMapStep) {
  MakeExact(mModels);
  MakeExact(mLookAtTargets);
  MakeExact(mUpVectorTargets);
  MakeExact(mCameraBackgrounds);
}

KFbxReaderFbx::~KFbxReaderFbx() = default;

bool KFbxReaderFbx::IsFbx5Layout() const { return mFbx && mFbx->IsFbx5Layout(); }

void KFbxReaderFbx::ClearMaps() {
  mModels.Clear();
  mModelsInFileOrder.clear();
  mLookAtTargets.Clear();
  mUpVectorTargets.Clear();
  mCameraBackgrounds.Clear();
}

KFbxStreamOptions* KFbxReaderFbx::GetReadOptionsFromFile(KFbx* pFbx, bool pParseFile) {
  return ReadOptionsFromFile(pFbx, pParseFile);
}

bool KFbxReaderFbx::UpdateSummary(KFbxStreamOptions* pOptions) {
  return UpdateFileSummary(pOptions);
}

void KFbxReaderFbx::DetectLayout(bool pProbe) { DetectFbx5Layout(pProbe); }

// For example 5.7 gives the FBX 5 layout, 5.9 and 5.8.1 the object layout, and 5.8.0 is decided by
// whether a top-level "Definitions" field is present. mFbx must be set.
void KFbxReaderFbx::DetectFbx5Layout(bool pProbe) {
  int lMajor = 0, lMinor = 0, lRevision = 0;
  SplitFileVersion(mFbx->GetVersion(), lMajor, lMinor, lRevision);
  if (lMajor != kObjectLayoutMajor || lMinor != kObjectLayoutMinor) {
    const bool lBelow =
        lMajor < kObjectLayoutMajor || (lMajor == kObjectLayoutMajor && lMinor < kObjectLayoutMinor);
    mFbx->SetFbx5Layout(lBelow);
    return;
  }
  if (lRevision > 0) {
    mFbx->SetFbx5Layout(false);
    return;
  }
  if (!pProbe) {
    mFbx->SetFbx5Layout(mFbx->FieldGetInstanceCount("Definitions") == 0);
    return;
  }
  if (mFbx->ProjectOpenMainSection()) {
    mFbx->SetFbx5Layout(mFbx->FieldGetInstanceCount("Definitions") == 0);
    mFbx->ProjectCloseSection();
  } else if (KErrorState* lError = mFbx->GetErrorState()) {
    lError->ClearLastError();
  }
}

bool KFbxReaderFbx::ReadFromFile(KFbxScene& pScene, KFbxStreamOptions* pOptions, KFbx* pFbx) {
  KFbxStreamOptionsFbxReader* lOptions = dynamic_cast<KFbxStreamOptionsFbxReader*>(pOptions);
  IFbxObject* lOwn = mFbx;
  IFbxObject* lExternal = pFbx ? dynamic_cast<IFbxObject*>(pFbx) : nullptr;
  mError.ClearLastError();
  // Options of the wrong kind empty the scene, whereas a missing file, tested next, leaves it
  // untouched.
  if (!lOptions) {
    mError.SetLastErrorID(eStreamOptionsNotSet);
    pScene.Clear();
    return false;
  }
  if ((pFbx && !lExternal) || (!pFbx && !mFbx)) {
    mError.SetLastErrorID(eFileNotOpened);
    return false;
  }
  if (lExternal) mFbx = lExternal;
  NameMapSwap lSwap(lExternal);
  mOptions = lOptions;
  BeginFieldFileNotes();

  IProgress* lProgress = mManager.GetProgress();
  // One step for the scene and one for each selected take: three takes with two selected give 3
  // steps.
  int lSteps = 1;
  for (int i = 0; i < lOptions->mTakeInfo.GetCount(); ++i) {
    if (lOptions->mTakeInfo.GetAt(i)->mSelect) ++lSteps;
  }
  if (lProgress) lProgress->SetStepCount(lSteps);

  bool lResult = true;
  if (mFbx->GetCurrentSection() < 0) {
    lResult = mFbx->ProjectOpenMainSection();
    if (lResult) {
      DetectFbx5Layout(false);
    } else {
      SetErrorFromFieldFile(*mFbx);
    }
  } else if (!lExternal) {
    mFbx->FieldReadResetPosition();
  }
  if (lResult && !lExternal) lResult = CheckFilePassword(*lOptions);

  // Runs even when the section did not open or the password check failed, so after such a failure
  // the scene holds nothing from before the call.
  pScene.Clear();
  ClearMaps();
  mProducerModels.clear();
  mTypeNames.clear();
  mModelTextures.clear();

  if (lResult) {
    const bool lFbx5 = IsFbx5Layout();
    ReadDefinitions();
    ReadSceneCameraSwitcher(*mFbx, pScene);
    // The steps above may have moved the read position; the models are looked for from the start.
    mFbx->FieldReadResetPosition();

    // A model whose data is corrupt ends the read (error 0); the models read
    // before it stay in the scene.
    const bool lObjectsRead = lFbx5 ? ReadModelList(pScene) : ReadObjects(pScene);
    if (KFbxNode* lRoot = pScene.GetRootNode()) {
      // An earlier entry under this name is removed first, so that the name leads to this scene's
      // root.
      mFbx->RemoveObject(kFbx5SceneRootName);
      mFbx->AddObject(kFbx5SceneRootName, lRoot);
    }
    // References are resolved even after a corrupt model, so that the models already read are
    // still linked up; the result turns false just afterwards.
    if (pScene.GetRootNode()) lResult = ResolveReferences(*pScene.GetRootNode());
    lResult = lResult && lObjectsRead;
    if (lResult && !lFbx5) ReadProducerCamerasAndSwitchers(pScene);
    if (lResult) {
      ResolveCameraBackgroundTextures(pScene);
      MergeDuplicateTextures(pScene);
      MergeDuplicateMaterials(pScene);
      if (IsOptionOn("TEXTURE")) ReadMedia(pScene);
      if (IsOptionOn("GOBO")) ReadGoboManager(pScene);
      if (IsOptionOn("CHARACTER")) ReadCharacters(pScene);
      ReadSceneGenericPersistence(pScene);
      if (IsOptionOn("GLOBAL SETTINGS")) {
        if (lFbx5) {
          ReadGlobalLightSettings(*mFbx, pScene);
          ReadRendererAndTimeSettings(pScene);
        } else if (mFbx->FieldReadBegin("Version5")) {
          if (mFbx->FieldReadBlockBegin()) {
            ReadGlobalLightSettings(*mFbx, pScene);
            ReadTimeSettings(pScene);
            ReadRendererSetting(*mFbx, pScene);
            mFbx->FieldReadBlockEnd();
          }
          mFbx->FieldReadEnd();
        }
      }
      if (!lFbx5) {
        // Connections come first, because only then is it known which copied camera models were
        // left without a place in the hierarchy.
        ReadConnections();
        RemoveProducerCameraModels(pScene);
      }
      // Clusters are complete once connected.
      lResult = CheckClusterIndices(pScene);
      if (lResult && IsOptionOn("ANIMATION") && lOptions->mTakeInfo.GetCount() > 0) {
        lResult = ReadTakes(pScene);
      }
      if (lResult) {
        if (!lFbx5) {
          DropMissingNodeIndices(pScene);
          pScene.BakeMaterialIndices();
          pScene.BakeTextureIndices();
          pScene.FixSkeletonInheritTypeRecursive(pScene.GetRootNode());
        }
        RemapCameraSwitcherIndices(pScene);
      }
    }
  }

  // Pairs with BeginFieldFileNotes above and gives the final result, so it runs while mFbx is
  // still the file that was read.
  lResult = EndFieldFileNotes(lResult);
  mFbx = lOwn;
  mTypeNames.clear();
  mModelTextures.clear();
  mOptions = nullptr;
  if (lProgress) lProgress->EndOperation();
  return lResult;
}

}  // namespace zevude_2006_11_1
