/*
 * Gives each test a manager of its own, a short way to make nodes, and an attribute whose channel
 * hooks can be observed. When a hook is called with a take node, the attribute first logs the call
 * with the take's name and then changes or binds the take's channels, so a test can check both the
 * order of calls and their effect on the curve nodes.
 */
#ifndef ZEVUDE_TESTS_SCENE_SCENETESTHELPERS_H
#define ZEVUDE_TESTS_SCENE_SCENETESTHELPERS_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "animation/curvenodes/kfbxtakenode.h"
#include "animation/curvenodes/kfcurvenode.h"
#include "core/model/kzevudemanager.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/nodes/kfbxnodeattribute.h"

namespace zevude_2006_11_1 {
namespace testing_scene {

// A manager per test, with a helper to make nodes.
class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mManager = CreateKZevUdeManager();
    ASSERT_NE(mManager, nullptr);
  }
  void TearDown() override { mManager->Destroy(); }

  KFbxNode* Node(const char* pName) {
    KFbxNode* lNode = KFbxNode::Create(mManager, pName);
    EXPECT_NE(lNode, nullptr);
    return lNode;
  }

  KZevUdeManager* mManager = nullptr;
};

// A small attribute that records how its channel hooks are called and adds a
// "Glow" channel of its own to each take.
class TestAttribute : public KFbxNodeAttribute {
 public:
  // The constructor is private, so every instance passes through here and gets both its object
  // setup and its registration with the manager.
  static TestAttribute* Make(KZevUdeManager* pManager, const char* pName, int pType = 1) {
    TestAttribute* lAttribute = new TestAttribute(pManager, pName, pType);
    lAttribute->CreateKObject();
    pManager->RegisterObject(lAttribute);
    return lAttribute;
  }
  int GetAttributeType() const override { return mType; }
  KString GetTypeName() const override { return KString(mTypeName.c_str()); }
  KStringList GetTypeFlags() const override {
    KStringList lFlags;
    lFlags.Add("Test");
    return lFlags;
  }
  // Only clone type 2 gives a copy. It carries name, type and type name, but starts with an empty
  // log.
  KFbxObject* Clone(int pCloneType) override {
    if (pCloneType != 2) return nullptr;
    TestAttribute* lClone = Make(GetZevUdeManager(), GetName(), mType);
    lClone->mTypeName = mTypeName;
    return lClone;
  }
  // The attribute must already sit on a node, since GetNode() is used to create the curve node for
  // Color.
  void AddDefaultTakeChannels(KFbxTakeNode* pTakeNode) override {
    mLog.push_back(std::string("add ") + pTakeNode->GetName());
    pTakeNode->GetKFCurveNode()->FindOrCreate("Glow", true);
    GetNode()->CreateCurveNodeForProperty(GetNodeAttributeInternal()->Color().GetProperty(), pTakeNode);
  }
  void RemoveDefaultTakeChannels(KFbxTakeNode* pTakeNode) override {
    mLog.push_back(std::string("remove ") + pTakeNode->GetName());
    KFCurveNode* lRoot = pTakeNode->GetKFCurveNode();
    const int lIndex = lRoot->FindChildIndexByName("Glow");
    if (lIndex >= 0) lRoot->Delete(lIndex);
    // Looked up only after "Glow" is gone, because deleting a child can shift the indices behind
    // it.
    const int lColor = lRoot->FindChildIndexByName("Color");
    if (lColor >= 0) lRoot->Delete(lColor);
  }
  int BindPropertiesToTakeNode(KFbxTakeNode* pTakeNode) override {
    mLog.push_back(std::string("bind ") + pTakeNode->GetName());
    return KFbxNodeAttribute::BindPropertiesToTakeNode(pTakeNode);
  }

  // One entry per hook call in call order, such as "add Take 001".
  std::vector<std::string> mLog;
  int mType;
  std::string mTypeName = "Test";

 private:
  TestAttribute(KZevUdeManager* pManager, const char* pName, int pType)
      : KFbxNodeAttribute(pManager, pName), mType(pType) {}
};

}  // namespace testing_scene
}  // namespace zevude_2006_11_1

#endif
