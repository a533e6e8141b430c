// Function curve object: construction, copy, settings, key storage, key
// accessors, modification brackets and change callbacks.
#include "animation/curves/kfcurve.h"

#include <climits>
#include <cstring>
#include <new>

#include "core/base/ktransformcache.h"

namespace zevude_2006_11_1 {

void KFCurveEvent::Add(int pWhat, int pIndex) {
  if (mEventCount == 0) {
    mKeyIndexStart = pIndex;
    mKeyIndexStop = pIndex;
  } else {
    if (pIndex < mKeyIndexStart) mKeyIndexStart = pIndex;
    if (pIndex > mKeyIndexStop) mKeyIndexStop = pIndex;
  }
  mEventType |= pWhat;
  ++mEventCount;
}

KFCurve* KFCurveCreate() { return new (std::nothrow) KFCurve(); }

KFCurve::KFCurve()
    : mColor{1.0f, 1.0f, 1.0f},
      mValue(0.0f),
      mUpdateId(0),
      mCallbackEnabled(true),
      mModifyDepth(0),
      mBlocks(nullptr),
      mKeyCount(0),
      mKeyCapacity(0),
      mLastBlock(-1),
      mPreExtrapolation(KFCURVE_EXTRAPOLATION_CONST),
      mPreExtrapolationCount(0),
      mPostExtrapolation(KFCURVE_EXTRAPOLATION_CONST),
      mPostExtrapolationCount(0),
      mUserData(nullptr),
      mTransformClock(nullptr),
      mLastSearchIndex(0),
      mCacheTime(KTIME_INFINITE),
      mCacheValue(0.0f) {
  // The callback lists live where the curve itself was drawn from.
  KObjectArena* lArena = KObjectArena::GetCurrent();
  mCallbackFunctions.SetArena(lArena);
  mCallbackObjects.SetArena(lArena);
}

KFCurve::~KFCurve() {
  KeyClear();
  // Straight on, without delivering: the destroy event carries whatever was
  // pending.
  mCallbackEnabled = true;
  CallbackAddEvent(KFCURVEEVENT_DESTROY, -1);
}

bool KFCurve::CopyFrom(KFCurve& pSource, bool pWithKeys) {
  if (&pSource == this) return true;
  bool lOk = true;
  KeyModifyBegin();
  if (!pWithKeys) KeyClear();
  if (pSource.mKeyCount == 0 || !pWithKeys) {
    SetValue(pSource.mValue);
  } else {
    mValue = pSource.mValue;
  }
  if (pWithKeys) {
    if (EnsureKeyCapacity(pSource.mKeyCount)) {
      CallbackAddEvent(KFCURVEEVENT_KEYREMOVE, 0);
      CallbackAddEvent(KFCURVEEVENT_KEYREMOVE, mKeyCount - 1);
      mKeyCount = pSource.mKeyCount;
      if (mKeyCount > 0) {
        for (int b = 0; b <= (mKeyCount - 1) / kKeysPerBlock; ++b) {
          std::memcpy(static_cast<void*>(mBlocks[b]), pSource.mBlocks[b],
                      sizeof(KFCurveKey) * kKeysPerBlock);
        }
      }
      CallbackAddEvent(KFCURVEEVENT_KEYADD, 0);
      CallbackAddEvent(KFCURVEEVENT_KEYADD, mKeyCount - 1);
    } else {
      lOk = false;
    }
  }
  std::memcpy(mColor, pSource.mColor, sizeof(mColor));
  mUserData = pSource.mUserData;
  mCacheTime = pSource.mCacheTime;
  mCacheValue = pSource.mCacheValue;
  mPreExtrapolation = pSource.mPreExtrapolation;
  mPreExtrapolationCount = pSource.mPreExtrapolationCount;
  mPostExtrapolation = pSource.mPostExtrapolation;
  mPostExtrapolationCount = pSource.mPostExtrapolationCount;
  CallbackAddEvent(KFCURVEEVENT_EDITOTHER, -1);
  KeyModifyEnd();
  return lOk;
}

KFCurve* KFCurve::Copy(KTime pStart, KTime pStop) { return Copy(true, pStart, pStop); }

KFCurve* KFCurve::Copy(bool pWithKeys, KTime pStart, KTime pStop) {
  KFCurve* lCopy = KFCurveCreate();
  if (!lCopy) return nullptr;
  if (pStart == KTIME_MINUS_INFINITE && pStop == KTIME_INFINITE) {
    if (!lCopy->CopyFrom(*this, pWithKeys)) {
      delete lCopy;
      return nullptr;
    }
  } else {
    lCopy->mValue = mValue;
    lCopy->mUserData = mUserData;
    lCopy->mCacheTime = mCacheTime;
    lCopy->mCacheValue = mCacheValue;
    lCopy->mUpdateId = mUpdateId;
  }
  return lCopy;
}

// Settings -------------------------------------------------------------------

void KFCurve::SetValue(float pValue) {
  mValue = pValue;
  CallbackAddEvent(KFCURVEEVENT_CANDIDATE, -1);
}

void KFCurve::SetColor(const float* pColor) {
  if (pColor) std::memcpy(mColor, pColor, sizeof(mColor));
}

void KFCurve::SetPreExtrapolation(int pMode) {
  mPreExtrapolation = pMode;
  CallbackAddEvent(KFCURVEEVENT_EDITOTHER, -1);
}

void KFCurve::SetPreExtrapolationCount(int pCount) {
  mPreExtrapolationCount = pCount;
  CallbackAddEvent(KFCURVEEVENT_EDITOTHER, -1);
}

void KFCurve::SetPostExtrapolation(int pMode) {
  mPostExtrapolation = pMode;
  CallbackAddEvent(KFCURVEEVENT_EDITOTHER, -1);
}

void KFCurve::SetPostExtrapolationCount(int pCount) {
  mPostExtrapolationCount = pCount;
  CallbackAddEvent(KFCURVEEVENT_EDITOTHER, -1);
}

// Key storage ------------------------------------------------------------------

bool KFCurve::KeyPreallocate(int pCount) { return EnsureKeyCapacity(pCount); }

void* KFCurve::NewKeyMemory(size_t pSize) {
  void* lMemory = KObjectArena::AllocateTagged(KObjectArena::GetCurrent(), pSize);
  if (lMemory) std::memset(lMemory, 0, pSize);
  return lMemory;
}

void KFCurve::FreeKeyMemory(void* pMemory) { KObjectArena::FreeTagged(pMemory); }

bool KFCurve::EnsureKeyCapacity(int pCount) {
  constexpr int kKeysPerTableStep = kKeysPerBlock * kBlocksPerTableStep;
  bool lOk = true;
  if (pCount > mKeyCapacity) {
    if (pCount > INT_MAX - kKeysPerTableStep) {
      ResetEvaluationCache();
      return false;
    }
    size_t lEntries =
        static_cast<size_t>((pCount + kKeysPerTableStep - 1) / kKeysPerTableStep) *
        kBlocksPerTableStep;
    KFCurveKey** lTable = static_cast<KFCurveKey**>(NewKeyMemory(lEntries * sizeof(KFCurveKey*)));
    if (!lTable) {
      ResetEvaluationCache();
      return false;
    }
    if (mBlocks) {
      std::memcpy(lTable, mBlocks, sizeof(KFCurveKey*) * (mKeyCapacity / kKeysPerBlock));
      FreeKeyMemory(mBlocks);
    }
    mBlocks = lTable;
    mKeyCapacity = static_cast<int>(lEntries) * kKeysPerBlock;
  }
  if (mBlocks) {
    int lLastNeeded = pCount > 0 ? (pCount - 1) / kKeysPerBlock : 0;
    while (mLastBlock < lLastNeeded) {
      void* lMemory = NewKeyMemory(kKeysPerBlock * sizeof(KFCurveKey));
      if (!lMemory) {
        lOk = false;
        break;
      }
      KFCurveKey* lBlock = static_cast<KFCurveKey*>(lMemory);
      for (int i = 0; i < kKeysPerBlock; ++i) new (lBlock + i) KFCurveKey();
      mBlocks[++mLastBlock] = lBlock;
    }
  }
  ResetEvaluationCache();
  return lOk;
}

void KFCurve::FreeKeyStorage() {
  if (mBlocks) {
    for (int b = 0; b <= mLastBlock; ++b) FreeKeyMemory(mBlocks[b]);
    FreeKeyMemory(mBlocks);
  }
  mBlocks = nullptr;
  mKeyCount = 0;
  mKeyCapacity = 0;
  mLastBlock = -1;
}

void KFCurve::ShiftKeysUp(int pIndex) {
  // Whole blocks from the last one down: each moves its first 24 keys up and
  // takes the previous block's last key; then the tail of the first block.
  int lFirstBlock = pIndex / kKeysPerBlock;
  int lFirstSlot = pIndex % kKeysPerBlock;
  for (int b = mKeyCount / kKeysPerBlock; b > lFirstBlock; --b) {
    std::memmove(static_cast<void*>(mBlocks[b] + 1), mBlocks[b],
                 sizeof(KFCurveKey) * (kKeysPerBlock - 1));
    mBlocks[b][0] = mBlocks[b - 1][kKeysPerBlock - 1];
  }
  if (lFirstSlot < kKeysPerBlock - 1) {
    std::memmove(static_cast<void*>(mBlocks[lFirstBlock] + lFirstSlot + 1),
                 mBlocks[lFirstBlock] + lFirstSlot,
                 sizeof(KFCurveKey) * (kKeysPerBlock - 1 - lFirstSlot));
  }
}

void KFCurve::ShiftKeysDown(int pIndex) {
  int lBlock = pIndex / kKeysPerBlock;
  int lSlot = pIndex % kKeysPerBlock;
  int lLastBlock = (mKeyCount - 1) / kKeysPerBlock;
  for (int b = lBlock; b <= lLastBlock; ++b) {
    int lFrom = (b == lBlock) ? lSlot : 0;
    if (lFrom < kKeysPerBlock - 1) {
      std::memmove(static_cast<void*>(mBlocks[b] + lFrom), mBlocks[b] + lFrom + 1,
                   sizeof(KFCurveKey) * (kKeysPerBlock - 1 - lFrom));
    }
    if (b < lLastBlock) mBlocks[b][kKeysPerBlock - 1] = mBlocks[b + 1][0];
  }
}

// Key access -------------------------------------------------------------------

KFCurveKey* KFCurve::KeyGetAddress(int pIndex) { return IsKey(pIndex) ? &KeyAt(pIndex) : nullptr; }

const KFCurveKey* KFCurve::KeyGetAddress(int pIndex) const {
  return IsKey(pIndex) ? &KeyAt(pIndex) : nullptr;
}

KFCurveKey KFCurve::KeyGet(int pIndex) const {
  if (IsKey(pIndex)) return KeyAt(pIndex);
  KFCurveKey lKey;
  return lKey;
}

uint32_t KFCurve::KeyGetInterpolation(int pIndex) const {
  return IsKey(pIndex) ? KeyAt(pIndex).GetInterpolation() : 0;
}

uint32_t KFCurve::KeyGetConstantMode(int pIndex) const {
  return IsKey(pIndex) ? KeyAt(pIndex).GetConstantMode() : 0;
}

uint32_t KFCurve::KeyGetTangentMode(int pIndex, bool pIncludeClamp) const {
  return IsKey(pIndex) ? KeyAt(pIndex).GetTangentMode(pIncludeClamp) : 0;
}

uint32_t KFCurve::KeyGetTangentWeightMode(int pIndex) const {
  return IsKey(pIndex) ? KeyAt(pIndex).GetTangentWeightMode() : 0;
}

uint32_t KFCurve::KeyGetTangentVelocityMode(int pIndex) const {
  return IsKey(pIndex) ? KeyAt(pIndex).GetTangentVelocityMode() : 0;
}

float KFCurve::KeyGetDataFloat(int pIndex, int pSlot) const {
  return IsKey(pIndex) ? KeyAt(pIndex).GetDataFloat(pSlot) : 0.0f;
}

float KFCurve::KeyGetDataRaw(int pIndex, int pSlot) const {
  return IsKey(pIndex) ? KeyAt(pIndex).GetDataRaw(pSlot) : 0.0f;
}

float KFCurve::KeyGetValue(int pIndex) const {
  return IsKey(pIndex) ? KeyAt(pIndex).GetValue() : 0.0f;
}

KTime KFCurve::KeyGetTime(int pIndex) const {
  return IsKey(pIndex) ? KeyAt(pIndex).GetTime() : KTime(0);
}

bool KFCurve::KeyGetSelected(int pIndex) const {
  return IsKey(pIndex) && KeyAt(pIndex).GetSelected();
}

void KFCurve::KeySetInterpolation(int pIndex, uint32_t pInterpolation) {
  if (!IsKey(pIndex)) return;
  KeyAt(pIndex).SetInterpolation(pInterpolation);
  CallbackAddEvent(KFCURVEEVENT_EDITOTHER, pIndex);
}

void KFCurve::KeySetConstantMode(int pIndex, uint32_t pMode) {
  if (!IsKey(pIndex)) return;
  KeyAt(pIndex).SetConstantMode(pMode);
  CallbackAddEvent(KFCURVEEVENT_EDITOTHER, pIndex);
}

void KFCurve::KeySetTangentMode(int pIndex, uint32_t pMode) {
  if (!IsKey(pIndex)) return;
  KeyAt(pIndex).SetTangentMode(pMode);
  CallbackAddEvent(KFCURVEEVENT_EDITOTHER, pIndex);
}

void KFCurve::KeySetTangentWeightMode(int pIndex, uint32_t pMode, uint32_t pMask) {
  if (!IsKey(pIndex)) return;
  KeyAt(pIndex).SetTangentWeightMode(pMode, pMask);
  CallbackAddEvent(KFCURVEEVENT_EDITOTHER, pIndex);
}

void KFCurve::KeySetTangentVelocityMode(int pIndex, uint32_t pMode, uint32_t pMask) {
  if (!IsKey(pIndex)) return;
  KeyAt(pIndex).SetTangentVelocityMode(pMode, pMask);
  CallbackAddEvent(KFCURVEEVENT_EDITOTHER, pIndex);
}

void KFCurve::KeySetDataFloat(int pIndex, int pSlot, float pValue) {
  if (!IsKey(pIndex)) return;
  KeyAt(pIndex).SetDataFloat(pSlot, pValue);
  CallbackAddEvent(KFCURVEEVENT_EDITOTHER, pIndex);
}

void KFCurve::KeySetDataRaw(int pIndex, int pSlot, float pValue) {
  if (!IsKey(pIndex)) return;
  KeyAt(pIndex).SetDataRaw(pSlot, pValue);
  CallbackAddEvent(KFCURVEEVENT_EDITOTHER, pIndex);
}

void KFCurve::KeySetBreak(int pIndex, bool pBreak) {
  if (!IsKey(pIndex)) return;
  KeyAt(pIndex).SetBreak(pBreak);
  CallbackAddEvent(KFCURVEEVENT_EDITOTHER, pIndex);
}

void KFCurve::KeyMultDerivative(int pIndex, float pFactor) {
  if (!IsKey(pIndex)) return;
  KeyAt(pIndex).MultDerivative(pFactor);
  CallbackAddEvent(KFCURVEEVENT_EDITOTHER, pIndex);
}

void KFCurve::KeySetValue(int pIndex, float pValue) {
  if (!IsKey(pIndex)) return;
  KeyAt(pIndex).SetValue(pValue);
  CallbackAddEvent(KFCURVEEVENT_EDITVALUE, pIndex);
}

void KFCurve::KeyIncValue(int pIndex, float pDelta) {
  if (!IsKey(pIndex)) return;
  KeyAt(pIndex).IncValue(pDelta);
  CallbackAddEvent(KFCURVEEVENT_EDITVALUE, pIndex);
}

void KFCurve::KeyMultValue(int pIndex, float pFactor) {
  if (!IsKey(pIndex)) return;
  KeyAt(pIndex).MultValue(pFactor);
  CallbackAddEvent(KFCURVEEVENT_EDITVALUE, pIndex);
}

void KFCurve::KeySetTime(int pIndex, KTime pTime) {
  if (!IsKey(pIndex)) return;
  KeyAt(pIndex).SetTime(pTime);
  CallbackAddEvent(KFCURVEEVENT_EDITTIME, pIndex);
}

bool KFCurve::KeySet(int pIndex, KTime pTime, float pValue, uint32_t pInterpolation,
                     uint32_t pTangentMode, float pData0, float pData1,
                     uint32_t pTangentWeightMode, float pWeight0, float pWeight1,
                     float pVelocity0, float pVelocity1) {
  if (pIndex < 0 || pIndex > mKeyCount || pIndex >= AddressableKeyCount()) return false;
  KeyAt(pIndex).Set(pTime, pValue, pInterpolation, pTangentMode, pData0, pData1,
                    pTangentWeightMode, pWeight0, pWeight1, pVelocity0, pVelocity1);
  if (pIndex >= mKeyCount) {
    int lOldCount = mKeyCount;
    mKeyCount = pIndex + 1;
    CallbackAddEvent(KFCURVEEVENT_KEYADD, lOldCount);
    CallbackAddEvent(KFCURVEEVENT_KEYADD, pIndex);
  } else {
    CallbackAddEvent(KFCURVEEVENT_EDITKEY, pIndex);
  }
  return true;
}

bool KFCurve::KeySetTCB(int pIndex, KTime pTime, float pValue, float pData0, float pData1,
                        float pData2) {
  if (pIndex < 0 || pIndex > mKeyCount || pIndex >= AddressableKeyCount()) return false;
  KeyAt(pIndex).SetTCB(pTime, pValue, pData0, pData1, pData2);
  if (pIndex >= mKeyCount) {
    int lOldCount = mKeyCount;
    mKeyCount = pIndex + 1;
    CallbackAddEvent(KFCURVEEVENT_KEYADD, lOldCount);
    CallbackAddEvent(KFCURVEEVENT_KEYADD, pIndex);
  } else {
    CallbackAddEvent(KFCURVEEVENT_EDITKEY, pIndex);
  }
  return true;
}

// Brackets and callbacks -------------------------------------------------------

void KFCurve::KeyModifyBegin() {
  ++mModifyDepth;
  CallbackEnable(false);
}

void KFCurve::KeyModifyEnd() {
  if (mModifyDepth <= 0) return;
  if (--mModifyDepth == 0) {
    ResetEvaluationCache();
    CallbackEnable(true);
  }
}

void KFCurve::CallbackEnable(bool pEnable) {
  if (pEnable == mCallbackEnabled) return;
  mCallbackEnabled = pEnable;
  if (pEnable && mEvent.mEventCount > 0) {
    // The count is read again each time: a callback may unregister itself.
    for (int i = 0; i < mCallbackFunctions.GetCount(); ++i) {
      mCallbackFunctions.GetAt(i)(this, &mEvent, mCallbackObjects.GetAt(i));
    }
    mEvent.Clear();
  }
}

void KFCurve::CallbackAddEvent(int pWhat, int pIndex) {
  // Every change of a curve comes here: kept transforms may have read it.
  InvalidateTransformCaches(mTransformClock);
  mEvent.Add(pWhat, pIndex);
  ++mUpdateId;
  if (mCallbackEnabled) {
    for (int i = 0; i < mCallbackFunctions.GetCount(); ++i) {
      mCallbackFunctions.GetAt(i)(this, &mEvent, mCallbackObjects.GetAt(i));
    }
    mEvent.Clear();
  }
}

void KFCurve::CallbackRegister(kFCurveCallback pCallback, void* pObject) {
  if (!pCallback) return;
  if (mCallbackFunctions.Add(pCallback) < 0) return;
  if (mCallbackObjects.Add(pObject) < 0) {
    mCallbackFunctions.RemoveAt(mCallbackFunctions.GetCount() - 1);
  }
}

void KFCurve::CallbackUnregister(kFCurveCallback pCallback, void* pObject) {
  for (int i = mCallbackFunctions.GetCount() - 1; i >= 0; --i) {
    if (mCallbackFunctions.GetAt(i) == pCallback && mCallbackObjects.GetAt(i) == pObject) {
      mCallbackFunctions.RemoveAt(i);
      mCallbackObjects.RemoveAt(i);
      return;
    }
  }
}

void KFCurve::ResetEvaluationCache() {
  mCacheTime = KTIME_INFINITE;
  mCacheValue = 0.0f;
}

void KFCurve::SetEvaluationCache(KTime pTime, float pValue) {
  mCacheTime = pTime;
  mCacheValue = pValue;
}

}  // namespace zevude_2006_11_1
