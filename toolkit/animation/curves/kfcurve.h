#ifndef ZEVUDE_ANIMATION_KFCURVE_H
#define ZEVUDE_ANIMATION_KFCURVE_H

#include <cstdint>

#include "animation/curves/kfcurvekey.h"
#include "core/base/kitemarray.h"
#include "core/base/kobjectarena.h"
#include "core/base/ktime.h"

namespace zevude_2006_11_1 {

class KFbx;
class KFCurve;
class KTransformCacheClock;

// Extrapolation modes, before the first key and after the last one.
enum {
  KFCURVE_EXTRAPOLATION_CONST = 1,           // hold the end key's value
  KFCURVE_EXTRAPOLATION_REPETITION = 2,      // the key span repeats
  KFCURVE_EXTRAPOLATION_MIRROR_REPETITION = 3,  // every second copy reversed
  KFCURVE_EXTRAPOLATION_KEEP_SLOPE = 4,      // straight line with the end slope
};

// Event bits sent to the curve's callbacks.
enum {
  KFCURVEEVENT_NONE = 0,
  KFCURVEEVENT_CANDIDATE = 0x0001,    // the default value changed
  KFCURVEEVENT_DESTROY = 0x0200,      // the curve is being destroyed
  KFCURVEEVENT_KEY = 0x0010,          // part of every key event below
  KFCURVEEVENT_KEYADD = 0x0810,       // a key was added
  KFCURVEEVENT_KEYREMOVE = 0x1010,    // keys were removed
  KFCURVEEVENT_EDITVALUE = 0x2010,    // a key's value changed
  KFCURVEEVENT_EDITTIME = 0x4010,     // a key's time changed
  KFCURVEEVENT_EDITOTHER = 0x8010,    // tangents, interpolation, data, settings
  KFCURVEEVENT_EDITKEY = 0xE010,      // a whole key was replaced
};

// The record handed to the callbacks: the OR of the gathered event bits, the
// lowest and highest key index they named (-1 when none) and their number.
struct KFCurveEvent {
  int mEventType = KFCURVEEVENT_NONE;
  int mKeyIndexStart = -1;
  int mKeyIndexStop = -1;
  int mEventCount = 0;

  void Clear() {
    mEventType = KFCURVEEVENT_NONE;
    mKeyIndexStart = -1;
    mKeyIndexStop = -1;
    mEventCount = 0;
  }
  // Merges one event into the record.
  void Add(int pWhat, int pIndex);
};

// A change callback: called with the curve, the event record (valid only
// during the call) and the object given at registration.
typedef void (*kFCurveCallback)(KFCurve* pFCurve, KFCurveEvent* pFCurveEvent, void* pObject);

// One side of a key's tangent.
struct KFCurveTangentInfo {
  float mDerivative = 0.0f;              // value per second
  float mWeight = KFCURVE_DEFAULT_WEIGHT;
  bool mWeighted = false;
  float mVelocity = 0.0f;
  bool mHasVelocity = false;
  float mAuto = 0.0f;                    // auto value of an auto key
};

// The animation function curve: a time-ordered sequence of keys mapping a
// time to a float value, with a default value (its value without keys), a
// colour, pre- and post-extrapolation, a search hint, a one-entry evaluation
// cache and change callbacks.
//
// Keys live in blocks of 25 addressed through a block table that grows in
// steps of 64 blocks (1600 keys); all of it comes from KMalloc/KCalloc and
// goes back through KFree.
//
// Key indices given to the per-key getters and setters are checked: an index
// outside 0 .. count - 1 reads as a zero key (value 0, flags 0, derivatives 0)
// and is ignored by the setters. Evaluation writes the search hint and the
// cache, so even read-only use belongs to one thread at a time.
class KFCurve {
 public:
  // Drawn from the arena of the manager making or reading it, when there is
  // one; so are its keys.
  ZEVUDE_ARENA_ALLOCATED

  KFCurve();
  // Clears the keys, turns callbacks on without flushing and sends the
  // destroy event 0x200 (index -1), which every callback hears even inside a
  // modification bracket.
  virtual ~KFCurve();

  KFCurve(const KFCurve&) = delete;
  KFCurve& operator=(const KFCurve&) = delete;

  // Lifetime ---------------------------------------------------------------

