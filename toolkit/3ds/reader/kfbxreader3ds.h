#ifndef ZEVUDE_3DS_READER_KFBXREADER3DS_H
#define ZEVUDE_3DS_READER_KFBXREADER3DS_H

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "3ds/ftk/3dsfile.h"
#include "3ds/ftk/3dskey.h"
#include "3ds/ftk/3dsprim.h"
#include "3ds/ftk/chunk3dsrecords.h"
#include "3ds/ftk/dbase3ds.h"
#include "3ds/ftkobjects/3dscamm.h"
#include "3ds/ftkobjects/3dscamr.h"
#include "3ds/ftkobjects/3dslites.h"
#include "3ds/ftkobjects/3dsmatr.h"
#include "3ds/ftkobjects/3dsmobj.h"
#include "3ds/ftkobjects/3dsmset.h"
#include "3ds/ftkobjects/3dsobjm.h"
#include "3ds/ftkobjects/3dsomnm.h"
#include "3ds/ftkobjects/3dssptm.h"
#include "core/base/kgevector.h"
#include "core/base/kstring.h"
#include "io/plugins/kfbxreader.h"

namespace zevude_2006_11_1 {

class KFCurve;
class KFbxCamera;
class KFbxImporter;
class KFbxLight;
class KFbxMarker;
class KFbxMesh;
class KFbxNode;
class KFbxScene;
class KFbxSurfaceLambert;
class KFbxTexture;
class KSortedStringMap;

// The reader of 3D Studio files (".3ds"). Read loads the whole file into a
// 3DS toolkit database, fetches the typed records it needs and builds the
// scene in one pass: node attributes (meshes, lights, cameras, target
// markers), one node per keyframer motion wired to its parent by name, and
// the animation of the take "default take". 3DS data is Z up: a point
// (x, y, z) becomes (x, z, -y), lengths are multiplied by the scale factor
// (2.54 times the file's master scale with "RESCALING"), either in every
// value or once in the scaling of the "Fbx_Root" node with "REFERENCENODE".
//
// The reader owns its 3DS toolkit context (open files, errors): readers and
// writers on other threads never share it. FileOpen and Read start from a
// clean toolkit error state, and Read releases what it made in the toolkit on
// every path, so a failed file never makes a later read fail. Problems that
// do not stop the read are appended as lines to the message text
// (GetMessage).
class KFbxReader3DS : public KFbxReader {
 public:
  // The maps of a 3DS material read besides its two texture maps.
  static constexpr int kOtherMapCount = 6;

  explicit KFbxReader3DS(KZevUdeManager& pManager);
  // Closes the toolkit file and releases whatever a read left.
  ~KFbxReader3DS() override;

  // Checks that the toolkit opens pFileName for reading and keeps its name
  // (an open file is closed first); error 3 ("File not opened: " with the
  // system's reason, "Is a directory" for a folder) and false when it cannot
  // be opened. Read holds the file while it runs.
  bool FileOpen(const char* pFileName) override;
  // Forgets the file (closing the toolkit's record if a read left it); true.
  bool FileClose() override;
  // Always true.
  bool IsFileOpen() override;
  // A new KFbxStreamOptions3dsReader (owned by the caller) at its defaults;
  // null when it cannot be made.
  KFbxStreamOptions* GetReadOptions(bool pParseFile = true) override;
  // Reads the file FileOpen accepted into pScene. Options that are missing
  // or of another class set error 6 and the read goes on with the reader's
  // own flags; the option "TAKE NAME" receives "default take". False with
  // error 3 when the file cannot be opened, error 0 when it is no 3DS mesh
  // file or project or when the toolkit fails (its error texts are appended
  // to the message). The message text starts empty with each read.
  bool Read(KFbxScene& pScene, KFbxStreamOptions* pOptions) override;

  // Builds pScene from the fetched records: ambient light, background
  // colour, materials, node attributes, keyframer nodes, hierarchy,
  // animation and the take "default take". False when a step fails.
  bool BuildScene(KFbxScene& pScene);
  // Makes one node attribute per fetched mesh, light and camera record (and
  // a target marker per spotlight and camera); the mesh records keep only
  // their names and counts afterwards (their arrays are freed). False when
  // one cannot be made.
  bool CreateNodes();
  // Releases the records, the mesh settings, the database and the
  // material-texture map, closes the toolkit file Read opened and clears the
  // toolkit's errors. False when a toolkit error was pending.
  bool ReleaseDatabase();

  // Makes a surface per material record (a KFbxSurfaceLambert for one
  // shaded without highlight, else a KFbxSurfacePhong), with up to two textures,
  // and fills the material-texture map. False when a material cannot be
  // made.
  bool ImportMaterials();
  // Fills pMesh from pRecord: control points (split by smoothing groups),
  // polygons with materials, textures and UVs, normals per control point.
  // Faces naming a vertex past the vertex count are dropped (one message
  // line per mesh). Nothing for a null record or mesh; true.
  bool ImportMesh(const FtkMeshObject* pRecord, KFbxMesh* pMesh);

