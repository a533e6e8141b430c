// Names, name spaces and full names of core objects.
#include <new>
#include <unordered_set>

#include "core/engine/knamespace.h"
#include "core/engine/kobject.h"

namespace zevude_2006_11_1 {

namespace {

const char* Text(const KString* pString) { return pString ? pString->Buffer() : ""; }
const char* SafeText(const char* pText) { return pText ? pText : ""; }

// A null field, a null text and an empty text all compare as equal.
bool Equals(const KString* pString, const char* pText) {
  return KString(Text(pString)) == SafeText(pText);
}

// Name fields exist only while they hold text.
void Store(KString*& pField, const char* pText) {
  // Empty text frees the field, so null is the one form of no text. If the allocation below fails,
  // the field stays null and reads as empty.
  if (!pText || !*pText) {
    delete pField;
    pField = nullptr;
    return;
  }
  if (pField) {
    *pField = pText;
  } else {
    pField = new (std::nothrow) KString(pText);
  }
}

bool IsBlank(const char* pText) {
  for (; *pText; ++pText) {
    if (*pText != ' ' && *pText != '\t') return false;
  }
  return true;
}

}  // namespace

// Marks pObject's subtree walk as running while it lives; a walk that meets
// an object whose walk runs already (a hierarchy that loops) does not enter
// it again. The mark is the object's own, so walks of other managers'
// objects never meet it.
class KObject::NameWalkGuard {
 public:
  explicit NameWalkGuard(KObject* pObject)
      : mObject(pObject), mEntered(!pObject->mNameWalkRunning) {
    // Set even when it was set already; mEntered remembers who set it first, so an inner guard on
    // the same object leaves the mark for the outer one to clear.
    mObject->mNameWalkRunning = true;
  }
  ~NameWalkGuard() {
    if (mEntered) mObject->mNameWalkRunning = false;
  }
  bool Entered() const { return mEntered; }
  NameWalkGuard(const NameWalkGuard&) = delete;
  NameWalkGuard& operator=(const NameWalkGuard&) = delete;

