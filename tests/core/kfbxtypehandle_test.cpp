/*
 * Checks the handles that name data types: copies of a handle share one record with its name and
 * value type code, and equality compares records, not contents. RegisterFbxDataTypes fills the
 * static DT handles through a callback, so tests that read the statics call Registered() first.
 * The remaining tests map handles to standard names and value type codes to built-in handles.
 */
#include "core/model/kfbxtypehandle.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace zevude_2006_11_1;

namespace {

struct Registration {
  std::vector<std::string> mNames;
  std::vector<int32_t> mTypes;
};

// Registration callback: notes name and code in call order and returns a fresh handle for the
// static being filled. pContext must point to a Registration.
KFbxTypeHandle Register(void* pContext, const char* pName, int32_t pType) {
  auto* lRegistration = static_cast<Registration*>(pContext);
  lRegistration->mNames.push_back(pName);
  lRegistration->mTypes.push_back(pType);
  return KFbxTypeHandle().Create(pName, pType);
}

// Fills the static handles once for the tests that need them.
const Registration& Registered() {
  static Registration sRegistration;
  // A function-local static is initialised once, so repeated calls, in whatever test order, do not
  // record the names twice.
  static const bool sDone = RegisterFbxDataTypes(&Register, &sRegistration);
  (void)sDone;
  return sRegistration;
}

TEST(KFbxTypeHandle, HandlesShareTheirRecord) {
  KFbxTypeHandle lNull;
  EXPECT_TRUE(lNull.IsNull());
  EXPECT_EQ(lNull.GetType(), eFbxUndefined);
  EXPECT_STREQ(lNull.GetName(), "");

  KFbxTypeHandle lTime;
  lTime.Create("Time", eFbxTime);
  KFbxTypeHandle lCopy = lTime;
  EXPECT_EQ(lCopy.GetType(), 10);
  EXPECT_STREQ(lCopy.GetName(), "Time");
  EXPECT_EQ(lCopy, lTime);
  KFbxTypeHandle lOther;
  lOther.Create("Time", eFbxTime);
  EXPECT_NE(lOther, lTime);  // same name and code, another data type
}

TEST(KFbxTypeHandle, RegistrationFillsTheStaticsInOrder) {
  const Registration& lRegistration = Registered();
  ASSERT_EQ(lRegistration.mNames.size(), 72u);
  EXPECT_EQ(lRegistration.mNames.front(), "Bool");
  EXPECT_EQ(lRegistration.mNames[8], "stringlist");
  EXPECT_EQ(lRegistration.mNames.back(), "IK Reach Rotation");
  EXPECT_EQ(lRegistration.mTypes[60], 2);  // "Camera Index"
  EXPECT_STREQ(DTLclTranslation.GetName(), "Lcl Translation");
  EXPECT_EQ(DTLclTranslation.GetType(), eFbxDouble3);
  EXPECT_EQ(DTAction.GetType(), eFbxUndefined);
  EXPECT_EQ(DTReference.GetType(), eFbxReference);
  EXPECT_STREQ(DTCameraIndex.GetName(), "Camera Index");
  EXPECT_TRUE(DTNone.IsNull());
  EXPECT_FALSE(RegisterFbxDataTypes(nullptr, nullptr));
}

TEST(KFbxTypeHandle, StandardNames) {
  Registered();
  struct Case {
    const KFbxTypeHandle* mHandle;
    const char* mName;
  };
  // The standard name follows its own grouping, not the registered name: DTNumber and DTReal both
  // give "double", and DTLclTranslation gives "ColorRGB". Two types can share a name, so it cannot
  // lead back to the exact handle.
  const Case kCases[] = {
      {&DTBool, "bool"},           {&DTNumber, "double"},    {&DTVector, "Vector3D"},
      {&DTMatrix, "matrix4x4"},    {&DTLclTranslation, "ColorRGB"},
      {&DTReal, "double"},         {&DTCameraIndex, "int"},  {&DTStream, "unknown"},
      {&DTRef, "Reference"},       {&DTNone, "unknown"},     {&DTQuaternion, "ColorRGBA"},
  };
  for (const Case& lCase : kCases) {
    EXPECT_STREQ(GetDataTypeName(*lCase.mHandle), lCase.mName) << lCase.mHandle->GetName();
  }
  EXPECT_EQ(GetDataTypeFromName("Vector3D"), DTVector);
  EXPECT_EQ(GetDataTypeFromName("matrix4x4"), DTMatrix);
  // Lookup by name is case sensitive and knows standard names, not registered ones, so both misses
  // return DTNone.
  EXPECT_EQ(GetDataTypeFromName("vector3d"), DTNone);
  EXPECT_EQ(GetDataTypeFromName("Lcl Translation"), DTNone);
  EXPECT_EQ(GetDataTypeFromName(nullptr), DTNone);
}

TEST(KFbxTypeHandle, BuiltInHandleOfEachValueType) {
  Registered();
  struct Case {
    int32_t mType;
    const char* mName;
  };
  const Case kCases[] = {{1, "Bool"},     {2, "Integer"}, {3, "Float"}, {4, "Number"},
                         {5, "Vector"},   {6, "Vector4"}, {7, "Matrix"}, {8, "Enum"},
                         {9, "KString"},  {10, "Time"},   {11, "Ref"},  {12, "Stream"}};
  for (const Case& lCase : kCases) {
    EXPECT_STREQ(GetBuiltInTypeHandle(lCase.mType).GetName(), lCase.mName) << lCase.mType;
    EXPECT_EQ(GetBuiltInTypeHandle(lCase.mType).GetType(), lCase.mType);
  }
  // The very statics, not copies: "KString" is DTString itself.
  EXPECT_EQ(&GetBuiltInTypeHandle(9), &DTString);
  EXPECT_EQ(&GetBuiltInTypeHandle(1), &DTBool);
  EXPECT_EQ(&GetBuiltInTypeHandle(4), &DTNumber);
  EXPECT_EQ(&GetBuiltInTypeHandle(5), &DTVector);
  // No built-in type: the null handle.
  for (int32_t lType : {0, -1, 13, 1000}) {
    // Codes 1 to 12 are taken, so 0 and 13 test both edges; comparing addresses shows that DTNone
    // itself is returned.
    EXPECT_EQ(&GetBuiltInTypeHandle(lType), &DTNone) << lType;
    EXPECT_TRUE(GetBuiltInTypeHandle(lType).IsNull());
  }
}

}  // namespace