  // The keyframer tracks: one to three curves of the node's current take
  // node, one key per 3DS key (keys whose frame is not after the previous
  // key's are dropped), or only the defaults for a track of at most one key
  // or without the animation option. Null arrays give the defaults. The
  // light's or camera's own colour, cone angle, field of view and roll are
  // the first key's. The field of view (horizontal in 3DS) keys the
  // camera's vertical angle and its focal length. True.
  bool ImportPositionTrack(KFbxNode* pNode, uint32_t pKeyCount, const FtkKeyHeader* pKeys,
                           const FtkPoint* pValues);
  bool ImportRotationTrack(KFbxNode* pNode, uint32_t pKeyCount, const FtkKeyHeader* pKeys,
                           const FtkRotKey* pValues);
  bool ImportScaleTrack(KFbxNode* pNode, uint32_t pKeyCount, const FtkKeyHeader* pKeys,
                        const FtkPoint* pValues);
  bool ImportColorTrack(KFbxNode* pNode, uint32_t pKeyCount, const FtkKeyHeader* pKeys,
                        const FtkColor* pValues);
  // The same with the light record pRecord (null: none), whose colour a
  // track without values gives.
  bool ImportColorTrack(KFbxNode* pNode, uint32_t pKeyCount, const FtkKeyHeader* pKeys,
                        const FtkColor* pValues, const FtkLight* pRecord);
  bool ImportHotspotTrack(KFbxNode* pNode, uint32_t pKeyCount, const FtkKeyHeader* pKeys,
                          const float* pValues);
  bool ImportFovTrack(KFbxNode* pNode, uint32_t pKeyCount, const FtkKeyHeader* pKeys,
                      const float* pValues);
  bool ImportRollTrack(KFbxNode* pNode, uint32_t pKeyCount, const FtkKeyHeader* pKeys,
                       const float* pValues);
  // The position track with pRecordPlace (null: none) for a track without
  // values, when pNode hangs from no other node of the file: the place the
  // light's or camera's record holds (3DS coordinates), which a file
  // without keyframer gives only there.
  bool ImportPositionTrack(KFbxNode* pNode, uint32_t pKeyCount, const FtkKeyHeader* pKeys,
                           const FtkPoint* pValues, const FtkPoint* pRecordPlace);
  // A hide track: each key toggles the node between shown and hidden (shown
  // before the first), as the node's visibility and a curve of steps.
  bool ImportHideTrack(KFbxNode* pNode, uint32_t pKeyCount, const FtkKeyHeader* pKeys);

  // The animation of every motion of one kind, in list order, on the nodes
  // made for them (take "default take"). True. Each object motion record is
  // released (its list entry set to null) once its tracks are curves.
  bool ImportObjectAnimation();
  bool ImportOmniAnimation();
  bool ImportSpotAnimation();
  bool ImportCameraAnimation();

 private:
  // What the reader keeps of one material: the surface made for it, its
  // two textures and the textures of its other maps (specular, shininess,
  // opacity, reflection, bump, self-illumination; any may be null).
  struct MaterialEntry {
    const FtkMaterial* mRecord;
    KFbxSurfaceLambert* mMaterial;
    KFbxTexture* mTexture1;
    KFbxTexture* mTexture2;
    KFbxTexture* mMaps[kOtherMapCount];
  };
  // Puts the other maps of the materials of pMesh's polygons (pFaceEntries,
  // one per polygon, null for none) on the channels of its layer 0: all
  // alike when every polygon has the same texture, else by polygon.
  void ImportOtherMaps(KFbxMesh* pMesh, const std::vector<const MaterialEntry*>& pFaceEntries);
  // The nodes made for a motion: the node and, for spotlights and cameras,
  // the target node; for lights, the light record of the motion's name.
  struct MotionNodes {
    KFbxNode* mNode;
    KFbxNode* mTarget;
    const FtkLight* mLight;
    const FtkCamera* mCamera;
  };

  void CloseToolkitFile();
  // The toolkit's record of the file pFileName: the one listed already
  // (pListed), else one opened through the one open for reading, which
  // the caller closes. Null, with the system's error number in pError,
  // when it cannot be had.
  FtkFile* OpenRecord(const char* pFileName, bool& pListed, int& pError);
  bool FetchRecords();
  // What this read made and placed nowhere, so that the manager keeps
  // nothing of a read once its scene goes: the materials and textures no
  // mesh uses join pScene (they are the file's), and the attributes no node
  // took (a record whose name another of its kind has) and the nodes of a
  // read that stopped before placing them are destroyed.
  void SettleUnplacedObjects(KFbxScene& pScene);
  bool ToolkitFailed();
  void ReleaseRecords();
  void ReadOptions(KFbxStreamOptions* pOptions);
  bool CreateKeyframerNodes();
  void BuildHierarchy();
  void ConnectMaterials(KFbxScene& pScene);
  KFbxNode* FindReadNode(const char* pName) const;
  void AttachToParent(KFbxNode* pNode, KFbxNode* pParent);
  // A node named pNodeName (null: pName) that records find as pName.
  KFbxNode* NewNode(const char* pName, const char* pNodeName = nullptr);
  // The 3DS name pName (null reads as "") as the scene holds it: as it is
  // when it is UTF-8, else read as Latin-1 and converted (the first such
  // name kept for the read's one line about them).
  KString SceneName(const char* pName);
  // The field-of-view track with pDefault (degrees, horizontal) for a track
  // without values.
  void ImportFovTrack(KFbxNode* pNode, uint32_t pKeyCount, const FtkKeyHeader* pKeys, const float* pValues,
                      double pDefault);
  // The roll track with pDefault (degrees) for a track without values.
  void ImportRollTrack(KFbxNode* pNode, uint32_t pKeyCount, const FtkKeyHeader* pKeys, const float* pValues,
                       double pDefault);

