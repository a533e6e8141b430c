#ifndef ZEVUDE_CORE_KFBXPLUG_H
#define ZEVUDE_CORE_KFBXPLUG_H

#include <cstdint>

#include "core/base/kobjectarena.h"
#include "core/model/kfbxclassid.h"
#include "core/engine/kplug.h"
#include "core/engine/kplugtype.h"

namespace zevude_2006_11_1 {

class KFbxObject;
class KFbxPlug;
class KFbxProperty;
class KZevUdeManager;

// The types of the connection notifications a public plug receives
// (KFbxPlug::ConnectNotify). The requests (0, 3, 6 and 9) can be refused.
enum EFbxConnectEventType : int32_t {
  eFbxConnectRequestDst = 0,      // to the destination; false vetoes
  eFbxConnectingDst = 1,          // to the destination, about to connect
  eFbxConnectedDst = 2,           // to the destination, connect done
  eFbxConnectRequestSrc = 3,      // to the source; false vetoes
  eFbxConnectingSrc = 4,          // to the source, about to connect
  eFbxConnectedSrc = 5,           // to the source, connect done
  eFbxDisconnectRequestDst = 6,   // to the destination; false vetoes
  eFbxDisconnectingDst = 7,       // to the destination, about to disconnect
  eFbxDisconnectedDst = 8,        // to the destination, disconnect done
  eFbxDisconnectRequestSrc = 9,   // to the source; false vetoes
  eFbxDisconnectingSrc = 10,      // to the source, about to disconnect
  eFbxDisconnectedSrc = 11,       // to the source, disconnect done
};

// A connection notification: mSrc is the plug being connected as a source of
// mDst (or leaving it).
struct KFbxConnectEvent {
  int32_t mType;
  KFbxPlug* mSrc;
  KFbxPlug* mDst;
};

// The root of the toolkit's public classes: anything that can be connected,
// identified by class id, destroyed and told about its connections. A public
// plug carries its connections on a core plug (GetKPlug / GetKPlugForConnect);
// the plain KFbxPlug has none, so its connection operations fail.
//
// Public plugs are made by their class's create function and destroyed with
// Destroy, never with delete.
class KFbxPlug {
 public:
  // The class id of KFbxPlug (null until the first SDK manager registers the
  // classes).
  static KFbxClassId ClassId;

  // Public plugs come from the arena of the manager making them (see
  // KZevUdeManager::CreateClass), else from KMalloc.
  ZEVUDE_ARENA_ALLOCATED

  // The plug's class (each class returns its own class id).
  virtual KFbxClassId GetClassId() const;
  // Unregisters the plug from its manager (when it has one), tears it down
  // (Destruct with both flags) and deletes it. The plug must not be used
  // afterwards. A call made while the plug's own Destroy runs (its tear-down
  // reaching it again through connections that loop) does nothing.
  virtual void Destroy(bool pRecursive = false, bool pDependents = false);
  // The manager the plug was made with; null here.
  virtual KZevUdeManager* GetZevUdeManager() const;
  // Whether the plug's class is pClassId's or derives from it (false for a
  // null id).
  virtual bool Is(const KFbxClassId& pClassId) const;
  // The same test on the runtime class.
  virtual bool IsRuntime(const KFbxClassId& pClassId) const;
  // Stores the class the plug was created as; not supported here (false).
  virtual bool SetRuntimeClassId(const KFbxClassId& pClassId);
  // The class the plug was created as; GetClassId here.
  virtual KFbxClassId GetRuntimeClassId() const;
  // A number free for the caller; not kept here (0).
  virtual void SetUserTag(int pTag);
  virtual int GetUserTag() const;
  // Told about every connection change of the plug; false to a request
  // (types 0, 3, 6 and 9) vetoes it. Accepts everything here.
  virtual bool ConnectNotify(const KFbxConnectEvent& pEvent);
  // Deletes nothing but the plug itself (see Destroy).
  virtual ~KFbxPlug();
  // Makes the plug's core body; nothing here.
  virtual void CreateKObject();
  // Tears the plug down before it is deleted; nothing here.
  virtual void Destruct(bool pRecursive, bool pDependents);
  // The core plug that queries read, and the one connections are made on
  // (callers pass 0); null here.
  virtual KPlug* GetKPlug(int pIndex) const;
  virtual KPlug* GetKPlugForConnect(int pIndex) const;

  KFbxPlug(const KFbxPlug&) = delete;
  KFbxPlug& operator=(const KFbxPlug&) = delete;

