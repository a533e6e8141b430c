#ifndef ZEVUDE_IO_KFBXWRITER_H
#define ZEVUDE_IO_KFBXWRITER_H

#include <cstdio>

#include "core/base/kerror.h"
#include "core/base/kstring.h"
#include "io/files/kstagedfiles.h"
#include "io/plugins/kfbxcompanionfiles.h"
#include "io/plugins/kfbxmeshesforfile.h"

namespace zevude_2006_11_1 {

class KFbx;
class KFbxNode;
class KFbxScene;
class KFbxStreamOptions;
class KZevUdeManager;

// The base of every file-format writer. The exporter and the registry use
// writers only through it. A writer owns its error state (codes below), a
// message text, the file version it writes and the root-node and name checks.
class KFbxWriter {
 public:
  // The error codes (GetLastErrorID).
  enum EError {
    eFileCorrupted,        // "File is corrupted"
    eFileNotOpened,        // "File not opened"
    eFileNotCreated,       // "File not created"
    eOutOfDiskSpace,       // "Out of disk space"
    eStreamOptionsNotSet,  // "Stream options not set"
    eEmbeddedOutOfSpace,   // "Out of memory resources for embedding textures"
    eUnidentifiedError,    // "Unidentified error"
    eErrorCount
  };

  explicit KFbxWriter(KZevUdeManager& pManager);
  virtual ~KFbxWriter();

  KFbxWriter(const KFbxWriter&) = delete;
  KFbxWriter& operator=(const KFbxWriter&) = delete;

  // Creates pFileName for writing; false, with an error, when it cannot.
  virtual bool FileCreate(const char* pFileName) = 0;
  virtual bool FileClose() = 0;
  virtual bool IsFileOpen() = 0;
  // A new option set of the format with its defaults, owned by the caller.
  virtual KFbxStreamOptions* GetWriteOptions() = 0;
  // Writes pScene with pOptions to the created file; false, with an error,
  // on failure. The objects' names and name spaces and the current takes
  // are never changed, not even for a moment: the names and takes the file
  // needs are looked up into the write's own tables (another thread may
  // read the scene meanwhile).
  virtual bool Write(KFbxScene& pScene, KFbxStreamOptions* pOptions) = 0;
  virtual bool PreprocessScene(KFbxScene& pScene) = 0;
  virtual bool PostprocessScene(KFbxScene& pScene) = 0;
  // The node under the scene's root node that is flagged as a root: down
  // from the root node's only child through only children; null when the
  // root node does not have exactly one child or the chain ends unflagged.
  virtual KFbxNode* FindRootNode(KFbxScene& pScene);
  // Appends "\n    " and the name of pNode and of each node below it whose
  // name holds a blank, a tab or a newline to pMessage, parents before
  // children; false when there was one.
  virtual bool CheckSpaceInNodeNames(KFbxNode* pNode, KString& pMessage);

  // The files beside pFile (a UTF-8 path, as the file is created by) that a
  // write of it replaces, removes or makes files in, pFile itself left out,
  // as the format's rules and the disk tell before the write (an OBJ file's
  // material library, an FBX file's project data folders that hold a
  // project file, the folder texture copies go to). None here.
  virtual KFbxCompanionFiles GetCompanionFiles(const char* pFile) const;

  // What only the FBX writers do: writes pScene into an open field file;
  // false here.
  virtual bool WriteToFile(KFbxScene& pScene, KFbxStreamOptions* pOptions, KFbx* pFbx);

  int GetLastErrorID() const { return mError.GetLastErrorID(); }
  const char* GetLastErrorString() const { return mError.GetLastErrorString(); }
  void GetMessage(KString& pMessage) const { pMessage = mMessage; }

