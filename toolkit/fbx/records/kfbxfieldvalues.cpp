// Typed value decoding: the getters of a field instance, binary values
// read where they lie, ASCII numbers parsed from their text.

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

#include "core/base/kbyteorder.h"
#include "core/base/kcompilersettings.h"
#include "core/base/knumberconvert.h"
#include "core/base/knumbertextparse.h"
#include "core/base/knumbertextdecimal.h"
#include "fbx/internal/kfbxasciiscan.h"
#include "fbx/internal/kfbxfieldsection.h"
#include "fbx/internal/kfbxtextescape.h"

namespace zevude_2006_11_1 {

using namespace fbxascii;

namespace {

kLongLong ToLongLong(uint64_t pBits) {
  kLongLong lValue;
  std::memcpy(&lValue, &pBits, sizeof(lValue));
  return lValue;
}

int SaturateToInt(kLongLong pValue) {
  if (pValue < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  if (pValue > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  return static_cast<int>(pValue);
}

// What separates the numbers of an ASCII value run (kRunBreak): commas,
// blanks, tabs and line ends.
struct RunSeparators {
  static constexpr ByteSet kAfter{", \t\n\r"};
  static constexpr ByteSet kBetween{", \t\n\r"};
};

// The number that leads the ASCII text pText .. pEnd of pLevel, as the
// general conversion reads it (the level's bytes after pEnd may be read):
// its end, or null for a text the general conversion must read.
template <typename T>
inline const char* ReadAsciiNumber(const KFbxFieldSection& pLevel, const char* pText, const char* pEnd,
                                   T& pValue) {
  return ReadCommonNumber<NumberPrefix>(pText, pEnd, reinterpret_cast<const char*>(pLevel.mData) + pLevel.mSize,
                                  pValue);
}

}  // namespace

// KFbxFieldInstance ------------------------------------------------------------------

bool KFbxFieldInstance::Next(const KFbxFieldSection& pLevel, KFbxValueRef& pValue) {
  if (mValueCursor >= mValueCount) return false;
  ++mValueCursor;
  if (!mRun) {
    pValue = pLevel.mValues[mFirstValue + mValueCursor - 1];
    return true;
  }
  if (pLevel.mBinary) {
    // Checked when the level was parsed: a known letter, a payload inside
    // the list.
    KFbxValueCursor lValues(pLevel.mData, mRunCursor, mRunEnd, pLevel.mSwap);
    KFbxValue lValue;
    lValues.Take(lValue);
    pValue = KFbxValueRef{lValue.mPayload, lValue.mLength, lValue.mLetter};
    mRunCursor = lValues.Position();
    return true;
  }
  return NextInTextRun(pLevel, pValue);
}

bool KFbxFieldInstance::NextInTextRun(const KFbxFieldSection& pLevel, KFbxValueRef& pValue) {
  const unsigned char* const d = pLevel.mData;
  uint32_t lAt = mRunCursor;
  while (lAt < mRunEnd && Is(d[lAt], kRunBreak)) ++lAt;
  if (lAt < mRunEnd && d[lAt] == '"') {
    // A quoted text, closed on its line (checked when the level was parsed).
    const uint32_t lClose = EndOfQuoted(d, lAt + 1, mRunEnd);
    pValue = KFbxValueRef{lAt + 1, lClose - lAt - 1, 'S'};
    mRunCursor = lClose + 1;
    return true;
  }
  const uint32_t lEnd = EndOfToken(d, lAt, mRunEnd);
  pValue = KFbxValueRef{lAt, lEnd - lAt, 'S'};
  mRunCursor = lEnd;
  return true;
}

char KFbxFieldInstance::GetValueType(const KFbxFieldSection& pLevel) const {
  if (mValueCursor >= mValueCount) return 'S';
  if (!mRun) return pLevel.mValues[mFirstValue + mValueCursor].mLetter;
  return pLevel.mBinary ? static_cast<char>(pLevel.mData[mRunCursor]) : 'S';
}

char KFbxFieldInstance::GetChar(const KFbxFieldSection& pLevel) {
  KFbxValueRef lValue;
  if (!Next(pLevel, lValue)) return 0;
  if (!pLevel.mBinary) {
    return lValue.mLength > 0 ? static_cast<char>(pLevel.mData[lValue.mOffset]) : 0;
  }
  return lValue.mLetter == 'C' ? static_cast<char>(pLevel.mData[lValue.mOffset]) : 0;
}

namespace {

// The value pValue of pLevel converted as the getters of KFbxFieldFile say.
kLongLong LongLongOf(const KFbxFieldSection& pLevel, const KFbxValueRef& pValue) {
  const unsigned char* lData = pLevel.mData + pValue.mOffset;
  if (!pLevel.mBinary) {
    return ParseLongLongText(reinterpret_cast<const char*>(lData), pValue.mLength);
  }
  switch (pValue.mLetter) {
    case 'C': return static_cast<signed char>(lData[0]);
    case 'Y': return static_cast<int16_t>(LoadU16(lData, pLevel.mSwap));
    case 'I': return static_cast<int32_t>(KFbxReadU32(lData, pLevel.mSwap));
    case 'L': return ToLongLong(LoadU64(lData, pLevel.mSwap));
    case 'F': return DoubleToLongLong(LoadF32(lData, pLevel.mSwap));
    case 'D': return DoubleToLongLong(LoadF64(lData, pLevel.mSwap));
    default: return 0;
  }
}

// A binary value of the letter pLetter whose payload is at pData, as an int
// and as a double (texts and raw values give 0): IntOf and DoubleOf for a
// binary level, for the getters of binary values of mixed letters (IntOf
// and DoubleOf keep their own, laid out with the ASCII number loops that
// call them).
inline int BinaryIntOf(const unsigned char* pData, char pLetter, bool pSwap) {
  switch (pLetter) {
    case 'I': return static_cast<int32_t>(KFbxReadU32(pData, pSwap));
    case 'F': return DoubleToInt(LoadF32(pData, pSwap));
    case 'D': return DoubleToInt(LoadF64(pData, pSwap));
    case 'C': return static_cast<signed char>(pData[0]);
    case 'Y': return static_cast<int16_t>(LoadU16(pData, pSwap));
    case 'L': return SaturateToInt(ToLongLong(LoadU64(pData, pSwap)));
    default: return 0;
  }
}

inline double BinaryDoubleOf(const unsigned char* pData, char pLetter, bool pSwap) {
  switch (pLetter) {
    case 'D': return LoadF64(pData, pSwap);
    case 'F': return LoadF32(pData, pSwap);
    default: return 0.0;
  }
}

int IntOf(const KFbxFieldSection& pLevel, const KFbxValueRef& pValue) {
  const unsigned char* lData = pLevel.mData + pValue.mOffset;
  if (!pLevel.mBinary) {
    const char* const lText = reinterpret_cast<const char*>(lData);
    int lValue;
    if (ReadAsciiNumber(pLevel, lText, lText + pValue.mLength, lValue)) return lValue;
    return ParseIntText(lText, pValue.mLength);
  }
  switch (pValue.mLetter) {
    case 'I': return static_cast<int32_t>(KFbxReadU32(lData, pLevel.mSwap));
    case 'F': return DoubleToInt(LoadF32(lData, pLevel.mSwap));
    case 'D': return DoubleToInt(LoadF64(lData, pLevel.mSwap));
    default: return SaturateToInt(LongLongOf(pLevel, pValue));
  }
}

double DoubleOf(const KFbxFieldSection& pLevel, const KFbxValueRef& pValue) {
  const unsigned char* lData = pLevel.mData + pValue.mOffset;
  if (!pLevel.mBinary) {
    // Below the smallest normal double (binary exponent -1021) reads as 0;
    // a number of the common forms never is one: it is 0 or at least
    // 1 / 10^19.
    const char* const lText = reinterpret_cast<const char*>(lData);
    double lValue;
    if (ReadAsciiNumber(pLevel, lText, lText + pValue.mLength, lValue)) return lValue;
    return FlushTiny(ParseDoubleText(lText, pValue.mLength), -1021);
  }
  switch (pValue.mLetter) {
    case 'D': return LoadF64(lData, pLevel.mSwap);
    case 'F': return LoadF32(lData, pLevel.mSwap);
    default: return 0.0;
  }
}

}  // namespace

kLongLong KFbxFieldInstance::GetLongLong(const KFbxFieldSection& pLevel) {
  KFbxValueRef lValue;
  return Next(pLevel, lValue) ? LongLongOf(pLevel, lValue) : 0;
}

int KFbxFieldInstance::GetInt(const KFbxFieldSection& pLevel) {
  int lInt = 0;
  GetInts(pLevel, &lInt, 1);
  return lInt;
}

double KFbxFieldInstance::GetDouble(const KFbxFieldSection& pLevel) {
  double lDouble = 0.0;
  GetDoubles(pLevel, &lDouble, 1);
  return lDouble;
}

namespace {

// The next pCount values of pInstance through pConvert, 0 for each past the
// last value.
template <typename T, typename Convert>
void TakeValues(KFbxFieldInstance& pInstance, const KFbxFieldSection& pLevel, T* pValues,
                uint32_t pCount, Convert pConvert) {
  const uint32_t lRead = std::min(pCount, pInstance.mValueCount - pInstance.mValueCursor);
  uint32_t i = 0;
  if (pInstance.mUniform != 0) {
    // Values of one letter lie at a fixed step: none of their places
    // depends on a letter read.
    const char lLetter = pInstance.mUniform;
    const uint32_t lSize = static_cast<uint32_t>(KFbxValueSize(static_cast<unsigned char>(lLetter)));
    uint32_t lAt = pInstance.mRunCursor + 1;
    for (; i < lRead; ++i, lAt += lSize + 1) {
      pValues[i] = pConvert(pLevel, KFbxValueRef{lAt, lSize, lLetter});
    }
    pInstance.mRunCursor += lRead * (lSize + 1);
    pInstance.mValueCursor += lRead;
  }
  KFbxValueRef lValue;
  for (; i < lRead && pInstance.Next(pLevel, lValue); ++i) pValues[i] = pConvert(pLevel, lValue);
  for (; i < pCount; ++i) pValues[i] = T(0);
}

// TakeValues for the values of a binary instance (of any letters, checked
// when the level was parsed), each converted where it lies by
// pConvert(payload, letter, swap): no value reference made, no call per
// value (the values of a property entry follow its texts).
template <typename T, typename Convert>
void TakeBinaryValues(KFbxFieldInstance& pInstance, const KFbxFieldSection& pLevel, T* pValues,
                      uint32_t pCount, Convert pConvert) {
  const uint32_t lRead = std::min(pCount, pInstance.mValueCount - pInstance.mValueCursor);
  const unsigned char* const d = pLevel.mData;
  const bool lSwap = pLevel.mSwap;
  KFbxValueCursor lValues(d, pInstance.mRunCursor, pInstance.mRunEnd, lSwap);
  uint32_t i = 0;
  for (; i < lRead; ++i) {
    KFbxValue lValue;
    lValues.Take(lValue);
    // A text, raw value or array: no number.
    pValues[i] = KFbxValueSize(static_cast<unsigned char>(lValue.mLetter)) > 0
                     ? pConvert(d + lValue.mPayload, lValue.mLetter, lSwap)
                     : T(0);
  }
  pInstance.mRunCursor = lValues.Position();
  pInstance.mValueCursor += lRead;
  for (; i < pCount; ++i) pValues[i] = T(0);
}

// TakeValues for the number tokens of an ASCII run: the numbers each
// followed by a separator read in bulk (ReadCommonNumbers); each other one where
// it lies when its token starts with a number of the common forms
// (ReadCommonNumber, which gives the value pConvert would give for the whole
// token, the token's end found after it); a quoted text or another form of
// number goes through pConvert.
template <typename T, typename Convert>
void TakeRunNumbers(KFbxFieldInstance& pInstance, const KFbxFieldSection& pLevel, T* pValues,
                    uint32_t pCount, Convert pConvert) {
  const uint32_t lRead = std::min(pCount, pInstance.mValueCount - pInstance.mValueCursor);
  const unsigned char* const d = pLevel.mData;
  const char* const lText = reinterpret_cast<const char*>(d);
  const char* const lReadable = lText + pLevel.mSize;
  const uint32_t lEnd = pInstance.mRunEnd;
  // The cursors in locals while values are stored (they might otherwise be
  // taken to overwrite them).
  const uint32_t lFirst = pInstance.mValueCursor;
  uint32_t lCursor = pInstance.mRunCursor;
  uint32_t i = 0;
  for (; i < lRead; ++i) {
    const char* lAt = lText + lCursor;
    i += static_cast<uint32_t>(
        ReadCommonNumbers<RunSeparators>(lAt, lText + lEnd, lReadable, pValues + i, lRead - i));
    lCursor = static_cast<uint32_t>(lAt - lText);
    if (i == lRead) break;
    uint32_t lStart = lCursor;
    // Most values follow a lone comma.
    if (lEnd - lStart >= 2 && d[lStart] == ',' && !Is(d[lStart + 1], kRunBreak)) {
      ++lStart;
    } else {
      lStart = EndOfRunBreaks(d, lStart, lEnd);
    }
    // ReadCommonNumber refuses an empty text and a quote, as it refuses any text
    // but a number.
    if (const char* const lStop = ReadCommonNumber<NumberPrefix>(lText + lStart, lText + lEnd, lReadable, pValues[i])) {
      lCursor = static_cast<uint32_t>(lStop - lText);
      if (lCursor < lEnd && !Is(d[lCursor], kTokenEnd)) lCursor = EndOfToken(d, lCursor, lEnd);
      continue;
    }
    pInstance.mRunCursor = lCursor;
    pInstance.mValueCursor = lFirst + i;
    KFbxValueRef lValue;
    if (!pInstance.Next(pLevel, lValue)) break;
    lCursor = pInstance.mRunCursor;
    pValues[i] = pConvert(pLevel, lValue);
  }
  pInstance.mRunCursor = lCursor;
  pInstance.mValueCursor = lFirst + i;
  for (; i < pCount; ++i) pValues[i] = T(0);
}

// TakeValues for binary values of one fixed-size letter of pSize payload
// bytes, each read by pRead(payload, swap): a native load a value, the byte
// order chosen once for the whole run.
// With pNativeLoad (pRead is the native load of an int or a double in the
// machine's byte order), ints and doubles are moved several a step where
// SSE2 is at hand.
template <uint32_t pSize, bool pNativeLoad = false, typename T, typename Read>
void TakeUniform(KFbxFieldInstance& pInstance, const KFbxFieldSection& pLevel, T* pValues,
                 uint32_t pCount, Read pRead) {
  const uint32_t lRead = std::min(pCount, pInstance.mValueCount - pInstance.mValueCursor);
  constexpr uint32_t lStep = pSize + 1;
  const unsigned char* lAt = pLevel.mData + pInstance.mRunCursor + 1;
  if (pLevel.mSwap) {
    for (uint32_t i = 0; i < lRead; ++i, lAt += lStep) pValues[i] = pRead(lAt, true);
  } else {
    // Four values a step: the loop's own count and test once for four.
    uint32_t i = 0;
#if ZEVUDE_SSE2
    if constexpr (pNativeLoad && pSize == 4 && std::is_same<T, int>::value) {
      // Ints: the first three of four from one load (each moved down to the
      // first lane), the fourth alone, put side by side; a compiler's own
      // widening of the plain loop takes several times the instructions.
      for (; lRead - i >= 4; i += 4, lAt += 4 * lStep) {
        const __m128i lBytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lAt));
        const __m128i lFirst = _mm_unpacklo_epi32(lBytes, _mm_srli_si128(lBytes, lStep));
        const __m128i lSecond = _mm_unpacklo_epi32(
            _mm_srli_si128(lBytes, 2 * lStep),
            _mm_cvtsi32_si128(static_cast<int>(LoadU32(lAt + 3 * lStep, false))));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pValues + i),
                         _mm_unpacklo_epi64(lFirst, lSecond));
      }
    }
    if constexpr (pNativeLoad && pSize == 8 && std::is_same<T, double>::value) {
      // Doubles: two a store.
      for (; lRead - i >= 4; i += 4, lAt += 4 * lStep) {
        _mm_storeu_pd(pValues + i, _mm_set_pd(LoadF64(lAt + lStep, false), LoadF64(lAt, false)));
        _mm_storeu_pd(pValues + i + 2, _mm_set_pd(LoadF64(lAt + 3 * lStep, false),
                                                  LoadF64(lAt + 2 * lStep, false)));
      }
    }
#endif
    for (; lRead - i >= 4; i += 4, lAt += 4 * lStep) {
      pValues[i] = pRead(lAt, false);
      pValues[i + 1] = pRead(lAt + lStep, false);
      pValues[i + 2] = pRead(lAt + 2 * lStep, false);
      pValues[i + 3] = pRead(lAt + 3 * lStep, false);
    }
    for (; i < lRead; ++i, lAt += lStep) pValues[i] = pRead(lAt, false);
  }
  pInstance.mRunCursor += lRead * lStep;
  pInstance.mValueCursor += lRead;
  for (uint32_t i = lRead; i < pCount; ++i) pValues[i] = T(0);
}


}  // namespace

