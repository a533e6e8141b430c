#ifndef ZEVUDE_CORE_KFBXCLASSREGISTRY_H
#define ZEVUDE_CORE_KFBXCLASSREGISTRY_H

#include "core/model/kfbxclassid.h"

namespace zevude_2006_11_1 {

// The toolkit's built-in public classes, in the order the SDK manager
// registers them (each after its parent).
enum EFbxBuiltInClass {
  eFbxClassPlug,
  eFbxClassProperty,
  eFbxClassObject,
  eFbxClassThumbnail,
  eFbxClassSceneInfo,
  eFbxClassGeometryConverter,
  eFbxClassImageConverter,
  eFbxClassScene,
  eFbxClassGeometryWeightedMap,
  eFbxClassPose,
  eFbxClassControlSetPlug,
  eFbxClassCharacterPose,
  eFbxClassCache,
  eFbxClassGlobalSettings,
  eFbxClassIO,
  eFbxClassTakeNodeContainer,
  eFbxClassNodeAttribute,
  eFbxClassStreamOptions,
  eFbxClassKFCurveFilters,
  eFbxClassKFCurveFilterConstantKeyReducer,
  eFbxClassKFCurveFilterMatrixConverter,
  eFbxClassKFCurveFilterResample,
  eFbxClassKFCurveFilterUnroll,
  eFbxClassStreamOptionsFbxReader,
  eFbxClassStreamOptionsFbxWriter,
  eFbxClassStreamOptionsMotionReader,
  eFbxClassStreamOptionsMotionWriter,
  eFbxClassStreamOptions3dsReader,
  eFbxClassStreamOptions3dsWriter,
  eFbxClassStreamOptionsDxfReader,
  eFbxClassStreamOptionsDxfWriter,
  eFbxClassStreamOptionsObjReader,
  eFbxClassStreamOptionsObjWriter,
  eFbxClassStreamOptionsColladaReader,
  eFbxClassStreamOptionsColladaWriter,
  eFbxClassImporter,
  eFbxClassExporter,
  eFbxClassNode,
  eFbxClassGenericNode,
  eFbxClassSurfaceMaterial,
  eFbxClassTexture,
  eFbxClassVideo,
  eFbxClassDeformer,
  eFbxClassSubDeformer,
  eFbxClassConstraint,
  eFbxClassSkin,
  eFbxClassVertexCacheDeformer,
  eFbxClassCluster,
  eFbxClassConstraintAim,
  eFbxClassConstraintParent,
  eFbxClassConstraintPosition,
  eFbxClassConstraintRotation,
  eFbxClassConstraintScale,
  eFbxClassCharacter,
  eFbxClassConstraintSingleChainIK,
  eFbxClassNull,
  eFbxClassMarker,
  eFbxClassCamera,
  eFbxClassCameraSwitcher,
  eFbxClassLight,
  eFbxClassSkeleton,
  eFbxClassOpticalReference,
  eFbxClassLayerContainer,
  eFbxClassGeometryBase,
  eFbxClassShape,
  eFbxClassGeometry,
  eFbxClassMesh,
  eFbxClassPatch,
  eFbxClassNurb,
  eFbxClassNurbsSurface,
  eFbxClassNurbsCurve,
  eFbxClassTrimNurbsSurface,
  eFbxClassBoundary,
  eFbxClassSurfaceLambert,
  eFbxClassSurfacePhong,
  // Formats beyond the first ones, each after the classes above.
  eFbxClassStreamOptionsGltfWriter,
  eFbxClassStreamOptionsGltfReader,
  eFbxBuiltInClassCount  // 77
};

// The class-id variables of the built-in classes, one slot per class, null
// until the first SDK manager registers the classes (KFbxPlug, KFbxProperty
// and KFbxObject keep theirs in their own static members; their slots stay
// null). The static ClassId of every other class refers to its slot, bound
// when the program is loaded, so that a static initialiser anywhere may name
// it.
extern KFbxClassId gFbxBuiltInClassIds[eFbxBuiltInClassCount];

// Defines CLASS::ClassId (declared "static KFbxClassId& ClassId;"), the
// class's own class-id variable: the slot of CLASSENUM.
#define ZEVUDE_DEFINE_CLASS_ID(CLASS, CLASSENUM) \
  KFbxClassId& CLASS::ClassId = gFbxBuiltInClassIds[CLASSENUM]

// The class-id variable of a built-in class (the one its static ClassId
// names): null until the first SDK manager registers the classes, then the
// class's id for the rest of the run. pClass must be a class of the table.
KFbxClassId& GetFbxBuiltInClassId(EFbxBuiltInClass pClass);
// The class name ("KFbxNode" ...); "" outside the table.
const char* GetFbxBuiltInClassName(EFbxBuiltInClass pClass);
// The parent class; eFbxBuiltInClassCount for KFbxPlug and outside the table.
EFbxBuiltInClass GetFbxBuiltInClassParent(EFbxBuiltInClass pClass);

// The registration hook of the subsystems. The core cannot name the create
// functions of the classes above it, so each subsystem hands its classes'
// create functions over from one registration function of its own, called
// explicitly (never from a static initialiser). A class the manager registers
// before its create function arrives gets it when it arrives: the class record
// takes it too. Until then the manager cannot create that class and says so
// (null), it does not build another class in its place. A null function
// removes the class's function. Nothing for a class outside the table.
void SetFbxClassCreateFunction(EFbxBuiltInClass pClass, kFbxPlugCreateFunction pCreate);
// The function handed over for pClass; null when none (or outside the table).
kFbxPlugCreateFunction GetFbxClassCreateFunction(EFbxBuiltInClass pClass);
// SetFbxClassCreateFunction only when pClass has no function yet, so that a
// function handed over earlier (a test's stand-in, say) stays. True when
// pCreate was taken.
bool OfferFbxClassCreateFunction(EFbxBuiltInClass pClass, kFbxPlugCreateFunction pCreate);

// The one road by which the subsystems above the core register: runs each
// subsystem's registration function in layer order (animation, scene,
// geometry, characters, file formats ...), each handing its classes' create
// functions over with OfferFbxClassCreateFunction and installing the hooks
// the lower layers call. The SDK manager calls it at the start-up of the
// first manager of the run (and again when a manager starts after all had
// gone), before it registers the classes. Declared here for the core and
// defined at the top of the toolkit (toolkit/ktoolkitregistration.cpp),
// which may name every subsystem. Running it again changes nothing.
void RegisterToolkitSubsystems();

// Services of the file-format subsystem the SDK manager starts and stops: the
// reader and writer registry is counted up (pAddRef) by each manager's
// construction and down (pRelease) by its destruction. The file-format
// subsystem installs both from its registration function; a manager made
// before that calls nothing, and only a manager that counted up counts down.
typedef void (*KFbxServiceFunction)();
void SetFbxIOPluginRegistryHooks(KFbxServiceFunction pAddRef, KFbxServiceFunction pRelease);
KFbxServiceFunction GetFbxIOPluginRegistryAddRef();
KFbxServiceFunction GetFbxIOPluginRegistryRelease();

}  // namespace zevude_2006_11_1

#endif
