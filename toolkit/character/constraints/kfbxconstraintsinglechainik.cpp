/*
 * Sets up a constraint whose body creates twelve properties for joints, effector, pole vector,
 * solver choice, twist, weight and switches, and whose public handles are bound to them by name.
 * Enumeration values are turned into text by three static functions that share NameOf, and the
 * body hands those same functions to its enumeration properties. The body must be attached before
 * the handles are bound. No chain is solved here; the code only describes the inputs.
 */
#include "character/constraints/kfbxconstraintsinglechainik.h"

#include <new>

#include "character/constraints/internal/kconstraintbinding.h"
#include "character/constraints/internal/kconstraintbody.h"
#include "core/model/kzevudemanager.h"

namespace zevude_2006_11_1 {

namespace {

// The name at pValue of a list of pCount names; null outside it.
const char* NameOf(const char* const* pNames, int pCount, int pValue) {
  // Nothing checks pCount against the array, so callers must pass its exact length. With 2 names,
  // 0 and 1 are valid, while 2 and -1 give null.
  return pValue >= 0 && pValue < pCount ? pNames[pValue] : nullptr;
}

}  // namespace

class KFbxConstraintSingleChainIK_internal : public KFbxConstraint_internal {
 public:
  explicit KFbxConstraintSingleChainIK_internal(KFbxObject* pFbxObject)
      : KFbxConstraint_internal(pFbxObject) {
    AddBoolProperty("Active", true);
    AddBoolProperty("Lock", false);
    // Both joints are single destination connections, while the effector and the pole vector
    // objects are sources; -1 leaves the pole vector list without a limit.
    AddObjectListProperty("First Joint", 1, false);
    AddObjectListProperty("End Joint", 1, false);
    AddObjectListProperty("Effector", 1, true);
    AddObjectListProperty("Pole Vector Object", -1, true);
    // The function supplies the names of the stored values, so the enumerators must keep the same
    // numbering as its kNames table.
    AddEnumProperty("SolverType", &KFbxConstraintSingleChainIK::GetSolverTypeName,
                    KFbxConstraintSingleChainIK::eSCSolver);
    AddEnumProperty("PoleVectorType", &KFbxConstraintSingleChainIK::GetPoleVectorTypeName,
                    KFbxConstraintSingleChainIK::ePoleVectorTypeVector);
    AddEnumProperty("EvaluateTSAnim", &KFbxConstraintSingleChainIK::GetEvalTSName,
                    KFbxConstraintSingleChainIK::eEvalTSNever);
    // Neither the pole vector nor the twist gets a value here; the constructor passes their
    // defaults, (0, 1, 0) and 0.0, when it binds them.
    AddAnimatableProperty("PoleVector", eKTypeVector3D, "Vector");
    AddAnimatableProperty("Twist", eKTypeDouble, "Number");
    if (KProperty* lWeight = AddAnimatableProperty("Weight", eKTypeDouble, "Weight")) {
      lWeight->SetDouble(100.0);
    }
  }
  static KPlugTypeInfo& ClassTypeInfo();
  const KPlugTypeInfo* GetPlugTypeInfo() const override;
};

ZEVUDE_CONSTRAINT_BODY_TYPE(KFbxConstraintSingleChainIK_internal,
                            "KFbxConstraintSingleChainIK_internal")

KFbxConstraintSingleChainIK::KFbxConstraintSingleChainIK(KZevUdeManager* pManager,
                                                         const char* pName)
    : KFbxConstraint(pManager, pName) {
  AttachBody(new (std::nothrow) KFbxConstraintSingleChainIK_internal(this));
  BindBool(*this, Lock, "Lock", false);
  BindBool(*this, Active, "Active", true);
  // BindEnum is given no default, so the starting values come from the body:
  // ePoleVectorTypeVector, eSCSolver and eEvalTSNever.
  BindEnum(*this, PoleVectorType, "PoleVectorType");
  BindEnum(*this, SolverType, "SolverType");
  BindEnum(*this, EvaluateTSAnim, "EvaluateTSAnim");
  BindNumber(*this, Weight, "Weight", DTWeight, 100.0);
  BindReference(*this, PoleVectorObjects, "Pole Vector Object");
  BindVector(*this, PoleVector, "PoleVector", fbxDouble3(0.0, 1.0, 0.0));
  BindNumber(*this, Twist, "Twist", DTNumber, 0.0);
  BindReference(*this, FirstJointObject, "First Joint");
  BindReference(*this, EndJointObject, "End Joint");
  BindReference(*this, EffectorObject, "Effector");
}

KFbxConstraintSingleChainIK::~KFbxConstraintSingleChainIK() = default;

ZEVUDE_DEFINE_CLASS_ID(KFbxConstraintSingleChainIK, eFbxClassConstraintSingleChainIK);

KFbxConstraintSingleChainIK* KFbxConstraintSingleChainIK::Create(KZevUdeManager* pManager,
                                                                 const char* pName) {
  // The cast is unchecked, so the id must be the one under which the factory builds this class.
  return static_cast<KFbxConstraintSingleChainIK*>(
      CreateConstraintOfClass(pManager, eFbxClassConstraintSingleChainIK, pName));
}

KFbxPlug* KFbxConstraintSingleChainIK::CreateInstance(KZevUdeManager* pManager,
                                                      const char* pName) {
  return FinishInstance(new (std::nothrow) KFbxConstraintSingleChainIK(pManager, pName));
}

const char* KFbxConstraintSingleChainIK::GetSolverTypeName(int pValue) {
  static const char* const kNames[] = {"ikRPSolver", "ikSCSolver"};
  return NameOf(kNames, 2, pValue);
}

const char* KFbxConstraintSingleChainIK::GetPoleVectorTypeName(int pValue) {
  static const char* const kNames[] = {"Vector", "Object"};
  return NameOf(kNames, 2, pValue);
}

const char* KFbxConstraintSingleChainIK::GetEvalTSName(int pValue) {
  static const char* const kNames[] = {"Never", "Auto", "Always"};
  // 0 gives "Never", 1 "Auto" and 2 "Always". Adding a name means raising the 3 as well, or the
  // new value would give null.
  return NameOf(kNames, 3, pValue);
}

KFbxClassId KFbxConstraintSingleChainIK::GetClassId() const { return ClassId; }

KString KFbxConstraintSingleChainIK::GetTypeName() const { return KString("Single Chain IK"); }

KFbxConstraint::EConstraintType KFbxConstraintSingleChainIK::GetConstraintType() const {
  return eSingleChainIK;
}

}  // namespace zevude_2006_11_1
