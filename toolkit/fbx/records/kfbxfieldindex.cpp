// The sorted name index of a level: its instances grouped by name, found
// without regard to case.

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string_view>

#include "core/base/kasciitext.h"
#include "core/base/kbyteorder.h"
#include "fbx/internal/kfbxfieldsection.h"

namespace zevude_2006_11_1 {

namespace {

// The pLength bytes of a name at pName as a text.
std::string_view NameText(const unsigned char* pName, size_t pLength) {
  return std::string_view(reinterpret_cast<const char*>(pName), pLength);
}

// The first eight bytes of a name of pLength bytes, lower-cased, as a
// big-endian number (shorter names padded with zero bytes): when the keys of
// two names differ, they order the names as CompareNoCase does; equal keys
// need the full comparison unless both names have the same length of at
// most eight bytes. pReadable (at least pLength) bytes may be read from
// pName: with eight, the key is one load.
uint64_t NameKey(const unsigned char* pName, size_t pLength, size_t pReadable) {
  uint64_t lKey = 0;
  if (pReadable >= 8) {
    // One big-endian load, the bytes past the name cleared.
    lKey = LoadU64(pName, true);
    if (pLength < 8) lKey &= ~(~uint64_t(0) >> (8 * pLength));
  } else {
    for (size_t i = 0; i < pLength && i < 8; ++i) lKey |= uint64_t(pName[i]) << (56 - 8 * i);
  }
  return ToAsciiLowerWord(lKey);
}

// Whether the pLength bytes at pA and pB of pData (pSize bytes) are alike:
// one load each for a name of up to eight bytes ("Property") with eight
// bytes readable at both.
bool SameBytes(const unsigned char* pData, uint32_t pSize, uint32_t pA, uint32_t pB,
               uint32_t pLength) {
#if defined(__GNUC__) && defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  if (pLength <= 8 && pSize - pA >= 8 && pSize - pB >= 8) {
    uint64_t lA;
    uint64_t lB;
    std::memcpy(&lA, pData + pA, sizeof lA);
    std::memcpy(&lB, pData + pB, sizeof lB);
    // The bytes past the name left out.
    const uint64_t lName = pLength == 8 ? ~uint64_t(0) : (uint64_t(1) << (8 * pLength)) - 1;
    return ((lA ^ lB) & lName) == 0;
  }
#endif
  return std::memcmp(pData + pA, pData + pB, pLength) == 0;
}

}  // namespace

int KFbxFieldSection::CompareNames(uint32_t pInstanceA, uint32_t pInstanceB) const {
  const KFbxFieldInstance& lA = mInstances[pInstanceA];
  const KFbxFieldInstance& lB = mInstances[pInstanceB];
  return CompareNoCase(NameText(mData + lA.mNameOffset, lA.mNameLength),
                       NameText(mData + lB.mNameOffset, lB.mNameLength));
}

void KFbxFieldSection::SortRunByName(size_t pFirst, size_t pLast) {
  // Equal keys and lengths of at most eight bytes are equal names.
  const uint32_t lLength = mInstances[mKeys[pFirst].mIndex].mNameLength;
  bool lAlike = lLength <= 8;
  for (size_t i = pFirst + 1; lAlike && i < pLast; ++i) {
    lAlike = mInstances[mKeys[i].mIndex].mNameLength == lLength;
  }
  if (lAlike) return;
  // The run is in file order: a stable sort keeps it so among equal names.
  const auto lBefore = [this](const KeyedInstance& pA, const KeyedInstance& pB) {
    return CompareNames(pA.mIndex, pB.mIndex) < 0;
  };
  if (pLast - pFirst > 16) {
    std::stable_sort(mKeys.begin() + static_cast<std::ptrdiff_t>(pFirst),
                     mKeys.begin() + static_cast<std::ptrdiff_t>(pLast), lBefore);
    return;
  }
  for (size_t i = pFirst + 1; i < pLast; ++i) {
    const KeyedInstance lMoved = mKeys[i];
    size_t j = i;
    for (; j > pFirst && lBefore(lMoved, mKeys[j - 1]); --j) mKeys[j] = mKeys[j - 1];
    mKeys[j] = lMoved;
  }
}

