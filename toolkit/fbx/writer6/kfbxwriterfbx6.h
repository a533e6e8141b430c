#ifndef ZEVUDE_FBX_KFBXWRITERFBX6_H
#define ZEVUDE_FBX_KFBXWRITERFBX6_H

#include <vector>

#include "core/base/ksortedmap.h"
#include "core/base/kstring.h"
#include "io/plugins/kfbxwriter.h"
#include "scene/document/kfbxtakeinfo.h"
#include "scene/passes/kfbxfilenames.h"

namespace zevude_2006_11_1 {

class IFbxObject;
class KFbx;
class KFbxBoundary;
class KFbxCache;
class KFbxCamera;
class KFbxCameraSwitcher;
class KFbxCharacter;
class KFbxCharacterPose;
class KFbxCluster;
class KFbxConstraint;
class KFbxExporter;
class KFbxGeometry;
class KFbxSurfaceForFile;
class KFbxGeometryWeightedMap;
class KFbxGlobalTimeSettings;
class KFbxLayerElement;
class KFbxLayerElementMaterial;
class KFbxLayerElementTexture;
class KFbxLight;
class KFbxMesh;
class KFbxNode;
class KFbxNodeAttribute;
class KFbxNull;
class KFbxNurb;
class KFbxNurbsCurve;
class KFbxNurbsSurface;
class KFbxPatch;
class KFbxObject;
class KFbxPlug;
class KFbxPose;
class KFbxScene;
class KFbxSceneInfo;
class KFbxSkeleton;
class KFbxSkin;
class KFbxStreamOptions;
class KFbxStreamOptionsFbxWriter;
class KFbxSurfaceMaterial;
class KFbxTexture;
class KFbxTrimNurbsSurface;
class KFbxThumbnail;
class KFbxVertexCacheDeformer;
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
  // The project data folders a write of pFile removes
  // (FbxWriterCompanionFiles).
  KFbxCompanionFiles GetCompanionFiles(const char* pFile) const override;
  // CreateWriteOptions.
  KFbxStreamOptions* GetWriteOptions() override;
  // A new KFbxStreamOptionsFbxWriter owned by the caller (null when it cannot
  // be made).
  KFbxStreamOptions* CreateWriteOptions();
  // PrepareForFile into the writer's own table of file names, WriteToFile
  // into the writer's own file with those names, then PostprocessScene. The
  // scene's objects keep their names and name spaces throughout; only the
  // conversions of a target version the caller set change the scene.
  bool Write(KFbxScene& pScene, KFbxStreamOptions* pOptions) override;
  // PrepareForFile, the names given to the scene's objects themselves.
  bool PreprocessScene(KFbxScene& pScene) override;
  // Names the scene's objects for the file into pNames (the objects keep
  // their own). Nodes (but the root node, written as "Scene") keep their
  // names where they differ, and a node whose name a node before it holds,
  // or that is named "Scene", gets "_" and its index appended (counted up
  // past the names in use); one unnamed node keeps its empty name. Then
  // unnamed node attributes take their node's name, unnamed deformers
  // "Skin ", "VertexCache " or " " and the deformed node's name, unnamed
  // sub-deformers "Cluster " and the link's name; each of the three kinds
  // keeps the names of its objects where they differ, and an object whose
  // name an object before it holds, or left without one, gets "_" and its
  // index as nodes do. By the target version
  // (mFileVersionNumber, mFileVersion): 4 renames for version 4; 6 with
  // "FBX200508_ZI70" or "FBX60_MB60" converts the scene after that (NURBS
  // surfaces become NURBs, normals by polygon vertex are recomputed per
  // control point, NURBS curves leave their nodes) and renames with
  // mode 3, with "FBX200602_MB75" converts and renames with mode 2, with
  // "FBX200608" or "FBX200611" renames with mode 2; 12 with one of the first
  // three texts converts only. True for these versions, false (nothing but
  // the naming done) otherwise.
  bool PrepareForFile(KFbxScene& pScene, KFbxFileNames& pNames);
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
  // The same into pFile (a field file that stores passwords) with pOptions
  // (null: nothing); shared with the FBX 5 writer.
  static void WritePassword(KFbx& pFile, const KFbxStreamOptionsFbxWriter* pOptions);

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
  // "Takes": every take but "Default" whose description is selected (a
  // take without description is written with a made one). Spans left zero
  // are computed for the file only; the scene's current take, the objects'
  // current takes and the descriptions read as before afterwards.
  bool WriteTakes(KFbxScene& pScene);
  // pObject's block pFieldName inside the take pTakeName, when the object
  // has that take: "Version" 1.1 and, outside the default take, its
  // channels. With pShininess the "Shininess" curve is written times 100
  // and left as it was. False (nothing written) without such a take; the
  // object's current take is then take 0, as after any failed selection.
  bool WriteObjectTake(KFbxObject& pObject, const char* pTakeName, const char* pFieldName,
                       bool pShininess);
  // "Properties60" with every property of pObject, then those of its first
  // node attribute, one per name: a property added to one of them under the
  // name of the other's built-in property (or, on the attribute, of any
  // property of the node) is left out with a warning naming it. Unset
  // limits of user-defined animatable numbers are written as the value;
  // the object is not changed.
  bool WriteObjectProperties(KFbxObject& pObject);
  // A value the file holds for a property of an object's list in place of
  // the object's own: the property at mIndex of the object (or, with -1, a
  // property the object lacks, written after its list), written with the
  // name mName, the type name mType, no flags and mCount doubles mValues.
  struct PropertyForFile {
    int mIndex;
    const char* mName;
    const char* mType;
    int mCount;
    const double* mValues;
  };
  // WriteObjectProperties with pCount values for the file (for an object
  // without node attribute).
  bool WriteObjectProperties(KFbxObject& pObject, const PropertyForFile* pForFile, int pCount);
  // WriteObjectProperties of the node (the node is not changed).
  bool WriteModelProperties(KFbxNode& pNode);
  // Materials (header, body, close), with the compatibility values of the
  // older layout in their property lists; the material reads as before.
  void WriteMaterials(KFbxScene& pScene);
  void WriteMaterial(KFbxSurfaceMaterial& pMaterial);
  // Textures, each a whole block.
  void WriteTextures(KFbxScene& pScene);
  void WriteTexture(KFbxTexture& pTexture);
  // Videos (header, body, close), embedding their media with the option
  // "EMBEDDED" in binary files. A medium that cannot be embedded leaves its
  // "Content" empty, records writer error 5 with the file name and makes the
  // write fail; the other videos are still written.
  void WriteVideos(KFbxScene& pScene);
  // The body of one video block with the file name pFileName (which a
  // converter may change); pConverted tells whether a temporary TIFF file
  // was made for it. The names written (the file name and its path relative
  // to the file being written) go, for the file only, to the texture the
  // video feeds. True when the block is complete.
  bool WriteVideo(KFbxVideo& pVideo, KString& pFileName, bool& pConverted, bool pEmbed);
  // The typed index of each element block written for one geometry, by
  // element address; Find gives 0 for an element without block.
  typedef KSortedPointerMap TypedIndexMap;
  // "GeometryVersion", the element blocks (a mesh's normals, polygon groups,
  // colours, smoothing, user data and visibility; the UVs, materials and
  // textures of every geometry), the layers naming them, then the shapes
  // (none for a trimmed surface). True.
  bool WriteGeometry(KFbxGeometry& pGeometry);
  // The element blocks of one kind, each recording its typed index in pMap:
  // the position of its layer among the layers holding that kind (counted
  // whether a block is written or not); for UVs the number of blocks of the
  // channel written before it. Polygon groups, materials and textures with
  // reference "Direct", and colours and UVs with "Index", write no block;
  // smoothing only "ByEdge" with "Direct".
  void WriteLayerElementNormals(KFbxGeometry& pGeometry, TypedIndexMap& pMap);
  void WriteLayerElementPolygonGroups(KFbxGeometry& pGeometry, TypedIndexMap& pMap);
  void WriteLayerElementColors(KFbxGeometry& pGeometry, TypedIndexMap& pMap);
  // Every UV channel in the channel order (diffuse first).
  void WriteLayerElementUVs(KFbxGeometry& pGeometry, TypedIndexMap& pMap);
  void WriteLayerElementUVsOfChannel(KFbxGeometry& pGeometry, TypedIndexMap& pMap, int pType,
                                     const char* pFieldName);
  void WriteLayerElementSmoothing(KFbxGeometry& pGeometry, TypedIndexMap& pMap);
  void WriteLayerElementUserData(KFbxGeometry& pGeometry, TypedIndexMap& pMap);
  void WriteLayerElementVisibility(KFbxGeometry& pGeometry, TypedIndexMap& pMap);
  // "Materials" and "TextureId" name, for "IndexToDirect", positions among
  // the materials (textures) connected to the geometry's node.
  void WriteLayerElementMaterials(KFbxGeometry& pGeometry, TypedIndexMap& pMap);
  void WriteLayerElementTextures(KFbxGeometry& pGeometry, TypedIndexMap& pMap);
  void WriteLayerElementTexturesOfChannel(KFbxGeometry& pGeometry, TypedIndexMap& pMap, int pType,
                                          const char* pFieldName);
  // One "Layer" per layer holding an element it names, numbered from 0 as
  // written; each element's typed index from pTypedIndices. It names each
  // element with a block, and the material and texture elements without one
  // (typed index 0), which a reader takes back as all-same elements.
  void WriteLayers(KFbxGeometry& pGeometry, TypedIndexMap& pTypedIndices);
  // The position, among the materials (textures) of pNode's scene connected
  // to pNode (those the file holds), of the object pElement's direct array
  // holds at pEntry; -1 when pEntry is outside the array, the object is not
  // connected or of another scene, or pNode is null.
  static int GetNodeMaterialIndex(const KFbxNode* pNode, const KFbxLayerElementMaterial& pElement,
                                  int pEntry);
  static int GetNodeTextureIndex(const KFbxNode* pNode, const KFbxLayerElementTexture& pElement,
                                 int pEntry);
  // The "Relations" entries: one empty block per object with its prefixed
  // name and type name. Models: every node but the root and the camera
  // switcher. Materials, textures and videos are written whatever the
  // options say; the caller checks "MATERIAL", "TEXTURE" and "MEDIA".
  void WriteModelRelations(KFbxScene& pScene);
  void WriteModelRelation(KFbxNode& pNode);
  void WriteMaterialRelations(KFbxScene& pScene);
  void WriteMaterialRelation(KFbxSurfaceMaterial& pMaterial);
  void WriteTextureRelations(KFbxScene& pScene);
  void WriteTextureRelation(KFbxTexture& pTexture);
  void WriteVideoRelations(KFbxScene& pScene);
  void WriteVideoRelation(KFbxVideo& pVideo);
  // "SceneInfo" "SceneInfo::GlobalInfo" "UserData" when the scene has
  // scene information; nothing otherwise.
  void WriteSceneInfoRelation(KFbxScene& pScene);
  // The object connections name for pObject: the node a node attribute is
  // attached to (its first destination node), except for standalone
  // geometries; pObject itself otherwise.
  static KFbxObject* GetConnectionObject(KFbxObject& pObject);
  void WriteGlobalSettings(KFbxScene& pScene);
  // The "SceneInfo" object ("SceneInfo::GlobalInfo", "UserData") with its
  // thumbnail and "MetaData"; nothing for null.
  void WriteSceneInfo(const KFbxSceneInfo* pSceneInfo);
  // "Thumbnail" with one 'I' per pixel byte; nothing for a size of 0.
  void WriteThumbnail(const KFbxThumbnail& pThumbnail);
  static void WriteThumbnail(KFbx& pFile, const KFbxThumbnail& pThumbnail);
  // "AmbientRenderSettings", "FogOptions" and, when the scene has a shadow
  // plane, "ShadowPlanes", into the current field file or pFile (the FBX 5
  // writer's too).
  void WriteGlobalLightSettings(KFbxScene& pScene);
  static void WriteGlobalLightSettings(KFbx& pFile, KFbxScene& pScene);
  static void WriteGlobalAmbient(KFbx& pFile, KFbxScene& pScene);
  static void WriteFogOptions(KFbx& pFile, KFbxScene& pScene);
  static void WriteShadowPlanes(KFbx& pFile, KFbxScene& pScene);
  // "Settings": the frame rate name, time format, snap mode, current marker
  // and the timeline span in ticks (no "TimeMode", no markers).
  void WriteTimeSettings(KFbxScene& pScene);
  // The frame rate name, time format, snap mode and current marker fields
  // of a "Settings" block (the FBX 5 writer's too).
  static void WriteTimeFormatFields(KFbx& pFile, KFbxGlobalTimeSettings& pTime);
  // "RendererSetting": the default camera and viewing mode, into the current
  // field file or pFile (the FBX 5 writer's too).
  void WriteRendererSetting(KFbxScene& pScene);
  static void WriteRendererSetting(KFbx& pFile, KFbxScene& pScene);

