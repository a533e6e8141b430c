#include "scene/nodes/kfbxlimits.h"

namespace zevude_2006_11_1 {

namespace {
void StoreXYZ(KgeTVector& pTo, const KgeTVector& pFrom) {
  pTo.x = pFrom.x;
  pTo.y = pFrom.y;
  pTo.z = pFrom.z;
}
}  // namespace

KFbxLimits::KFbxLimits(KFbxNodeTransformData* pData, int pKind)
    : mOwnsData(pData == nullptr),
      mData(pData ? pData : new KFbxNodeTransformData()),
      mKind(pKind) {}

KFbxLimits::~KFbxLimits() {
  if (mOwnsData) delete mData;
}

KFbxLimits& KFbxLimits::operator=(const KFbxLimits& pOther) {
  if (mData != pOther.mData) *mData = *pOther.mData;
  return *this;
}

KFbxLimitBlock* KFbxLimits::GetLimitBlock() const { return mData->GetLimitBlock(mKind); }

void KFbxLimits::SetActive(bool pActive) {
  if (KFbxLimitBlock* lBlock = GetLimitBlock()) lBlock->SetActive(pActive);
}

bool KFbxLimits::GetActive() const {
  const KFbxLimitBlock* lBlock = GetLimitBlock();
  return lBlock && lBlock->IsActive();
}

void KFbxLimits::SetLimitMinActive(bool pX, bool pY, bool pZ) {
  if (KFbxLimitBlock* lBlock = GetLimitBlock()) lBlock->SetMinimumActive(pX, pY, pZ);
}

void KFbxLimits::GetLimitMinActive(bool& pX, bool& pY, bool& pZ) const {
  pX = pY = pZ = false;
  if (const KFbxLimitBlock* lBlock = GetLimitBlock()) lBlock->GetMinimumActive(pX, pY, pZ);
}

void KFbxLimits::SetLimitMaxActive(bool pX, bool pY, bool pZ) {
  if (KFbxLimitBlock* lBlock = GetLimitBlock()) lBlock->SetMaximumActive(pX, pY, pZ);
}

void KFbxLimits::GetLimitMaxActive(bool& pX, bool& pY, bool& pZ) const {
  pX = pY = pZ = false;
  if (const KFbxLimitBlock* lBlock = GetLimitBlock()) lBlock->GetMaximumActive(pX, pY, pZ);
}

bool KFbxLimits::IsLimitActive() const {
  const KFbxLimitBlock* lBlock = GetLimitBlock();
  return lBlock && lBlock->HasBounds();
}

KgeTVector* KFbxLimits::GetBound(bool pMaximum) const {
  KFbxLimitBlock* lBlock = GetLimitBlock();
  if (!lBlock) return nullptr;
  return pMaximum ? &lBlock->mMaximum : &lBlock->mMinimum;
}

KgeTVector KFbxLimits::ReadBound(bool pMaximum) const {
  const KgeTVector* lBound = GetBound(pMaximum);
  return lBound ? KgeTVector(lBound->x, lBound->y, lBound->z, 0.0) : KgeTVector();
}

void KFbxLimits::SetLimitMin(const KgeTVector& pMin) {
  if (KgeTVector* lBound = GetBound(false)) StoreXYZ(*lBound, pMin);
}

KgeTVector KFbxLimits::GetLimitMin() const { return ReadBound(false); }

void KFbxLimits::SetLimitMax(const KgeTVector& pMax) {
  if (KgeTVector* lBound = GetBound(true)) StoreXYZ(*lBound, pMax);
}

KgeTVector KFbxLimits::GetLimitMax() const { return ReadBound(true); }

}  // namespace zevude_2006_11_1
