#ifndef ZEVUDE_CHARACTER_CONSTRAINTS_INTERNAL_KCONSTRAINTBINDING_H
#define ZEVUDE_CHARACTER_CONSTRAINTS_INTERNAL_KCONSTRAINTBINDING_H

#include "animation/curvenodes/kfbxtakenodecontainer.h"
#include "core/base/kgevector.h"
#include "core/model/kfbxproperty.h"

namespace zevude_2006_11_1 {

// The handle binders of the constraint constructors. Each makes pHandle
// share pOwner's property named pName (made with the data type given when
// pOwner has none) and stores the value given. The animatable ones then set
// the flags 1 and 8 and make the property's curve nodes in pOwner's takes
// where they are missing.

// "Active" true, "Lock" false and "Weight" 100.0 (data type "Weight",
// animatable), in that order.
void BindCommonHandles(KFbxTakeNodeContainer& pOwner, KFbxTypedProperty<bool>& pActive,
                       KFbxTypedProperty<bool>& pLock, KFbxTypedProperty<double>& pWeight);
// A boolean ("Bool").
void BindBool(KFbxTakeNodeContainer& pOwner, KFbxTypedProperty<bool>& pHandle,
              const char* pName, bool pValue);
// An animatable vector ("Vector").
void BindVector(KFbxTakeNodeContainer& pOwner, KFbxTypedProperty<fbxDouble3>& pHandle,
                const char* pName, const fbxDouble3& pValue);
// An animatable number of data type pDataType.
void BindNumber(KFbxTakeNodeContainer& pOwner, KFbxTypedProperty<double>& pHandle,
                const char* pName, const KFbxTypeHandle& pDataType, double pValue);
// An object list ("object") and an enumeration ("Enum"): no value is set.
void BindReference(KFbxTakeNodeContainer& pOwner, KFbxTypedProperty<fbxReference>& pHandle,
                   const char* pName);
void BindEnum(KFbxTakeNodeContainer& pOwner, KFbxTypedProperty<int>& pHandle, const char* pName);

// Writes x, y and z of pOffset into pProperty (w is dropped).
void SetDouble3(KFbxTypedProperty<fbxDouble3>& pProperty, const KgeTVector& pOffset);

}  // namespace zevude_2006_11_1

#endif
