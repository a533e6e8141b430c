/*
 * Checks class ids as handles to a tree of classes, and the filters that pick connected objects by
 * class. A small tree built anew in each test supplies the ids, and a counting create function
 * shows when an instance is made. The filter test maps core plugs to class ids in a global map,
 * installs a test function that looks them up there, and then queries one holder's sources through
 * two filters.
 */
#include "core/model/kfbxclassid.h"

#include <gtest/gtest.h>

#include <map>

#include "core/engine/kobject.h"
#include "kobjects_test_util.h"

using namespace zevude_2006_11_1;

namespace {

// Stand-ins for instances: the create functions only count their calls.
int gObjectCreations = 0;
// Only the address is used, as a recognisable non-null result; it must not be dereferenced as a
// plug.
char gInstance;

KFbxPlug* CreateObjectInstance(KZevUdeManager*, const char*) {
  ++gObjectCreations;
  return reinterpret_cast<KFbxPlug*>(&gInstance);
}

// A small class tree: KFbxPlug <- KFbxObject <- KFbxNode,
// KFbxObject <- KFbxSurfaceMaterial <- KFbxSurfacePhong.
struct Classes {
  Classes() {
    // Parents come before children, since each call takes the parent's id. Only mObject gets a
    // create function, which lets the creation test tell a class's own function from one of an
    // ancestor.
    mPlug.Create("KFbxPlug", KFbxClassId(), nullptr);
    mObject.Create("KFbxObject", mPlug, &CreateObjectInstance);
    mNode.Create("KFbxNode", mObject, nullptr);
    mMaterial.Create("KFbxSurfaceMaterial", mObject, nullptr);
    mPhong.Create("KFbxSurfacePhong", mMaterial, nullptr);
  }
  KFbxClassId mPlug, mObject, mNode, mMaterial, mPhong;
};

TEST(KFbxClassId, ParentChainsAndIsTests) {
  Classes lClasses;
  EXPECT_STREQ(lClasses.mPhong.GetName(), "KFbxSurfacePhong");
  EXPECT_EQ(lClasses.mPhong.GetParent(), lClasses.mMaterial);
  EXPECT_FALSE(lClasses.mPlug.GetParent().IsValid());
  EXPECT_TRUE(lClasses.mNode.Is(lClasses.mNode));
  EXPECT_TRUE(lClasses.mPhong.Is(lClasses.mObject));
  EXPECT_TRUE(lClasses.mPhong.Is(lClasses.mPlug));
  EXPECT_FALSE(lClasses.mObject.Is(lClasses.mNode));
  EXPECT_FALSE(lClasses.mNode.Is(lClasses.mMaterial));
  // A null id on either side answers false, so the root's null parent does not count as an
  // ancestor.
  EXPECT_FALSE(KFbxClassId().Is(lClasses.mPlug));
  EXPECT_FALSE(lClasses.mPlug.Is(KFbxClassId()));
  EXPECT_NE(lClasses.mNode, lClasses.mMaterial);
  // An id rebuilt from the same info pointer equals the first one.
  EXPECT_EQ(KFbxClassId(lClasses.mNode.GetClassIdInfo()), lClasses.mNode);
}

TEST(KFbxClassId, OnlyAClassOwnCreateFunctionMakesInstances) {
  Classes lClasses;
  // The counter is global, so it is reset before the counting starts.
  gObjectCreations = 0;
  EXPECT_EQ(lClasses.mObject.CreateObject(nullptr, "a"), reinterpret_cast<KFbxPlug*>(&gInstance));
  EXPECT_EQ(gObjectCreations, 1);
  // No create function of its own: nothing is made, not even by an ancestor.
  EXPECT_EQ(lClasses.mNode.CreateObject(nullptr, "b"), nullptr);
  EXPECT_EQ(lClasses.mPlug.CreateObject(nullptr, "c"), nullptr);
  EXPECT_EQ(gObjectCreations, 1);
}

TEST(KFbxClassId, NullIdsAnswerEmptyValues) {
  KFbxClassId lNull;
  EXPECT_FALSE(lNull.IsValid());
  EXPECT_STREQ(lNull.GetName(), "");
  EXPECT_STREQ(lNull.GetObjectTypeName(), "");
  EXPECT_STREQ(lNull.GetObjectSubTypeName(), "");
  EXPECT_EQ(lNull.GetClassIdInfoFilter(), nullptr);
  EXPECT_EQ(lNull.CreateObject(nullptr, "x"), nullptr);
  EXPECT_FALSE(lNull.SetObjectTypeName("Model"));
  EXPECT_FALSE(lNull.SetObjectSubTypeName("Mesh"));

  Classes lClasses;
  EXPECT_STREQ(lClasses.mNode.GetObjectTypeName(), "");
  EXPECT_TRUE(lClasses.mNode.SetObjectTypeName("Model"));
  EXPECT_TRUE(lClasses.mNode.SetObjectSubTypeName("Mesh"));
  EXPECT_STREQ(lClasses.mNode.GetObjectTypeName(), "Model");
  EXPECT_STREQ(lClasses.mNode.GetObjectSubTypeName(), "Mesh");
}

// The public class of some core plugs, as the public layer would tell it.
std::map<KPlug*, KFbxClassId> gClassOf;

bool TestClass(KPlug* pPlug, const KFbxClassId& pClassId) {
  auto lFound = gClassOf.find(pPlug);
  // A plug missing from the map has no class and fails. A derived class passes for its base:
  // lPhong maps to mPhong, whose parent is mMaterial, so it is accepted for mMaterial.
  return lFound != gClassOf.end() && lFound->second.Is(pClassId);
}

class KClassIdInfoFilterTest : public test::ToolkitTest {
 protected:
  void TearDown() override {
    // The test function and the map are global and would leak into the next test. The map's keys
    // are also addresses of objects local to the test body, which are gone by now.
    SetFbxClassTest(nullptr);
    gClassOf.clear();
    test::ToolkitTest::TearDown();
  }
};

TEST_F(KClassIdInfoFilterTest, FiltersKeepOneSubListPerClass) {
  Classes lClasses;
  KObject lHolder, lNode, lMaterial, lPhong, lBody;
  gClassOf[&lNode] = lClasses.mNode;
  gClassOf[&lMaterial] = lClasses.mMaterial;
  gClassOf[&lPhong] = lClasses.mPhong;
  KClassIdInfoFilter* lNodes = lClasses.mNode.GetClassIdInfoFilter();
  KClassIdInfoFilter* lMaterials = lClasses.mMaterial.GetClassIdInfoFilter();
  ASSERT_NE(lNodes, nullptr);
  EXPECT_EQ(lNodes->GetClassIdInfo(), lClasses.mNode.GetClassIdInfo());

  // Without the public layer's test nothing passes.
  EXPECT_FALSE(lNodes->Accepts(&lNode));
  SetFbxClassTest(&TestClass);
  EXPECT_EQ(GetFbxClassTest(), &TestClass);
  EXPECT_TRUE(lNodes->Accepts(&lNode));
  EXPECT_FALSE(lNodes->Accepts(&lMaterial));
  EXPECT_FALSE(lNodes->Accepts(&lBody));  // no public object behind it
  EXPECT_FALSE(lNodes->Accepts(nullptr));
  EXPECT_TRUE(lMaterials->Accepts(&lPhong));
  EXPECT_FALSE(lNodes->AcceptsTypeId(0));
  EXPECT_TRUE(lNodes->IsEqual(lNodes));
  EXPECT_FALSE(lNodes->IsEqual(lMaterials));
  EXPECT_EQ(lNodes->GetTypeId(), 0);

  // The order of connection fixes the filtered indices. Among material, node, body and phong, the
  // node filter sees only lNode at 0, while the material filter sees lMaterial at 0 and lPhong at
  // 1.
  for (KObject* lSource : {&lMaterial, &lNode, &lBody, &lPhong}) {
    ASSERT_TRUE(lHolder.ConnectSrc(lSource));
  }
  EXPECT_EQ(lHolder.GetSrcCount(lNodes), 1);
  EXPECT_EQ(lHolder.GetSrcAt(0, lNodes), &lNode);
  EXPECT_EQ(lHolder.GetSrcCount(lMaterials), 2);
  EXPECT_EQ(lHolder.GetSrcAt(1, lMaterials), &lPhong);
  // Taken after both filters have been used, so a repeated query with lNodes must not raise the
  // count.
  const int lSubLists = lHolder.GetSubListCount();
  EXPECT_EQ(lHolder.GetSrcCount(lNodes), 1);
  EXPECT_EQ(lHolder.GetSubListCount(), lSubLists);  // the same sub-list again
}

}  // namespace
