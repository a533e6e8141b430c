#ifndef ZEVUDE_CORE_KOBJECT_H
#define ZEVUDE_CORE_KOBJECT_H

#include <cstdint>

#include "core/files/kcallbacklist.h"
#include "core/base/kobjectarena.h"
#include "core/base/kitemarray.h"
#include "core/engine/kplug.h"
#include "core/engine/kplughandle.h"
#include "core/base/kstring.h"

namespace zevude_2006_11_1 {

class IKObjectCopyReceiver;
class KDataType;
class KGenericObjectList;
class KObject;
class KProperty;
class KPropertyLayout;
struct KPropertyDescriptor;
struct KStaticDirectWrite;
class KTransformCacheClock;
class KWorld;
struct KObjectCloneMap;

// Object events of core objects (SendObjectEvent codes).
enum EObjectEvent {
  eObjectEventSelected = 24,
  eObjectEventUnselected = 25,
  eObjectEventReselected = 26,
  eObjectEventNameChanging = 27,       // (new name, old name)
  eObjectEventNameChanged = 28,        // (new name[, old name])
  eObjectEventNameSpaceChanging = 29,  // (name space to store, old name space)
  eObjectEventNameSpaceChanged = 30,   // sent by the object and each child
};

// Broadcast codes (KObject::Broadcast).
enum EObjectBroadcast {
  eBroadcastDispose = 1,
  eBroadcastSourceConnected = 4,     // a: the source object, b: its index
  eBroadcastSourceDisconnected = 5,  // a: the source object, b: its index
  eBroadcastSelected = 6,
  eBroadcastUnselected = 7,
  eBroadcastRenaming = 8,  // before and after Rename; a: the new name
  eBroadcastNameSpaceSetting = 9,
  eBroadcastNameSetting = 10,
  eBroadcastCurrentNameSpaceSetting = 11,
  eBroadcastRenamed = 12,
  eBroadcastNameSpaceSet = 13,
  eBroadcastNameSet = 14,
  eBroadcastCurrentNameSpaceSet = 15,
  eBroadcastSecondFlagSet = 16,
  eBroadcastSecondFlagCleared = 17,
  eBroadcastCode25 = 25,
  eBroadcastCode26 = 26,
  eBroadcastReselected = 27,
  eBroadcastSourceConnecting = 30,     // a: the object about to become a source
  eBroadcastSourceDisconnecting = 31,  // a: the source about to leave
  eBroadcastSourcesChanged = 33,
  eBroadcastConnectionKind14 = 34,
  eBroadcastConnectionKind15 = 35,
};

// Kinds passed to OnConnectionRequest / OnConnectionChanged /
// OnDestinationChanged.
enum EConnectionKind {
  eConnectionAdding = 1,
  eConnectionRemoving = 2,
  eConnectionAdded = 4,
  eConnectionRemoved = 5,
  eConnectionCode16Kind = 6,
  eConnectionCode17Kind = 7,
  eConnectionKind14 = 14,
  eConnectionKind15 = 15,
};

// Selection flags.
enum : uint32_t {
  kSelectionSelected = 0x1,
  kSelectionSecondFlag = 0x2,
};

// Flags of CopyFrom: what is copied from the source object.
enum : uint32_t {
  kCopyFromPropertyValues = 0x1,
  kCopyFromDynamicProperties = 0x4,  // creates one like each dynamic property
  kCopyFromDynamicPropertyValues = 0x8,
  kCopyFromPropertyConnections = 0x10,
};

// Flags of Copy.
enum : uint32_t {
  kCopyPropertyValues = 0x2,  // the other object copies this one's values
  kCopyDestinations = 0x4,    // this object's destinations go over to the other
  kCopySources = 0x8,         // this object's sources go over to the other
  kCopyConnections = 0x10,    // unselects, like 0x4 and 0x8
  kCopyTakePlace = 0x40,      // this object takes the other's place
};

// Kinds of TransferConnections.
enum : int {
  eTransferSources = 1,
  eTransferDestinations = 2,
};

// State flag set while the object is being disposed.
enum : uint32_t { kObjectStateDisposing = 8 };

// Object flags: forbids creating dynamic properties; marks an object whose
// place another object took.
enum : uint32_t {
  kObjectNoDynamicProperties = 0x20,
  kObjectReplaced = 0x2,
  kObjectInitialFlags = 0x2B3DF,
};

// The record an object sends through its callback list (GetCallbackList)
// when a connection of its own changes (OnConnectionRequest).
// mEventId is kObjectConnectionEventId.
struct KObjectConnectionRecord : KCallbackEvent {
  KObject* mObject;
  int mKind;  // EConnectionKind
  HdlKObject mObjectHandle;
  HdlKObject mOtherHandle;
};
enum : int32_t { kObjectConnectionEventId = 0x52362 };

// The implementation-layer object: a plug that owns a list of properties,
// carries a name, a name space and a cached full name, a selection state, a
// log of connection pairs under replacement, and turns the connection events
// of the plug graph into object-level notifications (broadcasts to its
// destination objects, events up the owner chain and to its event target).
//
// An object may be registered with a world (Init) and be given an event
// target (SetTrackerRecord): a plug held by a weak handle that, when it
// implements IKObjectEventTarget, hears the object's events first.
//
// Properties: the object keeps them in creation order; those it created
// (data flag 0x1) are destroyed when removed, the others only disconnected.
//
// The properties of an object's class (its static properties, see
// SetPropertyLayout) come first, in the order of the class's layout; their
// values live in one block the object makes on the first write, and the
// plug of each (a KProperty) is made only when someone asks for it
// (GetPropertyAt, GetStaticProperty) and then lives as long as the property.
// A static property whose plug was never made has no connection and no
// callback; it shows its class's description. An object that has a
// listener (HasValueListeners) makes every plug, so that everything it
// hears is what it would hear if each property had always had its plug.
class KObject : public KPlug {
 public:
  // Object bodies come from the arena of the manager making their object
  // (see KZevUdeManager::CreateClass), else from KMalloc.
  ZEVUDE_ARENA_ALLOCATED

