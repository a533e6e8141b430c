#ifndef ZEVUDE_3DS_WRITER_KFBXWRITER3DS_H
#define ZEVUDE_3DS_WRITER_KFBXWRITER3DS_H

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "3ds/ftk/3dsfile.h"
#include "3ds/ftk/3dsprim.h"
#include "3ds/ftk/chunk3dsrecords.h"
#include "3ds/ftk/dbase3ds.h"
#include "3ds/ftk/ftkarena.h"
#include "3ds/ftkobjects/3dscamm.h"
#include "3ds/ftkobjects/3dscamr.h"
#include "3ds/ftkobjects/3dslites.h"
#include "3ds/ftkobjects/3dsmatr.h"
#include "3ds/ftkobjects/3dsmobj.h"
#include "3ds/ftkobjects/3dsmset.h"
#include "3ds/ftkobjects/3dsobjm.h"
#include "3ds/ftkobjects/3dsomnm.h"
#include "3ds/ftkobjects/3dssptm.h"
#include "3ds/writer/krenamingstrategy3ds.h"
#include "core/base/kgematrix.h"
#include "core/base/kgevector.h"
#include "core/base/kstring.h"
#include "core/base/ktime.h"
#include "io/plugins/kfbxwriter.h"
#include "io/plugins/ktexturecopies.h"
#include "scene/passes/kfbxfilenames.h"

namespace zevude_2006_11_1 {

class KFCurve;
class KFbxCamera;
class KFbxExporter;
class KFbxLight;
class KFbxMesh;
class KFbxNode;
class KFbxScene;
class KFbxStreamOptions;
class KFbxTexture;

// The writer of 3D Studio mesh files (".3ds"). Write walks the scene's node
// tree and puts one 3DS toolkit record per exported thing into a mesh-file
// database: mesh objects with their materials, omni lights and spotlights,
// cameras, keyframer motion records (sampled at 30 frames per second) and
// "$$$DUMMY" objects for nodes without a 3DS object; then the mesh settings
// and the keyframer header, and writes the database to the file FileCreate
// opened. The scene is Y up, 3DS Z up: a position (x, y, z) is written as
// (x, -z, y).
//
// The writer leaves the scene it writes as it was: the file's node names
// (cut to 10 characters, without '.') and material names (cut to 15, kept
// unique, see KRenamingStrategy3DS; names that already fit stay, blanks and
// hyphens included) are given for the write and the scene's own put back;
// patches and NURBS are written as triangle meshes made for the file, and a
// textured mesh without material names its textures through a grey
// "Default" material of the file. Transforms are written as the scene shows
// them in its current take: each node's global placement relative to its
// parent in the file, pre- and post-rotations and pivots folded in. Meshes
// sharing a material and its textures share one 3DS material, named after
// it; a control point whose corners carry several UVs becomes a vertex per
// UV. What 3DS cannot hold is said in the message text, one line per kind
// with its count (triangulated polygons, normals, UV set names, camera film
// backs and projections, light intensity curves and decays ...).
//
// 3DS counts vertices and faces in 16 bits: a mesh with more than 65535
// vertices or triangles is written as several objects that together hold
// all its triangles, the first named after its node and the others numbered
// from that name, each with the node's motion. A mesh that cannot be
// written fails the write.
//
// The writer owns its 3DS toolkit context (open files, errors): readers and
// writers on other threads never share it. FileCreate and Write start from a
// clean toolkit error state and Write releases the database, the mesh
// settings and the toolkit's files on every path, so a failed write never
// breaks a later one.
class KFbxWriter3DS : public KFbxWriter {
 public:
  explicit KFbxWriter3DS(KZevUdeManager& pManager);
  // Releases whatever a write left in the toolkit.
  ~KFbxWriter3DS() override;

