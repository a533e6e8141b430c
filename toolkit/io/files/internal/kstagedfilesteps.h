// The file-system steps a staged write is made of, each one system call or
// a short fixed run of them, with no choice of its own: which targets are
// renamed, written in place or written directly, and in which order, is
// decided by KStagedFiles. Each step reports failure as the system does
// (false or -1 with errno set, or the error number returned).
#ifndef ZEVUDE_IO_INTERNAL_KSTAGEDFILESTEPS_H
#define ZEVUDE_IO_INTERNAL_KSTAGEDFILESTEPS_H

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace zevude_2006_11_1 {

class KFileCalls;

namespace staged_steps {

// A file as the system knows it: its device and inode.
struct FileIdentity {
  std::uint64_t mDevice = 0;
  std::uint64_t mInode = 0;
};

// What a look at a path found: whether a file is there, whether it is a
// regular file or a folder, and its identity, permission bits, owner,
// group and link count.
struct FileFacts {
  bool mExists = false;
  bool mRegular = false;
  bool mFolder = false;
  FileIdentity mIdentity;
  std::uint32_t mMode = 0;
  std::uint32_t mOwner = 0;
  std::uint32_t mGroup = 0;
  std::uint64_t mLinks = 0;
};

// The folder part of pPath with its final "/", "" when it has none.
std::string FolderOf(const std::string& pPath);

// pPath with its links followed (a relative link read from the link's
// folder) into pResolved, and what is there in pFacts. pNames (null: not
// wanted) receives every name on the way, pPath first and pResolved last.
// 0, or the system's error number (ELOOP for a circle of links).
int Resolve(const std::string& pPath, std::string& pResolved, FileFacts& pFacts,
            std::vector<std::string>* pNames = nullptr);
// What pPath (links followed) is; 0, or the system's error number (ENOENT
// when nothing is there).
int LookAt(const std::string& pPath, FileFacts& pFacts);
// Whether pPath, or a link on the way from it to a file, is a name of an
// open descriptor of the process (/dev/stdout, /dev/fd/N, /proc/self/fd/N
// ...), whose link leads to what the descriptor holds rather than naming a
// file to replace.
bool LeadsThroughDescriptor(const std::string& pPath);
// Whether the process may write the file pPath (0), else the system's error
// number.
int WriteAccess(const std::string& pPath);

// Opens pPath for writing as it is (a device, a pipe ...), emptied when
// pEmpty; the descriptor, or -1 with errno.
int OpenDirectly(const std::string& pPath, bool pEmpty);
// Creates a new empty file beside pTarget (in its folder, named after it),
// exclusively through pCalls, with the permission bits pMode (less the
// creation mask), open for reading and writing: its path in pPath, its
// descriptor in pFile, its identity in pIdentity. 0, or the system's error
// number.
int CreateBeside(KFileCalls& pCalls, const std::string& pTarget, std::uint32_t pMode,
                 std::string& pPath, int& pFile, FileIdentity& pIdentity);
// The same in the system's folder for temporary files.
int CreateInTemporaryFolder(KFileCalls& pCalls, const std::string& pTarget, std::uint32_t pMode,
                            std::string& pPath, int& pFile, FileIdentity& pIdentity);
// Creates a new empty file in the open folder pFolder, named after pName
// (a name in that folder: hidden, with a unique ending, within the
// system's limit), exclusively and following no link, open for writing,
// with the permission bits pMode less the creation mask: its name in
// pHidden, its descriptor in pFile. 0, or the system's error number.
int CreateHiddenAt(int pFolder, const std::string& pName, std::uint32_t pMode,
                   std::string& pHidden, int& pFile);
// Whether pError tells that the folder of a file may not be written in.
bool FolderRefused(int pError);
// The stdio stream with mode pMode over pFile (closed, with pError set,
// when no stream can be made).
FILE* StreamOf(int pFile, const char* pMode, int& pError);

// Opens pPath again by name (no link followed) with pFlags and checks that
// it is the file pIdentity; -1 with errno (ESTALE for another file).
int OpenIdentified(const std::string& pPath, const FileIdentity& pIdentity, int pFlags);
// Empties the file pPath, once it is known to be pIdentity; a descriptor
// for reading and writing, or -1 with errno.
int ReopenEmptied(const std::string& pPath, const FileIdentity& pIdentity);

// Whether nothing is at pPath (no link followed); false with errno (EEXIST
// when something is).
bool StillMissing(const std::string& pPath);
// Whether the name pPath (no link followed) leads to pIdentity; false with
// errno (ESTALE for another file, ENOENT for none).
bool NameLeadsTo(const std::string& pPath, const FileIdentity& pIdentity);
// Whether pPath (no link followed) is still the regular file pIdentity;
// false with errno (ESTALE for another file). Its owner in pOwner.
bool StillSameFile(const std::string& pPath, const FileIdentity& pIdentity,
                   std::uint32_t& pOwner);
// Whether a rename in the folder of pTarget can replace it: the folder may
// be written in and searched, pTarget is no mount point of its own (a file
// bound over another), and no sticky folder of another user keeps another
// user's file (pTargetOwner) from being renamed over.
bool FolderLetsRenameOver(const std::string& pTarget, std::uint32_t pTargetOwner);

// Gives the open file pFile the owner and group (first, so that the new
// content is never another's to read), then the extended attributes (an
// ACL among them) of the file pTarget, then the permission bits pMode,
// through pCalls, and checks that it has them; false with errno.
bool GiveTargetAttributes(KFileCalls& pCalls, int pFile, const std::string& pTarget,
                          std::uint32_t pMode, std::uint32_t pOwner, std::uint32_t pGroup);
// Gives the file pTarget, which must be pIdentity, a second, unique name
// beside it (pKept) through pCalls; false (pKept empty) when it cannot or
// when another file took the target's name meanwhile. The second name made
// of another file is removed again: pLeft is then the name it could not
// be removed from ("" when none), pLeftError why.
bool KeepSecondName(KFileCalls& pCalls, const std::string& pTarget, const FileIdentity& pIdentity,
                    std::string& pKept, std::string& pLeft, int& pLeftError);
// Flushes the data of the open file pFile to the disk through pCalls; a
// file that cannot be flushed (a file system without it) counts as
// flushed. False with errno.
bool FlushFile(KFileCalls& pCalls, int pFile);
// Flushes the entries of the folder of pPath (its renames and new names) to
// the disk through pCalls; a folder that cannot be opened for it or a file
// system without it counts as flushed. False with errno.
bool FlushFolderOf(KFileCalls& pCalls, const std::string& pPath);

// Copies the content of the file pTarget, which must be pIdentity, into a
// new file beside it (or in the system's folder for temporary files when
// its folder may not be written in), flushed with its folder: its path in
// pKept as soon as it is made. Then reserves in pTarget the room of the new
// content of the file pTemporary (pNewIdentity) where the file system can:
// pReserved is that size once a reservation was tried, even one cut short.
// pTargetFile receives the target's descriptor (open for reading and
// writing; the caller closes it) as soon as it is known to be pIdentity,
// and every later step on the target goes through it. All through pCalls.
// False with errno.
bool CopyAside(KFileCalls& pCalls, const std::string& pTarget, const FileIdentity& pIdentity,
               const std::string& pTemporary, const FileIdentity& pNewIdentity,
               std::string& pKept, std::uint64_t& pReserved, int& pTargetFile);
// Copies the content of the file pFrom (pIdentity) into the open target
// pTargetFile (pIdentity of the name pTarget), cuts it to that size and
// flushes it, all through pCalls. The name must lead to the target right
// before the first byte is written and once the last one is on the disk:
// a file another program put there meanwhile is never written, and fails
// the copy (ESTALE). pTouched tells whether the target's bytes may have
// changed. False with errno.
bool CopyOver(KFileCalls& pCalls, const std::string& pFrom, const FileIdentity& pIdentity,
              int pTargetFile, const std::string& pTarget, const FileIdentity& pTargetIdentity,
              bool& pTouched);
// Copies the content of the file pFrom (no link followed) into the open
// target pTargetFile, cuts and flushes it, through pCalls; false with errno.
bool CopyBack(KFileCalls& pCalls, const std::string& pFrom, int pTargetFile);
// Puts the file pFrom in the place of pTo, which must still be the file
// pExpected, through pCalls; whatever was at pTo is gone from both names
// afterwards (the caller keeps it under another name). Where the file system
// exchanges two names, the two are exchanged and the file swapped out is
// compared with pExpected: another file (another program replaced pTo
// after the checks) is swapped back and fails the step with ESTALE. Where
// it cannot, pTo is checked right before a plain rename, which leaves the
// short time between the two unguarded. False with errno; pForeignAtFrom
// then tells that swapping back failed too, so that the other program's
// file is at pFrom (and the new file at pTo). Once exchanged, what was at
// pTo is removed from pFrom: pLeftError is why it could not be (it then
// stays there), 0 when it was.
bool ReplaceChecked(KFileCalls& pCalls, const std::string& pFrom, const std::string& pTo,
                    const FileIdentity& pExpected, bool& pForeignAtFrom, int& pLeftError);
// Renames pFrom to pTo through pCalls without replacing a file at pTo:
// a rename that refuses to replace, else a second name and the first
// removed, else a check as late as can be and a plain rename. False with
// errno (EEXIST when a file is at pTo). *pLeftError (when not null) is why
// the first name could not be removed after a second name was made (the
// file then keeps both names), 0 when it was or none was made.
bool RenameNoReplace(KFileCalls& pCalls, const std::string& pFrom, const std::string& pTo,
                     int* pLeftError = nullptr);
// Renames pPath (a folder, a link: no link followed), which must be
// pIdentity, to a new unique name beside it (pAside) through pCalls,
// replacing nothing; should another file have taken the name meanwhile, it
// is renamed back (pAside then empty unless that failed too, when it is
// where that file now is). False with errno (ESTALE for another file).
bool RenameAside(KFileCalls& pCalls, const std::string& pPath, const FileIdentity& pIdentity,
                 std::string& pAside);
// Takes the file pExpected, placed at pFrom where no file was, back to
// pTo, a free name of the caller's, through pCalls, so that another
// program's file put at pFrom meanwhile is never removed: the name is moved
// first (a rename that refuses to replace, else a plain one) and what was
// moved is then compared with pExpected. Another program's file (it
// replaced the placed one) goes back to pFrom without replacing anything
// there, and pForeign tells so; pForeignAtTo tells that it could not, and
// is at pTo. True once pFrom no longer leads to the placed file; false with
// errno when the name could not be moved.
bool TakeBackPlaced(KFileCalls& pCalls, const std::string& pFrom, const std::string& pTo,
                    const FileIdentity& pExpected, bool& pForeign, bool& pForeignAtTo);
// Whether a rename over an existing target was refused for a reason that
// writing it in place avoids: a folder that may not be written, a target
// that is a mount point or on another file system.
bool RenameRefused(int pError);
// Gives back the room reserved up to pReserved bytes in the open target
// pTargetFile beyond its present end.
void ReleaseRoom(int pTargetFile, std::uint64_t pReserved);

}  // namespace staged_steps
}  // namespace zevude_2006_11_1

#endif