  // Copies pSource into this curve inside one modification bracket: keys
  // (when pWithKeys; otherwise this curve's keys are cleared), default value,
  // colour, user data, evaluation cache and extrapolation settings. False when
  // room for the keys cannot be made (nothing of the keys is copied then).
  bool CopyFrom(KFCurve& pSource, bool pWithKeys = true);
  // A new curve (owned by the caller, null when memory for it or its keys
  // runs out). For the
  // infinite span (KTIME_MINUS_INFINITE .. KTIME_INFINITE) a full copy with
  // keys; for any other span only the default value, the user data, the
  // evaluation cache and the change counter.
  KFCurve* Copy(KTime pStart = KTIME_MINUS_INFINITE, KTime pStop = KTIME_INFINITE);
  // The same with a choice of keys: for the infinite span the new curve is
  // CopyFrom(this, pWithKeys); for any other span as Copy(pStart, pStop).
  KFCurve* Copy(bool pWithKeys, KTime pStart, KTime pStop);

  // Settings (setters send event 0x8010 with index -1 unless said) ---------

  float GetValue() const { return mValue; }
  // Sends event 0x0001 with index -1.
  void SetValue(float pValue);
  // The three colour floats (red, green, blue).
  float* GetColor() { return mColor; }
  const float* GetColor() const { return mColor; }
  // Copies three floats; a null colour is ignored. No event.
  void SetColor(const float* pColor);

  int GetPreExtrapolation() const { return mPreExtrapolation; }
  void SetPreExtrapolation(int pMode);
  // The count is read as an unsigned 32-bit number: -1 means without end.
  int GetPreExtrapolationCount() const { return mPreExtrapolationCount; }
  void SetPreExtrapolationCount(int pCount);
  int GetPostExtrapolation() const { return mPostExtrapolation; }
  void SetPostExtrapolation(int pMode);
  int GetPostExtrapolationCount() const { return mPostExtrapolationCount; }
  void SetPostExtrapolationCount(int pCount);

  // Free for the owner; no event.
  void SetUserData(void* pData) { mUserData = pData; }
  void* GetUserData() const { return mUserData; }

  // Grows by 1 with every recorded event.
  int GetUpdateId() const { return mUpdateId; }

  // The clock every change moves (ktransformcache.h): that of the take the
  // curve belongs to, set by its curve node; null (the start, and copies)
  // while it belongs to none. No event.
  void SetTransformCacheClock(KTransformCacheClock* pClock) { mTransformClock = pClock; }
  KTransformCacheClock* GetTransformCacheClock() const { return mTransformClock; }

  // Key storage --------------------------------------------------------------

  int KeyGetCount() const { return mKeyCount; }
  // Makes keys 0 .. pCount - 1 addressable (the count does not change) and
  // clears the evaluation cache. False when memory runs out; what could be
  // allocated stays.
  bool KeyPreallocate(int pCount);
  bool EnsureKeyCapacity(int pCount);

  // Key access ---------------------------------------------------------------

  // The address of key pIndex in its block; null when pIndex is not a key.
  KFCurveKey* KeyGetAddress(int pIndex);
  const KFCurveKey* KeyGetAddress(int pIndex) const;
  // A copy of key pIndex (a zero key when pIndex is not a key).
  KFCurveKey KeyGet(int pIndex) const;

  uint32_t KeyGetInterpolation(int pIndex) const;
  uint32_t KeyGetConstantMode(int pIndex) const;
  uint32_t KeyGetTangentMode(int pIndex, bool pIncludeClamp = false) const;
  uint32_t KeyGetTangentWeightMode(int pIndex) const;
  uint32_t KeyGetTangentVelocityMode(int pIndex) const;
  float KeyGetDataFloat(int pIndex, int pSlot) const;
  float KeyGetDataRaw(int pIndex, int pSlot) const;
  float KeyGetValue(int pIndex) const;
  KTime KeyGetTime(int pIndex) const;
  bool KeyGetSelected(int pIndex) const;

  // Per-key setters: the KFCurveKey setter of the same name, then the event
  // shown. None of them touches the evaluation cache.
  void KeySetInterpolation(int pIndex, uint32_t pInterpolation);          // 0x8010
  void KeySetConstantMode(int pIndex, uint32_t pMode);                    // 0x8010
  void KeySetTangentMode(int pIndex, uint32_t pMode);                     // 0x8010
  void KeySetTangentWeightMode(int pIndex, uint32_t pMode,
                               uint32_t pMask = KFCURVE_WEIGHTED_ALL);    // 0x8010
  void KeySetTangentVelocityMode(int pIndex, uint32_t pMode,
                                 uint32_t pMask = KFCURVE_VELOCITY_ALL);  // 0x8010
  void KeySetDataFloat(int pIndex, int pSlot, float pValue);              // 0x8010
  void KeySetDataRaw(int pIndex, int pSlot, float pValue);                // 0x8010
  void KeySetBreak(int pIndex, bool pBreak);                              // 0x8010
  void KeyMultDerivative(int pIndex, float pFactor);                      // 0x8010
  void KeySetValue(int pIndex, float pValue);                             // 0x2010
  void KeyIncValue(int pIndex, float pDelta);                             // 0x2010
  void KeyMultValue(int pIndex, float pFactor);                           // 0x2010
  // The key order is not enforced.
  void KeySetTime(int pIndex, KTime pTime);                               // 0x4010

