/*
 * Holds colours as doubles and limits the four-component kind to the range 0 to 1. Its value
 * constructor, copy constructor and assignment all go through Set, while the three-component kind
 * stores what it is given.
 */
#include "core/base/kgecolor.h"

namespace zevude_2006_11_1 {

double Clamp(double pValue, double pLow, double pHigh) {
  if (pValue < pLow) return pLow;
  if (pValue > pHigh) return pHigh;
  return pValue;
}

KgeRGBVector::KgeRGBVector() : red(0.0), green(0.0), blue(0.0) {}

KgeRGBVector::KgeRGBVector(double pRed, double pGreen, double pBlue)
    : red(pRed), green(pGreen), blue(pBlue) {}

KgeRGBAVector::KgeRGBAVector() : red(0.0), green(0.0), blue(0.0), alpha(0.0) {}

KgeRGBAVector::KgeRGBAVector(double pRed, double pGreen, double pBlue, double pAlpha) {
  Set(pRed, pGreen, pBlue, pAlpha);
}

KgeRGBAVector::KgeRGBAVector(const KgeRGBAVector& pOther) {
  // The members are public and can be written without Set, so a copy clamps again: a red of 1.5
  // arrives as 1.
  Set(pOther.red, pOther.green, pOther.blue, pOther.alpha);
}

KgeRGBAVector& KgeRGBAVector::operator=(const KgeRGBAVector& pOther) {
  Set(pOther.red, pOther.green, pOther.blue, pOther.alpha);
  return *this;
}

void KgeRGBAVector::Set(double pRed, double pGreen, double pBlue, double pAlpha) {
  red = Clamp(pRed, 0.0, 1.0);
  green = Clamp(pGreen, 0.0, 1.0);
  blue = Clamp(pBlue, 0.0, 1.0);
  alpha = Clamp(pAlpha, 0.0, 1.0);
}

}  // namespace zevude_2006_11_1
