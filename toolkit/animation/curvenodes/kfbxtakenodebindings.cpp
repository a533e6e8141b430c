// The property side of take-node containers: curve nodes made for animatable
// properties, and the bindings that carry values between properties and the
// curves of the default take.
#include <cstring>
#include <new>

#include "animation/internal/kfcurvenodeutil.h"
#include "animation/curvenodes/kfbxtakenode.h"
#include "animation/curvenodes/kfbxtakenodecontainer.h"
#include "animation/curves/kfcurve.h"
#include "animation/curvenodes/kfcurvenode.h"
#include "core/base/kasciitext.h"
#include "core/base/ktransformcache.h"
#include "core/engine/kdatatype.h"
#include "core/engine/kproperty.h"
#include "core/model/kfbxproperty.h"

namespace zevude_2006_11_1 {

using namespace kfcurvenode_internal;

namespace {

// Names of the matrix element nodes, row by row.
const char* const kMatrixNames[16] = {"0", "1", "2", "3", "4", "5", "6", "7",
                                      "8", "9", "A", "B", "C", "D", "E", "F"};
// Names of vector component nodes.
const char* const kVectorNames[4] = {"X", "Y", "Z", "toto"};

// How a value spreads over curves: one curve, three children or sixteen.
enum ValueShape { eSingle, eVector, eMatrix };

ValueShape ShapeOfPublicProperty(const KFbxProperty& pProperty) {
  switch (DataTypeToPropertyType(pProperty.GetPropertyDataType())) {
    case 3:
    case 5:
      return eVector;
    case 7:
      return eMatrix;
    default:
      return eSingle;
  }
}

// The property's value as a double: through the bound core value for the
// numeric kinds (ints, bools and enums as integers), else by value type. A
// static property's value is read in place, without making its plug.
double PublicPropertyAsDouble(const KFbxProperty& pProperty) {
  double lNumber = 0.0;
  if (pProperty.GetCoreNumber(lNumber)) return lNumber;
  const KFbxTypeHandle lType = pProperty.GetPropertyDataType();
  if (lType.IsNull()) return 0.0;
  switch (lType.GetType()) {
    case eFbxBool: {
      bool lValue = false;
      return pProperty.Get(&lValue, eFbxBool) && lValue ? 1.0 : 0.0;
    }
    case eFbxInt:
    case eFbxEnum: {
      int32_t lValue = 0;
      return pProperty.Get(&lValue, static_cast<EFbxType>(lType.GetType())) ? lValue : 0.0;
    }
    case eFbxFloat: {
      float lValue = 0.0f;
      return pProperty.Get(&lValue, eFbxFloat) ? lValue : 0.0;
    }
    default:
      return pProperty.GetDouble();
  }
}

// The first three doubles of a vector or colour property.
void PublicPropertyAsDouble3(const KFbxProperty& pProperty, double pValues[3]) {
  const KFbxTypeHandle lType = pProperty.GetPropertyDataType();
  if (!lType.IsNull() && lType.GetType() == eFbxDouble4) {
    const fbxDouble4 lValue = pProperty.GetDouble4();
    for (int i = 0; i < 3; ++i) pValues[i] = lValue[i];
    return;
  }
  const fbxDouble3 lValue = pProperty.GetDouble3();
  for (int i = 0; i < 3; ++i) pValues[i] = lValue[i];
}

// Sets a curve's default value without its callbacks hearing it, so that
// the bindings do not answer their own writes.
void SetDefaultSilently(KFCurve* pCurve, double pValue) {
  if (!pCurve) return;
  const bool lEnabled = pCurve->CallbackIsEnabled();
  pCurve->CallbackEnable(false);
  pCurve->SetValue(static_cast<float>(pValue));
  pCurve->ClearEvent();
  pCurve->CallbackEnable(lEnabled);
}

// Child pIndex of pNode, or when the node has fewer children the child named
// pName (made when missing); in both cases with a curve.
KFCurve* CurveOfComponent(KFCurveNode* pNode, int pIndex, int pWanted, const char* pName) {
  KFCurveNode* lChild = pNode->GetCount() >= pWanted ? pNode->Get(pIndex)
                                                    : pNode->FindOrCreate(pName, true);
  if (!lChild) return nullptr;
  if (!lChild->GetKFCurve()) lChild->SetKFCurve(KFCurveCreate());
  return lChild->GetKFCurve();
}

// The number of doubles a core property's value holds for the curves, and
// its shape: the data type's member count when it has one (3 and 4 are
// vectors, 16 a matrix, others a single value), else by type code.
int CoreComponentCount(KProperty* pProperty) {
  KDataType* lType = pProperty->GetDataType();
  if (lType && lType->GetMemberCount() > 0) return lType->GetMemberCount();
  switch (pProperty->GetType()) {
    case eKTypeVector3D:
    case eKTypeColorRGB:
      return 3;
    case eKTypeVector4D:
    case eKTypeColorRGBA:
      return 4;
    case eKTypeMatrix4x4:
      return 16;
    default:
      return 1;
  }
}

// Reads a core property's value as up to sixteen doubles: numeric kinds
// through GetDouble, the others through their stored doubles. False when it
// cannot be read that way.
bool ReadCoreDoubles(KProperty* pProperty, double pValues[16], int pCount) {
  if (pCount <= 1) {
    if (pProperty->IsNumeric()) {
      pValues[0] = pProperty->GetDouble();
      return true;
    }
  }
  for (int i = 0; i < 16; ++i) pValues[i] = 0.0;
  return pProperty->GetAsDouble(pValues, 16);
}

// Whether pCurve is pNode's curve or a curve of its subtree.
bool HoldsCurve(const KFCurveNode* pNode, const KFCurve* pCurve) {
  if (!pCurve) return false;
  if (pNode->GetKFCurve() == pCurve) return true;
  for (int i = 0; i < pNode->GetCount(); ++i) {
    if (HoldsCurve(pNode->Get(i), pCurve)) return true;
  }
  return false;
}

// The first node below pRoot named pName, depth first. A name holding "/"
// is one name here, not a path.
KFCurveNode* FindChannelNode(KFCurveNode* pRoot, const char* pName) {
  if (!std::strchr(pName, '/')) return pRoot->FindByName(pName);
  for (int i = 0; i < pRoot->GetCount(); ++i) {
    KFCurveNode* lChild = pRoot->Get(i);
    if (EqualNoCase(lChild->GetName(), pName)) return lChild;
    if (KFCurveNode* lHit = FindChannelNode(lChild, pName)) return lHit;
  }
  return nullptr;
}

}  // namespace

const char* PropertyNameToCurveNodeName(const char* pName) {
  if (!pName) return "";
  if (std::strcmp(pName, "Lcl Translation") == 0) return "T";
  if (std::strcmp(pName, "Lcl Rotation") == 0) return "R";
  if (std::strcmp(pName, "Lcl Scaling") == 0) return "S";
  return pName;
}

int PropertyCurveDefaults(KFbxProperty& pProperty, double pValues[16]) {
  if (!pProperty.IsValid()) return 0;
  switch (ShapeOfPublicProperty(pProperty)) {
    case eVector:
      PublicPropertyAsDouble3(pProperty, pValues);
      return 3;
    case eMatrix: {
      const fbxDouble44 lValue = pProperty.GetDouble44();
      for (int i = 0; i < 16; ++i) pValues[i] = lValue[i / 4][i % 4];
      return 16;
    }
    default:
      pValues[0] = PublicPropertyAsDouble(pProperty);
      return 1;
  }
}

void SetCurveNodeDefaultsFromProperty(KFbxProperty& pProperty, KFCurveNode* pNode) {
  if (!pNode || !pProperty.IsValid()) return;
  double lValues[16];
  switch (PropertyCurveDefaults(pProperty, lValues)) {
    case 3:
      for (int i = 0; i < 3; ++i) {
        SetDefaultSilently(CurveOfComponent(pNode, i, 3, kVectorNames[i]), lValues[i]);
      }
      break;
    case 16:
      for (int i = 0; i < 16; ++i) {
        KFCurve* lCurve = nullptr;
        if (i < pNode->GetCount()) {
          KFCurveNode* lChild = pNode->Get(i);
          if (!lChild->GetKFCurve()) lChild->SetKFCurve(KFCurveCreate());
          lCurve = lChild->GetKFCurve();
        } else if (KFCurveNode* lChild = pNode->FindOrCreate(kMatrixNames[i], true)) {
          lCurve = lChild->GetKFCurve();
        }
        SetDefaultSilently(lCurve, lValues[i]);
      }
      break;
    default:
      if (!pNode->GetKFCurve()) pNode->SetKFCurve(KFCurveCreate());
      SetDefaultSilently(pNode->GetKFCurve(), lValues[0]);
      break;
  }
}

void CopyPropertyValueToCurveNode(KProperty* pProperty, KFCurveNode* pNode) {
  if (!pProperty || !pNode) return;
  const int lCount = CoreComponentCount(pProperty);
  double lValues[16];
  const bool lSeveral = lCount == 3 || lCount == 4 || lCount == 16;
  if (!ReadCoreDoubles(pProperty, lValues, lSeveral ? lCount : 1)) return;
  if (!lSeveral) {
    SetDefaultSilently(pNode->GetKFCurve(), lValues[0]);
    return;
  }
  for (int i = 0; i < lCount; ++i) {
    if (KFCurveNode* lChild = pNode->Get(i)) SetDefaultSilently(lChild->GetKFCurve(), lValues[i]);
  }
}

// --- curve nodes of properties -----------------------------------------------------------------

void KFbxTakeNodeContainer::CreatePropertyCurveNodes(KFbxProperty& pProperty,
                                                     const char* pTakeName) {
  if (!pProperty.IsValid() || !pProperty.GetFlag(eFbxPropertyAnimatable)) return;
  pProperty.ModifyFlag(eFbxPropertyAnimated, true);
  // Without a take (a new object publishing its properties) there is no
  // node to make.
  if (mTakes.GetCount() == 0) return;
  const ValueShape lShape = ShapeOfPublicProperty(pProperty);
  const char* lName = pProperty.GetName();
  const char* lNodeName = PropertyNameToCurveNodeName(lName);
  const bool lTransform = lNodeName != lName;
  for (int lTake = 0; lTake < mTakes.GetCount(); ++lTake) {
    KFbxTakeNode* lTakeNode = mTakes.GetAt(lTake);
    if (pTakeName && std::strcmp(lTakeNode->GetName(), pTakeName) != 0) continue;
    bool lFound = false;
    if (lTakeNode->IsTreePending() && !NeedsPendingTree(lTakeNode, pProperty, lFound) &&
        (lFound || lTransform)) {
      // The waiting tree will carry the value, or would not change here.
      continue;
    }
    KFCurveNode* lRoot = lTakeNode->GetKFCurveNode();
    if (!lRoot) continue;
    KFCurveNode* lNode = FindChannelNode(lRoot, lNodeName);
    if (lNode || lTransform) {
      // The local transform nodes are the class's to make.
      if (lNode) SetCurveNodeDefaultsFromProperty(pProperty, lNode);
      continue;
    }
    lNode = lRoot->FindOrCreate(lName, lShape == eSingle);
    if (!lNode) continue;
    KProperty* lCore = pProperty.GetKProperty();
    if (lTake == 0 && lCore) {
      if (lShape == eSingle) {
        AddCurveBinding(lCore, 0, lNode->GetKFCurve());
      } else {
        const int lCount = lShape == eVector ? 3 : 16;
        for (int i = 0; i < lCount; ++i) {
          KFCurveNode* lChild = lNode->Get(i);
          if (!lChild) {
            lChild = lNode->FindOrCreate(lShape == eVector ? kVectorNames[i] : kMatrixNames[i],
                                         true);
          }
          if (!lChild) continue;
          if (!lChild->GetKFCurve()) lChild->SetKFCurve(KFCurveCreate());
          AddCurveBinding(lCore, i, lChild->GetKFCurve());
        }
      }
    }
    SetCurveNodeDefaultsFromProperty(pProperty, lNode);
  }
}

void KFbxTakeNodeContainer::CreateCurveNodeForProperty(KProperty* pProperty,
                                                       KFbxTakeNode* pTakeNode) {
  if (!pProperty || !pTakeNode || !pTakeNode->GetKFCurveNode()) return;
  KFCurveNode* lRoot = pTakeNode->GetKFCurveNode();
  const char* lName = pProperty->GetName();
  if (FindChannelNode(lRoot, lName)) return;
  const int lCount = CoreComponentCount(pProperty);
  KFCurveNode* lNode = lRoot->FindOrCreate(lName, lCount < 2);
  if (!lNode) return;
  const bool lBind = EqualNoCase(pTakeNode->GetName(), "Default");
  if (lCount >= 2) {
    for (int i = 0; i < lCount; ++i) {
      KString lChildName;
      if (i < 4) {
        lChildName = kVectorNames[i];
      } else {
        lChildName = KString(i);  // components past the fourth are named by their index
      }
      KFCurveNode* lChild = lNode->Get(i);
      if (!lChild) lChild = lNode->FindOrCreate(lChildName.Buffer(), true);
      if (!lChild) continue;
      if (!lChild->GetKFCurve()) lChild->SetKFCurve(KFCurveCreate());
      if (lBind) AddCurveBinding(pProperty, i, lChild->GetKFCurve());
    }
  } else if (lBind) {
    AddCurveBinding(pProperty, 0, lNode->GetKFCurve());
  }
  CopyPropertyValueToCurveNode(pProperty, lNode);
}

bool KFbxTakeNodeContainer::BindPropertyToTakeNode(KFbxProperty& pProperty,
                                                   KFbxTakeNode* pTakeNode) {
  if (!pTakeNode || !pProperty.IsValid()) return false;
  bool lFound = false;
  // A waiting tree that will carry the value (or holds no node for it)
  // stays waiting; the answer is the one the made tree would give.
  if (pTakeNode->IsTreePending() && !NeedsPendingTree(pTakeNode, pProperty, lFound)) {
    return lFound;
  }
  if (!pTakeNode->GetKFCurveNode()) return false;
  KFCurveNode* lNode = FindChannelNode(pTakeNode->GetKFCurveNode(),
                                       PropertyNameToCurveNodeName(pProperty.GetName()));
  if (!lNode) return false;
  SetCurveNodeDefaultsFromProperty(pProperty, lNode);
  return true;
}

void KFbxTakeNodeContainer::ForwardPropertyToTakeNodes(KFbxProperty& pProperty) {
  // The takes first: most objects being read have no curve nodes yet, and
  // this is asked for every value set.
  if (mCurrentTake < 0 || mCurrentTake >= mTakes.GetCount()) return;
  KFbxTakeNode* lCurrent = mTakes.GetAt(mCurrentTake);
  if (!lCurrent->IsTreePending() && !lCurrent->GetKFCurveNode()) return;
  // (An invalid property shows no flag.)
  if (!pProperty.GetFlag(eFbxPropertyAnimatable)) return;
  BindPropertyToTakeNode(pProperty, lCurrent);
  // The current take is most often the default one: bound once then.
  KFbxTakeNode* lDefault = mTakes.GetAt(0);
  if (lDefault != lCurrent) BindPropertyToTakeNode(pProperty, lDefault);
}

void KFbxTakeNodeContainer::PropertyAdded(KFbxProperty& pProperty) {
  KFbxObject::PropertyAdded(pProperty);
  CreatePropertyCurveNodes(pProperty, nullptr);
}

void KFbxTakeNodeContainer::PropertyRemoved(KFbxProperty& pProperty) {
  InvalidateTransformCaches(GetTransformCacheClock());
  if (pProperty.IsValid()) {
    // The property's bindings go first: its core property is destroyed by
    // the base behaviour, and deleted curves must not write into it.
    RemoveBindingsOf(pProperty.GetKProperty());
    for (int i = 0; i < mTakes.GetCount(); ++i) {
      KFCurveNode* lRoot = mTakes.GetAt(i)->GetKFCurveNode();
      KFCurveNode* lNode = lRoot ? FindChannelNode(lRoot, pProperty.GetName()) : nullptr;
      if (!lNode || lNode == lRoot) continue;
      RemoveBindingsBelow(lNode);
      if (KFCurveNode* lParent = lNode->GetParent()) {
        lParent->DeleteChild(lNode);
      } else {
        delete lNode;
      }
    }
  }
  KFbxObject::PropertyRemoved(pProperty);
}

// --- bindings -------------------------------------------------------------------------------

KFbxCurveBinding* KFbxTakeNodeContainer::AddCurveBinding(KProperty* pProperty, int pComponent,
                                                         KFCurve* pCurve) {
  if (!pProperty || !pCurve) return nullptr;
  // The bindings of a waiting tree come first, as they would have.
  MakePendingTakes();
  KFbxCurveBinding* lBinding = new (std::nothrow) KFbxCurveBinding{pProperty, pComponent, pCurve,
                                                                   this};
  if (!lBinding) return nullptr;
  if (mBindings.Add(lBinding) < 0) {
    delete lBinding;
    return nullptr;
  }
  pCurve->CallbackRegister(&OnBoundCurveChanged, lBinding);
  return lBinding;
}

int KFbxTakeNodeContainer::GetCurveBindingCount() const {
  MakePendingTakes();
  return mBindings.GetCount();
}

KFbxCurveBinding* KFbxTakeNodeContainer::GetCurveBinding(int pIndex) const {
  MakePendingTakes();
  if (pIndex < 0 || pIndex >= mBindings.GetCount()) return nullptr;
  return mBindings.GetAt(pIndex);
}

void KFbxTakeNodeContainer::ForgetBinding(KFbxCurveBinding* pBinding) {
  const int lIndex = mBindings.Find(-1, pBinding);
  if (lIndex < 0) return;
  mBindings.RemoveAt(lIndex);
  delete pBinding;
}

void KFbxTakeNodeContainer::RemoveCurveBinding(KFbxCurveBinding*& pBinding) {
  MakePendingTakes();
  if (!pBinding || mBindings.Find(-1, pBinding) < 0) {
    pBinding = nullptr;
    return;
  }
  if (pBinding->mCurve) pBinding->mCurve->CallbackUnregister(&OnBoundCurveChanged, pBinding);
  ForgetBinding(pBinding);
  pBinding = nullptr;
}

void KFbxTakeNodeContainer::RemoveAllCurveBindings() {
  MakePendingTakes();
  while (mBindings.GetCount() > 0) {
    KFbxCurveBinding* lBinding = mBindings.GetAt(0);
    RemoveCurveBinding(lBinding);
  }
}

void KFbxTakeNodeContainer::RemoveBindingsOf(const KProperty* pProperty) {
  if (!pProperty) return;
  for (int i = mBindings.GetCount() - 1; i >= 0; --i) {
    KFbxCurveBinding* lBinding = mBindings.GetAt(i);
    if (lBinding->mProperty == pProperty) RemoveCurveBinding(lBinding);
  }
}

void KFbxTakeNodeContainer::RemoveBindingsBelow(KFCurveNode* pNode) {
  for (int i = mBindings.GetCount() - 1; i >= 0; --i) {
    KFbxCurveBinding* lBinding = mBindings.GetAt(i);
    if (HoldsCurve(pNode, lBinding->mCurve)) RemoveCurveBinding(lBinding);
  }
}

void OnBoundCurveChanged(KFCurve* pCurve, KFCurveEvent* pEvent, void* pBinding) {
  KFbxCurveBinding* lBinding = static_cast<KFbxCurveBinding*>(pBinding);
  if (!lBinding || !pEvent) return;
  if ((pEvent->mEventType & KFCURVEEVENT_CANDIDATE) && lBinding->mProperty && pCurve) {
    KProperty* lProperty = lBinding->mProperty;
    const float lCurveValue = pCurve->GetValue();
    const double lValue = lCurveValue;
    const int lComponent = lBinding->mComponent;
    const int lCount = CoreComponentCount(lProperty);
    // A component that holds the curve's value at double precision (the
    // float of it is the curve's) is written with its own value: a double
    // does not pass through the curve's float.
    if (lProperty->IsNumeric()) {
      // Ints, bools and enums take the value truncated toward zero.
      if (lComponent == 0) {
        const double lOwn = lProperty->GetDouble();
        lProperty->SetDouble(static_cast<float>(lOwn) == lCurveValue ? lOwn : lValue);
      }
    } else if (lComponent >= 0 && lComponent < lCount && lCount <= 16) {
      double lValues[16];
      if (ReadCoreDoubles(lProperty, lValues, lCount)) {
        if (static_cast<float>(lValues[lComponent]) != lCurveValue) lValues[lComponent] = lValue;
        lProperty->SetAsDouble(lValues, 16);
      }
    }
  }
  if (pEvent->mEventType & KFCURVEEVENT_DESTROY) {
    // The curve is going: no need to leave its callback list (leaving it
    // during the delivery would make the curve skip the next callback).
    lBinding->mCurve = nullptr;
    if (KFbxTakeNodeContainer* lContainer = lBinding->mContainer) {
      lContainer->ForgetBinding(lBinding);
    }
  }
}

}  // namespace zevude_2006_11_1