  // Fill key pIndex with KFCurveKey::Set / SetTCB. When pIndex equals the
  // count the count grows by one and event 0x0810 is sent for the old count
  // and for pIndex; otherwise event 0xE010. Room must have been made with
  // KeyPreallocate first: these allocate nothing. False (nothing changed)
  // when pIndex is negative, past the count or not addressable.
  bool KeySet(int pIndex, KTime pTime, float pValue,
              uint32_t pInterpolation = KFCURVE_INTERPOLATION_CUBIC,
              uint32_t pTangentMode = KFCURVE_TANGENT_AUTO, float pData0 = 0.0f,
              float pData1 = 0.0f, uint32_t pTangentWeightMode = KFCURVE_WEIGHTED_NONE,
              float pWeight0 = KFCURVE_DEFAULT_WEIGHT, float pWeight1 = KFCURVE_DEFAULT_WEIGHT,
              float pVelocity0 = 0.0f, float pVelocity1 = 0.0f);
  bool KeySetTCB(int pIndex, KTime pTime, float pValue, float pData0 = 0.0f,
                 float pData1 = 0.0f, float pData2 = 0.0f);

  // Modification brackets and callbacks ----------------------------------------

  // Depth + 1 and callbacks off.
  void KeyModifyBegin();
  // Depth - 1; back at 0 the evaluation cache is cleared and callbacks go on,
  // which delivers the gathered event. Nothing when the depth is already 0.
  void KeyModifyEnd();
  // Nothing when the state does not change. Turning callbacks on delivers a
  // pending event (count above 0) and clears it.
  void CallbackEnable(bool pEnable);
  bool CallbackIsEnabled() const { return mCallbackEnabled; }
  // Records an event (bits OR'ed, index range widened, count + 1), adds 1 to
  // the change counter and, when callbacks are on, delivers the record to
  // every callback in registration order and clears it.
  void CallbackAddEvent(int pWhat, int pIndex);
  // Appends the pair; a null function is ignored.
  void CallbackRegister(kFCurveCallback pCallback, void* pObject);
  // Removes the last registered pair equal to both; nothing when none is.
  void CallbackUnregister(kFCurveCallback pCallback, void* pObject);
  // The pending record becomes flags 0, first -1, last -1, count 0.
  void ClearEvent() { mEvent.Clear(); }

  // Evaluation cache: time infinite means not valid.
  void ResetEvaluationCache();
  void SetEvaluationCache(KTime pTime, float pValue);
  bool HasEvaluationCache() const { return mCacheTime != KTIME_INFINITE; }

  // Evaluation -------------------------------------------------------------

  // Fractional key index of pTime: an integer n is exactly key n, n + f lies
  // in the segment n -> n + 1; -0.5 before the first key, count - 0.5 after
  // the last one, -1 without keys. pLast (null: the curve's own hint) is the
  // start of the search and receives where it ended.
  double KeyFind(KTime pTime, int* pLast = nullptr);
  // KeyFind after mapping a time outside the keys by the extrapolation
  // settings. Modes other than 2, 3 and 4 hold the end key (constant).
  double KeyFindWithExtrapolation(KTime pTime, int* pLast = nullptr);
  // Value at a fractional index; indices outside the keys hold the end key.
  float EvaluateIndex(double pIndex);
  // Value at a time.
  float Evaluate(KTime pTime, int* pLast = nullptr);
  // Evaluate through the one-entry cache: evaluates only when pTime differs
  // from the cached time.
  float EvaluateCached(KTime pTime, int* pLast = nullptr);
  // Slope of the curve at a time (value per second); 0 with fewer than two
  // keys.
  float EvaluateLeftDerivative(KTime pTime, int* pLast = nullptr);
  float EvaluateRightDerivative(KTime pTime, int* pLast = nullptr);

  // Key tangent queries (0 or defaults for an index that is not a key) -------

