/*
 * Checks that a property added to an object by name takes the data type registered under the given
 * type name, and that an unknown or null type name adds nothing.
 */
#include <gtest/gtest.h>

#include "core/engine/kdatatype.h"
#include "core/engine/kproperty.h"
#include "core/model/kfbxobject.h"
#include "io_test_util.h"

namespace zevude_2006_11_1 {
namespace {

using test::IOTest;

TEST_F(IOTest, NamedPropertiesTakeTheirRegisteredDataType) {
  KFbxObject* lObject = KFbxObject::Create(mManager, "holder");
  ASSERT_NE(lObject, nullptr);
  KFbxObject_internal* lBody = lObject->GetKObject();
  ASSERT_NE(lBody, nullptr);

  KProperty* lFov = lBody->AddNamedProperty("FieldOfView", "FieldOfView");
  ASSERT_NE(lFov, nullptr);
  EXPECT_STREQ(lFov->GetName(), "FieldOfView");
  // The expected type is looked up by the same name, not written out, so the check follows the
  // registry; only Color below is tied to a number.
  EXPECT_EQ(lFov->GetData().mDataType, FindDataTypeByName("FieldOfView"));
  EXPECT_EQ(lFov->GetType(), GetKTypeOfDataType(FindDataTypeByName("FieldOfView")));
  EXPECT_NE(lFov->GetData().mFlags & 0x2, 0u);
  EXPECT_NE(lFov->GetKFlags() & 0x8, 0u);
  // The label stays null and does not fall back to the name.
  EXPECT_EQ(lFov->GetLabel(), nullptr);

  KProperty* lColor = lBody->CreateStaticProperty("Tint", "Color");
  ASSERT_NE(lColor, nullptr);
  EXPECT_EQ(lColor->GetType(), 14);

  EXPECT_EQ(lBody->AddNamedProperty("Nothing", "NoSuchDataType"), nullptr);
  EXPECT_EQ(lBody->AddNamedProperty("Nothing", nullptr), nullptr);
}

}  // namespace
}  // namespace zevude_2006_11_1
