// The shortest decimal text of a double or a float: the digits std::to_chars
// writes without a format (the fewest significant digits that read back as
// the same value, the closest to it among those, ties to an even last digit),
// in its notation (plain, or with an exponent when that is shorter). Private
// to the Collada subsystem.
#ifndef ZEVUDE_COLLADA_INTERNAL_KCOLLADASHORTESTREAL_H
#define ZEVUDE_COLLADA_INTERNAL_KCOLLADASHORTESTREAL_H

namespace zevude_2006_11_1 {

// Room enough for any text the two functions write.
constexpr int kColladaShortestRealSize = 32;

// Write the text of pValue at pOut (room for kColladaShortestRealSize
// characters) and return its end; the same characters std::to_chars(pOut,
// end, pValue) writes for every value, NaN and infinities included.
char* ColladaShortestDouble(char* pOut, double pValue);
char* ColladaShortestFloat(char* pOut, float pValue);

}  // namespace zevude_2006_11_1

#endif
