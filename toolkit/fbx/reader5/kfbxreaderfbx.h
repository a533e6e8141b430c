#ifndef ZEVUDE_FBX_KFBXREADERFBX_H
#define ZEVUDE_FBX_KFBXREADERFBX_H

#include <vector>

#include "core/base/ksortedmap.h"
#include "core/base/kstring.h"
#include "fbx/reader/kfbxreaderfbxcommon.h"

namespace zevude_2006_11_1 {

class KFbxCamera;
class KFbxCameraSwitcher;
class KFbxMarker;
class KFbxMesh;
class KFbxNurb;
class KFbxPatch;
class KFbxObject;
class KFbxNode;
class KFCurveNode;

// Reads FBX field files of versions below 6.0 into a scene. Such a file has
// one of two layouts (the field file's FBX 5 layout flag tells which):
// - the FBX 5 layout (versions below 5.8, 5.8.0 without "Definitions"):
//   top-level "Model" fields, the hierarchy and links recorded by name, the
//   scene-wide settings as top-level fields;
// - the object layout (later 5.8 and 5.9 files): "Definitions", "Objects",
//   "Connections", and the settings inside a "Version5" block.
//
// The per-object readers (model bodies and attributes, geometry, materials,
// textures, videos, media, deformers, poses, gobos, constraints and
// characters) plug into ReadModel, ReadObject and the driver where their
// steps are marked; until they exist those objects are left out.
class KFbxReaderFbx : public KFbxReaderFbxCommon {
 public:
  // No field file, empty name maps, no camera resolution.
  KFbxReaderFbx(KZevUdeManager& pManager, KFbxImporter& pImporter);
  ~KFbxReaderFbx() override;

  // The file's read options (owned by the caller): from its "Summary", or
  // with pParseFile from a scan of its main section. See
  // KFbxReaderFbxCommon::ReadOptionsFromFile.
  KFbxStreamOptions* GetReadOptionsFromFile(KFbx* pFbx, bool pParseFile = true) override;
  // Reads the open file (or pFbx, a field file opened by someone else: no
  // password check, its object-name map kept as it was) into pScene, which
  // is emptied first. False with error 6 "Stream options not set" for
  // options that are not FBX reader options, 3 "File not opened" without a
  // file, the field file's error when the main section does not open, 5
  // "Wrong password" (the scene emptied), or when a take could not be read
  // (after every other step); what was read stays in the scene.
  bool ReadFromFile(KFbxScene& pScene, KFbxStreamOptions* pOptions, KFbx* pFbx) override;
  // The summary of the file with pOptions' scene information and take
  // descriptions; an opened file is never written to. False.
  virtual bool UpdateSummary(KFbxStreamOptions* pOptions);

  // Sets the field file's layout flag from its version: below 5.8 (and
  // 5.8.0 without a top-level "Definitions") the FBX 5 layout, else the
  // object layout. For 5.8.0 the main section must be open (pProbe clear)
  // or is opened and closed again for the test (pProbe set; when it does
  // not open the flag stays as it was).
  void DetectFbx5Layout(bool pProbe);

  // Scene-wide settings blocks, shared with the FBX 6 reader ----------------