  KObject();
  // Disposes the object unless that has happened (flag 0x40), then
  // disconnects the sources that are objects and leaves the event target's
  // sources.
  ~KObject() override;

  static KPlugTypeInfo& ClassTypeInfo() { return GetKObjectTypeInfo(); }

  // The object itself for eKObjectId, else as KPlug.
  void* QueryInterface(uint32_t pId) override;
  // Registers with pWorld (leaving a world it is registered with first);
  // nothing for null.
  void Init(KWorld* pWorld) override;
  // Marks the object as being disposed, broadcasts 1 when the event target
  // is alive, disconnects everything (DisconnectAll), removes every property,
  // leaves its world, then disposes the plug.
  void Dispose() override;
  // Clears selection flag 0x1 when the event target is alive.
  void UnselectIfTracked() override;

  const KPlugTypeInfo* GetPlugTypeInfo() const override;
  int32_t GetPlugClassNumber() const override;
  // True when the pair log holds (pA, pB) or (pB, pA).
  bool IsConnectionPairLogged(KPlug* pA, KPlug* pB) override;
  // False for a non-zero argument, when the object has a source, more than
  // one destination, one destination without a live event target, or a
  // property with a connection; else true.
  virtual bool IsFree(int pArgument = 0);

  // Events: the event target hears value and object events first; then they
  // go on as in KPlug.
  bool SendEvent(int pCode, KPlug* pPlug, const void* pNewValue, const void* pCurrentValue,
                 const void* pA = nullptr, const void* pB = nullptr) override;
  bool SendObjectEvent(const KPlugChain* pChain, int pCode, KPlug* pPlug,
                       const void* pData = nullptr, const void* pA = nullptr,
                       const void* pB = nullptr) override;
  // Logs the pairs of replacements, turns connection changes with other
  // objects into OnConnectionRequest / OnConnectionChanged /
  // OnDestinationChanged calls (a false answer vetoes), lets the event target
  // veto, then goes on as in KPlug.
  bool SendConnectionEvent(const KPlugChain* pChain, int pCode, KPlug* pPlug, int pIndex,
                           KPlug* pOther, int pConnectionFlags, KPlug* pExtra) override;
  // Removes and destroys pPlug when it is a reference property of this
  // object left without property source, unless the object is being
  // disposed or the property itself is (flag 0x40: its own disposal or
  // destruction is removing its connections).
  void ConnectionRemoved(KPlug* pPlug) override;

