/*
 * Makes names unique by adding marks that can be undone, and takes those marks off again. The
 * direction given at construction sends Rename to MakeNameUnique or RestoreName; the first files
 * the names it hands out in a table keyed by lower-cased text, so that one look-up finds exact and
 * case-only clashes. Name spaces are handled apart, by recursive walks over the nodes that go
 * through the file-name table when one is set. The marks carry what restoring needs, so both
 * directions must agree on their form. A simpler strategy in front just numbers repeated names.
 */
#include "scene/passes/krenamingstrategy.h"

#include <charconv>
#include <climits>
#include <cstdint>
#include <cstring>

#include "core/base/kasciitext.h"
#include "scene/document/kfbxscene.h"
#include "scene/passes/kfbxfilenames.h"
#include "scene/nodes/kfbxnode.h"

namespace zevude_2006_11_1 {

namespace {

// RestoreName searches for the first two texts and StripNameSpaceClashMarks for the third, so
// changing one leaves names already written with the old mark unrestored.
const char kExactMark[] = "_ncl1_";
const char kCaseMark[] = "_ncl2_";
const char kNameSpaceMark[] = "_NSclash";
// The case masks are 32-bit: only these positions can be recorded.
const int kMaskBits = 32;

bool IsAsciiLetterOrDigit(char pChar) {
  return (pChar >= 'a' && pChar <= 'z') || (pChar >= 'A' && pChar <= 'Z') ||
         (pChar >= '0' && pChar <= '9');
}

bool IsUpper(char pChar) { return pChar >= 'A' && pChar <= 'Z'; }

// The decimal number at the start of pText (up to pEnd); 0 when there is none
// or it does not fit.
uint32_t ParseMask(const char* pText, const char* pEnd) {
  uint32_t lValue = 0;
  std::from_chars_result lResult = std::from_chars(pText, pEnd, lValue);
  return lResult.ec == std::errc() ? lValue : 0;
}

void DeleteRecords(KTypedArray<KFbxRenamingRecord*>& pRecords) {
  for (int i = 0; i < pRecords.GetCount(); ++i) delete pRecords.GetAt(i);
  pRecords.Clear();
}

}  // namespace

// KNumberRenamingStrategy ------------------------------------------------------------

KNumberRenamingStrategy::KNumberRenamingStrategy() = default;

KNumberRenamingStrategy::~KNumberRenamingStrategy() { Clear(); }

void KNumberRenamingStrategy::Clear() {
  DeleteRecords(mRecords);
  mRecordOfName.clear();
}

// The first use of a name is filed, left as it is and returns false. A repeat raises that record's
// count and appends it: when the count of Cube reaches 3, the object becomes Cube3.
bool KNumberRenamingStrategy::Rename(KObjectName& pName) {
  const char* lName = pName.GetCurrentName();
  auto lFound = mRecordOfName.find(lName ? lName : "");
  if (lFound != mRecordOfName.end()) {
    KFbxRenamingRecord* lRecord = mRecords.GetAt(lFound->second);
    ++lRecord->mCount;
    KString lNew = lRecord->mName;
    lNew += lRecord->mCount;
    pName.SetCurrentName(lNew.Buffer());
    return true;
  }
  KFbxRenamingRecord* lRecord = new KFbxRenamingRecord;
  lRecord->mName = lName;
  // The record list doubles at each power of two from 64 on instead of
  // growing a block at a time: a reader names every object it makes through
  // here.
  const int lCount = mRecords.GetCount();
  // A power of two has a single bit set, so n & (n - 1) is zero: 64 reserves 128, while 96
  // reserves nothing. The upper bound keeps 2 * lCount from overflowing.
  if (lCount >= 64 && lCount <= INT_MAX / 2 && (lCount & (lCount - 1)) == 0) {
    mRecords.Reserve(2 * lCount);
  }
  const int lIndex = mRecords.Add(lRecord);
  if (lIndex < 0) {
    delete lRecord;
    return false;
  }
  mRecordOfName.emplace(lRecord->mName.Buffer(), lIndex);
  return false;
}

KRenamingStrategy* KNumberRenamingStrategy::Clone() { return new KNumberRenamingStrategy; }

// KFbxRenamingStrategy ----------------------------------------------------------------

KFbxRenamingStrategy::KFbxRenamingStrategy(int pDirection, bool pSpare)
    : mDirection(pDirection),
      mMode(0),
      mSpare(pSpare),
      mSkipCaseClash(false),
      mCleanCharacters(true),
      mPrefixLeadingDigit(false),
      mSourceSeparator(":"),
      mTargetSeparator(":") {}

KFbxRenamingStrategy::~KFbxRenamingStrategy() {
  DeleteNameTable();
  DeleteNameSpaceRecords();
}

// Frees nothing: the name table goes on a change of mode, the name-space records around a full
// walk, and both in the destructor.
void KFbxRenamingStrategy::Clear() {}

// The result tells whether a clash mark was added or taken off. Converted separators, replaced
// characters or a digit's prefix alone leave it false.
bool KFbxRenamingStrategy::Rename(KObjectName& pName) {
  return mDirection != 0 ? RestoreName(pName) : MakeNameUnique(pName);
}

KRenamingStrategy* KFbxRenamingStrategy::Clone() { return nullptr; }

const char* KFbxRenamingStrategy::GetNameSpacePrefix() { return mNameSpacePrefix.Buffer(); }

void KFbxRenamingStrategy::SetSourceSeparator(KString pSeparator) { mSourceSeparator = pSeparator; }

void KFbxRenamingStrategy::SetTargetSeparator(KString pSeparator) { mTargetSeparator = pSeparator; }

void KFbxRenamingStrategy::SetSkipCaseClash(bool pSkip) { mSkipCaseClash = pSkip; }

void KFbxRenamingStrategy::SetCleanCharacters(bool pClean) { mCleanCharacters = pClean; }

void KFbxRenamingStrategy::SetPrefixLeadingDigit(bool pPrefix) { mPrefixLeadingDigit = pPrefix; }

// Mode 1 acts on exact clashes only, mode 2 on case-only ones, and other values, such as the
// initial 0, on both. Setting the current mode again keeps the names filed so far.
void KFbxRenamingStrategy::SetMode(int pMode) {
  if (pMode != mMode) DeleteNameTable();
  mMode = pMode;
}

// Name spaces are split at one character, so just the first character of the separator counts;
// zero means that names are not split.
char KFbxRenamingStrategy::TargetChar() const {
  return mTargetSeparator.IsEmpty() ? '\0' : mTargetSeparator.Buffer()[0];
}

KString KFbxRenamingStrategy::ConvertSeparators(const KString& pText) const {
  if (mSourceSeparator == mTargetSeparator || mSourceSeparator.IsEmpty()) return pText;
  KString lText = pText;
  const int lStep = mTargetSeparator.GetLen();
  // The search resumes behind the inserted separator, so a target that contains the source text is
  // not matched again.
  for (int lAt = lText.Find(mSourceSeparator.Buffer()); lAt >= 0;
       lAt = lText.Find(mSourceSeparator.Buffer(), lAt + lStep)) {
    lText.FindAndReplace(mSourceSeparator.Buffer(), mTargetSeparator.Buffer(), lAt);
  }
  return lText;
}

// Replaces in place each byte that is no ASCII letter, digit or target separator. With
// pKeepNameSpace false the text is first split at its last separator: for ":", "a b:c-d" leaves
// "c_d" in pText and "a_b" in mNameSpacePrefix.
KString& KFbxRenamingStrategy::CleanNameCharacters(KString& pText, const char* pReplacement,
                                                    bool pKeepNameSpace) {
  const char lTarget = TargetChar();
  if (!pKeepNameSpace) {
    const int lLast = lTarget != '\0' ? pText.ReverseFind(lTarget) : -1;
    if (lLast >= 0) {
      KString lPrefix = pText.Left(lLast);
      mNameSpacePrefix = CleanNameCharacters(lPrefix, pReplacement, true);
      pText = pText.Mid(lLast + 1);
    } else {
      mNameSpacePrefix = "";
    }
  }
  const char lReplacement = pReplacement && pReplacement[0] ? pReplacement[0] : '_';
  char* lBuffer = pText.Buffer();
  for (int i = 0; i < pText.GetLen(); ++i) {
    if (!IsAsciiLetterOrDigit(lBuffer[i]) && lBuffer[i] != lTarget) lBuffer[i] = lReplacement;
  }
  return pText;
}

void KFbxRenamingStrategy::FoldName(const char* pText, std::string& pFolded) {
  pFolded.assign(pText ? pText : "");
  // Every look-up and every name made unique folds a name.
  LowerAsciiInPlace(&pFolded[0], pFolded.size());
}

// Leaves the folded text in mFolded, which MakeNameUnique uses afterwards to file a name. Null
// means that no recorded name is equal even ignoring case.
std::vector<KFbxRenamingRecord*>* KFbxRenamingStrategy::FindAlike(const char* pText) {
  FoldName(pText, mFolded);
  const auto lFound = mNameTable.find(mFolded);
  if (lFound == mNameTable.end() || lFound->second.empty()) return nullptr;
  return &lFound->second;
}

KFbxRenamingRecord* KFbxRenamingStrategy::FindExact(const std::vector<KFbxRenamingRecord*>& pAlike,
                                                    const char* pText) {
  // Of the names equal ignoring case, the latest recorded comes first.
  for (auto lRecord = pAlike.rbegin(); lRecord != pAlike.rend(); ++lRecord) {
    if (std::strcmp((*lRecord)->mName.Buffer(), pText) == 0) return *lRecord;
  }
  return nullptr;
}

bool KFbxRenamingStrategy::IsRecorded(const char* pText) {
  const std::vector<KFbxRenamingRecord*>* lAlike = FindAlike(pText);
  return lAlike && FindExact(*lAlike, pText);
}

// Separators and characters are settled before the look-up, because different names may become
// equal by it: with cleaning on, "a-b" and "a b" both end as "a_b". The final text is filed,
// marked or not.
bool KFbxRenamingStrategy::MakeNameUnique(KObjectName& pName) {
  KString lText = ConvertSeparators(KString(pName.GetCurrentName()));
  if (mCleanCharacters) CleanNameCharacters(lText, "_", true);
  if (mPrefixLeadingDigit && !lText.IsEmpty() && lText.Buffer()[0] >= '0' &&
      lText.Buffer()[0] <= '9') {
    KString lPrefixed("_");
    lPrefixed += lText;
    lText = lPrefixed;
  }
  pName.SetCurrentName(lText.Buffer());

  bool lChanged = false;
  // One fold and one look-up of the text answer both questions (a record
  // of this very name; the latest of those equal ignoring case) and, when
  // the name stays as it is, say where it is filed.
  std::vector<KFbxRenamingRecord*>* lAlike = FindAlike(lText.Buffer());
  KFbxRenamingRecord* lExact = lAlike ? FindExact(*lAlike, lText.Buffer()) : nullptr;
  // A case-only clash takes the recorded spelling and notes in two bit masks where its own case
  // differed. With "Box" recorded, "bOx" sets bit 0 of lUpper (the recorded "B" is upper case) and
  // bit 1 of lLower, giving "Box_ncl2_ul1lu2".
  if (!mSkipCaseClash && mMode != 1 && !lExact) {
    if (KFbxRenamingRecord* lMatch = lAlike ? lAlike->back() : nullptr) {
      uint32_t lUpper = 0;
      uint32_t lLower = 0;
      const char* lRecorded = lMatch->mName.Buffer();
      // Both texts fold to the same string, so they have the same length and lRecorded[i] stays in
      // range.
      for (int i = 0; i < lText.GetLen() && i < kMaskBits; ++i) {
        if (lRecorded[i] == lText.Buffer()[i]) continue;
        (IsUpper(lRecorded[i]) ? lUpper : lLower) |= (uint32_t{1} << i);
      }
      KString lNew = lMatch->mName;
      lNew += kCaseMark;
      char lDigits[16];
      if (lUpper != 0) {
        lNew += "ul";
        lNew.Append(lDigits, static_cast<int>(std::to_chars(lDigits, lDigits + 16, lUpper).ptr - lDigits));
      }
      if (lLower != 0) {
        lNew += "lu";
        lNew.Append(lDigits, static_cast<int>(std::to_chars(lDigits, lDigits + 16, lLower).ptr - lDigits));
      }
      pName.SetCurrentName(lNew.Buffer());
      lChanged = true;
    }
  }
  // The count stays with the record, so the next repeat goes on from there. An object that comes
  // later already bearing a generated name meets that name's own record and is numbered in turn.
  if (mMode != 2 && lExact) {
    // The count rises until the generated name is one no object bears yet,
    // so that no duplicate survives.
    KString lNew;
    do {
      ++lExact->mCount;
      lNew = lExact->mName;
      lNew += kExactMark;
      lNew += lExact->mCount;
    } while (IsRecorded(lNew.Buffer()));
    pName.SetCurrentName(lNew.Buffer());
    lChanged = true;
  }

  KString lCurrent(pName.GetCurrentName());
  const char lTarget = TargetChar();
  const int lLast = lTarget != '\0' ? lCurrent.ReverseFind(lTarget) : -1;
  if (lLast >= 0) pName.SetNameSpace(lCurrent.Left(lLast).Buffer());

  KFbxRenamingRecord* lRecord = new KFbxRenamingRecord;
  lRecord->mName = lCurrent;
  // IsRecorded overwrites mFolded, but it runs only after an exact clash, which sets lChanged and
  // so has the final name folded afresh below.
  if (!lChanged && lAlike) {
    lAlike->push_back(lRecord);
  } else {
    // An unchanged name is the text folded above (mFolded still holds it).
    if (lChanged) FoldName(lCurrent.Buffer(), mFolded);
    mNameTable[mFolded].push_back(lRecord);
  }
  return lChanged;
}

// Marks come off in the reverse order of the two passes: "Box_ncl2_ul1_ncl1_1" first loses its
// number, then the case mark turns "Box" back into "box".
bool KFbxRenamingStrategy::RestoreName(KObjectName& pName) {
  KString lText = ConvertSeparators(KString(pName.GetCurrentName()));
  bool lChanged = false;

  const int lExactAt = lText.Find(kExactMark);
  if (lExactAt >= 0) {
    const int lOpen = lText.ReverseFind('(');
    const int lClose = lText.ReverseFind(')');
    // With brackets the cut falls at the last "(", so "Box(2)_ncl1_1" gives "Box"; anything but
    // digits between them keeps the text whole.
    const int lCut = lOpen >= 0 ? lOpen : lExactAt;
    bool lKeep = false;
    if (lOpen >= 0 && lClose >= 0 && lOpen < lClose) {
      for (int i = lOpen + 1; i < lClose; ++i) {
        const char lChar = lText.Buffer()[i];
        if (lChar < '0' || lChar > '9') lKeep = true;
      }
    }
    // A mark at the very start stays, or the name would become empty.
    if (!lKeep && lCut > 0) {
      lText = lText.Left(lCut);
      lChanged = true;
    }
  }

  const int lCaseAt = lText.Find(kCaseMark);
  if (lCaseAt >= 0) {
    // These pointers reach into the buffer of lText, so both masks are read before lText is
    // replaced.
    const char* lMarks = lText.Buffer() + lCaseAt;
    const char* lEnd = lText.Buffer() + lText.GetLen();
    const char* lUl = std::strstr(lMarks, "ul");
    const char* lLu = std::strstr(lMarks, "lu");
    const uint32_t lUpper = lUl ? ParseMask(lUl + 2, lLu && lLu > lUl ? lLu : lEnd) : 0;
    const uint32_t lLower = lLu ? ParseMask(lLu + 2, lEnd) : 0;
    KString lRestored = lText.Left(lCaseAt);
    char* lBuffer = lRestored.Buffer();
    for (int i = 0; i < lRestored.GetLen() && i < kMaskBits; ++i) {
      // For "Box_ncl2_ul1lu2", bit 0 of lUpper turns "B" into "b" and bit 1 of lLower turns "o"
      // into "O", giving "bOx".
      if (lUpper & (uint32_t{1} << i)) lBuffer[i] = ToAsciiLower(lBuffer[i]);
      if (lLower & (uint32_t{1} << i)) lBuffer[i] = ToAsciiUpper(lBuffer[i]);
    }
    lText = lRestored;
    lChanged = true;
  }

  // Cleaning waits until the marks are gone, as it would turn the brackets tested above into "_".
  // It also splits off the name space, which is put back in front below.
  if (mCleanCharacters) CleanNameCharacters(lText, "_", false);
  if (!mNameSpacePrefix.IsEmpty()) {
    KString lFull = mNameSpacePrefix;
    lFull += mTargetSeparator;
    lFull += lText;
    pName.SetCurrentName(lFull.Buffer());
    pName.SetNameSpace(mNameSpacePrefix.Buffer());
  } else {
    pName.SetCurrentName(lText.Buffer());
  }
  return lChanged;
}

// Walks from the parent up to the root and adds each name-space part once. The caller frees the
// strings pList accepts; the others are destroyed at once, so lParts needs no clearing.
void KFbxRenamingStrategy::CollectAncestorNameSpaces(KFbxNode* pNode, KTypedArray<KString*>& pList) {
  if (!pNode) return;
  const char lTarget = TargetChar();
  for (KFbxNode* lParent = pNode->GetParent(); lParent; lParent = lParent->GetParent()) {
    KObjectName lName("");
    lName.SetNameSpace(NodeNameSpace(lParent));
    KTypedArray<KString*> lParts = lName.SplitByChar(lTarget);
    for (int i = 0; i < lParts.GetCount(); ++i) {
      KString* lPart = lParts.GetAt(i);
      bool lKnown = false;
      for (int j = 0; j < pList.GetCount() && !lKnown; ++j) lKnown = *pList.GetAt(j) == *lPart;
      if (lKnown || pList.Add(lPart) < 0) KString::DestroyHeap(lPart);
    }
  }
}

void KFbxRenamingStrategy::SetFileNames(KFbxFileNames* pNames) { mNames = pNames; }

const char* KFbxRenamingStrategy::NodeName(const KFbxNode* pNode) const {
  return mNames ? mNames->NameOf(*pNode) : pNode->GetName();
}

const char* KFbxRenamingStrategy::NodeNameSpace(const KFbxNode* pNode) const {
  return mNames ? mNames->NameSpaceOf(*pNode) : pNode->GetNameSpace();
}

// The name space is derived from the full name: with ":", "a:b:box" gives "a:b", and a name
// without a separator clears it.
void KFbxRenamingStrategy::SetNodeName(KFbxNode* pNode, const KString& pName) {
  const char lTarget = TargetChar();
  const int lLast = lTarget != '\0' ? pName.ReverseFind(lTarget) : -1;
  const KString lNameSpace = lLast >= 0 ? pName.Left(lLast) : KString();
  if (mNames) {
    mNames->SetName(*pNode, pName.Buffer());
    mNames->SetNameSpace(*pNode, lNameSpace.Buffer());
    return;
  }
  pNode->SetName(pName.Buffer());
  pNode->SetNameSpace(lNameSpace);
}

// Marks a name-space part that a node outside the ancestors already uses; a part shared with an
// ancestor is no clash. Of two siblings "ref:a" and "ref:b" the first keeps "ref", and the second
// becomes "ref_NSclash1:b" if the raised count is 1. The records last for the whole outermost
// call, made with pClear true, so that separate branches see each other's parts.
bool KFbxRenamingStrategy::ResolveNameSpaceClashes(KFbxNode* pNode, bool pClear) {
  if (!pNode) return false;
  if (pClear) DeleteNameSpaceRecords();

  KTypedArray<KString*> lAncestors;
  CollectAncestorNameSpaces(pNode, lAncestors);
  KObjectName lOwn("");
  lOwn.SetNameSpace(NodeNameSpace(pNode));
  KTypedArray<KString*> lParts = lOwn.SplitByChar(TargetChar());

  for (int i = 0; i < lParts.GetCount(); ++i) {
    const KString& lPart = *lParts.GetAt(i);
    bool lInherited = false;
    for (int j = 0; j < lAncestors.GetCount() && !lInherited; ++j) {
      lInherited = *lAncestors.GetAt(j) == lPart;
    }
    if (lInherited) continue;

    KFbxRenamingRecord* lFound = nullptr;
    for (int j = 0; j < mNameSpaceRecords.GetCount() && !lFound; ++j) {
      if (mNameSpaceRecords.GetAt(j)->mName == lPart) lFound = mNameSpaceRecords.GetAt(j);
    }
    KFbxRenamingRecord* lRecord = new KFbxRenamingRecord;
    if (lFound) {
      ++lFound->mCount;
      KString lNew = lPart;
      lNew += kNameSpaceMark;
      lNew += lFound->mCount;
      lRecord->mName = lNew;
      // The node's name carries its name space ("ns:name"); a name stored
      // apart from its name space gets it in front first.
      KString lFull(NodeName(pNode));
      KString lNameSpace(NodeNameSpace(pNode));
      KString lLead = lNameSpace;
      lLead += mTargetSeparator;
      // A name "box" with the name space "ref" becomes "ref:box" first, as SetNodeName would
      // otherwise find no separator and drop the name space.
      if (!lNameSpace.IsEmpty() && lFull.Find(lLead.Buffer()) != 0) {
        lLead += lFull;
        lFull = lLead;
      }
      lFull.FindAndReplace(lPart.Buffer(), lNew.Buffer());
      SetNodeName(pNode, lFull);
      // The descendants are renamed before the walk reaches them, so they then find the marked
      // part among their ancestors' parts and are not marked a second time.
      for (int c = 0; c < pNode->GetChildCount(); ++c) {
        ReplaceInNodeNames(pNode->GetChild(c), lPart, lNew);
      }
    } else {
      lRecord->mName = lPart;
    }
    if (mNameSpaceRecords.Add(lRecord) < 0) delete lRecord;
  }
  ClearStringArray(lParts);
  ClearStringArray(lAncestors);

  for (int c = 0; c < pNode->GetChildCount(); ++c) ResolveNameSpaceClashes(pNode->GetChild(c), false);
  if (pClear) DeleteNameSpaceRecords();
  return false;
}

void KFbxRenamingStrategy::ReplaceInNodeNames(KFbxNode* pNode, KString pFind, KString pReplacement) {
  if (!pNode) return;
  KString lName(NodeName(pNode));
  lName.FindAndReplace(pFind.Buffer(), pReplacement.Buffer());
  SetNodeName(pNode, lName);
  for (int c = 0; c < pNode->GetChildCount(); ++c) {
    ReplaceInNodeNames(pNode->GetChild(c), pFind, pReplacement);
  }
}

void KFbxRenamingStrategy::StripNameSpaceClashMarks(KFbxNode* pNode) {
  if (!pNode) return;
  KString lName(NodeName(pNode));
  const char lTarget = TargetChar();
  // Each round drops one mark with its count, so the loop ends. In "ref_NSclash1:box" the mark is
  // at 3 and the next ":" at 12, which leaves "ref" plus ":box".
  for (int lAt = lName.Find(kNameSpaceMark); lAt >= 0; lAt = lName.Find(kNameSpaceMark)) {
    // A mark with no separator after it goes up to the end of the name. The
    // separator is looked for past the mark's own text, which holds "_" (a
    // separator of its own, mode 17's), or the mark would never go.
    const int lAfter = lAt + static_cast<int>(sizeof(kNameSpaceMark) - 1);
    const int lNext = lTarget != '\0' ? lName.Find(lTarget, lAfter) : -1;
    KString lStripped = lName.Left(lAt);
    if (lNext >= 0) lStripped += lName.Mid(lNext);
    lName = lStripped;
  }
  SetNodeName(pNode, lName);
  for (int c = 0; c < pNode->GetChildCount(); ++c) StripNameSpaceClashMarks(pNode->GetChild(c));
}

// The lists hold plain pointers and a record is filed in one list only, so it is deleted once,
// before the table lets go of it.
void KFbxRenamingStrategy::DeleteNameTable() {
  for (auto& lEntry : mNameTable) {
    for (KFbxRenamingRecord* lRecord : lEntry.second) delete lRecord;
  }
  mNameTable.clear();
}

void KFbxRenamingStrategy::DeleteNameSpaceRecords() { DeleteRecords(mNameSpaceRecords); }

}  // namespace zevude_2006_11_1
