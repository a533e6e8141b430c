#ifndef ZEVUDE_ANIMATION_INTERNAL_KFCURVEKEYKINDS_H
#define ZEVUDE_ANIMATION_INTERNAL_KFCURVEKEYKINDS_H

#include <cstdint>

#include "animation/curves/kfcurvekey.h"

namespace zevude_2006_11_1 {
namespace kfcurve_internal {

// Whether pKey interpolates as a cubic segment to the next key.
inline bool IsCubic(const KFCurveKey& pKey) {
  return pKey.GetInterpolation() == KFCURVE_INTERPOLATION_CUBIC;
}

// Whether the tangent mode pMode is automatic (broken or not).
inline bool IsAutoMode(uint32_t pMode) {
  return pMode == KFCURVE_TANGENT_AUTO || pMode == KFCURVE_TANGENT_AUTO_BREAK;
}

// Whether the tangent mode pMode is the user's (broken or not).
inline bool IsUserMode(uint32_t pMode) {
  return pMode == KFCURVE_TANGENT_USER || pMode == KFCURVE_TANGENT_USER_BREAK;
}

}  // namespace kfcurve_internal
}  // namespace zevude_2006_11_1

#endif
