#ifndef ZEVUDE_COLLADA_KFBXREADERCOLLADA_H
#define ZEVUDE_COLLADA_KFBXREADERCOLLADA_H

#include <cstdio>

#include "core/base/kstring.h"
#include "io/plugins/kfbxreader.h"

namespace zevude_2006_11_1 {

class KFbxImporter;
class KFbxReaderColladaImpl;

// The reader of Collada 1.4 documents (".dae"). FileOpen marks the file as
// open; Read parses the whole document and fills the caller's scene with the
// node hierarchy of the instantiated visual scene, its meshes, materials and
// textures. Every problem is reported as an "ERROR: " or "Warning: " line of
// the reader's message (GetMessage, which the importer hands on as its own:
// the lines of the last Read) and as a detail of entry 6 of the manager's
// user notification (when the manager has one).
class KFbxReaderCollada : public KFbxReader {
 public:
  explicit KFbxReaderCollada(KZevUdeManager& pManager);
  ~KFbxReaderCollada() override;

  // Closes an open file first; error 3 "File not opened: " with the
  // system's reason ("No such file or directory", "Is a directory" ...) and
  // false when pFileName cannot be opened for reading.
  bool FileOpen(const char* pFileName) override;
  // Error 3 and false without an open file.
  bool FileClose() override;
  bool IsFileOpen() override;
  // A new KFbxStreamOptionsColladaReader (owned by the caller) reporting start
  // 0, frame count 0 and the global frame rate; error 3 and null without an
  // open file.
  KFbxStreamOptions* GetReadOptions(bool pParseFile = true) override;
  // Reads the document named by FileOpen into pScene. Error 6 without
  // options; error 0 "Unable to parse xml/dae file\n" followed by the first
  // error reported when the document does not parse or cannot be imported
  // (what was put in the scene stays). Either way, of what the read made
  // only what pScene now holds stays in the manager. A document with
  // animation (keys, or an animation clip) is read into one take, which
  // becomes current; a document without brings no take.
  bool Read(KFbxScene& pScene, KFbxStreamOptions* pOptions) override;

  // The name FileOpen was given; empty after FileClose.
  const KString& GetFileName() const { return mFileName; }

 private:
  // The names of a read document's objects: repeated ones made unique, the
  // exactly kept ones put back.
  void FinishNames(KFbxScene& pScene);

  KString mFileName;
  FILE* mFile;
  KFbxReaderColladaImpl* mImpl;
};

// The registry's create callback: a new Collada reader for pManager (the
// importer and sub-format are not used); null when memory runs out.
KFbxReader* CreateColladaReader(KZevUdeManager& pManager, KFbxImporter& pImporter, int pSubFormat);

}  // namespace zevude_2006_11_1

#endif
