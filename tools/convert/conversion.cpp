#include "conversion.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/base/kstring.h"
#include "core/model/kfbxproperty.h"
#include "core/model/kzevudemanager.h"
#include "io/plugins/kfbxexporter.h"
#include "io/plugins/kfbximporter.h"
#include "io/plugins/kfbxioregistry.h"
#include "io/plugins/kfbxreader.h"
#include "io/options/kfbxstreamoptions.h"
#include "io/plugins/kfbxwriter.h"
#include "keptinput.h"
#include "progressline.h"
#include "reports.h"
#include "stopsignals.h"
#include "scene/document/kfbxscene.h"

namespace zevude_2006_11_1 {
namespace convert {

namespace {

// The FBX writer's sub-formats, in the order the registry lists them.
enum { kFbx6Binary = 0, kFbx6Ascii = 1, kFbx5Binary = 3, kFbx5Ascii = 4 };

// The manager of one conversion, destroyed with everything it made.
class ManagerHolder {
 public:
  ManagerHolder() : mManager(CreateKZevUdeManager()) {}
  ~ManagerHolder() {
    if (mManager) mManager->Destroy();
  }
  ManagerHolder(const ManagerHolder&) = delete;
  ManagerHolder& operator=(const ManagerHolder&) = delete;
  KZevUdeManager* Get() const { return mManager; }

