/*
 * Tests edits to a curve's keys: adding, inserting, replacing and removing them, and setting
 * slopes, weights and velocities by side. KeyAdd places a given key at a time, while KeyInsert
 * samples the curve there and makes a key that fits it. A key's left side is stored in the key
 * before it, so removing or inserting a key has to move that data between neighbours. Keys lie in
 * blocks of 25, and a random run against a plain list checks the moves across blocks. Other tests
 * cover refused indices, the default value left after removal, and events.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <utility>
#include <vector>

#include "animation/curves/kfcurve.h"
#include "curvetesthelpers.h"

namespace zevude_2006_11_1 {
namespace {

using testing_curves::Append;
using testing_curves::EventLog;
using testing_curves::Sec;

// The time of 0 is a placeholder: KeyAdd gets the real time as its own argument, and KeySet
// callers set it first.
KFCurveKey LinearKey(float pValue) {
  KFCurveKey lKey;
  lKey.Set(KTime(0), pValue, KFCURVE_INTERPOLATION_LINEAR, 0);
  return lKey;
}

TEST(KFCurveEdit, AddAtAnExistingTimeReplaces) {
  KFCurve lCurve;
  Append(lCurve, 0, 0.0f);
  Append(lCurve, 1, 1.0f);
  EventLog lLog;
  lCurve.CallbackRegister(EventLog::Callback, &lLog);
  int lLast = 0;
  // The time matches key 1 exactly, so the key is replaced in place: the count stays at two and
  // the event is an edit, not an add.
  EXPECT_EQ(lCurve.KeyAdd(Sec(1), LinearKey(7.0f), &lLast), 1);
  EXPECT_EQ(lLast, 1);
  EXPECT_EQ(lCurve.KeyGetCount(), 2);
  EXPECT_EQ(lCurve.KeyGetValue(1), 7.0f);
  EXPECT_EQ(lLog.mLast.mEventType, KFCURVEEVENT_EDITKEY);

  // 0.5 s falls between the two keys, so the new key takes index 1 and the old key 1 moves to 2.
  EXPECT_EQ(lCurve.KeyAdd(Sec(0.5), LinearKey(3.0f), &lLast), 1);
  EXPECT_EQ(lLast, 1);
  EXPECT_EQ(lCurve.KeyGetCount(), 3);
  EXPECT_EQ(lLog.mLast.mEventType, KFCURVEEVENT_KEYADD);
  EXPECT_EQ(lLog.mLast.mKeyIndexStart, 1);
  EXPECT_EQ(lCurve.KeyAdd(Sec(-1), LinearKey(-1.0f)), 0);
  // Four keys lie before 9 s by now, so the new one is appended at index 4.
  EXPECT_EQ(lCurve.KeyAdd(Sec(9), LinearKey(9.0f)), 4);
  const float lValues[] = {-1, 0, 3, 7, 9};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(lCurve.KeyGetValue(i), lValues[i]);
  lCurve.CallbackUnregister(EventLog::Callback, &lLog);
}

TEST(KFCurveEdit, AddBeforeTheFirstOf26KeysMovesKeysAcrossBlocks) {
  KFCurve lCurve;
  for (int i = 0; i < 26; ++i) Append(lCurve, i + 1, static_cast<float>(i));
  // All 26 keys move up by one. Old key 24, the last of block 0, has to cross into block 1 as key
  // 25.
  lCurve.KeyAdd(Sec(0), LinearKey(-1.0f));
  ASSERT_EQ(lCurve.KeyGetCount(), 27);
  EXPECT_EQ(lCurve.KeyGetValue(0), -1.0f);
  for (int i = 0; i < 26; ++i) {
    EXPECT_EQ(lCurve.KeyGetValue(i + 1), static_cast<float>(i));
    EXPECT_EQ(lCurve.KeyGetTime(i + 1), Sec(i + 1));
  }
  // Keys 25 and 26 now share block 1.
  EXPECT_EQ(lCurve.KeyGetAddress(26), lCurve.KeyGetAddress(25) + 1);
}

TEST(KFCurveEdit, KeySetKeepsTheOrder) {
  KFCurve lCurve;
  Append(lCurve, 0, 0.0f);
  Append(lCurve, 1, 1.0f);
  Append(lCurve, 2, 2.0f);
  KFCurveKey lKey = LinearKey(5.0f);
  // A time equal to a neighbour's is refused as well: key 1 has to lie strictly between 0 and 2 s.
  lKey.SetTime(Sec(2));
  EXPECT_FALSE(lCurve.KeySet(1, lKey));
  lKey.SetTime(Sec(0));
  EXPECT_FALSE(lCurve.KeySet(1, lKey));
  lKey.SetTime(Sec(1.5));
  EXPECT_TRUE(lCurve.KeySet(1, lKey));
  EXPECT_EQ(lCurve.KeyGetValue(1), 5.0f);
  // Index 5 is past the count of 3, so it can neither replace nor append.
  EXPECT_FALSE(lCurve.KeySet(5, lKey));
  KFCurve lOther;
  EXPECT_FALSE(lCurve.KeySet(1, lOther, 0));  // no such key over there
}

// Block surgery checked against a list of (time, value) pairs.
TEST(KFCurveEdit, InsertAndRemoveMatchAListModel) {
  // The fixed seed repeats the same sequence of operations, so a failing step can be reproduced.
  std::mt19937 lRandom(12345);
  KFCurve lCurve;
  std::vector<std::pair<int, float>> lModel;  // seconds, value
  // The step goes into each message to identify the operation that broke the match. ASSERT_EQ
  // returns from this lambda, not from the test.
  auto lCheck = [&](int pStep) {
    ASSERT_EQ(lCurve.KeyGetCount(), static_cast<int>(lModel.size())) << "step " << pStep;
    for (size_t i = 0; i < lModel.size(); ++i) {
      ASSERT_EQ(lCurve.KeyGetTime(static_cast<int>(i)), Sec(lModel[i].first)) << "step " << pStep;
      ASSERT_EQ(lCurve.KeyGetValue(static_cast<int>(i)), lModel[i].second) << "step " << pStep;
    }
  };
  for (int lStep = 0; lStep < 3000; ++lStep) {
    const int lOperation = lRandom() % 10;
    const int lCount = static_cast<int>(lModel.size());
    // About six in ten steps add a key. With fewer than two keys a step always adds, which keeps
    // the modulo by lCount below away from zero and leaves the range removal a key to spare.
    if (lOperation < 6 || lCount < 2) {
      // Just 400 different times are drawn, so many additions hit an existing key and test
      // replacement too.
      const int lSeconds = static_cast<int>(lRandom() % 400);
      const float lValue = static_cast<float>(lStep);
      lCurve.KeyAdd(Sec(lSeconds), LinearKey(lValue));
      // Values in the model are never negative, so pairing the time with -1e30 finds the first
      // entry at or after that second, whatever its value.
      auto lAt = std::lower_bound(lModel.begin(), lModel.end(), std::make_pair(lSeconds, -1e30f));
      if (lAt != lModel.end() && lAt->first == lSeconds) {
        lAt->second = lValue;
      } else {
        lModel.insert(lAt, {lSeconds, lValue});
      }
    } else if (lOperation < 8) {
      const int lIndex = static_cast<int>(lRandom() % lCount);
      ASSERT_TRUE(lCurve.KeyRemove(lIndex));
      lModel.erase(lModel.begin() + lIndex);
    } else if (lOperation < 9) {
      int lFirst = static_cast<int>(lRandom() % lCount);
      // A range can reach 80 keys, more than three blocks, and is cut at the last key because
      // KeyRemoveRange refuses an end beyond it.
      int lLast = std::min(lCount - 1, lFirst + static_cast<int>(lRandom() % 80));
      // With at least two keys, lCount - 2 is still a valid index, so at least one key is removed
      // and one remains.
      if (lFirst == 0 && lLast == lCount - 1) lLast = lCount - 2;  // keep some keys
      ASSERT_TRUE(lCurve.KeyRemoveRange(lFirst, lLast));
      if (lFirst <= lLast) lModel.erase(lModel.begin() + lFirst, lModel.begin() + lLast + 1);
    } else {
      const int lStart = static_cast<int>(lRandom() % 400);
      // The stop may equal the start, which gives a span with nothing inside.
      const int lStop = lStart + static_cast<int>(lRandom() % 60);
      lCurve.KeyRemoveTimeSpan(Sec(lStart), Sec(lStop));
      lModel.erase(std::remove_if(lModel.begin(), lModel.end(),
                                  [&](const std::pair<int, float>& pKey) {
                                    // Both comparisons are strict because KeyRemoveTimeSpan keeps
                                    // keys that lie exactly on its ends.
                                    return pKey.first > lStart && pKey.first < lStop;
                                  }),
                   lModel.end());
    }
    lCheck(lStep);
    // Growing again after blocks were freed reuses the table.
    if (lStep % 500 == 499) {
      for (int i = 0; i < 60; ++i) {
        // These times lie past the 400 s of the random keys and past earlier batches: step 499
        // gives 1499 to 1558 s, step 999 starts at 1999. That is why appending keeps the model
        // sorted.
        const int lSeconds = 1000 + lStep + i;
        lCurve.KeyAdd(Sec(lSeconds), LinearKey(1.0f));
        lModel.emplace_back(lSeconds, 1.0f);
      }
      lCheck(lStep);
    }
  }
}

TEST(KFCurveEdit, RemoveRangeValidatesItsBounds) {
  KFCurve lCurve;
  EXPECT_FALSE(lCurve.KeyRemoveRange(0, 0));
  for (int i = 0; i < 5; ++i) Append(lCurve, i, static_cast<float>(i));
  EXPECT_FALSE(lCurve.KeyRemoveRange(-1, 2));
  // With five keys the last index is 4. An end of 5 is refused outright rather than cut back.
  EXPECT_FALSE(lCurve.KeyRemoveRange(3, 5));
  EXPECT_FALSE(lCurve.KeyRemove(5));
  EXPECT_FALSE(lCurve.KeyRemove(-1));
  // A last index one below the first means an empty range, which succeeds without removing a key.
  EXPECT_TRUE(lCurve.KeyRemoveRange(3, 2));
  EXPECT_EQ(lCurve.KeyGetCount(), 5);
  EXPECT_TRUE(lCurve.KeyRemoveRange(1, 3));
  ASSERT_EQ(lCurve.KeyGetCount(), 2);
  EXPECT_EQ(lCurve.KeyGetValue(1), 4.0f);
}

TEST(KFCurveEdit, RemovingTheLastKeysKeepsTheirValueAsDefault) {
  KFCurve lCurve;
  Append(lCurve, 0, 3.0f);
  lCurve.SetValue(1.0f);
  EXPECT_TRUE(lCurve.KeyRemove(0));
  EXPECT_EQ(lCurve.KeyGetCount(), 0);
  // Removing the only key overwrites the default of 1 with that key's 3, so the curve keeps its
  // value.
  EXPECT_EQ(lCurve.GetValue(), 3.0f);

  Append(lCurve, 0, 6.0f);
  Append(lCurve, 1, 8.0f);
  EXPECT_TRUE(lCurve.KeyRemoveRange(0, 1));
  // When a range takes all the keys, the default comes from the first one, 6, not from the last.
  EXPECT_EQ(lCurve.GetValue(), 6.0f);

  Append(lCurve, 0, 9.0f);
  // KeyClear does not carry a value over: the 9 is lost and the earlier default of 6 stays.
  lCurve.KeyClear();
  EXPECT_EQ(lCurve.KeyGetCount(), 0);
  EXPECT_EQ(lCurve.GetValue(), 6.0f);
}

TEST(KFCurveEdit, RemoveTimeSpanKeepsKeysOnItsEnds) {
  KFCurve lCurve;
  for (int i = 0; i < 6; ++i) Append(lCurve, i, static_cast<float>(i));
  // Just the keys at 2 and 3 s go, since those at 1 and 4 s lie on the ends.
  EXPECT_TRUE(lCurve.KeyRemoveTimeSpan(Sec(1), Sec(4)));
  ASSERT_EQ(lCurve.KeyGetCount(), 4);
  EXPECT_EQ(lCurve.KeyGetTime(1), Sec(1));
  EXPECT_EQ(lCurve.KeyGetTime(2), Sec(4));
  EXPECT_TRUE(lCurve.KeyRemoveTimeSpan(Sec(0.5), Sec(4.5)));
  EXPECT_EQ(lCurve.KeyGetCount(), 2);
}

TEST(KFCurveEdit, RemoveCarriesTheLeftSideAcross) {
  KFCurve lCurve;
  Append(lCurve, 0, 0.0f, KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGENT_USER, 1.0f, 2.0f);
  Append(lCurve, 1, 1.0f, KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGENT_USER_BREAK, 3.0f, -4.0f);
  Append(lCurve, 2, 0.0f, KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGENT_USER_BREAK, 0.5f, 0.0f);
  // Key 1 stores this -4 as its next left slope, so it would vanish with key 1 unless the removal
  // moved it into key 0.
  ASSERT_EQ(lCurve.KeyGetLeftDerivative(2), -4.0f);
  ASSERT_TRUE(lCurve.KeyRemove(1));
  EXPECT_EQ(lCurve.KeyGetLeftDerivative(1), -4.0f);
  // Key 0 takes over just the left side meant for its new neighbour; its own right slope is
  // untouched.
  EXPECT_EQ(lCurve.KeyGetRightDerivative(0), 1.0f);
  EXPECT_EQ(lCurve.KeyGetDataFloat(1, KFCURVEKEY_RIGHT_SLOPE), 0.5f);
}

TEST(KFCurveEdit, InsertKeepsALinearSegment) {
  KFCurve lCurve;
  Append(lCurve, 0, 0.0f);
  Append(lCurve, 2, 8.0f);
  Append(lCurve, 3, 2.0f);
  std::vector<float> lBefore;
  // The curve is sampled every 0.1 s from 0 to 3 s before the edit, to show afterwards that the
  // shape did not change.
  for (int i = 0; i <= 30; ++i) lBefore.push_back(lCurve.Evaluate(Sec(i * 0.1)));
  int lLast = 0;
  EXPECT_EQ(lCurve.KeyInsert(Sec(0.5), &lLast), 1);
  EXPECT_EQ(lLast, 1);
  ASSERT_EQ(lCurve.KeyGetCount(), 4);
  EXPECT_EQ(lCurve.KeyGetInterpolation(1), KFCURVE_INTERPOLATION_LINEAR);
  // The segment rises 8 over 2 s, so a quarter of the way along the new key has the value 2.
  EXPECT_FLOAT_EQ(lCurve.KeyGetValue(1), 2.0f);
  for (int i = 0; i <= 30; ++i) EXPECT_NEAR(lCurve.Evaluate(Sec(i * 0.1)), lBefore[i], 1e-5) << i;
  // At an existing key nothing changes.
  EXPECT_EQ(lCurve.KeyInsert(Sec(2)), 2);
  EXPECT_EQ(lCurve.KeyGetCount(), 4);
}

TEST(KFCurveEdit, InsertIntoAUserSegmentTakesTheCurveSlope) {
  KFCurve lCurve;
  Append(lCurve, 0, 0.0f, KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGENT_USER, 2.0f, -1.0f);
  Append(lCurve, 1, 1.0f, KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGENT_USER, -1.0f, 0.0f);
  Append(lCurve, 2, 0.0f, KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGENT_USER);
  // The slope and value have to be read before the insertion, as they are what the new key is
  // compared with.
  const float lSlope = lCurve.EvaluateLeftDerivative(Sec(0.4));
  const float lValue = lCurve.Evaluate(Sec(0.4));
  EXPECT_EQ(lCurve.KeyInsert(Sec(0.4)), 1);
  ASSERT_EQ(lCurve.KeyGetCount(), 4);
  EXPECT_EQ(lCurve.KeyGetTangentMode(1), KFCURVE_TANGENT_USER);
  EXPECT_FLOAT_EQ(lCurve.KeyGetValue(1), lValue);
  EXPECT_FLOAT_EQ(lCurve.KeyGetLeftDerivative(1), lSlope);
  // The new key has no break, so one slope serves both sides.
  EXPECT_FLOAT_EQ(lCurve.KeyGetRightDerivative(1), lSlope);
  EXPECT_EQ(lCurve.KeyGetRightDerivative(0), 2.0f);
  EXPECT_EQ(lCurve.KeyGetLeftDerivative(2), -1.0f);
  // This is old key 1, now one index higher, with the right slope it was given.
  EXPECT_EQ(lCurve.KeyGetRightDerivative(2), -1.0f);
}

TEST(KFCurveEdit, InsertOutsideTheKeys) {
  KFCurve lCurve;
  int lLast = -1;
  EXPECT_EQ(lCurve.KeyInsert(Sec(1), &lLast), 0);  // empty curve: at the default value
  EXPECT_EQ(lCurve.KeyGetCount(), 1);
  Append(lCurve, 2, 4.0f, KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGENT_AUTO);
  // After the last key: the old last index comes back, the new index goes out.
  EXPECT_EQ(lCurve.KeyInsert(Sec(3), &lLast), 1);
  EXPECT_EQ(lLast, 2);
  EXPECT_EQ(lCurve.KeyGetCount(), 3);
  EXPECT_EQ(lCurve.KeyInsert(Sec(0), &lLast), 0);
  EXPECT_EQ(lLast, 0);
  EXPECT_EQ(lCurve.KeyGetCount(), 4);
  // Without a cache the insertion proper does nothing.
  lCurve.ResetEvaluationCache();
  EXPECT_FALSE(lCurve.KeyInsertAtCachedTime(nullptr, KFCURVE_INTERPOLATION_CUBIC,
                                            KFCURVE_TANGENT_USER));
}

TEST(KFCurveEdit, LeftDerivativeOfUserKeys) {
  KFCurve lCurve;
  Append(lCurve, 0, 0.0f, KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGENT_USER);
  Append(lCurve, 1, 1.0f, KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGENT_USER);
  Append(lCurve, 2, 0.0f, KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGENT_USER);
  // On a user key without the break bit, setting the left slope also sets the right one. After the
  // break below, the two sides move apart.
  lCurve.KeySetLeftDerivative(1, 2.5f);
  EXPECT_EQ(lCurve.KeyGetLeftDerivative(1), 2.5f);
  EXPECT_EQ(lCurve.KeyGetRightDerivative(1), 2.5f);
  lCurve.KeySetTangentMode(1, KFCURVE_TANGENT_USER_BREAK);
  lCurve.KeySetLeftDerivative(1, -1.0f);
  EXPECT_EQ(lCurve.KeyGetLeftDerivative(1), -1.0f);
  EXPECT_EQ(lCurve.KeyGetRightDerivative(1), 2.5f);
  // Indices outside the keys are ignored.
  lCurve.KeySetLeftDerivative(0, 9.0f);
  lCurve.KeySetLeftDerivative(7, 9.0f);
  lCurve.KeySetRightDerivative(2, 9.0f);
  EXPECT_EQ(lCurve.KeyGetRightDerivative(0), 0.0f);
}

TEST(KFCurveEdit, AutoValuesRoundTripThroughDerivatives) {
  KFCurve lCurve;
  Append(lCurve, 0, 0.0f, KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGENT_AUTO);
  Append(lCurve, 1, 1.0f, KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGENT_AUTO);
  Append(lCurve, 2, 4.0f, KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGENT_AUTO);
  // The neighbouring slopes are 1 and 3. An auto value of 0 gives their mean, so storing the
  // derivative 2 has to come back as auto 0.
  lCurve.KeySetRightDerivative(1, 2.0f);
  EXPECT_NEAR(lCurve.KeyGetRightDerivative(1), 2.0f, 1e-5);
  EXPECT_NEAR(lCurve.KeyGetRightAuto(1), 0.0f, 1e-3);  // 2 is the mean of 1 and 3
  // Auto 100 on the left takes the left segment's slope alone, which is 1.
  lCurve.KeySetLeftAuto(1, 100.0f);
  EXPECT_NEAR(lCurve.KeyGetLeftDerivative(1), 1.0f, 1e-5);
  // On the right side the scale runs the other way: 100 means the right segment's slope and -100
  // the left one's.
  lCurve.KeySetRightAuto(1, -100.0f);
  EXPECT_NEAR(lCurve.KeyGetRightDerivative(1), 1.0f, 1e-5);
}

TEST(KFCurveEdit, WeightsAndVelocitiesThroughTheSideSetters) {
  KFCurve lCurve;
  Append(lCurve, 0, 0.0f, KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGENT_USER);
  Append(lCurve, 1, 1.0f, KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGENT_USER);
  // 2.0 is above the allowed range and is stored as the largest weight, 9899 / 9999.
  lCurve.KeySetRightTangentWeight(0, 2.0f);
  EXPECT_FLOAT_EQ(lCurve.KeyGetRightTangentWeight(0), 9899 / 9999.0f);
  lCurve.KeySetRightTangentWeightedMode(0, false);
  EXPECT_FALSE(lCurve.KeyIsRightTangentWeighted(0));
  // Turning the weighted mode off also puts back the default weight of one third instead of
  // keeping the last one.
  EXPECT_FLOAT_EQ(lCurve.KeyGetRightTangentWeight(0), 1.0f / 3);
  lCurve.KeySetLeftTangentVelocity(1, -0.5f);
  // Setting a velocity switches its mode on by itself, and switching the mode off below resets the
  // velocity to 0.
  EXPECT_TRUE(lCurve.KeyIsLeftTangentVelocity(1));
  EXPECT_FLOAT_EQ(lCurve.KeyGetLeftTangentVelocity(1), -4999 / 9999.0f);
  lCurve.KeySetLeftTangentVelocityMode(1, false);
  EXPECT_EQ(lCurve.KeyGetLeftTangentVelocity(1), 0.0f);
  // The last key has no right side.
  lCurve.KeySetRightTangentWeight(1, 0.5f);
  EXPECT_FALSE(lCurve.KeyIsRightTangentWeighted(1));
}

TEST(KFCurveEdit, AppendFastAndScale) {
  KFCurve lCurve;
  EventLog lLog;
  lCurve.CallbackRegister(EventLog::Callback, &lLog);
  const int lUpdates = lCurve.GetUpdateId();
  EXPECT_EQ(lCurve.KeyAppendFast(Sec(0), 1.0f), 0);
  EXPECT_EQ(lCurve.KeyAppendFast(Sec(1), 2.0f), 1);
  // KeyAppendFast skips the callbacks but still raises the update id by one per key, so a change
  // can be noticed by comparing ids.
  EXPECT_EQ(lLog.mCalls, 0);
  EXPECT_EQ(lCurve.GetUpdateId(), lUpdates + 2);
  EXPECT_EQ(lCurve.KeyGetInterpolation(1), KFCURVE_INTERPOLATION_CUBIC);
  EXPECT_EQ(lCurve.KeyGetTangentMode(1), KFCURVE_TANGENT_AUTO);

  lCurve.SetValue(3.0f);
  lCurve.KeyGetAddress(1)->SetSelected(true);
  // With true, just the selected key 1 is scaled, from 2 to 4; the default value is left alone.
  // With false, the default value is scaled along with the keys.
  lCurve.ScaleValues(true, 2.0f);
  EXPECT_EQ(lCurve.KeyGetValue(0), 1.0f);
  EXPECT_EQ(lCurve.KeyGetValue(1), 4.0f);
  EXPECT_EQ(lCurve.GetValue(), 3.0f);
  lCurve.ScaleValues(false, 0.5f);
  EXPECT_EQ(lCurve.KeyGetValue(0), 0.5f);
  EXPECT_EQ(lCurve.GetValue(), 1.5f);
  lCurve.CallbackUnregister(EventLog::Callback, &lLog);
}

}  // namespace
}  // namespace zevude_2006_11_1
