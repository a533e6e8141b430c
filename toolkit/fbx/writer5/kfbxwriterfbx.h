#ifndef ZEVUDE_FBX_KFBXWRITERFBX_H
#define ZEVUDE_FBX_KFBXWRITERFBX_H

#include <unordered_set>
#include <vector>

#include "core/base/ksortedmap.h"
#include "core/base/kstring.h"
#include "io/plugins/kfbxwriter.h"
#include "scene/document/kfbxtakeinfo.h"
#include "scene/passes/kfbxfilenames.h"

namespace zevude_2006_11_1 {

class IFbxObject;
class KFbx;
class KFbxCamera;
class KFbxCameraSwitcher;
class KFbxCharacter;
class KFbxCharacterParameters;
class KFbxCharacterPose;
class KFbxCluster;
class KFbxControlSet;
class KFCurveNode;
class KFbxExporter;
class KFbxGeometry;
struct KFbxGoboRecord;
class KFbxLayerElement;
class KFbxLight;
class KFbxMesh;
class KFbxNode;
class KFbxNull;
class KFbxNurb;
class KFbxNurbsSurface;
class KFbxObject;
class KFbxOpticalReference;
class KFbxPatch;
class KFbxPose;
class KFbxScene;
class KFbxSceneInfo;
class KFbxSkeleton;
class KFbxStreamOptions;
class KFbxStreamOptionsFbxWriter;
class KFbxSurfaceForFile;
class KFbxSurfaceMaterial;
class KFbxTexture;

// Writes a scene as an FBX 5 file (version 5800, the FBX 5 layout: top-level
// "Model" fields, references by name), ASCII (file mode 0) or binary (1, the
// default). The main section holds, each under its options: "Media",
// "Switcher", the "Model" fields depth first, the password field (binary
// files), "Takes", "GoboManager", "CHARACTER", "SceneGenericPersistence",
// "Constraints", the light settings, "RendererSetting" and "Settings";
// binary files then get a "Summary" extension section. There is no
// "Definitions", "Objects", "Connections" or "Version5". What the file
// cannot hold of the scene's materials, textures, cameras and lights is
// reported as "Warning: " details of entry 6 of the manager's user notification
// (dropped when the manager has none).
//
// Writing leaves the caller's scene as it was (names, properties, curves,
// current takes, take descriptions, producer cameras, shape channel names,
// media names), except for the conversions made for the export version
// "ZIZ53_OZ55"; the names the file gives objects are the write's own.
//
// Where each part lives:
//   kfbxwriterfbx.cpp            the driver: file creation, preparation, the
//                                section order, the summary, character pose
//                                scenes
//   kfbxwriterfbx5takes.cpp      "Takes", per-object take blocks, renderer and
//                                time settings, scene information
//   kfbxwriterfbx5models.cpp     the model tree and the model block: header,
//                                version, limits, targets, animated and user
//                                properties, default-take channels, children,
//                                the object-layout property block
//   kfbxwriterfbx5attributes.cpp the attribute dispatch and the null, marker,
//                                optical, skeleton, camera, camera-switcher
//                                and light fields, the warnings for the
//                                camera and light values they cannot hold;
//                                the scene's "Switcher"
//   kfbxwriterfbx5geometry.cpp   geometry links, the mesh fields, normals,
//                                material assignation, texture mode, polygon
//                                groups, UVs, vertex colours
//   kfbxwriterfbx5surfaces.cpp   "GeometryLayer" blocks, NURB and patch fields
//   kfbxwriterfbx5materials.cpp  materials, textures, their animated flags,
//                                the warnings for what the file cannot hold
//   kfbxwriterfbx5media.cpp      media naming, clips, embedding, restoring
//                                the media names
//   kfbxwriterfbx5shapes.cpp     shape channels converted and restored
//   kfbxwriterfbx5deformers.cpp  clusters, poses, "SceneGenericPersistence",
//                                gobos, "Constraints"
//   kfbxwriterfbx5characters.cpp characters, their parameters, control sets
class KFbxWriterFbx : public KFbxWriter {
 public:
  KFbxWriterFbx(KZevUdeManager& pManager, KFbxExporter& pExporter);
  // Closes a file still open.
  ~KFbxWriterFbx() override;

