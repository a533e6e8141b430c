#ifndef ZEVUDE_CORE_KZEVUDEMANAGER_H
#define ZEVUDE_CORE_KZEVUDEMANAGER_H

#include <cstdint>

#include "core/base/kerror.h"
#include "core/base/ktransformcache.h"
#include "core/model/kfbxclassid.h"
#include "core/model/kfbxclassregistry.h"
#include "core/model/kfbxlayerelement.h"
#include "core/model/kfbxtypehandle.h"
#include "core/base/kitemarray.h"
#include "core/base/kstring.h"

namespace zevude_2006_11_1 {

class IProgress;
class KDataTypeMap;
class KFbxClassSet;
class KFbxObject;
class KObjectArena;
class KPlug;
class KFbxPlug;
class KFbxUserNotification;
class KObjectList;

// The maker of objects a manager holds made on first need (see
// KZevUdeManager::DeferObjects).
class KFbxDeferredObjects {
 public:
  // Makes the objects now, each through the manager's CreateClass, in the
  // order they would have been made.
  virtual void MakeDeferredObjects() = 0;

 protected:
  ~KFbxDeferredObjects() = default;
};

// The errors of the manager (GetLastErrorID).
enum EZevUdeManagerError {
  eZevUdeManagerObjectNotFound = 0,  // "Object not found"
  eZevUdeManagerErrorCount = 2,
};

// The object every user of the toolkit creates first. It starts the
// toolkit's global services on first use (the first manager of the run; the
// last one to go stops them), registers the built-in classes and the data
// types, creates every public object by class id and keeps all of them as
// sources of one object list, answers how many objects of a class exist and
// which one carries a name, decides which sources die with an object, destroys
// everything it created, owns the user notification and the pools of layer
// elements.
//
// Made with CreateKZevUdeManager, released with Destroy (or delete).
//
// Threads. Every piece of state belongs to a manager: the objects it made
// (scenes, nodes, importers, exporters with their readers and writers,
// stream options ...), their curves and layer elements, its classes and data
// types beyond the built-in ones, its user notification, its progress object
// and the clock of its kept transforms. So:
// - A manager and everything it made are used from one thread at a time.
//   They may pass to another thread between uses, when the program orders
//   the two uses (a lock, a join, a queue); two threads must never use the
//   same manager or its objects at once, not even to read.
// - Two managers are fully independent: each may be used on its own thread
//   at the same time as the other, with no lock of the program's and none of
//   the toolkit's around their reads, writes, evaluations and edits.
//   Objects of two managers are never connected to each other.
// - Creating and destroying managers may happen on any thread at any time;
//   the first manager of the run starts the process's services and the last
//   one stops them, one at a time under the toolkit's lock (their objects
//   are destroyed outside it).
// - What the run shares is made once and never changes after: the built-in
//   classes and data types, the property layouts of the classes, the
//   format registry. The few process-wide settings (the allocation
//   functions, the temporary folder, a host's progress object installed
//   with SetGlobalProgress, plug-ins added to the registry) are set before
//   managers are used on several threads.
class KZevUdeManager {
 public:
  KZevUdeManager();
  // Destroys every object left, frees the pooled layer elements, the object
  // list and the class set, then stops the global services when this was the
  // last manager.
  virtual ~KZevUdeManager();

  KZevUdeManager(const KZevUdeManager&) = delete;
  KZevUdeManager& operator=(const KZevUdeManager&) = delete;

