/*
 * Holds what file readers and writers share: the file name, the error table and the progress text.
 * Initialize only stores the name; a derived class such as KFbxImporter calls it first and then
 * opens the file itself. NamedFileAnd and ReportProgress later work from that stored state.
 */
#include "io/plugins/kfbxio.h"

#include <new>

#include "core/base/kinterfaces.h"
#include "core/model/kfbxclassregistry.h"
#include "core/model/kzevudemanager.h"

namespace zevude_2006_11_1 {

namespace {

// Indexed by error id, so the order is fixed: id 3 gives "File not opened", id 9 "Password error".
// Entries must stay in step with eErrorCount, which the constructor passes as the table's size.
const char* const kIOErrors[] = {
    "File is corrupted",
    "File version is not supported yet",
    "File version is not supported anymore",
    "File not opened",
    "File not created",
    "Out of disk space",
    "Uninitialized filename, use method Initialize(char* pFilename) first",
    "Unidentified error",
    "Index out of range",
    "Password error",
    "Stream options not set",
    "Out of memory resources for embedding textures",
};

}  // namespace

ZEVUDE_DEFINE_CLASS_ID(KFbxIO, eFbxClassIO);

KFbxIO* KFbxIO::Create(KZevUdeManager* pManager, const char* pName) {
  return pManager ? static_cast<KFbxIO*>(pManager->CreateClass(ClassId, pName)) : nullptr;
}

KFbxPlug* KFbxIO::CreateInstance(KZevUdeManager* pManager, const char* pName) {
  KFbxIO* lObject = new (std::nothrow) KFbxIO(pManager, pName);
  if (lObject) lObject->CreateKObject();
  return lObject;
}

KFbxIO::KFbxIO(KZevUdeManager* pManager, const char* pName)
    : KFbxObject(pManager, pName), mError(kIOErrors, eErrorCount), mWriteOptions(nullptr) {}

KFbxIO::~KFbxIO() = default;

KFbxCompanionFiles KFbxIO::NamedFileAnd(KFbxCompanionFile::EUse pUse,
                                        const KFbxCompanionFiles& pBeside) const {
  // Without a name the list is empty, even when pBeside has entries.
  if (mFileName.IsEmpty()) return {};
  KFbxCompanionFiles lFiles{{mFileName.Buffer(), pUse}};
  lFiles.insert(lFiles.end(), pBeside.begin(), pBeside.end());
  return lFiles;
}

KFbxClassId KFbxIO::GetClassId() const { return ClassId; }

bool KFbxIO::Initialize(const char* pFileName) {
  // Null is stored as an empty name, which KFbxImporter::OpenFile reports as
  // eUninitializedFilename.
  mFileName = pFileName ? pFileName : "";
  return true;
}

KString KFbxIO::GetFileName() { return mFileName; }

void KFbxIO::ReportProgress(int, const char* pText, const char* pDetail, float) {
  // What the step under way does, for a progress display ("Reading
  // objects", "Storing models", a take's name).
  if (pText && *pText && GetZevUdeManager()) {
    if (IProgress* lProgress = GetZevUdeManager()->GetProgress()) lProgress->SetText(pText);
  }
  // A null pDetail keeps the previous line; an empty one stores pText alone. "Storing models" with
  // "Cube" gives "Storing models - Cube".
  if (!mWriteOptions || !pDetail) return;
  mProgressLine = pText ? pText : "";
  if (*pDetail) {
    mProgressLine += " - ";
    mProgressLine += pDetail;
  }
}

void GetFileFormatVersion(int& pMajor, int& pMinor, int& pRevision) {
  pMajor = 6;
  pMinor = 1;
  pRevision = 0;
}

}  // namespace zevude_2006_11_1
