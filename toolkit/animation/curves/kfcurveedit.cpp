// Function curve key editing: adding, replacing, inserting and removing keys,
// scaling values, and writing the tangent sides of keys.
#include <cmath>

#include "animation/curves/kfcurve.h"
#include "animation/curves/kfcurveutils.h"
#include "animation/internal/kfcurvekeykinds.h"

namespace zevude_2006_11_1 {

using kfcurve_internal::IsAutoMode;
using kfcurve_internal::IsCubic;
using kfcurve_internal::IsUserMode;

namespace {

// One shared bit is enough here, so a broken or otherwise modified auto mode passes as well as the
// plain one.
bool HasAutoBit(const KFCurveKey& pKey) {
  return (pKey.GetTangentMode() & KFCURVE_TANGENT_AUTO) != 0;
}

bool HasUserBit(const KFCurveKey& pKey) {
  return (pKey.GetTangentMode() & KFCURVE_TANGENT_USER) != 0;
}

// Runs a modification bracket for the lifetime of the object.
class ModifyBracket {
 public:
  // The destructor closes the bracket on each return path, which matters in methods that leave
  // early. Brackets nest: KeyInsertAtCachedTime holds one while the tangent setters it calls open
  // their own, so KeyModifyBegin and KeyModifyEnd must stay paired.
  explicit ModifyBracket(KFCurve& pCurve) : mCurve(pCurve) { mCurve.KeyModifyBegin(); }
  ~ModifyBracket() { mCurve.KeyModifyEnd(); }
  ModifyBracket(const ModifyBracket&) = delete;
  ModifyBracket& operator=(const ModifyBracket&) = delete;

