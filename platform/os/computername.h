#ifndef ZEVUDE_OS_COMPUTERNAME_H
#define ZEVUDE_OS_COMPUTERNAME_H

#include <cstdint>

namespace zevude_2006_11_1 {
namespace os {

// The name of this computer (the host's node name), as Windows'
// GetComputerNameA gives it. On entry *pSize is the size of pBuffer in
// characters. On success the name and its terminator are in pBuffer, *pSize
// is the name's length without the terminator, and the result is true. When
// the buffer is too small the result is false, pBuffer is untouched and
// *pSize is the size needed, terminator included. False also when pBuffer or
// pSize is null or the name cannot be read (or is empty).
bool GetComputerNameA(char* pBuffer, uint32_t* pSize);

}  // namespace os
}  // namespace zevude_2006_11_1

#endif
