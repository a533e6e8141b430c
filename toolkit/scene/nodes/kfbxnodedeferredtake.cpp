#include "scene/nodes/kfbxnodedeferredtake.h"

#include <cstring>

#include "animation/curvenodes/kfbxtakenode.h"
#include "core/base/kasciitext.h"
#include "core/model/kfbxfieldinterface.h"
#include "scene/internal/kfbxnodechannels.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/nodes/kfbxnodeinternal.h"

namespace zevude_2006_11_1 {

using namespace kfbxnode_internal;

bool GetPendingTransformValues(const KFbxNode& pNode, const KFbxTakeNode* pTake, double pOut[9]) {
  if (!pTake || !pTake->IsTreePending()) return false;
  for (int i = 0; i < 9; ++i) pOut[i] = pNode.GetDeferredTake().GetValue(i);
  return true;
}

bool KFbxNode::DefersDefaultTakeChannels() {
  // The deferred tree holds the transform channels and "Visibility" only:
  // a node with another animatable property or an attribute (none while it
  // is being made) fills its take at once.
  if (!mNodeInternal || GetNodeAttributeCount() > 0) return false;
  const int lCount = mNodeInternal->GetPropertyCount();
  int lFirst = 0;
  // With every static property listed (a node being made), list index and
  // layout index agree: each slot's flags are read from its plug when made,
  // else from the layout, without the per-index look-ups. Of the slots
  // without a plug only the layout's animatable ones count; the made plugs
  // (few) carry their own flags.
  const KPropertyLayout* lLayout = mNodeInternal->GetPropertyLayout();
  const int lStatics = mNodeInternal->GetStaticPropertyCount();
  if (lLayout && mNodeInternal->GetStaticListCount() == lStatics) {
    for (const int32_t lSlot : lLayout->GetAnimatable()) {
      if (!IsTransformChannelIndex(lSlot) && !mNodeInternal->PeekStaticProperty(lSlot)) {
        return false;
      }
    }
    if (mNodeInternal->HasStaticPlugs()) {
      for (int lSlot = 0; lSlot < lStatics; ++lSlot) {
        const KProperty* lPlug = mNodeInternal->PeekStaticProperty(lSlot);
        if (lPlug && (lPlug->GetData().mFlags & kPropertyAnimatable) &&
            !IsTransformChannelIndex(lSlot)) {
          return false;
        }
      }
    }
    lFirst = lStatics;
  }
  for (int i = lFirst; i < lCount; ++i) {
    if ((mNodeInternal->GetPropertyDataFlagsAt(i) & kPropertyAnimatable) &&
        !IsTransformChannelIndex(mNodeInternal->GetStaticIndexAt(i))) {
      return false;
    }
  }
  // The values AddDefaultTakeChannels would give the curves now.
  double lValues[KFbxNodeDeferredTake::kValueCount];
  ReadTransformValues(lValues);
  mDeferredTake.SetValues(0, lValues, KFbxNodeDeferredTake::kValueCount);
  return true;
}

void KFbxNode::MakeDeferredDefaultTakeChannels(KFbxTakeNode* pTakeNode) {
  if (!pTakeNode || !pTakeNode->GetKFCurveNode() || !mNodeInternal) return;
  AddTransformChannels(pTakeNode, pTakeNode == GetDefaultTakeNode(), mDeferredTake.GetValues());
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
    mDeferredTake.SetValues(3 * c, lValues, lCount);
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

}  // namespace zevude_2006_11_1