  int GetPropertyCount() const override;
  // The property at pIndex; null when out of range.
  KProperty* GetPropertyAt(int pIndex) const override;

  // DestroyPropertyAt for every property, last first.
  virtual void RemoveAllProperties();
  // Disconnects every property's sources and destinations (last property
  // first), then the object's sources, then its destinations except the
  // event target. Outside disposal, a reference property left without
  // source is destroyed on the way (ConnectionRemoved).
  virtual void DisconnectAll();
  // SetSelectionFlags without 0x1.
  virtual void Unselect();
  // Makes pPlug the event target (a weak handle on it); null clears it.
  virtual void SetTrackerRecord(KPlug* pPlug);

  // Names (see also knamespace.h). Texts may be null (read as "").
  // The plug type along which parents and children are linked; -1 (none).
  virtual int32_t GetHierarchyTypeId() const;
  // Sets the name; an empty or blank-only text becomes "1".
  virtual void Rename(const char* pName);
  // The name, "" when unset.
  virtual const char* GetName() const;
  // Sets the name space and the initial name space; a text starting with the
  // parent's name-space path keeps only what follows it.
  virtual void SetNameSpace(const char* pNameSpace);
  // Sets the name.
  virtual void SetName(const char* pName);
  // Sets the name space only.
  virtual void SetCurrentNameSpace(const char* pNameSpace);
  // Splits "prefix::name:space:name"; sets the name space, then renames.
  virtual void SetFullName(const char* pFullName);
  // Marks the cached full name stale; pRecursive: also every child's.
  virtual void InvalidateFullName(bool pRecursive);
  // The full name: class prefix "::", name-space path ":", name; without
  // pWithNameSpace the name-space path is left out (class prefix "::",
  // name). The text stays valid until the object's names change.
  const char* GetFullName(bool pWithNameSpace = true);
  // Gives the object its first name (SetName); classes name their
  // implementation object with it when they are made.
  void SetInitialName(const char* pName);
  // The parent's path joined with this object's name space.
  KString GetNameSpacePath() const;
  const char* GetNameSpace() const;
  const char* GetInitialNameSpace() const;
  // The first destination of the hierarchy type when it is an object.
  KObject* GetHierarchyParent() const;

  // Broadcasts: the event target hears (this, pCode, pA, pB, pC), then every
  // destination object's OnBroadcast(pCode, this, pA, pB). True.
  virtual bool Broadcast(int pCode, const void* pA = nullptr, intptr_t pB = 0, intptr_t pC = 0);
  // A broadcast of the source object pSender; false here.
  virtual bool OnBroadcast(int pCode, KObject* pSender, const void* pA, intptr_t pB);
  virtual bool BroadcastCode25();
  virtual bool BroadcastCode26();

  // Selection: stores the flags and announces the changes; selecting takes
  // the next value of the global selection counter as the order. Setting the
  // same flags again re-announces a selected object and returns false.
  virtual bool SetSelectionFlags(uint32_t pFlags);
  uint32_t GetSelectionFlags() const { return mSelectionFlags; }
  int32_t GetSelectionOrder() const { return mSelectionOrder; }

  // Hooks, true here. An object list asks its listener before (actions 0 to
  // 2) and tells it after (4, 5) each change; false cancels.
  virtual bool OnObjectListChange(KGenericObjectList* pList, int pAction, KObject* pObject,
                                  int pIndex);
  // A connection of this object or of one of its properties changes
  // (EConnectionKind); false vetoes a change that has not happened yet. For
  // the object itself, sends a KObjectConnectionRecord through the callback
  // list when there is one.
  virtual bool OnConnectionRequest(KPlug* pPlug, int pKind, KPlug* pOther, int pIndex);
  // Turns changes of the object's sources into broadcasts.
  virtual bool OnConnectionChanged(KPlug* pPlug, int pKind, KPlug* pOther, int pIndex);
  // A destination of the object changes.
  virtual bool OnDestinationChanged(KPlug* pPlug, int pKind, KPlug* pOther, int pIndex);
  // Around property list changes: 8 / 11 before and after adding, 9 / 12
  // before and after removing; pCreatedByObject is the property's data flag
  // 0x1.
  virtual bool OnPropertyListChange(int pCode, KProperty* pProperty, uint32_t pCreatedByObject,
                                    int pReserved);

