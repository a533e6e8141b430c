#ifndef ZEVUDE_IO_KFILECALLS_H
#define ZEVUDE_IO_KFILECALLS_H

#include <cstddef>
#include <cstdint>

namespace zevude_2006_11_1 {

// The system calls with which staged files take their targets' places and
// attributes, behind one object, so that a caller (a test) can make any of
// them fail as a file system without them or a racing program would. Each
// returns what the system call does: 0, or -1 with errno set.
class KFileCalls {
 public:
  virtual ~KFileCalls() = default;
  // renameat2 of pFrom to pTo with pFlags (RENAME_NOREPLACE); plain rename
  // for 0.
  virtual int Rename(const char* pFrom, const char* pTo, unsigned pFlags);
  // link: pTo becomes a second name of the file pFrom.
  virtual int Link(const char* pFrom, const char* pTo);
  // fchown of the open file pFile.
  virtual int ChangeOwner(int pFile, std::uint32_t pOwner, std::uint32_t pGroup);
  // fsetxattr of the open file pFile: the extended attribute pName (an ACL
  // is the attribute "system.posix_acl_access") set to pSize bytes.
  virtual int SetAttribute(int pFile, const char* pName, const void* pValue, size_t pSize);

  // The calls themselves; it holds no state.
  static KFileCalls& System();
};

}  // namespace zevude_2006_11_1

#endif
