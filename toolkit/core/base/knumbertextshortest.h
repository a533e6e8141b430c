#ifndef ZEVUDE_CORE_KNUMBERTEXTSHORTEST_H
#define ZEVUDE_CORE_KNUMBERTEXTSHORTEST_H

#include <cstddef>

namespace zevude_2006_11_1 {

// Shortest text of a double or a float: the digits std::to_chars writes
// without a format (the fewest significant digits that read back as the same
// value, the closest to it among those, ties to an even last digit), in its
// notation (plain, or with an exponent when that is shorter), whatever
// locale the process runs in.

// Room enough for any text the two Write functions write.
constexpr int kShortestTextSize = 32;

// Write the text of pValue at pOut (room for kShortestTextSize characters)
// and return its end (no NUL); the same characters std::to_chars(pOut, end,
// pValue) writes for every value, NaN and infinities included.
char* WriteShortestDouble(char* pOut, double pValue);
char* WriteShortestFloat(char* pOut, float pValue);

// A value held in single precision, into pBuffer (room for kNumberTextSize
// characters, see knumbertextint.h): the shortest text that reads back as the
// same float (reading it as a double and narrowing that to a float gives
// pValue), laid out as "%.15g" lays out digits: a whole number up to 2^24
// as its digits, others with the fewest digits that read back, so that 0.63f
// is "0.63" where "%.15g" of it widened is "0.629999995231628". NaN and
// infinities as FormatGeneral15Text writes them. The length written (no NUL).
size_t FormatSingleText(float pValue, char* pBuffer);

}  // namespace zevude_2006_11_1

#endif
