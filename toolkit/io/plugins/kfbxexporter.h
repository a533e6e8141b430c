#ifndef ZEVUDE_IO_KFBXEXPORTER_H
#define ZEVUDE_IO_KFBXEXPORTER_H

#include "core/base/kstring.h"
#include "io/plugins/kfbxcompanionfiles.h"
#include "io/plugins/kfbxio.h"

namespace zevude_2006_11_1 {

class KFbx;
class KFileCalls;
class KFbxExporter;
class KFbxScene;
class KFbxStreamOptions;
class KFbxWriter;

// Makes the FBX 5 writer that writes a scene into a field file already open
// (ExportToFile); the FBX subsystem installs it. The writer belongs to the
// caller; null when none can be made.
typedef KFbxWriter* (*KFbxFileWriterCreator)(KZevUdeManager& pManager, KFbxExporter& pExporter);
void SetFbxFileWriterCreator(KFbxFileWriterCreator pCreate);

// Writes scenes to files: told which registered writer format to use
// (SetFileFormat; the native FBX writer at first), initialised with a file
// name (which makes the format's writer through the registry), it exports a
// scene. Made through the manager; owns its writer.
//
// Choosing the output. Without SetFileFormat, Initialize takes the first
// writer of the file name's extension: ".fbx" gives FBX 6 binary, ".dae"
// Collada, ".obj" OBJ (with its ".mtl" file), ".3ds" 3DS, ".dxf" DXF. The
// other FBX forms share the extension "fbx", so they are chosen by their
// writer index in the registry (KFbxIOPluginRegistry::GetWriterEntry; the
// built-in writers keep these indices in every manager, named by
// EFbxBuiltInWriter in io/plugins/kfbxioregistry.h):
//   0 eFbxWriterFbx6Binary     "FBX binary (*.fbx)"      FBX 6, binary
//   1 eFbxWriterFbx6Ascii      "FBX ascii (*.fbx)"       FBX 6, text
//   2 eFbxWriterFbx6Encrypted  "FBX encrypted (*.fbx)"   FBX 6, binary behind
//                                                        the toolkit's cipher
//   3 eFbxWriterFbx5Binary     "FBX 5.0 binary (*.fbx)"  FBX 5, binary
//   4 eFbxWriterFbx5Ascii      "FBX 5.0 ascii (*.fbx)"   FBX 5, text
//   5 eFbxWriterDxf, 6 eFbxWriter3ds, 7 eFbxWriterObj, 8 eFbxWriterCollada
// SetFileFormat(eFbxWriterFbx6Ascii) before Initialize("scene.fbx") writes
// FBX 6 text.
//
// Options. The FBX writers take a KFbxStreamOptionsFbxWriter: ask the writer
// for its set after Initialize (GetWriter()->GetWriteOptions(), owned by the
// caller, destroyed after Export), change options by key and hand the set to
// Export. Keys of the bool options (KFbxStreamOptions::SetBoolOption), true
// unless said: "MODEL", "MATERIAL", "TEXTURE", "MEDIA", "LINK", "SHAPE",
// "GOBO", "ANIMATION", "CHARACTER", "CONSTRAINT", "GLOBAL SETTINGS",
// "PIVOT" (what the file holds), "EMBEDDED" (false; binary files only: the
// media, texture images, are stored inside the file), "PASSWORD ENABLE"
// (see below). A protected FBX file is a binary one (FBX 6 or FBX 5) written
// with "PASSWORD ENABLE" true and the password as the text of the string
// option "PASSWORD" (GetOption("PASSWORD").Set(&text, eFbxString)); a reader
// then needs the same "PASSWORD" among its options (KFbxStreamOptionsFbxReader)
// to read it. The text forms hold no password. The other formats' option
// sets (io/options/kfbxstreamoptionsformats.h) need no change for a plain
// write; Export without options uses each writer's defaults.
//
// Warnings. What a writer leaves out or changes (what its format cannot
// hold, names cut to the format's length ...) is listed in GetMessage()
// after Export, for every writer, in one form: "Warning: " and the text,
// one line per kind with the count of the others like it
// (io/plugins/kfbxreportlines.h); the FBX and Collada writers also add each
// line as it comes to the manager's user notification, when it has one
// (KZevUdeManager::AdoptUserNotification).
class KFbxExporter : public KFbxIO {
 public:
  static KFbxClassId& ClassId;
  static KFbxExporter* Create(KZevUdeManager* pManager, const char* pName);
  static KFbxPlug* CreateInstance(KZevUdeManager* pManager, const char* pName);
  KFbxClassId GetClassId() const override;

