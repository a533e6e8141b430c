#ifndef ZEVUDE_FBX_KFBXREADERFBX_H
#define ZEVUDE_FBX_KFBXREADERFBX_H

#include <vector>

#include "core/base/ksortedmap.h"
#include "core/base/kstring.h"
#include "fbx/reader/kfbxreaderfbxcommon.h"

namespace zevude_2006_11_1 {

class KFbxCamera;
class KFbxCameraSwitcher;
class KFbxCharacter;
class KFbxCharacterParameters;
class KFbxCluster;
class KFbxConstraint;
class KFbxControlSet;
class KFbxGenericNode;
class KFbxGlobalCameraSettings;
class KFbxGeometry;
class KFbxGeometryBase;
class KFbxLayerContainer;
class KFbxMarker;
class KFbxSkin;
class KFbxSurfaceLambert;
class KFbxTexture;
class KFbxVideo;
struct KFbxGoboRecord;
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
// What the readers cannot use is skipped, as the file format's rules say,
// and never indexed outside its tables; data no rule fits fails the read
// with error 0 "File is corrupted" naming the object and the field: a
// cluster whose control-point index names no control point of a geometry it
// deforms ("Indexes"), and a model's geometry holding an index outside the
// list it indexes or a count its data cannot fill (the read stops at that
// model; the models before it stay in the scene).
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
  // "Wrong password" (the scene emptied), 0 "File is corrupted" for data no
  // rule fits (see above; the steps after the models are skipped), or when a
  // take could not be read (after every other step); what was read stays in
  // the scene.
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
  // The top-level "Switcher" block, which holds the model fields of the
  // scene's camera-switcher node: its visibility (ReadHidden) and its
  // attribute.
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
  // The visibility part of ReadHiddenAndShading.
  static void ReadHidden(KFbx& pFbx, KFbxNode& pNode);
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

