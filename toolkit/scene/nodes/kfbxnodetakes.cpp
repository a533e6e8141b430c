/*
 * Builds the default animation channels of a take: a "Transform" node holding T, R and S, each
 * with X, Y and Z curves, and a "Visibility" node with one curve. Starting values come from the
 * node's properties or from an array of kept values, and pass through one flat array with
 * translation first, then rotation, then scaling, with visibility in its own slot. Binding then
 * ties the curves to the properties. It finds them by name from the take's root, so the channels
 * must be built and attached first. Other animatable properties and the node attribute add their
 * own channels afterwards.
 */
#include "animation/curvenodes/kfbxtakenode.h"
#include "animation/curves/kfcurve.h"
#include "animation/curvenodes/kfcurvenode.h"
#include "core/base/kasciitext.h"
#include "core/engine/kdatatype.h"
#include "core/model/kfbxfieldinterface.h"
#include "scene/document/kfbxtakelookup.h"
#include "scene/internal/kfbxnodechannels.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/nodes/kfbxnodeattribute.h"
#include "scene/nodes/kfbxnodedeferredtake.h"
#include "scene/nodes/kfbxnodeinternal.h"

namespace zevude_2006_11_1 {

using namespace kfbxnode_internal;

namespace {

// The built-in data types of the default channels ("Lcl Translation",
// "Lcl Rotation", "Lcl Scaling", "Visibility" by index), found once in the
// core's table: a built-in name always finds the same type.
constexpr int kVisibilityType = 3;
KDataType* ChannelType(int pIndex) {
  static KDataType* const sTypes[4] = {
      FindDataTypeByName("Lcl Translation"), FindDataTypeByName("Lcl Rotation"),
      FindDataTypeByName("Lcl Scaling"), FindDataTypeByName("Visibility")};
  // The index is not checked and must be 0 to 3.
  return sTypes[pIndex];
}

// A new channel node with the data type pDataType and children "X", "Y",
// "Z" whose new curves hold pDefaults; null when memory runs out.
KFCurveNode* NewVectorChannel(const char* pName, KDataType* pDataType, int pLayerType,
                              const double pDefaults[3]) {
  KFCurveNode* lNode = KFCurveNodeCreate(pName, pDataType, pLayerType);
  if (!lNode) return nullptr;
  for (int i = 0; i < 3; ++i) {
    KFCurveNode* lChild = lNode->FindOrCreate(kAxes[i], true);
    // An axis whose child or curve could not be made is skipped, so the returned node may have
    // fewer than three usable curves.
    if (!lChild || !lChild->GetKFCurve()) continue;
    lChild->GetKFCurve()->SetValue(static_cast<float>(pDefaults[i]));
    lChild->GetKFCurve()->SetColor(kAxisColors[i]);
  }
  return lNode;
}

}  // namespace

void KFbxNode::AddDefaultTakeChannels(KFbxTakeNode* pTakeNode) {
  // AddTransformChannels uses the root and the implementation object without checking them, so
  // this test has to come first.
  if (!pTakeNode || !pTakeNode->GetKFCurveNode() || !mNodeInternal) return;
  // Only a take named "Default", in any letter case, has its curves bound to the properties. The
  // null last argument makes the curve values come from the properties.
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

  // The attribute keeps its own properties, so it is asked to add channels for them to the same
  // take.
  if (KFbxNodeAttribute* lAttribute = GetNodeAttribute()) {
    lAttribute->AddDefaultTakeChannels(pTakeNode);
  }
}

// Tells the four properties already served by AddTransformChannels from the rest. Without this
// test the loop above would ask for a second curve node for each of them.
bool KFbxNode::IsTransformChannelIndex(int pStaticIndex) {
  return pStaticIndex == KFbxNode_internal::kVisibility ||
         pStaticIndex == KFbxNode_internal::kLclTranslation ||
         pStaticIndex == KFbxNode_internal::kLclRotation ||
         pStaticIndex == KFbxNode_internal::kLclScaling;
}

// Fills the flat value array: component i of vector c goes to 3 * c + i, so scaling Y lands at 3 *
// 2 + 1 = 7. The implementation object must exist, and pOut needs room for kValueCount values.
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
    // Listing is checked before the value is read, and a missing vector fills all three of its
    // slots with the fallback.
    if (!mNodeInternal->IsStaticPropertyListed(kVectors[c].mIndex)) {
      for (int i = 0; i < 3; ++i) pOut[3 * c + i] = kVectors[c].mFallback;
      continue;
    }
    const KgeTVector& lValue = mNodeInternal->GetStaticValueAs<KgeTVector>(kVectors[c].mIndex);
    pOut[3 * c] = lValue.x;
    pOut[3 * c + 1] = lValue.y;
    pOut[3 * c + 2] = lValue.z;
  }
  pOut[KFbxNodeDeferredTake::kVisibility] =
      mNodeInternal->IsStaticPropertyListed(KFbxNode_internal::kVisibility)
          ? mNodeInternal->VisibilityValue().GetStoredValue()
          : 1.0;
}

