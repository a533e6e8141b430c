/*
 * Holds the state of a progress display without showing anything: two texts, a percentage and the
 * cancel flags. The display, range and step calls do nothing, and those that return a bool report
 * success, so callers need no special case. A cancel request set by RequestCancel is picked up
 * through TakeCancelRequest and lasts until Reset. GetGlobalProgress prefers the host's object and
 * otherwise makes and publishes the process's own on demand.
 */
#include "core/files/kprogress.h"

#include <atomic>
#include <new>

namespace zevude_2006_11_1 {

namespace {
// The process's own object, made by the first GetGlobalProgress of any
// thread. The readers and writers report to their manager's progress
// (KZevUdeManager::GetProgress), not to this one.
std::atomic<KProgress*> gGlobalProgress{nullptr};
// A host's progress object installed by SetGlobalProgress; not owned.
std::atomic<IProgress*> gHostProgress{nullptr};
}  // namespace

IProgress* KProgress::Create() {
  KProgress* lProgress = new (std::nothrow) KProgress();
  return lProgress ? static_cast<IProgress*>(lProgress) : nullptr;
}

KProgress::KProgress() : mPercent(0), mCancelRequested(false), mCancelSeen(false) { Reset(); }

KProgress::~KProgress() {
  mCallbacks[0].Clear();
  KProgress* lThis = this;
  // Objects made by Create do not match and leave the pointer alone. After the global one is
  // destroyed, the next GetGlobalProgress makes another.
  gGlobalProgress.compare_exchange_strong(lThis, nullptr);
}

void* KProgress::QueryInterface(uint32_t pId) { return GetInterface(pId); }

void* KProgress::GetInterface(uint32_t pId) {
  switch (pId) {
    case eIKObjectId:
      return static_cast<IKObject*>(static_cast<IRegister*>(this));
    case eIRegisterId:
      return static_cast<IRegister*>(this);
    case eIProgressId:
      return static_cast<IProgress*>(this);
    default:
      return nullptr;
  }
}

void KProgress::Destroy(int) { delete this; }

// Nothing is stored: the pair is ignored, yet the caller is told it succeeded.
bool KProgress::RegisterCallback(int, ICallback*, KCallbackFunction, int) { return true; }

bool KProgress::UnregisterCallback(int, ICallback*, KCallbackFunction) { return true; }

bool KProgress::Attach(void*, void*, int) { return true; }
bool KProgress::SetMode(int) { return true; }
bool KProgress::SetMinimum(int) { return true; }
bool KProgress::SetMaximum(int) { return true; }

// The pointers lead into the object's own texts, so they should not be kept across SetText or
// ClearText.
const char* KProgress::GetMainText() { return mMainText.Buffer(); }
const char* KProgress::GetDetailText() { return mDetailText.Buffer(); }
int KProgress::GetPercent() { return mPercent; }

void KProgress::Update() {}
void KProgress::SetVisible(bool) {}
const char* KProgress::GetTitle() { return ""; }
void KProgress::SetTitle(const char*) {}
void KProgress::SetDelay(int) {}

// Leaves both texts as they are; ClearText empties those.
void KProgress::Reset() {
  mPercent = 0;
  mCancelRequested = false;
  mCancelSeen = false;
}

bool KProgress::TakeCancelRequest() {
  // Set whether or not a cancel was requested, so IsCancelSeen tells that someone has asked since
  // the last Reset. The request itself is not used up by asking.
  mCancelSeen = true;
  return mCancelRequested;
}

bool KProgress::IsCancelSeen() { return mCancelSeen; }
void KProgress::RequestCancel() { mCancelRequested = true; }

void KProgress::StartOperation() {}
void KProgress::FinishOperation() {}

void KProgress::SetText(const char* pText) {
  // The detail text belongs to the former main text and goes with it.
  mMainText = pText ? pText : "";
  mDetailText.Clear();
}

void KProgress::AdvanceStep() {}

void KProgress::SetText(const KString& pText) { SetText(pText.Buffer()); }

void KProgress::ClearText() {
  mMainText.Clear();
  mDetailText.Clear();
}

void KProgress::SetStepCount(int) {}
void KProgress::SetStepRange(int, int) {}
void KProgress::EndOperation() {}

IProgress* GetGlobalProgress() {
  if (IProgress* lHost = gHostProgress.load()) return lHost;
  KProgress* lProgress = gGlobalProgress.load();
  if (!lProgress) {
    // Threads that ask at once make one each; the first installed is kept.
    KProgress* lMade = new (std::nothrow) KProgress();
    if (!lMade) return nullptr;
    // When another thread was first, the failed exchange puts that thread's object into lProgress,
    // which is then returned. Deleting lMade does not disturb it, since the destructor clears the
    // pointer only for its own object.
    if (gGlobalProgress.compare_exchange_strong(lProgress, lMade)) {
      lProgress = lMade;
    } else {
      delete lMade;
    }
  }
  return lProgress ? static_cast<IProgress*>(lProgress) : nullptr;
}

// Null removes the host's object, and GetGlobalProgress falls back to the process's own. The
// caller must keep pProgress alive while it is installed.
void SetGlobalProgress(IProgress* pProgress) { gHostProgress.store(pProgress); }

// Null when no host object is installed; unlike GetGlobalProgress, this makes nothing.
IProgress* GetHostProgress() { return gHostProgress.load(); }

}  // namespace zevude_2006_11_1
