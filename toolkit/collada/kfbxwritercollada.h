#ifndef ZEVUDE_COLLADA_KFBXWRITERCOLLADA_H
#define ZEVUDE_COLLADA_KFBXWRITERCOLLADA_H

#include <cstdio>

#include "core/base/kstring.h"
#include "io/plugins/kfbxwriter.h"

namespace zevude_2006_11_1 {

class KFbxExporter;
class KFbxWriterColladaImpl;

// The writer of Collada 1.4 documents (".dae"). FileCreate creates the file
// and keeps its name; Write builds the whole document in memory from the
// scene (nodes and transforms, cameras, lights, meshes, materials, textures,
// skins, morphs and the current take's animation) and saves it under that
// name in one piece. Every problem is reported as an "ERROR: " or
// "Warning: " line of the writer's message (GetMessage, which the exporter
// hands on as its own: the lines of the last Write) and as a detail of entry
// 6 of the manager's user notification (when the manager has one).
// The names the document's ids are made from are the write's own: the
// scene's objects keep theirs throughout (PreprocessScene alone gives them
// to the objects, for a caller that asks for it). Cameras and lights keep their
// rotations: the turn to Collada's view direction is written as a rotation of
// its own. With "SINGLE MATRIX" every placement is the matrix the node's
// global matrices give (pivots included) and every animation sampled
// matrices, so nothing is baked into the caller's scene. NURBs and patches
// (and, triangulating, meshes) are written as meshes made for the document,
// never in the caller's scene.
class KFbxWriterCollada : public KFbxWriter {
 public:
  explicit KFbxWriterCollada(KZevUdeManager& pManager);
  ~KFbxWriterCollada() override;

  // Closes an open file first; creates the file (its folder must exist).
  // Error 1 "File not opened" with the system's reason, empty file name and
  // false when it cannot be created.
  bool FileCreate(const char* pFileName) override;
  // Closes the file; true unless closing failed.
  bool FileClose() override;
  bool IsFileOpen() override;
  // A new KFbxStreamOptionsColladaWriter (owned by the caller).
  KFbxStreamOptions* GetWriteOptions() override;
  // Writes pScene under the name FileCreate was given. Error 4 and false
  // without options or with options of another class; error 3 "Out of disk
  // space" and false when the document cannot be saved. Success or not, the
  // cameras and lights keep the post-rotations they came with.
  bool Write(KFbxScene& pScene, KFbxStreamOptions* pOptions) override;
  // Renames the scene's objects as the document names them; true.
  bool PreprocessScene(KFbxScene& pScene) override;
  // Nothing; false.
  bool PostprocessScene(KFbxScene& pScene) override;

  // The cleaned name FileCreate was given; empty when no file is open.
  const KString& GetFileName() const { return mFileName; }

 private:
  FILE* mFile;
  KString mFileName;
  KFbxWriterColladaImpl* mImpl;
};

// The registry's create callback: a new Collada writer for pManager (the
// exporter and sub-format are not used); null when memory runs out.
KFbxWriter* CreateColladaWriter(KZevUdeManager& pManager, KFbxExporter& pExporter, int pSubFormat);

}  // namespace zevude_2006_11_1

#endif
