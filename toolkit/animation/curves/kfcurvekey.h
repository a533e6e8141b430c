#ifndef ZEVUDE_ANIMATION_KFCURVEKEY_H
#define ZEVUDE_ANIMATION_KFCURVEKEY_H

#include <cstdint>
#include <cstring>

#include "core/base/ktime.h"

namespace zevude_2006_11_1 {

// Bits of the key flag word.
enum : uint32_t {
  // Interpolation to the next key (mask 0xE).
  KFCURVE_INTERPOLATION_CONSTANT = 0x00000002u,
  KFCURVE_INTERPOLATION_LINEAR = 0x00000004u,
  KFCURVE_INTERPOLATION_CUBIC = 0x00000008u,
  KFCURVE_INTERPOLATION_ALL = 0x0000000Eu,

  // On a constant key: the segment holds the next key's value.
  KFCURVE_CONSTANT_STANDARD = 0x00000000u,
  KFCURVE_CONSTANT_NEXT = 0x00000100u,
  KFCURVE_CONSTANT_ALL = 0x00000100u,

  // Tangent mode of a cubic key (mask 0xF00), and the clamp bit.
  KFCURVE_TANGENT_AUTO = 0x00000100u,
  KFCURVE_TANGENT_TCB = 0x00000200u,
  KFCURVE_TANGENT_USER = 0x00000400u,
  KFCURVE_TANGENT_BREAK = 0x00000800u,
  KFCURVE_TANGENT_AUTO_BREAK = 0x00000900u,
  KFCURVE_TANGENT_USER_BREAK = 0x00000C00u,
  KFCURVE_TANGENT_ALL = 0x00000F00u,
  KFCURVE_TANGENT_CLAMP = 0x00001000u,
  KFCURVE_TANGENT_ALL_WITH_CLAMP = 0x00001F00u,

  // Selection.
  KFCURVE_SELECT_POINT = 0x00010000u,
  KFCURVE_SELECT_LEFT = 0x00020000u,
  KFCURVE_SELECT_RIGHT = 0x00040000u,
  KFCURVE_SELECT_ALL = 0x00070000u,

  // Marks cleared whenever a key is filled by Set or SetTCB.
  KFCURVE_MARKED_FOR_MANIP = 0x00100000u,
  KFCURVE_MARKED_ALL = 0x00300000u,

  // Tangent weights: right side of this key, left side of the next key.
  KFCURVE_WEIGHTED_NONE = 0x00000000u,
  KFCURVE_WEIGHTED_RIGHT = 0x01000000u,
  KFCURVE_WEIGHTED_NEXT_LEFT = 0x02000000u,
  KFCURVE_WEIGHTED_ALL = 0x03000000u,

  // Tangent velocities: right side of this key, left side of the next key.
  KFCURVE_VELOCITY_NONE = 0x00000000u,
  KFCURVE_VELOCITY_RIGHT = 0x10000000u,
  KFCURVE_VELOCITY_NEXT_LEFT = 0x20000000u,
  KFCURVE_VELOCITY_ALL = 0x30000000u,
};

// Data slots of a key (GetDataFloat / SetDataFloat).
enum {
  KFCURVEKEY_RIGHT_SLOPE = 0,        // right derivative or right auto value
  KFCURVEKEY_NEXT_LEFT_SLOPE = 1,    // left derivative or auto value of the next key
  KFCURVEKEY_RIGHT_WEIGHT = 2,       // 16-bit, value x 9999
  KFCURVEKEY_NEXT_LEFT_WEIGHT = 3,   // 16-bit, value x 9999
  KFCURVEKEY_RIGHT_VELOCITY = 4,     // 16-bit, value x 9999
  KFCURVEKEY_NEXT_LEFT_VELOCITY = 5, // 16-bit, value x 9999
  KFCURVEKEY_TCB_TENSION = 0,        // raw slots of a TCB key
  KFCURVEKEY_TCB_CONTINUITY = 1,
  KFCURVEKEY_TCB_BIAS = 2,
};

// The default tangent weight, 1/3 (stored as 3333).
constexpr float KFCURVE_DEFAULT_WEIGHT = 1.0f / 3.0f;
// Weights are clamped into this range before they are stored.
constexpr double KFCURVE_MIN_WEIGHT = 0.00010001;
constexpr double KFCURVE_MAX_WEIGHT = 0.99;

// One key of a function curve: a value at a time, the flag word and four
// 32-bit data slots holding the tangent data. Raw slots 0 to 3 are floats;
// data slots 0 and 1 are raw slots 0 and 1, data slots 2 to 5 are the four
// signed 16-bit numbers filling raw slots 2 and 3, each holding a value times
// 9999.
//
// A slot number outside the valid range is ignored by the setters and reads
// as 0.
class KFCurveKey {
 public:
  KFCurveKey() = default;

  // Value 0, time 0, flags 0; the data slots keep their contents.
  void Init();

  // Fills the key, in this order: time, value, SetInterpolation,
  // SetTangentMode, data slots 0 and 1, the weight bits (mask 0x3000000),
  // data slots 2 to 5; then bits 0x300000 are cleared.
  void Set(KTime pTime, float pValue, uint32_t pInterpolation = KFCURVE_INTERPOLATION_CUBIC,
           uint32_t pTangentMode = KFCURVE_TANGENT_AUTO, float pData0 = 0.0f, float pData1 = 0.0f,
           uint32_t pTangentWeightMode = KFCURVE_WEIGHTED_NONE,
           float pWeight0 = KFCURVE_DEFAULT_WEIGHT, float pWeight1 = KFCURVE_DEFAULT_WEIGHT,
           float pVelocity0 = 0.0f, float pVelocity1 = 0.0f);
  // Fills a cubic TCB key: time, value, SetInterpolation(cubic),
  // SetTangentMode(TCB), raw slots 0 to 2 = tension, continuity, bias; then
  // bits 0x300000 are cleared.
  void SetTCB(KTime pTime, float pValue, float pData0 = 0.0f, float pData1 = 0.0f,
              float pData2 = 0.0f);