  // Slope at which segment i -> i + 1 leaves key i.
  float KeyGetRightDerivative(int pIndex) const;
  // Slope at which segment i - 1 -> i arrives at key i.
  float KeyGetLeftDerivative(int pIndex) const;
  float KeyGetRightAuto(int pIndex, bool pApplyClamp = false) const;
  float KeyGetLeftAuto(int pIndex, bool pApplyClamp = false) const;
  // Values of the Bezier handles beside the key.
  float KeyGetRightBezierTangent(int pIndex) const;
  float KeyGetLeftBezierTangent(int pIndex) const;
  KFCurveTangentInfo KeyGetRightTangentInfo(int pIndex) const;
  KFCurveTangentInfo KeyGetLeftTangentInfo(int pIndex) const;
  bool KeyIsRightTangentWeighted(int pIndex) const;
  bool KeyIsLeftTangentWeighted(int pIndex) const;
  float KeyGetRightTangentWeight(int pIndex) const;
  float KeyGetLeftTangentWeight(int pIndex) const;
  bool KeyIsRightTangentVelocity(int pIndex) const;
  bool KeyIsLeftTangentVelocity(int pIndex) const;
  float KeyGetRightTangentVelocity(int pIndex) const;
  float KeyGetLeftTangentVelocity(int pIndex) const;
  // For an auto key with the clamp bit: whether a neighbour with the same
  // value (within 0.0001) makes the left or right tangent flat.
  void KeyTestAutoClamp(int pIndex, bool& pLeftFlat, bool& pRightFlat) const;
  // Cubic auto key with both auto values 0 and no weighted side.
  bool KeyHasDefaultAutoTangent(int pIndex) const;

  // Key editing ------------------------------------------------------------

  // Inserts a copy of pKey at pTime (its time set to pTime) and returns its
  // index; a key at exactly that time is replaced instead. pLast (may be
  // null) is the search hint and receives the index. -1 when memory runs
  // out.
  int KeyAdd(KTime pTime, const KFCurveKey& pKey, int* pLast = nullptr);
  // Copies a whole key into slot pIndex when its time keeps the key order;
  // pIndex may equal the count (the key is appended). False otherwise.
  bool KeySet(int pIndex, const KFCurveKey& pKey);
  // The same with key pSourceIndex of pSource (false when that is no key).
  bool KeySet(int pIndex, const KFCurve& pSource, int pSourceIndex);
  // Appends a cubic auto key without order check and without events; the
  // caller guarantees increasing times. Returns its index, -1 when memory runs
  // out.
  int KeyAppendFast(KTime pTime, float pValue);
  // Adds a cubic auto key holding the curve's present value at pTime.
  int KeyAddAtCurrentValue(KTime pTime, int* pLast = nullptr);
  // Inserts a key at pTime keeping the curve's shape. Returns the key found
  // at or after the time by the extrapolated search (the new key's index when
  // the time lies inside the keys); pLast receives the new key's index.
  int KeyInsert(KTime pTime, int* pLast = nullptr);
  // The insertion proper, at the cached time with the cached value, with
  // interpolation pInterpolation and tangent mode pTangentMode. False when the
  // cache is not valid.
  bool KeyInsertAtCachedTime(int* pLast, uint32_t pInterpolation, uint32_t pTangentMode);

  // Removes key pIndex; its left side passes to the key that takes its place.
  // False (nothing changed) when pIndex is not a key.
  bool KeyRemove(int pIndex);
  // Removes keys pFirst .. pLast. True and nothing changed when pFirst >
  // pLast; false (nothing changed) without keys or when the range leaves the
  // keys.
  bool KeyRemoveRange(int pFirst, int pLast);
  // Removes the keys strictly inside pStart .. pStop. False without keys.
  bool KeyRemoveTimeSpan(KTime pStart, KTime pStop);
  // Frees every key, block and the table. The default value is kept.
  void KeyClear();

  // Multiplies values and user derivatives of every key (or only selected
  // keys) by pFactor; without pSelectedOnly the default value too.
  bool ScaleValues(bool pSelectedOnly, float pFactor);

