#ifndef ZEVUDE_FBX_INTERNAL_KFBXWRITERFILES_H
#define ZEVUDE_FBX_INTERNAL_KFBXWRITERFILES_H

#include "core/base/kstring.h"

namespace zevude_2006_11_1 {

class IFbxObject;
class KErrorState;
class KFbxStreamOptions;
class KFbxStreamOptionsFbxWriter;
class KZevUdeManager;

// File creation and closing, and option reading, both FBX writers share.

// Creates pFbx when null (with the FBX 5 layout flag pFbx5Layout), then the
// project file pFileName joined to the current directory, of version
// pVersion: binary for file modes 1 and 2, enciphered for 2. False when it
// cannot: writer error 5 without a field file object, else the field
// file's error mapped (0 "File is corrupted", 4 "File not created", any
// other "Out of memory resources for embedding textures") with its text in
// pMessage, and pFbx destroyed (set null) so that a later call starts
// afresh.
bool CreateWriterFile(IFbxObject*& pFbx, bool pFbx5Layout, int pVersion, int pFileMode,
                      const char* pFileName, KErrorState& pError, KString& pMessage);

// Finishes and closes pFbx, which is destroyed in every case and set null.
// Without one: error 1 "File not opened", false. A failed close: error 1
// for the field file's error 3, else 5, with its text; false.
bool CloseWriterFile(IFbxObject*& pFbx, KErrorState& pError, KString& pMessage);

// Option pKey of pOptions read as a bool; false without options or key.
bool GetWriterOption(const KFbxStreamOptions* pOptions, const char* pKey);
// The text of option pKey; empty without options or key.
KString GetWriterOptionText(const KFbxStreamOptions* pOptions, const char* pKey);

// New writer options for the scene of a character pose: geometry,
// materials, textures, shapes, gobos, pivots, animation, global settings and
// embedding off. Owned by the caller; null when they cannot be made.
KFbxStreamOptionsFbxWriter* CreatePoseSceneWriterOptions(KZevUdeManager& pManager);

}  // namespace zevude_2006_11_1

#endif
