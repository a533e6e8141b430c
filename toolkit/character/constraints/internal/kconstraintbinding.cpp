/*
 * Ties a constraint's typed handles to named properties of its owner and gives them their starting
 * values. Each binder creates the handle first, since the value and the flags need a property to
 * act on. The vector and number binders end in a shared step that marks the property animatable
 * and makes its curve nodes.
 */
#include "character/constraints/internal/kconstraintbinding.h"

namespace zevude_2006_11_1 {

namespace {

void MarkAnimatable(KFbxTakeNodeContainer& pOwner, KFbxProperty& pHandle) {
  pHandle.ModifyFlag(eFbxPropertyAnimatable | eFbxPropertyAnimated, true);
  // Properties the handles made themselves get their curve nodes here.
  pOwner.CreatePropertyCurveNodes(pHandle);
}

}  // namespace

void BindCommonHandles(KFbxTakeNodeContainer& pOwner, KFbxTypedProperty<bool>& pActive,
                       KFbxTypedProperty<bool>& pLock, KFbxTypedProperty<double>& pWeight) {
  BindBool(pOwner, pActive, "Active", true);
  BindBool(pOwner, pLock, "Lock", false);
  // Of the three, just the weight passes through MarkAnimatable; the two booleans get no curve
  // nodes.
  BindNumber(pOwner, pWeight, "Weight", DTWeight, 100.0);
}

void BindBool(KFbxTakeNodeContainer& pOwner, KFbxTypedProperty<bool>& pHandle,
              const char* pName, bool pValue) {
  pHandle.Create(&pOwner, pName, DTBool, "");
  pHandle.Set(pValue);
}

void BindVector(KFbxTakeNodeContainer& pOwner, KFbxTypedProperty<fbxDouble3>& pHandle,
                const char* pName, const fbxDouble3& pValue) {
  pHandle.Create(&pOwner, pName, DTVector, "");
  pHandle.Set(pValue);
  // Comes after Set, so the property already holds its starting value when the curve nodes are
  // made.
  MarkAnimatable(pOwner, pHandle);
}

void BindNumber(KFbxTakeNodeContainer& pOwner, KFbxTypedProperty<double>& pHandle,
                const char* pName, const KFbxTypeHandle& pDataType, double pValue) {
  pHandle.Create(&pOwner, pName, pDataType, "");
  pHandle.Set(pValue);
  MarkAnimatable(pOwner, pHandle);
}

void BindReference(KFbxTakeNodeContainer& pOwner, KFbxTypedProperty<fbxReference>& pHandle,
                   const char* pName) {
  pHandle.Create(&pOwner, pName, DTObject, "");
}

void BindEnum(KFbxTakeNodeContainer& pOwner, KFbxTypedProperty<int>& pHandle, const char* pName) {
  pHandle.Create(&pOwner, pName, DTEnum, "");
}

void SetDouble3(KFbxTypedProperty<fbxDouble3>& pProperty, const KgeTVector& pOffset) {
  // An offset of (1, 2, 3, 1) is stored as (1, 2, 3).
  pProperty.Set(fbxDouble3(pOffset[0], pOffset[1], pOffset[2]));
}

}  // namespace zevude_2006_11_1
