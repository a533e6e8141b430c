/*
 * Gives access to one kind of limit inside transform data that is either borrowed or owned. Writes
 * move the transform cache clock and then change the block of the current kind; reads go to the
 * block directly. Handing out a writable pointer also sets the shared mark, because writes made
 * through it later bypass this class.
 */
#include "scene/nodes/kfbxlimits.h"

#include "core/base/ktransformcache.h"

namespace zevude_2006_11_1 {

namespace {
// Leaves w of the destination as it was.
void StoreXYZ(KgeTVector& pTo, const KgeTVector& pFrom) {
  pTo.x = pFrom.x;
  pTo.y = pFrom.y;
  pTo.z = pFrom.z;
}
}  // namespace

// Ownership follows from pData alone and stays fixed, so the destructor frees just the data
// created here.
KFbxLimits::KFbxLimits(KFbxNodeTransformData* pData, int pKind)
    : mOwnsData(pData == nullptr),
      mData(pData ? pData : new KFbxNodeTransformData()),
      mKind(pKind),
      mSharedMark(nullptr),
      mClock(nullptr) {}

KFbxLimits::~KFbxLimits() {
  if (mOwnsData) delete mData;
}

KFbxLimits& KFbxLimits::operator=(const KFbxLimits& pOther) {
  InvalidateTransformCaches(mClock);
  // Two views may share one data object, for example translation and rotation views of one node;
  // then there is nothing to copy.
  if (mData != pOther.mData) *mData = *pOther.mData;
  return *this;
}

// Can be const because it changes only what the two pointers refer to. Either pointer may be null.
void KFbxLimits::MarkShared() const {
  if (mSharedMark) *mSharedMark = true;
  InvalidateTransformCaches(mClock);
}

KFbxNodeTransformData* KFbxLimits::GetTransformData() const {
  MarkShared();
  return mData;
}

KFbxLimitBlock* KFbxLimits::GetLimitBlock() const {
  MarkShared();
  return Block();
}

void KFbxLimits::Deactivate() {
  InvalidateTransformCaches(mClock);
  if (KFbxLimitBlock* lBlock = Block()) {
    // Clears bit 1 and the bound bits 2 to 64 in one step; the stored minimum and maximum values
    // remain.
    lBlock->SetFlags(KFbxLimitBlock::eActiveFlag | KFbxLimitBlock::eBoundFlags, false);
  }
}

void KFbxLimits::SetActive(bool pActive) {
  InvalidateTransformCaches(mClock);
  if (KFbxLimitBlock* lBlock = Block()) lBlock->SetActive(pActive);
}

bool KFbxLimits::GetActive() const {
  const KFbxLimitBlock* lBlock = Block();
  return lBlock && lBlock->IsActive();
}

void KFbxLimits::SetLimitMinActive(bool pX, bool pY, bool pZ) {
  InvalidateTransformCaches(mClock);
  if (KFbxLimitBlock* lBlock = Block()) lBlock->SetMinimumActive(pX, pY, pZ);
}

void KFbxLimits::GetLimitMinActive(bool& pX, bool& pY, bool& pZ) const {
  // The outputs are set first, so a kind without a block reports false for all three axes.
  pX = pY = pZ = false;
  if (const KFbxLimitBlock* lBlock = Block()) lBlock->GetMinimumActive(pX, pY, pZ);
}

void KFbxLimits::SetLimitMaxActive(bool pX, bool pY, bool pZ) {
  InvalidateTransformCaches(mClock);
  if (KFbxLimitBlock* lBlock = Block()) lBlock->SetMaximumActive(pX, pY, pZ);
}

void KFbxLimits::GetLimitMaxActive(bool& pX, bool& pY, bool& pZ) const {
  pX = pY = pZ = false;
  if (const KFbxLimitBlock* lBlock = Block()) lBlock->GetMaximumActive(pX, pY, pZ);
}

bool KFbxLimits::IsLimitActive() const {
  const KFbxLimitBlock* lBlock = Block();
  return lBlock && lBlock->HasBounds();
}

KgeTVector* KFbxLimits::GetBound(bool pMaximum) const {
  KFbxLimitBlock* lBlock = Block();
  if (!lBlock) return nullptr;
  return pMaximum ? &lBlock->mMaximum : &lBlock->mMinimum;
}

KgeTVector KFbxLimits::ReadBound(bool pMaximum) const {
  const KgeTVector* lBound = GetBound(pMaximum);
  // A stored bound (1, 2, 3) with w 1 is returned as (1, 2, 3, 0).
  return lBound ? KgeTVector(lBound->x, lBound->y, lBound->z, 0.0) : KgeTVector();
}

void KFbxLimits::SetLimitMin(const KgeTVector& pMin) {
  InvalidateTransformCaches(mClock);
  // Without a block the write is dropped, though the clock has already moved.
  if (KgeTVector* lBound = GetBound(false)) StoreXYZ(*lBound, pMin);
}

KgeTVector KFbxLimits::GetLimitMin() const { return ReadBound(false); }

void KFbxLimits::SetLimitMax(const KgeTVector& pMax) {
  InvalidateTransformCaches(mClock);
  if (KgeTVector* lBound = GetBound(true)) StoreXYZ(*lBound, pMax);
}

KgeTVector KFbxLimits::GetLimitMax() const { return ReadBound(true); }

}  // namespace zevude_2006_11_1
