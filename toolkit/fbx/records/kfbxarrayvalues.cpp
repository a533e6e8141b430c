// The arrays of version 7 binary files: stored plainly or as zlib streams,
// inflated with libdeflate straight into the reader's array and converted
// to its element type.

#include "fbx/internal/kfbxarrayvalues.h"

#include <libdeflate.h>

#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <type_traits>

#include "core/base/kbyteorder.h"
#include "core/base/knumberconvert.h"

namespace zevude_2006_11_1 {

namespace {

// An element of the stored type S converted to the reader's type T, as the
// one-value reads convert a value of S.
template <typename T, typename S>
inline T Convert(S pValue) {
  if constexpr (std::is_same<T, S>::value) {
    return pValue;
  } else if constexpr (std::is_same<T, double>::value) {
    return static_cast<double>(pValue);
  } else if constexpr (std::is_same<T, float>::value) {
    if constexpr (std::is_same<S, double>::value) {
      return DoubleToFloat(pValue);
    } else {
      return static_cast<float>(pValue);
    }
  } else if constexpr (std::is_same<T, int>::value) {
    if constexpr (std::is_floating_point<S>::value) {
      return DoubleToInt(pValue);
    } else if constexpr (std::is_same<S, long long>::value) {
      return pValue < std::numeric_limits<int>::min()   ? std::numeric_limits<int>::min()
             : pValue > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max()
                                                        : static_cast<int>(pValue);
    } else {
      return static_cast<int>(pValue);
    }
  } else if constexpr (std::is_same<T, long long>::value) {
    if constexpr (std::is_floating_point<S>::value) {
      return DoubleToLongLong(pValue);
    } else {
      return static_cast<long long>(pValue);
    }
  } else {
    // char: the byte of a boolean, the low byte of the int another
    // element reads as.
    return static_cast<char>(static_cast<unsigned char>(Convert<int>(pValue)));
  }
}

// The pCount elements of the stored type S at pFrom (byte-reversed when
// pSwap is set), each loaded by pLoad, converted into pTo, front to back:
// pFrom may lie in pTo's own bytes at or after pTo (each element is loaded
// before its own is stored, and no store reaches an element not loaded
// yet).
template <typename T, typename S, typename Load>
void ConvertAll(const unsigned char* pFrom, uint32_t pCount, bool pSwap, T* pTo, Load pLoad) {
  for (uint32_t i = 0; i < pCount; ++i) {
    const S lValue = pLoad(pFrom + size_t{i} * sizeof(S), pSwap);
    pTo[i] = Convert<T>(lValue);
  }
}

template <typename T>
void ConvertArray(char pLetter, const unsigned char* pFrom, uint32_t pCount, bool pSwap, T* pTo) {
  switch (pLetter) {
    case 'd':
      ConvertAll<T, double>(pFrom, pCount, pSwap, pTo, [](const unsigned char* pAt, bool pReversed) {
        return LoadF64(pAt, pReversed);
      });
      break;
    case 'f':
      ConvertAll<T, float>(pFrom, pCount, pSwap, pTo, [](const unsigned char* pAt, bool pReversed) {
        return LoadF32(pAt, pReversed);
      });
      break;
    case 'i':
      ConvertAll<T, int>(pFrom, pCount, pSwap, pTo, [](const unsigned char* pAt, bool pReversed) {
        return static_cast<int>(static_cast<int32_t>(LoadU32(pAt, pReversed)));
      });
      break;
    case 'l':
      ConvertAll<T, long long>(pFrom, pCount, pSwap, pTo,
                               [](const unsigned char* pAt, bool pReversed) {
                                 return static_cast<long long>(
                                     static_cast<int64_t>(LoadU64(pAt, pReversed)));
                               });
      break;
    default:  // 'b'
      ConvertAll<T, unsigned char>(pFrom, pCount, pSwap, pTo,
                                   [](const unsigned char* pAt, bool) { return *pAt; });
      break;
  }
}

// Whether the elements of an array of the letter pLetter are T's as they
// lie (in the host's byte order when pSwap says the file's is the host's).
template <typename T>
bool IsAsStored(char pLetter, bool pSwap) {
  if (pSwap != kHostIsBigEndian) return std::is_same<T, char>::value && pLetter == 'b';
  switch (pLetter) {
    case 'd': return std::is_same<T, double>::value;
    case 'f': return std::is_same<T, float>::value;
    case 'i': return std::is_same<T, int>::value && sizeof(int) == 4;
    case 'l': return std::is_same<T, long long>::value && sizeof(long long) == 8;
    default: return std::is_same<T, char>::value;
  }
}

}  // namespace

KFbxArrayValues::~KFbxArrayValues() {
  if (mDecompressor) libdeflate_free_decompressor(mDecompressor);
}

bool KFbxArrayValues::Inflate(const unsigned char* pStream, uint32_t pLength, unsigned char* pOut,
                              size_t pSize) {
  if (!mDecompressor) mDecompressor = libdeflate_alloc_decompressor();
  if (!mDecompressor) {
    mFailure = "cannot be inflated: memory runs out";
    return false;
  }
  size_t lInflated = 0;
  switch (libdeflate_zlib_decompress(mDecompressor, pStream, pLength, pOut, pSize, &lInflated)) {
    case LIBDEFLATE_SUCCESS:
      if (lInflated == pSize) return true;
      mFailure = KString("inflates to fewer bytes (") + std::to_string(lInflated).c_str() +
                 ") than its elements take (" + std::to_string(pSize).c_str() + ")";
      return false;
    case LIBDEFLATE_INSUFFICIENT_SPACE:
      mFailure = KString("inflates to more bytes than its elements take (") +
                 std::to_string(pSize).c_str() + ")";
      return false;
    default:
      mFailure = "is not a sound zlib stream (damaged, or its Adler-32 check fails)";
      return false;
  }
}

template <typename T>
bool KFbxArrayValues::ReadAs(const unsigned char* pData, const KFbxValue& pValue, bool pSwap,
                             T* pValues) {
  const char lLetter = pValue.mLetter;
  const uint32_t lCount = pValue.mCount;
  const size_t lElement = KFbxArrayElementSize(lLetter);
  const size_t lBytes = size_t{lCount} * lElement;
  const unsigned char* lFrom = pData + pValue.mPayload;
  std::unique_ptr<unsigned char[]> lBuffer;
  if (pValue.mEncoding != 0) {
    // Inflated where the elements are converted from: the destination
    // itself, or its upper part when its elements are larger; a buffer of
    // the array's own size for a narrowing read.
    unsigned char* lOut = nullptr;
    if (sizeof(T) >= lElement) {
      lOut = reinterpret_cast<unsigned char*>(pValues) + (size_t{lCount} * sizeof(T) - lBytes);
    } else {
      lBuffer.reset(new (std::nothrow) unsigned char[lBytes]);
      if (!lBuffer) {
        mFailure = "cannot be inflated: memory runs out";
        return false;
      }
      lOut = lBuffer.get();
    }
    if (!Inflate(lFrom, pValue.mLength, lOut, lBytes)) return false;
    lFrom = lOut;
  }
  if (IsAsStored<T>(lLetter, pSwap)) {
    if (lBytes > 0 && lFrom != reinterpret_cast<const unsigned char*>(pValues)) {
      std::memcpy(pValues, lFrom, lBytes);
    }
    return true;
  }
  ConvertArray(lLetter, lFrom, lCount, pSwap, pValues);
  return true;
}

bool KFbxArrayValues::Read(const unsigned char* pData, const KFbxValue& pValue, bool pSwap,
                           double* pValues) {
  return ReadAs(pData, pValue, pSwap, pValues);
}
bool KFbxArrayValues::Read(const unsigned char* pData, const KFbxValue& pValue, bool pSwap,
                           float* pValues) {
  return ReadAs(pData, pValue, pSwap, pValues);
}
bool KFbxArrayValues::Read(const unsigned char* pData, const KFbxValue& pValue, bool pSwap,
                           int* pValues) {
  return ReadAs(pData, pValue, pSwap, pValues);
}
bool KFbxArrayValues::Read(const unsigned char* pData, const KFbxValue& pValue, bool pSwap,
                           long long* pValues) {
  return ReadAs(pData, pValue, pSwap, pValues);
}
bool KFbxArrayValues::Read(const unsigned char* pData, const KFbxValue& pValue, bool pSwap,
                           char* pValues) {
  return ReadAs(pData, pValue, pSwap, pValues);
}

}  // namespace zevude_2006_11_1
