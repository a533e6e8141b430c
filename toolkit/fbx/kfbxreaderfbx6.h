#ifndef ZEVUDE_FBX_KFBXREADERFBX6_H
#define ZEVUDE_FBX_KFBXREADERFBX6_H

#include <vector>

#include "core/base/ksortedmap.h"
#include "core/base/kstring.h"
#include "fbx/kfbxreaderfbxcommon.h"

namespace zevude_2006_11_1 {

class KFbx;
class KFbxCamera;
class KFbxCameraSwitcher;
class KFbxCharacterLink;
class KFbxGeometryBase;
class KFbxLight;
class KFbxMarker;
class KFbxNull;
class KFbxScene;
class KFbxSkin;
class KFbxLayerContainer;
class KFbxMesh;
class KFbxNode;
class KFbxObject;
class KFbxSurfaceMaterial;
class KFbxTexture;
class KFbxVideo;

// Reads FBX field files of major version 6 (binary or ASCII, object layout:
// "Definitions", "Objects", "Connections" ...) into a scene.
//
// Every value that indexes something is checked: a polygon vertex outside
// the control points, an index array entry outside its direct array, a
// material or texture index outside the node's connected materials or
// textures (-1 is "none"), a "Layer" number out of reach or a "TypedIndex"
// below 0 fails the read with error 0 "File is corrupted" and a detail
// naming the object and the field. Damaged blocks the field file skips are
// named in the reader's message while the rest of the file reads.
class KFbxReaderFbx6 : public KFbxReaderFbxCommon {
 public:
  KFbxReaderFbx6(KZevUdeManager& pManager, KFbxImporter& pImporter);
  ~KFbxReaderFbx6() override;

  // A new reader option set (owned by the caller) describing the file:
  // "PASSWORD ENABLE", "MODEL COUNT", "DEVICE COUNT" and "TEMPLATE" from a
  // scan of the main section of pFbx (or of the reader's own file). Without
  // pParseFile, a file whose sections are all closed gives null (no stored
  // summary is read). Null with error 3 "File not opened" without a field
  // file, or with the field file's error when the main section does not
  // open.
  KFbxStreamOptions* GetReadOptionsFromFile(KFbx* pFbx, bool pParseFile = true) override;
  // Reads the open file (or pFbx, a field file opened by someone else, whose
  // section is already open) into pScene, which is emptied first. False with
  // error 6 "Stream options not set" for options that are not FBX reader
  // options, 3 "File not opened" without a file, 5 "Wrong password" (the
  // scene emptied) or 0 "File is corrupted" with a detail; what was read
  // before a failure stays in the scene.
  bool ReadFromFile(KFbxScene& pScene, KFbxStreamOptions* pOptions, KFbx* pFbx) override;
  // False: the FBX 6 reader keeps no summary of its own.
  bool UpdateSummary(KFbxStreamOptions* pOptions);

  // "Model::" + a producer-camera or camera-switcher name gives the name
  // without the prefix; any other name comes back unchanged.
  static KString GetProducerCameraName(const char* pName);

  // Texts of the element blocks: mapping, reference and blend modes (0 for
  // any text not listed, compared exactly).
  static int GetMappingModeFromName(const char* pName);
  static int GetReferenceModeFromName(const char* pName);
  static int GetBlendModeFromName(const char* pName);

  // Connections from pSource to a node go to the node's first attribute for
  // deformers, weighted maps and textures of a light; pDestination then
  // names the attribute (null when the node has none). Whether a
  // destination remains.
  static bool RedirectToNodeAttribute(KFbxObject* pSource, KFbxObject*& pDestination);

  // Section copies are never kept: nothing in the toolkit asks for them.
  bool KeepSectionCopy(KFbxObject* pObject, const char* pPropertyName,
                       const char* const* pLeaveOut, const char* pBlockName);

 private:
  struct Elements;