 private:
  // Held by reference and not owned, so the curve must outlive the bracket.
  KFCurve& mCurve;
};

}  // namespace

// Adding and replacing -------------------------------------------------------------

int KFCurve::KeyAdd(KTime pTime, const KFCurveKey& pKey, int* pLast) {
  // Room is secured before a key moves, so a failure returns -1 with the keys as they were.
  if (!EnsureKeyCapacity(mKeyCount + 1)) return -1;
  ResetEvaluationCache();
  int lIndex = 0;
  if (mKeyCount > 0) {
    // KeyFind gives a whole number for a key exactly at pTime and a fraction otherwise. Rounding
    // up yields the insert position: 2.4 becomes 3, -0.5 (before the first key) becomes 0, and
    // count - 0.5 (after the last) becomes count.
    const double lFound = KeyFind(pTime, pLast);
    if (lFound == std::floor(lFound)) {
      // pKey may carry another time, so a copy is stamped with pTime before KeySet compares it
      // with the neighbours.
      KFCurveKey lKey = pKey;
      lKey.SetTime(pTime);
      lIndex = static_cast<int>(lFound);
      KeySet(lIndex, lKey);
      return lIndex;
    }
    lIndex = static_cast<int>(std::ceil(lFound));
  }
  // Opens a gap at lIndex. A key that goes behind the last one needs no shift.
  if (lIndex < mKeyCount) ShiftKeysUp(lIndex);
  ++mKeyCount;
  KFCurveKey& lSlot = KeyAt(lIndex);
  lSlot = pKey;
  lSlot.SetTime(pTime);
  // Leaves the new index as the hint, so the next search near this time starts here.
  if (pLast) *pLast = lIndex;
  CallbackAddEvent(KFCURVEEVENT_KEYADD, lIndex);
  return lIndex;
}

// Replaces key pIndex, or appends when pIndex equals the key count. Key times must rise strictly:
// between neighbours at 10 and 20, times 11 to 19 are accepted, while 10 and 20 are refused. A
// refused key leaves the stored keys unchanged.
bool KFCurve::KeySet(int pIndex, const KFCurveKey& pKey) {
  ResetEvaluationCache();
  // This method allocates nothing, so an append works only where the slot is already addressable.
  if (pIndex < 0 || pIndex > mKeyCount || pIndex >= AddressableKeyCount()) return false;
  if (pIndex > 0 && KeyAt(pIndex - 1).GetTime() >= pKey.GetTime()) return false;
  if (pIndex < mKeyCount - 1 && KeyAt(pIndex + 1).GetTime() <= pKey.GetTime()) return false;
  KeyAt(pIndex) = pKey;
  if (pIndex < mKeyCount) {
    CallbackAddEvent(KFCURVEEVENT_EDITKEY, pIndex);
  } else {
    // pIndex equals the old count on this branch, so the curve grows by one key.
    const int lOldCount = mKeyCount;
    mKeyCount = pIndex + 1;
    CallbackAddEvent(KFCURVEEVENT_KEYADD, lOldCount);
    CallbackAddEvent(KFCURVEEVENT_KEYADD, pIndex);
  }
  return true;
}

// The copied key keeps its own time, so it must fit between the neighbours in this curve or the
// other overload refuses it.
bool KFCurve::KeySet(int pIndex, const KFCurve& pSource, int pSourceIndex) {
  if (!pSource.IsKey(pSourceIndex)) return false;
  const KFCurveKey lKey = pSource.KeyAt(pSourceIndex);
  return KeySet(pIndex, lKey);
}

// Skips the search, the order check and the change event. The caller must pass times later than
// the last key's, because KeyFind walks the keys on the assumption that they are sorted.
int KFCurve::KeyAppendFast(KTime pTime, float pValue) {
  if (!EnsureKeyCapacity(mKeyCount + 1)) return -1;
  // Fills the slot just behind the last key, which becomes part of the curve when the count rises
  // below.
  KeyAt(mKeyCount).Set(pTime, pValue, KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGENT_AUTO, 0.0f,
                       0.0f, KFCURVE_WEIGHTED_NONE, KFCURVE_DEFAULT_WEIGHT,
                       KFCURVE_DEFAULT_WEIGHT, 0.0f, 0.0f);
  ++mKeyCount;
  ResetEvaluationCache();
  ++mUpdateId;
  return mKeyCount - 1;
}

// Evaluates before adding, so the new key lies on the present curve. An empty curve supplies
// mValue. If a key already sits at pTime, KeyAdd replaces it with this cubic auto key.
int KFCurve::KeyAddAtCurrentValue(KTime pTime, int* pLast) {
  ResetEvaluationCache();
  KFCurveKey lKey;
  lKey.Set(pTime, Evaluate(pTime, pLast), KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGENT_AUTO);
  return KeyAdd(pTime, lKey, pLast);
}

// Puts a key on the curve at pTime, with the interpolation and tangent mode of the key before it,
// and hands the work to KeyInsertAtCachedTime through the evaluation cache.
int KFCurve::KeyInsert(KTime pTime, int* pLast) {
  if (mKeyCount == 0) {
    KeyAddAtCurrentValue(pTime, pLast);
    return 0;
  }
  int n = static_cast<int>(std::ceil(KeyFindWithExtrapolation(pTime, pLast)));
  // KeyFind can place a time behind the last key, where rounding up gives the key count. The clamp
  // keeps KeyAt(n) on an existing key.
  if (n > mKeyCount - 1) n = mKeyCount - 1;
  if (n < 0) n = 0;
  // A key already at this time is left as it is.
  if (KeyAt(n).GetTime() == pTime) return n;
  // The key that starts the segment supplies the modes: n = 2 reads key 1. With n = 0 there is no
  // earlier key, so key 0 itself is read.
  const int p = n - 1 > 0 ? n - 1 : 0;
  const uint32_t lInterpolation = KeyAt(p).GetInterpolation();
  const uint32_t lTangentMode = KeyAt(p).GetTangentMode(false);
  // Fills mCacheTime and mCacheValue, the input of the next call. Nothing that resets the cache
  // may come between the two.
  EvaluateCached(pTime, pLast);
  KeyInsertAtCachedTime(pLast, lInterpolation, lTangentMode);
  return n;
}

// Saves the neighbours' tangents, adds the key or rewrites the one at that time, then writes the
// tangents back so the curve around it keeps its slopes. Returns false if the cache is empty or
// KeyAdd fails.
bool KFCurve::KeyInsertAtCachedTime(int* pLast, uint32_t pInterpolation, uint32_t pTangentMode) {
  if (!HasEvaluationCache()) return false;
  // Copied out first, because KeyAdd and the setters below reset the cache.
  const KTime lTime = mCacheTime;
  const float lValue = mCacheValue;
  ModifyBracket lBracket(*this);

  // h is the key before the time, k the key after it, and j the key at the time itself once it is
  // known.
  int h = -1, k = 0, j = -1;
  bool lTarget = false;
  if (mKeyCount > 0) {
    const double lFound = KeyFind(lTime);
    h = static_cast<int>(std::floor(lFound));
    k = static_cast<int>(std::ceil(lFound));
    // With 3 keys, 1.4 gives h = 1 and k = 2. An exact 1.0 gives j = 1, h = 0 and k = 2. A result
    // of -0.5 leaves no key before, and 2.5 leaves none after.
    if (h == k) {
      lTarget = true;
      j = h;
      h = j - 1;
      k = j + 1;
    }
  }
  const bool lHasBefore = mKeyCount > 0 && h >= 0;
  const bool lHasAfter = mKeyCount > 0 && k < mKeyCount;

  KFCurveTangentInfo lAfterInfo, lBeforeInfo;
  // Must be read before the insertion, since a left tangent is stored in the preceding key and
  // that key is about to change. Ahead of the first key there is no left segment, so the right
  // tangent of k stands in.
  if (lHasAfter) lAfterInfo = lHasBefore ? KeyGetLeftTangentInfo(k) : KeyGetRightTangentInfo(k);
  // h is the last key here, so its left side is the one with a segment to describe.
  if (lHasBefore && !lHasAfter) lBeforeInfo = KeyGetLeftTangentInfo(h);

  const bool lCubic = pInterpolation == KFCURVE_INTERPOLATION_CUBIC;
  const bool lTcb = lCubic && pTangentMode == KFCURVE_TANGENT_TCB;
  KFCurveTangentInfo lLeftInfo, lRightInfo;
  if (!lTarget) {
    // The new key takes the curve's slope at that time on both sides.
    const float lSlope = EvaluateLeftDerivative(lTime);
    KFCurveKey lKey;
    if (lTcb) {
      lKey.SetTCB(lTime, lValue, 0.0f, 0.0f, 0.0f);
    } else {
      lKey.Set(lTime, lValue, lCubic ? KFCURVE_INTERPOLATION_CUBIC : pInterpolation,
               pTangentMode);
    }
    j = KeyAdd(lTime, lKey, pLast);
    if (j < 0) return false;
    // KeyAdd moved the later keys up by one, so the following key is now found behind j.
    k = j + 1;
    lLeftInfo.mDerivative = lSlope;
    lRightInfo.mDerivative = lSlope;
  } else {
    // Rewriting the key replaces its tangent data, so both sides are saved here and written back
    // below.
    lLeftInfo = KeyGetLeftTangentInfo(j);
    lRightInfo = KeyGetRightTangentInfo(j);
    if (lTcb) {
      KeySetTCB(j, lTime, lValue, 0.0f, 0.0f, 0.0f);
    } else {
      KeySet(j, lTime, lValue, pInterpolation, pTangentMode);
    }
    if (pLast) *pLast = j;
  }

  KeySetLeftTangentInfo(j, lLeftInfo, false);
  // Comes after the left side on purpose: for an unbroken user key, setting the left derivative
  // also writes the right one, and this call then has the last word.
  KeySetRightTangentInfo(j, lRightInfo, false);
  // The left tangent of k is stored in the key before it, which is now the new key j, so it has to
  // be written there again.
  if (!lTarget && lHasAfter) KeySetLeftTangentInfo(k, lAfterInfo, false);

  if (!lTarget && mKeyCount > 1) {
    // The new key follows the old last key h, which gains a right segment. h continues with the
    // slope it had on its left.
    if (lHasBefore && !lHasAfter) {
      const uint32_t lMode = KeyAt(h).GetTangentMode();
      const bool lBreak = (lMode & KFCURVE_TANGENT_BREAK) != 0;
      // When forced, the saved derivative is written instead of the auto value. That applies to
      // user keys and to auto keys whose stored auto value is not zero.
      const bool lForce = (lMode & KFCURVE_TANGENT_USER) != 0 ||
                          ((lMode & KFCURVE_TANGENT_AUTO) != 0 && KeyGetLeftAuto(h, false) != 0.0f);
      KeySetRightTangentInfo(h, lBeforeInfo, lForce);
      if (lMode == KFCURVE_TANGENT_AUTO_BREAK) KeySetRightAuto(h, 100.0f);
      // An unbroken key shares one direction on both sides, so the left side is rewritten from the
      // same saved tangent.
      if (lForce && !lBreak) KeySetLeftTangentInfo(h, lBeforeInfo, lForce);
    } else if (lHasAfter && !lHasBefore) {
      // The mirrored case: the new key precedes the old first key k, which gains a left segment
      // and takes over its former right slope there.
      const uint32_t lMode = KeyAt(k).GetTangentMode();
      const bool lBreak = (lMode & KFCURVE_TANGENT_BREAK) != 0;
      const bool lForce = (lMode & KFCURVE_TANGENT_USER) != 0 ||
                          ((lMode & KFCURVE_TANGENT_AUTO) != 0 && KeyGetRightAuto(k, false) != 0.0f);
      KeySetLeftTangentInfo(k, lAfterInfo, lForce);
      if (lMode == KFCURVE_TANGENT_AUTO_BREAK) KeySetLeftAuto(k, 100.0f);
      if (lForce && !lBreak) KeySetRightTangentInfo(k, lAfterInfo, lForce);
    }
  }
  return true;
}

// Removing -------------------------------------------------------------------------

bool KFCurve::KeyRemove(int pIndex) {
  if (!IsKey(pIndex)) return false;
  ModifyBracket lBracket(*this);
  // An empty curve evaluates to mValue, so the last key hands its value over before it goes.
  if (mKeyCount == 1) SetValue(KeyAt(0).GetValue());
  if (pIndex < mKeyCount - 1) {
    // The next key's left tangent is stored in the key being removed. It is read first and, after
    // the shift, written into the new predecessor. With pIndex 0 there is no predecessor and the
    // write does nothing.
    const KFCurveTangentInfo lInfo = KeyGetLeftTangentInfo(pIndex + 1);
    ShiftKeysDown(pIndex);
    KeySetLeftTangentInfo(pIndex, lInfo, false);
  }
  --mKeyCount;
  CallbackAddEvent(KFCURVEEVENT_KEYREMOVE, pIndex);
  return true;
}

// Removes keys pFirst to pLast, both included. A single key and the whole curve go to KeyRemove
// and KeyClear; otherwise whole blocks are released first and the remaining keys are copied down.
bool KFCurve::KeyRemoveRange(int pFirst, int pLast) {
  if (mKeyCount == 0) return false;
  // An empty range counts as success. It is tested before the bounds because KeyRemoveTimeSpan
  // produces such ranges when no key lies in the span.
  if (pFirst > pLast) return true;
  if (pFirst < 0 || pLast >= mKeyCount) return false;
  ModifyBracket lBracket(*this);
  // Read while key 0 still exists, for the case where no key is left at the end.
  const float lFirstValue = KeyAt(0).GetValue();
  if (pFirst == pLast) {
    KeyRemove(pFirst);
  } else if (pFirst == 0 && pLast == mKeyCount - 1) {
    KeyClear();
  } else {
    const bool lHasNext = pLast + 1 < mKeyCount;
    KFCurveTangentInfo lInfo;
    // This tangent is stored in key pLast, so it must be saved before that key is overwritten or
    // its block freed.
    if (lHasNext) lInfo = KeyGetLeftTangentInfo(pLast + 1);

    // Free the blocks strictly inside the removed range and close the gap in
    // the table; the keys behind them then sit that many blocks lower.
    const int lFirstBlock = pFirst / kKeysPerBlock;
    const int lNextBlock = (pLast + 1) / kKeysPerBlock;
    // If pFirst lies in block 1 and the next kept key in block 4, 4 - 1 - 1 = 2 blocks are freed:
    // 2 and 3. Block 4 then moves to entry 2. For a range within one block the result would be -1,
    // hence the floor of 0.
    const int lFreed = lNextBlock - lFirstBlock - 1 > 0 ? lNextBlock - lFirstBlock - 1 : 0;
    if (lFreed > 0) {
      for (int b = lFirstBlock + 1; b < lNextBlock; ++b) FreeKeyMemory(mBlocks[b]);
      for (int b = lNextBlock; b <= mLastBlock; ++b) mBlocks[b - lFreed] = mBlocks[b];
      // The entries at the end still hold pointers that were moved lower or freed, so they are
      // cleared to leave one owner per block.
      for (int b = mLastBlock - lFreed + 1; b <= mLastBlock; ++b) mBlocks[b] = nullptr;
      mLastBlock -= lFreed;
    }
    const int lShift = lFreed * kKeysPerBlock;
    int lTarget = pFirst;
    // lSource counts in the old numbering and lShift corrects for the freed blocks. The target
    // stays below the source, so no key is overwritten before it has been copied.
    for (int lSource = pLast + 1; lSource < mKeyCount; ++lSource) {
      KeyAt(lTarget++) = KeyAt(lSource - lShift);
    }
    mKeyCount -= pLast - pFirst + 1;
    if (lHasNext) KeySetLeftTangentInfo(pFirst, lInfo, false);
    CallbackAddEvent(KFCURVEEVENT_KEYREMOVE, pFirst);
    CallbackAddEvent(KFCURVEEVENT_KEYREMOVE, pLast);
  }
  if (mKeyCount == 0) SetValue(lFirstValue);
  ResetEvaluationCache();
  return true;
}

bool KFCurve::KeyRemoveTimeSpan(KTime pStart, KTime pStop) {
  if (mKeyCount == 0) return false;
  const double a = KeyFind(pStart);
  // Starts the second search at the last key, so it walks back from the end.
  int lHint = mKeyCount - 1;
  const double b = KeyFind(pStop, &lHint);
  int lFirst = static_cast<int>(std::ceil(a));
  if (a == std::floor(a)) ++lFirst;
  int lLast = static_cast<int>(std::floor(b));
  if (b == std::ceil(b)) --lLast;
  return KeyRemoveRange(lFirst, lLast);
}

void KFCurve::KeyClear() {
  ResetEvaluationCache();
  // Needed for the second event, so it is taken before the storage goes.
  const int lOldCount = mKeyCount;
  FreeKeyStorage();
  ModifyBracket lBracket(*this);
  CallbackAddEvent(KFCURVEEVENT_KEYREMOVE, 0);
  CallbackAddEvent(KFCURVEEVENT_KEYREMOVE, lOldCount);
}

// Slopes are scaled along with the values to keep the shape: keys 1 and 3 one second apart have
// slope 2, and factor 2 makes them 2 and 6 with slope 4. With pSelectedOnly, mValue and the
// unselected keys are untouched.
bool KFCurve::ScaleValues(bool pSelectedOnly, float pFactor) {
  ModifyBracket lBracket(*this);
  ResetEvaluationCache();
  if (mKeyCount > 0) {
    if (!pSelectedOnly) SetValue(mValue * pFactor);
    for (int i = 0; i < mKeyCount; ++i) {
      if (pSelectedOnly && !KeyAt(i).GetSelected()) continue;
      KeyMultValue(i, pFactor);
      KeyMultDerivative(i, pFactor);
    }
  } else if (!pSelectedOnly) {
    SetValue(mValue * pFactor);
  }
  return true;
}

// Derivatives and auto values ------------------------------------------------------

void KFCurve::KeySetRightDerivative(int pIndex, float pDerivative) {
  if (pIndex < 0 || pIndex >= mKeyCount - 1 || !IsCubic(KeyAt(pIndex))) return;
  ResetEvaluationCache();
  const uint32_t lMode = KeyAt(pIndex).GetTangentMode();
  if (IsAutoMode(lMode)) {
    KeySetDataFloat(pIndex, KFCURVEKEY_RIGHT_SLOPE,
                    KeyRightDerivativeToAuto(pDerivative, *this, pIndex));
  } else if (IsUserMode(lMode)) {
    KeySetDataFloat(pIndex, KFCURVEKEY_RIGHT_SLOPE, pDerivative);
  }
}

// Counterpart of KeySetRightDerivative with the conversion reversed: auto keys store the value as
// given, user keys store the matching derivative.
void KFCurve::KeySetRightAuto(int pIndex, float pAuto) {
  if (!IsKey(pIndex)) return;
  ModifyBracket lBracket(*this);
  ResetEvaluationCache();
  const KFCurveKey& lKey = KeyAt(pIndex);
  if (!IsCubic(lKey)) return;
  const uint32_t lMode = lKey.GetTangentMode();
  if (pIndex < mKeyCount - 1) {
    if (IsAutoMode(lMode)) {
      KeySetDataFloat(pIndex, KFCURVEKEY_RIGHT_SLOPE, pAuto);
    } else if (IsUserMode(lMode)) {
      KeySetDataFloat(pIndex, KFCURVEKEY_RIGHT_SLOPE,
                      KeyAutoToRightDerivative(pAuto, *this, pIndex));
    }
  } else if (IsAutoMode(lMode)) {
    KeySetDataFloat(pIndex, KFCURVEKEY_RIGHT_SLOPE, pAuto);
  }
}

// The left slope of key pIndex is stored in the key before it, so index 0 is refused. pIndex may
// equal the key count, which fills the last key's slot for a key yet to come.
void KFCurve::KeySetLeftDerivative(int pIndex, float pDerivative) {
  if (pIndex <= 0 || pIndex > mKeyCount) return;
  ModifyBracket lBracket(*this);
  ResetEvaluationCache();
  const KFCurveKey& lPrevious = KeyAt(pIndex - 1);
  const bool lHasKey = pIndex < mKeyCount;
  const bool lKeyCubic = lHasKey && IsCubic(KeyAt(pIndex));
  const bool lKeyUser = lKeyCubic && HasUserBit(KeyAt(pIndex));
  const uint32_t lPreviousMode = lPrevious.GetTangentMode();
  switch (lPrevious.GetInterpolation()) {
    case KFCURVE_INTERPOLATION_CUBIC:
      if (IsAutoMode(lPreviousMode)) {
        // The slot must be written the way KeyGetLeftDerivative reads it: as a derivative for a
        // user key, as an auto value for an auto key. If key pIndex is not cubic, the previous
        // key's mode decides.
        KeySetDataFloat(pIndex - 1, KFCURVEKEY_NEXT_LEFT_SLOPE,
                        (!lHasKey || lKeyUser)
                            ? pDerivative
                            : KeyLeftDerivativeToAuto(pDerivative, *this, pIndex));
      } else if (IsUserMode(lPreviousMode)) {
        KeySetDataFloat(pIndex - 1, KFCURVEKEY_NEXT_LEFT_SLOPE,
                        (lKeyCubic && !lKeyUser)
                            ? KeyLeftDerivativeToAuto(pDerivative, *this, pIndex)
                            : pDerivative);
      }
      break;
    case KFCURVE_INTERPOLATION_CONSTANT:
    case KFCURVE_INTERPOLATION_LINEAR:
      // KeyGetLeftDerivative does not read the slot after a constant or linear segment, so the
      // number is stored unconverted.
      KeySetDataFloat(pIndex - 1, KFCURVEKEY_NEXT_LEFT_SLOPE, pDerivative);
      break;
    default:
      break;
  }
  // An unbroken user key has one slope for both sides, so the right slot follows.
  if (lKeyCubic && KeyAt(pIndex).GetTangentMode() == KFCURVE_TANGENT_USER) {
    KeySetRightDerivative(pIndex, pDerivative);
  }
}

// Same storage rule as KeySetLeftDerivative, with the conversion needed when the slot has to hold
// a derivative.
void KFCurve::KeySetLeftAuto(int pIndex, float pAuto) {
  if (pIndex <= 0 || pIndex > mKeyCount) return;
  ModifyBracket lBracket(*this);
  ResetEvaluationCache();
  const KFCurveKey& lPrevious = KeyAt(pIndex - 1);
  const bool lHasKey = pIndex < mKeyCount;
  const bool lKeyCubic = lHasKey && IsCubic(KeyAt(pIndex));
  const bool lKeyAuto = lKeyCubic && HasAutoBit(KeyAt(pIndex));
  const uint32_t lPreviousMode = lPrevious.GetTangentMode();
  switch (lPrevious.GetInterpolation()) {
    case KFCURVE_INTERPOLATION_CUBIC:
      if (IsAutoMode(lPreviousMode)) {
        KeySetDataFloat(pIndex - 1, KFCURVEKEY_NEXT_LEFT_SLOPE,
                        (!lHasKey || lKeyAuto || !lKeyCubic)
                            ? pAuto
                            : KeyAutoToLeftDerivative(pAuto, *this, pIndex));
      } else if (IsUserMode(lPreviousMode)) {
        // Behind a user key, a following key that is user or not cubic reads this slot as a
        // derivative, so the auto value is converted for both.
        KeySetDataFloat(pIndex - 1, KFCURVEKEY_NEXT_LEFT_SLOPE,
                        (!lHasKey || lKeyAuto) ? pAuto
                                               : KeyAutoToLeftDerivative(pAuto, *this, pIndex));
      }
      break;
    case KFCURVE_INTERPOLATION_CONSTANT:
    case KFCURVE_INTERPOLATION_LINEAR:
      KeySetDataFloat(pIndex - 1, KFCURVEKEY_NEXT_LEFT_SLOPE, pAuto);
      break;
    default:
      break;
  }
  if (lKeyCubic && KeyAt(pIndex).GetTangentMode() == KFCURVE_TANGENT_USER) {
    KeySetRightAuto(pIndex, pAuto);
  }
}

// Weights and velocities -----------------------------------------------------------

void KFCurve::KeySetRightTangentWeightedMode(int pIndex, bool pWeighted) {
  if (pIndex < 0 || pIndex >= mKeyCount - 1 || !IsCubic(KeyAt(pIndex))) return;
  KeySetTangentWeightMode(pIndex, pWeighted ? KFCURVE_WEIGHTED_RIGHT : 0u, KFCURVE_WEIGHTED_RIGHT);
}

// Works on the preceding key, which carries the flag for the left side of pIndex.
void KFCurve::KeySetLeftTangentWeightedMode(int pIndex, bool pWeighted) {
  if (pIndex <= 0 || pIndex > mKeyCount || !IsCubic(KeyAt(pIndex - 1))) return;
  KeySetTangentWeightMode(pIndex - 1, pWeighted ? KFCURVE_WEIGHTED_NEXT_LEFT : 0u,
                          KFCURVE_WEIGHTED_NEXT_LEFT);
}

void KFCurve::KeySetRightTangentWeight(int pIndex, float pWeight) {
  // A TCB key's bias fills the bytes of the weight and velocity slots.
  if (pIndex < 0 || pIndex >= mKeyCount - 1 || !IsCubic(KeyAt(pIndex)) || IsTCBKey(pIndex)) {
    return;
  }
  ModifyBracket lBracket(*this);
  // The weight getters return the default while the flag is clear, so storing a weight also
  // switches the flag on.
  KeySetTangentWeightMode(pIndex, KFCURVE_WEIGHTED_RIGHT, KFCURVE_WEIGHTED_RIGHT);
  KeySetDataFloat(pIndex, KFCURVEKEY_RIGHT_WEIGHT, pWeight);
}

// The preceding key stores this weight, so its interpolation and tangent mode are checked, not
// those of pIndex.
void KFCurve::KeySetLeftTangentWeight(int pIndex, float pWeight) {
  if (pIndex <= 0 || pIndex > mKeyCount || !IsCubic(KeyAt(pIndex - 1)) ||
      KeyAt(pIndex - 1).GetTangentMode() == KFCURVE_TANGENT_TCB) {
    return;
  }
  ModifyBracket lBracket(*this);
  KeySetTangentWeightMode(pIndex - 1, KFCURVE_WEIGHTED_NEXT_LEFT, KFCURVE_WEIGHTED_NEXT_LEFT);
  KeySetDataFloat(pIndex - 1, KFCURVEKEY_NEXT_LEFT_WEIGHT, pWeight);
}

void KFCurve::KeySetRightTangentVelocityMode(int pIndex, bool pVelocity) {
  if (pIndex < 0 || pIndex >= mKeyCount - 1 || !IsCubic(KeyAt(pIndex))) return;
  KeySetTangentVelocityMode(pIndex, pVelocity ? KFCURVE_VELOCITY_RIGHT : 0u,
                            KFCURVE_VELOCITY_RIGHT);
}

void KFCurve::KeySetLeftTangentVelocityMode(int pIndex, bool pVelocity) {
  if (pIndex <= 0 || pIndex > mKeyCount || !IsCubic(KeyAt(pIndex - 1))) return;
  KeySetTangentVelocityMode(pIndex - 1, pVelocity ? KFCURVE_VELOCITY_NEXT_LEFT : 0u,
                            KFCURVE_VELOCITY_NEXT_LEFT);
}

// Also switches the velocity flag on, without which KeyGetRightTangentVelocity would report 0.
void KFCurve::KeySetRightTangentVelocity(int pIndex, float pVelocity) {
  if (pIndex < 0 || pIndex >= mKeyCount - 1 || !IsCubic(KeyAt(pIndex)) || IsTCBKey(pIndex)) {
    return;
  }
  ModifyBracket lBracket(*this);
  KeySetTangentVelocityMode(pIndex, KFCURVE_VELOCITY_RIGHT, KFCURVE_VELOCITY_RIGHT);
  KeySetDataFloat(pIndex, KFCURVEKEY_RIGHT_VELOCITY, pVelocity);
}

// Flag and number both go into the preceding key, which must be cubic and not TCB.
void KFCurve::KeySetLeftTangentVelocity(int pIndex, float pVelocity) {
  if (pIndex <= 0 || pIndex > mKeyCount || !IsCubic(KeyAt(pIndex - 1)) ||
      KeyAt(pIndex - 1).GetTangentMode() == KFCURVE_TANGENT_TCB) {
    return;
  }
  ModifyBracket lBracket(*this);
  KeySetTangentVelocityMode(pIndex - 1, KFCURVE_VELOCITY_NEXT_LEFT, KFCURVE_VELOCITY_NEXT_LEFT);
  KeySetDataFloat(pIndex - 1, KFCURVEKEY_NEXT_LEFT_VELOCITY, pVelocity);
}

// Tangent infos --------------------------------------------------------------------

void KFCurve::KeySetRightTangentInfo(int pIndex, const KFCurveTangentInfo& pInfo,
                                     bool pForceDerivative) {
  if (!IsKey(pIndex) || (KeyAt(pIndex).GetTangentMode() & KFCURVE_TANGENT_TCB)) return;
  ModifyBracket lBracket(*this);
  ResetEvaluationCache();
  const bool lAuto = IsCubic(KeyAt(pIndex)) && IsAutoMode(KeyAt(pIndex).GetTangentMode());
  if (pIndex < mKeyCount - 1) {
    KeySetRightTangentWeight(pIndex, pInfo.mWeight);
    // Must follow the weight call, which turns the flag on; this puts back the saved state. The
    // velocity pair below depends on the same order.
    KeySetRightTangentWeightedMode(pIndex, pInfo.mWeighted);
    KeySetRightTangentVelocity(pIndex, pInfo.mVelocity);
    KeySetRightTangentVelocityMode(pIndex, pInfo.mHasVelocity);
    if (!pForceDerivative && lAuto) {
      KeySetRightAuto(pIndex, pInfo.mAuto);
    } else {
      KeySetRightDerivative(pIndex, pInfo.mDerivative);
    }
  } else if (lAuto) {
    KeySetDataFloat(pIndex, KFCURVEKEY_RIGHT_SLOPE, pInfo.mAuto);
  }
}

// Left counterpart, writing into the preceding key. Unlike KeySetLeftDerivative it needs an
// existing key at pIndex, because that key's mode takes part in the choice below.
void KFCurve::KeySetLeftTangentInfo(int pIndex, const KFCurveTangentInfo& pInfo,
                                    bool pForceDerivative) {
  if (pIndex <= 0 || pIndex >= mKeyCount ||
      (KeyAt(pIndex).GetTangentMode() & KFCURVE_TANGENT_TCB)) {
    return;
  }
  ModifyBracket lBracket(*this);
  KeySetLeftTangentWeight(pIndex, pInfo.mWeight);
  KeySetLeftTangentWeightedMode(pIndex, pInfo.mWeighted);
  KeySetLeftTangentVelocity(pIndex, pInfo.mVelocity);
  KeySetLeftTangentVelocityMode(pIndex, pInfo.mHasVelocity);
  const KFCurveKey& lKey = KeyAt(pIndex);
  const KFCurveKey& lPrevious = KeyAt(pIndex - 1);
  const bool lKeyAuto = IsCubic(lKey) && IsAutoMode(lKey.GetTangentMode());
  const bool lPreviousAuto = IsCubic(lPrevious) && IsAutoMode(lPrevious.GetTangentMode());
  // Matches how the slot is read later: as an auto value for an auto key, or for a non-cubic key
  // that follows an auto key.
  if (!pForceDerivative && (lKeyAuto || (!IsCubic(lKey) && lPreviousAuto))) {
    KeySetLeftAuto(pIndex, pInfo.mAuto);
  } else {
    KeySetLeftDerivative(pIndex, pInfo.mDerivative);
  }
}

}  // namespace zevude_2006_11_1
