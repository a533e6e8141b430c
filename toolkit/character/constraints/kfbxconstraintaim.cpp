/*
 * Builds the constraint in two layers: a body that creates the object lists and the world-up
 * enumeration, and a public object whose handles are tied to properties by name. Create goes
 * through the manager's class factory with the class id, while CreateInstance runs the constructor
 * itself. The constructor attaches the body before it binds handles, since the lists must exist by
 * then. SetOffset writes through one of those bound handles.
 */
#include "character/constraints/kfbxconstraintaim.h"

#include <new>

#include "character/constraints/internal/kconstraintbinding.h"
#include "character/constraints/internal/kconstraintbody.h"
#include "core/model/kzevudemanager.h"

namespace zevude_2006_11_1 {

// The body makes the object lists and the world-up type; the public
// constructor's handles make the other properties.
class KFbxConstraintAim_internal : public KFbxConstraint_internal {
 public:
  explicit KFbxConstraintAim_internal(KFbxObject* pFbxObject)
      : KFbxConstraint_internal(pFbxObject) {
    // The number caps the connections, with -1 for no limit; the flag is true for a list of
    // sources and false for a list of destinations. Each name must match the one its handle binds
    // below.
    AddObjectListProperty("Constrained Object", 1, false);
    AddObjectListProperty("Aim At Object", -1, true);
    AddObjectListProperty("World Up Object", 1, true);
    AddEnumProperty("WorldUpType", &KFbxConstraintAim::GetWorldUpTypeName,
                    KFbxConstraintAim::eAimAtSceneUp);
  }
  static KPlugTypeInfo& ClassTypeInfo();
  const KPlugTypeInfo* GetPlugTypeInfo() const override;
};

ZEVUDE_CONSTRAINT_BODY_TYPE(KFbxConstraintAim_internal, "KFbxConstraintAim_internal")

KFbxConstraintAim::KFbxConstraintAim(KZevUdeManager* pManager, const char* pName)
    : KFbxConstraint(pManager, pName) {
  AttachBody(new (std::nothrow) KFbxConstraintAim_internal(this));
  // These three, and the vectors and switches below, have no counterpart in the body, so the order
  // of the calls sets the order in which those properties appear.
  BindCommonHandles(*this, Active, Lock, Weight);
  BindVector(*this, RotationOffset, "RotationOffset", fbxDouble3(0.0, 0.0, 0.0));
  BindReference(*this, AimAtObjects, "Aim At Object");
  BindReference(*this, ConstrainedObject, "Constrained Object");
  BindEnum(*this, WorldUpType, "WorldUpType");
  BindReference(*this, WorldUpObject, "World Up Object");
  BindVector(*this, WorldUpVector, "WorldUpVector", fbxDouble3(0.0, 1.0, 0.0));
  BindVector(*this, UpVector, "UpVector", fbxDouble3(0.0, 1.0, 0.0));
  BindVector(*this, AimVector, "AimVector", fbxDouble3(1.0, 0.0, 0.0));
  BindBool(*this, AffectX, "AffectX", true);
  BindBool(*this, AffectY, "AffectY", true);
  BindBool(*this, AffectZ, "AffectZ", true);
}

KFbxConstraintAim::~KFbxConstraintAim() = default;

ZEVUDE_DEFINE_CLASS_ID(KFbxConstraintAim, eFbxClassConstraintAim);

KFbxConstraintAim* KFbxConstraintAim::Create(KZevUdeManager* pManager, const char* pName) {
  return static_cast<KFbxConstraintAim*>(
      CreateConstraintOfClass(pManager, eFbxClassConstraintAim, pName));
}

KFbxPlug* KFbxConstraintAim::CreateInstance(KZevUdeManager* pManager, const char* pName) {
  return FinishInstance(new (std::nothrow) KFbxConstraintAim(pManager, pName));
}

const char* KFbxConstraintAim::GetWorldUpTypeName(int pValue) {
  static const char* const kNames[] = {"Scene Up", "Object Up", "Object Rotation Up", "Vector",
                                       "None"};
  // The 5 must equal the length of kNames, whose order follows the enumerators: 3 gives "Vector",
  // while -1 and 5 give null.
  return pValue >= 0 && pValue < 5 ? kNames[pValue] : nullptr;
}

KFbxClassId KFbxConstraintAim::GetClassId() const { return ClassId; }

KString KFbxConstraintAim::GetTypeName() const { return KString("Aim"); }

KFbxConstraint::EConstraintType KFbxConstraintAim::GetConstraintType() const { return eAim; }

void KFbxConstraintAim::SetOffset(const KgeTVector& pOffset) {
  SetDouble3(RotationOffset, pOffset);
}

}  // namespace zevude_2006_11_1
