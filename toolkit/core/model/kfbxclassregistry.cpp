/*
 * Keeps, for the built-in public classes, the fixed table of names and parents, the class-id
 * variables and the create functions handed over at run time. An enum value indexes all three, so
 * table order and enum order must agree. A create function goes into the table here and, once its
 * class is registered, into the class record too, so both hold the same function. Hand-overs run
 * one at a time under a mutex, while readers take no lock and rely on atomic pointers. The
 * file-format registry hooks are held apart, as two independent atomics.
 */
#include "core/model/kfbxclassregistry.h"

#include <atomic>
#include <mutex>

#include "core/model/kfbxobject.h"
#include "core/model/kfbxplug.h"
#include "core/model/kfbxproperty.h"

namespace zevude_2006_11_1 {

namespace {

// The class a row describes is given only by its position; a row in the wrong place gives another
// class its name and parent.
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
    {"KFbxStreamOptionsGltfWriter", eFbxClassStreamOptions},
    {"KFbxStreamOptionsGltfReader", eFbxClassStreamOptions},
};
// Catches a missing or extra row, but not two rows in the wrong order.
static_assert(sizeof(kBuiltInClasses) / sizeof(kBuiltInClasses[0]) == eFbxBuiltInClassCount,
              "one row per built-in class");

// Also rejects eFbxBuiltInClassCount, the value that stands for "no parent", so it cannot be used
// as an index.
bool InTable(EFbxBuiltInClass pClass) {
  return pClass >= eFbxClassPlug && pClass < eFbxBuiltInClassCount;
}

// The create functions handed over. Threads read them while another may
// hand one over: each is read and written whole, and a hand-over (with the
// class record it updates) takes gHandOver.
std::atomic<kFbxPlugCreateFunction> gCreateFunctions[eFbxBuiltInClassCount] = {};
// Spent after the first run, so a core create function removed later with null is not put back.
std::once_flag gCoreFunctionsSet;
// Atomics alone do not suffice: two interleaved hand-overs could leave one function in the table
// and the other in the record, and two offers could both find the entry empty.
std::mutex gHandOver;

// Null until installed, so a caller has to test what it loads before calling it.
std::atomic<KFbxServiceFunction> gRegistryAddRef{nullptr};
std::atomic<KFbxServiceFunction> gRegistryRelease{nullptr};

// The core's own classes create through their CreateInstance.
void SetCoreFunctions() {
  std::call_once(gCoreFunctionsSet, [] {
    gCreateFunctions[eFbxClassProperty].store(&KFbxProperty::CreateInstance);
    gCreateFunctions[eFbxClassObject].store(&KFbxObject::CreateInstance);
  });
}

}  // namespace

// The constexpr constructor makes these null before any dynamic initialiser runs, so start-up code
// elsewhere cannot have a slot it filled reset afterwards.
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
      // A value outside the table gets slot 0, which no registered class uses because KFbxPlug
      // keeps its id in its own static member.
      return gFbxBuiltInClassIds[InTable(pClass) ? pClass : eFbxClassPlug];
  }
}

const char* GetFbxBuiltInClassName(EFbxBuiltInClass pClass) {
  return InTable(pClass) ? kBuiltInClasses[pClass].mName : "";
}

// The same end value serves the root and bad input, so a climb stops there: Phong, Lambert,
// SurfaceMaterial, TakeNodeContainer, Object, Plug, then eFbxBuiltInClassCount.
EFbxBuiltInClass GetFbxBuiltInClassParent(EFbxBuiltInClass pClass) {
  return InTable(pClass) ? kBuiltInClasses[pClass].mParent : eFbxBuiltInClassCount;
}

namespace {

// The hand-over itself, gHandOver held.
void HandOver(EFbxBuiltInClass pClass, kFbxPlugCreateFunction pCreate) {
  gCreateFunctions[pClass].store(pCreate);
  // Before registration the id is null and only the table keeps the function. The lookup goes
  // through the accessor because three classes hold their ids outside the array.
  if (KFbxClassIdInfo* lInfo = GetFbxBuiltInClassId(pClass).GetClassIdInfo()) {
    lInfo->mCreate.store(pCreate);
  }
}

}  // namespace

void SetFbxClassCreateFunction(EFbxBuiltInClass pClass, kFbxPlugCreateFunction pCreate) {
  if (!InTable(pClass)) return;
  // Must come before the store: otherwise a later first call would run the one-time set-up and
  // overwrite a function just given for KFbxObject or KFbxProperty.
  SetCoreFunctions();
  std::lock_guard<std::mutex> lGuard(gHandOver);
  HandOver(pClass, pCreate);
}

kFbxPlugCreateFunction GetFbxClassCreateFunction(EFbxBuiltInClass pClass) {
  if (!InTable(pClass)) return nullptr;
  // Lets even the very first query for KFbxObject or KFbxProperty find its CreateInstance.
  SetCoreFunctions();
  return gCreateFunctions[pClass].load();
}

bool OfferFbxClassCreateFunction(EFbxBuiltInClass pClass, kFbxPlugCreateFunction pCreate) {
  // Null is refused here, so an offer can fill an entry but not clear one.
  if (!InTable(pClass) || !pCreate) return false;
  SetCoreFunctions();
  std::lock_guard<std::mutex> lGuard(gHandOver);
  // Tested under the lock, so of two competing offers exactly one returns true. For KFbxObject and
  // KFbxProperty an offer succeeds only after their core function has been removed.
  if (gCreateFunctions[pClass].load()) return false;
  HandOver(pClass, pCreate);
  return true;
}

// Null is accepted and uninstalls a hook. The two stores are separate, so the hooks do not change
// as one pair.
void SetFbxIOPluginRegistryHooks(KFbxServiceFunction pAddRef, KFbxServiceFunction pRelease) {
  gRegistryAddRef.store(pAddRef);
  gRegistryRelease.store(pRelease);
}

KFbxServiceFunction GetFbxIOPluginRegistryAddRef() { return gRegistryAddRef.load(); }

KFbxServiceFunction GetFbxIOPluginRegistryRelease() { return gRegistryRelease.load(); }

}  // namespace zevude_2006_11_1
