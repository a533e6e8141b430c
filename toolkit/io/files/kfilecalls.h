#ifndef ZEVUDE_IO_KFILECALLS_H
#define ZEVUDE_IO_KFILECALLS_H

#include <cstddef>
#include <cstdint>

namespace zevude_2006_11_1 {

// The system calls with which staged files are made, flushed and take
// their targets' places and attributes, behind one object, so that a
// caller (a test) can make any of them fail as a file system without them
// or a racing program would, and a program can follow a commit. Each
// returns what the system call does: 0 (or a descriptor, or a count), or -1
// with errno set.
class KFileCalls {
 public:
  virtual ~KFileCalls() = default;
  // renameat2 of pFrom to pTo with pFlags (RENAME_NOREPLACE,
  // RENAME_EXCHANGE); plain rename for 0.
  virtual int Rename(const char* pFrom, const char* pTo, unsigned pFlags);
  // link: pTo becomes a second name of the file pFrom.
  virtual int Link(const char* pFrom, const char* pTo);
  // fchown of the open file pFile.
  virtual int ChangeOwner(int pFile, std::uint32_t pOwner, std::uint32_t pGroup);
  // fsetxattr of the open file pFile: the extended attribute pName (an ACL
  // is the attribute "system.posix_acl_access") set to pSize bytes.
  virtual int SetAttribute(int pFile, const char* pName, const void* pValue, size_t pSize);
  // open of the new file pPath exclusively (O_CREAT | O_EXCL, no link
  // followed), for reading and writing, with the permission bits pMode less
  // the creation mask: its descriptor.
  virtual int CreateExclusive(const char* pPath, std::uint32_t pMode);
  // pwrite of pSize bytes at pOffset into the open file pFile: the count
  // written.
  virtual long WriteAt(int pFile, const void* pData, size_t pSize, std::uint64_t pOffset);
  // fallocate of the first pSize bytes of the open file pFile, its size
  // kept (FALLOC_FL_KEEP_SIZE).
  virtual int Reserve(int pFile, std::uint64_t pSize);
  // fsync of the open file or folder pFile: its data (a folder's entries)
  // on the disk.
  virtual int Sync(int pFile);
  // unlink of the file pPath (a link goes as a link).
  virtual int Remove(const char* pPath);
  // Removal of the folder pPath with everything in it, no link followed
  // (KDirectory::RemoveRecursive: pPath being a link, the link alone goes).
  virtual int RemoveFolder(const char* pPath);

  // Told before a commit checks and places its first file, and once it is
  // over (pPlaced: every file took its place; else every target is as it
  // was), its leftovers removed. Nothing here; a program that stops on a
  // signal keeps the signal waiting in between, so that no stop falls
  // between two files placed.
  virtual void BeginCommit() {}
  virtual void EndCommit(bool /*pPlaced*/) {}

  // The calls themselves; it holds no state.
  static KFileCalls& System();
};

}  // namespace zevude_2006_11_1

#endif