 private:
  KObject* mObject;
  bool mEntered;
};

// With this answer an object has no hierarchy: GetHierarchyParent gives null and ForEachChild
// visits nothing. A type id from an override turns both on.
int32_t KObject::GetHierarchyTypeId() const { return kPlugTypeNone; }

const char* KObject::GetName() const { return Text(mName); }

const char* KObject::GetNameSpace() const { return Text(mNameSpace); }

const char* KObject::GetInitialNameSpace() const { return Text(mInitialNameSpace); }

KObject* KObject::GetHierarchyParent() const {
  const int32_t lType = GetHierarchyTypeId();
  if (lType == kPlugTypeNone) return nullptr;
  auto* lSelf = const_cast<KObject*>(this);
  for (int i = 0; i < lSelf->GetDstCount(); ++i) {
    KPlug* lDst = lSelf->GetDstAt(i);
    // The first destination plug of the hierarchy type decides; later ones are not looked at.
    if (lDst->IsPlugTypeOf(lType)) return KPlugToKObject(lDst);
  }
  return nullptr;
}

template <typename F>
void KObject::ForEachChild(F pFunction) {
  const int32_t lType = GetHierarchyTypeId();
  if (lType == kPlugTypeNone) return;
  // The count is read anew on each turn, so a source list that shrinks during pFunction is not
  // overrun.
  for (int i = 0; i < GetSrcCount(); ++i) {
    KPlug* lSrc = GetSrcAt(i);
    if (!lSrc->IsPlugTypeOf(lType)) continue;
    if (KObject* lChild = KPlugToKObject(lSrc)) pFunction(lChild);
  }
}

namespace {

// The name spaces of pChain (an object, then its parents upward) joined from
// the top down.
KString JoinChainNameSpaces(const KObject* const* pChain, int pCount) {
  // The outermost object is last in pChain, so the join starts there and works down to index 0.
  // The chain must hold at least one object.
  KString lPath(pChain[pCount - 1]->GetNameSpace());
  for (int i = pCount - 2; i >= 0; --i) {
    KString lJoined;
    JoinNameSpace(lJoined, lPath.Buffer(), pChain[i]->GetNameSpace());
    lPath = lJoined;
  }
  return lPath;
}

}  // namespace

KString KObject::GetNameSpacePath() const {
  // Parents first: collect the chain upward, then join from the top down.
  // Short chains (all real ones) are kept on the stack, each object checked
  // against those before it; a longer one takes the walk with a set below.
  const int kShortChain = 16;
  const KObject* lShort[kShortChain];
  int lLength = 0;
  const KObject* lNext = this;
  while (lNext && lLength < kShortChain) {
    bool lSeen = false;
    for (int i = 0; i < lLength && !lSeen; ++i) lSeen = lShort[i] == lNext;
    if (lSeen) {
      // A repeated object ends the chain as a missing parent would, so a loop yields the path of
      // its distinct objects.
      lNext = nullptr;
      break;
    }
    lShort[lLength++] = lNext;
    lNext = lNext->GetHierarchyParent();
  }
  // lNext is still set here only when 16 objects were collected and another parent follows; a
  // chain of exactly 16 ends here.
  if (!lNext) return JoinChainNameSpaces(lShort, lLength);
  KTypedArray<const KObject*> lChain;
  std::unordered_set<const KObject*> lSeen;
  // Starts again from this object, since the set has to know the whole chain to notice a loop.
  for (const KObject* lObject = this; lObject && lSeen.insert(lObject).second;
       lObject = lObject->GetHierarchyParent()) {
    lChain.Add(lObject);
  }
  return JoinChainNameSpaces(lChain.GetArray(), lChain.GetCount());
}

// The text returned belongs to the object and lasts until the field behind it is stored again. The
// short form is composed on each call; the form with the name space is kept until
// InvalidateFullName marks it.
const char* KObject::GetFullName(bool pWithNameSpace) {
  if (!pWithNameSpace) {
    KString lShort;
    ComposeFullName(lShort, GetPlugClassText(), "", GetName());
    Store(mShortFullName, lShort.Buffer());
    return Text(mShortFullName);
  }
  // An empty full name is stored as null and is therefore composed again on each call, as is one
  // whose allocation failed.
  if (mFullNameDirty || !mFullName) {
    KString lFull;
    const KString lPath = GetNameSpacePath();
    ComposeFullName(lFull, GetPlugClassText(), lPath.Buffer(), GetName());
    Store(mFullName, lFull.Buffer());
    mFullNameDirty = false;
  }
  return Text(mFullName);
}

void KObject::InvalidateFullName(bool pRecursive) {
  mFullNameDirty = true;
  // A new name does not touch the children, whose full names contain only the name spaces above
  // them. A new name space does, so those callers pass true.
  if (!pRecursive) return;
  NameWalkGuard lGuard(this);
  if (!lGuard.Entered()) return;
  ForEachChild([](KObject* pChild) { pChild->InvalidateFullName(true); });
}

void KObject::SendNameSpaceChanged() {
  NameWalkGuard lGuard(this);
  if (!lGuard.Entered()) return;
  // The object reports before its children do, so listeners hear of the change from the top down.
  SendObjectEvent(nullptr, eObjectEventNameSpaceChanged, this);
  ForEachChild([](KObject* pChild) { pChild->SendNameSpaceChanged(); });
}

void KObject::SetName(const char* pName) {
  // A copy, because pName may be the text of mName itself, which Store replaces below.
  const KString lNew(SafeText(pName));
  if (Equals(mName, lNew.Buffer())) return;
  const KString lOld(GetName());
  Broadcast(eBroadcastNameSetting, lNew.Buffer());
  SendObjectEvent(nullptr, eObjectEventNameChanging, this, lNew.Buffer(), lOld.Buffer());
  Store(mName, lNew.Buffer());
  // Comes before the closing announcements, so that a listener asking for the full name gets the
  // new one.
  InvalidateFullName(false);
  Broadcast(eBroadcastNameSet, lNew.Buffer());
  SendObjectEvent(nullptr, eObjectEventNameChanged, this, lNew.Buffer());
}

void KObject::SetInitialName(const char* pName) { SetName(pName); }

void KObject::Rename(const char* pName) {
  if (Equals(mName, pName)) return;
  // A blank name becomes "1", but an object without a name that is renamed to empty text has
  // already returned above and stays unnamed.
  const KString lNew(IsBlank(SafeText(pName)) ? "1" : pName);
  const KString lOld(GetName());
  Broadcast(eBroadcastRenaming, lNew.Buffer());
  SendObjectEvent(nullptr, eObjectEventNameChanging, this, lNew.Buffer(), lOld.Buffer());
  Store(mNameScratch, lNew.Buffer());
  Store(mName, lNew.Buffer());
  InvalidateFullName(false);
  Broadcast(eBroadcastRenamed, lNew.Buffer());
  SendObjectEvent(nullptr, eObjectEventNameChanged, this, lNew.Buffer(), lOld.Buffer());
}

void KObject::SetNameSpace(const char* pNameSpace) {
  const KString lText(SafeText(pNameSpace));
  // Both fields must match, since SetCurrentNameSpace can have moved mNameSpace away from the
  // initial one.
  if (Equals(mNameSpace, lText.Buffer()) && Equals(mInitialNameSpace, lText.Buffer())) return;
  KString lStored(lText);
  if (KObject* lParent = GetHierarchyParent()) {
    const KString lPath = lParent->GetNameSpacePath();
    const int lLength = lPath.GetLen();
    // The parent's path is cut off only at a separator. With the path "A:B", the text "A:B:C" is
    // stored as "C", while "A:BC" has a C at position 3 and is stored whole.
    if (lText.Left(lLength) == lPath &&
        (lText.GetLen() == lLength || lText.Buffer()[lLength] == ':')) {
      int lStart = lLength;
      while (lStart < lText.GetLen() && lText.Buffer()[lStart] == ':') ++lStart;
      lStored = lText.Mid(lStart);
    }
  }
  const KString lOld(GetNameSpace());
  Broadcast(eBroadcastNameSpaceSetting, lText.Buffer());
  SendObjectEvent(nullptr, eObjectEventNameSpaceChanging, this, lStored.Buffer(), lOld.Buffer());
  Store(mNameSpace, lStored.Buffer());
  Store(mInitialNameSpace, lStored.Buffer());
  InvalidateFullName(true);
  Broadcast(eBroadcastNameSpaceSet, lStored.Buffer());
  SendNameSpaceChanged();
}

// Changes the name space in use and leaves mInitialNameSpace alone. The text is stored as given,
// without cutting off the parent's path.
void KObject::SetCurrentNameSpace(const char* pNameSpace) {
  const KString lText(SafeText(pNameSpace));
  if (Equals(mNameSpace, lText.Buffer())) return;
  const KString lOld(GetNameSpace());
  Broadcast(eBroadcastCurrentNameSpaceSetting, lText.Buffer());
  SendObjectEvent(nullptr, eObjectEventNameSpaceChanging, this, lText.Buffer(), lOld.Buffer());
  Store(mNameSpace, lText.Buffer());
  InvalidateFullName(true);
  Broadcast(eBroadcastCurrentNameSpaceSet, lText.Buffer());
  SendNameSpaceChanged();
}

void KObject::SetFullName(const char* pFullName) {
  KString lPart1, lPart2, lNameSpace, lName;
  SplitFullName(pFullName, lPart1, lPart2, lNameSpace, lName);
  // The name space goes first, so the announcements of Rename already see the object in its new
  // name space.
  SetNameSpace(lNameSpace.Buffer());
  Rename(lName.Buffer());
}

void KObject::FixSourceNameSpace(KObject* pSource) {
  const int32_t lType = pSource->GetHierarchyTypeId();
  if (lType == kPlugTypeNone || !*pSource->GetInitialNameSpace()) return;
  // Both ends must be of the source's hierarchy type; a connection of another kind leaves the name
  // space as it is.
  if (!IsPlugTypeOf(lType) || !pSource->IsPlugTypeOf(lType)) return;
  // The initial name spaces from this object upward, outermost first.
  KString lPath(GetInitialNameSpace());
  std::unordered_set<const KObject*> lSeen{this};
  for (KObject* lUp = this;;) {
    KObject* lNext = nullptr;
    for (int i = 0; i < lUp->GetDstCount(); ++i) {
      KPlug* lDst = lUp->GetDstAt(i);
      if (lDst->IsPlugTypeOf(lType)) {
        lNext = KPlugToKObject(lDst);
        break;
      }
    }
    // The set ends the climb when the hierarchy loops back to an object already counted.
    if (!lNext || !lSeen.insert(lNext).second) break;
    KString lJoined;
    JoinNameSpace(lJoined, lNext->GetInitialNameSpace(), lPath.Buffer());
    lPath = lJoined;
    lUp = lNext;
  }
  KString lStripped;
  RemoveNameSpacePath(lPath.Buffer(), pSource->GetInitialNameSpace(), lStripped);
  pSource->SetNameSpace(lStripped.Buffer());
}

}  // namespace zevude_2006_11_1
