#include "scene/nodes/kfbxnodeinternal.h"

#include "core/engine/kdatatype.h"
#include "core/engine/kproperty.h"
#include "scene/nodes/kfbxnode.h"

namespace zevude_2006_11_1 {

namespace {

int32_t gNodeInternalTypeId = 0;

const bool gRegistered = [] {
  RegisterPlugType(&KFbxNode_internal::ClassTypeInfo());
  return true;
}();

// The second-flag-word bits the named properties carry (animated) and the
// target lists carry.
const uint32_t kAnimatedKFlag = 8;
const uint32_t kTargetListKFlag = 1;

// What a getter hands out for a stored value: vectors with w = 1.
template <typename T>
T ForGet(const T& pValue) {
  return pValue;
}
KgeTVector ForGet(const KgeTVector& pValue) {
  return KgeTVector(pValue.x, pValue.y, pValue.z, 1.0);
}

// Binds a member property to its accessor pair and adds it to pOwner.
template <typename T, typename Owner>
void AddTyped(Owner* pOwner, KStoredProperty<T>& pProperty, const char* pName,
              T (Owner::*pGet)(), void (Owner::*pSet)(const T&)) {
  typedef KPropertyTemplate<T> Template;
  pProperty.Init(pOwner, pName, static_cast<typename Template::GetCallback>(pGet),
                 static_cast<typename Template::SetCallback>(pSet));
  pOwner->AddProperty(&pProperty);
}

// Creates an animatable property by name, with the data type of that name.
KProperty* AddNamed(KObject* pOwner, const char* pName) {
  KDataType* lType = FindDataTypeByName(pName);
  KProperty* lProperty =
      pOwner->CreateProperty(pName, GetKTypeOfDataType(lType), lType, true, false);
  if (lProperty) lProperty->ModifyKFlag(kAnimatedKFlag, true);
  return lProperty;
}

}  // namespace

const char* GetRotationOrderName(int pValue) {
  static const char* const kNames[] = {"Euler XYZ", "Euler XZY", "Euler YZX", "Euler YXZ",
                                       "Euler ZXY", "Euler ZYX", "Spheric XYZ"};
  return pValue >= 0 && pValue < 7 ? kNames[pValue] : nullptr;
}

const char* GetInheritTypeName(int pValue) {
  static const char* const kNames[] = {"RrSs", "RrSs", "Rrs"};
  return pValue >= 0 && pValue < 3 ? kNames[pValue] : nullptr;
}

KPlugTypeInfo& KFbxNode_internal::ClassTypeInfo() {
  static KPlugTypeInfo sInfo(&gNodeInternalTypeId, "KFbxNode_internal",
                             &KFbxTakeNodeContainer_internal::ClassTypeInfo());
  return sInfo;
}

const KPlugTypeInfo* KFbxNode_internal::GetPlugTypeInfo() const { return &ClassTypeInfo(); }

#define ZEVUDE_NODE_ACCESSORS(TYPE, NAME)                                                \
  void KFbxNode_internal::Set##NAME(const TYPE& pValue) { m##NAME.StoreValue(pValue); } \
  TYPE KFbxNode_internal::Get##NAME() { return ForGet(m##NAME.GetStoredValue()); }
ZEVUDE_NODE_TYPED_PROPERTIES(ZEVUDE_NODE_ACCESSORS)
#undef ZEVUDE_NODE_ACCESSORS

KFbxNode_internal::KFbxNode_internal(KFbxNode* pOwner)
    : KFbxTakeNodeContainer_internal(pOwner),
      mVisibility(nullptr),
      mLclTranslation(nullptr),
      mLclRotation(nullptr),
      mLclScaling(nullptr),
      mNode(pOwner) {
#define ZEVUDE_ADD(NAME) \
  AddTyped(this, m##NAME, #NAME, &KFbxNode_internal::Get##NAME, &KFbxNode_internal::Set##NAME)
  ZEVUDE_ADD(QuaternionInterpolate);
  mVisibility = AddNamed(this, "Visibility");
  if (mVisibility) mVisibility->SetDouble(1.0);
  mLclTranslation = AddNamed(this, "Lcl Translation");
  mLclRotation = AddNamed(this, "Lcl Rotation");
  mLclScaling = AddNamed(this, "Lcl Scaling");
  if (mLclScaling) {
    const double kOnes[3] = {1.0, 1.0, 1.0};
    mLclScaling->SetAsDouble(kOnes, 3);
  }
  ZEVUDE_ADD(RotationOffset);
  ZEVUDE_ADD(RotationPivot);
  ZEVUDE_ADD(ScalingOffset);
  ZEVUDE_ADD(ScalingPivot);
  ZEVUDE_ADD(TranslationActive);
  ZEVUDE_ADD(TranslationMin);
  ZEVUDE_ADD(TranslationMax);
  ZEVUDE_ADD(TranslationMinX);
  ZEVUDE_ADD(TranslationMinY);
  ZEVUDE_ADD(TranslationMinZ);
  ZEVUDE_ADD(TranslationMaxX);
  ZEVUDE_ADD(TranslationMaxY);
  ZEVUDE_ADD(TranslationMaxZ);
  ZEVUDE_ADD(RotationOrder);
  mRotationOrder.SetType(eKTypeEnum);
  mRotationOrder.SetEnumNameCallback(&GetRotationOrderName);
  ZEVUDE_ADD(RotationSpaceForLimitOnly);
  ZEVUDE_ADD(AxisLen);
  ZEVUDE_ADD(PreRotation);
  ZEVUDE_ADD(PostRotation);
  ZEVUDE_ADD(RotationActive);
  ZEVUDE_ADD(RotationMin);
  ZEVUDE_ADD(RotationMax);
  ZEVUDE_ADD(RotationMinX);
  ZEVUDE_ADD(RotationMinY);
  ZEVUDE_ADD(RotationMinZ);
  ZEVUDE_ADD(RotationMaxX);
  ZEVUDE_ADD(RotationMaxY);
  ZEVUDE_ADD(RotationMaxZ);
  ZEVUDE_ADD(RotationStiffnessX);
  ZEVUDE_ADD(RotationStiffnessY);
  ZEVUDE_ADD(RotationStiffnessZ);
  ZEVUDE_ADD(MinDampRangeX);
  ZEVUDE_ADD(MinDampRangeY);
  ZEVUDE_ADD(MinDampRangeZ);
  ZEVUDE_ADD(MaxDampRangeX);
  ZEVUDE_ADD(MaxDampRangeY);
  ZEVUDE_ADD(MaxDampRangeZ);
  ZEVUDE_ADD(MinDampStrengthX);
  ZEVUDE_ADD(MinDampStrengthY);
  ZEVUDE_ADD(MinDampStrengthZ);
  ZEVUDE_ADD(MaxDampStrengthX);
  ZEVUDE_ADD(MaxDampStrengthY);
  ZEVUDE_ADD(MaxDampStrengthZ);
  ZEVUDE_ADD(PreferedAngleX);
  ZEVUDE_ADD(PreferedAngleY);
  ZEVUDE_ADD(PreferedAngleZ);
  ZEVUDE_ADD(InheritType);
  mInheritType.SetType(eKTypeEnum);
  mInheritType.SetEnumNameCallback(&GetInheritTypeName);
  ZEVUDE_ADD(ScalingActive);
  ZEVUDE_ADD(ScalingMin);
  ZEVUDE_ADD(ScalingMax);
  ZEVUDE_ADD(ScalingMinX);
  ZEVUDE_ADD(ScalingMinY);
  ZEVUDE_ADD(ScalingMinZ);
  ZEVUDE_ADD(ScalingMaxX);
  ZEVUDE_ADD(ScalingMaxY);
  ZEVUDE_ADD(ScalingMaxZ);
  ZEVUDE_ADD(GeometricTranslation);
  ZEVUDE_ADD(GeometricRotation);
  ZEVUDE_ADD(GeometricScaling);
#undef ZEVUDE_ADD

  KPropertyObjectList* const kLists[2] = {&mLookAtProperty, &mUpVectorProperty};
  const char* const kListNames[2] = {"LookAtProperty", "UpVectorProperty"};
  for (int i = 0; i < 2; ++i) {
    kLists[i]->Init(this, kListNames[i]);
    kLists[i]->SetType(eKTypeObject);
    kLists[i]->SetFilter(-1, ClassTypeInfo().GetTypeId());
    AddProperty(kLists[i]);
  }
  for (KPropertyObjectList* lList : kLists) lList->ModifyKFlag(kTargetListKFlag, true);

  AddTyped(this, mShow, "Show", &KFbxNode_internal::GetShow, &KFbxNode_internal::SetShow);
  AddTyped(this, mNegativePercentShapeSupport, "NegativePercentShapeSupport",
           &KFbxNode_internal::GetNegativePercentShapeSupport,
           &KFbxNode_internal::SetNegativePercentShapeSupport);
  AddTyped(this, mDefaultAttributeIndex, "DefaultAttributeIndex",
           &KFbxNode_internal::GetDefaultAttributeIndex,
           &KFbxNode_internal::SetDefaultAttributeIndex);
  const bool lTrue = true;
  mShow.SetValue(&lTrue);
  mNegativePercentShapeSupport.SetValue(&lTrue);
  const int32_t lNoAttribute = -1;
  mDefaultAttributeIndex.SetValue(&lNoAttribute);
}

KFbxNode_internal::~KFbxNode_internal() {
  if (!(GetFlags() & kPlugDisposed)) {
    UnselectIfTracked();
    Dispose();
  }
}

}  // namespace zevude_2006_11_1
