#ifndef ZEVUDE_FBX_INTERNAL_KFBXASCIINUMBERS_H
#define ZEVUDE_FBX_INTERNAL_KFBXASCIINUMBERS_H

// The numbers of an ASCII value run read in bulk, the common forms only:
// the lists of vertices, UVs and indices that make most of a file.

#include <cstdint>

namespace zevude_2006_11_1 {
namespace fbxascii {

// Reads the numbers of the value run of pText that ends at pEnd, from pAt
// (the end of the token before them, or the run's start), into pValues, up
// to pCount of them, while each takes the common form: after a lone comma or
// other separators (commas, blanks, tabs, line ends), an optional minus,
// digits with an optional point and ending in a separator, and room for 32
// more bytes before pEnd. Each value is the one the general reading gives
// (the double nearest to the decimal, found exactly). The number read
// through the return value; pAt then at the end of the last token read (left
// as it was when none is), where the caller reads the next value the
// general way. Reads none where the build has no 16-byte vector steps.
uint32_t TakeCommonDoubles(const unsigned char* pText, uint32_t& pAt, uint32_t pEnd,
                           double* pValues, uint32_t pCount);

// TakeCommonDoubles for ints: an optional minus and one to seven digits
// ending in a separator, room for 16 more bytes before pEnd.
uint32_t TakeCommonInts(const unsigned char* pText, uint32_t& pAt, uint32_t pEnd, int* pValues,
                        uint32_t pCount);

}  // namespace fbxascii
}  // namespace zevude_2006_11_1

#endif