  // Tangent sides; the left side of key i is stored in key i - 1. Each
  // setter does nothing where its side does not exist (an index outside the
  // keys, the right side of the last key for derivatives, weights and
  // velocities, the left side of key 0) or where the key cannot carry it.
  // A derivative set on an auto key is stored as the auto value giving it,
  // an auto value set on a user key as the derivative it gives.
  // Right derivative: cubic auto or user keys only.
  void KeySetRightDerivative(int pIndex, float pDerivative);
  // Left derivative: into key i - 1 (not a TCB key); an unbroken user key i
  // gets the same right derivative.
  void KeySetLeftDerivative(int pIndex, float pDerivative);
  void KeySetRightAuto(int pIndex, float pAuto);
  void KeySetLeftAuto(int pIndex, float pAuto);
  // Weights and velocities: cubic keys only; the value setters also set the
  // mode bit and skip TCB keys, whose bias fills the bytes of those slots.
  // Weights are clamped into [0.00010001, 0.99].
  void KeySetRightTangentWeightedMode(int pIndex, bool pWeighted);
  void KeySetLeftTangentWeightedMode(int pIndex, bool pWeighted);
  void KeySetRightTangentWeight(int pIndex, float pWeight);
  void KeySetLeftTangentWeight(int pIndex, float pWeight);
  void KeySetRightTangentVelocityMode(int pIndex, bool pVelocity);
  void KeySetLeftTangentVelocityMode(int pIndex, bool pVelocity);
  void KeySetRightTangentVelocity(int pIndex, float pVelocity);
  void KeySetLeftTangentVelocity(int pIndex, float pVelocity);
  // A whole side at once (nothing for a TCB key): weight, velocity and their
  // modes, then the auto value for an auto side unless pForceDerivative,
  // otherwise the derivative.
  void KeySetRightTangentInfo(int pIndex, const KFCurveTangentInfo& pInfo,
                              bool pForceDerivative = false);
  void KeySetLeftTangentInfo(int pIndex, const KFCurveTangentInfo& pInfo,
                             bool pForceDerivative = false);

  // Span replacement --------------------------------------------------------

  // Replaces the keys of [pStart + pOffset, pStop + pOffset] by the keys of
  // [pStart, pStop] of pSource shifted by pOffset, keeping the curve smooth
  // at the seams. pStart may be KTIME_MINUS_INFINITE and pStop KTIME_INFINITE
  // (the source's first and last keys). Without pExactSpan the span shrinks
  // to the source keys inside it. A source without keys and with pPlateau
  // leaves a flat stretch at the source's default value. pSource must not be
  // this curve (nothing is done then).
  void Replace(KFCurve* pSource, KTime pStart, KTime pStop, bool pExactSpan = false,
               bool pPlateau = false, KTime pOffset = KTime(0));
  // Replace for an angle curve: copies get pStartOffset added (or, mirrored,
  // become pStartOffset - value); with a non-zero pEndOffset the keys after
  // the span are shifted (or mirrored) the same way.
  void ReplaceRotationComponent(KFCurve* pSource, KTime pStart, KTime pStop, float pStartOffset,
                                float pEndOffset, bool pMirrorAtStart, bool pMirrorAtEnd,
                                bool pExactSpan = false, bool pPlateau = false,
                                KTime pOffset = KTime(0));
  // Replace for a quaternion component: each copy is scaled by a factor
  // going linearly from pStartScale at the span's start to pEndScale at its
  // stop.
  void ReplaceQuaternionComponent(KFCurve* pSource, KTime pStart, KTime pStop,
                                  float pStartScale, float pEndScale, bool pExactSpan = false,
                                  bool pPlateau = false, KTime pOffset = KTime(0));

  // FBX fields ---------------------------------------------------------------

  // Writes "Default" and, unless pOnlyDefaults, "KeyVer" 4005, "KeyCount",
  // "Key", the extrapolation blocks and (pColor) "Color". pDerivativeForm
  // writes auto keys with explicit derivatives (the FBX 5 layout). Values,
  // slopes, weights and colours are double values (FieldWriteFloatAsDouble:
  // in text files the shortest text of the float). A curve read back
  // evaluates as this one does. False when pFbx is null, or when
  // memory runs out (then nothing is written).
  bool FbxStore(KFbx* pFbx, bool pOnlyDefaults = false, bool pColor = true,
                bool pDerivativeForm = false);
  // Writes what FbxStore writes for a curve without keys whose value is
  // pDefault: "Default" and, when pColor (three values) is not null,
  // "Color"; no curve object is needed (FbxStore writes such a curve, and
  // any curve with pOnlyDefaults, through it).
  static void FbxStoreKeyless(KFbx& pFbx, float pDefault, const float* pColor);
  // Reads the curve's fields; the "Default" field must be selected already.
  // Keys that cannot be read or break the time order are dropped; nobody is
  // notified, and callbacks end as they were before the call. False when
  // pFbx is null, or when memory runs out (the curve is then left with its
  // default value and no keys).
  bool FbxRetrieve(KFbx* pFbx, bool pOnlyDefaults = false, bool pColor = false);