  // Destroys every object left (importers and exporters with their readers
  // and writers too), then frees every pooled layer element and deletes the
  // manager.
  virtual void Destroy();
  // Makes the user notification from copies of the two texts unless one
  // exists; the new notification, or null when one existed already (or when
  // memory runs out).
  virtual KFbxUserNotification* CreateUserNotification(const KString& pFirstText,
                                                       const KString& pSecondText);
  // Takes ownership of pNotification (made by the caller, for instance a
  // subclass that defines entries) as the user notification when the manager
  // has none; false, pNotification left with the caller, when it has one or
  // pNotification is null.
  bool AdoptUserNotification(KFbxUserNotification* pNotification);
  // pObject's Destroy(pRecursive, false); true. pObject must not be null.
  virtual bool DestroyObjectRecursive(KFbxPlug* pObject, bool pRecursive);
  // pObject's Destroy(false, false); true. pObject must not be null.
  virtual bool DestroyObject(KFbxPlug* pObject);
  // Finishes and deletes the user notification when there is one; true.
  virtual bool DestroyUserNotification();
  // FindSrcObject for the classes KFbxNode, KFbxSurfaceMaterial, KFbxTexture,
  // KFbxVideo, KFbxPose and KFbxGenericNode (null while the class is not
  // registered).
  virtual KFbxObject* FindNode(const char* pName, int pStart = 0);
  virtual KFbxObject* FindSurfaceMaterial(const char* pName, int pStart = 0);
  virtual KFbxObject* FindTexture(const char* pName, int pStart = 0);
  virtual KFbxObject* FindVideo(const char* pName, int pStart = 0);
  virtual KFbxObject* FindPose(const char* pName, int pStart = 0);
  virtual KFbxObject* FindGenericNode(const char* pName, int pStart = 0);
  // Destroys the scenes (recursively), then the nodes (recursively), then
  // every object left, each time the first of the list while there is one,
  // then the user notification. An object that does not leave the list when
  // destroyed is passed over, so the walk always ends.
  virtual void DestroyAllObjects();

  // Objects.
  // An object of class pClassId made by the class's create function (no
  // other class stands in for a class without one) with this manager and
  // pName, stamped with pClassId as its runtime class and registered; what
  // the making allocates of objects is drawn from the manager's arena. Null
  // for a null class id, a class that cannot be created yet or when the
  // object cannot be made.
  KFbxObject* CreateClass(const KFbxClassId& pClassId, const char* pName);
  // Connects pObject's core body as a source of the all-objects list; false
  // unless pObject is a KFbxObject with a core object.
  bool RegisterObject(KFbxPlug* pObject);
  // Disconnects it; false, with error "Object not found", when it was not
  // registered (or is not a KFbxObject with a core object).
  bool UnregisterObject(KFbxPlug* pObject);
  // The number of registered objects of pClassId or a subclass (a null id
  // stands for KFbxObject). Reads the list's sub-list of the class, made on
  // first use and kept up to date. Deferred objects that would count are
  // made first (see DeferObjects); so it is for GetSrcObject, FindSrcObject
  // and the Find functions.
  int GetSrcObjectCount(const KFbxClassId& pClassId = KFbxClassId());
  // The object at pIndex among them; null when out of range.
  KFbxObject* GetSrcObject(const KFbxClassId& pClassId = KFbxClassId(), int pIndex = 0);
  // From pStart on, the first such object whose current name equals pName
  // byte for byte; null when none (or for a null name).
  KFbxObject* FindSrcObject(const KFbxClassId& pClassId, const char* pName, int pStart = 0);
  // The rule KFbxObject::Destruct asks for each source of a dying object:
  // whether pSource dies with pObject (see the source file); false when
  // either is null.
  bool ShouldDestroySource(const KFbxObject* pObject, const KFbxObject* pSource,
                           bool pRecursive) const;

  // Classes.
  // A new class id (pName, pParent, pCreate) in the class set; with both
  // type names it is also found by FindClassByTypeName.
  KFbxClassId RegisterClass(const char* pName, const KFbxClassId& pParent,
                            kFbxPlugCreateFunction pCreate, const char* pObjectTypeName = nullptr,
                            const char* pObjectSubTypeName = nullptr);
  // Puts pClassId in the class set by name; false for a null id.
  bool RegisterClassId(const KFbxClassId& pClassId);
  // The class registered under the two type names; the null id when none.
  KFbxClassId FindClassByTypeName(const char* pObjectTypeName, const char* pObjectSubTypeName);
  // The class registered under pName in this manager's set; the null id
  // when none.
  KFbxClassId FindClassByName(const char* pName) const;
  // Registers the built-in classes (see the source file): the first manager
  // of the run makes their class ids, and every manager's set finds them
  // (again in place of any id registered under their names since).
  void RegisterAllClasses();

