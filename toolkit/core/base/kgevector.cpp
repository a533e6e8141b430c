/*
 * Implements the arithmetic, comparison and indexed access of the small double vectors. For the
 * four-component type the arithmetic operators carry w along, while dot product, length,
 * normalising and equality look at x, y and z alone. Scaling, division and addition are calculated
 * in the compound operators, and the binary forms run those on a copy; subtraction builds its
 * result directly. Indexed access on both types falls back to one per-thread scratch value when
 * the index is out of range.
 */
#include "core/base/kgevector.h"

#include <cmath>
#include <limits>

#include "core/base/internal/kgecompare.h"

namespace zevude_2006_11_1 {

namespace {
// Target of out-of-range component references: reset to NaN on every use so
// that a stray read never sees an earlier stray write. One per thread, so
// that stray uses on other threads never meet it.
double& ScratchComponent() {
  thread_local double tScratch;
  tScratch = std::numeric_limits<double>::quiet_NaN();
  return tScratch;
}
}  // namespace

void KgeTVector::SetOnes() { Set(1.0, 1.0, 1.0, 1.0); }

double& KgeTVector::operator[](int pIndex) {
  switch (pIndex) {
    case 0: return x;
    case 1: return y;
    case 2: return z;
    case 3: return w;
    default: return ScratchComponent();
  }
}

const double& KgeTVector::operator[](int pIndex) const {
  // The cast only lets the non-const overload pick the component; it writes nothing to the vector,
  // so this holds for const objects too.
  return const_cast<KgeTVector&>(*this)[pIndex];
}

double KgeTVector::GetAt(int pIndex) const { return (*this)[pIndex]; }

KgeTVector& KgeTVector::operator*=(double pScale) {
  Set(x * pScale, y * pScale, z * pScale, w * pScale);
  return *this;
}

KgeTVector& KgeTVector::operator/=(double pScale) {
  Set(x / pScale, y / pScale, z / pScale, w / pScale);
  return *this;
}

KgeTVector& KgeTVector::operator+=(const KgeTVector& pOther) {
  // The four sums are evaluated as arguments before Set stores the first one, so v += v reads old
  // values throughout and doubles v.
  Set(x + pOther.x, y + pOther.y, z + pOther.z, w + pOther.w);
  return *this;
}

KgeTVector KgeTVector::operator*(double pScale) const {
  KgeTVector lResult(*this);
  return lResult *= pScale;
}

KgeTVector KgeTVector::operator/(double pScale) const {
  KgeTVector lResult(*this);
  return lResult /= pScale;
}

KgeTVector KgeTVector::operator+(const KgeTVector& pOther) const {
  KgeTVector lResult(*this);
  return lResult += pOther;
}

KgeTVector KgeTVector::operator-(const KgeTVector& pOther) const {
  return KgeTVector(x - pOther.x, y - pOther.y, z - pOther.z, w - pOther.w);
}

KgeTVector KgeTVector::operator-() const { return KgeTVector(-x, -y, -z, -w); }

double KgeTVector::DotProduct(const KgeTVector& pOther) const {
  return x * pOther.x + y * pOther.y + z * pOther.z;
}

KgeTVector KgeTVector::CrossProduct(const KgeTVector& pOther) const {
  return KgeTVector(y * pOther.z - z * pOther.y, z * pOther.x - x * pOther.z,
                    x * pOther.y - y * pOther.x, 1.0);
}

void KgeTVector::CrossProduct(KgeTVector& pOut, const KgeTVector& pOther) const {
  // The product is complete in a temporary before the assignment, which is what lets pOut alias an
  // operand.
  pOut = CrossProduct(pOther);
}

double KgeTVector::Length() const { return std::sqrt(x * x + y * y + z * z); }

void KgeTVector::Normalize() { KgeVectorNormalize3(*this, *this); }

int KgeTVector::CompareXYZ(const KgeTVector& pA, const KgeTVector& pB, double pTolerance) {
  // Copying into arrays of three leaves w out of the comparison.
  const double lA[3] = {pA.x, pA.y, pA.z};
  const double lB[3] = {pB.x, pB.y, pB.z};
  return KgeCompareDoubles(lA, lB, nullptr, 3, static_cast<int>(sizeof(lA)), pTolerance);
}

// Not transitive because of the tolerance: x values 0 and 0.8e-6 match, 0.8e-6 and 1.6e-6 match,
// but 0 and 1.6e-6 do not.
bool KgeTVector::operator==(const KgeTVector& pOther) const {
  return CompareXYZ(*this, pOther, 1e-6) == 0;
}

void KgeVectorNormalize3(KgeTVector& pDst, const KgeTVector& pSrc) {
  const double lLength = pSrc.Length();
  // Without this exit a zero vector would divide 0 by 0 and become NaN.
  if (lLength == 0.0) {
    pDst.x = pDst.y = pDst.z = 0.0;
    return;
  }
  // The quotients are finished before the first store, since writing pDst.x early would alter pSrc
  // when both are the same vector. Example: (3, 0, 4) has length 5 and becomes (0.6, 0, 0.8).
  const double lX = pSrc.x / lLength;
  const double lY = pSrc.y / lLength;
  const double lZ = pSrc.z / lLength;
  pDst.x = lX;
  pDst.y = lY;
  pDst.z = lZ;
}

void KgeVector2::Set(double pU, double pV) {
  u = pU;
  v = pV;
}

void KgeVector2::SetAt(int pIndex, double pValue) {
  if (pIndex == 0) {
    u = pValue;
  } else if (pIndex == 1) {
    v = pValue;
  }
}

double& KgeVector2::operator[](int pIndex) {
  switch (pIndex) {
    case 0: return u;
    case 1: return v;
    default: return ScratchComponent();
  }
}

const double& KgeVector2::operator[](int pIndex) const {
  return const_cast<KgeVector2&>(*this)[pIndex];
}

bool KgeVector2::operator!=(const KgeVector2& pOther) const {
  return u != pOther.u || v != pOther.v;
}

}  // namespace zevude_2006_11_1
