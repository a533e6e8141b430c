// The property block of an object block: FBX 6 "Properties60" of "Property"
// entries, FBX 7 "Properties70" of "P" entries (one text more, the label).

#include <cmath>
#include <cstring>
#include <new>
#include <optional>

#include "core/base/kbyteorder.h"
#include "core/base/kcompilersettings.h"
#include "core/base/knumberconvert.h"
#include "core/engine/kproperty.h"
#include "core/engine/kpropertylayout.h"
#include "core/model/kfbxproperty.h"
#include "core/model/kzevudemanager.h"
#include "fbx/fields/ifbxobject.h"
#include "fbx/fields/kfbxconstants.h"
#include "fbx/internal/kfbxfieldsection.h"
#include "fbx/internal/kfbxpropertyfields.h"
#include "fbx/reader/kfbxreaderfbxcommon.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/nodes/kfbxnodeattribute.h"

namespace zevude_2006_11_1 {

namespace {

// Flag bits of a property read from its flags text.
constexpr uint32_t kEntryFlagAnimatable = 1;
constexpr uint32_t kEntryFlagUserDefined = 2;
constexpr uint32_t kEntryFlagAnimated = 8;

// Splits an enum text at each "~": "a~b" gives two names, a trailing "~"
// adds none, an empty text gives one empty name.
void AddEnumNames(KFbxProperty& pProperty, const char* pText) {
  const char* lStart = pText;
  for (;;) {
    const char* lEnd = lStart;
    while (*lEnd && *lEnd != '~') ++lEnd;
    const KString lName(lStart, static_cast<int>(lEnd - lStart));
    pProperty.AddEnumValue(lName.Buffer());
    if (!*lEnd || !*(lEnd + 1)) break;
    lStart = lEnd + 1;
  }
}

// The next value as a double, whatever its kind: the limits of an int
// property are written as ints, which a double read of a binary file would
// give as 0.
double ReadNumber(KFbx& pFbx) {
  switch (pFbx.FieldReadGetType()) {
    case 'C':
    case 'I':
    case 'L':
      return static_cast<double>(pFbx.FieldReadLongLong());
    default:
      return pFbx.FieldReadDouble();
  }
}

// The value of a number property as a double (false when it has none).
bool NumberOf(const KFbxProperty& pProperty, double& pNumber) {
  switch (pProperty.GetPropertyDataType().GetType()) {
    case eFbxBool: {
      bool lValue = false;
      if (!pProperty.Get(&lValue, eFbxBool)) return false;
      pNumber = lValue ? 1.0 : 0.0;
      return true;
    }
    case eFbxInt: {
      int32_t lValue = 0;
      if (!pProperty.Get(&lValue, eFbxInt)) return false;
      pNumber = lValue;
      return true;
    }
    case eFbxFloat: {
      float lValue = 0.0f;
      if (!pProperty.Get(&lValue, eFbxFloat)) return false;
      pNumber = lValue;
      return true;
    }
    default:
      return pProperty.Get(&pNumber, eFbxDouble);
  }
}

// The limits of a user-defined number: they come only as a pair; both equal
// to the value is how a property without limits is written.
void ReadLimits(KFbx& pFbx, KFbxProperty& pProperty) {
  if (pFbx.FieldReadGetRemain() < 2) return;
  const double lMin = ReadNumber(pFbx);
  const double lMax = ReadNumber(pFbx);
  double lValue = 0.0;
  if (NumberOf(pProperty, lValue) && lMin == lValue && lMax == lValue) {
    pProperty.SetMinLimit(-HUGE_VAL);
    pProperty.SetMaxLimit(HUGE_VAL);
  } else {
    pProperty.SetMinLimit(lMin);
    pProperty.SetMaxLimit(lMax);
  }
}

using fbxfields::ReadValue;

// An entry's property as the object that has it and its index there: its
// type is read and its value stored without a handle (one is made only
// for the entries that need more than a fixed-size value), unless the entry
// made the property and holds its handle (mHeld).
struct EntryProperty {
  KFbxObject* mObject;
  int mIndex;
  KFbxProperty* mHeld = nullptr;
  // The run of stores into mObject (null for a held property).
  KFbxObject::StaticValueRun* mRun = nullptr;
  KFbxTypeHandle DataType() const {
    return mHeld ? mHeld->GetPropertyDataType() : mRun->GetDataTypeAt(mIndex);
  }
  // DataType().GetType().
  int32_t ValueType() const {
    return mHeld ? mHeld->GetPropertyDataType().GetType() : mRun->GetValueTypeAt(mIndex);
  }
  bool SetFlagsAndValue(uint32_t pMask, uint32_t pFlags, const void* pValue, EFbxType pType) {
    if (mHeld) return mHeld->SetFlagsAndValue(pMask, pFlags, pValue, pType);
    return mRun->SetFlagsAndValueAt(mIndex, pMask, pFlags, pValue, pType);
  }
  KFbxProperty Handle() const { return mHeld ? *mHeld : mObject->GetProperty(mIndex); }
};

// Finds the properties the entries of an object's "Properties60" block name:
// the object's own, then, for a node, its attribute's (whose entries follow
// the node's in the block). Files list the entries in the object's property
// order, so each search starts after the property found last; the
// attribute's search keeps a start of its own, so that a block listing only
// part of the node's properties still finds every property of the
// attribute, and a value read never makes a second property of a name the
// attribute has.
//
// This and StoreEntry are all the block reading does per entry with the
// object's properties.
class EntryProperties {
 public:
  explicit EntryProperties(KFbxObject& pObject)
      : mObject(pObject),
        mCount(pObject.GetPropertyCount()),
        mRun(pObject),
        mAttribute(nullptr),
        mAttributeCount(0) {
    if (KFbxNode* lNode = dynamic_cast<KFbxNode*>(&pObject)) mAttribute = lNode->GetNodeAttribute();
    if (mAttribute) {
      mAttributeCount = mAttribute->GetPropertyCount();
      mAttributeRun.emplace(*mAttribute);
    }
    Refresh();
  }

