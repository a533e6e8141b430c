#ifndef ZEVUDE_IO_KSTAGEDFILES_H
#define ZEVUDE_IO_KSTAGEDFILES_H

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "core/base/kstring.h"
#include "io/files/kfilecalls.h"

namespace zevude_2006_11_1 {

// Files written under temporary names beside the files they replace and put
// in place together once the whole write succeeded: after a failed write
// every file that was there is as it was, after a successful one every file
// is new.
//
// The rule for each target:
// - A regular file (or a missing one) is written to a new temporary file in
//   its folder, made exclusively with no more rights than the target's
//   (owner only while it is written; a new file gets the default creation
//   mode). The writer writes through the descriptor that made it, never by
//   its name. At the commit the new file takes the target's owner and group,
//   then its extended attributes (its ACL among them), then its permission
//   bits; its data are flushed to the disk; a second name keeps the old
//   file; then the new file takes the target's name, exchanged with it
//   where the file system can so that the file swapped out is checked to be
//   the target (another program's file put there meanwhile is swapped back
//   and fails the write), and the folder is flushed once every file is
//   placed. A target that was missing is placed without replacing anything:
//   a file that appeared meanwhile fails the write.
// - A regular file is written in place once its new content is complete, so
//   that every name, the owner and every attribute keep seeing one file,
//   when a new file cannot take its place with all it has: it has other hard
//   links; its owner, group, attributes or mode cannot be given to a new
//   file; its folder cannot be written (the new content is then written in
//   the system's temporary folder) or renamed in (another user's file in a
//   sticky folder); it is a mount point of its own (a single-file bind
//   mount), or the rename is refused for such a reason (EBUSY, EXDEV); or
//   the file system keeps no second name for the old file. Its old content
//   is kept aside (flushed to the disk) until the whole commit succeeded,
//   and the room its new content needs is reserved before the first file is
//   placed (and released when the commit fails). It is written through the
//   descriptor its identity was checked on, only while its name still leads
//   there, and flushed before the commit succeeds.
// - A symbolic link is followed to the file it names (through chains of
//   links; a relative link is read from the link's folder): that file is
//   replaced and the link stays a link.
// - A target that exists and is neither a regular file nor a folder (a
//   device, a pipe, a terminal), and a name of an open descriptor of the
//   process (/dev/stdout, /dev/fd/N, /proc/self/fd/N, or a link to one)
//   whatever it holds, is written directly, without a temporary file or a
//   rename; it is not part of the all-or-nothing. A companion file of the
//   output (see Create) is never written so: it is refused.
class KStagedFiles {
 public:
  // Files placed with the system's own calls.
  KStagedFiles() = default;
  // Files placed with pCalls, which outlives this object.
  explicit KStagedFiles(KFileCalls& pCalls) : mCalls(&pCalls) {}
  // Discard().
  ~KStagedFiles();
  KStagedFiles(const KStagedFiles&) = delete;
  KStagedFiles& operator=(const KStagedFiles&) = delete;

