#include "fuzzentries.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>

#include "core/base/kstring.h"
#include "core/base/ktime.h"
#include "core/files/kchainedfile.h"
#include "core/model/kfbxclassid.h"
#include "core/model/kfbxobject.h"
#include "core/model/kzevudemanager.h"
#include "fbx/fields/kfbxfieldfile.h"
#include "io/plugins/kfbxexporter.h"
#include "io/files/kfbxfileheaderinfo.h"
#include "io/plugins/kfbximporter.h"
#include "io/plugins/kfbxioregistry.h"
#include "io/options/kfbxstreamoptions.h"
#include "io/options/kfbxstreamoptionsfbx.h"
#include "scene/document/kfbxscene.h"
#include "scene/nodes/kfbxnode.h"

namespace zevude_2006_11_1 {
namespace fuzz {
namespace {

// The password of the enciphered targets, both ways.
const char kPassword[] = "fuzz";

// A private folder for this process, made once and removed at exit: on the
// memory file system when there is one, so that the files the targets
// rewrite for every input never reach a disk.
char sFolderPath[64];

const std::string& Folder() {
  static const std::string sFolder = [] {
    struct stat lShm;
    const bool lMemory = stat("/dev/shm", &lShm) == 0 && S_ISDIR(lShm.st_mode) &&
                         access("/dev/shm", W_OK) == 0;
    std::strcpy(sFolderPath, lMemory ? "/dev/shm/zevude-fuzz-XXXXXX" : "/tmp/zevude-fuzz-XXXXXX");
    if (!mkdtemp(sFolderPath)) std::abort();
    std::atexit([] {
      std::error_code lIgnored;
      std::filesystem::remove_all(sFolderPath, lIgnored);
    });
    return std::string(sFolderPath);
  }();
  return sFolder;
}

thread_local std::string sLastError;

void NoteError(const char* pStep, const char* pText) {
  sLastError = std::string(pStep) + ": " + (pText ? pText : "");
}

std::string PathOf(const char* pName) { return Folder() + "/" + pName; }

bool WriteBytes(const std::string& pPath, const uint8_t* pData, size_t pSize) {
  FILE* lFile = std::fopen(pPath.c_str(), "wb");
  if (!lFile) return false;
  const bool lOk = pSize == 0 || std::fwrite(pData, 1, pSize, lFile) == pSize;
  return std::fclose(lFile) == 0 && lOk;
}

// A file of the private folder, kept open for the whole run and rewritten in
// place for each input: the readers that open files only by name open it.
class KeptFile {
 public:
  explicit KeptFile(const char* pName) : mPath(PathOf(pName)) {
    mDescriptor = open(mPath.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (mDescriptor < 0) std::abort();
  }
  ~KeptFile() { close(mDescriptor); }
  KeptFile(const KeptFile&) = delete;
  KeptFile& operator=(const KeptFile&) = delete;

  // The file holds exactly pSize bytes of pData afterwards; false when it
  // could not be rewritten.
  bool Set(const uint8_t* pData, size_t pSize) {
    if (ftruncate(mDescriptor, 0) != 0) return false;
    size_t lDone = 0;
    while (lDone < pSize) {
      const ssize_t lWritten = pwrite(mDescriptor, pData + lDone, pSize - lDone,
                                      static_cast<off_t>(lDone));
      if (lWritten <= 0) return false;
      lDone += static_cast<size_t>(lWritten);
    }
    return true;
  }
  const std::string& Path() const { return mPath; }

 private:
  std::string mPath;
  int mDescriptor;
};

// The FBX sub-format of a write: the registry's FBX entries are FBX 6 binary,
// ASCII and enciphered, then FBX 5 binary, in that order.
enum EFbxKind { eBinary = 0, eAscii = 1, eEnciphered = 2, eFbx5Binary = 3 };

struct Format {
  const char* mExtension;  // of the file read and written
  int mFbxKind;            // -1 for the other formats
};

// Imports the file pPath through pImporter (made by the manager of pScene)
// into pScene.
bool ImportWith(KFbxImporter& pImporter, KFbxScene& pScene, const std::string& pPath,
                const Format& pFormat) {
  KFbxIOPluginRegistry* lRegistry = GetIOPluginRegistry();
  const int lReader = lRegistry ? lRegistry->FindReaderByExtension(pFormat.mExtension) : -1;
  if (lReader < 0) return false;
  pImporter.SetFileFormat(lReader);
  bool lOk = pImporter.Initialize(pPath.c_str());
  if (lOk) {
    KFbxStreamOptions* lOptions = pImporter.GetImportOptions(false);
    if (lOptions && pFormat.mFbxKind == eEnciphered) {
      const KString lPassword(kPassword);
      lOptions->GetOption("PASSWORD").Set(&lPassword, eFbxString);
    }
    lOk = pImporter.Import(pScene, lOptions);
    if (lOptions) lOptions->Destroy();
  }
  if (!lOk) NoteError("import", pImporter.GetLastErrorString());
  return lOk;
}

bool Import(KZevUdeManager& pManager, KFbxScene& pScene, const std::string& pPath,
            const Format& pFormat) {
  KFbxImporter* lImporter = KFbxImporter::Create(&pManager, "");
  if (!lImporter) return false;
  const bool lOk = ImportWith(*lImporter, pScene, pPath, pFormat);
  lImporter->Destroy();
  return lOk;
}

bool Export(KZevUdeManager& pManager, KFbxScene& pScene, const std::string& pPath,
            const Format& pFormat) {
  KFbxIOPluginRegistry* lRegistry = GetIOPluginRegistry();
  int lWriter = lRegistry ? lRegistry->FindWriterByExtension(pFormat.mExtension) : -1;
  if (lWriter < 0) return false;
  if (pFormat.mFbxKind > 0) lWriter += pFormat.mFbxKind;
  KFbxExporter* lExporter = KFbxExporter::Create(&pManager, "");
  if (!lExporter) return false;
  lExporter->SetFileFormat(lWriter);
  bool lOk = lExporter->Initialize(pPath.c_str());
  if (lOk) {
    KFbxStreamOptions* lOptions = nullptr;
    if (pFormat.mFbxKind == eEnciphered) {
      KFbxStreamOptionsFbxWriter* lFbx = KFbxStreamOptionsFbxWriter::Create(&pManager, "");
      lFbx->SetBoolOption("PASSWORD ENABLE", true);
      const KString lPassword(kPassword);
      lFbx->GetOption("PASSWORD").Set(&lPassword, eFbxString);
      lOptions = lFbx;
    }
    lOk = lExporter->Export(pScene, lOptions);
    if (lOptions) lOptions->Destroy();
  }
  if (!lOk) NoteError("export", lExporter->GetLastErrorString());
  lExporter->Destroy();
  return lOk;
}

// Round trips ----------------------------------------------------------------

// True when the animation of pScene's nodes ends after pSeconds.
bool AnimationEndsAfter(KFbxScene& pScene, double pSeconds) {
  KFbxNode* lRoot = pScene.GetRootNode();
  KTime lStart, lStop;
  return lRoot && lRoot->GetAnimationInterval(lStart, lStop) && lStop.GetSecondDouble() > pSeconds;
}

// Reads pIn with pInFormat into a fresh scene of a fresh manager; on success
// writes the scene to pOut with pOutFormat and, with pReadAgain, reads that
// back. A scene whose animation ends after pMaxSeconds (when not negative)
// is read but not written.
EFuzzStage ReadWriteRead(const std::string& pIn, const Format& pInFormat, const std::string& pOut,
                         const Format& pOutFormat, bool pReadAgain, double pMaxSeconds = -1) {
  sLastError.clear();
  KZevUdeManager* lManager = CreateKZevUdeManager();
  if (!lManager) return eFuzzNotRead;
  EFuzzStage lStage = eFuzzNotRead;
  KFbxScene* lScene = KFbxScene::Create(lManager, "");
  if (lScene && Import(*lManager, *lScene, pIn, pInFormat)) {
    lStage = eFuzzRead;
    if (pMaxSeconds >= 0 && AnimationEndsAfter(*lScene, pMaxSeconds)) {
      lManager->Destroy();
      return lStage;
    }
    if (Export(*lManager, *lScene, pOut, pOutFormat)) {
      lStage = eFuzzWritten;
      KFbxScene* lAgain = pReadAgain ? KFbxScene::Create(lManager, "again") : nullptr;
      if (lAgain && Import(*lManager, *lAgain, pOut, pOutFormat)) lStage = eFuzzReadAgain;
    }
  }
  lManager->Destroy();
  return lStage;
}

EFuzzStage RoundTrip(const uint8_t* pData, size_t pSize, const Format& pFormat,
                     double pMaxSeconds = -1) {
  const std::string lExtension = pFormat.mExtension;
  const std::string lPath = PathOf(("in." + lExtension).c_str());
  if (!WriteBytes(lPath, pData, pSize)) return eFuzzNotRead;
  return ReadWriteRead(lPath, pFormat, PathOf(("out." + lExtension).c_str()), pFormat, true,
                       pMaxSeconds);
}

// The OBJ file that the MTL targets read, naming the material library
// pLibrary and using three of its materials, "a", "b" and "c" (the reader
// reads a material of the library when it is used).
std::string MtlUser(const std::string& pLibrary) {
  return "mtllib " + pLibrary +
         "\n"
         "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\nvt 0 0\nvt 1 1\n"
         "usemtl a\nf 1/1 2/2 3/1\nusemtl b\nf 2/1 4/2 3/2\nusemtl c\nf 1 2 4\n";
}

EFuzzStage RoundTripFbxBinary(const uint8_t* pData, size_t pSize) {
  return RoundTrip(pData, pSize, {"fbx", eBinary});
}
EFuzzStage RoundTripFbxAscii(const uint8_t* pData, size_t pSize) {
  return RoundTrip(pData, pSize, {"fbx", eAscii});
}
EFuzzStage RoundTripFbxEnciphered(const uint8_t* pData, size_t pSize) {
  return RoundTrip(pData, pSize, {"fbx", eEnciphered});
}
EFuzzStage RoundTripCollada(const uint8_t* pData, size_t pSize) {
  return RoundTrip(pData, pSize, {"dae", -1});
}
EFuzzStage RoundTripObj(const uint8_t* pData, size_t pSize) {
  return RoundTrip(pData, pSize, {"obj", -1});
}
EFuzzStage RoundTripDxf(const uint8_t* pData, size_t pSize) {
  return RoundTrip(pData, pSize, {"dxf", -1});
}
// The 3DS writer samples each node's animation at every frame from 0 to its
// end (at most 2^20 keys a track), so one key at a late frame of a small
// file makes a written file and a second read of hundreds of megabytes: what
// the format asks for, not a fault, and seconds of one input under the
// sanitizers. The round trip writes only scenes whose animation ends within
// 4,096 frames; the reader meets the late keys in every input all the same.
EFuzzStage RoundTrip3ds(const uint8_t* pData, size_t pSize) {
  return RoundTrip(pData, pSize, {"3ds", -1}, 4096.0 / 30.0);
}

// The bytes as the material library of a fixed OBJ file that uses three of
// its materials.
EFuzzStage RoundTripMtl(const uint8_t* pData, size_t pSize) {
  const std::string lObj = PathOf("in.obj");
  const std::string lText = MtlUser("fuzz.mtl");
  if (!WriteBytes(PathOf("fuzz.mtl"), pData, pSize) ||
      !WriteBytes(lObj, reinterpret_cast<const uint8_t*>(lText.data()), lText.size())) {
    return eFuzzNotRead;
  }
  return ReadWriteRead(lObj, {"obj", -1}, PathOf("out.obj"), {"obj", -1}, true);
}

// Read-only targets ------------------------------------------------------------

// The class names of every object of pManager with their numbers.
std::map<std::string, int> ObjectCensus(KZevUdeManager& pManager) {
  std::map<std::string, int> lCensus;
  const int lCount = pManager.GetSrcObjectCount();
  for (int i = 0; i < lCount; ++i) {
    KFbxObject* lObject = pManager.GetSrcObject(KFbxClassId(), i);
    const char* lName = lObject ? lObject->GetRuntimeClassId().GetName() : nullptr;
    ++lCensus[lName ? lName : "?"];
  }
  return lCensus;
}

int sManagerLeaks = 0;
std::string sLastManagerLeak;

// The layer elements (normals, UVs, ...) a kept manager may pool before the
// session starts again: the manager keeps every one it made until it is
// destroyed, so each mesh read adds to them.
constexpr int kLayerElementLimit = 4096;

// Whether every input gets a fresh manager (environment variable
// ZEVUDE_FUZZ_FRESH set to anything but "" or "0"): slower, but each input
// then frees all it allocated, so that libFuzzer's leak check after each
// input can point at the input that leaked.
bool FreshManagerEachInput() {
  static const bool sFresh = [] {
    const char* lValue = std::getenv("ZEVUDE_FUZZ_FRESH");
    return lValue && *lValue && std::strcmp(lValue, "0") != 0;
  }();
  return sFresh;
}

// A manager with one importer and one scene, kept from one input to the
// next: after each read the scene is cleared, which must bring the manager
// back to the objects it held before the read. When it does not (the read
// left objects in the manager), the leak is noted and the session starts
// again with a fresh manager; so it does when the pooled layer elements pass
// kLayerElementLimit, or after every input with FreshManagerEachInput.
class ReadSession {
 public:
  ReadSession() { Start(); }
  ~ReadSession() { Stop(); }
  ReadSession(const ReadSession&) = delete;
  ReadSession& operator=(const ReadSession&) = delete;

