#ifndef ZEVUDE_FBX_KFBXREADERFBX6_H
#define ZEVUDE_FBX_KFBXREADERFBX6_H

#include <functional>
#include <unordered_map>
#include <vector>

#include "core/base/ksortedmap.h"
#include "core/base/kstring.h"
#include "fbx/reader/kfbxreaderfbxcommon.h"

namespace zevude_2006_11_1 {

class IFbxObject;
class KFbx;
class KFbxCache;
class KFbxCamera;
class KFbxCameraSwitcher;
class KFbxCharacter;
class KFbxCharacterLink;
class KFbxCharacterPose;
class KFbxBoundary;
class KFbxCluster;
class KFbxConstraint;
class KFbxGenericNode;
class KFbxGeometry;
class KFbxGlobalSettings;
class KFbxPose;
class KFbxVertexCacheDeformer;
class KFbxLight;
class KFbxMarker;
class KFbxNull;
class KFbxScene;
class KFbxSkin;
class KFbxLayerContainer;
class KFbxMesh;
class KFbxNode;
class KFbxNurb;
class KFbxNurbsCurve;
class KFbxNurbsGrid;
class KFbxNurbsSurface;
class KFbxObject;
class KFbxPatch;
class KFbxSurfaceMaterial;
class KFbxShape;
class KFbxTexture;
class KFbxTrimNurbsSurface;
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

  // Section copies are never kept: nothing in the toolkit asks for them.
  bool KeepSectionCopy(KFbxObject* pObject, const char* pPropertyName,
                       const char* const* pLeaveOut, const char* pBlockName);

 protected:
  // "TimeWarps", the thumbnail and the "Model", "GenericNode", "Texture",
  // "Material" and "Constraint" channel blocks of a "Take" block, the
  // objects found by their full names. True.
  bool ReadTakeContent(IFbxObject& pFbx, KFbxScene& pScene, KFbxTakeInfo& pTakeInfo) override;

 private:
  // Deformers, caches, poses, generic nodes, constraints, characters and
  // the "GlobalSettings" object: true when pType/pSubType is one of these
  // kinds (pResult then tells whether the read may go on).
  bool ReadAdvancedObject(KFbxScene& pScene, const char* pType, const char* pSubType,
                          const char* pName, const char* pFullName, bool& pResult);
  // Reader option pKey as a bool; true when it is not set.
  bool GetReadOption(const char* pKey) const;
  void ReadDeformerStart(KFbxObject& pDeformer, bool& pMultiLayer);
  bool ReadCluster(KFbxCluster& pCluster);
  bool ReadVertexCacheDeformer(KFbxVertexCacheDeformer& pDeformer);
  // The property list, then the file names: a cache file missing under its
  // absolute name but found beside the FBX file takes that name.
  bool ReadCache(KFbxCache& pCache);
  bool ReadGenericNode(KFbxGenericNode& pNode);
  bool ReadGlobalSettingsObject(KFbxGlobalSettings& pSettings);
  // A "Constraint" object: a character, a constraint of a known type (made
  // and destroyed again with "CONSTRAINT" off) or a generic object.
  bool ReadConstraintObject(KFbxScene& pScene, const char* pSubType, const char* pName,
                            const char* pFullName);
  // False without reading when the option "CONSTRAINT" is off.
  bool ReadConstraint(KFbxConstraint& pConstraint);
  bool ReadCharacter(KFbxCharacter& pCharacter);
  // The "LINK" fields of group pGroup, by name or by position.
  void ReadCharacterLinkGroup(KFbxCharacter& pCharacter, int pGroup);
  // The link fields of the current block as link pNodeId.
  void ReadCharacterLink(KFbxCharacter& pCharacter, int pNodeId);
  // Parametric geometries. Data errors (wrong counts, unknown forms, weights
  // not above 0.00001) set the field file's error 9 or 10 with their text
  // and make the result false; the read goes on. Dimensions and orders that
  // would size arrays beyond the values the file holds stop the read with
  // error 0 and a detail.
  // A "Geometry" object of a surface kind: true when pSubType is one.
  bool ReadSurfaceObject(KFbxScene& pScene, const char* pSubType, const char* pName,
                         const char* pFullName, bool& pResult);
  // A "Nurb" or "Patch" model's attribute.
  bool ReadSurfaceAttribute(KFbxNode& pNode, const char* pType);
  bool ReadNurb(KFbxNurb& pNurb, const char* pName);
  bool ReadNurbsSurface(KFbxNurbsSurface& pSurface, const char* pName);
  bool ReadNurbsGrid(KFbxNurbsGrid& pGrid, bool pNurb, const char* pName);
  bool ReadPatch(KFbxPatch& pPatch, const char* pName);
  bool ReadNurbsCurve(KFbxNurbsCurve& pCurve, const char* pName);
  // False when "FlipNormals" is missing.
  bool ReadTrimNurbsSurface(KFbxTrimNurbsSurface& pSurface, const char* pName);
  bool ReadBoundary(KFbxBoundary& pBoundary);
  // Layers, legacy links and shapes.
  bool ReadGeometryTail(KFbxGeometry& pGeometry, const char* pName);
  // Every "Shape" field (option "SHAPE"); a shape whose name the geometry
  // already has is dropped. False (error 0, detail "Shape") for an index
  // outside the control points.
  bool ReadShapes(KFbxGeometry& pGeometry, const char* pName);
  // The "Link" fields of an older geometry block as clusters of a new skin
  // (option "LINK"); their nodes stay names.
  bool ReadLegacyLinks(KFbxGeometry& pGeometry);
  // The value count of field pField of the current block; -1 without it.
  int FieldValueCount(const char* pField);
  void SetDataError(int pCode, const char* pText, bool& pResult);
  bool CheckGridDimensions(int pUCount, int pVCount, int pValuesPerPoint, const char* pName);
  bool CheckOrder(int pOrder, int pCount, const char* pKnotField, const char* pName,
                  const char* pOrderField);
  // A model connected to a cluster's "SrcModelReference" becomes its
  // associate model. Every cluster's indices name control points of the
  // geometries its skins deform; otherwise error 0 with the cluster and
  // "Indexes".
  bool ResolveClusters(KFbxScene& pScene);