  // Creates pFileName (joined to the current directory) as a new FBX 5
  // project file of the file mode. False with writer error 0, 2 ("File not
  // created") or 5 and the field file's error text when it cannot.
  bool FileCreate(const char* pFileName) override;
  // Finishes and closes the file; the field file object goes in every case.
  // Without a file: error 1 "File not opened", false.
  bool FileClose() override;
  bool IsFileOpen() override;
  // The project data folders a write of pFile removes
  // (FbxWriterCompanionFiles).
  KFbxCompanionFiles GetCompanionFiles(const char* pFile) const override;
  // CreateWriteOptions.
  KFbxStreamOptions* GetWriteOptions() override;
  // PrepareForFile into the writer's own table of file names, WriteToFile
  // into the writer's own file with those names, then PostprocessScene; the
  // result of WriteToFile. The objects keep their own names.
  bool Write(KFbxScene& pScene, KFbxStreamOptions* pOptions) override;
  // PrepareForFile, the names given to the scene's objects themselves.
  // Returns false.
  bool PreprocessScene(KFbxScene& pScene) override;
  // For the export version "ZIZ53_OZ55" only: pivot animation converted and
  // NURBS surfaces turned into NURBs in the scene, then the objects' names
  // for the renaming mode given in pNames (the objects keep their own).
  void PrepareForFile(KFbxScene& pScene, KFbxFileNames& pNames);
  // The names the objects take in the file being written (during Write;
  // empty otherwise, when the objects' own names are written).
  const KFbxFileNames& GetFileNames() const { return mFileNames; }
  // True when the export version text is "ZIZ53_OZ55"; changes nothing.
  bool PostprocessScene(KFbxScene& pScene) override;
  // A new KFbxStreamOptionsFbxWriter owned by the caller (null when it
  // cannot be made).
  KFbxStreamOptions* CreateWriteOptions();
  // Writes the sections into pFbx, or into the writer's own file when pFbx
  // is null (which then also closes the main section and appends the
  // summary). Options of the motion-writer class write with default FBX
  // options; other options or none: error 4, false, nothing written.
  // Without a file: error 2, false. A field-file error after a section:
  // error 3, false, the rest of that group skipped.
  bool WriteToFile(KFbxScene& pScene, KFbxStreamOptions* pOptions, KFbx* pFbx) override;

  // 0 ASCII, 1 binary (2, binary enciphered, is accepted as well).
  void SetFileMode(int pMode) { mFileMode = pMode; }
  int GetFileMode() const { return mFileMode; }

  // The current field file (null outside a write or an open file).
  KFbx* GetFieldFile() const { return mCurrent; }

  // Driver and scene-wide sections ----------------------------------------

  // The scene of pPose written into the current field file by a second
  // writer (KFbxExporter::ExportToFile) with geometry, materials, textures,
  // shapes, gobos, pivots, animation, global settings and embedding off.
  void WriteCharacterPoseScene(KFbxCharacterPose& pPose);
  // Appends the "Summary" extension section; false (nothing written) when
  // the file refuses a new section (ASCII files). Sets the option
  // "TEMPLATE" from the scene's "~fbxexport~" node.
  bool WriteSummarySection(KFbxScene& pScene, int pMediaCount);
  // "Takes" with "Current" and one "Take" per selected take other than
  // "Default". Spans left zero are computed for the file only.
  bool WriteTakes(KFbxScene& pScene);
  // The take blocks of pNode's descendants, depth first.
  void WriteModelsAnimation(KFbxNode& pNode, const char* pTakeName);
  // pObject's block pFieldName inside the take pTakeName: "Version" 1.1
  // and, outside the default take, its channels (a node's rotation folded,
  // FoldedChannels). With pShininess a "Shininess" curve is written times
  // 100 and left as it was. False
  // (nothing written) when the object has no such take.
  bool WriteObjectTake(KFbxObject& pObject, const char* pTakeName, const char* pFieldName,
                       bool pShininess);
  // "RendererSetting" and "Settings" (producer cameras, time settings).
  void WriteRendererAndTimeSettings(KFbxScene& pScene);
  // The "SceneInfo" block; nothing for null.
  void WriteSceneInfo(const KFbxSceneInfo* pSceneInfo);

  // Models -----------------------------------------------------------------