void KFbxFieldInstance::GetInts(const KFbxFieldSection& pLevel, int* pValues, uint32_t pCount) {
  if (mRun && !pLevel.mBinary) {
    TakeRunNumbers(*this, pLevel, pValues, pCount, IntOf);
  } else if (mUniform == 'I') {
    TakeUniform<4, true>(*this, pLevel, pValues, pCount,
                         [](const unsigned char* pData, bool pSwap) {
                           return static_cast<int32_t>(KFbxReadU32(pData, pSwap));
                         });
  } else {
    TakeValues(*this, pLevel, pValues, pCount, IntOf);
  }
}

bool KFbxFieldInstance::TakeVectorsInPlace(const KFbxFieldSection& pLevel, double* pVectors,
                                           uint32_t pCount) {
  if (!pLevel.mBinary || mUniform != 'D' ||
      uint64_t(mValueCount - mValueCursor) < uint64_t(pCount) * 3) {
    return false;
  }
  // Each value a letter and eight bytes, checked when the level was parsed.
  const unsigned char* lAt = pLevel.mData + mRunCursor + 1;
  const bool lSwap = pLevel.mSwap;
  uint32_t i = 0;
#if ZEVUDE_SSE2
  if (!lSwap) {
    // x and y loaded side by side, z with the 0 the load puts beside it.
    for (; i < pCount; ++i, lAt += 27, pVectors += 4) {
      _mm_storeu_pd(pVectors, _mm_set_pd(LoadF64(lAt + 9, false), LoadF64(lAt, false)));
      _mm_storeu_pd(pVectors + 2, _mm_set_sd(LoadF64(lAt + 18, false)));
    }
  }
#endif
  for (; i < pCount; ++i, lAt += 27, pVectors += 4) {
    pVectors[0] = LoadF64(lAt, lSwap);
    pVectors[1] = LoadF64(lAt + 9, lSwap);
    pVectors[2] = LoadF64(lAt + 18, lSwap);
    pVectors[3] = 0.0;
  }
  mRunCursor += 27 * pCount;
  mValueCursor += 3 * pCount;
  return true;
}

