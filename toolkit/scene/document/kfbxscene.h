#ifndef ZEVUDE_SCENE_KFBXSCENE_H
#define ZEVUDE_SCENE_KFBXSCENE_H

#include "core/base/kerror.h"
#include "core/base/kitemarray.h"
#include "core/base/kstring.h"
#include "core/model/kfbxclassid.h"
#include "core/model/kfbxobject.h"
#include "core/model/kfbxplug.h"

namespace zevude_2006_11_1 {

class KFbxCharacter;
class KFbxCharacterPose;
class KFbxControlSetPlug;
class KFbxGenericNode;
class KFbxGeometry;
class KFbxGlobalCameraSettings;
class KFbxGlobalLightSettings;
class KFbxGlobalSettings;
class KFbxGlobalTimeSettings;
class KFbxNode;
class KFbxPose;
class KFbxSceneInfo;
class KFbxSurfaceMaterial;
class KFbxTakeInfo;
class KFbxTakeNodeContainer;
class KFbxTexture;
class KFbxVideo;
class KZevUdeManager;

// The core body of a scene; it adds only its plug type
// ("KFbxScene_internal").
class KFbxScene_internal : public KFbxObject_internal {
 public:
  explicit KFbxScene_internal(KFbxObject* pScene);
  ~KFbxScene_internal() override;
  static KPlugTypeInfo& ClassTypeInfo();
  const KPlugTypeInfo* GetPlugTypeInfo() const override;
};

// The errors of a scene (GetLastErrorID). Only eTakeError is raised, by
// SetCurrentTake.
enum EFbxSceneError {
  eFbxSceneTakeError = 0,         // "Take error."
  eFbxSceneObjectIsNull = 1,      // "KFbx object is null."
  eFbxSceneObjectAlreadyOwned = 2,  // "KFbx object is already owned by the Scene."
  eFbxSceneObjectUnknown = 3,     // "KFbx object does not belong to the Scene."
};

// Deletes every string of pArray (KString::DestroyHeap) and empties it.
void ClearStringArray(KTypedArray<KString*>& pArray);

// One loaded or built scene. It owns a root node "RootNode" under which the
// hierarchy hangs, a node "Camera Switcher" carrying the scene's camera
// switcher, the light, camera and time settings, a KFbxGlobalSettings object
// "GlobalSettings", the current take name, the take descriptions and
// optionally the scene information.
//
// Every other object of the scene belongs to it by being connected to it as
// a source; an object connected to anything of the scene joins it too, with
// its own sources (KFbxObject::ConnectNotify). The lists below are filters of
// that one connection list by class, in connection order; on a null scene a
// count gives 0 and a getter null. Getters of classes above the scene
// subsystem (geometries, characters ...) reach them by class id.
//
// Made with Create, destroyed with Destroy, which destroys every object
// still connected to the scene.
class KFbxScene : public KFbxObject {
 public:
  // The class id (the built-in class variable of KFbxScene).
  static KFbxClassId& ClassId;

  // A new scene of pManager; null for a null manager or while the class
  // cannot be created. (While the node class cannot be created either, the
  // scene has no root or camera-switcher node.)
  static KFbxScene* Create(KZevUdeManager* pManager, const char* pName);
  // The create function of the class: constructs the scene and builds its
  // members (see Init); null when memory runs out.
  static KFbxPlug* CreateInstance(KZevUdeManager* pManager, const char* pName);

  KFbxClassId GetClassId() const override;
  // Refuses (false) a connection request of an object that is already a
  // source of this scene; every other event as KFbxObject.
  bool ConnectNotify(const KFbxConnectEvent& pEvent) override;
  // Makes the scene's core body (KFbxScene_internal) when it has none.
  void CreateKObject() override;
  // Destroys the scene information, deletes the three settings records (the
  // producer cameras' nodes with them) and the take descriptions; with
  // pRecursive destroys each source (flags false) while there is one; then
  // the object's tear-down, which destroys whatever sources are left.
  void Destruct(bool pRecursive, bool pDependents) override;
  // 17 ("Scene::").
  int GetObjectTypeCode() const override;

  // Fixed members.
  KFbxNode* GetRootNode() const { return mRootNode; }
  KFbxNode* GetCameraSwitcherNode() const { return mCameraSwitcherNode; }
  // Destroys the present camera-switcher node (flags false) and keeps
  // pNode, which this call does not connect. Nothing when pNode is the
  // present node.
  void SetCameraSwitcherNode(KFbxNode* pNode);
  KFbxSceneInfo* GetSceneInfo() const { return mSceneInfo; }
  // Keeps pSceneInfo (null allowed); the scene information held before is
  // destroyed unless it is the same object.
  void SetSceneInfo(KFbxSceneInfo* pSceneInfo);
  KFbxGlobalLightSettings& GetGlobalLightSettings() { return *mLightSettings; }
  KFbxGlobalCameraSettings& GetGlobalCameraSettings() { return *mCameraSettings; }
  KFbxGlobalTimeSettings& GetGlobalTimeSettings() { return *mTimeSettings; }
  // The first source of class KFbxGlobalSettings; null when none.
  KFbxGlobalSettings* GetGlobalSettings() const;

