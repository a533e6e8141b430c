#include "io/plugins/ktexturecopies.h"

#include <sys/stat.h>

#include "core/base/kasciitext.h"
#include "core/files/kpath.h"
#include "io/files/kcompanionfile.h"
#include "io/files/kcompanionnames.h"
#include "io/files/kstagedfiles.h"
#include "io/plugins/kfbxwriter.h"

namespace zevude_2006_11_1 {

namespace {

const int kMostNumberedNames = 99999;

// Whether anything (a file, a folder, a link even one that leads nowhere)
// has the name pPath.
bool SomethingNamed(const char* pPath) {
  struct stat lStatus;
  return lstat(pPath, &lStatus) == 0;
}

}  // namespace

void KTextureCopies::Start(const char* pOutput) {
  mFolder = CompanionFolderOf(pOutput).c_str();
  mNames.clear();
  mUsed.clear();
  mFailure = "";
}

KFbxCompanionFile KTextureCopies::FolderFor(const char* pOutput) {
  const std::string lFolder = CompanionFolderOf(pOutput);
  return {lFolder.empty() ? std::string(".") : lFolder, KFbxCompanionFile::eMadeIn};
}

bool KTextureCopies::Claim(const std::string& pSource, const std::string& pName) {
  std::string lKey = pName;
  LowerAsciiInPlace(&lKey[0], lKey.size());
  if (pName.empty() || mUsed.count(lKey)) return false;
  const KString lDestination = JoinPath(mFolder.Buffer(), pName.c_str());
  if (SomethingNamed(lDestination.Buffer()) &&
      !FilesHoldSameBytes(pSource.c_str(), lDestination.Buffer()))
    return false;
  mUsed.insert(lKey);
  return true;
}

std::string KTextureCopies::Place(KFbxWriter& pWriter, const std::string& pSource,
                                  const std::string& pPreferred, const char* pRefused,
                                  const std::function<std::string(int)>& pNumbered) {
  const auto lKnown = mNames.find(pSource);
  if (lKnown != mNames.end()) return lKnown->second;
  std::string lName = pPreferred;
  if (pRefused || !Claim(pSource, lName)) {
    for (int lNumber = 1; lNumber <= kMostNumberedNames; ++lNumber) {
      lName = pNumbered(lNumber);
      if (Claim(pSource, lName)) break;
    }
    KString& lMessage = pWriter.GetMessageText();
    lMessage += "Texture file \"";
    lMessage += pPreferred.c_str();
    lMessage += "\" is written as \"";
    lMessage += lName.c_str();
    lMessage += "\": ";
    lMessage += pRefused ? pRefused : "the output's folder holds another file of its name";
    lMessage += "\n";
  }
  mNames.emplace(pSource, lName);

  // Free with something there: the copy is there already.
  const KString lDestination = JoinPath(mFolder.Buffer(), lName.c_str());
  if (SomethingNamed(lDestination.Buffer())) return lName;
  const int lResult = pWriter.CopyCompanionFile(pSource.c_str(), lDestination.Buffer());
  KString& lMessage = pWriter.GetMessageText();
  if (lResult < 0) {
    lMessage += "Unable to locate texture file \"";
    lMessage += pSource.c_str();
    lMessage += "\".\n";
  } else if (lResult > 0) {
    lMessage += "Error writing texture file \"";
    lMessage += lDestination.Buffer();
    lMessage += "\".\n";
    if (mFailure.IsEmpty()) {
      const KString lWhat = KString("Unable to write the texture file copy \"") + lDestination + "\"";
      mFailure = WriteFailureText(lResult, lWhat.Buffer());
    }
  }
  return lName;
}

bool KTextureCopies::ReportFailure(KFbxWriter& pWriter) const {
  if (mFailure.IsEmpty()) return false;
  pWriter.GetError().SetLastError(KFbxWriter::eOutOfDiskSpace, mFailure.Buffer());
  return true;
}

}  // namespace zevude_2006_11_1
