#ifndef ZEVUDE_CHARACTER_CONSTRAINTS_KFBXCONSTRAINTAIM_H
#define ZEVUDE_CHARACTER_CONSTRAINTS_KFBXCONSTRAINTAIM_H

#include "character/constraints/kfbxconstraint.h"

namespace zevude_2006_11_1 {

class KFbxConstraintAim_internal;

// The aim constraint ("Aim", type 6): turns the constrained object so that
// its aim vector points at the aim-at objects while its up vector points
// towards a world-up reference chosen by the world-up type. Its properties,
// in order: the destination list "Constrained Object" (at most one object),
// the source lists "Aim At Object" (any number) and "World Up Object" (at
// most one), the enumeration "WorldUpType" (0, "Scene Up"), "Active" (true),
// "Lock" (false), then, animatable, "Weight" (100.0), "RotationOffset"
// ((0, 0, 0)), "WorldUpVector" ((0, 1, 0)), "UpVector" ((0, 1, 0)) and
// "AimVector" ((1, 0, 0)), then "AffectX", "AffectY", "AffectZ" (true). The
// five animatable ones are the take channels of a new constraint, in that
// order.
class KFbxConstraintAim : public KFbxConstraint {
 public:
  // The world-up reference (the value of "WorldUpType").
  enum EAimConstraintWoldUpType : int {
    eAimAtSceneUp = 0,           // "Scene Up"
    eAimAtObjectUp = 1,          // "Object Up"
    eAimAtObjectRotationUp = 2,  // "Object Rotation Up"
    eAimAtVector = 3,            // "Vector"
    eAimAtNone = 4,              // "None"
  };

  // The class's own id (its built-in class variable).
  static KFbxClassId& ClassId;
  // A new constraint made by pManager's class factory; null for a null
  // manager or while the class cannot be created.
  static KFbxConstraintAim* Create(KZevUdeManager* pManager, const char* pName);
  // The create function of the class: a new constraint with its body; null
  // when memory runs out.
  static KFbxPlug* CreateInstance(KZevUdeManager* pManager, const char* pName);

  // The name of a world-up type, as listed above; null for any other value.
  // The value names of "WorldUpType".
  static const char* GetWorldUpTypeName(int pValue);

  KFbxClassId GetClassId() const override;
  // "Aim".
  KString GetTypeName() const override;
  // 6.
  EConstraintType GetConstraintType() const override;
  // Writes x, y and z of pOffset into "RotationOffset"; the fourth component
  // is dropped.
  void SetOffset(const KgeTVector& pOffset) override;

  KFbxTypedProperty<bool> Lock;
  KFbxTypedProperty<bool> Active;
  KFbxTypedProperty<double> Weight;
  KFbxTypedProperty<fbxDouble3> RotationOffset;
  // Connect the aim-at objects as sources of "Aim At Object", the world-up
  // object as a source of "World Up Object" and the constrained object as a
  // destination of "Constrained Object".
  KFbxTypedProperty<fbxReference> AimAtObjects;
  KFbxTypedProperty<fbxReference> ConstrainedObject;
  KFbxTypedProperty<int> WorldUpType;
  KFbxTypedProperty<fbxReference> WorldUpObject;
  KFbxTypedProperty<fbxDouble3> WorldUpVector;
  KFbxTypedProperty<fbxDouble3> UpVector;
  KFbxTypedProperty<fbxDouble3> AimVector;
  KFbxTypedProperty<bool> AffectX;
  KFbxTypedProperty<bool> AffectY;
  KFbxTypedProperty<bool> AffectZ;

 protected:
  KFbxConstraintAim(KZevUdeManager* pManager, const char* pName);
  ~KFbxConstraintAim() override;
};

}  // namespace zevude_2006_11_1

#endif
