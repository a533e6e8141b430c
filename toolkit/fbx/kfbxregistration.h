#ifndef ZEVUDE_FBX_KFBXREGISTRATION_H
#define ZEVUDE_FBX_KFBXREGISTRATION_H

namespace zevude_2006_11_1 {

class KFbxExporter;
class KFbxWriter;
class KZevUdeManager;

// The FBX subsystem's registration: installs the FBX readers in the format
// registry and the importer. Run by the toolkit's registration road after
// the import/export subsystem's.
void RegisterFbxSubsystem();

// The FBX writer factory of the format registry: sub-formats 0 to 2
// (binary, ASCII, enciphered) make an FBX 6 writer with file mode 1, 0 or
// 2; sub-formats 3 and 4 (FBX 5.0 binary, ASCII) an FBX 5 writer with file
// mode 1 or 0; others null. The writer belongs to the caller.
KFbxWriter* CreateFbxWriter(KZevUdeManager& pManager, KFbxExporter& pExporter, int pSubFormat);

// Installs CreateFbxWriter as the registry's FBX writer factory, and the
// FBX 5 writer as the exporter's writer of open field files.
void RegisterFbxWriterSubsystem();

}  // namespace zevude_2006_11_1

#endif
