#include <cstring>

#include "animation/curvenodes/kfbxtakenode.h"
#include "animation/curves/kfcurve.h"
#include "animation/curvenodes/kfcurvenode.h"
#include "core/engine/kdatatype.h"
#include "core/model/kfbxfieldinterface.h"
#include "scene/document/kfbxtakelookup.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/nodes/kfbxnodeattribute.h"
#include "scene/nodes/kfbxnodeinternal.h"

namespace zevude_2006_11_1 {

namespace {

const char* const kAxes[3] = {"X", "Y", "Z"};
const float kAxisColors[3][3] = {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};
const float kVisibilityColor[3] = {0.75f, 0.0f, 0.0f};

// Layer types of the transform channels ("T" translation, "R" rotation,
// "S" scaling).
enum { kTranslationLayer = 1, kRotationLayer = 2, kScalingLayer = 3 };

bool EqualNoCase(const char* pA, const char* pB) {
  for (;; ++pA, ++pB) {
    char a = *pA, b = *pB;
    if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
    if (b >= 'A' && b <= 'Z') b = static_cast<char>(b - 'A' + 'a');
    if (a != b) return false;
    if (!a) return true;
  }
}

// A new channel node with the data type of pDataTypeName and children "X",
// "Y", "Z" whose new curves hold pDefaults; null when memory runs out.
KFCurveNode* NewVectorChannel(const char* pName, const char* pDataTypeName, int pLayerType,
                              const double pDefaults[3]) {
  KFCurveNode* lNode = KFCurveNodeCreate(pName, FindDataTypeByName(pDataTypeName), pLayerType);
  if (!lNode) return nullptr;
  for (int i = 0; i < 3; ++i) {
    KFCurveNode* lChild = lNode->FindOrCreate(kAxes[i], true);
    if (!lChild || !lChild->GetKFCurve()) continue;
    lChild->GetKFCurve()->SetValue(static_cast<float>(pDefaults[i]));
    lChild->GetKFCurve()->SetColor(kAxisColors[i]);
  }
  return lNode;
}

}  // namespace

bool KFbxNode::StorePendingDefaultTakeChannels(KFbx& pFbx) const {
  const KFbxTakeNode* lTake = GetDefaultTakeNode();
  if (!lTake || !lTake->IsTreePending()) return false;
  // The tree AddTransformChannels would make from the kept values.
  static const char* const kVectors[3] = {"T", "R", "S"};
  const int kLayerTypes[3] = {kTranslationLayer, kRotationLayer, kScalingLayer};
  KFCurveNode::FbxStoreBegin(pFbx, "Channel", "Transform");
  for (int c = 0; c < 3; ++c) {
    KFCurveNode::FbxStoreBegin(pFbx, "Channel", kVectors[c]);
    for (int i = 0; i < 3; ++i) {
      KFCurveNode::FbxStoreKeylessChannel(pFbx, kAxes[i], mDeferredValues[3 * c + i],
                                          kAxisColors[i]);
    }
    KFCurveNode::FbxStoreLayer(pFbx, 0, kLayerTypes[c]);
    KFCurveNode::FbxStoreEnd(pFbx);
  }
  KFCurveNode::FbxStoreEnd(pFbx);
  KFCurveNode::FbxStoreKeylessChannel(pFbx, "Visibility", mDeferredValues[kDeferredVisibility],
                                      kVisibilityColor);
  return true;
}

void KFbxNode::AddDefaultTakeChannels(KFbxTakeNode* pTakeNode) {
  if (!pTakeNode || !pTakeNode->GetKFCurveNode() || !mNodeInternal) return;
  AddTransformChannels(pTakeNode, EqualNoCase(pTakeNode->GetName(), "Default"), nullptr);

  // Every other animatable property gets its node.
  for (int i = 0; i < mNodeInternal->GetPropertyCount(); ++i) {
    // Read without making plugs: the named ones have their channels above.
    if (!(mNodeInternal->GetPropertyDataFlagsAt(i) & kPropertyAnimatable) ||
        IsTransformChannelIndex(mNodeInternal->GetStaticIndexAt(i))) {
      continue;
    }
    if (KProperty* lProperty = mNodeInternal->GetPropertyAt(i)) {
      CreateCurveNodeForProperty(lProperty, pTakeNode);
    }
  }

  if (KFbxNodeAttribute* lAttribute = GetNodeAttribute()) {
    lAttribute->AddDefaultTakeChannels(pTakeNode);
  }
}

bool KFbxNode::IsTransformChannelIndex(int pStaticIndex) {
  return pStaticIndex == KFbxNode_internal::kVisibility ||
         pStaticIndex == KFbxNode_internal::kLclTranslation ||
         pStaticIndex == KFbxNode_internal::kLclRotation ||
         pStaticIndex == KFbxNode_internal::kLclScaling;
}

void KFbxNode::ReadTransformValues(double pOut[]) const {
  // A property taken out of the list reads as its fallback (0, 0, 0 or
  // 1, 1, 1; visibility 1).
  const struct {
    int mIndex;
    double mFallback;
  } kVectors[3] = {{KFbxNode_internal::kLclTranslation, 0.0},
                   {KFbxNode_internal::kLclRotation, 0.0},
                   {KFbxNode_internal::kLclScaling, 1.0}};
  for (int c = 0; c < 3; ++c) {
    if (!mNodeInternal->IsStaticPropertyListed(kVectors[c].mIndex)) {
      for (int i = 0; i < 3; ++i) pOut[3 * c + i] = kVectors[c].mFallback;
      continue;
    }
    const KgeTVector& lValue = mNodeInternal->GetStaticValueAs<KgeTVector>(kVectors[c].mIndex);
    pOut[3 * c] = lValue.x;
    pOut[3 * c + 1] = lValue.y;
    pOut[3 * c + 2] = lValue.z;
  }
  pOut[kDeferredVisibility] =
      mNodeInternal->IsStaticPropertyListed(KFbxNode_internal::kVisibility)
          ? mNodeInternal->VisibilityValue().GetStoredValue()
          : 1.0;
}

bool KFbxNode::DefersDefaultTakeChannels() {
  // The deferred tree holds the transform channels and "Visibility" only:
  // a node with another animatable property or an attribute (none while it
  // is being made) fills its take at once.
  if (!mNodeInternal || GetNodeAttributeCount() > 0) return false;
  const int lCount = mNodeInternal->GetPropertyCount();
  for (int i = 0; i < lCount; ++i) {
    if ((mNodeInternal->GetPropertyDataFlagsAt(i) & kPropertyAnimatable) &&
        !IsTransformChannelIndex(mNodeInternal->GetStaticIndexAt(i))) {
      return false;
    }
  }
  // The values AddDefaultTakeChannels would give the curves now.
  double lValues[kDeferredValueCount];
  ReadTransformValues(lValues);
  for (int i = 0; i < kDeferredValueCount; ++i) mDeferredValues[i] = static_cast<float>(lValues[i]);
  return true;
}

void KFbxNode::MakeDeferredDefaultTakeChannels(KFbxTakeNode* pTakeNode) {
  if (!pTakeNode || !pTakeNode->GetKFCurveNode() || !mNodeInternal) return;
  AddTransformChannels(pTakeNode, pTakeNode == GetDefaultTakeNode(), mDeferredValues);
}

KFbxTakeNodeContainer::EDeferredEffect KFbxNode::WriteDeferredChannel(KFbxProperty& pProperty) {
  if (!mNodeInternal) return eDeferredChanged;
  const char* lName = pProperty.GetName();
  // The node's own transform and visibility properties find their own
  // channels, whose values are kept here as the curves would hold them.
  const struct {
    const char* mName;
    int mIndex;
  } kOwn[4] = {{"Lcl Translation", KFbxNode_internal::kLclTranslation},
               {"Lcl Rotation", KFbxNode_internal::kLclRotation},
               {"Lcl Scaling", KFbxNode_internal::kLclScaling},
               {"Visibility", KFbxNode_internal::kVisibility}};
  // A static handle names one of them by its slot: asking for its core
  // property would make the slot's plug for every property a new node
  // publishes. Any other handle is one of them only when bound to that plug.
  const bool lStatic = pProperty.IsStatic();
  KProperty* lCore = lStatic ? nullptr : pProperty.FindKProperty();
  for (int c = 0; c < 4; ++c) {
    const bool lOwnSlot =
        lStatic ? pProperty.GetStaticIndex() == kOwn[c].mIndex && pProperty.GetFbxObject() == this
                : lCore && lCore == mNodeInternal->PeekStaticProperty(kOwn[c].mIndex);
    if (!lOwnSlot || std::strcmp(lName, kOwn[c].mName) != 0) continue;
    double lValues[16];
    const int lCount = PropertyCurveDefaults(pProperty, lValues);
    if (lCount != (c < 3 ? 3 : 1)) return eDeferredChanged;
    for (int i = 0; i < lCount; ++i) mDeferredValues[3 * c + i] = static_cast<float>(lValues[i]);
    return eDeferredKept;
  }
  // Any other name the channel search would find in the tree ("T", "X",
  // "visibility" ...; a name holding "/" finds nothing there) changes it.
  const char* lChannel = PropertyNameToCurveNodeName(lName);
  if (std::strchr(lChannel, '/')) return eDeferredNone;
  for (const char* lNodeName : {"Transform", "T", "R", "S", "X", "Y", "Z", "Visibility"}) {
    if (EqualNoCase(lChannel, lNodeName)) return eDeferredChanged;
  }
  return eDeferredNone;
}

void KFbxNode::AddTransformChannels(KFbxTakeNode* pTakeNode, bool pBind, const float* pValues) {
  KFCurveNode* lRoot = pTakeNode->GetKFCurveNode();
  // The curve defaults: the kept values, else the properties' values.
  double lDefaults[kDeferredValueCount];
  if (pValues) {
    for (int i = 0; i < kDeferredValueCount; ++i) lDefaults[i] = pValues[i];
  } else {
    ReadTransformValues(lDefaults);
  }

  KFCurveNode* lTransform = KFCurveNodeCreate("Transform", "Transform");
  if (lTransform) {
    struct Channel {
      const char* mName;
      const char* mDataType;
      int mLayerType;
    } const kChannels[3] = {
        {"T", "Lcl Translation", kTranslationLayer},
        {"R", "Lcl Rotation", kRotationLayer},
        {"S", "Lcl Scaling", kScalingLayer},
    };
    for (int c = 0; c < 3; ++c) {
      const Channel& lChannel = kChannels[c];
      KFCurveNode* lNode = NewVectorChannel(lChannel.mName, lChannel.mDataType,
                                            lChannel.mLayerType, lDefaults + 3 * c);
      if (lNode) lTransform->Add(lNode);
    }
  }

  KFCurveNode* lVisibility = KFCurveNodeCreate("Visibility", "Visibility");
  if (lVisibility) {
    KFCurve* lCurve = KFCurveCreate();
    if (lCurve) {
      lCurve->SetValue(static_cast<float>(lDefaults[kDeferredVisibility]));
      lCurve->SetColor(kVisibilityColor);
      lVisibility->SetKFCurve(lCurve);
    }
  }
  if (lTransform) lRoot->Add(lTransform);
  if (lVisibility) lRoot->Add(lVisibility);
  if (pBind) BindTransformChannels(pTakeNode);
}

void KFbxNode::BindTransformChannels(KFbxTakeNode* pTakeNode) {
  if (!pTakeNode || !pTakeNode->GetKFCurveNode() || !mNodeInternal) return;
  KFCurveNode* lRoot = pTakeNode->GetKFCurveNode();
  const struct {
    const char* mPath;
    KProperty* mProperty;
  } kChannels[3] = {{"Transform/T", mNodeInternal->LclTranslation()},
                    {"Transform/R", mNodeInternal->LclRotation()},
                    {"Transform/S", mNodeInternal->LclScaling()}};
  for (const auto& lChannel : kChannels) {
    KFCurveNode* lNode = lRoot->FindByName(lChannel.mPath);
    if (!lNode || !lChannel.mProperty) continue;
    for (int i = 0; i < 3; ++i) {
      KFCurveNode* lChild = lNode->Get(lNode->FindChildIndexByName(kAxes[i]));
      if (lChild && lChild->GetKFCurve()) {
        AddCurveBinding(lChannel.mProperty, i, lChild->GetKFCurve());
      }
    }
  }
  KFCurveNode* lVisibility = lRoot->Get(lRoot->FindChildIndexByName("Visibility"));
  if (lVisibility && lVisibility->GetKFCurve() && mNodeInternal->Visibility()) {
    AddCurveBinding(mNodeInternal->Visibility(), 0, lVisibility->GetKFCurve());
  }
}

bool KFbxNode::SetCurrentTakeNode(const char* pName) {
  return KFbxTakeNodeContainer::SetCurrentTakeNode(pName);
}

bool KFbxNode::SetCurrentTakeNode(int pIndex) {
  return KFbxTakeNodeContainer::SetCurrentTakeNode(pIndex);
}

bool KFbxNode::GetAnimationInterval(KTime& pStart, KTime& pStop) {
  return GetNodeTakeKeySpan(*this, nullptr, pStart, pStop);
}

}  // namespace zevude_2006_11_1
