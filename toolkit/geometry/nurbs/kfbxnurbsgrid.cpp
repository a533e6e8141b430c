/*
 * Holds the layout of a surface with two directions, each with its count, order, step, form and
 * knots, over one flat array of control points in the geometry base. Knot vectors are sized from
 * the other values through KnotCount, so setters store first and call ResizeKnots last. Derived
 * classes build their reset and copy on ResetGrid and CopyGrid.
 */
#include "geometry/nurbs/kfbxnurbsgrid.h"

#include <utility>

namespace zevude_2006_11_1 {

KFbxNurbsGrid::KFbxNurbsGrid(KZevUdeManager* pManager, const char* pName)
    : KFbxGeometry(pManager, pName) {
  ResetGrid();
}

KFbxNurbsGrid::~KFbxNurbsGrid() = default;

int KFbxNurbsGrid::KnotCount(int pCount, int pOrder, int pForm) {
  // The wide type lets large counts and orders be added without overflow; the result is then
  // clamped to 0 .. 0x7fffffff, so order -1 without points gives 0.
  long long lCount;
  switch (pForm) {
    case ePERIODIC: lCount = static_cast<long long>(pCount) + 2LL * pOrder - 1; break;
    case eCLOSED: lCount = static_cast<long long>(pOrder) + pCount + 1; break;
    default: lCount = static_cast<long long>(pOrder) + pCount; break;
  }
  if (lCount < 0) return 0;
  return lCount > 0x7fffffff ? 0x7fffffff : static_cast<int>(lCount);
}

int KFbxNurbsGrid::GetUKnotCount() const { return KnotCount(mUCount, mUOrder, mUForm); }

int KFbxNurbsGrid::GetVKnotCount() const { return KnotCount(mVCount, mVOrder, mVForm); }

void KFbxNurbsGrid::ResizeKnots() {
  // Knots that still fit keep their values and added ones are 0.
  mUKnots.resize(static_cast<size_t>(GetUKnotCount()), 0.0);
  mVKnots.resize(static_cast<size_t>(GetVKnotCount()), 0.0);
}

void KFbxNurbsGrid::SetOrder(int pUOrder, int pVOrder) {
  mUOrder = pUOrder;
  mVOrder = pVOrder;
  ResizeKnots();
}

void KFbxNurbsGrid::SetStep(int pUStep, int pVStep) {
  mUStep = pUStep;
  mVStep = pVStep;
}

void KFbxNurbsGrid::InitControlPoints(int pUCount, EForm pUForm, int pVCount, EForm pVForm) {
  // Multiplied in 64 bits: 70000 by 70000 is 4900000000, which no int can hold, and such a product
  // asks for zero points.
  const long long lPoints = static_cast<long long>(pUCount) * pVCount;
  KFbxGeometryBase::InitControlPoints(
      lPoints < 0 || lPoints > 0x7fffffff ? 0 : static_cast<int>(lPoints));
  mUCount = pUCount;
  mVCount = pVCount;
  mUForm = pUForm;
  mVForm = pVForm;
  // Emptied first so that ResizeKnots yields only zeros instead of keeping old values.
  mUKnots.clear();
  mVKnots.clear();
  ResizeKnots();
}

void KFbxNurbsGrid::SwapUV() {
  std::swap(mUOrder, mVOrder);
  std::swap(mUCount, mVCount);
  std::swap(mUStep, mVStep);
  std::swap(mUForm, mVForm);
  mUKnots.swap(mVKnots);
}

void KFbxNurbsGrid::ResetGrid() {
  mUOrder = mVOrder = mUCount = mVCount = mUStep = mVStep = 0;
  mUForm = mVForm = eOPEN;
  mUKnots.clear();
  mVKnots.clear();
  mSurfaceMode = 4;
  mApplyFlipUV = mApplyFlipLinks = false;
}

void KFbxNurbsGrid::CopyGrid(const KFbxNurbsGrid& pOther) {
  ResetGrid();
  mApplyFlipUV = pOther.mApplyFlipUV;
  mApplyFlipLinks = pOther.mApplyFlipLinks;
  mSurfaceMode = pOther.mSurfaceMode;
  SetOrder(pOther.mUOrder, pOther.mVOrder);
  SetStep(pOther.mUStep, pOther.mVStep);
  // This call is virtual, so a derived override runs as part of the copy. It needs the orders set
  // above to size the knots, and it zeroes them, which is why the knot values are assigned last.
  InitControlPoints(pOther.mUCount, pOther.mUForm, pOther.mVCount, pOther.mVForm);
  mUKnots = pOther.mUKnots;
  mVKnots = pOther.mVKnots;
}

}  // namespace zevude_2006_11_1
