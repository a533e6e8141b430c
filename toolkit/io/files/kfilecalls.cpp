#include "io/files/kfilecalls.h"

#include <fcntl.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdio>

namespace zevude_2006_11_1 {

int KFileCalls::Rename(const char* pFrom, const char* pTo, unsigned pFlags) {
  if (pFlags == 0) return rename(pFrom, pTo);
  return renameat2(AT_FDCWD, pFrom, AT_FDCWD, pTo, pFlags);
}

int KFileCalls::Link(const char* pFrom, const char* pTo) { return link(pFrom, pTo); }

int KFileCalls::ChangeOwner(int pFile, std::uint32_t pOwner, std::uint32_t pGroup) {
  return fchown(pFile, pOwner, pGroup);
}

int KFileCalls::SetAttribute(int pFile, const char* pName, const void* pValue, size_t pSize) {
  return fsetxattr(pFile, pName, pValue, pSize, 0);
}

KFileCalls& KFileCalls::System() {
  static KFileCalls sCalls;
  return sCalls;
}

}  // namespace zevude_2006_11_1
