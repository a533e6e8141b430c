/*
 * Builds the constraint's fixed properties in a body, binds handles to them, and reads and writes
 * per-source offsets as properties found by name. The offset getters and SetRotationOffset go
 * through FindOffsetProperty, which turns a source's initial name and a suffix into the property
 * name. Nothing here creates an offset property, so reads fall back to zero and writes are skipped
 * until one exists. The constructor has to attach the body before it binds the handles.
 */
#include "character/constraints/kfbxconstraintparent.h"

#include <new>

#include "character/constraints/internal/kconstraintbinding.h"
#include "character/constraints/internal/kconstraintbody.h"
#include "core/model/kzevudemanager.h"

namespace zevude_2006_11_1 {

namespace {

// The dot is part of the property name and joins the suffix to the source's name, as in
// "Arm.Offset T"; any other spelling would miss existing properties.
const char* const kTranslationOffset = ".Offset T";
const char* const kRotationOffset = ".Offset R";

}  // namespace

class KFbxConstraintParent_internal : public KFbxConstraint_internal {
 public:
  explicit KFbxConstraintParent_internal(KFbxObject* pFbxObject)
      : KFbxConstraint_internal(pFbxObject) {
    AddBoolProperty("Active", true);
    AddBoolProperty("Lock", false);
    AddObjectListProperty("Constrained object (Child)", 1, false);
    AddObjectListProperty("Source (Parent)", -1, true);
    AddBoolProperty("AffectTranslationX", true);
    AddBoolProperty("AffectTranslationY", true);
    AddBoolProperty("AffectTranslationZ", true);
    AddBoolProperty("AffectRotationX", true);
    AddBoolProperty("AffectRotationY", true);
    AddBoolProperty("AffectRotationZ", true);
    // Scaling starts switched off, unlike translation and rotation. The constructor binds no
    // handle to these three, so code reaches them by property name rather than through a member.
    AddBoolProperty("AffectScalingX", false);
    AddBoolProperty("AffectScalingY", false);
    AddBoolProperty("AffectScalingZ", false);
    if (KProperty* lWeight = AddAnimatableProperty("Weight", eKTypeDouble, "Weight")) {
      lWeight->SetDouble(100.0);
    }
  }
  static KPlugTypeInfo& ClassTypeInfo();
  const KPlugTypeInfo* GetPlugTypeInfo() const override;
};

ZEVUDE_CONSTRAINT_BODY_TYPE(KFbxConstraintParent_internal, "KFbxConstraintParent_internal")

KFbxConstraintParent::KFbxConstraintParent(KZevUdeManager* pManager, const char* pName)
    : KFbxConstraint(pManager, pName) {
  AttachBody(new (std::nothrow) KFbxConstraintParent_internal(this));
  // Each property bound here was made by the body, whose call order therefore fixes the property
  // order. The names must match the body's, including "(Child)" and "(Parent)".
  BindBool(*this, Lock, "Lock", false);
  BindBool(*this, Active, "Active", true);
  BindBool(*this, AffectTranslationX, "AffectTranslationX", true);
  BindBool(*this, AffectTranslationY, "AffectTranslationY", true);
  BindBool(*this, AffectTranslationZ, "AffectTranslationZ", true);
  BindBool(*this, AffectRotationX, "AffectRotationX", true);
  BindBool(*this, AffectRotationY, "AffectRotationY", true);
  BindBool(*this, AffectRotationZ, "AffectRotationZ", true);
  BindNumber(*this, Weight, "Weight", DTWeight, 100.0);
  BindReference(*this, ConstrainedObject, "Constrained object (Child)");
  BindReference(*this, ConstraintSources, "Source (Parent)");
}

KFbxConstraintParent::~KFbxConstraintParent() = default;

ZEVUDE_DEFINE_CLASS_ID(KFbxConstraintParent, eFbxClassConstraintParent);

KFbxConstraintParent* KFbxConstraintParent::Create(KZevUdeManager* pManager, const char* pName) {
  return static_cast<KFbxConstraintParent*>(
      CreateConstraintOfClass(pManager, eFbxClassConstraintParent, pName));
}

KFbxPlug* KFbxConstraintParent::CreateInstance(KZevUdeManager* pManager, const char* pName) {
  return FinishInstance(new (std::nothrow) KFbxConstraintParent(pManager, pName));
}

KFbxClassId KFbxConstraintParent::GetClassId() const { return ClassId; }

KString KFbxConstraintParent::GetTypeName() const { return KString("Parent-Child"); }

KFbxConstraint::EConstraintType KFbxConstraintParent::GetConstraintType() const {
  return eParent;
}

KFbxObject* KFbxConstraintParent::GetConstraintSource(int pIndex) const {
  // The default-constructed class id stands for any class, so sources of mixed kinds share one
  // index sequence.
  return static_cast<KFbxObject*>(ConstraintSources.GetSrcObject(KFbxClassId(), pIndex));
}

KFbxProperty KFbxConstraintParent::FindOffsetProperty(const KFbxObject* pSource,
                                                      const char* pSuffix) const {
  if (!pSource) return KFbxProperty();
  // The initial name without the first occurrence of the source's prefix.
  KString lKey(pSource->GetInitialName());
  const KString lPrefix = pSource->GetNameSpacePrefix();
  // With initial name "Model::Arm" and prefix "Model::" the match is at 0, so Left(0) and Mid(7)
  // leave "Arm", and the suffix makes it "Arm.Offset R". An empty prefix or no match gives -1,
  // which keeps the whole name.
  const int lAt = lPrefix.IsEmpty() ? -1 : lKey.Find(lPrefix.Buffer());
  if (lAt >= 0) lKey = lKey.Left(lAt) + lKey.Mid(lAt + lPrefix.GetLen());
  lKey += pSuffix;
  return FindProperty(lKey.Buffer(), true);
}

KgeTVector KFbxConstraintParent::ReadOffset(const KFbxObject* pSource, const char* pSuffix) const {
  const KFbxProperty lOffset = FindOffsetProperty(pSource, pSuffix);
  // A missing property and a stored zero offset give the same result, so callers cannot tell them
  // apart from the return value. The fourth component is a constant 1 and is not read from the
  // property.
  if (!lOffset.IsValid()) return KgeTVector(0.0, 0.0, 0.0, 1.0);
  const fbxDouble3 lValue = lOffset.GetDouble3();
  return KgeTVector(lValue[0], lValue[1], lValue[2], 1.0);
}

KgeTVector KFbxConstraintParent::GetTranslationOffset(const KFbxObject* pSource) const {
  return ReadOffset(pSource, kTranslationOffset);
}

KgeTVector KFbxConstraintParent::GetRotationOffset(const KFbxObject* pSource) const {
  return ReadOffset(pSource, kRotationOffset);
}

void KFbxConstraintParent::SetRotationOffset(const KFbxObject* pSource, const KgeTVector& pOffset) {
  KFbxProperty lOffset = FindOffsetProperty(pSource, kRotationOffset);
  if (!lOffset.IsValid()) return;
  const fbxDouble3 lValue(pOffset[0], pOffset[1], pOffset[2]);
  // The value goes in by address, so the tag eFbxDouble3 must agree with the type of lValue.
  lOffset.Set(&lValue, eFbxDouble3);
}

}  // namespace zevude_2006_11_1
