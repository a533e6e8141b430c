/*
 * Exercises the public object layer on top of its core bodies: naming, connections, class queries,
 * scene membership, properties and destruction. Objects are mostly created under the fixture's
 * manager, which lists them as its sources, so its source count tells how many are still alive.
 * Connections run from source to destination and can be made or cut from either side with the same
 * notifications. Many tests change the graph and then repeat a query, since the answers have to
 * follow connections made or cut after the first call.
 */
#include "core/model/kfbxobject.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "core/model/kfbxclassid.h"
#include "core/model/kfbxplug.h"
#include "core/engine/kproperty.h"
#include "core/model/kzevudemanager.h"
#include "kfbx_test_util.h"

using namespace zevude_2006_11_1;
using namespace zevude_2006_11_1::test;

namespace {

// The fixture supplies mManager. Tests that need no manager use the separate KFbxObjectNames suite
// instead.
class KFbxObjectTest : public ManagerTest {};

TEST_F(KFbxObjectTest, CoreBodyAndCoreTypeRecords) {
  KFbxObject* lObject = MakeObject("plain");
  KFbxObject_internal* lBody = lObject->GetKObject();
  ASSERT_NE(lBody, nullptr);
  // One body serves both for plain access and for making connections, so both calls must return
  // the same pointer.
  EXPECT_EQ(lObject->GetKPlug(0), lBody);
  EXPECT_EQ(lObject->GetKPlugForConnect(0), lBody);
  EXPECT_EQ(lBody->GetFbxObject(), lObject);
  EXPECT_STREQ(lBody->GetPlugTypeName(), "KFbxObject_internal");
  EXPECT_TRUE(lBody->IsPlugTypeOf(kPlugTypeKObject));
  EXPECT_EQ(KObjectToFbxObjectInternal(lBody), lBody);
  EXPECT_EQ(KPlugToFbxPlug(lBody), lObject);
  // Calling it again keeps the body.
  lObject->CreateKObject();
  EXPECT_EQ(lObject->GetKObject(), lBody);

  KFbxProperty lProperty(lObject, "P", DTNumber, "");
  KPlug* lPropertyBody = lProperty.GetKPlug(0);
  EXPECT_STREQ(lPropertyBody->GetPlugTypeName(), "KFbxProperty_internal");
  EXPECT_TRUE(lPropertyBody->IsPlugTypeOf(KFbxPlug_internal::ClassTypeInfo().GetTypeId()));
  EXPECT_TRUE(lPropertyBody->IsPlugTypeOf(kPlugTypeKPlug));
  // The plug found through the body is compared with the property's own equality, not by address,
  // because several KFbxProperty values can refer to one body.
  EXPECT_EQ(*static_cast<KFbxProperty*>(KPlugToFbxPlug(lPropertyBody)), lProperty);
  // Other plugs back nothing.
  KObject lCore;
  EXPECT_EQ(KPlugToFbxPlug(&lCore), nullptr);
  EXPECT_EQ(KObjectToFbxObjectInternal(&lCore), nullptr);
  EXPECT_EQ(KPlugToFbxPlug(nullptr), nullptr);
}

// Object type codes and their name-space prefixes.
TEST(KFbxObjectNames, PrefixesByObjectTypeCode) {
  struct Case {
    int mCode;
    const char* mPrefix;
  };
  const Case kCases[] = {
      {0, ""},           {1, "Model::"},          {2, "Texture::"},
      {3, "Material::"}, {4, "Video::"},          {5, "Video::"},
      {6, "Constraint::"}, {7, "MarkerSet::"},    {8, "Constraint::"},
      {9, "Pose::"},     {10, ""},                {11, "Pose::"},
      {12, "ControlSetPlug::"}, {13, "Constraint::"}, {14, "Geometry::"},
      {15, ""},          {16, "GeometryWeightedMap::"}, {17, "Scene::"},
      {18, "Deformer::"}, {19, "SubDeformer::"},  {20, ""},
      {21, "Cache::"},   {22, ""},                {-1, ""}};
  // Overriding the type code is enough to drive the prefix, so one class covers the whole table,
  // including codes outside it such as 22 and -1.
  struct Coded : KFbxObject {
    Coded(int pCode) : KFbxObject(nullptr, "Box"), mCode(pCode) {}
    int GetObjectTypeCode() const override { return mCode; }
    int mCode;
  };
  for (const Case& lCase : kCases) {
    Coded* lObject = new Coded(lCase.mCode);
    EXPECT_STREQ(lObject->GetNameSpacePrefix().Buffer(), lCase.mPrefix) << lCase.mCode;
    EXPECT_EQ(lObject->GetNameWithNameSpacePrefix(), KString(lCase.mPrefix) + "Box");
    // With the flag set, the given prefix is cut off and the object's own is put in front. For
    // code 1, "Material::Box" becomes "Model::Box"; for code 0, which has no prefix, it becomes
    // "Box". The initial name is left alone.
    lObject->SetName("Material::Box", true);
    EXPECT_EQ(lObject->GetNameAsString(), KString(lCase.mPrefix) + "Box") << lCase.mCode;
    EXPECT_STREQ(lObject->GetInitialName(), "Box");
    lObject->Destroy();
  }
}

TEST_F(KFbxObjectTest, NamesAndPrefixedNames) {
  KFbxObject* lNode = TestNode::Create(mManager, "Box");
  KFbxObject* lBare = MakeObject("Box");
  ASSERT_NE(lNode, nullptr);
  lNode->SetName("Material::Box", true);
  lBare->SetName("Material::Box", true);
  EXPECT_STREQ(lNode->GetName(), "Model::Box");
  EXPECT_STREQ(lBare->GetName(), "Box");
  EXPECT_STREQ(lNode->GetInitialName(), "Box");
  // Without the flag the name is taken as given.
  lBare->SetName("Material::Box");
  EXPECT_STREQ(lBare->GetName(), "Material::Box");
  lBare->SetInitialAndCurrentName("Fresh");
  EXPECT_STREQ(lBare->GetInitialName(), "Fresh");
  EXPECT_STREQ(lBare->GetName(), "Fresh");
  lBare->SetNameSpace("space");
  EXPECT_STREQ(lBare->GetNameSpace(), "space");

  // Assignment copies names only between objects of one type code.
  KFbxObject* lMaterial = TestMaterial::Create(mManager, "Red");
  *lMaterial = *lNode;
  // The type codes differ, so the whole name copy is skipped and no prefix is translated.
  EXPECT_STREQ(lMaterial->GetName(), "Red");
  *lBare = *lNode;
  EXPECT_STREQ(lBare->GetName(), "Fresh");
  KFbxObject* lNode2 = TestNode::Create(mManager, "Other");
  *lNode2 = *lNode;
  // Between two nodes both names travel separately: the current one with its prefix, the initial
  // one without.
  EXPECT_STREQ(lNode2->GetName(), "Model::Box");
  EXPECT_STREQ(lNode2->GetInitialName(), "Box");

  KFbxObject* lNull = MakeObject(nullptr);
  EXPECT_STREQ(lNull->GetName(), "");
}

TEST(KFbxObjectNames, ReplaceAndStripNameSpacePrefix) {
  struct Case {
    const char* mName;
    const char* mPrefix;
    const char* mExpected;
  };
  const Case kCases[] = {{"Model::Cube", "Geometry::", "Geometry::Cube"},
                         {"Cube", "", "Cube"},
                         {"Cube", nullptr, "Cube"},
                         {"A::B::C", "P::", "P::B::C"},
                         {"Model::", "Geometry::", ""},
                         {"", "Geometry::", ""},
                         {nullptr, "Geometry::", ""}};
  for (const Case& lCase : kCases) {
    // Starting from "old" proves that the result is overwritten in each case, even for a null
    // name. The text after the first "::" is kept, so "A::B::C" with "P::" gives "P::B::C". When
    // nothing is left after the cut, as with "Model::", the result is empty and the new prefix is
    // not added.
    KString lResult("old");
    ReplaceNameSpacePrefix(lResult, lCase.mName, lCase.mPrefix);
    EXPECT_STREQ(lResult.Buffer(), lCase.mExpected) << (lCase.mName ? lCase.mName : "null");
  }
  EXPECT_STREQ(StripNameSpacePrefix("Model::Box").Buffer(), "Box");
  EXPECT_STREQ(StripNameSpacePrefix("A::B::C").Buffer(), "B::C");
  EXPECT_STREQ(StripNameSpacePrefix("Box").Buffer(), "Box");
  EXPECT_STREQ(StripNameSpacePrefixFromString(KString("X::")).Buffer(), "");
}

// The notifications of a connection, in order, and the vetoes: the
// destination refuses before the source hears anything.
TEST_F(KFbxObjectTest, ConnectionNotificationsAndVetoes) {
  // The log is shared by both recorders, so it shows how their notifications interleave and not
  // just what each one received.
  std::vector<std::string> lLog;
  Recorder* lDst = Recorder::Make(mManager, "dst", &lLog);
  Recorder* lSrc = Recorder::Make(mManager, "src", &lLog);

  EXPECT_TRUE(lDst->ConnectSrcObject(lSrc));
  // Numbers 0 to 2 go to the destination and 3 to 5 to the source, in alternating pairs. A
  // connection exists only if both 0 and 3 are accepted.
  EXPECT_EQ(lLog, (std::vector<std::string>{"dst 0", "src 3", "dst 1", "src 4", "dst 2", "src 5"}));
  EXPECT_TRUE(lDst->IsConnectedSrcObject(lSrc));
  EXPECT_TRUE(lSrc->IsConnectedDstObject(lDst));

  lLog.clear();
  EXPECT_TRUE(lSrc->DisconnectDstObject(lDst));
  // Disconnecting uses the same scheme shifted by six: 6 to 8 for the destination, 9 to 11 for the
  // source. Here the call starts at the source, yet the destination is still told first.
  EXPECT_EQ(lLog,
            (std::vector<std::string>{"dst 6", "src 9", "dst 7", "src 10", "dst 8", "src 11"}));
  EXPECT_FALSE(lDst->IsConnectedSrcObject(lSrc));

  lLog.clear();
  // mVetoes lists the numbers a recorder refuses. Refusing 0 means the source is never asked,
  // which is why the log holds a single entry.
  lDst->mVetoes = {0};
  EXPECT_FALSE(lDst->ConnectSrcObject(lSrc));
  EXPECT_EQ(lLog, (std::vector<std::string>{"dst 0"}));
  lLog.clear();
  lDst->mVetoes.clear();
  lSrc->mVetoes = {3};
  EXPECT_FALSE(lSrc->ConnectDstObject(lDst));
  // The source refuses only after the destination has accepted, so the destination has seen 0 but
  // gets no 1. Code that reacts to 0 cannot assume that the connection will follow.
  EXPECT_EQ(lLog, (std::vector<std::string>{"dst 0", "src 3"}));
  EXPECT_FALSE(lDst->IsConnectedSrcObject(lSrc));

  lSrc->mVetoes.clear();
  ASSERT_TRUE(lDst->ConnectSrcObject(lSrc));
  lLog.clear();
  lSrc->mVetoes = {9};
  EXPECT_FALSE(lDst->DisconnectSrcObject(lSrc));
  EXPECT_EQ(lLog, (std::vector<std::string>{"dst 6", "src 9"}));
  // A refused disconnection leaves the link as it was; nothing is half undone.
  EXPECT_TRUE(lDst->IsConnectedSrcObject(lSrc));

  // Null is an ordinary failing input here: the calls return false.
  EXPECT_FALSE(lDst->ConnectSrcObject(nullptr));
  EXPECT_FALSE(lDst->DisconnectSrcObject(nullptr));
  EXPECT_FALSE(lDst->IsConnectedSrcObject(nullptr));
}

TEST_F(KFbxObjectTest, SourceAndDestinationQueriesByClass) {
  KFbxObject* lScene = TestScene::Create(mManager, "scene");
  KFbxObject* lNode = TestNode::Create(mManager, "Box");
  KFbxObject* lMaterial = TestMaterial::Create(mManager, "Red");
  KFbxObject* lTexture = TestTexture::Create(mManager, "Wood");
  KFbxProperty lProperty(lTexture, "Scale", DTNumber, "");
  ASSERT_TRUE(lNode->ConnectSrcObject(lMaterial));
  ASSERT_TRUE(lNode->ConnectSrcObject(lTexture));
  ASSERT_TRUE(lNode->ConnectSrcProperty(lProperty));
  EXPECT_TRUE(lNode->IsConnectedSrcProperty(lProperty));

  // The default class is KFbxObject: the property is not counted.
  EXPECT_EQ(lNode->GetSrcObjectCount(), 2);
  EXPECT_EQ(lNode->GetSrcObject(KFbxClassId(), 1), lTexture);
  EXPECT_EQ(lNode->GetSrcObject(KFbxClassId(), 2), nullptr);
  EXPECT_EQ(lNode->GetSrcObject(KFbxClassId(), -1), nullptr);
  // Asking for the plug class widens the answer to material, texture and property, three in all,
  // where the default class gave two.
  EXPECT_EQ(lNode->GetSrcObjectCount(KFbxPlug::ClassId), 3);
  EXPECT_EQ(lNode->GetSrcObjectCount(KFbxProperty::ClassId), 1);
  EXPECT_EQ(*static_cast<KFbxProperty*>(lNode->GetSrcObject(KFbxProperty::ClassId, 0)),
            lProperty);
  const KFbxClassId& lMaterialClass = GetFbxBuiltInClassId(eFbxClassSurfaceMaterial);
  EXPECT_EQ(lNode->GetSrcObjectCount(lMaterialClass), 1);
  EXPECT_EQ(lNode->GetSrcObject(lMaterialClass, 0), lMaterial);
  EXPECT_EQ(lNode->GetSrcObjectCountByFilter(nullptr), 0);
  EXPECT_EQ(lNode->GetSrcObjectByFilter(nullptr, 0), nullptr);

  // The sub-list follows later connections.
  KFbxObject* lMaterial2 = TestMaterial::Create(mManager, "Blue");
  lNode->ConnectSrcObject(lMaterial2);
  EXPECT_EQ(lNode->GetSrcObjectCount(lMaterialClass), 2);

  // Names compare byte for byte with the current name.
  lMaterial2->SetName("Blue", true);
  EXPECT_EQ(lNode->FindSrcObject(lMaterialClass, "Red"), lMaterial);
  EXPECT_EQ(lNode->FindSrcObject(lMaterialClass, "Blue"), nullptr);
  EXPECT_EQ(lNode->FindSrcObject(lMaterialClass, "Material::Blue"), lMaterial2);
  // The last argument counts among the sources with a matching name. There is one "Red", so index
  // 1 finds nothing although a second material is connected.
  EXPECT_EQ(lNode->FindSrcObject(lMaterialClass, "Red", 1), nullptr);
  EXPECT_EQ(lNode->FindSrcObject(lMaterialClass, "red"), nullptr);

  EXPECT_EQ(lMaterial->GetDstObject(KFbxClassId(), 0), lNode);
  EXPECT_EQ(lMaterial->GetDstObject(GetFbxBuiltInClassId(eFbxClassNode), 0), lNode);
  EXPECT_EQ(lMaterial->GetDstObject(lMaterialClass, 0), nullptr);
  // The manager holds this material as a source too, yet it does not show up as a destination
  // object: the node is the only one.
  EXPECT_EQ(lMaterial->GetDstObject(KFbxClassId(), 1), nullptr);

  // Source nodes.
  KFbxObject* lChild = TestNode::Create(mManager, "Child");
  lNode->ConnectSrcObject(lChild);
  EXPECT_EQ(lNode->GetSrcNodeCount(), 1);
  EXPECT_EQ(lNode->GetSrcNode(0), lChild);
  EXPECT_EQ(lNode->GetSrcNode(1), nullptr);

  EXPECT_TRUE(lNode->DisconnectAllSrcObject(lMaterialClass));
  EXPECT_EQ(lNode->GetSrcObjectCount(lMaterialClass), 0);
  // Both materials have gone; the texture and the child node remain. The property is still not
  // counted.
  EXPECT_EQ(lNode->GetSrcObjectCount(), 2);
  (void)lScene;
}

// A class test that matches nothing, installed in place of the public layer's.
bool ObjectTestMatchesNoClass(KPlug*, const KFbxClassId&) { return false; }

TEST_F(KFbxObjectTest, ClassQueriesAskTheInstalledClassTest) {
  KFbxObject* lNode = TestNode::Create(mManager, "Box");
  KFbxObject* lMaterial = TestMaterial::Create(mManager, "Red");
  ASSERT_TRUE(lNode->ConnectSrcObject(lMaterial));
  const KFbxClassId& lMaterialClass = GetFbxBuiltInClassId(eFbxClassSurfaceMaterial);
  ASSERT_EQ(lNode->GetSrcObjectCount(lMaterialClass), 1);

  // The answers of another installed test hold for the short lists that are
  // read in place as for any other; the public layer's test is put back.
  struct Installed {
    // The test in force is saved when the struct is built, before the replacement goes in. The
    // destructor puts it back however the test body ends, so the replacement cannot leak into
    // other tests of the process.
    KFbxClassTest mKept = GetFbxClassTest();
    ~Installed() { SetFbxClassTest(mKept); }
  } lRestore;
  SetFbxClassTest(&ObjectTestMatchesNoClass);
  // The connection has not changed, only the class test has. An answer remembered from the count
  // of 1 above would be wrong here.
  EXPECT_EQ(lNode->GetSrcObjectCount(lMaterialClass), 0);
  EXPECT_EQ(lNode->GetSrcObject(lMaterialClass, 0), nullptr);
  EXPECT_EQ(lMaterial->GetDstObject(KFbxClassId(), 0), nullptr);
  // Restored by hand so that the last checks run under the kept test. The destructor then installs
  // the same pointer once more, which changes nothing.
  SetFbxClassTest(lRestore.mKept);
  EXPECT_EQ(lNode->GetSrcObjectCount(lMaterialClass), 1);
  EXPECT_EQ(lNode->GetSrcObject(lMaterialClass, 0), lMaterial);
  EXPECT_EQ(lMaterial->GetDstObject(KFbxClassId(), 0), lNode);
}

TEST_F(KFbxObjectTest, UnfilteredSourcesAreEveryPublicPlugInOrder) {
  // One pass over all sources, whatever their class: the plugs a query of
  // KFbxPlug's class lists, in the same order, later connections included.
  KFbxObject* lNode = TestNode::Create(mManager, "Box");
  KFbxObject* lMaterial = TestMaterial::Create(mManager, "Red");
  KFbxObject* lTexture = TestTexture::Create(mManager, "Wood");
  KFbxProperty lProperty(lTexture, "Scale", DTNumber, "");
  EXPECT_EQ(lNode->GetSrcPlugCount(), 0);
  EXPECT_EQ(lNode->GetSrcPlugAt(0), nullptr);
  ASSERT_TRUE(lNode->ConnectSrcObject(lMaterial));
  ASSERT_TRUE(lNode->ConnectSrcProperty(lProperty));
  ASSERT_TRUE(lNode->ConnectSrcObject(lTexture));
  ASSERT_EQ(lNode->GetSrcPlugCount(), 3);
  EXPECT_EQ(lNode->GetSrcPlugAt(0), lMaterial);
  EXPECT_EQ(lNode->GetSrcPlugAt(2), lTexture);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(lNode->GetSrcPlugAt(i), lNode->GetSrcObject(KFbxPlug::ClassId, i)) << i;
  // Position 1 holds the property, connected between the two objects, so the unfiltered list keeps
  // plugs that are not objects in their place.
  EXPECT_FALSE(lNode->GetSrcPlugAt(1)->IsRuntime(KFbxObject::ClassId));
  EXPECT_EQ(lNode->GetSrcPlugAt(3), nullptr);
  EXPECT_EQ(lNode->GetSrcPlugAt(-1), nullptr);
  KFbxObject* lSecond = TestMaterial::Create(mManager, "Blue");
  lNode->ConnectSrcObject(lSecond);
  EXPECT_EQ(lNode->GetSrcPlugCount(), 4);
  EXPECT_EQ(lNode->GetSrcPlugAt(3), lSecond);
}

// Class queries give the same answers, in connection order, whatever the
// number of connections on the side asked about: a few, many, and a few
// again after many (each query is checked after every change).
TEST_F(KFbxObjectTest, ClassQueriesFollowConnectionsOfAnyCount) {
  const KFbxClassId& lMaterialClass = GetFbxBuiltInClassId(eFbxClassSurfaceMaterial);
  const KFbxClassId& lNodeClass = GetFbxBuiltInClassId(eFbxClassNode);
  KFbxObject* lHub = TestNode::Create(mManager, "hub");
  KFbxObject* lShared = TestMaterial::Create(mManager, "shared");
  std::vector<KFbxObject*> lMaterials, lNodes, lAll;
  // Compares each query with plain vectors that mirror the expected connections. A failing ASSERT
  // in here leaves the lambda but not the test, so the loops below carry on; the trace names the
  // step that failed.
  auto lCheck = [&](const char* pStep) {
    SCOPED_TRACE(pStep);
    ASSERT_EQ(lHub->GetSrcObjectCount(lMaterialClass), static_cast<int>(lMaterials.size()));
    for (size_t i = 0; i < lMaterials.size(); ++i) {
      EXPECT_EQ(lHub->GetSrcObject(lMaterialClass, static_cast<int>(i)), lMaterials[i]) << i;
    }
    // One index past the end must give null, which also catches a stale entry left behind by a
    // removal.
    EXPECT_EQ(lHub->GetSrcObject(lMaterialClass, static_cast<int>(lMaterials.size())), nullptr);
    ASSERT_EQ(lHub->GetSrcObjectCount(), static_cast<int>(lAll.size()));
    for (size_t i = 0; i < lAll.size(); ++i) {
      EXPECT_EQ(lHub->GetSrcObject(KFbxClassId(), static_cast<int>(i)), lAll[i]) << i;
    }
    // The shared material's destinations: the nodes it was connected to.
    for (size_t i = 0; i < lNodes.size(); ++i) {
      EXPECT_EQ(lShared->GetDstObject(lNodeClass, static_cast<int>(i)), lNodes[i]) << i;
    }
    EXPECT_EQ(lShared->GetDstObject(lNodeClass, static_cast<int>(lNodes.size())), nullptr);
    EXPECT_EQ(lShared->GetDstObject(lMaterialClass, 0), nullptr);
  };
  lCheck("nothing connected");
  for (int i = 0; i < 24; ++i) {
    const std::string lName = "n" + std::to_string(i);
    // Numbers 1, 4, 7 up to 22 each add a node that takes the shared material, giving it eight
    // destinations while the hub grows to 24 sources. Both directions thus pass through small and
    // large counts.
    if (i % 3 == 1) {
      KFbxObject* lNode = TestNode::Create(mManager, lName.c_str());
      ASSERT_TRUE(lNode->ConnectSrcObject(lShared));
      lNodes.push_back(lNode);
    }
    KFbxObject* lSource = i % 2 ? TestMaterial::Create(mManager, lName.c_str())
                                : TestTexture::Create(mManager, lName.c_str());
    ASSERT_TRUE(lHub->ConnectSrcObject(lSource));
    lAll.push_back(lSource);
    // Odd numbers are materials and even ones textures, so the class query has to skip every
    // second source and still keep the order.
    if (i % 2) lMaterials.push_back(lSource);
    lCheck(lName.c_str());
  }
  // Back down to a few, the first ones leaving first, then the last ones.
  while (lAll.size() > 2) {
    // While more than 12 sources are left the first one goes, which takes out n0 to n11. After
    // that the last one goes, from n23 down to n14, and n12 and n13 remain. Removal is thus tried
    // at both ends of the list.
    const size_t lAt = lAll.size() > 12 ? 0 : lAll.size() - 1;
    KFbxObject* lGone = lAll[lAt];
    ASSERT_TRUE(lHub->DisconnectSrcObject(lGone));
    lAll.erase(lAll.begin() + static_cast<std::ptrdiff_t>(lAt));
    // Each source is in the list at most once, so the element that the loop skips after an erase
    // cannot be another match.
    for (size_t i = 0; i < lMaterials.size(); ++i) {
      if (lMaterials[i] == lGone) lMaterials.erase(lMaterials.begin() + static_cast<std::ptrdiff_t>(i));
    }
    // One destination of the shared material goes per round until a single node is left, so the
    // destination side shrinks together with the source side.
    if (lNodes.size() > 1) {
      ASSERT_TRUE(lNodes.front()->DisconnectSrcObject(lShared));
      lNodes.erase(lNodes.begin());
    }
    lCheck(lGone->GetName());
  }
}

// Releasing sources by class, last first; with no class every source object
// goes (a connected property is not a source object).
TEST_F(KFbxObjectTest, ReleaseAllSourcesByClass) {
  std::vector<std::string> lLog;
  Recorder* lDst = Recorder::Make(mManager, "dst", &lLog);
  Recorder* lA = Recorder::Make(mManager, "a", &lLog);
  Recorder* lB = Recorder::Make(mManager, "b", &lLog);
  KFbxObject* lMaterial = TestMaterial::Create(mManager, "material");
  KFbxProperty lProperty(lMaterial, "P", DTNumber, "");
  // The order a, material, b matters: the log checked at the end relies on b having been connected
  // after a.
  lDst->ConnectSrcObject(lA);
  lDst->ConnectSrcObject(lMaterial);
  lDst->ConnectSrcObject(lB);
  lDst->ConnectSrcProperty(lProperty);

  EXPECT_TRUE(lDst->ReleaseAllSrcObjects(GetFbxBuiltInClassId(eFbxClassSurfaceMaterial)));
  EXPECT_EQ(lDst->GetSrcObjectCount(), 2);
  EXPECT_FALSE(lDst->IsConnectedSrcObject(lMaterial));

  // Drops the connection notices, so that the log below holds nothing but the release.
  lLog.clear();
  EXPECT_TRUE(lDst->ReleaseAllSrcObjectsDefault());
  EXPECT_EQ(lDst->GetSrcObjectCount(), 0);
  EXPECT_TRUE(lDst->IsConnectedSrcProperty(lProperty));
  // b (connected last) leaves first.
  EXPECT_EQ(lLog, (std::vector<std::string>{"dst 6", "b 9", "dst 7", "b 10", "dst 8", "b 11",
                                            "dst 6", "a 9", "dst 7", "a 10", "dst 8", "a 11"}));
}

// Objects join the scene of the object they are connected below, with their
// own sources; leaving takes only the object out.
TEST_F(KFbxObjectTest, ObjectsJoinScenesWithTheirSources) {
  KFbxObject* lScene = TestScene::Create(mManager, "scene");
  KFbxObject* lNode = TestNode::Create(mManager, "node");
  KFbxObject* lMesh = TestMesh::Create(mManager, "mesh");
  KFbxObject* lMaterial = TestMaterial::Create(mManager, "material");
  // The small tree is built before there is a scene connection, so the later connection has to
  // bring in the deeper objects by itself.
  lNode->ConnectSrcObject(lMesh);
  lMesh->ConnectSrcObject(lMaterial);
  EXPECT_EQ(lNode->GetScene(), nullptr);

  ASSERT_TRUE(lScene->ConnectSrcObject(lNode));
  EXPECT_EQ(lNode->GetScene(), lScene);
  EXPECT_EQ(lMesh->GetScene(), lScene);
  EXPECT_EQ(lMaterial->GetScene(), lScene);
  // The scene lists node, mesh and material as its own direct sources, although only the node was
  // connected by the caller.
  EXPECT_EQ(lScene->GetSrcObjectCount(), 3);

  // Connected below an object of the scene, an object joins it too.
  KFbxObject* lTexture = TestTexture::Create(mManager, "texture");
  lMaterial->ConnectSrcObject(lTexture);
  EXPECT_EQ(lTexture->GetScene(), lScene);
  EXPECT_EQ(lScene->GetSrcObjectCount(), 4);

  // An object in another scene stays there.
  KFbxObject* lOther = TestScene::Create(mManager, "other");
  // The request is ignored, not treated as a move: an object must leave its present scene before
  // it can join another.
  lMesh->ConnectToScene(lOther);
  EXPECT_EQ(lMesh->GetScene(), lScene);

  lNode->ConnectToScene(nullptr);
  EXPECT_EQ(lNode->GetScene(), nullptr);
  EXPECT_EQ(lMesh->GetScene(), lScene);
  // Of node, mesh, material and texture only the node has left, so the count falls from four to
  // three. The mesh stays although it is still a source of the node.
  EXPECT_EQ(lScene->GetSrcObjectCount(), 3);
}

TEST_F(KFbxObjectTest, RefusedSceneConnectionEndsQuietly) {
  std::vector<std::string> lLog;
  KFbxObject* lScene = TestScene::Create(mManager, "scene");
  Recorder* lA = Recorder::Make(mManager, "a", &lLog);
  Recorder* lB = Recorder::Make(mManager, "b", &lLog);
  // A cycle of sources, and both refuse the scene.
  lA->ConnectSrcObject(lB);
  lB->ConnectSrcObject(lA);
  // Refusing 3 means that each recorder turns down being a source, which is the part it would play
  // towards the scene.
  lA->mVetoes = {3};
  lB->mVetoes = {3};
  // The walk over sources goes from a to b and back to a. Neither ever gets a scene, so membership
  // cannot serve as the mark that ends the walk; the call has to return all the same.
  lA->ConnectToScene(lScene);
  EXPECT_EQ(lA->GetScene(), nullptr);
  EXPECT_EQ(lB->GetScene(), nullptr);
}

TEST_F(KFbxObjectTest, DestroyDisconnectsAndUnregisters) {
  KFbxObject* lDst = MakeObject("dst");
  KFbxObject* lSrc = MakeObject("src");
  KFbxObject* lSrcSrc = MakeObject("srcsrc");
  lDst->ConnectSrcObject(lSrc);
  lSrc->ConnectSrcObject(lSrcSrc);
  KFbxProperty lProperty(lSrc, "P", DTNumber, "");
  // The property belongs to lSrc and does not count as an object of the manager.
  ASSERT_EQ(mManager->GetSrcObjectCount(), 3);

  lSrc->Destroy();
  EXPECT_EQ(mManager->GetSrcObjectCount(), 2);
  // Destroying the middle of the chain has to cut the links on both sides, or the neighbours would
  // keep pointers to a deleted object.
  EXPECT_EQ(lDst->GetSrcObjectCount(), 0);
  EXPECT_EQ(lSrcSrc->GetDstObject(KFbxClassId(), 0), nullptr);
  // A plain object takes none of its sources with it.
  EXPECT_EQ(mManager->GetSrcObject(KFbxClassId(), 1), lSrcSrc);

  // The value -1 means that no error has been recorded yet, so the failure below is what sets the
  // code.
  EXPECT_EQ(mManager->GetLastErrorID(), -1);
  KFbxObject* lLoose = static_cast<KFbxObject*>(KFbxObject::CreateInstance(mManager, "loose"));
  // CreateInstance does not enter the object in the manager's list, so there is nothing to
  // unregister. The call reports this through its result and the manager's last error.
  EXPECT_FALSE(mManager->UnregisterObject(lLoose));
  EXPECT_EQ(mManager->GetLastErrorID(), eZevUdeManagerObjectNotFound);
  EXPECT_STREQ(mManager->GetLastErrorString(), "Object not found");
  lLoose->Destroy();
}

TEST_F(KFbxObjectTest, DestroyTakesTheSourcesTheRuleGives) {
  KFbxObject* lParent = TestNode::Create(mManager, "parent");
  KFbxObject* lChild = TestNode::Create(mManager, "child");
  KFbxObject* lMesh = TestMesh::Create(mManager, "mesh");
  KFbxObject* lSkin = TestSkin::Create(mManager, "skin");
  KFbxObject* lCluster = TestCluster::Create(mManager, "cluster");
  KFbxObject* lMaterial = TestMaterial::Create(mManager, "material");
  lParent->ConnectSrcObject(lChild);
  lParent->ConnectSrcObject(lMesh);
  lParent->ConnectSrcObject(lMaterial);
  lMesh->ConnectSrcObject(lSkin);
  lSkin->ConnectSrcObject(lCluster);

  // Not recursive: the child node stays, the mesh goes with its skin and
  // the skin's cluster, the material stays.
  lParent->Destroy(false, false);
  // Six objects were created; parent, mesh, skin and cluster are gone, which leaves two.
  EXPECT_EQ(mManager->GetSrcObjectCount(), 2);
  EXPECT_EQ(mManager->FindSrcObject(KFbxClassId(), "child"), lChild);
  EXPECT_EQ(mManager->FindSrcObject(KFbxClassId(), "material"), lMaterial);

  KFbxObject* lRoot = TestNode::Create(mManager, "root");
  lRoot->ConnectSrcObject(lChild);
  // With the first argument true, child nodes are destroyed as well. The child goes with the root,
  // and the material from the first part is the one object left.
  lRoot->Destroy(true, false);
  EXPECT_EQ(mManager->FindSrcObject(KFbxClassId(), "child"), nullptr);
  EXPECT_EQ(mManager->GetSrcObjectCount(), 1);
}

TEST_F(KFbxObjectTest, DestroyingSourcesThatLoopEndsAndDestroysEachOnce) {
  // Two scenes that are each other's source, two nodes that are each other's
  // child: each tear-down reaches its own object again.
  KFbxObject* lScene1 = TestScene::Create(mManager, "scene1");
  KFbxObject* lScene2 = TestScene::Create(mManager, "scene2");
  ASSERT_TRUE(lScene1->ConnectSrcObject(lScene2));
  ASSERT_TRUE(lScene2->ConnectSrcObject(lScene1));
  KFbxObject* lNode1 = TestNode::Create(mManager, "node1");
  KFbxObject* lNode2 = TestNode::Create(mManager, "node2");
  ASSERT_TRUE(lNode1->ConnectSrcObject(lNode2));
  ASSERT_TRUE(lNode2->ConnectSrcObject(lNode1));
  // The list is global and may hold names from objects destroyed earlier, so it is emptied before
  // the order is checked.
  test::gDestroyedStandIns.clear();

  lScene1->Destroy();
  // Tearing down scene1 first destroys its source scene2, which in turn finds scene1 already on
  // its way out and must leave it alone. The inner object therefore finishes first, and each name
  // appears once.
  EXPECT_EQ(test::gDestroyedStandIns, (std::vector<std::string>{"scene2", "scene1"}));
  // Nodes reach each other only through the recursive flag; without it a child node would stay and
  // the loop would not be entered.
  lNode1->Destroy(true, false);
  EXPECT_EQ(test::gDestroyedStandIns,
            (std::vector<std::string>{"scene2", "scene1", "node2", "node1"}));
  EXPECT_EQ(mManager->GetSrcObjectCount(), 0);
}

TEST_F(KFbxObjectTest, PropertyValueChangesReachTheObject) {
  // Counts what the object is told.
  struct Watcher : KFbxObject {
    // The constructor is private, so a Watcher made from outside has to come through here and gets
    // its core body before any property is attached.
    static Watcher* Make(KZevUdeManager* pManager) {
      Watcher* lObject = new Watcher(pManager);
      lObject->CreateKObject();
      return lObject;
    }
    void ForwardPropertyToTakeNodes(KFbxProperty& pProperty) override {
      mForwarded.push_back(pProperty.GetName());
    }
    std::vector<std::string> mForwarded;

   private:
    explicit Watcher(KZevUdeManager* pManager) : KFbxObject(pManager, "watcher") {}
  };
  Watcher* lObject = Watcher::Make(mManager);
  KFbxProperty lA(lObject, "A", DTNumber, "");
  KFbxProperty lB(lObject, "B", DTInteger, "");
  const double lValue = 1.0;
  lA.Set(&lValue, eFbxDouble);
  // A is set through the public property and B directly on the core property. Both routes have to
  // notify the owning object, once for each change.
  lB.GetKProperty()->SetInt(4);
  EXPECT_EQ(lObject->mForwarded, (std::vector<std::string>{"A", "B"}));
  lObject->Destroy();
}

TEST_F(KFbxObjectTest, AddAndRemoveProperties) {
  KFbxObject* lObject = MakeObject("object");
  KFbxObject* lOther = MakeObject("other");
  // Created with the manager and not with an object, the property has no owner yet and can be
  // added to one.
  KFbxProperty lProperty(mManager, "P", DTNumber, "");
  lObject->AddProperty(lProperty);
  lObject->AddProperty(lProperty);
  KFbxProperty lCopy = lProperty;
  lObject->AddProperty(lCopy);
  // Adding is idempotent, and a copy counts as the same property because the two compare equal by
  // what they refer to.
  EXPECT_EQ(lObject->GetPropertyCount(), 1);
  // A property belongs to one object at most.
  lOther->AddProperty(lProperty);
  EXPECT_EQ(lOther->GetPropertyCount(), 0);
  EXPECT_EQ(lProperty.GetFbxObject(), lObject);

  KProperty* lCore = lProperty.GetKProperty();
  ASSERT_NE(lCore, nullptr);
  // Removal through the copy also affects lProperty: the two share one body, so both lose their
  // owner and their core property.
  lObject->RemoveProperty(lCopy);
  EXPECT_EQ(lObject->GetPropertyCount(), 0);
  EXPECT_EQ(lProperty.GetFbxObject(), nullptr);
  EXPECT_EQ(lProperty.GetKProperty(), nullptr);
  EXPECT_EQ(lObject->GetKObject()->GetPropertyCount(), 0);
  // Removing a property the object no longer has is harmless and leaves it free for another owner.
  lObject->RemoveProperty(lProperty);
  lOther->AddProperty(lProperty);
  EXPECT_EQ(lOther->GetPropertyCount(), 1);
}

TEST_F(KFbxObjectTest, BareObjectDefaults) {
  KFbxObject* lObject = MakeObject("object");
  EXPECT_EQ(lObject->GetObjectTypeCode(), 0);
  // The base class cannot copy itself: Clone returns null, and callers have to expect that from
  // types that do not override it.
  EXPECT_EQ(lObject->Clone(0), nullptr);
  EXPECT_EQ(lObject->GetTakeNodeContainer(), nullptr);
  EXPECT_TRUE(lObject->GetTypeName().IsEmpty());
  EXPECT_EQ(lObject->GetTypeFlags().GetCount(), 0);
  EXPECT_EQ(lObject->BindPropertiesToTakeNode(nullptr), 0);
  EXPECT_EQ(lObject->GetUserTag(), 0);
  lObject->SetUserTag(12);
  EXPECT_EQ(lObject->GetUserTag(), 12);
  EXPECT_EQ(lObject->GetZevUdeManager(), mManager);
  EXPECT_EQ(lObject->GetClassId(), KFbxObject::ClassId);
  EXPECT_EQ(lObject->GetRuntimeClassId(), KFbxObject::ClassId);
  EXPECT_TRUE(lObject->Is(KFbxPlug::ClassId));
  EXPECT_FALSE(lObject->Is(KFbxProperty::ClassId));
  // An empty class id matches nothing in Is, whereas the source and destination queries take it as
  // their default and read it as KFbxObject.
  EXPECT_FALSE(lObject->Is(KFbxClassId()));
}

}  // namespace
