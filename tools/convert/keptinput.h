// The files of the input that the write must leave alone: the input itself
// and what its reader read beside it, against every file the write would
// replace or remove, as the importer and exporter list them.
#ifndef ZEVUDE_TOOLS_CONVERT_KEPTINPUT_H
#define ZEVUDE_TOOLS_CONVERT_KEPTINPUT_H

#include <string>

#include "io/plugins/kfbxcompanionfiles.h"

namespace zevude_2006_11_1 {
namespace convert {

// The first of pTouched (KFbxExporter::GetFilesTouched) that would replace
// one of the files pTaken lists as read (KFbxImporter::GetFilesTaken: one
// file under both names, through links, letter case on a case-blind system
// or hard links) or remove a folder that holds one, with that file in
// pTakenFile; null when the write leaves every file the read took alone. A
// folder removed as a link touches nothing the link leads to; a folder new
// files are made in replaces nothing.
const KFbxCompanionFile* FindTouchedInput(const KFbxCompanionFiles& pTaken,
                                          const KFbxCompanionFiles& pTouched,
                                          std::string& pTakenFile);

}  // namespace convert
}  // namespace zevude_2006_11_1

#endif
