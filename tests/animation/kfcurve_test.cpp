/*
 * Checks how a KFCurveKey packs its numbers and flags, and how a KFCurve makes room for keys,
 * reports changes and copies itself. The key tests write through one accessor and often read
 * through another, because the scaled 16-bit slots lie over the raw float slots. The curve tests
 * mostly build keys with Append and watch changes through EventLog, which keeps the number of
 * calls and the last event. Destroying a curve also calls its callbacks, so a log must outlive the
 * curve or be unregistered first. gMallocs is shared state, filled while the allocation hook is
 * set.
 */
#include "animation/curves/kfcurve.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "core/base/kalloc.h"
#include "curvetesthelpers.h"

namespace zevude_2006_11_1 {
namespace {

using testing_curves::Append;
using testing_curves::EventLog;
using testing_curves::Sec;

TEST(KFCurveKey, ScaledSlotsClampAndTruncate) {
  struct Case {
    int mSlot;
    float mWritten;
    int mStored;  // the 16-bit number read back times 9999
  };
  const Case lCases[] = {
      {2, 1.5f, 9899},   {3, 0.0f, 1},        {2, 0.99f, 9899},  {3, -3.0f, 1},
      {2, 1.0f / 3, 3333}, {4, -0.5f, -4999}, {5, 0.25f, 2499},  {4, 10.0f, 32767},
      {5, -10.0f, -32768},
  };
  for (const Case& lCase : lCases) {
    KFCurveKey lKey;
    lKey.SetDataFloat(lCase.mSlot, lCase.mWritten);
    EXPECT_FLOAT_EQ(lKey.GetDataFloat(lCase.mSlot), static_cast<float>(lCase.mStored / 9999.0))
        << "slot " << lCase.mSlot << " value " << lCase.mWritten;
  }
}

TEST(KFCurveKey, DataSlotsShareTheRawSlots) {
  KFCurveKey lKey;
  // Slots 0 and 1 are full floats, so values far outside the weight range come back exactly,
  // through either accessor.
  lKey.SetDataFloat(0, 1.25f);
  lKey.SetDataFloat(1, -7.5f);
  EXPECT_EQ(lKey.GetDataRaw(0), 1.25f);
  EXPECT_EQ(lKey.GetDataRaw(1), -7.5f);
  lKey.SetDataRaw(2, 0.75f);  // a TCB bias overwrites the weights
  EXPECT_EQ(lKey.GetDataRaw(2), 0.75f);
  lKey.SetDataFloat(2, 0.5f);
  lKey.SetDataFloat(3, 0.25f);
  // Raw slot 2 now holds the two packed 16-bit weights, so reading it as a float no longer gives
  // the bias.
  EXPECT_NE(lKey.GetDataRaw(2), 0.75f);
  EXPECT_FLOAT_EQ(lKey.GetDataFloat(3), 2499 / 9999.0f);
  // Slots outside the key are ignored.
  lKey.SetDataFloat(6, 3.0f);
  lKey.SetDataRaw(-1, 3.0f);
  EXPECT_EQ(lKey.GetDataFloat(6), 0.0f);
  EXPECT_EQ(lKey.GetDataRaw(4), 0.0f);
}

TEST(KFCurveKey, CopyDataSlotTakesOneSlotAsStored) {
  KFCurveKey lFrom;
  // Each slot gets its own value, from 0.125 up to 0.75, so a copy taken from the wrong slot shows
  // up in the comparison.
  for (int lSlot = 0; lSlot < 6; ++lSlot) lFrom.SetDataFloat(lSlot, 0.125f * (lSlot + 1));
  for (int lSlot = 0; lSlot < 6; ++lSlot) {
    KFCurveKey lKey;
    // The target starts from a value that differs from the source in each slot. In the weight
    // slots -0.5 is raised to the lower bound of 1/9999, which still differs.
    for (int i = 0; i < 6; ++i) lKey.SetDataFloat(i, -0.5f);
    const KFCurveKey lBefore = lKey;
    lKey.CopyDataSlot(lSlot, lFrom);
    for (int i = 0; i < 6; ++i) {
      // The copied slot reads what the source reads; its neighbours (a
      // 16-bit slot shares its raw slot with another) keep their values.
      EXPECT_EQ(lKey.GetDataFloat(i), (i == lSlot ? lFrom : lBefore).GetDataFloat(i))
          << "slot " << lSlot << " read at " << i;
    }
  }
  // Slots outside the key copy nothing.
  KFCurveKey lKey;
  lKey.CopyDataSlot(-1, lFrom);
  lKey.CopyDataSlot(6, lFrom);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(lKey.GetDataRaw(i), 0.0f);
}

TEST(KFCurveKey, BecomingCubicResetsWeightsAndVelocities) {
  KFCurveKey lKey;
  // The key starts linear with both weights and velocities in use, so the change to cubic has
  // something to reset.
  lKey.Set(Sec(1), 2.0f, KFCURVE_INTERPOLATION_LINEAR, 0, 0, 0, KFCURVE_WEIGHTED_ALL, 0.5f, 0.5f,
           0.5f, 0.5f);
  lKey.SetTangentVelocityMode(KFCURVE_VELOCITY_ALL);
  lKey.SetInterpolation(KFCURVE_INTERPOLATION_CUBIC);
  EXPECT_EQ(lKey.GetTangentWeightMode(), 0u);
  EXPECT_EQ(lKey.GetTangentVelocityMode(), 0u);
  // Both weights the default weight as SetDataFloat stores it, no velocity.
  KFCurveKey lStored;
  lStored.SetDataFloat(2, KFCURVE_DEFAULT_WEIGHT);
  for (int lSlot : {2, 3}) EXPECT_EQ(lKey.GetDataFloat(lSlot), lStored.GetDataFloat(2));
  EXPECT_FLOAT_EQ(lKey.GetDataFloat(2), 3333 / 9999.0f);
  EXPECT_EQ(lKey.GetDataFloat(4), 0.0f);
  EXPECT_EQ(lKey.GetDataFloat(5), 0.0f);

  // Cubic to cubic keeps them.
  lKey.SetDataFloat(2, 0.5f);
  // The mode and the weight of 0.5 are set after the first change to cubic. Setting the same
  // interpolation again must not count as becoming cubic, or edited weights would be lost.
  lKey.SetTangentWeightMode(KFCURVE_WEIGHTED_RIGHT);
  lKey.SetInterpolation(KFCURVE_INTERPOLATION_CUBIC);
  EXPECT_EQ(lKey.GetTangentWeightMode(), KFCURVE_WEIGHTED_RIGHT);
  EXPECT_FLOAT_EQ(lKey.GetDataFloat(2), 4999 / 9999.0f);
}

TEST(KFCurveKey, FlagWordBits) {
  KFCurveKey lKey;
  lKey.SetFlags(KFCURVE_SELECT_LEFT | KFCURVE_SELECT_RIGHT | KFCURVE_MARKED_ALL);
  // Selecting the key replaces the left and right handle selection with the point bit alone, and
  // deselecting clears all three.
  lKey.SetSelected(true);
  EXPECT_EQ(lKey.GetFlags() & KFCURVE_SELECT_ALL, KFCURVE_SELECT_POINT);
  lKey.SetSelected(false);
  EXPECT_EQ(lKey.GetFlags() & KFCURVE_SELECT_ALL, 0u);
  // Set writes the flag word afresh, so the marked bits from SetFlags do not survive it.
  lKey.Set(Sec(0), 1.0f, KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGENT_AUTO | KFCURVE_TANGENT_CLAMP);
  EXPECT_EQ(lKey.GetFlags() & KFCURVE_MARKED_ALL, 0u);
  // The clamp bit is left out unless the caller passes true, so a plain comparison with a tangent
  // mode works on clamped keys too.
  EXPECT_EQ(lKey.GetTangentMode(), KFCURVE_TANGENT_AUTO);
  EXPECT_EQ(lKey.GetTangentMode(true), KFCURVE_TANGENT_AUTO | KFCURVE_TANGENT_CLAMP);
  lKey.SetBreak(true);
  EXPECT_EQ(lKey.GetTangentMode(), KFCURVE_TANGENT_AUTO_BREAK);
  // The second argument limits which bits are written: of the full weight mode, just the next-left
  // bit gets through. The selection bit in that mask must not reach the selection flags.
  lKey.SetTangentWeightMode(KFCURVE_WEIGHTED_ALL, KFCURVE_WEIGHTED_NEXT_LEFT | KFCURVE_SELECT_POINT);
  EXPECT_EQ(lKey.GetTangentWeightMode(), KFCURVE_WEIGHTED_NEXT_LEFT);
  EXPECT_FALSE(lKey.GetSelected());

  // Derivatives scale only on user keys.
  lKey.SetDataFloat(0, 2.0f);
  lKey.MultDerivative(3.0f);
  EXPECT_EQ(lKey.GetDataFloat(0), 2.0f);
  // Slot 0 keeps its 2 through the change of mode, so the second scaling gives 2 * 3 = 6.
  lKey.SetTangentMode(KFCURVE_TANGENT_USER_BREAK);
  lKey.MultDerivative(3.0f);
  EXPECT_EQ(lKey.GetDataFloat(0), 6.0f);
}

TEST(KFCurve, NewCurveDefaults) {
  KFCurve lCurve;
  EXPECT_EQ(lCurve.KeyGetCount(), 0);
  EXPECT_EQ(lCurve.GetValue(), 0.0f);
  EXPECT_EQ(lCurve.GetColor()[0], 1.0f);
  EXPECT_EQ(lCurve.GetColor()[1], 1.0f);
  EXPECT_EQ(lCurve.GetColor()[2], 1.0f);
  EXPECT_EQ(lCurve.GetPreExtrapolation(), KFCURVE_EXTRAPOLATION_CONST);
  EXPECT_EQ(lCurve.GetPostExtrapolation(), KFCURVE_EXTRAPOLATION_CONST);
  EXPECT_EQ(lCurve.GetPreExtrapolationCount(), 0);
  EXPECT_EQ(lCurve.GetPostExtrapolationCount(), 0);
  EXPECT_FALSE(lCurve.HasEvaluationCache());
  EXPECT_EQ(lCurve.KeyGetAddress(0), nullptr);
}

// Counts the toolkit allocations made through the malloc hook (a curve made
// with no manager's arena current takes its key storage from the system).
std::vector<size_t> gMallocs;
// Calls std::malloc directly, since going through the toolkit allocator would lead back into this
// hook.
void* CountingMalloc(size_t pSize) {
  gMallocs.push_back(pSize);
  return std::malloc(pSize);
}

// Whether pSize holds pPayload bytes and at most a small header more.
bool HoldsJust(size_t pSize, size_t pPayload) { return pSize >= pPayload && pSize <= pPayload + 32; }

TEST(KFCurve, StorageGrowsInTablesOf1600KeysAndBlocksOf25) {
  // The list is global, so sizes left from an earlier run would shift the indices checked below.
  gMallocs.clear();
  KSetAllocationHooks(CountingMalloc, nullptr, nullptr, nullptr);
  {
    // The inner scope ends the curve's life before the hook is taken away below.
    KFCurve lCurve;
    // 26 keys are one more than a block holds, which makes this the smallest request that needs
    // two blocks.
    ASSERT_TRUE(lCurve.KeyPreallocate(26));
    // One table of 64 block pointers, blocks 0 and 1.
    ASSERT_EQ(gMallocs.size(), 3u);
    EXPECT_TRUE(HoldsJust(gMallocs[0], 64 * sizeof(void*))) << gMallocs[0];
    EXPECT_TRUE(HoldsJust(gMallocs[1], 25 * sizeof(KFCurveKey))) << gMallocs[1];
    EXPECT_TRUE(HoldsJust(gMallocs[2], 25 * sizeof(KFCurveKey))) << gMallocs[2];
    // Up to 1600 keys the table stays; only blocks are added.
    ASSERT_TRUE(lCurve.KeyPreallocate(1600));
    // 1600 keys fill 1600 / 25 = 64 blocks. Two exist already, so 62 are added.
    EXPECT_EQ(gMallocs.size(), 3u + 62u);
    ASSERT_TRUE(lCurve.KeyPreallocate(1601));
    // Key 1601 needs a 65th block, which the 64 pointers cannot address: one allocation for a
    // larger table and one for the block.
    EXPECT_EQ(gMallocs.size(), 3u + 62u + 2u);
    // The table is allocated before the new block, so it sits at index 3 + 62 = 65.
    EXPECT_TRUE(HoldsJust(gMallocs[65], 128 * sizeof(void*))) << gMallocs[65];
    // Making room does not create keys; the count grows when they are written.
    EXPECT_EQ(lCurve.KeyGetCount(), 0);
  }
  KSetAllocationHooks(nullptr, nullptr, nullptr, nullptr);
}

TEST(KFCurve, KeySetAppendsOnlyWithinPreparedRoom) {
  KFCurve lCurve;
  EXPECT_FALSE(lCurve.KeySet(0, Sec(0), 1.0f));  // no room made
  lCurve.KeyPreallocate(2);
  EXPECT_FALSE(lCurve.KeySet(1, Sec(0), 1.0f));  // would leave key 0 unwritten
  EXPECT_FALSE(lCurve.KeySet(-1, Sec(0), 1.0f));
  // An index equal to the count appends, provided that its block exists.
  EXPECT_TRUE(lCurve.KeySet(0, Sec(0), 1.0f));
  EXPECT_TRUE(lCurve.KeySetTCB(1, Sec(1), 2.0f, 0.5f, 0.25f, 0.125f));
  EXPECT_EQ(lCurve.KeyGetCount(), 2);
  EXPECT_EQ(lCurve.KeyGetTangentMode(1), KFCURVE_TANGENT_TCB);
  // The last TCB argument, the bias, is read back as an unscaled float from raw slot 2.
  EXPECT_EQ(lCurve.KeyGetDataRaw(1, 2), 0.125f);
  // Keys 25 and on need their block.
  EXPECT_FALSE(lCurve.KeySet(25, Sec(9), 1.0f));
}

TEST(KFCurve, KeyAccessorsRejectIndicesOutsideTheKeys) {
  KFCurve lCurve;
  Append(lCurve, 0, 1.0f);
  EXPECT_EQ(lCurve.KeyGetValue(1), 0.0f);
  EXPECT_EQ(lCurve.KeyGetValue(-1), 0.0f);
  EXPECT_EQ(lCurve.KeyGetInterpolation(5), 0u);
  // Index 1 equals the count here, but KeySetValue does not append as KeySet does: the write is
  // dropped.
  lCurve.KeySetValue(1, 5.0f);
  lCurve.KeySetTime(-3, Sec(4));
  // Key 0 still has its value, so neither rejected write landed on a real key.
  EXPECT_EQ(lCurve.KeyGetValue(0), 1.0f);
  EXPECT_EQ(lCurve.KeyGet(7).GetValue(), 0.0f);
  EXPECT_EQ(lCurve.KeyGetRightDerivative(3), 0.0f);
}

TEST(KFCurve, EventsInsideABracketArriveMerged) {
  KFCurve lCurve;
  for (int i = 0; i < 8; ++i) Append(lCurve, i, 0.0f);
  EventLog lLog;
  lCurve.CallbackRegister(EventLog::Callback, &lLog);
  lCurve.KeyModifyBegin();
  // The edits come out of order on purpose. The merged event spans the lowest and highest index
  // touched, 2 to 7, although just three keys changed.
  lCurve.KeySetValue(2, 1.0f);
  lCurve.KeySetValue(7, 1.0f);
  lCurve.KeySetValue(4, 1.0f);
  EXPECT_EQ(lLog.mCalls, 0);
  lCurve.KeyModifyEnd();
  EXPECT_EQ(lLog.mCalls, 1);
  EXPECT_EQ(lLog.mLast.mEventType, KFCURVEEVENT_EDITVALUE);
  EXPECT_EQ(lLog.mLast.mKeyIndexStart, 2);
  EXPECT_EQ(lLog.mLast.mKeyIndexStop, 7);
  EXPECT_EQ(lLog.mLast.mEventCount, 3);

  // Outside a bracket each setter is heard on its own; settings name -1.
  lCurve.SetValue(3.0f);
  EXPECT_EQ(lLog.mCalls, 2);
  EXPECT_EQ(lLog.mLast.mEventType, KFCURVEEVENT_CANDIDATE);
  EXPECT_EQ(lLog.mLast.mKeyIndexStart, -1);
  lCurve.SetPostExtrapolation(KFCURVE_EXTRAPOLATION_REPETITION);
  EXPECT_EQ(lLog.mLast.mEventType, KFCURVEEVENT_EDITOTHER);
  lCurve.SetColor(nullptr);
  // A null color changes nothing and sends nothing, so the count stays at three: the bracket,
  // SetValue and SetPostExtrapolation.
  EXPECT_EQ(lLog.mCalls, 3);
  // Appending through KeySet names the old count, then the new key.
  lCurve.KeyPreallocate(9);
  lCurve.KeyModifyBegin();
  lCurve.KeySet(8, Sec(8), 0.0f);
  lCurve.KeyModifyEnd();
  EXPECT_EQ(lLog.mLast.mEventType, KFCURVEEVENT_KEYADD);
  EXPECT_EQ(lLog.mLast.mEventCount, 2);
  // lLog is declared after the curve and so is destroyed first. Left registered, it would be
  // called by the curve's destroy event after its own end.
  lCurve.CallbackUnregister(EventLog::Callback, &lLog);
}

TEST(KFCurve, UnregisterRemovesTheLatestEqualPair) {
  struct Order {
    std::vector<int> mSeen;
  } lOrder;
  struct Tag {
    Order* mOrder;
    int mId;
  };
  // The lambda captures nothing, so it converts to a plain function pointer, and the Tag passed as
  // the object tells the registrations apart.
  auto lCallback = [](KFCurve*, KFCurveEvent*, void* pObject) {
    Tag* lTag = static_cast<Tag*>(pObject);
    lTag->mOrder->mSeen.push_back(lTag->mId);
  };
  Tag lA{&lOrder, 1}, lB{&lOrder, 2};
  KFCurve lCurve;
  lCurve.CallbackRegister(lCallback, &lA);
  lCurve.CallbackRegister(lCallback, &lB);
  // The same pair may be registered twice and is then called twice, in order of registration.
  lCurve.CallbackRegister(lCallback, &lA);
  lCurve.SetValue(1.0f);
  EXPECT_EQ(lOrder.mSeen, (std::vector<int>{1, 2, 1}));
  lCurve.CallbackUnregister(lCallback, &lA);
  lOrder.mSeen.clear();
  lCurve.SetValue(2.0f);
  // Removing the later lA leaves 1, 2. Had the first one gone, the order would be 2, 1.
  EXPECT_EQ(lOrder.mSeen, (std::vector<int>{1, 2}));
  lCurve.CallbackUnregister(lCallback, &lB);
  lCurve.CallbackUnregister(lCallback, &lB);  // none left: nothing
  lCurve.CallbackUnregister(lCallback, &lA);
}

TEST(KFCurve, DestroyEventReachesCallbacksEvenInsideABracket) {
  EventLog lLog;
  KFCurve* lCurve = KFCurveCreate();
  ASSERT_NE(lCurve, nullptr);
  Append(*lCurve, 0, 1.0f);
  lCurve->CallbackRegister(EventLog::Callback, &lLog);
  lCurve->KeyModifyBegin();
  lCurve->KeySetValue(0, 4.0f);
  // The bracket is still open, so the destructor has to send what KeyModifyEnd would have sent.
  // Both come as one call.
  delete lCurve;
  EXPECT_EQ(lLog.mCalls, 1);
  EXPECT_TRUE(lLog.mLast.mEventType & KFCURVEEVENT_DESTROY);
  EXPECT_TRUE(lLog.mLast.mEventType & KFCURVEEVENT_EDITVALUE);  // the pending event rides along
  EXPECT_EQ(lLog.mLast.mKeyIndexStart, -1);
}

TEST(KFCurve, CopyFromTakesKeysAndSettings) {
  KFCurve lSource;
  // 30 keys take more than one block of 25, so the copy has to cross a block border.
  for (int i = 0; i < 30; ++i) Append(lSource, i, static_cast<float>(i * i));
  lSource.SetValue(5.0f);
  const float lRed[3] = {1.0f, 0.0f, 0.0f};
  lSource.SetColor(lRed);
  lSource.SetPreExtrapolation(KFCURVE_EXTRAPOLATION_MIRROR_REPETITION);
  lSource.SetPostExtrapolationCount(-1);
  int lUser = 0;
  lSource.SetUserData(&lUser);

  KFCurve lCopy;
  // The key at 100 s is there to be replaced, which explains the remove bit in the merged event.
  Append(lCopy, 100, 1.0f);
  EventLog lLog;
  lCopy.CallbackRegister(EventLog::Callback, &lLog);
  ASSERT_TRUE(lCopy.CopyFrom(lSource, true));
  EXPECT_EQ(lLog.mCalls, 1);
  EXPECT_EQ(lLog.mLast.mEventType, KFCURVEEVENT_KEYREMOVE | KFCURVEEVENT_KEYADD | KFCURVEEVENT_EDITOTHER);
  ASSERT_EQ(lCopy.KeyGetCount(), 30);
  for (int i = 0; i < 30; ++i) {
    EXPECT_EQ(lCopy.KeyGetTime(i), Sec(i));
    EXPECT_EQ(lCopy.KeyGetValue(i), static_cast<float>(i * i));
  }
  EXPECT_EQ(lCopy.GetValue(), 5.0f);
  EXPECT_EQ(lCopy.GetColor()[1], 0.0f);
  EXPECT_EQ(lCopy.GetPreExtrapolation(), KFCURVE_EXTRAPOLATION_MIRROR_REPETITION);
  EXPECT_EQ(lCopy.GetPostExtrapolationCount(), -1);
  // The user data is copied as a pointer: both curves refer to the same object.
  EXPECT_EQ(lCopy.GetUserData(), &lUser);
  lCopy.CallbackUnregister(EventLog::Callback, &lLog);

  // Without keys only the settings come over and the keys go.
  KFCurve lSettingsOnly;
  Append(lSettingsOnly, 0, 1.0f);
  lSettingsOnly.CopyFrom(lSource, false);
  EXPECT_EQ(lSettingsOnly.KeyGetCount(), 0);
  EXPECT_EQ(lSettingsOnly.GetValue(), 5.0f);
}

TEST(KFCurve, CopyOfASpanKeepsOnlyTheDefaults) {
  KFCurve lSource;
  Append(lSource, 0, 1.0f);
  Append(lSource, 1, 2.0f);
  lSource.SetValue(7.0f);
  KFCurve* lFull = lSource.Copy();
  ASSERT_NE(lFull, nullptr);
  EXPECT_EQ(lFull->KeyGetCount(), 2);
  // The span from 0 to 1 s covers both keys, yet the copy has none: a finite span brings over the
  // default value, not keys.
  KFCurve* lPart = lSource.Copy(Sec(0), Sec(1));
  ASSERT_NE(lPart, nullptr);
  EXPECT_EQ(lPart->KeyGetCount(), 0);
  EXPECT_EQ(lPart->GetValue(), 7.0f);
  EXPECT_EQ(lPart->GetUpdateId(), lSource.GetUpdateId());
  // Copy hands over a new curve that the caller must delete.
  delete lFull;
  delete lPart;

  // With the choice of keys: the whole time line without keys takes the
  // settings only.
  const float lGreen[3] = {0.0f, 1.0f, 0.0f};
  lSource.SetColor(lGreen);
  KFCurve* lSettings = lSource.Copy(false, KTIME_MINUS_INFINITE, KTIME_INFINITE);
  ASSERT_NE(lSettings, nullptr);
  EXPECT_EQ(lSettings->KeyGetCount(), 0);
  EXPECT_EQ(lSettings->GetValue(), 7.0f);
  EXPECT_EQ(lSettings->GetColor()[0], 0.0f);
  KFCurve* lKeys = lSource.Copy(true, KTIME_MINUS_INFINITE, KTIME_INFINITE);
  ASSERT_NE(lKeys, nullptr);
  EXPECT_EQ(lKeys->KeyGetCount(), 2);
  EXPECT_EQ(lKeys->KeyGetValue(1), 2.0f);
  KFCurve* lSpan = lSource.Copy(true, Sec(0), Sec(1));
  ASSERT_NE(lSpan, nullptr);
  // Asking for keys makes no difference when the span is finite.
  EXPECT_EQ(lSpan->KeyGetCount(), 0);
  delete lSettings;
  delete lKeys;
  delete lSpan;
}

}  // namespace
}  // namespace zevude_2006_11_1