  EFuzzStage Read(const std::string& pPath, const Format& pFormat) {
    sLastError.clear();
    if (!mScene || !mImporter) return eFuzzNotRead;
    const bool lRead = ImportWith(*mImporter, *mScene, pPath, pFormat);
    // The importer keeps its reader (with the file and what it read) and the
    // scene information until the next Initialize: let them go now.
    mImporter->Initialize("");
    // The FBX readers clear the scene they read into themselves; the scene
    // of the other readers is cleared here.
    if (pFormat.mFbxKind < 0) mScene->Clear();
    if (OutsideScene() != mBaseline) {
      NoteLeak();
      Restart();
    } else if (FreshManagerEachInput() || mManager->GetLayerElementCount() > kLayerElementLimit) {
      Restart();
    }
    return lRead ? eFuzzRead : eFuzzNotRead;
  }

 private:
  void Start() {
    mManager = CreateKZevUdeManager();
    if (!mManager) std::abort();
    mScene = KFbxScene::Create(mManager, "");
    mImporter = KFbxImporter::Create(mManager, "");
    if (!mScene || !mImporter) std::abort();
    mBaseline = OutsideScene();
    // What a cleared scene holds, for naming what a leaking read left.
    mScene->Clear();
    mCensus = ObjectCensus(*mManager);
  }
  // The objects of the manager that do not belong to the scene (every object
  // of a scene is connected to it as a source). A read that leaves more of
  // them than there were at the start has leaked them into the manager:
  // clearing the scene would not free them.
  int OutsideScene() const {
    return mManager->GetSrcObjectCount() - mScene->GetSrcObjectCount();
  }
  void Stop() {
    if (mManager) mManager->Destroy();
    mManager = nullptr;
    mScene = nullptr;
    mImporter = nullptr;
  }
  void Restart() {
    Stop();
    Start();
  }
  // Names the objects the last read left in the manager (sLastManagerLeak).
  void NoteLeak() {
    mScene->Clear();
    std::map<std::string, int> lNow = ObjectCensus(*mManager);
    std::string lText;
    for (const auto& [lName, lCount] : lNow) {
      const auto lBefore = mCensus.find(lName);
      const int lAdded = lCount - (lBefore == mCensus.end() ? 0 : lBefore->second);
      if (lAdded == 0) continue;
      if (!lText.empty()) lText += ", ";
      lText += lName + " " + std::to_string(lAdded);
    }
    ++sManagerLeaks;
    sLastManagerLeak = lText;
  }

