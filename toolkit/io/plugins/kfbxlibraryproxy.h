#ifndef ZEVUDE_IO_KFBXLIBRARYPROXY_H
#define ZEVUDE_IO_KFBXLIBRARYPROXY_H

#include <cstdint>
#include <vector>

#include "core/base/kinterfaces.h"
#include "core/base/kstring.h"

namespace zevude_2006_11_1 {

class KNamedCallback;

// Stands for a library the program loaded beside the toolkit: its name and
// the callbacks it registered by name in the callback registry (at most
// four), which die with it. The toolkit itself makes none; a host keeps its
// proxies in the library proxy list, which owns them.
class kLibraryBaseProxy : public ICallback, public IKObject {
 public:
  static constexpr int kMaxRegistrations = 4;

  // A proxy named pName (copied; null counts as "") holding no registration.
  explicit kLibraryBaseProxy(const char* pName);
  // Frees the name, then unregisters and deletes each registration held.
  ~kLibraryBaseProxy() override;

  kLibraryBaseProxy(const kLibraryBaseProxy&) = delete;
  kLibraryBaseProxy& operator=(const kLibraryBaseProxy&) = delete;

  // This proxy for eIKObjectId (as IKObject) and eICallbackId (as
  // ICallback); null for any other interface.
  void* QueryInterface(uint32_t pId) override;
  // Nothing: the proxy list that owns the proxy destroys it.
  void Destroy(int pLocal = 0) override;

  const char* GetName() const { return mName.Buffer(); }
  // Registers pFunction, called on this proxy, under pName in the callback
  // registry and keeps the registration. False, nothing kept, when the proxy
  // holds four already, pFunction is null or the registration fails.
  bool AddRegistration(const char* pName, KCallbackFunction pFunction);
  int GetRegistrationCount() const;

 private:
  KString mName;
  KNamedCallback* mRegistrations[kMaxRegistrations] = {};
};

// The program's library proxies, in the order they were added. The list owns
// them: clearing it, or its end, destroys every proxy, the last added first.
class KFbxLibraryProxyList {
 public:
  KFbxLibraryProxyList() = default;
  // Clear.
  ~KFbxLibraryProxyList();

  KFbxLibraryProxyList(const KFbxLibraryProxyList&) = delete;
  KFbxLibraryProxyList& operator=(const KFbxLibraryProxyList&) = delete;

  // Takes pProxy over and appends it; its index. -1 for null, for a proxy
  // already listed and when memory runs out (the caller keeps the proxy).
  int Add(kLibraryBaseProxy* pProxy);
  int GetCount() const { return static_cast<int>(mProxies.size()); }
  // The proxy at pIndex; null outside 0 .. count - 1.
  kLibraryBaseProxy* GetAt(int pIndex) const;
  // Destroys every proxy, the last added first, and empties the list.
  void Clear();

 private:
  std::vector<kLibraryBaseProxy*> mProxies;
};

// The process-wide list: empty at start-up, nothing in the toolkit adds to
// it, and the proxies a host added are destroyed when the program exits.
KFbxLibraryProxyList& GetLibraryProxyList();

}  // namespace zevude_2006_11_1

#endif