  // Inside a "LayerTextureInfo" block of the field file: layer pLayer of
  // pGeometry gets a diffuse texture element (index to direct) whose
  // mapping, blend mode and textures (from the texture list of the model
  // being read) the block gives, and, with a "UVMode", a new diffuse UV
  // element. False for a mode the geometry cannot take (the mapping left
  // none) or a UV index outside the UVs (stored as 0; with no UVs none is
  // stored); false with error 0 naming the model for a by-polygon
  // "TextureId" outside a texture list that is not empty, or a "UVCount"
  // beyond the "UV" values. A missing layer gives false.
  bool ReadLayerTextureInfo(KFbxGeometry& pGeometry, int pLayer);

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
  // One model block into pNode. pSubType (may be null) is the model's type
  // in the object layout's "Objects" header.
  bool ReadModel(KFbxNode& pNode, const char* pSubType = nullptr);
  void ReadTargets(KFbxNode& pNode);
  void ReadModelChildren(KFbxNode& pNode);
  // The attribute "Type" names (none: a mesh). In the object layout a block
  // without "Type" whose header type pSubType names an attribute kind other
  // than a mesh gets that kind: the object layout's own writers give the
  // kind only there.
  void ReadNodeAttribute(KFbxNode& pNode, const char* pSubType);
  bool ReadNodeProperties(KFbxNode& pNode);
  // Object layout: the "Properties" block (version 100 or more) of the
  // current block onto pObject's properties, then those of its first
  // connected node attribute; animatable properties and fields of other
  // types are skipped. A block without "Properties" has its "Properties60"
  // list read instead (entries found on pObject, else on that attribute,
  // else made on pObject). True.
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
  // FBX 5 layout, default take: the values of channels that hold no more
  // than pNode's waiting tree would (ReadWaitingTreeChannels), T, R, S
  // (X, Y, Z each) then visibility.
  static constexpr int kWaitingTreeChannelValues = 10;
  // Whether pNode's default take (its current one) still waits for its tree
  // and may go on waiting while its channels are read: no attribute of its
  // own reads channels, and no property but "Visibility" names a channel.
  static bool CanKeepDefaultTakePending(KFbxNode& pNode);
  // The "Channel" fields of the current block when they are exactly those of
  // a waiting tree: "Transform" ("T", "R", "S", layer types 1, 2, 3, each
  // with "X", "Y", "Z") and "Visibility", each curve only its "Default" and
  // its usual colour. True with the defaults (as curves keep them) in
  // pValues and the fields read; false with the fields left unread.
  static bool ReadWaitingTreeChannels(KFbx& pFbx, double pValues[kWaitingTreeChannelValues]);
  // What SetPropertiesFromChannels gives pNode's properties from such
  // channels holding pValues; the waiting tree keeps waiting.
  static void SetPropertiesFromWaitingTreeChannels(KFbxNode& pNode,
                                             const double pValues[kWaitingTreeChannelValues]);
  // The mesh fields of a model block: control points and polygons, then in
  // the object layout the layer blocks, links and shapes, in the FBX 5
  // layout normals, polygon groups, colours, the geometry links, materials,
  // textures, UVs, the grid description and (geometry version 123 or less)
  // the completed texture arrays. False (error 0 naming the model and the
  // field) for data no rule fits: a corner outside the control points, an
  // index outside the list it indexes, a count the data cannot fill.
  bool ReadMesh(KFbxMesh& pMesh);
  // "Normals" (three doubles each) as the geometry's normals. True.
  bool ReadNormals(KFbxGeometryBase& pGeometry);
  // "PolygonGroup", read before the polygons are built so that each takes
  // its group as it begins: with one value per polygon of
  // "PolygonVertexIndex", pGroups the values and layer 0's polygon-group
  // element (made when missing) by polygon, index, holding them; otherwise
  // pGroups empty (each polygon then takes group 0). True.
  bool ReadPolygonGroups(KFbxMesh& pMesh, std::vector<int>& pGroups);
  // "VertexColorInfo" into layer 0's vertex colours (false, the colours
  // dropped, when their counts or indices do not fit the mesh).
  bool ReadVertexColorInfo(KFbxMesh& pMesh);
  // "MaterialAssignation" sets layer 0's material mapping ("ByVertice",
  // "ByPolygon", "AllSame"); with textures in the model texture list,
  // "TextureMode" ("ByPolygon", "ByModel") its diffuse texture mapping. True.
  bool ReadMaterialAndTextureAssignation(KFbxMesh& pMesh);
  // "Materials" as layer 0's material indices; the element is removed when
  // it indexes a material list the mesh lacks. False (error 0) for an index
  // outside the list.
  bool ReadMaterialIndices(KFbxMesh& pMesh);
  // "TextureId" appended to layer 0's diffuse texture indices, or without
  // it the last texture's position. True.
  bool ReadTextureIds(KFbxMesh& pMesh);
  // The grid description fields. True.
  bool ReadMeshGridInfo(KFbxMesh& pMesh);
  // The diffuse UVs of layer 0: their mapping ("MappingInformationType", or
  // "UVType" and "TextureType"), the UVs ("TextureUV" or "TexturePUV") and
  // by polygon vertex their indices ("TextureVertexIndex" or
  // "TextureUVVerticeIndex", else one per UV). ReadTextureUVIndices is false
  // (error 0) for an index outside the UVs; the others are true.
  bool ReadUVMapping(KFbxMesh& pMesh);
  bool ReadTextureUV(KFbxMesh& pMesh);
  bool ReadTextureUVIndices(KFbxMesh& pMesh);
  // With diffuse textures on two layers or more: each index-to-direct
  // texture element gets, from the model texture list, the textures its
  // indices reach past its direct array (the first texture for a position
  // past the list). False (error 0) for an index that would grow the array
  // past the list size plus the index count.
  bool CompleteLayerTextureArrays(KFbxMesh& pMesh);
  // The model textures no layer holds are added to the mesh's layer 0, as
  // all of them are when there is no "GeometryLayer": when its texture
  // element is missing (the model block gives no "TextureMode" or
  // "TextureId"), as the first layer's textures without a mapping; when it
  // is index to direct, past the textures its indices name, so that a
  // texture the model lists and no index names is kept as the file holds it.
  void KeepUnplacedModelTextures(KFbxMesh& pMesh);
  // Ends the model texture list once pNode's attribute is read: a texture
  // no layer of the attribute holds (no "TextureId" named it, or the
  // attribute takes none) is destroyed, as nothing else would.
  void ReleaseModelTextures(KFbxNode& pNode);
  // FBX 5 layout, every geometry: "Material" (option "MATERIAL"), "Texture"
  // ("TEXTURE", into the model texture list), "Link" ("LINK"), "Shape"
  // ("SHAPE") and "GeometryLayer" fields. False (error 0) for a shape index
  // outside the geometry, or data of a layer no rule fits.
  bool ReadGeometryLinks(KFbxGeometry& pGeometry);
  // Each "GeometryLayer" with "LayerTextureInfo" as a new layer; without any,
  // a mesh's layer 0 gets the model textures. True when every layer's values
  // could be used.
  bool ReadGeometryLayers(KFbxGeometry& pGeometry);
  // Object layout: the layer-element blocks and "Layer" blocks of a
  // geometry (the kinds FBX 5 files hold). False with error 0 as the FBX 6
  // reader's for an index out of range.
  bool ReadLayers(KFbxGeometry& pGeometry);
  // Object layout: "GenericNode" objects, their property block. True.
  bool ReadGenericNode(KFbxGenericNode& pNode);
  // The name of the model being read (its attribute's data errors name it).
  const char* CurrentModelName() const;
  // The camera fields of the current block (the FBX 5 layout's all, the
  // object layout's position, up vector, interest, info and audio flags,
  // audio colour and ortho zoom); a background file name goes to the
  // camera background map. The field of view is "Aperture" and the focal
  // length "FocalLength" (read from version 210 on); one that is absent is
  // the one the other gives on the camera's aperture. True.
  bool ReadCamera(KFbxCamera& pCamera);
  // After a model's channels: the camera's field of view and focal length
  // made to agree on its aperture, the focal length following the field of
  // view, or in the focal-length aperture mode the field of view the focal
  // length; both the properties and the default take's curves hold them.
  static void MatchCameraLens(KFbxCamera& pCamera);
  // The NURB fields of the current block. The grid is sized only when the
  // orders and "Dimensions" fit the "Points" given (else error 0 "File is
  // corrupted" naming the field, and false). A form, point, weight,
  // multiplicity or knot problem sets the field file's error 9 or 10 with
  // its own text, which also goes to the message with the model's name, and
  // gives false; reading goes on.
  bool ReadNurb(KFbxNurb& pNurb);
  // One such NURB data problem: the field file's error pCode with pText,
  // noted in the message.
  void SetNurbDataError(int pCode, const char* pText);
  // The patch fields of the current block; false (error 0) only for
  // "Dimensions" the "Points" cannot fill.
  bool ReadPatch(KFbxPatch& pPatch);
  // The tail of a NURB or patch block: ReadGeometryLinks in the FBX 5
  // layout, ReadGeometryTail in the object layout.
  bool ReadSurfaceTail(KFbxGeometry& pGeometry);
  // Object layout, every geometry: the layers, "Link" fields (option
  // "LINK") and "Shape" fields ("SHAPE"). False with error 0 as
  // ReadLayers, ReadLinksAndShapes.
  bool ReadGeometryTail(KFbxGeometry& pGeometry);
  // "Link" and "Shape" fields by their options. False (error 0 naming the
  // model and "Shape") for a shape index outside the geometry.
  bool ReadLinksAndShapes(KFbxGeometry& pGeometry);
  // Whether each index-to-direct diffuse texture element of pGeometry's
  // layers indexes inside its textures (-1 is "none"); false with error 0
  // otherwise. The indices of an element without textures (none in the
  // model, or option "TEXTURE" off) name nothing and are dropped.
  bool CheckTextureIndices(KFbxLayerContainer& pGeometry);
  bool ResolveReferences(KFbxNode& pRoot);
  bool BuildNodeHierarchy(KFbxNode& pRoot);
  bool ResolveClusterLinks(KFbxNode& pRoot, KFbxNode& pNode);
  bool ResolveLookAtTargets(KFbxNode& pRoot);
  bool ResolveUpVectorTargets(KFbxNode& pRoot);
  void ResolveTargets(KSortedStringMap& pMap, KFbxNode& pRoot, bool pLookAt);
  bool ResolveCameraBackgroundTextures(KFbxScene& pScene);
  void ReadProducerCamerasAndSwitchers(KFbxScene& pScene);
  // Object layout, once the connections are read: the models copied into
  // producer cameras that no connection placed in the scene's hierarchy
  // (their copies hold them) are forgotten by name and destroyed, so that
  // the scene does not hold the producer cameras twice.
  void RemoveProducerCameraModels(KFbxScene& pScene);
  bool ReadConnections();
  void ReadSceneGenericPersistence(KFbxScene& pScene);
  void ReadSceneGenericPersistenceInfo();

