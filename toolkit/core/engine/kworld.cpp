#include "core/engine/kworld.h"

#include <atomic>
#include <cstdint>
#include <new>

#include "core/base/kalloc.h"
#include "core/engine/kobject.h"
#include "core/engine/kproperty.h"
#include "os/critsec.h"

namespace zevude_2006_11_1 {

namespace {

KWorld* gGlobalWorld = nullptr;
// Scopes of every world and thread take their serials from here.
std::atomic<int32_t> gNextScopeSerial{2};

// The lowest id whose bit is clear (or one past the highest), marked used.
// -1 when the set cannot hold it.
//
// pHint is the lowest id that may be free (every id below it is taken): the
// search starts there instead of at 0, and moves past the id handed out, so
// handing out n ids in a row costs linear time, not quadratic.
//
// An id past the set's last word grows the set by half of the words before
// it as well, so its block is copied a logarithmic number of times rather
// than once per 32 ids. The spare words are clear bits: the lowest clear bit
// is the same with or without them.
int32_t AllocateId(KPagedBitSet& pSet, int32_t& pHint) {
  int32_t lId = 0;
  int32_t lSpare = 0;
  if (!pSet.FindFirst(pHint, -1, KPagedBitSet::eClearBit, lId)) {
    lId = pSet.GetHighestSetBit() + 1;
    if (lId < pHint) lId = pHint;
    if (lId < 0) return -1;
    lSpare = (lId >> 5) / 2;
    if (lSpare > INT32_MAX - (lId >> 5)) lSpare = INT32_MAX - (lId >> 5);
  }
  if (lId < 0) return -1;
  const int lSlot = pSet.EnsureRange({lId >> 5, 1 + lSpare});
  if (lSlot < 0 || pSet.SetBit(lSlot, lId) < 0) return -1;
  pHint = lId + 1;
  return lId;
}

void FreeId(KPagedBitSet& pSet, int32_t& pHint, int32_t pId) {
  if (pId < 0) return;
  pSet.ClearBit(pId);
  if (pId < pHint) pHint = pId;
}

// Stores pItem at pId, growing the table with null entries; false when it
// cannot grow. The table grows by half its size at a time (null entries read
// as free ids), so it is copied a logarithmic number of times, not once per
// block of entries.
template <typename T>
bool StoreAt(KTypedArray<T*>& pTable, int32_t pId, T* pItem) {
  const int lCount = pTable.GetCount();
  if (pId >= lCount) {
    int64_t lGrown = static_cast<int64_t>(lCount) + lCount / 2;
    if (lGrown <= pId) lGrown = static_cast<int64_t>(pId) + 1;
    if (lGrown > INT32_MAX) lGrown = INT32_MAX;
    if (!pTable.SetCount(static_cast<int>(lGrown)) && !pTable.SetCount(pId + 1)) return false;
  }
  return pTable.SetAt(pId, pItem);
}

}  // namespace

KWorldScope::KWorldScope(KWorld* pWorld, int32_t pMode, KWorldScope* pParent)
    : mWorld(pWorld),
      mRefCount(1),
      mId(-1),
      mMode(pMode),
      mChild(nullptr),
      mParent(pParent),
      mChildren(16),
      mValue1(1),
      mValue2(1),
      mSerial(gNextScopeSerial++) {
  if (mParent) {
    mParent->AddRef();
    mParent->AddChild(this);
    mValue1 = mParent->mValue1;
  }
  if (mWorld) mId = mWorld->AllocateScopeId();
  (void)mValue2;
}

bool KWorldScope::AddChild(KWorldScope* pChild) { return pChild && mChildren.Add(pChild) >= 0; }

bool KWorldScope::RemoveChild(KWorldScope* pChild) {
  for (int i = 0; i < mChildren.GetCount(); ++i) {
    if (mChildren.GetAt(i) == pChild) return mChildren.RemoveAt(i);
  }
  return false;
}

void KWorldScope::Release() {
  if (--mRefCount == 1 && mChild) {
    KWorldScope* lChild = mChild;
    mChild = nullptr;
    lChild->Release();
  }
  if (mRefCount > 0) return;
  if (mWorld) mWorld->FreeScopeId(mId);
  if (mParent) {
    mParent->RemoveChild(this);
    mParent->Release();
  }
  delete this;
}

KWorld* KWorld::Create() {
  KWorld* lWorld = new (std::nothrow) KWorld();
  if (lWorld && !lWorld->IsReady()) {
    delete lWorld;
    return nullptr;
  }
  return lWorld;
}

KWorld::KWorld()
    : mLock(nullptr),
      mFirstScope(nullptr),
      mSecondScope(nullptr),
      mScopeIds(nullptr),
      mObjectIds(nullptr),
      mObjects(16),
      mPropertyIds(nullptr),
      mProperties(16),
      mScopeHint(0),
      mObjectHint(0),
      mPropertyHint(0) {
  mLock = static_cast<os::CRITICAL_SECTION*>(KMalloc(sizeof(os::CRITICAL_SECTION)));
  if (!mLock) return;
  os::InitializeCriticalSection(mLock);
  mScopeIds = new (std::nothrow) KPagedBitSet();
  if (mScopeIds) {
    mFirstScope = new (std::nothrow) KWorldScope(this, 0, nullptr);
    mSecondScope = new (std::nothrow) KWorldScope(this, 0, nullptr);
  }
  mObjectIds = new (std::nothrow) KPagedBitSet();
  mPropertyIds = new (std::nothrow) KPagedBitSet();
}

bool KWorld::IsReady() const {
  return mLock && mScopeIds && mFirstScope && mSecondScope && mObjectIds && mPropertyIds;
}

KWorld::~KWorld() {
  // Members still registered forget this world, so that they do not call it
  // later.
  for (int i = 0; i < mObjects.GetCount(); ++i) {
    if (KObject* lObject = mObjects.GetAt(i)) {
      lObject->mWorld = nullptr;
      lObject->mWorldId = -1;
    }
  }
  for (int i = 0; i < mProperties.GetCount(); ++i) {
    if (KProperty* lProperty = mProperties.GetAt(i)) lProperty->GetData().mWorldId = -1;
  }
  delete mPropertyIds;
  mObjects.Clear();
  delete mObjectIds;
  if (mFirstScope) mFirstScope->Release();
  if (mSecondScope) mSecondScope->Release();
  delete mScopeIds;
  if (mLock) {
    os::DeleteCriticalSection(mLock);
    KFree(mLock);
  }
  mProperties.Clear();
  if (gGlobalWorld == this) gGlobalWorld = nullptr;
}

int32_t KWorld::RegisterObject(KObject* pObject) {
  if (!pObject) return -1;
  // An object is in one world at a time: the other world must not keep it.
  // That world is left before this one's lock is taken, so that no thread
  // holds two world locks at once.
  KWorld* lOther = pObject->mWorld;
  if (lOther && lOther != this) lOther->UnregisterObject(pObject);
  os::CriticalSectionGuard lGuard(mLock);
  if (pObject->mWorld == this) return pObject->mWorldId;
  const int32_t lId = AllocateId(*mObjectIds, mObjectHint);
  if (lId < 0) return -1;
  if (!StoreAt(mObjects, lId, pObject)) {
    FreeId(*mObjectIds, mObjectHint, lId);
    return -1;
  }
  pObject->mWorld = this;
  pObject->mWorldId = lId;
  // Only a property with a plug can carry the world flag.
  for (int i = 0; i < pObject->GetPropertyCount(); ++i) {
    KProperty* lProperty = pObject->PeekPropertyAt(i);
    if (lProperty && (lProperty->GetData().mFlags & kPropertyInWorld)) RegisterProperty(lProperty);
  }
  return lId;
}

void KWorld::UnregisterObject(KObject* pObject) {
  if (!pObject) return;
  os::CriticalSectionGuard lGuard(mLock);
  if (pObject->mWorld != this) return;
  for (int i = 0; i < pObject->GetPropertyCount(); ++i) {
    KProperty* lProperty = pObject->PeekPropertyAt(i);
    if (lProperty && (lProperty->GetData().mFlags & kPropertyInWorld)) {
      UnregisterProperty(lProperty);
    }
  }
  const int32_t lId = pObject->mWorldId;
  pObject->mWorld = nullptr;
  pObject->mWorldId = -1;
  if (lId >= 0 && lId < mObjects.GetCount() && mObjects.GetAt(lId) == pObject) {
    FreeId(*mObjectIds, mObjectHint, lId);
    mObjects.SetAt(lId, nullptr);
  }
}

int32_t KWorld::RegisterProperty(KProperty* pProperty) {
  if (!pProperty) return -1;
  os::CriticalSectionGuard lGuard(mLock);
  KPropertyData& lData = pProperty->GetData();
  if (lData.mWorldId >= 0 && GetProperty(lData.mWorldId) == pProperty) return lData.mWorldId;
  const int32_t lId = AllocateId(*mPropertyIds, mPropertyHint);
  if (lId < 0) return -1;
  if (!StoreAt(mProperties, lId, pProperty)) {
    FreeId(*mPropertyIds, mPropertyHint, lId);
    return -1;
  }
  lData.mWorldId = lId;
  return lId;
}

void KWorld::UnregisterProperty(KProperty* pProperty) {
  if (!pProperty) return;
  os::CriticalSectionGuard lGuard(mLock);
  KPropertyData& lData = pProperty->GetData();
  const int32_t lId = lData.mWorldId;
  if (lId < 0 || GetProperty(lId) != pProperty) return;
  lData.mWorldId = -1;
  FreeId(*mPropertyIds, mPropertyHint, lId);
  mProperties.SetAt(lId, nullptr);
}

KObject* KWorld::GetObject(int32_t pId) const {
  os::CriticalSectionGuard lGuard(mLock);
  return mObjects.GetAt(pId);
}

KProperty* KWorld::GetProperty(int32_t pId) const {
  os::CriticalSectionGuard lGuard(mLock);
  return mProperties.GetAt(pId);
}

int32_t KWorld::AllocateScopeId() {
  os::CriticalSectionGuard lGuard(mLock);
  return AllocateId(*mScopeIds, mScopeHint);
}

void KWorld::FreeScopeId(int32_t pId) {
  os::CriticalSectionGuard lGuard(mLock);
  FreeId(*mScopeIds, mScopeHint, pId);
}

KWorld* GetGlobalWorld() { return gGlobalWorld; }

void SetGlobalWorld(KWorld* pWorld) { gGlobalWorld = pWorld; }

void ReleaseWorld(KWorld* pWorld) { delete pWorld; }

}  // namespace zevude_2006_11_1
