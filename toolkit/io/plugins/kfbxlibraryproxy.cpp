/*
 * Keeps the proxies of libraries a host loaded in one process-wide list that owns them, each proxy
 * holding a few named callbacks in the callback registry. A proxy handed to the list is deleted by
 * Clear or at exit, and its destructor then takes its callbacks out of the registry.
 */
#include "io/plugins/kfbxlibraryproxy.h"

#include <algorithm>
#include <new>

#include "core/files/kcallbackregistry.h"

namespace zevude_2006_11_1 {

namespace {
// Made empty at start-up; its end at exit destroys what a host added.
KFbxLibraryProxyList gLibraryProxyList;
}  // namespace

// --- kLibraryBaseProxy ----------------------------------------------------------------

kLibraryBaseProxy::kLibraryBaseProxy(const char* pName) : mName(pName ? pName : "") {}

kLibraryBaseProxy::~kLibraryBaseProxy() {
  mName.Clear();
  for (KNamedCallback*& lRegistration : mRegistrations) {
    // Destroying a registration removes it from the registry's list.
    KCallbackRegistry::UnregisterOwner(lRegistration);
    lRegistration = nullptr;
  }
}

void* kLibraryBaseProxy::QueryInterface(uint32_t pId) {
  switch (pId) {
    // The two bases may lie at different addresses in the object, so each cast yields its own
    // pointer; a caller has to turn the void pointer back into exactly the interface it asked for.
    case eIKObjectId:
      return static_cast<IKObject*>(this);
    case eICallbackId:
      return static_cast<ICallback*>(this);
    default:
      return nullptr;
  }
}

void kLibraryBaseProxy::Destroy(int) {}

bool kLibraryBaseProxy::AddRegistration(const char* pName, KCallbackFunction pFunction) {
  if (!pFunction) return false;
  // The slot is looked for before anything is created, so a full proxy leaves the registry
  // untouched and a registered callback always has its place.
  KNamedCallback** lFree = std::find(std::begin(mRegistrations), std::end(mRegistrations), nullptr);
  if (lFree == std::end(mRegistrations)) return false;
  KNamedCallback* lRegistration = new (std::nothrow) KNamedCallback(pName, this, pFunction);
  if (!lRegistration) return false;
  if (!lRegistration->Register()) {
    delete lRegistration;
    return false;
  }
  *lFree = lRegistration;
  return true;
}

int kLibraryBaseProxy::GetRegistrationCount() const {
  return static_cast<int>(std::count_if(std::begin(mRegistrations), std::end(mRegistrations),
                                        [](const KNamedCallback* pEntry) { return pEntry; }));
}

// --- KFbxLibraryProxyList ---------------------------------------------------------------

KFbxLibraryProxyList::~KFbxLibraryProxyList() { Clear(); }

int KFbxLibraryProxyList::Add(kLibraryBaseProxy* pProxy) {
  if (!pProxy || std::find(mProxies.begin(), mProxies.end(), pProxy) != mProxies.end()) {
    return -1;
  }
  try {
    // When push_back throws, the list is unchanged, so the caller still owns pProxy.
    mProxies.push_back(pProxy);
  } catch (const std::bad_alloc&) {
    return -1;
  }
  return GetCount() - 1;
}

kLibraryBaseProxy* KFbxLibraryProxyList::GetAt(int pIndex) const {
  if (pIndex < 0 || pIndex >= GetCount()) return nullptr;
  return mProxies[static_cast<size_t>(pIndex)];
}

void KFbxLibraryProxyList::Clear() {
  // One at a time from the end, so that a proxy's end never sees a freed
  // entry of the list.
  while (!mProxies.empty()) {
    kLibraryBaseProxy* lProxy = mProxies.back();
    mProxies.pop_back();
    delete lProxy;
  }
  // Popping keeps the vector's capacity; swapping with an empty one gives that memory back.
  std::vector<kLibraryBaseProxy*>().swap(mProxies);
}

KFbxLibraryProxyList& GetLibraryProxyList() { return gLibraryProxyList; }

}  // namespace zevude_2006_11_1
