/*
 * Gives each texture source one file name beside a writer's output and copies the file there.
 * Start has to run first for every write, since it clears the tables and reserves the names the
 * write itself needs. Place then settles a name through Claim, remembers it and copies through the
 * writer, so copies follow its staging. A failed copy does not stop Place; its reason is kept
 * until ReportFailure turns it into the writer's error.
 */
#include "io/plugins/ktexturecopies.h"

#include <sys/stat.h>

#include "core/base/kasciitext.h"
#include "core/files/kpath.h"
#include "io/files/kcompanionfile.h"
#include "io/files/kcompanionnames.h"
#include "io/files/kstagedfiles.h"
#include "io/plugins/kfbxtexturefiles.h"
#include "io/plugins/kfbxwriter.h"

namespace zevude_2006_11_1 {

namespace {

const int kMostNumberedNames = 99999;

// Whether anything (a file, a folder, a link even one that leads nowhere)
// has the name pPath.
bool SomethingNamed(const char* pPath) {
  struct stat lStatus;
  // lstat looks at the link itself; stat would fail on a dangling link and make its name look
  // free.
  return lstat(pPath, &lStatus) == 0;
}

}  // namespace

namespace {

// pName lower-cased, as names are compared in a folder that may not tell
// letter case.
std::string NameKey(const std::string& pName) {
  std::string lKey = pName;
  if (!lKey.empty()) LowerAsciiInPlace(&lKey[0], lKey.size());
  return lKey;
}

}  // namespace

void KTextureCopies::Start(const KFbxWriter& pWriter, const char* pOutput) {
  mFolder = CompanionFolderOf(pOutput).c_str();
  mNames.clear();
  mUsed.clear();
  mWritten.clear();
  mFailure = "";
  // The file written and the files written with it, in the copies'
  // folder, as named and with their links followed.
  std::vector<std::string> lWritten{pOutput ? pOutput : "", FileBehindLinks(pOutput)};
  for (const KFbxCompanionFile& lFile : pWriter.GetCompanionFiles(pOutput)) {
    // Other entries, such as the folder FolderFor gives, name no file being replaced and so
    // reserve nothing.
    if (lFile.mUse != KFbxCompanionFile::eReplaced) continue;
    lWritten.push_back(lFile.mPath);
    lWritten.push_back(FileBehindLinks(lFile.mPath.c_str()));
  }
  for (const std::string& lFile : lWritten) {
    // If out/x.obj links to data/y.obj, the copies go to data, so y.obj is reserved there and
    // x.obj is not.
    if (ExtractDirectory(lFile.c_str()) == mFolder) {
      mWritten.insert(NameKey(ExtractFileName(lFile.c_str(), true).Buffer()));
    }
  }
}

// Takes the folder from CompanionFolderOf as Start does, so the two agree.
KFbxCompanionFile KTextureCopies::FolderFor(const char* pOutput) {
  const std::string lFolder = CompanionFolderOf(pOutput);
  return {lFolder.empty() ? std::string(".") : lFolder, KFbxCompanionFile::eMadeIn};
}

KTextureCopies::ETaken KTextureCopies::Claim(const std::string& pSource, const std::string& pName) {
  const std::string lKey = NameKey(pName);
  // The disk check alone would miss an earlier copy that is still staged under a temporary name.
  if (pName.empty() || mUsed.count(lKey)) return ETaken::eOnDisk;
  // Rule: a file the write makes (the output, its material library) is
  // never a copy's, whatever it holds now.
  if (mWritten.count(lKey)) return ETaken::eByTheWrite;
  const KString lDestination = JoinPath(mFolder.Buffer(), pName.c_str());
  if (SomethingNamed(lDestination.Buffer()) &&
      !FilesHoldSameBytes(pSource.c_str(), lDestination.Buffer()))
    return ETaken::eOnDisk;
  mUsed.insert(lKey);
  return ETaken::eFree;
}

std::string KTextureCopies::Place(KFbxWriter& pWriter, const std::string& pSource,
                                  const std::string& pPreferred, const char* pRefused,
                                  const std::function<std::string(int)>& pNumbered) {
  // The key is the path text, so two spellings of one file count as two sources.
  const auto lKnown = mNames.find(pSource);
  if (lKnown != mNames.end()) return lKnown->second;
  std::string lName = pPreferred;
  // A refused name is never claimed, so it stays open to another source.
  const ETaken lTaken = pRefused ? ETaken::eFree : Claim(pSource, lName);
  if (pRefused || lTaken != ETaken::eFree) {
    for (int lNumber = 1; lNumber <= kMostNumberedNames; ++lNumber) {
      lName = pNumbered(lNumber);
      if (Claim(pSource, lName) == ETaken::eFree) break;
    }
    KString& lMessage = pWriter.GetMessageText();
    lMessage += "Texture file \"";
    lMessage += pPreferred.c_str();
    lMessage += "\" is written as \"";
    lMessage += lName.c_str();
    lMessage += "\": ";
    lMessage += pRefused                            ? pRefused
                : lTaken == ETaken::eByTheWrite ? "the write makes another file of its name"
                                                : "the output's folder holds another file of its name";
    lMessage += "\n";
  }
  // Recorded before copying, so a source that fails is neither retried nor reported again.
  mNames.emplace(pSource, lName);

  // Free with something there: the copy is there already.
  const KString lDestination = JoinPath(mFolder.Buffer(), lName.c_str());
  if (SomethingNamed(lDestination.Buffer())) return lName;
  const int lResult = pWriter.CopyCompanionFile(pSource.c_str(), lDestination.Buffer());
  KString& lMessage = pWriter.GetMessageText();
  // A negative result only adds a message and the write can go on; a positive one is a system
  // error and also sets mFailure.
  if (lResult < 0) {
    lMessage += MissingTextureFileLine(pSource.c_str());
    lMessage += "\n";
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
