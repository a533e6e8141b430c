// Text forms of core property values, both ways.
#include <gtest/gtest.h>

#include <string>

#include "core/engine/kobject.h"
#include "core/engine/kproperty.h"
#include "core/engine/kpropertytemplate.h"
#include "kobjects_test_util.h"

using namespace zevude_2006_11_1;

namespace {

class KPropertyTextTest : public test::ToolkitTest {};

// The characters are copied into a std::string within this one expression, so callers never hold a
// pointer into the string that GetValueAsString returned.
std::string Text(KProperty* pProperty) { return pProperty->GetValueAsString().Buffer(); }

TEST_F(KPropertyTextTest, ValuesReadBackAsText) {
  struct Case {
    int32_t mCode;
    const char* mText;      // given to SetFromString
    bool mAccepted;
    const char* mReadBack;  // GetValueAsString afterwards
  };
  // Numbers are read from the front: leading blanks are skipped, trailing text is ignored, and
  // text with no number gives zero yet is accepted. A refused row reads back the value the new
  // property started with, which is why the fourth component of a Vector4D shows 1 and that of a
  // ColorRGBA shows 0.
  const Case kCases[] = {
      {eKTypeInt, "  -42xyz", true, "-42"},
      {eKTypeInt, "none", true, "0"},
      {eKTypeBool, "TRUE", true, "True"},
      {eKTypeBool, "false", true, "False"},
      {eKTypeBool, "yes", false, "False"},
      {eKTypeDouble, "2.5", true, "2.500000"},
      {eKTypeDouble, " -1e3 rest", true, "-1000.000000"},
      {eKTypeDouble, "abc", true, "0.000000"},
      {eKTypeString, "some text", true, "some text"},
      {eKTypeTime, "12", true, "12"},  // frames, the default protocol
      {eKTypeTime, "", false, "0"},
      {eKTypeEnum, "1", false, ""},
      {eKTypeAction, "true", false, "False"},
      {eKTypeVector3D, "{1,2,3}", false, "{0.000000,0.000000,0.000000}"},
      {eKTypeVector4D, "x", false, "{0.000000,0.000000,0.000000,1.000000}"},
      {eKTypeColorRGB, "x", false, "{0.000000,0.000000,0.000000,1.000000}"},
      {eKTypeColorRGBA, "x", false, "{0.000000,0.000000,0.000000,0.000000}"},
      {eKTypeObject, "x", false, "Object!"},
      {eKTypeMatrix4x4, "x", false, "?"},
  };
  for (const Case& lCase : kCases) {
    SCOPED_TRACE(std::string(GetKTypeName(lCase.mCode)) + " '" + lCase.mText + "'");
    // A new object for each row keeps one row's value from reaching the next, so the read-back of
    // a refused row is the initial value.
    KObject lObject;
    KProperty* lProperty = lObject.CreateProperty("P", lCase.mCode, nullptr, false, false);
    ASSERT_NE(lProperty, nullptr);
    EXPECT_EQ(lProperty->SetFromString(lCase.mText), lCase.mAccepted);
    EXPECT_EQ(Text(lProperty), lCase.mReadBack);
  }
}

TEST_F(KPropertyTextTest, RefusedTextLeavesTheValue) {
  KObject lObject;
  KProperty* lBool = lObject.CreateProperty("B", eKTypeBool, nullptr, false, false);
  // Any non-zero integer reads as True. Starting from True matters here, since a refused text that
  // reset the property to False would otherwise go unnoticed.
  ASSERT_TRUE(lBool->SetInt(5));
  EXPECT_FALSE(lBool->SetFromString("yes"));
  EXPECT_FALSE(lBool->SetFromString(nullptr));
  EXPECT_EQ(Text(lBool), "True");

  KProperty* lTime = lObject.CreateProperty("T", eKTypeTime, nullptr, false, false);
  ASSERT_TRUE(lTime->SetFromString("2"));
  // The earlier "2" must survive; over-long text is turned down as a whole and not cut to fit.
  EXPECT_FALSE(lTime->SetFromString("this is far too long a text"));
  EXPECT_EQ(Text(lTime), "2");
}

TEST_F(KPropertyTextTest, VectorsAndColoursInBraces) {
  KObject lObject;
  KProperty* lVector = lObject.CreateProperty("V", eKTypeVector3D, nullptr, false, false);
  KProperty* lVector4 = lObject.CreateProperty("V4", eKTypeVector4D, nullptr, false, false);
  KProperty* lColor = lObject.CreateProperty("C", eKTypeColorRGB, nullptr, false, false);
  KProperty* lColorAlpha = lObject.CreateProperty("CA", eKTypeColorRGBA, nullptr, false, false);
  const double lValues[4] = {1.5, -2.0, 0.25, 0.5};
  // Each property is handed the same four numbers and keeps what its type has room for. The 3D
  // vector drops the fourth, while the RGB colour also ignores 0.5 but still prints a fourth
  // component, its 1.000000.
  for (KProperty* lProperty : {lVector, lVector4, lColor, lColorAlpha}) {
    ASSERT_TRUE(lProperty->SetAsDouble(lValues, 4));
  }
  EXPECT_EQ(Text(lVector), "{1.500000,-2.000000,0.250000}");
  EXPECT_EQ(Text(lVector4), "{1.500000,-2.000000,0.250000,0.500000}");
  EXPECT_EQ(Text(lColor), "{1.500000,-2.000000,0.250000,1.000000}");
  EXPECT_EQ(Text(lColorAlpha), "{1.500000,-2.000000,0.250000,0.500000}");
}

TEST_F(KPropertyTextTest, ObjectsByFullNameAndObjectLists) {
  KObject lObject, lTarget;
  lTarget.SetName("Target");
  KProperty* lReference = lObject.CreateProperty("O", eKTypeObject, nullptr, false, false);
  KObject* lPointer = &lTarget;
  // SetValue takes the address of the value, so for an object reference that is the address of a
  // pointer, not the object's own address.
  ASSERT_TRUE(lReference->SetValue(&lPointer));
  EXPECT_EQ(Text(lReference), lTarget.GetFullName());
  // The reference is weak: a destroyed object reads as none.
  auto* lGone = new KObject();
  ASSERT_TRUE(lReference->SetValue(&lGone));
  lGone->Destroy();
  // Starts on a live object, so the null found below can only have been written by GetValue.
  KObject* lRead = &lTarget;
  ASSERT_TRUE(lReference->GetValue(&lRead));
  EXPECT_EQ(lRead, nullptr);
  EXPECT_EQ(Text(lReference), "Object!");
  // Only the flag changes, while the reference still points at nothing; the text for an empty
  // reference is chosen by this flag.
  lReference->GetData().ModifyFlag(kPropertyObjectList, true);
  EXPECT_EQ(Text(lReference), "ObjectList!");
}

TEST_F(KPropertyTextTest, TextPropertiesKeepTheirOwnCopy) {
  KObject lObject;
  KPropertyTemplate<const char*> lText;
  lText.Init(&lObject, "Text");
  // The template holds a const char*, and this type code makes the property treat it as text.
  lText.SetType(eKTypeCharPtr);
  lObject.AddProperty(&lText);
  {
    std::string lPassing = "passing text";
    ASSERT_TRUE(lText.SetFromString(lPassing.c_str()));
    // Overwrites the characters at the same length, and the string itself dies at the end of the
    // block. A property that had stored only the pointer would show x's or read freed memory.
    lPassing.assign(lPassing.size(), 'x');
  }
  EXPECT_EQ(Text(&lText), "passing text");
  const char* lNull = nullptr;
  // A null text pointer is accepted as a value and reads back as empty text.
  ASSERT_TRUE(lText.SetValue(&lNull));
  EXPECT_EQ(Text(&lText), "");
  // lText is a local declared after lObject and so is destroyed first; taking it out now means the
  // object no longer lists it by then.
  lObject.RemoveProperty(&lText);
}

}  // namespace
