#include "core/model/kzevudemanager.h"

#include <cstring>
#include <map>
#include <mutex>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "core/model/kfbxobject.h"
#include "core/model/kfbxplug.h"
#include "core/model/kfbxusernotification.h"
#include "core/engine/kobjectlist.h"
#include "core/engine/ktoolkitstartup.h"
#include "core/base/kobjectarena.h"
#include "core/files/kprogress.h"

namespace zevude_2006_11_1 {

// Data types by name: the named ones of the run, and those a manager
// registered beyond them.
class KDataTypeMap : public std::unordered_map<std::string_view, KFbxTypeHandle> {};

// The classes a manager registered: by class name, and by object type name
// and sub-type name (byte-wise orders). Inserting a key that is present
// replaces the stored id and reports false. The built-in classes, which every
// manager registers, are found through one table of the run rather than
// copied into each manager's set; the set holds what the manager registered
// beyond them (or in their place, under their names).
class KFbxClassSet {
 public:
  bool InsertByName(const KFbxClassId& pClassId) {
    return Insert(mByName, std::string(pClassId.GetName()), pClassId);
  }
  bool InsertByTypeName(const KFbxClassId& pClassId) {
    return Insert(mByTypeName,
                  std::make_pair(std::string(pClassId.GetObjectTypeName()),
                                 std::string(pClassId.GetObjectSubTypeName())),
                  pClassId);
  }
  // Every built-in class found under its name, as if each had been inserted
  // now (an id the manager registered under such a name earlier gives way).
  void InsertBuiltIns() {
    if (!mByName.empty()) {
      for (int i = 0; i < eFbxBuiltInClassCount; ++i) {
        const auto lFound = mByName.find(GetFbxBuiltInClassName(static_cast<EFbxBuiltInClass>(i)));
        if (lFound != mByName.end()) mByName.erase(lFound);
      }
    }
    mBuiltIns = true;
  }
  KFbxClassId FindByName(const char* pName) const {
    const auto lFound = mByName.find(pName);
    if (lFound != mByName.end()) return lFound->second;
    return mBuiltIns ? FindBuiltIn(pName) : KFbxClassId();
  }
  KFbxClassId FindByTypeName(const char* pType, const char* pSubType) const {
    const auto lFound = mByTypeName.find(std::make_pair(std::string(pType), std::string(pSubType)));
    return lFound == mByTypeName.end() ? KFbxClassId() : lFound->second;
  }

 private:
  template <typename Map, typename Key>
  static bool Insert(Map& pMap, const Key& pKey, const KFbxClassId& pClassId) {
    try {
      auto lResult = pMap.insert(std::make_pair(pKey, pClassId));
      if (!lResult.second) lResult.first->second = pClassId;
      return lResult.second;
    } catch (const std::bad_alloc&) {
      return false;
    }
  }

  // The built-in class named pName (its id may still be null); the null id
  // when no built-in class has that name.
  static KFbxClassId FindBuiltIn(const char* pName) {
    // Names of the class table, which live for the whole run.
    static const std::unordered_map<std::string_view, EFbxBuiltInClass> sByName = [] {
      std::unordered_map<std::string_view, EFbxBuiltInClass> lMap;
      for (int i = 0; i < eFbxBuiltInClassCount; ++i) {
        const EFbxBuiltInClass lClass = static_cast<EFbxBuiltInClass>(i);
        lMap.emplace(GetFbxBuiltInClassName(lClass), lClass);
      }
      return lMap;
    }();
    const auto lFound = sByName.find(pName);
    return lFound == sByName.end() ? KFbxClassId() : GetFbxBuiltInClassId(lFound->second);
  }

