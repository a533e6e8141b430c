/*
 * Tests the data types that describe property values: lookup by name, the family and type code of
 * each one, and the conversion of values to and from text. Lookups return pointers to shared
 * objects, so the tests compare addresses to tell whether two names lead to the same type. Types
 * registered by a test leave the table when they are destroyed, so their scope or owning container
 * keeps one test from affecting the next. The number of decimals is read once per process, which
 * is why the test that needs another number runs in a child process.
 */
#include "core/engine/kdatatype.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "core/files/kcomputername.h"
#include "core/engine/kproperty.h"
#include "core/files/ktemporaryfolder.h"
#include "core/base/ktime.h"
#include "temp_folder.h"

using namespace zevude_2006_11_1;

namespace {

// Entry i is the name expected from GetBuiltInDataType(i), so a new built-in type needs its name
// at the same position here and a higher count in the first test. Second names such as "Trigger"
// are not listed.
const char* const kBuiltInOrder[] = {
    "Number", "Time", "Vector", "Vector4", "Matrix", "Real", "Integer", "Float", "Action",
    "Intensity", "Cone angle", "Fog", "Shape", "FieldOfView", "FieldOfViewX", "FieldOfViewY",
    "OpticalCenterX", "OpticalCenterY", "Roll", "Camera Index", "TimeWarp", "Visibility", "Bool",
    "Enum", "Color", "ColorAndAlpha", "Translation UV", "Scaling UV", "HSB", "Translation",
    "Scaling", "Rotation", "Lcl Translation", "Lcl Scaling", "Lcl Rotation",
    "Matrix Translation", "Matrix Scaling", "Matrix Rotation", "Matrix Transformation",
    "Orientation", "Look at", "Quaternion", "Lcl Quaternion", "Occlusion", "Weight",
    "IK Reach Translation", "IK Reach Rotation"};

// pLength is the length ToString is told, not the size of the buffer, so it must not exceed 256. A
// smaller value shows how text is cut.
std::string ToText(const KDataType* pType, const void* pValue, size_t pLength = 256) {
  char lBuffer[256];
  EXPECT_TRUE(pType->ToString(lBuffer, pLength, pValue));
  return lBuffer;
}

TEST(KDataType, BuiltInTypesAreFoundByExactName) {
  // A wrong count ends the test here, before the loop indexes kBuiltInOrder with it. Valid indexes
  // run from 0 to 46, and 47 gives null.
  ASSERT_EQ(GetBuiltInDataTypeCount(), 47);
  for (int i = 0; i < 47; ++i) {
    KDataType* lType = GetBuiltInDataType(i);
    ASSERT_NE(lType, nullptr);
    EXPECT_STREQ(lType->GetName(), kBuiltInOrder[i]);
    EXPECT_EQ(FindDataTypeByName(kBuiltInOrder[i]), lType);
  }
  EXPECT_EQ(GetBuiltInDataType(47), nullptr);
  // A second name leads to the same object. Case matters, and the start of a name is not enough to
  // match.
  EXPECT_EQ(FindDataTypeByName("Trigger"), FindDataTypeByName("Action"));
  EXPECT_EQ(FindDataTypeByName("lcl translation"), nullptr);
  EXPECT_EQ(FindDataTypeByName("Trigge"), nullptr);
  EXPECT_EQ(FindDataTypeByName(nullptr), nullptr);
}

TEST(KDataType, FamiliesSizesAndMembers) {
  struct Case {
    const char* mName;
    const char* mBase;
    int32_t mSize;
    int32_t mMembers;
    const char* mMemberNames;  // members 0, 1, ... joined by "|", then index -1
  };
  // A null name is written as "(null)", while the vector families answer "?" for an index without
  // a name. The UV types count 3 members but name only two, so their index 2 already gives "?".
  const Case kCases[] = {
      {"Number", "Number", 8, 1, "(null)|(null)"},
      {"Intensity", "Number", 8, 1, "(null)|(null)"},
      {"Time", "Time", 8, 0, "?|?"},
      {"Lcl Translation", "Vector", 24, 3, "x|y|z|?|?"},
      {"Color", "Vector", 24, 3, "r|g|b|?|?"},
      {"Translation UV", "Vector", 24, 3, "U|V|?|?"},
      {"Scaling UV", "Vector", 24, 3, "U|V|?|?"},
      {"HSB", "Vector", 24, 3, "H|S|B|?|?"},
      {"Quaternion", "Vector4", 32, 4, "x|y|z|w|?|?"},
      {"ColorAndAlpha", "Vector4", 32, 4, "r|g|b|a|?|?"},
      {"Matrix Rotation", "Matrix", 128, 16, "(null)|(null)"},
  };
  for (const Case& lCase : kCases) {
    SCOPED_TRACE(lCase.mName);
    KDataType* lType = FindDataTypeByName(lCase.mName);
    ASSERT_NE(lType, nullptr);
    EXPECT_STREQ(lType->GetBaseType()->GetName(), lCase.mBase);
    EXPECT_EQ(lType->GetValueSize(), lCase.mSize);
    EXPECT_EQ(lType->GetMemberCount(), lCase.mMembers);
    std::string lNames;
    const std::string lExpected = lCase.mMemberNames;
    // Counts the names listed, one more than the bars. "x|y|z|?|?" lists 5, so the loop asks for
    // indexes 0 to 3, one past the last member, and the fifth name is left for index -1.
    int lListed = 1;
    for (char lChar : lExpected) lListed += lChar == '|' ? 1 : 0;
    for (int i = 0; i + 1 < lListed; ++i) {
      const char* lName = lType->GetMemberName(i);
      lNames += std::string(lName ? lName : "(null)") + "|";
    }
    const char* lBefore = lType->GetMemberName(-1);
    lNames += lBefore ? lBefore : "(null)";
    EXPECT_EQ(lNames, lExpected);
  }
  // A type of no family is its own base, has size 0 and refuses to set or parse a value, even with
  // valid storage.
  KDataType lBare("Bare");
  EXPECT_EQ(lBare.GetBaseType(), &lBare);
  EXPECT_EQ(lBare.GetValueSize(), 0);
  double lValue = 0;
  EXPECT_FALSE(lBare.InitValue(&lValue));
  EXPECT_FALSE(lBare.FromString("1", &lValue));
  EXPECT_EQ(FindDataTypeByName("Bare"), nullptr);  // not registered
}

TEST(KDataType, TypeCodesOfDataTypes) {
  struct Case {
    const char* mName;
    int32_t mCode;
  };
  // Some types have a code of their own and the others take that of their family: Color and HSB
  // both have Vector as base, yet only Color gets a colour code.
  const Case kCases[] = {
      {"Action", eKTypeAction},       {"Bool", eKTypeBool},     {"Integer", eKTypeInt},
      {"Color", eKTypeColorRGB},      {"ColorAndAlpha", eKTypeColorRGBA},
      {"Enum", eKTypeEnum},           {"Matrix", eKTypeMatrix4x4},
      {"Time", eKTypeTime},           {"Roll", eKTypeDouble},   {"Float", eKTypeDouble},
      {"Lcl Rotation", eKTypeVector3D}, {"HSB", eKTypeVector3D},
      {"Quaternion", eKTypeVector4D}, {"Matrix Scaling", eKTypeMatrix4x4},
  };
  for (const Case& lCase : kCases) {
    EXPECT_EQ(GetKTypeOfDataType(FindDataTypeByName(lCase.mName)), lCase.mCode) << lCase.mName;
  }
  EXPECT_EQ(GetKTypeOfDataType(nullptr), eKTypeUnknown);
  KDataType lBare("Bare");
  EXPECT_EQ(GetKTypeOfDataType(&lBare), eKTypeUnknown);
}

TEST(KDataType, RegisteredTypesJoinTheSortedTableUntilDestroyed) {
  {
    // The name sorts ahead of the built-in ones, so the entries after it have to stay findable.
    // The inner scope ends the registration.
    KDataTypeNumber lExtra("AAA Extra", true);
    EXPECT_EQ(FindDataTypeByName("AAA Extra"), &lExtra);
    EXPECT_EQ(lExtra.GetBaseType(), FindDataTypeByName("Number"));
    EXPECT_EQ(GetKTypeOfDataType(&lExtra), eKTypeDouble);
    EXPECT_EQ(FindDataTypeByName("Number")->GetName(), std::string("Number"));
  }
  EXPECT_EQ(FindDataTypeByName("AAA Extra"), nullptr);
}

TEST(KDataType, TheTableGrowsPastFiftyTypes) {
  // A deque does not move its elements when it grows at the end, so the c_str() pointers given to
  // the types stay valid. A vector would move these short strings and their characters with them.
  std::deque<std::string> lNames;  // outlives the types that point at them
  std::vector<std::unique_ptr<KDataTypeVector>> lTypes;
  // Ten more types on top of the 47 built-in ones make 57.
  for (int i = 0; i < 10; ++i) {
    lNames.push_back("Extra " + std::to_string(i));
    lTypes.push_back(std::make_unique<KDataTypeVector>(lNames.back().c_str(), true));
  }
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(FindDataTypeByName(lNames[i].c_str()), lTypes[i].get()) << i;
  }
  EXPECT_EQ(GetKTypeOfDataType(lTypes[9].get()), eKTypeVector3D);
  for (int i = 0; i < GetBuiltInDataTypeCount(); ++i) {
    const KDataType* lBuiltIn = GetBuiltInDataType(i);
    EXPECT_EQ(FindDataTypeByName(lBuiltIn->GetName()), lBuiltIn) << lBuiltIn->GetName();
  }
}