 public:
  // The film back's width (times its squeeze) over its height; 1 when it has
  // none.
  static double FilmAspect(const KFbxCamera& pCamera);
  // The vertical angle of the film back of pCamera whose horizontal angle is
  // pHorizontal (degrees).
  static double VerticalAngle(const KFbxCamera& pCamera, double pHorizontal);
  // Gives pCamera the lens of the horizontal field of view pHorizontal
  // (degrees): its field of view in its aperture mode, both angles and the
  // focal length.
  static void SetCameraLens(KFbxCamera& pCamera, double pHorizontal);

 private:
  void StartTake(KFbxNode* pNode);
  const MaterialEntry* FindMaterial(const char* pName) const;
  void SetLightIntensity(const MotionNodes& pNodes);
  void SetTextureMapping(KFbxTexture* pTexture, const FtkTextureMap& pMap);
  KgeTVector ToScene(double pX, double pY, double pZ, bool pLength) const;

  // Options.
  bool mTexture;
  bool mMaterial;
  bool mAnimation;
  bool mMesh;
  bool mLight;
  bool mCamera;
  bool mFilter;
  bool mAmbientLight;
  bool mSmoothGroups;
  bool mReferenceNode;
  bool mRescaling;

  FtkContext mContext;  // the toolkit state of this reader's reads
  KString mFileName;    // the file FileOpen accepted; empty after FileClose
  FtkFile* mFile;       // the toolkit's record of it while Read runs
  bool mOwnsFile;     // whether Read opened that record
  FtkDatabase* mDatabase;
  FtkMeshSettings* mMeshSettings;
  double mScale;
  FtkColor mAmbient;
  FtkColor mBackground;
  KFbxScene* mScene;
  // The first name of this read that was not UTF-8, converted; empty when
  // none.
  KString mFirstLatin1Name;
  // The keyframer header of the file, when it has one.
  bool mHasKeyframerHeader = false;
  uint32_t mAnimationLength = 0;
  FtkKeyframerSegment mSegment{0, 0, 0};

  std::vector<FtkMeshObject*> mMeshRecords;
  // The file's object of each mesh record, while the database is held: the
  // record's arrays are read from it again as its mesh is built.
  std::vector<FtkChunk*> mMeshObjects;
  std::vector<KFbxMesh*> mMeshes;
  std::vector<KgeTVector> mMeshPivots;  // the pivot shift applied to each mesh
  std::vector<FtkLight*> mOmniRecords;
  std::vector<KFbxLight*> mOmniLights;
  std::vector<FtkLight*> mSpotRecords;
  std::vector<KFbxLight*> mSpotLights;
  std::vector<KFbxMarker*> mSpotTargets;
  std::vector<FtkCamera*> mCameraRecords;
  std::vector<KFbxCamera*> mCameras;
  std::vector<KFbxMarker*> mCameraTargets;
  std::vector<FtkMaterial*> mMaterialRecords;
  std::vector<MaterialEntry> mMaterials;
  std::vector<FtkObjectMotion*> mObjectMotions;
  std::vector<MotionNodes> mObjectNodes;
  std::vector<FtkOmniMotion*> mOmniMotions;
  std::vector<MotionNodes> mOmniNodes;
  std::vector<FtkSpotMotion*> mSpotMotions;
  std::vector<MotionNodes> mSpotNodes;
  std::vector<FtkCameraMotion*> mCameraMotions;
  std::vector<MotionNodes> mCameraNodes;

  // Material name to its entry in mMaterials (position + 1), exact names.
  KSortedStringMap* mMaterialTextureMap;
  // Node name to node, for the nodes this read made (first of a name wins).
  std::unordered_map<std::string, KFbxNode*> mNodeMap;
  KFbxNode* mRoot;
};

// The registry's create callback: a new 3DS reader for pManager (the
// importer and sub-format are not used); null when memory runs out.
KFbxReader* Create3dsReader(KZevUdeManager& pManager, KFbxImporter& pImporter, int pSubFormat);

}  // namespace zevude_2006_11_1

#endif