  // Opens pFileName (with staged output, a temporary file beside it) for
  // writing through the toolkit; false with error 1 "File not opened"
  // followed by the system's reason when it cannot be opened.
  bool FileCreate(const char* pFileName) override;
  // Write closes the file; a file still open (no Write) is closed here.
  // False when that close fails.
  bool FileClose() override;
  // True.
  bool IsFileOpen() override;
  // The folder a write of pFile makes its texture copies in.
  KFbxCompanionFiles GetCompanionFiles(const char* pFile) const override;
  // A new KFbxStreamOptions3dsWriter at its reset values, owned by the
  // caller; null when it cannot be made.
  KFbxStreamOptions* GetWriteOptions() override;
  // Writes pScene into the file FileCreate opened. Options that are missing
  // or of another class set error 4 ("Stream options not set") and the write
  // goes on with the writer's current flags. False when no file is open,
  // when the toolkit fails (its error texts are appended to the message) or
  // when a mesh cannot be written (error 6, "Mesh \"name\" could not be
  // written.").
  bool Write(KFbxScene& pScene, KFbxStreamOptions* pOptions) override;
  // Renames the scene's objects themselves as the simple formats name them
  // (KFbxFileStreamWriter::NameForFile: clashes numbered, characters kept);
  // true. Write gives those names (then shortened, ShortenNames) in its own
  // table, so the scene is never renamed.
  bool PreprocessScene(KFbxScene& pScene) override;
  // Nothing; false.
  bool PostprocessScene(KFbxScene& pScene) override;

  // Reads the options, creates the database and the mesh settings, shortens
  // the scene's node and material names and sets the animation interval.
  // False when the toolkit fails.
  bool ReadWriteOptions(KFbxStreamOptions* pOptions);
  // Exports pNode and, depth first, its children.
  void ExportNode(KFbxNode* pNode);

  // The scene frame into the 3DS frame: (x, y, z) -> (x, -z, y).
  static KgeTVector ConvertPoint(const KgeTVector& pPoint);
  // (x, y, z) -> (x, z, y).
  static KgeTVector ConvertScale(const KgeTVector& pScale);
  // XYZ Euler degrees into the 3DS frame.
  static KgeTVector ConvertRotation(const KgeTVector& pRotation);

  // Records the caller owns (release with the matching FtkRelease*).
  FtkLight* ExportOmniLight(KFbxLight* pLight, const KgeTVector& pT, const char* pName);
  FtkLight* ExportSpotLight(KFbxLight* pLight, const KgeTVector& pT, const KgeTVector& pR,
                            const char* pName);
  // Also puts a background record holding the camera's background colour.
  FtkCamera* ExportCamera(KFbxCamera* pCamera, const KgeTVector& pT, const char* pName);
  // Writes and releases the database and closes the toolkit's files; false
  // when the toolkit reports an error.
  bool SaveDatabase();

  // The mesh objects of pMesh with the node transform T, R, S (scene frame)
  // applied to their vertices, appended to pRecords (the caller releases
  // them); their materials are put into the database. One object named
  // pName when the mesh fits 3DS's 16-bit counts, otherwise several, the
  // first named pName and the others after it by the node renaming, that
  // together hold every triangle. None for a null mesh or a mesh without
  // polygons, control points or triangles. With "TEXUVBYPOLY" and textured
  // UVs by polygon vertex, every polygon corner gets a vertex of its own
  // (pMesh itself is left as it is). False, with the writer's error set and
  // a message line, when an object cannot be made.
  bool ExportMeshObject(KFbxMesh* pMesh, const KgeTVector& pT, const KgeTVector& pR,
                        const KgeTVector& pS, const char* pName,
                        std::vector<FtkMeshObject*>& pRecords);
  // The material record of combination (material pM, textures pI and pJ of
  // layer 0's diffuse channel; the texture count stands for none). A
  // combination is named after its material ("Default" without one); a name
  // 3DS cannot hold, or one another written material has, is renamed with a
  // message line naming both.
  FtkMaterial* ExportMaterial(KFbxMesh* pMesh, int pM, int pI, int pJ);
  // What makes combination (pM, pI, pJ) of pMesh one 3DS material: the
  // material, its two diffuse textures and the textures of the other maps
  // (ChannelTexture), so that meshes sharing all of them share it.
  std::vector<const void*> MaterialKey(KFbxMesh* pMesh, int pM, int pI, int pJ);
  // The texture of channel pChannel on the polygons of material pMaterial
  // of pMesh's layer 0: the first polygon's when the channel is mapped by
  // polygon, else the channel's first; null when none.
  static KFbxTexture* ChannelTexture(KFbxMesh* pMesh, int pChannel, int pMaterial);
  // Notes the textures of pMesh's layers in the channels 3DS holds no map
  // of (ambient, normal and factor maps), each once per channel; then the
  // warning that names each channel's count.
  void NoteUnheldMaps(const KFbxMesh& pMesh);
  void ReportUnheldMaps();
  // The name the maps of the texture file pFull give it, the file copied
  // beside the output under it (KTextureCopies::Place): the file's own name
  // when it has at most 12 characters and that name is free, else the first
  // free one of "tex1", "tex2" ... with its extension, with a message line.
  // A file that is not found gets a name all the same, and a message line
  // naming it.
  std::string TextureCopyName(const char* pFull);

