#include "fbx/reader/kfbxreaderfbxcommon.h"

#include <cerrno>

#include "core/files/kobjectmanager.h"
#include "core/files/kpath.h"
#include "core/model/kfbxobject.h"
#include "core/model/kfbxproperty.h"
#include "fbx/fields/ifbxobject.h"
#include "fbx/fields/kfbxfieldfile.h"
#include "io/files/kcompanionnames.h"
#include "io/files/kfbxfileheaderinfo.h"
#include "io/files/kstagedfiles.h"
#include "io/plugins/kfbximporter.h"
#include "io/options/kfbxstreamoptionsfbx.h"

namespace zevude_2006_11_1 {

namespace {
// The field file's event sent to the object callbacks when a password does
// not match, so that one of them can unlock the file.
constexpr int kWrongPasswordEvent = 16;
// The first file version past the ones the readers take.
constexpr int kFirstUnreadVersion = 7000;
// The first version of the FBX 5 files, the oldest layout the readers are
// made for.
constexpr int kOldestLayoutVersion = 5000;
}  // namespace

KFbxReaderFbxCommon::KFbxReaderFbxCommon(KZevUdeManager& pManager, KFbxImporter& pImporter)
    : KFbxReader(pManager),
      mFbx(nullptr),
      mImporter(pImporter),
      mOptions(nullptr),
      mResolutionValid(false),
      mTakeHasObjects(false),
      mResolutionW(0.0),
      mResolutionH(0.0) {}

KFbxReaderFbxCommon::~KFbxReaderFbxCommon() { FileClose(); }

void KFbxReaderFbxCommon::GetVersion(int& pMajor, int& pMinor, int& pRevision) {
  const int lVersion = mFbx ? mFbx->GetVersion() : 0;
  pMajor = lVersion / 1000;
  pMinor = (lVersion % 1000) / 100;
  pRevision = lVersion % 100;
}

bool KFbxReaderFbxCommon::FileOpen(const char* pFileName) {
  const KString lPath = JoinPath(GetCurrentDirectoryPath().Buffer(), pFileName ? pFileName : "");
  std::unique_ptr<KFbxReaderFbxCommon> lProbe = std::move(mProbe);
  if (lProbe && lProbe->mFbx && lProbe->mOpenPath == lPath) {
    // The probe opened this file a moment ago, as below: its field file and
    // what the header gave are taken over.
    FileClose();
    mFbx = lProbe->mFbx;
    lProbe->mFbx = nullptr;
    mOpenPath = lPath;
    mResolutionValid = lProbe->mResolutionValid;
    mCameraName = lProbe->mCameraName;
    mResolutionMode = lProbe->mResolutionMode;
    mResolutionW = lProbe->mResolutionW;
    mResolutionH = lProbe->mResolutionH;
    return true;
  }
  lProbe.reset();
  mOpenPath = "";
  mResolutionValid = false;
  if (!mFbx) {
    mFbx = IFbxObject::Create();
    if (!mFbx) {
      mError.SetLastErrorID(eUnidentifiedError);
      return false;
    }
  }
  KFbxFileHeaderInfo lHeader;
  // The file named is read, never another one: only a name that names no
  // file gets the FBX extension.
  const bool lExact = !HasExtension(lPath.Buffer(), "fbx") && FileReadError(lPath.Buffer()) != ENOENT;
  // No CRC check: no writer, ours included, appends the trailer it looks for.
  if (mFbx->ProjectOpen(lPath.Buffer(), false, false, &lHeader, lExact)) {
    if (lHeader.mResolutionW != 0.0 && lHeader.mResolutionH != 0.0 &&
        !lHeader.mResolutionMode.IsEmpty()) {
      mCameraName = lHeader.mCameraName;
      mResolutionMode = lHeader.mResolutionMode;
      mResolutionW = lHeader.mResolutionW;
      mResolutionH = lHeader.mResolutionH;
      mResolutionValid = true;
    }
    mOpenPath = lPath;
    return true;
  }
  const int lId = mFbx->GetLastErrorID();
  // A file of a later major version opens far enough to tell its version:
  // the importer refuses it by that version, with its own message. A
  // version the readers read (7.1 to 7.7 included) that does not open is
  // damaged, and fails with the field file's reason.
  if (lId == eFileVersionNotSupportedYet && mFbx->GetVersion() >= kFirstUnreadVersion &&
      !IsReadableVersion7(mFbx->GetVersion())) {
    mOpenPath = lPath;
    return true;
  }
  mError.SetLastError(lId >= 0 && lId <= eFileNotCreated ? lId : eUnidentifiedError,
                      mFbx->GetLastErrorString());
  NameUnreadVersion();
  return false;
}

void KFbxReaderFbxCommon::NameUnreadVersion() {
  const int lVersion = mFbx ? mFbx->GetVersion() : 0;
  if (mError.GetLastErrorID() != eFileCorrupted || !mFbx->IsVersionDeclared() || lVersion <= 0 ||
      lVersion >= kOldestLayoutVersion) {
    return;
  }
  KString lText = UnsupportedVersionText(lVersion);
  lText += ": it does not read as the FBX 5 files it precedes (";
  lText += mError.GetLastErrorString();
  lText += ")";
  mError.SetLastError(eFileVersionNotSupportedAnymore, lText.Buffer());
}

void KFbxReaderFbxCommon::KeepProbe(std::unique_ptr<KFbxReaderFbxCommon> pProbe) {
  mProbe = std::move(pProbe);
}

bool KFbxReaderFbxCommon::FileClose() {
  mProbe.reset();
  mOpenPath = "";
  if (mFbx) {
    mFbx->ProjectClose();
    mFbx->Destroy();
    mFbx = nullptr;
  }
  return true;
}

bool KFbxReaderFbxCommon::IsFileOpen() { return mFbx != nullptr; }

KFbxStreamOptions* KFbxReaderFbxCommon::GetReadOptions(bool pParseFile) {
  KFbxStreamOptions* lOptions = GetReadOptionsFromFile(nullptr, pParseFile);
  if (!lOptions) NameUnreadVersion();
  return lOptions;
}

bool KFbxReaderFbxCommon::Read(KFbxScene& pScene, KFbxStreamOptions* pOptions) {
  const size_t lFoldersBefore = mFbx ? mFbx->GetExtractionFolders().size() : 0;
  const size_t lNotesBefore = mFbx ? mFbx->GetExtractionNotes().size() : 0;
  const bool lResult = ReadFromFile(pScene, pOptions, nullptr);
  if (!lResult) NameUnreadVersion();
  // The files the read wrote beside the file: one line per folder, and one
  // for each that went elsewhere than asked.
  if (mFbx) {
    const std::vector<KString>& lFolders = mFbx->GetExtractionFolders();
    for (size_t i = lFoldersBefore; i < lFolders.size(); ++i) {
      mMessage += "Embedded media written into the folder '";
      mMessage += lFolders[i];
      mMessage += "'\n";
    }
    const std::vector<KString>& lNotes = mFbx->GetExtractionNotes();
    for (size_t i = lNotesBefore; i < lNotes.size(); ++i) mMessage += lNotes[i] + "\n";
  }
  return lResult;
}

KFbxCompanionFiles KFbxReaderFbxCommon::GetCompanionFiles(const char* pFile) const {
  KFbxCompanionFiles lFiles;
  const KString lPath = JoinPath(GetCurrentDirectoryPath().Buffer(), pFile ? pFile : "");
  if (!mFbx || mOpenPath != lPath) {
    const std::string lProject = ProjectFileIn(ProjectDataFolderOf(pFile).c_str());
    if (!lProject.empty()) lFiles.push_back({lProject, KFbxCompanionFile::eRead});
    return lFiles;
  }
  if (mFbx->GetFullPath() != lPath) {
    lFiles.push_back({mFbx->GetFullPath().Buffer(), KFbxCompanionFile::eRead});
  }
  for (const KString& lFolder : mFbx->GetExtractionFolders()) {
    lFiles.push_back({lFolder.Buffer(), KFbxCompanionFile::eMadeIn});
  }
  return lFiles;
}

bool KFbxReaderFbxCommon::GetCurrentCameraResolution(KString& pCameraName, KString& pResolutionMode,
                                                     double& pWidth, double& pHeight) {
  if (mResolutionValid) {
    pCameraName = mCameraName;
    pResolutionMode = mResolutionMode;
    pWidth = mResolutionW;
    pHeight = mResolutionH;
  }
  return mResolutionValid;
}

bool KFbxReaderFbxCommon::CheckPassword(const KString& pPassword) {
  if (mFbx->CheckPassword(pPassword.Buffer())) return true;
  EmitObjectEvent(static_cast<KFbxFieldFile*>(mFbx), kWrongPasswordEvent);
  return !mFbx->IsPasswordProtected();
}

bool KFbxReaderFbxCommon::CheckFilePassword(const KFbxStreamOptionsFbxReader& pOptions) {
  if (CheckPassword(pOptions.GetOption("PASSWORD").GetString())) return true;
  mError.SetLastErrorID(eWrongPassword);
  return false;
}

void KFbxReaderFbxCommon::RebuildPropertyHandles(KFbxObject& pObject) {
  pObject.RebuildPropertyHandles();
}

void KFbxReaderFbxCommon::ReadDefinitionTypes(std::vector<KString>& pTypes) {
  pTypes.clear();
  if (!mFbx->FieldReadBegin("Definitions")) return;
  if (mFbx->FieldReadBlockBegin()) {
    while (mFbx->FieldReadBegin("ObjectType")) {
      const char* lName = mFbx->FieldReadString();
      bool lKnown = false;
      for (const KString& lType : pTypes) lKnown = lKnown || lType == lName;
      if (!lKnown) pTypes.emplace_back(lName);
      mFbx->FieldReadEnd();
    }
    mFbx->FieldReadBlockEnd();
  }
  mFbx->FieldReadEnd();
}

bool KFbxReaderFbxCommon::ReadObjectFields(const std::vector<KString>& pTypes,
                                           const ObjectFieldReader& pRead) {
  if (!mFbx->FieldReadBegin("Objects")) return true;
  bool lResult = true;
  if (mFbx->FieldReadBlockBegin()) {
    for (size_t t = 0; t < pTypes.size() && lResult; ++t) {
      const char* lType = pTypes[t].Buffer();
      while (lResult && mFbx->FieldReadBegin(lType)) {
        const KString lFullName(mFbx->FieldReadString());
        const KString lSubType(mFbx->FieldReadString());
        const KString lName = StripNameSpacePrefixFromString(lFullName);
        if (mFbx->FieldReadBlockBegin()) {
          lResult = pRead(lType, lSubType.Buffer(), lName.Buffer(), lFullName.Buffer());
          mFbx->FieldReadBlockEnd();
        }
        mFbx->FieldReadEnd();
      }
      mFbx->FieldReadResetPosition();
    }
    mFbx->FieldReadBlockEnd();
  }
  mFbx->FieldReadEnd();
  return lResult;
}

bool KFbxReaderFbxCommon::IsOptionOn(const char* pKey) const {
  if (!mOptions) return false;
  bool lValue = false;
  return mOptions->GetOption(pKey).Get(&lValue, eFbxBool) && lValue;
}

void KFbxReaderFbxCommon::BeginFieldFileNotes() {
  mMessage = "";
  mFileErrorId = mFbx->GetLastErrorID();
  mFileErrorText = mFbx->GetLastErrorString();
  mDamagedBlocksBefore = mFbx->GetDamagedBlockCount();
}

bool KFbxReaderFbxCommon::EndFieldFileNotes(bool pResult) {
  NoteFieldFileError(nullptr);
  if (!pResult || mFbx->GetDamagedBlockCount() == mDamagedBlocksBefore) return pResult;
  mError.SetLastError(eFileCorrupted, mFbx->GetDamagedBlockDetail().Buffer());
  return false;
}

void KFbxReaderFbxCommon::NoteFieldFileError(const char* pObject) {
  const int lId = mFbx->GetLastErrorID();
  if (lId < 0 || (lId == mFileErrorId && mFileErrorText == KString(mFbx->GetLastErrorString()))) {
    return;
  }
  mFileErrorId = lId;
  mFileErrorText = mFbx->GetLastErrorString();
  // A line of its own, ended as every line of the message is, so that a
  // warning after it starts a line too.
  const int lLength = mMessage.GetLen();
  if (lLength > 0 && mMessage.Buffer()[lLength - 1] != '\n') mMessage += "\n";
  mMessage += mFileErrorText;
  if (pObject) {
    mMessage += ": ";
    mMessage += pObject;
  }
  mMessage += "\n";
}

void KFbxReaderFbxCommon::SetCorrupt(const char* pObject, const char* pField) {
  KString lDetail("File is corrupted: ");
  lDetail += pObject ? pObject : "";
  lDetail += ", field \"";
  lDetail += pField ? pField : "";
  lDetail += "\"";
  mError.SetLastError(eFileCorrupted, lDetail.Buffer());
}

}  // namespace zevude_2006_11_1
