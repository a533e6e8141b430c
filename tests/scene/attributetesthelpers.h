#ifndef ZEVUDE_TESTS_SCENE_ATTRIBUTETESTHELPERS_H
#define ZEVUDE_TESTS_SCENE_ATTRIBUTETESTHELPERS_H

#include <gtest/gtest.h>

#include "animation/curvenodes/kfbxtakenode.h"
#include "animation/curves/kfcurve.h"
#include "animation/curvenodes/kfcurvenode.h"
#include "core/model/kzevudemanager.h"
#include "scene/nodes/kfbxnode.h"

namespace zevude_2006_11_1 {
namespace test {

// A manager per test and a node with the takes "Default" and "Take 001".
class AttributeTest : public ::testing::Test {
 protected:
  void SetUp() override { mManager = CreateKZevUdeManager(); }
  void TearDown() override { mManager->Destroy(); }

  KFbxNode* NodeWithTwoTakes(const char* pName = "node") {
    KFbxNode* lNode = KFbxNode::Create(mManager, pName);
    EXPECT_NE(lNode, nullptr);
    if (lNode && lNode->GetTakeNodeCount() == 0) lNode->AddTakeNode("Default");
    if (lNode) lNode->AddTakeNode("Take 001");
    return lNode;
  }

  // The curve at pPath below the root of take pTake of pNode; null when none.
  static KFCurve* Curve(KFbxNode* pNode, int pTake, const char* pName1,
                        const char* pName2 = nullptr) {
    KFbxTakeNode* lTake = pNode->GetTakeNode(pTake);
    return lTake ? lTake->GetKFCurve(pName1, pName2, nullptr) : nullptr;
  }
  static bool HasChannel(KFbxNode* pNode, int pTake, const char* pName) {
    KFbxTakeNode* lTake = pNode->GetTakeNode(pTake);
    return lTake && lTake->GetKFCurveNode()->FindChildIndexByName(pName) >= 0;
  }

  KZevUdeManager* mManager = nullptr;
};

}  // namespace test
}  // namespace zevude_2006_11_1

#endif