  // Properties.
  // Appends pProperty (not owned unless it carries data flag 0x1); -1.
  virtual int AddProperty(KProperty* pProperty);
  // Removes the property at pIndex from the list (ReleaseReferencesTo
  // first) and from the object's world; false for an index out of range.
  virtual bool RemovePropertyAt(int pIndex);
  // RemovePropertyAt, then destroys a property created by the object and
  // only disconnects any other.
  virtual bool DestroyPropertyAt(int pIndex);
  // Removes and destroys the reference properties pointing at pProperty.
  virtual void ReleaseReferencesTo(KProperty* pProperty);
  // The first property whose name equals pName byte for byte; null.
  KProperty* FindPropertyByName(const char* pName) const;
  // Its index; -1 when none. No plug is made.
  int FindPropertyIndex(const char* pName) const;
  // The index of pProperty in the list; -1 when absent. No plug is made.
  int IndexOfProperty(const KProperty* pProperty) const;
  // The property at pIndex when it is a property with a plug; null for a
  // static property whose plug was never made and out of range.
  KProperty* PeekPropertyAt(int pIndex) const;
  // The name, data flags and type code of the property at pIndex without
  // making its plug; "", 0 and 0 out of range.
  const char* GetPropertyNameAt(int pIndex) const;
  uint32_t GetPropertyDataFlagsAt(int pIndex) const;
  int32_t GetPropertyTypeAt(int pIndex) const;
  int GetDynamicPropertyCount() const;
  KProperty* GetDynamicProperty(int pIndex) const;
  // DestroyPropertyAt for pProperty's index; false when absent (or, for
  // RemoveDynamicProperty, not dynamic).
  bool RemoveProperty(KProperty* pProperty);
  bool RemoveDynamicProperty(KProperty* pProperty);

  // Creates a property of type code pTypeCode (core/engine/kpropertytemplate.h:
  // 1, 2, 4, 6, 7, 8, 9, 12 to 18) named pName (quotes removed), with
  // pDataType, and appends it; it carries data flag 0x1, 0x40 with pDynamic
  // and 0x2 with pAnimatable, limits 0 and 100; a reference property (17) has
  // pReferenceSource as its source. A taken name gives the existing property
  // with pReturnExisting, else "name 0", "name 1" ... is tried. Null when
  // object flag 0x20 forbids dynamic properties (type 17 aside), for other
  // type codes or when memory runs out. Owned by the object.
  virtual KProperty* CreateProperty(const char* pName, int32_t pTypeCode, KDataType* pDataType,
                                    bool pAnimatable, bool pDynamic,
                                    KProperty* pReferenceSource = nullptr,
                                    bool pReturnExisting = false);
  // A dynamic reference property (type 17) pointing at pSource, named pName
  // or "<source owner's name>.<source name>" (data flag 0x100 with pName),
  // with pSource's animatable flag and limits. Null for a null source, an
  // object property (type 9) or when the connection is refused.
  virtual KProperty* CloneProperty(KProperty* pSource, const char* pName = nullptr);
  // A new property like pSource: an animatable one by pSource's data type
  // (its type code and the data type, animatable), another by pSource's type
  // code without data type; pSource's dynamic flag, name (renamed on a
  // clash), limits and, for a reference, referenced property. Null for null.
  virtual KProperty* CreatePropertyLike(KProperty* pSource);
  // Runs, in this order, CopyPropertyValues (flag 0x1),
  // CopyPropertyConnections (0x10), CreateDynamicPropertiesLike (0x4) and
  // CopyDynamicPropertyValues (0x8) with pSource.
  virtual void CopyFrom(KObject* pSource, uint32_t pFlags);
  // Nothing for null, this object, or a source whose plug type this object
  // is not of. Otherwise the property lists are walked together by index up
  // to the shorter length; a pair matches when the names are equal, else the
  // source property's name is looked up here; animatable properties take no
  // part. Each receiving property copies the value (CopyValueFrom) ...
  virtual void CopyPropertyValues(KObject* pSource);
  // ... or, here, its connections (KProperty::CopyConnections).
  virtual void CopyPropertyConnections(KObject* pSource);
  // With the same guards: every dynamic property of pSource whose name a
  // dynamic property here has copies its value to it.
  virtual void CopyDynamicPropertyValues(KObject* pSource);
  // CreatePropertyLike for each dynamic property of pSource, in order.
  void CreateDynamicPropertiesLike(KObject* pSource);
  // Combines the above when another object is copied or replaced:
  // kCopyPropertyValues makes pOther copy this object's values (result
  // true); kCopyDestinations / kCopySources hand this object's connections
  // over to pOther (any of 0x4, 0x8, 0x10 first unselects a selected
  // object); kCopyTakePlace makes this object take pOther's place: pOther
  // hears OnReplacing(pReceiver) and gets object flag 0x2, pReceiver
  // receives a one-element list holding pOther, and this object takes
  // pOther's name space and name (result true). pReceiver and pCloneMap may
  // be null.
  virtual bool Copy(KObject* pOther, uint32_t pFlags, IKObjectCopyReceiver* pReceiver,
                    KObjectCloneMap* pCloneMap);
  // Whether connection hand-over may give this object pPlug as a source
  // (true here) or destination (false for a KEntity, true otherwise).
  virtual bool AcceptsSourceTransfer(KPlug* pPlug);
  virtual bool AcceptsDestinationTransfer(KPlug* pPlug);
  // Hands pFrom's sources (eTransferSources) or destinations
  // (eTransferDestinations) over to pTo, then those of each property of pFrom
  // that is not a filtered sub-list to pTo's property of the same name. A
  // connection to an object listed in pCloneMap, one pTo already has or one
  // pTo refuses is dropped; a source pFrom's root object refuses
  // (AcceptsPlug) stays; KEntity destinations are skipped. The handed-over
  // connections keep their order after pTo's own. A reference property of
  // pFrom that gives its last source away is destroyed (ConnectionRemoved).
  // True.
  virtual bool TransferConnections(int pKind, KObject* pFrom, KObject* pTo,
                                   KObjectCloneMap* pCloneMap);
  // Told that another object takes this one's place (Copy with
  // kCopyTakePlace); nothing here.
  virtual void OnReplacing(IKObjectCopyReceiver* pReceiver);
  // The first property named pName (exact) searching from pStart to the end
  // and then from the first property on; its index in pIndex (-1 and null
  // when none). A start outside the list starts at 0.
  KProperty* FindPropertyFrom(const char* pName, int pStart, int* pIndex) const;

