#include "io/plugins/kfbximporter.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <new>

#include "core/base/kitemarray.h"
#include "core/base/kobjectarena.h"
#include "core/model/kfbxclassregistry.h"
#include "core/model/kzevudemanager.h"
#include "core/files/kpath.h"
#include "io/files/kcompanionnames.h"
#include "io/files/kstagedfiles.h"
#include "io/plugins/kfbxioregistry.h"
#include "io/plugins/kfbxreader.h"
#include "io/plugins/kfbxreportlines.h"
#include "io/options/kfbxstreamoptionsfbx.h"
#include "scene/document/kfbxscene.h"
#include "scene/document/kfbxsceneinfo.h"
#include "scene/document/kfbxtakeinfo.h"

namespace zevude_2006_11_1 {

namespace {

KFbxFileReaderCreator gFileReaderCreator = nullptr;

// Deletes the take records of pList, last first, and empties it.
void DeleteTakeInfo(KTypedArray<KFbxTakeInfo*>& pList) {
  for (int i = pList.GetCount() - 1; i >= 0; --i) delete pList.GetAt(i);
  pList.Clear();
}

// The arena of pScene's manager (null when it has none), told how big the
// file pPath about to be read into it is.
KObjectArena* ArenaFor(const KFbxScene& pScene, const char* pPath) {
  const KZevUdeManager* lManager = pScene.GetZevUdeManager();
  KObjectArena* lArena = lManager ? lManager->GetObjectArena() : nullptr;
  struct stat lStatus;
  if (lArena && pPath && stat(pPath, &lStatus) == 0 && lStatus.st_size > 0)
    lArena->ExpectGrowth(static_cast<size_t>(lStatus.st_size));
  return lArena;
}

// The name of the format of the extension pExtension for messages: "FBX",
// "Collada", "3DS", "DXF", "OBJ" (the extension in capitals, "dae" Collada).
KString FormatName(const char* pExtension) {
  const KString lName = KString(pExtension ? pExtension : "").Upper();
  return lName == "DAE" ? KString("Collada") : lName;
}

// True when the FBX file pPath is kept as a project: its project data
// folder holds the project file, which the FBX reader reads in the file's
// place.
bool IsKeptAsProject(const KString& pPath) {
  return HoldsFbxProjectFile(ProjectDataFolderOf(pPath.Buffer()).c_str());
}

// A fault the file pFileName shows before any reader looks at it, whatever
// its name says: a folder (error 3 with the system's reason), anything else
// that is not a regular file (a FIFO, a device, a socket: error 3 "File not
// opened: not a regular file", told at once, without opening it, where a
// reader would wait for a writer or read it twice) or an empty file (error
// 0), the same for every format. False when there is none. A
// name without extension that names no file is judged by the file of that
// name with ".fbx", which the FBX reader reads in its place; an empty FBX
// file kept as a project is no fault (its project file is read).
bool NamedFileFault(const KString& pFileName, int& pId, KString& pText) {
  struct stat lStatus;
  KString lJudged = pFileName;
  if (stat(lJudged.Buffer(), &lStatus) != 0) {
    const int lError = errno;
    lJudged += ".fbx";
    if (lError != ENOENT || !ExtractFileExtension(pFileName.Buffer()).IsEmpty() ||
        stat(lJudged.Buffer(), &lStatus) != 0) {
      return false;
    }
  }
  if (!S_ISREG(lStatus.st_mode)) {
    pId = KFbxIO::eFileNotOpened;
    pText = WithFileReason("File not opened", S_ISDIR(lStatus.st_mode) ? EISDIR : EINVAL);
    return true;
  }
  if (S_ISREG(lStatus.st_mode) && lStatus.st_size == 0 && !IsKeptAsProject(lJudged)) {
    pId = KFbxIO::eFileCorrupted;
    pText = "The file is empty";
    return true;
  }
  return false;
}

}  // namespace

void SetFbxFileReaderCreator(KFbxFileReaderCreator pCreate) { gFileReaderCreator = pCreate; }

ZEVUDE_DEFINE_CLASS_ID(KFbxImporter, eFbxClassImporter);

KFbxImporter* KFbxImporter::Create(KZevUdeManager* pManager, const char* pName) {
  return pManager ? static_cast<KFbxImporter*>(pManager->CreateClass(ClassId, pName)) : nullptr;
}

KFbxPlug* KFbxImporter::CreateInstance(KZevUdeManager* pManager, const char* pName) {
  KFbxImporter* lObject = new (std::nothrow) KFbxImporter(pManager, pName);
  if (lObject) lObject->CreateKObject();
  return lObject;
}

KFbxImporter::KFbxImporter(KZevUdeManager* pManager, const char* pName)
    : KFbxIO(pManager, pName),
      mFileFormat(-1),
      mFormatChosen(false),
      mReader(nullptr),
      mOptionsGathered(false),
      mMajor(0),
      mMinor(0),
      mRevision(0),
      mCameraResolutionPresent(false),
      mCameraResolutionWidth(0.0),
      mCameraResolutionHeight(0.0) {
  if (KFbxIOPluginRegistry* lRegistry = GetIOPluginRegistry()) {
    mFileFormat = lRegistry->GetNativeReaderFormat();
  }
  Reset();
}

KFbxImporter::~KFbxImporter() {
  CloseReader();
  DeleteTakeInfo(mTakeInfo);
  DestroyItemArray(mTakeInfo);
}

void KFbxImporter::Destruct(bool pRecursive, bool pDependents) {
  Reset();
  KFbxIO::Destruct(pRecursive, pDependents);
}

KFbxClassId KFbxImporter::GetClassId() const { return ClassId; }

KFbxReader* KFbxImporter::MakeFileReader() {
  return gFileReaderCreator && GetZevUdeManager() ? gFileReaderCreator(*GetZevUdeManager(), *this)
                                                  : nullptr;
}

void KFbxImporter::SetError(int pCode, const char* pText) {
  mError.SetLastError(pCode, pText);
}

void KFbxImporter::SetErrorFromReader() {
  const int lCode = mReader ? mReader->GetLastErrorID() : -1;
  if (lCode < 0) {
    mError.SetLastErrorID(eUnidentifiedError);
    return;
  }
  SetError(lCode <= 3 ? lCode : eUnidentifiedError, mReader->GetLastErrorString());
}

KFbxSceneInfo* KFbxImporter::GetSceneInfo() const {
  return static_cast<KFbxSceneInfo*>(GetSrcObject(KFbxSceneInfo::ClassId, 0));
}

void KFbxImporter::DestroySceneInfo() {
  while (KFbxSceneInfo* lInfo = GetSceneInfo()) {
    const int lCount = GetSrcObjectCount(KFbxSceneInfo::ClassId);
    lInfo->Destroy();
    // An object that would not go is at least let go.
    if (GetSrcObjectCount(KFbxSceneInfo::ClassId) == lCount) DisconnectSrcObject(lInfo);
  }
}

const KFbxTakeInfo* KFbxImporter::GetTakeInfo(int pIndex) const {
  return pIndex >= 0 && pIndex < mTakeInfo.GetCount() ? mTakeInfo.GetAt(pIndex) : nullptr;
}

void KFbxImporter::CloseReader() {
  delete mReader;
  mReader = nullptr;
  mOptionsGathered = false;
}

void KFbxImporter::ClearTakeInfo() { DeleteTakeInfo(mTakeInfo); }

void KFbxImporter::Reset() {
  CloseReader();
  ClearTakeInfo();
  mCurrentTakeName = "";
  DestroySceneInfo();
  mMajor = mMinor = mRevision = 0;
  mMessage = "";
  mCameraResolutionPresent = false;
  mCameraName = "";
  mCameraResolutionMode = "";
  mCameraResolutionWidth = 0.0;
  mCameraResolutionHeight = 0.0;
}

bool KFbxImporter::Initialize(const char* pFileName) {
  Reset();
  KFbxIO::Initialize(pFileName);
  return OpenFile();
}

bool KFbxImporter::OpenFile() {
  if (mFileName.IsEmpty()) {
    mError.SetLastErrorID(eUninitializedFilename);
    return false;
  }
  CloseReader();
  KFbxIOPluginRegistry* lRegistry = GetIOPluginRegistry();
  mContentNote = "";
  int lFaultId = 0;
  KString lFault;
  if (NamedFileFault(mFileName, lFaultId, lFault)) {
    SetError(lFaultId, lFault.Buffer());
    return false;
  }
  if (!mFormatChosen && lRegistry && GetZevUdeManager()) {
    // No format chosen: the reader of the format the content shows, else
    // the one of the name's extension (KFbxIOPluginRegistry::
    // ChooseReaderFormat). A name without extension stays with the FBX
    // reader, which reads the file of that name (".fbx" appended only when
    // no file has it).
    int lByName = -1;
    const int lFormat = lRegistry->ChooseReaderFormat(mFileName.Buffer(), &lByName);
    if (lFormat < 0) {
      const int lSystemError = FileReadError(mFileName.Buffer());
      KString lText("File not opened: ");
      if (lSystemError != 0) {
        lText += FileErrorText(lSystemError);
      } else {
        lText += "no reader takes it (neither its extension nor its content names a format)";
      }
      SetError(eFileNotOpened, lText.Buffer());
      return false;
    }
    const KString lExtension = ExtractFileExtension(mFileName.Buffer());
    const KString lNamed = FormatName(lExtension.Buffer());
    if (lFormat != lByName && lByName >= 0 && !lExtension.IsEmpty()) {
      const KFbxIOReaderEntry* lContent = lRegistry->GetReaderEntry(lFormat);
      const KString lHeld = FormatName(lContent ? lContent->mExtension : "");
      mContentNote = KString("Warning: the file holds ") + lHeld + " data, not " + lNamed +
                     ": it is read as " + lHeld;
    }
    mFileFormat = lFormat;
  }
  if (GetZevUdeManager() && lRegistry) {
    mReader = lRegistry->CreateReader(*GetZevUdeManager(), *this, mFileFormat);
  }
  if (!mReader) {
    // No reader takes the file (missing, unreadable or of another format):
    // say so, and why, instead of leaving an earlier error in place. The
    // FBX reader reads a name without the FBX extension that names no file
    // with it appended.
    KString lPath = mFileName;
    if (IsFBX() && !HasExtension(lPath.Buffer(), "fbx") && FileReadError(lPath.Buffer()) == ENOENT) {
      lPath += ".fbx";
    }
    const int lSystemError = FileReadError(lPath.Buffer());
    if (lSystemError != 0) {
      SetError(eFileNotOpened, WithFileReason("File not opened", lSystemError).Buffer());
    } else {
      const KFbxIOReaderEntry* lEntry = lRegistry ? lRegistry->GetReaderEntry(mFileFormat) : nullptr;
      KString lText("File not opened: not a file of the format ");
      lText += lEntry && lEntry->mDescription ? lEntry->mDescription : "chosen";
      SetError(eFileNotOpened, lText.Buffer());
    }
    return false;
  }
  if (!mReader->FileOpen(mFileName.Buffer())) {
    SetErrorFromReader();
    // A reader that only says "File not opened" gets the system's reason.
    const int lSystemError = FileReadError(mFileName.Buffer());
    if (GetLastErrorID() == eFileNotOpened && lSystemError != 0 &&
        KString(GetLastErrorString()) == "File not opened") {
      SetError(eFileNotOpened, WithFileReason("File not opened", lSystemError).Buffer());
    }
    CloseReader();
    return false;
  }
  mReader->GetVersion(mMajor, mMinor, mRevision);
  if (!IsFBX()) return true;
  // FBX 5 and 6 files, and FBX 7 files of versions 7.1 to 7.7 (7100 to
  // 7799): 7.0 files and later majors are refused by their version.
  const int lVersion = mMajor * 1000 + mMinor * 100 + mRevision;
  if (mMajor <= 6 || (lVersion >= 7100 && lVersion <= 7799)) {
    mCameraResolutionPresent = mReader->GetCurrentCameraResolution(
        mCameraName, mCameraResolutionMode, mCameraResolutionWidth, mCameraResolutionHeight);
    return true;
  }
  KString lText("FBX File version ");
  lText += KString(mMajor);
  lText += " is not supported in this product";
  SetError(eFileVersionNotSupportedYet, lText.Buffer());
  CloseReader();
  return false;
}

KFbxCompanionFiles KFbxImporter::GetFilesTaken() const {
  return NamedFileAnd(KFbxCompanionFile::eRead,
                      mReader ? mReader->GetCompanionFiles(mFileName.Buffer()) : KFbxCompanionFiles());
}

void KFbxImporter::GetFileVersion(int& pMajor, int& pMinor, int& pRevision) const {
  if (mMajor >= 1 && mMajor <= 4) {
    pMajor = 5;
    pMinor = 0;
    pRevision = 0;
    return;
  }
  pMajor = mMajor;
  pMinor = mMinor;
  pRevision = mRevision;
}

bool KFbxImporter::IsFBX() const {
  KFbxIOPluginRegistry* lRegistry = GetIOPluginRegistry();
  return lRegistry && lRegistry->IsNativeReaderFormat(mFileFormat);
}

KFbxStreamOptions* KFbxImporter::GetImportOptions(bool pAskedByCaller) {
  if (!mReader && !OpenFile()) return nullptr;
  KFbxStreamOptions* lOptions = mReader->GetReadOptions(!pAskedByCaller);
  if (!lOptions) {
    // Why the reader could not give them (a file that does not parse).
    if (!pAskedByCaller) SetErrorFromReader();
    return nullptr;
  }
  if (lOptions->Is(KFbxStreamOptionsFbxReader::ClassId)) {
    SetTakeInfoFromOptions(*static_cast<KFbxStreamOptionsFbxReader*>(lOptions));
  }
  return lOptions;
}

void KFbxImporter::SetTakeInfoFromOptions(KFbxStreamOptionsFbxReader& pOptions) {
  ClearTakeInfo();
  for (int i = 0; i < pOptions.mTakeInfo.GetCount(); ++i) {
    KFbxTakeInfo* lCopy = new (std::nothrow) KFbxTakeInfo(*pOptions.mTakeInfo.GetAt(i));
    if (!lCopy) break;
    if (mTakeInfo.Add(lCopy) < 0) {
      delete lCopy;
      break;
    }
  }
  DestroySceneInfo();
  if (pOptions.mSceneInfo) {
    if (KFbxSceneInfo* lInfo = KFbxSceneInfo::Create(GetZevUdeManager(), "")) {
      *lInfo = *pOptions.mSceneInfo;
      ConnectSrcObject(lInfo);
    }
  }
  mCurrentTakeName = GetPropertyString(pOptions.GetOption("CURRENT TAKE NAME"));
}

void KFbxImporter::CopyTakeInfoToOptions(KFbxStreamOptionsFbxReader& pOptions) {
  pOptions.ClearTakeInfo();
  for (int i = 0; i < mTakeInfo.GetCount(); ++i) pOptions.AddTakeInfo(*mTakeInfo.GetAt(i));
}

bool KFbxImporter::Import(KFbxScene& pScene, KFbxStreamOptions* pOptions) {
  if (!mReader && !OpenFile()) return false;
  const bool lIsFbx = IsFBX();
  bool lOwn = false;
  KFbxStreamOptions* lOptions = pOptions;
  if (lOptions) {
    if (lIsFbx && mOptionsGathered && lOptions->Is(KFbxStreamOptionsFbxReader::ClassId)) {
      CopyTakeInfoToOptions(*static_cast<KFbxStreamOptionsFbxReader*>(lOptions));
    }
  } else {
    if (lIsFbx && mOptionsGathered) {
      // Made for this read only: destroyed after it, as a program reading
      // file after file through one manager must not leave them behind.
      KFbxStreamOptionsFbxReader* lDefaults =
          KFbxStreamOptionsFbxReader::Create(GetZevUdeManager(), "");
      if (lDefaults) {
        CopyTakeInfoToOptions(*lDefaults);
        lOptions = lDefaults;
        lOwn = true;
      }
    }
    if (!lOptions) {
      lOptions = GetImportOptions(false);
      if (!lOptions) return false;
      mOptionsGathered = true;
      lOwn = true;
    }
  }

  bool lResult;
  {
    // What the read makes for the scene (objects, curves, plugs, value
    // blocks) comes from the arena of the scene's manager.
    KObjectArena* const lArena = ArenaFor(pScene, mFileName.Buffer());
    const KObjectArena::Scope lScope(lArena);
    lResult = mReader->Read(pScene, lOptions);
    // The read is over: its progress foretells nothing more.
    if (lArena) lArena->SetReadProgress(0, 0, 0);
  }

  KFbxSceneInfo* lInfo = GetSceneInfo();
  if (lResult && lInfo) {
    if (!pScene.GetSceneInfo()) {
      pScene.SetSceneInfo(KFbxSceneInfo::Create(GetZevUdeManager(), ""));
    }
    if (KFbxSceneInfo* lSceneInfo = pScene.GetSceneInfo()) *lSceneInfo = *lInfo;
  }
  mMessage = "";
  mReader->GetMessage(mMessage);
  if (!mContentNote.IsEmpty()) mMessage = mContentNote + "\n" + mMessage;
  mMessage = FormatReportLines(mMessage.Buffer());
  if (!lResult) {
    const int lCode = mReader->GetLastErrorID();
    if (lCode == KFbxReader::eWrongPassword) {
      // Without a password the file needs one; with one, it was not the
      // file's.
      KString lPassword;
      KFbxProperty lGiven = lOptions->GetOption("PASSWORD");
      if (!lGiven.IsValid() || !lGiven.Get(&lPassword, eFbxString)) lPassword.Clear();
      SetError(ePasswordError, lPassword.IsEmpty()
                                   ? "File is password protected and no password was given."
                                   : "File is password protected and the provided password is wrong.");
    } else if (lCode == KFbxReader::eFileCorrupted) {
      SetError(eFileCorrupted, mReader->GetLastErrorString());
    } else if (lCode == KFbxReader::eFileVersionNotSupportedYet ||
               lCode == KFbxReader::eFileVersionNotSupportedAnymore) {
      // A file of a version the reader does not read, named as such.
      SetError(lCode, mReader->GetLastErrorString());
    } else if (lCode == KFbxReader::eFileNotOpened) {
      // A file that could not be opened again (another program put
      // something else at its name since Initialize): the reader says why.
      SetError(eFileNotOpened, mReader->GetLastErrorString());
    } else {
      mError.SetLastErrorID(eUnidentifiedError);
    }
  }
  if (lOwn) lOptions->Destroy();
  return lResult;
}

KFbxStreamOptions* KFbxImporter::ReadOptionsFromFile(KFbx* pFbx) {
  KFbxReader* lReader = MakeFileReader();
  KFbxStreamOptions* lOptions = nullptr;
  if (!pFbx) {
    mError.SetLastErrorID(eFileNotCreated);
  } else {
    lOptions = lReader ? lReader->GetReadOptionsFromFile(pFbx, true) : nullptr;
    if (!lOptions) mError.SetLastErrorID(eUnidentifiedError);
  }
  delete lReader;
  return lOptions;
}

bool KFbxImporter::ImportFromFile(KFbxScene& pScene, KFbxStreamOptions* pOptions, KFbx* pFbx) {
  KFbxReader* lReader = MakeFileReader();
  bool lResult = false;
  if (!pOptions) {
    mError.SetLastErrorID(eStreamOptionsNotSet);
  } else if (!pFbx) {
    mError.SetLastErrorID(eFileNotCreated);
  } else {
    KObjectArena* const lArena = ArenaFor(pScene, nullptr);
    const KObjectArena::Scope lScope(lArena);
    lResult = lReader && lReader->ReadFromFile(pScene, pOptions, pFbx);
    if (lArena) lArena->SetReadProgress(0, 0, 0);
    mMessage = "";
    if (lReader) lReader->GetMessage(mMessage);
    mMessage = FormatReportLines(mMessage.Buffer());
    if (!lResult) mError.SetLastErrorID(eUnidentifiedError);
  }
  delete lReader;
  return lResult;
}

}  // namespace zevude_2006_11_1
