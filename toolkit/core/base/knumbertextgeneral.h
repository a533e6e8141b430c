#ifndef ZEVUDE_CORE_KNUMBERTEXTGENERAL_H
#define ZEVUDE_CORE_KNUMBERTEXTGENERAL_H

#include <cstddef>

namespace zevude_2006_11_1 {

// General text of fifteen significant digits: the bytes "%.15g" writes in the
// "C" locale, whatever locale the process runs in.

// "%.15g" of pValue into pBuffer (room for kNumberTextSize characters, see
// knumbertextint.h): the length written (no NUL).
size_t FormatGeneral15Text(double pValue, char* pBuffer);

}  // namespace zevude_2006_11_1

#endif
