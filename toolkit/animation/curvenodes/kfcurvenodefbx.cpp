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
#include "core/base/kasciitext.h"
#include "core/base/kcompilersettings.h"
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
ZEVUDE_ALWAYS_INLINE
inline KFCurveNode* ChildOfChannel(KFCurveNode* pParent, const KString& pName) {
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

// How many fields (with those of nested blocks) and how many blocks deep a
// channel's block read in place may hold; a larger one is entered. A
// channel of a node's transform, the largest most files hold, has about 40.
constexpr int kInPlaceFieldMost = 64;
constexpr int kInPlaceDepthMost = 8;

// The node a channel named pName fills under pParent (null: a new root): the
// child ChildOfChannel finds, else a new node added after the children.
// Null, pSkip set, for a channel naming no child of a parent that has a
// curve or when pCreate is false; null, pSkip clear, when memory runs out.
ZEVUDE_ALWAYS_INLINE
inline KFCurveNode* ChannelNode(KFCurveNode* pParent, const KString& pName, bool pCreate, bool& pSkip) {
  pSkip = false;
  KFCurveNode* lNode = pParent ? ChildOfChannel(pParent, pName) : nullptr;
  if (lNode) return lNode;
  if (pParent && (pParent->GetKFCurve() || !pCreate)) {
    pSkip = true;
    return nullptr;
  }
  lNode = new (std::nothrow) KFCurveNode(pName.Buffer(), pName.Buffer(), nullptr, 0, 0);
  if (lNode && pParent && pParent->Add(lNode) < 0) {
    delete lNode;
    return nullptr;
  }
  return lNode;
}

// After pNode, a channel named pName of pParent, is read: a layer's channel
// shares the name record of the base's channel.
ZEVUDE_ALWAYS_INLINE
inline void ShareBaseName(KFCurveNode* pParent, KFCurveNode* pNode, const char* pName) {
  if (!pParent || pNode->GetLayerID() < 1) return;
  KFCurveNode* lOwner = pParent->GetLayerOwner();
  if (!lOwner) return;
  KFCurveNode* lBase = lOwner->Get(lOwner->FindChildIndexByName(pName));
  if (lBase && lBase != pNode) {
    pNode->SetLayerOwner(lBase);
    pNode->SetNameInfo(lBase->GetNameInfo());
  }
}

// FbxRetrieveCurveNodeChannel, the "Channel" fields found through pFields
// when given (the parent's block), else by name.
KFCurveNode* RetrieveChannel(KFbx* pFbx, KFCurveNode* pParent, bool pOnlyDefaults, bool pCreate,
                             bool pColor, ChannelFields* pFields) {
  if (!pFbx) return nullptr;
  for (;;) {
    if (!(pFields ? pFields->Begin(eChannel) : pFbx->FieldReadBegin("Channel"))) return nullptr;
    const KString lName(pFbx->FieldReadString());
    bool lSkip = false;
    KFCurveNode* lNode = ChannelNode(pParent, lName, pCreate, lSkip);
    if (lSkip) {
      // A channel naming no child is skipped with its whole subtree.
      pFbx->FieldReadEnd();
      pColor = false;
      continue;
    }
    if (!lNode) {
      pFbx->FieldReadEnd();
      return nullptr;
    }
    lNode->FbxRetrieve(pFbx, pOnlyDefaults, pCreate, pColor);
    pFbx->FieldReadEnd();
    ShareBaseName(pParent, lNode, lName.Buffer());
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

// The field of kChannelFields a block read in place may hold that pField
// is named exactly (see IsChannelBlockInPlace); -1 for any other name.
int InPlaceFieldOf(const KFbxBlockField& pField) {
  const char* const lName = pField.mName;
  switch (pField.mNameLength) {
    case 3:
      return std::memcmp(lName, "Key", 3) == 0 ? eCurveFirst + eKey : -1;
    case 5:
      return std::memcmp(lName, "Color", 5) == 0 ? eCurveFirst + eColor : -1;
    case 6:
      return std::memcmp(lName, "KeyVer", 6) == 0 ? eCurveFirst + eKeyVer : -1;
    case 7:
      if (std::memcmp(lName, "Default", 7) == 0) return eDefault;
      if (std::memcmp(lName, "Channel", 7) == 0) return eChannel;
      return std::memcmp(lName, "LayerID", 7) == 0 ? eLayerID : -1;
    case 8:
      return std::memcmp(lName, "KeyCount", 8) == 0 ? eCurveFirst + eKeyCount : -1;
    case 9:
      return std::memcmp(lName, "LayerType", 9) == 0 ? eLayerType : -1;
    default:
      return -1;
  }
}

// Whether pField's name is one of kChannelFields without regard to case.
bool IsChannelFieldName(const KFbxBlockField& pField) {
  for (const KFbxFieldName& lName : kChannelFields) {
    if (static_cast<uint32_t>(lName.mLength) == pField.mNameLength &&
        EqualNoCase(pField.mName, lName.mName, pField.mNameLength)) {
      return true;
    }
  }
  return false;
}

// Whether the fields from pFields[pFirst] up to pFields[pEnd] (a channel's
// block read in place), and those of its channels' blocks, are all read in
// place as ReadBlock would read them: named as ReadBlock names them (any
// other field of its names is read through the block's level), without a
// block but for channels, the ints 'I', the keys no text, every channel
// with a block and a name of text without a zero byte, and no colour read
// (pColor).
bool IsChannelBlockInPlace(const KFbxBlockField* pFields, int pFirst, int pEnd, bool pColor) {
  for (int i = pFirst; i < pEnd; i = pFields[i].mNext) {
    const KFbxBlockField& lField = pFields[i];
    const int lWhich = InPlaceFieldOf(lField);
    if (lWhich < 0) {
      // A field ReadBlock never looks at is left, with its block.
      if (IsChannelFieldName(lField)) return false;
      continue;
    }
    if (lWhich == eCurveFirst + eColor) {
      if (pColor) return false;
      continue;
    }
    if (lWhich == eChannel) {
      if (!lField.mBlock || lField.mType != 'S' ||
          std::memchr(lField.mText, 0, lField.mTextLength) ||
          !IsChannelBlockInPlace(pFields, i + 1, lField.mNext, pColor)) {
        return false;
      }
      continue;
    }
    if (lField.mBlock) return false;
    if (lWhich == eCurveFirst + eKey) {
      if (lField.mType == 'S') return false;
    } else if (lWhich != eDefault && lField.mType != 'I' && lField.mValueCount > 0) {
      // An int other than 'I' converts as the level's reads convert it.
      return false;
    }
  }
  return true;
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

ZEVUDE_ALWAYS_INLINE
inline void KFCurveNode::RepairLayerType(KFbx& pFbx) {
  // Layer types of what older files hold.
  const KDataType* lType = GetDataType();
  const char* lName = GetName();
  if ((lType && lType == LclRotationType()) || std::strcmp(lName, "R") == 0) {
    if (mChildren.GetCount() == 3) {
      SetLayerType(eKFCurveNodeLayerRotation, nullptr);
    } else if (mLayerType == eKFCurveNodeLayerRotation) {
      mLayerType = eKFCurveNodeLayerAdditive;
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
  if (mLayerType != 0 && pFbx.GetVersionNumber(0) == 4000) {
    const bool lR = std::strchr(lName, 'R') && std::strcmp(lName, "R") != 0 &&
                    lType && lType == LclRotationType();
    const bool lT = std::strchr(lName, 'T') && std::strcmp(lName, "T") != 0 &&
                    lType && lType == LclTranslationType();
    const bool lS = std::strchr(lName, 'S') && std::strcmp(lName, "S") != 0 &&
                    lType && lType == LclScalingType();
    if (lR || lT || lS) SetLayerType(eKFCurveNodeLayerAdditive, nullptr);
  }
}

bool KFCurveNode::FbxRetrieve(KFbx* pFbx, bool pOnlyDefaults, bool pCreate, bool pColor) {
  if (!pFbx) return false;
  DepthGuard lDepth;
  // A channel without block (or nested too deep) reads as an empty block. A
  // block of the fields ReadFieldsInPlace reads (most channels' blocks) is
  // read where it lies when the file reads blocks so; the others are
  // entered.
  bool lBlock = false;
  if (!lDepth.TooDeep()) {
    lBlock = ReadBlockInPlace(*pFbx, pOnlyDefaults, pCreate, pColor);
    if (!lBlock && pFbx->FieldReadBlockBegin()) {
      ReadBlock(pFbx, pOnlyDefaults, pCreate, pColor);
      pFbx->FieldReadBlockEnd();
      lBlock = true;
    }
  }
  if (!lBlock) {
    mLayerId = 0;
    SetLayerType(eKFCurveNodeLayerAdditive, nullptr);
  }
  RepairLayerType(*pFbx);
  return lBlock;
}

template <typename Read>
bool KFCurveNode::ReadCurve(Read pRead) {
  if (mCurve) {
    mCurve->KeyClear();
    pRead(*mCurve);
    return true;
  }
  KFCurve* lCurve = KFCurveCreate();
  if (!lCurve) return false;
  pRead(*lCurve);
  // A curve read for a node that already has children is dropped.
  if (mChildren.GetCount() == 0) {
    InvalidateTransformCaches(mTransformClock);
    mCurve = WithClock(lCurve);
  } else {
    delete lCurve;
  }
  return true;
}

// Not inline: its fields stay off the frames of the blocks entered, which
// nest as deep as the file's channels. (The helpers both ways of reading
// share are inline in each.)
ZEVUDE_NOINLINE
bool KFCurveNode::ReadBlockInPlace(KFbx& pFbx, bool pOnlyDefaults, bool pCreate, bool pColor) {
  // Every channel read in place must be read, not left as nested too deep.
  if (tRetrieveDepth > kMaxRetrieveDepth - kInPlaceDepthMost) return false;
  KFbxBlockField lFields[kInPlaceFieldMost];
  const int lCount = pFbx.FieldReadBlockFields(lFields, kInPlaceFieldMost, kInPlaceDepthMost);
  if (lCount < 0 || !IsChannelBlockInPlace(lFields, 0, lCount, pColor)) return false;
  pFbx.FieldEndBlockFields();
  ReadFieldsInPlace(pFbx, lFields, 0, lCount, pOnlyDefaults, pCreate);
  return true;
}

void KFCurveNode::ReadFieldsInPlace(KFbx& pFbx, const KFbxBlockField* pFields, int pFirst, int pEnd,
                                  bool pOnlyDefaults, bool pCreate) {
  // The first of each name, as the block's level would select it.
  const KFbxBlockField* lFound[eChannelFieldCount] = {};
  for (int i = pFirst; i < pEnd; i = pFields[i].mNext) {
    const int lWhich = InPlaceFieldOf(pFields[i]);
    if (lWhich >= 0 && !lFound[lWhich]) lFound[lWhich] = &pFields[i];
  }
  // What ReadBlock reads, in its order (the fields it would find absent).
  if (lFound[eDefault]) {
    const KFbxCurveInPlace lCurve{lFound[eDefault], lFound[eCurveFirst + eKeyVer],
                                lFound[eCurveFirst + eKeyCount], lFound[eCurveFirst + eKey]};
    ReadCurve([&](KFCurve& pCurve) { RetrieveCurveInPlace(pCurve, pFbx, pOnlyDefaults, lCurve); });
  }
  mLayerId = lFound[eLayerID] ? lFound[eLayerID]->mInt : 0;
  SetLayerType(lFound[eLayerType] ? lFound[eLayerType]->mInt : 0, nullptr);
  if (!lFound[eChannel]) return;
  for (int i = static_cast<int>(lFound[eChannel] - pFields); i < pEnd; i = pFields[i].mNext) {
    const KFbxBlockField& lField = pFields[i];
    if (InPlaceFieldOf(lField) != eChannel) continue;
    const KString lName(lField.mText, static_cast<int>(lField.mTextLength));
    bool lSkip = false;
    KFCurveNode* lNode = ChannelNode(this, lName, pCreate, lSkip);
    if (lSkip) continue;
    if (!lNode) break;
    {
      DepthGuard lDepth;
      lNode->ReadFieldsInPlace(pFbx, pFields, i + 1, lField.mNext, pOnlyDefaults, pCreate);
      lNode->RepairLayerType(pFbx);
    }
    ShareBaseName(this, lNode, lName.Buffer());
  }
}

void KFCurveNode::ReadBlock(KFbx* pFbx, bool pOnlyDefaults, bool pCreate, bool pColor) {
  ChannelFields lFields(*pFbx, kChannelFields);
  const char* lUserName = lFields.ReadString(eUserName, "");
  if (lUserName[0] != '\0') SetUserName(lUserName);

  // The curve: its fields follow "Default", whose value it holds.
  if (lFields.Begin(eDefault)) {
    const KFbxFoundNames lCurveFields = lFields.From(eCurveFirst);
    const bool lRead = ReadCurve([&](KFCurve& pCurve) {
      RetrieveCurve(pCurve, *pFbx, pOnlyDefaults, pColor, lCurveFields);
    });
    if (!lRead) pFbx->FieldReadEnd();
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
