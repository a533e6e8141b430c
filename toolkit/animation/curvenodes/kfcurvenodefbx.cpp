// Curve nodes in FBX files: one "Channel" field per node, its value the
// node's name, its block holding "UserName", "TimeWarpID", the curve's
// fields, the children, "LayerID", "LayerType" and the next layer as
// "LayerChannel".
#include <cstring>
#include <new>

#include "animation/internal/kfbxblocknames.h"
#include "animation/internal/kfcurvefbxfields.h"
#include "animation/internal/kfcurvenodeutil.h"
#include "animation/curves/kfcurve.h"
#include "animation/curvenodes/kfcurvenode.h"
#include "animation/curves/kfcurveoptions.h"
#include "core/base/ktransformcache.h"
#include "core/model/kfbxfieldinterface.h"

namespace zevude_2006_11_1 {

using namespace kfcurvenode_internal;
using namespace kfcurvefbx_internal;

namespace {

// The fields of a channel's block its node reads: "Default" and the
// curve's fields after it first (what most blocks hold), then the node's
// own.
enum EChannelField {
  eDefault,
  eCurveFirst,
  eChannel = eCurveFirst + eCurveFieldCount,
  eLayerType,
  eUserName,
  eLayerID,
  eLayerChannel,
  eTimeWarpID,
  eChannelFieldCount
};
constexpr KFbxFieldName kChannelFields[eChannelFieldCount] = {
    FieldName("Default"),
    kCurveFields[eKeyVer],
    kCurveFields[eKeyCount],
    kCurveFields[eKey],
    kCurveFields[eColor],
    kCurveFields[ePreExtrapolation],
    kCurveFields[ePostExtrapolation],
    FieldName("Channel"),
    FieldName("LayerType"),
    FieldName("UserName"),
    FieldName("LayerID"),
    FieldName("LayerChannel"),
    FieldName("TimeWarpID")};
static_assert(eCurveFieldCount == 6, "every curve field has its place above");
using ChannelFields = KFbxBlockNames<eChannelFieldCount>;

// How deep channels and layers may nest in what is read; deeper blocks are
// left unread (a sound tree is a handful of levels deep). The depth is that
// of the read running on this thread: reads on other threads nest on their
// own.
constexpr int kMaxRetrieveDepth = 128;
thread_local int tRetrieveDepth = 0;

struct DepthGuard {
  DepthGuard() { ++tRetrieveDepth; }
  ~DepthGuard() { --tRetrieveDepth; }
  bool TooDeep() const { return tRetrieveDepth > kMaxRetrieveDepth; }
};

void WriteIntField(KFbx* pFbx, const char* pName, int pValue) {
  pFbx->FieldWriteBegin(pName);
  pFbx->FieldWriteInt(pValue);
  pFbx->FieldWriteEnd();
}

// The child of pParent a channel named pName fills: "T", "R", "S" by data
// type, then by name (ignoring case), then by the name before a " (...)"
// note with at most two blanks before the "(". Null when none.
KFCurveNode* ChildOfChannel(KFCurveNode* pParent, const KString& pName) {
  const char* lName = pName.Buffer();
  if (lName[0] != '\0' && lName[1] == '\0') {
    KDataType* lType = lName[0] == 'T'   ? LclTranslationType()
                       : lName[0] == 'R' ? LclRotationType()
                       : lName[0] == 'S' ? LclScalingType()
                                         : nullptr;
    if (KFCurveNode* lChild = lType ? pParent->FindChildByDataType(lType) : nullptr) return lChild;
  }
  if (KFCurveNode* lChild = pParent->Get(pParent->FindChildIndexByName(lName))) return lChild;
  const char* lOpen = std::strchr(lName, '(');
  if (!lOpen) return nullptr;
  int lLength = static_cast<int>(lOpen - lName);
  for (int i = 0; i < 2 && lLength > 0 && lName[lLength - 1] == ' '; ++i) --lLength;
  const KString lShort(lName, lLength);
  return pParent->Get(pParent->FindChildIndexByName(lShort.Buffer()));
}

// Whether pName holds pPart (of more than one letter): a name of one letter
// ("X", "T") never does.
bool HasPart(const char* pName, const char* pPart) {
  return pName[0] != '\0' && pName[1] != '\0' && std::strstr(pName, pPart);
}

bool IsAxisName(const char* pName) {
  return std::strcmp(pName, "X") == 0 || std::strcmp(pName, "Y") == 0 ||
         std::strcmp(pName, "Z") == 0;
}

}  // namespace

// --- store ----------------------------------------------------------------------------------

void KFCurveNode::FbxStoreBegin(KFbx& pFbx, const char* pFieldName, const char* pName) {
  pFbx.FieldWriteBegin(pFieldName ? pFieldName : "Channel");
  pFbx.FieldWriteString(pName);
  pFbx.FieldWriteBlockBegin();
}

void KFCurveNode::FbxStoreEnd(KFbx& pFbx) {
  pFbx.FieldWriteBlockEnd();
  pFbx.FieldWriteEnd();
}

void KFCurveNode::FbxStoreLayer(KFbx& pFbx, int pLayerId, int pLayerType) {
  if (pLayerId != 0) WriteIntField(&pFbx, "LayerID", pLayerId);
  if (pLayerType != 0) WriteIntField(&pFbx, "LayerType", pLayerType);
}

void KFCurveNode::FbxStoreKeylessChannel(KFbx& pFbx, const char* pName, float pDefault,
                                         const float* pColor) {
  FbxStoreBegin(pFbx, "Channel", pName);
  KFCurve::FbxStoreKeyless(pFbx, pDefault, pColor);
  FbxStoreEnd(pFbx);
}

bool KFCurveNode::FbxStore(KFbx* pFbx, bool pOnlyDefaults, bool pShortName, bool pNoUserName,
                           const char* pFieldName, bool pColor, bool pDerivativeForm) {
  if (!pFbx) return false;
  const char* lValue = GetName();
  if (pShortName) {
    const KDataType* lType = GetDataType();
    if (lType && lType == LclTranslationType()) lValue = "T";
    if (lType && lType == LclRotationType()) lValue = "R";
    if (lType && lType == LclScalingType()) lValue = "S";
  }
  FbxStoreBegin(*pFbx, pFieldName, lValue);
  if (!pNoUserName && std::strcmp(GetUserName(), GetName()) != 0) {
    pFbx->FieldWriteBegin("UserName");
    pFbx->FieldWriteString(GetUserName());
    pFbx->FieldWriteEnd();
  }
  int lWarpId = 0;
  if (mTimeWarp && FindTimeWarpId(mTimeWarp, lWarpId)) WriteIntField(pFbx, "TimeWarpID", lWarpId);
  if (mCurve) mCurve->FbxStore(pFbx, pOnlyDefaults, pColor, pDerivativeForm);
  for (int i = 0; i < mChildren.GetCount(); ++i) {
    mChildren.GetAt(i)->FbxStore(pFbx, pOnlyDefaults, pShortName, pNoUserName, "Channel", pColor,
                                 pDerivativeForm);
  }
  FbxStoreLayer(*pFbx, mLayerId, mLayerType);
  if (mNextLayer && !pOnlyDefaults) {
    mNextLayer->FbxStore(pFbx, false, pShortName, pNoUserName, "LayerChannel", false,
                         pDerivativeForm);
  }
  FbxStoreEnd(*pFbx);
  return true;
}

// --- retrieve -------------------------------------------------------------------------------

namespace {

// FbxRetrieveCurveNodeChannel, the "Channel" fields found through pFields
// when given (the parent's block), else by name.
KFCurveNode* RetrieveChannel(KFbx* pFbx, KFCurveNode* pParent, bool pOnlyDefaults, bool pCreate,
                             bool pColor, ChannelFields* pFields) {
  if (!pFbx) return nullptr;
  for (;;) {
    if (!(pFields ? pFields->Begin(eChannel) : pFbx->FieldReadBegin("Channel"))) return nullptr;
    const KString lName(pFbx->FieldReadString());
    KFCurveNode* lNode = pParent ? ChildOfChannel(pParent, lName) : nullptr;
    if (!lNode && pParent && (pParent->GetKFCurve() || !pCreate)) {
      // A channel naming no child is skipped with its whole subtree.
      pFbx->FieldReadEnd();
      pColor = false;
      continue;
    }
    if (!lNode) {
      lNode = new (std::nothrow) KFCurveNode(lName.Buffer(), lName.Buffer(), nullptr, 0, 0);
      if (!lNode) {
        pFbx->FieldReadEnd();
        return nullptr;
      }
      if (pParent && pParent->Add(lNode) < 0) {
        delete lNode;
        pFbx->FieldReadEnd();
        return nullptr;
      }
    }
    lNode->FbxRetrieve(pFbx, pOnlyDefaults, pCreate, pColor);
    pFbx->FieldReadEnd();
    // A layer's channel shares the name record of the base's channel.
    if (pParent && lNode->GetLayerID() >= 1) {
      if (KFCurveNode* lOwner = pParent->GetLayerOwner()) {
        if (KFCurveNode* lBase = lOwner->Get(lOwner->FindChildIndexByName(lName.Buffer()))) {
          if (lBase != lNode) {
            lNode->SetLayerOwner(lBase);
            lNode->SetNameInfo(lBase->GetNameInfo());
          }
        }
      }
    }
    return lNode;
  }
}

// FbxRetrieveLayerChannel, the field found through pFields when given.
KFCurveNode* RetrieveLayerChannel(KFbx* pFbx, KFCurveNode* pNode, bool pOnlyDefaults,
                                  ChannelFields* pFields) {
  if (!pFbx || !pNode) return nullptr;
  if (!(pFields ? pFields->Begin(eLayerChannel) : pFbx->FieldReadBegin("LayerChannel"))) {
    return nullptr;
  }
  KFCurveNode* lLayer = KFCurveNodeCreateFromTemplate(pNode);
  if (!lLayer) {
    pFbx->FieldReadEnd();
    return nullptr;
  }
  // A layer read again replaces the one the node had.
  pNode->SetNextLayer(lLayer, true);
  lLayer->SetLayerOwner(pNode->GetLayerOwner());
  lLayer->FbxRetrieve(pFbx, pOnlyDefaults, true, false);
  pFbx->FieldReadEnd();
  return lLayer;
}

}  // namespace

KFCurveNode* FbxRetrieveCurveNodeChannel(KFbx* pFbx, KFCurveNode* pParent, bool pOnlyDefaults,
                                         bool pCreate, bool pColor) {
  return RetrieveChannel(pFbx, pParent, pOnlyDefaults, pCreate, pColor, nullptr);
}

KFCurveNode* FbxRetrieveCurveNode(KFbx* pFbx, bool pOnlyDefaults, bool pColor) {
  return FbxRetrieveCurveNodeChannel(pFbx, nullptr, pOnlyDefaults, true, pColor);
}

KFCurveNode* FbxRetrieveLayerChannel(KFbx* pFbx, KFCurveNode* pNode, bool pOnlyDefaults) {
  return RetrieveLayerChannel(pFbx, pNode, pOnlyDefaults, nullptr);
}

bool KFCurveNode::FbxRetrieve(KFbx* pFbx, bool pOnlyDefaults, bool pCreate, bool pColor) {
  if (!pFbx) return false;
  DepthGuard lDepth;
  // A channel without block (or nested too deep) reads as an empty block.
  const bool lBlock = !lDepth.TooDeep() && pFbx->FieldReadBlockBegin();
  if (!lBlock) {
    mLayerId = 0;
    SetLayerType(eKFCurveNodeLayerPlain, nullptr);
  } else {
    ReadBlock(pFbx, pOnlyDefaults, pCreate, pColor);
    pFbx->FieldReadBlockEnd();
  }

  // Layer types of what older files hold.
  const KDataType* lType = GetDataType();
  const char* lName = GetName();
  if ((lType && lType == LclRotationType()) || std::strcmp(lName, "R") == 0) {
    if (mChildren.GetCount() == 3) {
      SetLayerType(eKFCurveNodeLayerRotation, nullptr);
    } else if (mLayerType == eKFCurveNodeLayerRotation) {
      mLayerType = eKFCurveNodeLayerPlain;
    }
  }
  if ((lType && lType == LclTranslationType()) || std::strcmp(lName, "T") == 0 ||
      HasPart(lName, "Translation")) {
    SetLayerType(eKFCurveNodeLayerTranslation, nullptr);
  }
  if ((lType && lType == LclScalingType()) || std::strcmp(lName, "S") == 0 ||
      HasPart(lName, "Scaling")) {
    SetLayerType(eKFCurveNodeLayerScaling, nullptr);
  }
  if (pFbx->GetVersionNumber(0) == 4000 && mLayerType != 0) {
    const bool lR = std::strchr(lName, 'R') && std::strcmp(lName, "R") != 0 &&
                    lType && lType == LclRotationType();
    const bool lT = std::strchr(lName, 'T') && std::strcmp(lName, "T") != 0 &&
                    lType && lType == LclTranslationType();
    const bool lS = std::strchr(lName, 'S') && std::strcmp(lName, "S") != 0 &&
                    lType && lType == LclScalingType();
    if (lR || lT || lS) SetLayerType(eKFCurveNodeLayerPlain, nullptr);
  }
  return lBlock;
}

void KFCurveNode::ReadBlock(KFbx* pFbx, bool pOnlyDefaults, bool pCreate, bool pColor) {
  ChannelFields lFields(*pFbx, kChannelFields);
  const char* lUserName = lFields.ReadString(eUserName, "");
  if (lUserName[0] != '\0') SetUserName(lUserName);

  // The curve: its fields follow "Default", whose value it holds.
  if (lFields.Begin(eDefault)) {
    const KFbxFoundNames lCurveFields = lFields.From(eCurveFirst);
    if (mCurve) {
      mCurve->KeyClear();
      RetrieveCurve(*mCurve, *pFbx, pOnlyDefaults, pColor, lCurveFields);
    } else if (KFCurve* lCurve = KFCurveCreate()) {
      RetrieveCurve(*lCurve, *pFbx, pOnlyDefaults, pColor, lCurveFields);
      // A curve read for a node that already has children is dropped.
      if (mChildren.GetCount() == 0) {
        InvalidateTransformCaches(mTransformClock);
        mCurve = WithClock(lCurve);
      } else {
        delete lCurve;
      }
    } else {
      pFbx->FieldReadEnd();
    }
  }

  mLayerId = lFields.ReadInt(eLayerID, 0);
  SetLayerType(lFields.ReadInt(eLayerType, 0), nullptr);

  while (RetrieveChannel(pFbx, this, pOnlyDefaults, pCreate, pColor, &lFields)) {
  }
  RetrieveLayerChannel(pFbx, this, pOnlyDefaults, &lFields);

  const int lWarpId = lFields.ReadInt(eTimeWarpID, 0);
  if (lWarpId != 0) {
    if (KFCurveNode* lWarp = FindTimeWarpById(lWarpId)) {
      // A warp stored on an axis of a base node belongs to the node above.
      const bool lOnParent = mParent && mLayerId == 0 && IsAxisName(GetName());
      (lOnParent ? mParent : this)->SetTimeWarp(lWarp);
    }
  }
}

}  // namespace zevude_2006_11_1
