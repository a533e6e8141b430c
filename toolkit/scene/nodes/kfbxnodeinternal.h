#ifndef ZEVUDE_SCENE_KFBXNODEINTERNAL_H
#define ZEVUDE_SCENE_KFBXNODEINTERNAL_H

#include <cstdint>

#include "animation/curvenodes/kfbxtakenodecontainer.h"
#include "core/base/kgevector.h"
#include "core/engine/kpropertylist.h"
#include "core/engine/kpropertylayout.h"
#include "core/engine/kstaticslot.h"

namespace zevude_2006_11_1 {

class KFbxNode;

// Rotation orders of nodes ("RotationOrder"; the order code of
// KFbxEulerOrder is twice the value).
enum ERotationOrder : int32_t {
  eEULER_XYZ = 0,
  eEULER_XZY = 1,
  eEULER_YZX = 2,
  eEULER_YXZ = 3,
  eEULER_ZXY = 4,
  eEULER_ZYX = 5,
  eSPHERIC_XYZ = 6,
};

// How a node inherits its parent's scaling ("InheritType"; see
// ComputeGlobalTransform). 0 and 1 share the name "RrSs", so whatever stores
// an inherit type stores the number.
enum ETransformInheritType : int32_t {
  eINHERIT_RrSs = 0,
  eINHERIT_RSrs = 1,
  eINHERIT_Rrs = 2,
};

// "Euler XYZ" ... "Spheric XYZ" for 0 to 6; null otherwise.
const char* GetRotationOrderName(int pValue);
// "RrSs" for 0 and 1, "Rrs" for 2; null otherwise.
const char* GetInheritTypeName(int pValue);

// The typed properties of a node, in the order of their accessor pairs:
// (value type, name). Each is a static property of the node's layout with
// the virtual accessors Set<name> and Get<name>, which store into and return
// the value held by the property (a vector's getter gives w = 1), and a slot
// handle <name>() for the node's own code.
#define ZEVUDE_NODE_TYPED_PROPERTIES(X)                                     \
  X(bool, QuaternionInterpolate)                                           \
  X(KgeTVector, RotationOffset)                                            \
  X(KgeTVector, RotationPivot)                                             \
  X(KgeTVector, ScalingOffset)                                             \
  X(KgeTVector, ScalingPivot)                                              \
  X(bool, TranslationActive)                                               \
  X(KgeTVector, TranslationMin)                                            \
  X(KgeTVector, TranslationMax)                                            \
  X(bool, TranslationMinX)                                                 \
  X(bool, TranslationMinY)                                                 \
  X(bool, TranslationMinZ)                                                 \
  X(bool, TranslationMaxX)                                                 \
  X(bool, TranslationMaxY)                                                 \
  X(bool, TranslationMaxZ)                                                 \
  X(ERotationOrder, RotationOrder)                                         \
  X(bool, RotationSpaceForLimitOnly)                                       \
  X(double, AxisLen)                                                       \
  X(KgeTVector, PreRotation)                                               \
  X(KgeTVector, PostRotation)                                              \
  X(bool, RotationActive)                                                  \
  X(KgeTVector, RotationMin)                                               \
  X(KgeTVector, RotationMax)                                               \
  X(double, RotationStiffnessX)                                            \
  X(double, RotationStiffnessY)                                            \
  X(double, RotationStiffnessZ)                                            \
  X(bool, RotationMinX)                                                    \
  X(bool, RotationMinY)                                                    \
  X(bool, RotationMinZ)                                                    \
  X(bool, RotationMaxX)                                                    \
  X(bool, RotationMaxY)                                                    \
  X(bool, RotationMaxZ)                                                    \
  X(ETransformInheritType, InheritType)                                    \
  X(bool, ScalingActive)                                                   \
  X(KgeTVector, ScalingMin)                                                \
  X(KgeTVector, ScalingMax)                                                \
  X(bool, ScalingMinX)                                                     \
  X(bool, ScalingMinY)                                                     \
  X(bool, ScalingMinZ)                                                     \
  X(bool, ScalingMaxX)                                                     \
  X(bool, ScalingMaxY)                                                     \
  X(bool, ScalingMaxZ)                                                     \
  X(KgeTVector, GeometricTranslation)                                      \
  X(KgeTVector, GeometricRotation)                                         \
  X(KgeTVector, GeometricScaling)                                          \
  X(double, MinDampRangeX)                                                 \
  X(double, MinDampRangeY)                                                 \
  X(double, MinDampRangeZ)                                                 \
  X(double, MaxDampRangeX)                                                 \
  X(double, MaxDampRangeY)                                                 \
  X(double, MaxDampRangeZ)                                                 \
  X(double, MinDampStrengthX)                                              \
  X(double, MinDampStrengthY)                                              \
  X(double, MinDampStrengthZ)                                              \
  X(double, MaxDampStrengthX)                                              \
  X(double, MaxDampStrengthY)                                              \
  X(double, MaxDampStrengthZ)                                              \
  X(double, PreferedAngleX)                                                \
  X(double, PreferedAngleY)                                                \
  X(double, PreferedAngleZ)                                                \
  X(bool, Show)                                                            \
  X(bool, NegativePercentShapeSupport)                                     \
  X(int32_t, DefaultAttributeIndex)

// The node's properties in their list order: T(name) a typed property,
// N(name, text) a named animatable property, L(name) a target list.
#define ZEVUDE_NODE_PROPERTY_ORDER(T, N, L)                                              \
  T(QuaternionInterpolate) N(Visibility, "Visibility") N(LclTranslation, "Lcl Translation") \
  N(LclRotation, "Lcl Rotation") N(LclScaling, "Lcl Scaling") T(RotationOffset)            \
  T(RotationPivot) T(ScalingOffset) T(ScalingPivot) T(TranslationActive) T(TranslationMin)  \
  T(TranslationMax) T(TranslationMinX) T(TranslationMinY) T(TranslationMinZ)               \
  T(TranslationMaxX) T(TranslationMaxY) T(TranslationMaxZ) T(RotationOrder)                \
  T(RotationSpaceForLimitOnly) T(AxisLen) T(PreRotation) T(PostRotation) T(RotationActive) \
  T(RotationMin) T(RotationMax) T(RotationMinX) T(RotationMinY) T(RotationMinZ)            \
  T(RotationMaxX) T(RotationMaxY) T(RotationMaxZ) T(RotationStiffnessX)                    \
  T(RotationStiffnessY) T(RotationStiffnessZ) T(MinDampRangeX) T(MinDampRangeY)            \
  T(MinDampRangeZ) T(MaxDampRangeX) T(MaxDampRangeY) T(MaxDampRangeZ) T(MinDampStrengthX)  \
  T(MinDampStrengthY) T(MinDampStrengthZ) T(MaxDampStrengthX) T(MaxDampStrengthY)          \
  T(MaxDampStrengthZ) T(PreferedAngleX) T(PreferedAngleY) T(PreferedAngleZ) T(InheritType) \
  T(ScalingActive) T(ScalingMin) T(ScalingMax) T(ScalingMinX) T(ScalingMinY) T(ScalingMinZ) \
  T(ScalingMaxX) T(ScalingMaxY) T(ScalingMaxZ) T(GeometricTranslation)                     \
  T(GeometricRotation) T(GeometricScaling) L(LookAtProperty) L(UpVectorProperty) T(Show)   \
  T(NegativePercentShapeSupport) T(DefaultAttributeIndex)

// The implementation object of a node: the node's 68 properties, in this
// creation order: "QuaternionInterpolate", "Visibility", "Lcl Translation",
// "Lcl Rotation", "Lcl Scaling" (the four named ones are animatable, with
// their data types of the same names), "RotationOffset" ... the limits, the
// rotation order, "AxisLen", pre- and post-rotation, the rotation limits,
// stiffness, damping and preferred angles, "InheritType", the scaling limits,
// the geometric values, "LookAtProperty" and "UpVectorProperty" (lists of
// connected nodes), "Show", "NegativePercentShapeSupport",
// "DefaultAttributeIndex". Its type record "KFbxNode_internal" sits under
// "KFbxTakeNodeContainer_internal".
//
// The properties are the static properties of the node's layout: their
// values live in the body's value block and their plugs are made on
// request (the named ones' by Visibility() ... , the lists' by
// LookAtProperty() and UpVectorProperty()).
class KFbxNode_internal : public KFbxTakeNodeContainer_internal {
 public:
  // The index of each property in the list (and the layout).
  enum EProperty {
// (One macro per arity: a variadic one called with its name alone is not
// standard C++17, and a user's -Wpedantic build would say so.)
#define ZEVUDE_NODE_INDEX(NAME) k##NAME,
#define ZEVUDE_NODE_NAMED_INDEX(NAME, TEXT) k##NAME,
    ZEVUDE_NODE_PROPERTY_ORDER(ZEVUDE_NODE_INDEX, ZEVUDE_NODE_NAMED_INDEX, ZEVUDE_NODE_INDEX)
#undef ZEVUDE_NODE_NAMED_INDEX
#undef ZEVUDE_NODE_INDEX
    kPropertyCount
  };

