// Every class of the class table has a class-id variable of its own: the
// class's ClassId names the class itself, not an ancestor, is the variable
// GetFbxBuiltInClassId hands out, and objects of the class answer with it.
// The table below is built by a static initialiser, which must find every
// class's variable already there. Each class's class test follows its C++
// bases.
#include <gtest/gtest.h>

#include <set>
#include <type_traits>

#include "core/model/kfbxclassregistry.h"
#include "io_test_util.h"
#include "toolkit.h"

namespace zevude_2006_11_1 {
namespace {

using test::IOTest;

// Whether pPlug is a CLASS by its C++ type.
template <typename CLASS>
bool IsCppClass(KFbxPlug* pPlug) {
  return dynamic_cast<CLASS*>(pPlug) != nullptr;
}

struct ClassRow {
  const char* mName;
  KFbxClassId* mClassId;
  EFbxBuiltInClass mClass;
  bool (*mIsCppClass)(KFbxPlug*);
};

#define ZEVUDE_CLASS_ROW(CLASS, ENUM) ClassRow{#CLASS, &CLASS::ClassId, ENUM, &IsCppClass<CLASS>}
const ClassRow kClassTable[] = {
    ZEVUDE_CLASS_ROW(KFbxPlug, eFbxClassPlug),
    ZEVUDE_CLASS_ROW(KFbxProperty, eFbxClassProperty),
    ZEVUDE_CLASS_ROW(KFbxObject, eFbxClassObject),
    ZEVUDE_CLASS_ROW(KFbxThumbnail, eFbxClassThumbnail),
    ZEVUDE_CLASS_ROW(KFbxSceneInfo, eFbxClassSceneInfo),
    ZEVUDE_CLASS_ROW(KFbxGeometryConverter, eFbxClassGeometryConverter),
    ZEVUDE_CLASS_ROW(KFbxImageConverter, eFbxClassImageConverter),
    ZEVUDE_CLASS_ROW(KFbxScene, eFbxClassScene),
    ZEVUDE_CLASS_ROW(KFbxGeometryWeightedMap, eFbxClassGeometryWeightedMap),
    ZEVUDE_CLASS_ROW(KFbxPose, eFbxClassPose),
    ZEVUDE_CLASS_ROW(KFbxControlSetPlug, eFbxClassControlSetPlug),
    ZEVUDE_CLASS_ROW(KFbxCharacterPose, eFbxClassCharacterPose),
    ZEVUDE_CLASS_ROW(KFbxCache, eFbxClassCache),
    ZEVUDE_CLASS_ROW(KFbxGlobalSettings, eFbxClassGlobalSettings),
    ZEVUDE_CLASS_ROW(KFbxIO, eFbxClassIO),
    ZEVUDE_CLASS_ROW(KFbxTakeNodeContainer, eFbxClassTakeNodeContainer),
    ZEVUDE_CLASS_ROW(KFbxNodeAttribute, eFbxClassNodeAttribute),
    ZEVUDE_CLASS_ROW(KFbxStreamOptions, eFbxClassStreamOptions),
    ZEVUDE_CLASS_ROW(KFbxKFCurveFilters, eFbxClassKFCurveFilters),
    ZEVUDE_CLASS_ROW(KFbxKFCurveFilterConstantKeyReducer, eFbxClassKFCurveFilterConstantKeyReducer),
    ZEVUDE_CLASS_ROW(KFbxKFCurveFilterMatrixConverter, eFbxClassKFCurveFilterMatrixConverter),
    ZEVUDE_CLASS_ROW(KFbxKFCurveFilterResample, eFbxClassKFCurveFilterResample),
    ZEVUDE_CLASS_ROW(KFbxKFCurveFilterUnroll, eFbxClassKFCurveFilterUnroll),
    ZEVUDE_CLASS_ROW(KFbxStreamOptionsFbxReader, eFbxClassStreamOptionsFbxReader),
    ZEVUDE_CLASS_ROW(KFbxStreamOptionsFbxWriter, eFbxClassStreamOptionsFbxWriter),
    ZEVUDE_CLASS_ROW(KFbxStreamOptionsMotionReader, eFbxClassStreamOptionsMotionReader),
    ZEVUDE_CLASS_ROW(KFbxStreamOptionsMotionWriter, eFbxClassStreamOptionsMotionWriter),
    ZEVUDE_CLASS_ROW(KFbxStreamOptions3dsReader, eFbxClassStreamOptions3dsReader),
    ZEVUDE_CLASS_ROW(KFbxStreamOptions3dsWriter, eFbxClassStreamOptions3dsWriter),
    ZEVUDE_CLASS_ROW(KFbxStreamOptionsDxfReader, eFbxClassStreamOptionsDxfReader),
    ZEVUDE_CLASS_ROW(KFbxStreamOptionsDxfWriter, eFbxClassStreamOptionsDxfWriter),
    ZEVUDE_CLASS_ROW(KFbxStreamOptionsObjReader, eFbxClassStreamOptionsObjReader),
    ZEVUDE_CLASS_ROW(KFbxStreamOptionsObjWriter, eFbxClassStreamOptionsObjWriter),
    ZEVUDE_CLASS_ROW(KFbxStreamOptionsColladaReader, eFbxClassStreamOptionsColladaReader),
    ZEVUDE_CLASS_ROW(KFbxStreamOptionsColladaWriter, eFbxClassStreamOptionsColladaWriter),
    ZEVUDE_CLASS_ROW(KFbxImporter, eFbxClassImporter),
    ZEVUDE_CLASS_ROW(KFbxExporter, eFbxClassExporter),
    ZEVUDE_CLASS_ROW(KFbxNode, eFbxClassNode),
    ZEVUDE_CLASS_ROW(KFbxGenericNode, eFbxClassGenericNode),
    ZEVUDE_CLASS_ROW(KFbxSurfaceMaterial, eFbxClassSurfaceMaterial),
    ZEVUDE_CLASS_ROW(KFbxTexture, eFbxClassTexture),
    ZEVUDE_CLASS_ROW(KFbxVideo, eFbxClassVideo),
    ZEVUDE_CLASS_ROW(KFbxDeformer, eFbxClassDeformer),
    ZEVUDE_CLASS_ROW(KFbxSubDeformer, eFbxClassSubDeformer),
    ZEVUDE_CLASS_ROW(KFbxConstraint, eFbxClassConstraint),
    ZEVUDE_CLASS_ROW(KFbxSkin, eFbxClassSkin),
    ZEVUDE_CLASS_ROW(KFbxVertexCacheDeformer, eFbxClassVertexCacheDeformer),
    ZEVUDE_CLASS_ROW(KFbxCluster, eFbxClassCluster),
    ZEVUDE_CLASS_ROW(KFbxConstraintAim, eFbxClassConstraintAim),
    ZEVUDE_CLASS_ROW(KFbxConstraintParent, eFbxClassConstraintParent),
    ZEVUDE_CLASS_ROW(KFbxConstraintPosition, eFbxClassConstraintPosition),
    ZEVUDE_CLASS_ROW(KFbxConstraintRotation, eFbxClassConstraintRotation),
    ZEVUDE_CLASS_ROW(KFbxConstraintScale, eFbxClassConstraintScale),
    ZEVUDE_CLASS_ROW(KFbxCharacter, eFbxClassCharacter),
    ZEVUDE_CLASS_ROW(KFbxConstraintSingleChainIK, eFbxClassConstraintSingleChainIK),
    ZEVUDE_CLASS_ROW(KFbxNull, eFbxClassNull),
    ZEVUDE_CLASS_ROW(KFbxMarker, eFbxClassMarker),
    ZEVUDE_CLASS_ROW(KFbxCamera, eFbxClassCamera),
    ZEVUDE_CLASS_ROW(KFbxCameraSwitcher, eFbxClassCameraSwitcher),
    ZEVUDE_CLASS_ROW(KFbxLight, eFbxClassLight),
    ZEVUDE_CLASS_ROW(KFbxSkeleton, eFbxClassSkeleton),
    ZEVUDE_CLASS_ROW(KFbxOpticalReference, eFbxClassOpticalReference),
    ZEVUDE_CLASS_ROW(KFbxLayerContainer, eFbxClassLayerContainer),
    ZEVUDE_CLASS_ROW(KFbxGeometryBase, eFbxClassGeometryBase),
    ZEVUDE_CLASS_ROW(KFbxShape, eFbxClassShape),
    ZEVUDE_CLASS_ROW(KFbxGeometry, eFbxClassGeometry),
    ZEVUDE_CLASS_ROW(KFbxMesh, eFbxClassMesh),
    ZEVUDE_CLASS_ROW(KFbxPatch, eFbxClassPatch),
    ZEVUDE_CLASS_ROW(KFbxNurb, eFbxClassNurb),
    ZEVUDE_CLASS_ROW(KFbxNurbsSurface, eFbxClassNurbsSurface),
    ZEVUDE_CLASS_ROW(KFbxNurbsCurve, eFbxClassNurbsCurve),
    ZEVUDE_CLASS_ROW(KFbxTrimNurbsSurface, eFbxClassTrimNurbsSurface),
    ZEVUDE_CLASS_ROW(KFbxBoundary, eFbxClassBoundary),
    ZEVUDE_CLASS_ROW(KFbxSurfaceLambert, eFbxClassSurfaceLambert),
    ZEVUDE_CLASS_ROW(KFbxSurfacePhong, eFbxClassSurfacePhong),
    ZEVUDE_CLASS_ROW(KFbxStreamOptionsGltfWriter, eFbxClassStreamOptionsGltfWriter),
    ZEVUDE_CLASS_ROW(KFbxStreamOptionsGltfReader, eFbxClassStreamOptionsGltfReader),
};
#undef ZEVUDE_CLASS_ROW
static_assert(sizeof(kClassTable) / sizeof(kClassTable[0]) == eFbxBuiltInClassCount,
              "one row per class of the table");

TEST_F(IOTest, EveryClassHasItsOwnClassId) {
  std::set<EFbxBuiltInClass> lSeen;
  for (const ClassRow& lRow : kClassTable) {
    SCOPED_TRACE(lRow.mName);
    EXPECT_TRUE(lSeen.insert(lRow.mClass).second);
    EXPECT_STREQ(GetFbxBuiltInClassName(lRow.mClass), lRow.mName);
    EXPECT_EQ(lRow.mClassId, &GetFbxBuiltInClassId(lRow.mClass));
    ASSERT_TRUE(lRow.mClassId->IsValid());
    EXPECT_STREQ(lRow.mClassId->GetName(), lRow.mName);

    // An object made for the class reports the class's own id.
    KFbxObject* lObject = mManager->CreateClass(*lRow.mClassId, "made");
    if (!lObject) continue;  // the plug and property classes make no objects
    EXPECT_TRUE(lObject->GetClassId() == *lRow.mClassId);
    EXPECT_TRUE(lObject->Is(*lRow.mClassId));
    EXPECT_TRUE(lObject->GetRuntimeClassId() == *lRow.mClassId);
    lObject->Destroy();
  }
}

// A class test follows the C++ classes: an object of each class of the table
// passes the class test of exactly the classes it is a C++ instance of (its
// own, its bases' and no other), so that a Phong material is a Lambert one.
TEST_F(IOTest, ClassIdParentsFollowTheCppClasses) {
  for (const ClassRow& lRow : kClassTable) {
    KFbxObject* lObject = mManager->CreateClass(*lRow.mClassId, "made");
    if (!lObject) continue;  // the plug and property classes make no objects
    for (const ClassRow& lOther : kClassTable) {
      EXPECT_EQ(lObject->GetClassId().Is(*lOther.mClassId), lOther.mIsCppClass(lObject))
          << lRow.mName << " against " << lOther.mName;
    }
    lObject->Destroy();
  }
  // The two classes that make no objects: a property is a plug, and nothing
  // else of the table.
  static_assert(std::is_base_of<KFbxPlug, KFbxProperty>::value, "a property is a plug");
  for (const ClassRow& lOther : kClassTable) {
    const bool lBase = lOther.mClass == eFbxClassPlug || lOther.mClass == eFbxClassProperty;
    EXPECT_EQ(KFbxProperty::ClassId.Is(*lOther.mClassId), lBase) << lOther.mName;
    EXPECT_EQ(KFbxPlug::ClassId.Is(*lOther.mClassId), lOther.mClass == eFbxClassPlug)
        << lOther.mName;
  }
  EXPECT_TRUE(KFbxSurfacePhong::ClassId.Is(KFbxSurfaceLambert::ClassId));
  EXPECT_FALSE(KFbxSurfaceLambert::ClassId.Is(KFbxSurfacePhong::ClassId));
}

}  // namespace
}  // namespace zevude_2006_11_1
