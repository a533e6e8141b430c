/*
 * Carries a scene to a file through a writer that the plugin registry makes for a format index.
 * Initialize stores the name, settles the format and creates the writer. Export drives that writer
 * through creating, writing, closing and committing, then collects its messages and turns its
 * failure into the exporter's own error codes. ExportToFile leaves the held writer alone and uses
 * a temporary one from a process-wide creator function. The held writer belongs to the exporter
 * and is replaced whenever one is created.
 */
#include "io/plugins/kfbxexporter.h"

#include <atomic>
#include <cerrno>
#include <string>
#include <new>

#include "core/model/kfbxclassregistry.h"
#include "core/model/kzevudemanager.h"
#include "core/files/kpath.h"
#include "io/files/kstagedfiles.h"
#include "io/plugins/kfbxioregistry.h"
#include "io/plugins/kfbxreportlines.h"
#include "io/plugins/kfbxunmappedlayers.h"
#include "io/options/kfbxstreamoptions.h"
#include "io/plugins/kfbxwriter.h"

namespace zevude_2006_11_1 {

namespace {

// Installed by the FBX subsystem's registration; read by any thread.
std::atomic<KFbxFileWriterCreator> gFileWriterCreator{nullptr};

}  // namespace

void SetFbxFileWriterCreator(KFbxFileWriterCreator pCreate) { gFileWriterCreator = pCreate; }

ZEVUDE_DEFINE_CLASS_ID(KFbxExporter, eFbxClassExporter);

KFbxExporter* KFbxExporter::Create(KZevUdeManager* pManager, const char* pName) {
  return pManager ? static_cast<KFbxExporter*>(pManager->CreateClass(ClassId, pName)) : nullptr;
}

KFbxPlug* KFbxExporter::CreateInstance(KZevUdeManager* pManager, const char* pName) {
  // A failed allocation gives null instead of throwing, so the result needs a check before use.
  KFbxExporter* lObject = new (std::nothrow) KFbxExporter(pManager, pName);
  if (lObject) lObject->CreateKObject();
  return lObject;
}

KFbxExporter::KFbxExporter(KZevUdeManager* pManager, const char* pName)
    : KFbxIO(pManager, pName), mFileFormat(-1), mFormatChosen(false), mWriter(nullptr) {
  // Without a registry the format stays -1. The native format set here does not count as chosen,
  // so Initialize still goes by the file name's extension.
  if (KFbxIOPluginRegistry* lRegistry = GetIOPluginRegistry()) {
    mFileFormat = lRegistry->GetNativeWriterFormat();
  }
}

KFbxExporter::~KFbxExporter() { CloseWriter(); }

void KFbxExporter::Destruct(bool pRecursive, bool pDependents) {
  // The writer was made with a reference to this exporter, so it is deleted before the base class
  // takes the object down.
  Reset();
  KFbxIO::Destruct(pRecursive, pDependents);
}

KFbxClassId KFbxExporter::GetClassId() const { return ClassId; }

void KFbxExporter::CloseWriter() {
  delete mWriter;
  // Reset, CreateWriter and the destructor all come through here, so the pointer must be null
  // after the delete or a second call would delete it again.
  mWriter = nullptr;
}

void KFbxExporter::Reset() {
  CloseWriter();
  mMessage = "";
}

bool KFbxExporter::CreateWriter() {
  // The old writer goes before the format is checked: after a failure GetWriter gives null, not a
  // writer of the previous format.
  CloseWriter();
  KFbxIOPluginRegistry* lRegistry = GetIOPluginRegistry();
  if (!lRegistry || !lRegistry->GetWriterEntry(mFileFormat)) {
    mError.SetLastErrorID(eIndexOutOfRange);
    return false;
  }
  // Without a manager the pointer stays null from CloseWriter and the check below reports the
  // failure.
  if (GetZevUdeManager()) {
    mWriter = lRegistry->CreateWriter(*GetZevUdeManager(), *this, mFileFormat);
  }
  if (!mWriter) {
    mError.SetLastErrorID(eFileNotCreated);
    return false;
  }
  return true;
}

bool KFbxExporter::Initialize(const char* pFileName) {
  Reset();
  KFbxIO::Initialize(pFileName);
  if (mFileName.IsEmpty()) {
    mError.SetLastErrorID(eUninitializedFilename);
    return false;
  }
  if (!mFormatChosen) {
    // No format chosen: the one the name asks for, never another name.
    const KString lExtension = ExtractFileExtension(mFileName.Buffer());
    const KFbxIOPluginRegistry* lRegistry = GetIOPluginRegistry();
    const int lFormat =
        lRegistry && !lExtension.IsEmpty() ? lRegistry->FindWriterByExtension(lExtension.Buffer())
                                           : -1;
    if (lFormat < 0) {
      KString lText("File not created: no writer for ");
      if (lExtension.IsEmpty()) {
        lText += "files without an extension";
      } else {
        lText += "'.";
        lText += lExtension;
        lText += "' files";
      }
      lText += " (choose one with SetFileFormat)";
      mError.SetLastError(eFileNotCreated, lText.Buffer());
      return false;
    }
    // mFormatChosen stays false, so the next Initialize picks again: "a.obj" followed by "b.dae"
    // switches from the OBJ to the Collada writer.
    mFileFormat = lFormat;
  }
  return CreateWriter();
}

// The writer and the exporter number their errors separately, so codes are translated by name: out
// of disk space is 3 in the writer and 5 here. A code without a case becomes eUnidentifiedError
// but keeps the writer's text. Needs a writer.
void KFbxExporter::TakeWriterError() {
  int lCode = eUnidentifiedError;
  switch (mWriter->GetLastErrorID()) {
    case KFbxWriter::eFileNotCreated:
      lCode = eFileNotCreated;
      break;
    case KFbxWriter::eOutOfDiskSpace:
      lCode = eOutOfDiskSpace;
      break;
    case KFbxWriter::eStreamOptionsNotSet:
      lCode = eStreamOptionsNotSet;
      break;
    case KFbxWriter::eEmbeddedOutOfSpace:
      lCode = eEmbeddedOutOfSpace;
      break;
    default:
      break;
  }
  // A negative ID means the writer recorded no error, so there is no text of its own to pass on.
  if (mWriter->GetLastErrorID() < 0) {
    mError.SetLastErrorID(eUnidentifiedError);
    return;
  }
  mError.SetLastError(lCode, mWriter->GetLastErrorString());
}

KString KFbxExporter::NamingTheFile(const char* pText) const {
  // "File not created: Permission denied" becomes "File not created: file
  // "NAME" in folder "FOLDER": Permission denied", the folder absolute: a
  // folder (or file) that may not be written is the caller's to mend.
  const std::string lText = pText ? pText : "";
  const size_t lColon = lText.find(": ");
  // Without a ": " lColon is npos and the head is the whole text; lRefused then stays false, so
  // the offsets computed from lColon further down are never used.
  const std::string lHead = lText.substr(0, lColon);
  bool lRefused = false;
  if (lHead != "File not created" && lHead != "File not opened") return KString(lText.c_str());
  for (const int lError : {EACCES, EPERM, EROFS}) {
    lRefused = lRefused ||
               (lColon != std::string::npos && lText.substr(lColon + 2) == SystemErrorText(lError).Buffer());
  }
  if (!lRefused) return KString(lText.c_str());
  const KString lPath = JoinPath(GetCurrentDirectoryPath().Buffer(), mFileName.Buffer());
  const std::string lNames = std::string("file \"") + ExtractFileName(lPath.Buffer(), true).Buffer() +
                             "\" in folder \"" + ExtractDirectory(lPath.Buffer()).Buffer() + "\"";
  // The last piece starts at the colon itself, so ": " appears both before the names and after
  // them.
  return KString((lText.substr(0, lColon + 2) + lNames + lText.substr(lColon)).c_str());
}

KFbxCompanionFiles KFbxExporter::GetFilesTouched() const {
  return NamedFileAnd(KFbxCompanionFile::eReplaced,
                      mWriter ? mWriter->GetCompanionFiles(mFileName.Buffer()) : KFbxCompanionFiles());
}

bool KFbxExporter::Export(KFbxScene& pScene, KFbxStreamOptions* pOptions) {
  if (mFileName.IsEmpty()) {
    mError.SetLastErrorID(eUninitializedFilename);
    return false;
  }
  if (!mWriter && !CreateWriter()) return false;
  KFbxStreamOptions* lOptions = pOptions;
  const bool lOwn = !lOptions;
  if (lOwn) lOptions = mWriter->GetWriteOptions();

  // Everything is written beside its target and put in place at the end, so
  // that a failure anywhere leaves the files that were there untouched.
  mWriter->SetFileCalls(mFileCalls ? *mFileCalls : KFileCalls::System());
  // Must precede FileCreate, which decides there whether to open a temporary file or the target
  // itself.
  mWriter->SetStagedOutput(true);
  bool lResult = mWriter->FileCreate(mFileName.Buffer());
  const bool lCreated = lResult;
  if (lResult) {
    lResult = mWriter->Write(pScene, lOptions);
    // The file is closed whatever the write gave; a failed close fails the
    // export.
    const bool lClosed = mWriter->FileClose();
    lResult = lResult && lClosed;
  }
  int lSystemError = 0;
  KString lReason;
  // Runs only after a successful write and close. lPlaced is therefore also false when the write
  // failed, which is why the branches below test lResult first.
  const bool lPlaced = lResult && mWriter->CommitOutput(lSystemError, lReason);
  mWriter->SetStagedOutput(false);
  mMessage = "";
  mWriter->GetMessage(mMessage);
  // Added before FormatReportLines so that these lines are put in the same form as the writer's.
  ReportUnmappedMaterials(pScene, mMessage);
  mMessage = FormatReportLines(mMessage.Buffer());
  // A disk or quota that is full is told in one way (WriteFailureText),
  // whether the write found it making a file, writing it or putting it in
  // place.
  if (!lResult) {
    TakeWriterError();
    // A file that could not be created: the file and its folder named.
    if (!lCreated) {
      // Only the text changes; the code TakeWriterError set is kept.
      mError.SetLastError(mError.GetLastErrorID(), NamingTheFile(mError.GetLastErrorString()).Buffer());
    }
    if (const int lFull = mWriter->GetOutOfSpaceError()) {
      // Overrides whatever was set above: a file that could not be created for lack of space ends
      // with code 5, not 4.
      mError.SetLastError(eOutOfDiskSpace, WriteFailureText(lFull).Buffer());
    }
  } else if (!lPlaced && IsOutOfSpaceError(lSystemError)) {
    const KString lText = lReason.IsEmpty() ? WriteFailureText(lSystemError) : lReason;
    mError.SetLastError(eOutOfDiskSpace, lText.Buffer());
    lResult = false;
  } else if (!lPlaced) {
    // The writer's own reason is preferred; the system's error number is put into words only when
    // there is none.
    const KString lText = lReason.IsEmpty() ? WithSystemReason("File not created", lSystemError)
                                            : KString("File not created: ") + lReason;
    mError.SetLastError(eFileNotCreated, lText.Buffer());
    lResult = false;
  }
  // Options passed in stay the caller's; only the set fetched from the writer is destroyed.
  if (lOwn && lOptions) lOptions->Destroy();
  return lResult;
}

bool KFbxExporter::ExportToFile(KFbxScene& pScene, KFbxStreamOptions* pOptions, KFbx* pFbx) {
  // Loaded once, so the null test and the call use the same function even if another thread
  // installs a new one in between.
  const KFbxFileWriterCreator lCreate = gFileWriterCreator.load();
  KFbxWriter* lWriter =
      lCreate && GetZevUdeManager() ? lCreate(*GetZevUdeManager(), *this) : nullptr;
  bool lResult = false;
  if (!pOptions) {
    mError.SetLastErrorID(eStreamOptionsNotSet);
  } else if (!pFbx) {
    mError.SetLastErrorID(eFileNotCreated);
  } else {
    // Borrowed for the length of the call and cleared afterwards, so no pointer to the caller's
    // options is left behind.
    mWriteOptions = pOptions;
    lResult = lWriter && lWriter->WriteToFile(pScene, pOptions, pFbx);
    mWriteOptions = nullptr;
    mMessage = "";
    if (lWriter) lWriter->GetMessage(mMessage);
    mMessage = FormatReportLines(mMessage.Buffer());
    if (!lResult) mError.SetLastErrorID(eOutOfDiskSpace);
  }
  // The writer is made before the arguments are checked, so it has to be deleted on the error
  // branches too.
  delete lWriter;
  return lResult;
}

}  // namespace zevude_2006_11_1