  // Staged output, which the exporter asks for: while it is on, FileCreate
  // and every companion file the writer makes (an OBJ file's material
  // library, its texture copies) write temporary files beside their targets
  // (KStagedFiles), which CommitOutput puts in place and DiscardOutput
  // removes. Off (the default), files are created under their own names.
  // Turning it off discards what is staged.
  void SetStagedOutput(bool pStaged);
  bool IsOutputStaged() const { return mStagedOutput; }
  // Puts the staged files in place (KStagedFiles::Commit): false with the
  // system's error number in pError and the reason in words in pReason
  // (KStagedFiles::GetFailureReason) when one cannot be. Without staged
  // output: true. What the commit could not remove is named in the
  // message, a line each (KStagedFiles::TakeLeftovers), as is what
  // discarding staged files could not remove.
  bool CommitOutput(int& pError, KString& pReason);
  // The error number of the first file the writer could not create for
  // want of room (IsOutOfSpaceError) since staged output was turned on; 0
  // when none.
  int GetOutOfSpaceError() const { return mOutOfSpaceError; }
  // The calls staged output is made and placed with from the next staged
  // output on (KStagedFiles::SetCalls); pCalls outlives the writer.
  void SetFileCalls(KFileCalls& pCalls) { mStaged.SetCalls(pCalls); }
  // Removes the staged files not yet in place.
  void DiscardOutput();

  KZevUdeManager& GetManager() const { return mManager; }
  KErrorState& GetError() { return mError; }
  KString& GetMessageText() { return mMessage; }

  // The target file version the FBX writers prepare a scene for: its text
  // ("ZIZ53_OZ55", "FBX200611" ...; empty at construction), a value (0.0)
  // and its number (0). Nothing in the toolkit sets them; a caller may.
  KString mFileVersion;
  double mFileVersionValue;
  int mFileVersionNumber;

  // Creates the file pTarget for writing with the stdio mode pMode ("wb",
  // "w+b"; null is "wb") and gives the stream to write it through, which
  // the caller closes: with staged output a temporary file beside the
  // target (KStagedFiles::Create; a device or a pipe is written directly),
  // else pTarget itself. Null, with the system's error number in pError,
  // when the file cannot be made.
  FILE* CreateOutputFile(const char* pTarget, const char* pMode, int& pError);
  // As CreateOutputFile, for a file the caller did not name that goes with
  // the output (an OBJ file's material library, a texture copy): taken only
  // as a regular file, so that a FIFO or a device there is refused with
  // EINVAL and never opened; and with staged output, a target that is a
  // file the write makes already, under another name (a symbolic or hard
  // link to it) or its own, is refused with EEXIST (KStagedFiles::Create),
  // so that one file never takes two contents.
  FILE* CreateCompanionOutput(const char* pTarget, const char* pMode, int& pError);
  // Removes the folder pFolder with its content as the staged files are put
  // in place, when it then belongs to them: when one of the files pMarks in
  // it is a regular file (an FBX file's project data folder holding a
  // project file). Checked again at the commit, which fails when it cannot
  // be removed or looked into, or another program put it there or changed
  // one of pMarks meanwhile (KStagedFiles::RemoveOnCommit). No link is
  // followed: pFolder being a link, the link alone goes. Nothing without
  // staged output: a file created by name removes what would hide it
  // itself, and fails when it cannot (KFbxFieldFile::ProjectCreate).
  void RemoveWithOutput(const char* pFolder, const std::vector<std::string>& pMarks);
  // Copies the file pSource to the companion file pTarget (created through
  // CreateCompanionOutput: a FIFO or a device there is refused with EINVAL,
  // never opened). 0 on success; -1 when pSource cannot be
  // opened for reading or is not a regular file (its kind is checked
  // before it is opened: a device or a FIFO is never opened); else the
  // system's error number of what failed (making, writing or closing the
  // copy, or reading pSource): a copy that failed is not whole, so the
  // caller fails the write, and its staged file is never put in place.
  int CopyCompanionFile(const char* pSource, const char* pTarget);

 protected:
  KZevUdeManager& mManager;
  KErrorState mError;
  KString mMessage;
  // The meshes converted for the file (KFbxMeshesForFile): a writer whose
  // format holds only meshes converts NURBS, patches (and, triangulating,
  // meshes) on copies, never on the caller's nodes.
  KFbxMeshesForFile mMeshesForFile;

 private:
  // Names in the message what the staged files left behind.
  void ReportLeftovers();

  bool mStagedOutput = false;
  KStagedFiles mStaged;
  int mOutOfSpaceError = 0;
};

}  // namespace zevude_2006_11_1

#endif
