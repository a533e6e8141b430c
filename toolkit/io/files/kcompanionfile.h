#ifndef ZEVUDE_IO_KCOMPANIONFILE_H
#define ZEVUDE_IO_KCOMPANIONFILE_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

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

// The paths to try, in order, each once, for a companion file named pName
// in the file pReferencing: an absolute name as it is; a relative one in the
// folder of the file pReferencing names with its links followed
// (FileBehindLinks: the file that holds the name, where its writer put its
// companions), then in the folder of pReferencing as given, then as
// written (against the working folder).
std::vector<std::string> CompanionFileCandidates(const char* pReferencing, const char* pName);

// Whether pPath and pOther are both regular files (links followed; a device
// or a FIFO is never opened) that open and hold the same bytes (a copy a
// writer would make is there already).
bool FilesHoldSameBytes(const char* pPath, const char* pOther);

// What WriteNewCompanionFileAt did.
enum class KCompanionWrite {
  eWritten,    // a new file was made with the bytes
  eFoundSame,  // a regular file of that name holds the bytes already
  eNameTaken,  // something else has the name: a file of other bytes, a
               // folder, a link (even one that leads nowhere), a FIFO ...
  eFailed      // the file could not be made or written
};

// Makes the file pName (a name, no folder part) in the open folder pFolder
// with the pCount bytes at pBytes as a reader writes files beside the one it
// reads (embedded media): never through a link and never over another
// file, and never seen cut: the bytes are written to a new hidden file in
// that folder (made exclusively), flushed, then given the name without
// replacing anything (a second name, the hidden one then removed; else a
// rename that refuses to replace), so that a stop or a crash meanwhile
// leaves at most the hidden file, never part of the bytes under pName. A
// regular file of that name (no link followed) that holds these bytes is
// taken as it is, nothing written. eFailed, with the system's error number
// in pError, when the file cannot be made (a folder that may not be
// written) or written; the hidden file is removed again then.
KCompanionWrite WriteNewCompanionFileAt(int pFolder, const char* pName, const void* pBytes,
                                        size_t pCount, int& pError);

// The file a write to pFile (a UTF-8 path) replaces: pFile with its
// symbolic links followed, through chains of links (a relative link read
// from the link's folder), as a staged write follows them. pFile itself
// when it is no link, when it names an open descriptor (/dev/stdout ...),
// or when its links cannot be followed (a circle of links, a folder that
// cannot be read). The companion files of a file (an
// OBJ file's material library, texture copies) go beside this one, where
// the names the file holds lead.
std::string FileBehindLinks(const char* pFile);
// Every name a write to pFile goes through: pFile, then each name its
// symbolic links lead to in turn, the last being FileBehindLinks(pFile);
// pFile alone where FileBehindLinks gives pFile.
std::vector<std::string> NamesBehindLinks(const char* pFile);

}  // namespace zevude_2006_11_1

#endif
