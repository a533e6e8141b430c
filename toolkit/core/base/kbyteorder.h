#ifndef ZEVUDE_CORE_KBYTEORDER_H
#define ZEVUDE_CORE_KBYTEORDER_H

#include <cstdint>
#include <cstring>

#if defined(_MSC_VER) && !defined(__clang__)
#include <stdlib.h>
#endif

namespace zevude_2006_11_1 {

// Fixed-size values in the bytes of a file: the one way every binary reader
// and writer loads and stores them. The files keep their numbers
// little-endian; pReversed says that a value's bytes stand in the reverse
// order (big-endian, as FBX files from big-endian machines have them).
//
// Each is a memcpy of the value's bytes and, where the order differs from
// the host's, the compiler's byte-swap built-in: a single load or store (and
// one swap instruction) at every optimisation level, not a loop over bytes
// that the optimiser may or may not merge. pBytes needs no alignment.

// The bytes of pValue in the reverse order.
inline uint16_t ReverseBytes(uint16_t pValue) {
#if defined(__GNUC__) || defined(__clang__)
  return __builtin_bswap16(pValue);
#elif defined(_MSC_VER)
  return _byteswap_ushort(pValue);
#else
  return static_cast<uint16_t>((pValue >> 8) | (pValue << 8));
#endif
}

inline uint32_t ReverseBytes(uint32_t pValue) {
#if defined(__GNUC__) || defined(__clang__)
  return __builtin_bswap32(pValue);
#elif defined(_MSC_VER)
  return _byteswap_ulong(pValue);
#else
  return (pValue >> 24) | ((pValue >> 8) & 0xFF00u) | ((pValue << 8) & 0xFF0000u) | (pValue << 24);
#endif
}

inline uint64_t ReverseBytes(uint64_t pValue) {
#if defined(__GNUC__) || defined(__clang__)
  return __builtin_bswap64(pValue);
#elif defined(_MSC_VER)
  return _byteswap_uint64(pValue);
#else
  return (uint64_t(ReverseBytes(static_cast<uint32_t>(pValue))) << 32) |
         ReverseBytes(static_cast<uint32_t>(pValue >> 32));
#endif
}

// Whether the host keeps its numbers big-endian (the bytes of a file's
// little-endian value are then reversed on their way in and out).
#if defined(__BYTE_ORDER__) && defined(__ORDER_BIG_ENDIAN__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
inline constexpr bool kHostIsBigEndian = true;
#else
inline constexpr bool kHostIsBigEndian = false;
#endif

// The unsigned value of sizeof(T) bytes at pBytes, little-endian unless
// pReversed (then big-endian).
template <typename T>
inline T LoadOrdered(const void* pBytes, bool pReversed) {
  T lValue;
  std::memcpy(&lValue, pBytes, sizeof lValue);
  return pReversed != kHostIsBigEndian ? ReverseBytes(lValue) : lValue;
}

// pValue's sizeof(T) bytes at pBytes, little-endian unless pReversed (then
// big-endian).
template <typename T>
inline void StoreOrdered(void* pBytes, T pValue, bool pReversed) {
  if (pReversed != kHostIsBigEndian) pValue = ReverseBytes(pValue);
  std::memcpy(pBytes, &pValue, sizeof pValue);
}

inline uint16_t LoadU16(const void* pBytes, bool pReversed = false) {
  return LoadOrdered<uint16_t>(pBytes, pReversed);
}
inline uint32_t LoadU32(const void* pBytes, bool pReversed = false) {
  return LoadOrdered<uint32_t>(pBytes, pReversed);
}
inline uint64_t LoadU64(const void* pBytes, bool pReversed = false) {
  return LoadOrdered<uint64_t>(pBytes, pReversed);
}
// IEEE-754 values: their bits as the unsigned value of their size.
inline float LoadF32(const void* pBytes, bool pReversed = false) {
  const uint32_t lBits = LoadU32(pBytes, pReversed);
  float lValue;
  std::memcpy(&lValue, &lBits, sizeof lValue);
  return lValue;
}
inline double LoadF64(const void* pBytes, bool pReversed = false) {
  const uint64_t lBits = LoadU64(pBytes, pReversed);
  double lValue;
  std::memcpy(&lValue, &lBits, sizeof lValue);
  return lValue;
}

inline void StoreU16(void* pBytes, uint16_t pValue, bool pReversed = false) {
  StoreOrdered(pBytes, pValue, pReversed);
}
inline void StoreU32(void* pBytes, uint32_t pValue, bool pReversed = false) {
  StoreOrdered(pBytes, pValue, pReversed);
}
inline void StoreU64(void* pBytes, uint64_t pValue, bool pReversed = false) {
  StoreOrdered(pBytes, pValue, pReversed);
}
inline void StoreF32(void* pBytes, float pValue, bool pReversed = false) {
  uint32_t lBits;
  std::memcpy(&lBits, &pValue, sizeof lBits);
  StoreU32(pBytes, lBits, pReversed);
}
inline void StoreF64(void* pBytes, double pValue, bool pReversed = false) {
  uint64_t lBits;
  std::memcpy(&lBits, &pValue, sizeof lBits);
  StoreU64(pBytes, lBits, pReversed);
}

}  // namespace zevude_2006_11_1

#endif