bool KFbxFieldSection::IndexAsBefore(size_t pTried) {
  const uint32_t lCount = static_cast<uint32_t>(mInstances.size());
  // The shape matched last first: blocks of one shape often follow one
  // another.
  for (size_t k = 0; k < kShapes; ++k) {
    const size_t lAt = (mLastShape + k) % kShapes;
    const Shape& lShape = mShapes[lAt];
    if (lAt == pTried || lShape.mNames.size() != lCount) continue;
    const ShapeName* const lNames = lShape.mNames.data();
    uint32_t i = 0;
    for (; i < lCount; ++i) {
      const KFbxFieldInstance& lInstance = mInstances[i];
      if (!IsShapeName(lShape, lNames[i], mData + lInstance.mNameOffset, lInstance.mNameLength,
                       mSize - lInstance.mNameOffset)) {
        break;
      }
    }
    if (i < lCount) continue;
    UseShape(lAt);
    return true;
  }
  return false;
}

void KFbxFieldSection::KeepShape() {
  const uint32_t lCount = static_cast<uint32_t>(mInstances.size());
  if (lCount > kShapeMost) return;
  Shape& lShape = mShapes[mNextShape];
  mShapes[mLastShape].mNext = mNextShape;
  lShape.mNext = mNextShape;
  mLastShape = mNextShape;
  mNextShape = (mNextShape + 1) % kShapes;
  lShape.mNames.clear();
  lShape.mTails.clear();
  for (const KFbxFieldInstance& lInstance : mInstances) {
    const unsigned char* const lName = mData + lInstance.mNameOffset;
    const uint32_t lLength = lInstance.mNameLength;
    ShapeName lKept{0, lLength >= 8 ? ~uint64_t(0) : ~(~uint64_t(0) << (8 * lLength)), lLength,
                    static_cast<uint32_t>(lShape.mTails.size())};
    std::memcpy(&lKept.mHead, lName, lLength < 8 ? lLength : 8);
    if (lLength > 8) lShape.mTails.insert(lShape.mTails.end(), lName, lName + lLength);
    lShape.mNames.push_back(lKept);
  }
  lShape.mOrder.assign(mOrder.begin(), mOrder.begin() + lCount);
  lShape.mFields.assign(mFields.begin(), mFields.end());
}

bool KFbxFieldSection::SortByRuns() {
  const uint32_t lCount = static_cast<uint32_t>(mInstances.size());
  // The runs of one key in file order (a section's objects come a kind at
  // a time), each its first entry and its end; few of them, or none of
  // this.
  constexpr size_t kRunsMost = 64;
  uint32_t lFirsts[kRunsMost + 1];
  size_t lRuns = 0;
  for (uint32_t i = 0; i < lCount; ++i) {
    if (i > 0 && mKeys[i].mKey == mKeys[i - 1].mKey) continue;
    if (lRuns == kRunsMost) return false;
    lFirsts[lRuns++] = i;
  }
  lFirsts[lRuns] = lCount;
  // The runs in key order, equal keys in file order (an insertion that
  // moves a run only past greater keys), then their entries one run after
  // the other.
  uint32_t lOrder[kRunsMost];
  for (size_t r = 0; r < lRuns; ++r) {
    const uint64_t lKey = mKeys[lFirsts[r]].mKey;
    size_t j = r;
    for (; j > 0 && mKeys[lFirsts[lOrder[j - 1]]].mKey > lKey; --j) lOrder[j] = lOrder[j - 1];
    lOrder[j] = static_cast<uint32_t>(r);
  }
  // (A level of more than 32 instances, not sorted already: a large section,
  // rarely met.)
  std::vector<KeyedInstance> lSorted(lCount);
  size_t lAt = 0;
  for (size_t r = 0; r < lRuns; ++r) {
    const uint32_t lRun = lOrder[r];
    for (uint32_t i = lFirsts[lRun]; i < lFirsts[lRun + 1]; ++i) lSorted[lAt++] = mKeys[i];
  }
  std::copy(lSorted.begin(), lSorted.end(), mKeys.begin());
  return true;
}

