#ifndef ZEVUDE_FBX_KFBXREGISTRATION_H
#define ZEVUDE_FBX_KFBXREGISTRATION_H

namespace zevude_2006_11_1 {

// The FBX subsystem's registration: installs the FBX readers in the format
// registry and the importer. Run by the toolkit's registration road after
// the import/export subsystem's.
void RegisterFbxSubsystem();

}  // namespace zevude_2006_11_1

#endif
