/*
 * Sets up, copies and resets one slot of a character; copying carries the slot's data but leaves
 * out mPropertyLink, which belongs to the place the slot occupies.
 */
#include "character/characters/kfbxcharacterlink.h"

namespace zevude_2006_11_1 {

KFbxCharacterLink::KFbxCharacterLink() : mRLimits(nullptr, eFbxLimitRotation) { Reset(); }

KFbxCharacterLink::KFbxCharacterLink(const KFbxCharacterLink& pOther)
    : mRLimits(nullptr, eFbxLimitRotation) {
  // Gives every field a defined value first: the assignment that follows does not touch
  // mPropertyLink, so the handle stays invalid in the copy.
  Reset();
  *this = pOther;
}

KFbxCharacterLink& KFbxCharacterLink::operator=(const KFbxCharacterLink& pOther) {
  if (&pOther == this) return *this;
  mNode = pOther.mNode;
  mTemplateName = pOther.mTemplateName;
  mOffsetT = pOther.mOffsetT;
  mOffsetR = pOther.mOffsetR;
  mOffsetS = pOther.mOffsetS;
  mParentROffset = pOther.mParentROffset;
  mHasRotSpace = pOther.mHasRotSpace;
  mRLimits = pOther.mRLimits;
  mPreRotation = pOther.mPreRotation;
  mPostRotation = pOther.mPostRotation;
  mRotOrder = pOther.mRotOrder;
  mAxisLen = pOther.mAxisLen;
  return *this;
}

KFbxCharacterLink::~KFbxCharacterLink() = default;

void KFbxCharacterLink::Reset() {
  const KgeTVector lZero(0.0, 0.0, 0.0, 1.0);
  mNode = nullptr;
  mTemplateName = "";
  mOffsetT = lZero;
  mOffsetR = lZero;
  mOffsetS = KgeTVector(1.0, 1.0, 1.0, 1.0);
  mParentROffset = lZero;
  mHasRotSpace = false;
  mRLimits.SetLimitMinActive(false, false, false);
  mRLimits.SetLimitMaxActive(false, false, false);
  // Uses mParentROffset as the zero vector, so this must come after that field has been reset
  // above.
  mRLimits.SetLimitMin(mParentROffset);
  mRLimits.SetLimitMax(mParentROffset);
  mPreRotation = lZero;
  mPostRotation = lZero;
  mRotOrder = 0;
  mAxisLen = 1.0;
  mPropertyLink = KFbxProperty();
}

}  // namespace zevude_2006_11_1