  // The registry's writer index used from the next Initialize on (no
  // check). Until one is set, each Initialize picks the writer of the file
  // name's extension.
  void SetFileFormat(int pFileFormat) {
    mFileFormat = pFileFormat;
    mFormatChosen = true;
  }
  // The format set, or the one the last Initialize picked (the native
  // writer before any).
  int GetFileFormat() const { return mFileFormat; }
  // Closes the writer, clears the message, stores the name and makes a
  // writer of the format: the one set with SetFileFormat, else the first
  // writer registered for the name's extension (ignoring case). False with
  // error 6 for an empty name, 4 "File not created: no writer for ..." when
  // no format was set and no writer takes the extension, 8 for a format
  // index outside the registry, 4 when the format makes no writer.
  bool Initialize(const char* pFileName) override;
  // Writes pScene to the file named at Initialize with pOptions (null: the
  // writer's own default options, destroyed afterwards): the writer's
  // FileCreate, Write and FileClose. The file named and the companion files
  // the writer makes are written all or nothing (KStagedFiles): after a
  // failure every file is as it was, after a success every file is new.
  // - A regular file is written to a temporary file beside it, readable by
  //   its owner alone while written, which then takes the old file's
  //   permission bits, owner and group and replaces it; a link is followed
  //   to the file it names, which is replaced, and stays a link.
  // - A file with other hard links, or one whose owner or group a new file
  //   could not keep (another user's file the caller may write), is written
  //   in place once its new content is complete, so that every name sees
  //   the new content and the owner keeps the file; it is never replaced by
  //   a file that only one of its names would show.
  // - A target that is not a regular file (a pipe, a terminal, a device)
  //   or names an open descriptor (/dev/stdout, /dev/fd/N, a link to one)
  //   is written directly, as the write goes; a binary FBX file, which
  //   needs seeks, cannot be written to a pipe or a terminal and fails with
  //   a text that says so.
  // The message becomes the writer's, with a line for each mesh whose
  // materials or textures are mapped to no polygon (ReportUnmappedMaterials).
  // On failure the error follows the writer's (not created 4, out of disk
  // space 5, options not set 10, embedding 11, else 7) with the writer's
  // text, the system's reason
  // included; 4 "File not created" with the system's reason when the files
  // cannot be put in place; 6 when no file name was given. The scene is the
  // caller's: the names of its objects are the same afterwards, whatever the
  // writer renamed for its format.
  bool Export(KFbxScene& pScene, KFbxStreamOptions* pOptions = nullptr);
  // Writes pScene into an open field file through an FBX 5 writer made for
  // the call. False with error 10 without options, 4 without a file, 5 when
  // the write fails. The scene's names are kept as by Export.
  bool ExportToFile(KFbxScene& pScene, KFbxStreamOptions* pOptions, KFbx* pFbx);

  // The writer, null when none (owned by the exporter).
  KFbxWriter* GetWriter() const { return mWriter; }
  // The files an Export to the file named at Initialize touches, as they
  // stand now: that file (KFbxCompanionFile::eReplaced), then what the
  // writer lists beside it (KFbxWriter::GetCompanionFiles: an OBJ file's
  // material library, an FBX file's project data folders, the folder
  // texture copies are made in). Empty before Initialize.
  KFbxCompanionFiles GetFilesTouched() const;
  // The system calls with which Export makes, flushes and places its files
  // (null, the default: the system's own); pCalls outlives the exporter's
  // exports. A program follows its commits with them (KFileCalls).
  void SetFileCalls(KFileCalls* pCalls) { mFileCalls = pCalls; }

 protected:
  KFbxExporter(KZevUdeManager* pManager, const char* pName);
  ~KFbxExporter() override;
  void Destruct(bool pRecursive, bool pDependents) override;

 private:
  void CloseWriter();
  void Reset();
  bool CreateWriter();
  // Maps the writer's last error onto the exporter's codes, with its text.
  void TakeWriterError();
  // pText, the error of an output file that could not be created ("File
  // not created: Permission denied"), with the file and its folder named
  // after its first ": " when all that follows is the system's text of a
  // refused permission (a read-only folder or file); else pText as it is.
  KString NamingTheFile(const char* pText) const;

  int mFileFormat;
  // Whether SetFileFormat chose the format.
  bool mFormatChosen;
  KFbxWriter* mWriter;
  KFileCalls* mFileCalls = nullptr;
};

}  // namespace zevude_2006_11_1

#endif