  bool ReadDefinitions();
  bool ReadObjects(KFbxScene& pScene);
  bool ReadObject(KFbxScene& pScene, const char* pType, const char* pSubType, const char* pName,
                  const char* pFullName);
  // An object of a type without reader of its own: an object of the class
  // registered for (pType, pSubType), a take-node container class named
  // pType + "_" + pSubType made on first use, with its property list.
  bool ReadGenericObject(KFbxScene& pScene, const char* pType, const char* pSubType,
                         const char* pName, const char* pFullName);
  void ReadSkin(KFbxSkin& pSkin);
  bool ReadConnections(KFbxScene& pScene);
  bool ReadRelations(KFbxScene& pScene);
  // Producer cameras into the camera settings and the last camera-switcher
  // model (in node-map order) as the scene's camera-switcher node.
  void ReadCamerasAndSwitchers(KFbxScene& pScene);
  void ReadHierarchyView(KFbxScene& pScene);
  // Material and texture indices of the geometry layers checked against
  // their node's lists, then the scene's passes after reading.
  bool CheckNodeIndices(KFbxScene& pScene);
  bool BakeScene(KFbxScene& pScene);
  // Every trimmed surface of the scene rebuilds its regions.
  void RebuildTrimSurfaceRegions(KFbxScene& pScene);
  // FBX 6 files name their media through videos: no name changes.
  void ResolveMediaFileNames() {}
  // A data problem the field file recorded since the last note goes to the
  // message, with pObject (the object being read; may be null).
  void NoteFieldFileError(const char* pObject);
  void Register(KFbxScene& pScene, KFbxObject* pObject, const char* pFullName);

  // The "Properties60" block of the current object block onto pObject (for
  // a node, properties found on its attribute are set there). False when the
  // block has no "Properties60" field.
  bool ReadObjectProperties(KFbxObject& pObject);

  bool ReadModel(KFbxNode& pNode, const char* pType);
  bool ReadNodeAttribute(KFbxNode& pNode, const char* pType);
  // A marker attached to its node: "Properties" (or older colour channels)
  // and, for an IK effector, the reach defaults and properties. True.
  bool ReadMarker(KFbxMarker& pMarker);
  // The camera fields of a model block. True.
  bool ReadCamera(KFbxCamera& pCamera);

  bool ReadMesh(KFbxMesh& pMesh, const char* pName);
  bool ReadMeshVertices(KFbxGeometryBase& pGeometry);
  bool ReadMeshPolygons(KFbxMesh& pMesh, const char* pName);
  void ReadMeshEdges(KFbxMesh& pMesh);
  bool ReadLayers(KFbxLayerContainer& pGeometry, const char* pName);
  bool ReadElementLists(Elements& pElements, const char* pName);
  bool AssignLayers(KFbxLayerContainer& pGeometry, Elements& pElements, const char* pName);

  bool ReadMaterial(KFbxScene& pScene, const char* pSubType, const char* pName,
                    const char* pFullName);
  bool ReadTexture(KFbxTexture& pTexture);
  bool ReadVideo(KFbxVideo& pVideo);
  // The extracted media file pFileName, TIFF bytes of an image of another
  // format, read (and removed) and handed to the manager's image converters,
  // or written as a ".tif" file when there are none; pRelativeName empties
  // when the name changes. Nothing when the TIFF read fails.
  void ConvertExtractedMedia(KFbxVideo& pVideo, KString& pFileName, KString& pRelativeName);

  std::vector<KString> mTypeNames;  // "Definitions", first occurrences in file order
  KSortedStringMap mNodeMap;        // models by name, byte-wise order; emptied by each read
  KString mCorruptObject;           // full name of the object being read
  int mFileErrorId = -1;            // the field file's error at the last note
  KString mFileErrorText;
};

// Attribute blocks both FBX readers share (the current block is the model's).
// "Properties" with "Size" sets the null's size.
void ReadNullProperties(KFbx& pFbx, KFbxNull& pNull);
// "LightTypeVersion" above 201: "Color", "Intensity", "ConeAngle", "Fog";
// then "LightType" and "CastLight".
void ReadLight(KFbx& pFbx, KFbxLight& pLight);
// "CameraId" and the "CameraIndexName" list (names after their prefix).
void ReadCameraSwitcher(KFbx& pFbx, KFbxCameraSwitcher& pSwitcher);
// The top-level "Switcher" block into the switcher of the scene's
// camera-switcher node.
void ReadSceneCameraSwitcher(KFbx& pFbx, KFbxScene& pScene);

// The "ROTATIONSPACE" block of a character link: without it the link's
// rotation-space flag is cleared; otherwise the flag is set and "PRE",
// "POST" (absent: unchanged), "AXISLEN", "ORDER", the six limit enable
// fields and "MIN", "MAX" (absent: zero) are read.
void ReadRotationSpace(KFbx& pFbx, KFbxCharacterLink& pLink);

// The FBX registry's reader factory: for the importer's file, an FBX 5
// reader when it opens as a major version below 6, an FBX 6 reader for 6 or
// more, null when it does not open; an FBX 6 reader without a file name.
KFbxReader* CreateFbxReader(KZevUdeManager& pManager, KFbxImporter& pImporter, int pSubFormat);

}  // namespace zevude_2006_11_1

#endif