  // Interpolation bits (flags & 0xE).
  uint32_t GetInterpolation() const { return mFlags & KFCURVE_INTERPOLATION_ALL; }
  // Sets bits 0xE. A key becoming cubic from another interpolation first gets
  // no weight bits, weights 1/3, no velocity bits and velocities 0.
  void SetInterpolation(uint32_t pInterpolation);

  // Constant-next bit (flags & 0x100).
  uint32_t GetConstantMode() const { return mFlags & KFCURVE_CONSTANT_ALL; }
  void SetConstantMode(uint32_t pMode) {
    mFlags = (mFlags & ~KFCURVE_CONSTANT_ALL) | (pMode & KFCURVE_CONSTANT_ALL);
  }

  // Tangent mode (flags & 0xF00), or flags & 0x1F00 with the clamp bit.
  uint32_t GetTangentMode(bool pIncludeClamp = false) const {
    return mFlags & (pIncludeClamp ? KFCURVE_TANGENT_ALL_WITH_CLAMP : KFCURVE_TANGENT_ALL);
  }
  // Sets bits 0x1F00 from pMode.
  void SetTangentMode(uint32_t pMode) {
    mFlags = (mFlags & ~KFCURVE_TANGENT_ALL_WITH_CLAMP) | (pMode & KFCURVE_TANGENT_ALL_WITH_CLAMP);
  }

  // Weight bits (flags & 0x3000000); the setter takes the bits of pMask
  // (limited to 0x3000000) from pMode and keeps the rest.
  uint32_t GetTangentWeightMode() const { return mFlags & KFCURVE_WEIGHTED_ALL; }
  void SetTangentWeightMode(uint32_t pMode, uint32_t pMask = KFCURVE_WEIGHTED_ALL) {
    pMask &= KFCURVE_WEIGHTED_ALL;
    mFlags = (mFlags & ~pMask) | (pMode & pMask);
  }

  // Velocity bits (flags & 0x30000000), set like the weight bits.
  uint32_t GetTangentVelocityMode() const { return mFlags & KFCURVE_VELOCITY_ALL; }
  void SetTangentVelocityMode(uint32_t pMode, uint32_t pMask = KFCURVE_VELOCITY_ALL);

  // Selection bit 0x10000. Writing it clears bits 0x20000 and 0x40000.
  bool GetSelected() const { return (mFlags & KFCURVE_SELECT_POINT) != 0; }
  void SetSelected(bool pSelected);

  // Sets or clears the break bit 0x800.
  void SetBreak(bool pBreak);

  float GetValue() const { return mValue; }
  void SetValue(float pValue) { mValue = pValue; }
  void IncValue(float pDelta) { mValue += pDelta; }
  void MultValue(float pFactor) { mValue *= pFactor; }
  KTime GetTime() const { return mTime; }
  void SetTime(KTime pTime) { mTime = pTime; }

  // For a cubic key with tangent mode user or user break: data slots 0 and 1
  // are multiplied by pFactor. Other keys are unchanged.
  void MultDerivative(float pFactor);

  // Data slots 0 to 5. Writing slot 2 or 3 clamps the weight into
  // [0.00010001, 0.99]; slots 2 to 5 store the value times 9999 truncated
  // toward zero (velocities saturate at the 16-bit range).
  float GetDataFloat(int pSlot) const {
    return pSlot == 0 || pSlot == 1 ? GetDataRaw(pSlot) : GetScaledData(pSlot);
  }
  void SetDataFloat(int pSlot, float pValue) {
    if (pSlot == 0 || pSlot == 1) {
      SetDataRaw(pSlot, pValue);
    } else {
      SetScaledData(pSlot, pValue);
    }
  }
  // Raw slots 0 to 3 as floats.
  float GetDataRaw(int pSlot) const {
    if (pSlot < 0 || pSlot > 3) return 0.0f;
    float lValue;
    std::memcpy(&lValue, mData + pSlot * 4, sizeof(lValue));
    return lValue;
  }
  void SetDataRaw(int pSlot, float pValue) {
    if (pSlot < 0 || pSlot > 3) return;
    std::memcpy(mData + pSlot * 4, &pValue, sizeof(pValue));
  }

  // Data slot pSlot (0 to 5) as pFrom stores it, bit for bit: what
  // SetDataFloat of pFrom's value there stored, without working it out again.
  void CopyDataSlot(int pSlot, const KFCurveKey& pFrom) {
    if (pSlot == 0 || pSlot == 1) {
      std::memcpy(mData + pSlot * 4, pFrom.mData + pSlot * 4, 4);
    } else if (pSlot >= 2 && pSlot <= 5) {
      std::memcpy(mData + 8 + (pSlot - 2) * 2, pFrom.mData + 8 + (pSlot - 2) * 2, 2);
    }
  }

  // The whole flag word.
  uint32_t GetFlags() const { return mFlags; }
  void SetFlags(uint32_t pFlags) { mFlags = pFlags; }

 private:
  // GetDataFloat and SetDataFloat for the slots other than 0 and 1.
  float GetScaledData(int pSlot) const;
  void SetScaledData(int pSlot, float pValue);

  float mValue = 0.0f;
  KTime mTime;
  uint32_t mFlags = 0;
  // Four 32-bit raw slots; bytes 8 to 15 also hold four 16-bit slots.
  unsigned char mData[16] = {};
};

}  // namespace zevude_2006_11_1

#endif