  // Starts the write of pTarget (a UTF-8 path; null counts as ""): a stream
  // open for writing with the stdio mode pMode ("wb", "w+b"), positioned at
  // the start of an empty file, which the caller closes. A target created
  // before gives a new stream on the same (emptied) file. Null, with the
  // system's error number in pError, when the file cannot be made: EISDIR
  // for a folder, EACCES for a file the caller may not write (it is not
  // replaced), ENOENT for an empty name or a missing folder, ELOOP for a
  // circle of links, and what creating or opening the file reports (EACCES,
  // ENOTDIR, EROFS, EMFILE ...). The folder is not created. pCompanion
  // tells that the target is a file the caller did not name that goes with
  // another (an OBJ file's material library, a texture copy beside the
  // output): one that exists and is not a regular file (a FIFO, a device, a
  // name of an open descriptor) is then refused with EINVAL without being
  // opened, rather than written directly (a FIFO would wait for a reader
  // for ever); and it never shares a file staged already, under its name or
  // another (a symbolic or hard link to it): that is refused with EEXIST.
  FILE* Create(const char* pTarget, const char* pMode, int& pError, bool pCompanion = false);
  // Removes the folder pFolder (a UTF-8 path) with everything in it as the
  // staged files are put in place, when it then belongs to them: what a
  // completed write leaves no longer valid (the project data folder of an
  // FBX file, which would be read in the new file's place). It belongs to
  // them when one of the files pMarks (UTF-8 paths in it, links followed:
  // the project files) is a regular file. What is there is looked at now:
  // the folder's identity (no link followed) and each mark's (identity,
  // size and times), and again at the commit, where a folder that does not
  // belong to them stays as it is; one that does but was not there as such
  // now (another program put it there during the write), or whose marks
  // changed (another program saved its project file meanwhile), fails the
  // commit (ESTALE) and stays. Only "no such file" (ENOENT, ENOTDIR) means
  // that nothing is there: any other error in looking (a folder that may
  // not be searched, a link that cannot be followed), now or at the
  // commit, fails the commit with that error, since the folder may hide
  // the new file. The folder goes once every file is placed: renamed aside
  // first, which fails the commit when it cannot be (every file is then
  // put back), its folder flushed with theirs, then deleted. No link is
  // followed: pFolder being a link, the link alone goes
  // (KDirectory::RemoveRecursive). Nothing when the files are discarded.
  void RemoveOnCommit(const char* pFolder, const std::vector<std::string>& pMarks);
  // Puts every staged file in place. Everything that can be checked is
  // checked before the first file is placed (each temporary file is still
  // the one made, takes its target's owner, attributes and permission bits
  // and has its data on the disk, each target is still the file staged or
  // still missing, the old content of each target is kept aside); a failure
  // after that undoes what was placed, and puts back the folders removed
  // with the files (RemoveOnCommit). A file placed by a rename replaces
  // only the file checked (another program's file put there meanwhile
  // stays); a file written in place is written through the descriptor it
  // was checked on, only while its name leads there, and is on the disk
  // before the commit succeeds; the folders of renamed files are flushed
  // last. False with the system's error number in pError when a file
  // cannot be put in place (EEXIST for a file that appeared where none
  // was, ESTALE for a target another program replaced, the error of a
  // folder that cannot be removed or looked into, or the error of a
  // flush): every target is then as it was (or holds what another program
  // put there meanwhile, never removed), no room reserved for it stays,
  // every temporary file is removed, and GetFailureReason tells why in
  // words. The list is empty afterwards. Every removal is checked: what
  // could not be removed, after a commit that succeeded or failed, is
  // named in TakeLeftovers. The calls' BeginCommit and EndCommit bracket
  // the whole commit.
  bool Commit(int& pError);
  // Why the last Commit failed, in words: for a disk or quota that is full
  // "Out of disk space" with the system's text (WriteFailureText), else the
  // system's text of the error; or which target another program replaced
  // (by a file or a symbolic link), removed or made where none was, or
  // which folder could not be removed or looked into and why, or which of
  // its files another program changed; then, for each target whose old
  // content could not be put back, the file that holds it, and each file
  // another program put at a target meanwhile that is kept (or, when it
  // could not go back, the name it is under). Empty after a commit that
  // succeeded.
  const std::string& GetFailureReason() const { return mFailureReason; }
  // Removes every temporary file not yet put in place; the list is empty
  // afterwards. What could not be removed is named in TakeLeftovers.
  void Discard();
  // The files and folders of staged writes that Create, Commit or Discard
  // could not remove since the last call, one text each naming where it
  // stays, what it holds and why ("'.out.obj.x1y2.tmp', which holds the old
  // content of 'out.obj', could not be removed: Permission denied; it
  // stays"); emptied.
  std::vector<std::string> TakeLeftovers();
  // The calls the files are placed with from now on; pCalls outlives this
  // object. Nothing while files are staged.
  void SetCalls(KFileCalls& pCalls) {
    if (IsEmpty()) mCalls = &pCalls;
  }
  // Whether nothing is staged.
  bool IsEmpty() const { return mFiles.empty() && mRemovals.empty(); }