  // Every descendant of pNode as a "Model" field, each parent before its
  // children; one progress report per node visited.
  bool WriteModelTree(KFbxNode& pNode);
  // One whole "Model" field and block.
  bool WriteModel(KFbxNode& pNode);
  // The model of mAxesNode, whose children are those of the scene's root
  // node pRoot.
  void WriteAxesModel(KFbxNode& pRoot);
  // "Model" with the object's prefixed name, and its block opened.
  bool WriteModelHeader(KFbxObject& pObject);
  // The model fields between the header and the default-take channels.
  bool WriteModelBody(KFbxNode& pNode);
  // "Version" 194.
  bool WriteModelVersion(KFbxNode& pNode);
  // "Limits" from the node's limits. Its pre- and post-rotation are not
  // written there (FBX 5 readers do not apply them): an applied one is
  // folded into the rotation (FoldedChannels), one the transform does not
  // apply is named in a warning.
  bool WriteLimits(KFbxNode& pNode);
  // "LookAtModel", "PostTargetRotation", "UpTargetRotation",
  // "UpVectorModel".
  bool WriteTargets(KFbxNode& pNode);
  // "AnimatedProperty", "Animated" and the "UserProperty" blocks.
  bool WriteAnimatedAndUserProperties(KFbxNode& pNode);
  // The default take's channels as "Channel" fields, their curves in the
  // derivative form when the file's FBX 5 layout flag is set. A camera's
  // lens channel that follows the other (its focal length, or its field of
  // view in the focal-length aperture mode) holds the default the camera
  // block holds, and the rotation is folded (FoldedChannels), on copies
  // made for the file: the scene's curves are not touched.
  bool WriteDefaultTakeChannels(KFbxNode& pNode);
  // Whether pNode's transform applies a pre-rotation, a post-rotation or a
  // rotation order other than XYZ, none of which an FBX 5 file holds.
  static bool NeedsRotationFold(const KFbxNode& pNode);
  // How FoldedChannels kept a rotation.
  enum FoldResult {
    eFoldedExactly,  // the same rotation at the keys and at every frame between
    eResampled,      // a linear key at every frame between the first and last key
    eFoldedAtKeys,   // the same rotation at the keys only (too many frames)
  };
  // For such a node, a copy of pRoot (the channels of one of its takes)
  // whose "R" curves hold XYZ angles without offsets that give the same
  // rotation as the node's at the defaults and at every key time of the
  // three curves (a key is added where a curve has none; keys keep their
  // interpolation). Where those keys do not give the node's rotation at
  // every frame (pFrame apart) between the first and the last key, the
  // curves are resampled instead: a linear key at every such frame and at
  // every key time. pResult (may be null) tells which. Owned by the caller
  // (DeleteCurveObject); null for another node, or when the copy cannot be
  // made. The scene is not changed. Linear in the keys and frames.
  static KFCurveNode* FoldedChannels(const KFbxNode& pNode, KFCurveNode& pRoot, KTime pFrame,
                                     FoldResult* pResult = nullptr);
  // FoldedChannels at the frame rate of the scene written, with one
  // warning per node whose rotation was resampled or folded at its keys
  // only.
  KFCurveNode* FoldedChannelsForFile(const KFbxNode& pNode, KFCurveNode& pRoot);
  // "Children" with the children's prefixed names (nothing without
  // children).
  bool WriteChildren(KFbxNode& pNode);
  // Object layout only (a field file handed in by another writer):
  // WriteObjectProperties. Nothing in the FBX 5 layout.
  bool WriteNodePropertiesInObjectLayout(KFbxNode& pNode);
  // "Properties" ("Version" 100) with every non-animatable property of
  // pObject and of its first node attribute.
  bool WriteObjectProperties(KFbxObject& pObject);

  // Attributes --------------------------------------------------------------