TEST(KDataType, BracesParseAsTheTypeAsks) {
  const KDataType* lVector = FindDataTypeByName("Vector");
  const KDataType* lVector4 = FindDataTypeByName("Vector4");
  const KDataType* lMatrix = FindDataTypeByName("Matrix");
  struct Case {
    const KDataType* mType;
    const char* mText;
    bool mAccepted;
  };
  // Spaces after a comma and text after the closing brace are accepted. A wrong number of values,
  // a missing brace, another separator or an empty entry is refused.
  const Case kCases[] = {
      {lVector, "{1, 2,3}", true},       {lVector, "{1,2,3}trailing", true},
      {lVector, "{1,2}", false},         {lVector, "1,2,3", false},
      {lVector, "{1;2;3}", false},       {lVector, "{1,,3}", false},
      {lVector, "{1,2,3", false},        {lVector, "", false},
      {lVector4, "{1,2,3,4}", true},     {lVector4, "{1,2,3}", false},
      {lMatrix, "{1,0,0,0,0,1,0,0,0,0,1,0,5,6,7,1}", true},
      {lMatrix, "{1,2,3,4}", false},
  };
  for (const Case& lCase : kCases) {
    double lValues[16] = {};
    // No text holds a 9, so a parser that stored numbers as it went would show: "{1,2}" would
    // leave 1.0 in the first value.
    for (double& lValue : lValues) lValue = 9.0;
    EXPECT_EQ(lCase.mType->FromString(lCase.mText, lValues), lCase.mAccepted) << lCase.mText;
    // A refused text leaves the value as it was, leading numbers included.
    if (!lCase.mAccepted) {
      EXPECT_EQ(lValues[0], 9.0) << lCase.mText;
    }
  }
  double lValues[3] = {};
  ASSERT_TRUE(lVector->FromString("{1, 2,3}", lValues));
  EXPECT_EQ(lValues[0], 1.0);
  EXPECT_EQ(lValues[1], 2.0);
  EXPECT_EQ(lValues[2], 3.0);
  EXPECT_FALSE(lVector->FromString(nullptr, lValues));
}