  // Motion records of a node, tracks sampled; null for a null node.
  FtkObjectMotion* ExportObjectMotion(KFbxNode* pNode);
  FtkOmniMotion* ExportOmniMotion(KFbxNode* pNode);
  FtkSpotMotion* ExportSpotMotion(KFbxNode* pNode);
  FtkCameraMotion* ExportCameraMotion(KFbxNode* pNode);

  // Track sampling at frames 0 .. pCount - 1 (30 frames per second). Null
  // curves are read as 0. True.
  bool SamplePositionTrack(FtkKeyHeader* pKeys, FtkPoint* pValues, KFCurve* pX, KFCurve* pY,
                           KFCurve* pZ, uint32_t pCount);
  bool SampleScaleTrack(FtkKeyHeader* pKeys, FtkPoint* pValues, KFCurve* pX, KFCurve* pY,
                        KFCurve* pZ, uint32_t pCount);
  bool SampleColorTrack(FtkKeyHeader* pKeys, FtkColor* pValues, KFCurve* pR, KFCurve* pG,
                        KFCurve* pB, uint32_t pCount);
  bool SampleFloatTrack(FtkKeyHeader* pKeys, float* pValues, KFCurve* pCurve, uint32_t pCount);
  bool SampleRotationTrack(FtkKeyHeader* pKeys, FtkRotKey* pValues, KFCurve* pX, KFCurve* pY,
                           KFCurve* pZ, uint32_t pCount);

  // Options (public so that callers and tests may set them between writes).
  bool mTexture;
  bool mMaterial;
  bool mAnimation;
  bool mMesh;
  bool mLight;
  bool mCamera;
  bool mAmbientLight;
  bool mTexUVByPoly;
  bool mReferenceNode;
  bool mRescaling;