  // The attribute fields of pNode by its attribute type and "MODEL". A NURBS
  // surface is written as the NURB it converts to (KFbxGeometryConverter::
  // NurbsSurfaceToNurb), a trimmed surface as its untrimmed surface, and a
  // NURBS curve or boundary, which the FBX 5 layout cannot hold, as a null,
  // each loss named in a warning. True.
  bool WriteNodeAttribute(KFbxNode& pNode);
  // pSurface written as a NURB (WriteNurb) through a converted copy, the
  // scene's surface left as it is; pTrimmed (may be null) the trimmed surface
  // pSurface is the surface of. A surface that does not convert, and a
  // trimmed surface without one, are written as nulls. Warnings name the
  // trims and rational weights the layout cannot hold.
  void WriteSurfaceAsNurb(KFbxNurbsSurface* pSurface, const KFbxGeometry* pTrimmed);
  // "Type" "Null", "TypeFlags" and "Properties" with the null's size (100
  // for a null pointer).
  bool WriteNull(const KFbxNull* pNull);
  // The marker block; its "Channel" "Color" restates the marker's colour
  // unless the default take animates that channel, which is then written
  // with the take's other channels.
  bool WriteMarker(KFbxNode& pNode);
  // Whether pChannel, a child of one of pObject's take roots, is a marker's
  // key-less "Color" channel: WriteMarker's block holds its value, so the
  // take channels leave it out (a file read back gives the channel from that
  // block).
  static bool IsRestatedMarkerColor(const KFbxObject& pObject, const KFCurveNode& pChannel);
  bool WriteOptical(const KFbxOpticalReference& pOptical);
  // The camera block; "Type" only when pWithoutType is false. pWithoutType
  // marks a producer camera of "Settings", whose "Name" is its plain name
  // without the "Model::" prefix. Its
  // lens is KFbxCamera::ComputeLens's. The camera's values the block does not
  // hold (gate fit, motion blur, the 2D magnifier, ...) that differ from
  // what a read gives back, and properties added to the camera or (but for
  // user-defined ones) to its node, are named in warnings.
  bool WriteCamera(const KFbxCamera& pCamera, bool pWithoutType);
  bool WriteCameraSwitcher(const KFbxCameraSwitcher& pSwitcher);
  // The light fields. The light's values they do not hold (shadows, decay,
  // attenuation, volumetric and ground-projection display) that differ from
  // what a read gives back, and properties added to the light or (but for
  // user-defined ones) to its node, are named in warnings.
  bool WriteLight(const KFbxLight& pLight);
  // By skeleton type: root, limb, limb node, effector (written as a root).
  // False, nothing written, for another type.
  bool WriteSkeleton(const KFbxSkeleton& pSkeleton);
  bool WriteSkeletonRoot(const KFbxSkeleton& pSkeleton);
  bool WriteSkeletonLimb(const KFbxSkeleton& pSkeleton);
  bool WriteSkeletonLimbNode(const KFbxSkeleton& pSkeleton);
  bool WriteSkeletonEffector(const KFbxSkeleton& pSkeleton);
  // The top-level "Switcher" block when the scene has cameras.
  bool WriteSceneCameraSwitcher(KFbxScene& pScene);

  // Geometry ----------------------------------------------------------------

  // The mesh fields (nothing but the grid description without control
  // points).
  bool WriteMesh(KFbxMesh& pMesh);
  // "Type" "Nurb" and the NURB fields, from a flipped copy when the NURB
  // asks for a flip; nothing without control points.
  bool WriteNurb(KFbxNurb& pNurb);
  // "Type" "Patch" and the patch fields; nothing without control points.
  bool WritePatch(KFbxPatch& pPatch);
  // "Material", "Texture", "Link" and "Shape" blocks, then
  // WriteGeometryLayers.
  bool WriteGeometryLinks(KFbxGeometry& pGeometry);
  // The "Material" blocks of the model's material list (ModelMaterialList)
  // and its "Texture" blocks, as the options ask for them; a warning for
  // each material layer past layer 0, whose assignment the layout cannot
  // hold.
  void WriteMaterialAndTextureBlocks(const KFbxGeometry& pGeometry);
  // The materials a model block lists for pGeometry, the geometry of the
  // node being written: layer 0's list as it stands (its indices name these
  // positions), then, each once, the materials of the other layers' lists
  // and those connected to the node that it lacks, which the layout would
  // otherwise lose.
  std::vector<KFbxSurfaceMaterial*> ModelMaterialList(const KFbxGeometry& pGeometry) const;
  // One "GeometryLayer" per layer with diffuse textures or a UV set not
  // carried at model level (a UV set without textures too). True when every
  // block's layer information was written.
  bool WriteGeometryLayers(KFbxGeometry& pGeometry);
  // The model texture list the geometry's block holds: each texture of the
  // layers' diffuse channels once (a reader makes one texture per entry),
  // layer after layer, in the order of each layer's entries.
  static std::vector<KFbxTexture*> ModelTextureList(const KFbxGeometry& pGeometry);
  // For each entry of layer pLayer's diffuse textures, its position in
  // pList (ModelTextureList); 0 for an entry not there.
  static std::vector<int> ModelTextureListPositions(const KFbxGeometry& pGeometry, int pLayer,
                                                    const std::vector<KFbxTexture*>& pList);
  // "LayerTextureInfo" of layer pLayer: its diffuse textures with
  // pTextures (texture mode none without), its UV set with pUVs; false,
  // nothing written, when the texture element's mapping or reference cannot
  // be expressed.
  bool WriteLayerTextureInfo(KFbxGeometry& pGeometry, int pLayer, bool pTextures, bool pUVs);
  // The warning for a layer element of pMesh the file leaves out: its kind
  // ("UV set"), its name, its layer, the node of the geometry (its own name
  // without one; names in the file, from pWriter) and pReason.
  static void WarnLayerNotWritten(KFbxWriterFbx& pWriter, const KFbxGeometry& pMesh,
                                  const char* pKind, const KFbxLayerElement& pElement, int pLayer,
                                  const char* pReason);
  bool WriteNormals(KFbxMesh& pMesh);
  bool WriteMaterialAssignation(KFbxMesh& pMesh);
  bool WriteTextureMode(KFbxMesh& pMesh);
  bool WritePolygonGroups(KFbxMesh& pMesh);
  bool WriteGeometryUVInfo(KFbxMesh& pMesh);
  // False, nothing written, when the colours do not fit the mesh.
  bool WriteVertexColorInfo(KFbxMesh& pMesh);

