#ifndef ZEVUDE_IO_KSTAGEDFILES_H
#define ZEVUDE_IO_KSTAGEDFILES_H

#include <string>
#include <vector>

#include "core/base/kstring.h"

namespace zevude_2006_11_1 {

// Files written under temporary names beside the files they replace and put
// in place together once the whole write succeeded, so that a write that
// fails leaves every file that was there as it was.
//
// A target that is a symbolic link is followed to the file it names (through
// chains of links; a relative link is read from the link's folder): that file
// is replaced and the link stays a link. The temporary file lies in the
// folder of the file it replaces, so that putting it in place is one rename.
// A target that is neither missing nor a regular file but can be written in
// place (a device, a pipe) is written directly; nothing is renamed then.
class KStagedFiles {
 public:
  KStagedFiles() = default;
  // Discard().
  ~KStagedFiles();
  KStagedFiles(const KStagedFiles&) = delete;
  KStagedFiles& operator=(const KStagedFiles&) = delete;

  // Prepares the write of pTarget (a UTF-8 path; null counts as ""): pPath
  // receives the path to create and write, a new empty file with a unique
  // name in the target's folder (made with the default creation mode), or
  // the target itself when it is written in place. A target added before
  // gives the same path again. False, pPath empty, with the system's error
  // number in pError when the file cannot be made: EISDIR for a folder,
  // EACCES for a file the caller may not write (it is not replaced), ENOENT
  // for an empty name or a missing folder, ELOOP for a circle of links, and
  // what creating the file reports (EACCES, ENOTDIR, EROFS ...).
  bool Add(const char* pTarget, KString& pPath, int& pError);
  // Removes the folder pFolder (a UTF-8 path) with everything in it once the
  // staged files are put in place: what a completed write leaves no longer
  // valid (the project folder of an FBX file). Nothing when the files are
  // discarded.
  void RemoveOnCommit(const char* pFolder);
  // Puts every staged file in place: each takes the permission bits of the
  // file it replaces (a new file keeps the default creation mode) and is
  // renamed over it, in the order they were added. False with the system's
  // error number in pError when one cannot be put in place; the files not
  // yet in place are then removed. The list is empty afterwards.
  bool Commit(int& pError);
  // Removes every temporary file not yet put in place; the list is empty
  // afterwards.
  void Discard();
  // Whether nothing is staged.
  bool IsEmpty() const { return mFiles.empty() && mRemovals.empty(); }

 private:
  struct Staged {
    std::string mTarget;     // the file replaced: links followed
    std::string mTemporary;  // the file written; equal to mTarget when in place
  };
  std::vector<Staged> mFiles;
  std::vector<std::string> mRemovals;
};

// The system's error number when the file pPath (a UTF-8 path; null counts
// as "") cannot be opened for reading: ENOENT for an empty name, EISDIR for
// a folder; 0 when it can.
int FileReadError(const char* pPath);
// The system's text for the error number pError ("No such file or
// directory"); "unknown error" for 0.
KString SystemErrorText(int pError);
// pText, ": " and the system's text for pError; pText alone for 0.
KString WithSystemReason(const char* pText, int pError);

}  // namespace zevude_2006_11_1

#endif
