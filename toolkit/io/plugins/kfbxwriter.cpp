/*
 * Gives format writers their common output handling and two checks of the node tree. Files are
 * created directly under their target names or, with staged output on, through mStaged, and then
 * take their places in CommitOutput. SetStagedOutput therefore comes before the first file is
 * created, and CommitOutput or DiscardOutput ends the staged work. Both add what mStaged left
 * behind to mMessage, while mOutOfSpaceError keeps the first lack of space met when creating a
 * file.
 */
#include "io/plugins/kfbxwriter.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "io/files/kcompanionfile.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/document/kfbxscene.h"

namespace zevude_2006_11_1 {

namespace {

// Handed to mError with eErrorCount, so the texts must match the error codes in number and order.
const char* const kWriterErrors[] = {
    "File is corrupted",
    "File not opened",
    "File not created",
    "Out of disk space",
    "Stream options not set",
    "Out of memory resources for embedding textures",
    "Unidentified error",
};

}  // namespace

KFbxWriter::KFbxWriter(KZevUdeManager& pManager)
    : mFileVersionValue(0.0),
      mFileVersionNumber(0),
      mManager(pManager),
      mError(kWriterErrors, eErrorCount),
      mMeshesForFile(pManager) {}

KFbxWriter::~KFbxWriter() = default;

void KFbxWriter::SetStagedOutput(bool pStaged) {
  if (!pStaged) DiscardOutput();
  // Reset only when staging goes from off to on; a repeated call with true keeps the error already
  // recorded.
  if (pStaged && !mStagedOutput) mOutOfSpaceError = 0;
  mStagedOutput = pStaged;
}

void KFbxWriter::DiscardOutput() {
  mStaged.Discard();
  ReportLeftovers();
}

void KFbxWriter::ReportLeftovers() {
  for (const std::string& lLeftover : mStaged.TakeLeftovers()) {
    mMessage += lLeftover.c_str();
    mMessage += "\n";
  }
}

bool KFbxWriter::CommitOutput(int& pError, KString& pReason) {
  pError = 0;
  pReason = "";
  // Without staging the files already stand under their own names, so there is nothing to place.
  if (!mStagedOutput) return true;
  const bool lPlaced = mStaged.Commit(pError);
  if (!lPlaced) pReason = mStaged.GetFailureReason().c_str();
  ReportLeftovers();
  return lPlaced;
}

namespace {

// pTarget created through pStaged (with staged output) or by its name.
FILE* CreateTarget(KStagedFiles* pStaged, const char* pTarget, const char* pMode, bool pCompanion,
                   int& pError) {
  pError = 0;
  const char* lMode = pMode && *pMode ? pMode : "wb";
  if (pStaged) return pStaged->Create(pTarget, lMode, pError, pCompanion);
  struct stat lStatus;
  // Checked before fopen, which would block on a FIFO without a reader or write into a device.
  // stat follows links, so a link to a regular file passes.
  if (pCompanion && pTarget && stat(pTarget, &lStatus) == 0 && !S_ISREG(lStatus.st_mode)) {
    pError = S_ISDIR(lStatus.st_mode) ? EISDIR : EINVAL;
    return nullptr;
  }
  // Cleared so that an older errno is not reported; a null or empty target never reaches fopen and
  // ends as ENOENT.
  errno = 0;
  FILE* lStream = pTarget && *pTarget ? std::fopen(pTarget, lMode) : nullptr;
  if (!lStream) pError = errno ? errno : ENOENT;
  return lStream;
}

}  // namespace

FILE* KFbxWriter::CreateOutputFile(const char* pTarget, const char* pMode, int& pError) {
  FILE* lStream = CreateTarget(mStagedOutput ? &mStaged : nullptr, pTarget, pMode, false, pError);
  if (!lStream && IsOutOfSpaceError(pError) && mOutOfSpaceError == 0) mOutOfSpaceError = pError;
  return lStream;
}

FILE* KFbxWriter::CreateCompanionOutput(const char* pTarget, const char* pMode, int& pError) {
  FILE* lStream = CreateTarget(mStagedOutput ? &mStaged : nullptr, pTarget, pMode, true, pError);
  if (!lStream && IsOutOfSpaceError(pError) && mOutOfSpaceError == 0) mOutOfSpaceError = pError;
  return lStream;
}

void KFbxWriter::RemoveWithOutput(const char* pFolder, const std::vector<std::string>& pMarks) {
  if (mStagedOutput) mStaged.RemoveOnCommit(pFolder, pMarks);
}

int KFbxWriter::CopyCompanionFile(const char* pSource, const char* pTarget) {
  // Only a regular file is copied, its kind checked before it is opened.
  int lOpenError = 0;
  const int lSourceFile = OpenCompanionFile(pSource, lOpenError);
  // On success the stream owns the descriptor and fclose closes it; on failure it must be closed
  // by hand.
  FILE* lSource = lSourceFile >= 0 ? fdopen(lSourceFile, "rb") : nullptr;
  if (!lSource) {
    if (lSourceFile >= 0) close(lSourceFile);
    return -1;
  }
  int lError = 0;
  FILE* lTarget = CreateCompanionOutput(pTarget, "wb", lError);
  char lBuffer[4096];
  while (lTarget && lError == 0) {
    const size_t lRead = std::fread(lBuffer, 1, sizeof(lBuffer), lSource);
    // fread gives 0 both at the end and on an error, and ferror tells them apart. A 10000-byte
    // file is read as 4096, 4096 and 1808 bytes, then 0.
    if (lRead == 0) {
      if (std::ferror(lSource)) lError = EIO;
      break;
    }
    errno = 0;
    if (std::fwrite(lBuffer, 1, lRead, lTarget) != lRead) lError = errno ? errno : EIO;
  }
  std::fclose(lSource);
  if (lTarget) {
    errno = 0;
    // Closing flushes buffered bytes, so a full disk may show only here; an earlier error is kept.
    if (std::fclose(lTarget) != 0 && lError == 0) lError = errno ? errno : EIO;
  }
  return lError;
}

KFbxCompanionFiles KFbxWriter::GetCompanionFiles(const char*) const { return {}; }

bool KFbxWriter::WriteToFile(KFbxScene&, KFbxStreamOptions*, KFbx*) { return false; }

KFbxNode* KFbxWriter::FindRootNode(KFbxScene& pScene) {
  KFbxNode* lRoot = pScene.GetRootNode();
  if (!lRoot || lRoot->GetChildCount() != 1) return nullptr;
  for (KFbxNode* lNode = lRoot->GetChild(0); lNode;) {
    // Tested before the child count, so the marked node itself may branch, but a branch above it
    // ends the search with null.
    if (lNode->HasRootMark()) return lNode;
    if (lNode->GetChildCount() != 1) return nullptr;
    lNode = lNode->GetChild(0);
  }
  return nullptr;
}

bool KFbxWriter::CheckSpaceInNodeNames(KFbxNode* pNode, KString& pMessage) {
  if (!pNode) return true;
  bool lResult = true;
  const char* lName = pNode->GetName();
  if (std::strpbrk(lName, " \t\n")) {
    pMessage += "\n    ";
    pMessage += lName;
    lResult = false;
  }
  for (int i = 0; i < pNode->GetChildCount(); ++i) {
    // No early return: the walk goes on after a bad name so that the message lists them all.
    if (!CheckSpaceInNodeNames(pNode->GetChild(i), pMessage)) lResult = false;
  }
  return lResult;
}

}  // namespace zevude_2006_11_1
