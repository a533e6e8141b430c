#ifndef ZEVUDE_IO_KFBXIMPORTER_H
#define ZEVUDE_IO_KFBXIMPORTER_H

#include "core/base/kitemarray.h"
#include "core/base/kstring.h"
#include "io/plugins/kfbxcompanionfiles.h"
#include "io/plugins/kfbxio.h"

namespace zevude_2006_11_1 {

class KFbx;
class KFbxImporter;
class KFbxIOPluginRegistry;
class KFbxReader;
class KFbxScene;
class KFbxSceneInfo;
class KFbxStreamOptions;
class KFbxStreamOptionsFbxReader;
class KFbxTakeInfo;

// Makes the FBX reader that reads scenes from a field file already open
// (ReadOptionsFromFile, ImportFromFile); the FBX subsystem installs it. The
// reader belongs to the caller; null when none can be made.
typedef KFbxReader* (*KFbxFileReaderCreator)(KZevUdeManager& pManager, KFbxImporter& pImporter);
void SetFbxFileReaderCreator(KFbxFileReaderCreator pCreate);

// Turns a scene file into toolkit objects: told which registered format to
// use (SetFileFormat), initialised with a file name (which makes the format's
// reader through the registry and opens the file), it imports into a scene.
// Made through the manager; owns its reader.
class KFbxImporter : public KFbxIO {
 public:
  static KFbxClassId& ClassId;
  static KFbxImporter* Create(KZevUdeManager* pManager, const char* pName);
  static KFbxPlug* CreateInstance(KZevUdeManager* pManager, const char* pName);
  KFbxClassId GetClassId() const override;

  // The registry's reader index used from the next file on (no check).
  // Until one is set, each file gets the reader of the format its content
  // shows, whatever its name says (a binary or text FBX file, a Collada
  // document, a DXF or a 3DS file), else the reader of its name's extension
  // (ignoring case), else, without extension, the FBX reader
  // (KFbxIOPluginRegistry::ChooseReaderFormat). When content and extension
  // name two formats, Import's message says so in its first line
  // ("Warning: the file holds Collada data, not OBJ: it is read as
  // Collada"); FBX content under
  // another format's extension is refused (error 3: the FBX reader opens a
  // name ending in ".fbx").
  void SetFileFormat(int pFileFormat) {
    mFileFormat = pFileFormat;
    mFormatChosen = true;
  }
  // The format set, or the one picked for the last file (the native reader
  // before any).
  int GetFileFormat() const { return mFileFormat; }
  // Resets the importer, stores the name and opens the file with a reader of
  // the format. False with error 6 for an empty name; 3 "File not opened"
  // followed by the system's reason when the file cannot be opened for
  // reading ("No such file or directory", "Is a directory" ...), by "not a
  // regular file" at once for a FIFO, a device or a socket (never opened,
  // never waited on), or by why
  // no reader takes it; the reader's code (0 to 3, else 7) with its text
  // when it cannot open it; 1 when the file's major version is above 6.
  bool Initialize(const char* pFileName) override;
  // The version of the opened file (the one a refused file declared too);
  // majors 1 to 4 read as 5, 0, 0.
  void GetFileVersion(int& pMajor, int& pMinor, int& pRevision) const;
  // Whether the current format is the native FBX format.
  bool IsFBX() const;
  // The reader's option set (owned by the caller), opening the file first
  // when no reader is open. The importer's own request (pAskedByCaller
  // false) has the reader parse the file for them; a caller's request gets
  // the format's set without parsing. FBX reader options also refresh the
  // take list, scene information and current take name kept here. Null on
  // failure (for the importer's own request, the reader's error as
  // SetErrorFromReader gives it).
  KFbxStreamOptions* GetImportOptions(bool pAskedByCaller = true);
  // Reads the file into pScene with pOptions (null: the file's own options,
  // or default FBX options carrying the take list gathered before). False
  // with error 9 for a wrong password, 0 with the reader's text for a corrupt
  // file, 1 or 2 with the reader's text for a file of a version the reader
  // does not read, 3 with the reader's text for a file it could not open
  // again, else 7.
  // A scene that already holds objects: the FBX readers (FBX 5 and FBX 6)
  // clear it first (KFbxScene::Clear), so it holds the file alone; the
  // Collada, OBJ, DXF and 3DS readers add the file's nodes under its root
  // node beside those already there. Import into a new scene
  // (KFbxScene::Create) to have the file alone whatever its format.
  // What the reader reports besides an error (what it passed over or could
  // not read, problem names) is in GetMessage() afterwards, for every
  // reader, in one form: "Warning: " and the text, one line per kind with
  // the count of the others like it (io/plugins/kfbxreportlines.h); the
  // Collada reader also adds each line to the manager's user notification,
  // when it has one.
  bool Import(KFbxScene& pScene, KFbxStreamOptions* pOptions = nullptr);
  // Through an FBX reader made for the call: the options in pFbx (error 4
  // without a file, 7 without options), or the scene read from it (error 10
  // without options, 4 without a file, 7 on failure).
  KFbxStreamOptions* ReadOptionsFromFile(KFbx* pFbx);
  bool ImportFromFile(KFbxScene& pScene, KFbxStreamOptions* pOptions, KFbx* pFbx);

