#include "fuzzentries.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "core/base/kstring.h"
#include "core/model/kzevudemanager.h"
#include "fbx/fields/kfbxfieldfile.h"
#include "io/kfbxexporter.h"
#include "io/kfbximporter.h"
#include "io/kfbxioregistry.h"
#include "io/kfbxstreamoptions.h"
#include "io/kfbxstreamoptionsfbx.h"
#include "scene/document/kfbxscene.h"

namespace zevude_2006_11_1 {
namespace fuzz {
namespace {

// The password of the enciphered target, both ways.
const char kPassword[] = "fuzz";

// A private folder for this process, made once and removed at exit.
char sFolderPath[64];

const std::string& Folder() {
  static const std::string sFolder = [] {
    std::strcpy(sFolderPath, "/tmp/zevude-fuzz-XXXXXX");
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

// The FBX sub-format of a write: the registry's FBX entries are FBX 6 binary,
// ASCII and enciphered, then FBX 5 binary, in that order.
enum EFbxKind { eBinary = 0, eAscii = 1, eEnciphered = 2, eFbx5Binary = 3 };

struct Format {
  const char* mExtension;  // of the file read and written
  int mFbxKind;            // -1 for the other formats
};

bool Import(KZevUdeManager& pManager, KFbxScene& pScene, const std::string& pPath,
            const Format& pFormat) {
  KFbxIOPluginRegistry* lRegistry = GetIOPluginRegistry();
  const int lReader = lRegistry ? lRegistry->FindReaderByExtension(pFormat.mExtension) : -1;
  if (lReader < 0) return false;
  KFbxImporter* lImporter = KFbxImporter::Create(&pManager, "");
  if (!lImporter) return false;
  lImporter->SetFileFormat(lReader);
  bool lOk = lImporter->Initialize(pPath.c_str());
  if (lOk) {
    KFbxStreamOptions* lOptions = lImporter->GetImportOptions(false);
    if (lOptions && pFormat.mFbxKind == eEnciphered) {
      const KString lPassword(kPassword);
      lOptions->GetOption("PASSWORD").Set(&lPassword, eFbxString);
    }
    lOk = lImporter->Import(pScene, lOptions);
    if (lOptions) lOptions->Destroy();
  }
  if (!lOk) NoteError("import", lImporter->GetLastErrorString());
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

// Reads pIn with pInFormat; on success writes the scene to pOut with
// pOutFormat and, with pReadAgain, reads that back.
EFuzzStage ReadWriteRead(const std::string& pIn, const Format& pInFormat, const std::string& pOut,
                         const Format& pOutFormat, bool pReadAgain) {
  sLastError.clear();
  KZevUdeManager* lManager = CreateKZevUdeManager();
  if (!lManager) return eFuzzNotRead;
  EFuzzStage lStage = eFuzzNotRead;
  KFbxScene* lScene = KFbxScene::Create(lManager, "");
  if (lScene && Import(*lManager, *lScene, pIn, pInFormat)) {
    lStage = eFuzzRead;
    if (Export(*lManager, *lScene, pOut, pOutFormat)) {
      lStage = eFuzzWritten;
      KFbxScene* lAgain = pReadAgain ? KFbxScene::Create(lManager, "again") : nullptr;
      if (lAgain && Import(*lManager, *lAgain, pOut, pOutFormat)) lStage = eFuzzReadAgain;
    }
  }
  lManager->Destroy();
  return lStage;
}

EFuzzStage ReadFormat(const uint8_t* pData, size_t pSize, const Format& pFormat) {
  const std::string lExtension = pFormat.mExtension;
  const std::string lPath = PathOf(("in." + lExtension).c_str());
  if (!WriteBytes(lPath, pData, pSize)) return eFuzzNotRead;
  return ReadWriteRead(lPath, pFormat, PathOf(("out." + lExtension).c_str()), pFormat, true);
}

EFuzzStage FbxBinary(const uint8_t* pData, size_t pSize) {
  return ReadFormat(pData, pSize, {"fbx", eBinary});
}
EFuzzStage FbxAscii(const uint8_t* pData, size_t pSize) {
  return ReadFormat(pData, pSize, {"fbx", eAscii});
}
EFuzzStage FbxEnciphered(const uint8_t* pData, size_t pSize) {
  return ReadFormat(pData, pSize, {"fbx", eEnciphered});
}
EFuzzStage Collada(const uint8_t* pData, size_t pSize) {
  return ReadFormat(pData, pSize, {"dae", -1});
}
EFuzzStage Obj(const uint8_t* pData, size_t pSize) { return ReadFormat(pData, pSize, {"obj", -1}); }
EFuzzStage Dxf(const uint8_t* pData, size_t pSize) { return ReadFormat(pData, pSize, {"dxf", -1}); }
EFuzzStage ThreeDs(const uint8_t* pData, size_t pSize) {
  return ReadFormat(pData, pSize, {"3ds", -1});
}

// The bytes as the material library of a fixed OBJ file that uses two of its
// materials.
EFuzzStage Mtl(const uint8_t* pData, size_t pSize) {
  static const char kObj[] =
      "mtllib fuzz.mtl\n"
      "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\nvt 0 0\nvt 1 1\n"
      "usemtl a\nf 1/1 2/2 3/1\nusemtl b\nf 2/1 4/2 3/2\n";
  const std::string lObj = PathOf("in.obj");
  if (!WriteBytes(PathOf("fuzz.mtl"), pData, pSize) ||
      !WriteBytes(lObj, reinterpret_cast<const uint8_t*>(kObj), sizeof kObj - 1)) {
    return eFuzzNotRead;
  }
  return ReadWriteRead(lObj, {"obj", -1}, PathOf("out.obj"), {"obj", -1}, true);
}

// Walks every field of the open block: names, every value, nested blocks.
void WalkBlock(KFbxFieldFile& pFile, int pDepth) {
  const int lCount = pFile.FieldGetCount();
  for (int i = 0; i < lCount; ++i) {
    if (!pFile.FieldReadBeginIndex(i, 0)) continue;
    (void)pFile.FieldGetName(i);
    // Stops where a read does not move the cursor, so no input can spin here.
    for (int lRemain = pFile.FieldReadGetRemain(), lBefore = lRemain + 1;
         lRemain > 0 && lRemain < lBefore; lBefore = lRemain, lRemain = pFile.FieldReadGetRemain()) {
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

// The bytes as a field file alone, with no scene: opened with its checks and
// walked field by field.
EFuzzStage FieldFile(const uint8_t* pData, size_t pSize) {
  const std::string lPath = PathOf("field.fbx");
  if (!WriteBytes(lPath, pData, pSize)) return eFuzzNotRead;
  KFbxFieldFile lFile;
  sLastError.clear();
  if (!lFile.ProjectOpenDirect(lPath.c_str(), true, true, nullptr)) {
    NoteError("open", lFile.GetLastErrorString());
    return eFuzzNotRead;
  }
  WalkBlock(lFile, 0);
  lFile.ProjectClose();
  return eFuzzReadAgain;
}

const FuzzTarget kTargets[] = {
    {"fbx-binary", FbxBinary}, {"fbx-ascii", FbxAscii}, {"fbx-enciphered", FbxEnciphered},
    {"fieldfile", FieldFile},  {"collada", Collada},    {"obj", Obj},
    {"mtl", Mtl},              {"dxf", Dxf},            {"3ds", ThreeDs},
};

}  // namespace

const char* LastFuzzError() { return sLastError.c_str(); }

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