  // Parametric geometries: the fields and geometry tail of each kind, the
  // points through the geometry's pivot. A NURB or NURBS surface asking for
  // a flip is written as a flipped copy (the scene's stays). False, nothing
  // written, without control points (a trimmed surface: without surface,
  // boundary or curve; a boundary: without curve).
  bool WriteNurb(KFbxNurb& pNurb);
  bool WriteNurbsSurface(KFbxNurbsSurface& pSurface);
  bool WritePatch(KFbxPatch& pPatch);
  bool WriteNurbsCurve(KFbxNurbsCurve& pCurve);
  bool WriteTrimNurbsSurface(KFbxTrimNurbsSurface& pSurface);
  bool WriteBoundary(KFbxBoundary& pBoundary);
  // The shape blocks of pGeometry (none for a trimmed surface).
  void WriteShapes(KFbxGeometry& pGeometry);
  // "Geometry" objects for NURBS surfaces, curves, trimmed surfaces and
  // boundaries; "GeometryWeightedMap" objects with their mappings.
  void WriteGeometryObjects(KFbxScene& pScene);
  void WriteWeightedMaps(KFbxScene& pScene);
  void WriteWeightedMapping(KFbxGeometryWeightedMap& pMap);

  // Generic nodes ("GenericNode", plain name), poses ("Pose", with their
  // entries), deformers ("Deformer": skins, then clusters, then vertex-cache
  // deformers) and caches ("Cache"), each a whole block per object.
  void WriteGenericNodes(KFbxScene& pScene);
  void WritePoses(KFbxScene& pScene);
  // Character poses ("Pose" of type "CharacterPose"), each holding its
  // scene in a "PoseScene" block written by a second writer with the
  // options of geometry, materials, textures, shapes, gobos, pivots,
  // animation, global settings and embedding off.
  void WriteCharacterPoses(KFbxScene& pScene);
  void WriteCharacterPoseScene(KFbxCharacterPose& pPose);
  // "NbPoseNodes" and one "PoseNode" per entry ("Local" for rest poses).
  void WritePoseNodes(KFbxPose& pPose);
  void WriteDeformers(KFbxScene& pScene);
  void WriteSkin(KFbxSkin& pSkin);
  // The cluster's fields; "Transform" and the associate model's transform
  // are written relative to the transform-link matrix.
  void WriteCluster(KFbxCluster& pCluster);
  void WriteVertexCacheDeformer(KFbxVertexCacheDeformer& pDeformer);
  void WriteCaches(KFbxScene& pScene);
  // "OP" connections from each cluster's associate model to its
  // "SrcModelReference".
  void WriteAssociateModelConnections(KFbxScene& pScene);
  void WriteCache(KFbxCache& pCache);
  // Control-set plugs; constraints and characters as the options "CONSTRAINT"
  // and "CHARACTER" select them.
  void WriteControlSetPlugs(KFbxScene& pScene);
  void WriteConstraints(KFbxScene& pScene);
  void WriteConstraint(KFbxConstraint& pConstraint, KFbxScene& pScene);
  // The "LINK" blocks of the written links of character node group pGroup.
  void WriteCharacterLinkGroup(KFbxCharacter& pCharacter, int pGroup, KFbxScene& pScene);
  // The link fields of character node pNodeId; nothing when the link is not
  // written (unset, or its node outside pScene without a template name).
  void WriteCharacterLink(KFbxCharacter& pCharacter, int pNodeId, KFbxScene& pScene);
  // "Relations" entries of deformers ("LINK" checked by the caller), poses
  // (character poses too with "CHARACTER") and the selected constraints.
  void WriteDeformerRelations(KFbxScene& pScene);
  void WriteDeformerRelation(KFbxObject& pDeformer);
  void WritePoseRelations(KFbxScene& pScene);
  // A pose entry of type pTypeName ("BindPose", "RestPose", "CharacterPose").
  void WritePoseRelation(KFbxObject& pPose, const char* pTypeName);
  void WriteConstraintRelations(KFbxScene& pScene);
  void WriteConstraintRelation(KFbxConstraint& pConstraint);
  // The connections of control-set plugs ("CHARACTER") and of the selected
  // constraints.
  void WriteConstraintConnections(KFbxScene& pScene);

