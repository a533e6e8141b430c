// Reading fields: selection in the current level and the values of the
// selected instance.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

#include "core/base/kbyteorder.h"
#include "fbx/internal/kfbxfieldsection.h"
#include "fbx/fields/kfbxfieldfile.h"

namespace zevude_2006_11_1 {

namespace {

// Selects the instance at the cursor of the field pFieldName; false, and
// nothing changed, when there is none.
bool SelectNext(KFbxFieldSection* pLevel, const char* pFieldName) {
  if (!pLevel) return false;
  const int lIndex = pLevel->FindField(pFieldName);
  if (lIndex < 0) return false;
  const KFbxField& lField = pLevel->GetField(lIndex);
  if (lField.mCursor >= lField.mCount) return false;
  pLevel->SelectForRead(lIndex, lField.mCursor);
  return true;
}

// The next pCount values of the selected instance of pLevel into pValues
// through pTake; zeros without a selection.
template <typename T>
void ReadArray(KFbxFieldSection* pLevel, T* pValues, int pCount,
               void (KFbxFieldInstance::*pTake)(const KFbxFieldSection&, T*, uint32_t)) {
  if (!pValues || pCount <= 0) return;
  KFbxFieldInstance* lInstance = pLevel ? pLevel->Selected() : nullptr;
  if (lInstance) {
    (lInstance->*pTake)(*pLevel, pValues, static_cast<uint32_t>(pCount));
  } else {
    for (int i = 0; i < pCount; ++i) pValues[i] = T(0);
  }
}

// The binary value pValue of the data pData (byte order reversed when
// pSwap is set) into pOut, as FieldReadBinaryValues gives it: a text, a raw
// value or an array gives its letter alone.
inline void DecodeBinaryValue(const unsigned char* pData, const KFbxValue& pValue, bool pSwap,
                              KFbxBinaryValue& pOut) {
  const char lLetter = pValue.mLetter;
  const unsigned char* const lPayload = pData + pValue.mPayload;
  pOut.mTicks = 0;
  pOut.mDouble = 0.0;
  pOut.mType = lLetter;
  pOut.mChar = 0;
  if (lLetter == 'C') {
    pOut.mChar = static_cast<char>(lPayload[0]);
  } else if (lLetter == 'L' || lLetter == 'D') {
    const uint64_t lBits = LoadU64(lPayload, pSwap);
    if (lLetter == 'L') {
      std::memcpy(&pOut.mTicks, &lBits, sizeof lBits);
    } else {
      std::memcpy(&pOut.mDouble, &lBits, sizeof lBits);
    }
  } else if (lLetter == 'F') {
    pOut.mDouble = LoadF32(lPayload, pSwap);
  }
}

}  // namespace

// Selection ------------------------------------------------------------------------------------

bool KFbxFieldFile::FieldReadBegin(const char* pFieldName) {
  KFbxFieldSection* lLevel = CurrentLevel();
  if (!lLevel) return false;
  if (SelectNext(lLevel, pFieldName)) return true;
  lLevel->Deselect();
  return false;
}

bool KFbxFieldFile::FieldReadBeginInstance(const char* pFieldName, int pInstance) {
  KFbxFieldSection* lLevel = CurrentLevel();
  if (!lLevel) return false;
  return FieldReadBeginIndex(lLevel->FindField(pFieldName), pInstance);
}

bool KFbxFieldFile::FieldReadBeginIndex(int pFieldIndex, int pInstance) {
  KFbxFieldSection* lLevel = CurrentLevel();
  if (!lLevel) return false;
  if (pFieldIndex < 0 || pFieldIndex >= lLevel->GetFieldCount() || pInstance < 0 ||
      static_cast<uint32_t>(pInstance) >= lLevel->GetField(pFieldIndex).mCount) {
    lLevel->Deselect();
    return false;
  }
  lLevel->SelectForRead(pFieldIndex, static_cast<uint32_t>(pInstance));
  return true;
}

bool KFbxFieldFile::FieldFindIndices(const KFbxFieldName* pNames, int pCount, int* pIndices) {
  KFbxFieldSection* lLevel = CurrentLevel();
  if (!lLevel || !pNames || !pIndices || pCount < 0) return false;
  const int lFields = lLevel->GetFieldCount();
  if (lFields > pCount) {
    // More fields than names: each name looked up in the index.
    for (int i = 0; i < pCount; ++i) pIndices[i] = lLevel->FindField(pNames[i].mName);
    return true;
  }
  // Few fields (a channel's block): each field's name against the names
  // not yet found of its length.
  lLevel->FindFieldsNamed(pNames, pCount, pIndices);
  return true;
}

bool KFbxFieldFile::FieldReadBeginField(int pFieldIndex) {
  KFbxFieldSection* lLevel = CurrentLevel();
  if (!lLevel) return false;
  if (pFieldIndex >= 0 && pFieldIndex < lLevel->GetFieldCount()) {
    const KFbxField& lField = lLevel->GetField(pFieldIndex);
    if (lField.mCursor < lField.mCount) {
      lLevel->SelectForRead(pFieldIndex, lField.mCursor);
      return true;
    }
  }
  lLevel->Deselect();
  return false;
}

void KFbxFieldFile::FieldReadEnd() {
  KFbxFieldSection* lLevel = CurrentLevel();
  if (!lLevel || !lLevel->Selected()) return;
  lLevel->EndRead();
}

void KFbxFieldFile::FieldReadResetPosition() {
  if (KFbxFieldSection* lLevel = CurrentLevel()) lLevel->Rewind();
}

int KFbxFieldFile::FieldFindIndex(const char* pFieldName) {
  KFbxFieldSection* lLevel = CurrentLevel();
  return lLevel ? lLevel->FindField(pFieldName) : -1;
}

int KFbxFieldFile::FieldGetCount() {
  KFbxFieldSection* lLevel = CurrentLevel();
  return lLevel ? lLevel->GetFieldCount() : 0;
}

const char* KFbxFieldFile::FieldGetName(int pIndex) {
  KFbxFieldSection* lLevel = CurrentLevel();
  return lLevel ? lLevel->GetFieldName(pIndex) : "";
}

int KFbxFieldFile::FieldGetInstanceCount(const char* pFieldName) {
  KFbxFieldSection* lLevel = CurrentLevel();
  if (!lLevel) return 0;
  const int lIndex = lLevel->FindField(pFieldName);
  return lIndex < 0 ? 0 : static_cast<int>(lLevel->GetField(lIndex).mCount);
}

bool KFbxFieldFile::FieldReadIsBlock() {
  KFbxFieldSection* lLevel = CurrentLevel();
  const KFbxFieldInstance* lInstance = lLevel ? lLevel->Selected() : nullptr;
  return lInstance && lInstance->mBlockStart != 0;
}

bool KFbxFieldFile::FieldReadBlockBegin() {
  KFbxFieldSection* lLevel = CurrentLevel();
  const KFbxFieldInstance* lInstance = lLevel ? lLevel->Selected() : nullptr;
  if (!lInstance || lInstance->mBlockStart == 0) return false;
  const uint32_t lStart = lInstance->mBlockStart;
  const uint32_t lEnd = lInstance->mBlockEnd;
  const uint32_t lNameOffset = lInstance->mNameOffset;
  const uint32_t lNameLength = lInstance->mNameLength;
  KFbxFieldSection* lChild = LevelAt(mLevelCount);
  if (!BuildLevel(*lChild, lLevel, lStart, lEnd, lLevel->mData + lNameOffset, lNameLength)) {
    ++mDamagedBlocks;
    mDamagedBlockDetail = mError.GetLastErrorString();
    return false;
  }
  SetLevelCount(mLevelCount + 1);
  return true;
}

void KFbxFieldFile::FieldReadBlockEnd() {
  if (mLevelCount <= 1) return;
  KFbxFieldSection* lLevel = CurrentLevel();
  // Level 1 is the file's top level: a large section of it ending (the
  // objects, the takes) is read whole, and the reader goes on to build on
  // it. A system call per small top-level block (a model of an FBX 5 file)
  // would cost more than it saves.
  const uint32_t lStart = lLevel->GetStart();
  const uint32_t lEnd = lLevel->GetLimit();
  // Blocks read apart from the view left its pages untouched. A listed
  // level's bytes, and the window its blocks were read into, go at its end
  // (the read's memory peaks at its end, with the scene).
  if (lLevel->mSource == KFbxFieldSection::Source::eFile) {
    DiscardBlock(lStart, lEnd, mLevelCount == 2 && lEnd - lStart >= kDiscardSection);
  } else if (lLevel->mSource == KFbxFieldSection::Source::eListing) {
    lLevel->ReleaseListing();
    ReleaseWindow();
  }
  // The end of a section or of one of its blocks (an object) tells how far
  // the read is.
  if (mLevelCount <= 3) ReportProgress(lEnd);
  SetLevelCount(mLevelCount - 1);
}

bool KFbxFieldFile::FieldReadBlockInPlace(KFbxRecordCursor& pBlock) {
  using Source = KFbxFieldSection::Source;
  KFbxFieldSection* lLevel = CurrentLevel();
  const KFbxFieldInstance* lInstance = lLevel ? lLevel->Selected() : nullptr;
  // A block of the top level or of a listed level is read apart (BuildLevel).
  if (!lInstance || lInstance->mBlockStart == 0 || !mBinary || !mReadInPlace || !lLevel->mBinary ||
      mLevelCount < 2 || lLevel->mSource == Source::eListing) {
    return false;
  }
  if (lInstance->mBlockEnd <= lInstance->mBlockStart || lInstance->mBlockEnd > lLevel->mSize) {
    return false;
  }
  pBlock = KFbxRecordCursor(lLevel->mData, lInstance->mBlockStart, lInstance->mBlockEnd,
                            lLevel->mSwap, lLevel->mWide);
  return true;
}

void KFbxFieldFile::FieldEndBlockInPlace(const KFbxRecordCursor& pBlock) {
  const KFbxFieldSection* lLevel = CurrentLevel();
  const uint32_t lStart = pBlock.Start();
  const uint32_t lEnd = pBlock.End();
  if (!lLevel || lEnd <= lStart) return;
  // The block's level would have been read in place in the file, or in the
  // window its parent is in (see BuildLevel), at the depth below this one.
  const int lDepth = mLevelCount + 1;
  if (lLevel->mSource == KFbxFieldSection::Source::eFile) {
    if (mLeanRead && lEnd - lStart >= kDiscardBatch) mReadView.Discard(lStart, lEnd);
    DiscardBlock(lStart, lEnd, lDepth == 2 && lEnd - lStart >= kDiscardSection);
  }
  if (lDepth <= 3) ReportProgress(lEnd);
}

namespace {

// The place of a field's values for FieldReadBlockValues: where the next
// one lies and where the list ends.
uint64_t PlaceOf(uint32_t pAt, uint32_t pEnd) { return uint64_t{pAt} | uint64_t{pEnd} << 32; }

// The records of the block of pBlock as KFbx::FieldReadBlockFields gives
// them, from pFields[pAt] on, those of nested blocks up to pDepth deep (at
// most pCount in all): the new count; -1 when there are more or deeper
// ones, or when the records of a block are not all sound as ParseBinary
// checks a block's records.
int ListBlockFields(KFbxRecordCursor pBlock, KFbxBlockField* pFields, int pAt, int pCount,
                    int pDepth) {
  int lCount = pAt;
  KFbxRecord lRecord;
  for (;;) {
    const KFbxRecordStep lStep = pBlock.Next(lRecord);
    if (lStep == KFbxRecordStep::eClosed) return lCount;
    if (lStep != KFbxRecordStep::eRecord || lCount == pCount || !pBlock.ValuesFit(lRecord)) {
      return -1;
    }
    const int lIndex = lCount++;
    KFbxBlockField& lField = pFields[lIndex];
    lField.mName = reinterpret_cast<const char*>(lRecord.mName);
    lField.mNameLength = lRecord.mNameLength;
    lField.mValueCount = lRecord.mValueCount;
    lField.mType = 0;
    lField.mBlock = lRecord.HasBlock();
    lField.mInt = 0;
    lField.mDouble = 0.0;
    lField.mText = nullptr;
    lField.mTextLength = 0;
    lField.mPlace = PlaceOf(lRecord.mValues, lRecord.mValuesEnd);
    if (lRecord.mValueCount > 0) {
      const unsigned char* const lValue = pBlock.At(lRecord.mValues);
      lField.mType = static_cast<char>(lValue[0]);
      switch (lValue[0]) {
        case 'I': lField.mInt = pBlock.Int(lValue + 1); break;
        case 'D': lField.mDouble = pBlock.Double(lValue + 1); break;
        case 'F': lField.mDouble = pBlock.Float(lValue + 1); break;
        case 'S':
          lField.mText = reinterpret_cast<const char*>(lValue + 5);
          lField.mTextLength = pBlock.U32(lValue + 1);
          break;
        default: break;
      }
    }
    if (lField.mBlock) {
      // A nested block, checked as a level of it would be.
      if (pDepth <= 0) return -1;
      lCount = ListBlockFields(pBlock.Block(lRecord), pFields, lCount, pCount, pDepth - 1);
      if (lCount < 0) return -1;
    }
    pFields[lIndex].mNext = lCount;
  }
}

}  // namespace

int KFbxFieldFile::FieldReadBlockFields(KFbxBlockField* pFields, int pCount, int pDepth) {
  KFbxRecordCursor lBlock;
  if (!pFields || !FieldReadBlockInPlace(lBlock)) return -1;
  return ListBlockFields(lBlock, pFields, 0, pCount, pDepth);
}

int KFbxFieldFile::FieldReadBlockValues(KFbxBlockField& pField, KFbxBinaryValue* pValues,
                                        int pCount) {
  const KFbxFieldSection* lLevel = CurrentLevel();
  const uint32_t lEnd = static_cast<uint32_t>(pField.mPlace >> 32);
  if (!lLevel || !lLevel->mBinary || !pValues || lEnd > lLevel->mSize) return 0;
  const unsigned char* const d = lLevel->mData;
  // Each value checked against the field's list (the walk that listed the
  // field checked them all; a place given otherwise reads nothing past it).
  KFbxValueCursor lValues(d, static_cast<uint32_t>(pField.mPlace), lEnd, lLevel->mSwap);
  int lRead = 0;
  KFbxValue lValue;
  for (; lRead < pCount && lValues.Next(lValue) == KFbxValueStep::eValue; ++lRead) {
    DecodeBinaryValue(d, lValue, lLevel->mSwap, pValues[lRead]);
  }
  pField.mPlace = PlaceOf(lValues.Position(), lEnd);
  return lRead;
}

void KFbxFieldFile::FieldEndBlockFields() {
  KFbxRecordCursor lBlock;
  if (FieldReadBlockInPlace(lBlock)) FieldEndBlockInPlace(lBlock);
}

// Values -----------------------------------------------------------------------------------------

int KFbxFieldFile::FieldReadGetCount() {
  KFbxFieldSection* lLevel = CurrentLevel();
  const KFbxFieldInstance* lInstance = lLevel ? lLevel->Selected() : nullptr;
  return lInstance ? static_cast<int>(lInstance->mValueCount) : 0;
}

int KFbxFieldFile::FieldReadGetRemain() {
  KFbxFieldSection* lLevel = CurrentLevel();
  const KFbxFieldInstance* lInstance = lLevel ? lLevel->Selected() : nullptr;
  return lInstance ? static_cast<int>(lInstance->mValueCount - lInstance->mValueCursor) : 0;
}

char KFbxFieldFile::FieldReadGetType() {
  KFbxFieldSection* lLevel = CurrentLevel();
  const KFbxFieldInstance* lInstance = lLevel ? lLevel->Selected() : nullptr;
  if (!lInstance || !mBinary) return 'S';
  return lInstance->GetValueType(*lLevel);
}

char KFbxFieldFile::FieldReadChar() {
  KFbxFieldSection* lLevel = CurrentLevel();
  KFbxFieldInstance* lInstance = lLevel ? lLevel->Selected() : nullptr;
  return lInstance ? lInstance->GetChar(*lLevel) : 0;
}

int KFbxFieldFile::FieldReadInt() {
  KFbxFieldSection* lLevel = CurrentLevel();
  KFbxFieldInstance* lInstance = lLevel ? lLevel->Selected() : nullptr;
  return lInstance ? lInstance->GetInt(*lLevel) : 0;
}

kLongLong KFbxFieldFile::FieldReadLongLong() {
  KFbxFieldSection* lLevel = CurrentLevel();
  KFbxFieldInstance* lInstance = lLevel ? lLevel->Selected() : nullptr;
  return lInstance ? lInstance->GetLongLong(*lLevel) : 0;
}

float KFbxFieldFile::FieldReadFloat() {
  KFbxFieldSection* lLevel = CurrentLevel();
  KFbxFieldInstance* lInstance = lLevel ? lLevel->Selected() : nullptr;
  return lInstance ? lInstance->GetFloat(*lLevel) : 0.0f;
}

double KFbxFieldFile::FieldReadDouble() {
  KFbxFieldSection* lLevel = CurrentLevel();
  KFbxFieldInstance* lInstance = lLevel ? lLevel->Selected() : nullptr;
  return lInstance ? lInstance->GetDouble(*lLevel) : 0.0;
}

const char* KFbxFieldFile::FieldReadString() {
  KFbxFieldSection* lLevel = CurrentLevel();
  KFbxFieldInstance* lInstance = lLevel ? lLevel->Selected() : nullptr;
  return lInstance ? lInstance->GetString(*lLevel) : "";
}

const char* KFbxFieldFile::FieldReadText(size_t& pLength) {
  pLength = 0;
  KFbxFieldSection* lLevel = CurrentLevel();
  KFbxFieldInstance* lInstance = lLevel ? lLevel->Selected() : nullptr;
  return lInstance ? lInstance->GetText(*lLevel, pLength) : "";
}

void KFbxFieldFile::FieldReadDoubleArray(double* pValues, int pCount) {
  ReadArray(CurrentLevel(), pValues, pCount, &KFbxFieldInstance::GetDoubles);
}

void KFbxFieldFile::FieldReadIntArray(int* pValues, int pCount) {
  ReadArray(CurrentLevel(), pValues, pCount, &KFbxFieldInstance::GetInts);
}

const void* KFbxFieldFile::FieldReadRaw(int& pByteCount) {
  pByteCount = 0;
  KFbxFieldSection* lLevel = CurrentLevel();
  KFbxFieldInstance* lInstance = lLevel ? lLevel->Selected() : nullptr;
  if (!lInstance) return nullptr;
  uint32_t lCount = 0;
  const unsigned char* lBytes = lInstance->GetRaw(*lLevel, lCount);
  if (!lBytes || lCount > static_cast<uint32_t>(std::numeric_limits<int>::max())) return nullptr;
  pByteCount = static_cast<int>(lCount);
  return lBytes;
}

KTime KFbxFieldFile::FieldReadTime() {
  KFbxFieldSection* lLevel = CurrentLevel();
  KFbxFieldInstance* lInstance = lLevel ? lLevel->Selected() : nullptr;
  if (!lInstance) return KTime(0);
  const bool lTicks =
      mBinary ? lInstance->GetValueType(*lLevel) == 'L' : TimeVersion() >= 2001;
  if (lTicks) return KTime(lInstance->GetLongLong(*lLevel));
  KTime lTime;
  lTime.SetSecondDouble(lInstance->GetDouble(*lLevel));
  return lTime;
}

int KFbxFieldFile::FieldReadBinaryValues(KFbxBinaryValue* pValues, int pCount) {
  KFbxFieldSection* lLevel = CurrentLevel();
  KFbxFieldInstance* lInstance = lLevel ? lLevel->Selected() : nullptr;
  if (!lInstance || !mBinary || !lLevel->IsBinary() || !pValues || pCount <= 0) return 0;
  const uint32_t lRead =
      std::min(static_cast<uint32_t>(pCount), lInstance->mValueCount - lInstance->mValueCursor);
  const unsigned char* const d = lLevel->mData;
  const bool lSwap = lLevel->mSwap;
  if (lInstance->mRun) {
    // The letters and payloads one after the other, checked when the level
    // was parsed.
    KFbxValueCursor lValues(d, lInstance->mRunCursor, lInstance->mRunEnd, lSwap);
    KFbxValue lValue;
    for (uint32_t i = 0; i < lRead; ++i) {
      lValues.Take(lValue);
      DecodeBinaryValue(d, lValue, lSwap, pValues[i]);
    }
    lInstance->mRunCursor = lValues.Position();
    lInstance->mValueCursor += lRead;
  } else {
    KFbxValueRef lValue;
    for (uint32_t i = 0; i < lRead && lInstance->Next(*lLevel, lValue); ++i) {
      DecodeBinaryValue(d, KFbxValue{lValue.mOffset, lValue.mLength, 1, 0, lValue.mLetter}, lSwap,
                        pValues[i]);
    }
  }
  return static_cast<int>(lRead);
}

// Reads with defaults ---------------------------------------------------------------------------

char KFbxFieldFile::FieldReadChar(const char* pFieldName, char pDefault) {
  if (!SelectNext(CurrentLevel(), pFieldName)) return pDefault;
  const char lValue = FieldReadChar();
  FieldReadEnd();
  return lValue;
}

int KFbxFieldFile::FieldReadInt(const char* pFieldName, int pDefault) {
  if (!SelectNext(CurrentLevel(), pFieldName)) return pDefault;
  const int lValue = FieldReadInt();
  FieldReadEnd();
  return lValue;
}

kLongLong KFbxFieldFile::FieldReadLongLong(const char* pFieldName, kLongLong pDefault) {
  if (!SelectNext(CurrentLevel(), pFieldName)) return pDefault;
  const kLongLong lValue = FieldReadLongLong();
  FieldReadEnd();
  return lValue;
}

double KFbxFieldFile::FieldReadDouble(const char* pFieldName, double pDefault) {
  if (!SelectNext(CurrentLevel(), pFieldName)) return pDefault;
  const double lValue = FieldReadDouble();
  FieldReadEnd();
  return lValue;
}

const char* KFbxFieldFile::FieldReadString(const char* pFieldName, const char* pDefault) {
  if (!SelectNext(CurrentLevel(), pFieldName)) return pDefault;
  const char* lValue = FieldReadString();
  FieldReadEnd();
  return lValue;
}

void KFbxFieldFile::FieldReadDoubleArray(const char* pFieldName, double* pValues,
                                         const double* pDefaults, int pCount) {
  if (!pValues) return;
  if (SelectNext(CurrentLevel(), pFieldName)) {
    FieldReadDoubleArray(pValues, pCount);
    FieldReadEnd();
  } else if (pDefaults) {
    for (int i = 0; i < pCount; ++i) pValues[i] = pDefaults[i];
  }
}

KTime KFbxFieldFile::FieldReadTime(const char* pFieldName) {
  if (!SelectNext(CurrentLevel(), pFieldName)) return KTime(0);
  const KTime lValue = FieldReadTime();
  FieldReadEnd();
  return lValue;
}

void KFbxFieldFile::FieldReadTimeSpan(const char* pFieldName, KTime& pStart, KTime& pStop) {
  pStart = KTime(0);
  pStop = KTime(0);
  if (!SelectNext(CurrentLevel(), pFieldName)) return;
  pStart = FieldReadTime();
  pStop = FieldReadTime();
  FieldReadEnd();
}

}  // namespace zevude_2006_11_1
