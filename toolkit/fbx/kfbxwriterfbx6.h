#ifndef ZEVUDE_FBX_KFBXWRITERFBX6_H
#define ZEVUDE_FBX_KFBXWRITERFBX6_H

#include <map>

#include "core/base/kstring.h"
#include "io/kfbxwriter.h"

namespace zevude_2006_11_1 {

class IFbxObject;
class KFbx;
class KFbxExporter;
class KFbxGeometry;
class KFbxLayerElement;
class KFbxNode;
class KFbxObject;
class KFbxPlug;
class KFbxScene;
class KFbxStreamOptions;
class KFbxStreamOptionsFbxWriter;
class KFbxSurfaceMaterial;
class KFbxTexture;
class KFbxVideo;

// Writes a scene as an FBX 6 file (version 6100): ASCII (file mode 0), binary
// (1, the default) or binary and enciphered (2). The main section holds, in
// order, "Definitions", "Objects", the password field (binary files with a
// password), "Relations", "Connections", "Takes" and "Version5"; binary files
// then get a "Summary" extension section.
class KFbxWriterFbx6 : public KFbxWriter {
 public:
  KFbxWriterFbx6(KZevUdeManager& pManager, KFbxExporter& pExporter);
  // Closes a file still open.
  ~KFbxWriterFbx6() override;

  // Creates pFileName (joined to the current directory) as a new project
  // file of the file mode. False with writer error 0, 2 ("File not created")
  // or 5 and the field file's error text when it cannot.
  bool FileCreate(const char* pFileName) override;
  // Finishes and closes the file; the field file object goes in every case.
  // Without a file: error 1 "File not opened", false.
  bool FileClose() override;
  bool IsFileOpen() override;
  // A new KFbxStreamOptionsFbxWriter owned by the caller (null when it cannot
  // be made).
  KFbxStreamOptions* GetWriteOptions() override;
  // PreprocessScene, WriteToFile into the writer's own file, then
  // PostprocessScene. The names PreprocessScene gives for the file are put
  // back afterwards, so the caller's scene reads as before.
  bool Write(KFbxScene& pScene, KFbxStreamOptions* pOptions) override;
  // Names unnamed node attributes, deformers and sub-deformers for the file
  // and appends "_" and an index to the others; then the conversions of the
  // target version. True only for a known target version.
  bool PreprocessScene(KFbxScene& pScene) override;
  // True for the FBX 6 target versions; changes nothing.
  bool PostprocessScene(KFbxScene& pScene) override;
  // Writes the sections into pFbx, or into the writer's own file when pFbx is
  // null (which then also closes the main section and appends the summary).
  // Options of the motion-writer class write with default FBX options and
  // "ANIMATION" on; other options or none: error 4, false.
  bool WriteToFile(KFbxScene& pScene, KFbxStreamOptions* pOptions, KFbx* pFbx) override;

  // 0 ASCII, 1 binary, 2 binary enciphered.
  void SetFileMode(int pMode) { mFileMode = pMode; }
  int GetFileMode() const { return mFileMode; }

  // Appends the "Summary" extension section; false (nothing written) when the
  // file refuses a new section (ASCII files).
  bool WriteSummarySection(KFbxScene& pScene, int pMediaCount);
  // The password field when "PASSWORD ENABLE" is on and "PASSWORD" not empty.
  void WritePassword();

  // The sections, on the current field file and options.
  void WriteDefinitions(KFbxScene& pScene);
  void WriteObjects(KFbxScene& pScene);
  bool WriteModels(KFbxScene& pScene, bool pIncludeRoot);
  bool WriteModel(KFbxNode& pNode);
  bool WriteModelContent(KFbxNode& pNode);
  void WriteRelations(KFbxScene& pScene);
  void WriteConnections(KFbxScene& pScene);
  void WriteObjectConnections(KFbxObject& pObject, bool pRecurse);
  bool WriteConnection(KFbxPlug* pSource, KFbxPlug* pDestination);
  bool WriteTakes(KFbxScene& pScene);
  // "Properties60" with every property of pObject, then those of its first
  // node attribute. Unset limits of user-defined animatable numbers are
  // written as the value; the object is not changed.
  bool WriteObjectProperties(KFbxObject& pObject);
  // The node's pivots and limits refreshed from its properties, then
  // WriteObjectProperties.
  bool WriteModelProperties(KFbxNode& pNode);
  // Materials (header, body, close), with the compatibility values of the
  // older layout in their property lists; the material reads as before.
  void WriteMaterials(KFbxScene& pScene);
  void WriteMaterial(KFbxSurfaceMaterial& pMaterial);
  // Textures, each a whole block.
  void WriteTextures(KFbxScene& pScene);
  void WriteTexture(KFbxTexture& pTexture);
  // Videos (header, body, close); the body writes the names as they are.
  void WriteVideos(KFbxScene& pScene);
  bool WriteVideo(KFbxVideo& pVideo);
  // "GeometryVersion", the element blocks (a mesh's normals and UVs; the
  // materials of every geometry) and the layers naming them.
  bool WriteGeometry(KFbxGeometry& pGeometry);
  // One "Layer" per layer holding an element, numbered from 0 as written;
  // each element's typed index from pTypedIndices (0 when it has no block).
  void WriteLayers(KFbxGeometry& pGeometry,
                   const std::map<const KFbxLayerElement*, int>& pTypedIndices);
  // The "Relations" entries of materials ("MATERIAL"), textures ("TEXTURE")
  // and videos ("MEDIA").
  void WriteSurfaceRelations(KFbxScene& pScene);
  void WriteGlobalSettings(KFbxScene& pScene);
  // Inside "Version5": the ambient light, the time settings (no "TimeMode",
  // no markers) and the renderer's default camera. Fog and shadow planes are
  // not written yet.
  void WriteVersion5Settings(KFbxScene& pScene);

  // The current field file (null outside a write or an open file).
  KFbx* GetFieldFile() const { return mCurrent; }

 private:
  bool GetOption(const char* pKey) const;
  void WriteSectionComments(const char* pTitle);
  void WriteModelHeader(KFbxNode& pNode);
  void WriteModelRelation(KFbxNode& pNode);
  void WriteNodeAttribute(KFbxNode& pNode);
  void WriteMesh(KFbxNode& pNode);
  void WriteTypeFlags(const KFbxObject& pObject);
  bool CheckSection(bool& pResult);
  void ReportProgressStep(const char* pText);

  IFbxObject* mFbx;
  KFbx* mCurrent;
  KFbxExporter& mExporter;
  KFbxStreamOptionsFbxWriter* mOptions;
  int mFileMode;
  int mProgressCounter;
  int mProgressTotal;
};

// The FBX writer factory of the format registry: sub-formats 0 to 2 (binary,
// ASCII, enciphered) make an FBX 6 writer with file mode 1, 0 or 2; others
// null. The writer belongs to the caller.
KFbxWriter* CreateFbxWriter(KZevUdeManager& pManager, KFbxExporter& pExporter, int pSubFormat);

// Installs CreateFbxWriter as the registry's FBX writer factory.
void RegisterFbxWriterSubsystem();

}  // namespace zevude_2006_11_1

#endif
