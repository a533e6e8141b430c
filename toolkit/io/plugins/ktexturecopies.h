#ifndef ZEVUDE_IO_KTEXTURECOPIES_H
#define ZEVUDE_IO_KTEXTURECOPIES_H

#include <functional>
#include <map>
#include <string>
#include <unordered_set>

#include "core/base/kstring.h"
#include "io/plugins/kfbxcompanionfiles.h"

namespace zevude_2006_11_1 {

class KFbxWriter;

// The texture files a writer copies beside its output (OBJ, 3DS) and the
// name each copy takes. A source file gets one name for the whole write. A
// name is free for it when no other copy of the write has it and no other
// file the write makes (the output, its material library) has it (letter
// case aside: the folder may not tell case), and the folder holds nothing
// of that name, or a regular file (links followed) that holds the source's
// bytes, which is then the copy already. Anything else there (another
// file, a folder, a link that leads nowhere or to other bytes) is never
// taken for the copy and never written: the copy takes another name.
class KTextureCopies {
 public:
  // Forgets the copies of a former write. The copies of this one go beside
  // the file the output pOutput (a UTF-8 path) names, links followed
  // (CompanionFolderOf), where the names its file holds lead; the names of
  // that file and of the files pWriter replaces with it
  // (KFbxWriter::GetCompanionFiles: a material library) are never theirs.
  void Start(const KFbxWriter& pWriter, const char* pOutput);
  // The folder the copies go to, "" for the working folder.
  const KString& GetFolder() const { return mFolder; }
  // The folder the copies of a write of pOutput go to, as a writer lists it
  // (KFbxWriter::GetCompanionFiles): new files are made in it, none that
  // differs is replaced ("." for the working folder).
  static KFbxCompanionFile FolderFor(const char* pOutput);

  // The name (file name, no folder) the copy of the texture file pSource
  // has. At the first call for pSource in the write: pPreferred when it is
  // free and pRefused is null, else the first free one of pNumbered (1),
  // pNumbered (2) ... (up to 99999), with the message line "Texture file
  // "PREFERRED" is written as "NAME": " and pRefused, or, without it, "the
  // write makes another file of its name" (the output, its material
  // library) or "the output's folder holds another file of its name"; the
  // file is then copied through pWriter (KFbxWriter::CopyCompanionFile)
  // unless the copy is there already. A source that cannot be opened gets
  // its name all the same and the line of MissingTextureFileLine ("Unable
  // to locate texture file "SOURCE"." or "Unable to read texture file
  // "SOURCE": not a regular file.") in pWriter's message; a copy that fails
  // the line "Error writing texture file
  // "DESTINATION"." (the caller then fails the write with ReportFailure: a
  // cut copy is never put in place). Later calls give the same name and do
  // nothing else.
  std::string Place(KFbxWriter& pWriter, const std::string& pSource, const std::string& pPreferred,
                    const char* pRefused, const std::function<std::string(int)>& pNumbered);
  // Why the first copy of this write that failed did, in one reason:
  // "Out of disk space" with the system's text for a full disk, else
  // "Unable to write the texture file copy \"DESTINATION\"" with it
  // ("Permission denied" in a folder that may not be written). Empty when
  // no copy failed.
  const KString& GetFailure() const { return mFailure; }
  // When a copy of this write failed: pWriter gets writer error 3 (the
  // code of a write that is not whole) with GetFailure as its text; true.
  // False, pWriter untouched, when none failed.
  bool ReportFailure(KFbxWriter& pWriter) const;

 private:
  // Why a name is not free.
  enum class ETaken { eFree, eByTheWrite, eOnDisk };
  // Whether pName is free for pSource (see the class); when it is, it is
  // kept as used.
  ETaken Claim(const std::string& pSource, const std::string& pName);

  KString mFolder;
  // Source path to the name of its copy.
  std::map<std::string, std::string> mNames;
  // The names given, lower-cased.
  std::unordered_set<std::string> mUsed;
  // The names of the files the write makes beside them, lower-cased.
  std::unordered_set<std::string> mWritten;
  KString mFailure;
};

}  // namespace zevude_2006_11_1

#endif