  bool mBuiltIns = false;
  std::map<std::string, KFbxClassId, std::less<>> mByName;
  std::map<std::pair<std::string, std::string>, KFbxClassId> mByTypeName;
};

namespace {

const char* const kManagerErrors[eZevUdeManagerErrorCount] = {"Object not found", ""};

// Guarded by the toolkit lock (KToolkitLockGuard).
int gManagerCount = 0;

// Files a new handle of pName and pType under its name in pMap (the record's
// name, which lives until the end of the run, is the key, so a name is found
// without making a string of it); the handle, null when memory ran out.
KFbxTypeHandle FileDataType(KDataTypeMap& pMap, const char* pName, int32_t pType) {
  KFbxTypeHandle lHandle;
  lHandle.Create(pName, pType);
  if (!lHandle.IsNull()) {
    try {
      pMap.insert_or_assign(std::string_view(lHandle.GetName()), lHandle);
    } catch (const std::bad_alloc&) {
    }
  }
  return lHandle;
}

// The named data types of the run: made once, by the first manager, and
// never changed after, so every thread reads them without a lock.
const KDataTypeMap& BuiltInDataTypes() {
  static KDataTypeMap sMap;
  static std::once_flag sMade;
  std::call_once(sMade, [] {
    RegisterFbxDataTypes(
        [](void* pMap, const char* pName, int32_t pType) {
          return FileDataType(*static_cast<KDataTypeMap*>(pMap), pName, pType);
        },
        &sMap);
  });
  return sMap;
}

// Whether pObject's runtime class is the built-in class pClass (registered)
// or derives from it.
bool IsOf(const KFbxObject* pObject, EFbxBuiltInClass pClass) {
  const KFbxClassId& lClass = GetFbxBuiltInClassId(pClass);
  return lClass.IsValid() && pObject->IsRuntime(lClass);
}

// The filter of a class query: a null id stands for KFbxObject's.
KPlugFilter* QueryFilter(const KFbxClassId& pClassId) {
  return (pClassId.IsValid() ? pClassId : KFbxObject::ClassId).GetClassIdInfoFilter();
}

// The arrays of a new layer element draw from the manager's arena.
template <typename V>
void UseArena(KFbxLayerElementTemplate<V>& pElement, KObjectArena* pArena) {
  pElement.mIndexArray.SetArena(pArena);
  pElement.mDirectArray.SetArena(pArena);
}

template <typename T>
void FreePool(KTypedArray<T*>& pPool) {
  for (int i = pPool.GetCount() - 1; i >= 0; --i) delete pPool.GetAt(i);
  pPool.Clear();
}

}  // namespace

// --- life -------------------------------------------------------------------------

KZevUdeManager::KZevUdeManager()
    : mUserNotification(nullptr),
      mObjects(nullptr),
      mError(kManagerErrors, eZevUdeManagerErrorCount),
      mClassSet(nullptr),
      mDataTypes(nullptr),
      mRegistryRelease(nullptr),
      mArena(KObjectArena::Create()),
      mInstalledProgress(nullptr),
      mOwnProgress(nullptr),
      mDeferred(4),
      mDeferredPlace(nullptr) {
  KToolkitLockGuard lGuard;
  if (gManagerCount == 0) {
    KToolkitStartup();
    RegisterToolkitSubsystems();
  }
  ++gManagerCount;
  InstallFbxClassTest();
  mClassSet = new (std::nothrow) KFbxClassSet();
  mObjects = new (std::nothrow) KObjectList();
  if (KFbxServiceFunction lAddRef = GetFbxIOPluginRegistryAddRef()) {
    lAddRef();
    mRegistryRelease = GetFbxIOPluginRegistryRelease();
  }
  RegisterAllClasses();
  RegisterDataTypes();
  mDataTypes = new (std::nothrow) KDataTypeMap();
  // The element lists grow with the scene, in the arena like the elements'
  // arrays.
  mNormals.SetArena(mArena);
  mMaterials.SetArena(mArena);
  mPolygonGroups.SetArena(mArena);
  mUVs.SetArena(mArena);
  mColors.SetArena(mArena);
  mSmoothings.SetArena(mArena);
  mUserData.SetArena(mArena);
  mVisibilities.SetArena(mArena);
  mTextures.SetArena(mArena);
}

KZevUdeManager::~KZevUdeManager() {
  // The manager's objects are its own: they go without the toolkit lock, so
  // that managers on other threads are not held up meanwhile.
  DestroyAllObjects();
  KToolkitLockGuard lGuard;
  delete mObjects;
  mObjects = nullptr;
  delete mClassSet;
  mClassSet = nullptr;
  delete mDataTypes;
  mDataTypes = nullptr;
  if (--gManagerCount == 0) KToolkitShutdown();
  if (mRegistryRelease) mRegistryRelease();
  // Also when the manager goes without Destroy: its elements die with it.
  FreeLayerElements();
  KObjectArena::Release(mArena);
  mArena = nullptr;
  if (mOwnProgress) mOwnProgress->Destroy();
  mOwnProgress = nullptr;
}

void KZevUdeManager::Destroy() {
  // The objects go before the elements: destroying a mesh, or a reader or
  // writer an importer or exporter still holds, may read the elements.
  DestroyAllObjects();
  FreeLayerElements();
  delete this;
}

KZevUdeManager* CreateKZevUdeManager() { return new (std::nothrow) KZevUdeManager(); }

// --- user notification --------------------------------------------------------------

KFbxUserNotification* KZevUdeManager::CreateUserNotification(const KString& pFirstText,
                                                              const KString& pSecondText) {
  if (mUserNotification) return nullptr;
  mUserNotification = new (std::nothrow) KFbxUserNotification(pFirstText, pSecondText);
  return mUserNotification;
}

bool KZevUdeManager::AdoptUserNotification(KFbxUserNotification* pNotification) {
  if (mUserNotification || !pNotification) return false;
  mUserNotification = pNotification;
  return true;
}

bool KZevUdeManager::DestroyUserNotification() {
  if (mUserNotification) {
    mUserNotification->Finish();
    delete mUserNotification;
    mUserNotification = nullptr;
  }
  return true;
}

// --- destroying objects ---------------------------------------------------------------

bool KZevUdeManager::DestroyObjectRecursive(KFbxPlug* pObject, bool pRecursive) {
  if (!pObject) return false;
  pObject->Destroy(pRecursive, false);
  return true;
}

bool KZevUdeManager::DestroyObject(KFbxPlug* pObject) {
  if (!pObject) return false;
  pObject->Destroy(false, false);
  return true;
}

void KZevUdeManager::DestroyAllObjects() {
  struct Pass {
    KFbxClassId mClass;
    bool mRecursive;
  };
  const Pass lPasses[] = {{GetFbxBuiltInClassId(eFbxClassScene), true},
                          {GetFbxBuiltInClassId(eFbxClassNode), true},
                          {KFbxClassId(), false}};
  // Deferred objects are not made only to be destroyed: their makers (the
  // scenes' camera settings) forget them as they go, and what is left unmade
  // is forgotten at the end.
  for (const Pass& lPass : lPasses) {
    // A pass over a class that is not registered would read as "every
    // object"; it is skipped.
    if (&lPass != &lPasses[2] && !lPass.mClass.IsValid()) continue;
    int lIndex = 0;
    while (mObjects && lIndex < CountOf(lPass.mClass)) {
      KFbxObject* lObject = ObjectAt(lPass.mClass, lIndex);
      if (!lObject) {
        ++lIndex;
        continue;
      }
      KPlug* lPlug = lObject->GetKPlugForConnect(0);
      lObject->Destroy(lPass.mRecursive, false);
      // An object whose core body outlived it leaves the list here; one that
      // cannot leave is passed over, so the walk always ends.
      if (lPlug && mObjects->IsConnectedSrc(lPlug) && !mObjects->DisconnectSrc(lPlug)) ++lIndex;
    }
  }
  while (mDeferred.GetCount() > 0) DropDeferredAt(mDeferred.GetCount() - 1);
  // A pass whose class list could not be made (memory ran out) saw no
  // objects: what is still listed goes now, read from the list itself.
  int lIndex = 0;
  while (mObjects && lIndex < mObjects->GetSrcCount()) {
    KPlug* lPlug = mObjects->GetSrcAt(lIndex);
    KFbxPlug* lObject = KPlugToFbxPlug(lPlug);
    if (!lObject) {
      ++lIndex;
      continue;
    }
    lObject->Destroy(false, false);
    if (mObjects->IsConnectedSrc(lPlug) && !mObjects->DisconnectSrc(lPlug)) ++lIndex;
  }
  DestroyUserNotification();
}

// --- objects ----------------------------------------------------------------------

KFbxObject* KZevUdeManager::CreateClass(const KFbxClassId& pClassId, const char* pName) {
  KFbxPlug* lPlug;
  {
    const KObjectArena::Scope lArena(mArena);
    lPlug = pClassId.CreateObject(this, pName);
  }
  if (!lPlug) return nullptr;
  // Only objects are handed out as objects (a property class makes plugs).
  if (!lPlug->Is(KFbxObject::ClassId)) {
    lPlug->Destroy();
    return nullptr;
  }
  KFbxObject* lObject = static_cast<KFbxObject*>(lPlug);
  lObject->SetRuntimeClassId(pClassId);
  // An object the manager cannot list (memory ran out) would be nobody's:
  // it is not handed out. Its body is a core object by its type: what
  // RegisterObject checks of any plug is known here.
  if (!ListObject(lObject->GetKObjectForConnect())) {
    lObject->Destroy();
    return nullptr;
  }
  return lObject;
}

bool KZevUdeManager::RegisterObject(KFbxPlug* pObject) {
  if (!pObject || !mObjects || !pObject->Is(KFbxObject::ClassId)) return false;
  KPlug* lPlug = pObject->GetKPlugForConnect(0);
  if (!lPlug || !lPlug->IsPlugTypeOf(kPlugTypeKObject)) return false;
  return ListObject(lPlug);
}

bool KZevUdeManager::ListObject(KPlug* pBody) {
  // A deferred maker's objects take the place its objects were deferred at
  // (the end of the list when there is none).
  return pBody && mObjects && KPlugConnect(pBody, nullptr, mObjects, mDeferredPlace, 0);
}

bool KZevUdeManager::UnregisterObject(KFbxPlug* pObject) {
  KPlug* lPlug = nullptr;
  if (pObject && pObject->Is(KFbxObject::ClassId)) {
    lPlug = pObject->GetKPlugForConnect(0);
    if (lPlug && !lPlug->IsPlugTypeOf(kPlugTypeKObject)) lPlug = nullptr;
  }
  const bool lResult = lPlug && mObjects && mObjects->DisconnectSrc(lPlug);
  if (!lResult) mError.SetLastErrorID(eZevUdeManagerObjectNotFound);
  return lResult;
}

int KZevUdeManager::GetSrcObjectCount(const KFbxClassId& pClassId) {
  MakeDeferredObjectsOf(&pClassId);
  return CountOf(pClassId);
}

KFbxObject* KZevUdeManager::GetSrcObject(const KFbxClassId& pClassId, int pIndex) {
  MakeDeferredObjectsOf(&pClassId);
  return ObjectAt(pClassId, pIndex);
}

int KZevUdeManager::CountOf(const KFbxClassId& pClassId) {
  if (!mObjects) return 0;
  return mObjects->GetSrcCount(QueryFilter(pClassId));
}

KFbxObject* KZevUdeManager::ObjectAt(const KFbxClassId& pClassId, int pIndex) {
  if (!mObjects || pIndex < 0 || pIndex >= CountOf(pClassId)) return nullptr;
  KFbxPlug* lPlug = KPlugToFbxPlug(mObjects->GetSrcAt(pIndex, QueryFilter(pClassId)));
  return lPlug && lPlug->Is(KFbxObject::ClassId) ? static_cast<KFbxObject*>(lPlug) : nullptr;
}

KObjectList* KZevUdeManager::GetObjectList() const {
  // Whoever reads the list itself sees every object: the deferred ones are
  // made first.
  const_cast<KZevUdeManager*>(this)->MakeDeferredObjectsOf(nullptr);
  return mObjects;
}

// --- deferred objects --------------------------------------------------------------

bool KZevUdeManager::DeferObjects(KFbxDeferredObjects* pMaker, const KFbxClassId* pClasses,
                                  int pCount) {
  if (!pMaker || !mObjects || pCount < 0 || pCount > Deferred::kMaxClasses ||
      (pCount > 0 && !pClasses)) {
    return false;
  }
  Deferred lEntry{pMaker, NewKPlug(), {}, pCount};
  if (!lEntry.mPlace) return false;
  for (int i = 0; i < pCount; ++i) lEntry.mClasses[i] = pClasses[i].GetClassIdInfo();
  // The place is a plain plug: no class query counts it.
  if (!KPlugConnect(lEntry.mPlace, nullptr, mObjects, mDeferredPlace, 0)) {
    lEntry.mPlace->Destroy();
    return false;
  }
  if (mDeferred.Add(lEntry) < 0) {
    mObjects->DisconnectSrc(lEntry.mPlace);
    lEntry.mPlace->Destroy();
    return false;
  }
  return true;
}

void KZevUdeManager::MakeDeferredObjects(KFbxDeferredObjects* pMaker) {
  for (int i = 0; i < mDeferred.GetCount(); ++i) {
    if (mDeferred.GetAt(i).mMaker == pMaker) {
      MakeDeferredAt(i);
      return;
    }
  }
}

void KZevUdeManager::CancelDeferredObjects(KFbxDeferredObjects* pMaker) {
  for (int i = 0; i < mDeferred.GetCount(); ++i) {
    if (mDeferred.GetAt(i).mMaker == pMaker) {
      DropDeferredAt(i);
      return;
    }
  }
}

void KZevUdeManager::MakeDeferredObjectsOf(const KFbxClassId* pClassId) {
  if (mDeferred.GetCount() == 0) return;
  const KFbxClassId lQuery =
      !pClassId ? KFbxClassId() : (pClassId->IsValid() ? *pClassId : KFbxObject::ClassId);
  for (int i = 0; i < mDeferred.GetCount();) {
    const Deferred lEntry = mDeferred.GetAt(i);
    bool lSeen = !pClassId;
    for (int c = 0; c < lEntry.mClassCount && !lSeen; ++c) {
      lSeen = KFbxClassId(lEntry.mClasses[c]).Is(lQuery);
    }
    if (!lSeen) {
      ++i;
      continue;
    }
    MakeDeferredAt(i);
    // Making may have changed the entries: look again from the start.
    i = 0;
  }
}

void KZevUdeManager::MakeDeferredAt(int pIndex) {
  const Deferred lEntry = mDeferred.GetAt(pIndex);
  // Forgotten first, so that the queries its making asks do not run it again.
  mDeferred.RemoveAt(pIndex);
  KPlug* const lPrevious = mDeferredPlace;
  mDeferredPlace = lEntry.mPlace;
  lEntry.mMaker->MakeDeferredObjects();
  mDeferredPlace = lPrevious;
  if (mObjects) mObjects->DisconnectSrc(lEntry.mPlace);
  lEntry.mPlace->Destroy();
}

void KZevUdeManager::DropDeferredAt(int pIndex) {
  const Deferred lEntry = mDeferred.GetAt(pIndex);
  mDeferred.RemoveAt(pIndex);
  if (mObjects) mObjects->DisconnectSrc(lEntry.mPlace);
  lEntry.mPlace->Destroy();
}

KFbxObject* KZevUdeManager::FindSrcObject(const KFbxClassId& pClassId, const char* pName,
                                          int pStart) {
  if (!pName) return nullptr;
  const int lCount = GetSrcObjectCount(pClassId);
  for (int i = pStart < 0 ? 0 : pStart; i < lCount; ++i) {
    KFbxObject* lObject = GetSrcObject(pClassId, i);
    if (lObject && std::strcmp(lObject->GetName(), pName) == 0) return lObject;
  }
  return nullptr;
}

KFbxObject* KZevUdeManager::FindBuiltIn(EFbxBuiltInClass pClass, const char* pName, int pStart) {
  const KFbxClassId& lClass = GetFbxBuiltInClassId(pClass);
  return lClass.IsValid() ? FindSrcObject(lClass, pName, pStart) : nullptr;
}

KFbxObject* KZevUdeManager::FindNode(const char* pName, int pStart) {
  return FindBuiltIn(eFbxClassNode, pName, pStart);
}

KFbxObject* KZevUdeManager::FindSurfaceMaterial(const char* pName, int pStart) {
  return FindBuiltIn(eFbxClassSurfaceMaterial, pName, pStart);
}

KFbxObject* KZevUdeManager::FindTexture(const char* pName, int pStart) {
  return FindBuiltIn(eFbxClassTexture, pName, pStart);
}

KFbxObject* KZevUdeManager::FindVideo(const char* pName, int pStart) {
  return FindBuiltIn(eFbxClassVideo, pName, pStart);
}

KFbxObject* KZevUdeManager::FindPose(const char* pName, int pStart) {
  return FindBuiltIn(eFbxClassPose, pName, pStart);
}

KFbxObject* KZevUdeManager::FindGenericNode(const char* pName, int pStart) {
  return FindBuiltIn(eFbxClassGenericNode, pName, pStart);
}

// Which sources die with an object (by runtime class):
// - a node: its child nodes only when recursive; its attributes, constraints
//   and deformers always;
// - a node attribute: nothing unless it is a geometry, which takes its
//   deformers and weighted maps;
// - a deformer: nothing unless it is a skin, which takes its clusters;
// - any other object: every source when it is a scene, else none.
bool KZevUdeManager::ShouldDestroySource(const KFbxObject* pObject, const KFbxObject* pSource,
                                         bool pRecursive) const {
  if (!pObject || !pSource) return false;
  if (IsOf(pObject, eFbxClassNode)) {
    if (IsOf(pSource, eFbxClassNode)) return pRecursive;
    if (IsOf(pSource, eFbxClassNodeAttribute) || IsOf(pSource, eFbxClassConstraint)) return true;
    return IsOf(pSource, eFbxClassDeformer);
  }
  if (IsOf(pObject, eFbxClassNodeAttribute)) {
    if (!IsOf(pObject, eFbxClassGeometry)) return false;
    return IsOf(pSource, eFbxClassDeformer) || IsOf(pSource, eFbxClassGeometryWeightedMap);
  }
  if (IsOf(pObject, eFbxClassDeformer)) {
    if (!IsOf(pObject, eFbxClassSkin)) return false;
    return IsOf(pSource, eFbxClassCluster);
  }
  return IsOf(pObject, eFbxClassScene);
}

// --- classes ------------------------------------------------------------------------

KFbxClassId KZevUdeManager::RegisterClass(const char* pName, const KFbxClassId& pParent,
                                          kFbxPlugCreateFunction pCreate,
                                          const char* pObjectTypeName,
                                          const char* pObjectSubTypeName) {
  KFbxClassId lClass;
  lClass.Create(pName, pParent, pCreate);
  if (!lClass.IsValid()) return lClass;
  if (mClassSet) mClassSet->InsertByName(lClass);
  if (pObjectTypeName && pObjectSubTypeName) {
    lClass.SetObjectTypeName(pObjectTypeName);
    lClass.SetObjectSubTypeName(pObjectSubTypeName);
    if (mClassSet) mClassSet->InsertByTypeName(lClass);
  }
  return lClass;
}

bool KZevUdeManager::RegisterClassId(const KFbxClassId& pClassId) {
  if (!pClassId.IsValid()) return false;
  if (mClassSet) mClassSet->InsertByName(pClassId);
  return true;
}

KFbxClassId KZevUdeManager::FindClassByTypeName(const char* pObjectTypeName,
                                                const char* pObjectSubTypeName) {
  if (!mClassSet) return KFbxClassId();
  return mClassSet->FindByTypeName(pObjectTypeName ? pObjectTypeName : "",
                                   pObjectSubTypeName ? pObjectSubTypeName : "");
}

KFbxClassId KZevUdeManager::FindClassByName(const char* pName) const {
  return mClassSet && pName ? mClassSet->FindByName(pName) : KFbxClassId();
}

// The first manager of the run makes the class ids of the built-in classes,
// parents first, each with the create function its subsystem handed over (or
// none yet); every manager then finds them through its set.
namespace {

// Creates the record of pClass after its parent's (a parent may come later in
// the table than its child): a record points at its parent's from the start.
void RegisterBuiltInClass(EFbxBuiltInClass pClass) {
  KFbxClassId& lId = GetFbxBuiltInClassId(pClass);
  if (lId.IsValid()) return;
  const EFbxBuiltInClass lParent = GetFbxBuiltInClassParent(pClass);
  if (lParent != eFbxBuiltInClassCount) RegisterBuiltInClass(lParent);
  lId.Create(GetFbxBuiltInClassName(pClass), GetFbxBuiltInClassId(lParent),
             GetFbxClassCreateFunction(pClass));
}

}  // namespace

void KZevUdeManager::RegisterAllClasses() {
  KFbxClassId& lPlug = GetFbxBuiltInClassId(eFbxClassPlug);
  if (!lPlug.IsValid()) {
    lPlug.Create(GetFbxBuiltInClassName(eFbxClassPlug), KFbxClassId(), nullptr);
    for (int i = eFbxClassPlug + 1; i < eFbxBuiltInClassCount; ++i) {
      RegisterBuiltInClass(static_cast<EFbxBuiltInClass>(i));
    }
  }
  if (mClassSet) mClassSet->InsertBuiltIns();
}

// --- data types ---------------------------------------------------------------------

KFbxTypeHandle KZevUdeManager::RegisterDataType(const char* pName, int32_t pType) {
  if (!mDataTypes) {
    KFbxTypeHandle lHandle;
    return lHandle.Create(pName, pType);
  }
  return FileDataType(*mDataTypes, pName, pType);
}

bool KZevUdeManager::RegisterDataTypes() {
  BuiltInDataTypes();
  return true;
}

KFbxTypeHandle KZevUdeManager::GetDataTypeByName(const char* pName) const {
  if (pName && mDataTypes && !mDataTypes->empty()) {
    const auto lFound = mDataTypes->find(std::string_view(pName));
    if (lFound != mDataTypes->end()) return lFound->second;
  }
  return FindDataTypeHandle(pName);
}

KFbxTypeHandle KZevUdeManager::FindDataTypeHandle(const char* pName) {
  if (!pName) return KFbxTypeHandle();
  const KDataTypeMap& lMap = BuiltInDataTypes();
  const auto lFound = lMap.find(std::string_view(pName));
  return lFound == lMap.end() ? KFbxTypeHandle() : lFound->second;
}

// --- progress ----------------------------------------------------------------------

IProgress* KZevUdeManager::GetProgress() {
  if (mInstalledProgress) return mInstalledProgress;
  if (IProgress* lHost = GetHostProgress()) return lHost;
  if (!mOwnProgress) mOwnProgress = KProgress::Create();
  return mOwnProgress;
}

// --- other objects -------------------------------------------------------------------

KFbxObject* KZevUdeManager::CreateCameraSwitcher() {
  return CreateClass(GetFbxBuiltInClassId(eFbxClassCameraSwitcher), "");
}

KFbxObject* KZevUdeManager::CreateConstraintOfType(const char* pName, int pType) {
  static const EFbxBuiltInClass kClasses[] = {
      eFbxClassConstraintPosition, eFbxClassConstraintRotation,       eFbxClassConstraintScale,
      eFbxClassConstraintParent,   eFbxClassConstraintSingleChainIK, eFbxClassConstraintAim};
  if (pType < 1 || pType > 6) return nullptr;
  return CreateClass(GetFbxBuiltInClassId(kClasses[pType - 1]), pName);
}

// --- layer elements -----------------------------------------------------------------

template <typename T>
T* KZevUdeManager::Pool(KTypedArray<T*>& pPool, int pPoolNumber, T* pElement,
                        const char* pName) {
  if (!pElement) return nullptr;
  pElement->SetName(pName);
  UseArena(*pElement, mArena);
  const int lIndex = pPool.Add(pElement);
  if (lIndex < 0) {
    delete pElement;
    return nullptr;
  }
  pElement->mPool = pPoolNumber;
  pElement->mPoolIndex = lIndex;
  return pElement;
}

template <typename T>
void KZevUdeManager::Unpool(KTypedArray<T*>& pPool, KFbxLayerElement* pElement) {
  // The last element takes the freed place.
  const int lIndex = pElement->mPoolIndex;
  const int lLast = pPool.GetCount() - 1;
  T* lMoved = pPool.GetAt(lLast);
  pPool.SetAt(lIndex, lMoved);
  lMoved->mPoolIndex = lIndex;
  pPool.RemoveAt(lLast);
  delete static_cast<T*>(pElement);
}

bool KZevUdeManager::ReleaseLayerElement(KFbxLayerElement* pElement) {
  if (!pElement || pElement->mLayerUses > 0) return false;
  // Only an element of this manager's pools, found where it says it is.
  auto Owns = [pElement](const auto& pPool) {
    const int lIndex = pElement->mPoolIndex;
    return lIndex >= 0 && lIndex < pPool.GetCount() &&
           static_cast<const KFbxLayerElement*>(pPool.GetAt(lIndex)) == pElement;
  };
  switch (pElement->mPool) {
#define ZEVUDE_UNPOOL(Number, Field)  \
  case Number:                        \
    if (!Owns(Field)) return false;   \
    Unpool(Field, pElement);          \
    return true;
    ZEVUDE_UNPOOL(1, mNormals)
    ZEVUDE_UNPOOL(2, mMaterials)
    ZEVUDE_UNPOOL(3, mPolygonGroups)
    ZEVUDE_UNPOOL(4, mUVs)
    ZEVUDE_UNPOOL(5, mColors)
    ZEVUDE_UNPOOL(6, mSmoothings)
    ZEVUDE_UNPOOL(7, mUserData)
    ZEVUDE_UNPOOL(8, mVisibilities)
    ZEVUDE_UNPOOL(9, mTextures)
#undef ZEVUDE_UNPOOL
    default:
      return false;
  }
}

KFbxLayerElementNormal* KZevUdeManager::CreateLayerElementNormal(const char* pName) {
  return Pool(mNormals, 1, new (std::nothrow) KFbxLayerElementNormal(), pName);
}

KFbxLayerElementMaterial* KZevUdeManager::CreateLayerElementMaterial(const char* pName) {
  return Pool(mMaterials, 2, new (std::nothrow) KFbxLayerElementMaterial(), pName);
}

KFbxLayerElementPolygonGroup* KZevUdeManager::CreateLayerElementPolygonGroup(const char* pName) {
  return Pool(mPolygonGroups, 3, new (std::nothrow) KFbxLayerElementPolygonGroup(), pName);
}

KFbxLayerElementUV* KZevUdeManager::CreateLayerElementUV(const char* pName) {
  return Pool(mUVs, 4, new (std::nothrow) KFbxLayerElementUV(), pName);
}

KFbxLayerElementColor* KZevUdeManager::CreateLayerElementColor(const char* pName) {
  return Pool(mColors, 5, new (std::nothrow) KFbxLayerElementColor(), pName);
}

KFbxLayerElementSmoothing* KZevUdeManager::CreateLayerElementSmoothing(const char* pName) {
  return Pool(mSmoothings, 6, new (std::nothrow) KFbxLayerElementSmoothing(), pName);
}

KFbxLayerElementVisibility* KZevUdeManager::CreateLayerElementVisibility(const char* pName) {
  return Pool(mVisibilities, 8, new (std::nothrow) KFbxLayerElementVisibility(), pName);
}

KFbxLayerElementTexture* KZevUdeManager::CreateLayerElementTexture(const char* pName) {
  return Pool(mTextures, 9, new (std::nothrow) KFbxLayerElementTexture(), pName);
}

KFbxLayerElementUserData* KZevUdeManager::CreateLayerElementUserData(
    const char* pName, int32_t pId, const KTypedArray<KFbxTypeHandle>& pDataTypes,
    const KTypedArray<const char*>& pNames) {
  KFbxLayerElementUserData* lElement =
      new (std::nothrow) KFbxLayerElementUserData(pId, pDataTypes, pNames);
  if (lElement && !lElement->IsComplete()) {
    delete lElement;
    return nullptr;
  }
  return Pool(mUserData, 7, lElement, pName);
}

KFbxLayerElementUserData* KZevUdeManager::CreateLayerElementUserDataCopy(
    const char* pName, const KFbxLayerElementUserData& pOther) {
  KFbxLayerElementUserData* lElement = new (std::nothrow) KFbxLayerElementUserData(pOther);
  if (lElement && !lElement->IsComplete()) {
    delete lElement;
    return nullptr;
  }
  return Pool(mUserData, 7, lElement, pName);
}

int KZevUdeManager::GetLayerElementCount() const {
  return mNormals.GetCount() + mMaterials.GetCount() + mPolygonGroups.GetCount() +
         mUVs.GetCount() + mColors.GetCount() + mSmoothings.GetCount() + mUserData.GetCount() +
         mVisibilities.GetCount() + mTextures.GetCount();
}

void KZevUdeManager::FreeLayerElements() {
  FreePool(mNormals);
  FreePool(mMaterials);
  FreePool(mPolygonGroups);
  FreePool(mUVs);
  FreePool(mColors);
  FreePool(mSmoothings);
  FreePool(mUserData);
  FreePool(mVisibilities);
  FreePool(mTextures);
}

// --- names --------------------------------------------------------------------------

void ReplaceNameSpacePrefix(KString& pResult, const char* pName, const char* pPrefix) {
  pResult = pName ? pName : "";
  const int lSeparator = pResult.Find("::");
  if (lSeparator >= 0) pResult = pResult.Mid(lSeparator + 2);
  if (!pResult.IsEmpty() && pPrefix && pPrefix[0] != '\0') {
    pResult = KString(pPrefix) + pResult;
  }
}

}  // namespace zevude_2006_11_1