  // The object's static layout asked again (after a property was made).
  void Refresh() {
    mLayout = mObject.GetListedStaticLayout(mStaticCount);
    if (mStaticCount > mCount) mStaticCount = mCount;
  }

  // The property whose name is the pLength bytes at pName (exact name): the
  // object that has it and its index there; a null object when neither
  // object has it.
  EntryProperty Find(const char* pName, size_t pLength) {
    // Most entries name the static property at the cursor: its name is
    // compared here, with no call (the first answer of FindPropertyIndex).
    if (mLayout && mCursor < mStaticCount && mLayout->NameIs(mCursor, pName, pLength)) {
      const int lIndex = mCursor;
      if (++mCursor == mCount) mCursor = 0;
      return EntryProperty{&mObject, lIndex, nullptr, &mRun};
    }
    int lIndex = mObject.FindPropertyIndex(pName, pLength, mCursor, mCount);
    if (lIndex >= 0) {
      if (++mCursor == mCount) mCursor = 0;
      return EntryProperty{&mObject, lIndex, nullptr, &mRun};
    }
    if (mAttributeCount == 0) return EntryProperty{nullptr, -1, nullptr};
    lIndex = mAttribute->FindPropertyIndex(pName, pLength, mAttributeCursor, mAttributeCount);
    if (lIndex < 0) return EntryProperty{nullptr, -1, nullptr};
    mAttributeCursor = lIndex + 1 == mAttributeCount ? 0 : lIndex + 1;
    return EntryProperty{mAttribute, lIndex, nullptr, &*mAttributeRun};
  }

  // Find for a name walked in place, which may hold a zero byte (the general
  // way reads such a name up to it): a null object for such a name.
  EntryProperty FindInPlace(const char* pName, size_t pLength) {
    // A name of the layout holds no zero byte.
    if (mLayout && mCursor < mStaticCount && mLayout->NameIs(mCursor, pName, pLength)) {
      const int lIndex = mCursor;
      if (++mCursor == mCount) mCursor = 0;
      return EntryProperty{&mObject, lIndex, nullptr, &mRun};
    }
    if (std::memchr(pName, 0, pLength)) return EntryProperty{nullptr, -1, nullptr};
    return Find(pName, pLength);
  }

