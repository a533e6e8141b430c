/*
 * Evaluates nodes into global matrices and checks how local values, pivots, limits, inherit types,
 * takes and parents enter the result. Inputs are changed through the node, its limits, the curves
 * of a take or the internal body's properties, and the matrix is then read again, often more than
 * once, so that a result left over from an earlier evaluation would be noticed. The later tests
 * cover the explicit calls that copy pivots and limits to and from the properties.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "animation/curves/kfcurve.h"
#include "animation/curvenodes/kfcurvenode.h"
#include "core/base/kgematrixops.h"
#include "core/base/krotation.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/nodes/kfbxnodeinternal.h"
#include "scenetesthelpers.h"

using namespace zevude_2006_11_1;
using namespace zevude_2006_11_1::testing_scene;

namespace {
// Uses an absolute tolerance because the two matrices are usually reached by different arithmetic
// and may differ in the last bits. A mismatch does not stop the loop, so one run reports all the
// wrong elements.
void ExpectMatrixNear(const KgeMatrix& pA, const KgeMatrix& pB, double pTolerance = 1e-9) {
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(pA.m[i], pB.m[i], pTolerance) << "element " << i;
}

// Gives a reference matrix built without a node, from a translation, XYZ angles in degrees and a
// scaling, so no pivot, limit or inherit type can affect it.
KgeMatrix TRS(const KgeTVector& pT, const KgeTVector& pR, const KgeTVector& pS) {
  KgeMatrix lM;
  KgeMatrixSetTRS(lM, pT, pR, pS);
  return lM;
}

// Adds a key of value pValue at pTime to pCurve.
void Key(KFCurve* pCurve, KTime pTime, float pValue) {
  // Keys are appended at the end, so callers add them in rising time order.
  pCurve->KeyAppendFast(pTime, pValue);
}
}  // namespace

using NodeTransformTest = testing_scene::SceneTest;

TEST_F(NodeTransformTest, RotationOrderNeedsRotationActive) {
  KFbxNode* lNode = Node("node");
  // The order is set while rotation is inactive, so the node must still evaluate its angles as
  // XYZ.
  lNode->SetRotationOrder(0, eEULER_ZYX);
  lNode->SetLclRotation(fbxDouble3(10, 20, 30));
  KgeMatrix lXYZ;
  EulerXYZToMatrix(lXYZ, 10, 20, 30);
  ExpectMatrixNear(lNode->GetGlobalMatrix(), lXYZ);
  // (0, 90, 0) is the same in both orders; the others differ.
  lNode->SetRotationActive(true);
  EXPECT_TRUE(lNode->GetRotationActive());
  // The node's switch and the active flag of the rotation limits move together; that flag decides
  // whether the order and pre-rotation count.
  EXPECT_TRUE(lNode->GetTransformData().mRotation.mRotationLimits.IsActive());
  KgeMatrix lZYX;
  const double kAngles[3] = {10, 20, 30};
  KFbxEulerOrder(KFbxEulerOrder::eOrderZYX).EulerToMatrix(lZYX, kAngles);
  ExpectMatrixNear(lNode->GetGlobalMatrix(), lZYX);
  // Pre-rotation counts only while the rotation is active too.
  lNode->SetPreRotation(0, KgeTVector(0, 0, 90, 1));
  KgeMatrix lPre;
  // The expected matrix comes from the node's own rotation record, so this checks that the
  // evaluation uses the record, not the pre-rotation arithmetic itself.
  lNode->GetTransformData().mRotation.EulerToMatrix(lPre, kAngles);
  ExpectMatrixNear(lNode->GetGlobalMatrix(), lPre);
  lNode->SetRotationActive(false);
  ExpectMatrixNear(lNode->GetGlobalMatrix(), lXYZ);
}

TEST_F(NodeTransformTest, RootWithScalingPivot) {
  KFbxNode* lNode = Node("node");
  lNode->SetLclTranslation(fbxDouble3(1, 2, 3));
  lNode->SetLclScaling(fbxDouble3(2, 2, 2));
  lNode->SetScalingPivot(0, KgeTVector(1, 0, 0, 1));
  const KgeMatrix& lGlobal = lNode->GetGlobalMatrix();
  // Elements 12 to 14 hold the translation. Scaling by 2 about x = 1 sends the origin to 1 - 2 * 1
  // = -1, and the local translation of 1 brings it back to 0; y and z are untouched by the pivot.
  EXPECT_EQ(lGlobal.m[12], 0.0);
  EXPECT_EQ(lGlobal.m[13], 2.0);
  EXPECT_EQ(lGlobal.m[14], 3.0);
  EXPECT_EQ(lNode->GetGlobalTransform().mTranslation.y, 2.0);
}

TEST_F(NodeTransformTest, InheritTypesUnderAScaledRotatedParent) {
  KFbxNode* lParent = Node("parent");
  KFbxNode* lChild = Node("child");
  lParent->AddChild(lChild);
  lParent->SetLclRotation(fbxDouble3(0, 0, 90));
  lParent->SetLclScaling(fbxDouble3(2, 1, 1));
  lChild->SetLclRotation(fbxDouble3(0, 0, 30));
  lChild->SetLclScaling(fbxDouble3(1, 3, 1));

  // With this type the scalings multiply axis by axis, giving 2 * 1, 1 * 3 and 1 * 1 on the
  // diagonal. The child's 30 degree turn adds no shear.
  lChild->SetTransformInheritType(eINHERIT_RrSs);
  KgeMatrix lDiagonal;
  lDiagonal.m[0] = 2;
  lDiagonal.m[5] = 3;
  ExpectMatrixNear(lChild->GetGlobalTransform().mScaling, lDiagonal);

  lChild->SetTransformInheritType(eINHERIT_RSrs);
  KgeMatrix lProduct;
  // The parent goes on the left: the child's matrix acts first and the parent's on its result.
  // This product can contain shear, unlike the diagonal above.
  KgeMatrixMultiplyAffine(lProduct, lParent->GetGlobalMatrix(),
                          TRS(KgeTVector(), KgeTVector(0, 0, 30, 0), KgeTVector(1, 3, 1, 0)));
  ExpectMatrixNear(lChild->GetGlobalMatrix(), lProduct);
  // No curve has keys here, so the timed evaluation must agree with the untimed one.
  ExpectMatrixNear(lChild->GetGlobalMatrixAtTime(KTime(0)), lProduct);
}

TEST_F(NodeTransformTest, ResultsFollowEveryChange) {
  KFbxNode* lParent = Node("parent");
  KFbxNode* lChild = Node("child");
  lParent->AddChild(lChild);
  lChild->SetLclTranslation(fbxDouble3(1, 0, 0));
  // This early read matters: a result has now been computed, and each change below has to replace
  // it.
  EXPECT_EQ(lChild->GetGlobalMatrix().m[12], 1.0);

  // A value of the parent.
  lParent->SetLclTranslation(fbxDouble3(10, 0, 0));
  EXPECT_EQ(lChild->GetGlobalMatrix().m[12], 11.0);
  // A curve of the default take.
  lChild->GetDefaultTakeNode()->GetTransformTranslationX()->SetValue(2.0f);
  EXPECT_EQ(lChild->GetGlobalMatrix().m[12], 12.0);
  EXPECT_EQ(lChild->GetDefaultLocalTranslation()[0], 2.0);
  // A pivot.
  lChild->SetRotationOffset(0, KgeTVector(0, 0, 5, 1));
  EXPECT_EQ(lChild->GetGlobalMatrix().m[14], 5.0);
  // A limit.
  lChild->GetLimits()->mTranslationLimits.SetLimitMaxActive(true, false, false);
  lChild->GetLimits()->mTranslationLimits.SetLimitMax(KgeTVector(1.5, 0, 0, 0));
  EXPECT_EQ(lChild->GetGlobalMatrix().m[12], 11.5);
  // Passing false asks for the value before limits. The clamp affects the evaluation, not the
  // stored 2.
  EXPECT_EQ(lChild->GetDefaultLocalTranslation(false)[0], 2.0);
  // An inherit type of the child, with a scaled parent.
  lParent->SetLclScaling(fbxDouble3(2, 2, 2));
  EXPECT_EQ(lChild->GetGlobalTransform().mScaling.m[0], 2.0);
  // This type leaves out the parent's own scaling, so the factor drops from 2 to 1.
  lChild->SetTransformInheritType(eINHERIT_Rrs);
  EXPECT_EQ(lChild->GetGlobalTransform().mScaling.m[0], 1.0);
  // The parent.
  lParent->RemoveChild(lChild);
  // Without the parent its offset of 10 is gone, but the child's own limit still holds x at 1.5.
  EXPECT_EQ(lChild->GetGlobalMatrix().m[12], 1.5);
}

TEST_F(NodeTransformTest, EachPivotSetHasItsOwnResult) {
  KFbxNode* lNode = Node("node");
  const KgeTVector lOffset(0, 7, 0, 1);
  lNode->SetRotationOffset(1, lOffset);
  EXPECT_EQ(lNode->GetTransformData().mFlags, 0);  // set 1 leaves the data alone
  // Reading set 0, set 1 and set 0 again would expose a single result shared by both sets: y must
  // go 0, 7, 0.
  EXPECT_EQ(lNode->GetGlobalMatrix(0).m[13], 0.0);
  EXPECT_EQ(lNode->GetGlobalMatrix(1).m[13], 7.0);
  EXPECT_EQ(lNode->GetGlobalMatrix(0).m[13], 0.0);
  EXPECT_EQ(lNode->GetGlobalMatrixAtTime(KTime(0), 1).m[13], 7.0);
  EXPECT_EQ(lNode->GetRotationOffset(1).y, 7.0);
  // Evaluating with set 1 leaves set 0 loaded.
  EXPECT_EQ(lNode->GetTransformData().mRotationOffset.y, 0.0);
  // Selecting a set loads it.
  lNode->SelectPivotSet(1);
  EXPECT_EQ(lNode->GetTransformData().mRotationOffset.y, 7.0);
  // The flags tell which pivots the loaded set uses. Only the rotation offset differs from its
  // default in set 1, so its flag stands alone.
  EXPECT_EQ(lNode->GetTransformData().mFlags, KgePivots::eRotationOffsetFlag);
  lNode->SelectPivotSet(0);
  EXPECT_EQ(lNode->GetTransformData().mFlags, 0);
}

TEST_F(NodeTransformTest, TimedValuesOfTheCurrentTake) {
  KFbxNode* lParent = Node("parent");
  KFbxNode* lNode = Node("node");
  lParent->AddChild(lNode);
  lParent->AddTakeNode("Walk");
  lNode->AddTakeNode("Walk");
  // Index 0 is the default take, so the added "Walk" take is found at index 1.
  KFCurve* lCurve = lNode->GetTakeNode(1)->GetTransformTranslationY();
  Key(lCurve, KTime(0), 0.0f);
  Key(lCurve, KTime(KTIME_TICKS_PER_SECOND), 10.0f);
  // A value without keys holds at all times, so the parent adds 100 whatever time is asked for.
  lParent->GetTakeNode(1)->GetTransformTranslationY()->SetValue(100.0f);
  // The default take stays at its values.
  EXPECT_EQ(lNode->GetLocalTranslation(KTime(KTIME_TICKS_PER_SECOND))[1], 0.0);
  // The current take is chosen per node, so parent and child are both switched; otherwise the
  // parent's 100 would be missing from the sums below.
  lParent->SetCurrentTakeNode("Walk");
  lNode->SetCurrentTakeNode("Walk");
  EXPECT_EQ(lNode->GetLocalTranslation(KTime(KTIME_TICKS_PER_SECOND))[1], 10.0);
  EXPECT_EQ(lNode->GetGlobalMatrixAtTime(KTime(KTIME_TICKS_PER_SECOND)).m[13], 110.0);
  EXPECT_EQ(lNode->GetGlobalMatrixAtTime(KTime(0)).m[13], 100.0);
  // The untimed matrix keeps using the default take, even with "Walk" current.
  EXPECT_EQ(lNode->GetGlobalMatrix().m[13], 0.0);
  // A key changed after an evaluation shows at once.
  lCurve->KeySetValue(1, 20.0f);
  EXPECT_EQ(lNode->GetGlobalMatrixAtTime(KTime(KTIME_TICKS_PER_SECOND)).m[13], 120.0);
  EXPECT_EQ(lNode->GetLocalTranslation(KTime(KTIME_TICKS_PER_SECOND))[1], 20.0);
}

TEST_F(NodeTransformTest, WithoutChannelsThePropertiesCount) {
  KFbxNode* lNode = Node("node");
  lNode->SetLclTranslation(KgeTVector(1, 2, 3, 0));
  lNode->SetLclScaling(KgeTVector(2, 2, 2, 0));
  KFCurveNode* lRoot = lNode->GetDefaultTakeNode()->GetKFCurveNode();
  // Delete wants an index, hence the lookup by name. With the transform channels gone, evaluation
  // has to fall back on the property values set above.
  lRoot->Delete(lRoot->FindChildIndexByName("Transform"));
  EXPECT_EQ(lNode->GetDefaultLocalTranslation()[2], 3.0);
  EXPECT_EQ(lNode->GetLocalScaling(KTime(0))[0], 2.0);
  EXPECT_EQ(lNode->GetGlobalMatrix().m[13], 2.0);
}

TEST_F(NodeTransformTest, AChildOutlivesItsParent) {
  KFbxNode* lParent = Node("parent");
  KFbxNode* lChild = Node("child");
  lParent->AddChild(lChild);
  lParent->SetLclTranslation(fbxDouble3(5, 0, 0));
  lChild->SetLclTranslation(fbxDouble3(1, 0, 0));
  EXPECT_EQ(lChild->GetGlobalMatrix().m[12], 6.0);
  // The child was evaluated with this parent, so destruction must clear its parent pointer and
  // also retire the old result: 5 + 1 becomes 1.
  lParent->Destroy();  // not recursive: the child stays
  EXPECT_EQ(lChild->GetParent(), nullptr);
  EXPECT_EQ(lChild->GetGlobalMatrix().m[12], 1.0);
}

TEST_F(NodeTransformTest, ZeroScalingGivesFiniteAngles) {
  KFbxNode* lParent = Node("parent");
  KFbxNode* lNode = Node("node");
  lParent->AddChild(lNode);
  // Zero on x makes the parent's matrix impossible to invert, while the inherit type below must
  // leave that scaling out. Plainly dividing by it would give infinities or NaN.
  lParent->SetLclScaling(fbxDouble3(0, 1, 1));
  lNode->SetLclRotation(fbxDouble3(10, 20, 30));
  lNode->SetTransformInheritType(eINHERIT_Rrs);
  const KgeMatrix& lGlobal = lNode->GetGlobalMatrix();
  for (double lValue : lGlobal.m) EXPECT_TRUE(std::isfinite(lValue));
  const KgeTVector lAngles = lGlobal.GetR();
  EXPECT_TRUE(std::isfinite(lAngles.x) && std::isfinite(lAngles.y) && std::isfinite(lAngles.z));
}

TEST_F(NodeTransformTest, CachedLocalMatrixIsKeptApart) {
  KFbxNode* lNode = Node("node");
  const KgeMatrix lMatrix =
      TRS(KgeTVector(1, 2, 3, 0), KgeTVector(0, 0, 90, 0), KgeTVector(2, 3, 4, 0));
  lNode->SetCachedLocalMatrix(lMatrix);
  ExpectMatrixNear(lNode->GetCachedLocalMatrix(), lMatrix);
  EXPECT_EQ(lNode->GetCachedLocalTranslation().z, 3.0);
  // In the full matrix the 90 degree turn moves the y scale of 3 off the diagonal. Finding it at
  // element 5 shows that the rotation was separated first.
  EXPECT_NEAR(lNode->GetCachedLocalScaling().m[5], 3.0, 1e-12);
  EXPECT_EQ(lNode->GetCachedLocalScaling().m[1], 0.0);
  KgeMatrix lRotation;
  EulerXYZToMatrix(lRotation, 0, 0, 90);
  ExpectMatrixNear(lNode->GetCachedLocalRotation(), lRotation);
  // The transform properties do not change.
  EXPECT_EQ(lNode->GetLclTranslation(), fbxDouble3(0, 0, 0));
  EXPECT_EQ(lNode->GetGlobalMatrix().m[12], 0.0);
}

TEST_F(NodeTransformTest, PropertyExchangeLeavesDefaultPivotsAlone) {
  KFbxNode* lNode = Node("node");
  lNode->SetScalingOffset(1, KgeTVector(0, 0, 3, 1));
  // The pivot properties still have their defaults, so nothing is moved: set 0 stays in state 1
  // and set 1 keeps its offset.
  lNode->UpdatePivotsAndLimitsFromProperties();
  EXPECT_EQ(lNode->GetPivotState(0), 1);
  EXPECT_EQ(lNode->GetScalingOffset(1).z, 3.0);

  // A pivot value read into the properties moves into pivot set 0.
  KFbxNode_internal* lBody = lNode->GetNodeInternal();
  lBody->SetRotationPivot(KgeTVector(1, 2, 3, 1));
  lBody->SetRotationOrder(eEULER_YXZ);
  lBody->SetRotationMaxX(true);
  lBody->SetRotationMax(KgeTVector(45, 0, 0, 1));
  lBody->SetRotationActive(true);
  lBody->SetQuaternionInterpolate(true);
  // The second take is added before the call so that the loop at the end can check that the
  // interpolation setting reaches both takes.
  lNode->AddTakeNode("Walk");
  lNode->ApplyNodePivotProperties();
  EXPECT_EQ(lNode->GetPivotState(0), 0);
  EXPECT_EQ(lNode->GetRotationPivot(0).y, 2.0);
  EXPECT_EQ(lNode->GetScalingOffset(1).z, 0.0);  // set 1 reset
  int lOrder = 0;
  lNode->GetRotationOrder(0, lOrder);
  EXPECT_EQ(lOrder, eEULER_YXZ);
  // The rotation record numbers its orders differently from the node: eEULER_YXZ is 6 here, while
  // 6 in the node's enumeration is "Spheric XYZ". The value has to be converted, not copied.
  EXPECT_EQ(lNode->GetTransformData().mRotation.mOrder.mOrder, 6);
  EXPECT_EQ(lNode->GetTransformData().mFlags, KgePivots::eRotationPivotFlag);
  EXPECT_TRUE(lNode->GetQuaternionInterpolate(0));
  // The limits, kept in the rotation record.
  const KFbxLimitBlock& lLimits = lNode->GetTransformData().mRotation.mRotationLimits;
  // Just the active flag and the x maximum were set on the body, so no other axis may be switched
  // on.
  EXPECT_EQ(lLimits.mFlags, KFbxLimitBlock::eActiveFlag | KFbxLimitBlock::eMaxXFlag);
  EXPECT_EQ(lLimits.mMaximum.x, 45.0);
  EXPECT_TRUE(lNode->GetLimits()->GetRotationLimitActive());
  for (int i = 0; i < 2; ++i) {
    KFCurveNode* lRotation = lNode->GetTakeNode(i)->GetKFCurveNode()->FindByName("R");
    ASSERT_NE(lRotation, nullptr);
    EXPECT_TRUE(lRotation->GetQuaternionInterpolate());
  }
}

TEST_F(NodeTransformTest, PropertiesFromPivotsAndLimits) {
  KFbxNode* lNode = Node("node");
  lNode->SetPostRotation(0, KgeTVector(0, 30, 0, 1));
  lNode->SetGeometricScaling(0, KgeTVector(2, 2, 2, 1));
  lNode->SetRotationOrder(0, eEULER_ZXY);
  lNode->SetQuaternionInterpolate(0, true);
  // Each axis has its own switch; only y is on, which is why ScalingMinY reads true and
  // ScalingMinX false below.
  lNode->GetLimits()->mScalingLimits.SetLimitMinActive(false, true, false);
  lNode->GetLimits()->mScalingLimits.SetLimitMin(KgeTVector(0, 0.5, 0, 0));
  lNode->GetLimits()->SetTranslationLimitActive(true);
  lNode->UpdatePropertiesFromPivotsAndLimits();
  KFbxNode_internal* lBody = lNode->GetNodeInternal();
  EXPECT_EQ(lBody->GetPostRotation().y, 30.0);
  EXPECT_EQ(lBody->GetGeometricScaling().x, 2.0);
  EXPECT_EQ(lBody->GetRotationOrder(), eEULER_ZXY);
  EXPECT_TRUE(lBody->GetQuaternionInterpolate());
  EXPECT_TRUE(lBody->GetScalingMinY());
  EXPECT_FALSE(lBody->GetScalingMinX());
  EXPECT_EQ(lBody->GetScalingMin().y, 0.5);
  // The maximum was never set, so this is the limit block's own default of one being copied over.
  EXPECT_EQ(lBody->GetScalingMax().x, 1.0);
  // Translation and rotation limits are activated independently, so switching on the first leaves
  // the second off.
  EXPECT_TRUE(lBody->GetTranslationActive());
  EXPECT_FALSE(lBody->GetRotationActive());
}

TEST_F(NodeTransformTest, ResetPivotSetReachesTheSubtree) {
  KFbxNode* lRoot = Node("root");
  KFbxNode* lChild = Node("child");
  lRoot->AddChild(lChild);
  lChild->SetRotationPivot(0, KgeTVector(1, 1, 1, 1));
  lChild->SetGeometricScaling(0, KgeTVector(3, 3, 3, 1));
  lChild->SetRotationOrder(0, eEULER_ZYX);
  // State 0 is set beforehand because an untouched node reports 1; a reset that also restored the
  // state would be caught below.
  lChild->SetPivotState(0, 0);
  // The values sit on the child but the call is made on the root, so it must walk down the
  // hierarchy.
  lRoot->ResetPivotSet(0);
  EXPECT_EQ(lChild->GetRotationPivot(0).x, 0.0);
  EXPECT_EQ(lChild->GetGeometricScaling(0).x, 1.0);
  EXPECT_EQ(lChild->GetTransformData().mFlags, 0);
  EXPECT_EQ(lChild->GetTransformData().mRotation.mOrder.mOrder, 0);
  EXPECT_EQ(lChild->GetPivotState(0), 0);  // the state stays
  // Other set indices are ignored.
  lChild->SetRotationPivot(2, KgeTVector(5, 5, 5, 1));
  EXPECT_EQ(lChild->GetRotationPivot(2).x, 0.0);
}