  // Materials, textures, media, shape channels ----------------------------

  // One "Material" block.
  bool WriteMaterial(KFbxSurfaceMaterial& pMaterial);
  // One "Texture" block.
  bool WriteTexture(KFbxTexture& pTexture);
  // FBX 5 files hold the diffuse textures of a geometry's layers only: one
  // "Warning: " detail (entry 6 of the manager's user notification; nothing
  // without one) per texture and channel of the scene's geometries that is
  // not diffuse, naming the texture, its file and the channel.
  void WarnUnwrittenTextures(KFbxScene& pScene);
  // An FBX 5 material holds one alpha and one reflectivity: one "Warning: "
  // detail per material of the scene's geometries whose transparent or
  // reflection colour has unequal components (and a factor other than 0),
  // naming the material and the colour.
  void WarnFlattenedMaterials(KFbxScene& pScene);
  // The animated-channel records of the scene's textures and materials.
  void CollectAnimatedFlags(KFbxScene& pScene);
  void ClearAnimatedFlags();
  // Names the media of textures (the scene's and those its geometries use),
  // of the scene's videos and of camera backgrounds and writes "Media";
  // pMediaCount receives the number of clips written. False when a clip
  // could not be embedded (WriteVideoFile); the other clips are written.
  bool WriteMedia(KFbxScene& pScene, bool pEmbed, int& pMediaCount);
  // The file fields of one clip, its content too with pEmbed in a binary
  // file; pFileName may be changed by a converter, pTemporary tells whether
  // a temporary file was made for it. False, with writer error 5 and a
  // text naming the file, when the content could not be stored. The
  // relative name written is the path from the written file where the
  // medium is on this machine, else pHeld, the one it came with.
  bool WriteVideoFile(KString& pFileName, const KString& pHeld, bool pEmbed, bool& pTemporary);
  // The media name the file gives pObject (a texture or a camera): the
  // one WriteMedia chose, else the object's own (pOwn; may be null).
  const char* FileMediaName(const KFbxObject& pObject, const char* pOwn);
  // Forgets the media names and clips of the write.
  void ClearMediaNames();
  // Shape channels renamed for the file, and back.
  void ConvertShapeChannels(KFbxNode& pRoot);
  void RestoreShapeChannels(KFbxNode& pRoot);

  // Deformers, poses, gobos, constraints, characters ----------------------