void KFbxNode::AddTransformChannels(KFbxTakeNode* pTakeNode, bool pBind, const float* pValues) {
  KFCurveNode* lRoot = pTakeNode->GetKFCurveNode();
  // The curve defaults: the kept values, else the properties' values.
  double lDefaults[KFbxNodeDeferredTake::kValueCount];
  if (pValues) {
    // Kept values arrive as floats, and pValues must hold kValueCount of them.
    for (int i = 0; i < KFbxNodeDeferredTake::kValueCount; ++i) lDefaults[i] = pValues[i];
  } else {
    ReadTransformValues(lDefaults);
  }

  KFCurveNode* lTransform = KFCurveNodeCreate("Transform", "Transform");
  if (lTransform) {
    struct Channel {
      const char* mName;
      int mLayerType;
    } const kChannels[3] = {
        {"T", kTranslationLayer},
        {"R", kRotationLayer},
        {"S", kScalingLayer},
    };
    // The index c picks the name, the data type and the defaults together, so kChannels must stay
    // in the order T, R, S. For R, c is 1: the type is "Lcl Rotation" and the defaults start at
    // slot 3.
    for (int c = 0; c < 3; ++c) {
      const Channel& lChannel = kChannels[c];
      KFCurveNode* lNode = NewVectorChannel(lChannel.mName, ChannelType(c),
                                            lChannel.mLayerType, lDefaults + 3 * c);
      if (lNode) lTransform->Add(lNode);
    }
  }

  KFCurveNode* lVisibility = KFCurveNodeCreate("Visibility", ChannelType(kVisibilityType));
  if (lVisibility) {
    // Visibility is a single number, so its curve sits directly on the node instead of on axis
    // children. If no curve can be made, the node is still added without one.
    KFCurve* lCurve = KFCurveCreate();
    if (lCurve) {
      lCurve->SetValue(static_cast<float>(lDefaults[KFbxNodeDeferredTake::kVisibility]));
      lCurve->SetColor(kVisibilityColor);
      lVisibility->SetKFCurve(lCurve);
    }
  }
  if (lTransform) lRoot->Add(lTransform);
  if (lVisibility) lRoot->Add(lVisibility);
  // Binding must follow the two Add calls, because it looks the channels up from the root.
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
    // A channel absent from the take, or a property the node no longer offers, is passed over
    // while the others are still bound.
    if (!lNode || !lChannel.mProperty) continue;
    for (int i = 0; i < 3; ++i) {
      KFCurveNode* lChild = lNode->Get(lNode->FindChildIndexByName(kAxes[i]));
      if (lChild && lChild->GetKFCurve()) {
        // The second argument is the component the curve drives: 0 for X, 1 for Y, 2 for Z.
        // Visibility has one component and uses 0.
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
  // The class name in front is needed: an unqualified call would pick this same method and recurse
  // without end.
  return KFbxTakeNodeContainer::SetCurrentTakeNode(pName);
}

bool KFbxNode::SetCurrentTakeNode(int pIndex) {
  return KFbxTakeNodeContainer::SetCurrentTakeNode(pIndex);
}

bool KFbxNode::GetAnimationInterval(KTime& pStart, KTime& pStop) {
  return GetNodeTakeKeySpan(*this, nullptr, pStart, pStop);
}

}  // namespace zevude_2006_11_1
