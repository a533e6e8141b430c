#ifndef ZEVUDE_CORE_KGECOLOR_H
#define ZEVUDE_CORE_KGECOLOR_H

namespace zevude_2006_11_1 {

// pLow when pValue < pLow, else pHigh when pValue > pHigh, else pValue (so a
// NaN passes through unchanged).
double Clamp(double pValue, double pLow, double pHigh);

// Three doubles red, green, blue: the value of "ColorRGB" properties. Not
// clamped.
class KgeRGBVector {
 public:
  double red;
  double green;
  double blue;

  // (0, 0, 0).
  KgeRGBVector();
  KgeRGBVector(double pRed, double pGreen, double pBlue);
};

// Four doubles red, green, blue, alpha. The constructors, Set and assignment
// clamp every component to [0, 1] (NaN is stored unchanged), so none of them
// ever stores a finite value outside [0, 1].
class KgeRGBAVector {
 public:
  double red;
  double green;
  double blue;
  double alpha;

  // (0, 0, 0, 0).
  KgeRGBAVector();
  KgeRGBAVector(double pRed, double pGreen, double pBlue, double pAlpha);
  KgeRGBAVector(const KgeRGBAVector& pOther);
  // Goes through Set, so it clamps again.
  KgeRGBAVector& operator=(const KgeRGBAVector& pOther);

  void Set(double pRed, double pGreen, double pBlue, double pAlpha);
};

}  // namespace zevude_2006_11_1

#endif
