#ifndef ZEVUDE_CHARACTER_CONSTRAINTS_KFBXCONSTRAINTPARENT_H
#define ZEVUDE_CHARACTER_CONSTRAINTS_KFBXCONSTRAINTPARENT_H

#include "character/constraints/kfbxconstraint.h"

namespace zevude_2006_11_1 {

class KFbxConstraintParent_internal;

// The parent-child constraint ("Parent-Child", type 4): the constrained
// object (the child) moves as if parented to its sources, translation and
// rotation switched per axis, with an offset per source. Its properties, in
// order: "Active" (true), "Lock" (false), the destination list "Constrained
// object (Child)" (at most one object), the source list "Source (Parent)"
// (any number, in connection order), "AffectTranslationX" to "Z" and
// "AffectRotationX" to "Z" (true), "AffectScalingX" to "Z" (false, no handle)
// and "Weight" (100.0, animatable, the only take channel of a new object).
//
// A source's offsets are three-double properties of the constraint named
// after the source: its initial name without the name-space prefix of its
// kind ("Model::" for a node), followed by ".Offset T" (translation) or
// ".Offset R" (rotation). The constraint never creates them: the file readers
// or the application do.
class KFbxConstraintParent : public KFbxConstraint {
 public:
  // The class's own id (its built-in class variable).
  static KFbxClassId& ClassId;
  // A new constraint made by pManager's class factory; null for a null
  // manager or while the class cannot be created.
  static KFbxConstraintParent* Create(KZevUdeManager* pManager, const char* pName);
  // The create function of the class: a new constraint with its body; null
  // when memory runs out.
  static KFbxPlug* CreateInstance(KZevUdeManager* pManager, const char* pName);

  KFbxClassId GetClassId() const override;
  // "Parent-Child".
  KString GetTypeName() const override;
  // 4. SetOffset is the base's: it changes nothing.
  EConstraintType GetConstraintType() const override;

  // Writes x, y and z of pOffset into the rotation offset property of
  // pSource (see above) when the constraint has one; creates nothing and
  // changes nothing otherwise (nor for a null source).
  virtual void SetRotationOffset(const KFbxObject* pSource, const KgeTVector& pOffset);

  // The object connected as source pIndex of "Source (Parent)", of any
  // class; null when there is none at that index.
  KFbxObject* GetConstraintSource(int pIndex) const;
  // The translation or rotation offset of pSource, (x, y, z, 1) from its
  // offset property; (0, 0, 0, 1) for a null source or one without offset.
  KgeTVector GetTranslationOffset(const KFbxObject* pSource) const;
  KgeTVector GetRotationOffset(const KFbxObject* pSource) const;

  KFbxTypedProperty<bool> Lock;
  KFbxTypedProperty<bool> Active;
  KFbxTypedProperty<bool> AffectTranslationX;
  KFbxTypedProperty<bool> AffectTranslationY;
  KFbxTypedProperty<bool> AffectTranslationZ;
  KFbxTypedProperty<bool> AffectRotationX;
  KFbxTypedProperty<bool> AffectRotationY;
  KFbxTypedProperty<bool> AffectRotationZ;
  KFbxTypedProperty<double> Weight;
  // Connect each parent as a source of "Source (Parent)", the child as a
  // destination of "Constrained object (Child)".
  KFbxTypedProperty<fbxReference> ConstraintSources;
  KFbxTypedProperty<fbxReference> ConstrainedObject;

 protected:
  KFbxConstraintParent(KZevUdeManager* pManager, const char* pName);
  ~KFbxConstraintParent() override;

 private:
  // The offset property of pSource with pSuffix (".Offset T" or
  // ".Offset R"); invalid when there is none or pSource is null.
  KFbxProperty FindOffsetProperty(const KFbxObject* pSource, const char* pSuffix) const;
  // (x, y, z, 1) from that property; (0, 0, 0, 1) without it.
  KgeTVector ReadOffset(const KFbxObject* pSource, const char* pSuffix) const;
};

}  // namespace zevude_2006_11_1

#endif