  // Restores the light settings' defaults, then "AmbientRenderSettings",
  // "FogOptions" and "ShadowPlanes" of the current block. True.
  static bool ReadGlobalLightSettings(KFbx& pFbx, KFbxScene& pScene);
  // "AmbientLightColor" (four doubles); a block without it keeps the colour.
  static void ReadAmbientRenderSettings(KFbx& pFbx, KFbxScene& pScene);
  // "FlogEnable", "FogMode", "FogDensity", "FogStart", "FogEnd" and
  // "FogColor" (alpha 1); a block without the colour keeps it.
  static void ReadFogOptions(KFbx& pFbx, KFbxScene& pScene);
  // Removes every shadow plane, then reads up to "Count" "Plane" fields
  // (stopping at the first missing one), "UseShadow" and "ShadowIntensity".
  static void ReadShadowPlanes(KFbx& pFbx, KFbxScene& pScene);
  // "RendererSetting": "DefaultCamera" (absent: the current one) after its
  // type prefix, a producer camera by its own name, and
  // "DefaultViewingMode" (absent: the current one). No defaults restored.
  static void ReadRendererSetting(KFbx& pFbx, KFbxScene& pScene);
  // Inside a "Settings" block: "FrameRate" (or, when it is "0.0", the file
  // code "TimeMode"; neither keeps the mode), "TimeFormat", "SnapOnFrames"
  // (absent: current values), the "TimeMarker" blocks and, with markers,
  // "ReferenceTimeIndex".
  static void ReadTimeSettingsFields(KFbx& pFbx, KFbxScene& pScene);
  // "Camera Index" values of the scene's camera switcher numbered after its
  // own camera-name list (1, 2 ...) become positions (from 1) in the scene's
  // list of camera nodes; values outside 1 .. name count, and names no
  // camera node carries, keep their numbers.
  static void RemapCameraSwitcherIndices(KFbxScene& pScene);
  // "CameraId" and the "CameraIndexName" values (without name-space prefix)
  // of the current block into pSwitcher.
  static void ReadCameraSwitcher(KFbx& pFbx, KFbxCameraSwitcher& pSwitcher);
  // The top-level "Switcher" block into the attribute of the scene's
  // camera-switcher node.
  static void ReadSceneCameraSwitcher(KFbx& pFbx, KFbxScene& pScene);
  // "Model::" followed by a producer camera name (perspective, top, front,
  // back, right, left) or "Camera Switcher" gives that name alone; any other
  // text comes back unchanged.
  static KString GetProducerCameraName(const char* pName);

  // Model fields both FBX readers share, read from the current block.
  // The node visible unless "Hidden" is "True" (any letter case); the
  // shading mode from the "Shading" letter ('W' 1, 'F' 2, 'Y' 3, 'T' 4,
  // 'U' 5; anything else or none 0).
  static void ReadHiddenAndShading(KFbx& pFbx, KFbxNode& pNode);
  // "Culling": "CullingOnCCW" 1, "CullingOnCW" 2, anything else 0.
  static void ReadCulling(KFbx& pFbx, KFbxNode& pNode);
  // "MultiLayer" (absent: on) and "MultiTake" (absent: 0).
  static void ReadMultiLayerAndMultiTake(KFbx& pFbx, KFbxNode& pNode);
  // Flattens animation layers and time warps of a take's curve tree while it
  // is read: a node with layers is resampled, a curve under an inherited
  // time warp gets the warp baked in; the flattened nodes then go through
  // the rotation filter and the constant-key reduction.
  static void MergeLayersAndTimeWarps(KFCurveNode* pNode, KFCurveNode* pTimeWarp);

  // The model read under pName, or null.
  KFbxNode* FindModelByName(const char* pName);

 protected:
  void DetectLayout(bool pProbe) override;
  // The FBX 5 scan: besides the shared counts, "CHARACTER", "ACTOR", the
  // constraints of "Constraints" groups, the "Clip" videos of "Media" and
  // the scene information of "SceneGenericPersistence".
  void ReadContentInformation() override;
  // "TimeWarps", the thumbnail and the "Model", "GenericNode", "Texture",
  // "Material" and "Constraint" channel blocks of a "Take" block.
  bool ReadTakeContent(IFbxObject& pFbx, KFbxScene& pScene, KFbxTakeInfo& pTakeInfo) override;

 private:
  bool IsFbx5Layout() const;
  void ClearMaps();