void KFbxFieldInstance::GetDoubles(const KFbxFieldSection& pLevel, double* pValues,
                                   uint32_t pCount) {
  if (mRun && !pLevel.mBinary) {
    // ASCII doubles below the smallest normal double read as 0 (DoubleOf);
    // a number ReadCommonNumbers reads never is one: it is 0 or at least 1 / 10^19.
    TakeRunNumbers(*this, pLevel, pValues, pCount, DoubleOf);
  } else if (mUniform == 'D') {
    TakeUniform<8, true>(*this, pLevel, pValues, pCount,
                         [](const unsigned char* pData, bool pSwap) {
                           return LoadF64(pData, pSwap);
                         });
  } else if (mUniform == 'F') {
    TakeUniform<4>(*this, pLevel, pValues, pCount, [](const unsigned char* pData, bool pSwap) {
      return static_cast<double>(LoadF32(pData, pSwap));
    });
  } else {
    TakeValues(*this, pLevel, pValues, pCount, DoubleOf);
  }
}

namespace {

// A binary instance's values: of one letter through pUniform (GetInts or
// GetDoubles, which read them at a fixed step), of mixed letters in place.
template <typename T, typename Convert>
void TakeBinary(KFbxFieldInstance& pInstance, const KFbxFieldSection& pLevel, T* pValues,
                uint32_t pCount, void (KFbxFieldInstance::*pUniform)(const KFbxFieldSection&, T*,
                                                                     uint32_t),
                Convert pConvert) {
  if (pInstance.mUniform != 0) {
    (pInstance.*pUniform)(pLevel, pValues, pCount);
  } else {
    TakeBinaryValues(pInstance, pLevel, pValues, pCount, pConvert);
  }
}

}  // namespace