TEST(KDataType, ValuesFormatWithTheDefaultTwoDecimals) {
  // No settings file in the (default) temporary folder: "2".
  const double lNumber = 1.5;
  EXPECT_EQ(ToText(FindDataTypeByName("Number"), &lNumber), "1.50");
  const double lVector[3] = {1.0, 2.0, 3.0};
  EXPECT_EQ(ToText(FindDataTypeByName("Lcl Translation"), lVector), "{1.00,2.00,3.00}");
  const double lVector4[4] = {1.0, 2.0, 3.0, -4.126};
  EXPECT_EQ(ToText(FindDataTypeByName("ColorAndAlpha"), lVector4), "{1.00,2.00,3.00,-4.13}");
  // A length of 3 leaves room for two characters and the NUL. Cut text still counts as success.
  EXPECT_EQ(ToText(FindDataTypeByName("Number"), &lNumber, 3), "1.");
  double lMatrix[16] = {};
  for (int i = 0; i < 16; ++i) lMatrix[i] = i;
  const KDataType* lMatrixType = FindDataTypeByName("Matrix");
  const std::string lText = ToText(lMatrixType, lMatrix);
  EXPECT_EQ(lText,
            "{0.00,1.00,2.00,3.00,4.00,5.00,6.00,7.00,8.00,9.00,10.00,11.00,12.00,13.00,"
            "14.00,15.00}");
  double lBack[16] = {};
  // The round trip is exact because whole numbers lose nothing at two decimals; -4.126 would come
  // back as -4.13.
  ASSERT_TRUE(lMatrixType->FromString(lText.c_str(), lBack));
  EXPECT_EQ(std::memcmp(lBack, lMatrix, sizeof(lMatrix)), 0);

  // A huge number fits whatever the buffer.
  const double lHuge = 1e300;
  char lSmall[8];
  // With two decimals this number takes 304 characters, of which 7 and the NUL fit.
  EXPECT_TRUE(FindDataTypeByName("Number")->ToString(lSmall, sizeof(lSmall), &lHuge));
  EXPECT_EQ(std::strlen(lSmall), 7u);
  EXPECT_FALSE(FindDataTypeByName("Number")->ToString(nullptr, 4, &lHuge));
  EXPECT_FALSE(FindDataTypeByName("Number")->ToString(lSmall, 0, &lHuge));
}

