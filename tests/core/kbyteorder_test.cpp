/*
 * Pins the byte order that the load and store functions give to integers and reals: low byte first
 * by default, high byte first when the last argument is true. Loads are checked against
 * hand-written bytes, stores against the bytes those loads expect, and reals by a round trip
 * compared bit by bit. Only the value 1.0 ties reals to actual byte positions, since a round trip
 * alone would also pass if both directions shared one wrong order.
 */
#include "core/base/kbyteorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace zevude_2006_11_1 {
namespace {

TEST(ByteOrder, LoadsReadLittleEndianOrReversedBytesAtAnyAddress) {
  // The 0xEE at either end is in no expected value, so a load starting one byte early, or an
  // eight-byte one starting one byte late, gives a different number.
  const unsigned char kBytes[] = {0xEE, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0xEE};
  // From an odd address: no alignment asked.
  const unsigned char* const lAt = kBytes + 1;
  EXPECT_EQ(LoadU16(lAt), 0x0201u);
  EXPECT_EQ(LoadU16(lAt, true), 0x0102u);
  EXPECT_EQ(LoadU32(lAt), 0x04030201u);
  EXPECT_EQ(LoadU32(lAt, true), 0x01020304u);
  EXPECT_EQ(LoadU64(lAt), 0x0807060504030201ull);
  EXPECT_EQ(LoadU64(lAt, true), 0x0102030405060708ull);
}

TEST(ByteOrder, StoresWriteTheBytesLoadsRead) {
  unsigned char lBytes[10] = {};
  StoreU16(lBytes + 1, 0xA1B2u);
  EXPECT_EQ(lBytes[1], 0xB2);
  EXPECT_EQ(lBytes[2], 0xA1);
  StoreU16(lBytes + 1, 0xA1B2u, true);
  EXPECT_EQ(lBytes[1], 0xA1);
  EXPECT_EQ(lBytes[2], 0xB2);
  StoreU32(lBytes + 1, 0x01020304u);
  EXPECT_EQ(std::memcmp(lBytes + 1, "\x04\x03\x02\x01", 4), 0);
  StoreU32(lBytes + 1, 0x01020304u, true);
  EXPECT_EQ(std::memcmp(lBytes + 1, "\x01\x02\x03\x04", 4), 0);
  StoreU64(lBytes + 1, 0x0102030405060708ull);
  EXPECT_EQ(std::memcmp(lBytes + 1, "\x08\x07\x06\x05\x04\x03\x02\x01", 8), 0);
  StoreU64(lBytes + 1, 0x0102030405060708ull, true);
  EXPECT_EQ(std::memcmp(lBytes + 1, "\x01\x02\x03\x04\x05\x06\x07\x08", 8), 0);
  // Nothing around the value is touched.
  EXPECT_EQ(lBytes[0], 0);
  EXPECT_EQ(lBytes[9], 0);
}

TEST(ByteOrder, RealsKeepEveryBitThroughBothOrders) {
  const double kDoubles[] = {0.0,
                             -0.0,
                             1.5,
                             -1.0 / 3.0,
                             std::numeric_limits<double>::denorm_min(),
                             std::numeric_limits<double>::max(),
                             std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity()};
  for (const bool lReversed : {false, true}) {
    for (const double lValue : kDoubles) {
      // One byte is skipped to give an odd offset, which leaves exactly the eight that a double
      // needs.
      unsigned char lBytes[9];
      StoreF64(lBytes + 1, lValue, lReversed);
      const double lBack = LoadF64(lBytes + 1, lReversed);
      // Bits are compared because == takes 0.0 and -0.0 as equal and would miss a lost sign.
      EXPECT_EQ(std::memcmp(&lBack, &lValue, sizeof lValue), 0) << lValue;
      const float lSingle = static_cast<float>(lValue);
      StoreF32(lBytes + 1, lSingle, lReversed);
      const float lSingleBack = LoadF32(lBytes + 1, lReversed);
      EXPECT_EQ(std::memcmp(&lSingleBack, &lSingle, sizeof lSingle), 0) << lValue;
    }
    // A NaN's payload stays as it is.
    const uint64_t lNanBits = 0x7FF8000000000123ull;
    double lNan;
    // memcpy sets the exact bits. The result cannot be checked with ==, as a NaN is unequal even
    // to itself.
    std::memcpy(&lNan, &lNanBits, sizeof lNan);
    unsigned char lBytes[8];
    StoreF64(lBytes, lNan, lReversed);
    const double lNanBack = LoadF64(lBytes, lReversed);
    EXPECT_EQ(std::memcmp(&lNanBack, &lNanBits, sizeof lNanBits), 0);
  }
  // 1.0 is 0x3FF0000000000000: its high byte last in the file's order.
  unsigned char lOne[8];
  StoreF64(lOne, 1.0);
  EXPECT_EQ(lOne[7], 0x3F);
  EXPECT_EQ(lOne[6], 0xF0);
  StoreF64(lOne, 1.0, true);
  EXPECT_EQ(lOne[0], 0x3F);
  EXPECT_EQ(lOne[1], 0xF0);
}

TEST(ByteOrder, ReverseBytesOfEachSize) {
  EXPECT_EQ(ReverseBytes(uint16_t{0x1234}), 0x3412u);
  EXPECT_EQ(ReverseBytes(uint32_t{0x12345678u}), 0x78563412u);
  EXPECT_EQ(ReverseBytes(uint64_t{0x0123456789ABCDEFull}), 0xEFCDAB8967452301ull);
}

}  // namespace
}  // namespace zevude_2006_11_1
