#ifndef ZEVUDE_OS_FOLDERS_H
#define ZEVUDE_OS_FOLDERS_H

#include <cstdint>
#include <string>

namespace zevude_2006_11_1 {
namespace os {

// Wide-character folder services over POSIX (see os/widetext.h for names).

// Attribute bits of a found entry.
enum : uint32_t {
  kFileAttributeReadOnly = 0x01,
  kFileAttributeDirectory = 0x10,
  kFileAttributeNormal = 0x80,
};

// One entry of a folder search.
struct FindData {
  uint32_t mAttributes = 0;  // kFileAttribute* bits; a link counts as a file
  std::wstring mName;        // the entry's name, without its folder
};

// An open folder search (opaque).
struct FindHandle;

// Starts a search with pPattern: a folder path, a separator ("/" or "\\")
// and a name pattern in which "*" matches any run of characters and "?" one
// character; "*.*" matches every name, as "*" does. A pattern without a
// separator searches the current folder. The entries, "." and ".." included,
// are taken when the search starts and come in byte order of their names.
// Fills pData with the first entry and returns the search, or returns null
// when the folder cannot be read or nothing matches. Close with FindClose.
FindHandle* FindFirstFile(const wchar_t* pPattern, FindData* pData);
// Fills pData with the next entry; false when there is none.
bool FindNextFile(FindHandle* pHandle, FindData* pData);
// Ends the search (null allowed).
void FindClose(FindHandle* pHandle);

// Removes the empty folder pPath. True on success.
bool WideRemoveDirectory(const wchar_t* pPath);

// Removes the folder pPath (a UTF-8 path) with everything in it, without
// ever following a symbolic link: pPath itself being a link, the link alone
// goes, and so does every link inside; a folder inside that is another file
// system's (a mount) is neither entered nor removed. Each folder is read
// through a descriptor opened without following links, so that a folder
// swapped for a link meanwhile leads nowhere else. True when pPath is gone;
// false when anything stays or pPath is neither a folder nor a link (a
// file, which is left).
bool RemoveTree(const char* pPath);

// Creates the folder pPath (one level). 0 on success, -1 on failure (an
// existing entry of that name included).
int MakeDirectory(const char* pPath);

// True when pPath names an existing file or folder.
bool PathExists(const char* pPath);

// The current folder as an absolute path; "" when it cannot be read.
std::string GetCurrentDirectory();

// The folder for temporary files: $TMPDIR when set and not empty, else
// "/tmp", always ending with "/".
std::string GetTemporaryPath();

}  // namespace os
}  // namespace zevude_2006_11_1

#endif
