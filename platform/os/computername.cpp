#include "os/computername.h"

#include <sys/utsname.h>

#include <cstring>

namespace zevude_2006_11_1 {
namespace os {

bool GetComputerNameA(char* pBuffer, uint32_t* pSize) {
  if (!pBuffer || !pSize) return false;
  struct utsname lNames;
  if (uname(&lNames) != 0) return false;
  size_t lLength = std::strlen(lNames.nodename);
  if (lLength == 0) return false;  // a host without a name has none to give
  if (lLength + 1 > *pSize) {
    *pSize = static_cast<uint32_t>(lLength + 1);
    return false;
  }
  std::memcpy(pBuffer, lNames.nodename, lLength + 1);
  *pSize = static_cast<uint32_t>(lLength);
  return true;
}

}  // namespace os
}  // namespace zevude_2006_11_1