  // Whether the object takes pPlug; true here.
  virtual bool AcceptsPlug(KPlug* pPlug);
  // False as soon as a destination object (or the owner of a destination
  // that has an owner object) refuses this object through AcceptsPlug.
  virtual bool AllDestinationsAccept();

  // Sources and destinations of a plug type (-1 or the KPlug id: all), and
  // the same as objects (null for a plug that is not an object or an index
  // out of range).
  int GetSrcCountOfType(int32_t pTypeId) const;
  int GetDstCountOfType(int32_t pTypeId) const;
  KPlug* GetSrcOfType(int32_t pTypeId, int pIndex) const;
  KPlug* GetDstOfType(int32_t pTypeId, int pIndex) const;
  KObject* GetSrcObject(int32_t pTypeId, int pIndex) const;
  KObject* GetDstObject(int32_t pTypeId, int pIndex) const;

  // The event target as an object; null when absent, stale or not an object.
  KObject* GetEventTarget() const;
  // The world the object is registered with, and its id there (-2 before any
  // registration, -1 after leaving).
  KWorld* GetWorld() const { return mWorld; }
  int32_t GetWorldId() const { return mWorldId; }

  // The clock of the transform results that may rest on this object's
  // values (its manager's, ktransformcache.h); every write of a static value
  // moves it. Null (the start): none.
  void SetTransformCacheClock(KTransformCacheClock* pClock) { mTransformClock = pClock; }
  KTransformCacheClock* GetTransformCacheClock() const { return mTransformClock; }

  uint32_t GetObjectFlags() const { return mObjectFlags; }
  void ModifyObjectFlags(uint32_t pFlags, bool pOn);
  uint32_t GetStateFlags() const { return mStateFlags; }

  // The list that hears KObjectConnectionRecord events; made on request
  // (null when memory runs out), owned by the object.
  KCallbackList* GetCallbackList(bool pCreate);

  // Static properties ----------------------------------------------------------

