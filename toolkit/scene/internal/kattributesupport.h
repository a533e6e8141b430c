#ifndef ZEVUDE_SCENE_INTERNAL_KATTRIBUTESUPPORT_H
#define ZEVUDE_SCENE_INTERNAL_KATTRIBUTESUPPORT_H

#include "core/engine/kproperty.h"
#include "core/model/kfbxobject.h"
#include "scene/nodes/kfbxstoredproperty.h"

namespace zevude_2006_11_1 {

class KFCurve;
class KFCurveNode;
class KFbxNode;
class KFbxTakeNode;
class KObject;

// What the node attributes without geometry share: member properties bound
// to their implementation object's accessor pairs, and the channels they
// keep in the takes of their node.

// Binds pProperty to pOwner's accessor pair under pName, stores pInitial and
// adds it to pOwner's properties.
template <typename T, typename C>
void InitStoredProperty(KStoredProperty<T>& pProperty, C* pOwner, const char* pName,
                        T (C::*pGet)(), void (C::*pSet)(const T&), const T& pInitial) {
  typedef KPropertyTemplate<T> Base;
  pProperty.Init(pOwner, pName, static_cast<typename Base::GetCallback>(pGet),
                 static_cast<typename Base::SetCallback>(pSet));
  pProperty.StoreValue(pInitial);
  pOwner->AddProperty(&pProperty);
}

// The same for an enumeration kept as an int: type code 6 and pNames as the
// value names.
template <typename C>
void InitEnumProperty(KStoredProperty<int32_t>& pProperty, C* pOwner, const char* pName,
                      int32_t (C::*pGet)(), void (C::*pSet)(const int32_t&), int32_t pInitial,
                      KEnumNameCallback pNames) {
  InitStoredProperty(pProperty, pOwner, pName, pGet, pSet, pInitial);
  pProperty.SetType(eKTypeEnum);
  pProperty.SetEnumNameCallback(pNames);
}

// The implementation object of pObject when it is a Body; null otherwise.
template <typename Body>
Body* BodyOf(const KFbxObject& pObject) {
  KFbxObject_internal* lBody = pObject.GetKObject();
  if (!lBody || !lBody->IsPlugTypeOf(Body::ClassTypeInfo().GetTypeId())) return nullptr;
  return static_cast<Body*>(lBody);
}

// True when pName is "Default" in any letter case (false for null).
bool IsDefaultTakeName(const char* pName);

// The child pName of pParent, made with a curve when missing; its curve gets
// pDefault and pColor (red, green, blue). The curve, null when it cannot be
// made.
KFCurve* AddChannel(KFCurveNode* pParent, const char* pName, float pDefault,
                    const float* pColor);

// Deletes the child pName of pRoot when there is one.
void RemoveChannel(KFCurveNode* pRoot, const char* pName);

// Removes every curve binding of pNode whose property belongs to pBody, so
// that no curve left in a take writes into a detached attribute.
void UnbindProperties(KFbxNode* pNode, const KObject* pBody);

// The curve pName1 (child pName2 when given) of pNode's take 0; null when
// pNode is null or there is none.
KFCurve* DefaultTakeCurve(KFbxNode* pNode, const char* pName1, const char* pName2 = nullptr);

// The take's root curve node; null for a null take.
KFCurveNode* TakeRoot(KFbxTakeNode* pTakeNode);

// Binds component pComponent of pProperty to pCurve in pNode (nothing when
// any is null).
void BindChannel(KFbxNode* pNode, KProperty* pProperty, int pComponent, KFCurve* pCurve);

}  // namespace zevude_2006_11_1

#endif
