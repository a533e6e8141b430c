#ifndef ZEVUDE_CORE_KGEVECTOR_H
#define ZEVUDE_CORE_KGEVECTOR_H

namespace zevude_2006_11_1 {

// Four doubles x, y, z, w. Points and directions use x, y, z and carry w
// along; translations, Euler rotations (degrees) and scalings of nodes and
// properties are KgeTVectors. A plain value record: copied by value, never
// allocated on its own. The arithmetic does no checks (division by zero gives
// the IEEE result).
class KgeTVector {
 public:
  double x;
  double y;
  double z;
  double w;

  // (0, 0, 0, 0).
  KgeTVector() : x(0.0), y(0.0), z(0.0), w(0.0) {}
  KgeTVector(double pX, double pY, double pZ, double pW) : x(pX), y(pY), z(pZ), w(pW) {}
  KgeTVector(const KgeTVector& pOther) = default;
  KgeTVector& operator=(const KgeTVector& pOther) = default;

  void Set(double pX, double pY, double pZ, double pW) {
    x = pX;
    y = pY;
    z = pZ;
    w = pW;
  }
  // (1, 1, 1, 1), the default of scalings.
  void SetOnes();

  // Component pIndex (0 x, 1 y, 2 z, 3 w). An index outside 0..3 refers to a
  // scratch value that reads as NaN and whose writes are lost: never to
  // memory outside the vector.
  // (Out of line: inlined, the compiler of Debian 12 vectorised a loop over
  // the components of an array of vectors wrongly, rounding only z.)
  double& operator[](int pIndex);
  const double& operator[](int pIndex) const;
  // Value of component pIndex; NaN for an index outside 0..3.
  double GetAt(int pIndex) const;

  // These work on all four components.
  KgeTVector& operator*=(double pScale);
  KgeTVector& operator/=(double pScale);
  KgeTVector& operator+=(const KgeTVector& pOther);
  KgeTVector operator*(double pScale) const;
  KgeTVector operator/(double pScale) const;
  KgeTVector operator+(const KgeTVector& pOther) const;
  KgeTVector operator-(const KgeTVector& pOther) const;
  KgeTVector operator-() const;

  // x*x' + y*y' + z*z'.
  double DotProduct(const KgeTVector& pOther) const;
  // this x pOther on x, y, z; w of the result is always 1.
  KgeTVector CrossProduct(const KgeTVector& pOther) const;
  // pOut = this x pOther (w of pOut becomes 1); pOut may be this or pOther.
  void CrossProduct(KgeTVector& pOut, const KgeTVector& pOther) const;
  // sqrt(x^2 + y^2 + z^2).
  double Length() const;
  // Normalises x, y, z in place (see KgeVectorNormalize3); w is kept.
  void Normalize();

  // 0 when x, y, z of pA and pB count as equal, non-zero when they differ.
  // A non-zero pTolerance compares absolute differences (a difference equal
  // to the tolerance, or a NaN difference, counts as equal). A pTolerance of
  // exactly 0 compares the 24 stored bytes of x, y, z like memcmp and returns
  // -1 or 1 by the first differing byte (so 0.0 and -0.0 differ).
  static int CompareXYZ(const KgeTVector& pA, const KgeTVector& pB, double pTolerance);
  // CompareXYZ with tolerance 1e-6 gives 0.
  bool operator==(const KgeTVector& pOther) const;
};

// pDst.x, y, z = pSrc.x, y, z divided by their length; a zero length gives
// (0, 0, 0). pDst.w is never written. pDst may be pSrc.
void KgeVectorNormalize3(KgeTVector& pDst, const KgeTVector& pSrc);

// Two doubles u, v: a texture coordinate.
class KgeVector2 {
 public:
  double u;
  double v;

  // (0, 0).
  KgeVector2() : u(0.0), v(0.0) {}
  KgeVector2(double pU, double pV) : u(pU), v(pV) {}
  KgeVector2(const KgeVector2& pOther) = default;
  KgeVector2& operator=(const KgeVector2& pOther) = default;

  void Set(double pU, double pV);
  // Sets component pIndex (0 u, 1 v); any other index changes nothing.
  void SetAt(int pIndex, double pValue);
  // Component pIndex (0 u, 1 v). Any other index refers to a scratch value
  // that reads as NaN and whose writes are lost.
  double& operator[](int pIndex);
  const double& operator[](int pIndex) const;
  // True when u or v differ exactly (NaN differs from everything).
  bool operator!=(const KgeVector2& pOther) const;
};

}  // namespace zevude_2006_11_1

#endif