  // Data types. The named data types (RegisterFbxDataTypes) are made once
  // per run, by the first manager, in one table that every manager reads and
  // nothing changes after; the types a manager registers beyond them are its
  // own.
  // Makes a data-type handle (pName, pType) and files it under pName in
  // this manager's own table (its record lives until the end of the run).
  KFbxTypeHandle RegisterDataType(const char* pName, int32_t pType);
  // Makes the named data types and fills their static handles unless they
  // were made before (once per run); true.
  bool RegisterDataTypes();
  // The handle filed under pName (exact) by this manager, else the named
  // data type of that name; a null handle when none.
  KFbxTypeHandle GetDataTypeByName(const char* pName) const;
  // The named data type of that name (for code that has no manager at
  // hand); a null handle when none.
  static KFbxTypeHandle FindDataTypeHandle(const char* pName);

  // Progress. The object the readers and writers of this manager's
  // importers and exporters report their steps to: the one installed with
  // SetProgress; else, when a host installed one for the whole process
  // (SetGlobalProgress), that one, which then hears the reads and writes of
  // every manager; else the manager's own, made on first use (null when
  // memory runs out).
  IProgress* GetProgress();
  // Installs pProgress (owned by the caller, who installs null before
  // destroying it) as this manager's progress object; null goes back to the
  // choice above.
  void SetProgress(IProgress* pProgress) { mInstalledProgress = pProgress; }

  // The clock of the transform results this manager's nodes keep (see
  // ktransformcache.h): changes of this manager's objects move it, no other
  // manager's do.
  KTransformCacheClock& GetTransformCacheClock() { return mTransformClock; }

  // Other objects.
  KFbxUserNotification* GetUserNotification() const { return mUserNotification; }
  // A new camera switcher with an empty name; null while the class cannot
  // be created.
  KFbxObject* CreateCameraSwitcher();
  // A new constraint of type code 1 position, 2 rotation, 3 scale, 4 parent,
  // 5 single-chain IK, 6 aim; null for any other code (or while the class
  // cannot be created).
  KFbxObject* CreateConstraintOfType(const char* pName, int pType);

  // Layer elements: each made with the defaults of its kind, named pName
  // (null reads as ""), kept in its pool and freed with the manager, or
  // before when a geometry whose layers last held it is destroyed
  // (ReleaseLayerElement); null when memory runs out.
  KFbxLayerElementNormal* CreateLayerElementNormal(const char* pName);
  KFbxLayerElementMaterial* CreateLayerElementMaterial(const char* pName);
  KFbxLayerElementPolygonGroup* CreateLayerElementPolygonGroup(const char* pName);
  KFbxLayerElementUV* CreateLayerElementUV(const char* pName);
  KFbxLayerElementColor* CreateLayerElementColor(const char* pName);
  KFbxLayerElementSmoothing* CreateLayerElementSmoothing(const char* pName);
  KFbxLayerElementVisibility* CreateLayerElementVisibility(const char* pName);
  KFbxLayerElementTexture* CreateLayerElementTexture(const char* pName);
  // A user-data element of id pId with copies of pDataTypes and pNames and
  // one empty value array per data type.
  KFbxLayerElementUserData* CreateLayerElementUserData(const char* pName, int32_t pId,
                                                       const KTypedArray<KFbxTypeHandle>& pDataTypes,
                                                       const KTypedArray<const char*>& pNames);
  // A copy of pOther (values in new arrays), named pName.
  KFbxLayerElementUserData* CreateLayerElementUserDataCopy(const char* pName,
                                                           const KFbxLayerElementUserData& pOther);
  // The number of pooled elements (all kinds).
  int GetLayerElementCount() const;
  // Frees pElement when it is pooled by this manager and no layer slot
  // refers to it (GetLayerUseCount 0); false, nothing done, otherwise. The
  // geometries call it for the elements of their layers when they are
  // destroyed; the element must not be used afterwards.
  bool ReleaseLayerElement(KFbxLayerElement* pElement);

  // The last error.
  int GetLastErrorID() const { return mError.GetLastErrorID(); }
  const char* GetLastErrorString() const { return mError.GetLastErrorString(); }

  // The all-objects list (its sources are the registered objects' core
  // bodies). Every deferred object is made first.
  KObjectList* GetObjectList() const;

