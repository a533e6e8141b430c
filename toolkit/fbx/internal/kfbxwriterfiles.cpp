// File creation and closing, option reading, section checks and progress,
// shared by the FBX writers.
#include "fbx/internal/kfbxwriterfiles.h"

#include "core/base/kerror.h"
#include "core/files/kpath.h"
#include "core/model/kfbxfieldinterface.h"
#include "core/model/kfbxproperty.h"
#include "core/model/kfbxusernotification.h"
#include "core/model/kzevudemanager.h"
#include "fbx/fields/ifbxobject.h"
#include "io/plugins/kfbxexporter.h"
#include "io/files/kfbxfileheaderinfo.h"
#include "io/options/kfbxstreamoptions.h"
#include "io/options/kfbxstreamoptionsfbx.h"
#include "io/plugins/kfbxwriter.h"
#include "scene/document/kfbxtakeinfo.h"

namespace zevude_2006_11_1 {

bool CreateWriterFile(IFbxObject*& pFbx, bool pFbx5Layout, int pVersion, int pFileMode,
                      const char* pFileName, KErrorState& pError, KString& pMessage) {
  if (!pFbx) pFbx = IFbxObject::Create();
  if (!pFbx) {
    pError.SetLastErrorID(KFbxWriter::eEmbeddedOutOfSpace);
    return false;
  }
  if (pFbx5Layout) pFbx->SetFbx5Layout(true);
  KFbxFileHeaderInfo lInfo;
  lInfo.mDefaultRenderResolutionPresent = false;
  lInfo.mCreationTimeStampPresent = false;
  lInfo.mFileVersion = pVersion;
  const KString lPath = JoinPath(GetCurrentDirectoryPath().Buffer(), pFileName ? pFileName : "");
  if (pFbx->ProjectCreate(lPath.Buffer(), pFileMode == 1 || pFileMode == 2, pFileMode == 2,
                          &lInfo)) {
    return true;
  }
  const int lFieldError = pFbx->GetLastErrorID();
  pError.SetLastErrorID(lFieldError == 0   ? KFbxWriter::eFileCorrupted
                        : lFieldError == 4 ? KFbxWriter::eFileNotCreated
                                           : KFbxWriter::eEmbeddedOutOfSpace);
  pMessage = pFbx->GetLastErrorString();
  // The failed attempt leaves nothing behind: the next one starts afresh.
  pFbx->Destroy();
  pFbx = nullptr;
  return false;
}

bool CloseWriterFile(IFbxObject*& pFbx, KErrorState& pError, KString& pMessage) {
  if (!pFbx) {
    pError.SetLastErrorID(KFbxWriter::eFileNotOpened);
    return false;
  }
  bool lResult = true;
  if (!pFbx->ProjectClose()) {
    const int lFieldError = pFbx->GetLastErrorID();
    pError.SetLastErrorID(lFieldError == 3 ? KFbxWriter::eFileNotOpened
                                           : KFbxWriter::eEmbeddedOutOfSpace);
    pMessage = pFbx->GetLastErrorString();
    lResult = false;
  }
  pFbx->Destroy();
  pFbx = nullptr;
  return lResult;
}

bool UsesDerivativeForm(KFbx& pFile) {
  const IFbxObject* lFile = dynamic_cast<const IFbxObject*>(&pFile);
  return lFile && lFile->IsFbx5Layout();
}

bool GetWriterOption(const KFbxStreamOptions* pOptions, const char* pKey) {
  if (!pOptions) return false;
  const KFbxProperty lOption = pOptions->GetOption(pKey);
  bool lValue = false;
  return lOption.IsValid() && lOption.Get(&lValue, eFbxBool) && lValue;
}

KString GetWriterOptionText(const KFbxStreamOptions* pOptions, const char* pKey) {
  KString lText;
  if (!pOptions) return lText;
  const KFbxProperty lOption = pOptions->GetOption(pKey);
  if (lOption.IsValid()) lOption.Get(&lText, eFbxString);
  return lText;
}

bool CheckWriterSection(KFbx& pFile, KErrorState& pError, bool& pResult) {
  if (pResult && pFile.GetLastErrorID() >= 0) {
    pError.SetLastErrorID(KFbxWriter::eOutOfDiskSpace);
    pResult = false;
  }
  return pResult;
}

void ReportWriterProgress(KFbxExporter& pExporter, const char* pText, int pCounter, int pTotal) {
  const float lFraction = pTotal > 0 ? static_cast<float>(pCounter) * 100.0f / pTotal : 0.0f;
  pExporter.ReportProgress(0, pText, nullptr, lFraction);
}

void ReportWriterWarning(KZevUdeManager& pManager, const KString& pText) {
  // The entry the readers and writers report to.
  constexpr int kReportEntry = 6;
  if (KFbxUserNotification* lNotification = pManager.GetUserNotification()) {
    lNotification->AddDetail(kReportEntry, KString("Warning: ") + pText);
  }
}

int CountWriterSteps(const KFbxStreamOptionsFbxWriter& pOptions) {
  int lSteps = 1;
  for (int i = 0; i < pOptions.mTakeInfo.GetCount(); ++i) {
    const KFbxTakeInfo* lTake = pOptions.mTakeInfo.GetAt(i);
    if (lTake && lTake->mSelect) ++lSteps;
  }
  return lSteps;
}

KFbxStreamOptionsFbxWriter* CreatePoseSceneWriterOptions(KZevUdeManager& pManager) {
  KFbxStreamOptionsFbxWriter* lOptions = KFbxStreamOptionsFbxWriter::Create(&pManager, "");
  if (!lOptions) return nullptr;
  static const char* const kOff[] = {"MODEL", "MATERIAL",  "TEXTURE",         "SHAPE",   "GOBO",
                                     "PIVOT", "ANIMATION", "GLOBAL SETTINGS", "EMBEDDED"};
  for (const char* lKey : kOff) lOptions->SetBoolOption(lKey, false);
  return lOptions;
}

}  // namespace zevude_2006_11_1
