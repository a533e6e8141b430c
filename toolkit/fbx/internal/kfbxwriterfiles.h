#ifndef ZEVUDE_FBX_INTERNAL_KFBXWRITERFILES_H
#define ZEVUDE_FBX_INTERNAL_KFBXWRITERFILES_H

#include "core/base/kstring.h"
#include "io/plugins/kfbxcompanionfiles.h"

namespace zevude_2006_11_1 {

class IFbxObject;
class KErrorState;
class KFbx;
class KFbxExporter;
class KFbxStreamOptions;
class KFbxStreamOptionsFbxWriter;
class KFbxWriter;
class KZevUdeManager;

// File creation and closing, option reading, section checks and progress,
// both FBX writers share.

// Clears pWriter's error, creates pFbx when null (with the FBX 5 layout
// flag pFbx5Layout), then the project file pFileName joined to the current
// directory, of version pVersion: binary for file modes 1 and 2, enciphered
// for 2. With pWriter's staged output the file written is a staged file
// beside it, named exactly, and the project data folder of pFileName goes
// when the staged files are put in place. False when it cannot: writer error
// 5 without a field file object, error 2 "File not created" with the
// system's reason when no file can be made, else the field file's error
// mapped (0 "File is corrupted", 4 "File not created" with the system's
// reason, any other "Out of memory resources for embedding textures") with
// its text in the writer's message, and pFbx destroyed (set null) so that a
// later call starts afresh.
bool CreateWriterFile(KFbxWriter& pWriter, IFbxObject*& pFbx, bool pFbx5Layout, int pVersion,
                      int pFileMode, const char* pFileName);

// The project data folders a write of pFile makes void and removes
// (ProjectDataFoldersReplacedBy) that hold a project file now, a link there
// as a link (KFbxCompanionFile::eRemoved).
KFbxCompanionFiles FbxWriterCompanionFiles(const char* pFile);

// Finishes and closes pFbx, which is destroyed in every case and set null.
// Without one: error 1 "File not opened", false. A failed close (its last
// bytes not written, or an error the write left): false, and unless pError
// holds an error already, error 3 with the reason of a failed transfer
// (WriteFailureText: "Out of disk space" for a full disk, else the
// system's own words), else error 1 for the field file's error 3,
// else 5, with its text in pMessage.
bool CloseWriterFile(IFbxObject*& pFbx, KErrorState& pError, KString& pMessage);

// Whether curves are stored into pFile in the derivative form: true when
// pFile is a file object whose FBX 5 layout flag is set.
bool UsesDerivativeForm(KFbx& pFile);

// Option pKey of pOptions read as a bool; false without options or key.
bool GetWriterOption(const KFbxStreamOptions* pOptions, const char* pKey);
// The text of option pKey; empty without options or key.
KString GetWriterOptionText(const KFbxStreamOptions* pOptions, const char* pKey);

// The check after a section: while pResult holds, a field-file error of
// pFile (an id of 0 or more) sets writer error 3 in pError ("Out of disk
// space", or for a failed transfer its reason as CloseWriterFile gives it)
// and clears
// pResult. A pResult already false is left as it is, and
// so is pError. Returns pResult.
bool CheckWriterSection(KFbx& pFile, KErrorState& pError, bool& pResult);

// Reports pCounter x 100 / pTotal percent (0 for a total of 0 or less) with
// pText (may be null) to pExporter.
void ReportWriterProgress(KFbxExporter& pExporter, const char* pText, int pCounter, int pTotal);

// Appends "Warning: " followed by pText as a line to pWriter's message, and
// reports the same text as a detail of entry 6 of its manager's user
// notification, where the readers and writers report, when the manager has
// one.
void ReportWriterWarning(KFbxWriter& pWriter, const KString& pText);

// The progress steps of a write with pOptions: one for the objects and one
// per selected take description of the options (null entries skipped).
int CountWriterSteps(const KFbxStreamOptionsFbxWriter& pOptions);

// New writer options for the scene of a character pose: geometry,
// materials, textures, shapes, gobos, pivots, animation, global settings and
// embedding off. Owned by the caller; null when they cannot be made.
KFbxStreamOptionsFbxWriter* CreatePoseSceneWriterOptions(KZevUdeManager& pManager);

}  // namespace zevude_2006_11_1

#endif
