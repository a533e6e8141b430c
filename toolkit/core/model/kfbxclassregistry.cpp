#include "core/model/kfbxclassregistry.h"

#include "core/model/kfbxobject.h"
#include "core/model/kfbxplug.h"
#include "core/model/kfbxproperty.h"

namespace zevude_2006_11_1 {

namespace {

struct BuiltInClass {
  const char* mName;
  EFbxBuiltInClass mParent;
};

// One row per class, in EFbxBuiltInClass order. Each parent is the class's
// C++ base, so that a class test answers as a dynamic_cast would: a Phong
// material is a Lambert one (callers that tell the two apart test for Phong
// first) and a control-set plug a take-node container. A parent may come
// after its child: the manager registers parents first.
const BuiltInClass kBuiltInClasses[] = {
    {"KFbxPlug", eFbxBuiltInClassCount},
    {"KFbxProperty", eFbxClassPlug},
    {"KFbxObject", eFbxClassPlug},
    {"KFbxThumbnail", eFbxClassObject},
    {"KFbxSceneInfo", eFbxClassObject},
    {"KFbxGeometryConverter", eFbxClassObject},
    {"KFbxImageConverter", eFbxClassObject},
    {"KFbxScene", eFbxClassObject},
    {"KFbxGeometryWeightedMap", eFbxClassObject},
    {"KFbxPose", eFbxClassObject},
    {"KFbxControlSetPlug", eFbxClassTakeNodeContainer},
    {"KFbxCharacterPose", eFbxClassObject},
    {"KFbxCache", eFbxClassObject},
    {"KFbxGlobalSettings", eFbxClassObject},
    {"KFbxIO", eFbxClassObject},
    {"KFbxTakeNodeContainer", eFbxClassObject},
    {"KFbxNodeAttribute", eFbxClassObject},
    {"KFbxStreamOptions", eFbxClassObject},
    {"KFbxKFCurveFilters", eFbxClassObject},
    {"KFbxKFCurveFilterConstantKeyReducer", eFbxClassKFCurveFilters},
    {"KFbxKFCurveFilterMatrixConverter", eFbxClassKFCurveFilters},
    {"KFbxKFCurveFilterResample", eFbxClassKFCurveFilters},
    {"KFbxKFCurveFilterUnroll", eFbxClassKFCurveFilters},
    {"KFbxStreamOptionsFbxReader", eFbxClassStreamOptions},
    {"KFbxStreamOptionsFbxWriter", eFbxClassStreamOptions},
    {"KFbxStreamOptionsMotionReader", eFbxClassStreamOptions},
    {"KFbxStreamOptionsMotionWriter", eFbxClassStreamOptions},
    {"KFbxStreamOptions3dsReader", eFbxClassStreamOptions},
    {"KFbxStreamOptions3dsWriter", eFbxClassStreamOptions},
    {"KFbxStreamOptionsDxfReader", eFbxClassStreamOptions},
    {"KFbxStreamOptionsDxfWriter", eFbxClassStreamOptions},
    {"KFbxStreamOptionsObjReader", eFbxClassStreamOptions},
    {"KFbxStreamOptionsObjWriter", eFbxClassStreamOptions},
    {"KFbxStreamOptionsColladaReader", eFbxClassStreamOptions},
    {"KFbxStreamOptionsColladaWriter", eFbxClassStreamOptions},
    {"KFbxImporter", eFbxClassIO},
    {"KFbxExporter", eFbxClassIO},
    {"KFbxNode", eFbxClassTakeNodeContainer},
    {"KFbxGenericNode", eFbxClassTakeNodeContainer},
    {"KFbxSurfaceMaterial", eFbxClassTakeNodeContainer},
    {"KFbxTexture", eFbxClassTakeNodeContainer},
    {"KFbxVideo", eFbxClassTakeNodeContainer},
    {"KFbxDeformer", eFbxClassTakeNodeContainer},
    {"KFbxSubDeformer", eFbxClassTakeNodeContainer},
    {"KFbxConstraint", eFbxClassTakeNodeContainer},
    {"KFbxSkin", eFbxClassDeformer},
    {"KFbxVertexCacheDeformer", eFbxClassDeformer},
    {"KFbxCluster", eFbxClassSubDeformer},
    {"KFbxConstraintAim", eFbxClassConstraint},
    {"KFbxConstraintParent", eFbxClassConstraint},
    {"KFbxConstraintPosition", eFbxClassConstraint},
    {"KFbxConstraintRotation", eFbxClassConstraint},
    {"KFbxConstraintScale", eFbxClassConstraint},
    {"KFbxCharacter", eFbxClassConstraint},
    {"KFbxConstraintSingleChainIK", eFbxClassConstraint},
    {"KFbxNull", eFbxClassNodeAttribute},
    {"KFbxMarker", eFbxClassNodeAttribute},
    {"KFbxCamera", eFbxClassNodeAttribute},
    {"KFbxCameraSwitcher", eFbxClassNodeAttribute},
    {"KFbxLight", eFbxClassNodeAttribute},
    {"KFbxSkeleton", eFbxClassNodeAttribute},
    {"KFbxOpticalReference", eFbxClassNodeAttribute},
    {"KFbxLayerContainer", eFbxClassNodeAttribute},
    {"KFbxGeometryBase", eFbxClassLayerContainer},
    {"KFbxShape", eFbxClassGeometryBase},
    {"KFbxGeometry", eFbxClassGeometryBase},
    {"KFbxMesh", eFbxClassGeometry},
    {"KFbxPatch", eFbxClassGeometry},
    {"KFbxNurb", eFbxClassGeometry},
    {"KFbxNurbsSurface", eFbxClassGeometry},
    {"KFbxNurbsCurve", eFbxClassGeometry},
    {"KFbxTrimNurbsSurface", eFbxClassGeometry},
    {"KFbxBoundary", eFbxClassGeometry},
    {"KFbxSurfaceLambert", eFbxClassSurfaceMaterial},
    {"KFbxSurfacePhong", eFbxClassSurfaceLambert},
};
static_assert(sizeof(kBuiltInClasses) / sizeof(kBuiltInClasses[0]) == eFbxBuiltInClassCount,
              "one row per built-in class");

bool InTable(EFbxBuiltInClass pClass) {
  return pClass >= eFbxClassPlug && pClass < eFbxBuiltInClassCount;
}

// The create functions handed over.
kFbxPlugCreateFunction gCreateFunctions[eFbxBuiltInClassCount] = {};
bool gCoreFunctionsSet = false;

KFbxServiceFunction gRegistryAddRef = nullptr;
KFbxServiceFunction gRegistryRelease = nullptr;

// The core's own classes create through their CreateInstance.
void SetCoreFunctions() {
  if (gCoreFunctionsSet) return;
  gCoreFunctionsSet = true;
  gCreateFunctions[eFbxClassProperty] = &KFbxProperty::CreateInstance;
  gCreateFunctions[eFbxClassObject] = &KFbxObject::CreateInstance;
}

}  // namespace

KFbxClassId gFbxBuiltInClassIds[eFbxBuiltInClassCount];

KFbxClassId& GetFbxBuiltInClassId(EFbxBuiltInClass pClass) {
  switch (pClass) {
    case eFbxClassPlug:
      return KFbxPlug::ClassId;
    case eFbxClassProperty:
      return KFbxProperty::ClassId;
    case eFbxClassObject:
      return KFbxObject::ClassId;
    default:
      return gFbxBuiltInClassIds[InTable(pClass) ? pClass : eFbxClassPlug];
  }
}

const char* GetFbxBuiltInClassName(EFbxBuiltInClass pClass) {
  return InTable(pClass) ? kBuiltInClasses[pClass].mName : "";
}

EFbxBuiltInClass GetFbxBuiltInClassParent(EFbxBuiltInClass pClass) {
  return InTable(pClass) ? kBuiltInClasses[pClass].mParent : eFbxBuiltInClassCount;
}

void SetFbxClassCreateFunction(EFbxBuiltInClass pClass, kFbxPlugCreateFunction pCreate) {
  if (!InTable(pClass)) return;
  SetCoreFunctions();
  gCreateFunctions[pClass] = pCreate;
  if (KFbxClassIdInfo* lInfo = GetFbxBuiltInClassId(pClass).GetClassIdInfo()) {
    lInfo->mCreate = pCreate;
  }
}

kFbxPlugCreateFunction GetFbxClassCreateFunction(EFbxBuiltInClass pClass) {
  if (!InTable(pClass)) return nullptr;
  SetCoreFunctions();
  return gCreateFunctions[pClass];
}

bool OfferFbxClassCreateFunction(EFbxBuiltInClass pClass, kFbxPlugCreateFunction pCreate) {
  if (!InTable(pClass) || !pCreate || GetFbxClassCreateFunction(pClass)) return false;
  SetFbxClassCreateFunction(pClass, pCreate);
  return true;
}

void SetFbxIOPluginRegistryHooks(KFbxServiceFunction pAddRef, KFbxServiceFunction pRelease) {
  gRegistryAddRef = pAddRef;
  gRegistryRelease = pRelease;
}

KFbxServiceFunction GetFbxIOPluginRegistryAddRef() { return gRegistryAddRef; }

KFbxServiceFunction GetFbxIOPluginRegistryRelease() { return gRegistryRelease; }

}  // namespace zevude_2006_11_1