 private:
  // A node's local translation, rotation (XYZ Euler degrees) and scaling as
  // the file holds them.
  struct Local {
    KgeTVector mT;
    KgeTVector mR;
    KgeTVector mS;
  };
  // The times and global matrices of a run of sampled frames.
  struct SampleScratch {
    std::vector<KTime> mTimes;
    std::vector<KgeMatrix> mMatrices;
    std::vector<KgeMatrix> mParents;
  };
  // Where the file places a node: its global placement, as the scene shows
  // it in the current take, relative to that of mParent (null: the world).
  // Pre- and post-rotations, pivots and offsets, which 3DS cannot hold, are
  // so folded into what it holds.
  struct Placement {
    KFbxNode* mNode = nullptr;
    KFbxNode* mParent = nullptr;
    // At frames 0 .. pCount - 1 of 30 frames per second into pOut (resized).
    // pScratch holds the global matrices meanwhile (kept for the next call,
    // so that sampling many nodes allocates once).
    void Sample(uint32_t pCount, std::vector<Local>& pOut, SampleScratch& pScratch) const;
    // The translation, rotation and scaling of a placement matrix.
    static Local Split(const KgeMatrix& pMatrix);
  };
  // What the file says it could not hold, counted over one write.
  struct Omissions {
    int mPolygons = 0;         // polygons of more than three corners
    int mNormalSets = 0;       // meshes whose normals are rebuilt on reading
    int mUVSetNames = 0;       // named UV sets
    int mUVSets = 0;           // UV sets past a mesh's first
    int mOrthographic = 0;     // orthographic cameras
    int mFilmBacks = 0;        // cameras whose film back or aspect differs
    int mIntensityCurves = 0;  // animated light intensities
    int mVisibilityCurves = 0; // animated visibility of lights and cameras
    int mDecays = 0;           // lights with a decay
    int mTargetNames = 0;      // targets named after their camera or light
    int mShininess = 0;        // shininess exponents outside 1 to 1024
    int mOmniShadows = 0;      // omni lights that cast shadows
    int mSkeletons = 0;        // skeleton joints, written as dummies
    int mTakeNames = 0;        // the current take's name
    int mTakeSpans = 0;        // a take span off the frames of 30 per second
    int mEmissions = 0;        // emission colours, written as an amount
    int mReflections = 0;      // reflection colours
    int mConstantShading = 0;  // constant surfaces, written Gouraud shaded
    int mColorRanges = 0;      // materials with a colour outside 0 to 1
  };
  Placement PlacementOf(KFbxNode* pNode) const;
  // Whether pNode is written as a mesh, light or camera of its own (else a
  // dummy names it).
  bool HasOwnObject(const KFbxNode* pNode) const;
  // Whether the file holds a record for pNode.
  bool IsWritten(const KFbxNode* pNode) const;
  // The nearest ancestor of pNode the file holds (the scene's root node
  // stands for the reference node); null when none.
  KFbxNode* WrittenParent(const KFbxNode* pNode) const;
  // The name records use for pNode: its own, or its dummy's.
  void ReferenceName(const KFbxNode* pNode, char* pOut, size_t pSize) const;
  // Finds the reference node whose scaling the master scale carries and the
  // look-at targets written as their camera's or light's target alone.
  void PrepareNodes(KFbxScene& pScene);
  void ReportOmissions();
  bool ToolkitFailed();
  // Whether the toolkit's errors hold a failed write or close of a file.
  bool DiskFailed();
  void ReleaseToolkit();
  void ShortenNames(KFbxScene& pScene);
  uint32_t KeyCount(KFbxNode* pNode);
  void ParentName(KFbxNode* pNode, bool pObjectMotion, char* pOut, size_t pSize) const;
  void ExportMeshNode(KFbxNode* pNode, const KgeTVector& pT, const KgeTVector& pR,
                      const KgeTVector& pS);
  // The parts of ExportMeshObject: the vertices and triangles of a mesh;
  // the object of triangles pFirst to pEnd (null when it cannot be made,
  // its materials put on first use); the error of a mesh that cannot be
  // written (false).
  // What a mesh's objects are built from: the written vertices (a control
  // point each, or a polygon corner each when corners get their own) and
  // the triangles, with their smoothing groups and material combinations.
  // One is kept by the writer and filled again for each mesh, so that its
  // arrays are allocated once per write rather than once per mesh.
  struct MeshTriangles {
    // Per control point, its position with the node transform applied, in
    // the 3DS frame.
    std::vector<FtkPoint> mPoints;
    // Per written vertex: the control point it copies and its texture
    // coordinate.
    std::vector<int> mSource;
    std::vector<FtkTexVert> mUVs;
    // Per triangle: its three vertices, its smoothing groups and (with
    // materials) its combination (m, i, j) as ((m (N + 1) + i) (N + 1) + j),
    // N standing for no texture.
    std::vector<int> mCorners;
    std::vector<uint32_t> mSmoothing;
    std::vector<uint64_t> mCombinations;
    bool mMaterials = false;
    int mTextureCount = 0;  // N

    // Working room of CollectTriangles and BuildMeshPart, meaningless
    // between calls.
    std::vector<int> mNextCopy;
    std::vector<uint8_t> mHasUV;
    std::vector<int> mPolygonPoints;
    std::vector<int> mPolygonVertices;
    std::vector<int> mTriangleCorners;
    std::vector<int> mPartVertex;
    std::vector<int> mPartVertices;
    std::vector<uint64_t> mPartCombinations;
    std::vector<uint16_t> mGroupCounts;
    std::vector<uint16_t> mGroupOf;
    std::vector<uint16_t*> mGroupNext;  // per group, where its next face goes