  // Gives the body the node's layout: the properties with their
  // construction values (the node sets the transform defaults afterwards).
  explicit KFbxNode_internal(KFbxNode* pOwner);
  // Unselects and disposes the body unless that has happened.
  ~KFbxNode_internal() override;

  static KPlugTypeInfo& ClassTypeInfo();
  const KPlugTypeInfo* GetPlugTypeInfo() const override;
  // The node's layout, built on first use.
  static const KPropertyLayout& GetLayout();

  KFbxNode* GetNode() const { return mNode; }

#define ZEVUDE_NODE_ACCESSORS(TYPE, NAME)      \
  virtual void Set##NAME(const TYPE& pValue); \
  virtual TYPE Get##NAME();                   \
  KStaticSlot<TYPE> NAME() { return KStaticSlot<TYPE>(this, k##NAME); }
  ZEVUDE_NODE_TYPED_PROPERTIES(ZEVUDE_NODE_ACCESSORS)
#undef ZEVUDE_NODE_ACCESSORS

  // The plugs of the named properties and the target lists (nodes connected
  // as sources), made on first request; null when memory runs out.
  KProperty* Visibility() { return GetStaticProperty(kVisibility); }
  KProperty* LclTranslation() { return GetStaticProperty(kLclTranslation); }
  KProperty* LclRotation() { return GetStaticProperty(kLclRotation); }
  KProperty* LclScaling() { return GetStaticProperty(kLclScaling); }
  KPropertyObjectList* LookAtProperty();
  KPropertyObjectList* UpVectorProperty();
  // The same when made; null otherwise (a list never made holds nothing).
  KPropertyObjectList* FindLookAtProperty() const {
    return static_cast<KPropertyObjectList*>(PeekStaticProperty(kLookAtProperty));
  }
  KPropertyObjectList* FindUpVectorProperty() const {
    return static_cast<KPropertyObjectList*>(PeekStaticProperty(kUpVectorProperty));
  }
  // The values of the named properties, without their plugs.
  KStaticSlot<double> VisibilityValue() { return KStaticSlot<double>(this, kVisibility); }
  KStaticSlot<KgeTVector> LclTranslationValue() {
    return KStaticSlot<KgeTVector>(this, kLclTranslation);
  }
  KStaticSlot<KgeTVector> LclRotationValue() {
    return KStaticSlot<KgeTVector>(this, kLclRotation);
  }
  KStaticSlot<KgeTVector> LclScalingValue() { return KStaticSlot<KgeTVector>(this, kLclScaling); }

 private:
  KFbxNode* mNode;
};

}  // namespace zevude_2006_11_1

#endif
