#ifndef ZEVUDE_IO_KFBXIO_H
#define ZEVUDE_IO_KFBXIO_H

#include "core/base/kerror.h"
#include "core/base/kstring.h"
#include "core/model/kfbxclassid.h"
#include "core/model/kfbxobject.h"
#include "io/plugins/kfbxcompanionfiles.h"

namespace zevude_2006_11_1 {

class KFbxStreamOptions;
class KZevUdeManager;

// The base of the importer and the exporter: the error state, the file name
// and the message text that receives the reader's or writer's message after
// each read or write.
class KFbxIO : public KFbxObject {
 public:
  // The error codes (GetLastErrorID).
  enum EError {
    eFileCorrupted,                   // "File is corrupted"
    eFileVersionNotSupportedYet,      // "File version is not supported yet"
    eFileVersionNotSupportedAnymore,  // "File version is not supported anymore"
    eFileNotOpened,                   // "File not opened"
    eFileNotCreated,                  // "File not created"
    eOutOfDiskSpace,                  // "Out of disk space"
    eUninitializedFilename,  // "Uninitialized filename, use method Initialize(char* pFilename) first"
    eUnidentifiedError,      // "Unidentified error"
    eIndexOutOfRange,        // "Index out of range"
    ePasswordError,          // "Password error"
    eStreamOptionsNotSet,    // "Stream options not set"
    eEmbeddedOutOfSpace,     // "Out of memory resources for embedding textures"
    eErrorCount
  };

  static KFbxClassId& ClassId;
  static KFbxIO* Create(KZevUdeManager* pManager, const char* pName);
  static KFbxPlug* CreateInstance(KZevUdeManager* pManager, const char* pName);
  KFbxClassId GetClassId() const override;

  // Stores the file name (null reads as ""); true.
  virtual bool Initialize(const char* pFileName);
  // A copy of the file name.
  virtual KString GetFileName();
  // Hands pText (when not empty) to the manager's progress object
  // (IProgress::SetText), which shows what the step under way does; and
  // composes pText, " - " and pDetail (pText alone when pDetail is empty)
  // while the options of a write are in progress and pDetail is not null.
  virtual void ReportProgress(int pStep, const char* pText, const char* pDetail, float pFraction);

  int GetLastErrorID() const { return mError.GetLastErrorID(); }
  const char* GetLastErrorString() const { return mError.GetLastErrorString(); }
  // The message of the last read or write: what the reader or writer
  // reported, in one form for every format (FormatReportLines: each line
  // marked "Warning: " or "ERROR: ", each kind of line once with its count).
  const KString& GetMessage() const { return mMessage; }

 protected:
  KFbxIO(KZevUdeManager* pManager, const char* pName);
  ~KFbxIO() override;
  // The file named at Initialize as pUse, followed by pBeside (what its
  // reader or writer lists); empty without a name.
  KFbxCompanionFiles NamedFileAnd(KFbxCompanionFile::EUse pUse,
                                  const KFbxCompanionFiles& pBeside) const;

  KErrorState mError;
  KString mFileName;
  // The options of the write in progress (only during ExportToFile).
  KFbxStreamOptions* mWriteOptions;
  KString mMessage;
  // The last line ReportProgress composed.
  KString mProgressLine;
};

// The toolkit's own FBX file version: 6, 1, 0.
void GetFileFormatVersion(int& pMajor, int& pMinor, int& pRevision);

}  // namespace zevude_2006_11_1

#endif