  // Where the searches start, to search for an entry again as before.
  struct Place {
    int mCursor;
    int mAttributeCursor;
  };
  Place GetPlace() const { return Place{mCursor, mAttributeCursor}; }
  void SetPlace(const Place& pPlace) {
    mCursor = pPlace.mCursor;
    mAttributeCursor = pPlace.mAttributeCursor;
  }

 private:
  KFbxObject& mObject;
  const int mCount;
  const KPropertyLayout* mLayout = nullptr;
  int mStaticCount = 0;
  KFbxObject::StaticValueRun mRun;
  KFbxNodeAttribute* mAttribute;
  std::optional<KFbxObject::StaticValueRun> mAttributeRun;
  int mAttributeCount;
  int mCursor = 0;
  int mAttributeCursor = 0;
};

// The flag bits a flags text gives ('A' animatable, 'U' user-defined, '+'
// animated), in one pass.
uint32_t FlagsOf(const char* pText, size_t pLength) {
  uint32_t lFlags = 0;
  for (size_t i = 0; i < pLength; ++i) {
    if (pText[i] == 'A') lFlags |= kEntryFlagAnimatable;
    else if (pText[i] == 'U') lFlags |= kEntryFlagUserDefined;
    else if (pText[i] == '+') lFlags |= kEntryFlagAnimated;
  }
  return lFlags;
}

// FlagsOf for a flags text walked in place: false when it holds a zero byte
// (the general way reads it up to there).
bool FlagsInPlace(const char* pText, size_t pLength, uint32_t& pFlags) {
  uint32_t lFlags = 0;
  for (size_t i = 0; i < pLength; ++i) {
    if (pText[i] == 'A') lFlags |= kEntryFlagAnimatable;
    else if (pText[i] == 'U') lFlags |= kEntryFlagUserDefined;
    else if (pText[i] == '+') lFlags |= kEntryFlagAnimated;
    else if (pText[i] == 0) return false;
  }
  pFlags = lFlags;
  return true;
}

// The next value of pValues as a double, read as its FieldReadDoubleArray
// reads one.
template <typename Values>
double OneDouble(Values& pValues) {
  double lValue = 0.0;
  pValues.FieldReadDoubleArray(&lValue, 1);
  return lValue;
}

// The values of the selected instance of a level, read where they lie as
// the field file's reads would read them (see ReadFixedSizeValue).
struct SelectedValues {
  KFbxFieldSection& mLevel;
  KFbxFieldInstance& mInstance;
  int FieldReadInt() {
    int lValue = 0;
    if (mInstance.TakeIntsInPlace(mLevel, &lValue, 1)) return lValue;
    if (mLevel.IsBinary()) {
      mInstance.GetBinaryInts(mLevel, &lValue, 1);
    } else {
      mInstance.GetInts(mLevel, &lValue, 1);
    }
    return lValue;
  }
  float FieldReadFloat() { return mInstance.GetFloat(mLevel); }
  double FieldReadDouble() { return OneDouble(*this); }
  void FieldReadDoubleArray(double* pValues, int pCount) {
    if (pCount <= 0) return;
    if (mInstance.TakeDoublesInPlace(mLevel, pValues, static_cast<uint32_t>(pCount))) return;
    if (mLevel.IsBinary()) {
      mInstance.GetBinaryDoubles(mLevel, pValues, static_cast<uint32_t>(pCount));
    } else {
      mInstance.GetDoubles(mLevel, pValues, static_cast<uint32_t>(pCount));
    }
  }
};

// The rest of one entry, the selected "Property" field after its name and
// type name: the flag bits pFlags, the value, and for user-defined entries
// their limits or enum names; all of it stored into pTarget. The fixed-size
// values are read through pEntry, the rest through pFbx (both read the same
// selected instance, one value after the other).
void StoreEntry(KFbx& pFbx, SelectedValues& pEntry, EntryProperty& pTarget, uint32_t pFlags) {
  constexpr uint32_t kFlagMask = kEntryFlagAnimatable | kEntryFlagUserDefined | kEntryFlagAnimated;
  const bool lUser = (pFlags & kEntryFlagUserDefined) != 0;
  const KFbxTypeHandle lDataType = pTarget.DataType();
  const int32_t lValueType = lDataType.GetType();
  int32_t lEnumValue = 0;
  if (lDataType == DTAction || lDataType == DTEvent) {
    pTarget.Handle().ModifyFlags(kFlagMask, pFlags);
  } else if (lValueType == eFbxEnum && pFbx.FieldReadGetRemain() > 0) {
    lEnumValue = pFbx.FieldReadInt();
    pTarget.SetFlagsAndValue(kFlagMask, pFlags, &lEnumValue, eFbxInt);
  } else {
    // Numbers, vectors and matrices are read first, then stored with the
    // flags in one step; the reading changes nothing a caller can see.
    fbxfields::FixedSizeValue lFixedSize;
    const EFbxType lFixedSizeType = fbxfields::ReadFixedSizeValue(pEntry, lValueType, lFixedSize);
    if (lFixedSizeType != eFbxUndefined) {
      pTarget.SetFlagsAndValue(kFlagMask, pFlags, &lFixedSize, lFixedSizeType);
    } else {
      KFbxProperty lProperty = pTarget.Handle();
      lProperty.ModifyFlags(kFlagMask, pFlags);
      ReadValue(pFbx, lProperty, lValueType);
    }
  }
  if (!lUser) return;
  switch (DataTypeToPropertyType(lDataType)) {
    case eKTypeBool:
    case eKTypeInt:
    case eKTypeFloat:
    case eKTypeDouble: {
      KFbxProperty lProperty = pTarget.Handle();
      ReadLimits(pFbx, lProperty);
      break;
    }
    case eKTypeEnum: {
      KFbxProperty lProperty = pTarget.Handle();
      if (pFbx.FieldReadGetRemain() > 0) AddEnumNames(lProperty, pFbx.FieldReadString());
      lProperty.Set(&lEnumValue, eFbxInt);
      break;
    }
    default:
      break;
  }
}

// The values of an entry of a block walked in place after its three texts,
// [mAt, mEnd) of its record, read as SelectedValues reads them when they are
// what it reads where they lie (ints 'I', floats 'F' or 'D', doubles 'D',
// enough of them, inside the record) through the one value cursor's
// in-place reads; any other read reads nothing and sets mMissed (the entry
// is then read the general way). The record is checked only after its
// entry is read: every read keeps inside [mAt, mEnd). The file's byte order
// is kSwap's (see WalkBlock).
template <bool kSwap>
struct InPlaceValues {
  static constexpr bool mSwap = kSwap;
  const unsigned char* mAt;
  const unsigned char* mEnd;
  uint32_t mLeft;
  bool mMissed = false;
  int FieldReadInt() {
    int lValue = 0;
    if (mLeft == 0 || !KFbxValueCursor::TakeIntsAt(mAt, mEnd, kSwap, &lValue, 1)) {
      mMissed = true;
      return 0;
    }
    --mLeft;
    return lValue;
  }
  float FieldReadFloat() {
    float lValue = 0.0f;
    if (mLeft == 0 || !KFbxValueCursor::TakeFloatAt(mAt, mEnd, kSwap, lValue, DoubleToFloat)) {
      mMissed = true;
      return 0.0f;
    }
    --mLeft;
    return lValue;
  }
  double FieldReadDouble() { return OneDouble(*this); }
  void FieldReadDoubleArray(double* pValues, int pCount) {
    if (pCount <= 0) return;
    const uint32_t lCount = static_cast<uint32_t>(pCount);
    if (mLeft < lCount || !KFbxValueCursor::TakeDoublesAt(mAt, mEnd, kSwap, pValues, lCount)) {
      mMissed = true;
      return;
    }
    mLeft -= lCount;
  }
};

// What StoreEntry would store for an entry of a block walked in place, read
// ahead of the store: the entry's property is found and not user-defined,
// its value a fixed-size one read where it lies, a text with no zero byte, or
// none (a type other than the fixed-size ones, texts and times).
struct InPlaceEntry {
  enum Kind : uint8_t { eFixedSize, eText, eFlagsOnly };
  EntryProperty mTarget;
  uint32_t mFlags;
  Kind mKind;
  EFbxType mFixedSizeType;
  uint32_t mTextLength;
  const char* mText;
  fbxfields::FixedSizeValue mValue;
};

// Reads an entry of a block walked in place into pEntry (its target and
// flags set): false, for any other entry (to be read the general way).
// pValues is left after the values read.
template <bool kSwap>
bool ReadInPlaceEntry(InPlaceValues<kSwap>& pValues, InPlaceEntry& pEntry) {
  if ((pEntry.mFlags & kEntryFlagUserDefined) != 0) return false;
  // An action or an event has no value type: its flags alone are stored,
  // as StoreEntry stores them.
  const int32_t lValueType = pEntry.mTarget.ValueType();
  // An enum reads its value as an int (StoreEntry's enum branch, when it has
  // a value; without one the general way reads 0).
  pEntry.mFixedSizeType = fbxfields::ReadFixedSizeValue(pValues, lValueType, pEntry.mValue);
  if (pValues.mMissed) return false;
  if (pEntry.mFixedSizeType != eFbxUndefined) {
    pEntry.mKind = InPlaceEntry::eFixedSize;
    return true;
  }
  if (lValueType == eFbxTime) return false;
  if (lValueType == eFbxString) {
    size_t lLength = 0;
    const char* const lText =
        pValues.mLeft > 0 ? KFbxValueCursor::TakeTextAt(pValues.mAt, pValues.mEnd, kSwap, lLength)
                          : nullptr;
    if (!lText || std::memchr(lText, 0, lLength)) return false;
    pEntry.mKind = InPlaceEntry::eText;
    pEntry.mText = lText;
    pEntry.mTextLength = static_cast<uint32_t>(lLength);
    --pValues.mLeft;
    return true;
  }
  // Nothing to read (ReadValue reads no value of such a type).
  pEntry.mKind = InPlaceEntry::eFlagsOnly;
  return true;
}

// Stores what ReadInPlaceEntry read, as StoreEntry stores it.
void StoreInPlaceEntry(InPlaceEntry& pEntry) {
  constexpr uint32_t kFlagMask = kEntryFlagAnimatable | kEntryFlagUserDefined | kEntryFlagAnimated;
  if (pEntry.mKind == InPlaceEntry::eFixedSize) {
    pEntry.mTarget.SetFlagsAndValue(kFlagMask, pEntry.mFlags, &pEntry.mValue, pEntry.mFixedSizeType);
    return;
  }
  KFbxProperty lProperty = pEntry.mTarget.Handle();
  lProperty.ModifyFlags(kFlagMask, pEntry.mFlags);
  if (pEntry.mKind == InPlaceEntry::eText) {
    const KString lValue(pEntry.mText, static_cast<int>(pEntry.mTextLength));
    lProperty.Set(&lValue, eFbxString);
  }
}

// What the walk of a block's records found: the entries read ahead, whether
// it stopped at an entry to be read the general way (at mPosition, the
// offset of its record), else whether the block closed soundly.
struct BlockWalk {
  uint32_t mWalked = 0;
  bool mSound = false;
  bool mStopped = false;
  uint32_t mPosition = 0;
};

// The next record of pBlock when it is an entry as a block of them holds
// it, its values not looked at: an entry record of pForm with at least its
// texts, no nested block. eClosed at the block's sound end; anything else
// for any other bytes.
ZEVUDE_ALWAYS_INLINE
inline KFbxRecordStep NextEntryRecord(KFbxRecordCursor& pBlock, KFbxRecord& pRecord,
                                      const KFbxPropertyBlockForm& pForm) {
  const KFbxRecordStep lStep = pBlock.Next(pRecord);
  if (lStep == KFbxRecordStep::eRecord &&
      (pRecord.HasBlock() || pRecord.mValueCount < pForm.mTexts ||
       !pRecord.IsNamed(pForm.mEntry, pForm.mEntryLength))) {
    return KFbxRecordStep::eListPastEnd;
  }
  return lStep;
}

// Walks the "Property" records of the block pBlock in a file of byte order
// kSwap (the same walk for both orders, each with its loads fixed), reading
// their entries ahead into pAhead, pRoom at most.
template <bool kSwap>
void WalkBlock(const KFbxRecordCursor& pBlock, const KFbxPropertyBlockForm& pForm,
               EntryProperties& pProperties, InPlaceEntry* pAhead, uint32_t pRoom,
               BlockWalk& pWalk) {
  KFbxRecordCursor lBlock(pBlock.Data(), pBlock.Start(), pBlock.End(), kSwap, pBlock.IsWide());
  uint32_t lWalked = 0;
  KFbxRecord lRecord;
  for (;;) {
    const uint32_t lPosition = lBlock.Position();
    const KFbxRecordStep lStep = NextEntryRecord(lBlock, lRecord, pForm);
    if (lStep == KFbxRecordStep::eClosed) pWalk.mSound = true;
    if (lStep != KFbxRecordStep::eRecord) break;
    if (lWalked == pRoom) {
      pWalk.mStopped = true;
      lBlock.Rewind(lPosition);
      break;
    }
    const uint32_t lValueCount = lRecord.mValueCount;
    InPlaceEntry& lEntry = *new (pAhead + lWalked) InPlaceEntry;
    const EntryProperties::Place lPlace = pProperties.GetPlace();
    uint32_t lRead = 0;
    size_t lLength = 0;
    const unsigned char* const lRecordEnd = lBlock.At(lRecord.mValuesEnd);
    InPlaceValues<kSwap> lValues{lBlock.At(lRecord.mValues), lRecordEnd,
                                 lValueCount - pForm.mTexts};
    if (const char* const lName = KFbxValueCursor::TakeTextAt(lValues.mAt, lRecordEnd, kSwap, lLength)) {
      lEntry.mTarget = pProperties.FindInPlace(lName, lLength);
      // The type name (and the label) are not needed: the property is there.
      const char* lFlags = nullptr;
      if (lEntry.mTarget.mObject &&
          KFbxValueCursor::TakeTextAt(lValues.mAt, lRecordEnd, kSwap, lLength) &&
          (pForm.mTexts < 4 || KFbxValueCursor::TakeTextAt(lValues.mAt, lRecordEnd, kSwap, lLength))) {
        lFlags = KFbxValueCursor::TakeTextAt(lValues.mAt, lRecordEnd, kSwap, lLength);
      }
      if (lFlags && FlagsInPlace(lFlags, lLength, lEntry.mFlags) &&
          ReadInPlaceEntry(lValues, lEntry)) {
        lRead = lValueCount - lValues.mLeft;
      }
    }
    if (lRead == 0) {
      pProperties.SetPlace(lPlace);
      pWalk.mStopped = true;
      lBlock.Rewind(lPosition);
      break;
    }
    // The values after those read fill the record, as a level checks them.
    if (!lBlock.ValuesFitFrom(lRecord, static_cast<uint32_t>(lValues.mAt - lBlock.Data()), lRead)) {
      break;
    }
    ++lWalked;
  }
  pWalk.mWalked = lWalked;
  pWalk.mPosition = lBlock.Position();
}

// Whether values of type pValueType are numbers (a text there is of the
// wrong type).
bool IsNumberType(int32_t pValueType) {
  switch (pValueType) {
    case eFbxBool: case eFbxInt: case eFbxEnum: case eFbxFloat: case eFbxDouble:
    case eFbxDouble3: case eFbxDouble4: case eFbxDouble44: case eFbxTime:
      return true;
    default:
      return false;
  }
}

// One entry of pObject's block, instance pEntry of the "Property" field
// pField of the block's level pLevel, read through the level (pFbx reads
// the same selected instance); a property the object lacks is made, of its
// data type found in pManager.
// Inline in both loops: a call an entry costs the general way (ASCII files)
// what this split saved it.
ZEVUDE_ALWAYS_INLINE
inline void ReadLevelEntry(KFbx& pFbx, KZevUdeManager& pManager, KFbxObject& pObject,
                    KFbxFieldSection& pLevel, int pField, uint32_t pEntry,
                    EntryProperties& pProperties, bool pLabel, int* pWrongType) {
  KFbxFieldSection* lLevel = &pLevel;
  EntryProperties& lProperties = pProperties;
  // The entry is selected, and its texts and fixed-size values are read, in the
  // level itself (as the field file would select and read them).
  lLevel->SelectForRead(pField, pEntry);
  SelectedValues lEntry{*lLevel, *lLevel->Selected()};
  // The texts are looked at where the file holds them: the name and the
  // type name are copied only for a property to be made.
  size_t lNameLength = 0;
  const char* lNameText = lEntry.mInstance.GetText(*lLevel, lNameLength);
  EntryProperty lFound = lProperties.Find(lNameText, lNameLength);
  size_t lLength = 0;
  // The type name is needed only to make a property.
  const char* lTypeText = "";
  if (!lFound.mObject || !lEntry.mInstance.SkipBinaryText(*lLevel)) {
    lTypeText = lEntry.mInstance.GetText(*lLevel, lLength);
  }
  // The label (FBX 7) says nothing a property needs.
  if (pLabel && !lEntry.mInstance.SkipBinaryText(*lLevel)) {
    size_t lLabelLength = 0;
    lEntry.mInstance.GetText(*lLevel, lLabelLength);
  }
  if (lFound.mObject) {
    const char* lFlagsText = lEntry.mInstance.GetText(*lLevel, lLength);
    // FBX 7: a text where the property holds a number keeps the value the
    // property had (its template's or its default), counted for a line.
    if (pWrongType && pLevel.IsBinary() && IsNumberType(lFound.ValueType()) &&
        (pFbx.FieldReadGetType() == 'S' || pFbx.FieldReadGetType() == 'R')) {
      ++*pWrongType;
    } else {
      StoreEntry(pFbx, lEntry, lFound, FlagsOf(lFlagsText, lLength));
    }
  } else {
    const KString lName(lNameText, static_cast<int>(lNameLength));
    const KString lTypeName(lTypeText, static_cast<int>(lLength));
    KFbxTypeHandle lType = pManager.GetDataTypeByName(lTypeName.Buffer());
    if (lType.IsNull()) lType = GetDataTypeFromName(lTypeName.Buffer());
    KFbxProperty lProperty = KFbxProperty::CreateOrReuse(&pObject, lName.Buffer(), lType, "", false);
    const char* lFlagsText = lEntry.mInstance.GetText(*lLevel, lLength);
    if (lProperty.IsValid()) {
      EntryProperty lMade{&pObject, -1, &lProperty};
      StoreEntry(pFbx, lEntry, lMade, FlagsOf(lFlagsText, lLength));
    }
    lProperties.Refresh();
  }
  lLevel->EndRead();
}

}  // namespace

const KFbxReaderFbxCommon::PropertyBlockForm KFbxReaderFbxCommon::kProperties60 = {
    "Properties60", "Property", 8, 3};
const KFbxReaderFbxCommon::PropertyBlockForm KFbxReaderFbxCommon::kProperties70 = {
    "Properties70", "P", 1, 4};

bool KFbxReaderFbxCommon::ReadPropertyBlock(KFbxObject& pObject, const PropertyBlockForm& pForm) {
  ApplyPropertyDefaults(pObject);
  if (!mFbx->FieldReadBegin(pForm.mBlock)) return false;
  const bool lLabel = pForm.mTexts > 3;
  // A binary block of "Property" records is walked where it lies, no level
  // made of it, as long as its entries are fixed-size values of properties the
  // object has; from the first other entry on, the block is entered and
  // read through its level (which reads the entries walked already the same
  // way). The walk reads each entry ahead and checks its record as a level
  // would; the entries are stored only once every record of the block is
  // known sound, so a damaged block stores nothing, as its level would.
  KFbxRecordCursor lBlock;
  if (mFbx->FieldReadBlockInPlace(lBlock)) {
    EntryProperties lProperties(pObject);
    // The entries read ahead, made one by one in place: a block longer than
    // that is read on through its level.
    constexpr uint32_t kAhead = 96;
    alignas(InPlaceEntry) unsigned char lRoom[kAhead * sizeof(InPlaceEntry)];
    InPlaceEntry* const lAhead = reinterpret_cast<InPlaceEntry*>(lRoom);
    BlockWalk lWalk;
    if (lBlock.IsSwapped()) {
      WalkBlock<true>(lBlock, pForm, lProperties, lAhead, kAhead, lWalk);
    } else {
      WalkBlock<false>(lBlock, pForm, lProperties, lAhead, kAhead, lWalk);
    }
    const uint32_t lWalked = lWalk.mWalked;
    bool lSound = lWalk.mSound;
    // Stopped at an entry: the records from it on are checked as the walk
    // checks them, before anything is stored.
    uint32_t lCount = lWalked;
    if (lWalk.mStopped) {
      lBlock.Rewind(lWalk.mPosition);
      KFbxRecord lRecord;
      KFbxRecordStep lStep;
      while ((lStep = NextEntryRecord(lBlock, lRecord, pForm)) == KFbxRecordStep::eRecord &&
             lBlock.ValuesFit(lRecord)) {
        ++lCount;
      }
      lSound = lStep == KFbxRecordStep::eClosed;
    }
    if (lSound) {
      for (uint32_t k = 0; k < lWalked; ++k) StoreInPlaceEntry(lAhead[k]);
      if (lWalked < lCount) {
        // The rest through the block's level: the search for the entry's
        // property starts again where it started for this entry.
        if (mFbx->FieldReadBlockBegin()) {
          KFbxFieldSection* lLevel = mFbx->FieldReadLevel();
          const int lField = mFbx->FieldFindIndex(pForm.mEntry);
          for (uint32_t k = lWalked; lField >= 0 && k < lCount; ++k) {
            ReadLevelEntry(*mFbx, mManager, pObject, *lLevel, lField, k, lProperties, lLabel,
                           lLabel ? &mWrongTypeEntries : nullptr);
          }
          mFbx->FieldReadBlockEnd();
        }
      } else {
        mFbx->FieldEndBlockInPlace(lBlock);
      }
      mFbx->FieldReadEnd();
      return true;
    }
    // A record the walk does not take: the whole block through its level
    // (which says what is wrong), nothing of the walk kept.
  }
  if (!mFbx->FieldReadBlockBegin()) {
    mFbx->FieldReadEnd();
    return true;
  }
  // The entry fields by their index: the loop looks no field up by name.
  KFbxFieldSection* lLevel = mFbx->FieldReadLevel();
  const int lField = mFbx->FieldFindIndex(pForm.mEntry);
  const int lEntries = lField < 0 ? 0 : static_cast<int>(lLevel->GetField(lField).mCount);
  EntryProperties lProperties(pObject);
  for (int k = 0; k < lEntries; ++k) {
    ReadLevelEntry(*mFbx, mManager, pObject, *lLevel, lField, static_cast<uint32_t>(k), lProperties,
                   lLabel, lLabel ? &mWrongTypeEntries : nullptr);
  }
  mFbx->FieldReadBlockEnd();
  mFbx->FieldReadEnd();
  return true;
}

}  // namespace zevude_2006_11_1
