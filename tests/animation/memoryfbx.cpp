/*
 * Keeps a tree of named fields, each with values and an optional nested block, in memory, so that
 * data can be written field by field and read back without a real file. Writing and reading each
 * walk the tree with their own stack of levels, both starting at the same root. Misplaced write
 * calls are reported as test failures and leave the tree unchanged. In ASCII mode numbers are
 * turned into text when written, and the read functions convert them back by the type stored with
 * each value.
 */
#include "memoryfbx.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace zevude_2006_11_1 {
namespace testing_fbx {

namespace {

// Without a precision argument to_chars gives the shortest text that parses back to the same
// double, whatever the locale. It writes no terminator, so the string is built from the end
// pointer.
std::string DoubleText(double pValue) {
  char lBuffer[64];
  auto lResult = std::to_chars(lBuffer, lBuffer + sizeof(lBuffer), pValue);
  return std::string(lBuffer, lResult.ptr);
}

// Text that does not start with a number leaves the 0.0 in place, since from_chars does not touch
// its output on failure.
double TextDouble(const std::string& pText) {
  double lValue = 0.0;
  std::from_chars(pText.data(), pText.data() + pText.size(), lValue);
  return lValue;
}

// Parsing stops at the first character that is not a digit, so "3.7" gives 3 and text without a
// leading number gives 0.
int64_t TextInt(const std::string& pText) {
  int64_t lValue = 0;
  std::from_chars(pText.data(), pText.data() + pText.size(), lValue);
  return lValue;
}

// A stored double as an integer type: truncated, saturated at the type's
// range, 0 for NaN (a plain cast of such values is undefined).
template <typename T>
T DoubleTo(double pValue) {
  if (std::isnan(pValue)) return 0;
  if (pValue <= static_cast<double>(std::numeric_limits<T>::min())) {
    return std::numeric_limits<T>::min();
  }
  // The comparison includes equality because the maximum of a 64-bit type rounds up when converted
  // to double, and casting that rounded value would already be out of range.
  if (pValue >= static_cast<double>(std::numeric_limits<T>::max())) {
    return std::numeric_limits<T>::max();
  }
  return static_cast<T>(pValue);
}

MemoryFbx::Value Number(char pType, int64_t pInt, double pDouble) {
  MemoryFbx::Value lValue;
  lValue.mType = pType;
  lValue.mInt = pInt;
  lValue.mDouble = pDouble;
  return lValue;
}

}  // namespace

MemoryFbx::MemoryFbx(bool pAscii, int pVersion) : mAscii(pAscii), mVersion(pVersion) {
  // The root level has no enclosing field and is never popped, so mWriteLevels.back() is valid in
  // the write functions.
  mWriteLevels.push_back({&mRoot, nullptr});
  RewindRead();
}

// Writing ------------------------------------------------------------------------

void MemoryFbx::FieldWriteBegin(const char* pFieldName) {
  const std::string lName = pFieldName ? pFieldName : "";
  WriteLevel& lLevel = mWriteLevels.back();
  // One open field per block also protects mOpenField: adding a sibling could move the fields it
  // points into.
  if (lLevel.mOpenField) {
    ADD_FAILURE() << "field \"" << lName << "\" begun while field \""
                  << lLevel.mOpenField->mName << "\" of the same block is open";
    return;
  }
  lLevel.mBlock->mFields.emplace_back();
  lLevel.mOpenField = &lLevel.mBlock->mFields.back();
  lLevel.mOpenField->mName = lName;
}

void MemoryFbx::FieldWriteEnd() {
  WriteLevel& lLevel = mWriteLevels.back();
  // A nested block has its own level on top of the stack, so ending a field before its block is
  // closed does not reach that field.
  if (!lLevel.mOpenField) {
    ADD_FAILURE() << "field end with no field open";
    return;
  }
  lLevel.mOpenField = nullptr;
}

void MemoryFbx::FieldWriteBlockBegin() {
  Field* lField = mWriteLevels.back().mOpenField;
  if (!lField) {
    ADD_FAILURE() << "block begun with no field open";
    return;
  }
  if (lField->mBlock) {
    ADD_FAILURE() << "second block begun on field \"" << lField->mName << "\"";
    return;
  }
  // The field owns its block; the new level only points to it, and later fields and values go
  // there until the block ends.
  lField->mBlock.reset(new Block());
  mWriteLevels.push_back({lField->mBlock.get(), nullptr});
}

void MemoryFbx::FieldWriteBlockEnd() {
  if (mWriteLevels.size() < 2) {
    ADD_FAILURE() << "block end with no block open";
    return;
  }
  if (const Field* lOpen = mWriteLevels.back().mOpenField) {
    ADD_FAILURE() << "block ended while its field \"" << lOpen->mName << "\" is open";
    return;
  }
  // The field that holds the block is still open after this and needs its own FieldWriteEnd.
  mWriteLevels.pop_back();
}

void MemoryFbx::Append(Value pValue) {
  Field* lField = mWriteLevels.back().mOpenField;
  if (!lField) {
    ADD_FAILURE() << "value written with no field open";
    return;
  }
  // Doubles and floats share the default case. A float is widened first, so 0.1f becomes the text
  // 0.10000000149011612.
  if (mAscii && pValue.mType != 'S') {
    Value lText;
    switch (pValue.mType) {
      case 'C': lText.mText = std::string(1, static_cast<char>(pValue.mInt)); break;
      case 'I':
      case 'L': lText.mText = std::to_string(pValue.mInt); break;
      default: lText.mText = DoubleText(pValue.mDouble); break;
    }
    pValue = lText;
  }
  lField->mValues.push_back(pValue);
}

void MemoryFbx::FieldWriteChar(char pValue) { Append(Number('C', pValue, 0.0)); }

void MemoryFbx::FieldWriteInt(int pValue) { Append(Number('I', pValue, 0.0)); }

void MemoryFbx::FieldWriteDouble(double pValue) { Append(Number('D', 0, pValue)); }

void MemoryFbx::FieldWriteFloat(float pValue) { Append(Number('F', 0, pValue)); }

void MemoryFbx::FieldWriteString(const char* pValue) {
  // A null string adds no value at all, so the field ends up with one value fewer, not with an
  // empty string.
  if (!pValue) return;
  Value lValue;
  lValue.mType = 'S';
  lValue.mText = pValue;
  Append(lValue);
}

void MemoryFbx::FieldWriteLongLong(kLongLong pValue) { Append(Number('L', pValue, 0.0)); }

// Stored as the raw 64-bit count, so nothing is rounded. In ASCII mode it becomes plain digits,
// which FieldReadTime takes as a count only for versions above 2000.
void MemoryFbx::FieldWriteTime(KTime pTime) { FieldWriteLongLong(pTime.Get()); }

// Reading ------------------------------------------------------------------------

void MemoryFbx::RewindRead() {
  // Dropping the levels also drops their consumed counts, so each name is found from its first
  // field again.
  mLevels.clear();
  Level lTop;
  lTop.mBlock = &mRoot;
  mLevels.push_back(lTop);
}

// Searches the top level only and returns the first match, or null. The pointer leads into the
// stored tree, so changes made through it are seen by later reads.
MemoryFbx::Field* MemoryFbx::Find(const char* pName) {
  for (Field& lField : mRoot.mFields) {
    if (lField.mName == pName) return &lField;
  }
  return nullptr;
}

bool MemoryFbx::FieldReadBegin(const char* pFieldName) {
  Level& lLevel = Current();
  // Cleared first, so that after a failed search the value reads return their empty results
  // instead of values from the previous field.
  lLevel.mSelected = nullptr;
  // Repeated names are read in written order. With two fields of one name, the first begin and end
  // pair gets the first, the next pair the second, and a third begin returns false. Different
  // names can be asked for in any order.
  int lSkip = lLevel.mConsumed[pFieldName];
  for (Field& lField : lLevel.mBlock->mFields) {
    if (lField.mName != pFieldName) continue;
    if (lSkip-- > 0) continue;
    lLevel.mSelected = &lField;
    lLevel.mCursor = 0;
    return true;
  }
  return false;
}

void MemoryFbx::FieldReadEnd() {
  Level& lLevel = Current();
  if (!lLevel.mSelected) return;
  // Only ending a field marks it as consumed; beginning the same name again without an end selects
  // the same field with its cursor back at 0.
  ++lLevel.mConsumed[lLevel.mSelected->mName];
  lLevel.mSelected = nullptr;
}

bool MemoryFbx::FieldReadBlockBegin() {
  Level& lLevel = Current();
  // On false no level was pushed, so the caller must not call FieldReadBlockEnd.
  if (!lLevel.mSelected || !lLevel.mSelected->mBlock) return false;
  Level lChild;
  lChild.mBlock = lLevel.mSelected->mBlock.get();
  mLevels.push_back(lChild);
  return true;
}

void MemoryFbx::FieldReadBlockEnd() {
  if (mLevels.size() < 2) {
    ADD_FAILURE() << "block read end with no block entered";
    return;
  }
  // The parent level still has its selected field and cursor, so its remaining values can be read
  // and the field ended.
  mLevels.pop_back();
}

const MemoryFbx::Value* MemoryFbx::Next() {
  Level& lLevel = Current();
  // Returns null both without a selected field and after the last value; the cursor then stays
  // where it is.
  if (!lLevel.mSelected || lLevel.mCursor >= lLevel.mSelected->mValues.size()) return nullptr;
  return &lLevel.mSelected->mValues[lLevel.mCursor++];
}

char MemoryFbx::FieldReadGetType() {
  Level& lLevel = Current();
  // Looks at the next value without consuming it. ASCII data reports 'S' throughout, since its
  // numbers were stored as text.
  if (mAscii || !lLevel.mSelected || lLevel.mCursor >= lLevel.mSelected->mValues.size()) {
    return 'S';
  }
  return lLevel.mSelected->mValues[lLevel.mCursor].mType;
}

int MemoryFbx::FieldReadGetRemain() {
  Level& lLevel = Current();
  if (!lLevel.mSelected) return 0;
  return static_cast<int>(lLevel.mSelected->mValues.size() - lLevel.mCursor);
}

char MemoryFbx::FieldReadChar() {
  const Value* lValue = Next();
  if (!lValue) return 0;
  switch (lValue->mType) {
    // ASCII mode stores a char as a one-character string, so the first character restores it.
    case 'S': return lValue->mText.empty() ? 0 : lValue->mText[0];
    case 'D':
    case 'F': return DoubleTo<char>(lValue->mDouble);
    default: return static_cast<char>(lValue->mInt);
  }
}

char MemoryFbx::FieldReadChar(const char* pFieldName, char pDefault) {
  // The default stands in for a missing field only; a field that exists without values gives 0.
  if (!FieldReadBegin(pFieldName)) return pDefault;
  char lValue = FieldReadChar();
  FieldReadEnd();
  return lValue;
}

int MemoryFbx::FieldReadInt(const char* pFieldName, int pDefault) {
  if (!FieldReadBegin(pFieldName)) return pDefault;
  const Value* lValue = Next();
  int lResult = 0;
  if (lValue) {
    switch (lValue->mType) {
      case 'S': lResult = static_cast<int>(TextInt(lValue->mText)); break;
      case 'D':
      case 'F': lResult = DoubleTo<int>(lValue->mDouble); break;
      default: lResult = static_cast<int>(lValue->mInt); break;
    }
  }
  FieldReadEnd();
  return lResult;
}

double MemoryFbx::FieldReadDouble() {
  const Value* lValue = Next();
  if (!lValue) return 0.0;
  switch (lValue->mType) {
    case 'S': return TextDouble(lValue->mText);
    case 'D':
    case 'F': return lValue->mDouble;
    default: return static_cast<double>(lValue->mInt);
  }
}

const char* MemoryFbx::FieldReadString() {
  const Value* lValue = Next();
  // The text is copied into a member so that the returned pointer outlives the call; the next
  // string read replaces it. A value that is not text is still consumed and gives "".
  mTextValue = (lValue && lValue->mType == 'S') ? lValue->mText : "";
  return mTextValue.c_str();
}

const char* MemoryFbx::FieldReadString(const char* pFieldName, const char* pDefault) {
  if (!FieldReadBegin(pFieldName)) return pDefault;
  const char* lText = FieldReadString();
  FieldReadEnd();
  return lText;
}

KTime MemoryFbx::FieldReadTime() {
  const Value* lValue = Next();
  if (!lValue) return KTime(0);
  KTime lTime;
  if (lValue->mType == 'L') {
    lTime.Set(lValue->mInt);
  } else if (lValue->mType == 'S') {
    // The same digits mean different things by version: "2" is a raw count of 2 above version 2000
    // and two seconds otherwise.
    if (mVersion > 2000) {
      lTime.Set(TextInt(lValue->mText));
    } else {
      lTime.SetSecondDouble(TextDouble(lValue->mText));
    }
  } else if (lValue->mType == 'D' || lValue->mType == 'F') {
    lTime.SetSecondDouble(lValue->mDouble);
  } else {
    // Integers of the smaller types count as seconds, unlike 'L', which holds the raw count.
    lTime.SetSecondDouble(static_cast<double>(lValue->mInt));
  }
  return lTime;
}

int MemoryFbx::GetVersionNumber(int pSectionIndex) { return pSectionIndex == 0 ? mVersion : 0; }

}  // namespace testing_fbx
}  // namespace zevude_2006_11_1
