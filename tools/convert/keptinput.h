// The files of the input that the write must leave alone: the input itself
// and what its reader read beside it, against every file the write would
// replace or remove.
#ifndef ZEVUDE_TOOLS_CONVERT_KEPTINPUT_H
#define ZEVUDE_TOOLS_CONVERT_KEPTINPUT_H

#include <string>
#include <vector>

namespace zevude_2006_11_1 {

class KFbxReader;

namespace convert {

// The files a read of pInput (pFbx: as FBX) took: pInput, the material
// libraries an OBJ reader pReader read (null: none), and the project data
// folder an FBX file has beside it ("NAME.fbd") when there is one.
std::vector<std::string> InputFilesOf(const std::string& pInput, const KFbxReader* pReader,
                                      bool pFbx);

// A file a write replaces, or a folder it removes with all it holds.
struct WriteTarget {
  std::string mPath;
  bool mFolder = false;
};

// What writing pOutput replaces: the file itself; for an OBJ file (pObj)
// its material library (KFbxWriterObj::MaterialLibraryPath); for an FBX
// file (pFbx) the project data folder beside it, which goes with the old
// file. Texture copies are left out: they never replace another file.
std::vector<WriteTarget> WriteTargetsOf(const std::string& pOutput, bool pObj, bool pFbx);

// The first of pTargets that is one of pInputFiles (one file under both
// names: links, letter case on a case-blind system, hard links) or a folder
// that holds one, with that input file in pInputFile; null when the write
// leaves every input file alone.
const WriteTarget* FindTouchedInput(const std::vector<std::string>& pInputFiles,
                                    const std::vector<WriteTarget>& pTargets,
                                    std::string& pInputFile);

}  // namespace convert
}  // namespace zevude_2006_11_1

#endif