  // Materials, textures, videos and media ------------------------------------


  // FBX 5 layout, "MATERIAL" on: every "Material" field of the current
  // geometry block as a new material of the class its shading model names
  // (CreateMaterial) added to pGeometry's layer 0
  // (KFbxLayerContainer::AddMaterial). True.
  bool ReadMaterialList(KFbxLayerContainer& pGeometry);
  // FBX 5 layout, "TEXTURE" on: every "Texture" field of the current
  // geometry block as a new texture appended to the model texture list.
  // True.
  bool ReadTextureList(KFbxLayerContainer& pGeometry);
  // A new material named pName of the class the shading model (the file's
  // "ShadingModel") names, holding it lower-cased: a Lambert one for
  // "lambert" (any case), else a Phong one. Null when it cannot be made.
  KFbxSurfaceLambert* CreateMaterial(const char* pShadingModel, const char* pName);
  // FBX 5 layout, inside the block of a "Material" field: the colours,
  // "Alpha" as transparency and, for a Phong material, the specular colour,
  // "Shininess" (divided by 1.28 in files below version 3000) and
  // "Reflectivity". Object layout: the object's properties and
  // "MultiLayer". True.
  bool ReadMaterial(KFbxSurfaceLambert& pMaterial);
  // FBX 5 layout: the selected "Texture" field (name, media name, default
  // transforms and alpha (clamped to [0, 1]), cropping, UV transform, the
  // settings by their texts, wrap and blend modes). Object layout: the
  // object's properties, names, media name, UV transform, alpha source and
  // cropping. True.
  bool ReadTexture(KFbxTexture& pTexture);
  // Object layout: the video's file from its "Path" and "RelativeFilename",
  // its embedded content extracted (and, for a TIFF conversion, converted
  // back to a ".tif" file). True when the video has a file name. FBX 5
  // layout: nothing, true.
  bool ReadVideo(KFbxVideo& pVideo);
  // Inside a "Video" block of "Media": the clip's file, extracted into the
  // media folder when embedded (a TIFF conversion converted back to a
  // ".tif" file), else the stored absolute or relative name that exists
  // beside the file, else the absolute name, else the relative one. With
  // pRelative, the stored relative name.
  KString ReadVideoFileName(KString* pRelative = nullptr);
  // The file of a clip stored under the absolute name pAbsolute and the
  // relative name pRelative, each joined to the folder of the FBX file (a
  // name with a drive, made on another machine, stays as it is): the
  // absolute one when that file exists, else the relative one when it
  // exists, else the absolute one when given, else the relative one ("" when
  // neither is given).
  KString ResolveMediaFileName(const KString& pAbsolute, const KString& pRelative);
  // FBX 5 layout: the "Clip" videos of "Media" (the first of each name)
  // give their file names to the scene's textures, camera backgrounds and
  // light gobos that name them; a clip none of them names becomes a video
  // of the scene under the clip's name, with its file and relative names.
  // True.
  bool ReadMedia(KFbxScene& pScene);
  // FBX 5 layout: equal textures (KFbxTexture::IsSameAs) and materials
  // (same property values) of the scene are merged into the first of them:
  // the later ones leave the layers (replaced by the first), their other
  // connections go to the first, and they are destroyed. The object layout
  // names each object in its connections: nothing is merged. True.
  bool MergeDuplicateTextures(KFbxScene& pScene);
  bool MergeDuplicateMaterials(KFbxScene& pScene);

