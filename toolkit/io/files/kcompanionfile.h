#ifndef ZEVUDE_IO_KCOMPANIONFILE_H
#define ZEVUDE_IO_KCOMPANIONFILE_H

#include <cstddef>
#include <string>

namespace zevude_2006_11_1 {

// Files a reader reads beside the file it was given (an OBJ file's material
// libraries): names a file wrote, which may name anything. Only a regular
// file of a bounded size is read; a device, a pipe or a folder is not opened
// for reading at all (it could grow without end or wait for ever).

// The largest companion file read, in bytes.
constexpr size_t kMaxCompanionFileSize = size_t(256) << 20;

// Reads the regular file pPath (a UTF-8 path) whole into pText (replacing
// it). False with the system's error number in pError when it cannot: what
// opening or reading reports (ENOENT ...), EINVAL for a file that is not a
// regular file, EFBIG for one larger than pLimit. pText is empty then.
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
