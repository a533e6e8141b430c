// ASCII record parsing: the fields of a level, their values tokenised or
// read in place as runs.

#include <cstring>

#include "fbx/internal/kfbxasciiscan.h"
#include "fbx/internal/kfbxfieldsection.h"

namespace zevude_2006_11_1 {

using namespace fbxascii;

void KFbxFieldSection::AddAsciiValue(uint32_t pOffset, uint32_t pLength) {
  // Values before the first field name of the level belong to no field.
  if (mInstances.empty()) return;
  KFbxFieldInstance& lInstance = mInstances.back();
  if (lInstance.mRun) TokeniseRun(lInstance);
  mValues.push_back(KFbxValueRef{pOffset, pLength, 'S'});
  ++lInstance.mValueCount;
}

void KFbxFieldSection::TokeniseRun(KFbxFieldInstance& pInstance) {
  const uint32_t lFirst = static_cast<uint32_t>(mValues.size());
  pInstance.ResetValues();
  KFbxValueRef lValue;
  for (uint32_t i = 0; i < pInstance.mValueCount && pInstance.Next(*this, lValue); ++i) {
    mValues.push_back(lValue);
  }
  pInstance.mRun = false;
  pInstance.mFirstValue = lFirst;
  pInstance.ResetValues();
}

uint32_t KFbxFieldSection::TakeValueRun(uint32_t pStart, uint32_t pEnd) {
  // What stops the run may make the tokens just before it something else (a
  // name before a colon, a block position before an at sign, part of a
  // longer token): the run ends after the last comma or line end before it,
  // from where the level is read token by token again.
  const RunScan lScan = ScanValueRun(mData, pStart, pEnd);
  if (lScan.mBoundaryCount == 0 || mInstances.empty()) return pStart;
  KFbxFieldInstance& lInstance = mInstances.back();
  lInstance.mRun = true;
  lInstance.mFirstValue = pStart;
  lInstance.mRunCursor = pStart;
  lInstance.mRunEnd = lScan.mBoundary;
  lInstance.mValueCount = lScan.mBoundaryCount;
  return lScan.mBoundary;
}

bool KFbxFieldSection::FindNameColon(uint32_t pPosition, uint32_t pEnd, uint32_t& pColon) {
  // Every token of a stretch without colon stops at the same place: it is
  // remembered, so a long line of blank-separated tokens is looked through
  // once.
  if (pPosition < mNoColonUntil) return false;
  uint32_t m = pPosition;
  while (m < pEnd && !Is(mData[m], kColonStop)) ++m;
  if (m < pEnd && mData[m] == ':') {
    pColon = m;
    return true;
  }
  mNoColonUntil = m;
  return false;
}

uint32_t KFbxFieldSection::ScanAsciiToken(uint32_t pPosition, uint32_t pEnd, AsciiToken& pToken) {
  const unsigned char* d = mData;
  uint32_t i = pPosition;
  pToken.mQuoted = d[i] == '"';
  if (pToken.mQuoted) {
    // A quoted text runs to the next quote or the end of its line.
    pToken.mStart = i + 1;
    pToken.mEnd = EndOfQuoted(d, pToken.mStart, pEnd);
    i = (pToken.mEnd < pEnd && d[pToken.mEnd] == '"') ? pToken.mEnd + 1 : pToken.mEnd;
  } else {
    pToken.mStart = i;
    pToken.mEnd = EndOfToken(d, i, pEnd);
    i = pToken.mEnd;
  }
  // The separator: a comma, colon or at sign right after the token; after
  // white space, a colon that FindNameColon finds; otherwise a space.
  pToken.mSeparator = ' ';
  uint32_t lColon = 0;
  if (i < pEnd && (d[i] == ',' || d[i] == ':' || d[i] == '@')) {
    pToken.mSeparator = d[i++];
  } else if (i < pEnd && IsBlank(d[i]) && FindNameColon(i, pEnd, lColon)) {
    pToken.mSeparator = ':';
    i = lColon + 1;
  }
  return i;
}

bool KFbxFieldSection::ParseAscii(uint32_t pStart, uint32_t pEnd) {
  pEnd = BeginParse(pStart, pEnd);
  const unsigned char* d = mData;
  uint32_t i = pStart;
  mNoColonUntil = 0;
  while (i < pEnd) {
    const unsigned char c = d[i];
    if (IsLineEnd(c)) {
      ++i;
      continue;
    }
    if (IsBlank(c)) {
      i = EndOfBlanks(d, i + 1, pEnd);
      continue;
    }
    if (c == ';') {
      // A comment, whether it fills its line or follows values on it: a
      // token never starts with ";" (one that goes on a token is read with
      // it), so this one follows white space, a separator or a quoted text.
      while (i < pEnd && !IsLineEnd(d[i])) ++i;
      continue;
    }
    if (c == '{') {
      // The block of the last field: its text is read when it is entered.
      uint32_t lClose = 0;
      if (!mAsciiIndex || !mAsciiIndex->FindBlock(i, lClose)) {
        ++i;
        continue;
      }
      if (!mInstances.empty() && mInstances.back().mBlockStart == 0) {
        mInstances.back().mBlockStart = i + 1;
        mInstances.back().mBlockEnd = lClose;
      }
      i = lClose >= pEnd ? pEnd : lClose + 1;
      continue;
    }
    if (c == '}') break;  // the end of the level
    if (c == ',' || c == '@') {  // an empty token
      ++i;
      continue;
    }
    uint32_t lNameStart = i;
    uint32_t lNameEnd = i;
    bool lName = false;
    if (c != '"') {
      // The common tokens: a value of a list with a comma right after it, a
      // field name with its colon right after it.
      const uint32_t lEnd = EndOfToken(d, i, pEnd);
      if (lEnd < pEnd && d[lEnd] == ',') {
        AddAsciiValue(i, lEnd - i);
        i = lEnd + 1;
        continue;
      }
      if (lEnd < pEnd && d[lEnd] == ':') {
        lNameEnd = lEnd;
        lName = true;
        i = lEnd + 1;
      }
    }
    AsciiToken lToken{};
    if (!lName) {
      i = ScanAsciiToken(i, pEnd, lToken);
      lNameStart = lToken.mStart;
      lNameEnd = lToken.mEnd;
      lName = lToken.mSeparator == ':';
    }
    const uint32_t lLength = lNameEnd - lNameStart;
    if (lName) {
      AddFieldInstance(lNameStart, lLength);
      // The values that follow, read in place when they are plain numbers.
      const uint32_t lAfter = TakeValueRun(i, pEnd);
      i = lAfter;
    } else if (lToken.mSeparator != '@' && (lLength > 0 || lToken.mQuoted)) {
      // A token before an at sign would be a block position: blocks are
      // known from their braces instead.
      AddAsciiValue(lToken.mStart, lLength);
    }
  }
  mEnd = i < pEnd ? i : pEnd;
  Index();
  return true;
}

bool KFbxFieldSection::FindAsciiRecord(const unsigned char* pData, uint32_t pSize,
                                       const KFbxAsciiBlockIndex& pIndex, uint32_t pStart,
                                       const char* pName, uint32_t& pBlockStart,
                                       uint32_t& pBlockEnd) {
  if (!pName) return false;
  KFbxFieldSection lLevel;
  lLevel.Setup(pData, pSize, false, false, &pIndex);
  lLevel.ParseAscii(pStart, pSize);
  if (lLevel.mInstances.empty()) return false;
  const KFbxFieldInstance& lFirst = lLevel.mInstances.front();
  if (lFirst.mBlockStart == 0 || std::strlen(pName) != lFirst.mNameLength ||
      std::memcmp(pName, pData + lFirst.mNameOffset, lFirst.mNameLength) != 0) {
    return false;
  }
  pBlockStart = lFirst.mBlockStart;
  pBlockEnd = lFirst.mBlockEnd;
  return true;
}

}  // namespace zevude_2006_11_1