  // Deformers, poses, gobos and constraints ----------------------------------

  // "LINK" on: the "Link" fields of the current geometry block as clusters
  // of a new skin of pGeometry (their link and associate-model names kept
  // for ResolveClusterLinks). True.
  bool ReadLegacyLinks(KFbxGeometry& pGeometry);
  // Object layout skin and cluster objects. True.
  bool ReadSkin(KFbxSkin& pSkin);
  bool ReadCluster(KFbxCluster& pCluster);
  // Object layout: false when "CONSTRAINT" is off; otherwise the properties
  // and the parent-child offsets; true.
  bool ReadConstraint(KFbxConstraint& pConstraint);
  // Whether every cluster of the scene fits the geometries it deforms (else
  // error 0 naming the cluster and "Indexes").
  bool CheckClusterIndices(KFbxScene& pScene);
  // Inside "SceneGenericPersistence": every "Pose" field, character poses
  // (their scenes read by a nested import) and bind and rest poses. False
  // when a bind or rest pose was met.
  bool ReadPosesWithCharacterPoses(KFbxScene& pScene);
  // The same for the bind and rest poses only. True.
  bool ReadPoses(KFbxScene& pScene);
  // "GoboManager": the "Gobo" records, then each "LightGobo" gives the
  // named light (below the root node) the path and drawing flags of the
  // first record of the named gobo. True.
  bool ReadGoboManager(KFbxScene& pScene);
  bool ReadGobos(KFbxScene& pScene);
  bool ReadGobo(KFbxGoboRecord& pRecord);

