/*
 * Forwards file operations to the system, nearly all as a single call whose result and errno pass
 * through unchanged. Nothing is retried, so an interrupted call or a short write is left to the
 * caller. Folder removal alone goes through KDirectory, its bool turned into the same 0 or -1.
 */
#include "io/files/kfilecalls.h"

#include <fcntl.h>
#include <linux/falloc.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "core/files/kdirectory.h"

namespace zevude_2006_11_1 {

int KFileCalls::Rename(const char* pFrom, const char* pTo, unsigned pFlags) {
  // Plain rename replaces an existing file at pTo, and needs no file system support for flags.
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

int KFileCalls::CreateExclusive(const char* pPath, std::uint32_t pMode) {
  return open(pPath, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, static_cast<mode_t>(pMode));
}

long KFileCalls::WriteAt(int pFile, const void* pData, size_t pSize, std::uint64_t pOffset) {
  return static_cast<long>(pwrite(pFile, pData, pSize, static_cast<off_t>(pOffset)));
}

int KFileCalls::Reserve(int pFile, std::uint64_t pSize) {
  return fallocate(pFile, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(pSize));
}

int KFileCalls::Sync(int pFile) { return fsync(pFile); }

int KFileCalls::Remove(const char* pPath) { return unlink(pPath); }

int KFileCalls::RemoveFolder(const char* pPath) {
  // Cleared first, so that an error left by an earlier call is not reported as this one's; a
  // failure that sets none becomes EIO.
  errno = 0;
  if (KDirectory::RemoveRecursive(pPath)) return 0;
  if (errno == 0) errno = EIO;
  return -1;
}

KFileCalls& KFileCalls::System() {
  static KFileCalls sCalls;
  return sCalls;
}

}  // namespace zevude_2006_11_1