  // Objects made on first need. Objects that whoever makes them may never
  // use, and nobody else can reach but through this manager's queries (a
  // scene's producer cameras and their nodes), may be deferred: the manager
  // keeps their place at the end of its list as it is now and has pMaker make
  // them, in that place, before any query could see them: GetSrcObjectCount,
  // GetSrcObject, FindSrcObject and the Find functions for a class that the
  // runtime class of one of them (pClasses[0 .. pCount - 1]) is or derives
  // from, GetObjectList for all. So counts, order, searches and iteration
  // are those of objects made at once. False, nothing deferred (the caller
  // makes them at once), for a null maker or when memory runs out.
  bool DeferObjects(KFbxDeferredObjects* pMaker, const KFbxClassId* pClasses, int pCount);
  // Has pMaker make its deferred objects now; nothing when it has none
  // pending.
  void MakeDeferredObjects(KFbxDeferredObjects* pMaker);
  // Forgets pMaker's objects unmade (its owner goes first); nothing when it
  // has none pending.
  void CancelDeferredObjects(KFbxDeferredObjects* pMaker);
  // The memory the manager's objects are drawn from (shells and bodies of
  // the objects CreateClass makes; value blocks and plugs may use it too).
  // It lives as long as the manager, or until the last block drawn from it
  // is given back; null when it could not be made (objects then come from
  // KMalloc).
  KObjectArena* GetObjectArena() const { return mArena; }

 private:
  // Adds pBody, the core object of one of the manager's objects, to the
  // manager's list (at the deferred place, if any); false for null and when
  // the connection cannot be made.
  bool ListObject(KPlug* pBody);
  // Appends pElement to pPool, the pool of number pPoolNumber (1 to 9, the
  // fields below in order); null (pElement deleted) when it cannot.
  template <typename T>
  T* Pool(KTypedArray<T*>& pPool, int pPoolNumber, T* pElement, const char* pName);
  template <typename T>
  void Unpool(KTypedArray<T*>& pPool, KFbxLayerElement* pElement);
  // Frees every pooled element, last first, and empties the pools.
  void FreeLayerElements();
  KFbxObject* FindBuiltIn(EFbxBuiltInClass pClass, const char* pName, int pStart);
  // Makes the deferred objects a query of pClassId could see (every one for
  // null).
  void MakeDeferredObjectsOf(const KFbxClassId* pClassId);
  // Runs the maker of the deferred entry at pIndex and forgets the entry.
  void MakeDeferredAt(int pIndex);
  // Forgets the deferred entry at pIndex: its place leaves the list.
  void DropDeferredAt(int pIndex);
  // The counts and objects of a class without making deferred objects.
  int CountOf(const KFbxClassId& pClassId);
  KFbxObject* ObjectAt(const KFbxClassId& pClassId, int pIndex);

  // A deferred maker, the plug holding its place in the list and the
  // runtime classes of the objects it makes.
  struct Deferred {
    static constexpr int kMaxClasses = 4;
    KFbxDeferredObjects* mMaker;
    KPlug* mPlace;
    KFbxClassIdInfo* mClasses[kMaxClasses];
    int mClassCount;
  };

  KTypedArray<KFbxLayerElementNormal*> mNormals;
  KTypedArray<KFbxLayerElementMaterial*> mMaterials;
  KTypedArray<KFbxLayerElementPolygonGroup*> mPolygonGroups;
  KTypedArray<KFbxLayerElementUV*> mUVs;
  KTypedArray<KFbxLayerElementColor*> mColors;
  KTypedArray<KFbxLayerElementSmoothing*> mSmoothings;
  KTypedArray<KFbxLayerElementUserData*> mUserData;
  KTypedArray<KFbxLayerElementVisibility*> mVisibilities;
  KTypedArray<KFbxLayerElementTexture*> mTextures;
  KFbxUserNotification* mUserNotification;
  KObjectList* mObjects;
  KErrorState mError;
  KFbxClassSet* mClassSet;
  KDataTypeMap* mDataTypes;
  KFbxServiceFunction mRegistryRelease;
  KObjectArena* mArena;
  IProgress* mInstalledProgress;
  IProgress* mOwnProgress;
  KTransformCacheClock mTransformClock;
  KTypedArray<Deferred> mDeferred;
  // While a deferred maker runs: the place its objects are registered
  // before.
  KPlug* mDeferredPlace;
};

// A new manager; null when it cannot be allocated. Release it with Destroy.
KZevUdeManager* CreateKZevUdeManager();

// pResult = pName without what comes before its first "::" (when it has
// one), preceded by pPrefix when both are not empty. Null texts read as "".
void ReplaceNameSpacePrefix(KString& pResult, const char* pName, const char* pPrefix);

}  // namespace zevude_2006_11_1

#endif
