#ifndef ZEVUDE_IO_KFBXCOMPANIONFILES_H
#define ZEVUDE_IO_KFBXCOMPANIONFILES_H

#include <string>
#include <vector>

namespace zevude_2006_11_1 {

// A file or folder that goes with a scene file: one its reader reads beside
// it, or one its writer replaces, removes or makes files in. Readers and
// writers list them (KFbxReader::GetCompanionFiles,
// KFbxWriter::GetCompanionFiles), the importer and exporter with the file
// itself (KFbxImporter::GetFilesTaken, KFbxExporter::GetFilesTouched), so
// that a caller can tell whether a write would touch what a read took
// without knowing any format's rules (io/files/kcompanionnames.h holds
// those).
struct KFbxCompanionFile {
  enum EUse {
    eRead,      // a file read: the file named, a material library, the
                // project file read in the file's place
    eReplaced,  // a file the write replaces (a link followed to the file it
                // names): the file named, a material library
    eRemoved,   // a folder the write removes with all it holds, a link there
                // as a link: a project data folder
    eMadeIn     // a folder the read or write makes new files in, never
                // replacing one that differs: texture copies, embedded media
  };
  std::string mPath;  // as named (UTF-8), no link followed
  EUse mUse = eRead;
};

using KFbxCompanionFiles = std::vector<KFbxCompanionFile>;

}  // namespace zevude_2006_11_1

#endif