void KFbxFieldInstance::GetBinaryInts(const KFbxFieldSection& pLevel, int* pValues,
                                      uint32_t pCount) {
  TakeBinary(*this, pLevel, pValues, pCount, &KFbxFieldInstance::GetInts, BinaryIntOf);
}

void KFbxFieldInstance::GetBinaryDoubles(const KFbxFieldSection& pLevel, double* pValues,
                                         uint32_t pCount) {
  TakeBinary(*this, pLevel, pValues, pCount, &KFbxFieldInstance::GetDoubles, BinaryDoubleOf);
}

float KFbxFieldInstance::GetFloat(const KFbxFieldSection& pLevel) {
  KFbxValueRef lValue;
  if (!Next(pLevel, lValue)) return 0.0f;
  const unsigned char* lData = pLevel.mData + lValue.mOffset;
  if (!pLevel.mBinary) {
    // Number text beyond the float range saturates at the largest float, as
    // text beyond the double range does at the largest double.
    const char* const lNumber = reinterpret_cast<const char*>(lData);
    double lText;
    if (!ReadAsciiNumber(pLevel, lNumber, lNumber + lValue.mLength, lText)) {
      lText = ParseDoubleText(lNumber, lValue.mLength);
    }
    const float lValueFloat =
        DoubleToFloat(std::clamp(lText, -double(FLT_MAX), double(FLT_MAX)));
    // Below the smallest normal float (binary exponent -125) reads as 0.
    return static_cast<float>(FlushTiny(lValueFloat, -125));
  }
  switch (lValue.mLetter) {
    case 'F': return LoadF32(lData, pLevel.mSwap);
    case 'D': return DoubleToFloat(LoadF64(lData, pLevel.mSwap));
    default: return 0.0f;
  }
}

