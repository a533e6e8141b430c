/*
 * Checks the operations the field interface builds from its own virtual calls, using a minimal
 * in-memory implementation. Writes are recorded as text in a log, and reads come from named lists
 * of doubles through one selected field and a cursor. The test fills the log, then the fields, and
 * compares what the composed calls return for present and absent names.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/model/kfbxfieldinterface.h"

namespace zevude_2006_11_1 {
namespace {

// A field file of one level whose fields hold doubles, recording what is
// written: enough to see the interface's composed operations use the
// others.
class OneLevelFbx : public KFbx {
 public:
  std::vector<std::string> mLog;
  std::vector<std::pair<std::string, std::vector<double>>> mFields;
  // Index into mFields of the open field, or -1 when none is open.
  int mSelected = -1;
  size_t mCursor = 0;

  void FieldWriteBegin(const char* pName) override { mLog.push_back(std::string("begin ") + pName); }
  void FieldWriteEnd() override { mLog.push_back("end"); }
  void FieldWriteBlockBegin() override {}
  void FieldWriteBlockEnd() override {}
  void FieldWriteChar(char) override {}
  void FieldWriteInt(int) override {}
  void FieldWriteDouble(double) override {}
  void FieldWriteString(const char* pValue) override {
    mLog.push_back(std::string("string ") + (pValue ? pValue : "(null)"));
  }
  void FieldWriteTime(KTime pTime) override { mLog.push_back("time " + std::to_string(pTime.Get())); }
  bool FieldReadBegin(const char* pName) override {
    // Cleared first, so that a failed lookup does not leave the previous field selected. The loop
    // runs to the end, so the last of several equal names wins.
    mSelected = -1;
    for (size_t i = 0; i < mFields.size(); ++i) {
      if (mFields[i].first == pName) mSelected = static_cast<int>(i);
    }
    // Every begin restarts at the first value, so the same field can be read again.
    mCursor = 0;
    return mSelected >= 0;
  }
  void FieldReadEnd() override { mSelected = -1; }
  bool FieldReadBlockBegin() override { return false; }
  void FieldReadBlockEnd() override {}
  char FieldReadGetType() override { return 'D'; }
  int FieldReadGetRemain() override { return 0; }
  char FieldReadChar() override { return 0; }
  char FieldReadChar(const char*, char pDefault) override { return pDefault; }
  int FieldReadInt(const char*, int pDefault) override { return pDefault; }
  double FieldReadDouble() override {
    // With no open field, or past its last value, the read gives 0.0 and the cursor stays put.
    if (mSelected < 0 || mCursor >= mFields[static_cast<size_t>(mSelected)].second.size()) return 0.0;
    return mFields[static_cast<size_t>(mSelected)].second[mCursor++];
  }
  const char* FieldReadString() override { return ""; }
  const char* FieldReadString(const char*, const char* pDefault) override { return pDefault; }
  KTime FieldReadTime() override {
    KTime lTime;
    // The stored number is taken as seconds, so 2.0 becomes two times KTIME_TICKS_PER_SECOND.
    lTime.SetSecondDouble(FieldReadDouble());
    return lTime;
  }
  int GetVersionNumber(int) override { return 0; }
};

TEST(KFbxInterface, ComposedOperationsUseTheOthers) {
  OneLevelFbx lFbx;
  lFbx.FieldWriteStringField("Name", "Model::A");
  // The span writes its start and stop as two bare times, without opening a field of its own; the
  // log shows no begin or end around them.
  lFbx.FieldWriteTimeSpan(KTime(1), KTime(2));
  EXPECT_EQ(lFbx.mLog, (std::vector<std::string>{"begin Name", "string Model::A", "end", "time 1",
                                                 "time 2"}));

  lFbx.mFields = {{"Values", {1.0, 2.0, 3.0}}, {"Span", {1.0, 2.0}}};
  // Through the interface, as its users hold it.
  KFbx& f = lFbx;
  double lValues[3] = {};
  f.FieldReadDoubleArray("Values", lValues, nullptr, 3);
  EXPECT_EQ(lValues[2], 3.0);
  const double lDefaults[2] = {-1.0, -2.0};
  // Two defaults are copied over the first two values. The third still holds 3.0 from the read
  // before, which shows that nothing past the given count is touched.
  f.FieldReadDoubleArray("Absent", lValues, lDefaults, 2);
  EXPECT_EQ(lValues[1], -2.0);
  EXPECT_EQ(lValues[2], 3.0);
  EXPECT_EQ(f.FieldReadDouble("Values", 9.0), 1.0);
  EXPECT_EQ(f.FieldReadDouble("Absent", 9.0), 9.0);
  EXPECT_EQ(f.FieldReadLongLong("Absent", -4), -4);
  EXPECT_EQ(f.FieldReadLongLong("Values", -4), 0);  // no 64-bit read of its own
  // Both times start at 5 so that a result of 0 can only come from the call. The span read gives 1
  // and 2 seconds; for the absent field the start becomes 0.
  KTime lStart(5);
  KTime lStop(5);
  f.FieldReadTimeSpan("Span", lStart, lStop);
  EXPECT_EQ(lStop.Get(), 2 * KTIME_TICKS_PER_SECOND);
  f.FieldReadTimeSpan("Absent", lStart, lStop);
  EXPECT_EQ(lStart.Get(), 0);
  // A single time read takes the field's first value, 1.0, hence one second.
  EXPECT_EQ(f.FieldReadTime("Span").Get(), KTIME_TICKS_PER_SECOND);

  // The operations an implementation leaves out do nothing.
  int lCount = 7;
  EXPECT_EQ(f.FieldReadRaw(lCount), nullptr);
  EXPECT_EQ(lCount, 0);
  EXPECT_FALSE(f.FieldWriteRawHeader(1));
  EXPECT_EQ(f.GetLastErrorID(), -1);
  EXPECT_STREQ(f.GetLastErrorString(), "");
  EXPECT_EQ(f.GetErrorState(), nullptr);
  EXPECT_STREQ(f.FieldGetName(0), "");
}

}  // namespace
}  // namespace zevude_2006_11_1
