/*
 * Gives node attributes null-tolerant helpers for their animation channels: creating and deleting
 * curve nodes under a take's root, finding curves in the default take, and tying curves to
 * property components or untying them. A missing node, take or curve comes back as null or makes
 * the call do nothing, so results can be passed from one helper to the next without tests between.
 */
#include "scene/internal/kattributesupport.h"

#include "animation/curvenodes/kfbxtakenode.h"
#include "animation/curves/kfcurve.h"
#include "animation/curvenodes/kfcurvenode.h"
#include "core/base/kasciitext.h"
#include "scene/nodes/kfbxnode.h"

namespace zevude_2006_11_1 {

bool IsDefaultTakeName(const char* pName) { return EqualNoCase(pName, "Default"); }

KFCurve* AddChannel(KFCurveNode* pParent, const char* pName, float pDefault,
                    const float* pColor) {
  if (!pParent) return nullptr;
  KFCurveNode* lChild = pParent->FindOrCreate(pName, true);
  KFCurve* lCurve = lChild ? lChild->GetKFCurve() : nullptr;
  // A child can exist without a curve and is given one here; a curve already there is reused, but
  // its value and colour are still overwritten below.
  if (!lCurve && lChild) {
    lCurve = KFCurveCreate();
    if (lCurve) lChild->SetKFCurve(lCurve);
  }
  if (lCurve) {
    lCurve->SetValue(pDefault);
    lCurve->SetColor(pColor);
  }
  return lCurve;
}

void RemoveChannel(KFCurveNode* pRoot, const char* pName) {
  if (!pRoot) return;
  const int lIndex = pRoot->FindChildIndexByName(pName);
  if (lIndex >= 0) pRoot->Delete(lIndex);
}

void UnbindProperties(KFbxNode* pNode, const KObject* pBody) {
  if (!pNode || !pBody) return;
  // Walks backwards because removal shifts later bindings down: removing index 1 of 3 moves index
  // 2 to 1, which a forward loop would skip.
  for (int i = pNode->GetCurveBindingCount() - 1; i >= 0; --i) {
    KFbxCurveBinding* lBinding = pNode->GetCurveBinding(i);
    if (lBinding && lBinding->mProperty && lBinding->mProperty->GetOwner() == pBody) {
      pNode->RemoveCurveBinding(lBinding);
    }
  }
}

KFCurve* DefaultTakeCurve(KFbxNode* pNode, const char* pName1, const char* pName2) {
  KFbxTakeNode* lTake = pNode ? pNode->GetDefaultTakeNode() : nullptr;
  return lTake ? lTake->GetKFCurve(pName1, pName2, nullptr) : nullptr;
}

KFCurveNode* TakeRoot(KFbxTakeNode* pTakeNode) {
  return pTakeNode ? pTakeNode->GetKFCurveNode() : nullptr;
}

void BindChannel(KFbxNode* pNode, KProperty* pProperty, int pComponent, KFCurve* pCurve) {
  if (pNode && pProperty && pCurve) pNode->AddCurveBinding(pProperty, pComponent, pCurve);
}

}  // namespace zevude_2006_11_1
