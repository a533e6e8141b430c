/*
 * Exercises field files by writing small ones into memory, reading them back and comparing the
 * values. The usual path is a MemoryWriter whose Finish bytes go to a MemoryReader, which parses
 * the top level and hands over the field file to query. A begin call selects an instance of a
 * name, value reads advance through it, and the end call closes it so that the next begin by that
 * name finds the following instance. Blocks are entered from a selected field and left back to it.
 * The parameterized suite runs the same steps over binary and ASCII; the plain tests cover binary
 * conversions, damaged data, versions, paths and the in-memory recorder.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <strings.h>

#include "fbx/fields/kfbxconstants.h"
#include "fbx/fields/kfbxmemoryfieldwriter.h"
#include "fbxtesthelpers.h"

namespace zevude_2006_11_1 {
namespace {

using testing_fbx::Bytes;
using testing_fbx::MemoryReader;
using testing_fbx::MemoryWriter;

// The same operations over a binary and an ASCII file.
class FbxFieldOperations : public ::testing::TestWithParam<bool> {
 protected:
  bool Binary() const { return GetParam(); }

  // A top level with three "Model" fields among others.
  Bytes ModelFile() {
    // The int is the writing position, so a value read back tells which instance it came from: the
    // three spellings of Model hold 0, 2 and 4, Take holds 1 and Alpha 3. The instance holding 2
    // alone owns a block.
    MemoryWriter lWriter(Binary());
    const char* const kNames[] = {"Model", "Take", "model", "Alpha", "MODEL"};
    for (int i = 0; i < 5; ++i) {
      lWriter->FieldWriteBegin(kNames[i]);
      lWriter->FieldWriteInt(i);
      lWriter->FieldWriteString(kNames[i]);
      if (i == 2) {
        lWriter->FieldWriteBlockBegin();
        lWriter->FieldWriteBegin("Inner");
        lWriter->FieldWriteDouble(2.5);
        lWriter->FieldWriteEnd();
        lWriter->FieldWriteBlockEnd();
      }
      lWriter->FieldWriteEnd();
    }
    return lWriter.Finish();
  }
};

// Names match without regard to case, so the three spellings of Model form one field with one
// cursor.
TEST_P(FbxFieldOperations, ReadBeginVisitsEachInstanceOnce) {
  MemoryReader lReader(ModelFile());
  ASSERT_TRUE(lReader.Opened());
  KFbxFieldFile& f = lReader.File();
  int lSeen[3] = {};
  int lSuccesses = 0;
  // Five tries against three instances: the last two begins must fail, which shows that a used-up
  // name does not start over by itself.
  for (int i = 0; i < 5; ++i) {
    if (!f.FieldReadBegin("Model")) continue;
    lSeen[lSuccesses++] = f.FieldReadInt();
    f.FieldReadEnd();
  }
  EXPECT_EQ(lSuccesses, 3);
  EXPECT_EQ(lSeen[0], 0);
  EXPECT_EQ(lSeen[1], 2);
  EXPECT_EQ(lSeen[2], 4);
  // Another spelling does not get a fresh cursor; it meets the one used up by the loop above.
  EXPECT_FALSE(f.FieldReadBegin("model"));
  // The reset rewinds the name's cursor, so the next begin finds the first instance again, with
  // value 0.
  f.FieldReadResetPosition();
  ASSERT_TRUE(f.FieldReadBegin("mOdEl"));
  EXPECT_EQ(f.FieldReadInt(), 0);
}

TEST_P(FbxFieldOperations, NamesSortedWithoutRegardToCase) {
  MemoryReader lReader(ModelFile());
  KFbxFieldFile& f = lReader.File();
  // Five fields were written under three distinct names, and the count is of names, not of
  // instances.
  ASSERT_EQ(f.FieldGetCount(), 3);
  EXPECT_STREQ(f.FieldGetName(0), "Alpha");
  EXPECT_STREQ(f.FieldGetName(1), "Model");
  EXPECT_STREQ(f.FieldGetName(2), "Take");
  // An index outside 0 to 2 gives an empty text rather than a null pointer, so callers can compare
  // the result directly.
  EXPECT_STREQ(f.FieldGetName(3), "");
  EXPECT_STREQ(f.FieldGetName(-1), "");
  EXPECT_EQ(f.FieldGetInstanceCount("MODEL"), 3);
  EXPECT_EQ(f.FieldGetInstanceCount("Absent"), 0);
}

TEST_P(FbxFieldOperations, InstancesByIndex) {
  MemoryReader lReader(ModelFile());
  KFbxFieldFile& f = lReader.File();
  // Three instances have indices 0 to 2, so 3 is the first one past the end.
  EXPECT_FALSE(f.FieldReadBeginInstance("Model", 3));
  EXPECT_FALSE(f.FieldReadBeginInstance("Model", -1));
  EXPECT_FALSE(f.FieldReadBeginInstance("Absent", 0));
  EXPECT_EQ(f.FieldReadInt(), 0);  // nothing selected
  ASSERT_TRUE(f.FieldReadBeginInstance("Model", 1));
  EXPECT_EQ(f.FieldReadInt(), 2);
  EXPECT_TRUE(f.FieldReadIsBlock());
  f.FieldReadEnd();
  // The field's cursor follows the instance read.
  ASSERT_TRUE(f.FieldReadBegin("Model"));
  // Instance 1 was read by index and closed, so the begin by name moves on to instance 2, whose
  // value is 4; instance 0 is passed over although it was never read.
  EXPECT_EQ(f.FieldReadInt(), 4);
  f.FieldReadEnd();
  // Index 0 is the first name in sorted order, Alpha, not the first one written; its value is 3
  // because it was written fourth.
  ASSERT_TRUE(f.FieldReadBeginIndex(0, 0));
  EXPECT_EQ(f.FieldReadInt(), 3);
  EXPECT_STREQ(f.FieldReadString(), "Alpha");
  // There are three names, so name index 3 is out of range; Alpha has one instance, so instance 1
  // of it is too.
  EXPECT_FALSE(f.FieldReadBeginIndex(3, 0));
  EXPECT_FALSE(f.FieldReadBeginIndex(0, 1));
}

TEST_P(FbxFieldOperations, SelectionKeptWhenNamesAreListed) {
  MemoryReader lReader(ModelFile());
  KFbxFieldFile& f = lReader.File();
  // Selected before the names are listed in order; ended after.
  ASSERT_TRUE(f.FieldReadBegin("take"));
  // Listing needs the names in sorted order, while the file order has Take second. The selection
  // must still point at Take's value 1 after that ordering, and the end call must close Take and
  // not whatever field has its old place.
  EXPECT_STREQ(f.FieldGetName(0), "Alpha");
  EXPECT_EQ(f.FieldReadInt(), 1);
  f.FieldReadEnd();
  // Take's one instance was closed after the listing. If the close had been charged to another
  // name, this begin would succeed or the one for Alpha below would fail.
  EXPECT_FALSE(f.FieldReadBegin("Take"));
  ASSERT_TRUE(f.FieldReadBegin("Alpha"));
  EXPECT_EQ(f.FieldReadInt(), 3);
  f.FieldReadEnd();
  // An instance by name, then by the listed index.
  ASSERT_TRUE(f.FieldReadBeginInstance("MoDeL", 2));
  EXPECT_EQ(f.FieldReadInt(), 4);
  f.FieldReadEnd();
  EXPECT_EQ(f.FieldFindIndex("model"), 1);
  // The index found for a name can be passed straight to a begin by index: TAKE gives 2, the last
  // of Alpha, Model, Take. Instance 0 can be selected again although it was closed before.
  ASSERT_TRUE(f.FieldReadBeginIndex(f.FieldFindIndex("TAKE"), 0));
  EXPECT_EQ(f.FieldReadInt(), 1);
}

TEST_P(FbxFieldOperations, NamesFoundInOnePassReadLikeNames) {
  MemoryReader lReader(ModelFile());
  KFbxFieldFile& f = lReader.File();
  // More names than fields (the fields walked) and fewer (each looked up).
  const KFbxFieldName kMany[4] = {{"MODEL", 5}, {"Absent", 6}, {"alpha", 5}, {"Take", 4}};
  // The 7s are no valid result here, so they show that each slot is written, with -1 for a name
  // that is absent.
  int lIndices[4] = {7, 7, 7, 7};
  ASSERT_TRUE(f.FieldFindIndices(kMany, 4, lIndices));
  EXPECT_EQ(lIndices[0], 1);
  EXPECT_EQ(lIndices[1], -1);
  EXPECT_EQ(lIndices[2], 0);
  EXPECT_EQ(lIndices[3], 2);
  // The number beside each name is its length. Modelx shares its first five letters with Model, so
  // a comparison that stopped at the shorter name would wrongly find index 1 instead of -1.
  const KFbxFieldName kFew[2] = {{"tAKE", 4}, {"Modelx", 6}};
  ASSERT_TRUE(f.FieldFindIndices(kFew, 2, lIndices));
  EXPECT_EQ(lIndices[0], 2);
  EXPECT_EQ(lIndices[1], -1);
  // By index as by name: the next instance not closed, one cursor for both.
  ASSERT_TRUE(f.FieldReadBeginField(1));
  EXPECT_EQ(f.FieldReadInt(), 0);
  f.FieldReadEnd();
  ASSERT_TRUE(f.FieldReadBegin("model"));
  EXPECT_EQ(f.FieldReadInt(), 2);
  f.FieldReadEnd();
  ASSERT_TRUE(f.FieldReadBeginField(1));
  EXPECT_EQ(f.FieldReadInt(), 4);
  f.FieldReadEnd();
  EXPECT_FALSE(f.FieldReadBeginField(1));
  // Alpha is selected first, so there is something to lose: after the failed begin the int read
  // gives 0, not Alpha's 3. A failed begin therefore drops the earlier selection. Its index stays
  // usable the second time round because the instance was never closed.
  for (int lBad : {-1, 3}) {
    ASSERT_TRUE(f.FieldReadBeginField(0));
    EXPECT_FALSE(f.FieldReadBeginField(lBad));
    EXPECT_EQ(f.FieldReadInt(), 0);  // nothing selected
  }
}

TEST_P(FbxFieldOperations, ManyNamesFoundAndListed) {
  // Names sharing long beginnings, of every length around a step of eight,
  // each written twice in two letter cases, in an order unlike the sorted
  // one.
  MemoryWriter lWriter(Binary());
  std::vector<std::string> lNames;
  // The names run from 14 to 27 letters, LayerElementa0 being the shortest. The number at the end
  // keeps them distinct, and the letter before it, moving by 7 for each name, mixes up the sorted
  // order.
  for (int i = 0; i < 40; ++i) {
    std::string lName = "LayerElement";
    lName.append(static_cast<size_t>(i % 13), 'x');
    lName += static_cast<char>('a' + (i * 7) % 26);
    lName += std::to_string(i);
    lNames.push_back(lName);
  }
  // The second round writes the same names in capitals with 100 added, so name 5 holds 5 and then
  // 105. Since the first round comes first in the file, its spelling is the one listed later.
  for (int lRound = 0; lRound < 2; ++lRound) {
    for (int i = 39; i >= 0; --i) {
      std::string lName = lNames[static_cast<size_t>(i)];
      if (lRound == 1) {
        // The cast to unsigned char is needed because toupper is undefined for negative values
        // other than EOF, and char may be signed.
        for (char& c : lName) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      }
      lWriter->FieldWriteBegin(lName.c_str());
      lWriter->FieldWriteInt(i + 100 * lRound);
      lWriter->FieldWriteEnd();
    }
  }
  MemoryReader lReader(lWriter.Finish());
  ASSERT_TRUE(lReader.Opened());
  KFbxFieldFile& f = lReader.File();
  for (int i = 0; i < 40; ++i) {
    const std::string& lName = lNames[static_cast<size_t>(i)];
    SCOPED_TRACE(lName);
    EXPECT_EQ(f.FieldGetInstanceCount(lName.c_str()), 2);
    ASSERT_TRUE(f.FieldReadBegin(lName.c_str()));
    EXPECT_EQ(f.FieldReadInt(), i);
    f.FieldReadEnd();
    ASSERT_TRUE(f.FieldReadBegin(lName.c_str()));
    EXPECT_EQ(f.FieldReadInt(), i + 100);
    f.FieldReadEnd();
    // A name one letter longer or shorter is another name.
    EXPECT_EQ(f.FieldGetInstanceCount((lName + "a").c_str()), 0);
    const std::string lShorter = lName.substr(0, lName.size() - 1);
    // Dropping the last digit can hit another name of the list: LayerElementxxo28 becomes
    // LayerElementxxo2, which is the name made for 2. It was then written twice itself, so the
    // expected count is 2 and not 0.
    const bool lWritten = std::find(lNames.begin(), lNames.end(), lShorter) != lNames.end();
    EXPECT_EQ(f.FieldGetInstanceCount(lShorter.c_str()), lWritten ? 2 : 0);
  }
  std::vector<std::string> lSorted = lNames;
  // The expected order is worked out here independently of the file: letters compared in lower
  // case, and a name that is the beginning of another sorted before it.
  std::sort(lSorted.begin(), lSorted.end(), [](const std::string& a, const std::string& b) {
    return std::lexicographical_compare(
        a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
          return std::tolower(static_cast<unsigned char>(x)) <
                 std::tolower(static_cast<unsigned char>(y));
        });
  });
  ASSERT_EQ(f.FieldGetCount(), 40);
  for (int i = 0; i < 40; ++i) {
    // The name as first written.
    EXPECT_STREQ(f.FieldGetName(i), lSorted[static_cast<size_t>(i)].c_str()) << i;
    // Listing by index and finding by name must be inverses, since callers may keep an index from
    // one and use it with the other.
    EXPECT_EQ(f.FieldFindIndex(lSorted[static_cast<size_t>(i)].c_str()), i);
  }
}

TEST_P(FbxFieldOperations, ManyInstancesOfFewNamesKeepFileOrder) {
  // Few names (two alike in their first eight letters, one in two letter
  // cases) over levels of a few to many instances, in an order unlike the
  // sorted one: each name's instances read back in file order.
  const char* const kNames[] = {"Model", "LayerElementB", "take", "MODEL", "LayerElementA", "C"};
  const char* const kSorted[] = {"C", "LayerElementA", "LayerElementB", "Model", "take"};
  // Even the smallest count, 6, writes each of the six spellings once, so five distinct names are
  // present at every size. The sizes 31, 32 and 33 step across a power of two.
  for (const int lCount : {6, 31, 32, 33, 120}) {
    SCOPED_TRACE(lCount);
    MemoryWriter lWriter(Binary());
    std::vector<std::vector<int>> lWritten(5);
    for (int i = 0; i < lCount; ++i) {
      // The multiplier makes the spellings run 0, 5, 4, 3, 2, 1, and the added i / 7 shifts that
      // pattern every seven fields. Instances 6 and 7 both come out as Model, so equal names also
      // occur side by side.
      const char* lName = kNames[(i * 5 + i / 7) % 6];
      lWriter->FieldWriteBegin(lName);
      lWriter->FieldWriteInt(i);
      lWriter->FieldWriteEnd();
      for (size_t n = 0; n < 5; ++n) {
        // The expected values are gathered under the sorted name, so the numbers of Model and
        // MODEL end up in one list, in the order written.
        if (strcasecmp(kSorted[n], lName) == 0) lWritten[n].push_back(i);
      }
    }
    MemoryReader lReader(lWriter.Finish());
    ASSERT_TRUE(lReader.Opened());
    KFbxFieldFile& f = lReader.File();
    ASSERT_EQ(f.FieldGetCount(), 5);
    for (int n = 0; n < 5; ++n) {
      // Only the order is checked here; the comparison ignores case because Model and MODEL share
      // one entry.
      EXPECT_EQ(strcasecmp(f.FieldGetName(n), kSorted[n]), 0) << n;
      const std::vector<int>& lValues = lWritten[static_cast<size_t>(n)];
      EXPECT_EQ(f.FieldGetInstanceCount(kSorted[n]), static_cast<int>(lValues.size()));
      for (const int lValue : lValues) {
        ASSERT_TRUE(f.FieldReadBegin(kSorted[n]));
        EXPECT_EQ(f.FieldReadInt(), lValue);
        f.FieldReadEnd();
      }
      // After as many instances as were written, the name must be used up; a success here would
      // mean an instance was counted twice or taken from another name.
      EXPECT_FALSE(f.FieldReadBegin(kSorted[n]));
    }
  }
}

TEST_P(FbxFieldOperations, BlocksOfRepeatedNamesReadAsTheirOwn) {
  // Blocks whose names repeat those of a block read shortly before (a
  // take's channels), among blocks of the same names in another letter
  // case or order, with a name given twice, with long names alike in their
  // first eight letters, and more kinds of blocks than a level keeps: each
  // block's fields are its own, in name order, instances in file order.
  const std::vector<std::vector<const char*>> kShapes = {
      {"Default", "Color"},
      {"Default", "KeyVer", "KeyCount", "Key", "Color"},
      {"default", "COLOR"},
      {"Color", "Default"},
      {"Key", "Default", "Key"},
      {"MappingInformationType", "ReferenceInformationType", "Mapping"},
      {"MappingInformationTypf", "ReferenceInformationType", "Mapping"},
  };
  // These are indices into kShapes. Shape 0 comes back at once, after one other shape and after
  // several, and shapes 5 and 6, which differ in one late letter of their first name, follow each
  // other in both orders.
  const int kOrder[] = {0, 1, 0, 0, 2, 3, 0, 4, 5, 6, 5, 1, 0, 2, 6, 4, 3, 3, 0};
  MemoryWriter lWriter(Binary());
  for (size_t b = 0; b < sizeof(kOrder) / sizeof(kOrder[0]); ++b) {
    lWriter->FieldWriteBegin("Channel");
    lWriter->FieldWriteInt(static_cast<int>(b));
    lWriter->FieldWriteBlockBegin();
    const std::vector<const char*>& lShape = kShapes[static_cast<size_t>(kOrder[b])];
    for (size_t n = 0; n < lShape.size(); ++n) {
      lWriter->FieldWriteBegin(lShape[n]);
      // No shape has ten fields, so block number times ten plus position is unique in the file.
      // Block 7, with Key, Default, Key, holds 70, 71 and 72; a value from a wrong block or
      // position is recognized at once.
      lWriter->FieldWriteInt(static_cast<int>(b * 10 + n));
      lWriter->FieldWriteEnd();
    }
    lWriter->FieldWriteBlockEnd();
    lWriter->FieldWriteEnd();
  }
  MemoryReader lReader(lWriter.Finish());
  ASSERT_TRUE(lReader.Opened());
  KFbxFieldFile& f = lReader.File();
  for (size_t b = 0; b < sizeof(kOrder) / sizeof(kOrder[0]); ++b) {
    SCOPED_TRACE(b);
    const std::vector<const char*>& lShape = kShapes[static_cast<size_t>(kOrder[b])];
    ASSERT_TRUE(f.FieldReadBegin("Channel"));
    EXPECT_EQ(f.FieldReadInt(), static_cast<int>(b));
    ASSERT_TRUE(f.FieldReadBlockBegin());
    // The names in order without regard to case, each once.
    std::vector<std::string> lNames;
    for (const char* lName : lShape) {
      std::string lLower(lName);
      for (char& c : lLower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      // A repeated name is entered once, so the shape Key, Default, Key expects a count of two
      // names although it has three fields.
      if (std::find(lNames.begin(), lNames.end(), lLower) == lNames.end()) lNames.push_back(lLower);
    }
    std::sort(lNames.begin(), lNames.end());
    ASSERT_EQ(f.FieldGetCount(), static_cast<int>(lNames.size()));
    for (size_t n = 0; n < lNames.size(); ++n) {
      EXPECT_EQ(strcasecmp(f.FieldGetName(static_cast<int>(n)), lNames[n].c_str()), 0) << n;
    }
    // Each instance's value, in file order among those of one name.
    for (size_t n = 0; n < lShape.size(); ++n) {
      // Reading in the order written makes the second Key of a block find that name's second
      // instance: in block 7 the reads give 70, 71 and 72.
      ASSERT_TRUE(f.FieldReadBegin(lShape[n])) << lShape[n];
      EXPECT_EQ(f.FieldReadInt(), static_cast<int>(b * 10 + n)) << lShape[n];
      f.FieldReadEnd();
    }
    // Mapping is either absent or already used up at this point. MappingInformationType begins
    // with the same letters but must not be taken for it.
    EXPECT_FALSE(f.FieldReadBegin("Mapping"));
    f.FieldReadBlockEnd();
    f.FieldReadEnd();
  }
}

TEST_P(FbxFieldOperations, BlocksAreEnteredAndLeft) {
  MemoryReader lReader(ModelFile());
  KFbxFieldFile& f = lReader.File();
  ASSERT_TRUE(f.FieldReadBegin("Model"));
  EXPECT_FALSE(f.FieldReadIsBlock());
  // The first Model has values but no block, so entering fails and the level stays the same.
  EXPECT_FALSE(f.FieldReadBlockBegin());
  f.FieldReadEnd();
  EXPECT_FALSE(f.FieldReadBlockBegin());  // nothing selected
  ASSERT_TRUE(f.FieldReadBegin("Model"));
  // The block is entered before the owner's values are read. Its value cursor has to wait
  // meanwhile, so that the owner's 2 is still the next value after the block is left.
  ASSERT_TRUE(f.FieldReadBlockBegin());
  EXPECT_EQ(f.FieldGetCount(), 1);
  // Lookups see the current level alone: the three Model fields of the parent do not count inside
  // the block.
  EXPECT_EQ(f.FieldGetInstanceCount("Model"), 0);
  EXPECT_EQ(f.FieldReadDouble("inner", 0.0), 2.5);
  f.FieldReadBlockEnd();
  // Back in the parent, still on the field that owns the block.
  EXPECT_EQ(f.FieldReadInt(), 2);
  f.FieldReadEnd();
  f.FieldReadBlockEnd();  // nothing at the top level
  EXPECT_EQ(f.FieldGetCount(), 3);
  // No error is recorded for a refused block or for one end call too many; -1 is the state without
  // an error.
  EXPECT_EQ(f.GetLastErrorID(), -1);
}

TEST_P(FbxFieldOperations, ReadsWithDefaultsLeaveCursorsAlone) {
  MemoryReader lReader(ModelFile());
  KFbxFieldFile& f = lReader.File();
  // A field stays selected during the defaulted reads below, so that any disturbance of its
  // selection or its value cursor would show afterwards.
  ASSERT_TRUE(f.FieldReadBegin("Model"));
  EXPECT_EQ(f.FieldReadInt("Absent", 77), 77);
  EXPECT_EQ(f.FieldReadChar("Absent", 'q'), 'q');
  EXPECT_EQ(f.FieldReadLongLong("Absent", -3), -3);
  EXPECT_EQ(f.FieldReadDouble("Absent", 0.5), 0.5);
  EXPECT_STREQ(f.FieldReadString("Absent", "dflt"), "dflt");
  EXPECT_EQ(f.FieldReadTime("Absent").Get(), 0);
  KTime lStart(5);
  KTime lStop(6);
  f.FieldReadTimeSpan("Absent", lStart, lStop);
  // The times started as 5 and 6; an absent span sets both to zero instead of leaving the caller's
  // values.
  EXPECT_EQ(lStart.Get(), 0);
  EXPECT_EQ(lStop.Get(), 0);
  double lValues[2] = {9.0, 9.0};
  f.FieldReadDoubleArray("Absent", lValues, nullptr, 2);
  // With a null pointer for the defaults, an absent field leaves the array as it was; with
  // defaults given, they are copied in.
  EXPECT_EQ(lValues[0], 9.0);
  const double lDefaults[2] = {1.0, 2.0};
  f.FieldReadDoubleArray("Absent", lValues, lDefaults, 2);
  EXPECT_EQ(lValues[1], 2.0);
  // The selection made before is untouched.
  EXPECT_EQ(f.FieldReadGetRemain(), 2);
  EXPECT_EQ(f.FieldReadInt(), 0);
  f.FieldReadEnd();
  // A read with a default consumes one instance.
  EXPECT_EQ(f.FieldReadInt("Model", -1), 2);
  EXPECT_EQ(f.FieldReadInt("Model", -1), 4);
  // Instance 0 was closed by hand and two defaulted reads took the values 2 and 4, so the name is
  // used up and the default comes back.
  EXPECT_EQ(f.FieldReadInt("Model", -1), -1);
}

TEST_P(FbxFieldOperations, ValueCursorAndNeutralValues) {
  MemoryReader lReader(ModelFile());
  KFbxFieldFile& f = lReader.File();
  EXPECT_EQ(f.FieldReadGetCount(), 0);
  EXPECT_EQ(f.FieldReadGetRemain(), 0);
  // With no field selected there is no value to describe, and S is the neutral answer; a type of S
  // alone does not prove that a text is there.
  EXPECT_EQ(f.FieldReadGetType(), 'S');
  EXPECT_STREQ(f.FieldReadString(), "");
  EXPECT_EQ(f.FieldReadTime().Get(), 0);
  ASSERT_TRUE(f.FieldReadBegin("Take"));
  EXPECT_EQ(f.FieldReadGetCount(), 2);
  // ASCII values are kept as texts, so a number also reports S there; the int read on the next
  // line then converts the text to 1.
  EXPECT_EQ(f.FieldReadGetType(), Binary() ? 'I' : 'S');
  EXPECT_EQ(f.FieldReadInt(), 1);
  EXPECT_EQ(f.FieldReadGetRemain(), 1);
  EXPECT_STREQ(f.FieldReadString(), "Take");
  EXPECT_EQ(f.FieldReadGetRemain(), 0);
  EXPECT_EQ(f.FieldReadGetType(), 'S');
  EXPECT_EQ(f.FieldReadInt(), 0);
  EXPECT_EQ(f.FieldReadDouble(), 0.0);
  EXPECT_EQ(f.FieldReadChar(), 0);
  // Reads past the last value give zero and leave the cursor at the end, so the remainder stays 0
  // and does not turn negative.
  EXPECT_EQ(f.FieldReadGetRemain(), 0);
}

TEST_P(FbxFieldOperations, TimesAndSpans) {
  MemoryWriter lWriter(Binary());
  lWriter->FieldWriteBegin("Span");
  // There are 46186158000 ticks in a second, so this span runs from one second before zero to two
  // seconds after it, which covers a negative time as well.
  lWriter->FieldWriteTimeSpan(KTime(-46186158000LL), KTime(92372316000LL));
  lWriter->FieldWriteEnd();
  // In ASCII a colon ends a field name, so the colons within the quoted text must come back as
  // part of the value.
  lWriter->FieldWriteStringField("Name", "Model::Text");
  MemoryReader lReader(lWriter.Finish());
  KFbxFieldFile& f = lReader.File();
  KTime lStart;
  KTime lStop;
  f.FieldReadTimeSpan("Span", lStart, lStop);
  EXPECT_EQ(lStart.Get(), -46186158000LL);
  EXPECT_EQ(lStop.Get(), 92372316000LL);
  EXPECT_STREQ(f.FieldReadString("Name", ""), "Model::Text");
}

TEST_P(FbxFieldOperations, WritesAfterAnErrorWriteNothing) {
  MemoryWriter lWriter(Binary());
  lWriter->FieldWriteBegin("Kept");
  lWriter->FieldWriteInt(1);
  lWriter->FieldWriteEnd();
  // A value outside any field is an error, and that error stays recorded and blocks the writes
  // that follow.
  lWriter->FieldWriteString("no field");
  ASSERT_EQ(lWriter->GetLastErrorID(), KFbxFieldFile::eInvalidData);
  // Written only looks at the bytes so far, while Finish would try to end the section; that is why
  // it can be called before and after and the two sizes compared.
  const size_t lSize = lWriter.Written().size();
  lWriter->FieldWriteBegin("Lost");
  lWriter->FieldWriteInt(2);
  lWriter->FieldWriteDouble(2.0);
  lWriter->FieldWriteBlockBegin();
  lWriter->FieldWriteBlockEnd();
  lWriter->FieldWriteEnd();
  lWriter->WriteComment("lost");
  EXPECT_EQ(lWriter.Written().size(), lSize);
  // The section cannot be ended while the error stands, and the caller learns of it from the
  // result.
  EXPECT_FALSE(lWriter->WriteSectionEnd(nullptr));
}

TEST_P(FbxFieldOperations, NullStringAddsNoValue) {
  MemoryWriter lWriter(Binary());
  lWriter->FieldWriteBegin("F");
  lWriter->FieldWriteInt(1);
  lWriter->FieldWriteString(nullptr);
  EXPECT_STREQ(lWriter->GetLastErrorString(), "Write field error : NULL value");
  // Without clearing the error, the value 2 and the end of the field would be dropped like any
  // write after an error.
  lWriter->GetErrorState()->ClearLastError();
  lWriter->FieldWriteInt(2);
  lWriter->FieldWriteEnd();
  MemoryReader lReader(lWriter.Finish());
  ASSERT_TRUE(lReader->FieldReadBegin("F"));
  // Two values, not three: the null text left no empty value behind, so 2 directly follows 1.
  EXPECT_EQ(lReader->FieldReadGetCount(), 2);
  EXPECT_EQ(lReader->FieldReadInt(), 1);
  EXPECT_EQ(lReader->FieldReadInt(), 2);
}

TEST_P(FbxFieldOperations, NothingToReadWithoutATree) {
  // This file is never opened and has no parsed tree; queries must still give their neutral
  // results, and surplus end calls must do nothing.
  KFbxFieldFile f;
  f.SetBinary(Binary());
  EXPECT_FALSE(f.FieldReadBegin("A"));
  EXPECT_FALSE(f.FieldReadBeginInstance("A", 0));
  EXPECT_FALSE(f.FieldReadBeginIndex(0, 0));
  EXPECT_EQ(f.FieldGetCount(), 0);
  EXPECT_STREQ(f.FieldGetName(0), "");
  EXPECT_EQ(f.FieldReadInt("A", 3), 3);
  EXPECT_FALSE(f.FieldReadBlockBegin());
  f.FieldReadEnd();
  f.FieldReadBlockEnd();
  f.FieldReadResetPosition();
  // Nothing is written to a file that is not open.
  f.FieldWriteBegin("A");
  f.FieldWriteEnd();
  // Field writes to a file that is not open are skipped without recording an error, whereas the
  // comment written next does record one.
  EXPECT_EQ(f.GetLastErrorID(), -1);
  f.WriteComment("x");
  EXPECT_EQ(f.GetLastErrorID(), KFbxFieldFile::eFileNotOpened);
}

INSTANTIATE_TEST_SUITE_P(BinaryAndAscii, FbxFieldOperations, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& pInfo) {
                           // The returned text becomes the end of each test's name, so a failure
                           // shows which of the two formats it belongs to.
                           return pInfo.param ? "Binary" : "Ascii";
                         });

// Binary value conversions ------------------------------------------------------------------

TEST(FbxBinaryValues, IntReadsConvertByLetter) {
  // One field holds a value of nearly every letter, in a fixed order that the three reading passes
  // below rely on.
  MemoryWriter lWriter(true);
  lWriter->FieldWriteBegin("V");
  lWriter->FieldWriteChar(1);
  lWriter->FieldWriteChar(-2);
  lWriter->FieldWriteFloat(2.75f);
  lWriter->FieldWriteDouble(-3.75);
  lWriter->FieldWriteDouble(std::nan(""));
  lWriter->FieldWriteDouble(1e300);
  lWriter->FieldWriteLongLong(1LL << 40);
  lWriter->FieldWriteLongLong(-(1LL << 40));
  lWriter->FieldWriteString("12");
  lWriter->FieldWriteInt(5);
  lWriter->FieldWriteEnd();
  MemoryReader lReader(lWriter.Finish());
  KFbxFieldFile& f = lReader.File();
  ASSERT_TRUE(f.FieldReadBegin("V"));
  EXPECT_EQ(f.FieldReadInt(), 1);
  EXPECT_EQ(f.FieldReadInt(), -2);
  EXPECT_EQ(f.FieldReadInt(), 2);
  // Fractions are cut toward zero, so -3.75 gives -3 and not -4.
  EXPECT_EQ(f.FieldReadInt(), -3);
  EXPECT_EQ(f.FieldReadInt(), 0);
  // Values outside the int range stop at its limits, as 1e300 and 2 to the power 40 do here, and
  // NaN becomes 0. A plain cast of such doubles would be undefined.
  EXPECT_EQ(f.FieldReadInt(), std::numeric_limits<int>::max());
  EXPECT_EQ(f.FieldReadInt(), std::numeric_limits<int>::max());
  EXPECT_EQ(f.FieldReadInt(), std::numeric_limits<int>::min());
  EXPECT_EQ(f.FieldReadInt(), 0);
  EXPECT_EQ(f.FieldReadInt(), 5);
  f.FieldReadEnd();
  // The one instance was closed by the first pass, so a begin by name would fail now; choosing it
  // by index starts again at its first value.
  ASSERT_TRUE(f.FieldReadBeginInstance("V", 0));
  EXPECT_EQ(f.FieldReadLongLong(), 1);
  EXPECT_EQ(f.FieldReadChar(), -2);
  EXPECT_EQ(f.FieldReadLongLong(), 2);
  // A read of the wrong kind gives a neutral result but still uses up the value, so the next read
  // meets the NaN.
  EXPECT_EQ(f.FieldReadChar(), 0);  // not a 'C'
  EXPECT_EQ(f.FieldReadLongLong(), 0);
  EXPECT_EQ(f.FieldReadLongLong(), std::numeric_limits<long long>::max());
  EXPECT_EQ(f.FieldReadLongLong(), 1LL << 40);
  EXPECT_EQ(f.FieldReadDouble(), 0.0);  // an 'L' is not read as a double
  EXPECT_STREQ(f.FieldReadString(), "12");
  EXPECT_STREQ(f.FieldReadString(), "");  // an 'I' is not a text
  f.FieldReadEnd();
  ASSERT_TRUE(f.FieldReadBeginInstance("V", 0));
  // These two reads skip the chars so that the float 2.75 comes next.
  f.FieldReadChar();
  f.FieldReadChar();
  EXPECT_EQ(f.FieldReadDouble(), 2.75);
  EXPECT_EQ(f.FieldReadFloat(), -3.75f);
  EXPECT_TRUE(std::isnan(f.FieldReadFloat()));
  // As a float, 1e300 becomes infinity, unlike the integer reads, which stop at their largest
  // value.
  EXPECT_EQ(f.FieldReadFloat(), std::numeric_limits<float>::infinity());
}

TEST(FbxBinaryValues, BatchesGiveWhatOneValueReadsGive) {
  MemoryWriter lWriter(true);
  lWriter->FieldWriteBegin("V");
  lWriter->FieldWriteChar('a');
  lWriter->FieldWriteInt(-7);
  lWriter->FieldWriteFloat(2.75f);
  lWriter->FieldWriteDouble(-3.5);
  lWriter->FieldWriteLongLong(1LL << 40);
  lWriter->FieldWriteString("text");
  const unsigned char kRaw[3] = {1, 2, 3};
  lWriter->FieldWriteRaw(kRaw, 3);
  lWriter->FieldWriteChar('z');
  lWriter->FieldWriteEnd();
  MemoryReader lReader(lWriter.Finish());
  KFbxFieldFile& f = lReader.File();
  constexpr int kCount = 8;
  char lTypes[kCount];
  double lDoubles[kCount];
  char lChars[kCount];
  long long lLongs[kCount];
  ASSERT_TRUE(f.FieldReadBegin("V"));
  for (int i = 0; i < kCount; ++i) {
    // Asking for the type does not move the cursor, so it has to come before the read that does.
    lTypes[i] = f.FieldReadGetType();
    lDoubles[i] = f.FieldReadDouble();
  }
  f.FieldReadEnd();
  ASSERT_TRUE(f.FieldReadBeginInstance("V", 0));
  for (char& lChar : lChars) lChar = f.FieldReadChar();
  f.FieldReadEnd();
  ASSERT_TRUE(f.FieldReadBeginInstance("V", 0));
  for (long long& lLong : lLongs) lLong = f.FieldReadLongLong();
  f.FieldReadEnd();

  // Batches of three: the last one shorter, then none.
  ASSERT_TRUE(f.FieldReadBeginInstance("V", 0));
  // The third batch starts at element 6 and asks for three values, so the array has room for nine
  // although eight are expected.
  KFbxBinaryValue lValues[kCount + 1];
  int lRead = 0;
  // The batches give 3, 3 and 2 values, leaving 5, 2 and 0. A short result marks the end of the
  // field.
  for (int lBatch : {3, 3, 3}) {
    lRead += f.FieldReadBinaryValues(lValues + lRead, lBatch);
    EXPECT_EQ(f.FieldReadGetRemain(), kCount - lRead);
  }
  ASSERT_EQ(lRead, kCount);
  EXPECT_EQ(f.FieldReadBinaryValues(lValues, 3), 0);
  for (int i = 0; i < kCount; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(lValues[i].mType, lTypes[i]);
    EXPECT_EQ(lValues[i].mDouble, lDoubles[i]);
    EXPECT_EQ(lValues[i].mChar, lChars[i]);
    // Ticks are filled for an L alone. The one-value read also converts other numbers, giving 2
    // for the float 2.75, where the batch leaves 0.
    EXPECT_EQ(lValues[i].mTicks, lTypes[i] == 'L' ? lLongs[i] : 0);
  }
  f.FieldReadEnd();
  // One-value reads go on where a batch stopped.
  ASSERT_TRUE(f.FieldReadBeginInstance("V", 0));
  EXPECT_EQ(f.FieldReadBinaryValues(lValues, 2), 2);
  EXPECT_EQ(f.FieldReadFloat(), 2.75f);
  f.FieldReadEnd();
  // Without a selection nothing is read.
  EXPECT_EQ(f.FieldReadBinaryValues(lValues, 2), 0);

  // ASCII files read one value at a time.
  MemoryWriter lAsciiWriter(false);
  lAsciiWriter->FieldWriteBegin("V");
  lAsciiWriter->FieldWriteDouble(1.5);
  lAsciiWriter->FieldWriteEnd();
  MemoryReader lAscii(lAsciiWriter.Finish());
  ASSERT_TRUE(lAscii->FieldReadBegin("V"));
  // The refused batch must not use up the value: the double read after it still gives 1.5.
  EXPECT_EQ(lAscii->FieldReadBinaryValues(lValues, 1), 0);
  EXPECT_EQ(lAscii->FieldReadDouble(), 1.5);
}

TEST(FbxBinaryValues, TimesAreTicksOrSeconds) {
  MemoryWriter lWriter(true);
  lWriter->FieldWriteBegin("T");
  lWriter->FieldWriteDouble(1.5);
  lWriter->FieldWriteLongLong(123);
  lWriter->FieldWriteFloat(2.0f);
  lWriter->FieldWriteEnd();
  MemoryReader lReader(lWriter.Finish());
  ASSERT_TRUE(lReader->FieldReadBegin("T"));
  // A double or float counts as seconds, so 1.5 gives 69279237000 ticks, while the long long 123
  // is taken as ticks unchanged.
  EXPECT_EQ(lReader->FieldReadTime().Get(), 46186158000LL * 3 / 2);
  EXPECT_EQ(lReader->FieldReadTime().Get(), 123);
  EXPECT_EQ(lReader->FieldReadTime().Get(), 2 * 46186158000LL);

  // A file of version 2000 writes times as seconds.
  MemoryWriter lOld(true, 2000);
  lOld->FieldWriteBegin("T");
  lOld->FieldWriteTime(KTime(46186158000LL));
  lOld->FieldWriteEnd();
  const Bytes lFile = lOld.Finish();
  // The letter of the first value follows 13 bytes of record head and the one-byte name T, hence
  // offset 14. D shows that a double was written and not ticks as an L.
  EXPECT_EQ(lFile[kFbxBinaryHeaderSize + 14], 'D');
  MemoryReader lOldReader(lFile);
  EXPECT_EQ(lOldReader->FieldReadTime("T").Get(), 46186158000LL);
}

TEST(FbxBinaryValues, DamagedBlockFailsOnlyWhenEntered) {
  MemoryWriter lWriter(true);
  lWriter->FieldWriteBegin("Good");
  lWriter->FieldWriteInt(1);
  lWriter->FieldWriteEnd();
  lWriter->FieldWriteBegin("Owner");
  lWriter->FieldWriteBlockBegin();
  lWriter->FieldWriteBegin("Child");
  lWriter->FieldWriteInt(2);
  lWriter->FieldWriteEnd();
  lWriter->FieldWriteBlockEnd();
  lWriter->FieldWriteEnd();
  Bytes lFile = lWriter.Finish();
  // The child's value letter becomes unknown.
  const size_t lChild = kFbxBinaryHeaderSize + 22 + 18;
  // Good takes 13 + 4 + 5 = 22 bytes and the head of Owner 13 + 5 = 18, so Child starts 40 bytes
  // after the file header. Its letter is another 18 on, and this check guards the arithmetic
  // before the byte is changed.
  ASSERT_EQ(lFile[lChild + 18], 'I');
  lFile[lChild + 18] = 'Q';
  MemoryReader lReader(lFile);
  // Opening parses the top level alone, so the damage inside the block has not been noticed yet.
  ASSERT_TRUE(lReader.Opened());
  KFbxFieldFile& f = lReader.File();
  ASSERT_TRUE(f.FieldReadBegin("Owner"));
  EXPECT_FALSE(f.FieldReadBlockBegin());
  EXPECT_EQ(f.GetLastErrorID(), KFbxFieldFile::eFileCorrupted);
  // The text names the block, the damaged record, its value's offset and
  // what is wrong.
  EXPECT_STREQ(f.GetLastErrorString(),
               "File is corrupted: the block of \"Owner\", record \"Child\" at offset 85: a value "
               "of unknown type 'Q'");
  // The failed entry left the reader in the parent with Owner selected, so the field is closed as
  // usual and its sibling stays readable, although the error is recorded.
  f.FieldReadEnd();
  EXPECT_EQ(f.FieldReadInt("Good", 0), 1);
  EXPECT_TRUE(lReader.Unchanged(lFile));
}

// Versions, sections and the memory writer ---------------------------------------------------

TEST(FbxFieldFileVersions, SplitAndSectionVersions) {
  struct Case {
    int mVersion, mMajor, mMinor, mRevision;
  };
  // The number splits into thousands, hundreds and the rest: 4050 gives 4, 0 and 50, and 2001
  // gives 2, 0 and 1.
  for (const Case& c : {Case{6100, 6, 1, 0}, Case{5800, 5, 8, 0}, Case{7000, 7, 0, 0},
                        Case{4050, 4, 0, 50}, Case{2001, 2, 0, 1}, Case{0, 0, 0, 0}}) {
    // Starting at -1 proves that a zero part is really written, as for version 0.
    int lMajor = -1;
    int lMinor = -1;
    int lRevision = -1;
    SplitFileVersion(c.mVersion, lMajor, lMinor, lRevision);
    EXPECT_EQ(lMajor, c.mMajor) << c.mVersion;
    EXPECT_EQ(lMinor, c.mMinor) << c.mVersion;
    EXPECT_EQ(lRevision, c.mRevision) << c.mVersion;
  }
  KFbxFieldFile f;
  EXPECT_EQ(f.GetVersion(), 6100);
  EXPECT_EQ(f.GetVersionNumber(0), 0);
  EXPECT_EQ(f.GetExtensionSectionCount(), 0);
  f.AppendSection(27, 6100);
  f.AppendSection(500, 4000);
  f.AppendSection(900, 5000);
  EXPECT_EQ(f.GetVersionNumber(1), 4000);
  EXPECT_EQ(f.GetVersionNumber(3), 0);
  EXPECT_EQ(f.GetVersionNumber(-1), 0);
  // Section 0 is the main one and does not count as an extension, so three sections make two
  // extensions.
  EXPECT_EQ(f.GetExtensionSectionCount(), 2);
  // The new section pushes the later ones back: the starts become 27, 200, 500 and 900.
  f.InsertSection(1, 200, 3000);
  EXPECT_EQ(f.GetSectionStart(1), 200);
  // The argument is the number of sections kept, here those starting at 27 and 200.
  f.TruncateSections(2);
  EXPECT_EQ(f.GetSectionCount(), 2);
}

TEST(FbxFieldFilePaths, RelativeAndJoinedToTheFolder) {
  KFbxFieldFile f;
  f.SetFolder("/data/scenes");
  EXPECT_STREQ(f.GetJoinedPath("tex/a.png").Buffer(), "/data/scenes/tex/a.png");
  // An absolute path is returned as it is, without the folder in front.
  EXPECT_STREQ(f.GetJoinedPath("/abs/b.png").Buffer(), "/abs/b.png");
  EXPECT_STREQ(f.GetRelativePath("/data/scenes/tex/a.png").Buffer(), "tex/a.png");
}

TEST(FbxMemoryFieldWriter, RecordsABinaryFieldFile) {
  KFbxMemoryFieldWriter lWriter;
  // Closing a writer that was never opened reports failure.
  EXPECT_FALSE(lWriter.Close());
  lWriter.FieldWriteBegin("Ignored");  // nothing open: nothing happens
  ASSERT_TRUE(lWriter.Open());
  ASSERT_NE(lWriter.GetRecord().mFbx, nullptr);
  lWriter.FieldWriteBegin("Stream");
  lWriter.FieldWriteChar('c');
  lWriter.FieldWriteInt(-1);
  lWriter.FieldWriteLongLong(1LL << 50);
  lWriter.FieldWriteFloat(0.5f);
  lWriter.FieldWriteDouble(0.25);
  lWriter.FieldWriteTime(KTime(99));
  lWriter.FieldWriteBlockBegin();
  // Enough to grow the 1,024-byte buffer.
  const std::string lLong(3000, 'x');
  lWriter.FieldWriteBegin("Text");
  lWriter.FieldWriteString(lLong.c_str());
  lWriter.FieldWriteEnd();
  lWriter.FieldWriteBlockEnd();
  lWriter.FieldWriteEnd();
  ASSERT_TRUE(lWriter.Close());
  // The file pointer exists between Open and Close alone, while the buffer and its length stay
  // readable after Close.
  EXPECT_EQ(lWriter.GetRecord().mFbx, nullptr);
  ASSERT_GE(lWriter.GetRecord().mLength, 3000);
  const uint8_t* lBytes = static_cast<const uint8_t*>(lWriter.GetRecord().mBuffer);
  // The bytes are copied out because the later Open writes into the same buffer.
  const Bytes lFile(lBytes, lBytes + lWriter.GetRecord().mLength);
  MemoryReader lReader(lFile);
  ASSERT_TRUE(lReader.Opened());
  KFbxFieldFile& f = lReader.File();
  ASSERT_TRUE(f.FieldReadBegin("Stream"));
  EXPECT_EQ(f.FieldReadChar(), 'c');
  EXPECT_EQ(f.FieldReadInt(), -1);
  EXPECT_EQ(f.FieldReadLongLong(), 1LL << 50);
  EXPECT_EQ(f.FieldReadFloat(), 0.5f);
  EXPECT_EQ(f.FieldReadDouble(), 0.25);
  EXPECT_EQ(f.FieldReadTime().Get(), 99);
  ASSERT_TRUE(f.FieldReadBlockBegin());
  // The text comes back whole, which shows that what was written before the buffer grew was kept.
  EXPECT_EQ(std::string(f.FieldReadString("Text", "")), lLong);
  // Opened again, it writes a new file into its buffer.
  ASSERT_TRUE(lWriter.Open());
  ASSERT_TRUE(lWriter.Close());
}

}  // namespace
}  // namespace zevude_2006_11_1
