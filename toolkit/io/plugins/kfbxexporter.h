#ifndef ZEVUDE_IO_KFBXEXPORTER_H
#define ZEVUDE_IO_KFBXEXPORTER_H

#include "core/base/kstring.h"
#include "io/plugins/kfbxio.h"

namespace zevude_2006_11_1 {

class KFbx;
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
class KFbxExporter : public KFbxIO {
 public:
  static KFbxClassId& ClassId;
  static KFbxExporter* Create(KZevUdeManager* pManager, const char* pName);
  static KFbxPlug* CreateInstance(KZevUdeManager* pManager, const char* pName);
  KFbxClassId GetClassId() const override;

  // The registry's writer index used for the next file (no check).
  void SetFileFormat(int pFileFormat) { mFileFormat = pFileFormat; }
  int GetFileFormat() const { return mFileFormat; }
  // Closes the writer, clears the message, stores the name and makes a
  // writer of the current format. False with error 6 for an empty name, 8
  // for a format index outside the registry, 4 when the format makes no
  // writer.
  bool Initialize(const char* pFileName) override;
  // Writes pScene to the file named at Initialize with pOptions (null: the
  // writer's own default options, destroyed afterwards): the writer's
  // FileCreate, Write and FileClose. The message becomes the writer's. On
  // failure the error follows the writer's (not created 4, out of disk space
  // 5, options not set 10, embedding 11, else 7) with the writer's text; 6
  // when no file name was given. The names of the scene's objects are the
  // same afterwards, whatever the writer renamed for its format.
  bool Export(KFbxScene& pScene, KFbxStreamOptions* pOptions = nullptr);
  // Writes pScene into an open field file through an FBX 5 writer made for
  // the call. False with error 10 without options, 4 without a file, 5 when
  // the write fails. The scene's names are kept as by Export.
  bool ExportToFile(KFbxScene& pScene, KFbxStreamOptions* pOptions, KFbx* pFbx);

  // The writer, null when none (owned by the exporter).
  KFbxWriter* GetWriter() const { return mWriter; }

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

  int mFileFormat;
  KFbxWriter* mWriter;
};

}  // namespace zevude_2006_11_1

#endif
