// Takes of FBX files, shared by both readers: which takes are read, take
// files beside the main file, and the take's import offset.

#include <filesystem>
#include <system_error>

#include "animation/curvenodes/kfbxtakenode.h"
#include "animation/curvenodes/kfbxtakenodecontainer.h"
#include "animation/filters/kfcurvefiltertimeshiftandscale.h"
#include "core/files/kprogress.h"
#include "core/model/kzevudemanager.h"
#include "core/model/kfbxproperty.h"
#include "fbx/fields/ifbxobject.h"
#include "fbx/reader/kfbxreaderfbxcommon.h"
#include "io/options/kfbxstreamoptionsfbx.h"
#include "scene/document/kfbxscene.h"
#include "scene/document/kfbxtakeinfo.h"
#include "scene/nodes/kfbxnode.h"

namespace zevude_2006_11_1 {

namespace {

// Import offset type: the offset is the shift itself.
constexpr int kRelativeImportOffset = 1;
constexpr const char* kDefaultTakeName = "Default";

// The container's take pName when it has one: a container without it falls
// back to its default take, whose keys the import offset must not move.
KFbxTakeNode* TakeNamed(KFbxScene& pScene, int pIndex, const KString& pName) {
  KFbxTakeNodeContainer* lContainer = pScene.GetTakeNodeContainer(pIndex);
  KFbxTakeNode* lTake = lContainer ? lContainer->GetCurrentTakeNode() : nullptr;
  return lTake && pName == lTake->GetName() ? lTake : nullptr;
}

}  // namespace

bool KFbxReaderFbxCommon::OpenTakeFile(IFbxObject*& pTakeFile, int& pError,
                                       KString& pErrorText) {
  pTakeFile = nullptr;
  if (!mFbx->FieldReadBegin("FileName")) return false;
  const KString lPath = mFbx->GetJoinedPath(mFbx->FieldReadString());
  mFbx->FieldReadEnd();
  pError = KFbxFieldFile::eFileNotOpened;
  pErrorText = "File not opened";
  IFbxObject* lTakeFile = IFbxObject::Create();
  if (!lTakeFile) {
    pError = -1;
    return true;
  }
  std::error_code lError;
  // Opened as the main file is, without the CRC check: no writer, ours
  // included, appends the trailer it looks for.
  if (std::filesystem::is_regular_file(std::filesystem::path(lPath.Buffer()), lError) &&
      lTakeFile->ProjectOpenDirect(lPath.Buffer(), false, true, nullptr)) {
    pTakeFile = lTakeFile;
    return true;
  }
  if (lTakeFile->GetLastErrorID() >= 0) {
    pError = lTakeFile->GetLastErrorID();
    pErrorText = lTakeFile->GetLastErrorString();
  }
  lTakeFile->Destroy();
  return true;
}

bool KFbxReaderFbxCommon::ReadTakeContent(IFbxObject& /*pFbx*/, KFbxScene& /*pScene*/,
                                          KFbxTakeInfo& /*pTakeInfo*/) {
  return false;
}

bool KFbxReaderFbxCommon::ReadTakes(KFbxScene& pScene) {
  const int lCount = mOptions->mTakeInfo.GetCount();
  bool lResult = true;
  if (mFbx->FieldReadBegin("Takes")) {
    if (mFbx->FieldReadBlockBegin()) {
      while (mFbx->FieldReadBegin("Take")) {
        const KString lName(mFbx->FieldReadString());
        KFbxTakeInfo* lInfo = nullptr;
        for (int i = 0; i < lCount && !lInfo && !lName.IsEmpty(); ++i) {
          if (mOptions->mTakeInfo.GetAt(i)->mName == lName) lInfo = mOptions->mTakeInfo.GetAt(i);
        }
        if (lInfo && lInfo->mSelect && mFbx->FieldReadBlockBegin()) {
          if (!ReadTakeFromFile(pScene, *lInfo) || !KeepTakeInfo(pScene, *lInfo)) {
            lResult = false;
          }
          if (IProgress* lProgress = mManager.GetProgress()) lProgress->AdvanceStep();
          mFbx->FieldReadBlockEnd();
        }
        mFbx->FieldReadEnd();
      }
      mFbx->FieldReadBlockEnd();
    }
    mFbx->FieldReadEnd();
  }
  KString lCurrent;
  const KFbxProperty lOption = mOptions->GetOption("CURRENT TAKE NAME");
  if (lOption.IsValid()) lOption.Get(&lCurrent, eFbxString);
  // The option names the take as the file does; the scene knows it by the
  // import name of its description.
  for (int i = 0; i < lCount && !lCurrent.IsEmpty(); ++i) {
    const KFbxTakeInfo* lInfo = mOptions->mTakeInfo.GetAt(i);
    if (lInfo->mName == lCurrent) {
      lCurrent = lInfo->mImportName;
      break;
    }
  }
  if (pScene.GetTakeInfo(lCurrent)) pScene.SetCurrentTake(lCurrent.Buffer());
  return lResult;
}

bool KFbxReaderFbxCommon::KeepTakeInfo(KFbxScene& pScene, const KFbxTakeInfo& pTakeInfo) {
  // Every FBX writer writes the camera-switcher node in each take, so the
  // take stays in the scene through a write and a read. (A take of that
  // name the node already has is kept as it is.)
  KFbxNode* lSwitcher = mTakeHasObjects ? nullptr : pScene.GetCameraSwitcherNode();
  if (lSwitcher) lSwitcher->AddTakeNode(pTakeInfo.mImportName.Buffer());
  KFbxTakeInfo lKept(pTakeInfo);
  lKept.mName = pTakeInfo.mImportName;
  if (pScene.SetTakeInfo(lKept)) return true;
  KString lText("Take ");
  lText += pTakeInfo.mImportName;
  lText += " could not be kept";
  mError.SetLastError(eUnidentifiedError, lText.Buffer());
  return false;
}

bool KFbxReaderFbxCommon::ReadTakeFromFile(KFbxScene& pScene, KFbxTakeInfo& pTakeInfo) {
  bool lRead = false;
  IFbxObject* lTakeFile = nullptr;
  int lError = -1;
  KString lErrorText;
  mTakeHasObjects = false;
  if (!OpenTakeFile(lTakeFile, lError, lErrorText) || (!lTakeFile && mFbx->IsVersion2000OrLater())) {
    lRead = ReadTakeContent(*mFbx, pScene, pTakeInfo);
  } else if (lTakeFile) {
    lRead = ReadTakeContent(*lTakeFile, pScene, pTakeInfo);
    lTakeFile->ProjectClose();
    lTakeFile->Destroy();
  } else {
    mError.SetLastError(lError == eFileCorrupted   ? eFileCorrupted
                        : lError == eFileNotOpened ? eFileNotOpened
                                                   : eUnidentifiedError,
                        lErrorText.Buffer());
    return false;
  }
  return lRead && ApplyTakeImportOffset(pScene, pTakeInfo);
}

bool KFbxReaderFbxCommon::ApplyTakeImportOffset(KFbxScene& pScene, KFbxTakeInfo& pTakeInfo) {
  pScene.SetCurrentTake(pTakeInfo.mImportName.Buffer());
  const int lCount = pScene.GetTakeNodeContainerCount();
  KTime lShift = pTakeInfo.mImportOffset;
  if (pTakeInfo.mImportOffsetType != kRelativeImportOffset) {
    KTime lStart = KTIME_INFINITE;
    KTime lStop = KTIME_MINUS_INFINITE;
    for (int i = 0; i < lCount; ++i) {
      if (TakeNamed(pScene, i, pTakeInfo.mImportName)) {
        pScene.GetTakeNodeContainer(i)->GetAnimationInterval(lStart, lStop);
      }
    }
    // Without any key there is nothing to move.
    lShift = lStart == KTIME_INFINITE ? KTime() : pTakeInfo.mImportOffset - lStart;
  }
  if (lShift != KTime()) {
    KFCurveFilterTimeShiftAndScale lFilter;
    lFilter.SetStartTime(KTIME_MINUS_INFINITE);
    lFilter.SetStopTime(KTIME_INFINITE);
    lFilter.SetShift(lShift);
    for (int i = 0; i < lCount; ++i) {
      KFbxTakeNode* lTake = TakeNamed(pScene, i, pTakeInfo.mImportName);
      if (lTake && lTake->GetKFCurveNode()) lFilter.Apply(lTake->GetKFCurveNode(), true);
    }
    pTakeInfo.mLocalTimeSpan.Set(pTakeInfo.mLocalTimeSpan.GetStart() + lShift,
                                 pTakeInfo.mLocalTimeSpan.GetStop() + lShift);
  }
  pScene.SetCurrentTake(kDefaultTakeName);
  return true;
}

}  // namespace zevude_2006_11_1