  // Takes.
  // Stores pName as the current take name and asks every take-node
  // container of the scene, in list order, to make the take of that name
  // current; a container without a take of that name (a material, a node
  // the take does not animate) uses its "Default" take, which is how the
  // take evaluates. True when the take became current: some container of
  // the scene has it. False when none has it (every container is then on
  // its "Default" take), with error 0 and the text "Not all nodes have a
  // take node called " and the name.
  bool SetCurrentTake(const char* pName);
  const char* GetCurrentTakeName() const { return mCurrentTakeName.Buffer(); }
  // Empties pArray (ClearStringArray), then appends a new string for every
  // take name of the scene's containers, in order of first appearance, each
  // name once (case-sensitive). The caller owns the strings. Every container
  // has the internal take "Default" (the values that no take animates) as
  // its first take, so the first name is "Default" whenever the scene has a
  // container (a new scene has its root node): a caller that lists the
  // takes of a file passes over it.
  void FillTakeNameArray(KTypedArray<KString*>& pArray);
  // Whether some take node of a container of the scene is named pName.
  bool HasTakeName(const KString& pName);
  // The first description named pName (case-sensitive), which stays the
  // scene's; null when none.
  KFbxTakeInfo* GetTakeInfo(const KString& pName) const;
  // False, nothing changed, when no take node of the scene has pInfo's name;
  // otherwise the description of that name is overwritten with a copy of
  // pInfo, or a copy appended when there is none; true.
  bool SetTakeInfo(const KFbxTakeInfo& pInfo);
  int GetTakeInfoCount() const { return mTakeInfos.GetCount(); }

  // Object lists by class (see the class comment).
  int GetMaterialCount() const;
  KFbxSurfaceMaterial* GetMaterial(int pIndex) const;
  KFbxSurfaceMaterial* FindMaterialByName(const char* pName) const;
  int GetTextureCount() const;
  KFbxTexture* GetTexture(int pIndex) const;
  KFbxTexture* FindTextureByName(const char* pName) const;
  // The scene's node list (not the hierarchy): the first node named pName.
  KFbxNode* FindNodeByName(const KString& pName) const;
  int GetGeometryCount() const;
  KFbxGeometry* GetGeometry(int pIndex) const;
  int GetVideoCount() const;
  KFbxVideo* GetVideo(int pIndex) const;
  int GetTakeNodeContainerCount() const;
  KFbxTakeNodeContainer* GetTakeNodeContainer(int pIndex) const;
  // The object's own take-node container query stays callable beside the one above.
  using KFbxObject::GetTakeNodeContainer;
  int GetGenericNodeCount() const;
  KFbxGenericNode* GetGenericNode(int pIndex) const;
  KFbxGenericNode* FindGenericNodeByName(const char* pName) const;
  int GetCharacterCount() const;
  KFbxCharacter* GetCharacter(int pIndex) const;
  int GetControlSetPlugCount() const;
  KFbxControlSetPlug* GetControlSetPlug(int pIndex) const;
  int GetCharacterPoseCount() const;
  KFbxCharacterPose* GetCharacterPose(int pIndex) const;
  int GetPoseCount() const;
  KFbxPose* GetPose(int pIndex) const;

  // Create an object of the class through the scene's manager, connect it
  // to the scene and return its index in the scene's list of that class;
  // -1 when it cannot be created (its class has no create function yet) or
  // connected (the object is then destroyed).
  int CreateCharacter(const char* pName);
  int CreateControlSetPlug(const char* pName);
  int CreateCharacterPose(const char* pName);
  // Destroys the character pose at pIndex (flags false); nothing for a bad
  // index.
  void DestroyCharacterPose(int pIndex);

  // Node and object queries.
  // Empties pArray, then appends, once each, the nodes any of whose
  // attributes reports pAttributeType: with pRecursive the hierarchy from
  // the root node (included), depth first, a node before its children;
  // otherwise the scene's node list.
  void FillNodeArrayByAttributeType(KTypedArray<KFbxNode*>& pArray, int pAttributeType,
                                    bool pRecursive);
  // Empty pArray, then append every texture or material of the scene in
  // list order.
  void FillTextureArray(KTypedArray<KFbxTexture*>& pArray) const;
  void FillMaterialArray(KTypedArray<KFbxSurfaceMaterial*>& pArray) const;