  bool ReadDefinitions();
  bool ReadObjects(KFbxScene& pScene);
  bool ReadObject(KFbxScene& pScene, const char* pType, const char* pSubType, const char* pName,
                  const char* pFullName);
  // An object of a type without reader of its own: an object of the class
  // registered for (pType, pSubType), a take-node container class named
  // pType + "_" + pSubType made on first use, with its property list; the
  // object made through pMade (may be null).
  bool ReadGenericObject(KFbxScene& pScene, const char* pType, const char* pSubType,
                         const char* pName, const char* pFullName, KFbxObject** pMade = nullptr);
  // A "LayeredTexture" (a kind the toolkit does not hold, read as a generic
  // object) becomes the textures it layers, once the connections are read:
  // each goes where the layered texture was connected, the first in its
  // place among a node's textures (so the mesh's texture indices keep
  // naming what they named), the others after the node's textures; the
  // layered texture goes. One line each says so.
  void ResolveLayeredTextures(KFbxScene& pScene);
  // The line for a model of a kind the toolkit does not hold: "<pKind>
  // "<name>" is read as <pReadAs>: the toolkit holds no <pKinds>".
  void NoteKindNotHeld(KFbxNode& pNode, const char* pKind, const char* pReadAs,
                       const char* pKinds);
  void ReadSkin(KFbxSkin& pSkin);
  bool ReadConnections(KFbxScene& pScene);
  // Groups the models of this read that share a name (a file of another
  // program may hold two "Model::Box"), each group in file order, and says
  // so, one line a group: the name finds one of them only, so the
  // connections that name it are given to them in turn (ModelNamed).
  void FindModelsOfOneName();
  // The object pFound, which FindObject gave for a name, as a connection
  // means it: for a name several models share, with pParentLink (the
  // connection makes it the child of a node) the next of them that has no
  // parent link yet (the last when all have), which becomes the current
  // one; otherwise the current one (the first before any parent link).
  // Any other object is itself.
  KFbxObject* ModelNamed(KFbxObject* pFound, bool pParentLink);
  void BeginTakeModels() override;
  KFbxObject* TakeModel(KFbxObject* pFound) override;
  bool ReadRelations(KFbxScene& pScene);
  // Producer cameras into the camera settings and the last camera-switcher
  // model (in node-map order) as the scene's camera-switcher node. While
  // the settings have not made their cameras, the copies wait
  // (KFbxGlobalCameraSettings::CopyProducerCameraLater) until the models
  // are removed, or are made before a connection or relation reaches a
  // model (BeforeChanging).
  void ReadCamerasAndSwitchers(KFbxScene& pScene);
  // Makes the waiting producer-camera copies before pObject changes when it
  // is one of their models or cameras.
  void BeforeChanging(KFbxScene& pScene, const KFbxObject* pObject);
  // The producer-camera models whose cameras went into the camera settings
  // and which the connections put nowhere in the node tree: the settings
  // hold them, so they are destroyed (and forgotten by name) rather than
  // left as loose nodes that every later write would add again; one whose
  // copy still waits goes to the settings instead, which destroy it once
  // copied. A model left in the tree has its copy made first.
  void RemoveProducerCameraModels(KFbxScene& pScene);
  void ReadHierarchyView(KFbxScene& pScene);
  // Inside "Version5": the time settings' defaults restored, then the
  // "Settings" block ("FrameRate" or "TimeMode", "TimeFormat",
  // "SnapOnFrames", the timeline span "TimeLineStartTime" (absent: 0) to
  // "TimeLineStopTime" (absent: one second), markers and
  // "ReferenceTimeIndex").
  void ReadTimeSettings(KFbxScene& pScene);
  // Inside "Version5": "RendererSetting" (default camera and viewing mode).
  void ReadRendererSetting(KFbxScene& pScene);
  // Inside "Version5": a new object "GlobalToolsSettings" connected to the
  // scene; each read of the block adds one.
  void ReadGlobalToolsSettings(KFbxScene& pScene);
  // Material and texture indices of the geometry layers checked against
  // their node's lists (DropMissingNodeIndices), then the scene's passes
  // after reading. True.
  bool BakeScene(KFbxScene& pScene);
  // Every trimmed surface of the scene rebuilds its regions.
  void RebuildTrimSurfaceRegions(KFbxScene& pScene);
  // FBX 6 files name their media through videos: no name changes.
  void ResolveMediaFileNames() {}
  void Register(KFbxScene& pScene, KFbxObject* pObject, const char* pFullName);

