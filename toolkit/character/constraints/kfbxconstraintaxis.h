#ifndef ZEVUDE_CHARACTER_CONSTRAINTS_KFBXCONSTRAINTAXIS_H
#define ZEVUDE_CHARACTER_CONSTRAINTS_KFBXCONSTRAINTAXIS_H

#include "character/constraints/kfbxconstraint.h"

namespace zevude_2006_11_1 {

// The position, rotation and scale constraints make a constrained object
// follow the translation, rotation or scaling of its sources, axis by axis,
// with one weight and a three-component offset. They are built alike and
// differ only in the name of their offset property:
//
//   class                    type  type name                  offset
//   KFbxConstraintPosition   1     "Position From Positions"  "Translation"
//   KFbxConstraintRotation   2     "Rotation From Rotations"  "Rotation"
//   KFbxConstraintScale      3     "Scale From Scales"        "Scaling"
//
// Their properties, in order: "Active" (true), "Lock" (false), the
// destination list "Constrained Object" (at most one object), the source list
// "Source" (any number, in connection order), "AffectX", "AffectY", "AffectZ"
// (true), the offset ((0, 0, 0), animatable) and "Weight" (100.0,
// animatable). The take channels of a new constraint are the offset (X, Y, Z)
// and "Weight". SetOffset writes x, y and z of its vector into the offset
// (the fourth component is dropped).
//
// Create makes a constraint through pManager's class factory (null for a null
// manager or while the class cannot be created); CreateInstance is the
// class's create function (null when memory runs out).

// The handles the three classes share.
struct KFbxConstraintAxisHandles {
  KFbxTypedProperty<bool> Lock;
  KFbxTypedProperty<bool> Active;
  KFbxTypedProperty<bool> AffectX;
  KFbxTypedProperty<bool> AffectY;
  KFbxTypedProperty<bool> AffectZ;
  KFbxTypedProperty<double> Weight;
  // Connect each source as a source of "Source", the constrained object as
  // a destination of "Constrained Object".
  KFbxTypedProperty<fbxReference> ConstraintSources;
  KFbxTypedProperty<fbxReference> ConstrainedObject;
};

class KFbxConstraintPosition : public KFbxConstraint, public KFbxConstraintAxisHandles {
 public:
  // The class's own id (its built-in class variable).
  static KFbxClassId& ClassId;
  static KFbxConstraintPosition* Create(KZevUdeManager* pManager, const char* pName);
  static KFbxPlug* CreateInstance(KZevUdeManager* pManager, const char* pName);
  KFbxClassId GetClassId() const override;
  KString GetTypeName() const override;
  EConstraintType GetConstraintType() const override;
  void SetOffset(const KgeTVector& pOffset) override;

  KFbxTypedProperty<fbxDouble3> Translation;

 protected:
  KFbxConstraintPosition(KZevUdeManager* pManager, const char* pName);
  ~KFbxConstraintPosition() override;
};

class KFbxConstraintRotation : public KFbxConstraint, public KFbxConstraintAxisHandles {
 public:
  // The class's own id (its built-in class variable).
  static KFbxClassId& ClassId;
  static KFbxConstraintRotation* Create(KZevUdeManager* pManager, const char* pName);
  static KFbxPlug* CreateInstance(KZevUdeManager* pManager, const char* pName);
  KFbxClassId GetClassId() const override;
  KString GetTypeName() const override;
  EConstraintType GetConstraintType() const override;
  void SetOffset(const KgeTVector& pOffset) override;

  KFbxTypedProperty<fbxDouble3> Rotation;

 protected:
  KFbxConstraintRotation(KZevUdeManager* pManager, const char* pName);
  ~KFbxConstraintRotation() override;
};

class KFbxConstraintScale : public KFbxConstraint, public KFbxConstraintAxisHandles {
 public:
  // The class's own id (its built-in class variable).
  static KFbxClassId& ClassId;
  static KFbxConstraintScale* Create(KZevUdeManager* pManager, const char* pName);
  static KFbxPlug* CreateInstance(KZevUdeManager* pManager, const char* pName);
  KFbxClassId GetClassId() const override;
  KString GetTypeName() const override;
  EConstraintType GetConstraintType() const override;
  void SetOffset(const KgeTVector& pOffset) override;

  KFbxTypedProperty<fbxDouble3> Scaling;

 protected:
  KFbxConstraintScale(KZevUdeManager* pManager, const char* pName);
  ~KFbxConstraintScale() override;
};

}  // namespace zevude_2006_11_1

#endif
