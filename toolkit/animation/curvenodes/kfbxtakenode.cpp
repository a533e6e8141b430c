/*
 * Finds the animation curves of one take by walking named curve nodes down from the take's root.
 * The named accessors pass fixed node names or a data type to a shared look-up, which returns the
 * node's curve or records "Curve not found" and returns null. A take can start without a root: the
 * first look-up then creates it and has the owning container fill it in. Shape curves are the
 * exception, coming from a hook shared by all takes.
 */
#include "animation/curvenodes/kfbxtakenode.h"

#include "animation/internal/kfcurvenodeutil.h"
#include "animation/curves/kfcurve.h"
#include "animation/curvenodes/kfbxtakenodecontainer.h"
#include "animation/curvenodes/kfcurvenode.h"

namespace zevude_2006_11_1 {

using namespace kfcurvenode_internal;

namespace {

// Indexed by EKFbxTakeNodeError, so the strings must keep the order of the enumerators. An
// enumerator added without its string would leave a null entry here.
const char* const kTakeNodeErrors[eKFbxTakeNodeErrorCount] = {"Curve not found"};

// One hook serves the whole program; installing another replaces it, and null makes every shape
// look-up fail again.
KFbxShapeChannelHook gShapeChannelHook = nullptr;

}  // namespace

void SetTakeNodeShapeChannelHook(KFbxShapeChannelHook pHook) { gShapeChannelHook = pHook; }

KFbxShapeChannelHook GetTakeNodeShapeChannelHook() { return gShapeChannelHook; }

KFbxTakeNode::KFbxTakeNode(const char* pName)
    : mName(pName ? pName : ""),
      mRoot(KFCurveNodeCreate("Defaults", static_cast<KDataType*>(nullptr), 0, 0)),
      mPendingOwner(nullptr),
      mError(kTakeNodeErrors, eKFbxTakeNodeErrorCount) {}

KFbxTakeNode::KFbxTakeNode(const char* pName, KFbxTakeNodeContainer* pOwner)
    : mName(pName ? pName : ""),
      mRoot(nullptr),
      mPendingOwner(pOwner),
      mError(kTakeNodeErrors, eKFbxTakeNodeErrorCount) {}

// GetKFCurveNode runs before mRoot is read, so a waiting source has its tree by the time it is
// cloned. The copy starts with no owner, no clock and a fresh error state.
KFbxTakeNode::KFbxTakeNode(const KFbxTakeNode& pOther)
    : mName(pOther.mName),
      mRoot(pOther.GetKFCurveNode() ? pOther.mRoot->Clone(false) : nullptr),
      mPendingOwner(nullptr),
      mError(kTakeNodeErrors, eKFbxTakeNodeErrorCount) {}

// Reads mRoot directly, so a waiting tree is not built just to be deleted.
KFbxTakeNode::~KFbxTakeNode() { delete mRoot; }

KFCurveNode* KFbxTakeNode::MakePendingTree() const {
  KFbxTakeNodeContainer* lOwner = mPendingOwner;
  // Cleared first: what the owner does to the take while making the tree
  // sees a take whose tree stands.
  mPendingOwner = nullptr;
  // The root is stored before the owner is called, so a nested GetKFCurveNode returns this root
  // instead of starting over. If creation fails, the owner is already cleared and later calls
  // return null without another attempt.
  mRoot = KFCurveNodeCreate("Defaults", static_cast<KDataType*>(nullptr), 0, 0);
  // The clock may have been set while no root existed; it is handed over here, before the owner
  // fills the tree.
  if (mRoot) mRoot->SetTransformCacheClock(mClock);
  if (mRoot && lOwner) lOwner->MakePendingDefaultTake(const_cast<KFbxTakeNode*>(this));
  return mRoot;
}

void KFbxTakeNode::SetTransformCacheClock(KTransformCacheClock* pClock) {
  mClock = pClock;
  // Tests mRoot rather than GetKFCurveNode, so setting a clock does not force a waiting tree to be
  // made.
  if (mRoot) mRoot->SetTransformCacheClock(pClock);
}

void KFbxTakeNode::SetName(const char* pName) { mName = pName ? pName : ""; }

bool KFbxTakeNode::GetAnimationInterval(KTime& pStart, KTime& pStop) {
  // A waiting tree would be made without keys: nothing to widen.
  if (mPendingOwner) return false;
  return mRoot && mRoot->GetAnimationInterval(pStart, pStop);
}

// Shared ending of failed look-ups. A successful look-up does not reset the error, so callers
// should judge by the returned pointer, not by the last error ID.
KFCurve* KFbxTakeNode::Fail() {
  mError.SetLastErrorID(eKFbxTakeNodeCurveNotFound);
  return nullptr;
}

// A null name keeps the current node: (null, "Color") searches for "Color" straight from the root,
// and two nulls give the root itself. Once a name is missing, the remaining steps are skipped and
// null comes back.
KFCurveNode* KFbxTakeNode::FindPath(const char* pName1, const char* pName2) const {
  KFCurveNode* lNode = GetKFCurveNode();
  if (lNode && pName1) lNode = lNode->FindByName(pName1);
  if (lNode && pName2) lNode = lNode->FindByName(pName2);
  return lNode;
}

KFCurve* KFbxTakeNode::GetKFCurve(const char* pName1, const char* pName2, const char* pName3) {
  KFCurveNode* lNode = FindPath(pName1, pName2);
  if (lNode && pName3) lNode = lNode->FindByName(pName3);
  if (!lNode || !lNode->GetKFCurve()) return Fail();
  return lNode->GetKFCurve();
}

KFCurve* KFbxTakeNode::GetKFCurve(const char* pName1, const char* pName2,
                                  const char* pName3) const {
  // The cast selects the non-const overload; without it this call would recurse into itself.
  // Failures are therefore recorded for const callers too.
  return const_cast<KFbxTakeNode*>(this)->GetKFCurve(pName1, pName2, pName3);
}

KFCurve* KFbxTakeNode::GetKFCurveByDataType(const char* pName1, const char* pName2,
                                            const KDataType* pDataType) {
  KFCurveNode* lNode = FindPath(pName1, pName2);
  if (lNode) lNode = lNode->FindByDataType(pDataType);
  if (!lNode || !lNode->GetKFCurve()) return Fail();
  return lNode->GetKFCurve();
}

bool KFbxTakeNode::HasKeys(const char* pName1, const char* pName2, const char* pName3) {
  KFCurve* lCurve = GetKFCurve(pName1, pName2, pName3);
  // False covers two cases: no curve, which also sets the error, and a curve without keys, which
  // does not.
  return lCurve && lCurve->KeyGetCount() > 0;
}

bool KFbxTakeNode::HasKeysByDataType(const char* pName1, const char* pName2,
                                     const KDataType* pDataType) {
  KFCurve* lCurve = GetKFCurveByDataType(pName1, pName2, pDataType);
  return lCurve && lCurve->KeyGetCount() > 0;
}

KFCurve* KFbxTakeNode::GetShapeChannel(KFbxGeometry* pGeometry, int pShapeIndex) {
  KFCurve* lCurve =
      gShapeChannelHook && pGeometry ? gShapeChannelHook(pGeometry, this, pShapeIndex) : nullptr;
  return lCurve ? lCurve : Fail();
}

#define ZEVUDE_TAKE_CHANNEL(ACCESSOR, NAME1, NAME2, NAME3) \
  KFCurve* KFbxTakeNode::ACCESSOR() { return GetKFCurve(NAME1, NAME2, NAME3); }
// Defines both overloads; in the const one, GetKFCurve resolves to its const version.
#define ZEVUDE_TAKE_CHANNEL_CONST(ACCESSOR, NAME1, NAME2, NAME3)      \
  ZEVUDE_TAKE_CHANNEL(ACCESSOR, NAME1, NAME2, NAME3)                  \
  KFCurve* KFbxTakeNode::ACCESSOR() const { return GetKFCurve(NAME1, NAME2, NAME3); }

// These resolve in three steps, "Transform", then "T", then "X", whereas GetTranslationX looks for
// "Translation" directly from the root.
ZEVUDE_TAKE_CHANNEL(GetTransformTranslationX, "Transform", "T", "X")
ZEVUDE_TAKE_CHANNEL(GetTransformTranslationY, "Transform", "T", "Y")
ZEVUDE_TAKE_CHANNEL(GetTransformTranslationZ, "Transform", "T", "Z")
ZEVUDE_TAKE_CHANNEL(GetTransformRotationX, "Transform", "R", "X")
ZEVUDE_TAKE_CHANNEL(GetTransformRotationY, "Transform", "R", "Y")
ZEVUDE_TAKE_CHANNEL(GetTransformRotationZ, "Transform", "R", "Z")
ZEVUDE_TAKE_CHANNEL(GetTransformScalingX, "Transform", "S", "X")
ZEVUDE_TAKE_CHANNEL(GetTransformScalingY, "Transform", "S", "Y")
ZEVUDE_TAKE_CHANNEL(GetTransformScalingZ, "Transform", "S", "Z")
ZEVUDE_TAKE_CHANNEL(GetColorX, nullptr, "Color", "X")
ZEVUDE_TAKE_CHANNEL(GetColorY, nullptr, "Color", "Y")
ZEVUDE_TAKE_CHANNEL(GetColorZ, nullptr, "Color", "Z")
ZEVUDE_TAKE_CHANNEL(GetIntensity, nullptr, nullptr, "Intensity")
ZEVUDE_TAKE_CHANNEL(GetConeAngle, nullptr, nullptr, "Cone angle")
ZEVUDE_TAKE_CHANNEL(GetFog, nullptr, nullptr, "Fog")
ZEVUDE_TAKE_CHANNEL(GetFieldOfView, nullptr, nullptr, "FieldOfView")
ZEVUDE_TAKE_CHANNEL(GetFieldOfViewX, nullptr, nullptr, "FieldOfViewX")
ZEVUDE_TAKE_CHANNEL(GetFieldOfViewY, nullptr, nullptr, "FieldOfViewY")
ZEVUDE_TAKE_CHANNEL(GetFocalLength, nullptr, nullptr, "FocalLength")
ZEVUDE_TAKE_CHANNEL(GetOpticalCenterX, nullptr, nullptr, "OpticalCenterX")
ZEVUDE_TAKE_CHANNEL(GetOpticalCenterY, nullptr, nullptr, "OpticalCenterY")
ZEVUDE_TAKE_CHANNEL(GetRoll, nullptr, nullptr, "Roll")
ZEVUDE_TAKE_CHANNEL(GetTurnTable, nullptr, nullptr, "TurnTable")
ZEVUDE_TAKE_CHANNEL(GetBackgroundColorX, nullptr, "BackgroundColor", "X")
ZEVUDE_TAKE_CHANNEL(GetBackgroundColorY, nullptr, "BackgroundColor", "Y")
ZEVUDE_TAKE_CHANNEL(GetBackgroundColorZ, nullptr, "BackgroundColor", "Z")
ZEVUDE_TAKE_CHANNEL(GetCameraIndex, nullptr, nullptr, "Camera Index")
ZEVUDE_TAKE_CHANNEL_CONST(GetTranslationX, nullptr, "Translation", "X")
ZEVUDE_TAKE_CHANNEL_CONST(GetTranslationY, nullptr, "Translation", "Y")
ZEVUDE_TAKE_CHANNEL_CONST(GetTranslationZ, nullptr, "Translation", "Z")
ZEVUDE_TAKE_CHANNEL_CONST(GetRotationX, nullptr, "Rotation", "X")
ZEVUDE_TAKE_CHANNEL_CONST(GetRotationY, nullptr, "Rotation", "Y")
ZEVUDE_TAKE_CHANNEL_CONST(GetRotationZ, nullptr, "Rotation", "Z")
ZEVUDE_TAKE_CHANNEL_CONST(GetScalingX, nullptr, "Scaling", "X")
ZEVUDE_TAKE_CHANNEL_CONST(GetScalingY, nullptr, "Scaling", "Y")
ZEVUDE_TAKE_CHANNEL_CONST(GetScalingZ, nullptr, "Scaling", "Z")
ZEVUDE_TAKE_CHANNEL(GetAlpha, nullptr, nullptr, "Alpha")
ZEVUDE_TAKE_CHANNEL(GetShininess, nullptr, nullptr, "Shininess")

#undef ZEVUDE_TAKE_CHANNEL_CONST
#undef ZEVUDE_TAKE_CHANNEL

KFCurve* KFbxTakeNode::GetVisibility() {
  // With both names null the search by type starts at the root, so the node's name plays no part.
  return GetKFCurveByDataType(nullptr, nullptr, VisibilityType());
}

KFCurve* KFbxTakeNode::GetIKReachTranslation() {
  return GetKFCurveByDataType(nullptr, nullptr, IKReachTranslationType());
}

KFCurve* KFbxTakeNode::GetIKReachRotation() {
  return GetKFCurveByDataType(nullptr, nullptr, IKReachRotationType());
}

}  // namespace zevude_2006_11_1
