#ifndef ZEVUDE_TESTS_ANIMATION_CURVENODETESTHELPERS_H
#define ZEVUDE_TESTS_ANIMATION_CURVENODETESTHELPERS_H

#include <initializer_list>
#include <memory>

#include "animation/curves/kfcurve.h"
#include "animation/curvenodes/kfcurvenode.h"
#include "core/engine/kdatatype.h"
#include "curvetesthelpers.h"

namespace zevude_2006_11_1 {
namespace testing_curves {

inline KDataType* Type(const char* pName) { return FindDataTypeByName(pName); }

// Owns a node (DeleteCurveObject).
struct NodeDeleter {
  void operator()(KFCurveNode* pNode) const { DeleteCurveObject(pNode); }
};
using NodePtr = std::unique_ptr<KFCurveNode, NodeDeleter>;

// A node named pName of data type pType (may be null) with a curve holding
// pDefault.
inline KFCurveNode* Leaf(const char* pName, float pDefault = 0.0f, KDataType* pType = nullptr) {
  KFCurveNode* lNode = KFCurveNodeCreate(pName, pType);
  lNode->SetKFCurve(KFCurveCreate());
  lNode->GetKFCurve()->SetValue(pDefault);
  return lNode;
}

// A node with children "X", "Y", "Z" holding the three defaults.
inline KFCurveNode* Vector(const char* pName, KDataType* pType, int pLayerType, float pX,
                           float pY, float pZ) {
  KFCurveNode* lNode = KFCurveNodeCreate(pName, pType);
  lNode->Add(Leaf("X", pX));
  lNode->Add(Leaf("Y", pY));
  lNode->Add(Leaf("Z", pZ));
  lNode->SetLayerType(pLayerType);
  return lNode;
}

// "Transform" with "T", "R", "S" of the three local transform types.
inline KFCurveNode* Transform() {
  KFCurveNode* lTransform = KFCurveNodeCreate("Transform", static_cast<KDataType*>(nullptr));
  lTransform->Add(Vector("T", Type("Lcl Translation"), 1, 0, 0, 0));
  lTransform->Add(Vector("R", Type("Lcl Rotation"), 2, 0, 0, 0));
  lTransform->Add(Vector("S", Type("Lcl Scaling"), 3, 1, 1, 1));
  return lTransform;
}

// Appends one key at pTime (room is made first).
inline void AddKey(KFCurve* pCurve, KTime pTime, float pValue,
                   uint32_t pInterpolation = KFCURVE_INTERPOLATION_LINEAR,
                   uint32_t pTangent = KFCURVE_TANGENT_AUTO) {
  const int lIndex = pCurve->KeyGetCount();
  pCurve->KeyPreallocate(lIndex + 1);
  pCurve->KeySet(lIndex, pTime, pValue, pInterpolation, pTangent);
}

// Appends keys (seconds, value) with the given interpolation to a curve.
inline void Keys(KFCurve* pCurve, std::initializer_list<std::pair<double, float>> pKeys,
                 uint32_t pInterpolation = KFCURVE_INTERPOLATION_LINEAR) {
  for (const auto& lKey : pKeys) Append(*pCurve, lKey.first, lKey.second, pInterpolation);
}

}  // namespace testing_curves
}  // namespace zevude_2006_11_1

#endif
