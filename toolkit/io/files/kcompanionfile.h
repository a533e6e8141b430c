#ifndef ZEVUDE_IO_KCOMPANIONFILE_H
#define ZEVUDE_IO_KCOMPANIONFILE_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace zevude_2006_11_1 {

// Files a reader reads beside the file it was given (an OBJ file's material
// libraries): names a file wrote, which may name anything. Only a regular
// file of a bounded size is read; a device, a pipe or a folder is not opened
// for reading at all (it could grow without end or wait for ever).

// The largest companion file read, in bytes.
constexpr size_t kMaxCompanionFileSize = size_t(256) << 20;

// Which file a path names (links followed): two names of one file have one
// identity.
struct KCompanionFileId {
  std::uint64_t mDevice = 0;
  std::uint64_t mInode = 0;
  bool operator==(const KCompanionFileId& pOther) const {
    return mDevice == pOther.mDevice && mInode == pOther.mInode;
  }
};

// The identity and size of the file pPath (a UTF-8 path), told without
// opening it. 0, or the system's error number: what the system reports
// (ENOENT ...), EISDIR for a folder, EINVAL for anything else that is not a
// regular file (a device, a FIFO, a socket).
int CompanionFileStatus(const char* pPath, KCompanionFileId& pId, std::uint64_t& pSize);

// Opens the regular file pPath (a UTF-8 path) for reading, its kind checked
// first without opening it (opening a device runs its driver; opening a
// FIFO releases a writer that waits): the descriptor, or -1 with the
// system's error number in pError as CompanionFileStatus tells it. The file
// opened is the one checked (EINVAL when another took its name meanwhile).
int OpenCompanionFile(const char* pPath, int& pError);

// Reads the regular file pPath (a UTF-8 path) whole into pText (replacing
// it), opened as OpenCompanionFile does. False with the system's error
// number in pError when it cannot: what OpenCompanionFile or reading
// reports, EFBIG for a file larger than pLimit. pText is empty then.
bool ReadCompanionFile(const char* pPath, size_t pLimit, std::string& pText, int& pError);

// The paths to try, in order, for a companion file named pName in the file
// pReferencing: an absolute name as it is; a relative one in the folder of
// pReferencing first, then as written (against the working folder).
// pFirst and pSecond receive them; pSecond is empty when there is one.
void CompanionFileCandidates(const char* pReferencing, const char* pName, std::string& pFirst,
                             std::string& pSecond);

// Whether the files pPath and pOther both open and hold the same bytes (a
// copy a writer would make is there already).
bool FilesHoldSameBytes(const char* pPath, const char* pOther);

}  // namespace zevude_2006_11_1

#endif