  // One "Link" block; false, nothing written, without a link node.
  bool WriteCluster(KFbxCluster& pCluster);
  bool WriteSceneGenericPersistence(KFbxScene& pScene);
  bool WriteCharacterPoses(KFbxScene& pScene);
  bool WritePoses(KFbxScene& pScene);
  bool WritePoseNodes(KFbxPose& pPose);
  bool WriteGoboManager(KFbxScene& pScene);
  bool WriteGobos(KFbxScene& pScene);
  // The fields of one "Gobo" block: a light's gobo name, file and drawing
  // flags.
  bool WriteGobo(const KFbxGoboRecord& pGobo);
  bool WriteCharacters(KFbxScene& pScene);
  // The fields of the character at pIndex among the scene's characters.
  bool WriteCharacter(KFbxScene& pScene, int pIndex);
  bool WriteConstraints(KFbxScene& pScene);
  bool WriteCharacterLink(KFbxCharacter& pCharacter, int pNodeId, KFbxScene& pScene,
                          bool pAlways);
  bool WriteCharacterLinkGroup(KFbxCharacter& pCharacter, int pGroup, KFbxScene& pScene,
                               bool pOldElements);
  bool WriteCharacterParameters(const KFbxCharacterParameters& pParameters);
  bool WriteControlSet(KFbxControlSet& pControlSet, KFbxScene& pScene, bool pOldElements);
  bool WriteControlSetLink(KFbxControlSet& pControlSet, int pNodeId, KFbxScene& pScene,
                           bool pAlways);
  bool WriteControlSetLinkGroup(KFbxControlSet& pControlSet, int pGroup, KFbxScene& pScene,
                                bool pOldElements);
  bool WriteControlSetEffector(KFbxControlSet& pControlSet, int pEffectorId, KFbxScene& pScene);
  bool WriteControlSetEffectorAux(KFbxControlSet& pControlSet, int pEffectorId,
                                  KFbxScene& pScene);

 private:
  // The option pKey read as a bool (false without options or key).
  bool GetOption(const char* pKey) const;
  // The text of option pKey; empty without it.
  KString GetOptionText(const char* pKey) const;
  // True while the result holds; after a field-file error sets writer
  // error 3 and clears pResult.
  bool CheckSection(bool& pResult);
  // Reports progress counter x 100 / total to the exporter.
  void ReportProgressStep(const char* pText);

  IFbxObject* mFbx;
  KFbx* mCurrent;
  KFbxExporter& mExporter;
  KFbxStreamOptionsFbxWriter* mOptions;
  int mFileMode;
  int mProgressCounter;
  int mProgressTotal;
  // While a scene whose axes or unit are not the default ones is written:
  // a node of no scene holding the change to them (the FBX 5 layout stores
  // neither), written above the root node's children. Null otherwise.
  KFbxNode* mAxesNode = nullptr;
  // The node whose attribute is being written (WriteNodeAttribute), null
  // outside it: the materials connected to it join its model's list.
  KFbxNode* mAttributeNode = nullptr;
  // Texture -> its animated flags, material -> its animated flags (bit i
  // for flag i, in the orders of CollectAnimatedFlags).
  KSortedPointerMap mTextureAnimatedFlags;
  KSortedPointerMap mMaterialAnimatedFlags;
  // The take descriptions as WriteTakes wrote them (spans computed for the
  // file included), for the summary; mTakesWritten tells whether it ran.
  std::vector<KFbxTakeInfo> mWrittenTakes;
  bool mTakesWritten;
  // The named UV sets the write wrote without their names (the layout has
  // no field for them), for one warning at its end.
  int mUVSetNamesDropped = 0;
  // One frame of the scene written (its time mode), the step of resampled
  // rotations, and the nodes already warned of one.
  KTime mFoldFrame;
  std::unordered_set<const KFbxNode*> mFoldWarned;

  // Media: the clips recorded by WriteMedia (name, path) in recording
  // order, and the media name WriteMedia chose for each texture and camera
  // (object -> position + 1 in mFileMediaNames); the scene keeps its own.
  struct MediaClip {
    KString mName;
    KString mPath;
  };
  std::vector<MediaClip> mMediaClips;
  static constexpr int kFileMediaNameStep = 20;
  std::vector<KString> mFileMediaNames;
  KSortedPointerMap mFileMediaNameIndex{kFileMediaNameStep};
  // The names of the file Write is writing (see GetFileNames).
  KFbxFileNames mFileNames;
  // The surface of the mesh being written (KFbxSurfaceForFile), null
  // outside WriteMesh: Original gives the mesh a copy stands for (its node,
  // materials and textures), Surface the copy written for a mesh.
  KFbxSurfaceForFile* mSurface = nullptr;
  const KFbxGeometry& Original(const KFbxGeometry& pGeometry) const;
  KFbxGeometry& Surface(KFbxGeometry& pGeometry) const;
};

}  // namespace zevude_2006_11_1

#endif