namespace {

// The bytes of the text pData (pLength bytes) before its first zero byte, as
// a C string reads it; pTwoParts tells whether the text is an object name
// stored as its name part, 0x00, 0x01 and its class part (binary files).
// pReadable (at least pLength) bytes may be read from pData: a text of up to
// sixteen bytes with sixteen readable is looked through in one step.
uint32_t TextPart(const unsigned char* pData, uint32_t pLength, size_t pReadable,
                  bool& pTwoParts) {
  uint32_t lPart = pLength;
#if ZEVUDE_SSE2
  if (pLength <= 16 && pReadable >= 16) {
    const __m128i lChunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pData));
    const unsigned lZeros =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(lChunk, _mm_setzero_si128()))) &
        ((1u << pLength) - 1u);
    if (lZeros != 0) lPart = static_cast<uint32_t>(__builtin_ctz(lZeros));
  } else
#endif
  {
    (void)pReadable;
    const void* lZero = std::memchr(pData, 0, pLength);
    if (lZero) lPart = static_cast<uint32_t>(static_cast<const unsigned char*>(lZero) - pData);
  }
  pTwoParts = lPart + 1 < pLength && pData[lPart + 1] == 0x01;
  return lPart;
}

// An object name in two parts (pNameLength bytes of name part, see
// TextPart) as it reads back: class part, "::" and name part, in the level's
// texts; "" when memory runs out.
const char* JoinNameParts(KFbxFieldSection& pLevel, const unsigned char* pData, uint32_t pLength,
                          uint32_t pNameLength) {
  const uint32_t lClassLength = pLength - pNameLength - 2;
  // The class part itself ends at a zero byte, as a C string would.
  const void* lClassZero = std::memchr(pData + pNameLength + 2, 0, lClassLength);
  const uint32_t lClassText =
      lClassZero ? static_cast<uint32_t>(static_cast<const unsigned char*>(lClassZero) -
                                         (pData + pNameLength + 2))
                 : lClassLength;
  char* lJoined = pLevel.mText.Allocate(size_t(lClassText) + 2 + pNameLength);
  if (!lJoined) return "";
  std::memcpy(lJoined, pData + pNameLength + 2, lClassText);
  lJoined[lClassText] = ':';
  lJoined[lClassText + 1] = ':';
  std::memcpy(lJoined + lClassText + 2, pData, pNameLength);
  lJoined[size_t(lClassText) + 2 + pNameLength] = '\0';
  return lJoined;
}

}  // namespace

