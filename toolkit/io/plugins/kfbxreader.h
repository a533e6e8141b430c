#ifndef ZEVUDE_IO_KFBXREADER_H
#define ZEVUDE_IO_KFBXREADER_H

#include "core/base/kerror.h"
#include "core/base/kstring.h"
#include "io/plugins/kfbxcompanionfiles.h"

namespace zevude_2006_11_1 {

class KFbx;
class KFbxNode;
class KFbxScene;
class KFbxStreamOptions;
class KZevUdeManager;

// The base of every file-format reader. The importer and the registry use
// readers only through it. A reader owns its error state (codes below), a
// message text in which it lists problem names, and the duplicate-name check.
class KFbxReader {
 public:
  // The error codes (GetLastErrorID).
  enum EError {
    eFileCorrupted,           // "File is corrupted"
    eFileVersionNotSupportedYet,  // "File version is not supported yet"
    eFileVersionNotSupportedAnymore,  // "File version is not supported anymore"
    eFileNotOpened,           // "File not opened"
    eFileNotCreated,          // "File not created"
    eWrongPassword,           // "Wrong password"
    eStreamOptionsNotSet,     // "Stream options not set"
    eUnidentifiedError,       // "Unidentified error"
    eErrorCount
  };

  explicit KFbxReader(KZevUdeManager& pManager);
  virtual ~KFbxReader();

  KFbxReader(const KFbxReader&) = delete;
  KFbxReader& operator=(const KFbxReader&) = delete;

  // The version of the open file; 0, 0, 0 unless a reader knows better.
  virtual void GetVersion(int& pMajor, int& pMinor, int& pRevision);
  // Opens pFileName for reading; false, with an error, when it cannot.
  virtual bool FileOpen(const char* pFileName) = 0;
  virtual bool FileClose() = 0;
  virtual bool IsFileOpen() = 0;
  // A new option set of the format, owned by the caller (null when none);
  // with pParseFile, filled from the open file.
  virtual KFbxStreamOptions* GetReadOptions(bool pParseFile = true) = 0;
  // Reads the open file into pScene with pOptions; false, with an error, on
  // failure.
  virtual bool Read(KFbxScene& pScene, KFbxStreamOptions* pOptions) = 0;
  // Finds the node names of the tree under pRootNode that several nodes
  // carry (KFbxNodeFinderDuplicateName, node names only) and appends each
  // once, where its first clashing node stands, as "\n    " and the name to
  // pMessage; false when there was one, else true with pMessage unchanged.
  virtual bool CheckDuplicateNodeNames(KFbxNode* pRootNode, KString& pMessage);
  // The files beside pFile (a UTF-8 path, as the file was opened by) that a
  // read of it takes or makes, pFile itself left out: what the format's
  // rules and the disk tell (the project file an FBX file is read from),
  // and, once the open file was read, what it named or the read made (an
  // OBJ file's material libraries, the folders embedded media went to).
  // None here.
  virtual KFbxCompanionFiles GetCompanionFiles(const char* pFile) const;

  // What only the FBX readers do; the base has none of it. The options read
  // from an open field file (owned by the caller), null here.
  virtual KFbxStreamOptions* GetReadOptionsFromFile(KFbx* pFbx, bool pParseFile = true);
  // Reads pScene from an open field file; false here.
  virtual bool ReadFromFile(KFbxScene& pScene, KFbxStreamOptions* pOptions, KFbx* pFbx);
  // The "CurrentCameraResolution" header block of the open file: false here
  // (the base reads none).
  virtual bool GetCurrentCameraResolution(KString& pCameraName, KString& pResolutionMode,
                                          double& pWidth, double& pHeight);

  int GetLastErrorID() const { return mError.GetLastErrorID(); }
  const char* GetLastErrorString() const { return mError.GetLastErrorString(); }
  // Copies the message into pMessage.
  void GetMessage(KString& pMessage) const { pMessage = mMessage; }

  KZevUdeManager& GetManager() const { return mManager; }
  KErrorState& GetError() { return mError; }
  KString& GetMessageText() { return mMessage; }

 protected:
  KZevUdeManager& mManager;
  KErrorState mError;
  KString mMessage;
};

}  // namespace zevude_2006_11_1

#endif
