/*
 * Implements a tree of curve nodes in which a node can hold a curve, an ordered list of children,
 * a chain of further layers and a time warp that several nodes may share. Attaching a part passes
 * on the transform cache clock, so a change deep in the tree marks the same kept results as stale.
 * Deletion goes through the release functions, which spare nodes still counted as someone's time
 * warp. Name records are counted too and can be shared between nodes. Copies, counts and value
 * reads walk the tree recursively, taking a node's own curve first and then its children in order.
 */
#include "animation/curvenodes/kfcurvenode.h"

#include <algorithm>
#include <new>

#include "animation/internal/kfcurvenodeutil.h"
#include "animation/curves/kfcurve.h"
#include "core/base/kasciitext.h"
#include "core/base/ktransformcache.h"
#include "core/engine/kdatatype.h"

namespace zevude_2006_11_1 {

using namespace kfcurvenode_internal;

// --- shared helpers ------------------------------------------------------------------

namespace kfcurvenode_internal {

// Each generated function looks its type up once and keeps the answer for the rest of the run,
// even a null one, so the data types must be registered before the first call.
#define ZEVUDE_CURVE_NODE_TYPE(FUNCTION, NAME)          \
  KDataType* FUNCTION() {                               \
    static KDataType* const sType = FindDataTypeByName(NAME); \
    return sType;                                       \
  }
ZEVUDE_CURVE_NODE_TYPE(LclTranslationType, "Lcl Translation")
ZEVUDE_CURVE_NODE_TYPE(LclRotationType, "Lcl Rotation")
ZEVUDE_CURVE_NODE_TYPE(LclScalingType, "Lcl Scaling")
ZEVUDE_CURVE_NODE_TYPE(NumberType, "Number")
ZEVUDE_CURVE_NODE_TYPE(TimeWarpType, "TimeWarp")
ZEVUDE_CURVE_NODE_TYPE(VisibilityType, "Visibility")
ZEVUDE_CURVE_NODE_TYPE(MatrixType, "Matrix")
ZEVUDE_CURVE_NODE_TYPE(IKReachTranslationType, "IK Reach Translation")
ZEVUDE_CURVE_NODE_TYPE(IKReachRotationType, "IK Reach Rotation")
#undef ZEVUDE_CURVE_NODE_TYPE

}  // namespace kfcurvenode_internal

KDataType* KFCurveNodeDataType(const char* pName) { return FindDataTypeByName(pName); }

// --- creation ----------------------------------------------------------------------------

KFCurveNode::KFCurveNode(const char* pName, const char* pUserName, KDataType* pDataType,
                         int pLayerType, int pLayerId)
    : mLayerId(pLayerId) {
  // The children list lives where the node itself was drawn from.
  mChildren.SetArena(KObjectArena::GetCurrent());
  mNameInfo = new (std::nothrow) KFCurveNodeNameInfo();
  if (mNameInfo) {
    mNameInfo->mName = pName ? pName : "";
    mNameInfo->mUserName = pUserName ? pUserName : "";
    mNameInfo->mDataType = pDataType;
    // This is the node's own hold on the record, given up by SetNameInfo(nullptr) in the
    // destructor.
    mNameInfo->mReferenceCount = 1;
  }
  // There are no children yet, so this only records the type: a new quaternion node does not get
  // its "W" child here.
  SetLayerType(pLayerType, nullptr);
}

KFCurveNode::KFCurveNode(KFCurveNode* pTemplate)
    : mQuaternionInterpolate(pTemplate->mQuaternionInterpolate),
      mRotationOrder(pTemplate->mRotationOrder),
      mCacheState(pTemplate->mCacheState),
      mCacheTime(pTemplate->mCacheTime) {
  for (int i = 0; i < 4; ++i) mCacheValues[i] = pTemplate->mCacheValues[i];
  mChildren.SetArena(KObjectArena::GetCurrent());
  // The record is shared, not copied: a later SetName or SetUserName on either node shows on both.
  // The curve, children, time warp and next layers of the template are not taken over here.
  SetNameInfo(pTemplate->mNameInfo);
  SetLayerType(pTemplate->mLayerType, nullptr);
}

KFCurveNode::~KFCurveNode() {
  InvalidateTransformCaches(mTransformClock);
  Clear();
  if (mParent) {
    KFCurveNode* lParent = mParent;
    mParent = nullptr;
    // A node deleted directly must leave its parent's list, or the parent would later delete it
    // again. When the parent itself lets go of the node, mParent is already null and this step is
    // skipped.
    const int lIndex = lParent->GetChildIndex(this);
    if (lIndex >= 0) lParent->mChildren.RemoveAt(lIndex);
  }
  SetNameInfo(nullptr);
}

KFCurveNode* KFCurveNodeCreate(const char* pName, KDataType* pDataType, int pLayerType,
                               int pLayerId) {
  // The null test matters: if the TimeWarp lookup found nothing, a node without a data type would
  // otherwise compare equal and lose its user name.
  const bool lTimeWarp = pDataType && pDataType == TimeWarpType();
  return new (std::nothrow)
      KFCurveNode(pName, lTimeWarp ? "" : pName, pDataType, pLayerType, pLayerId);
}

KFCurveNode* KFCurveNodeCreate(const char* pName, const char* pDataTypeName, int pLayerType,
                               int pLayerId) {
  return KFCurveNodeCreate(pName, pDataTypeName ? FindDataTypeByName(pDataTypeName) : nullptr,
                           pLayerType, pLayerId);
}

KFCurveNode* KFCurveNodeCreateFromTemplate(KFCurveNode* pTemplate) {
  return pTemplate ? new (std::nothrow) KFCurveNode(pTemplate) : nullptr;
}

void DeleteCurveObject(KFCurveNode* pNode) { delete pNode; }

void DeleteCurveObject(KFCurve* pCurve) { delete pCurve; }

// --- ownership of layers and warps ---------------------------------------------------------

void KFCurveNode::ReleaseLayer(KFCurveNode* pLayer) {
  if (!pLayer) return;
  // A layer that nodes still use as their time warp stays for them; the
  // last of them deletes it.
  if (pLayer->mReferenceCount > 0) {
    // Being its own layer owner marks the node as free-standing, which ReleaseTimeWarp requires
    // before it deletes a warp.
    pLayer->mLayerOwner = pLayer;
    return;
  }
  delete pLayer;
}

void KFCurveNode::ReleaseTimeWarp(KFCurveNode* pWarp) {
  if (!pWarp) return;
  // With two users the count goes from 2 to 1 at the first release and the warp stays; the second
  // release brings it to 0 and deletes it, provided no parent or chain holds it.
  --pWarp->mReferenceCount;
  // A warp that a tree or a chain holds dies with its holder instead.
  if (pWarp->mReferenceCount < 1 && !pWarp->mParent && pWarp->mLayerOwner == pWarp) {
    delete pWarp;
  }
}

void KFCurveNode::ReleaseChild(KFCurveNode* pChild) {
  if (!pChild) return;
  // A child still used as a time warp becomes free-standing, with no parent and itself as layer
  // owner, so the last user can delete it.
  if (pChild->mReferenceCount > 0) {
    pChild->mParent = nullptr;
    pChild->mLayerOwner = pChild;
    return;
  }
  delete pChild;
}

// --- tree ----------------------------------------------------------------------------------

void KFCurveNode::Clear() {
  InvalidateTransformCaches(mTransformClock);
  // Each child is taken out of the list and loses its parent pointer before it is released, so its
  // destructor does not search this list.
  for (int i = mChildren.GetCount() - 1; i >= 0; --i) {
    KFCurveNode* lChild = mChildren.GetAt(i);
    mChildren.RemoveAt(i);
    if (lChild) {
      lChild->mParent = nullptr;
      ReleaseChild(lChild);
    }
  }
  delete mCurve;
  mCurve = nullptr;
  // The links are cleared before their targets are released, so nothing run by those destructors
  // can follow them from this node.
  KFCurveNode* lLayer = mNextLayer;
  mNextLayer = nullptr;
  ReleaseLayer(lLayer);
  mLayerOwner = this;
  KFCurveNode* lWarp = mTimeWarp;
  mTimeWarp = nullptr;
  ReleaseTimeWarp(lWarp);
}

void KFCurveNode::SetTransformCacheClock(KTransformCacheClock* pClock) { ShareClock(pClock, 0); }

void KFCurveNode::ShareClock(KTransformCacheClock* pClock, int pDepth) {
  // What a node holds has its clock already when the node has it (every
  // attach passes it on), which also ends the walk around shared warps.
  if (mTransformClock == pClock || pDepth > 10000) return;
  // The early return above relies on a rule: whatever hangs below a node already has that node's
  // clock. Code that links a curve or node in directly must therefore pass the clock on.
  mTransformClock = pClock;
  if (mCurve) mCurve->SetTransformCacheClock(pClock);
  for (int i = 0; i < mChildren.GetCount(); ++i) mChildren.GetAt(i)->ShareClock(pClock, pDepth + 1);
  if (mNextLayer) mNextLayer->ShareClock(pClock, pDepth + 1);
  if (mTimeWarp) mTimeWarp->ShareClock(pClock, pDepth + 1);
}

KFCurve* KFCurveNode::WithClock(KFCurve* pCurve) const {
  // ShareClock does not visit a node twice for the same clock, so a curve attached later must be
  // given it here.
  if (pCurve) pCurve->SetTransformCacheClock(mTransformClock);
  return pCurve;
}

bool KFCurveNode::IsAncestorOrSelf(const KFCurveNode* pNode) const {
  for (const KFCurveNode* lNode = this; lNode; lNode = lNode->mParent) {
    if (lNode == pNode) return true;
  }
  return false;
}

int KFCurveNode::Add(KFCurveNode* pChild) {
  // Refusing ancestors keeps the tree free of loops: when A is the parent of B, adding A below B
  // gives -1.
  if (!pChild || IsAncestorOrSelf(pChild)) return -1;
  const int lExisting = GetChildIndex(pChild);
  if (lExisting >= 0) {
    // The parent pointer is set again because SetParent can change it without touching any child
    // list.
    pChild->mParent = this;
    return lExisting;
  }
  // A node has one parent: it leaves the one it had.
  if (pChild->mParent) pChild->mParent->DetachChild(pChild);
  return Append(pChild);
}

// Expects a node that is not null, has no parent and is not an ancestor; Add checks this and
// FindOrCreate passes a node it has just made. After -1 the caller still owns the node.
int KFCurveNode::Append(KFCurveNode* pChild) {
  InvalidateTransformCaches(mTransformClock);
  const int lIndex = mChildren.Add(pChild);
  if (lIndex >= 0) {
    pChild->mParent = this;
    pChild->SetTransformCacheClock(mTransformClock);
  }
  return lIndex;
}

int KFCurveNode::InsertSorted(KFCurveNode* pChild) {
  if (!pChild || IsAncestorOrSelf(pChild)) return -1;
  const int lExisting = GetChildIndex(pChild);
  if (lExisting >= 0) return lExisting;
  const char* const lName = pChild->GetName();
  const int lCount = mChildren.GetCount();
  int lIndex = lCount;
  for (int i = 0; i < lCount; ++i) {
    // Finds the first child whose name is not smaller, ignoring letter case. "B" among "a" and "C"
    // lands at index 1, a name equal to an existing one goes before it, and the largest goes to
    // the end.
    if (CompareNoCase(mChildren.GetAt(i)->GetName(), lName) >= 0) {
      lIndex = i;
      break;
    }
  }
  InvalidateTransformCaches(mTransformClock);
  const int lInserted = mChildren.InsertAt(lIndex, &pChild);
  if (lInserted >= 0) pChild->SetTransformCacheClock(mTransformClock);
  return lInserted;
}

// Only unlinks: the child is not deleted, and whoever calls this has to keep or release it.
void KFCurveNode::Remove(int pIndex) {
  KFCurveNode* lChild = Get(pIndex);
  if (!lChild) return;
  if (lChild->mParent == this) lChild->mParent = nullptr;
  InvalidateTransformCaches(mTransformClock);
  mChildren.RemoveAt(pIndex);
}

void KFCurveNode::Delete(int pIndex) {
  KFCurveNode* lChild = Get(pIndex);
  if (!lChild) return;
  // Unlinked first, because ReleaseChild may leave the node alive as a time warp, and it must not
  // stay in this list then.
  Remove(pIndex);
  ReleaseChild(lChild);
}

void KFCurveNode::DeleteChild(KFCurveNode* pChild) {
  const int lIndex = GetChildIndex(pChild);
  if (lIndex >= 0) Delete(lIndex);
}

void KFCurveNode::DetachChild(KFCurveNode* pChild) {
  const int lIndex = GetChildIndex(pChild);
  if (lIndex >= 0) Remove(lIndex);
}

int KFCurveNode::GetCount() const { return mChildren.GetCount(); }

KFCurveNode* KFCurveNode::Get(int pIndex) const {
  if (pIndex < 0 || pIndex >= mChildren.GetCount()) return nullptr;
  return mChildren.GetAt(pIndex);
}

bool KFCurveNode::IsChild(const KFCurveNode* pNode, bool pRecursive) const {
  if (!pNode) return false;
  for (int i = 0; i < mChildren.GetCount(); ++i) {
    const KFCurveNode* lChild = mChildren.GetAt(i);
    if (lChild == pNode) return true;
    if (pRecursive && lChild->IsChild(pNode, true)) return true;
  }
  return false;
}

KFCurveNode* KFCurveNode::FindChildByDataType(const KDataType* pDataType) const {
  if (!pDataType) return nullptr;
  for (int i = 0; i < mChildren.GetCount(); ++i) {
    KFCurveNode* lChild = mChildren.GetAt(i);
    if (lChild->GetDataType() == pDataType) return lChild;
  }
  return nullptr;
}

int KFCurveNode::GetChildIndex(const KFCurveNode* pNode) const {
  if (!pNode) return -1;
  for (int i = 0; i < mChildren.GetCount(); ++i) {
    if (mChildren.GetAt(i) == pNode) return i;
  }
  return -1;
}

int KFCurveNode::FindChildIndexByName(const char* pName) const {
  if (!pName) return -1;
  for (int i = 0; i < mChildren.GetCount(); ++i) {
    if (EqualNoCase(mChildren.GetAt(i)->GetName(), pName)) return i;
  }
  return -1;
}

// Changes the pointer alone; the child lists of the old and new parent stay as they are.
void KFCurveNode::SetParent(KFCurveNode* pParent) { mParent = pParent; }

KFCurveNode* KFCurveNode::GetParent() const { return mParent; }

KFCurveNode* KFCurveNode::FindOrCreate(const char* pName, bool pWithCurve) {
  if (!pName) return nullptr;
  // An unknown name gives index -1, which Get turns into null, so the child is then made.
  KFCurveNode* lChild = mChildren.GetCount() > 0 ? Get(FindChildIndexByName(pName)) : nullptr;
  if (!lChild) {
    lChild = new (std::nothrow) KFCurveNode(pName, pName, nullptr, 0, 0);
    if (!lChild) return nullptr;
    // A node just made is in no tree: it joins the children as it is.
    if (Append(lChild) < 0) {
      delete lChild;
      return nullptr;
    }
  }
  // Applies to a child that was found as well as to a new one; a curve already there is kept.
  if (pWithCurve && !lChild->mCurve) {
    InvalidateTransformCaches(mTransformClock);
    lChild->mCurve = lChild->WithClock(KFCurveCreate());
  }
  return lChild;
}

void KFCurveNode::CreateMissingCurves() {
  // Only leaves receive curves: a node with children "X", "Y" and "Z" ends up with three new
  // curves below it and none of its own.
  if (mChildren.GetCount() == 0) {
    if (!mCurve) {
      InvalidateTransformCaches(mTransformClock);
      mCurve = WithClock(KFCurveCreate());
    }
    return;
  }
  for (int i = 0; i < mChildren.GetCount(); ++i) mChildren.GetAt(i)->CreateMissingCurves();
}

// --- names -----------------------------------------------------------------------------

const char* KFCurveNode::GetName() const { return mNameInfo ? mNameInfo->mName.Buffer() : ""; }

const char* KFCurveNode::GetUserName() const {
  return mNameInfo ? mNameInfo->mUserName.Buffer() : "";
}

KDataType* KFCurveNode::GetDataType() const { return mNameInfo ? mNameInfo->mDataType : nullptr; }

void KFCurveNode::SetName(const char* pName) {
  // Lookups go by this name, so a change can alter which curves are found as the transform. No
  // lookup here uses the user name, so SetUserName leaves the clock alone.
  InvalidateTransformCaches(mTransformClock);
  if (mNameInfo) mNameInfo->mName = pName ? pName : "";
}

void KFCurveNode::SetUserName(const char* pUserName) {
  if (mNameInfo) mNameInfo->mUserName = pUserName ? pUserName : "";
}

void KFCurveNode::SetNameInfo(KFCurveNodeNameInfo* pInfo) {
  if (pInfo == mNameInfo) return;
  InvalidateTransformCaches(mTransformClock);
  // The new record is counted before the old one is let go; a record is deleted along with its
  // last user.
  if (pInfo) ++pInfo->mReferenceCount;
  KFCurveNodeNameInfo* lOld = mNameInfo;
  mNameInfo = pInfo;
  if (lOld && --lOld->mReferenceCount <= 0) delete lOld;
}

namespace {

// Whether pNode answers the one name pName of a path.
bool MatchesPathName(const KFCurveNode* pNode, const char* pName) {
  if (EqualNoCase(pNode->GetName(), pName)) return true;
  const KDataType* lType = pNode->GetDataType();
  // The short names work only as one capital letter and only on a typed node: a node of type "Lcl
  // Translation" answers "T" whatever its own name is. The first character is tested first, so
  // that an empty name is not read past its end.
  if (!lType || pName[0] == '\0' || pName[1] != '\0') return false;
  switch (pName[0]) {
    case 'T':
      return lType == LclTranslationType();
    case 'R':
      return lType == LclRotationType();
    case 'S':
      return lType == LclScalingType();
    default:
      return false;
  }
}

// The first node below pNode answering pName: each child before its subtree.
KFCurveNode* FindOneName(const KFCurveNode* pNode, const char* pName) {
  // Goes depth first, so a deep match can win over a shallow one: with children "A" (holding an
  // "X") and "X", the "X" below "A" is returned.
  for (int i = 0; i < pNode->GetCount(); ++i) {
    KFCurveNode* lChild = pNode->Get(i);
    if (MatchesPathName(lChild, pName)) return lChild;
    if (KFCurveNode* lHit = FindOneName(lChild, pName)) return lHit;
  }
  return nullptr;
}

}  // namespace

KFCurveNode* KFCurveNode::FindByName(const char* pPath) {
  if (!pPath) return nullptr;
  // Each name of the path may lie at any depth below the node found before it. For "T/X" the first
  // "T" is taken and "X" is searched below it; if that fails the result is null, without trying
  // another "T".
  KFCurveNode* lNode = this;
  const char* lStart = pPath;
  for (;;) {
    const char* lEnd = lStart;
    while (*lEnd && *lEnd != '/') ++lEnd;
    // The last name is read in place; only the names before a "/" are copied.
    if (*lEnd == '\0') return FindOneName(lNode, lStart);
    const KString lName(lStart, static_cast<int>(lEnd - lStart));
    lNode = FindOneName(lNode, lName.Buffer());
    if (!lNode) return nullptr;
    lStart = lEnd + 1;
  }
}

// Covers the whole subtree, each child before its descendants, while FindChildByDataType looks at
// direct children only.
KFCurveNode* KFCurveNode::FindByDataType(const KDataType* pDataType) {
  if (!pDataType) return nullptr;
  for (int i = 0; i < mChildren.GetCount(); ++i) {
    KFCurveNode* lChild = mChildren.GetAt(i);
    if (lChild->GetDataType() == pDataType) return lChild;
    if (KFCurveNode* lHit = lChild->FindByDataType(pDataType)) return lHit;
  }
  return nullptr;
}

bool KFCurveNode::GetTransformCurves(KFCurve* pT[3], KFCurve* pR[3], KFCurve* pS[3]) {
  struct Part {
    const char* mName;
    KDataType* mType;
    KFCurve** mCurves;
  };
  const Part kParts[] = {{"T", LclTranslationType(), pT},
                         {"R", LclRotationType(), pR},
                         {"S", LclScalingType(), pS}};
  static const char* const kAxes[] = {"X", "Y", "Z"};
  for (const Part& lPart : kParts) {
    KFCurveNode* lNode = FindByName(lPart.mName);
    if (!lNode && lPart.mType) lNode = FindByDataType(lPart.mType);
    // The arrays are filled as the search goes, so after false some entries may be set already and
    // the caller must ignore them all.
    if (!lNode) return false;
    for (int i = 0; i < 3; ++i) {
      KFCurveNode* lAxis = lNode->FindByName(kAxes[i]);
      if (!lAxis || !lAxis->mCurve) return false;
      lPart.mCurves[i] = lAxis->mCurve;
    }
  }
  return true;
}

// --- curve, warp and layers ----------------------------------------------------------------

KFCurve* KFCurveNode::SetKFCurve(KFCurve* pCurve, bool pDeleteOld) {
  // Setting the same curve must do nothing, since with pDeleteOld it would delete the curve still
  // in use. Null is also returned when the old curve was deleted or there was none; any other
  // result now belongs to the caller.
  if (pCurve == mCurve) return nullptr;
  InvalidateTransformCaches(mTransformClock);
  KFCurve* lOld = mCurve;
  mCurve = WithClock(pCurve);
  if (pDeleteOld) {
    delete lOld;
    return nullptr;
  }
  return lOld;
}

void KFCurveNode::ReplaceKFCurve(KFCurve* pCurve) { SetKFCurve(pCurve, true); }

// Follows the links leading down from a node (time warp, children, next layer) to learn whether
// pNode lies on any of them.
bool KFCurveNode::EvaluationReaches(const KFCurveNode* pNode, int pDepth) const {
  if (this == pNode) return true;
  // Deeper than any sound tree: count it as reaching, so that it is refused.
  if (pDepth > 10000) return true;
  if (mTimeWarp && mTimeWarp->EvaluationReaches(pNode, pDepth + 1)) return true;
  for (int i = 0; i < mChildren.GetCount(); ++i) {
    if (mChildren.GetAt(i)->EvaluationReaches(pNode, pDepth + 1)) return true;
  }
  return mNextLayer && mNextLayer->EvaluationReaches(pNode, pDepth + 1);
}

bool KFCurveNode::SetTimeWarp(KFCurveNode* pTimeWarp) {
  if (pTimeWarp == mTimeWarp) return true;
  // A warp that leads back to this node would make evaluation endless, so it is refused and the
  // old warp stays.
  if (pTimeWarp && pTimeWarp->EvaluationReaches(this, 0)) return false;
  InvalidateTransformCaches(mTransformClock);
  KFCurveNode* lOld = mTimeWarp;
  mTimeWarp = pTimeWarp;
  if (pTimeWarp) {
    // Counted before the old warp is released. If the old warp is the only user of the new one,
    // the count goes from 1 to 2 and back to 1; in the other order it would reach 0 and the new
    // warp would be deleted.
    ++pTimeWarp->mReferenceCount;
    pTimeWarp->SetTransformCacheClock(mTransformClock);
  }
  ReleaseTimeWarp(lOld);
  return true;
}

void KFCurveNode::SetNextLayer(KFCurveNode* pLayer, bool pDeleteOld) {
  if (pLayer == mNextLayer) return;
  // A chain that leads back to this node would never end.
  for (KFCurveNode* lNode = pLayer; lNode; lNode = lNode->mNextLayer) {
    if (lNode == this) return;
  }
  InvalidateTransformCaches(mTransformClock);
  KFCurveNode* lOld = mNextLayer;
  mNextLayer = pLayer;
  if (pLayer) pLayer->SetTransformCacheClock(mTransformClock);
  // With pDeleteOld false the old chain is merely unlinked, so the caller must already hold a
  // pointer to it, as InsertLayer does.
  if (pDeleteOld) ReleaseLayer(lOld);
}

void KFCurveNode::SetLayerType(int pLayerType, KFCurveNode* pTemplate) {
  if (pLayerType == mLayerType) return;
  const int lCount = mChildren.GetCount();
  // A rotation wants three children and a quaternion four; other types accept any count. Only two
  // changes are carried out, three children gaining "W" and a quaternion losing its fourth child.
  // With any other count just the type is recorded.
  const int lWanted = pLayerType == eKFCurveNodeLayerRotation     ? 3
                      : pLayerType == eKFCurveNodeLayerQuaternion ? 4
                                                                  : lCount;
  if (lWanted != lCount) {
    if (lCount == 3 && pLayerType == eKFCurveNodeLayerQuaternion) {
      KFCurveNode* lW = KFCurveNodeCreate("W", NumberType(), 0, mLayerId);
      if (lW) {
        if (Add(lW) < 0) {
          delete lW;
        } else {
          lW->mCurve = lW->WithClock(KFCurveCreate());
          if (pTemplate) lW->mLayerOwner = pTemplate;
        }
      }
    } else if (lCount == 4 && pLayerType == eKFCurveNodeLayerRotation &&
               mLayerType == eKFCurveNodeLayerQuaternion) {
      Delete(3);
    }
  }
  mLayerType = pLayerType;
}

// Looks from this node onwards only; layers earlier in the chain are not seen.
KFCurveNode* KFCurveNode::FindLayer(int pLayerId) {
  for (KFCurveNode* lNode = this; lNode; lNode = lNode->mNextLayer) {
    if (lNode->mLayerId == pLayerId) return lNode;
  }
  return nullptr;
}

int KFCurveNode::GetLayerIdentityValues(double* pValues) const {
  const int lCount = mChildren.GetCount() > 0 ? mChildren.GetCount() : (mCurve ? 1 : 0);
  if (mLayerType == eKFCurveNodeLayerQuaternion) {
    const int lTotal = std::max(lCount, 4);
    // The identity quaternion is 0, 0, 0, 1. At least four values are written even when there are
    // fewer children, so pValues needs room for the larger of four and the child count.
    for (int i = 0; i < lTotal; ++i) pValues[i] = i == 3 ? 1.0 : 0.0;
    return lTotal;
  }
  const double lIdentity = mLayerType == eKFCurveNodeLayerScaling ? 1.0 : 0.0;
  for (int i = 0; i < lCount; ++i) pValues[i] = lIdentity;
  return lCount;
}

KFCurveNode* KFCurveNode::CreateLayer(int pLayerId, bool pDeleteOld) {
  // Copies the node structure under the new layer id, with empty curves and no keys.
  KFCurveNode* lLayer = Copy(false, false, true, pLayerId);
  if (!lLayer) return nullptr;
  SetNextLayer(lLayer, pDeleteOld);
  // Sized for the quaternion case, which writes four values even for a node with fewer children.
  ValueBuffer lIdentity(std::max(mChildren.GetCount(), 4));
  double* lValues = lIdentity.Data();
  GetLayerIdentityValues(lValues);
  if (mCurve && lLayer->mCurve) {
    lLayer->mCurve->SetValue(static_cast<float>(lValues[0]));
    lLayer->mCurve->SetColor(mCurve->GetColor());
  }
  for (int i = 0; i < lLayer->GetCount() && i < GetCount(); ++i) {
    KFCurve* lSource = Get(i)->mCurve;
    KFCurve* lTarget = lLayer->Get(i)->mCurve;
    if (!lSource || !lTarget) continue;
    // The identity as default value lets the new layer start neutral: 1 in a scaling layer, 0 in
    // the others apart from the fourth quaternion value.
    lTarget->SetValue(static_cast<float>(lValues[i]));
    lTarget->SetColor(lSource->GetColor());
  }
  return lLayer;
}

void KFCurveNode::InsertLayer(int pLayerId) {
  if (pLayerId == mLayerId) return;
  if (!mNextLayer) {
    // Id 0 is never created as an extra layer here.
    if (pLayerId != 0) CreateLayer(pLayerId, true);
    return;
  }
  KFCurveNode* lAt = this;
  // Moves to the last layer with a smaller id, which keeps the chain ascending. For 0, 2, 5 and a
  // wanted 3 it stops at 2, and the new layer goes between 2 and 5; for a wanted 5 it also stops
  // at 2, finds 5 next and changes nothing.
  if (lAt->mLayerId < pLayerId) {
    while (lAt->mNextLayer && lAt->mNextLayer->mLayerId < pLayerId) lAt = lAt->mNextLayer;
  }
  if (KFCurveNode* lNext = lAt->mNextLayer) {
    if (lNext->mLayerId <= pLayerId) return;
    KFCurveNode* lNew = lAt->CreateLayer(pLayerId, false);
    // CreateLayer replaced the link without deleting, so the rest of the chain is hooked on behind
    // the new layer. If the copy failed, the link was never touched and lNext is still in place.
    if (lNew) lNew->mNextLayer = lNext;
    return;
  }
  lAt->CreateLayer(pLayerId, true);
}

void KFCurveNode::SyncLayersFrom(KFCurveNode* pSource, bool pMoveCurves) {
  if (!pSource || pSource == this) return;
  KFCurveNode* lSource = pSource->mNextLayer;
  if (!lSource) {
    if (mNextLayer) SetNextLayer(nullptr, true);
    return;
  }
  KFCurveNode* lCurrent = mNextLayer;
  for (;;) {
    if (!lCurrent) {
      lCurrent = CreateLayer(lSource->mLayerId, true);
    } else if (lSource->mLayerId < lCurrent->mLayerId) {
      // The rest of the chain is set aside while the missing layer is made in front of it. With
      // own layers 0, 5 and source layers 0, 2, layer 2 is inserted before 5; the copy further
      // down then finds nothing after the source's 2 and drops 5.
      KFCurveNode* lRest = mNextLayer;
      mNextLayer = nullptr;
      lCurrent = CreateLayer(lSource->mLayerId, false);
      if (lCurrent) {
        lCurrent->mNextLayer = lRest;
      } else {
        mNextLayer = lRest;
      }
    } else if (lSource->mLayerId > lCurrent->mLayerId) {
      KFCurveNode* lSuccessor = lCurrent->mNextLayer;
      // The link is cut first so that releasing this layer does not take its successors with it.
      lCurrent->mNextLayer = nullptr;
      SetNextLayer(lSuccessor, true);
      lCurrent = lSuccessor;
    }
    if (!lCurrent) return;
    if (lCurrent->mLayerId == lSource->mLayerId) {
      // CopyFrom ends in SyncLayersFrom for this pair, so the rest of both chains is handled by
      // recursion, not by this loop.
      lCurrent->CopyFrom(lSource, pMoveCurves);
      return;
    }
  }
}

void KFCurveNode::SetRotationOrder(int pOrder) {
  for (KFCurveNode* lNode = this; lNode; lNode = lNode->mNextLayer) {
    lNode->mRotationOrder = pOrder;
  }
}

void KFCurveNode::SetQuaternionInterpolate(bool pQuaternionInterpolate) {
  for (KFCurveNode* lNode = this; lNode; lNode = lNode->mNextLayer) {
    lNode->mQuaternionInterpolate = pQuaternionInterpolate;
  }
  // The mode changes interpolated results, so the evaluation cache kept at the layer owner has to
  // be reset; a node without an owner uses its own.
  KFCurveNode* lOwner = mLayerOwner ? mLayerOwner : this;
  lOwner->ResetEvaluationCache(lOwner->mLayerId, true);
}

// --- copying --------------------------------------------------------------------------------

KFCurveNode* KFCurveNode::Copy(bool pAsLayerCopy, bool pCopyKeys, bool pEmptyCurves,
                               int pLayerId) {
  KFCurveNode* lCopy = nullptr;
  // A layer copy shares this node's name record; the other kind gets its own record and layer id.
  // Neither takes over next layers or the time warp.
  if (pAsLayerCopy) {
    lCopy = KFCurveNodeCreateFromTemplate(this);
  } else {
    // The id is settled once and handed down, so children copied this way get the id of the
    // topmost node, not their own.
    if (pLayerId == -1) pLayerId = mLayerId;
    lCopy = new (std::nothrow) KFCurveNode(GetName(), GetUserName(), GetDataType(), mLayerType,
                                           pLayerId);
    if (lCopy) {
      lCopy->SetQuaternionInterpolate(mQuaternionInterpolate);
      lCopy->SetRotationOrder(mRotationOrder);
      if (pLayerId != 0) lCopy->mLayerOwner = mLayerOwner;
    }
  }
  if (!lCopy) return nullptr;
  // Keys win over empty curves when both are asked for; with neither, the copy has no curves at
  // all.
  if (mCurve && pCopyKeys) {
    lCopy->mCurve = KFCurveCreate();
    if (lCopy->mCurve) lCopy->mCurve->CopyFrom(*mCurve, true);
  } else if (mCurve && pEmptyCurves) {
    lCopy->mCurve = KFCurveCreate();
  }
  for (int i = 0; i < mChildren.GetCount(); ++i) {
    KFCurveNode* lChild = mChildren.GetAt(i)->Copy(pAsLayerCopy, pCopyKeys, pEmptyCurves, pLayerId);
    // A child that could not be added belongs to nobody and is deleted by hand; deleting lCopy
    // then removes the children already attached.
    if (!lChild || lCopy->Add(lChild) < 0) {
      delete lChild;
      delete lCopy;
      return nullptr;
    }
  }
  return lCopy;
}

KFCurveNode* KFCurveNode::Clone(bool pAsLayerCopy) { return Copy(pAsLayerCopy, true, false, -1); }

void KFCurveNode::CopyContent(KFCurveNode* pSource, bool pMoveCurves) {
  if (!pSource || pSource == this) return;
  mCacheTime = pSource->mCacheTime;
  mCacheState = pSource->mCacheState;
  for (int i = 0; i < 4; ++i) mCacheValues[i] = pSource->mCacheValues[i];
  // A source without a curve leaves the curve of this node as it is.
  if (KFCurve* lSourceCurve = pSource->mCurve) {
    if (pMoveCurves) {
      SetKFCurve(lSourceCurve, true);
      // The curve has changed hands, so the source must forget it or both nodes would delete it.
      pSource->mCurve = nullptr;
    } else if (mCurve) {
      mCurve->CopyFrom(*lSourceCurve, true);
    } else {
      InvalidateTransformCaches(mTransformClock);
      mCurve = WithClock(lSourceCurve->Copy(KTIME_MINUS_INFINITE, KTIME_INFINITE));
    }
  }
  // Must come before the children are paired, as it can change their number: three children facing
  // a quaternion source with four first gain "W", and then all four pairs are copied.
  SetLayerType(pSource->mLayerType, nullptr);
  // Children are paired by position, not by name, and surplus ones on either side are left alone.
  for (int i = 0; i < GetCount() && i < pSource->GetCount(); ++i) {
    Get(i)->CopyFrom(pSource->Get(i), pMoveCurves);
  }
}

void KFCurveNode::CopyFrom(KFCurveNode* pSource, bool pMoveCurves) {
  if (!pSource || pSource == this) return;
  // The content comes first because a layer missing here is made by copying this node's structure,
  // which must be final by then.
  CopyContent(pSource, pMoveCurves);
  SyncLayersFrom(pSource, pMoveCurves);
}

// --- keys and values ---------------------------------------------------------------------------

int KFCurveNode::KeyGetCount(bool pIncludeLayers) const {
  int lCount = mCurve ? mCurve->KeyGetCount() : 0;
  for (int i = 0; i < mChildren.GetCount(); ++i) lCount += mChildren.GetAt(i)->KeyGetCount(false);
  if (pIncludeLayers) {
    for (const KFCurveNode* lLayer = mNextLayer; lLayer; lLayer = lLayer->mNextLayer) {
      // Passing false stops each layer from adding the layers after it. With 4 keys here and
      // layers of 2 and 3 the sum is 9; passing true would count the last 3 twice and give 12.
      // Layers of children are not counted.
      lCount += lLayer->KeyGetCount(false);
    }
  }
  return lCount;
}

bool KFCurveNode::ComputeAnimationInterval(KTime& pStart, KTime& pStop) const {
  bool lFound = false;
  if (mCurve && mCurve->KeyGetCount() > 0) {
    // Only the first and the last key are read, so this relies on the keys being in time order.
    const KTime lFirst = mCurve->KeyGetTime(0);
    const KTime lLast = mCurve->KeyGetTime(mCurve->KeyGetCount() - 1);
    if (lFirst < pStart) pStart = lFirst;
    if (lLast > pStop) pStop = lLast;
    lFound = true;
  }
  for (int i = 0; i < mChildren.GetCount(); ++i) {
    // The walk goes on after a hit, since every child may still widen the interval.
    if (mChildren.GetAt(i)->ComputeAnimationInterval(pStart, pStop)) lFound = true;
  }
  if (mNextLayer && mNextLayer->ComputeAnimationInterval(pStart, pStop)) lFound = true;
  return lFound;
}

bool KFCurveNode::GetAnimationInterval(KTime& pStart, KTime& pStop) const {
  // Starts from a reversed range, so the first key found sets both ends. The caller's range is
  // then only widened: 10 to 20 with keys from 5 to 15 becomes 5 to 20. Without keys it stays
  // untouched.
  KTime lStart = KTIME_INFINITE;
  KTime lStop = KTIME_MINUS_INFINITE;
  if (!ComputeAnimationInterval(lStart, lStop)) return false;
  if (lStart < pStart) pStart = lStart;
  if (lStop > pStop) pStop = lStop;
  return true;
}

double* KFCurveNode::EvaluateCurves(double* pValues, KTime pTime, int* pLast) {
  // Returns the place after the last value written, where the next sibling continues: a node with
  // curves only in "X", "Y" and "Z" moves it by three. The array needs GetCurveCount entries;
  // layers and time warps are not applied here.
  if (mCurve) *pValues++ = mCurve->Evaluate(pTime, pLast);
  for (int i = 0; i < mChildren.GetCount(); ++i) {
    pValues = mChildren.GetAt(i)->EvaluateCurves(pValues, pTime, pLast);
  }
  return pValues;
}

double* KFCurveNode::GetDefaultValues(double* pValues) const {
  // Uses the same order as EvaluateCurves, so the entries of both arrays match one to one.
  if (mCurve) *pValues++ = mCurve->GetValue();
  for (int i = 0; i < mChildren.GetCount(); ++i) {
    pValues = mChildren.GetAt(i)->GetDefaultValues(pValues);
  }
  return pValues;
}

int KFCurveNode::GetCurveCount() const {
  int lCount = mCurve ? 1 : 0;
  for (int i = 0; i < mChildren.GetCount(); ++i) lCount += mChildren.GetAt(i)->GetCurveCount();
  return lCount;
}

int KFCurveNode::GetValueCount() const {
  int lCount = mCurve ? 1 : 0;
  // A quaternion node of layer 0 counts as three values although it can have four children, so
  // this count can differ from GetCurveCount and must not size an array for EvaluateCurves.
  if (mLayerType == eKFCurveNodeLayerQuaternion && mLayerId == 0) return lCount + 3;
  for (int i = 0; i < mChildren.GetCount(); ++i) lCount += mChildren.GetAt(i)->GetValueCount();
  return lCount;
}

}  // namespace zevude_2006_11_1