TEST(KDataType, InitialValuesAndTimes) {
  double lValues[16];
  // The 9.0 marks what InitValue leaves alone: a Vector clears three values and not the fourth. A
  // Matrix starts as all zeros, not as the identity, so its last value is 0 too.
  for (double& lValue : lValues) lValue = 9.0;
  ASSERT_TRUE(FindDataTypeByName("Vector")->InitValue(lValues));
  EXPECT_EQ(lValues[2], 0.0);
  EXPECT_EQ(lValues[3], 9.0);
  ASSERT_TRUE(FindDataTypeByName("Matrix")->InitValue(lValues));
  EXPECT_EQ(lValues[15], 0.0);

  const KDataType* lTime = FindDataTypeByName("Time");
  KTime lValue(7);
  ASSERT_TRUE(lTime->InitValue(&lValue));
  EXPECT_EQ(lValue.Get(), 0);
  ASSERT_TRUE(lTime->FromString("30", &lValue));
  // The expected text comes from the parsed value itself, so this checks that ToString agrees with
  // GetTimeString, not what "30" means as a time.
  EXPECT_EQ(ToText(lTime, &lValue), lValue.GetTimeString(5, 0, 2));
  EXPECT_FALSE(lTime->FromString("", &lValue));
}

// The decimals are read once per run: this test runs in a process of its own.
bool FormatsWithSettingsDecimals() {
  TempFolder lFolder;
  char lComputer[256];
  GetLocalComputerName(lComputer, sizeof(lComputer));
  // The settings file carries the computer's name and has to be in place before the first
  // ToString, which fixes the number of decimals for the process.
  WriteFileBytes(lFolder / (std::string(lComputer) + ".Application.txt"),
                 "[NumericField]\nDecimal=4\n");
  SetTemporaryFolderPath(lFolder.Path().c_str());
  const double lNumber = 1.5;
  char lText[64];
  FindDataTypeByName("Number")->ToString(lText, sizeof(lText), &lNumber);
  // Later changes of the file do not count.
  WriteFileBytes(lFolder / (std::string(lComputer) + ".Application.txt"),
                 "[NumericField]\nDecimal=1\n");
  char lLater[64];
  const double lVector[3] = {1.0, 2.0, 3.0};
  // Another type is used on purpose: the number read for Number holds for Vector as well.
  FindDataTypeByName("Vector")->ToString(lLater, sizeof(lLater), lVector);
  SetTemporaryFolderPath(nullptr);
  return GetNumericDecimalCount() == 4 && std::strcmp(lText, "1.5000") == 0 &&
         std::strcmp(lLater, "{1.0000,2.0000,3.0000}") == 0;
}

TEST(KDataTypeDeathTest, DecimalsComeFromTheSettingsFile) {
  // This style starts the test program afresh for the child. A plain fork could inherit a number
  // of decimals that an earlier test had already caused to be read.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Only the exit code reaches the parent, so the helper returns a bool instead of using EXPECT
  // macros. The empty pattern accepts any error output.
  EXPECT_EXIT(std::exit(FormatsWithSettingsDecimals() ? 0 : 1), ::testing::ExitedWithCode(0),
              "");
}

}  // namespace
