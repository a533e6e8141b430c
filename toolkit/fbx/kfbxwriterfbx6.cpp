// The FBX 6 writer's driver: file creation and closing, the preparation of
// the scene, the order of the sections, the password and the summary.
#include "fbx/kfbxwriterfbx6.h"

#include <cstdio>
#include <vector>

#include "core/files/kpath.h"
#include "core/model/kfbxclassregistry.h"
#include "core/model/kfbxproperty.h"
#include "fbx/ifbxobject.h"
#include "fbx/internal/kfbxwriterfbx6fields.h"
#include "io/kfbxexporter.h"
#include "io/kfbxfileheaderinfo.h"
#include "io/kfbxioregistry.h"
#include "io/kfbxstreamoptionsfbx.h"
#include "io/kfbxstreamoptionsformats.h"
#include "scene/document/kfbxscene.h"
#include "scene/document/kfbxtakeinfo.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/nodes/kfbxnodeattribute.h"

namespace zevude_2006_11_1 {

// Both file pointers start null. FileCreate makes mFbx, the writer's own file, while WriteToFile
// chooses mCurrent, the file the sections go to. mOptions is set only while WriteToFile runs. File
// mode 1 (binary) holds until SetFileMode is called, and that must happen before FileCreate, which
// reads the mode.
KFbxWriterFbx6::KFbxWriterFbx6(KZevUdeManager& pManager, KFbxExporter& pExporter)
    : KFbxWriter(pManager),
      mFbx(nullptr),
      mCurrent(nullptr),
      mExporter(pExporter),
      mOptions(nullptr),
      mFileMode(1),
      mProgressCounter(0),
      mProgressTotal(0) {}

KFbxWriterFbx6::~KFbxWriterFbx6() {
  // The test keeps FileClose from recording a "not opened" error when there is nothing to close.
  // The result of closing cannot be reported from here.
  if (mFbx) FileClose();
}

bool KFbxWriterFbx6::FileCreate(const char* pFileName) {
  // A field file object left from an earlier call is used again instead of making a second one.
  if (!mFbx) mFbx = IFbxObject::Create();
  if (!mFbx) {
    mError.SetLastErrorID(eEmbeddedOutOfSpace);
    return false;
  }
  KFbxFileHeaderInfo lInfo;
  lInfo.mDefaultRenderResolutionPresent = false;
  lInfo.mCreationTimeStampPresent = false;
  lInfo.mFileVersion = 6100;
  // A null name is joined as an empty string.
  const KString lPath = JoinPath(GetCurrentDirectoryPath().Buffer(), pFileName ? pFileName : "");
  // The two flags come from the file mode: mode 0 passes false and false, mode 1 true and false,
  // mode 2 true and true, since an enciphered file is also binary.
  if (mFbx->ProjectCreate(lPath.Buffer(), mFileMode == 1 || mFileMode == 2, mFileMode == 2,
                          &lInfo)) {
    return true;
  }
  const int lFieldError = mFbx->GetLastErrorID();
  // The field file has its own error numbers, which are translated here: 0 becomes eFileCorrupted,
  // 4 eFileNotCreated, and the rest eEmbeddedOutOfSpace. The original wording is kept in mMessage.
  mError.SetLastErrorID(lFieldError == 0 ? eFileCorrupted
                        : lFieldError == 4 ? eFileNotCreated
                                           : eEmbeddedOutOfSpace);
  mMessage = mFbx->GetLastErrorString();
  return false;
}

bool KFbxWriterFbx6::FileClose() {
  if (!mFbx) {
    mError.SetLastErrorID(eFileNotOpened);
    return false;
  }
  const bool lClosed = mFbx->ProjectClose();
  bool lResult = true;
  if (!lClosed) {
    // The error number and text have to be read before Destroy, as the field file that holds them
    // is gone afterwards.
    const int lFieldError = mFbx->GetLastErrorID();
    mError.SetLastErrorID(lFieldError == 3 ? eFileNotOpened : eEmbeddedOutOfSpace);
    mMessage = mFbx->GetLastErrorString();
    lResult = false;
  }
  mFbx->Destroy();
  mFbx = nullptr;
  return lResult;
}

bool KFbxWriterFbx6::IsFileOpen() { return mFbx != nullptr; }

KFbxStreamOptions* KFbxWriterFbx6::GetWriteOptions() {
  return KFbxStreamOptionsFbxWriter::Create(&mManager, "");
}

// The result is that of WriteToFile alone. The answers of PreprocessScene and PostprocessScene are
// not looked at, so an unknown target version does not stop the write.
bool KFbxWriterFbx6::Write(KFbxScene& pScene, KFbxStreamOptions* pOptions) {
  // The names PreprocessScene gives are for the file only: every object's
  // name is kept and put back afterwards.
  std::vector<std::pair<KFbxObject*, KString>> lNames;
  const int lCount = pScene.GetSrcObjectCount();
  // A negative count cast to size_t would ask for a huge reservation, hence the clamp to 0.
  lNames.reserve(static_cast<size_t>(lCount > 0 ? lCount : 0));
  for (int i = 0; i < lCount; ++i) {
    KFbxObject* lObject = static_cast<KFbxObject*>(pScene.GetSrcObject(KFbxClassId(), i));
    // The names must be gathered before PreprocessScene changes them. The list keeps plain
    // pointers, so nothing called before the restoring loop may delete an object of the scene.
    if (lObject) lNames.emplace_back(lObject, KString(lObject->GetName()));
  }
  PreprocessScene(pScene);
  const bool lResult = WriteToFile(pScene, pOptions, nullptr);
  PostprocessScene(pScene);
  // Runs after a failed write too, so the scene gets its names back either way.
  for (auto& lEntry : lNames) lEntry.first->SetName(lEntry.second.Buffer());
  return lResult;
}

namespace {

bool IsFbx6TargetText(const KString& pText) {
  return pText == "FBX200508_ZI70" || pText == "FBX200602_MB75" || pText == "FBX200608" ||
         pText == "FBX200611";
}

// The buffer is large enough for every 32-bit int: "_-2147483648" takes 12 characters and the
// terminator one more.
void AppendIndex(KFbxObject& pObject, int pIndex) {
  char lText[16];
  std::snprintf(lText, sizeof(lText), "_%d", pIndex);
  KString lName(pObject.GetName());
  lName += lText;
  pObject.SetName(lName.Buffer());
}

}  // namespace

bool KFbxWriterFbx6::PreprocessScene(KFbxScene& pScene) {
  const int lCount = pScene.GetSrcObjectCount(GetFbxBuiltInClassId(eFbxClassNodeAttribute));
  for (int i = 0; i < lCount; ++i) {
    KFbxNodeAttribute* lAttribute =
        static_cast<KFbxNodeAttribute*>(pScene.GetSrcObject(GetFbxBuiltInClassId(eFbxClassNodeAttribute), i));
    if (!lAttribute) continue;
    KFbxNode* lNode = static_cast<KFbxNode*>(lAttribute->GetDstObject(GetFbxBuiltInClassId(eFbxClassNode), 0));
    // An unnamed attribute takes the name of its first destination node. The others get their
    // position in the attribute list, so two attributes named "Cube" at positions 0 and 3 become
    // "Cube_0" and "Cube_3". An unnamed attribute without a node ends up with the suffix alone,
    // such as "_5".
    if (lAttribute->GetName()[0] == '\0' && lNode) {
      lAttribute->SetName(lNode->GetName());
    } else {
      AppendIndex(*lAttribute, i);
    }
  }
  // Deformers and sub-deformers are named alike once their classes exist.
  // The renaming passes of the target versions are left out until the scene
  // renamer exists; the versions' answers stay.
  switch (mFileVersionNumber) {
    // The renaming above is done whatever the version is; the switch only decides the answer.
    // Version number 4 accepts every version text, while 6 and 12 accept only those listed.
    case 4:
      return true;
    case 6:
      return mFileVersion == "FBX60_MB60" || IsFbx6TargetText(mFileVersion);
    case 12:
      return mFileVersion == "FBX200508_ZI70" || mFileVersion == "FBX60_MB60" ||
             mFileVersion == "FBX200602_MB75";
    default:
      return false;
  }
}

// "FBX60_MB60" is not among the texts tested here, so with version number 6 that target gets true
// from PreprocessScene but false from this method.
bool KFbxWriterFbx6::PostprocessScene(KFbxScene&) {
  return mFileVersionNumber == 6 && IsFbx6TargetText(mFileVersion);
}

// Missing options, an unknown key and a value that cannot be read as a bool all count as off.
bool KFbxWriterFbx6::GetOption(const char* pKey) const {
  if (!mOptions) return false;
  const KFbxProperty lOption = mOptions->GetOption(pKey);
  bool lValue = false;
  return lOption.IsValid() && lOption.Get(&lValue, eFbxBool) && lValue;
}

namespace {

// The text of option pKey; empty when there is none.
KString OptionText(const KFbxStreamOptions* pOptions, const char* pKey) {
  KString lText;
  if (!pOptions) return lText;
  const KFbxProperty lOption = pOptions->GetOption(pKey);
  if (lOption.IsValid()) lOption.Get(&lText, eFbxString);
  return lText;
}

}  // namespace

void KFbxWriterFbx6::WriteSectionComments(const char* pTitle) {
  mCurrent->WriteComment("");
  mCurrent->WriteComment(pTitle);
  mCurrent->WriteComment(KString('-', 66).Buffer());
  mCurrent->WriteComment("");
}

// A field file error number of 0 or more means a write has failed; a negative one means no error.
// pResult is only ever lowered, so after one failure every later call returns false and the
// sections guarded by it are skipped.
bool KFbxWriterFbx6::CheckSection(bool& pResult) {
  if (mCurrent->GetLastErrorID() >= 0) {
    mError.SetLastErrorID(eOutOfDiskSpace);
    pResult = false;
  }
  return pResult;
}

void KFbxWriterFbx6::ReportProgressStep(const char* pText) {
  const float lFraction =
      mProgressTotal > 0 ? static_cast<float>(mProgressCounter) * 100.0f / mProgressTotal : 0.0f;
  mExporter.ReportProgress(0, pText, nullptr, lFraction);
}

bool KFbxWriterFbx6::WriteToFile(KFbxScene& pScene, KFbxStreamOptions* pOptions, KFbx* pFbx) {
  bool lResult = true;
  // Made on every call but used only for motion-writer options. It belongs to this method, which
  // destroys it at the end, whereas the caller's options are only borrowed.
  KFbxStreamOptionsFbxWriter* lFresh = KFbxStreamOptionsFbxWriter::Create(&mManager, "");
  if (pOptions && pOptions->Is(KFbxStreamOptionsFbxWriter::ClassId)) {
    mOptions = static_cast<KFbxStreamOptionsFbxWriter*>(pOptions);
  } else if (pOptions && pOptions->Is(KFbxStreamOptionsMotionWriter::ClassId) && lFresh) {
    lFresh->Reset();
    lFresh->SetBoolOption("ANIMATION", true);
    mOptions = lFresh;
  } else {
    mError.SetLastErrorID(eStreamOptionsNotSet);
    lResult = false;
  }
  if (lResult) {
    if (pFbx) {
      mCurrent = pFbx;
    } else if (mFbx) {
      mCurrent = mFbx;
    } else {
      mError.SetLastErrorID(eFileNotCreated);
      lResult = false;
    }
  }
  if (lResult) {
    // The check before the first section catches an error the field file already carried.
    if (CheckSection(lResult)) WriteDefinitions(pScene);
    if (CheckSection(lResult)) WriteObjects(pScene);
    CheckSection(lResult);
    WritePassword();
    if (lResult) {
      WriteRelations(pScene);
      if (CheckSection(lResult)) WriteConnections(pScene);
      if (CheckSection(lResult)) WriteTakes(pScene);
      if (CheckSection(lResult) && GetOption("GLOBAL SETTINGS")) {
        mCurrent->WriteComment("Version 5 settings");
        mCurrent->WriteComment(KString('-', 66).Buffer());
        mCurrent->WriteComment("");
        mCurrent->FieldWriteBegin("Version5");
        mCurrent->FieldWriteBlockBegin();
        WriteVersion5Settings(pScene);
        mCurrent->FieldWriteBlockEnd();
        mCurrent->FieldWriteEnd();
        CheckSection(lResult);
      }
    }
    // Only the writer's own file is finished here; a file passed in stays open for its caller. The
    // main section must be closed before the summary is appended. The summary's answer does not
    // touch lResult, so an ASCII file refusing the section does not fail the write.
    if (!pFbx && mFbx) {
      mFbx->ProjectCloseSection();
      WriteSummarySection(pScene, 0);
    }
  }
  mCurrent = pFbx ? nullptr : mFbx;
  // Cleared only now because the summary still reads the password options, and before lFresh goes
  // because mOptions may point to it.
  mOptions = nullptr;
  if (lFresh) lFresh->Destroy();
  return lResult;
}

void KFbxWriterFbx6::WritePassword() {
  // Only a KFbxFieldFile can take a password. The cast gives null for other kinds of field file
  // and for a null mCurrent, and then nothing is written.
  KFbxFieldFile* lFile = dynamic_cast<KFbxFieldFile*>(mCurrent);
  if (!mOptions || !lFile || !GetOption("PASSWORD ENABLE")) return;
  const KString lText = OptionText(mOptions, "PASSWORD");
  if (!lText.IsEmpty()) lFile->WritePassword(lText.Buffer());
}

bool KFbxWriterFbx6::WriteSummarySection(KFbxScene& pScene, int pMediaCount) {
  // The section is requested first, so a refusal leaves the file untouched. From here on each
  // field and block begun must be ended in reverse order.
  if (!mFbx || !mFbx->ProjectAppendSection(false)) return false;
  KFbx& lFile = *mFbx;
  lFile.FieldWriteBegin("Summary");
  lFile.FieldWriteBlockBegin();
  WriteIntField(lFile, "Version", 101);
  WriteIntField(lFile, "Template", 0);
  const bool lProtected =
      GetOption("PASSWORD ENABLE") && !OptionText(mOptions, "PASSWORD").IsEmpty();
  WriteIntField(lFile, "PasswordProtection", lProtected ? 1 : 0);
  lFile.FieldWriteBegin("ContentCount");
  lFile.FieldWriteBlockBegin();
  lFile.FieldWriteStringField("Version", "100");
  KFbxNode* lRoot = pScene.GetRootNode();
  WriteIntField(lFile, "Model", lRoot ? lRoot->GetChildCount(true) : 0);
  WriteIntField(lFile, "Device", 0);
  WriteIntField(lFile, "Character", pScene.GetCharacterCount());
  WriteIntField(lFile, "Actor", 0);
  WriteIntField(lFile, "Constraint", 0);
  WriteIntField(lFile, "Media", pMediaCount);
  lFile.FieldWriteBlockEnd();
  lFile.FieldWriteEnd();
  lFile.FieldWriteBegin("Takes");
  lFile.FieldWriteBlockBegin();
  WriteIntField(lFile, "Version", 101);
  lFile.FieldWriteStringField("Current", pScene.GetCurrentTakeName());
  KTypedArray<KString*> lNames;
  pScene.FillTakeNameArray(lNames);
  for (int i = 0; i < lNames.GetCount(); ++i) {
    const KString& lName = *lNames.GetAt(i);
    KFbxTakeInfo* lInfo = pScene.GetTakeInfo(lName);
    // Leaves out "Default", names without take info and takes not selected. With "Default", "Walk"
    // and an unselected "Run", only "Walk" is listed.
    if (lName == "Default" || !lInfo || !lInfo->mSelect) continue;
    lFile.FieldWriteBegin("Take");
    lFile.FieldWriteString(lName.Buffer());
    lFile.FieldWriteBlockBegin();
    if (!lInfo->mDescription.IsEmpty()) {
      lFile.FieldWriteStringField("Comments", lInfo->mDescription.Buffer());
    }
    lFile.FieldWriteBegin("LocalTime");
    lFile.FieldWriteTimeSpan(lInfo->mLocalTimeSpan.GetStart(), lInfo->mLocalTimeSpan.GetStop());
    lFile.FieldWriteEnd();
    lFile.FieldWriteBegin("ReferenceTime");
    lFile.FieldWriteTimeSpan(lInfo->mReferenceTimeSpan.GetStart(),
                             lInfo->mReferenceTimeSpan.GetStop());
    lFile.FieldWriteEnd();
    lFile.FieldWriteBlockEnd();
    lFile.FieldWriteEnd();
  }
  // lName refers to strings held by this array, so it may be cleared only after the loop.
  ClearStringArray(lNames);
  lFile.FieldWriteBlockEnd();
  lFile.FieldWriteEnd();
  lFile.FieldWriteBlockEnd();
  lFile.FieldWriteEnd();
  mFbx->ProjectCloseSection();
  return true;
}

KFbxWriter* CreateFbxWriter(KZevUdeManager& pManager, KFbxExporter& pExporter, int pSubFormat) {
  static const int kModes[] = {1, 0, 2};
  // This test also guards the table lookup below, which has entries for 0 to 2 only.
  if (pSubFormat < 0 || pSubFormat > 2) return nullptr;  // the FBX 5 writer comes later
  KFbxWriterFbx6* lWriter = new KFbxWriterFbx6(pManager, pExporter);
  lWriter->SetFileMode(kModes[pSubFormat]);
  return lWriter;
}

void RegisterFbxWriterSubsystem() { SetBuiltInWriterCreator(eFbxFormatFbx, &CreateFbxWriter); }

}  // namespace zevude_2006_11_1