  // Objects and references.
  bool ReadDefinitions();
  bool ReadObjects(KFbxScene& pScene);
  bool ReadObject(KFbxScene& pScene, const char* pType, const char* pSubType, const char* pName,
                  const char* pFullName);
  bool ReadModelList(KFbxScene& pScene);
  bool ReadModel(KFbxNode& pNode);
  void ReadTargets(KFbxNode& pNode);
  void ReadModelChildren(KFbxNode& pNode);
  void ReadNodeAttribute(KFbxNode& pNode);
  bool ReadNodeProperties(KFbxNode& pNode);
  // Object layout: the "Properties" block (version 100 or more) of the
  // current block onto pObject's properties, then those of its first
  // connected node attribute; animatable properties and fields of other
  // types are skipped. True.
  bool ReadObjectProperties(KFbxObject& pObject);
  // FBX 5 layout: "Limits" into the node's limit set, "Pivots" into its two
  // pivot sets.
  void ReadLimits(KFbxNode& pNode);
  void ReadPivots(KFbxNode& pNode);
  // FBX 5 layout: each "UserProperty" block as a user-defined, animatable
  // property of pNode (reused when one of that name exists).
  void ReadUserProperties(KFbxNode& pNode);
  // The marker fields of the model block; pMarker is attached to pNode.
  void ReadMarker(KFbxNode& pNode, KFbxMarker& pMarker);
  // FBX 5 layout: property values from the default values of the current
  // take's channels named like them; "Lcl Translation", "Lcl Rotation" and
  // "Lcl Scaling" from the "Transform" channel's "T", "R" and "S".
  void SetPropertiesFromChannels(KFbxNode& pNode);
  // The mesh fields of a model block: control points, polygons, and in
  // the FBX 5 layout normals and polygon groups. True.
  bool ReadMesh(KFbxMesh& pMesh);
  // FBX 5 layout mesh blocks: "VertexColorInfo" into layer 0's vertex
  // colours (false, the colours dropped, when their counts or indices do
  // not fit the mesh); "MaterialAssignation" and "Materials" into layer 0's
  // materials (removed when they index a material list the mesh lacks);
  // the grid description fields.
  bool ReadVertexColorInfo(KFbxMesh& pMesh);
  void ReadMaterialAssignation(KFbxMesh& pMesh);
  void ReadMeshGridInfo(KFbxMesh& pMesh);
  // The camera fields of the current block (the FBX 5 layout's all, the
  // object layout's position, up vector, interest, info and audio flags,
  // audio colour and ortho zoom); a background file name goes to the
  // camera background map. True.
  bool ReadCamera(KFbxCamera& pCamera);
  // The NURB fields of the current block. The grid is sized only when the
  // orders and "Dimensions" fit the "Points" given (else error 0 "File is
  // corrupted" naming the field, and false). A form, point, weight,
  // multiplicity or knot problem sets the field file's error 9 or 10 with
  // its own text and gives false; reading goes on.
  bool ReadNurb(KFbxNurb& pNurb);
  // The patch fields of the current block; false (error 0) only for
  // "Dimensions" the "Points" cannot fill.
  bool ReadPatch(KFbxPatch& pPatch);
  bool ResolveReferences(KFbxNode& pRoot);
  bool BuildNodeHierarchy(KFbxNode& pRoot);
  bool ResolveClusterLinks(KFbxNode& pRoot, KFbxNode& pNode);
  bool ResolveLookAtTargets(KFbxNode& pRoot);
  bool ResolveUpVectorTargets(KFbxNode& pRoot);
  void ResolveTargets(KSortedStringMap& pMap, KFbxNode& pRoot, bool pLookAt);
  bool ResolveCameraBackgroundTextures(KFbxScene& pScene);
  void ReadProducerCamerasAndSwitchers(KFbxScene& pScene);
  bool ReadConnections();
  void ReadSceneGenericPersistence(KFbxScene& pScene);
  void ReadSceneGenericPersistenceInfo();

  // Settings.
  void ReadRendererAndTimeSettings(KFbxScene& pScene);
  void ReadTimeSettings(KFbxScene& pScene);


  // Name maps, byte-wise ordered: model name -> node, look-at and
  // up-vector target name -> the node naming it, background texture name
  // -> the camera naming it.
  KSortedStringMap mModels;
  KSortedStringMap mLookAtTargets;
  KSortedStringMap mUpVectorTargets;
  KSortedStringMap mCameraBackgrounds;
  // "Definitions", first occurrences in file order.
  std::vector<KString> mTypeNames;
};

// The index of the first string of pArray equal to pName (byte-wise), -1
// when none (null entries never match; a null name matches nothing).
int FindStringInArray(const char* pName, const std::vector<KString*>& pArray);

// Two texts, the first made from a C string (null reads as ""), the second
// empty.
struct KStringPair {
  explicit KStringPair(const char* pFirst) : mFirst(pFirst ? pFirst : "") {}
  KString mFirst;
  KString mSecond;
};

}  // namespace zevude_2006_11_1

#endif