const char* KFbxFieldInstance::GetString(KFbxFieldSection& pLevel) {
  KFbxValueRef lValue;
  if (!Next(pLevel, lValue) || lValue.mLetter != 'S') return "";
  const unsigned char* lData = pLevel.mData + lValue.mOffset;
  const uint32_t lLength = lValue.mLength;
  const char* lText = nullptr;
  if (!pLevel.mBinary) {
    char* lCopy = pLevel.mText.Copy(lData, lLength);
    // The line ends and quotes the writer wrote as references.
    if (lCopy) {
      (pLevel.mVersion7Texts ? FbxUnescapeVersion7Text : FbxUnescapeText)(lCopy, lLength);
    }
    return lCopy ? lCopy : "";
  }
  // Binary texts end at their first zero byte, as a C string would; an
  // object name in two parts is joined.
  bool lTwoParts = false;
  const uint32_t lPart = TextPart(lData, lLength, pLevel.mSize - lValue.mOffset, lTwoParts);
  if (lTwoParts) return JoinNameParts(pLevel, lData, lLength, lPart);
  lText = pLevel.mText.Copy(lData, lPart);
  return lText ? lText : "";
}

const char* KFbxFieldInstance::GetTextApart(KFbxFieldSection& pLevel, size_t& pLength) {
  if (!pLevel.mBinary && mRun && mValueCursor < mValueCount) {
    // A quoted text of an ASCII run, the common case, in one look: when it
    // closes before any zero byte or character reference, it is read where
    // it lies, as the general steps below would read it.
    const unsigned char* const d = pLevel.mData;
    uint32_t lAt = mRunCursor;
    while (lAt < mRunEnd && Is(d[lAt], kRunBreak)) ++lAt;
    if (lAt < mRunEnd && d[lAt] == '"') {
      const uint32_t lStop = FindFirstOf<'"', '\n', '\r', '\0', '&'>(d, lAt + 1, mRunEnd, true);
      if (lStop < mRunEnd && d[lStop] != '\0' && d[lStop] != '&') {
        ++mValueCursor;
        mRunCursor = lStop + 1;
        pLength = lStop - lAt - 1;
        return reinterpret_cast<const char*>(d + lAt + 1);
      }
    }
  }
  pLength = 0;
  KFbxValueRef lValue;
  if (!Next(pLevel, lValue) || lValue.mLetter != 'S') return "";
  const unsigned char* lData = pLevel.mData + lValue.mOffset;
  bool lTwoParts = false;
  const uint32_t lPart =
      TextPart(lData, lValue.mLength, pLevel.mSize - lValue.mOffset, lTwoParts);
  if (pLevel.mBinary && lTwoParts) {
    const char* lJoined = JoinNameParts(pLevel, lData, lValue.mLength, lPart);
    pLength = std::strlen(lJoined);
    return lJoined;
  }
  // An ASCII text holding a character reference (a quote or a line end the
  // writer escaped) reads as GetString reads it: unescaped, in a copy.
  if (!pLevel.mBinary && std::memchr(lData, '&', lPart)) {
    char* lCopy = pLevel.mText.Copy(lData, lPart);
    if (!lCopy) return "";
    pLength = (pLevel.mVersion7Texts ? FbxUnescapeVersion7Text : FbxUnescapeText)(lCopy, lPart);
    return lCopy;
  }
  pLength = lPart;
  return reinterpret_cast<const char*>(lData);
}

const unsigned char* KFbxFieldInstance::GetRaw(const KFbxFieldSection& pLevel,
                                               uint32_t& pByteCount) {
  pByteCount = 0;
  KFbxValueRef lValue;
  if (!Next(pLevel, lValue) || !pLevel.mBinary) return nullptr;
  if (lValue.mLetter != 'R' && lValue.mLetter != 'S') return nullptr;
  if (lValue.mLength == 0) return nullptr;
  pByteCount = lValue.mLength;
  return pLevel.mData + lValue.mOffset;
}

}  // namespace zevude_2006_11_1
