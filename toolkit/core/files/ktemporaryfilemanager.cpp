/*
 * Keeps one process-wide list of extracted files and settles, when an entry is released, whether
 * its file stays on disk. GetTemporaryFileManager builds the manager once, and construction hooks
 * OnObjectEvent to the object manager. A matching event, or the manager's destruction, leads to
 * ReleaseAll, which deletes the entries; the disk work sits in the entry's destructor and depends
 * on its remove flag. One mutex guards the list in Add, GetCount and ReleaseAll.
 */
#include "core/files/ktemporaryfilemanager.h"

#include <atomic>
#include <mutex>
#include <new>

#include "core/files/kdirectory.h"
#include "core/files/kfile.h"
#include "core/files/kobjectmanager.h"

namespace zevude_2006_11_1 {

namespace {

const int kReleaseAllFlag = 15;

KCallbackFunction EventFunction() {
  return static_cast<KCallbackFunction>(&KTemporaryFileManager::OnObjectEvent);
}

// The process-wide manager: made once, by the first use of any thread; the
// pointer is cleared when it is destroyed.
std::atomic<KTemporaryFileManager*> gManager{nullptr};

// Destroys the process-wide manager at program exit.
struct ManagerReaper {
  ~ManagerReaper() { delete gManager.load(); }
};

}  // namespace

KTemporaryFile::KTemporaryFile(const KString& pPath, bool pRemove) : mPath(pPath), mRemove(pRemove) {}

KTemporaryFile::~KTemporaryFile() {
  if (!mRemove) return;
  RemoveFileUtf8(mPath);
  const int lCut = mPath.FindOneOf("/\\");
  if (lCut < 0) return;  // no folder part: the current folder stays
  int lLast = lCut;
  // Steps to the last separator of either kind: for "a/b\c.png" lLast goes 1, then 3, and Left(4)
  // keeps "a/b\".
  for (int lNext; (lNext = mPath.FindOneOf("/\\", lLast + 1)) >= 0;) lLast = lNext;
  const KString lFolder = mPath.Left(lLast + 1);
  if (IsDirectoryEmpty(lFolder.Buffer())) KDirectory::RemoveWithFiles(lFolder.Buffer());
}

KTemporaryFileManager::KTemporaryFileManager() : mKeepFiles(true) {
  RegisterWithObjectManager(this, EventFunction());
}

KTemporaryFileManager::~KTemporaryFileManager() {
  // Comes first, so that no object event starts a release on a manager being torn down.
  UnregisterFromObjectManager(this, EventFunction());
  ReleaseAll();
  KTemporaryFileManager* lThis = this;
  // Clears the global pointer only when it names this manager; ManagerReaper then deletes null,
  // which does nothing.
  gManager.compare_exchange_strong(lThis, nullptr);
}

void* KTemporaryFileManager::QueryInterface(uint32_t pId) { return GetInterface(pId); }

void* KTemporaryFileManager::GetInterface(uint32_t pId) {
  return pId == eICallbackId ? static_cast<ICallback*>(this) : nullptr;
}

void KTemporaryFileManager::Destroy(int) { delete this; }

void KTemporaryFileManager::Add(const KString& pPath, bool pRemove) {
  const std::lock_guard<std::mutex> lGuard(mLock);
  for (int i = 0; i < mEntries.GetCount(); ++i) {
    if (mEntries.GetAt(i)->GetPath() == pPath) return;
  }
  KTemporaryFile* lEntry = new (std::nothrow) KTemporaryFile(pPath, pRemove);
  if (lEntry && mEntries.Add(lEntry) < 0) delete lEntry;
}

int KTemporaryFileManager::GetCount() const {
  const std::lock_guard<std::mutex> lGuard(mLock);
  return mEntries.GetCount();
}

void KTemporaryFileManager::ReleaseAll() {
  const std::lock_guard<std::mutex> lGuard(mLock);
  for (int i = 0; i < mEntries.GetCount(); ++i) {
    KTemporaryFile* lEntry = mEntries.GetAt(i);
    // Must precede the delete, because the entry's destructor reads the flag.
    if (mKeepFiles) lEntry->SetRemove(false);
    delete lEntry;
  }
  mEntries.Clear();
}

void KTemporaryFileManager::OnObjectEvent(void*, void* pEvent) {
  const KObjectEvent* lEvent = static_cast<const KObjectEvent*>(pEvent);
  if (lEvent && lEvent->mFlag == kReleaseAllFlag) ReleaseAll();
}

KTemporaryFileManager* GetTemporaryFileManager() {
  // Once used, it stays used: after Destroy, later calls return null instead of building a second
  // manager.
  static std::once_flag sMade;
  std::call_once(sMade, [] {
    static ManagerReaper lReaper;
    gManager.store(new (std::nothrow) KTemporaryFileManager);
  });
  return gManager.load();
}

}  // namespace zevude_2006_11_1
