#include "collada/kfbxwritercollada.h"

#include <new>

#include "collada/internal/kcolladawriterimpl.h"
#include "core/files/kpath.h"
#include "core/model/kfbxproperty.h"
#include "core/model/kzevudemanager.h"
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
  if (!mFileName.IsEmpty()) CreateDirectoryRecursive(mFileName.Buffer());
  mFile = mFileName.IsEmpty() ? nullptr : std::fopen(mFileName.Buffer(), "wt");
  if (!mFile) {
    mError.SetLastErrorID(eFileNotOpened);
    mFileName.Clear();
    return false;
  }
  return true;
}

bool KFbxWriterCollada::FileClose() {
  int lResult = 0;
  if (mFile) lResult = std::fclose(mFile);
  mFile = nullptr;
  mFileName.Clear();
  return lResult == 0;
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
  // One document per call: the state of an earlier Write is dropped.
  delete mImpl;
  mImpl = new (std::nothrow) KFbxWriterColladaImpl(mManager);
  if (!mImpl) {
    mError.SetLastErrorID(eUnidentifiedError);
    return false;
  }
  mImpl->mTriangulate = KFbxTypedProperty<bool>(lOptions->GetOption("TRIANGULATE")).Get();
  mImpl->mSingleMatrix = KFbxTypedProperty<bool>(lOptions->GetOption("SINGLE MATRIX")).Get();
  mImpl->mSamplingPeriod = lOptions->GetFramePeriod();
  if (mImpl->mSamplingPeriod.Get() <= 0) mImpl->mSamplingPeriod.SetSecondDouble(1.0 / 30.0);
  PreprocessScene(pScene);
  KFbxWriterColladaImpl::EResult lResult = mImpl->WriteDocument(pScene, mFileName);
  // The turn is the document's: a later export of the scene starts from
  // the caller's orientations, not from this one's.
  mImpl->RestoreOrientations();
  if (lResult == KFbxWriterColladaImpl::eNotSaved) mError.SetLastErrorID(eOutOfDiskSpace);
  return lResult == KFbxWriterColladaImpl::eWritten;
}

bool KFbxWriterCollada::PreprocessScene(KFbxScene& pScene) {
  if (!mImpl) mImpl = new (std::nothrow) KFbxWriterColladaImpl(mManager);
  if (mImpl) mImpl->PreprocessScene(pScene);
  return true;
}

bool KFbxWriterCollada::PostprocessScene(KFbxScene&) { return false; }

KFbxWriter* CreateColladaWriter(KZevUdeManager& pManager, KFbxExporter&, int) {
  return new (std::nothrow) KFbxWriterCollada(pManager);
}

}  // namespace zevude_2006_11_1