  // Characters and control sets ----------------------------------------------

  // FBX 5 layout: every "CHARACTER" field as a character of the scene, then
  // each one's control-set plug and input. True.
  bool ReadCharacters(KFbxScene& pScene);
  // One character block (both layouts; the input type and index only in the
  // FBX 5 layout, else left as they are). True.
  bool ReadCharacter(KFbxCharacter& pCharacter, int& pInputType, int& pInputIndex);
  // A link block as link pNodeId of the character (ids above 190 refused).
  void ReadCharacterLink(KFbxCharacter& pCharacter, int pNodeId);
  void ReadCharacterLinkGroup(KFbxCharacter& pCharacter, int pGroup);
  // The "PARAM" blocks of a "FILTERSET": parameters found by name, others
  // skipped.
  void ReadCharacterParameters(KFbxCharacterParameters& pParameters);
  void ReadControlSet(KFbxControlSet& pControlSet);
  void ReadControlSetLink(KFbxControlSet& pControlSet, int pNodeId);
  void ReadControlSetLinkGroup(KFbxControlSet& pControlSet, int pGroup);
  // An "EFFECTOR" or "EFFECTOR_AUX1" "LINK" block; one naming no effector or
  // no model changes nothing.
  void ReadControlSetEffector(KFbxControlSet& pControlSet);
  void ReadControlSetEffectorAux(KFbxControlSet& pControlSet);

  // Object layout: materials, textures, videos, skins, clusters, poses,
  // constraints, characters and control-set plugs. True when pType is one
  // of these kinds (the object then read, registered and connected as its
  // kind asks).
  bool ReadSceneObject(KFbxScene& pScene, const char* pType, const char* pSubType,
                       const char* pName, const char* pFullName);
  // The node of a "MODEL" value ("Model::" and a name), null for an empty
  // value or a name no model was read under.
  KFbxNode* FindModelOfField(const char* pValue);

  // Settings.
  // FBX 5 layout: the defaults of the camera and time settings, then
  // "RendererSetting" and "Settings" (producer cameras and time settings).
  void ReadRendererAndTimeSettings(KFbxScene& pScene);
  // Inside "Settings": each "Camera" block named after a producer camera
  // (with or without "Model::") read by ReadCamera into that camera of
  // pCameras; other names are skipped.
  void ReadProducerCameras(KFbxGlobalCameraSettings& pCameras);
  void ReadTimeSettings(KFbxScene& pScene);


  // Name maps, byte-wise ordered: model name -> node, look-at and
  // up-vector target name -> the node naming it, background texture name
  // -> the camera naming it.
  KSortedStringMap mModels;
  // The models of the FBX 5 layout in file order: those no model lists as a
  // child become the root's children in this order.
  std::vector<KFbxNode*> mModelsInFileOrder;
  // The models ReadProducerCamerasAndSwitchers copied into producer cameras.
  std::vector<KFbxNode*> mProducerModels;
  KSortedStringMap mLookAtTargets;
  KSortedStringMap mUpVectorTargets;
  KSortedStringMap mCameraBackgrounds;
  // "Definitions", first occurrences in file order.
  std::vector<KString> mTypeNames;
  // The model being read, and the textures of its "Texture" fields in file
  // order (emptied once its attribute is read, see ReleaseModelTextures).
  KFbxNode* mCurrentModel = nullptr;
  std::vector<KFbxTexture*> mModelTextures;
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
