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

#include "core/files/kdirectory.h"
#include "io/files/internal/kstagedfilesteps.h"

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

}  // namespace

FILE* KStagedFiles::Create(const char* pTarget, const char* pMode, int& pError) {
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
    if (!lFacts.mRegular || LeadsThroughDescriptor(lTarget)) {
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
    // Rule: a target created before gives a new stream on its emptied file.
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
  pError = CreateBeside(lResolved, lExists ? 0600 : 0666, lStaged.mTemporary, lFile, lMade);
  if (lExists && FolderRefused(pError)) {
    // Rule: a file the caller may write in a folder it may not has its new
    // content wait elsewhere and is written in place.
    pError = CreateInTemporaryFolder(lResolved, 0600, lStaged.mTemporary, lFile, lMade);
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
    unlink(lStaged.mTemporary.c_str());
    pError = ENOMEM;
    return nullptr;
  }
  FILE* lStream = StreamOf(lFile, lMode, pError);
  if (!lStream) {
    unlink(lStaged.mTemporary.c_str());
    mFiles.pop_back();
  }
  return lStream;
}

void KStagedFiles::RemoveOnCommit(const char* pFolder) {
  if (pFolder && *pFolder) mRemovals.emplace_back(pFolder);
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
      if (GiveTargetAttributes(*mCalls, lTemporary, pStaged.mTarget, pStaged.mMode, pStaged.mOwner,
                               pStaged.mGroup) &&
          KeepSecondName(*mCalls, pStaged.mTarget, TargetIdentity(pStaged), pStaged.mKept)) {
        pStaged.mKeptAs = eSecondName;
      } else {
        pStaged.mPlacing = eInPlace;
      }
    }
  }
  if (lReady && pStaged.mPlacing == eInPlace) {
    errno = 0;
    lReady = KeepAside(pStaged);
  }
  if (!lReady) pError = errno ? errno : EIO;
  close(lTemporary);
  return lReady;
}

bool KStagedFiles::KeepAside(Staged& pStaged) {
  // Rule: a target written in place has its old content copied aside until
  // the whole commit succeeded, and the room of its new content reserved.
  const bool lKept = CopyAside(pStaged.mTarget, TargetIdentity(pStaged), pStaged.mTemporary,
                               TemporaryIdentity(pStaged), pStaged.mKept, pStaged.mReserved);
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
    if (!RenameNoReplace(*mCalls, pStaged.mTemporary, pStaged.mTarget)) return false;
    pStaged.mProgress = ePlaced;
    return true;
  }
  if (mCalls->Rename(pStaged.mTemporary.c_str(), pStaged.mTarget.c_str(), 0) == 0) {
    pStaged.mProgress = ePlaced;
    return true;
  }
  if (!RenameRefused(errno)) return false;
  // Rule: a rename refused where no check could tell (a mount point,
  // another file system) writes the target in place, its old content
  // copied aside first.
  unlink(pStaged.mKept.c_str());
  pStaged.mKept.clear();
  pStaged.mKeptAs = eNothingKept;
  pStaged.mPlacing = eInPlace;
  return KeepAside(pStaged) && PlaceInPlace(pStaged);
}

bool KStagedFiles::PlaceInPlace(Staged& pStaged) {
  bool lTouched = false;
  const bool lCopied =
      CopyOver(pStaged.mTemporary, TemporaryIdentity(pStaged), pStaged.mTarget, lTouched);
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
      lUndone = pStaged.mKeptAs == eCopy && CopyBack(pStaged.mKept, pStaged.mTarget);
      break;
    case eRename:
      if (!pStaged.mExisted) {
        lUndone = mCalls->Rename(pStaged.mTarget.c_str(), pStaged.mTemporary.c_str(), 0) == 0;
      } else if (pStaged.mKeptAs == eSecondName) {
        lUndone = mCalls->Rename(pStaged.mKept.c_str(), pStaged.mTarget.c_str(), 0) == 0;
        // The second name went back to being the target's own.
        if (lUndone) pStaged.mKeptAs = eNothingKept;
      }
      break;
  }
  pStaged.mProgress = lUndone ? eWritten : eStranded;
}

void KStagedFiles::RemoveLeftovers(const Staged& pStaged) {
  if (pStaged.mPlacing == eDirect) return;
  // Rule: the kept old content goes once the new one is in place or the
  // old one was put back; it stays when putting it back failed.
  if (pStaged.mKeptAs != eNothingKept && pStaged.mProgress != eStranded) {
    unlink(pStaged.mKept.c_str());
  }
  // Rule: a temporary file goes unless it was renamed into its target's
  // place (and stays there, put back or not).
  const bool lRenamed = pStaged.mPlacing == eRename && pStaged.mProgress != eWritten;
  if (!lRenamed && !pStaged.mTemporary.empty()) unlink(pStaged.mTemporary.c_str());
}

bool KStagedFiles::Commit(int& pError) {
  pError = 0;
  // Rule: everything that can be checked is checked before the first file
  // is placed.
  for (Staged& lStaged : mFiles) {
    if (!Prepare(lStaged, pError)) break;
  }
  if (pError == 0) {
    // Rule: renamed files first, their placing undone by a rename, then the
    // files written in place, put back by copying. A file that turned to be
    // written in place while it was renamed is placed once.
    for (const EPlacing lPass : {eRename, eInPlace}) {
      for (size_t i = 0; i < mFiles.size() && pError == 0; ++i) {
        if (mFiles[i].mPlacing != lPass || mFiles[i].mProgress == ePlaced) continue;
        if (!Place(mFiles[i])) pError = errno ? errno : EIO;
      }
    }
  }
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
      if (lStaged.mPlacing == eInPlace) {
        ReleaseRoom(lStaged.mTarget, TargetIdentity(lStaged), lStaged.mReserved);
      }
    }
  }
  for (const Staged& lStaged : mFiles) RemoveLeftovers(lStaged);
  if (pError == 0) {
    for (const std::string& lFolder : mRemovals) {
      struct stat lStatus;
      if (lstat(lFolder.c_str(), &lStatus) == 0) KDirectory::RemoveRecursive(lFolder.c_str());
    }
  }
  mFiles.clear();
  mRemovals.clear();
  return pError == 0;
}

void KStagedFiles::Discard() {
  for (const Staged& lStaged : mFiles) {
    if (lStaged.mPlacing != eDirect) unlink(lStaged.mTemporary.c_str());
  }
  mFiles.clear();
  mRemovals.clear();
}

int FileReadError(const char* pPath) {
  errno = 0;
  const int lFile = pPath && *pPath ? open(pPath, O_RDONLY | O_CLOEXEC) : -1;
  if (lFile < 0) return errno ? errno : ENOENT;
  struct stat lStatus;
  const bool lFolder = fstat(lFile, &lStatus) == 0 && S_ISDIR(lStatus.st_mode);
  close(lFile);
  return lFolder ? EISDIR : 0;
}

KString SystemErrorText(int pError) {
  if (pError == 0) return KString("unknown error");
  char lBuffer[256] = "";
  return KString(ErrorTextOf(strerror_r(pError, lBuffer, sizeof(lBuffer)), lBuffer));
}

KString WithSystemReason(const char* pText, int pError) {
  KString lText(pText ? pText : "");
  if (pError == 0) return lText;
  lText += ": ";
  lText += SystemErrorText(pError);
  return lText;
}

}  // namespace zevude_2006_11_1
