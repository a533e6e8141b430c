// The read options of a file: what it holds, found by a scan of its main
// section.

#include <cstring>

#include "core/model/kfbxproperty.h"
#include "fbx/ifbxobject.h"
#include "fbx/kfbxreaderfbx6.h"
#include "io/kfbximporter.h"
#include "io/kfbxstreamoptionsfbx.h"

namespace zevude_2006_11_1 {

namespace {

// The name that marks a template file's model.
constexpr const char* kTemplateModel = "~fbxexport~";

void SetBoolOption(KFbxStreamOptions& pOptions, const char* pKey, bool pValue) {
  pOptions.GetOption(pKey).Set(&pValue, eFbxBool);
}

void SetIntOption(KFbxStreamOptions& pOptions, const char* pKey, int pValue) {
  const int32_t lValue = pValue;
  pOptions.GetOption(pKey).Set(&lValue, eFbxInt);
}

}  // namespace

KFbxStreamOptions* KFbxReaderFbx6::GetReadOptionsFromFile(KFbx* pFbx, bool pParseFile) {
  IFbxObject* lOwn = mFbx;
  IFbxObject* lExternal = pFbx ? dynamic_cast<IFbxObject*>(pFbx) : nullptr;
  if (lExternal) mFbx = lExternal;
  if (!mFbx || (pFbx && !lExternal)) {
    mFbx = lOwn;
    mError.SetLastErrorID(eFileNotOpened);
    return nullptr;
  }
  KFbxStreamOptionsFbxReader* lOptions = KFbxStreamOptionsFbxReader::Create(&mManager, "");
  if (!lOptions) {
    mFbx = lOwn;
    mError.SetLastErrorID(eUnidentifiedError);
    return nullptr;
  }
  mOptions = lOptions;
  bool lOk = false;
  if (mFbx->GetCurrentSection() < 0) {
    // The stored summary is read by the FBX 5 reader's road; without one the
    // main section is scanned.
    if (pParseFile) {
      if (mFbx->ProjectOpenMainSection()) {
        ReadContentInformation();
        mFbx->ProjectCloseSection();
        lOk = true;
      } else {
        const int lId = mFbx->GetLastErrorID();
        mError.SetLastError(lId >= 0 && lId <= eFileNotCreated ? lId : eUnidentifiedError,
                            mFbx->GetLastErrorString());
      }
    }
  } else if (pParseFile) {
    ReadContentInformation();
    lOk = true;
  }
  mFbx = lOwn;
  mOptions = nullptr;
  if (!lOk) {
    lOptions->Destroy();
    return nullptr;
  }
  return lOptions;
}

void KFbxReaderFbx6::ReadContentInformation() {
  mFbx->FieldReadResetPosition();
  SetBoolOption(*mOptions, "PASSWORD ENABLE", mFbx->IsPasswordProtected());
  mImporter.ReportProgress(0, "Retrieving content information", "", 0.0f);

  const int lModels = mFbx->FieldGetInstanceCount("Model");
  SetIntOption(*mOptions, "MODEL COUNT", lModels);
  for (int i = 0; i < lModels; ++i) {
    if (!mFbx->FieldReadBeginInstance("Model", i)) break;
    const char* lName = mFbx->FieldReadString();
    const char* lLast = std::strrchr(lName, ':');
    const bool lTemplate = std::strcmp(lLast ? lLast + 1 : lName, kTemplateModel) == 0;
    mFbx->FieldReadEnd();
    if (lTemplate) {
      SetBoolOption(*mOptions, "TEMPLATE", true);
      break;
    }
  }
  SetIntOption(*mOptions, "DEVICE COUNT", mFbx->FieldGetInstanceCount("Device"));
  // The take descriptions come with the take reader.
  mFbx->FieldReadResetPosition();
}

}  // namespace zevude_2006_11_1