  // Preparation for file input and output. None reports an error. A
  // geometry "with a node" is a geometry of the scene that is a node's
  // attribute; the others are skipped.
  //
  // After reading: for every descendant of pNode (depth first) that carries
  // the old-version mark, has a skeleton as default attribute and inherit
  // type 2, and whose parent has no skeleton, sets inherit type 1.
  void FixSkeletonInheritTypeRecursive(KFbxNode* pNode);
  // After reading: material (texture) layer elements of every geometry with
  // a node are turned into a direct array with index-to-direct indices. A
  // direct element gets the node's materials (for textures only the diffuse
  // channel, type 3) appended up to the node's count; an index or
  // index-to-direct element reads each entry as a position among the node's
  // materials (textures), appends that object to the direct array unless it
  // is there and keeps its direct position (-1 when there is none); the
  // element becomes index-to-direct. The texture channels, in order: 10, 11,
  // 12, 13, 3, 14, 15, 17, 18, 19, 16, 20, 21, 22, 23.
  void BakeMaterialIndices();
  void BakeTextureIndices();
  // One channel of one geometry; with no node every entry of an index or
  // index-to-direct element becomes -1. Nothing for a null geometry.
  void BakeTextureIndicesOfLayer(KFbxGeometry* pGeometry, int pLayerElementType);
  // Before writing: a direct material (texture) element becomes
  // index-to-direct with the entries 0 .. count - 1 put in front of its
  // index array; then, for an index-to-direct element, every object of the
  // direct array that is not yet a source of the node is connected to it
  // (in direct-array order) and every entry outside 0 .. count - 1 becomes
  // -1. Same channels as BakeTextureIndices.
  void ConnectMaterials();
  void ConnectTextures();
  void ConnectTexturesOfLayer(KFbxGeometry* pGeometry, int pLayerElementType);
  // Before writing: every texture of the scene with a file name and no video
  // gets one (CreateVideoForFile) named after its media name, or its own
  // name when the media name is empty, with its file and relative file
  // names; then every node of the scene whose light has a gobo file name
  // and that has no video gets one named after the file's last path
  // component, with the file name and no relative file name.
  void ConnectVideos();
  // Nothing when pFileName is null or empty, pOwner is null or already has a
  // video source, or the video cannot be made; otherwise a new video of
  // pManager named pVideoName (pFallbackName when that is null or empty)
  // with the file name and, when given, the relative file name, connected as
  // a source of pOwner.
  void CreateVideoForFile(const char* pFallbackName, const char* pFileName,
                          const char* pRelativeFileName, KFbxObject* pOwner,
                          const char* pVideoName, KZevUdeManager* pManager);
  // Before writing for older versions of the format: every node of the node
  // list with a NURBS-surface attribute (type 16) gets it replaced by an
  // equivalent NURB (the geometry converter's NurbsSurfaceToNurbInPlace,
  // through a converter made by the scene's manager and destroyed after).
  void ConvertGeometryOfType16();
  // Before writing for older versions of the format: the vertex normals of
  // every mesh of the node list whose normals are mapped by polygon vertex
  // are recomputed per control point (KFbxMesh::ComputeVertexNormals);
  // nodes whose attribute is a NURBS curve (type 13) lose it.
  void ComputeMeshVertexNormals();
  void RemoveAttributesOfType13();

  // Returns the scene to its state after construction, keeping the root
  // node (name and properties untouched), the camera-switcher node and its
  // attribute: every other source is destroyed, the two nodes keep only
  // their default take, the camera-switcher node is reset (name, hidden,
  // shading 1, default camera index 0), the scene information is destroyed,
  // the settings records get their defaults, a new "GlobalSettings" object
  // is made, the current take name and the take descriptions are emptied.
  void Clear();

  // The last error: id -1 and "" when none.
  int GetLastErrorID() const { return mError.GetLastErrorID(); }
  const char* GetLastErrorString() const { return mError.GetLastErrorString(); }

 protected:
  KFbxScene(KZevUdeManager* pManager, const char* pName);
  // Releases the error object, the description list and the take name (the
  // members Destruct did not reach are released too).
  ~KFbxScene() override;

 private:
  // Construction steps after the core body: root and camera-switcher nodes,
  // the three settings records, the "GlobalSettings" object.
  void Init();
  // The camera-switcher node's name, visibility, shading mode and the
  // default camera index of its switcher.
  void ResetCameraSwitcherNode();
  void CreateGlobalSettings();
  void DeleteTakeInfos();
  void DeleteSettings();
  void DestroySceneInfo();
  int CreateAndConnect(int pBuiltInClass, const char* pName);

  KFbxNode* mCameraSwitcherNode;
  KFbxNode* mRootNode;
  KFbxGlobalLightSettings* mLightSettings;
  KFbxGlobalCameraSettings* mCameraSettings;
  KFbxGlobalTimeSettings* mTimeSettings;
  KString mCurrentTakeName;
  KTypedArray<KFbxTakeInfo*> mTakeInfos;
  KFbxSceneInfo* mSceneInfo;
  KErrorState mError;
};

}  // namespace zevude_2006_11_1

#endif
