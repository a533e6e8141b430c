#include "collada/kfbxreadercollada.h"

#include <cstdio>
#include <new>

#include "collada/internal/kcolladareaderimpl.h"
#include "core/model/kfbxusernotification.h"
#include "core/model/kzevudemanager.h"
#include "io/files/kstagedfiles.h"
#include "io/options/kfbxstreamoptionsformats.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/passes/kfbxscenerenamer.h"
#include "scene/document/kfbxscene.h"
#include "scene/document/kfbxtakeinfo.h"

namespace zevude_2006_11_1 {

namespace {
const char kParseFailure[] = "Unable to parse xml/dae file\n";
}  // namespace

KFbxReaderCollada::KFbxReaderCollada(KZevUdeManager& pManager)
    : KFbxReader(pManager), mFile(nullptr), mImpl(new (std::nothrow) KFbxReaderColladaImpl(pManager, &mMessage)) {}

KFbxReaderCollada::~KFbxReaderCollada() {
  if (mFile) FileClose();
  delete mImpl;
}

bool KFbxReaderCollada::FileOpen(const char* pFileName) {
  if (mFile) FileClose();
  // A folder opens as a stream that reads nothing, a FIFO waits for a
  // writer: only a regular file is opened, never waited on.
  int lError = 0;
  mFile = OpenFileForReading(pFileName, lError);
  if (!mFile) {
    mError.SetLastError(eFileNotOpened, WithFileReason("File not opened", lError).Buffer());
    return false;
  }
  mFileName = pFileName;
  return true;
}

bool KFbxReaderCollada::FileClose() {
  if (!mFile) {
    mError.SetLastErrorID(eFileNotOpened);
    return false;
  }
  int lResult = std::fclose(mFile);
  mFile = nullptr;
  mFileName.Clear();
  return lResult == 0;
}

bool KFbxReaderCollada::IsFileOpen() { return mFile != nullptr; }

KFbxStreamOptions* KFbxReaderCollada::GetReadOptions(bool) {
  if (!mFile) {
    mError.SetLastErrorID(eFileNotOpened);
    return nullptr;
  }
  if (mImpl) {
    mImpl->TakeStart() = KTime();
    mImpl->TakeStop() = KTime();
  }
  KFbxStreamOptionsColladaReader* lOptions = KFbxStreamOptionsColladaReader::Create(&mManager, "");
  if (!lOptions) return nullptr;
  KTime lStart;
  int lFrameCount = 0;
  lOptions->GetOption("START").Set(&lStart, eFbxTime);
  lOptions->GetOption("FRAME COUNT").Set(&lFrameCount, eFbxInt);
  lOptions->SetTimeMode(0, 0.0);
  return lOptions;
}

bool KFbxReaderCollada::Read(KFbxScene& pScene, KFbxStreamOptions* pOptions) {
  if (!pOptions) {
    mError.SetLastErrorID(eStreamOptionsNotSet);
    return false;
  }
  // The message holds what this read reported.
  mMessage.Clear();
  // The file FileOpen opened and checked is read, never its name again.
  if (!mImpl || !mImpl->ReadDocument(mFile, mFileName, pScene)) {
    // The error tells why: the first error the read reported follows.
    KString lText(kParseFailure);
    if (mImpl) lText += mImpl->FirstError();
    mError.SetLastError(eFileCorrupted, lText.Buffer());
    if (mImpl) {
      mImpl->ReportError(kParseFailure);
    } else {
      mMessage += kParseFailure;
    }
    return false;
  }
  // A document without animation (no keys, no clip) brings no take: an
  // invented one would hold a span of nothing, which other formats cannot
  // keep as it is.
  KTime lClipStart;
  KTime lClipStop;
  const KString lTakeName = mImpl->TakeName();
  if (!mImpl->TakeKeyed() && !mImpl->ClipSpan(lClipStart, lClipStop) &&
      lTakeName == kColladaDefaultTakeName) {
    FinishNames(pScene);
    return true;
  }
  // The scene keeps take information only for a take some object has: the
  // camera switcher (else the root node) carries the take when no animation
  // brought it (an animation that keyed a node did: no need to ask every
  // object of the scene). The FBX writers write the switcher's takes and
  // their readers give it every take again; the root is no model of theirs.
  if (!mImpl->TakeKeyed() && !pScene.HasTakeName(lTakeName)) {
    KFbxNode* lHolder = pScene.GetCameraSwitcherNode() ? pScene.GetCameraSwitcherNode() : pScene.GetRootNode();
    lHolder->AddTakeNode(lTakeName.Buffer());
  }
  KFbxTakeInfo lTake;
  lTake.mName = lTakeName;
  // The span a clip gives, else that of the keys.
  KTime lStart = mImpl->TakeStart();
  KTime lStop = mImpl->TakeStop();
  mImpl->ClipSpan(lStart, lStop);
  lTake.mLocalTimeSpan.Set(lStart, lStop);
  lTake.mReferenceTimeSpan.Set(lStart, lStop);
  if (!pScene.SetTakeInfo(lTake)) {
    mError.SetLastError(eUnidentifiedError, "The take's description could not be kept");
    return false;
  }
  pScene.SetCurrentTake(lTakeName.Buffer());
  FinishNames(pScene);
  return true;
}

void KFbxReaderCollada::FinishNames(KFbxScene& pScene) {
  // Names the document repeats (ids are unique, node names need not be)
  // become unique; their characters stay as the document spells them.
  KFbxSceneRenamer::RenameFor(&pScene, 12);
  // The names the document kept exactly, as they were.
  mImpl->RestoreExactNames();
}

KFbxReader* CreateColladaReader(KZevUdeManager& pManager, KFbxImporter&, int) {
  return new (std::nothrow) KFbxReaderCollada(pManager);
}

}  // namespace zevude_2006_11_1
