/*
 * Connects the exporter's writer interface to KFbxWriterColladaImpl, which builds and saves the
 * document. FileCreate opens the output and keeps its cleaned name, Write hands the open file to a
 * fresh implementation object, and FileClose flushes and reports late disk errors. The file
 * handle, its name and the implementation object are the state shared between calls, so FileCreate
 * has to come before Write for the document to get its folder.
 */
#include "collada/kfbxwritercollada.h"

#include <cerrno>
#include <new>

#include "collada/internal/kcolladawriterimpl.h"
#include "core/files/kpath.h"
#include "core/model/kfbxproperty.h"
#include "core/model/kzevudemanager.h"
#include "io/files/kstagedfiles.h"
#include "io/options/kfbxstreamoptionsformats.h"
#include "scene/document/kfbxscene.h"

namespace zevude_2006_11_1 {

KFbxWriterCollada::KFbxWriterCollada(KZevUdeManager& pManager)
    : KFbxWriter(pManager), mFile(nullptr), mImpl(nullptr) {}

KFbxWriterCollada::~KFbxWriterCollada() {
  if (mFile) FileClose();
  delete mImpl;
}

bool KFbxWriterCollada::FileCreate(const char* pFileName) {
  if (mFile) FileClose();
  mFileName = CleanPath(pFileName ? pFileName : "");
  // ENOENT is the reason reported for a null or empty name, where no creation is attempted.
  int lSystemError = ENOENT;
  if (!mFileName.IsEmpty()) {
    mFile = CreateOutputFile(mFileName.Buffer(), "wb", lSystemError);
  }
  if (!mFile) {
    mError.SetLastError(eFileNotOpened, WithSystemReason("File not opened", lSystemError).Buffer());
    mFileName.Clear();
    return false;
  }
  return true;
}

bool KFbxWriterCollada::FileClose() {
  if (!mFile) return true;
  errno = 0;
  // Flushing first separates a failed write from a failed close. ferror also catches an error from
  // an earlier write that this flush no longer reports; errno is then still 0 and the message
  // falls back to EIO.
  bool lClosed = std::fflush(mFile) == 0 && !std::ferror(mFile);
  int lSystemError = lClosed ? 0 : errno;
  // fclose runs even after a failed flush, since the handle has to be released either way. Its
  // errno is used only when the flush had succeeded, so the earlier cause is kept.
  if (std::fclose(mFile) != 0) {
    if (lClosed) lSystemError = errno;
    lClosed = false;
  }
  mFile = nullptr;
  mFileName.Clear();
  // The last bytes reach the disk here: their failure fails the write, and
  // the first failure of the write says why.
  if (!lClosed && mError.GetLastErrorID() < 0) {
    mError.SetLastError(eOutOfDiskSpace, WriteFailureText(lSystemError ? lSystemError : EIO).Buffer());
  }
  return lClosed;
}

bool KFbxWriterCollada::IsFileOpen() { return mFile != nullptr; }

KFbxStreamOptions* KFbxWriterCollada::GetWriteOptions() {
  return KFbxStreamOptionsColladaWriter::Create(&mManager, "");
}

bool KFbxWriterCollada::Write(KFbxScene& pScene, KFbxStreamOptions* pOptions) {
  KFbxStreamOptionsColladaWriter* lOptions = dynamic_cast<KFbxStreamOptionsColladaWriter*>(pOptions);
  if (!lOptions) {
    mError.SetLastErrorID(eStreamOptionsNotSet);
    return false;
  }
  // One document per call: the state and the messages of an earlier Write
  // are dropped.
  delete mImpl;
  mMessage.Clear();
  mImpl = new (std::nothrow) KFbxWriterColladaImpl(mManager, &mMessage);
  if (!mImpl) {
    mError.SetLastErrorID(eUnidentifiedError);
    return false;
  }
  mImpl->mMessage = &mMessage;
  mImpl->mTriangulate = KFbxTypedProperty<bool>(lOptions->GetOption("TRIANGULATE")).Get();
  mImpl->mSingleMatrix = KFbxTypedProperty<bool>(lOptions->GetOption("SINGLE MATRIX")).Get();
  if (!mFileName.IsEmpty()) mImpl->mDocumentFolder = ExtractDirectory(MakeFullPath(mFileName.Buffer()).Buffer());
  mImpl->mSamplingPeriod = lOptions->GetFramePeriod();
  // A zero or negative period could not advance the sampling, so 30 samples a second are used
  // instead.
  if (mImpl->mSamplingPeriod.Get() <= 0) mImpl->mSamplingPeriod.SetSecondDouble(1.0 / 30.0);
  mImpl->NameForFile(pScene);
  int lSystemError = 0;
  KFbxWriterColladaImpl::EResult lResult = mImpl->WriteDocument(pScene, mFile, lSystemError);
  // The meshes made for the document go with it.
  mImpl->mMeshesForFile.Release();
  // Only a failed save is turned into error 3 here; every result other than eWritten still returns
  // false.
  if (lResult == KFbxWriterColladaImpl::eNotSaved) {
    mError.SetLastError(eOutOfDiskSpace, WriteFailureText(lSystemError).Buffer());
  }
  return lResult == KFbxWriterColladaImpl::eWritten;
}

bool KFbxWriterCollada::PreprocessScene(KFbxScene& pScene) {
  // An implementation object left by an earlier call is reused here, whereas Write replaces it, so
  // names computed here don't carry over into Write.
  if (!mImpl) mImpl = new (std::nothrow) KFbxWriterColladaImpl(mManager, &mMessage);
  // Without memory the scene keeps its names and the answer is still true.
  if (!mImpl) return true;
  mImpl->NameForFile(pScene);
  mImpl->mFileNames.ApplyToObjects();
  mImpl->mFileNames.Clear();
  return true;
}

bool KFbxWriterCollada::PostprocessScene(KFbxScene&) { return false; }

KFbxWriter* CreateColladaWriter(KZevUdeManager& pManager, KFbxExporter&, int) {
  return new (std::nothrow) KFbxWriterCollada(pManager);
}

}  // namespace zevude_2006_11_1
