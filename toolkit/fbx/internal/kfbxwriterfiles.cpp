// File creation and closing, option reading, section checks and progress,
// shared by the FBX writers.
#include "fbx/internal/kfbxwriterfiles.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "core/base/kerror.h"
#include "core/files/kpath.h"
#include "core/model/kfbxfieldinterface.h"
#include "core/model/kfbxproperty.h"
#include "core/model/kfbxusernotification.h"
#include "core/model/kzevudemanager.h"
#include "fbx/fields/ifbxobject.h"
#include "fbx/fields/kfbxfieldfile.h"
#include "io/files/kcompanionnames.h"
#include "io/files/kstagedfiles.h"
#include "io/plugins/kfbxexporter.h"
#include "io/files/kfbxfileheaderinfo.h"
#include "io/options/kfbxstreamoptions.h"
#include "io/options/kfbxstreamoptionsfbx.h"
#include "io/plugins/kfbxwriter.h"
#include "scene/document/kfbxtakeinfo.h"

namespace zevude_2006_11_1 {

namespace {

// Why a transfer of pFile failed: "Out of disk space", with the system's
// text, when the disk was full; another failure of the system in its own
// words (WriteFailureText).
KString DiskSpaceText(KFbx& pFile) {
  const KFbxFieldFile* lFieldFile = dynamic_cast<const KFbxFieldFile*>(&pFile);
  if (lFieldFile && lFieldFile->GetWriteError() != 0) {
    return WriteFailureText(lFieldFile->GetWriteError());
  }
  KString lText("Out of disk space");
  if (pFile.GetLastErrorID() == KFbxFieldFile::eNoSpaceLeft) {
    lText += ": ";
    lText += pFile.GetLastErrorString();
  }
  return lText;
}

}  // namespace

bool CreateWriterFile(KFbxWriter& pWriter, IFbxObject*& pFbx, bool pFbx5Layout, int pVersion,
                      int pFileMode, const char* pFileName) {
  KErrorState& lError = pWriter.GetError();
  lError.ClearLastError();
  if (!pFbx) pFbx = IFbxObject::Create();
  if (!pFbx) {
    lError.SetLastErrorID(KFbxWriter::eEmbeddedOutOfSpace);
    return false;
  }
  if (pFbx5Layout) pFbx->SetFbx5Layout(true);
  KFbxFileHeaderInfo lInfo;
  lInfo.mDefaultRenderResolutionPresent = false;
  lInfo.mCreationTimeStampPresent = false;
  lInfo.mFileVersion = pVersion;
  const KString lTarget =
      JoinPath(GetCurrentDirectoryPath().Buffer(), pFileName ? pFileName : "");
  const bool lStaged = pWriter.IsOutputStaged();
  const bool lBinary = pFileMode == 1 || pFileMode == 2;
  FILE* lStream = nullptr;
  if (lStaged) {
    int lSystemError = ENOENT;
    if (pFileName && *pFileName) lStream = pWriter.CreateOutputFile(lTarget.Buffer(), "w+b", lSystemError);
    // A binary file goes back to write the sizes of its blocks: a pipe or a
    // terminal cannot take it.
    if (lStream && lBinary && lseek(fileno(lStream), 0, SEEK_CUR) < 0) {
      std::fclose(lStream);
      lStream = nullptr;
      lError.SetLastError(KFbxWriter::eFileNotCreated,
                          "File not created: a binary FBX file needs a file it can seek in, not "
                          "a pipe or a terminal (write an ASCII FBX file there)");
    } else if (!lStream) {
      lError.SetLastError(KFbxWriter::eFileNotCreated,
                          WithSystemReason("File not created", lSystemError).Buffer());
    }
    if (!lStream) {
      pFbx->Destroy();
      pFbx = nullptr;
      return false;
    }
    // A project data folder beside the file replaced, or beside a name that
    // leads to it, would be read in its place: it goes with the old file (a
    // link as a link). A folder of that name without a project file is not
    // the file's, and stays.
    for (const std::string& lFolder : ProjectDataFoldersReplacedBy(lTarget.Buffer())) {
      pWriter.RemoveWithOutput(lFolder.c_str(), ProjectFilesIn(lFolder.c_str()));
    }
  }
  if (pFbx->ProjectCreate(lTarget.Buffer(), lBinary, pFileMode == 2, &lInfo, lStaged, lStream)) {
    return true;
  }
  const int lFieldError = pFbx->GetLastErrorID();
  if (lFieldError == 4) {
    lError.SetLastError(KFbxWriter::eFileNotCreated,
                        WithSystemReason("File not created", pFbx->GetCreateError()).Buffer());
  } else if (lFieldError == KFbxFieldFile::eNoSpaceLeft) {
    lError.SetLastError(KFbxWriter::eOutOfDiskSpace, DiskSpaceText(*pFbx).Buffer());
  } else {
    lError.SetLastErrorID(lFieldError == 0 ? KFbxWriter::eFileCorrupted
                                           : KFbxWriter::eEmbeddedOutOfSpace);
  }
  pWriter.GetMessageText() = pFbx->GetLastErrorString();
  // The failed attempt leaves nothing behind: the next one starts afresh.
  pFbx->Destroy();
  pFbx = nullptr;
  return false;
}

KFbxCompanionFiles FbxWriterCompanionFiles(const char* pFile) {
  KFbxCompanionFiles lFiles;
  for (const std::string& lFolder : ProjectDataFoldersReplacedBy(pFile)) {
    if (HoldsFbxProjectFile(lFolder.c_str())) lFiles.push_back({lFolder, KFbxCompanionFile::eRemoved});
  }
  return lFiles;
}

bool CloseWriterFile(IFbxObject*& pFbx, KErrorState& pError, KString& pMessage) {
  if (!pFbx) {
    pError.SetLastErrorID(KFbxWriter::eFileNotOpened);
    return false;
  }
  bool lResult = true;
  if (!pFbx->ProjectClose()) {
    const int lFieldError = pFbx->GetLastErrorID();
    // The first failure of a write tells why: a later one does not replace it.
    if (pError.GetLastErrorID() < 0) {
      if (lFieldError == KFbxFieldFile::eNoSpaceLeft) {
        pError.SetLastError(KFbxWriter::eOutOfDiskSpace, DiskSpaceText(*pFbx).Buffer());
      } else {
        pError.SetLastErrorID(lFieldError == 3 ? KFbxWriter::eFileNotOpened
                                               : KFbxWriter::eEmbeddedOutOfSpace);
        pMessage = pFbx->GetLastErrorString();
      }
    }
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
    pError.SetLastError(KFbxWriter::eOutOfDiskSpace, DiskSpaceText(pFile).Buffer());
    pResult = false;
  }
  return pResult;
}

void ReportWriterProgress(KFbxExporter& pExporter, const char* pText, int pCounter, int pTotal) {
  const float lFraction = pTotal > 0 ? static_cast<float>(pCounter) * 100.0f / pTotal : 0.0f;
  pExporter.ReportProgress(0, pText, nullptr, lFraction);
}

void ReportWriterWarning(KFbxWriter& pWriter, const KString& pText) {
  // The entry the readers and writers report to.
  constexpr int kReportEntry = 6;
  const KString lLine = KString("Warning: ") + pText;
  pWriter.GetMessageText() += lLine + "\n";
  if (KFbxUserNotification* lNotification = pWriter.GetManager().GetUserNotification()) {
    lNotification->AddDetail(kReportEntry, lLine);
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
