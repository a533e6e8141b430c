/*
 * Keeps the ordered takes of an animatable object, with take 0 as the default and an index for the
 * current one, together with the core body and its type record. Takes enter the list through
 * AppendTake, which hands them the transform cache clock, and are deleted once they have left it.
 * Changes to the list also move that clock, so kept transform results count as stale. A default
 * take may stand in the list without its tree; PendingDefaultTake detects that state and
 * MakePendingDefaultTake fills the tree later. Messages go through SetMessage and are dropped when
 * there is no error holder.
 */
#include "animation/curvenodes/kfbxtakenodecontainer.h"

#include <cstring>
#include <new>

#include "animation/curvenodes/kfbxtakenode.h"
#include "animation/curvenodes/kfcurvenode.h"
#include "core/base/kobjectarena.h"
#include "core/base/ktransformcache.h"
#include "core/engine/kplugtype.h"
#include "core/engine/kproperty.h"
#include "core/model/kfbxclassregistry.h"
#include "core/model/kzevudemanager.h"

namespace zevude_2006_11_1 {

const char* const kTakeNodeDoesNotExist = "Take node does not exist";
const char* const kTakeNodeAlreadyExists = "Take node already exists";
const char* const kCannotRemoveDefaultTake = "Cannot remove default take node";
const char* const kTakeIndexOutOfRange = "Index out of range";
const char* const kUnknownTakeNodeName = "Unknown take node name";

namespace {

int32_t gTakeNodeContainerInternalTypeId = 0;

// Runs during static initialisation. The record is a function-local static, so it exists as soon
// as this call asks for it.
const bool gKFbxTakeNodeContainerRegistered = [] {
  RegisterPlugType(&KFbxTakeNodeContainer_internal::ClassTypeInfo());
  return true;
}();

}  // namespace

// --- the core body ------------------------------------------------------------------------

KPlugTypeInfo& KFbxTakeNodeContainer_internal::ClassTypeInfo() {
  static KPlugTypeInfo sInfo(&gTakeNodeContainerInternalTypeId, "KFbxTakeNodeContainer_internal",
                             &KFbxObject_internal::ClassTypeInfo());
  return sInfo;
}

KFbxTakeNodeContainer_internal::KFbxTakeNodeContainer_internal(KFbxObject* pFbxObject)
    : KFbxObject_internal(pFbxObject) {
  (void)gKFbxTakeNodeContainerRegistered;
}

KFbxTakeNodeContainer_internal::~KFbxTakeNodeContainer_internal() {
  if (!(GetFlags() & kPlugDisposed)) {
    UnselectIfTracked();
    Dispose();
  }
}

const KPlugTypeInfo* KFbxTakeNodeContainer_internal::GetPlugTypeInfo() const {
  return &ClassTypeInfo();
}

bool KFbxTakeNodeContainer_internal::SendEvent(int pCode, KPlug* pPlug, const void* pNewValue,
                                               const void* pCurrentValue, const void* pA,
                                               const void* pB) {
  // The clock moves before the base class handles the event, so kept transform results are already
  // stale while that handling runs.
  if (pCode == eValueChanged) InvalidateTransformCaches(GetTransformCacheClock());
  return KFbxObject_internal::SendEvent(pCode, pPlug, pNewValue, pCurrentValue, pA, pB);
}

// --- construction --------------------------------------------------------------------------

KFbxTakeNodeContainer::KFbxTakeNodeContainer(KZevUdeManager* pManager, const char* pName,
                                             KErrorState* pError)
    : KFbxObject(pManager, pName), mTakes(16), mBindings(16), mCurrentTake(-1), mError(pError) {
  // Storage is chosen while both lists are still empty. With a null manager, or one without an
  // arena, they keep the storage they were built with.
  if (KObjectArena* lArena = pManager ? pManager->GetObjectArena() : nullptr) {
    mTakes.SetArena(lArena);
    mBindings.SetArena(lArena);
  }
}

KFbxTakeNodeContainer::~KFbxTakeNodeContainer() {
  // Normally Destruct has emptied both lists.
  if (mTakes.GetCount() > 0) InvalidateTransformCaches(GetTransformCacheClock());
  DeleteTakeNodeArray(mTakes);
  RemoveAllCurveBindings();
}

ZEVUDE_DEFINE_CLASS_ID(KFbxTakeNodeContainer, eFbxClassTakeNodeContainer);

KFbxTakeNodeContainer* KFbxTakeNodeContainer::Create(KZevUdeManager* pManager,
                                                     const char* pName) {
  if (!pManager) return nullptr;
  KFbxObject* lObject =
      pManager->CreateClass(ClassId, pName);
  // The cast relies on the create function behind ClassId making a KFbxTakeNodeContainer; a null
  // result stays null.
  return static_cast<KFbxTakeNodeContainer*>(lObject);
}

KFbxPlug* KFbxTakeNodeContainer::CreateInstance(KZevUdeManager* pManager, const char* pName) {
  KFbxTakeNodeContainer* lContainer =
      new (std::nothrow) KFbxTakeNodeContainer(pManager, pName, nullptr);
  if (lContainer) lContainer->CreateKObject();
  return lContainer;
}

KFbxClassId KFbxTakeNodeContainer::GetClassId() const { return ClassId; }

void KFbxTakeNodeContainer::CreateKObject() {
  // A body adopted earlier, for example a more specific one from a derived class, stays in place;
  // the base call then runs in either case.
  if (!GetKObject()) {
    AdoptKObject(new (std::nothrow) KFbxTakeNodeContainer_internal(this));
  }
  KFbxObject::CreateKObject();
}

void KFbxTakeNodeContainer::Destruct(bool pRecursive, bool pDependents) {
  // A take still waiting for its tree has no curve nodes whose destructors would move the clock,
  // so the container moves it itself.
  if (mTakes.GetCount() > 0) InvalidateTransformCaches(GetTransformCacheClock());
  // The takes go before the bindings: a bound curve that ends removes its own binding, which
  // leaves only the remaining ones for RemoveAllCurveBindings.
  DeleteTakeNodeArray(mTakes);
  mCurrentTake = -1;
  RemoveAllCurveBindings();
  KFbxObject::Destruct(pRecursive, pDependents);
}

KFbxObject* KFbxTakeNodeContainer::GetTakeNodeContainer() { return this; }

void KFbxTakeNodeContainer::AddDefaultTakeChannels(KFbxTakeNode*) {}

// --- messages ---------------------------------------------------------------------------------

void KFbxTakeNodeContainer::SetMessage(const char* pText) {
  if (mError) mError->SetLastError(0, pText);
}

// --- takes ---------------------------------------------------------------------------------

void DeleteTakeNodeArray(KTypedArray<KFbxTakeNode*>& pTakes) {
  // Runs from the end, so with three takes the order is 2, 1, 0 and the default take goes last.
  // Each pointer leaves the list before its take is deleted, so code run by the destructor cannot
  // find a dead take there.
  for (int i = pTakes.GetCount() - 1; i >= 0; --i) {
    KFbxTakeNode* lTake = pTakes.GetAt(i);
    pTakes.RemoveAt(i);
    delete lTake;
  }
  pTakes.Clear();
}

namespace {

int FindTake(const KTypedArray<KFbxTakeNode*>& pTakes, const char* pName) {
  for (int i = 0; i < pTakes.GetCount(); ++i) {
    // The comparison is case-sensitive, unlike that of curve node names: with only "Default" in
    // the list, "default" gives -1 and may be added beside it.
    if (std::strcmp(pTakes.GetAt(i)->GetName(), pName) == 0) return i;
  }
  return -1;
}

}  // namespace

bool KFbxTakeNodeContainer::AppendTake(KFbxTakeNode* pTakeNode) {
  // On failure the take has not been given the clock and still belongs to the caller, which must
  // delete or keep it.
  if (mTakes.Add(pTakeNode) < 0) return false;
  pTakeNode->SetTransformCacheClock(GetTransformCacheClock());
  return true;
}

KFbxTakeNode* KFbxTakeNodeContainer::AddTakeNode(const char* pName) {
  if (!pName) pName = "";
  InvalidateTransformCaches(GetTransformCacheClock());
  if (FindTake(mTakes, pName) >= 0) {
    SetMessage(kTakeNodeAlreadyExists);
    return nullptr;
  }
  KFbxTakeNode* lTake = nullptr;
  // Tested before the plain copy, because copying a waiting take would force its tree to be made.
  if (PendingDefaultTake()) {
    // The copy of a default take waiting for its tree is made as that tree
    // would be, unbound; the default take goes on waiting.
    lTake = new (std::nothrow) KFbxTakeNode(pName);
    if (lTake) MakeDeferredDefaultTakeChannels(lTake);
  } else if (mTakes.GetCount() > 0) {
    lTake = new (std::nothrow) KFbxTakeNode(*mTakes.GetAt(0));
    // The copy still carries the name of take 0, so it must be renamed before it is appended, or
    // two takes would share one name.
    if (lTake) lTake->SetName(pName);
  } else {
    lTake = new (std::nothrow) KFbxTakeNode(pName);
    if (lTake) AddDefaultTakeChannels(lTake);
  }
  if (!lTake) return nullptr;
  if (!AppendTake(lTake)) {
    delete lTake;
    return nullptr;
  }
  return lTake;
}

bool KFbxTakeNodeContainer::AddTakeNode(KFbxTakeNode* pTakeNode) {
  // The pointer is looked up before the name, so a take already held here is refused without a
  // message.
  if (!pTakeNode || mTakes.Find(-1, pTakeNode) >= 0) return false;
  InvalidateTransformCaches(GetTransformCacheClock());
  if (FindTake(mTakes, pTakeNode->GetName()) >= 0) {
    SetMessage(kTakeNodeAlreadyExists);
    return false;
  }
  return AppendTake(pTakeNode);
}

KFbxTakeNode* KFbxTakeNodeContainer::AddDefaultTakeNode() {
  KFbxTakeNode* lTake = nullptr;
  // Only the first take may wait, since PendingDefaultTake looks at index 0 alone. The class is
  // asked last because a true answer obliges it to keep its channel values from then on.
  if (mTakes.GetCount() == 0 && DefersDefaultTakeChannels()) {
    // The take's tree is made on first use (MakePendingDefaultTake).
    lTake = new (std::nothrow) KFbxTakeNode("Default", this);
    if (lTake && !AppendTake(lTake)) {
      delete lTake;
      lTake = nullptr;
    }
    // This branch bypasses AddTakeNode, which would have moved the clock.
    if (lTake) InvalidateTransformCaches(GetTransformCacheClock());
  } else {
    lTake = AddTakeNode("Default");
  }
  if (lTake) mCurrentTake = 0;
  return lTake;
}

bool KFbxTakeNodeContainer::DefersDefaultTakeChannels() { return false; }

void KFbxTakeNodeContainer::MakeDeferredDefaultTakeChannels(KFbxTakeNode* pTakeNode) {
  AddDefaultTakeChannels(pTakeNode);
}

KFbxTakeNodeContainer::EDeferredEffect KFbxTakeNodeContainer::WriteDeferredChannel(
    KFbxProperty&) {
  // The cautious answer for a class that keeps no values: NeedsPendingTree then returns true and
  // the tree is made before the write.
  return eDeferredChanged;
}

KFbxTakeNode* KFbxTakeNodeContainer::PendingDefaultTake() const {
  KFbxTakeNode* lTake = mTakes.GetCount() > 0 ? mTakes.GetAt(0) : nullptr;
  return lTake && lTake->IsTreePending() ? lTake : nullptr;
}

void KFbxTakeNodeContainer::MakePendingDefaultTake(KFbxTakeNode* pTakeNode) {
  MakeDeferredDefaultTakeChannels(pTakeNode);
  // Moved once the channels exist, so results kept while they were being made are stale too.
  InvalidateTransformCaches(GetTransformCacheClock());
}

// The root returned by GetKFCurveNode is ignored; asking for it is what makes the waiting take
// build its tree.
void KFbxTakeNodeContainer::MakePendingTakes() const {
  // Only the default take can wait.
  if (KFbxTakeNode* lTake = PendingDefaultTake()) lTake->GetKFCurveNode();
}

bool KFbxTakeNodeContainer::NeedsPendingTree(KFbxTakeNode* pTakeNode, KFbxProperty& pProperty,
                                             bool& pFound) {
  pFound = false;
  KFbxTakeNodeContainer* lOwner = pTakeNode ? pTakeNode->mPendingOwner : nullptr;
  if (!lOwner) return false;
  // Neither of the first two answers needs the tree, and pFound tells them apart. When the result
  // is true, pFound is still false and says nothing: the caller has to make the tree and search
  // it.
  switch (lOwner->WriteDeferredChannel(pProperty)) {
    case eDeferredNone:
      return false;
    case eDeferredKept:
      pFound = true;
      return false;
    default:
      return true;
  }
}

bool KFbxTakeNodeContainer::RemoveTakeNode(int pIndex) {
  if (pIndex == 0) {
    SetMessage(kCannotRemoveDefaultTake);
    return false;
  }
  // Index 0 was answered above, even for an empty list. With three takes, 1 and 2 pass and 3 is
  // refused.
  if (pIndex < 1 || pIndex >= mTakes.GetCount()) {
    SetMessage(kTakeIndexOutOfRange);
    return false;
  }
  if (mCurrentTake == pIndex) mCurrentTake = pIndex - 1;
  InvalidateTransformCaches(GetTransformCacheClock());
  KFbxTakeNode* lTake = mTakes.GetAt(pIndex);
  mTakes.RemoveAt(pIndex);
  delete lTake;
  return true;
}

int KFbxTakeNodeContainer::GetTakeNodeCount() const { return mTakes.GetCount(); }

KFbxTakeNode* KFbxTakeNodeContainer::GetTakeNode(int pIndex) {
  if (pIndex < 0 || pIndex >= mTakes.GetCount()) {
    SetMessage(kTakeNodeDoesNotExist);
    return nullptr;
  }
  return mTakes.GetAt(pIndex);
}

const char* KFbxTakeNodeContainer::GetTakeNodeName(int pIndex) {
  KFbxTakeNode* lTake = GetTakeNode(pIndex);
  return lTake ? lTake->GetName() : nullptr;
}

KFbxTakeNode* KFbxTakeNodeContainer::GetDefaultTakeNode() const {
  return mTakes.GetCount() > 0 ? mTakes.GetAt(0) : nullptr;
}

KFbxTakeNode* KFbxTakeNodeContainer::GetCurrentTakeNode() { return GetTakeNode(mCurrentTake); }

bool KFbxTakeNodeContainer::SetCurrentTakeNode(const char* pName) {
  const int lIndex = pName ? FindTake(mTakes, pName) : -1;
  if (lIndex < 0) {
    SetMessage(kUnknownTakeNodeName);
    // A failed selection changes state as well. In an empty list index 0 is itself out of range,
    // so readers of mCurrentTake must compare it with the count, as GetAnimationInterval does.
    mCurrentTake = 0;
    return false;
  }
  mCurrentTake = lIndex;
  return true;
}

bool KFbxTakeNodeContainer::SetCurrentTakeNode(int pIndex) {
  if (pIndex < 0 || pIndex >= mTakes.GetCount()) {
    SetMessage(kTakeIndexOutOfRange);
    mCurrentTake = 0;
    return false;
  }
  mCurrentTake = pIndex;
  return true;
}

bool KFbxTakeNodeContainer::GetAnimationInterval(KTime& pStart, KTime& pStop) {
  if (mCurrentTake < 0 || mCurrentTake >= mTakes.GetCount()) return false;
  return mTakes.GetAt(mCurrentTake)->GetAnimationInterval(pStart, pStop);
}

bool KFbxTakeNodeContainer::IsAnimated(const char* pName1, const char* pName2,
                                       const char* pName3) {
  // Starts at 1 because keys in the default take do not count; an object with only that take is
  // never reported as animated.
  for (int i = 1; i < mTakes.GetCount(); ++i) {
    if (mTakes.GetAt(i)->HasKeys(pName1, pName2, pName3)) return true;
  }
  return false;
}

bool KFbxTakeNodeContainer::IsAnimatedByDataType(const char* pName1, const char* pName2,
                                                 const KDataType* pDataType) {
  for (int i = 1; i < mTakes.GetCount(); ++i) {
    if (mTakes.GetAt(i)->HasKeysByDataType(pName1, pName2, pDataType)) return true;
  }
  return false;
}

KFbxTakeNodeContainer& KFbxTakeNodeContainer::operator=(const KFbxTakeNodeContainer& pOther) {
  if (this == &pOther) return *this;
  KFbxObject::operator=(pOther);
  // With false, a waiting default take of pOther is copied by the copy constructor rather than
  // recreated as waiting.
  CopyTakesFrom(pOther, false);
  return *this;
}

void KFbxTakeNodeContainer::CopyTakesFrom(const KFbxTakeNodeContainer& pOther,
                                          bool pKeepPending) {
  if (this == &pOther) return;
  if (mTakes.GetCount() > 0) InvalidateTransformCaches(GetTransformCacheClock());
  DeleteTakeNodeArray(mTakes);
  for (int i = 0; i < pOther.mTakes.GetCount(); ++i) {
    const KFbxTakeNode* lSource = pOther.mTakes.GetAt(i);
    // A waiting copy gets only the name and this container as its owner, so its tree will later be
    // made from this container's values, not from pOther's.
    KFbxTakeNode* lCopy = pKeepPending && i == 0 && lSource->IsTreePending()
                              ? new (std::nothrow) KFbxTakeNode(lSource->GetName(), this)
                              : new (std::nothrow) KFbxTakeNode(*lSource);
    if (!lCopy) continue;
    if (!AppendTake(lCopy)) delete lCopy;
  }
  mCurrentTake = pOther.mCurrentTake;
  // The earlier move covered the takes that were deleted; this one covers the copies that replaced
  // them.
  InvalidateTransformCaches(GetTransformCacheClock());
}

}  // namespace zevude_2006_11_1