  // The take descriptions gathered from the file's options (owned).
  int GetTakeInfoCount() const { return mTakeInfo.GetCount(); }
  const KFbxTakeInfo* GetTakeInfo(int pIndex) const;
  // The scene information gathered from the file's options, or null.
  KFbxSceneInfo* GetSceneInfo() const;
  const KString& GetCurrentTakeName() const { return mCurrentTakeName; }

  // The file's "CurrentCameraResolution" block, when present.
  bool HasCurrentCameraResolution() const { return mCameraResolutionPresent; }
  const KString& GetCurrentCameraName() const { return mCameraName; }
  const KString& GetCurrentCameraResolutionMode() const { return mCameraResolutionMode; }
  double GetCurrentCameraResolutionWidth() const { return mCameraResolutionWidth; }
  double GetCurrentCameraResolutionHeight() const { return mCameraResolutionHeight; }

  // The open reader, null when none (owned by the importer).
  KFbxReader* GetReader() const { return mReader; }
  // The files the import of the file named at Initialize takes: that file
  // (KFbxCompanionFile::eRead), then what its reader lists beside it
  // (KFbxReader::GetCompanionFiles: the project file an FBX file is read
  // from, after Import an OBJ file's material libraries, the folders
  // embedded media went to). Empty before Initialize.
  KFbxCompanionFiles GetFilesTaken() const;

 protected:
  KFbxImporter(KZevUdeManager* pManager, const char* pName);
  ~KFbxImporter() override;
  // Closes the reader, frees the take list and destroys the scene
  // information before the object's own tear-down.
  void Destruct(bool pRecursive, bool pDependents) override;

 private:
  bool OpenFile();
  void CloseReader();
  void Reset();
  void ClearTakeInfo();
  void DestroySceneInfo();
  void SetTakeInfoFromOptions(KFbxStreamOptionsFbxReader& pOptions);
  void CopyTakeInfoToOptions(KFbxStreamOptionsFbxReader& pOptions);
  // The installed FBX file reader for this importer; null when none is
  // installed or it cannot be made. Owned by the caller.
  KFbxReader* MakeFileReader();
  // Sets error pCode with pText in place of the table's message.
  void SetError(int pCode, const char* pText);
  // The reader's last error: ids 0-3 as they are with the reader's text, any
  // other id 7 "Unidentified error" with the reader's text; 7 with the
  // table's text when the reader has none.
  void SetErrorFromReader();

  int mFileFormat;
  // Whether SetFileFormat chose the format.
  bool mFormatChosen;
  // Set when the content chose another reader than the name's extension:
  // the line that says so, put first in the message of Import.
  KString mContentNote;
  KFbxReader* mReader;
  bool mOptionsGathered;
  KTypedArray<KFbxTakeInfo*> mTakeInfo;
  // The scene information is kept as a connected source object (so an
  // object destroyed elsewhere is never reached through a stale pointer).
  KString mCurrentTakeName;
  int mMajor;
  int mMinor;
  int mRevision;
  bool mCameraResolutionPresent;
  KString mCameraName;
  KString mCameraResolutionMode;
  double mCameraResolutionWidth;
  double mCameraResolutionHeight;
};

}  // namespace zevude_2006_11_1

#endif
