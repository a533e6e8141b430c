/*
 * Fetches the computer name from the os layer, with "?" and its terminator, two bytes, as the
 * fallback.
 */
#include "core/files/kcomputername.h"

#include "os/computername.h"

#include <cstdint>
#include <cstring>

namespace zevude_2006_11_1 {

bool GetLocalComputerName(char* pBuffer, unsigned pSize) {
  uint32_t lSize = pSize;
  if (pBuffer && os::GetComputerNameA(pBuffer, &lSize)) return true;
  if (pBuffer && pSize >= 2) std::memcpy(pBuffer, "?", 2);
  return false;
}

}  // namespace zevude_2006_11_1