 private:
  // How a target takes its new content.
  enum EPlacing {
    eRename,   // the temporary file is renamed over the target
    eInPlace,  // the temporary file's content is copied into the target
    eDirect    // the target is written directly
  };
  // How far a staged file got in a commit.
  enum EProgress {
    eWritten,  // its new content waits in the temporary file
    ePlaced,   // its target has taken the new content (or, for a copy cut
               // short, may hold part of it)
    eStranded  // placed, and putting the old content back failed: the old
               // content stays where it was kept, for good
  };
  // What holds a target's old content while a commit runs.
  enum EKept {
    eNothingKept,  // nothing (a target that was missing, or not prepared yet)
    eSecondName,   // a second name of the old file (a target renamed over)
    eCopy          // a copy of the old content (a target written in place)
  };
  struct Staged {
    std::string mTarget;     // the file replaced: links followed
    std::string mTemporary;  // the file written; empty when written directly
    EPlacing mPlacing = eRename;
    EProgress mProgress = eWritten;
    bool mExisted = false;       // whether the target was there
    std::uint32_t mMode = 0;     // the target's permission bits
    std::uint32_t mOwner = 0;    // the target's owner and group
    std::uint32_t mGroup = 0;
    std::uint64_t mTargetDevice = 0;  // the target's identity (when it existed)
    std::uint64_t mTargetInode = 0;
    std::uint64_t mDevice = 0;  // the temporary file's identity
    std::uint64_t mInode = 0;
    // While committing: what holds the old content (mKeptAs) and its name,
    // and, for a target written in place, its descriptor (taken where its
    // identity was checked) and the bytes reserved in it.
    EKept mKeptAs = eNothingKept;
    std::string mKept;
    int mTargetFile = -1;
    std::uint64_t mReserved = 0;
  };
  // What a look at a file found: whether a file is there, whether it is a
  // regular file, and its identity, size and times (which a save in place
  // changes).
  struct Seen {
    bool mExists = false;
    bool mRegular = false;
    std::uint64_t mDevice = 0;
    std::uint64_t mInode = 0;
    std::int64_t mSize = 0;
    std::int64_t mModified = 0;  // nanoseconds
    std::int64_t mChanged = 0;
    bool operator==(const Seen& pOther) const;
  };
  // What a look at a folder removed with the files found: the folder (no
  // link followed) and each of its marks (links followed).
  struct FolderSeen {
    Seen mFolder;
    std::vector<Seen> mMarks;
    // Whether it belongs to the files: a mark is a regular file.
    bool Owned() const;
  };
  // A folder removed with the files (RemoveOnCommit).
  struct Removal {
    std::string mFolder;
    std::vector<std::string> mMarks;
    FolderSeen mStaged;         // what was there when it was staged
    int mStagedError = 0;       // the error of that look, 0 when none
    std::string mStagedFailed;  // the path it failed at
    std::string mAside;         // while committing: the name it was renamed to
  };

  // The staged file of pTarget; null when none.
  Staged* Find(const std::string& pTarget, std::uint64_t pDevice, std::uint64_t pInode,
               bool pExists);
  // The checks before the first file is placed, and the placing each
  // target then takes, its old content kept as that placing asks.
  bool Prepare(Staged& pStaged, int& pError);
  // Keeps the old content of a file written in place aside and reserves
  // the room of the new one; false with errno.
  bool KeepAside(Staged& pStaged);
  // Places pStaged; false with errno.
  bool Place(Staged& pStaged);
  // Copies the new content into a target written in place; false with
  // errno.
  bool PlaceInPlace(Staged& pStaged);
  // Undoes Place.
  void Undo(Staged& pStaged);
  // Looks at the folder pFolder and its marks pMarks into pSeen: 0, or the
  // error of a look that failed otherwise than for want of a file, with
  // the path it failed at in pFailed.
  static int LookAtFolder(const std::string& pFolder, const std::vector<std::string>& pMarks,
                          FolderSeen& pSeen, std::string& pFailed);
  // Whether the folder of pRemoval is to go (pGoes): it belongs to the
  // files, and is what was there when it was staged. False with errno and
  // the reason in words in pReason when the commit must fail: it cannot be
  // looked into, or another program put it there or changed its marks.
  static bool CheckRemoval(const Removal& pRemoval, bool& pGoes, std::string& pReason);
  // Renames the folder of pRemoval aside when it is to go (CheckRemoval);
  // false with errno and the reason in words in pReason.
  bool MoveAside(Removal& pRemoval, std::string& pReason);
  // Flushes the folder of each file placed by a rename and of each folder
  // renamed aside; false with errno.
  bool FlushFolders();
  // Removes what a commit leaves of pStaged: the kept old content and the
  // temporary file, unless either is where a file now lives; closes the
  // target's descriptor.
  void RemoveLeftovers(Staged& pStaged);
  // Removes the file pPath through the calls; one that stays (an error
  // other than ENOENT) is named in the leftovers with pWhat (", which holds
  // ...").
  void RemoveFile(const std::string& pPath, const std::string& pWhat);
  // Names pPath, which pWhat tells of, in the leftovers: it could not be
  // removed for pError.
  void AddLeftover(const std::string& pPath, const std::string& pWhat, int pError);
  // The reason of a commit that failed with pError at the file pFailed
  // (null: at none), in words.
  std::string FailureText(int pError, const Staged* pFailed) const;