  // Connections. pObject is any public plug, properties included.
  // Connects pObject as a source of this plug: the requests go to this plug
  // (type 0) and then to pObject (3), the first refusal stops everything;
  // then "about to connect" (1 here, 4 there), the core connection, and
  // "connect done" (2, 5) whatever its result. The result of the core
  // connection; false for null.
  bool ConnectSrcObject(KFbxPlug* pObject);
  // pObject->ConnectSrcObject(this); false for null.
  bool ConnectDstObject(KFbxPlug* pObject);
  // The same with types 6 to 11; false for null or when pObject is not a
  // source.
  bool DisconnectSrcObject(KFbxPlug* pObject);
  bool DisconnectDstObject(KFbxPlug* pObject);
  // Whether pObject's core plug is among the sources of this plug's core
  // plug; false for null.
  bool IsConnectedSrcObject(KFbxPlug* pObject) const;
  bool IsConnectedDstObject(KFbxPlug* pObject) const;
  // The same two operations for a property.
  bool ConnectSrcProperty(KFbxProperty& pProperty);
  bool IsConnectedSrcProperty(KFbxProperty& pProperty) const;

  // Queries by class: the sources / destinations whose public plug's runtime
  // class is pClassId or derives from it. A null class id stands for
  // KFbxObject's (so properties are not counted); KFbxPlug's counts every
  // public plug. The first query for a class makes that class's sub-list on
  // the core plug, which then follows the connections.
  int GetSrcObjectCount(const KFbxClassId& pClassId = KFbxClassId()) const;
  // Null when pIndex is outside 0 .. count - 1.
  KFbxPlug* GetSrcObject(const KFbxClassId& pClassId = KFbxClassId(), int pIndex = 0) const;
  // From pStart on, the first such source that is a KFbxObject whose current
  // name equals pName byte for byte; null when none (or for a null name).
  KFbxObject* FindSrcObject(const KFbxClassId& pClassId, const char* pName, int pStart = 0) const;
  KFbxPlug* GetDstObject(const KFbxClassId& pClassId = KFbxClassId(), int pIndex = 0) const;
  // Disconnects every source of the class, last first; true.
  bool DisconnectAllSrcObject(const KFbxClassId& pClassId = KFbxClassId());
  // The same: every source of the class, last first (a null id stands for
  // every object, whatever its class); true.
  bool ReleaseAllSrcObjects(const KFbxClassId& pClassId);
  // ReleaseAllSrcObjects with the null class id: every source object.
  bool ReleaseAllSrcObjectsDefault();

  // Every source of the core plug, whatever its class, read straight off
  // the connections: no class query, so no sub-list is made and kept. For
  // one pass over all sources that tells them apart itself (a query per
  // class would walk them once per class). GetSrcPlugAt is null for an
  // index outside 0 .. count - 1 and for a source that is not a public plug.
  int GetSrcPlugCount() const;
  KFbxPlug* GetSrcPlugAt(int pIndex) const;

  // The same queries taking the class record; a null record gives 0 or null.
  int GetSrcObjectCountByFilter(KFbxClassIdInfo* pInfo) const;
  KFbxPlug* GetSrcObjectByFilter(KFbxClassIdInfo* pInfo, int pIndex) const;
  KFbxPlug* GetDstObjectByFilter(KFbxClassIdInfo* pInfo, int pIndex) const;
  KFbxObject* FindSrcObjectByName(KFbxClassIdInfo* pInfo, const char* pName, int pStart) const;

 protected:
  KFbxPlug();

 private:
  // Set while Destroy runs.
  bool mDestroying = false;
};

// The core body of public plugs that are not objects (every property body
// derives from it): a core plug that knows the public plug it backs.
class KFbxPlug_internal : public KPlug {
 public:
  // pFbxPlug: the public plug backed (may be null and set later).
  explicit KFbxPlug_internal(KFbxPlug* pFbxPlug);
  // Disposes the plug first unless that has happened.
  ~KFbxPlug_internal() override;

  static KPlugTypeInfo& ClassTypeInfo();
  const KPlugTypeInfo* GetPlugTypeInfo() const override;

  KFbxPlug* GetFbxPlug() const { return mFbxPlug; }
  void SetFbxPlug(KFbxPlug* pFbxPlug) { mFbxPlug = pFbxPlug; }
  // GetFbxPlug.
  KFbxPlug* GetBackedFbxPlug() const override;

 private:
  KFbxPlug* mFbxPlug;
};

// The public plug behind a core plug: the KFbxObject a "KFbxObject_internal"
// backs, the KFbxPlug a "KFbxPlug_internal" (every property body) backs;
// null for any other plug and for null.
inline KFbxPlug* KPlugToFbxPlug(KPlug* pPlug) {
  return pPlug ? pPlug->GetBackedFbxPlug() : nullptr;
}

// Installs the class test the class filters ask (KClassIdInfoFilter): a core
// plug passes when its public plug's runtime class is the filter's class or
// derives from it. The public bodies install it when they are made; calling
// it again does no harm.
void InstallFbxClassTest();

}  // namespace zevude_2006_11_1

#endif
