#ifndef ZEVUDE_CORE_KCOMPUTERNAME_H
#define ZEVUDE_CORE_KCOMPUTERNAME_H

namespace zevude_2006_11_1 {

// Writes this computer's name into pBuffer of pSize characters (terminator
// included) and returns true. When the name cannot be read or does not fit,
// pBuffer holds "?" (when it has room for it) and the result is false.
bool GetLocalComputerName(char* pBuffer, unsigned pSize);

}  // namespace zevude_2006_11_1

#endif
