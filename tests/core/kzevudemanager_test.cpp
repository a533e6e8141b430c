/*
 * Checks the manager that creates objects, lists them by class, finds them by name and destroys
 * them, together with the classes and data types registered with it. Objects, the user
 * notification and the mapping from name to class belong to one manager, while the built-in class
 * ids, the create functions and the global world are shared by all managers. Tests that change a
 * shared create function therefore put it back. The tests in the KZevUdeManagerLife suite make
 * their own managers, because they look at what happens when the first one comes and the last one
 * goes.
 */
#include "core/model/kzevudemanager.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/model/kfbxclassregistry.h"
#include "core/model/kfbxobject.h"
#include "core/model/kfbxusernotification.h"
#include "core/engine/kobjectlist.h"
#include "core/engine/kworld.h"
#include "kfbx_test_util.h"

using namespace zevude_2006_11_1;
using namespace zevude_2006_11_1::test;

namespace {

// Gives the shared fixture a name of its own, so that these tests form one suite; mManager comes
// from the base.
class KZevUdeManagerTest : public ManagerTest {};

// A count by class takes in derived classes: the mesh and the null both count as node attributes,
// only the mesh counts as geometry, and all four count as KFbxObject.
TEST_F(KZevUdeManagerTest, ObjectsByClassIdInTheObjectListAndPerClass) {
  KFbxObject* lBare = KFbxObject::Create(mManager, "plain");
  KFbxObject* lNode = mManager->CreateClass(GetFbxBuiltInClassId(eFbxClassNode), "node");
  KFbxObject* lMesh = TestMesh::Create(mManager, "mesh");
  KFbxObject* lNull = TestNull::Create(mManager, "null");
  ASSERT_NE(lBare, nullptr);
  ASSERT_NE(lNode, nullptr);
  EXPECT_EQ(lNode->GetRuntimeClassId(), GetFbxBuiltInClassId(eFbxClassNode));
  EXPECT_EQ(lBare->GetZevUdeManager(), mManager);

  // Every object's core body is a source of the manager's object list.
  KObjectList* lList = mManager->GetObjectList();
  ASSERT_NE(lList, nullptr);
  EXPECT_EQ(lList->GetSrcCount(), 4);
  // Index 1 is the second object created: the list keeps the order of creation, and the index
  // lookups below rely on it.
  EXPECT_EQ(lList->GetSrcAt(1), lNode->GetKObject());

  EXPECT_EQ(mManager->GetSrcObjectCount(), 4);
  EXPECT_EQ(mManager->GetSrcObjectCount(KFbxObject::ClassId), 4);
  EXPECT_EQ(mManager->GetSrcObjectCount(GetFbxBuiltInClassId(eFbxClassNode)), 1);
  EXPECT_EQ(mManager->GetSrcObjectCount(GetFbxBuiltInClassId(eFbxClassNodeAttribute)), 2);
  EXPECT_EQ(mManager->GetSrcObjectCount(GetFbxBuiltInClassId(eFbxClassGeometry)), 1);
  EXPECT_EQ(mManager->GetSrcObjectCount(GetFbxBuiltInClassId(eFbxClassScene)), 0);
  EXPECT_EQ(mManager->GetSrcObject(GetFbxBuiltInClassId(eFbxClassNodeAttribute), 1), lNull);
  // A default class id places no limit on the class, so index 0 is the first object created,
  // whatever it is. An index outside 0 to 3 gives null here.
  EXPECT_EQ(mManager->GetSrcObject(KFbxClassId(), 0), lBare);
  EXPECT_EQ(mManager->GetSrcObject(KFbxClassId(), 4), nullptr);
  EXPECT_EQ(mManager->GetSrcObject(KFbxClassId(), -1), nullptr);

  // The per-class lists follow later creations and destructions.
  KFbxObject* lMesh2 = TestMesh::Create(mManager, "mesh2");
  // The same count was already asked for above and gave 1. An answer remembered from then would be
  // wrong now.
  EXPECT_EQ(mManager->GetSrcObjectCount(GetFbxBuiltInClassId(eFbxClassGeometry)), 2);
  lMesh->Destroy();
  EXPECT_EQ(mManager->GetSrcObjectCount(GetFbxBuiltInClassId(eFbxClassGeometry)), 1);
  // With the first mesh gone, the second one moves down to index 0; positions in a class list are
  // not fixed for the life of an object.
  EXPECT_EQ(mManager->GetSrcObject(GetFbxBuiltInClassId(eFbxClassGeometry), 0), lMesh2);
  EXPECT_EQ(mManager->GetSrcObjectCount(), 4);
}

// The start index counts objects of the class asked for, not places in the whole list. The
// material made between the two nodes does not count, so the second node is at index 1.
TEST_F(KZevUdeManagerTest, FindByNameFromAStartIndex) {
  KFbxObject* lFirst = TestNode::Create(mManager, "Cube");
  TestMaterial::Create(mManager, "Cube");
  KFbxObject* lSecond = TestNode::Create(mManager, "Cube");
  EXPECT_EQ(mManager->FindNode("Cube"), lFirst);
  EXPECT_EQ(mManager->FindNode("Cube", 1), lSecond);
  EXPECT_EQ(mManager->FindNode("Cube", 2), nullptr);
  EXPECT_EQ(mManager->FindNode("Cube", 10), nullptr);
  EXPECT_EQ(mManager->FindNode("cube"), nullptr);
  EXPECT_EQ(mManager->FindNode(nullptr), nullptr);
  EXPECT_NE(mManager->FindSurfaceMaterial("Cube"), nullptr);
  EXPECT_EQ(mManager->FindTexture("Cube"), nullptr);
  // Without a class the index runs over all objects: node 0, material 1, node 2. Starting at 2
  // therefore passes over both earlier objects of the same name.
  EXPECT_EQ(mManager->FindSrcObject(KFbxClassId(), "Cube", 2), lSecond);
  // Classes nothing can create yet find nothing.
  EXPECT_EQ(mManager->FindVideo("Cube"), nullptr);
  EXPECT_EQ(mManager->FindPose("Cube"), nullptr);
  EXPECT_EQ(mManager->FindGenericNode("Cube"), nullptr);
}

TEST_F(KZevUdeManagerTest, TheBuiltInClassesAreRegisteredParentsFirst) {
  for (int i = 0; i < eFbxBuiltInClassCount; ++i) {
    const EFbxBuiltInClass lClass = static_cast<EFbxBuiltInClass>(i);
    const KFbxClassId& lId = GetFbxBuiltInClassId(lClass);
    ASSERT_TRUE(lId.IsValid()) << i;
    EXPECT_STREQ(lId.GetName(), GetFbxBuiltInClassName(lClass));
    EXPECT_EQ(mManager->FindClassByName(lId.GetName()), lId);
    const EFbxBuiltInClass lParent = GetFbxBuiltInClassParent(lClass);
    // The plug class is the root of the tree and the one built-in class without a parent.
    if (i == eFbxClassPlug) {
      EXPECT_FALSE(lId.GetParent().IsValid());
    } else {
      // A parent that comes later in the table is registered first all the
      // same: every record points at its parent's.
      ASSERT_TRUE(lId.GetParent().IsValid()) << i;
      // KFbxControlSetPlug shows why this matters: it is at index 10 of the table, but its parent
      // KFbxTakeNodeContainer is at index 15.
      EXPECT_EQ(lId.GetParent(), GetFbxBuiltInClassId(lParent));
    }
  }
  EXPECT_STREQ(GetFbxBuiltInClassName(eFbxClassNode), "KFbxNode");
  EXPECT_STREQ(GetFbxBuiltInClassName(eFbxClassSurfacePhong), "KFbxSurfacePhong");
  EXPECT_STREQ(GetFbxBuiltInClassName(eFbxClassKFCurveFilterUnroll), "KFbxKFCurveFilterUnroll");
  // The count is one past the last class and gives an empty name, not null.
  EXPECT_STREQ(GetFbxBuiltInClassName(eFbxBuiltInClassCount), "");
  EXPECT_TRUE(GetFbxBuiltInClassId(eFbxClassSurfacePhong).Is(KFbxObject::ClassId));
  // Phong is registered under Lambert, its C++ base, and so is a material.
  EXPECT_TRUE(GetFbxBuiltInClassId(eFbxClassSurfacePhong)
                  .Is(GetFbxBuiltInClassId(eFbxClassSurfaceMaterial)));
  EXPECT_TRUE(GetFbxBuiltInClassId(eFbxClassSurfacePhong)
                  .Is(GetFbxBuiltInClassId(eFbxClassSurfaceLambert)));
  EXPECT_FALSE(GetFbxBuiltInClassId(eFbxClassSurfaceLambert)
                   .Is(GetFbxBuiltInClassId(eFbxClassSurfacePhong)));
  EXPECT_TRUE(GetFbxBuiltInClassId(eFbxClassCluster).Is(GetFbxBuiltInClassId(eFbxClassSubDeformer)));
  // Is looks from a class up to its bases, never down: a node is an object, but the object class
  // is not a node.
  EXPECT_FALSE(KFbxObject::ClassId.Is(GetFbxBuiltInClassId(eFbxClassNode)));
  EXPECT_EQ(KFbxPlug::ClassId, GetFbxBuiltInClassId(eFbxClassPlug));
  EXPECT_EQ(KFbxProperty::ClassId, GetFbxBuiltInClassId(eFbxClassProperty));
}

// The 77 built-in classes, in registration order, each with its parent.
TEST_F(KZevUdeManagerTest, TheClassTableInRegistrationOrder) {
  struct Row {
    const char* mName;
    const char* mParent;
  };
  // A row's position is the value of its enum constant, since the loop below casts the index to
  // EFbxBuiltInClass. A class added or moved in the enum has to be added or moved here at the same
  // place.
  const Row kRows[] = {
      {"KFbxPlug", nullptr},
      {"KFbxProperty", "KFbxPlug"},
      {"KFbxObject", "KFbxPlug"},
      {"KFbxThumbnail", "KFbxObject"},
      {"KFbxSceneInfo", "KFbxObject"},
      {"KFbxGeometryConverter", "KFbxObject"},
      {"KFbxImageConverter", "KFbxObject"},
      {"KFbxScene", "KFbxObject"},
      {"KFbxGeometryWeightedMap", "KFbxObject"},
      {"KFbxPose", "KFbxObject"},
      {"KFbxControlSetPlug", "KFbxTakeNodeContainer"},
      {"KFbxCharacterPose", "KFbxObject"},
      {"KFbxCache", "KFbxObject"},
      {"KFbxGlobalSettings", "KFbxObject"},
      {"KFbxIO", "KFbxObject"},
      {"KFbxTakeNodeContainer", "KFbxObject"},
      {"KFbxNodeAttribute", "KFbxObject"},
      {"KFbxStreamOptions", "KFbxObject"},
      {"KFbxKFCurveFilters", "KFbxObject"},
      {"KFbxKFCurveFilterConstantKeyReducer", "KFbxKFCurveFilters"},
      {"KFbxKFCurveFilterMatrixConverter", "KFbxKFCurveFilters"},
      {"KFbxKFCurveFilterResample", "KFbxKFCurveFilters"},
      {"KFbxKFCurveFilterUnroll", "KFbxKFCurveFilters"},
      {"KFbxStreamOptionsFbxReader", "KFbxStreamOptions"},
      {"KFbxStreamOptionsFbxWriter", "KFbxStreamOptions"},
      {"KFbxStreamOptionsMotionReader", "KFbxStreamOptions"},
      {"KFbxStreamOptionsMotionWriter", "KFbxStreamOptions"},
      {"KFbxStreamOptions3dsReader", "KFbxStreamOptions"},
      {"KFbxStreamOptions3dsWriter", "KFbxStreamOptions"},
      {"KFbxStreamOptionsDxfReader", "KFbxStreamOptions"},
      {"KFbxStreamOptionsDxfWriter", "KFbxStreamOptions"},
      {"KFbxStreamOptionsObjReader", "KFbxStreamOptions"},
      {"KFbxStreamOptionsObjWriter", "KFbxStreamOptions"},
      {"KFbxStreamOptionsColladaReader", "KFbxStreamOptions"},
      {"KFbxStreamOptionsColladaWriter", "KFbxStreamOptions"},
      {"KFbxImporter", "KFbxIO"},
      {"KFbxExporter", "KFbxIO"},
      {"KFbxNode", "KFbxTakeNodeContainer"},
      {"KFbxGenericNode", "KFbxTakeNodeContainer"},
      {"KFbxSurfaceMaterial", "KFbxTakeNodeContainer"},
      {"KFbxTexture", "KFbxTakeNodeContainer"},
      {"KFbxVideo", "KFbxTakeNodeContainer"},
      {"KFbxDeformer", "KFbxTakeNodeContainer"},
      {"KFbxSubDeformer", "KFbxTakeNodeContainer"},
      {"KFbxConstraint", "KFbxTakeNodeContainer"},
      {"KFbxSkin", "KFbxDeformer"},
      {"KFbxVertexCacheDeformer", "KFbxDeformer"},
      {"KFbxCluster", "KFbxSubDeformer"},
      {"KFbxConstraintAim", "KFbxConstraint"},
      {"KFbxConstraintParent", "KFbxConstraint"},
      {"KFbxConstraintPosition", "KFbxConstraint"},
      {"KFbxConstraintRotation", "KFbxConstraint"},
      {"KFbxConstraintScale", "KFbxConstraint"},
      {"KFbxCharacter", "KFbxConstraint"},
      {"KFbxConstraintSingleChainIK", "KFbxConstraint"},
      {"KFbxNull", "KFbxNodeAttribute"},
      {"KFbxMarker", "KFbxNodeAttribute"},
      {"KFbxCamera", "KFbxNodeAttribute"},
      {"KFbxCameraSwitcher", "KFbxNodeAttribute"},
      {"KFbxLight", "KFbxNodeAttribute"},
      {"KFbxSkeleton", "KFbxNodeAttribute"},
      {"KFbxOpticalReference", "KFbxNodeAttribute"},
      {"KFbxLayerContainer", "KFbxNodeAttribute"},
      {"KFbxGeometryBase", "KFbxLayerContainer"},
      {"KFbxShape", "KFbxGeometryBase"},
      {"KFbxGeometry", "KFbxGeometryBase"},
      {"KFbxMesh", "KFbxGeometry"},
      {"KFbxPatch", "KFbxGeometry"},
      {"KFbxNurb", "KFbxGeometry"},
      {"KFbxNurbsSurface", "KFbxGeometry"},
      {"KFbxNurbsCurve", "KFbxGeometry"},
      {"KFbxTrimNurbsSurface", "KFbxGeometry"},
      {"KFbxBoundary", "KFbxGeometry"},
      {"KFbxSurfaceLambert", "KFbxSurfaceMaterial"},
      {"KFbxSurfacePhong", "KFbxSurfaceLambert"},
      {"KFbxStreamOptionsGltfWriter", "KFbxStreamOptions"},
      {"KFbxStreamOptionsGltfReader", "KFbxStreamOptions"},
  };
  // Asserted, not just expected, because the loop runs to the enum count and would read past the
  // end of a shorter array.
  ASSERT_EQ(sizeof(kRows) / sizeof(kRows[0]), static_cast<size_t>(eFbxBuiltInClassCount));
  for (int i = 0; i < eFbxBuiltInClassCount; ++i) {
    const KFbxClassId& lId = GetFbxBuiltInClassId(static_cast<EFbxBuiltInClass>(i));
    EXPECT_STREQ(lId.GetName(), kRows[i].mName) << i;
    // The null parent of KFbxPlug is compared as an empty string, because an invalid class id
    // gives "" as its name.
    EXPECT_STREQ(lId.GetParent().GetName(), kRows[i].mParent ? kRows[i].mParent : "") << i;
  }
}

// A class whose subsystem has not handed over its create function cannot be
// made; no other class stands in. Once handed over, it can.
TEST_F(KZevUdeManagerTest, ClassesWithoutCreateFunctionAreNotSubstituted) {
  const KFbxClassId& lLambert = GetFbxBuiltInClassId(eFbxClassSurfaceLambert);
  // The class loses the function its subsystem handed over, for this test.
  const kFbxPlugCreateFunction lHandedOver = GetFbxClassCreateFunction(eFbxClassSurfaceLambert);
  SetFbxClassCreateFunction(eFbxClassSurfaceLambert, nullptr);
  EXPECT_EQ(GetFbxClassCreateFunction(eFbxClassSurfaceLambert), nullptr);
  EXPECT_EQ(mManager->CreateClass(lLambert, "lambert"), nullptr);
  // The refused call must not leave a half-made object in the list.
  EXPECT_EQ(mManager->GetSrcObjectCount(), 0);
  EXPECT_EQ(mManager->CreateClass(KFbxClassId(), "none"), nullptr);
  const kFbxPlugCreateFunction lSwitcher = GetFbxClassCreateFunction(eFbxClassCameraSwitcher);
  SetFbxClassCreateFunction(eFbxClassCameraSwitcher, nullptr);
  // The named creator depends on the same create function as CreateClass, so it gives null as well
  // once the function is taken away.
  EXPECT_EQ(mManager->CreateCameraSwitcher(), nullptr);
  SetFbxClassCreateFunction(eFbxClassCameraSwitcher, lSwitcher);

  SetFbxClassCreateFunction(eFbxClassSurfaceLambert, &TestMaterial::CreateInstance);
  KFbxObject* lObject = mManager->CreateClass(lLambert, "lambert");
  ASSERT_NE(lObject, nullptr);
  // The function handed over comes from a test class, so the object is asked whether its runtime
  // class is the one CreateClass was called with.
  EXPECT_TRUE(lObject->IsRuntime(lLambert));
  EXPECT_EQ(mManager->GetSrcObjectCount(lLambert), 1);
  SetFbxClassCreateFunction(eFbxClassSurfaceLambert, nullptr);
  // Taking the function away stops new objects only; the one already made stays listed, as the
  // count of 1 below shows.
  EXPECT_EQ(mManager->CreateClass(lLambert, "again"), nullptr);

  // A class that makes plugs other than objects is not handed out as one.
  EXPECT_EQ(mManager->CreateClass(KFbxProperty::ClassId, "property"), nullptr);
  EXPECT_EQ(mManager->GetSrcObjectCount(), 1);
  SetFbxClassCreateFunction(eFbxClassSurfaceLambert, lHandedOver);
}

// Codes 1 to 5 follow the order of kClasses, so code 1 is the position constraint at index 0, and
// code 6 is the aim constraint. 0 and 7 lie just outside the range and give null.
TEST_F(KZevUdeManagerTest, ConstraintsByTypeCode) {
  EXPECT_EQ(mManager->CreateConstraintOfType("c", 0), nullptr);
  EXPECT_EQ(mManager->CreateConstraintOfType("c", 7), nullptr);
  // Each code makes its class once that class can be created (the aim
  // constraint here is the stand-in; the others come from the character
  // subsystem when it is linked).
  const EFbxBuiltInClass kClasses[] = {eFbxClassConstraintPosition, eFbxClassConstraintRotation,
                                       eFbxClassConstraintScale, eFbxClassConstraintParent,
                                       eFbxClassConstraintSingleChainIK};
  for (int lType = 1; lType <= 5; ++lType) {
    const EFbxBuiltInClass lClass = kClasses[lType - 1];
    KFbxObject* lObject = mManager->CreateConstraintOfType("c", lType);
    // Whether these classes can be made depends on what is linked into the test program. Without a
    // create function the right answer is null, and there is no object to check further.
    if (!GetFbxClassCreateFunction(lClass)) {
      EXPECT_EQ(lObject, nullptr) << lType;
      continue;
    }
    ASSERT_NE(lObject, nullptr) << lType;
    EXPECT_TRUE(lObject->IsRuntime(GetFbxBuiltInClassId(lClass))) << lType;
  }
  KFbxObject* lAim = mManager->CreateConstraintOfType("aim", 6);
  ASSERT_NE(lAim, nullptr);
  EXPECT_TRUE(lAim->IsRuntime(GetFbxBuiltInClassId(eFbxClassConstraintAim)));
  EXPECT_STREQ(lAim->GetNameSpacePrefix().Buffer(), "Constraint::");
}

// A lookup by type needs both the type and the subtype to match exactly, case included. A wrong or
// empty subtype does not fall back to the type alone.
TEST_F(KZevUdeManagerTest, ClassesRegisteredByTypeName) {
  const KFbxClassId lClass = mManager->RegisterClass(
      "KFbxUnknownThing", GetFbxBuiltInClassId(eFbxClassTakeNodeContainer), nullptr, "Thing",
      "Sub");
  ASSERT_TRUE(lClass.IsValid());
  EXPECT_STREQ(lClass.GetObjectTypeName(), "Thing");
  EXPECT_EQ(mManager->FindClassByTypeName("Thing", "Sub"), lClass);
  EXPECT_FALSE(mManager->FindClassByTypeName("Thing", "sub").IsValid());
  EXPECT_FALSE(mManager->FindClassByTypeName("Thing", "").IsValid());
  EXPECT_EQ(mManager->FindClassByName("KFbxUnknownThing"), lClass);
  // Without type names it is found by name only.
  const KFbxClassId lBare = mManager->RegisterClass("KFbxPlainThing", KFbxObject::ClassId, nullptr);
  EXPECT_EQ(mManager->FindClassByName("KFbxPlainThing"), lBare);
  // lBare was registered without type names. If those were stored as empty strings and compared,
  // this lookup would wrongly return it.
  EXPECT_FALSE(mManager->FindClassByTypeName("", "").IsValid());
  EXPECT_FALSE(mManager->RegisterClassId(KFbxClassId()));
  // Registering a class that is already known succeeds; only an invalid id is refused.
  EXPECT_TRUE(mManager->RegisterClassId(lBare));
}

TEST_F(KZevUdeManagerTest, AClassRegisteredUnderABuiltInNameStaysWithItsManager) {
  const KFbxClassId& lNode = GetFbxBuiltInClassId(eFbxClassNode);
  // The new class takes the built-in class of the same name as its parent, so two different
  // classes are now called KFbxNode and the name has to choose between them.
  const KFbxClassId lOwn = mManager->RegisterClass("KFbxNode", lNode, nullptr);
  ASSERT_TRUE(lOwn.IsValid());
  EXPECT_EQ(mManager->FindClassByName("KFbxNode"), lOwn);
  EXPECT_EQ(mManager->FindClassByName("KFbxMesh"), GetFbxBuiltInClassId(eFbxClassMesh));
  KZevUdeManager* lOther = CreateKZevUdeManager();
  ASSERT_NE(lOther, nullptr);
  // The other manager is made after the name was taken over and must still find the built-in
  // class.
  EXPECT_EQ(lOther->FindClassByName("KFbxNode"), lNode);
  // The whole name has to match; a known name with one letter more is not found.
  EXPECT_FALSE(lOther->FindClassByName("KFbxNodes").IsValid());
  lOther->Destroy();
  // Registering the built-in classes again puts them back.
  mManager->RegisterAllClasses();
  EXPECT_EQ(mManager->FindClassByName("KFbxNode"), lNode);
  // The latest registration under a name wins, in either direction: the built-in class took the
  // name back above, and now lOwn takes it again.
  EXPECT_TRUE(mManager->RegisterClassId(lOwn));
  EXPECT_EQ(mManager->FindClassByName("KFbxNode"), lOwn);
}

TEST_F(KZevUdeManagerTest, DataTypesAreRegisteredOnce) {
  struct Case {
    const char* mName;
    int32_t mType;
  };
  // The name does not always suggest the type: "Number" is a double and "stringlist" an enum.
  // "event" has the undefined type and still gives a handle that is not null, so IsNull tells
  // whether a type was found, not whether it holds a value.
  const Case kCases[] = {{"Number", eFbxDouble},          {"Lcl Translation", eFbxDouble3},
                         {"ColorAndAlpha", eFbxDouble4},  {"Matrix", eFbxDouble44},
                         {"stringlist", eFbxEnum},        {"charptr", eFbxString},
                         {"Stream", eFbxStream},          {"event", eFbxUndefined},
                         {"IK Reach Rotation", eFbxDouble}};
  for (const Case& lCase : kCases) {
    const KFbxTypeHandle lHandle = mManager->GetDataTypeByName(lCase.mName);
    ASSERT_FALSE(lHandle.IsNull()) << lCase.mName;
    EXPECT_STREQ(lHandle.GetName(), lCase.mName);
    EXPECT_EQ(lHandle.GetType(), lCase.mType) << lCase.mName;
  }
  EXPECT_TRUE(mManager->GetDataTypeByName("number").IsNull());
  EXPECT_TRUE(mManager->GetDataTypeByName(nullptr).IsNull());
  EXPECT_FALSE(DTNumber.IsNull());
  // A second manager registers nothing again.
  const KFbxTypeHandle lNumber = DTNumber;
  const KFbxTypeHandle lFiled = mManager->GetDataTypeByName("Number");
  KZevUdeManager* lSecond = CreateKZevUdeManager();
  EXPECT_EQ(DTNumber, lNumber);
  EXPECT_EQ(lSecond->GetDataTypeByName("Number"), lFiled);
  lSecond->Destroy();
  // A type added later is found by the same lookup as the ones registered at start.
  const KFbxTypeHandle lExtra = mManager->RegisterDataType("Extra type", eFbxInt);
  EXPECT_EQ(mManager->GetDataTypeByName("Extra type"), lExtra);
}

// The global world stands for the shared services: the same pointer before and after shows that
// the second manager joined them and did not start its own.
TEST_F(KZevUdeManagerTest, SecondManagerStartsNothingNew) {
  KWorld* lWorld = GetGlobalWorld();
  ASSERT_NE(lWorld, nullptr);
  KZevUdeManager* lSecond = CreateKZevUdeManager();
  ASSERT_NE(lSecond, nullptr);
  EXPECT_EQ(GetGlobalWorld(), lWorld);
  // Its class set holds the classes made by the first manager.
  EXPECT_EQ(lSecond->FindClassByName("KFbxNode"), GetFbxBuiltInClassId(eFbxClassNode));
  // Objects belong to their manager.
  KFbxObject* lObject = KFbxObject::Create(lSecond, "second's");
  // The object is listed by the manager passed to Create and must not show up in the other one.
  EXPECT_EQ(lSecond->GetSrcObjectCount(), 1);
  EXPECT_EQ(mManager->GetSrcObjectCount(), 0);
  EXPECT_EQ(lObject->GetZevUdeManager(), lSecond);

  // The first going keeps the services running for the second.
  mManager->Destroy();
  // The manager is gone, so the fixture must not be left holding a pointer to it.
  mManager = nullptr;
  EXPECT_EQ(GetGlobalWorld(), lWorld);
  EXPECT_NE(KFbxObject::Create(lSecond, "still"), nullptr);
  lSecond->Destroy();
}

// A plain test without the fixture, whose own manager would keep the services running after this
// one is deleted.
TEST(KZevUdeManagerLife, TheLastManagerStopsTheServices) {
  RegisterStandIns(true);
  KZevUdeManager* lManager = CreateKZevUdeManager();
  ASSERT_NE(lManager, nullptr);
  EXPECT_NE(GetGlobalWorld(), nullptr);
  // Destroyed without Destroy: its objects and pooled elements go with it.
  KFbxObject::Create(lManager, "object");
  lManager->CreateLayerElementNormal("normals");
  lManager->CreateLayerElementUserData("data", 1, KTypedArray<KFbxTypeHandle>(),
                                       KTypedArray<const char*>());
  // Deleted directly, so the destructor itself has to clean up the object and the layer elements
  // and, as this is the last manager, stop the services.
  delete lManager;
  EXPECT_EQ(GetGlobalWorld(), nullptr);
  RegisterStandIns(false);
}

TEST_F(KZevUdeManagerTest, DestroyAllObjectsDestroysScenesFirst) {
  // Made in an order that differs from the order of destruction.
  TestMaterial::Create(mManager, "loose");
  KFbxObject* lNode = TestNode::Create(mManager, "node");
  KFbxObject* lChild = TestNode::Create(mManager, "child");
  KFbxObject* lMember = TestTexture::Create(mManager, "member");
  KFbxObject* lScene = TestScene::Create(mManager, "scene");
  // Both connections give one object another as its source, so the walk meets objects that can go
  // with their owner as well as on their own. Each must still be destroyed once.
  lNode->ConnectSrcObject(lChild);
  lScene->ConnectSrcObject(lMember);
  ASSERT_EQ(mManager->GetSrcObjectCount(), 5);
  ASSERT_NE(mManager->CreateUserNotification("a", "b"), nullptr);

  // Emptied so that the log holds only what this walk destroys.
  gDestroyedStandIns.clear();
  mManager->DestroyAllObjects();
  // The scene goes first although it was made last, and its source goes just before it: "member",
  // "scene". The rest follow from the newest to the oldest: "child", "node", "loose".
  EXPECT_EQ(gDestroyedStandIns,
            (std::vector<std::string>{"member", "scene", "child", "node", "loose"}));
  EXPECT_EQ(mManager->GetSrcObjectCount(), 0);
  // The user notification is not in the object count, but it goes with the objects.
  EXPECT_EQ(mManager->GetUserNotification(), nullptr);
}

// An object whose tear-down leaves its core body behind, and whose core body
// is listed twice, does not stop the walk.
TEST_F(KZevUdeManagerTest, DestroyAllObjectsEndsWhenAnObjectStaysListed) {
  // Made with its own Make, which does by hand what the test needs: it creates the core body and
  // then registers the object with the manager.
  struct Stubborn : KFbxObject {
    static Stubborn* Make(KZevUdeManager* pManager) {
      Stubborn* lObject = new Stubborn(pManager);
      lObject->CreateKObject();
      pManager->RegisterObject(lObject);
      return lObject;
    }
    // Left empty so that the usual tear-down is skipped and the core body is not taken off the
    // manager's list. A walk that waited for the list to shrink by itself would never end.
    void Destruct(bool, bool) override {}

   private:
    explicit Stubborn(KZevUdeManager* pManager) : KFbxObject(pManager, "stubborn") {}
  };
  Stubborn* lStubborn = Stubborn::Make(mManager);
  KFbxObject::Create(mManager, "plain");
  // Registration already listed the core body once; this connects it a second time, so removing
  // one entry is not enough.
  mManager->GetObjectList()->ConnectSrc(lStubborn->GetKObject());
  mManager->DestroyAllObjects();
  EXPECT_EQ(mManager->GetSrcObjectCount(), 0);
  // The core list is checked as well as the object count, because an entry left there would point
  // to the body of a destroyed object.
  EXPECT_EQ(mManager->GetObjectList()->GetSrcCount(), 0);
}

// Nothing is connected in this test: the answer follows from the classes of the two objects and
// the recursive flag alone.
TEST_F(KZevUdeManagerTest, ShouldDestroySourceRule) {
  KFbxObject* lNode = TestNode::Create(mManager, "node");
  KFbxObject* lChild = TestNode::Create(mManager, "child");
  KFbxObject* lMesh = TestMesh::Create(mManager, "mesh");
  KFbxObject* lNull = TestNull::Create(mManager, "null");
  KFbxObject* lSkin = TestSkin::Create(mManager, "skin");
  KFbxObject* lCluster = TestCluster::Create(mManager, "cluster");
  KFbxObject* lTexture = TestTexture::Create(mManager, "texture");
  KFbxObject* lScene = TestScene::Create(mManager, "scene");
  KFbxObject* lAim = TestAim::Create(mManager, "aim");
  KFbxObject* lMap = TestWeightedMap::Create(mManager, "map");
  KFbxObject* lBare = KFbxObject::Create(mManager, "plain");
  struct Case {
    KFbxObject* mObject;
    KFbxObject* mSource;
    bool mRecursive;
    bool mExpected;
  };
  // A node takes attributes, constraints and deformers with it, but another node only when
  // recursive, and a texture not even then. The mesh takes a skin or a weighted map, while the
  // null, an attribute without geometry, does not take the skin. The skin takes its cluster, and
  // the scene takes both objects tried. A texture, a plain object or a null pointer as owner takes
  // nothing here, and a null source is never destroyed.
  const Case kCases[] = {
      {lNode, lChild, false, false}, {lNode, lChild, true, true},
      {lNode, lMesh, false, true},   {lNode, lNull, false, true},
      {lNode, lAim, false, true},    {lNode, lSkin, false, true},
      {lNode, lTexture, true, false}, {lMesh, lSkin, false, true},
      {lMesh, lMap, false, true},    {lMesh, lTexture, false, false},
      {lNull, lSkin, false, false},  {lSkin, lCluster, false, true},
      {lSkin, lTexture, false, false}, {lTexture, lBare, true, false},
      {lTexture, lNode, false, false}, {lScene, lBare, false, true},
      {lScene, lNode, false, true},  {lBare, lNode, true, false},
      {nullptr, lNode, true, false}, {lScene, nullptr, true, false}};
  for (const Case& lCase : kCases) {
    EXPECT_EQ(mManager->ShouldDestroySource(lCase.mObject, lCase.mSource, lCase.mRecursive),
              lCase.mExpected)
        << (lCase.mObject ? lCase.mObject->GetName() : "null") << " / "
        << (lCase.mSource ? lCase.mSource->GetName() : "null") << " " << lCase.mRecursive;
  }
}

TEST_F(KZevUdeManagerTest, RegisterAndUnregisterObjects) {
  // CreateInstance makes the object without listing it, unlike Create, so registration can be
  // tested as a step of its own.
  KFbxObject* lObject = static_cast<KFbxObject*>(KFbxObject::CreateInstance(mManager, "loose"));
  EXPECT_EQ(mManager->GetSrcObjectCount(), 0);
  EXPECT_TRUE(mManager->RegisterObject(lObject));
  EXPECT_EQ(mManager->GetSrcObjectCount(), 1);
  EXPECT_TRUE(mManager->UnregisterObject(lObject));
  EXPECT_EQ(mManager->GetSrcObjectCount(), 0);
  // Unregistering twice is reported as an error, not ignored. The object itself is still alive: it
  // is registered again below.
  EXPECT_FALSE(mManager->UnregisterObject(lObject));
  EXPECT_STREQ(mManager->GetLastErrorString(), "Object not found");
  EXPECT_FALSE(mManager->RegisterObject(nullptr));
  KFbxProperty lProperty(mManager, "p", DTNumber, "");
  // A property is a plug but not an object, so it is refused just like null.
  EXPECT_FALSE(mManager->RegisterObject(&lProperty));
  lProperty.Destroy();
  // Destroyed through the manager.
  EXPECT_TRUE(mManager->RegisterObject(lObject));
  EXPECT_TRUE(mManager->DestroyObject(lObject));
  EXPECT_EQ(mManager->GetSrcObjectCount(), 0);
  KFbxObject* lNode = TestNode::Create(mManager, "node");
  TestNode::Create(mManager, "child");
  lNode->ConnectSrcObject(mManager->FindNode("child"));
  // The child is itself a node, which by the rule tested above goes with its owner only when the
  // destruction is recursive. A count of 0 shows that both are gone.
  EXPECT_TRUE(mManager->DestroyObjectRecursive(lNode, true));
  EXPECT_EQ(mManager->GetSrcObjectCount(), 0);
}

// While one notification exists, a second request gives null and leaves the first in place; the
// caller has to destroy it before making another.
TEST_F(KZevUdeManagerTest, OneUserNotificationAtATime) {
  KFbxUserNotification* lFirst = mManager->CreateUserNotification("first", "second");
  ASSERT_NE(lFirst, nullptr);
  EXPECT_EQ(mManager->GetUserNotification(), lFirst);
  EXPECT_EQ(mManager->CreateUserNotification("x", "y"), nullptr);
  EXPECT_EQ(mManager->GetUserNotification(), lFirst);
  EXPECT_TRUE(mManager->DestroyUserNotification());
  EXPECT_EQ(mManager->GetUserNotification(), nullptr);
  // Destroying when there is none also succeeds, so callers need not check first.
  EXPECT_TRUE(mManager->DestroyUserNotification());
  EXPECT_NE(mManager->CreateUserNotification("again", ""), nullptr);
}

// The file-format registry is counted up by each manager and down when it
// goes, once its subsystem has installed the two functions.
int gRegistryUsers = 0;
void RegistryAddRef() { ++gRegistryUsers; }
void RegistryRelease() { --gRegistryUsers; }

TEST(KZevUdeManagerLife, CountsTheFileFormatRegistry) {
  // Installed before the first manager is made, so that each creation below is counted: two
  // managers give 2, and each one destroyed takes off 1.
  SetFbxIOPluginRegistryHooks(&RegistryAddRef, &RegistryRelease);
  KZevUdeManager* lFirst = CreateKZevUdeManager();
  KZevUdeManager* lSecond = CreateKZevUdeManager();
  EXPECT_EQ(gRegistryUsers, 2);
  lFirst->Destroy();
  EXPECT_EQ(gRegistryUsers, 1);
  lSecond->Destroy();
  EXPECT_EQ(gRegistryUsers, 0);
  // Takes the hooks out again. A manager must also work without them, which the third one shows:
  // it comes and goes while the count stays 0.
  SetFbxIOPluginRegistryHooks(nullptr, nullptr);
  KZevUdeManager* lThird = CreateKZevUdeManager();
  lThird->Destroy();
  EXPECT_EQ(gRegistryUsers, 0);
}

}  // namespace