    size_t TriangleCount() const { return mSmoothing.size(); }
  };
  void CollectTriangles(KFbxMesh* pMesh, const KgeTVector& pT, const KgeTVector& pR,
                        const KgeTVector& pS, MeshTriangles& pOut);
  FtkMeshObject* BuildMeshPart(KFbxMesh* pMesh, MeshTriangles& pTriangles, size_t pFirst,
                               size_t pEnd, const char* pName, const KgeTVector& pT,
                               const KgeTVector& pR, const KgeTVector& pS);
  bool MeshFailed(const char* pName);
  // Write, its records built in mArena.
  bool WriteRecords(KFbxScene& pScene, KFbxStreamOptions* pOptions);
  void ExportLightNode(KFbxNode* pNode, const KgeTVector& pT, const KgeTVector& pR);
  void ExportCameraNode(KFbxNode* pNode, const KgeTVector& pT);
  void ExportDummy(KFbxNode* pNode);
  void SetTextureMap(FtkTextureMap& pMap, KFbxTexture* pTexture, int pIndex,
                     const char* pMaterialName);
  // The horizontal angle (degrees) across the picture pCamera shows of the
  // vertical angle pAngle: the two relate through the picture's aspect, as
  // the camera's resolution mode holds it (its film back's proportions when
  // that gives none).
  double LensAngle(KFbxCamera* pCamera, double pAngle) const;

  // Where a write's records are built (current for the write only; each
  // write releases what it built before it ends).
  FtkArena mArena;
  FtkContext mContext;  // the toolkit state of this writer's writes
  FtkFile* mFile;
  KString mFileName;  // the path FileCreate was given
  FtkDatabase* mDatabase;
  FtkMeshSettings* mMeshSettings;
  double mRescaleFactor;
  int mMeshCounter;
  KFbxScene* mScene;
  KTime mAnimationStart;
  KTime mAnimationStop;
  // The current take's span (both 0 when the scene has none).
  KTime mTakeStart;
  KTime mTakeStop;
  bool mAnimate;
  // Set when a mesh could not be written: the write fails.
  bool mMeshFailed;
  // The names handed out to nodes and materials, so that the objects a
  // large mesh is split into and renamed materials stay unique.
  KRenamingStrategy3DS mNodeNames;
  KRenamingStrategy3DS mMaterialNames;
  // The names the objects take in the file being written (during Write).
  KFbxFileNames mFileNames;
  // The reference node ("Fbx_Root" holding a uniform scaling only, alone
  // below the root) whose scaling the master scale carries; not written.
  KFbxNode* mSkippedReference = nullptr;
  // The node ExportNode writes and its placement at frame 0, which its
  // motion's single key repeats.
  KFbxNode* mStaticNode = nullptr;
  Local mStaticLocal;
  // Working room kept from one mesh or motion to the next.
  MeshTriangles mTriangles;
  SampleScratch mSampleScratch;
  std::vector<Local> mLocals;
  std::vector<Local> mTargetLocals;
  // Look-at targets without children: the target track of their camera or
  // spotlight holds them, no dummy.
  std::unordered_set<const KFbxNode*> mTargetsOnly;
  // The 3DS material written for each MaterialKey, so that meshes sharing
  // its parts share it.
  std::map<std::vector<const void*>, std::string> mWrittenMaterials;
  Omissions mOmissions;
  // The scene materials counted in mOmissions, each once however many 3DS
  // materials it gives.
  std::unordered_set<const void*> mCountedMaterials;
  // The textures of channels 3DS holds no map of (the channel's place in
  // the writer's list, the texture), each once.
  std::vector<std::pair<size_t, const void*>> mUnheldMaps;
  // The names of the 3DS materials written, each with the scene material it
  // was written for.
  std::unordered_map<std::string, const void*> mUsedMaterialNames;
  // The texture files copied beside the output and their names.
  KTextureCopies mTextureCopies;
};

// The registry's create callback: a new 3DS writer for pManager (the
// exporter and sub-format are not used); null when memory runs out.
KFbxWriter* Create3dsWriter(KZevUdeManager& pManager, KFbxExporter& pExporter, int pSubFormat);

}  // namespace zevude_2006_11_1

#endif
