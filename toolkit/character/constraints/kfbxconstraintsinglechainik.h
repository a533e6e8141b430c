#ifndef ZEVUDE_CHARACTER_CONSTRAINTS_KFBXCONSTRAINTSINGLECHAINIK_H
#define ZEVUDE_CHARACTER_CONSTRAINTS_KFBXCONSTRAINTSINGLECHAINIK_H

#include "character/constraints/kfbxconstraint.h"

namespace zevude_2006_11_1 {

class KFbxConstraintSingleChainIK_internal;

// The single-chain IK constraint ("Single Chain IK", type 5): a joint chain
// from a first joint to an end joint that reaches for an effector, its plane
// steered by a pole vector (a fixed vector or objects) and a twist. Its
// properties, in order: "Active" (true), "Lock" (false), the destination
// lists "First Joint" and "End Joint" and the source list "Effector" (at
// most one object each), the source list "Pole Vector Object" (any number),
// the enumerations "SolverType" (1, "ikSCSolver"), "PoleVectorType" (0,
// "Vector") and "EvaluateTSAnim" (0, "Never"), then, animatable,
// "PoleVector" ((0, 1, 0)), "Twist" (data type "Number", 0.0) and "Weight"
// (100.0), the take channels of a new constraint, in that order. SetOffset is
// the base's: it changes nothing.
class KFbxConstraintSingleChainIK : public KFbxConstraint {
 public:
  // The solver (the value of "SolverType").
  enum ESolverType : int {
    eRPSolver = 0,  // "ikRPSolver"
    eSCSolver = 1,  // "ikSCSolver"
  };
  // What steers the chain's plane (the value of "PoleVectorType").
  enum EPoleVectorType : int {
    ePoleVectorTypeVector = 0,  // "Vector"
    ePoleVectorTypeObject = 1,  // "Object"
  };
  // When the evaluation runs (the value of "EvaluateTSAnim").
  enum EEvalTS : int {
    eEvalTSNever = 0,       // "Never"
    eEvalTSAutoDetect = 1,  // "Auto"
    eEvalTSAlways = 2,      // "Always"
  };

  // The class's own id (its built-in class variable).
  static KFbxClassId& ClassId;
  // A new constraint made by pManager's class factory; null for a null
  // manager or while the class cannot be created.
  static KFbxConstraintSingleChainIK* Create(KZevUdeManager* pManager, const char* pName);
  // The create function of the class: a new constraint with its body; null
  // when memory runs out.
  static KFbxPlug* CreateInstance(KZevUdeManager* pManager, const char* pName);

  // The value names of the three enumerations, as listed above; null for
  // any other value.
  static const char* GetSolverTypeName(int pValue);
  static const char* GetPoleVectorTypeName(int pValue);
  static const char* GetEvalTSName(int pValue);

  KFbxClassId GetClassId() const override;
  // "Single Chain IK".
  KString GetTypeName() const override;
  // 5.
  EConstraintType GetConstraintType() const override;

  KFbxTypedProperty<bool> Lock;
  KFbxTypedProperty<bool> Active;
  KFbxTypedProperty<int> PoleVectorType;
  KFbxTypedProperty<int> SolverType;
  KFbxTypedProperty<int> EvaluateTSAnim;
  KFbxTypedProperty<double> Weight;
  // Connect the pole-vector objects and the effector as sources of "Pole
  // Vector Object" and "Effector", the joints as destinations of "First
  // Joint" and "End Joint".
  KFbxTypedProperty<fbxReference> PoleVectorObjects;
  KFbxTypedProperty<fbxDouble3> PoleVector;
  KFbxTypedProperty<double> Twist;
  KFbxTypedProperty<fbxReference> FirstJointObject;
  KFbxTypedProperty<fbxReference> EndJointObject;
  KFbxTypedProperty<fbxReference> EffectorObject;

 protected:
  KFbxConstraintSingleChainIK(KZevUdeManager* pManager, const char* pName);
  ~KFbxConstraintSingleChainIK() override;
};

}  // namespace zevude_2006_11_1

#endif
