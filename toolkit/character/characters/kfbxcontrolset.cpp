/*
 * Holds a rig in three fixed tables, for links, effectors and auxiliary nodes, and keeps the
 * back-reference inside each held node in step with the slot that holds it. The setters share one
 * pattern: check the index, remove the old node's reference, overwrite the slot, add the new
 * node's reference. FromPlug resets the tables and refills them through those setters, while
 * ToPlug only reads them and writes property connections. ClearNodeAt goes the other way, from the
 * kind and indices of a reference back to the slot.
 */
#include "character/characters/kfbxcontrolset.h"

#include <cstring>

#include "character/characters/kfbxcharacter.h"
#include "character/characters/kfbxcontrolsetplug.h"
#include "core/model/kfbxclassregistry.h"
#include "scene/nodes/kfbxnode.h"

namespace zevude_2006_11_1 {

namespace {

// These values are stored in the nodes' back-references and switched on again in ClearNodeAt, so
// both sides must agree on them.
enum { kPlugKindLink = 1, kPlugKindEffector = 2, kPlugKindAux = 3 };

// The position of a name is its effector index, and SetDefaultPinning relies on the first five
// positions. The table must stay full: a missing entry would be a null pointer, which
// GetEffectorNodeIndex would hand to strcmp.
const char* const kEffectorNames[KFbxControlSet::kEffectorCount] = {
    "HipsEffector",
    "LeftAnkleEffector",
    "RightAnkleEffector",
    "LeftWristEffector",
    "RightWristEffector",
    "LeftKneeEffector",
    "RightKneeEffector",
    "LeftElbowEffector",
    "RightElbowEffector",
    "ChestOriginEffector",
    "ChestEndEffector",
    "LeftFootEffector",
    "RightFootEffector",
    "LeftShoulderEffector",
    "RightShoulderEffector",
    "HeadEffector",
    "LeftHipEffector",
    "RightHipEffector",
    "LeftHandEffector",
    "RightHandEffector",
    "LeftHandThumbEffector",
    "LeftHandIndexEffector",
    "LeftHandMiddleEffector",
    "LeftHandRingEffector",
    "LeftHandPinkyEffector",
    "LeftHandExtraFingerEffector",
    "RightHandThumbEffector",
    "RightHandIndexEffector",
    "RightHandMiddleEffector",
    "RightHandRingEffector",
    "RightHandPinkyEffector",
    "RightHandExtraFingerEffector",
    "LeftFootThumbEffector",
    "LeftFootIndexEffector",
    "LeftFootMiddleEffector",
    "LeftFootRingEffector",
    "LeftFootPinkyEffector",
    "LeftFootExtraFingerEffector",
    "RightFootThumbEffector",
    "RightFootIndexEffector",
    "RightFootMiddleEffector",
    "RightFootRingEffector",
    "RightFootPinkyEffector",
    "RightFootExtraFingerEffector",
};

bool InRange(int pIndex, int pCount) {
  // The cast turns a negative index into a very large number, so one comparison covers both ends.
  return static_cast<unsigned>(pIndex) < static_cast<unsigned>(pCount);
}

const KFbxClassId& NodeClass() { return KFbxNode::ClassId; }

}  // namespace

// --- links and effectors ---------------------------------------------------------

KFbxControlSetLink::KFbxControlSetLink() : mNode(nullptr) {}
KFbxControlSetLink::KFbxControlSetLink(const KFbxControlSetLink& pOther) = default;
KFbxControlSetLink& KFbxControlSetLink::operator=(const KFbxControlSetLink& pOther) = default;
KFbxControlSetLink::~KFbxControlSetLink() = default;

void KFbxControlSetLink::Reset() {
  mNode = nullptr;
  mTemplateName = "";
}

KFbxEffector::KFbxEffector() { Reset(); }

void KFbxEffector::Reset() {
  mNode = nullptr;
  mShow = true;
  mTActive = false;
  mRActive = false;
  mCandidateTActive = false;
  mCandidateRActive = false;
}

// --- control set -----------------------------------------------------------------

KFbxControlSet::KFbxControlSet()
    : mCharacter(nullptr), mType(eNone), mUseAxis(true), mLockTransform(false),
      mLock3DPick(false) {
  // Raw pointers have no constructor to null them, and Reset and SetEffectorAux treat whatever is
  // in a slot as a node whose reference must be removed.
  std::memset(mAux, 0, sizeof(mAux));
  SetDefaultPinning();
}

// With an owner set, Reset calls into every node still held, so those nodes must still be alive
// here.
KFbxControlSet::~KFbxControlSet() { Reset(); }

void KFbxControlSet::AddRef(KFbxNode* pNode, int pKind, int pIndex, int pSubIndex) const {
  if (pNode && mCharacter) pNode->AddCharacterLinkRef(mCharacter, pKind, pIndex, pSubIndex);
}

void KFbxControlSet::RemoveRef(KFbxNode* pNode, int pKind, int pIndex, int pSubIndex) const {
  // The reference is looked up under the current owner, so mCharacter must be the same one that
  // was set when AddRef ran.
  if (pNode && mCharacter) pNode->RemoveCharacterLinkRef(mCharacter, pKind, pIndex, pSubIndex);
}

// Only turns flags on, so it expects effectors that have just been set to their defaults. The hips
// get no candidate flags, and the wrists get the T flags without the R ones.
void KFbxControlSet::SetDefaultPinning() {
  // Hips, both ankles and both wrists are pinned by default.
  mEffectors[0].mTActive = mEffectors[0].mRActive = true;
  for (int i = 1; i <= 2; ++i) {
    mEffectors[i].mTActive = mEffectors[i].mRActive = true;
    mEffectors[i].mCandidateTActive = mEffectors[i].mCandidateRActive = true;
  }
  for (int i = 3; i <= 4; ++i) {
    mEffectors[i].mTActive = true;
    mEffectors[i].mCandidateTActive = true;
  }
}

void KFbxControlSet::Reset() {
  mType = eNone;
  mLockTransform = false;
  mLock3DPick = false;
  for (int i = 0; i < kLinkCount; ++i) {
    // Must come before the slot is reset, because resetting loses the pointer needed to reach the
    // node.
    RemoveRef(mLinks[i].mNode, kPlugKindLink, i, 0);
    mLinks[i].Reset();
  }
  for (int i = 0; i < kEffectorCount; ++i) {
    RemoveRef(mEffectors[i].mNode, kPlugKindEffector, i, 0);
    mEffectors[i].Reset();
    for (int j = 0; j < kAuxCount; ++j) {
      RemoveRef(mAux[i][j], kPlugKindAux, i, j);
      mAux[i][j] = nullptr;
    }
  }
  // Has to come last, since the loop above cleared the pinning flags of every effector.
  SetDefaultPinning();
}

bool KFbxControlSet::SetControlSetLink(int pIndex, const KFbxControlSetLink& pLink) {
  if (!InRange(pIndex, kLinkCount)) return false;
  // Removing before adding means that storing the same node again ends with its reference in
  // place.
  RemoveRef(mLinks[pIndex].mNode, kPlugKindLink, pIndex, 0);
  // A link with a template name but no node is not empty: it is stored, and AddRef then ignores
  // the null node.
  if (pLink.IsEmpty()) {
    mLinks[pIndex].Reset();
  } else {
    mLinks[pIndex] = pLink;
    AddRef(pLink.mNode, kPlugKindLink, pIndex, 0);
  }
  return true;
}

bool KFbxControlSet::GetControlSetLink(int pIndex, KFbxControlSetLink* pLink) const {
  if (!InRange(pIndex, kLinkCount) || mLinks[pIndex].IsEmpty()) return false;
  if (pLink) *pLink = mLinks[pIndex];
  return true;
}

bool KFbxControlSet::SetEffector(int pIndex, const KFbxEffector& pEffector) {
  if (!InRange(pIndex, kEffectorCount)) return false;
  RemoveRef(mEffectors[pIndex].mNode, kPlugKindEffector, pIndex, 0);
  if (!pEffector.mNode) {
    // The flags passed in are dropped, and the default pinning is not restored: slot 0 ends with
    // mTActive false, unlike after a full Reset.
    mEffectors[pIndex].Reset();
  } else {
    mEffectors[pIndex] = pEffector;
    AddRef(pEffector.mNode, kPlugKindEffector, pIndex, 0);
  }
  return true;
}

bool KFbxControlSet::GetEffector(int pIndex, KFbxEffector* pEffector) const {
  if (!InRange(pIndex, kEffectorCount) || !mEffectors[pIndex].mNode) return false;
  if (pEffector) *pEffector = mEffectors[pIndex];
  return true;
}

const KFbxEffector* KFbxControlSet::GetEffectorSlot(int pIndex) const {
  // Points into the control set's own array, so later changes to the slot show through it and it
  // must not outlive the control set.
  return InRange(pIndex, kEffectorCount) ? &mEffectors[pIndex] : nullptr;
}

bool KFbxControlSet::SetEffectorAux(int pIndex, KFbxNode* pNode, int pAuxIndex) {
  // Auxiliary indices start at 1 but the array starts at 0: 1 maps to 0 and 14 to 13, while 0
  // becomes -1 and 15 becomes 14, both rejected.
  if (!InRange(pIndex, kEffectorCount) || !InRange(pAuxIndex - 1, kAuxCount)) return false;
  // A reference to the array element, so the assignment below changes the table itself.
  KFbxNode*& lSlot = mAux[pIndex][pAuxIndex - 1];
  RemoveRef(lSlot, kPlugKindAux, pIndex, pAuxIndex - 1);
  lSlot = pNode;
  AddRef(pNode, kPlugKindAux, pIndex, pAuxIndex - 1);
  return true;
}

bool KFbxControlSet::GetEffectorAux(int pIndex, KFbxNode** pNode, int pAuxIndex) const {
  if (!InRange(pIndex, kEffectorCount) || !InRange(pAuxIndex - 1, kAuxCount)) return false;
  KFbxNode* lNode = mAux[pIndex][pAuxIndex - 1];
  if (!lNode) return false;
  if (pNode) *pNode = lNode;
  return true;
}

const char* KFbxControlSet::GetEffectorNodeName(int pIndex) {
  return InRange(pIndex, kEffectorCount) ? kEffectorNames[pIndex] : nullptr;
}

int KFbxControlSet::GetEffectorNodeIndex(const char* pName) {
  if (!pName) return -1;
  for (int i = 0; i < kEffectorCount; ++i) {
    if (std::strcmp(kEffectorNames[i], pName) == 0) return i;
  }
  // The index-taking methods reject -1 as out of range, so the result can be passed on to them
  // unchecked.
  return -1;
}

void KFbxControlSet::ClearNodeAt(int pKind, int pIndex, int pSubIndex) {
  switch (pKind) {
    case kPlugKindLink: {
      if (!InRange(pIndex, kLinkCount)) return;
      // Works on a copy so that the slot still holds the node when SetControlSetLink removes its
      // reference. A template name survives; without one the link is empty and the slot is reset.
      KFbxControlSetLink lLink = mLinks[pIndex];
      lLink.mNode = nullptr;
      SetControlSetLink(pIndex, lLink);
      return;
    }
    case kPlugKindEffector: {
      if (!InRange(pIndex, kEffectorCount)) return;
      // Keeps the flags: only the node goes.
      RemoveRef(mEffectors[pIndex].mNode, kPlugKindEffector, pIndex, 0);
      mEffectors[pIndex].mNode = nullptr;
      return;
    }
    case kPlugKindAux:
      // The stored sub-slot is zero-based and the setter expects 1 to 14, so sub-slot 0 is passed
      // as 1. The setter also does the range checks.
      SetEffectorAux(pIndex, nullptr, pSubIndex + 1);
      return;
    default:
      return;
  }
}

void KFbxControlSet::FromPlug(KFbxControlSetPlug* pPlug) {
  if (!pPlug) return;
  const int lType = pPlug->GetControlSetType();
  mUseAxis = pPlug->GetUseAxis();
  Reset();
  // Reset puts the type back to eNone, so it is assigned afterwards. The use axis can be set
  // earlier because Reset leaves it alone.
  mType = lType;
  for (int i = 0; i < pPlug->GetLinkPropertyCount(); ++i) {
    const KFbxProperty& lProperty = pPlug->GetLinkProperty(i);
    const int lSlot = KFbxControlSetPlug::GetPropertySlot(lProperty);
    // Only negative slots are skipped here; one that is too large is refused by the setter.
    if (lSlot < 0) continue;
    KFbxControlSetLink lLink;
    lLink.mNode = static_cast<KFbxNode*>(lProperty.GetSrcObject(NodeClass(), 0));
    SetControlSetLink(lSlot, lLink);
  }
  for (int i = 0; i < pPlug->GetEffectorPropertyCount(); ++i) {
    const KFbxProperty& lProperty = pPlug->GetEffectorProperty(i);
    const int lSlot = KFbxControlSetPlug::GetPropertySlot(lProperty);
    if (lSlot < 0) continue;
    const int lCount = lProperty.GetSrcObjectCount(NodeClass());
    for (int j = 0; j < lCount; ++j) {
      KFbxNode* lNode = static_cast<KFbxNode*>(lProperty.GetSrcObject(NodeClass(), j));
      if (j == 0) {
        // A fresh effector has no pinning, so a slot that receives a node loses its default
        // pinning, while slots without one keep what Reset gave them.
        KFbxEffector lEffector;
        lEffector.mNode = lNode;
        SetEffector(lSlot, lEffector);
      } else {
        // The source position doubles as the auxiliary index: of three sources, 0 is the effector,
        // 1 and 2 are auxiliaries 1 and 2. Position 15 and beyond is refused by the setter.
        SetEffectorAux(lSlot, lNode, j);
      }
    }
  }
}

void KFbxControlSet::ToPlug(KFbxControlSetPlug* pPlug) const {
  if (!pPlug) return;
  pPlug->SetControlSetType(mType);
  pPlug->SetUseAxis(mUseAxis);
  for (int i = 0; i < pPlug->GetLinkPropertyCount(); ++i) {
    KFbxProperty& lProperty = pPlug->GetLinkProperty(i);
    // Done before the slot is checked, so a property with no matching slot or node ends up without
    // sources.
    lProperty.DisconnectAllSrcObject();
    const int lSlot = KFbxControlSetPlug::GetPropertySlot(lProperty);
    if (InRange(lSlot, kLinkCount) && mLinks[lSlot].mNode) {
      lProperty.ConnectSrcObject(mLinks[lSlot].mNode);
    }
  }
  for (int i = 0; i < pPlug->GetEffectorPropertyCount(); ++i) {
    KFbxProperty& lProperty = pPlug->GetEffectorProperty(i);
    lProperty.DisconnectAllSrcObject();
    const int lSlot = KFbxControlSetPlug::GetPropertySlot(lProperty);
    if (!InRange(lSlot, kEffectorCount)) continue;
    // Connected ahead of the auxiliary nodes because FromPlug takes the first source as the
    // effector itself.
    if (mEffectors[lSlot].mNode) lProperty.ConnectSrcObject(mEffectors[lSlot].mNode);
    for (int j = 0; j < kAuxCount; ++j) {
      if (mAux[lSlot][j]) lProperty.ConnectSrcObject(mAux[lSlot][j]);
    }
  }
}

}  // namespace zevude_2006_11_1
