// The rules of staged writes: how each target takes its new content
// (renamed over, written in place or written directly), the checks before
// the first file is placed, the order of placing and of undoing, and what
// is removed afterwards. The file-system steps themselves are in
// internal/kstagedfilesteps.
#include "io/files/kstagedfiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "io/files/kcompanionfile.h"
#include "io/files/internal/kstagedfilesteps.h"
#include "os/files.h"

namespace zevude_2006_11_1 {

using namespace staged_steps;

namespace {

// The two variants of strerror_r.
[[maybe_unused]] const char* ErrorTextOf(int pResult, const char* pBuffer) {
  return pResult == 0 ? pBuffer : "unknown error";
}
[[maybe_unused]] const char* ErrorTextOf(const char* pResult, const char*) { return pResult; }

}  // namespace

KStagedFiles::~KStagedFiles() { Discard(); }

KStagedFiles::Staged* KStagedFiles::Find(const std::string& pTarget, std::uint64_t pDevice,
                                         std::uint64_t pInode, bool pExists) {
  for (Staged& lStaged : mFiles) {
    if (lStaged.mTarget == pTarget) return &lStaged;
    if (pExists && lStaged.mExisted && lStaged.mTargetDevice == pDevice &&
        lStaged.mTargetInode == pInode) {
      return &lStaged;
    }
  }
  return nullptr;
}

namespace {

// The identities a staged file records (a template: the record's type is
// the class's own).
template <typename S>
FileIdentity TargetIdentity(const S& pStaged) {
  return FileIdentity{pStaged.mTargetDevice, pStaged.mTargetInode};
}
template <typename S>
FileIdentity TemporaryIdentity(const S& pStaged) {
  return FileIdentity{pStaged.mDevice, pStaged.mInode};
}

// Whether the target pTarget, which pFacts describes (it exists and is no
// folder), is written directly (IsWrittenDirectly).
bool DirectTarget(const std::string& pTarget, const FileFacts& pFacts) {
  return !pFacts.mRegular || LeadsThroughDescriptor(pTarget);
}

}  // namespace

FILE* KStagedFiles::Create(const char* pTarget, const char* pMode, int& pError,
                           bool pCompanion) {
  pError = 0;
  const std::string lTarget = pTarget ? pTarget : "";
  const char* lMode = pMode && *pMode ? pMode : "wb";
  if (lTarget.empty()) {
    pError = ENOENT;
    return nullptr;
  }
  FileFacts lFacts;
  const int lLooked = LookAt(lTarget, lFacts);
  if (lLooked == 0) {
    if (lFacts.mFolder) {
      pError = EISDIR;
      return nullptr;
    }
    const bool lDirect = DirectTarget(lTarget, lFacts);
    if (pCompanion && lDirect) {
      // Rule: a file the caller did not name is written only as a regular
      // file: a FIFO or a device in its place is not opened at all (nor is
      // what a descriptor holds, the output itself among them).
      pError = EINVAL;
      return nullptr;
    }
    if (lDirect) {
      // Rule: a device, a pipe, a terminal, or what a descriptor of the
      // process holds (standard output redirected to a file), is written
      // directly, by the name given (a link to a pipe names what the
      // process holds, not a path).
      const int lFile = OpenDirectly(lTarget, lFacts.mRegular);
      if (lFile < 0) {
        pError = errno;
        return nullptr;
      }
      if (!Find(lTarget, lFacts.mIdentity.mDevice, lFacts.mIdentity.mInode, false)) {
        Staged lStaged;
        lStaged.mTarget = lTarget;
        lStaged.mPlacing = eDirect;
        try {
          mFiles.push_back(lStaged);
        } catch (...) {
          close(lFile);
          pError = ENOMEM;
          return nullptr;
        }
      }
      return StreamOf(lFile, "wb", pError);
    }
  } else if (lLooked != ENOENT) {
    pError = lLooked;
    return nullptr;
  }
  std::string lResolved;
  pError = Resolve(lTarget, lResolved, lFacts);
  if (pError != 0) return nullptr;
  const bool lExists = lFacts.mExists;
  if (lExists && lFacts.mFolder) {
    pError = EISDIR;
    return nullptr;
  }
  if (lExists && !lFacts.mRegular) {
    pError = EINVAL;
    return nullptr;
  }
  const FileIdentity& lFound = lFacts.mIdentity;
  if (Staged* lStaged = Find(lResolved, lFound.mDevice, lFound.mInode, lExists)) {
    // Rule: a target created before gives a new stream on its emptied file;
    // a companion file never empties a file staged already, whatever name
    // leads to it.
    if (pCompanion) {
      pError = EEXIST;
      return nullptr;
    }
    if (lStaged->mPlacing == eDirect) {
      pError = EINVAL;
      return nullptr;
    }
    const int lFile = ReopenEmptied(lStaged->mTemporary, TemporaryIdentity(*lStaged));
    if (lFile < 0) {
      pError = errno;
      return nullptr;
    }
    return StreamOf(lFile, lMode, pError);
  }
  // Rule: a file its owner made read-only is not replaced behind its back.
  if (lExists && (pError = WriteAccess(lResolved)) != 0) return nullptr;
  Staged lStaged;
  lStaged.mTarget = lResolved;
  lStaged.mExisted = lExists;
  int lFile = -1;
  FileIdentity lMade;
  // Rule: the new content of an existing file is its owner's alone while it
  // is written; a new file has the rights it will have.
  pError =
      CreateBeside(*mCalls, lResolved, lExists ? 0600 : 0666, lStaged.mTemporary, lFile, lMade);
  if (lExists && FolderRefused(pError)) {
    // Rule: a file the caller may write in a folder it may not has its new
    // content wait elsewhere and is written in place.
    pError = CreateInTemporaryFolder(*mCalls, lResolved, 0600, lStaged.mTemporary, lFile, lMade);
    lStaged.mPlacing = eInPlace;
  }
  if (pError != 0) return nullptr;
  lStaged.mDevice = lMade.mDevice;
  lStaged.mInode = lMade.mInode;
  if (lExists) {
    lStaged.mMode = lFacts.mMode;
    lStaged.mOwner = lFacts.mOwner;
    lStaged.mGroup = lFacts.mGroup;
    lStaged.mTargetDevice = lFacts.mIdentity.mDevice;
    lStaged.mTargetInode = lFacts.mIdentity.mInode;
    // Rule: a file with other names is written in place, or a new file
    // would leave them with the old content.
    if (lFacts.mLinks > 1) lStaged.mPlacing = eInPlace;
  }
  try {
    mFiles.push_back(lStaged);
  } catch (...) {
    close(lFile);
    RemoveFile(lStaged.mTemporary, "which was made for the new content of '" + lResolved + "'");
    pError = ENOMEM;
    return nullptr;
  }
  FILE* lStream = StreamOf(lFile, lMode, pError);
  if (!lStream) {
    RemoveFile(lStaged.mTemporary, "which was made for the new content of '" + lResolved + "'");
    mFiles.pop_back();
  }
  return lStream;
}

bool KStagedFiles::Seen::operator==(const Seen& pOther) const {
  return mExists == pOther.mExists && mRegular == pOther.mRegular && mDevice == pOther.mDevice &&
         mInode == pOther.mInode && mSize == pOther.mSize && mModified == pOther.mModified &&
         mChanged == pOther.mChanged;
}

bool KStagedFiles::FolderSeen::Owned() const {
  if (!mFolder.mExists) return false;
  for (const Seen& lMark : mMarks) {
    if (lMark.mRegular) return true;
  }
  return false;
}

namespace {

// Whether pError tells only that no file is there.
bool NothingThere(int pError) { return pError == ENOENT || pError == ENOTDIR; }

// What lstat (pFollow false) or stat found at pPath, into the facts of a
// look: 0 (nothing there counts as a look that found nothing), or the
// error.
template <typename S>
int LookAtFile(const std::string& pPath, bool pFollow, S& pSeen) {
  pSeen = S();
  struct stat lStatus;
  if ((pFollow ? stat(pPath.c_str(), &lStatus) : lstat(pPath.c_str(), &lStatus)) != 0) {
    return NothingThere(errno) ? 0 : errno;
  }
  pSeen.mExists = true;
  pSeen.mRegular = S_ISREG(lStatus.st_mode);
  pSeen.mDevice = lStatus.st_dev;
  pSeen.mInode = lStatus.st_ino;
  pSeen.mSize = static_cast<std::int64_t>(lStatus.st_size);
  pSeen.mModified = static_cast<std::int64_t>(lStatus.st_mtim.tv_sec) * 1000000000 +
                    lStatus.st_mtim.tv_nsec;
  pSeen.mChanged = static_cast<std::int64_t>(lStatus.st_ctim.tv_sec) * 1000000000 +
                   lStatus.st_ctim.tv_nsec;
  return 0;
}

}  // namespace

int KStagedFiles::LookAtFolder(const std::string& pFolder, const std::vector<std::string>& pMarks,
                               FolderSeen& pSeen, std::string& pFailed) {
  pSeen = FolderSeen();
  pFailed = pFolder;
  if (const int lError = LookAtFile(pFolder, false, pSeen.mFolder)) return lError;
  if (!pSeen.mFolder.mExists) return 0;
  pSeen.mMarks.resize(pMarks.size());
  for (size_t i = 0; i < pMarks.size(); ++i) {
    pFailed = pMarks[i];
    if (const int lError = LookAtFile(pMarks[i], true, pSeen.mMarks[i])) return lError;
  }
  pFailed.clear();
  return 0;
}

void KStagedFiles::RemoveOnCommit(const char* pFolder, const std::vector<std::string>& pMarks) {
  if (!pFolder || !*pFolder) return;
  Removal lRemoval;
  lRemoval.mFolder = pFolder;
  lRemoval.mMarks = pMarks;
  lRemoval.mStagedError = LookAtFolder(lRemoval.mFolder, pMarks, lRemoval.mStaged,
                                       lRemoval.mStagedFailed);
  mRemovals.push_back(lRemoval);
}

namespace {

// Why the folder pFolder, which would hide the files written, stays: the
// system's text of pError.
std::string CannotRemoveText(const std::string& pFolder, int pError) {
  return "the folder '" + pFolder + "', which would hide the new file, cannot be removed: " +
         SystemErrorText(pError).Buffer();
}

// Why the folder pFolder, which may hide the files written, cannot be
// looked into: the system's text of pError at pFailed.
std::string CannotLookText(const std::string& pFolder, const std::string& pFailed, int pError) {
  std::string lText = "the folder '" + pFolder + "', which may hide the new file, cannot be looked into";
  if (pFailed != pFolder) lText += " ('" + pFailed + "')";
  return lText + ": " + SystemErrorText(pError).Buffer();
}

}  // namespace

bool KStagedFiles::CheckRemoval(const Removal& pRemoval, bool& pGoes, std::string& pReason) {
  pGoes = false;
  // Rule: only "no such file" means that nothing is there; a folder that
  // cannot be looked into may hide the new file.
  if (pRemoval.mStagedError != 0) {
    pReason = CannotLookText(pRemoval.mFolder, pRemoval.mStagedFailed, pRemoval.mStagedError);
    errno = pRemoval.mStagedError;
    return false;
  }
  FolderSeen lNow;
  std::string lFailed;
  if (const int lError = LookAtFolder(pRemoval.mFolder, pRemoval.mMarks, lNow, lFailed)) {
    pReason = CannotLookText(pRemoval.mFolder, lFailed, lError);
    errno = lError;
    return false;
  }
  // Rule: a folder of that name that does not belong to the files (another
  // program's, holding no project file) stays as it is.
  if (!lNow.Owned()) return true;
  const FolderSeen& lStaged = pRemoval.mStaged;
  // Rule: one that does but is not the one seen when the write began was
  // put there by another program during the write: it stays, and the write
  // that it would shadow fails.
  if (!lStaged.Owned() || lNow.mFolder.mDevice != lStaged.mFolder.mDevice ||
      lNow.mFolder.mInode != lStaged.mFolder.mInode) {
    pReason = "another program put the folder '" + pRemoval.mFolder +
              "' there during the write: it would hide the new file, and is kept";
    errno = ESTALE;
    return false;
  }
  // Rule: so is one whose files another program saved meanwhile: what it
  // saved is never deleted.
  for (size_t i = 0; i < lNow.mMarks.size() && i < lStaged.mMarks.size(); ++i) {
    if (lNow.mMarks[i] == lStaged.mMarks[i]) continue;
    pReason = "another program changed '" + pRemoval.mMarks[i] +
              "' during the write: it would hide the new file, and is kept";
    errno = ESTALE;
    return false;
  }
  pGoes = true;
  return true;
}

bool KStagedFiles::MoveAside(Removal& pRemoval, std::string& pReason) {
  bool lGoes = false;
  if (!CheckRemoval(pRemoval, lGoes, pReason)) return false;
  if (!lGoes) return true;
  const FileIdentity lStaged{pRemoval.mStaged.mFolder.mDevice, pRemoval.mStaged.mFolder.mInode};
  if (RenameAside(*mCalls, pRemoval.mFolder, lStaged, pRemoval.mAside)) return true;
  const int lError = errno;
  if (lError == ESTALE) {
    pReason = "another program put the folder '" + pRemoval.mFolder +
              "' there during the write: it would hide the new file, and is kept";
    if (!pRemoval.mAside.empty()) {
      pReason += " as '" + pRemoval.mAside + "'";
      // Where it now is is the other program's.
      pRemoval.mAside.clear();
    }
  } else {
    pReason = CannotRemoveText(pRemoval.mFolder, lError);
  }
  errno = lError;
  return false;
}

bool KStagedFiles::Prepare(Staged& pStaged, int& pError) {
  if (pStaged.mPlacing == eDirect) return true;
  const int lTemporary = OpenIdentified(pStaged.mTemporary, TemporaryIdentity(pStaged), O_RDONLY);
  if (lTemporary < 0) {
    pError = errno;
    return false;
  }
  bool lReady = true;
  if (!pStaged.mExisted) {
    // Rule: a target that was missing must still be: a file another
    // program made meanwhile is not replaced.
    lReady = StillMissing(pStaged.mTarget);
  } else {
    // Rule: the target must still be the file staged: another program may
    // have put something else in its place meanwhile.
    std::uint32_t lOwner = 0;
    lReady = StillSameFile(pStaged.mTarget, TargetIdentity(pStaged), lOwner);
    // Rule: a target no rename can replace (a folder that may not be
    // written in, a file bound over another, another user's file in a
    // sticky folder) is written in place.
    if (lReady && pStaged.mPlacing == eRename && !FolderLetsRenameOver(pStaged.mTarget, lOwner)) {
      pStaged.mPlacing = eInPlace;
    }
    // Rule: a renamed file takes its target's owner, attributes and mode,
    // and the old file keeps a second name until the whole commit
    // succeeded; a file that cannot have them all, or a file system
    // without second names, has its target written in place.
    if (lReady && pStaged.mPlacing == eRename) {
      std::string lLeft;
      int lLeftError = 0;
      if (GiveTargetAttributes(*mCalls, lTemporary, pStaged.mTarget, pStaged.mMode, pStaged.mOwner,
                               pStaged.mGroup) &&
          KeepSecondName(*mCalls, pStaged.mTarget, TargetIdentity(pStaged), pStaged.mKept, lLeft,
                         lLeftError)) {
        pStaged.mKeptAs = eSecondName;
      } else {
        pStaged.mPlacing = eInPlace;
      }
      if (!lLeft.empty()) {
        AddLeftover(lLeft, "which is another name of the file another program put at '" +
                               pStaged.mTarget + "'",
                    lLeftError);
      }
    }
  }
  if (lReady && pStaged.mPlacing == eInPlace) {
    errno = 0;
    lReady = KeepAside(pStaged);
  }
  // Rule: a file's data are on the disk before it takes its target's
  // place, so that a crash never leaves an empty or short target.
  if (lReady && pStaged.mPlacing == eRename) lReady = FlushFile(*mCalls, lTemporary);
  if (!lReady) pError = errno ? errno : EIO;
  close(lTemporary);
  return lReady;
}

bool KStagedFiles::KeepAside(Staged& pStaged) {
  // Rule: a target written in place has its old content copied aside until
  // the whole commit succeeded, and the room of its new content reserved.
  const bool lKept =
      CopyAside(*mCalls, pStaged.mTarget, TargetIdentity(pStaged), pStaged.mTemporary,
                TemporaryIdentity(pStaged), pStaged.mKept, pStaged.mReserved, pStaged.mTargetFile);
  if (!pStaged.mKept.empty()) pStaged.mKeptAs = eCopy;
  return lKept;
}

bool KStagedFiles::Place(Staged& pStaged) {
  switch (pStaged.mPlacing) {
    case eDirect:
      return true;
    case eInPlace:
      return PlaceInPlace(pStaged);
    case eRename:
      break;
  }
  if (!pStaged.mExisted) {
    // Rule: a target that was missing is placed without replacing a file.
    int lLeftError = 0;
    if (!RenameNoReplace(*mCalls, pStaged.mTemporary, pStaged.mTarget, &lLeftError)) return false;
    pStaged.mProgress = ePlaced;
    if (lLeftError != 0) {
      AddLeftover(pStaged.mTemporary, "which is another name of '" + pStaged.mTarget + "'",
                  lLeftError);
    }
    return true;
  }
  // Rule: what the new file replaces must be the file checked: another
  // program's file put there meanwhile stays.
  bool lForeign = false;
  int lLeftError = 0;
  if (ReplaceChecked(*mCalls, pStaged.mTemporary, pStaged.mTarget, TargetIdentity(pStaged),
                     lForeign, lLeftError)) {
    pStaged.mProgress = ePlaced;
    if (lLeftError != 0) {
      AddLeftover(pStaged.mTemporary, "which holds the old content of '" + pStaged.mTarget + "'",
                  lLeftError);
    }
    return true;
  }
  if (lForeign) {
    // Swapping the other program's file back failed: it is under the
    // temporary name, which is therefore never removed, and the new file is
    // at the target.
    const int lError = errno;
    mFailureNotes += "; the file another program put at '" + pStaged.mTarget + "' is now '" +
                     pStaged.mTemporary + "'";
    pStaged.mTemporary.clear();
    errno = lError;
    return false;
  }
  if (!RenameRefused(errno)) return false;
  // Rule: a rename refused where no check could tell (a mount point,
  // another file system) writes the target in place, its old content
  // copied aside first.
  RemoveFile(pStaged.mKept, "which is another name of '" + pStaged.mTarget + "'");
  pStaged.mKept.clear();
  pStaged.mKeptAs = eNothingKept;
  pStaged.mPlacing = eInPlace;
  return KeepAside(pStaged) && PlaceInPlace(pStaged);
}

bool KStagedFiles::PlaceInPlace(Staged& pStaged) {
  bool lTouched = false;
  const bool lCopied = CopyOver(*mCalls, pStaged.mTemporary, TemporaryIdentity(pStaged),
                                pStaged.mTargetFile, pStaged.mTarget, TargetIdentity(pStaged),
                                lTouched);
  // From the moment it is opened the target's bytes may change: it is
  // restored on failure.
  if (lTouched) pStaged.mProgress = ePlaced;
  return lCopied;
}

void KStagedFiles::Undo(Staged& pStaged) {
  if (pStaged.mProgress != ePlaced) return;
  bool lUndone = false;
  switch (pStaged.mPlacing) {
    case eDirect:
      return;
    case eInPlace:
      // Through the descriptor the target was checked on: never into a
      // file another program put under its name.
      lUndone = pStaged.mKeptAs == eCopy && CopyBack(*mCalls, pStaged.mKept, pStaged.mTargetFile);
      break;
    case eRename:
      if (!pStaged.mExisted) {
        // Only the new file goes back: a file another program put there
        // since stays, whenever it came.
        bool lForeign = false;
        bool lForeignAtTemporary = false;
        lUndone = TakeBackPlaced(*mCalls, pStaged.mTarget, pStaged.mTemporary,
                                 TemporaryIdentity(pStaged), lForeign, lForeignAtTemporary);
        if (lForeignAtTemporary) {
          mFailureNotes += "; the file another program put at '" + pStaged.mTarget +
                           "' is now '" + pStaged.mTemporary + "'";
          pStaged.mTemporary.clear();
        } else if (lForeign) {
          mFailureNotes += "; the file another program put at '" + pStaged.mTarget +
                           "' during the write is kept";
        }
      } else if (pStaged.mKeptAs == eSecondName) {
        bool lForeign = false;
        int lLeftError = 0;
        lUndone = ReplaceChecked(*mCalls, pStaged.mKept, pStaged.mTarget,
                                 TemporaryIdentity(pStaged), lForeign, lLeftError);
        if (lLeftError != 0) {
          AddLeftover(pStaged.mKept,
                      "which holds the new content of '" + pStaged.mTarget + "', not put in place",
                      lLeftError);
        }
        if (lForeign) {
          // The old content went back, and another program's file, which
          // had replaced the new one, is under the second name.
          mFailureNotes += "; the file another program put at '" + pStaged.mTarget +
                           "' is now '" + pStaged.mKept + "'";
          pStaged.mKept.clear();
          pStaged.mKeptAs = eNothingKept;
        }
        // The second name went back to being the target's own.
        if (lUndone) pStaged.mKeptAs = eNothingKept;
      }
      break;
  }
  pStaged.mProgress = lUndone ? eWritten : eStranded;
}

void KStagedFiles::RemoveLeftovers(Staged& pStaged) {
  if (pStaged.mTargetFile >= 0) close(pStaged.mTargetFile);
  pStaged.mTargetFile = -1;
  if (pStaged.mPlacing == eDirect) return;
  // Rule: the kept old content goes once the new one is in place or the
  // old one was put back; it stays when putting it back failed.
  if (pStaged.mKeptAs != eNothingKept && pStaged.mProgress != eStranded) {
    RemoveFile(pStaged.mKept, "which holds the old content of '" + pStaged.mTarget + "'");
  }
  // Rule: a temporary file goes unless it was renamed into its target's
  // place (and stays there, put back or not).
  const bool lRenamed = pStaged.mPlacing == eRename && pStaged.mProgress != eWritten;
  if (!lRenamed && !pStaged.mTemporary.empty()) {
    RemoveFile(pStaged.mTemporary, pStaged.mProgress == ePlaced
                                       ? "which holds a copy of the new content of '" + pStaged.mTarget + "'"
                                       : "which holds the new content of '" + pStaged.mTarget +
                                             "', not put in place");
  }
}

void KStagedFiles::AddLeftover(const std::string& pPath, const std::string& pWhat, int pError) {
  try {
    mLeftovers.push_back("'" + pPath + "', " + pWhat + ", could not be removed: " +
                         SystemErrorText(pError).Buffer() + "; it stays");
  } catch (...) {
    // Out of memory: the file stays unnamed.
  }
}

void KStagedFiles::RemoveFile(const std::string& pPath, const std::string& pWhat) {
  if (pPath.empty() || mCalls->Remove(pPath.c_str()) == 0 || errno == ENOENT) return;
  AddLeftover(pPath, pWhat, errno);
}

std::vector<std::string> KStagedFiles::TakeLeftovers() {
  std::vector<std::string> lLeftovers;
  lLeftovers.swap(mLeftovers);
  return lLeftovers;
}

bool KStagedFiles::FlushFolders() {
  std::vector<std::string> lChanged;
  for (const Staged& lStaged : mFiles) {
    if (lStaged.mPlacing == eRename && lStaged.mProgress == ePlaced) lChanged.push_back(lStaged.mTarget);
  }
  // Rule: a folder's removal is on the disk with the files it went with.
  for (const Removal& lRemoval : mRemovals) {
    if (!lRemoval.mAside.empty()) lChanged.push_back(lRemoval.mFolder);
  }
  std::vector<std::string> lFlushed;
  for (const std::string& lPath : lChanged) {
    const std::string lFolder = FolderOf(lPath);
    bool lSeen = false;
    for (const std::string& lDone : lFlushed) lSeen = lSeen || lDone == lFolder;
    if (lSeen) continue;
    if (!FlushFolderOf(*mCalls, lPath)) return false;
    lFlushed.push_back(lFolder);
  }
  return true;
}

std::string KStagedFiles::FailureText(int pError, const Staged* pFailed) const {
  if (pFailed && pFailed->mPlacing != eDirect) {
    const std::string& lTarget = pFailed->mTarget;
    if (pError == EEXIST && !pFailed->mExisted) {
      return "another program made '" + lTarget + "' during the write; the file it made is kept";
    }
    // Rule: a target that is not the file staged any more names what
    // another program did to it, whichever step found it.
    const bool lChanged = pError == ESTALE || pError == ENOENT || pError == ELOOP;
    struct stat lNow;
    if (lChanged && pFailed->mExisted) {
      if (lstat(lTarget.c_str(), &lNow) != 0) {
        if (errno == ENOENT) return "another program removed '" + lTarget + "' during the write";
      } else if (S_ISLNK(lNow.st_mode)) {
        return "another program replaced '" + lTarget +
               "' by a symbolic link during the write; the link it put there is kept";
      } else if (lNow.st_dev != pFailed->mTargetDevice || lNow.st_ino != pFailed->mTargetInode) {
        return "another program replaced '" + lTarget +
               "' during the write; the file it put there is kept";
      }
    }
    // Else the file staged for it is what changed.
    if (lChanged && !pFailed->mTemporary.empty() &&
        (lstat(pFailed->mTemporary.c_str(), &lNow) != 0 || lNow.st_dev != pFailed->mDevice ||
         lNow.st_ino != pFailed->mInode)) {
      return "another program replaced or removed '" + pFailed->mTemporary +
             "', the new content of '" + lTarget + "', during the write";
    }
  }
  // Rule: a disk or quota that is full is told in one way, wherever the
  // write found it.
  if (IsOutOfSpaceError(pError)) return WriteFailureText(pError).Buffer();
  return SystemErrorText(pError).Buffer();
}

bool KStagedFiles::Commit(int& pError) {
  pError = 0;
  mFailureReason.clear();
  mFailureNotes.clear();
  mCalls->BeginCommit();
  // Rule: everything that can be checked is checked before the first file
  // is placed: the folders that go with the files first (one another
  // program changed, or one that cannot be looked into, fails the commit
  // with nothing placed), then each file.
  std::string lRemovalFailure;
  for (const Removal& lRemoval : mRemovals) {
    bool lGoes = false;
    if (!CheckRemoval(lRemoval, lGoes, lRemovalFailure)) {
      pError = errno ? errno : EIO;
      break;
    }
  }
  const Staged* lFailed = nullptr;
  for (size_t i = 0; i < mFiles.size() && pError == 0; ++i) {
    if (!Prepare(mFiles[i], pError)) lFailed = &mFiles[i];
  }
  if (pError == 0) {
    // Rule: renamed files first, their placing undone by a rename, then the
    // files written in place, put back by copying. A file that turned to be
    // written in place while it was renamed is placed once.
    for (const EPlacing lPass : {eRename, eInPlace}) {
      for (size_t i = 0; i < mFiles.size() && pError == 0; ++i) {
        if (mFiles[i].mPlacing != lPass || mFiles[i].mProgress == ePlaced) continue;
        if (!Place(mFiles[i])) {
          pError = errno ? errno : EIO;
          lFailed = &mFiles[i];
        }
      }
    }
  }
  // Rule: once every file is in place, the folders they make void go aside
  // (a failure puts every file back); then the folders that took new names
  // or lost those are flushed: a crash after the commit finds the new
  // files, not the old.
  for (size_t i = 0; i < mRemovals.size() && pError == 0; ++i) {
    if (!MoveAside(mRemovals[i], lRemovalFailure)) pError = errno ? errno : EIO;
  }
  if (pError == 0 && !FlushFolders()) pError = errno ? errno : EIO;
  if (pError != 0) {
    // Rule: a failure undoes in the reverse order, the files written in
    // place first, and gives back the room reserved for them.
    for (size_t i = mFiles.size(); i-- > 0;) {
      if (mFiles[i].mPlacing == eInPlace) Undo(mFiles[i]);
    }
    for (size_t i = mFiles.size(); i-- > 0;) {
      if (mFiles[i].mPlacing == eRename) Undo(mFiles[i]);
    }
    for (const Staged& lStaged : mFiles) {
      if (lStaged.mPlacing == eInPlace) ReleaseRoom(lStaged.mTargetFile, lStaged.mReserved);
    }
    // Rule: a folder renamed aside goes back.
    for (Removal& lRemoval : mRemovals) {
      if (lRemoval.mAside.empty()) continue;
      if (RenameNoReplace(*mCalls, lRemoval.mAside, lRemoval.mFolder)) {
        lRemoval.mAside.clear();
      } else {
        mFailureNotes += "; the folder '" + lRemoval.mFolder + "' is now '" + lRemoval.mAside + "'";
      }
    }
    // Rule: the reason names what another program did, and where old
    // content stays that could not be put back.
    mFailureReason = !lRemovalFailure.empty() ? lRemovalFailure : FailureText(pError, lFailed);
    for (const Staged& lStaged : mFiles) {
      if (lStaged.mProgress == eStranded && lStaged.mKeptAs != eNothingKept) {
        mFailureReason += "; the old content of '" + lStaged.mTarget +
                          "' could not be put back: it is kept in '" + lStaged.mKept + "'";
      }
    }
    mFailureReason += mFailureNotes;
  }
  for (Staged& lStaged : mFiles) RemoveLeftovers(lStaged);
  if (pError == 0) {
    // Under its hidden name, a folder that cannot be deleted whole hides
    // nothing; it is named.
    for (const Removal& lRemoval : mRemovals) {
      if (lRemoval.mAside.empty() || mCalls->RemoveFolder(lRemoval.mAside.c_str()) == 0) continue;
      AddLeftover(lRemoval.mAside,
                  "which holds what the folder '" + lRemoval.mFolder + "' held before the write",
                  errno);
    }
  }
  mFiles.clear();
  mRemovals.clear();
  mFailureNotes.clear();
  mCalls->EndCommit(pError == 0);
  return pError == 0;
}

void KStagedFiles::Discard() {
  for (Staged& lStaged : mFiles) {
    if (lStaged.mTargetFile >= 0) close(lStaged.mTargetFile);
    if (lStaged.mPlacing != eDirect && !lStaged.mTemporary.empty()) {
      RemoveFile(lStaged.mTemporary,
                 "which holds the new content of '" + lStaged.mTarget + "', not put in place");
    }
  }
  mFiles.clear();
  mRemovals.clear();
}

bool IsWrittenDirectly(const char* pTarget) {
  FileFacts lFacts;
  const std::string lTarget = pTarget ? pTarget : "";
  return !lTarget.empty() && LookAt(lTarget, lFacts) == 0 && !lFacts.mFolder &&
         DirectTarget(lTarget, lFacts);
}

int FileReadError(const char* pPath) {
  return os::RegularFileReadError(pPath && *pPath ? pPath : nullptr);
}

FILE* OpenFileForReading(const char* pPath, int& pError) {
  // The one open of a file for reading: kind checked before, and again on
  // the descriptor.
  const int lFile = OpenCompanionFile(pPath, pError);
  if (lFile < 0) return nullptr;
  FILE* lStream = fdopen(lFile, "rb");
  if (lStream) return lStream;
  pError = errno ? errno : ENOMEM;
  close(lFile);
  return nullptr;
}

KString SystemErrorText(int pError) {
  if (pError == 0) return KString("unknown error");
  char lBuffer[256] = "";
  return KString(ErrorTextOf(strerror_r(pError, lBuffer, sizeof(lBuffer)), lBuffer));
}

namespace {

// pText, ": " and pReasonOf(pError); pText alone for 0.
KString WithReason(const char* pText, int pError, KString (*pReasonOf)(int)) {
  KString lText(pText ? pText : "");
  if (pError == 0) return lText;
  lText += ": ";
  lText += pReasonOf(pError);
  return lText;
}

}  // namespace

KString WithSystemReason(const char* pText, int pError) {
  return WithReason(pText, pError, SystemErrorText);
}

KString FileErrorText(int pError) {
  return pError == EINVAL ? KString("not a regular file") : SystemErrorText(pError);
}

KString WithFileReason(const char* pText, int pError) {
  return WithReason(pText, pError, FileErrorText);
}

bool IsOutOfSpaceError(int pError) {
  return pError == ENOSPC || pError == EDQUOT || pError == EFBIG;
}

KString WriteFailureText(int pError, const char* pFailure) {
  if (pError == 0 || IsOutOfSpaceError(pError)) return WithSystemReason("Out of disk space", pError);
  return WithSystemReason(pFailure, pError);
}

}  // namespace zevude_2006_11_1