  // The current field file (null outside a write or an open file).
  KFbx* GetFieldFile() const { return mCurrent; }
  // The names the objects take in the file being written (during Write;
  // empty otherwise, when the objects' own names are written).
  const KFbxFileNames& GetFileNames() const { return mFileNames; }

 private:
  bool GetOption(const char* pKey) const;
  // The text of option pKey; empty without it.
  KString GetOptionText(const char* pKey) const;
  void WriteSectionComments(const char* pTitle);
  // Opens the block field pKind of pObject: its prefixed name in the file
  // and its type name as the two values.
  void WriteObjectHeader(const char* pKind, const KFbxObject& pObject);
  void WriteModelHeader(KFbxNode& pNode);
  // "Version" 232.
  void WriteModelVersion(KFbxNode& pNode);
  void WriteNodeAttribute(KFbxNode& pNode);
  // "Vertices", "PolygonVertexIndex", "Edges" and the geometry tail; false,
  // nothing written, without control points.
  bool WriteMesh(KFbxMesh& pMesh);
  // "Edges" with the mesh's per-edge values; nothing when it has none.
  void WriteMeshEdges(const KFbxMesh& pMesh);
  void WriteTypeFlags(const KFbxObject& pObject);
  // The attribute fields of one node attribute kind. WriteNull with a null
  // attribute writes the single flag "Null".
  void WriteNull(const KFbxNull* pNull);
  void WriteMarker(KFbxNode& pNode);
  void WriteSkeleton(const KFbxSkeleton& pSkeleton);
  // The "TypeFlags" of the node pAttribute is attached to; false (nothing
  // written) when it is attached to none.
  bool WriteAttributeNodeTypeFlags(const KFbxNodeAttribute& pAttribute);
  // False (nothing written) for a camera attached to no node.
  bool WriteCamera(const KFbxCamera& pCamera);
  void WriteCameraSwitcher(const KFbxCameraSwitcher& pSwitcher);
  void WriteLight(const KFbxLight& pLight);
  bool CheckSection(bool& pResult);
  // "Version", "MultiLayer", "Type" and the property list of a deformer.
  void WriteDeformerStart(KFbxObject& pDeformer, bool pMultiLayer);
  void ReportProgressStep(const char* pText);