  // The "Properties60" block of the current object block onto pObject (for
  // a node, properties found on its attribute are set there). False when the
  // block has no "Properties60" field.
  bool ReadObjectProperties(KFbxObject& pObject) { return ReadPropertyBlock(pObject, kProperties60); }

  bool ReadModel(KFbxNode& pNode, const char* pType);
  bool ReadNodeAttribute(KFbxNode& pNode, const char* pType);
  // A marker attached to its node: "Properties" (or older colour channels)
  // and, for an IK effector, the reach defaults and properties. True.
  bool ReadMarker(KFbxMarker& pMarker);
  // The camera fields of a model block. True.
  bool ReadCamera(KFbxCamera& pCamera);

  bool ReadMesh(KFbxMesh& pMesh, const char* pName);
  void ReadMeshEdges(KFbxMesh& pMesh);
  bool ReadLayers(KFbxLayerContainer& pGeometry, const char* pName);

  bool ReadMaterial(KFbxScene& pScene, const char* pSubType, const char* pName,
                    const char* pFullName);
  bool ReadTexture(KFbxTexture& pTexture) { return ReadTextureBlock(pTexture, kProperties60); }
  bool ReadVideo(KFbxVideo& pVideo) { return ReadVideoBlock(pVideo, kProperties60); }