  // Gives the object its class's static properties: those of pLayout (which
  // must outlive the object) come first in its list. Allowed once before
  // any property exists, and again with a layout that extends the current
  // one (a derived class's); false otherwise.
  bool SetPropertyLayout(const KPropertyLayout* pLayout);
  const KPropertyLayout* GetPropertyLayout() const { return mLayout; }
  // The number of static properties of the layout (removed ones included);
  // 0 without layout.
  int GetStaticPropertyCount() const { return mStaticCount; }
  // The number still listed: the list indexes below it are static
  // properties.
  int GetStaticListCount() const { return StaticListCount(); }
  // Whether a static property's plug was renamed (names are then compared
  // one by one rather than through the layout's hash).
  bool AreStaticNamesChanged() const { return mStaticNamesChanged; }
  // The static property pIndex (the layout's index) is still in the list.
  bool IsStaticPropertyListed(int pIndex) const {
    if (pIndex < 0 || pIndex >= mStaticCount) return false;
    return !mRemovedStatics || !(mRemovedStatics[pIndex / 64] & (uint64_t{1} << (pIndex % 64)));
  }
  // The layout index of the property at list index pIndex; -1 when it is
  // no static property (or out of range).
  int GetStaticIndexAt(int pIndex) const;
  // The list index of static property pIndex; -1 when removed.
  int GetListIndexOfStatic(int pIndex) const;
  // The plug of static property pIndex, made on first request (null out of
  // range, when memory runs out, or for a removed property the object made,
  // which is gone).
  KProperty* GetStaticProperty(int pIndex);
  // Whether a plug of any static property may have been made (false: every
  // PeekStaticProperty answer is null).
  bool HasStaticPlugs() const { return mStaticPlugs != nullptr; }
  // The plug when it was made; null otherwise.
  KProperty* PeekStaticProperty(int pIndex) const {
    return mStaticPlugs && pIndex >= 0 && pIndex < mStaticCount ? mStaticPlugs[pIndex] : nullptr;
  }
  // The plug a change of static property pIndex must go through: the plug
  // when it exists, every plug made when the object has listeners, else
  // null (the change is made in the block and heard by nobody).
  KProperty* GetObservedStaticProperty(int pIndex);
  // Makes the plug of every static property still listed.
  void MakeAllStaticProperties();
  // The value of static property pIndex, a value of its storage (see
  // core/engine/internal/kstaticvalue.h); the class's construction value
  // until the first write.
  const void* GetStaticValue(int pIndex) const;
  template <typename T>
  const T& GetStaticValueAs(int pIndex) const {
    return *static_cast<const T*>(GetStaticValue(pIndex));
  }
  // Copies the value out as the plug's GetValue does (a vector's x, y, z).
  void ReadStaticValue(int pIndex, void* pValue) const;
  // Stores pValue (a value of the property's storage) as the class's
  // accessor pairs do: no events, no hooks. False when the block cannot be
  // made.
  bool StoreStaticValue(int pIndex, const void* pValue);
  // Writes pValue as the plug's SetValue does: through the plug (events,
  // hooks) when GetObservedStaticProperty gives one, else adjust hook,
  // store, OnStaticValueWritten, written hook. False for an index out of
  // range or when the block cannot be made.
  bool WriteStaticValue(int pIndex, const void* pValue);
  // KProperty::CopyValue from static property pSourceIndex of pSource into
  // static property pIndex: the value read as the source's plug reads it,
  // written as WriteStaticValue writes, when the type codes and storages
  // agree (nothing for an event property or the property itself).
  void CopyStaticValue(int pIndex, KObject* pSource, int pSourceIndex);
  // Stores what pWrite says into static property pIndex: pNumber for the
  // number operations, the doubles at pDoubles (any alignment) for a raw
  // one. Only the store, as the block sees a write that no plug, listener
  // or hook is involved in: no events, no hooks, no OnStaticValueWritten.
  // False when nothing was stored (nothing to write, an index out of range,
  // or the block cannot be made).
  bool StoreStaticDirect(int pIndex, const KStaticDirectWrite& pWrite, double pNumber,
                        const void* pDoubles);
  // The stored slot for writing (the block made when needed); null when it
  // cannot be made.
  void* GetStaticSlotForWrite(int pIndex);
  // The description of static property pIndex.
  const KPropertyDescriptor& GetStaticDescriptor(int pIndex) const;
  // Its name: the plug's when made (it may have been renamed), else the
  // layout's.
  const char* GetStaticName(int pIndex) const;

