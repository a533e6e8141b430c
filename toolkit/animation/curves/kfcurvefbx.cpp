// Function curves in FBX field files: the "Default", "KeyVer", "KeyCount",
// "Key", extrapolation and "Color" fields, written in key version 4005 and
// read in key versions 4005, 4004, 4002, 4000 and older.
#include <cmath>
#include <cstdint>
#include <limits>
#include <new>
#include <utility>
#include <vector>

#include "animation/internal/kfbxblocknames.h"
#include "animation/internal/kfcurvefbxfields.h"
#include "animation/internal/kfcurvekeykinds.h"
#include "animation/internal/kfcurvemath.h"
#include "animation/curves/kfcurve.h"
#include "core/base/kcompilersettings.h"
#include "core/model/kfbxfieldinterface.h"

namespace zevude_2006_11_1 {

using kfcurve_internal::IsCubic;

using namespace kfcurvefbx_internal;

namespace {

constexpr int kKeyVersion = 4005;

// The fewest values one key of the "Key" field takes: time, value and
// interpolation letter.
constexpr int kMinValuesPerKey = 3;

bool IsTCB(const KFCurveKey& pKey) {
  return IsCubic(pKey) && pKey.GetTangentMode() == KFCURVE_TANGENT_TCB;
}

bool IsAuto(const KFCurveKey& pKey) {
  return IsCubic(pKey) && (pKey.GetTangentMode() == KFCURVE_TANGENT_AUTO ||
                           pKey.GetTangentMode() == KFCURVE_TANGENT_AUTO_BREAK);
}

bool IsUser(const KFCurveKey& pKey) {
  return IsCubic(pKey) && (pKey.GetTangentMode() == KFCURVE_TANGENT_USER ||
                           pKey.GetTangentMode() == KFCURVE_TANGENT_USER_BREAK);
}

// Room for pCount indices in pBadKeys; false when memory runs out.
ZEVUDE_ALWAYS_INLINE
inline bool ReserveBadKeys(std::vector<int>& pBadKeys, int pCount) {
  try {
    pBadKeys.reserve(static_cast<size_t>(pCount));
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

char ExtrapolationLetter(int pMode) {
  switch (pMode) {
    case KFCURVE_EXTRAPOLATION_CONST: return 'C';
    case KFCURVE_EXTRAPOLATION_REPETITION: return 'R';
    case KFCURVE_EXTRAPOLATION_MIRROR_REPETITION: return 'M';
    case KFCURVE_EXTRAPOLATION_KEEP_SLOPE: return 'K';
    default: return '0';
  }
}

int ExtrapolationMode(char pLetter) {
  switch (pLetter) {
    case 'C': return KFCURVE_EXTRAPOLATION_CONST;
    case 'R': return KFCURVE_EXTRAPOLATION_REPETITION;
    case 'M': return KFCURVE_EXTRAPOLATION_MIRROR_REPETITION;
    case 'K': return KFCURVE_EXTRAPOLATION_KEEP_SLOPE;
    default: return 0;
  }
}

void WriteExtrapolation(KFbx& pFbx, const char* pField, int pMode, int pCount) {
  if (pMode == 0 || (pMode == KFCURVE_EXTRAPOLATION_CONST && pCount == 0)) return;
  pFbx.FieldWriteBegin(pField);
  pFbx.FieldWriteBlockBegin();
  pFbx.FieldWriteBegin("Type");
  pFbx.FieldWriteChar(ExtrapolationLetter(pMode));
  pFbx.FieldWriteEnd();
  pFbx.FieldWriteBegin("Repetition");
  pFbx.FieldWriteInt(pCount);
  pFbx.FieldWriteEnd();
  pFbx.FieldWriteBlockEnd();
  pFbx.FieldWriteEnd();
}

// The weight letter and the weights its bits name.
void WriteWeights(KFbx& pFbx, const KFCurveKey& pKey) {
  const uint32_t lBits = pKey.GetTangentWeightMode();
  const bool lRight = (lBits & KFCURVE_WEIGHTED_RIGHT) != 0;
  const bool lLeft = (lBits & KFCURVE_WEIGHTED_NEXT_LEFT) != 0;
  pFbx.FieldWriteChar(lRight ? (lLeft ? 'a' : 'r') : (lLeft ? 'l' : 'n'));
  if (lRight) pFbx.FieldWriteFloatAsDouble(pKey.GetDataFloat(KFCURVEKEY_RIGHT_WEIGHT));
  if (lLeft) pFbx.FieldWriteFloatAsDouble(pKey.GetDataFloat(KFCURVEKEY_NEXT_LEFT_WEIGHT));
}

void WriteDefault(KFbx& pFbx, float pDefault) {
  pFbx.FieldWriteBegin("Default");
  pFbx.FieldWriteFloatAsDouble(pDefault);
  pFbx.FieldWriteEnd();
}

void WriteColor(KFbx& pFbx, const float pColor[3]) {
  pFbx.FieldWriteBegin("Color");
  for (int i = 0; i < 3; ++i) pFbx.FieldWriteFloatAsDouble(pColor[i]);
  pFbx.FieldWriteEnd();
}

void WriteClamp(KFbx& pFbx, const KFCurveKey& pKey) {
  pFbx.FieldWriteChar((pKey.GetTangentMode(true) & KFCURVE_TANGENT_CLAMP) ? 'c' : 'n');
}

// What FbxStore writes for each key where the stored values alone would give
// back another curve:
// - auto-value form: the reader makes an auto key with a key before it auto break
//   when its left and right auto values do not cancel. An unbroken auto key
//   whose clamp makes a side flat does not use that side's value, so the
//   value written there is the one that cancels the other.
// - derivative form: an auto key takes the long form ('s' or 'b', with its
//   derivatives) whenever a slot the short forms would lose is not 0: the
//   key before's slot 1 (its left side), its own slot 0, or its slot 1 when
//   the next key does not come back as a user key ('a' drops it; 'd' carries
//   it as that key's left derivative). The short forms also read back
//   unbroken and without the left weight the key before holds, and 'a'
//   carries no weights. Keys in the long form come back as user keys, whose
//   left side the key before holds as a derivative, not as an auto value; the
//   key before writes it so. An auto key after a TCB key has no user form that
//   keeps its left side (a user key there takes it from its own right side,
//   or 0 as the last key; a user break key from the TCB key): it is written
//   as in the auto-value form.
class KFCurveFbxWritePlan {
 public:
  KFCurveFbxWritePlan(const KFCurve& pCurve, bool pDerivativeForm)
      : mCurve(pCurve), mDerivativeForm(pDerivativeForm) {}

  // Works the plan out; false when memory runs out.
  bool Make() {
    const size_t lCount = static_cast<size_t>(mCurve.KeyGetCount());
    try {
      mKeys.resize(lCount);
      mRightSlots.resize(lCount);
      mNextLeftSlots.resize(lCount);
      mLong.resize(lCount, 0);
      mNextIsUser.resize(lCount, 0);
    } catch (const std::bad_alloc&) {
      return false;
    }
    for (size_t i = 0; i < lCount; ++i) {
      mKeys[i] = mCurve.KeyGet(static_cast<int>(i));
      mRightSlots[i] = mKeys[i].GetDataFloat(KFCURVEKEY_RIGHT_SLOPE);
      mNextLeftSlots[i] = mKeys[i].GetDataFloat(KFCURVEKEY_NEXT_LEFT_SLOPE);
    }
    if (mDerivativeForm) {
      PlanLongForms();
    } else {
      PlanCancellingSides();
    }
    return true;
  }

  float RightSlot(int pIndex) const { return mRightSlots[At(pIndex)]; }
  float NextLeftSlot(int pIndex) const { return mNextLeftSlots[At(pIndex)]; }
  // Derivative form: the auto key is written with its derivatives.
  bool WithDerivatives(int pIndex) const { return mLong[At(pIndex)] != 0; }
  // Derivative form: the key after this one comes back as a user key.
  bool NextComesBackAsUser(int pIndex) const { return mNextIsUser[At(pIndex)] != 0; }
  // Derivative form: the auto key keeps the auto-value form.
  bool KeepsAutoValueForm(int pIndex) const {
    return pIndex > 0 && IsAuto(Key(pIndex)) && IsTCB(Key(pIndex - 1));
  }
  // The key's weights, or the left weight the key before holds for it, are
  // set.
  bool Weighted(int pIndex) const {
    return Key(pIndex).GetTangentWeightMode() != KFCURVE_WEIGHTED_NONE ||
           (pIndex > 0 && (Key(pIndex - 1).GetTangentWeightMode() & KFCURVE_WEIGHTED_NEXT_LEFT));
  }

 private:
  static size_t At(int pIndex) { return static_cast<size_t>(pIndex); }
  const KFCurveKey& Key(int pIndex) const { return mKeys[At(pIndex)]; }
  int Count() const { return static_cast<int>(mKeys.size()); }

  void PlanLongForms() {
    for (int i = Count() - 1; i >= 0; --i) {
      const KFCurveKey& lKey = Key(i);
      if (i + 1 < Count()) {
        const KFCurveKey& lNext = Key(i + 1);
        mNextIsUser[At(i)] = (IsCubic(lNext) && (lNext.GetTangentMode() & KFCURVE_TANGENT_USER)) ||
                             mLong[At(i + 1)];
      }
      mLong[At(i)] =
          IsAuto(lKey) && !KeepsAutoValueForm(i) &&
          (lKey.GetTangentMode() == KFCURVE_TANGENT_AUTO_BREAK || Weighted(i) ||
           (i > 0 && Key(i - 1).GetDataFloat(KFCURVEKEY_NEXT_LEFT_SLOPE) != 0.0f) ||
           lKey.GetDataFloat(KFCURVEKEY_RIGHT_SLOPE) != 0.0f ||
           (lKey.GetDataFloat(KFCURVEKEY_NEXT_LEFT_SLOPE) != 0.0f && !mNextIsUser[At(i)]));
    }
    for (int i = 1; i < Count(); ++i) {
      const KFCurveKey& lPrevious = Key(i - 1);
      if ((IsUser(lPrevious) || KeepsAutoValueForm(i - 1)) && WithDerivatives(i)) {
        mNextLeftSlots[At(i - 1)] = mCurve.KeyGetLeftDerivative(i);
      }
    }
  }

  void PlanCancellingSides() {
    for (int i = 1; i < Count(); ++i) {
      const KFCurveKey& lKey = Key(i);
      const KFCurveKey& lPrevious = Key(i - 1);
      if (!IsCubic(lKey) || lKey.GetTangentMode() != KFCURVE_TANGENT_AUTO || IsTCB(lPrevious)) {
        continue;
      }
      float& lPreviousNextLeft = mNextLeftSlots[At(i - 1)];
      float& lRight = mRightSlots[At(i)];
      const bool lPreviousCubic = IsCubic(lPrevious);
      const float lLeft = lPreviousCubic ? lPreviousNextLeft
                          : lPrevious.GetInterpolation() == KFCURVE_INTERPOLATION_LINEAR ? 100.0f
                                                                                          : 0.0f;
      if (std::fabs(lLeft + lRight) <= 0.001f) continue;
      bool lLeftFlat, lRightFlat;
      mCurve.KeyTestAutoClamp(i, lLeftFlat, lRightFlat);
      if (lLeftFlat && lPreviousCubic) {
        lPreviousNextLeft = -lRight;
      } else if (lRightFlat) {
        lRight = -lLeft;
      }
    }
  }

  const KFCurve& mCurve;
  const bool mDerivativeForm;
  std::vector<KFCurveKey> mKeys;
  std::vector<float> mRightSlots;
  std::vector<float> mNextLeftSlots;
  std::vector<char> mLong;
  std::vector<char> mNextIsUser;
};

}  // namespace

// Writing ------------------------------------------------------------------------

void KFCurve::FbxStoreKeyless(KFbx& pFbx, float pDefault, const float* pColor) {
  WriteDefault(pFbx, pDefault);
  if (pColor) WriteColor(pFbx, pColor);
}

bool KFCurve::FbxStore(KFbx* pFbx, bool pOnlyDefaults, bool pColor, bool pDerivativeForm) {
  if (!pFbx) return false;
  KFbx& f = *pFbx;
  if (pOnlyDefaults || mKeyCount == 0) {
    FbxStoreKeyless(f, mValue, pColor && !pOnlyDefaults ? mColor : nullptr);
    return true;
  }
  // Worked out before anything is written: without memory for it nothing is
  // written and the store fails.
  KFCurveFbxWritePlan lPlan(*this, pDerivativeForm);
  if (!lPlan.Make()) return false;
  WriteDefault(f, mValue);
  f.FieldWriteBegin("KeyVer");
  f.FieldWriteInt(kKeyVersion);
  f.FieldWriteEnd();
  f.FieldWriteBegin("KeyCount");
  f.FieldWriteInt(mKeyCount);
  f.FieldWriteEnd();

  f.FieldWriteBegin("Key");
  for (int i = 0; i < mKeyCount; ++i) {
    const KFCurveKey& lKey = KeyAt(i);
    const float lRightSlot = lPlan.RightSlot(i);
    const float lNextLeftSlot = lPlan.NextLeftSlot(i);
    f.FieldWriteTime(lKey.GetTime());
    f.FieldWriteFloatAsDouble(lKey.GetValue());
    switch (lKey.GetInterpolation()) {
      case KFCURVE_INTERPOLATION_LINEAR:
        f.FieldWriteChar('L');
        break;
      case KFCURVE_INTERPOLATION_CUBIC: {
        f.FieldWriteChar('U');
        const uint32_t lMode = lKey.GetTangentMode();
        switch (lMode) {
          case KFCURVE_TANGENT_TCB:
            f.FieldWriteChar('t');
            f.FieldWriteFloatAsDouble(lKey.GetDataRaw(KFCURVEKEY_TCB_TENSION));
            f.FieldWriteFloatAsDouble(lKey.GetDataRaw(KFCURVEKEY_TCB_CONTINUITY));
            f.FieldWriteFloatAsDouble(lKey.GetDataRaw(KFCURVEKEY_TCB_BIAS));
            break;
          case KFCURVE_TANGENT_USER:
          case KFCURVE_TANGENT_USER_BREAK:
            f.FieldWriteChar(lMode == KFCURVE_TANGENT_USER ? 's' : 'b');
            f.FieldWriteFloatAsDouble(lRightSlot);
            f.FieldWriteFloatAsDouble(lNextLeftSlot);
            WriteWeights(f, lKey);
            break;
          case KFCURVE_TANGENT_AUTO:
          case KFCURVE_TANGENT_AUTO_BREAK: {
            const bool lBreak = lMode == KFCURVE_TANGENT_AUTO_BREAK;
            if (!pDerivativeForm || lPlan.KeepsAutoValueForm(i)) {
              // 'a' carries no weights and makes the reader drop this
              // key's left weight (kept in the key before): a weighted key
              // takes the long form even with auto values 0. It reads back
              // unbroken, so auto break keys take the long form too.
              if (lRightSlot == 0.0f && lNextLeftSlot == 0.0f && !lPlan.Weighted(i) && !lBreak) {
                f.FieldWriteChar('a');
              } else {
                f.FieldWriteChar(lBreak ? 'q' : 'p');
                f.FieldWriteFloatAsDouble(lRightSlot);
                f.FieldWriteFloatAsDouble(lNextLeftSlot);
                WriteWeights(f, lKey);
              }
              WriteClamp(f, lKey);
              break;
            }
            if (lPlan.WithDerivatives(i)) {
              // The next left side as a derivative, unless the next key
              // stays an auto key (its left auto value is then 0).
              const bool lHasNext = i < mKeyCount - 1;
              f.FieldWriteChar(lBreak ? 'b' : 's');
              f.FieldWriteFloatAsDouble(KeyGetRightDerivative(i));
              f.FieldWriteFloatAsDouble(
                  lHasNext && !(IsAuto(KeyAt(i + 1)) && !lPlan.WithDerivatives(i + 1))
                      ? KeyGetLeftDerivative(i + 1)
                      : 0.0f);
              WriteWeights(f, lKey);
            } else if (lPlan.NextComesBackAsUser(i)) {
              // The next key comes back as a user key: its left side is
              // written as a derivative.
              f.FieldWriteChar('d');
              f.FieldWriteFloatAsDouble(KeyGetLeftDerivative(i + 1));
              WriteWeights(f, lKey);
              // The reader of this key version takes a clamp letter after
              // 'd' and 'a' keys, so it is written here too.
              WriteClamp(f, lKey);
            } else {
              f.FieldWriteChar('a');
              WriteClamp(f, lKey);
            }
            break;
          }
          default:
            // A tangent mode the reader has no letter for: the reader
            // expects a tangent letter (binary files take 'a' when it is
            // missing), so the key is written as a plain auto key rather
            // than leave ASCII readers one value out of step.
            f.FieldWriteChar('a');
            WriteClamp(f, lKey);
            break;
        }
        break;
      }
      default:
        // Constant keys, and keys without a known interpolation (which
        // evaluate as their own value), are written as constant.
        f.FieldWriteChar('C');
        f.FieldWriteChar(lKey.GetInterpolation() == KFCURVE_INTERPOLATION_CONSTANT &&
                                 lKey.GetConstantMode() == KFCURVE_CONSTANT_NEXT
                             ? 'n'
                             : 's');
        break;
    }
  }
  f.FieldWriteEnd();

  WriteExtrapolation(f, "Pre-Extrapolation", mPreExtrapolation, mPreExtrapolationCount);
  WriteExtrapolation(f, "Post-Extrapolation", mPostExtrapolation, mPostExtrapolationCount);

  if (pColor) WriteColor(f, mColor);
  return true;
}

// Reading ------------------------------------------------------------------------

// Reads the values of the selected "Key" field (or of pInPlace, a "Key"
// field of a block read in place) into a curve, key by key.
class KFCurveFbxReader {
 public:
  KFCurveFbxReader(KFCurve& pCurve, KFbx& pFbx, int pVersion,
                   const KFbxBlockField* pInPlace = nullptr)
      : mCurve(pCurve), mFbx(pFbx), mVersion(pVersion), mInPlace(pInPlace != nullptr) {
    if (pInPlace) mKeys = *pInPlace;
    mFreshKey.SetDataFloat(KFCURVEKEY_RIGHT_WEIGHT, KFCURVE_DEFAULT_WEIGHT);
    mFreshKey.SetDataFloat(KFCURVEKEY_NEXT_LEFT_WEIGHT, KFCURVE_DEFAULT_WEIGHT);
  }

  // Reads up to pCount keys (room for them must exist). The indices of keys
  // that could not be read or break the time order go to pBadKeys.
  void ReadKeys(int pCount, std::vector<int>& pBadKeys);

  // Removes the keys pBadKeys names (ascending indices) in one pass. A kept
  // key whose key before was dropped gets its left side back from the key
  // that held it, as KeyRemove would give it, key by key. The default value
  // stays the one read from the file even when no key is left.
  static void DropKeys(KFCurve& pCurve, const std::vector<int>& pBadKeys);

  // KFCurve::FbxRetrieve, the fields after "Default" found through pFields
  // when given.
  static bool Retrieve(KFCurve& pCurve, KFbx& pFbx, bool pOnlyDefaults, bool pColor,
                       const KFbxFoundNames* pFields);
  // The frame of every reading of a curve: callbacks off and the keys
  // cleared, then pRead (its result returned), then no event and the
  // callbacks as the caller had them.
  template <typename Read>
  static bool Reading(KFCurve& pCurve, Read pRead);
  // What FbxRetrieve reads past "Default": the keys, extrapolations and
  // color; false when memory runs out.
  static bool RetrieveKeyFields(KFCurve& pCurve, KFbx& pFbx, bool pColor,
                                const KFbxFoundNames& pFields);
  // RetrieveCurveInPlace (kfcurvefbx_internal).
  static bool RetrieveInPlace(KFCurve& pCurve, KFbx& pFbx, bool pOnlyDefaults,
                              const KFbxCurveInPlace& pFields);

 private:
  // Reads the keys of a "Key" field of pValueCount values through pReader
  // into pCurve, at most pCount (what "KeyCount" says), the indices of bad
  // keys into pBadKeys; false when memory runs out.
  static bool ReadKeyList(KFCurve& pCurve, KFCurveFbxReader& pReader, int pCount,
                          int pValueCount, std::vector<int>& pBadKeys);
  // The end of the key fields' reading: pBadKeys dropped, tangents of older
  // versions converted; false (no key kept) when memory ran out.
  static bool EndKeyFields(KFCurve& pCurve, int pVersion, const std::vector<int>& pBadKeys,
                           bool pOutOfMemory);
  // The values left are counted here rather than asked of the file for each
  // one: every value read takes exactly one.
  bool HasValue() const { return mRemain > 0; }
  // Binary values come from the file a batch at a time (a file that gives
  // none is read one value at a time from there on).
  static constexpr int kBatch = 64;
  const KFbxBinaryValue* Batched() {
    // A value left in the batch: the one test of most values.
    if (mBatchAt < mBatchCount) return &mBatch[mBatchAt];
    return Refill();
  }
  // The batch used up (or values read one at a time): the next batch.
  const KFbxBinaryValue* Refill() {
    if (!mBatched) return nullptr;
    mBatchAt = 0;
    const int lCount = mRemain < kBatch ? mRemain : kBatch;
    mBatchCount = mInPlace ? mFbx.FieldReadBlockValues(mKeys, mBatch, lCount)
                         : mFbx.FieldReadBinaryValues(mBatch, lCount);
    if (mBatchCount <= 0) {
      mBatchCount = 0;
      mBatched = false;
      return nullptr;
    }
    return &mBatch[0];
  }
  // The next value of the batch, taken; null when values are read one at a
  // time.
  const KFbxBinaryValue* TakeBatched() {
    const KFbxBinaryValue* lValue = Batched();
    if (lValue) ++mBatchAt;
    --mRemain;
    return lValue;
  }
  // In binary files: the type letter of the next value (one remains).
  char NextType() {
    const KFbxBinaryValue* lValue = Batched();
    return lValue ? lValue->mType : mFbx.FieldReadGetType();
  }
  // A binary time: 'L' ticks, any other letter seconds.
  static KTime TimeOf(const KFbxBinaryValue& pValue) {
    if (pValue.mType == 'L') return KTime(pValue.mTicks);
    KTime lTime;
    lTime.SetSecondDouble(pValue.mDouble);
    return lTime;
  }
  KTime TakeTime() {
    const KFbxBinaryValue* lValue = TakeBatched();
    return lValue ? TimeOf(*lValue) : mFbx.FieldReadTime();
  }
  double TakeDouble() {
    const KFbxBinaryValue* lValue = TakeBatched();
    return lValue ? lValue->mDouble : mFbx.FieldReadDouble();
  }
  char TakeChar() {
    const KFbxBinaryValue* lValue = TakeBatched();
    return lValue ? lValue->mChar : mFbx.FieldReadChar();
  }
  // In binary files: whether the next value exists and carries pType.
  bool NextIs(char pType) { return HasValue() && NextType() == pType; }
  // The next value as a double; false (the key is cut short) when none is
  // left.
  bool ReadDouble(float& pValue) {
    if (!HasValue()) return false;
    pValue = static_cast<float>(TakeDouble());
    return true;
  }
  bool ReadChar(char& pLetter) {
    if (!HasValue()) return false;
    pLetter = TakeChar();
    return true;
  }
  // A letter that may be left out: binary files read it only when the next
  // value is a char; pDefault when it is not there.
  char ReadOptionalLetter(char pDefault) {
    if (!HasValue()) return pDefault;
    if (mBinary && NextType() != 'C') return pDefault;
    return TakeChar();
  }

  // The weight letter and the weights it names.
  bool ReadWeights(KFCurveKey& pKey);
  void ReadClamp(KFCurveKey& pKey);
  // Drops the previous key's left weight of this key (not on a TCB key).
  void ClearPreviousLeftWeight(int pIndex);
  // The tangent part of a cubic key in the present form ('U').
  bool ReadCubicKey(int pIndex, KFCurveKey& pKey);
  // ReadCubicKey's part after an 'A' or 'a' letter (an automatic tangent).
  bool ReadAutoTangent(int pIndex, KFCurveKey& pKey);
  // The key most files hold, a time, a value, 'U' and 'a' (then the clamp
  // letter, as ReadAutoTangent reads it), when its four values are in the
  // batch: taken as the general steps of ReadKeys would take them, their
  // letters tested at once, the time through pTime. False, nothing taken,
  // for any other key.
  bool TakeAutoCubicKey(int pIndex, KFCurveKey& pKey, KTime& pTime, bool& pDone);
  // One key of ReadKeys by the general steps: its time, its interpolation
  // letter (0 when none was read), whether it is bad and whether the values
  // ran out in it.
  void ReadKey(int pIndex, KFCurveKey& pKey, KTime& pTime, char& pLetter, bool& pBad, bool& pCut);
  // The tangent part of a cubic key in the older form.
  bool ReadOlderCubicKey(int pIndex, KFCurveKey& pKey, char pLetter);

  KFCurveKey* Previous(int pIndex) { return pIndex > 0 ? &mCurve.KeyAt(pIndex - 1) : nullptr; }

  KFCurve& mCurve;
  KFbx& mFbx;
  const int mVersion;
  // The field read in place and where its values are read next.
  // Whether the keys are those of mKeys, read in place (a copy of the
  // field, whose place moves as its values are read).
  const bool mInPlace;
  KFbxBlockField mKeys;
  bool mBinary = false;
  char mTimeType = 'S';
  char mPreviousLetter = 0;
  int mRemain = 0;
  bool mBatched = false;
  int mBatchAt = 0;
  int mBatchCount = 0;
  KFbxBinaryValue mBatch[kBatch];
  // What each key starts as: an empty key with the default weights.
  KFCurveKey mFreshKey;
};

bool KFCurveFbxReader::ReadWeights(KFCurveKey& pKey) {
  const char lLetter = ReadOptionalLetter('n');
  uint32_t lBits = KFCURVE_WEIGHTED_NONE;
  if (lLetter == 'a') lBits = KFCURVE_WEIGHTED_ALL;
  if (lLetter == 'l') lBits = KFCURVE_WEIGHTED_NEXT_LEFT;
  if (lLetter == 'r') lBits = KFCURVE_WEIGHTED_RIGHT;
  pKey.SetTangentWeightMode(lBits, KFCURVE_WEIGHTED_ALL);
  float lWeight;
  if (lBits & KFCURVE_WEIGHTED_RIGHT) {
    if (!ReadDouble(lWeight)) return false;
    pKey.SetDataFloat(KFCURVEKEY_RIGHT_WEIGHT, lWeight);
  }
  if (lBits & KFCURVE_WEIGHTED_NEXT_LEFT) {
    if (!ReadDouble(lWeight)) return false;
    pKey.SetDataFloat(KFCURVEKEY_NEXT_LEFT_WEIGHT, lWeight);
  }
  return true;
}

// Inlined: it ends nearly every key.
ZEVUDE_ALWAYS_INLINE inline void KFCurveFbxReader::ReadClamp(KFCurveKey& pKey) {
  if (ReadOptionalLetter('n') == 'c') {
    pKey.SetTangentMode(pKey.GetTangentMode(true) | KFCURVE_TANGENT_CLAMP);
  }
}

void KFCurveFbxReader::ClearPreviousLeftWeight(int pIndex) {
  KFCurveKey* lPrevious = Previous(pIndex);
  // A TCB key has no weights: its bias fills the bytes of the weight slots.
  if (lPrevious && !IsTCB(*lPrevious)) {
    lPrevious->SetTangentWeightMode(KFCURVE_WEIGHTED_NONE, KFCURVE_WEIGHTED_NEXT_LEFT);
    // The default weight as the fresh key stores it.
    lPrevious->CopyDataSlot(KFCURVEKEY_NEXT_LEFT_WEIGHT, mFreshKey);
  }
}

bool KFCurveFbxReader::ReadAutoTangent(int pIndex, KFCurveKey& pKey) {
  KFCurveKey* lPrevious = Previous(pIndex);
  float lFirst = 0.0f;
  pKey.SetTangentMode(KFCURVE_TANGENT_AUTO);
    if (mVersion >= 4002) ClearPreviousLeftWeight(pIndex);
    pKey.SetDataFloat(KFCURVEKEY_NEXT_LEFT_SLOPE, 0.0f);
    pKey.SetDataFloat(KFCURVEKEY_RIGHT_SLOPE,
                      (mVersion < 4004 && lPrevious &&
                       lPrevious->GetInterpolation() == KFCURVE_INTERPOLATION_LINEAR)
                          ? -100.0f
                          : 0.0f);
    if (mVersion < 4004 && lPrevious && IsCubic(*lPrevious) &&
        (lPrevious->GetTangentMode() & KFCURVE_TANGENT_USER)) {
      lPrevious->SetDataFloat(KFCURVEKEY_NEXT_LEFT_SLOPE, 0.0f);
    }
    if (mVersion == 4000) {
      if (!ReadDouble(lFirst)) return false;
      pKey.SetDataFloat(KFCURVEKEY_NEXT_LEFT_SLOPE, lFirst);
    }
    if (mVersion >= 4005) ReadClamp(pKey);
    return true;
}

bool KFCurveFbxReader::TakeAutoCubicKey(int pIndex, KFCurveKey& pKey, KTime& pTime, bool& pDone) {
  if (mBatchCount - mBatchAt < 4) return false;
  const KFbxBinaryValue* const lValues = mBatch + mBatchAt;
  if (lValues[0].mType != mTimeType || (lValues[1].mType != 'D' && lValues[1].mType != 'F') ||
      lValues[2].mType != 'C' || lValues[2].mChar != 'U' || lValues[3].mType != 'C' ||
      (lValues[3].mChar != 'a' && lValues[3].mChar != 'A')) {
    return false;
  }
  pTime = TimeOf(lValues[0]);
  pKey.SetTime(pTime);
  pKey.SetValue(static_cast<float>(lValues[1].mDouble));
  mBatchAt += 4;
  mRemain -= 4;
  pKey.SetInterpolation(KFCURVE_INTERPOLATION_CUBIC);
  pDone = ReadAutoTangent(pIndex, pKey);
  return true;
}

bool KFCurveFbxReader::ReadCubicKey(int pIndex, KFCurveKey& pKey) {
  char lLetter = 'a';
  if (mBinary) {
    if (NextIs('C')) lLetter = TakeChar();
  } else if (!ReadChar(lLetter)) {
    return false;
  }
  KFCurveKey* lPrevious = Previous(pIndex);
  float lFirst = 0.0f, lSecond = 0.0f, lThird = 0.0f;
  switch (lLetter) {
    case 'A':
    case 'a':
      return ReadAutoTangent(pIndex, pKey);
    case 'S':
    case 's':
    case 'B':
    case 'b':
      pKey.SetTangentMode((lLetter == 'S' || lLetter == 's') ? KFCURVE_TANGENT_USER
                                                             : KFCURVE_TANGENT_USER_BREAK);
      if (!ReadDouble(lFirst) || !ReadDouble(lSecond)) return false;
      pKey.SetDataFloat(KFCURVEKEY_RIGHT_SLOPE, lFirst);
      pKey.SetDataFloat(KFCURVEKEY_NEXT_LEFT_SLOPE, lSecond);
      if (mVersion < 4000 && lPrevious && IsCubic(*lPrevious) &&
          lPrevious->GetTangentMode() == KFCURVE_TANGENT_AUTO) {
        lPrevious->SetDataFloat(KFCURVEKEY_NEXT_LEFT_SLOPE, lFirst);
      }
      if (mVersion >= 4002) return ReadWeights(pKey);
      return true;
    case 'D':
    case 'd':
      pKey.SetTangentMode(KFCURVE_TANGENT_AUTO);
      if (!ReadDouble(lFirst)) return false;
      pKey.SetDataFloat(KFCURVEKEY_NEXT_LEFT_SLOPE, lFirst);
      pKey.SetDataFloat(KFCURVEKEY_RIGHT_SLOPE, 0.0f);
      if (mVersion >= 4002) {
        ClearPreviousLeftWeight(pIndex);
        if (!ReadWeights(pKey)) return false;
      }
      if (mVersion >= 4005) ReadClamp(pKey);
      return true;
    case 'P':
    case 'p':
    case 'Q':
    case 'q': {
      const bool lBreak = lLetter == 'Q' || lLetter == 'q';
      pKey.SetTangentMode(lBreak ? KFCURVE_TANGENT_AUTO_BREAK : KFCURVE_TANGENT_AUTO);
      if (!ReadDouble(lFirst) || !ReadDouble(lSecond)) return false;
      pKey.SetDataFloat(KFCURVEKEY_RIGHT_SLOPE, lFirst);
      pKey.SetDataFloat(KFCURVEKEY_NEXT_LEFT_SLOPE, lSecond);
      if (!lBreak && lPrevious &&
          std::fabs(mCurve.KeyGetLeftAuto(pIndex, false) + mCurve.KeyGetRightAuto(pIndex, false)) >
              0.001f) {
        pKey.SetTangentMode(KFCURVE_TANGENT_AUTO_BREAK);
      }
      if (!ReadWeights(pKey)) return false;
      if (mVersion >= 4005) ReadClamp(pKey);
      return true;
    }
    case 'T':
    case 't':
      pKey.SetTangentMode(KFCURVE_TANGENT_TCB);
      if (!ReadDouble(lFirst) || !ReadDouble(lSecond) || !ReadDouble(lThird)) return false;
      pKey.SetDataRaw(KFCURVEKEY_TCB_TENSION, lFirst);
      pKey.SetDataRaw(KFCURVEKEY_TCB_CONTINUITY, lSecond);
      pKey.SetDataRaw(KFCURVEKEY_TCB_BIAS, lThird);
      return true;
    default:
      return false;
  }
}

bool KFCurveFbxReader::ReadOlderCubicKey(int pIndex, KFCurveKey& pKey, char pLetter) {
  KFCurveKey* lPrevious = Previous(pIndex);
  const bool lPreviousTcb = lPrevious && IsTCB(*lPrevious);
  float lFirst = 0.0f, lSecond = 0.0f, lThird = 0.0f;
  if (pLetter == 'T') {
    pKey.SetTangentMode(KFCURVE_TANGENT_TCB);
    if (!ReadDouble(lFirst) || !ReadDouble(lSecond) || !ReadDouble(lThird)) return false;
    pKey.SetDataRaw(KFCURVEKEY_TCB_TENSION, lFirst);
    pKey.SetDataRaw(KFCURVEKEY_TCB_CONTINUITY, lSecond);
    pKey.SetDataRaw(KFCURVEKEY_TCB_BIAS, lThird);
  } else {
    char lSecondLetter;
    if (!ReadChar(lSecondLetter)) return false;
    if (lSecondLetter == 'A' || lSecondLetter == 'a') {
      pKey.SetTangentMode(KFCURVE_TANGENT_AUTO);
    } else if (lSecondLetter == 'B' || lSecondLetter == 'b') {
      pKey.SetTangentMode(KFCURVE_TANGENT_USER_BREAK);
      if (!ReadDouble(lFirst) || !ReadDouble(lSecond)) return false;
      if (lPrevious && !lPreviousTcb) lPrevious->SetDataFloat(KFCURVEKEY_NEXT_LEFT_SLOPE, lFirst);
      pKey.SetDataFloat(KFCURVEKEY_RIGHT_SLOPE, lSecond);
    } else {
      pKey.SetTangentMode(KFCURVE_TANGENT_USER);
      if (!ReadDouble(lFirst)) return false;
      if (lPrevious && !lPreviousTcb) lPrevious->SetDataFloat(KFCURVEKEY_NEXT_LEFT_SLOPE, lFirst);
      pKey.SetDataFloat(KFCURVEKEY_RIGHT_SLOPE, lFirst);
    }
  }
  // After a 'B' key the previous key holds handle values: turn them into
  // derivatives now that this key's time and value are known.
  if (mPreviousLetter == 'B' && lPrevious) {
    const double lSeconds = kfcurve_internal::SecondsBetween(pKey.GetTime(), lPrevious->GetTime());
    if (lSeconds != 0.0) {
      const float lRight = static_cast<float>(
          (lPrevious->GetDataFloat(KFCURVEKEY_RIGHT_SLOPE) - lPrevious->GetValue()) * 3.0 /
          lSeconds);
      const float lLeft =
          pLetter == 'B'
              ? static_cast<float>((lPrevious->GetDataFloat(KFCURVEKEY_NEXT_LEFT_SLOPE) -
                                    pKey.GetValue()) *
                                   -3.0 / lSeconds)
              : 0.0f;
      lPrevious->SetDataFloat(KFCURVEKEY_RIGHT_SLOPE, lRight);
      lPrevious->SetDataFloat(KFCURVEKEY_NEXT_LEFT_SLOPE, lLeft);
    }
  }
  return true;
}

void KFCurveFbxReader::ReadKeys(int pCount, std::vector<int>& pBadKeys) {
  if (mInPlace) {
    mRemain = static_cast<int>(mKeys.mValueCount);
    mTimeType = mRemain > 0 ? mKeys.mType : 'S';
  } else {
    mRemain = mFbx.FieldReadGetRemain();
    mTimeType = mFbx.FieldReadGetType();
  }
  // ASCII files report every value as text; binary key times never are.
  mBinary = mTimeType != 'S';
  mBatched = mBinary;
  bool lHaveGoodTime = false;
  KTime lLastGoodTime;

  for (int n = 0; n < pCount && HasValue(); ++n) {
    const int lIndex = mCurve.mKeyCount++;
    KFCurveKey& lKey = mCurve.KeyAt(lIndex);
    lKey = mFreshKey;
    bool lBad = false;
    bool lCut = false;
    KTime lTime = KTIME_INFINITE;
    char lLetter = 0;
    bool lTangent = false;
    if (TakeAutoCubicKey(lIndex, lKey, lTime, lTangent)) {
      lLetter = 'U';
      if (lTime.Get() == std::numeric_limits<int64_t>::min()) lBad = true;
      if (!lTangent) {
        lBad = true;
        lCut = !HasValue();
      }
    } else {
      ReadKey(lIndex, lKey, lTime, lLetter, lBad, lCut);
    }
    if (lCut) lBad = true;
    // Keys must follow the last key that is kept, so that the curve stays in
    // time order once the bad keys are gone.
    if (!lBad && lHaveGoodTime && lTime <= lLastGoodTime) lBad = true;
    if (lBad) {
      pBadKeys.push_back(lIndex);
    } else {
      lHaveGoodTime = true;
      lLastGoodTime = lTime;
    }
    mPreviousLetter = lLetter;
  }
}

void KFCurveFbxReader::ReadKey(int pIndex, KFCurveKey& pKey, KTime& pTime, char& pLetter,
                               bool& pBad, bool& pCut) {
  // Time: binary files skip stray values up to the next one of the time's
  // type.
  if (mBinary && NextType() != mTimeType) {
    while (HasValue() && NextType() != mTimeType) TakeTime();
  }
  if (HasValue()) {
    pTime = TakeTime();
    if (pTime.Get() == std::numeric_limits<int64_t>::min()) pBad = true;
  } else {
    pBad = true;
    pCut = true;
  }
  pKey.SetTime(pTime);

  if (!pCut) {
    // Value.
    if (!HasValue()) {
      pCut = true;
    } else {
      const char lType = mBinary ? NextType() : 'S';
      const double lValue = TakeDouble();
      if (mBinary && lType != 'D' && lType != 'F') {
        pBad = true;
      } else {
        pKey.SetValue(static_cast<float>(lValue));
      }
    }
  }
  if (!pCut) {
    // Interpolation letter.
    if (mBinary && !NextIs('C')) {
      pBad = true;
      pCut = !HasValue();
    } else if (!ReadChar(pLetter)) {
      pCut = true;
    }
  }
  if (pLetter == 0) {
    // No interpolation letter (none read, or a value that is no letter).
    pBad = true;
  } else if (!pCut) {
    KFCurveKey* lPrevious = Previous(pIndex);
    const bool lPreviousAuto = lPrevious && IsCubic(*lPrevious) &&
                               (lPrevious->GetTangentMode() & KFCURVE_TANGENT_AUTO);
    switch (pLetter) {
      case 'A':
      case 'C':
      case 'Z':
        pKey.SetInterpolation(KFCURVE_INTERPOLATION_CONSTANT);
        if (mVersion >= 4004) {
          pKey.SetConstantMode(ReadOptionalLetter('s') == 'n' ? KFCURVE_CONSTANT_NEXT
                                                              : KFCURVE_CONSTANT_STANDARD);
        } else {
          pKey.SetConstantMode(KFCURVE_CONSTANT_STANDARD);
          if (lPreviousAuto) mCurve.KeySetLeftAuto(pIndex, 100.0f);
        }
        break;
      case 'L':
        pKey.SetInterpolation(KFCURVE_INTERPOLATION_LINEAR);
        if (mVersion < 4004 && lPreviousAuto) mCurve.KeySetLeftAuto(pIndex, 100.0f);
        break;
      case 'U':
        pKey.SetInterpolation(KFCURVE_INTERPOLATION_CUBIC);
        if (!ReadCubicKey(pIndex, pKey)) {
          pBad = true;
          pCut = !HasValue();
        }
        break;
      case 'B':
      case 'H':
      case 'I':
      case 'O':
      case 'R':
      case 'T':
        pKey.SetInterpolation(KFCURVE_INTERPOLATION_CUBIC);
        if (!ReadOlderCubicKey(pIndex, pKey, pLetter)) {
          pBad = true;
          pCut = !HasValue();
        }
        break;
      default:
        pBad = true;
        break;
    }
  }
}

void KFCurveFbxReader::DropKeys(KFCurve& pCurve, const std::vector<int>& pBadKeys) {
  if (pBadKeys.empty()) return;
  const int lCount = pCurve.mKeyCount;
  std::vector<bool> lDrop(static_cast<size_t>(lCount), false);
  for (int lIndex : pBadKeys) {
    if (lIndex >= 0 && lIndex < lCount) lDrop[static_cast<size_t>(lIndex)] = true;
  }
  // Left sides to hand on, read before anything moves: (new index, side). At
  // most one per bad key; the room is taken before any key moves.
  std::vector<std::pair<int, KFCurveTangentInfo>> lSides;
  lSides.reserve(pBadKeys.size());
  int lKept = 0;
  for (int i = 0; i < lCount; ++i) {
    if (lDrop[static_cast<size_t>(i)]) continue;
    if (i > 0 && lDrop[static_cast<size_t>(i - 1)] && lKept > 0) {
      lSides.emplace_back(lKept, pCurve.KeyGetLeftTangentInfo(i));
    }
    if (lKept != i) pCurve.KeyAt(lKept) = pCurve.KeyAt(i);
    ++lKept;
  }
  pCurve.mKeyCount = lKept;
  for (const auto& lSide : lSides) pCurve.KeySetLeftTangentInfo(lSide.first, lSide.second, false);
}

ZEVUDE_ALWAYS_INLINE
inline bool KFCurveFbxReader::ReadKeyList(KFCurve& pCurve, KFCurveFbxReader& pReader, int pCount,
                                   int pValueCount, std::vector<int>& pBadKeys) {
  // The count never asks for more keys than the field can hold.
  const int lMostKeys = pValueCount / kMinValuesPerKey;
  if (pCount > lMostKeys) pCount = lMostKeys;
  if (pCount <= 0) return true;
  // Room for every key to be bad, taken first: reading then allocates
  // nothing that could fail half-way.
  if (!ReserveBadKeys(pBadKeys, pCount)) return false;
  if (pCurve.EnsureKeyCapacity(pCount)) {
    pCurve.KeyModifyBegin();
    pReader.ReadKeys(pCount, pBadKeys);
    pCurve.KeyModifyEnd();
  }
  return true;
}

ZEVUDE_ALWAYS_INLINE
inline bool KFCurveFbxReader::EndKeyFields(KFCurve& pCurve, int pVersion,
                                    const std::vector<int>& pBadKeys, bool pOutOfMemory) {
  try {
    DropKeys(pCurve, pBadKeys);
  } catch (const std::bad_alloc&) {
    // No room for the one pass (it allocates before any key moves): the
    // keys go one at a time, from the last, which gives the same curve.
    for (auto lBad = pBadKeys.rbegin(); lBad != pBadKeys.rend(); ++lBad) pCurve.KeyRemove(*lBad);
  }
  if (pVersion < 4000 && pCurve.mKeyCount > 0) pCurve.ConvertOldTangents();
  if (pOutOfMemory) {
    pCurve.KeyClear();
    return false;
  }
  return true;
}

template <typename Read>
ZEVUDE_ALWAYS_INLINE
inline bool KFCurveFbxReader::Reading(KFCurve& pCurve, Read pRead) {
  // Callbacks come back as the caller had them: on, unless the caller holds
  // a modification bracket (or turned them off) around the reading.
  const bool lCallbacksWereOn = pCurve.mCallbackEnabled;
  pCurve.CallbackEnable(false);
  pCurve.KeyModifyBegin();
  pCurve.KeyClear();
  const bool lResult = pRead();
  // Reading notifies nobody.
  pCurve.ClearEvent();
  pCurve.KeyModifyEnd();
  pCurve.CallbackEnable(lCallbacksWereOn);
  return lResult;
}

ZEVUDE_ALWAYS_INLINE
inline bool KFCurveFbxReader::Retrieve(KFCurve& pCurve, KFbx& pFbx, bool pOnlyDefaults,
                                       bool pColor, const KFbxFoundNames* pFields) {
  return Reading(pCurve, [&]() {
    pCurve.SetValue(static_cast<float>(pFbx.FieldReadDouble()));
    pFbx.FieldReadEnd();
    if (pOnlyDefaults) return true;
    // The names are found here unless the channel's block found them.
    if (pFields) return RetrieveKeyFields(pCurve, pFbx, pColor, *pFields);
    const KFbxBlockNames<eCurveFieldCount> lFields(pFbx, kCurveFields);
    return RetrieveKeyFields(pCurve, pFbx, pColor, lFields.From(0));
  });
}

bool KFCurve::FbxRetrieve(KFbx* pFbx, bool pOnlyDefaults, bool pColor) {
  return pFbx && KFCurveFbxReader::Retrieve(*this, *pFbx, pOnlyDefaults, pColor, nullptr);
}

bool kfcurvefbx_internal::RetrieveCurve(KFCurve& pCurve, KFbx& pFbx, bool pOnlyDefaults,
                                        bool pColor, const KFbxFoundNames& pFields) {
  return KFCurveFbxReader::Retrieve(pCurve, pFbx, pOnlyDefaults, pColor, &pFields);
}

bool KFCurveFbxReader::RetrieveKeyFields(KFCurve& pCurve, KFbx& pFbx, bool pColor,
                                         const KFbxFoundNames& pFields) {
  const int lVersion = pFields.ReadInt(eKeyVer, 0);
  const int lCount = pFields.ReadInt(eKeyCount, 0);
  bool lOutOfMemory = false;
  std::vector<int> lBadKeys;
  if (lCount > 0 && pFields.Begin(eKey)) {
    KFCurveFbxReader lReader(pCurve, pFbx, lVersion);
    lOutOfMemory = !ReadKeyList(pCurve, lReader, lCount, pFbx.FieldReadGetRemain(), lBadKeys);
    pFbx.FieldReadEnd();
  }

  for (int lSide = 0; lSide < 2; ++lSide) {
    if (!pFields.Begin(lSide == 0 ? ePreExtrapolation : ePostExtrapolation)) continue;
    if (pFbx.FieldReadBlockBegin()) {
      const int lMode = ExtrapolationMode(pFbx.FieldReadChar("Type", '0'));
      const int lRepetition = pFbx.FieldReadInt("Repetition", 0);
      pFbx.FieldReadBlockEnd();
      if (lSide == 0) {
        pCurve.SetPreExtrapolation(lMode);
        pCurve.SetPreExtrapolationCount(lRepetition);
      } else {
        pCurve.SetPostExtrapolation(lMode);
        pCurve.SetPostExtrapolationCount(lRepetition);
      }
    }
    pFbx.FieldReadEnd();
  }

  if (pColor && pFields.Begin(eColor)) {
    if (pFbx.FieldReadGetRemain() >= 3) {
      float lColor[3];
      for (float& lComponent : lColor) lComponent = static_cast<float>(pFbx.FieldReadDouble());
      pCurve.SetColor(lColor);
    }
    pFbx.FieldReadEnd();
  }

  return EndKeyFields(pCurve, lVersion, lBadKeys, lOutOfMemory);
}

bool KFCurveFbxReader::RetrieveInPlace(KFCurve& pCurve, KFbx& pFbx, bool pOnlyDefaults,
                                       const KFbxCurveInPlace& pFields) {
  return Reading(pCurve, [&]() {
    pCurve.SetValue(static_cast<float>(pFields.mDefault->mDouble));
    if (pOnlyDefaults) return true;
    const int lVersion = pFields.mKeyVer ? pFields.mKeyVer->mInt : 0;
    const int lCount = pFields.mKeyCount ? pFields.mKeyCount->mInt : 0;
    bool lOutOfMemory = false;
    std::vector<int> lBadKeys;
    if (lCount > 0 && pFields.mKey) {
      KFCurveFbxReader lReader(pCurve, pFbx, lVersion, pFields.mKey);
      lOutOfMemory = !ReadKeyList(pCurve, lReader, lCount,
                                  static_cast<int>(pFields.mKey->mValueCount), lBadKeys);
    }
    return EndKeyFields(pCurve, lVersion, lBadKeys, lOutOfMemory);
  });
}

bool kfcurvefbx_internal::RetrieveCurveInPlace(KFCurve& pCurve, KFbx& pFbx, bool pOnlyDefaults,
                                               const KFbxCurveInPlace& pFields) {
  return KFCurveFbxReader::RetrieveInPlace(pCurve, pFbx, pOnlyDefaults, pFields);
}

void KFCurve::ConvertOldTangents() {
  auto lSetUser = [](KFCurveKey& pKey, uint32_t pMode, float pRight, float pNextLeft) {
    pKey.SetInterpolation(KFCURVE_INTERPOLATION_CUBIC);
    pKey.SetTangentMode(pMode);
    pKey.SetDataFloat(KFCURVEKEY_RIGHT_SLOPE, pRight);
    pKey.SetDataFloat(KFCURVEKEY_NEXT_LEFT_SLOPE, pNextLeft);
  };
  const int lLast = mKeyCount - 1;
  KeyAt(lLast).SetInterpolation(KFCURVE_INTERPOLATION_CUBIC);
  KeyAt(lLast).SetTangentMode(KFCURVE_TANGENT_AUTO);

  for (int i = lLast; i >= 1; --i) {
    KFCurveKey& lKey = KeyAt(i);
    const KFCurveKey& lPrevious = KeyAt(i - 1);
    const uint32_t lMode = lKey.GetTangentMode();
    const uint32_t lPreviousMode = lPrevious.GetTangentMode();
    const bool lPreviousCubic = IsCubic(lPrevious);
    const bool lPreviousTcb = lPreviousCubic && lPreviousMode == KFCURVE_TANGENT_TCB;
    const bool lPreviousUser = lPreviousCubic && (lPreviousMode == KFCURVE_TANGENT_USER ||
                                                  lPreviousMode == KFCURVE_TANGENT_USER_BREAK);
    if (IsCubic(lKey) && lMode == KFCURVE_TANGENT_USER && lPreviousTcb) {
      lKey.SetTangentMode(KFCURVE_TANGENT_USER_BREAK);
    } else if (lKey.GetInterpolation() == KFCURVE_INTERPOLATION_LINEAR && lPreviousTcb) {
      const float lDerivative = KeyGetRightDerivative(i);
      lSetUser(lKey, KFCURVE_TANGENT_USER_BREAK, lDerivative, lDerivative);
    } else if (IsCubic(lKey) && (lMode == KFCURVE_TANGENT_AUTO || lMode == KFCURVE_TANGENT_AUTO_BREAK)) {
      float lNextSlope = 0.0f;
      if (i + 1 == lLast) {
        lNextSlope = static_cast<float>(KeySlope(i, i + 1));
      } else if (i < lLast) {
        lNextSlope = KeyGetRightDerivative(i + 1);
      }
      if (lPreviousUser) {
        lSetUser(lKey, KFCURVE_TANGENT_USER, lPrevious.GetDataFloat(KFCURVEKEY_NEXT_LEFT_SLOPE),
                 lNextSlope);
      } else if (lPreviousTcb) {
        lKey.SetTangentMode(KFCURVE_TANGENT_TCB);
        lKey.SetDataRaw(KFCURVEKEY_TCB_TENSION, lPrevious.GetDataRaw(KFCURVEKEY_TCB_TENSION));
        lKey.SetDataRaw(KFCURVEKEY_TCB_CONTINUITY,
                        lPrevious.GetDataRaw(KFCURVEKEY_TCB_CONTINUITY));
        lKey.SetDataRaw(KFCURVEKEY_TCB_BIAS, lPrevious.GetDataRaw(KFCURVEKEY_TCB_BIAS));
        if (i < lLast) {
          lSetUser(lKey, KFCURVE_TANGENT_USER, KeyGetLeftDerivative(i), lNextSlope);
        }
      } else if (lPrevious.GetInterpolation() == KFCURVE_INTERPOLATION_CONSTANT) {
        lSetUser(lKey, KFCURVE_TANGENT_USER, 0.0f, lNextSlope);
      }
    }
  }

  for (int j = 1; j <= lLast; ++j) {
    if (IsAutoKey(j - 1) && !IsAutoKey(j)) {
      const float lRight = KeyGetRightDerivative(j - 1);
      const float lNext = KeyGetRightDerivative(j);
      lSetUser(KeyAt(j - 1), KFCURVE_TANGENT_USER, lRight, lNext);
    }
  }

  for (int i = lLast; i >= 1; --i) {
    const KFCurveKey& lPrevious = KeyAt(i - 1);
    const bool lPreviousUser =
        IsCubic(lPrevious) && (lPrevious.GetTangentMode() == KFCURVE_TANGENT_USER ||
                               lPrevious.GetTangentMode() == KFCURVE_TANGENT_USER_BREAK);
    if (!IsTCBKey(i) || !lPreviousUser) continue;
    const float lRight = KeyGetRightDerivative(i);
    float lNextLeft = KeyGetLeftDerivative(i + 1);
    if (i < lLast && !IsTCBKey(i + 1)) {
      const KFCurveKey& lKey = KeyAt(i);
      const double lT = lKey.GetDataRaw(KFCURVEKEY_TCB_TENSION);
      const double lC = lKey.GetDataRaw(KFCURVEKEY_TCB_CONTINUITY);
      const double lB = lKey.GetDataRaw(KFCURVEKEY_TCB_BIAS);
      const double lS1 = KeySlope(i, i + 1);
      if (i + 2 <= lLast) {
        const double lS2 = KeySlope(i + 1, i + 2);
        lNextLeft = static_cast<float>((1 - lT) * 0.5 *
                                       ((1 + lB) * (1 - lC) * lS1 + (1 + lC) * (1 - lB) * lS2));
      } else {
        lNextLeft = static_cast<float>((1 - lT) * (1 + lB) * (1 - lC) * lS1);
      }
    }
    lSetUser(KeyAt(i), KFCURVE_TANGENT_USER_BREAK, lRight, lNextLeft);
  }
}

// Free functions ---------------------------------------------------------------

KFCurve* FbxRetrieveCurve(KFbx* pFbx, KFCurve* pCurve, bool pOnlyDefaults, bool pColor) {
  if (!pFbx || !pFbx->FieldReadBegin("Default")) return nullptr;
  if (pCurve) {
    pCurve->KeyClear();
  } else {
    pCurve = KFCurveCreate();
    if (!pCurve) {
      pFbx->FieldReadEnd();
      return nullptr;
    }
  }
  pCurve->FbxRetrieve(pFbx, pOnlyDefaults, pColor);
  return pCurve;
}

KFCurve* FbxRetrieveNewCurve(KFbx* pFbx, bool pOnlyDefaults, bool pColor) {
  return FbxRetrieveCurve(pFbx, nullptr, pOnlyDefaults, pColor);
}

}  // namespace zevude_2006_11_1