 private:
  KZevUdeManager* mManager;
};

// The distinct extensions of pCount registry entries, as "fbx, dxf, ...";
// pExtensionAt gives the extension of entry i (null when none).
template <typename F>
std::string JoinExtensions(int pCount, F pExtensionAt) {
  std::string lList;
  for (int i = 0; i < pCount; ++i) {
    const char* lExtension = pExtensionAt(i);
    if (!lExtension) continue;
    bool lSeen = false;
    for (int j = 0; j < i && !lSeen; ++j) {
      const char* lEarlier = pExtensionAt(j);
      lSeen = lEarlier && std::strcmp(lEarlier, lExtension) == 0;
    }
    if (lSeen) continue;
    if (!lList.empty()) lList += ", ";
    lList += lExtension;
  }
  return lList;
}

std::string ReadableExtensions(const KFbxIOPluginRegistry& pRegistry) {
  return JoinExtensions(pRegistry.GetReaderFormatCount(), [&pRegistry](int i) {
    const KFbxIOReaderEntry* lEntry = pRegistry.GetReaderEntry(i);
    return lEntry ? lEntry->mExtension : nullptr;
  });
}

std::string WritableExtensions(const KFbxIOPluginRegistry& pRegistry) {
  return JoinExtensions(pRegistry.GetWriterFormatCount(), [&pRegistry](int i) {
    const KFbxIOWriterEntry* lEntry = pRegistry.GetWriterEntry(i);
    return lEntry ? lEntry->mExtension : nullptr;
  });
}

// "no reader for '.xyz' files" and the like.
std::string NoFormatText(const char* pWhat, const std::string& pExtension) {
  return std::string("no ") + pWhat + " for " +
         (pExtension.empty() ? std::string("files without an extension")
                             : "'." + pExtension + "' files");
}

void PrintFailure(std::FILE* pMessages, const std::string& pReason) {
  std::fprintf(pMessages, "zevude-convert: %s\n", pReason.c_str());
}

// pText without a leading "ERROR: " (the Collada reader's and writer's mark).
std::string WithoutErrorMark(const std::string& pText) {
  static const char kMark[] = "ERROR: ";
  return pText.compare(0, sizeof(kMark) - 1, kMark) == 0 ? pText.substr(sizeof(kMark) - 1)
                                                         : pText;
}

// An error text of the toolkit, never empty.
std::string ErrorText(const char* pText) {
  return pText && *pText ? pText : "unidentified error";
}

// Why the importer failed: its error text, or the reader's own when the
// importer only knows that the read failed ("Unidentified error").
std::string ReadErrorText(const KFbxImporter& pImporter) {
  const KFbxReader* lReader = pImporter.GetReader();
  if (pImporter.GetLastErrorID() == KFbxIO::eUnidentifiedError && lReader &&
      lReader->GetLastErrorID() >= 0) {
    return ErrorText(lReader->GetLastErrorString());
  }
  return ErrorText(pImporter.GetLastErrorString());
}

// True when both names lead to one existing file.
bool SameFile(const std::string& pFirst, const std::string& pSecond) {
  struct stat lFirst;
  struct stat lSecond;
  return stat(pFirst.c_str(), &lFirst) == 0 && stat(pSecond.c_str(), &lSecond) == 0 &&
         lFirst.st_dev == lSecond.st_dev && lFirst.st_ino == lSecond.st_ino;
}

void SetPassword(KFbxStreamOptions& pOptions, const std::string& pPassword) {
  const KString lPassword(pPassword.c_str());
  pOptions.GetOption("PASSWORD").Set(&lPassword, eFbxString);
}

// The reader's or writer's message of one phase (the importer's or
// exporter's, in the toolkit's one form of report lines), as lines "FILE:
// text", then, when the phase failed (pFailure not empty), the failure as
// the last line: pFailure followed by pReason, whose lines are joined into
// one. Each reason is printed once: a message line that says what pReason
// says is left out.
void PrintMessages(std::FILE* pMessages, const std::string& pFile, const KString& pMessage,
                   const std::string& pFailure, const std::string& pReason) {
  std::vector<std::string> lLines;
  MessageLines(pMessage.Buffer(), lLines);
  std::vector<std::string> lReasons;
  if (!pFailure.empty()) MessageLines(pReason.c_str(), lReasons);
  std::vector<std::string> lPrinted;
  for (const std::string& lLine : lLines) {
    const std::string lText = WithoutErrorMark(lLine);
    bool lSaid = false;
    for (const std::string& lReason : lReasons) lSaid = lSaid || lReason == lText;
    if (lSaid) continue;
    std::fprintf(pMessages, "%s: %s\n", pFile.c_str(), lLine.c_str());
  }
  if (pFailure.empty()) return;
  std::string lReason;
  for (const std::string& lLine : lReasons) lReason += (lReason.empty() ? "" : ": ") + lLine;
  PrintFailure(pMessages, pFailure + (lReason.empty() ? "unidentified error" : lReason));
}

// Reads pRequest.mInput into pScene; pProtected tells whether it was a
// password-protected FBX file, pInputFiles receives the files the read took
// (KFbxImporter::GetFilesTaken).
bool ReadScene(KZevUdeManager& pManager, const ConvertRequest& pRequest, KFbxScene& pScene,
               std::FILE* pMessages, ProgressLine* pProgress, bool& pProtected,
               KFbxCompanionFiles& pInputFiles) {
  pProtected = false;
  const std::string lFailure = "cannot read '" + pRequest.mInput + "': ";
  KFbxImporter* lImporter = KFbxImporter::Create(&pManager, "");
  if (!lImporter) {
    PrintFailure(pMessages, lFailure + "out of memory");
    return false;
  }
  if (pProgress) pProgress->Begin("reading", pRequest.mInput);
  // The importer chooses the reader itself, by the file's content first, so
  // that the file is read here as any program of the library reads it.
  bool lRead = lImporter->Initialize(pRequest.mInput.c_str());
  // The options the file describes (its takes among them), as the reader
  // gathers them.
  KFbxStreamOptions* lOptions = lRead ? lImporter->GetImportOptions(false) : nullptr;
  lRead = lRead && lOptions;
  if (lRead && lImporter->IsFBX()) {
    const KFbxProperty lProtection = lOptions->GetOption("PASSWORD ENABLE");
    bool lProtected = false;
    pProtected = lProtection.IsValid() && lProtection.Get(&lProtected, eFbxBool) && lProtected;
    if (pRequest.mHasPassword) SetPassword(*lOptions, pRequest.mPassword);
  }
  if (lRead) lRead = lImporter->Import(pScene, lOptions);
  if (pProgress) pProgress->End();
  pInputFiles = lImporter->GetFilesTaken();
  std::string lReason = lRead ? std::string() : ReadErrorText(*lImporter);
  if (!lRead && !pRequest.mHasPassword && lImporter->GetLastErrorID() == KFbxIO::ePasswordError) {
    lReason = "File is password protected: give its password with --password";
  }
  PrintMessages(pMessages, pRequest.mInput, lImporter->GetMessage(),
                lRead ? std::string() : lFailure, lReason);
  if (lOptions) lOptions->Destroy();
  lImporter->Destroy();
  return lRead;
}

// What kind of file pOutput is, for the warning that it holds no password:
// "an ASCII FBX file" (pFbx), "a Collada file" ...
std::string UnprotectedKind(bool pFbx, const std::string& pOutput) {
  if (pFbx) return "an ASCII FBX file";
  std::string lExtension = FileExtension(pOutput);
  for (char& lCharacter : lExtension) {
    if (lCharacter >= 'a' && lCharacter <= 'z') lCharacter = static_cast<char>(lCharacter - 'a' + 'A');
  }
  if (lExtension == "DAE") return "a Collada file";
  if (lExtension == "OBJ") return "an OBJ file";
  if (lExtension == "GLTF" || lExtension == "GLB") return "a glTF file";
  return "a " + lExtension + " file";
}

// Writes pScene to pRequest.mOutput with writer format pFormat (pFbx: an FBX
// format, which takes the request's FBX options), unless the write would
// replace or remove one of pInputFiles (the files the read took), which
// refuses the output. pInputProtected: the password served to read the
// input. The exit code.
int WriteScene(KZevUdeManager& pManager, int pFormat, bool pFbx, const ConvertRequest& pRequest,
               KFbxScene& pScene, std::FILE* pMessages, ProgressLine* pProgress,
               bool pInputProtected, const KFbxCompanionFiles& pInputFiles) {
  const std::string lFailure = "cannot write '" + pRequest.mOutput + "': ";
  KFbxExporter* lExporter = KFbxExporter::Create(&pManager, "");
  if (!lExporter) {
    PrintFailure(pMessages, lFailure + "out of memory");
    return kExitWriteFailed;
  }
  lExporter->SetFileFormat(pFormat);
  bool lWritten = lExporter->Initialize(pRequest.mOutput.c_str());
  // Nor is a file the input's read took, beside it, replaced or removed.
  std::string lInputFile;
  const KFbxCompanionFiles lTouched = lExporter->GetFilesTouched();
  if (const KFbxCompanionFile* lTarget = FindTouchedInput(pInputFiles, lTouched, lInputFile)) {
    const bool lFolder = lTarget->mUse == KFbxCompanionFile::eRemoved;
    PrintFailure(pMessages, lFailure + "it would " + (lFolder ? "remove '" : "replace '") +
                                lTarget->mPath + (lFolder ? "', which holds" : "',") +
                                " the input's file '" + lInputFile +
                                "'; the input is never overwritten");
    lExporter->Destroy();
    return kExitUsage;
  }
  if (pRequest.mHasPassword && !pInputProtected && !(pFbx && !pRequest.mAscii)) {
    // A password given for the output, which goes unprotected (one that
    // served to read a protected input asked for nothing more).
    std::fprintf(pMessages, "%s: Warning: the output is not protected: %s holds no password\n",
                 pRequest.mOutput.c_str(), UnprotectedKind(pFbx, pRequest.mOutput).c_str());
  }
  if (pProgress) pProgress->Begin("writing", pRequest.mOutput);
  // A stop during the write removes the files it staged and keeps the old.
  StoppableWrite lStoppable(pRequest.mOutput, pProgress != nullptr);
  lExporter->SetFileCalls(&lStoppable);
  KFbxStreamOptions* lOptions = nullptr;
  if (lWritten && lExporter->GetWriter()) lOptions = lExporter->GetWriter()->GetWriteOptions();
  if (lWritten && pFbx) {
    if (lOptions) {
      lOptions->SetBoolOption("EMBEDDED", pRequest.mEmbedMedia);
      if (pRequest.mHasPassword && !pRequest.mAscii) {
        lOptions->SetBoolOption("PASSWORD ENABLE", true);
        SetPassword(*lOptions, pRequest.mPassword);
      }
    } else if (pRequest.mEmbedMedia || (pRequest.mHasPassword && !pRequest.mAscii)) {
      lWritten = false;
    }
  }
  // A failed export leaves the file that was there as it was.
  if (lWritten) lWritten = lExporter->Export(pScene, lOptions);
  if (pProgress) pProgress->End();
  PrintMessages(pMessages, pRequest.mOutput, lExporter->GetMessage(),
                lWritten ? std::string() : lFailure,
                lWritten ? std::string() : ErrorText(lExporter->GetLastErrorString()));
  if (lOptions) lOptions->Destroy();
  lExporter->Destroy();
  return lWritten ? kExitDone : kExitWriteFailed;
}

}  // namespace

std::string FileExtension(const std::string& pPath) {
  const size_t lSlash = pPath.find_last_of("/\\");
  const size_t lStart = lSlash == std::string::npos ? 0 : lSlash + 1;
  const size_t lDot = pPath.rfind('.');
  if (lDot == std::string::npos || lDot < lStart) return std::string();
  return pPath.substr(lDot + 1);
}

int Convert(const ConvertRequest& pRequest, std::FILE* pMessages, ProgressLine* pProgress) {
  ManagerHolder lHolder;
  KZevUdeManager* lManager = lHolder.Get();
  KFbxIOPluginRegistry* lRegistry = GetIOPluginRegistry();
  if (!lManager || !lRegistry) {
    PrintFailure(pMessages, "cannot read '" + pRequest.mInput + "': the toolkit does not start");
    return kExitReadFailed;
  }

  // An output that no writer takes is a command line not taken: refused
  // before anything is read.
  const std::string lOutputExtension = FileExtension(pRequest.mOutput);
  int lWriter =
      lOutputExtension.empty() ? -1 : lRegistry->FindWriterByExtension(lOutputExtension.c_str());
  if (lWriter < 0) {
    PrintFailure(pMessages, "cannot write '" + pRequest.mOutput + "': " +
                                NoFormatText("writer", lOutputExtension) +
                                " (writable: " + WritableExtensions(*lRegistry) + ")");
    return kExitUsage;
  }
  // A folder is refused as one, whatever its name (a name without extension
  // would otherwise be refused for that); so is a FIFO, a device or a
  // socket (a pipe given as "<(command)" among them), at once and without
  // being opened: the readers open their file more than once, and would
  // wait on a pipe for a writer.
  struct stat lInputStatus;
  if (stat(pRequest.mInput.c_str(), &lInputStatus) == 0 && !S_ISREG(lInputStatus.st_mode)) {
    PrintFailure(pMessages, "cannot read '" + pRequest.mInput + "': " +
                                (S_ISDIR(lInputStatus.st_mode) ? "it is a folder"
                                                               : "it is not a regular file"));
    return kExitReadFailed;
  }
  // The reader the importer chooses: by the file's content first, then by
  // its extension.
  const std::string lInputExtension = FileExtension(pRequest.mInput);
  int lByName = -1;
  int lByContent = -1;
  const int lReader =
      lRegistry->ChooseReaderFormat(pRequest.mInput.c_str(), &lByName, &lByContent);
  // A name without extension whose content shows no format names no reader:
  // refused. One whose content shows a format (an FBX file named "scene") is
  // read as that format, as the library reads it. An empty file is read, so
  // that it gets the library's answer, the one it gets under any name.
  // A name without extension that leads to no file has no content to show
  // a format: the system's reason is the one told.
  errno = 0;
  const bool lInputThere = stat(pRequest.mInput.c_str(), &lInputStatus) == 0;
  const int lInputError = lInputThere ? 0 : errno ? errno : ENOENT;
  const bool lEmptyInput =
      lInputThere && S_ISREG(lInputStatus.st_mode) && lInputStatus.st_size == 0;
  if (!lEmptyInput && (lReader < 0 || (lInputExtension.empty() && lByContent < 0))) {
    PrintFailure(pMessages, "cannot read '" + pRequest.mInput + "': " +
                                (lInputExtension.empty() && !lInputThere
                                     ? std::string(std::strerror(lInputError))
                                     : NoFormatText("reader", lInputExtension) + " (readable: " +
                                           ReadableExtensions(*lRegistry) + ")"));
    return kExitReadFailed;
  }
  const bool lInputFbx = lRegistry->IsNativeReaderFormat(lReader);
  const bool lOutputFbx = lRegistry->IsNativeWriterFormat(lWriter);
  std::string lError;
  if (!CheckOptionsForFormats(pRequest, lInputFbx, lOutputFbx, lError)) {
    PrintFailure(pMessages, lError);
    return kExitUsage;
  }
  if (SameFile(pRequest.mInput, pRequest.mOutput)) {
    PrintFailure(pMessages, "'" + pRequest.mInput + "' and '" + pRequest.mOutput +
                                "' are the same file; the input is never overwritten");
    return kExitUsage;
  }
  if (lOutputFbx) {
    const bool lVersion5 = pRequest.mFbxVersion == 5;
    const int lSubFormat = lVersion5 ? (pRequest.mAscii ? kFbx5Ascii : kFbx5Binary)
                                     : (pRequest.mAscii ? kFbx6Ascii : kFbx6Binary);
    lWriter = lRegistry->GetWriterEntry(lWriter)->mFirstIndex + lSubFormat;
  }

  // A missing or unreadable input gets the system's reason.
  if (stat(pRequest.mInput.c_str(), &lInputStatus) != 0) {
    PrintFailure(pMessages, "cannot read '" + pRequest.mInput + "': " + std::strerror(errno));
    return kExitReadFailed;
  }

  KFbxScene* lScene = KFbxScene::Create(lManager, "");
  if (!lScene) {
    PrintFailure(pMessages, "cannot read '" + pRequest.mInput + "': out of memory");
    return kExitReadFailed;
  }
  bool lInputProtected = false;
  KFbxCompanionFiles lInputFiles;
  if (!ReadScene(*lManager, pRequest, *lScene, pMessages, pProgress, lInputProtected,
                 lInputFiles)) {
    return kExitReadFailed;
  }
  return WriteScene(*lManager, lWriter, lOutputFbx, pRequest, *lScene, pMessages, pProgress,
                    lInputProtected, lInputFiles);
}

void PrintUsage(std::FILE* pStream) {
  ManagerHolder lHolder;
  const KFbxIOPluginRegistry* lRegistry = lHolder.Get() ? GetIOPluginRegistry() : nullptr;
  const std::string lReadable = lRegistry ? ReadableExtensions(*lRegistry) : "";
  const std::string lWritable = lRegistry ? WritableExtensions(*lRegistry) : "";
  std::fputs(UsageText(lReadable, lWritable).c_str(), pStream);
}

}  // namespace convert
}  // namespace zevude_2006_11_1