void KFbxFieldSection::Index(size_t pTried) {
  const uint32_t lCount = static_cast<uint32_t>(mInstances.size());
  mFields.clear();
  if (lCount == 0) return;
  // The order table and the keys keep their size from level to level (only
  // their first lCount entries count): no fill of a cleared table a level.
  if (mOrder.size() < lCount) mOrder.resize(lCount);
  if (lCount <= kShapeMost && IndexAsBefore(pTried)) return;
  mOrderOf = mOrder.data();
  // A level of one name written alike throughout (the entries of a property
  // block): one field, its instances in file order, nothing to sort.
  const KFbxFieldInstance& lFirst = mInstances[0];
  const unsigned char* const lFirstName = mData + lFirst.mNameOffset;
  uint32_t lSame = 1;
  while (lSame < lCount && mInstances[lSame].mNameLength == lFirst.mNameLength &&
         SameBytes(mData, mSize, mInstances[lSame].mNameOffset, lFirst.mNameOffset,
                   lFirst.mNameLength)) {
    ++lSame;
  }
  if (lSame == lCount) {
    for (uint32_t i = 0; i < lCount; ++i) mOrder[i] = i;
    mFields.push_back(KFbxField{0, lCount, 0, nullptr,
                                NameKey(lFirstName, lFirst.mNameLength, mSize - lFirst.mNameOffset)});
    return;
  }
  // Ordered by name, and in file order among equal names: first by key and
  // position (two numbers, no name read), then the runs of one key whose
  // names the key cannot tell apart by their full names.
  if (mKeys.size() < lCount) mKeys.resize(lCount);
  KeyedInstance* const lKeys = mKeys.data();
  bool lSorted = true;
  for (uint32_t i = 0; i < lCount; ++i) {
    const KFbxFieldInstance& lInstance = mInstances[i];
    const uint64_t lKey =
        NameKey(mData + lInstance.mNameOffset, lInstance.mNameLength, mSize - lInstance.mNameOffset);
    lKeys[i] = KeyedInstance{lKey, i};
    lSorted = lSorted && (i == 0 || lKeys[i - 1].mKey <= lKey);
  }
  if (!lSorted) {
    if (lCount <= 32) {
      // The blocks of most objects and curves hold a few fields: an
      // insertion by key, which moves an entry only past greater keys and so
      // keeps file order among equal ones, with no call a comparison.
      for (uint32_t i = 1; i < lCount; ++i) {
        const KeyedInstance lMoved = lKeys[i];
        uint32_t j = i;
        for (; j > 0 && lKeys[j - 1].mKey > lMoved.mKey; --j) lKeys[j] = lKeys[j - 1];
        lKeys[j] = lMoved;
      }
    } else if (!SortByRuns()) {
      std::sort(lKeys, lKeys + lCount, [](const KeyedInstance& pA, const KeyedInstance& pB) {
        return pA.mKey != pB.mKey ? pA.mKey < pB.mKey : pA.mIndex < pB.mIndex;
      });
    }
  }
  for (size_t lRun = 0; lRun < lCount;) {
    size_t lEnd = lRun + 1;
    while (lEnd < lCount && lKeys[lEnd].mKey == lKeys[lRun].mKey) ++lEnd;
    if (lEnd - lRun > 1) SortRunByName(lRun, lEnd);
    lRun = lEnd;
  }
  for (uint32_t i = 0; i < lCount; ++i) {
    const KeyedInstance& lKeyed = lKeys[i];
    mOrder[i] = lKeyed.mIndex;
    const uint32_t lLength = mInstances[lKeyed.mIndex].mNameLength;
    const bool lNewName =
        i == 0 || lKeys[i - 1].mKey != lKeyed.mKey ||
        ((lLength > 8 || lLength != mInstances[lKeys[i - 1].mIndex].mNameLength) &&
         CompareNames(lKeys[i - 1].mIndex, lKeyed.mIndex) != 0);
    if (lNewName) {
      mFields.push_back(KFbxField{i, 0, 0, nullptr, lKeyed.mKey});
    }
    ++mFields.back().mCount;
  }
  KeepShape();
}

