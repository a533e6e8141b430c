// The position, rotation and scale constraints: built alike, they differ in
// the name of their offset property only.
#include <new>

#include "character/constraints/internal/kconstraintbody.h"
#include "character/constraints/internal/kfbxconstraintaxis.h"
#include "character/constraints/kfbxconstraintaxis.h"
#include "core/model/kfbxclassregistry.h"
#include "core/model/kzevudemanager.h"

namespace zevude_2006_11_1 {

// The body creates all nine properties, so the order of these calls is the property order; the
// handles bound later find them by name. pOffsetName is the one thing that varies between the
// three derived bodies.
KFbxConstraintAxis_internal::KFbxConstraintAxis_internal(KFbxObject* pFbxObject,
                                                         const char* pOffsetName)
    : KFbxConstraint_internal(pFbxObject) {
  AddBoolProperty("Active", true);
  AddBoolProperty("Lock", false);
  AddObjectListProperty("Constrained Object", 1, false);
  AddObjectListProperty("Source", -1, true);
  AddBoolProperty("AffectX", true);
  AddBoolProperty("AffectY", true);
  AddBoolProperty("AffectZ", true);
  // The offset gets no value here; BindAxisConstraintHandles passes (0, 0, 0) for it. It is added
  // before "Weight", which puts its X, Y and Z ahead of the weight among the take channels.
  AddAnimatableProperty(pOffsetName, eKTypeVector3D, "Vector");
  // The pointer is tested because there may be no property to set. The 100.0 matches the default
  // given to BindNumber below, so change both together.
  if (KProperty* lWeight = AddAnimatableProperty("Weight", eKTypeDouble, "Weight")) {
    lWeight->SetDouble(100.0);
  }
}

// Ties the shared handles and the one class-specific offset handle to the properties of
// pConstraint. The body must already be attached, and pOffsetName must be the string that body was
// built with, or the offset handle misses the property the body made.
void BindAxisConstraintHandles(KFbxConstraint& pConstraint, KFbxConstraintAxisHandles& pHandles,
                               KFbxTypedProperty<fbxDouble3>& pOffset, const char* pOffsetName) {
  // "Lock" is bound before "Active" although the body adds them the other way round; this does not
  // change the property order, since both exist by now.
  BindBool(pConstraint, pHandles.Lock, "Lock", false);
  BindBool(pConstraint, pHandles.Active, "Active", true);
  BindBool(pConstraint, pHandles.AffectX, "AffectX", true);
  BindBool(pConstraint, pHandles.AffectY, "AffectY", true);
  BindBool(pConstraint, pHandles.AffectZ, "AffectZ", true);
  BindVector(pConstraint, pOffset, pOffsetName, fbxDouble3(0.0, 0.0, 0.0));
  BindNumber(pConstraint, pHandles.Weight, "Weight", DTWeight, 100.0);
  BindReference(pConstraint, pHandles.ConstrainedObject, "Constrained Object");
  BindReference(pConstraint, pHandles.ConstraintSources, "Source");
}

class KFbxConstraintPosition_internal : public KFbxConstraintAxis_internal {
 public:
  explicit KFbxConstraintPosition_internal(KFbxObject* pFbxObject)
      : KFbxConstraintAxis_internal(pFbxObject, "Translation") {}
  static KPlugTypeInfo& ClassTypeInfo();
  const KPlugTypeInfo* GetPlugTypeInfo() const override;
};

class KFbxConstraintRotation_internal : public KFbxConstraintAxis_internal {
 public:
  explicit KFbxConstraintRotation_internal(KFbxObject* pFbxObject)
      : KFbxConstraintAxis_internal(pFbxObject, "Rotation") {}
  static KPlugTypeInfo& ClassTypeInfo();
  const KPlugTypeInfo* GetPlugTypeInfo() const override;
};

// The offset is called "Scaling", not "Scale" as in the class name; the constructor of
// KFbxConstraintScale has to bind the same spelling.
class KFbxConstraintScale_internal : public KFbxConstraintAxis_internal {
 public:
  explicit KFbxConstraintScale_internal(KFbxObject* pFbxObject)
      : KFbxConstraintAxis_internal(pFbxObject, "Scaling") {}
  static KPlugTypeInfo& ClassTypeInfo();
  const KPlugTypeInfo* GetPlugTypeInfo() const override;
};

ZEVUDE_CONSTRAINT_BODY_TYPE(KFbxConstraintPosition_internal, "KFbxConstraintPosition_internal")
ZEVUDE_CONSTRAINT_BODY_TYPE(KFbxConstraintRotation_internal, "KFbxConstraintRotation_internal")
ZEVUDE_CONSTRAINT_BODY_TYPE(KFbxConstraintScale_internal, "KFbxConstraintScale_internal")

// --- position ---------------------------------------------------------------------

KFbxConstraintPosition::KFbxConstraintPosition(KZevUdeManager* pManager, const char* pName)
    : KFbxConstraint(pManager, pName) {
  // The handle base and the Translation member are already constructed when this block runs, so
  // they can be bound. The body goes first because the binding looks for its properties.
  AttachBody(new (std::nothrow) KFbxConstraintPosition_internal(this));
  // The object is passed twice: once as the KFbxConstraint that owns the properties, once as the
  // KFbxConstraintAxisHandles base that holds the shared handles.
  BindAxisConstraintHandles(*this, *this, Translation, "Translation");
}

KFbxConstraintPosition::~KFbxConstraintPosition() = default;

ZEVUDE_DEFINE_CLASS_ID(KFbxConstraintPosition, eFbxClassConstraintPosition);

KFbxConstraintPosition* KFbxConstraintPosition::Create(KZevUdeManager* pManager,
                                                       const char* pName) {
  // The cast is unchecked, so the id passed here must be the one under which the factory builds
  // KFbxConstraintPosition.
  return static_cast<KFbxConstraintPosition*>(
      CreateConstraintOfClass(pManager, eFbxClassConstraintPosition, pName));
}

KFbxPlug* KFbxConstraintPosition::CreateInstance(KZevUdeManager* pManager, const char* pName) {
  // With nothrow, a failed allocation skips the constructor and yields null instead of throwing,
  // and FinishInstance receives that null.
  return FinishInstance(new (std::nothrow) KFbxConstraintPosition(pManager, pName));
}

KFbxClassId KFbxConstraintPosition::GetClassId() const { return ClassId; }

KString KFbxConstraintPosition::GetTypeName() const { return KString("Position From Positions"); }

KFbxConstraint::EConstraintType KFbxConstraintPosition::GetConstraintType() const {
  return ePosition;
}

void KFbxConstraintPosition::SetOffset(const KgeTVector& pOffset) {
  // An offset of (5, 0, 2, 1) is stored as (5, 0, 2) in the property bound to Translation.
  SetDouble3(Translation, pOffset);
}

// --- rotation ---------------------------------------------------------------------

KFbxConstraintRotation::KFbxConstraintRotation(KZevUdeManager* pManager, const char* pName)
    : KFbxConstraint(pManager, pName) {
  // The same two steps as for position, in the same order; the body class, the offset handle and
  // its name are what differ.
  AttachBody(new (std::nothrow) KFbxConstraintRotation_internal(this));
  BindAxisConstraintHandles(*this, *this, Rotation, "Rotation");
}

KFbxConstraintRotation::~KFbxConstraintRotation() = default;

ZEVUDE_DEFINE_CLASS_ID(KFbxConstraintRotation, eFbxClassConstraintRotation);

KFbxConstraintRotation* KFbxConstraintRotation::Create(KZevUdeManager* pManager,
                                                       const char* pName) {
  return static_cast<KFbxConstraintRotation*>(
      CreateConstraintOfClass(pManager, eFbxClassConstraintRotation, pName));
}

KFbxPlug* KFbxConstraintRotation::CreateInstance(KZevUdeManager* pManager, const char* pName) {
  return FinishInstance(new (std::nothrow) KFbxConstraintRotation(pManager, pName));
}

KFbxClassId KFbxConstraintRotation::GetClassId() const { return ClassId; }

KString KFbxConstraintRotation::GetTypeName() const { return KString("Rotation From Rotations"); }

KFbxConstraint::EConstraintType KFbxConstraintRotation::GetConstraintType() const {
  return eRotation;
}

void KFbxConstraintRotation::SetOffset(const KgeTVector& pOffset) {
  SetDouble3(Rotation, pOffset);
}

// --- scale ------------------------------------------------------------------------

KFbxConstraintScale::KFbxConstraintScale(KZevUdeManager* pManager, const char* pName)
    : KFbxConstraint(pManager, pName) {
  AttachBody(new (std::nothrow) KFbxConstraintScale_internal(this));
  BindAxisConstraintHandles(*this, *this, Scaling, "Scaling");
}

KFbxConstraintScale::~KFbxConstraintScale() = default;

ZEVUDE_DEFINE_CLASS_ID(KFbxConstraintScale, eFbxClassConstraintScale);

KFbxConstraintScale* KFbxConstraintScale::Create(KZevUdeManager* pManager, const char* pName) {
  return static_cast<KFbxConstraintScale*>(
      CreateConstraintOfClass(pManager, eFbxClassConstraintScale, pName));
}

KFbxPlug* KFbxConstraintScale::CreateInstance(KZevUdeManager* pManager, const char* pName) {
  return FinishInstance(new (std::nothrow) KFbxConstraintScale(pManager, pName));
}

KFbxClassId KFbxConstraintScale::GetClassId() const { return ClassId; }

KString KFbxConstraintScale::GetTypeName() const { return KString("Scale From Scales"); }

KFbxConstraint::EConstraintType KFbxConstraintScale::GetConstraintType() const {
  return eScale;
}

// The offset starts at (0, 0, 0) as in the other two classes, not at (1, 1, 1); passing (2, 2, 2,
// 1) replaces it with (2, 2, 2).
void KFbxConstraintScale::SetOffset(const KgeTVector& pOffset) { SetDouble3(Scaling, pOffset); }

}  // namespace zevude_2006_11_1
