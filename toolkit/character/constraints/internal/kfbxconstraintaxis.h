#ifndef ZEVUDE_CHARACTER_CONSTRAINTS_INTERNAL_KFBXCONSTRAINTAXIS_H
#define ZEVUDE_CHARACTER_CONSTRAINTS_INTERNAL_KFBXCONSTRAINTAXIS_H

#include "character/constraints/internal/kconstraintbinding.h"
#include "character/constraints/kfbxconstraint.h"
#include "character/constraints/kfbxconstraintaxis.h"

namespace zevude_2006_11_1 {

// The body the position, rotation and scale constraints share. It creates,
// in order: "Active" (true), "Lock" (false), the destination list
// "Constrained Object" (at most one object), the source list "Source" (no
// limit), "AffectX", "AffectY", "AffectZ" (true), then, animatable, the
// offset pOffsetName (data type "Vector", (0, 0, 0)) and "Weight" (data type
// "Weight", 100.0).
class KFbxConstraintAxis_internal : public KFbxConstraint_internal {
 public:
  KFbxConstraintAxis_internal(KFbxObject* pFbxObject, const char* pOffsetName);
};

// Binds the shared handles and pOffset, named pOffsetName, of a position,
// rotation or scale constraint pConstraint to the properties its body made,
// with their values.
void BindAxisConstraintHandles(KFbxConstraint& pConstraint, KFbxConstraintAxisHandles& pHandles,
                               KFbxTypedProperty<fbxDouble3>& pOffset, const char* pOffsetName);

}  // namespace zevude_2006_11_1

#endif