int KFbxFieldSection::CompareFieldName(const KFbxField& pField, const unsigned char* pName,
                                       size_t pLength) const {
  const KFbxFieldInstance& lFirst = mInstances[mOrderOf[pField.mFirst]];
  // Most names found are the name asked for, often written alike.
  const std::string_view lFound = NameText(mData + lFirst.mNameOffset, lFirst.mNameLength);
  const std::string_view lName = NameText(pName, pLength);
  if (EqualNoCase(lFound, lName)) return 0;
  return CompareNoCase(lFound, lName);
}

int KFbxFieldSection::FindField(const char* pName) const {
  if (!pName) return -1;
  const unsigned char* lName = reinterpret_cast<const unsigned char*>(pName);
  const size_t lLength = std::strlen(pName);
  // The name's terminating zero may be read too.
  const uint64_t lKey = NameKey(lName, lLength, lLength + 1);
  const KFbxField* const lFields = mFields.data();
  size_t lLow = 0;
  size_t lHigh = mFields.size();
  while (lLow < lHigh) {
    const size_t lMiddle = (lLow + lHigh) / 2;
    const KFbxField& lField = lFields[lMiddle];
    int lCompare = 0;
    if (lField.mKey != lKey) {
      lCompare = lField.mKey < lKey ? -1 : 1;
    } else if (lLength > 8 || mInstances[mOrderOf[lField.mFirst]].mNameLength != lLength) {
      // (Equal keys and lengths of at most eight bytes are equal names.)
      lCompare = CompareFieldName(lField, lName, lLength);
    }
    if (lCompare == 0) return static_cast<int>(lMiddle);
    if (lCompare < 0) {
      lLow = lMiddle + 1;
    } else {
      lHigh = lMiddle;
    }
  }
  return -1;
}

void KFbxFieldSection::FindFieldsNamed(const KFbxFieldName* pNames, int pCount,
                                       int* pIndices) const {
  for (int i = 0; i < pCount; ++i) pIndices[i] = -1;
  const int lFields = GetFieldCount();
  for (int f = 0; f < lFields; ++f) {
    const KFbxField& lField = mFields[static_cast<size_t>(f)];
    const KFbxFieldInstance& lFirst = mInstances[mOrderOf[lField.mFirst]];
    const int lLength = static_cast<int>(lFirst.mNameLength);
    for (int i = 0; i < pCount; ++i) {
      // The names of another length first left out.
      if (pNames[i].mLength != lLength || pIndices[i] >= 0) continue;
      const unsigned char* const lName = reinterpret_cast<const unsigned char*>(pNames[i].mName);
      const size_t lBytes = static_cast<size_t>(lLength);
      if (NameKey(lName, lBytes, lBytes + 1) == lField.mKey &&
          (lBytes <= 8 || EqualNoCase(NameText(mData + lFirst.mNameOffset, lBytes),
                                      NameText(lName, lBytes)))) {
        pIndices[i] = f;
        break;
      }
    }
  }
}

const char* KFbxFieldSection::GetFieldName(int pIndex) {
  if (pIndex < 0 || pIndex >= GetFieldCount()) return "";
  KFbxField& lField = mFields[static_cast<size_t>(pIndex)];
  if (!lField.mNameText) {
    const KFbxFieldInstance& lFirst = mInstances[mOrderOf[lField.mFirst]];
    lField.mNameText = mText.Copy(mData + lFirst.mNameOffset, lFirst.mNameLength);
    if (!lField.mNameText) return "";
  }
  return lField.mNameText;
}

void KFbxFieldSection::Rewind() {
  for (KFbxField& lField : mFields) lField.mCursor = 0;
  for (KFbxFieldInstance& lInstance : mInstances) lInstance.ResetValues();
  Deselect();
}

}  // namespace zevude_2006_11_1