  IFbxObject* mFbx;
  KFbx* mCurrent;
  KFbxExporter& mExporter;
  KFbxStreamOptionsFbxWriter* mOptions;
  int mFileMode;
  int mProgressCounter;
  int mProgressTotal;
  // The take descriptions as WriteTakes wrote them (spans computed for the
  // file included), for the summary; mTakesWritten tells whether it ran.
  std::vector<KFbxTakeInfo> mWrittenTakes;
  bool mTakesWritten;
  // The names each video block wrote, which the texture blocks written
  // after it carry; the scene keeps its own names.
  struct WrittenVideoNames {
    const KFbxVideo* mVideo;
    KString mFileName;
    KString mRelativeFileName;
  };
  std::vector<WrittenVideoNames> mVideoNames;
  // Set when a medium could not be embedded.
  bool mEmbeddingFailed;
  // The names of the file Write is writing (see GetFileNames).
  KFbxFileNames mFileNames;
  // A null with its default values, made for the write when a node without
  // attribute is written (as a null): its properties are those a reader
  // gives such a node back with.
  KFbxNull* mDefaultNull;
  // The surface of the mesh being written (KFbxSurfaceForFile), null
  // outside WriteMesh; Original gives the mesh a copy stands for.
  KFbxSurfaceForFile* mSurface = nullptr;
  const KFbxGeometry& Original(const KFbxGeometry& pGeometry) const;
  KFbxGeometry& Original(KFbxGeometry& pGeometry);
};

}  // namespace zevude_2006_11_1

#endif
