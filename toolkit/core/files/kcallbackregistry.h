#ifndef ZEVUDE_CORE_KCALLBACKREGISTRY_H
#define ZEVUDE_CORE_KCALLBACKREGISTRY_H

#include "core/files/kcallbacklist.h"
#include "core/base/kinterfaces.h"
#include "core/base/ksortedmap.h"
#include "core/base/kstring.h"

namespace zevude_2006_11_1 {

class KNamedCallback;

// The process-wide table of callback lists by name (names compared without
// regard to case). It owns its lists. Reached through GetCallbackRegistry.
class KCallbackRegistry {
 public:
  // The list registered under pName, or null (also for a null name).
  KCallbackList* Find(const char* pName);
  // The list registered under pName, made and registered when there is none;
  // null for a null name or when memory runs out.
  KCallbackList* FindOrCreate(const char* pName);
  // Destroys the list registered under pName and forgets the name; false
  // when there is none.
  bool Remove(const char* pName);

  // Destroys pCallback (null ignored), which removes its registration.
  static void UnregisterOwner(KNamedCallback* pCallback);

 private:
  friend KCallbackRegistry* GetCallbackRegistry();
  KCallbackRegistry();
  ~KCallbackRegistry() = default;  // never run: it lives until the process ends

  KSortedStringMap mLists;
};

// The registry, created on the first call; null when it cannot be created
// (it is attempted once per process).
KCallbackRegistry* GetCallbackRegistry();

// A callback registered by name: the pair (receiver, function) in the
// registry's list of that name.
class KNamedCallback {
 public:
  // A record not registered yet; pName is copied (null counts as "").
  KNamedCallback(const char* pName, ICallback* pReceiver, KCallbackFunction pFunction);
  // Unregisters, then releases the name.
  ~KNamedCallback();

  KNamedCallback(const KNamedCallback&) = delete;
  KNamedCallback& operator=(const KNamedCallback&) = delete;

  // Adds the pair to the registry's list of the name (making the list when
  // needed), with the value 0. False when the record has no function or the
  // registry or the list cannot be made.
  bool Register();
  // Removes the pair from the list of the name; a list left empty is
  // destroyed and its name forgotten. Afterwards the record has no function.
  // False when the registry does not exist, the record has no function or no
  // list has the name.
  bool Unregister();

  const char* GetName() const { return mName.Buffer(); }

 private:
  KString mName;
  ICallback* mReceiver;
  KCallbackFunction mFunction;
};

}  // namespace zevude_2006_11_1

#endif