  KFileCalls* mCalls = &KFileCalls::System();
  std::vector<Staged> mFiles;
  std::vector<Removal> mRemovals;
  std::string mFailureReason;
  // What a commit under way found beyond its error (a file that ended
  // under another name), each part led by "; ".
  std::string mFailureNotes;
  // What could not be removed (TakeLeftovers).
  std::vector<std::string> mLeftovers;
};

// Whether KStagedFiles::Create writes the output pTarget (a UTF-8 path the
// caller named) directly, not through a temporary file: it exists and is
// neither a regular file nor a folder (a device, a pipe, a terminal), or it
// is a name of an open descriptor of the process (/dev/stdout ...). Such a
// target is not part of the all-or-nothing: a write cut short leaves part
// of the new content in it (a regular file behind a descriptor is emptied
// first).
bool IsWrittenDirectly(const char* pTarget);

// The system's error number when the file pPath (a UTF-8 path; null counts
// as "") is not a regular file that opens for reading: ENOENT for an empty
// name, EISDIR for a folder, EINVAL for anything else that is not a regular
// file (a FIFO, a device, a socket); 0 when it is. Its kind is told without
// opening it: a FIFO, whose open waits for a writer, is never opened.
int FileReadError(const char* pPath);
// Opens the regular file pPath (a UTF-8 path) for reading as a stdio stream
// ("rb"): opened as OpenCompanionFile opens it (io/files/kcompanionfile.h),
// its kind checked before and again on the descriptor, without ever waiting
// (a FIFO put in its place meanwhile is refused, not waited on). Null, with
// the error number as FileReadError gives it in pError, when it cannot; the
// caller closes the stream.
FILE* OpenFileForReading(const char* pPath, int& pError);
// The system's text for the error number pError ("No such file or
// directory"); "unknown error" for 0.
KString SystemErrorText(int pError);
// pText, ": " and the system's text for pError; pText alone for 0.
KString WithSystemReason(const char* pText, int pError);
// The text of an error number that FileReadError, OpenFileForReading or
// KStagedFiles::Create for a companion file gives: "not a regular file" for
// EINVAL, else the system's text.
KString FileErrorText(int pError);
// pText, ": " and FileErrorText(pError); pText alone for 0.
KString WithFileReason(const char* pText, int pError);
// Whether pError tells that a write found no room: the disk or a quota is
// full, or the file-size limit is reached (ENOSPC, EDQUOT, EFBIG).
bool IsOutOfSpaceError(int pError);
// Why a write failed, as one reason: "Out of disk space" with the system's
// text when IsOutOfSpaceError (alone for 0, a failure the system did not
// name), else pFailure with the system's text ("Unable to write the file:
// Input/output error"). A refusal or a fault of the device is not told as a
// full disk.
KString WriteFailureText(int pError, const char* pFailure = "Unable to write the file");

}  // namespace zevude_2006_11_1

#endif
