// The read options of FBX files: the "Summary" extension section, the scan
// of a main section without one, and the take descriptions of "Takes".

#include <cstring>

#include "core/files/kprogress.h"
#include "core/model/kfbxproperty.h"
#include "fbx/fields/ifbxobject.h"
#include "fbx/internal/kfbxwriterfbx6fields.h"
#include "fbx/reader/kfbxreaderfbxcommon.h"
#include "fbx/fields/kfbxsceneinfofields.h"
#include "io/plugins/kfbximporter.h"
#include "io/options/kfbxstreamoptionsfbx.h"
#include "scene/document/kfbxsceneinfo.h"
#include "scene/document/kfbxtakeinfo.h"

namespace zevude_2006_11_1 {

namespace {

constexpr int kSummaryVersion = 101;
// Summaries of this version and below carry no scene information.
constexpr int kSummaryVersionWithoutSceneInfo = 100;
constexpr int kTakesVersion = 101;
constexpr const char* kTemplateMark = "~fbxexport~";

// The "ContentCount" fields and their options, in file order.
struct ContentCount {
  const char* mField;
  const char* mOption;
};
// WriteSummary and ReadSummarySection both walk this table, so a row added here is written and
// read alike. Option keys must match the options' own spelling, underscore included: an unknown
// key is written as 0 and ignored on reading, without an error.
const ContentCount kContentCounts[] = {
    {"Model", "MODEL COUNT"},         {"Device", "DEVICE COUNT"},
    {"Character", "CHARACTER COUNT"}, {"Actor", "ACTOR COUNT"},
    {"Constraint", "CONSTRAINT_COUNT"}, {"Media", "MEDIA COUNT"},
};

// T must be the C++ type pType stands for, since Get is told the type only through pType. A
// missing option gives T's empty value: 0, false or an empty string.
template <typename T>
T OptionValue(const KFbxStreamOptions& pOptions, const char* pKey, EFbxType pType) {
  T lValue{};
  const KFbxProperty lOption = pOptions.GetOption(pKey);
  if (lOption.IsValid()) lOption.Get(&lValue, pType);
  return lValue;
}

// The description's comments, spans and (pThumbnail) thumbnail from the
// current block.
void ReadTakeDescription(KFbx& pFbx, KZevUdeManager& pManager, KFbxTakeInfo& pInfo,
                         bool pThumbnail) {
  pInfo.mDescription = pFbx.FieldReadString("Comments", "");
  KTime lStart, lStop;
  pFbx.FieldReadTimeSpan("LocalTime", lStart, lStop);
  pInfo.mLocalTimeSpan.Set(lStart, lStop);
  pFbx.FieldReadTimeSpan("ReferenceTime", lStart, lStop);
  pInfo.mReferenceTimeSpan.Set(lStart, lStop);
  if (pThumbnail) pInfo.SetTakeThumbnail(ReadThumbnail(pFbx, pManager));
}

}  // namespace

void SetOptionInt(KFbxStreamOptions& pOptions, const char* pKey, int pValue) {
  KFbxProperty lOption = pOptions.GetOption(pKey);
  if (lOption.IsValid()) lOption.Set(&pValue, eFbxInt);
}

void SetOptionBool(KFbxStreamOptions& pOptions, const char* pKey, bool pValue) {
  KFbxProperty lOption = pOptions.GetOption(pKey);
  if (lOption.IsValid()) lOption.Set(&pValue, eFbxBool);
}

void SetOptionText(KFbxStreamOptions& pOptions, const char* pKey, const char* pValue) {
  KFbxProperty lOption = pOptions.GetOption(pKey);
  const KString lText(pValue ? pValue : "");
  if (lOption.IsValid()) lOption.Set(&lText, eFbxString);
}

// Compares only the text after the last colon, so "Model::~fbxexport~" and a bare "~fbxexport~"
// both match while "Model::~fbxexport~2" does not.
bool IsTemplateModelName(const char* pName) {
  if (!pName) return false;
  const char* lColon = std::strrchr(pName, ':');
  return std::strcmp(lColon ? lColon + 1 : pName, kTemplateMark) == 0;
}

void WriteSummary(KFbx& pFbx, const KFbxStreamOptionsFbx& pOptions) {
  BeginBlockField(pFbx, "Summary");
  WriteIntField(pFbx, "Version", kSummaryVersion);
  WriteIntField(pFbx, "Template", OptionValue<bool>(pOptions, "TEMPLATE", eFbxBool) ? 1 : 0);
  WriteIntField(pFbx, "PasswordProtection",
                OptionValue<bool>(pOptions, "PASSWORD ENABLE", eFbxBool) ? 1 : 0);
  BeginBlockField(pFbx, "ContentCount");
  pFbx.FieldWriteStringField("Version", "100");
  for (const ContentCount& lCount : kContentCounts) {
    WriteIntField(pFbx, lCount.mField, OptionValue<int>(pOptions, lCount.mOption, eFbxInt));
  }
  EndBlockField(pFbx);
  WriteSceneInfo(pFbx, pOptions.mSceneInfo);
  BeginBlockField(pFbx, "Takes");
  WriteIntField(pFbx, "Version", kTakesVersion);
  pFbx.FieldWriteStringField(
      "Current", OptionValue<KString>(pOptions, "CURRENT TAKE NAME", eFbxString).Buffer());
  for (int i = 0; i < pOptions.mTakeInfo.GetCount(); ++i) {
    const KFbxTakeInfo* lInfo = pOptions.mTakeInfo.GetAt(i);
    if (!lInfo) continue;
    BeginBlockField(pFbx, "Take", lInfo->mName.Buffer());
    // An absent "Comments" field reads back as an empty text in ReadTakeDescription, so leaving it
    // out loses nothing.
    if (!lInfo->mDescription.IsEmpty()) {
      pFbx.FieldWriteStringField("Comments", lInfo->mDescription.Buffer());
    }
    pFbx.FieldWriteBegin("LocalTime");
    pFbx.FieldWriteTimeSpan(lInfo->mLocalTimeSpan.GetStart(), lInfo->mLocalTimeSpan.GetStop());
    pFbx.FieldWriteEnd();
    pFbx.FieldWriteBegin("ReferenceTime");
    pFbx.FieldWriteTimeSpan(lInfo->mReferenceTimeSpan.GetStart(),
                            lInfo->mReferenceTimeSpan.GetStop());
    pFbx.FieldWriteEnd();
    WriteThumbnail(pFbx, lInfo->GetTakeThumbnail());
    EndBlockField(pFbx);
  }
  EndBlockField(pFbx);
  EndBlockField(pFbx);
}

void KFbxReaderFbxCommon::DetectLayout(bool /*pProbe*/) {}

void KFbxReaderFbxCommon::ReportProgress(const char* pText, float pPercent) {
  mImporter.ReportProgress(0, pText, nullptr, pPercent);
}

// Keeps the field file's error id only when it lies in 0 .. eFileNotCreated; other ids, negative
// ones included, become eUnidentifiedError. The text is kept either way.
void KFbxReaderFbxCommon::SetErrorFromFieldFile(KFbx& pFbx) {
  const int lId = pFbx.GetLastErrorID();
  mError.SetLastError(lId >= 0 && lId <= eFileNotCreated ? lId : eUnidentifiedError,
                      pFbx.GetLastErrorString());
}

// Tries the "Summary" section first and scans the main section only when there is none and
// pParseFile is set. The helpers work on mFbx and mOptions, which are lent to them for this call;
// the caller owns the options returned.
KFbxStreamOptions* KFbxReaderFbxCommon::ReadOptionsFromFile(KFbx* pFbx, bool pParseFile) {
  IFbxObject* lOwn = mFbx;
  IFbxObject* lFile = pFbx ? dynamic_cast<IFbxObject*>(pFbx) : mFbx;
  if (!lFile) {
    mError.SetLastErrorID(eFileNotOpened);
    return nullptr;
  }
  KFbxStreamOptionsFbxReader* lOptions = KFbxStreamOptionsFbxReader::Create(&mManager, "");
  if (!lOptions) {
    mError.SetLastErrorID(eUnidentifiedError);
    return nullptr;
  }
  // From here to the restoring lines below there must be no early return, or the reader would keep
  // a borrowed file and options that belong to the caller.
  mFbx = lFile;
  mOptions = lOptions;
  bool lResult = false;
  // A negative section means none is open, so this method may open and close sections itself.
  // Otherwise the section already open is scanned in place and left open, with no search for a
  // summary.
  if (mFbx->GetCurrentSection() < 0) {
    int lSection = -1;
    if (ReadSummarySection(lSection)) {
      DetectLayout(true);
      lResult = true;
    } else if (pParseFile) {
      // A file without summary is scanned on every request: reading never
      // adds a section to the file.
      if (mFbx->ProjectOpenMainSection()) {
        DetectLayout(false);
        ReadContentInformation();
        mFbx->ProjectCloseSection();
        lResult = true;
      } else {
        SetErrorFromFieldFile(*mFbx);
      }
    }
  } else if (pParseFile) {
    ReadContentInformation();
    lResult = true;
  }
  mFbx = lOwn;
  mOptions = nullptr;
  if (lResult) return lOptions;
  lOptions->Destroy();
  return nullptr;
}

// Searches from the last extension section to the first, so the latest appended summary wins: with
// summaries in sections 0 and 2 of three, section 2 is used and 0 is not opened. mOptions must be
// set before the call, as the values go there.
bool KFbxReaderFbxCommon::ReadSummarySection(int& pSectionIndex) {
  pSectionIndex = -1;
  for (int i = mFbx->GetExtensionSectionCount() - 1; i >= 0 && pSectionIndex < 0; --i) {
    if (!mFbx->ProjectOpenExtensionSection(i)) {
      // A damaged extension section is passed over, not the file's fault.
      if (KErrorState* lError = mFbx->GetErrorState()) lError->ClearLastError();
      continue;
    }
    // A match leaves both the section and the "Summary" field open for the code after the loop,
    // which closes them; only sections without a match are closed here.
    if (mFbx->FieldReadBegin("Summary")) {
      pSectionIndex = i;
    } else {
      mFbx->ProjectCloseSection();
    }
  }
  if (pSectionIndex < 0) return false;

  if (mFbx->FieldReadBlockBegin()) {
    // A summary without "Version" counts as version 100 and so is not asked for scene information;
    // version 101 is.
    const int lVersion = mFbx->FieldReadInt("Version", kSummaryVersionWithoutSceneInfo);
    SetOptionBool(*mOptions, "TEMPLATE", mFbx->FieldReadInt("Template", 0) != 0);
    SetOptionBool(*mOptions, "PASSWORD ENABLE", mFbx->FieldReadInt("PasswordProtection", 0) != 0);
    if (mFbx->FieldReadBegin("ContentCount")) {
      if (mFbx->FieldReadBlockBegin()) {
        for (const ContentCount& lCount : kContentCounts) {
          SetOptionInt(*mOptions, lCount.mOption, mFbx->FieldReadInt(lCount.mField, 0));
        }
        mFbx->FieldReadBlockEnd();
      }
      mFbx->FieldReadEnd();
    }
    if (lVersion > kSummaryVersionWithoutSceneInfo) {
      mOptions->SetSceneInfo(ReadSceneInfoField(*mFbx, mManager));
    }
    ReadTakesInfo();
    mFbx->FieldReadBlockEnd();
  }
  mFbx->FieldReadEnd();
  mFbx->ProjectCloseSection();
  return true;
}

// The main section must be open. The position is reset at both ends, so that an earlier read does
// not hide fields from this scan and the scan does not hide them from the next read.
void KFbxReaderFbxCommon::ReadContentInformation() {
  mFbx->FieldReadResetPosition();
  SetOptionBool(*mOptions, "PASSWORD ENABLE", mFbx->IsPasswordProtected());
  ReportProgress("Retrieving content information", 0.0f);
  SetOptionInt(*mOptions, "MODEL COUNT", mFbx->FieldGetInstanceCount("Model"));
  while (mFbx->FieldReadBegin("Model")) {
    const bool lTemplate = IsTemplateModelName(mFbx->FieldReadString());
    mFbx->FieldReadEnd();
    if (lTemplate) {
      SetOptionBool(*mOptions, "TEMPLATE", true);
      break;
    }
  }
  SetOptionInt(*mOptions, "DEVICE COUNT", mFbx->FieldGetInstanceCount("Device"));
  ReadTakesInfo();
  mFbx->FieldReadResetPosition();
}

// Looks for "Takes" in the current block, so it serves the summary and the main section alike. The
// take list and the current take name are replaced even when the field is absent, which leaves
// both empty.
void KFbxReaderFbxCommon::ReadTakesInfo() {
  mOptions->ClearTakeInfo();
  SetOptionText(*mOptions, "CURRENT TAKE NAME", "");
  KString lCurrent;
  if (mFbx->FieldReadBegin("Takes")) {
    if (mFbx->FieldReadBlockBegin()) {
      lCurrent = mFbx->FieldReadString("Current", "");
      while (mFbx->FieldReadBegin("Take")) {
        KFbxTakeInfo lInfo;
        lInfo.mName = mFbx->FieldReadString();
        if (mFbx->FieldReadBlockBegin()) {
          IFbxObject* lTakeFile = nullptr;
          int lError = -1;
          KString lErrorText;
          // A take that OpenTakeFile fails on, or one with no separate file in a version 2000 or
          // later file, is described from this block. In an older file a take without a separate
          // file gets its name alone.
          if (!OpenTakeFile(lTakeFile, lError, lErrorText) ||
              (!lTakeFile && mFbx->IsVersion2000OrLater())) {
            ReadTakeDescription(*mFbx, mManager, lInfo, true);
          } else if (lTakeFile) {
            ReadTakeDescription(*lTakeFile, mManager, lInfo, false);
            lTakeFile->ProjectClose();
            lTakeFile->Destroy();
          }
          mFbx->FieldReadBlockEnd();
        }
        lInfo.mImportName = lInfo.mName;
        mOptions->AddTakeInfo(lInfo);
        mFbx->FieldReadEnd();
      }
      mFbx->FieldReadBlockEnd();
    }
    mFbx->FieldReadEnd();
  }
  // The current take must be one of the list: when "Current" says "Walk" but the takes are "Run"
  // and "Idle", the option becomes "Run", and with no takes it becomes empty.
  const int lCount = mOptions->mTakeInfo.GetCount();
  bool lFound = false;
  for (int i = 0; i < lCount && !lFound; ++i) lFound = mOptions->mTakeInfo.GetAt(i)->mName == lCurrent;
  if (!lFound) lCurrent = lCount > 0 ? mOptions->mTakeInfo.GetAt(0)->mName : KString("");
  SetOptionText(*mOptions, "CURRENT TAKE NAME", lCurrent.Buffer());
}

// Writes mOptions as a new section. A refusal is told only by the false result: the field file's
// error is cleared so that it does not stay behind for a later check.
bool KFbxReaderFbxCommon::WriteSummarySection(bool pOverwrite) {
  if (!mFbx->ProjectAppendSection(pOverwrite)) {
    if (KErrorState* lError = mFbx->GetErrorState()) lError->ClearLastError();
    return false;
  }
  WriteSummary(*mFbx, *mOptions);
  mFbx->ProjectCloseSection();
  return true;
}

// Reads the file's own summary, lays the caller's scene information and takes over it, and hands
// the result to WriteSummarySection. It returns false on every path, so the result tells a caller
// nothing about the outcome.
bool KFbxReaderFbxCommon::UpdateFileSummary(KFbxStreamOptions* pOptions) {
  KFbxStreamOptionsFbx* lCaller = dynamic_cast<KFbxStreamOptionsFbx*>(pOptions);
  if (!mFbx || !lCaller || mFbx->GetCurrentSection() >= 0) return false;
  KFbxStreamOptionsFbxReader* lFileOptions = KFbxStreamOptionsFbxReader::Create(&mManager, "");
  if (!lFileOptions) return false;
  mOptions = lFileOptions;
  int lSection = -1;
  if (ReadSummarySection(lSection)) {
    KFbxSceneInfo*& lFileInfo = lFileOptions->mSceneInfo;
    if (lFileInfo) {
      if (lCaller->mSceneInfo) {
        *lFileInfo = *lCaller->mSceneInfo;
      } else {
        lFileInfo->Clear();
      }
    } else if (lCaller->mSceneInfo) {
      lFileInfo = KFbxSceneInfo::Create(&mManager, "");
      if (lFileInfo) *lFileInfo = *lCaller->mSceneInfo;
    }
    // Takes are paired by position, not by name, and only as far as both lists reach: with three
    // in the file and two from the caller, the first two are replaced and the third stays.
    const int lCount = lFileOptions->mTakeInfo.GetCount() < lCaller->mTakeInfo.GetCount()
                           ? lFileOptions->mTakeInfo.GetCount()
                           : lCaller->mTakeInfo.GetCount();
    for (int i = 0; i < lCount; ++i) {
      *lFileOptions->mTakeInfo.GetAt(i) = *lCaller->mTakeInfo.GetAt(i);
    }
    // An opened file refuses the new section: the summary stays as it was.
    WriteSummarySection(lSection == mFbx->GetExtensionSectionCount() - 1);
  }
  mOptions = nullptr;
  lFileOptions->Destroy();
  return false;
}

}  // namespace zevude_2006_11_1
