/*
 * Pins down the properties a node is born with: their names and order, data types, defaults, and
 * the way vectors and enumerations are stored. Each test asks the fixture for a node and looks at
 * it from two sides, the public KFbxNode and the internal body that GetNodeInternal returns. Both
 * sides reach the same values, so something written through the body's typed accessors is read
 * back through FindProperty on the node.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/engine/kdatatype.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/nodes/kfbxnodeinternal.h"
#include "scenetesthelpers.h"

using namespace zevude_2006_11_1;
using namespace zevude_2006_11_1::testing_scene;

using NodePropertiesTest = testing_scene::SceneTest;

TEST_F(NodePropertiesTest, SixtyEightInCreationOrder) {
  // The position in this table is the expected property index, so adding or moving a property
  // shifts all later entries. With the size fixed at 68, a surplus name fails to compile, while a
  // forgotten one leaves a null pointer at the end.
  static const char* const kNames[68] = {
      "QuaternionInterpolate", "Visibility", "Lcl Translation", "Lcl Rotation", "Lcl Scaling",
      "RotationOffset", "RotationPivot", "ScalingOffset", "ScalingPivot", "TranslationActive",
      "TranslationMin", "TranslationMax", "TranslationMinX", "TranslationMinY",
      "TranslationMinZ", "TranslationMaxX", "TranslationMaxY", "TranslationMaxZ",
      "RotationOrder", "RotationSpaceForLimitOnly", "AxisLen", "PreRotation", "PostRotation",
      "RotationActive", "RotationMin", "RotationMax", "RotationMinX", "RotationMinY",
      "RotationMinZ", "RotationMaxX", "RotationMaxY", "RotationMaxZ", "RotationStiffnessX",
      "RotationStiffnessY", "RotationStiffnessZ", "MinDampRangeX", "MinDampRangeY",
      "MinDampRangeZ", "MaxDampRangeX", "MaxDampRangeY", "MaxDampRangeZ", "MinDampStrengthX",
      "MinDampStrengthY", "MinDampStrengthZ", "MaxDampStrengthX", "MaxDampStrengthY",
      "MaxDampStrengthZ", "PreferedAngleX", "PreferedAngleY", "PreferedAngleZ", "InheritType",
      "ScalingActive", "ScalingMin", "ScalingMax", "ScalingMinX", "ScalingMinY", "ScalingMinZ",
      "ScalingMaxX", "ScalingMaxY", "ScalingMaxZ", "GeometricTranslation", "GeometricRotation",
      "GeometricScaling", "LookAtProperty", "UpVectorProperty", "Show",
      "NegativePercentShapeSupport", "DefaultAttributeIndex"};
  KFbxNode* lNode = Node("node");
  // The counts are asserted, not just expected, because the loop below reads indices 0 to 67 and
  // must not run on a shorter list.
  ASSERT_EQ(lNode->GetPropertyCount(), 68);
  KFbxNode_internal* lBody = lNode->GetNodeInternal();
  ASSERT_EQ(lBody->GetPropertyCount(), 68);
  for (int i = 0; i < 68; ++i) {
    EXPECT_STREQ(lNode->GetProperty(i).GetName(), kNames[i]) << i;
    EXPECT_STREQ(lBody->GetPropertyAt(i)->GetName(), kNames[i]) << i;
  }
  EXPECT_STREQ(lBody->GetPlugTypeInfo()->GetName(), "KFbxNode_internal");
  EXPECT_TRUE(lBody->IsPlugTypeOf(KFbxTakeNodeContainer_internal::ClassTypeInfo().GetTypeId()));

  // The named ones are animatable, with their own data types.
  for (const char* lName : {"Visibility", "Lcl Translation", "Lcl Rotation", "Lcl Scaling"}) {
    // The data type has the same name as its property, so lName is both the search key and the
    // expected type name.
    KProperty* lProperty = lBody->FindPropertyByName(lName);
    ASSERT_NE(lProperty, nullptr);
    EXPECT_TRUE(lProperty->IsAnimatable()) << lName;
    EXPECT_TRUE(lProperty->GetKFlag(8)) << lName;
    ASSERT_NE(lProperty->GetDataType(), nullptr);
    EXPECT_STREQ(lProperty->GetDataType()->GetName(), lName);
  }
  EXPECT_FALSE(lBody->AxisLen().GetProperty()->IsAnimatable());
  // LookAtProperty() hands out the property itself, while AxisLen() returns a typed wrapper that
  // needs GetProperty() first.
  EXPECT_TRUE(lBody->LookAtProperty()->GetKFlag(1));
  EXPECT_EQ(lBody->LookAtProperty()->GetType(), eKTypeObject);
}

TEST_F(NodePropertiesTest, Defaults) {
  KFbxNode* lNode = Node("node");
  KFbxNode_internal* lBody = lNode->GetNodeInternal();
  // Scalings start at one and offsets at zero, the values that leave a transform unchanged.
  const KgeTVector lGeometricScaling = lBody->GetGeometricScaling();
  EXPECT_EQ(lGeometricScaling.x, 1.0);
  EXPECT_EQ(lGeometricScaling.z, 1.0);
  EXPECT_EQ(lBody->GetAxisLen(), 10.0);
  EXPECT_EQ(lBody->GetRotationOffset().x, 0.0);
  EXPECT_EQ(lBody->GetScalingMin().x, 0.0);
  EXPECT_EQ(lBody->GetRotationOrder(), eEULER_XYZ);
  EXPECT_EQ(lBody->GetInheritType(), eINHERIT_RrSs);
  EXPECT_TRUE(lBody->GetShow());
  EXPECT_TRUE(lBody->GetNegativePercentShapeSupport());
  EXPECT_EQ(lBody->GetDefaultAttributeIndex(), -1);
  EXPECT_FALSE(lBody->GetQuaternionInterpolate());
  // Visibility is held as a double, so its default is the number 1.0 and not a boolean.
  EXPECT_EQ(lBody->Visibility()->GetDouble(), 1.0);
  EXPECT_EQ(lNode->GetLclScaling(), fbxDouble3(1, 1, 1));
  EXPECT_EQ(lNode->GetLclTranslation(), fbxDouble3(0, 0, 0));
  // Through the public handles too.
  EXPECT_EQ(lNode->FindProperty("AxisLen").GetDouble(), 10.0);
  EXPECT_EQ(lNode->FindProperty("Lcl Scaling").GetDouble3(), fbxDouble3(1, 1, 1));
  EXPECT_EQ(lNode->FindProperty("GeometricScaling").GetDouble3(), fbxDouble3(1, 1, 1));
}

TEST_F(NodePropertiesTest, VectorAccessorsGiveWOne) {
  KFbxNode* lNode = Node("node");
  KFbxNode_internal* lBody = lNode->GetNodeInternal();
  // The w of 7 is there to be lost: only x, y and z are kept, and (1, 2, 3, 7) reads back as (1,
  // 2, 3, 1).
  lBody->SetRotationPivot(KgeTVector(1, 2, 3, 7));
  const KgeTVector lRead = lBody->GetRotationPivot();
  EXPECT_EQ(lRead.x, 1.0);
  EXPECT_EQ(lRead.y, 2.0);
  EXPECT_EQ(lRead.z, 3.0);
  EXPECT_EQ(lRead.w, 1.0);
  // A write through the property's value operation lands in the same place.
  const KgeTVector lNew(4, 5, 6, 9);
  // SetValue takes the address of a four-component vector, yet (4, 5, 6, 9) must end up as the
  // three doubles 4, 5, 6, with w again read as 1.
  EXPECT_TRUE(lBody->ScalingOffset().SetValue(&lNew));
  EXPECT_EQ(lBody->GetScalingOffset().y, 5.0);
  EXPECT_EQ(lBody->GetScalingOffset().w, 1.0);
  EXPECT_EQ(lNode->FindProperty("ScalingOffset").GetDouble3(), fbxDouble3(4, 5, 6));
}

TEST_F(NodePropertiesTest, EnumerationValueNames) {
  KFbxNode* lNode = Node("node");
  KFbxNode_internal* lBody = lNode->GetNodeInternal();
  EXPECT_EQ(lBody->RotationOrder().GetProperty()->GetType(), eKTypeEnum);
  EXPECT_STREQ(lBody->RotationOrder().GetProperty()->GetEnumValue(0), "Euler XYZ");
  EXPECT_STREQ(lBody->RotationOrder().GetProperty()->GetEnumValue(5), "Euler ZYX");
  EXPECT_STREQ(lBody->RotationOrder().GetProperty()->GetEnumValue(6), "Spheric XYZ");
  // Valid values run from 0 to 6. One past the end and a negative number both give null, so
  // callers have to check before using the text.
  EXPECT_EQ(lBody->RotationOrder().GetProperty()->GetEnumValue(7), nullptr);
  EXPECT_EQ(lBody->RotationOrder().GetProperty()->GetEnumValue(-1), nullptr);
  EXPECT_STREQ(lBody->InheritType().GetProperty()->GetEnumValue(0), "RrSs");
  // Values 0 and 1 share one label, so a label cannot be turned back into a unique number.
  EXPECT_STREQ(lBody->InheritType().GetProperty()->GetEnumValue(1), "RrSs");
  EXPECT_STREQ(lBody->InheritType().GetProperty()->GetEnumValue(2), "Rrs");
  EXPECT_EQ(lBody->InheritType().GetProperty()->GetEnumValue(3), nullptr);
  // The inherit type is kept as its number: 1 reads back as 1.
  lNode->SetTransformInheritType(1);
  // Starting at -1 means a getter that fails to write its output cannot pass by accident.
  int lType = -1;
  lNode->GetTransformInheritType(lType);
  EXPECT_EQ(lType, 1);
  // The last valid inherit type is 2. A refused value must leave the stored 1 as it was.
  lNode->SetTransformInheritType(3);  // refused
  lNode->GetTransformInheritType(lType);
  EXPECT_EQ(lType, 1);
}