  // True when something can hear the events of the object's properties: an
  // event target, a local callback on the object, or an owner it forwards
  // its events to.
  bool HasValueListeners() const {
    return HasCallbacks() || ForwardsEvents() || GetEventTargetPlug() != nullptr;
  }

 protected:
  // The plug of the event target, null when absent or stale.
  KPlug* GetEventTargetPlug() const { return mEventTarget.Get(); }
  // A static property's value was written without a plug (nobody listens):
  // where a plug's event 21 would have reached the object. Nothing here.
  virtual void OnStaticValueWritten(int pIndex);
  // Destroys the plugs of the static properties pLevel adds to its base (a
  // class's own layout), in their destruction order: a body class calls it
  // from its destructor, so that the plugs go while the body still is of
  // that class, as members would. The object destroys what is left last.
  void DestroyStaticPropertiesOf(const KPropertyLayout* pLevel);

 private:
  friend class KWorld;
  struct PairRecord {
    KPlug* mFirst;
    KPlug* mSecond;
    KPlug* mExtra;
    uint8_t mDirection;
  };

  class NameWalkGuard;
  // Sends object event 30 from this object and, recursively, its children.
  void SendNameSpaceChanged();
  // Runs pFunction on each hierarchy child.
  template <typename F>
  void ForEachChild(F pFunction);
  // Fixes a new hierarchy source's name space (OnConnectionChanged, kind 4).
  void FixSourceNameSpace(KObject* pSource);

  KWorld* mWorld;
  int32_t mWorldId;
  KTransformCacheClock* mTransformClock;
  HdlKObject mEventTarget;
  KString* mName;
  KString* mNameScratch;
  KString* mNameSpace;
  KString* mInitialNameSpace;
  KString* mFullName;
  bool mFullNameDirty;
  // While a walk of the object's subtree for its names runs (a hierarchy
  // that loops is walked once around).
  bool mNameWalkRunning;
  // GetFullName(false): made on request.
  KString* mShortFullName;
  KCallbackList* mCallbackList;
  uint32_t mObjectFlags;
  uint32_t mStateFlags;
  uint32_t mSelectionFlags;
  int32_t mSelectionOrder;
  KTypedArray<PairRecord> mPairLog;
  // The properties after the static ones.
  KTypedArray<KProperty*> mProperties;

  // Static properties.
  friend class KStaticProperty;
  friend class KStaticObjectList;
  // Number of static properties still listed.
  int StaticListCount() const;
  // The layout index of the static property at list index pIndex (which
  // must be below StaticListCount()).
  int StaticSlotAt(int pIndex) const;
  // Takes static property pIndex out of the list (no plug needed).
  void MarkStaticRemoved(int pIndex);
  // Removes the list entry at pIndex (static or not).
  void RemoveListEntry(int pIndex);
  // The slot's address in the block or the layout's defaults.
  uint8_t* MutableStaticSlot(int pIndex);
  // MutableStaticSlot kept out of line, for a write that makes the block.
  uint8_t* FirstStaticSlot(int pIndex);
  // A plug forgets itself (its destructor), leaving the list first when it
  // is still listed.
  void ForgetListedStatic(int pIndex, KProperty* pPlug);
  void ForgetStaticProperty(int pIndex, const KProperty* pPlug);
  // Destroys the plugs left, the body's members in their order.
  void DestroyStaticProperties();

  const KPropertyLayout* mLayout = nullptr;
  int32_t mStaticCount = 0;
  uint8_t* mBlock = nullptr;
  KProperty** mStaticPlugs = nullptr;
  uint64_t* mRemovedStatics = nullptr;
  int mRemovedCount = 0;
  // A static plug was renamed: names are looked up one by one.
  bool mStaticNamesChanged = false;
};

// The object behind a plug: pPlug queried for the KObject interface; null
// for null or a plug that is not an object.
inline KObject* KPlugToKObject(KPlug* pPlug) {
  return pPlug ? static_cast<KObject*>(pPlug->QueryInterface(eKObjectId)) : nullptr;
}

}  // namespace zevude_2006_11_1

#endif