 private:
  friend class KFCurveFbxReader;

  // Key storage ------------------------------------------------------------

  // Key pIndex without any check (its block must exist).
  KFCurveKey& KeyAt(int pIndex) { return mBlocks[pIndex / kKeysPerBlock][pIndex % kKeysPerBlock]; }
  const KFCurveKey& KeyAt(int pIndex) const {
    return mBlocks[pIndex / kKeysPerBlock][pIndex % kKeysPerBlock];
  }
  bool IsKey(int pIndex) const { return pIndex >= 0 && pIndex < mKeyCount; }
  // Number of keys whose block exists.
  int AddressableKeyCount() const { return (mLastBlock + 1) * kKeysPerBlock; }
  // Moves keys pIndex .. count - 1 up one slot (the block of key count must
  // exist).
  void ShiftKeysUp(int pIndex);
  // Moves keys pIndex + 1 .. count - 1 down one slot.
  void ShiftKeysDown(int pIndex);
  // Frees every block and the table.
  void FreeKeyStorage();
  // Zero-filled memory for key blocks and the block table, from the current
  // arena (the reading or making manager's) or KMalloc; null when memory
  // runs out. FreeKeyMemory gives it back (null ignored).
  static void* NewKeyMemory(size_t pSize);
  static void FreeKeyMemory(void* pMemory);

  // Evaluation helpers ------------------------------------------------------

  float EvaluateKeepSlope(KTime pTime, bool& pDone);
  // Slope from key pFrom to key pTo in value per second (0 for equal times).
  double KeySlope(int pFrom, int pTo) const;
  // The TCB derivatives of key pIndex with the tension, continuity and bias
  // of key pTcbKey.
  float TCBRightDerivative(int pIndex, int pTcbKey) const;
  float TCBLeftDerivative(int pIndex, int pTcbKey) const;
  bool IsAutoKey(int pIndex) const;
  bool IsUserKey(int pIndex) const;
  bool IsTCBKey(int pIndex) const;

  // Span replacement frame shared by the three forms.
  enum class ReplaceForm { eVerbatim, eRotation, eQuaternion };
  struct ReplaceValues {
    ReplaceForm mForm = ReplaceForm::eVerbatim;
    float mStartOffset = 0.0f;
    float mEndOffset = 0.0f;
    bool mMirrorAtStart = false;
    bool mMirrorAtEnd = false;
    float mStartScale = 1.0f;
    float mEndScale = 1.0f;
  };
  void ReplaceSpan(KFCurve* pSource, KTime pStart, KTime pStop, bool pExactSpan, bool pPlateau,
                   KTime pOffset, const ReplaceValues& pValues);

  // Conversion of tangent data read from files older than key version 4000.
  void ConvertOldTangents();

  static constexpr int kKeysPerBlock = 25;
  static constexpr int kBlocksPerTableStep = 64;

  float mColor[3];
  float mValue;
  int mUpdateId;
  bool mCallbackEnabled;
  int mModifyDepth;
  KFCurveKey** mBlocks;
  int mKeyCount;
  int mKeyCapacity;
  int mLastBlock;
  int mPreExtrapolation;
  int mPreExtrapolationCount;
  int mPostExtrapolation;
  int mPostExtrapolationCount;
  void* mUserData;
  KTransformCacheClock* mTransformClock;
  int mLastSearchIndex;
  KTime mCacheTime;
  float mCacheValue;
  KFCurveEvent mEvent;
  KTypedArray<kFCurveCallback> mCallbackFunctions;
  KTypedArray<void*> mCallbackObjects;
};

// A new curve on the heap (null when memory runs out); delete it with delete.
KFCurve* KFCurveCreate();

// When the current block has a "Default" field: clears pCurve (KeyClear) or,
// when pCurve is null, creates a new curve, and reads it with FbxRetrieve.
// Returns the curve, or null when there is no "Default" field (or pFbx is
// null).
KFCurve* FbxRetrieveCurve(KFbx* pFbx, KFCurve* pCurve, bool pOnlyDefaults = false,
                          bool pColor = false);
// FbxRetrieveCurve into a new curve.
KFCurve* FbxRetrieveNewCurve(KFbx* pFbx, bool pOnlyDefaults = false, bool pColor = false);

}  // namespace zevude_2006_11_1

#endif
