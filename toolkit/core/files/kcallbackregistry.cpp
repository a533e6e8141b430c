/*
 * Keeps callback lists under names and ties each named record to one pair in such a list. Register
 * builds the registry and the list on demand, while Unregister only looks at what already exists,
 * so destroying a record never creates a registry.
 */
#include "core/files/kcallbackregistry.h"

#include <atomic>
#include <mutex>
#include <new>

namespace zevude_2006_11_1 {

namespace {
// The registry is made once per process, by the first use of any thread.
std::atomic<KCallbackRegistry*> gRegistry{nullptr};

// The registry when it exists, without creating it.
KCallbackRegistry* PeekCallbackRegistry() { return gRegistry.load(); }
}  // namespace

KCallbackRegistry* GetCallbackRegistry() {
  static std::once_flag sMade;
  std::call_once(sMade, [] { gRegistry.store(new (std::nothrow) KCallbackRegistry()); });
  return gRegistry.load();
}

KCallbackRegistry::KCallbackRegistry() : mLists(20) {}

KCallbackList* KCallbackRegistry::Find(const char* pName) {
  return reinterpret_cast<KCallbackList*>(mLists.Find(pName));
}

KCallbackList* KCallbackRegistry::FindOrCreate(const char* pName) {
  if (!pName) return nullptr;
  KCallbackList* lList = Find(pName);
  if (lList) return lList;
  lList = new (std::nothrow) KCallbackList();
  // The map holds the pointer as an integer. When it cannot take the entry, nothing would own the
  // new list, so it is deleted here.
  if (lList && !mLists.Add(pName, reinterpret_cast<uintptr_t>(lList))) {
    delete lList;
    lList = nullptr;
  }
  return lList;
}

bool KCallbackRegistry::Remove(const char* pName) {
  int lIndex = -1;
  KCallbackList* lList = reinterpret_cast<KCallbackList*>(mLists.Find(pName, &lIndex));
  if (!lList) return false;
  // The entry leaves the map before the list is deleted, so no lookup can return a dangling
  // pointer.
  mLists.RemoveAt(lIndex);
  delete lList;
  return true;
}

void KCallbackRegistry::UnregisterOwner(KNamedCallback* pCallback) { delete pCallback; }

KNamedCallback::KNamedCallback(const char* pName, ICallback* pReceiver,
                               KCallbackFunction pFunction)
    : mName(pName ? pName : ""), mReceiver(pReceiver), mFunction(pFunction) {}

KNamedCallback::~KNamedCallback() { Unregister(); }

bool KNamedCallback::Register() {
  if (!mFunction) return false;
  KCallbackRegistry* lRegistry = GetCallbackRegistry();
  KCallbackList* lList = lRegistry ? lRegistry->FindOrCreate(mName.Buffer()) : nullptr;
  return lList && lList->Add(mReceiver, mFunction, 0);
}

bool KNamedCallback::Unregister() {
  KCallbackRegistry* lRegistry = PeekCallbackRegistry();
  if (!lRegistry || !mFunction) return false;
  KCallbackList* lList = lRegistry->Find(mName.Buffer());
  if (!lList) return false;
  lList->Remove(mReceiver, mFunction);
  // This may run inside a delivery on the same list; Dispatch then finds its frame's list null and
  // stops.
  if (lList->GetCount() == 0) lRegistry->Remove(mName.Buffer());
  // A null function marks the record as spent: the destructor's Unregister returns early and
  // Register refuses it.
  mFunction = nullptr;
  return true;
}

}  // namespace zevude_2006_11_1