  std::vector<KString> mTypeNames;  // "Definitions", first occurrences in file order
  std::vector<KFbxNode*> mModels;   // the models this read made, in file order
  // The models with a camera or a camera switcher by name, byte-wise order;
  // made once the objects are read, emptied by each read.
  KSortedStringMap mNodeMap;
  std::vector<KFbxNode*> mProducerModels;  // models copied into producer cameras, this read
  // While some of those copies may wait (see above): the models and their
  // cameras, as found then, that BeforeChanging looks for.
  std::vector<const KFbxObject*> mWaitingCopyParts;
  KString mCorruptObject;           // full name of the object being read
  // The groups of models of one name (FindModelsOfOneName): the models in
  // file order, how many a parent link has taken, the current one; and the
  // group of the model FindObject gives for the name.
  struct ModelsOfOneName {
    std::vector<KFbxNode*> mModels;
    size_t mParented = 0;
    KFbxNode* mCurrent = nullptr;
    // How many "Model" blocks of the take being read named them.
    size_t mTakeBlocks = 0;
  };
  std::vector<ModelsOfOneName> mModelsOfOneName;
  // The "LayeredTexture" objects of this read (ResolveLayeredTextures).
  std::vector<KFbxObject*> mLayeredTextures;
  std::unordered_map<const KFbxObject*, size_t> mGroupOfFound;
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

// The character node id of every "LINK" field of the current block of a
// character node group block of group pGroup: by name when the first "LINK"
// names an element (each name, after its first "::", looked up among the
// elements of groups 0 to pGroup; with pNarrow a match's group becomes the
// last group searched for the later names; names not found are skipped),
// otherwise by position (element i of pGroup for the i-th "LINK" with a
// block; fields past the group's element count are skipped). pRead(node id)
// runs inside the link's block.
void ReadCharacterLinkGroupFields(KFbx& pFbx, int pGroup, bool pNarrow,
                                  const std::function<void(int pNodeId)>& pRead);
// The link fields of the current block into pLink: "NAME" (the template name
// when not empty), the translation, rotation, scaling (default 1) and parent
// rotation offsets, and "ROTATIONSPACE". The node is not read here.
void ReadCharacterLinkFields(KFbx& pFbx, KFbxCharacterLink& pLink);

// The constraint type named pName (exact comparison): 1 "Position From
// Positions", 2 "Rotation From Rotations", 3 "Scale From Scales", 4
// "Parent-Child", 5 "Single Chain IK", 6 "Aim", 7 "Character"; 0 for any
// other text and for null.
int GetConstraintTypeFromName(const char* pName);

// A parent-child constraint block of "Version" 101: "Offset" (six doubles)
// into the rotation and translation offsets of its first source (the first
// property whose name holds ".Offset R", and the property of the same name
// with ".Offset T", found exactly with pExactName, else without regard to
// case). Nothing for other constraints and versions.
void ReadConstraintOffsets(KFbx& pFbx, KFbxConstraint& pConstraint, bool pExactName);

// The scene of a character pose from the current block of pFbx: its
// "PoseScene" block when it has one, else the block itself, read by
// ImportCharacterPoseScene. False when nothing could be read (or the pose
// has no scene).
bool ReadCharacterPose(KFbx& pFbx, KZevUdeManager& pManager, KFbxCharacterPose& pPose);
// The current block of pFbx read into pScene by a second importer on the same
// field file (its place, object names and options kept), with the reader
// options of models, materials, textures, shapes, gobos, pivots, animation
// and global settings off. False when the file gives no options, the read
// fails, or pose scenes nest 16 deep already.
bool ImportCharacterPoseScene(KFbx& pFbx, KZevUdeManager& pManager, KFbxScene& pScene);


// The cluster fields of the current block ("Mode", "UserData", "Indexes",
// "Weights", the matrices), shared by cluster blocks and "Link" fields: the
// transform and associate-model matrices are stored in the file relative to
// the transform link and made absolute here. False when an index is
// negative (the cluster drops it).
bool ReadClusterFields(KFbx& pFbx, KFbxCluster& pCluster);

// Whether every control-point index of pCluster names a control point of
// each geometry its skins deform (a cluster without skin always fits).
bool ClusterIndicesFit(KFbxCluster& pCluster);

// The entries of a pose block: up to "NbPoseNodes" "PoseNode" blocks, each
// naming a model already read from pFbx ("Local" only for rest poses).
// Entries naming no model are left out.
bool ReadPoseNodes(KFbx& pFbx, KFbxScene& pScene, KFbxPose& pPose, bool pBindPose);

// Every "Shape" field of the current block as a shape of pGeometry named by
// the field's value without its prefix (a name the geometry has already
// drops the shape). A shape starts as a copy of the geometry's points;
// "Vertices" adds offsets to the points "Indexes" lists; a mesh whose layer
// 0 has normals gives the shape a copy of them, offset by "Normals". False
// at the first index outside the control points (that shape dropped).
bool ReadShapes(KFbx& pFbx, KZevUdeManager& pManager, KFbxGeometry& pGeometry);
bool ReadShape(KFbx& pFbx, KZevUdeManager& pManager, KFbxShape& pShape, KFbxGeometry& pGeometry);

// One "Link" field (selected) as pCluster: its value as the link name, its
// block's cluster fields (ReadClusterFields). False when an index is
// negative.
bool ReadLegacyLinkCluster(KFbx& pFbx, KFbxCluster& pCluster);
// Every "Link" field of the current geometry block as a cluster (its link
// and associate-model names stored as names), all connected to a new skin
// added to pGeometry; when pGeometry has a skin already, no skin is made and
// the clusters are destroyed. False when an index is
// negative.
bool ReadLegacyLinks(KFbx& pFbx, KZevUdeManager& pManager, KFbxGeometry& pGeometry);

// The next value of the current field as a patch type: "Bezier" 0,
// "BezierQuadric" 1, "Cardinal" 2, "BSpline" 3 (ignoring case), else 4.
int ReadPatchType(KFbx& pFbx);

// The FBX registry's reader factory: for the importer's file, an FBX 5
// reader when it opens as a major version below 6, an FBX 6 reader for 6 or
// more, null when it does not open; an FBX 6 reader without a file name.
KFbxReader* CreateFbxReader(KZevUdeManager& pManager, KFbxImporter& pImporter, int pSubFormat);

}  // namespace zevude_2006_11_1

#endif
