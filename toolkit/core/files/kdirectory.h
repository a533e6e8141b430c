#ifndef ZEVUDE_CORE_KDIRECTORY_H
#define ZEVUDE_CORE_KDIRECTORY_H

#include <string>

namespace zevude_2006_11_1 {

namespace os {
struct FindHandle;
struct FindData;
}  // namespace os

// Lists, creates and empties folders named by UTF-8 paths ("/" and "\\" both
// separate). A search lists a folder's entries, "." and ".." included, in
// byte order of their names. Failures are reported through the results;
// nothing throws.
class KDirectory {
 public:
  // No search open.
  KDirectory();
  // Closes an open search.
  ~KDirectory();

  KDirectory(const KDirectory&) = delete;
  KDirectory& operator=(const KDirectory&) = delete;

  // Starts a search (closing an open one): a path without "*" lists the
  // folder's entries; a path with "*" is a pattern whose last part selects
  // names ("*" any run of characters, "?" one, "*.*" every name). True when
  // something matched, which tells that the folder exists; GetName then
  // gives the first entry.
  bool FindFirst(const char* pPath);
  // Moves to the next entry; false when there is none (or no search).
  bool FindNext();
  // The current entry's name (UTF-8); "" when no search is open.
  const char* GetName() const;
  // Ends the search.
  void Close();

  // Creates the folder pPath (one level; the folder above must exist), then
  // starts a search in it. True when the folder exists afterwards.
  bool MakeDirectory(const char* pPath);
  // Deletes the files directly inside the folder pPath, then the folder.
  // Sub-folders are not entered, so a folder holding one stays. True when
  // the folder was removed; false when it cannot be searched or stays, and
  // for a null or empty path (nothing is touched then).
  static bool RemoveWithFiles(const char* pPath);
  // Deletes the folder pPath with everything in it, never following a
  // link (os::RemoveTree): pPath being a link to a folder, the link alone
  // goes; links inside go as links; a mount inside is not entered. True when
  // the folder was removed; false for a null or empty path.
  static bool RemoveRecursive(const char* pPath);

 private:
  os::FindHandle* mHandle;  // the platform search, null when none is open
  os::FindData* mData;      // owned entry record, null when it could not be allocated
  std::string mName;
  bool mOpen;
};

// True when the folder pPath holds no entries besides "." and "..", and also
// when it cannot be searched (a missing folder).
bool IsDirectoryEmpty(const char* pPath);

}  // namespace zevude_2006_11_1

#endif