  KZevUdeManager* mManager = nullptr;
  KFbxScene* mScene = nullptr;
  KFbxImporter* mImporter = nullptr;
  int mBaseline = 0;
  std::map<std::string, int> mCensus;
};

ReadSession& Session() {
  // Made on first use and never destroyed: the targets run until the process
  // ends, and objects of the toolkit must not outlive its global services.
  static ReadSession* sSession = new ReadSession();
  return *sSession;
}

EFuzzStage ReadOnly(const uint8_t* pData, size_t pSize, const Format& pFormat) {
  static KeptFile sFbx("read.fbx");
  static KeptFile sDae("read.dae");
  static KeptFile sObj("read.obj");
  static KeptFile sDxf("read.dxf");
  static KeptFile s3ds("read.3ds");
  KeptFile* const lFiles[] = {&sFbx, &sDae, &sObj, &sDxf, &s3ds};
  for (KeptFile* lFile : lFiles) {
    const std::string& lPath = lFile->Path();
    if (lPath.compare(lPath.size() - std::strlen(pFormat.mExtension), std::string::npos,
                      pFormat.mExtension) != 0) {
      continue;
    }
    if (!lFile->Set(pData, pSize)) return eFuzzNotRead;
    return Session().Read(lPath, pFormat);
  }
  return eFuzzNotRead;
}

EFuzzStage FbxBinary(const uint8_t* pData, size_t pSize) {
  return ReadOnly(pData, pSize, {"fbx", eBinary});
}
EFuzzStage FbxAscii(const uint8_t* pData, size_t pSize) {
  return ReadOnly(pData, pSize, {"fbx", eAscii});
}
EFuzzStage FbxEnciphered(const uint8_t* pData, size_t pSize) {
  return ReadOnly(pData, pSize, {"fbx", eEnciphered});
}
EFuzzStage Collada(const uint8_t* pData, size_t pSize) {
  return ReadOnly(pData, pSize, {"dae", -1});
}
EFuzzStage Obj(const uint8_t* pData, size_t pSize) { return ReadOnly(pData, pSize, {"obj", -1}); }
EFuzzStage Dxf(const uint8_t* pData, size_t pSize) { return ReadOnly(pData, pSize, {"dxf", -1}); }
EFuzzStage ThreeDs(const uint8_t* pData, size_t pSize) {
  return ReadOnly(pData, pSize, {"3ds", -1});
}

// The bytes as the material library of a fixed OBJ file (written once) that
// uses three of its materials.
EFuzzStage Mtl(const uint8_t* pData, size_t pSize) {
  static KeptFile sLibrary("read.mtl");
  static const std::string sObj = [] {
    const std::string lPath = PathOf("mtluser.obj");
    const std::string lText = MtlUser(sLibrary.Path());
    if (!WriteBytes(lPath, reinterpret_cast<const uint8_t*>(lText.data()), lText.size())) {
      std::abort();
    }
    return lPath;
  }();
  if (!sLibrary.Set(pData, pSize)) return eFuzzNotRead;
  return Session().Read(sObj, {"obj", -1});
}

// Walks every field of the open block: names, every instance, every value,
// nested blocks.
void WalkBlock(KFbxFieldFile& pFile, int pDepth) {
  const int lCount = pFile.FieldGetCount();
  for (int i = 0; i < lCount; ++i) {
    const int lInstances = pFile.FieldGetInstanceCount(pFile.FieldGetName(i));
    for (int lInstance = 0; lInstance < lInstances; ++lInstance) {
      if (!pFile.FieldReadBeginIndex(i, lInstance)) break;
      // Stops where a read does not move the cursor, so no input can spin
      // here.
      for (int lRemain = pFile.FieldReadGetRemain(), lBefore = lRemain + 1;
           lRemain > 0 && lRemain < lBefore;
           lBefore = lRemain, lRemain = pFile.FieldReadGetRemain()) {
        switch (pFile.FieldReadGetType()) {
          case 'S': (void)pFile.FieldReadString(); break;
          case 'I': (void)pFile.FieldReadInt(); break;
          case 'L': (void)pFile.FieldReadLongLong(); break;
          case 'F': (void)pFile.FieldReadFloat(); break;
          case 'R': {
            int lBytes = 0;
            (void)pFile.FieldReadRaw(lBytes);
            break;
          }
          case 'C': (void)pFile.FieldReadChar(); break;
          default: (void)pFile.FieldReadDouble(); break;
        }
      }
      if (pDepth < 64 && pFile.FieldReadIsBlock() && pFile.FieldReadBlockBegin()) {
        WalkBlock(pFile, pDepth + 1);
        pFile.FieldReadBlockEnd();
      }
      pFile.FieldReadEnd();
    }
  }
}

// Transcoding ------------------------------------------------------------------

// Writes the ASCII value pText to pOut with the letter a binary file would
// give it: integers as 'I' (or 'L' beyond 32 bits), other numbers as 'D', a
// lone letter as 'C' (as the writers store shading modes and key flags),
// anything else as 'S'.
void WriteTypedValue(KFbxFieldFile& pOut, const std::string& pText) {
  const char* lBegin = pText.c_str();
  const char* lEnd = lBegin + pText.size();
  long long lInteger = 0;
  const auto lAsInteger = std::from_chars(lBegin, lEnd, lInteger);
  if (!pText.empty() && lAsInteger.ec == std::errc() && lAsInteger.ptr == lEnd) {
    if (lInteger >= INT32_MIN && lInteger <= INT32_MAX) {
      pOut.FieldWriteInt(static_cast<int>(lInteger));
    } else {
      pOut.FieldWriteLongLong(lInteger);
    }
    return;
  }
  double lReal = 0.0;
  const auto lAsReal = std::from_chars(lBegin, lEnd, lReal);
  if (!pText.empty() && lAsReal.ec == std::errc() && lAsReal.ptr == lEnd) {
    pOut.FieldWriteDouble(lReal);
  } else if (pText.size() == 1 && std::isalpha(static_cast<unsigned char>(pText[0]))) {
    pOut.FieldWriteChar(pText[0]);
  } else {
    pOut.FieldWriteString(pText.c_str());
  }
}

// Copies the fields of pIn's open block into pOut, by name in the order the
// names first appear, every instance in order. At the top level the fields
// that creating a file writes itself are left out.
void CopyBlock(KFbxFieldFile& pIn, KFbxFieldFile& pOut, int pDepth) {
  static const char* const kWrittenByCreate[] = {"FBXHeaderExtension", "FileId", "CreationTime",
                                                 "Creator"};
  const int lCount = pIn.FieldGetCount();
  for (int i = 0; i < lCount; ++i) {
    const std::string lName = pIn.FieldGetName(i);
    bool lSkip = false;
    for (const char* lOwn : kWrittenByCreate) lSkip = lSkip || (pDepth == 0 && lName == lOwn);
    const int lInstances = lSkip ? 0 : pIn.FieldGetInstanceCount(lName.c_str());
    for (int lInstance = 0; lInstance < lInstances; ++lInstance) {
      if (!pIn.FieldReadBeginIndex(i, lInstance)) break;
      pOut.FieldWriteBegin(lName.c_str());
      for (int lValue = 0, lValues = pIn.FieldReadGetCount(); lValue < lValues; ++lValue) {
        WriteTypedValue(pOut, pIn.FieldReadString());
      }
      if (pDepth < 64 && pIn.FieldReadIsBlock() && pIn.FieldReadBlockBegin()) {
        pOut.FieldWriteBlockBegin();
        CopyBlock(pIn, pOut, pDepth + 1);
        pOut.FieldWriteBlockEnd();
        pIn.FieldReadBlockEnd();
      }
      pOut.FieldWriteEnd();
      pIn.FieldReadEnd();
    }
  }
}

// Opens the field file pFile for reading on pSize bytes at pData, which the
// file reads in place and never writes: the base layer is a memory file.
bool OpenFieldsInMemory(KFbxFieldFile& pFile, const uint8_t* pData, size_t pSize) {
  pFile.ProjectReset();
  // A memory file needs a block even for an empty input.
  static uint8_t sEmpty;
  void* lBlock = const_cast<uint8_t*>(pSize ? pData : &sEmpty);
  if (!pFile.GetBaseFile()->OpenMemory(lBlock, pSize, false)) return false;
  pFile.SetOpenMode(0);
  return pFile.ProjectOpenFile(false, false, true, nullptr);
}

// The bytes as a field file alone, with no scene: opened, walked field by
// field, and an enciphered one's CRC trailer checked (after the walk, which a
// failed check would stop, as the readers open files without it).
EFuzzStage FieldFile(const uint8_t* pData, size_t pSize) {
  KFbxFieldFile lFile;
  sLastError.clear();
  if (!OpenFieldsInMemory(lFile, pData, pSize)) {
    NoteError("open", lFile.GetLastErrorString());
    return eFuzzNotRead;
  }
  WalkBlock(lFile, 0);
  (void)lFile.CheckCrc();
  lFile.ProjectClose();
  return eFuzzRead;
}

const FuzzTarget kTargets[] = {
    {"fbx-binary", FbxBinary, eFuzzRead},
    {"fbx-ascii", FbxAscii, eFuzzRead},
    {"fbx-enciphered", FbxEnciphered, eFuzzRead},
    {"fieldfile", FieldFile, eFuzzRead},
    {"collada", Collada, eFuzzRead},
    {"obj", Obj, eFuzzRead},
    {"mtl", Mtl, eFuzzRead},
    {"dxf", Dxf, eFuzzRead},
    {"3ds", ThreeDs, eFuzzRead},
    {"roundtrip-fbx-binary", RoundTripFbxBinary, eFuzzReadAgain},
    {"roundtrip-fbx-ascii", RoundTripFbxAscii, eFuzzReadAgain},
    {"roundtrip-fbx-enciphered", RoundTripFbxEnciphered, eFuzzReadAgain},
    {"roundtrip-collada", RoundTripCollada, eFuzzReadAgain},
    {"roundtrip-obj", RoundTripObj, eFuzzReadAgain},
    {"roundtrip-mtl", RoundTripMtl, eFuzzReadAgain},
    {"roundtrip-dxf", RoundTripDxf, eFuzzReadAgain},
    {"roundtrip-3ds", RoundTrip3ds, eFuzzReadAgain},
};

const char kRoundTripPrefix[] = "roundtrip-";

}  // namespace

const char* LastFuzzError() { return sLastError.c_str(); }

int ManagerLeakCount() { return sManagerLeaks; }

const char* LastManagerLeak() { return sLastManagerLeak.c_str(); }

const FuzzTarget* FuzzTargets(size_t& pCount) {
  pCount = sizeof kTargets / sizeof kTargets[0];
  return kTargets;
}

const FuzzTarget* FindFuzzTarget(const char* pName) {
  if (!pName) return nullptr;
  for (const FuzzTarget& lTarget : kTargets) {
    if (std::strcmp(lTarget.mName, pName) == 0) return &lTarget;
  }
  return nullptr;
}

const FuzzTarget* FindRoundTripTarget(const char* pName) {
  if (!pName || std::strncmp(pName, kRoundTripPrefix, sizeof kRoundTripPrefix - 1) == 0) {
    return nullptr;
  }
  return FindFuzzTarget((std::string(kRoundTripPrefix) + pName).c_str());
}

bool TranscodeFbxFields(const char* pIn, const char* pOut, const char* pKind) {
  if (!pIn || !pOut || !pKind) return false;
  const bool lEnciphered = std::strcmp(pKind, "fields-enciphered") == 0;
  if (!lEnciphered && std::strcmp(pKind, "fields-binary") != 0) return false;
  KFbxFieldFile lIn;
  if (!lIn.ProjectOpenDirect(pIn, false, true, nullptr)) return false;
  KFbxFileHeaderInfo lHeader;
  lHeader.mFileVersion = lIn.GetVersion() < 6000 ? 5800 : 6100;
  KFbxFieldFile lOut;
  bool lOk = lOut.ProjectCreate(pOut, true, lEnciphered, &lHeader);
  if (lOk) {
    CopyBlock(lIn, lOut, 0);
    lOk = lOut.GetLastErrorID() < 0;
  }
  lOut.ProjectClose();
  lIn.ProjectClose();
  return lOk;
}

bool WriteFbxSeed(const char* pIn, const char* pOut, const char* pKind) {
  if (!pIn || !pOut || !pKind) return false;
  const char* const kKinds[] = {"binary", "ascii", "enciphered", "fbx5-binary"};
  const char* lDot = std::strrchr(pIn, '.');
  if (!lDot) return false;
  const std::string lExtension(lDot + 1);
  for (int lKind = eBinary; lKind <= eFbx5Binary; ++lKind) {
    if (std::strcmp(pKind, kKinds[lKind]) != 0) continue;
    return ReadWriteRead(pIn, {lExtension.c_str(), -1}, pOut, {"fbx", lKind}, false) ==
           eFuzzWritten;
  }
  return false;
}

}  // namespace fuzz
}  // namespace zevude_2006_11_1
