#ifndef ZEVUDE_CORE_KNUMBERCONVERT_H
#define ZEVUDE_CORE_KNUMBERCONVERT_H

namespace zevude_2006_11_1 {

// Conversions between number types of values read from files, without
// undefined behaviour whatever the value.

// pValue, or 0 when it is not 0 and its binary exponent (frexp) is below
// pMinExponent: subnormal numbers of the type read as 0.
double FlushTiny(double pValue, int pMinExponent);

// Truncated toward zero, saturated at the type's range, NaN 0; a double
// beyond the float range gives the float infinity of its sign (a value that
// rounds to the largest float gives it).
int DoubleToInt(double pValue);
long long DoubleToLongLong(double pValue);
float DoubleToFloat(double pValue);

}  // namespace zevude_2006_11_1

#endif
