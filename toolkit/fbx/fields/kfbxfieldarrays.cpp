// Reading the arrays of version 7 files: binary array values, plain or
// compressed, and ASCII "*N { a: ... }" values, alike.

#include <climits>
#include <cstring>
#include <limits>

#include "fbx/fields/kfbxfieldfile.h"
#include "fbx/internal/kfbxarrayvalues.h"
#include "fbx/internal/kfbxfieldsection.h"

namespace zevude_2006_11_1 {

namespace {

// The value at the value cursor of the binary instance pInstance of pLevel
// (one there), as the parse found it sound.
KFbxValue ValueAtCursor(const KFbxFieldSection& pLevel, const KFbxFieldInstance& pInstance) {
  // The cursor is a local one built from the instance's offsets, so looking at a value does not
  // consume it; ReadArrayValues moves the instance on once the elements are read.
  KFbxValueCursor lValues(pLevel.mData, pInstance.mRunCursor, pInstance.mRunEnd, pLevel.mSwap);
  KFbxValue lValue;
  lValues.Take(lValue);
  return lValue;
}

// The text of the ASCII value at the cursor of pInstance, the cursor kept.
KFbxValueRef AsciiValueAtCursor(const KFbxFieldSection& pLevel, KFbxFieldInstance& pInstance) {
  // Next moves both cursors, so both are put back: the count can be asked for first and the array
  // read afterwards from the same place.
  const uint32_t lValueCursor = pInstance.mValueCursor;
  const uint32_t lRunCursor = pInstance.mRunCursor;
  KFbxValueRef lValue{0, 0, 'S'};
  pInstance.Next(pLevel, lValue);
  pInstance.mValueCursor = lValueCursor;
  pInstance.mRunCursor = lRunCursor;
  return lValue;
}

// The elements of an ASCII array, pCount of them from its "a" instance
// pElements of pBlock, into pValues through its getters.
void ReadElements(KFbxFieldSection& pBlock, KFbxFieldInstance& pElements, double* pValues,
                  uint32_t pCount) {
  pElements.GetDoubles(pBlock, pValues, pCount);
}
// The overloads let ReadArrayValues pick the getter by element type. They do not check pCount
// themselves; AsciiArray has already matched it with the number of values.
void ReadElements(KFbxFieldSection& pBlock, KFbxFieldInstance& pElements, int* pValues,
                  uint32_t pCount) {
  pElements.GetInts(pBlock, pValues, pCount);
}
void ReadElements(KFbxFieldSection& pBlock, KFbxFieldInstance& pElements, float* pValues,
                  uint32_t pCount) {
  for (uint32_t i = 0; i < pCount; ++i) pValues[i] = pElements.GetFloat(pBlock);
}
void ReadElements(KFbxFieldSection& pBlock, KFbxFieldInstance& pElements, kLongLong* pValues,
                  uint32_t pCount) {
  for (uint32_t i = 0; i < pCount; ++i) pValues[i] = pElements.GetLongLong(pBlock);
}
void ReadElements(KFbxFieldSection& pBlock, KFbxFieldInstance& pElements, char* pValues,
                  uint32_t pCount) {
  for (uint32_t i = 0; i < pCount; ++i) {
    // Going through unsigned char keeps the low 8 bits whatever the sign of char: 200 and -56 both
    // give the byte 0xC8.
    pValues[i] = static_cast<char>(static_cast<unsigned char>(pElements.GetInt(pBlock)));
  }
}

}  // namespace

// Always returns false, so that a bool caller can return it directly. A full message reads: File
// is corrupted: the array of "Vertices" at offset 1234 counts 12 elements and its "a" holds 9.
bool KFbxFieldFile::DamagedArray(const KFbxFieldSection& pLevel,
                                 const KFbxFieldInstance& pInstance, uint32_t pOffset,
                                 const char* pWhat) {
  KString lText("File is corrupted: the array of \"");
  lText += KString(reinterpret_cast<const char*>(pLevel.mData + pInstance.mNameOffset),
                   static_cast<int>(pInstance.mNameLength));
  lText += "\" at offset ";
  lText += KString(std::to_string(pOffset).c_str());
  lText += " ";
  lText += pWhat;
  mError.SetLastError(eFileCorrupted, lText.Buffer());
  return false;
}

// Returns the element count, or -1. A value that is not "*" and digits gives -1 without an error,
// as it is just no array; a damaged array also sets the error. pElements points into mArrayBlock,
// so it lasts only until another block is parsed there. It stays null for an empty array without
// an "a".
int KFbxFieldFile::AsciiArray(KFbxFieldSection& pLevel, KFbxFieldInstance& pInstance,
                              KFbxFieldInstance*& pElements) {
  pElements = nullptr;
  const KFbxValueRef lValue = AsciiValueAtCursor(pLevel, pInstance);
  const unsigned char* const lText = pLevel.mData + lValue.mOffset;
  if (lValue.mLength < 2 || lText[0] != '*') return -1;
  uint64_t lCount = 0;
  for (uint32_t i = 1; i < lValue.mLength; ++i) {
    if (lText[i] < '0' || lText[i] > '9') return -1;
    // The count stops growing once it passes INT_MAX, so a long run of digits cannot overflow 64
    // bits. The loop still goes on, since a later non-digit means the text is no array at all.
    if (lCount <= uint64_t{INT_MAX}) lCount = lCount * 10 + (lText[i] - '0');
  }
  if (lCount > uint64_t{INT_MAX}) {
    DamagedArray(pLevel, pInstance, lValue.mOffset, "counts more elements than an array holds");
    return -1;
  }
  // A start of 0 stands for no block; a real one cannot begin there, as the field's name comes
  // before it.
  if (pInstance.mBlockStart == 0) {
    DamagedArray(pLevel, pInstance, lValue.mOffset, "has no block of elements");
    return -1;
  }
  // The block, parsed once for the reads of one array.
  if (!mArrayBlock) mArrayBlock.reset(new KFbxFieldSection);
  // The block's start offset is the key of the kept parse, so a count followed by a read parses
  // once. ReleaseReadBuffer sets it to 0, or a block at the same offset of the next file would be
  // taken for this one.
  if (mArrayBlockStart != pInstance.mBlockStart) {
    mArrayBlockStart = 0;
    mArrayBlock->Setup(pLevel.mData, pLevel.mSize, false, false, mAsciiIndex.get());
    mArrayBlock->mVersion7Texts = pLevel.mVersion7Texts;
    mArrayBlock->Parse(pInstance.mBlockStart, pInstance.mBlockEnd);
    mArrayBlockStart = pInstance.mBlockStart;
  }
  const int lField = mArrayBlock->FindField("a");
  uint64_t lElements = 0;
  if (lField >= 0) {
    const KFbxField& lA = mArrayBlock->GetField(lField);
    if (lA.mCount != 1) {
      DamagedArray(pLevel, pInstance, lValue.mOffset, "has more than one \"a\" in its block");
      return -1;
    }
    pElements = &mArrayBlock->GetInstance(lA, 0);
    lElements = pElements->mValueCount;
  }
  // A missing "a" counts as 0 elements, so "*0" with an empty block passes, while "*3" with one is
  // refused.
  if (lElements != lCount) {
    KString lWhat("counts ");
    lWhat += KString(std::to_string(lCount).c_str());
    lWhat += " elements and its \"a\" holds ";
    lWhat += KString(std::to_string(lElements).c_str());
    DamagedArray(pLevel, pInstance, lValue.mOffset, lWhat.Buffer());
    pElements = nullptr;
    return -1;
  }
  return static_cast<int>(lCount);
}

// Leaves the cursor where it is, so the caller can size its buffer by the result and then call
// FieldReadArray. It gives -1 when no value is left, the value is not an array, or the array is
// damaged.
int KFbxFieldFile::FieldReadArrayCount() {
  KFbxFieldSection* lLevel = CurrentLevel();
  KFbxFieldInstance* lInstance = lLevel ? lLevel->Selected() : nullptr;
  if (!lInstance || lInstance->mValueCursor >= lInstance->mValueCount) return -1;
  if (!lLevel->mBinary) {
    KFbxFieldInstance* lElements = nullptr;
    return AsciiArray(*lLevel, *lInstance, lElements);
  }
  const KFbxValue lValue = ValueAtCursor(*lLevel, *lInstance);
  if (KFbxValueSize(static_cast<unsigned char>(lValue.mLetter)) != kFbxArrayValue) return -1;
  // The file's count is unsigned 32-bit; from 2147483648 on it would not fit the int returned.
  if (lValue.mCount > static_cast<uint32_t>(INT_MAX)) {
    // Steps back from the payload over the array header and the one-byte type letter, so that the
    // message names the offset where the value begins.
    DamagedArray(*lLevel, *lInstance, lValue.mPayload - kFbxArrayHeaderSize - 1,
                 "counts more elements than an array holds");
    return -1;
  }
  return static_cast<int>(lValue.mCount);
}

// pCount must equal the array's own count; there is no partial read. Every failure leaves the
// value cursor in place. A null pValues is accepted only with a pCount of 0.
template <typename T>
bool KFbxFieldFile::ReadArrayValues(T* pValues, int pCount) {
  KFbxFieldSection* lLevel = CurrentLevel();
  KFbxFieldInstance* lInstance = lLevel ? lLevel->Selected() : nullptr;
  if (!lInstance || lInstance->mValueCursor >= lInstance->mValueCount || pCount < 0 ||
      (!pValues && pCount > 0)) {
    return false;
  }
  if (!lLevel->mBinary) {
    KFbxFieldInstance* lElements = nullptr;
    // AsciiArray's -1 can never match, because a negative pCount was refused above.
    if (AsciiArray(*lLevel, *lInstance, lElements) != pCount) return false;
    if (lElements) {
      // The parsed block is kept between calls, so an earlier read may have left its "a" at the
      // end; without the reset, a second read of the array would find no values.
      lElements->ResetValues();
      ReadElements(*mArrayBlock, *lElements, pValues, static_cast<uint32_t>(pCount));
    }
    // The elements were taken from the inner block, so the field's own cursor still stands before
    // the "*N" text and is moved past it here.
    KFbxValueRef lCount;
    lInstance->Next(*lLevel, lCount);
    return true;
  }
  const KFbxValue lValue = ValueAtCursor(*lLevel, *lInstance);
  if (KFbxValueSize(static_cast<unsigned char>(lValue.mLetter)) != kFbxArrayValue ||
      lValue.mCount != static_cast<uint32_t>(pCount)) {
    return false;
  }
  if (!mArrays) mArrays.reset(new KFbxArrayValues);
  if (!mArrays->Read(lLevel->mData, lValue, lLevel->mSwap, pValues)) {
    return DamagedArray(*lLevel, *lInstance, lValue.mPayload - kFbxArrayHeaderSize - 1,
                        mArrays->Failure().Buffer());
  }
  // Moves on by the payload's length in the file, not by the count times the element size, which
  // differ for a compressed array: a payload at 100 of length 40 puts the next value at 140. The
  // offset and the value index must move together.
  lInstance->mRunCursor = lValue.mPayload + lValue.mLength;
  ++lInstance->mValueCursor;
  return true;
}

// The template is defined in this source file, so these overloads are what make it usable
// elsewhere. A further element type needs one here and a matching ReadElements.
bool KFbxFieldFile::FieldReadArray(double* pValues, int pCount) { return ReadArrayValues(pValues, pCount); }
bool KFbxFieldFile::FieldReadArray(float* pValues, int pCount) { return ReadArrayValues(pValues, pCount); }
bool KFbxFieldFile::FieldReadArray(int* pValues, int pCount) { return ReadArrayValues(pValues, pCount); }
bool KFbxFieldFile::FieldReadArray(kLongLong* pValues, int pCount) {
  return ReadArrayValues(pValues, pCount);
}
bool KFbxFieldFile::FieldReadArray(char* pValues, int pCount) { return ReadArrayValues(pValues, pCount); }

}  // namespace zevude_2006_11_1
