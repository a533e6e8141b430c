#ifndef ZEVUDE_SCENE_KFBXNODE_H
#define ZEVUDE_SCENE_KFBXNODE_H

#include <memory>

#include "animation/curvenodes/kfbxtakenodecontainer.h"
#include "core/base/kerror.h"
#include "core/base/kfbxnodepivotset.h"
#include "core/base/kgematrix.h"
#include "core/base/kgevector.h"
#include "core/base/kitemarray.h"
#include "core/base/kstring.h"
#include "core/base/kstringlist.h"
#include "core/base/ktime.h"
#include "core/model/kfbxproperty.h"
#include "scene/nodes/kfbxnodedeferredtake.h"
#include "scene/nodes/kfbxnodetransformdata.h"
#include "scene/nodes/kfbxnodelimits.h"
#include "scene/nodes/kfbxnodetransformmath.h"

namespace zevude_2006_11_1 {

class KFbxCamera;
class KFbxCameraSwitcher;
class KFbxGeometry;
class KFbxLight;
class KFbxMarker;
class KFbxMesh;
class KFbxNode;
class KFbxNodeAttribute;
class KFbxNodeEvaluation;
struct KFbxNodeEvaluationState;
class KFbxNodeLimitSet;
class KFbxNode_internal;
class KFbxNull;
class KFbxNurb;
class KFbxNurbsCurve;
class KFbxNurbsSurface;
class KFbxPatch;
class KFbxSkeleton;

// A back-reference from a character or a control set to a node that it uses
// (KFbxNode::AddCharacterLinkRef). Kinds: 0 a character link, 1 a control-set
// link, 2 an effector of the control set, 3 an auxiliary effector of the
// control set (mSubIndex used). Equal when all four fields are equal.
struct KFbxNodeCharacterLinkRef {
  KFbxObject* mCharacter;
  int mKind;
  int mIndex;
  int mSubIndex;
  bool operator==(const KFbxNodeCharacterLinkRef& pOther) const {
    return mCharacter == pOther.mCharacter && mKind == pOther.mKind && mIndex == pOther.mIndex &&
           mSubIndex == pOther.mSubIndex;
  }
};

// The hooks a destroyed node calls before it goes (installed by the
// subsystems that keep node pointers; null by default):
// - the character hook, once per back-reference, clears the node pointer at
//   that place in the character or control set;
// - the pose hook removes the node from every pose of every scene of its
//   manager.
typedef void (*KFbxNodeCharacterLinkHook)(KFbxNode* pNode, const KFbxNodeCharacterLinkRef& pRef);
typedef void (*KFbxNodePoseHook)(KFbxNode* pNode);
void SetFbxNodeCharacterLinkHook(KFbxNodeCharacterLinkHook pHook);
void SetFbxNodePoseHook(KFbxNodePoseHook pHook);

// The errors of a node (KFbxNode::GetLastErrorID). The take-node operations
// raise eFbxNodeTakeNodeError with a detail text ("Index out of range", "Unknown
// take node name" ...) in place of the message.
enum EFbxNodeError {
  eFbxNodeTakeNodeError = 0,         // "Take node error"
  eFbxNodeNameClash = 1,             // "Node name clash"
  eFbxNodeMaterialNameClash = 2,     // "Material name clash"
  eFbxNodeTextureNameClash = 3,      // "Texture name clash"
  eFbxNodeNotAChild = 4,             // "Target node is not a child of this object"
  eFbxNodeCyclicGraph = 5,           // "Operation with a target of the entity would generate a cyclic graph"
  eFbxNodeIndexOutOfRange = 7,       // "Index out of range"
  eFbxNodeAttributeNotConnected = 8, // "Attribute not connected"
  eFbxNodeErrorCount = 9,
};

// The element of the scene graph: a named, animatable object with a parent,
// ordered children and node attributes (both kept as connections, in
// connection order; the first attribute of SetNodeAttribute is the default
// one), a local transform with two pivot sets and limits, and display
// settings. Born with one take "Default" (current), visible, shading mode 3,
// culling off, no attribute (default index -1), no parent.
//
// Every persistent value lives in a property of the implementation object
// (KFbxNode_internal, 68 properties); the transform is evaluated from the
// "T", "R", "S" channels of the takes (bound in the default take to "Lcl
// Translation", "Lcl Rotation", "Lcl Scaling"), pivot set 0 (or 1 on request),
// the limits and the inherit type. Evaluated values are never stale: each
// call gives what the node's and its ancestors' current values give, and
// the returned storage holds the result until the next call of the same
// kind and pivot set. (An untimed global placement is kept and given again
// while nothing that can change it has changed; see ktransformcache.h.)
//
// Created with Create, destroyed with Destroy.
class KFbxNode : public KFbxTakeNodeContainer {
 public:
  // Culling modes (CullingMode); the file formats name them "CullingOff",
  // "CullingOnCCW", "CullingOnCW".
  enum ECullingType { eCULLING_OFF = 0, eCULLING_ON_CCW = 1, eCULLING_ON_CW = 2 };
  // Shading modes 0 to 5 (the file writers store 1 to 5 as 'W', 'F', 'Y',
  // 'T', 'U').
  enum EShadingMode {
    eHARD_SHADING = 0,
    eWIRE_FRAME = 1,
    eFLAT_SHADING = 2,
    eLIGHT_SHADING = 3,
    eTEXTURE_SHADING = 4,
    eLIGHT_TEXTURE_SHADING = 5,
  };
  // "DefaultAttributeIndex" of a node without attribute.
  enum { kNoAttribute = -1 };

  // Creation and copy ------------------------------------------------------------

  // The class's own id (its built-in class variable).
  static KFbxClassId& ClassId;
  // A new node made by pManager's class factory; null for a null manager or
  // while the class cannot be created.
  static KFbxNode* Create(KZevUdeManager* pManager, const char* pName);
  // The create function of the class: a new node with its implementation
  // object; null when memory runs out.
  static KFbxPlug* CreateInstance(KZevUdeManager* pManager, const char* pName);

  // For clone type 2 a new node of the same manager with this node's current
  // name, into which this node is copied (operator=); no parent, no scene.
  // Null for any other clone type.
  KFbxObject* Clone(int pCloneType) override;
  // Copies, in this order: the look-at target (not the up-vector target),
  // the post-target and up-target rotations, the attributes (this node's
  // are removed and destroyed unless another node carries them, then a clone
  // of each of pOther's is added, the first being the default), visibility,
  // shading mode, multi-layer, multi-take, for both pivot sets the rotation
  // offset and pivot, pre- and post-rotation, scaling pivot and quaternion
  // flag, the whole transform data of pOther's limits, the culling mode, and
  // the takes with their curves and the current take. Self-assignment does
  // nothing.
  KFbxNode& operator=(const KFbxNode& pOther);

  // KFbxPlug and KFbxObject operations -----------------------------------------

  KFbxClassId GetClassId() const override;
  // The model object code (1): files name nodes "Model::".
  int GetObjectTypeCode() const override;
  // Refuses (false to the request) a node source that is this node or one of
  // its ancestors, with error eFbxNodeCyclicGraph; then the base behaviour.
  bool ConnectNotify(const KFbxConnectEvent& pEvent) override;
  // Makes the implementation object when there is none, then the base
  // behaviour.
  void CreateKObject() override;
  // Clears the character back-references (character hook), removes the node
  // from the poses (pose hook), destroys the limit set and the child names,
  // then the container's tear-down.
  void Destruct(bool pRecursive, bool pDependents) override;
  // The default attribute's type name; "Null" without attribute.
  KString GetTypeName() const override;
  // The default attribute's type flags; ["Null"] without attribute.
  KStringList GetTypeFlags() const override;
  // Fills a take with the node's channels: "Transform" with "T", "R", "S"
  // (each "X", "Y", "Z", from "Lcl Translation", "Lcl Rotation",
  // "Lcl Scaling"), "Visibility", a node for every other animatable
  // property, then the default attribute's channels. In a take named
  // "Default" (any letter case) the curves are bound to the properties.
  // (The default take of a new node makes these on first use.)
  void AddDefaultTakeChannels(KFbxTakeNode* pTakeNode) override;
  // The container's selection (by name, by index).
  bool SetCurrentTakeNode(const char* pName) override;
  bool SetCurrentTakeNode(int pIndex) override;
  // Widens pStart and pStop to the animation interval of the current take
  // of this node and of every descendant; false, arguments unchanged, when
  // none has one.
  bool GetAnimationInterval(KTime& pStart, KTime& pStop) override;

  // The implementation object (null only while the node is being made).
  KFbxNode_internal* GetNodeInternal() const { return mNodeInternal; }
  // The values the default take keeps while it waits for its tree (see
  // KFbxNodeDeferredTake; meaningless once the tree stands).
  const KFbxNodeDeferredTake& GetDeferredTake() const { return mDeferredTake; }

  // Hierarchy ---------------------------------------------------------------------

  // The first destination that is a node; null for a root.
  KFbxNode* GetParent() const;
  // Moves pChild under this node (it leaves its current parent first) as the
  // last child. False for null, for this node itself or one of its
  // ancestors (error eFbxNodeCyclicGraph; nothing changes), or when the
  // connection fails.
  bool AddChild(KFbxNode* pChild);
  // Disconnects pChild when it is a child; returns pChild (null for null).
  KFbxNode* RemoveChild(KFbxNode* pChild);
  // The child at pIndex in connection order; null out of range.
  KFbxNode* GetChild(int pIndex) const;
  // The number of children; with pRecursive the whole subtree below the node.
  int GetChildCount(bool pRecursive = false) const;
  // The first child whose current name (initial name with pInitialName)
  // equals pName byte for byte; with pRecursive depth first, pre-order. Null
  // when none or for a null name.
  KFbxNode* FindChild(const char* pName, bool pRecursive = true, bool pInitialName = false) const;
  // The child names the file readers record: AddChildName appends a copy
  // (null reads as "") and returns its index; GetChildName gives null for an
  // index out of range.
  int AddChildName(const char* pName);
  const char* GetChildName(int pIndex) const;
  int GetChildNameCount() const;

  // Node attributes ---------------------------------------------------------------

  int GetNodeAttributeCount() const;
  // Null out of range.
  KFbxNodeAttribute* GetNodeAttributeByIndex(int pIndex) const;
  // The index of pAttribute among the attributes (searched from the last);
  // -1 with error eFbxNodeAttributeNotConnected for null or an attribute not
  // attached here.
  int GetNodeAttributeIndex(KFbxNodeAttribute* pAttribute);
  // "DefaultAttributeIndex"; -1 without implementation object.
  int GetDefaultNodeAttributeIndex() const;
  // Stores pIndex for 0 <= pIndex < attribute count and returns true;
  // otherwise error eFbxNodeIndexOutOfRange, false, nothing changed.
  bool SetDefaultNodeAttributeIndex(int pIndex);
  // The attribute at the default index; null when none.
  KFbxNodeAttribute* GetNodeAttribute() const;
  // Makes pAttribute the node's only attribute and its default:
  // - already attached here: it only becomes the default; null returned;
  // - otherwise every attribute is disconnected (last first); the previous
  //   default is returned alive, the others are destroyed unless another
  //   node still carries them;
  // - pAttribute (when not null) is connected, and becomes the default once
  //   connected; null leaves no attribute ("DefaultAttributeIndex" -1).
  // Multi-layer becomes true exactly for a marker of marker type 2 or 3,
  // multi-take 0 for a light, a camera or an optical marker, else 1.
  KFbxNodeAttribute* SetNodeAttribute(KFbxNodeAttribute* pAttribute);
  // Connects pAttribute as one more attribute (the default when the node had
  // none). False for null, an attribute already attached here or a refused
  // connection.
  bool AddNodeAttribute(KFbxNodeAttribute* pAttribute);
  // The default attribute when its type is pAttributeType, else null.
  KFbxNodeAttribute* GetDefaultNodeAttributeOfType(int pAttributeType) const;
  // The default attribute when its type is pAttributeType, else the first
  // attribute of that type in index order, else null.
  KFbxNodeAttribute* FindNodeAttributeOfType(int pAttributeType) const;
  // The default attribute when it is a geometry (types 4, 5, 6, 13 to 16).
  KFbxNodeAttribute* GetGeometryAttribute() const;

  // Typed getters, null when the test fails. The default attribute only:
  // GetNull (1), GetMarker (2), GetSkeleton (3), GetGeometry (a geometry
  // type), GetCamera (7), GetCameraSwitcher (8), GetLight (9). The default
  // attribute, else the first attached one of the type: GetMesh (4), GetNurb
  // (5), GetPatch (6), GetNurbsCurve (13), GetNurbsSurface (16). Each is
  // defined with its attribute class (the geometry ones with the geometry
  // classes), over GetDefaultNodeAttributeOfType and FindNodeAttributeOfType.
  KFbxNull* GetNull();
  KFbxMarker* GetMarker();
  KFbxSkeleton* GetSkeleton();
  KFbxGeometry* GetGeometry();
  KFbxMesh* GetMesh();
  KFbxNurb* GetNurb();
  KFbxPatch* GetPatch();
  KFbxNurbsCurve* GetNurbsCurve();
  KFbxNurbsSurface* GetNurbsSurface();
  KFbxCamera* GetCamera();
  KFbxCameraSwitcher* GetCameraSwitcher();
  KFbxLight* GetLight();

  // Targets -------------------------------------------------------------------------

  // Empties "LookAtProperty" ("UpVectorProperty"), then connects pNode to it
  // when not null. The result of the last step (true for null).
  bool SetLookAtTarget(KFbxNode* pNode);
  bool SetUpVectorTarget(KFbxNode* pNode);
  // The node connected to the property; null when none.
  KFbxNode* GetLookAtTarget() const;
  KFbxNode* GetUpVectorTarget() const;
  // Plain values stored with the targets, (0, 0, 0, 0) at first; not used by
  // the evaluation.
  void SetPostTargetRotation(const KgeTVector& pRotation) { mPostTargetRotation = pRotation; }
  KgeTVector GetPostTargetRotation() const { return mPostTargetRotation; }
  void SetUpTargetRotation(const KgeTVector& pRotation) { mUpTargetRotation = pRotation; }
  KgeTVector GetUpTargetRotation() const { return mUpTargetRotation; }

  // Local values and display settings -------------------------------------------------

  // Write "Lcl Translation", "Lcl Rotation" (degrees), "Lcl Scaling" (x, y,
  // z); false when the property is missing.
  bool SetLclTranslation(const fbxDouble3& pValue);
  bool SetLclRotation(const fbxDouble3& pValue);
  bool SetLclScaling(const fbxDouble3& pValue);
  bool SetLclTranslation(const KgeTVector& pValue);
  bool SetLclRotation(const KgeTVector& pValue);
  bool SetLclScaling(const KgeTVector& pValue);
  // Their values (zero when missing).
  fbxDouble3 GetLclTranslation() const;
  fbxDouble3 GetLclRotation() const;
  fbxDouble3 GetLclScaling() const;
  // Stores the flag in "Show" and 1.0 or 0.0 in "Visibility".
  void SetVisibility(bool pVisible);
  // True when "Visibility" is not 0.
  bool GetVisibility() const;
  void SetShadingMode(int pMode) { mShadingMode = pMode; }
  int GetShadingMode() const { return mShadingMode; }
  void SetMultiLayer(bool pMultiLayer) { mMultiLayer = pMultiLayer; }
  bool GetMultiLayer() const { return mMultiLayer; }
  void SetMultiTake(int pMultiTake) { mMultiTake = pMultiTake; }
  int GetMultiTake() const { return mMultiTake; }

  // Errors.
  int GetLastErrorID() const { return mError.GetLastErrorID(); }
  const char* GetErrorString() const { return mError.GetLastErrorString(); }

  // Back-references and marks -------------------------------------------------------

  // Appends a reference (no duplicate test).
  void AddCharacterLinkRef(KFbxObject* pCharacter, int pKind, int pIndex, int pSubIndex);
  // Removes the first equal reference; its former index, -1 when none.
  int RemoveCharacterLinkRef(KFbxObject* pCharacter, int pKind, int pIndex, int pSubIndex);
  // The index of the first equal reference; -1 when none or for null.
  int FindCharacterLinkRef(KFbxObject* pCharacter, int pKind, int pIndex, int pSubIndex) const;
  int GetCharacterLinkRefCount() const { return mCharacterLinks.GetCount(); }
  // The reference at pIndex; false (pRef unchanged) out of range.
  bool GetCharacterLinkRef(int pIndex, KFbxNodeCharacterLinkRef& pRef) const;
  // The root mark: false at first; nothing of the node sets it but
  // SetRootMark (the OBJ, DXF and 3DS readers mark the node they make to
  // gather a whole file, which writers that hold no nulls then leave out
  // without a word). With pRecursive, true when this node or a descendant
  // has it.
  bool HasRootMark(bool pRecursive = false) const;
  void SetRootMark(bool pMark) { mRootMark = pMark; }

  // Pivot sets (0 evaluated, 1 the target arrangement; any other set index
  // is ignored: setters do nothing, getters give the defaults) -----------------------

  void SetPivotState(int pPivotSet, int pState);
  int GetPivotState(int pPivotSet) const;
  // Orders 0 "Euler XYZ" to 6 "Spheric XYZ" (another order changes
  // nothing); set 0 also sets the transform data's order code.
  void SetRotationOrder(int pPivotSet, int pOrder);
  void GetRotationOrder(int pPivotSet, int& pOrder) const;
  void SetRotationSpaceForLimitOnly(int pPivotSet, bool pLimitOnly);
  bool GetRotationSpaceForLimitOnly(int pPivotSet) const;
  void SetQuaternionInterpolate(int pPivotSet, bool pQuaternion);
  bool GetQuaternionInterpolate(int pPivotSet) const;
  // Set 0 also updates the transform data (value and pivot flag, or the
  // rotation record's pre- and post-rotation). The getters return the
  // stored vector.
  void SetRotationOffset(int pPivotSet, const KgeTVector& pVector);
  const KgeTVector& GetRotationOffset(int pPivotSet) const;
  void SetRotationPivot(int pPivotSet, const KgeTVector& pVector);
  const KgeTVector& GetRotationPivot(int pPivotSet) const;
  void SetScalingOffset(int pPivotSet, const KgeTVector& pVector);
  const KgeTVector& GetScalingOffset(int pPivotSet) const;
  void SetScalingPivot(int pPivotSet, const KgeTVector& pVector);
  const KgeTVector& GetScalingPivot(int pPivotSet) const;
  void SetPreRotation(int pPivotSet, const KgeTVector& pVector);
  const KgeTVector& GetPreRotation(int pPivotSet) const;
  void SetPostRotation(int pPivotSet, const KgeTVector& pVector);
  const KgeTVector& GetPostRotation(int pPivotSet) const;
  void SetGeometricTranslation(int pPivotSet, const KgeTVector& pVector);
  KgeTVector GetGeometricTranslation(int pPivotSet) const;
  void SetGeometricRotation(int pPivotSet, const KgeTVector& pVector);
  KgeTVector GetGeometricRotation(int pPivotSet) const;
  void SetGeometricScaling(int pPivotSet, const KgeTVector& pVector);
  KgeTVector GetGeometricScaling(int pPivotSet) const;
  // Loads a pivot set into the transform data (order, limit-only flag,
  // offsets and pivots with their flags, pre- and post-rotation).
  void SelectPivotSet(int pPivotSet);
  // Resets one pivot set (vectors zero, geometric scaling 1, order 0, flags
  // false; the state stays) on this node and every descendant.
  void ResetPivotSet(int pPivotSet);

  // Rewrites the node's animation so that it gives the same motion under
  // pivot set pDestinationSet as it gave under the other set, then does the
  // same for every child. A set's values count only while its state is 0
  // (enabled). Differences of rotation pivots, scaling pivots and offsets,
  // pre- and post-rotations (only while "RotationActive") and rotation
  // orders become matrices of a KFCurveFilterMatrixConverter that resamples
  // every take every 1 / pFrameRate seconds (constant keys removed when
  // pReduceKeys); the rotation-offset difference is added to the "T" curves
  // of every take; the geometric transforms go into the node's geometry (its
  // pivot, applied to its points).
  void ConvertPivotAnimation(int pDestinationSet, double pFrameRate, bool pReduceKeys);
  // Pivot set 1 of the subtree reset to neutral values, the animation
  // converted to it, then pivot set 0 reset: afterwards the subtree's
  // motion no longer depends on pivots, offsets, pre- and post-rotations or
  // geometric transforms.
  void ConvertPivotAnimationRecursive(double pFrameRate, bool pReduceKeys);
  // The same (the name the file writers use).
  void BakePivotsIntoAnimation(double pFrameRate, bool pReduceKeys) {
    ConvertPivotAnimationRecursive(pFrameRate, pReduceKeys);
  }

  // "InheritType" (0, 1 or 2; others refused) and the transform data's.
  void SetTransformInheritType(int pInheritType);
  void GetTransformInheritType(int& pInheritType) const;
  // The rotation limits' active flag and "RotationActive".
  void SetRotationActive(bool pActive);
  bool GetRotationActive() const;
  // The writable form hands the data out for writes the node does not see:
  // the node's kept evaluation results are no longer used for it.
  KFbxNodeTransformData& GetTransformData();
  const KFbxNodeTransformData& GetTransformData() const { return mTransformData; }
  // The translation, rotation and scaling limits (null only while the node
  // is being made).
  KFbxNodeLimitSet* GetLimits() const { return mLimitSet; }

  // Sets the pivot, order and limit properties and resets both pivot sets
  // (state 1) and the transform data.
  void ResetTransformDefaults();
  // Before writing: the properties from pivot set 0 and the limits.
  void UpdatePropertiesFromPivotsAndLimits();
  // After reading: pivot set 0 from the properties when any of them is not at
  // its default (set 0 then enabled, set 1 reset), the limits from the
  // properties, and quaternion interpolation on every take's "R" when asked.
  void UpdatePivotsAndLimitsFromProperties();
  // The same (the name the file readers use).
  void ApplyNodePivotProperties() { UpdatePivotsAndLimitsFromProperties(); }

  // Evaluation ------------------------------------------------------------------------

  // The local values of the default take ("T", "R", "S" curve defaults of
  // take 0, or the properties without take), with limits when asked. The
  // three doubles stay valid until the next call of the same kind.
  const double* GetDefaultLocalTranslation(bool pApplyLimits = true);
  const double* GetDefaultLocalRotation(bool pApplyLimits = true);
  const double* GetDefaultLocalScaling(bool pApplyLimits = true);
  void GetDefaultLocalTRS(bool pApplyLimits = true);
  // The local values of the current take at pTime.
  const double* GetLocalTranslation(KTime pTime, bool pApplyLimits = true);
  const double* GetLocalRotation(KTime pTime, bool pApplyLimits = true);
  const double* GetLocalScaling(KTime pTime, bool pApplyLimits = true);
  void GetLocalTRS(KTime pTime, bool pApplyLimits = true);
  // The values those three functions give at pTime, x y z of translation,
  // rotation and scaling in that order, into pOut (nine doubles), computed
  // in this call's own storage: what they returned before reads as it did,
  // and the node keeps nothing (writers read a scene this way, since a
  // write must not change it). Nothing when pOut is null.
  void GetLocalTRSValues(KTime pTime, double pOut[9], bool pApplyLimits = true);
  // The global matrix in the default take, computed with pivot set pPivotSet
  // (0 or 1; another value counts as 0) for this node and its ancestors;
  // limits applied. The storage is
  // this node's, one per pivot set.
  KgeMatrix& GetGlobalMatrix(int pPivotSet = 0);
  // The same at pTime of the current take.
  KgeMatrix& GetGlobalMatrixAtTime(KTime pTime, int pPivotSet = 0);
  // GetGlobalMatrixAtTime at each of pTimes[0 .. pCount) into pOut (pCount
  // matrices), the same values, computed faster for many times: a node of
  // the chain whose placement cannot move in the current take (no transform
  // channel with moving values, nor an ancestor with one) is computed once,
  // and so is a channel whose values do not move. The storage
  // GetGlobalMatrixAtTime returns is left as it was (a chain of more than 64
  // nodes excepted, which takes that function's path). Nothing when a
  // pointer is null or pCount is not positive.
  void GetGlobalMatricesAtTimes(const KTime* pTimes, int pCount, KgeMatrix* pOut, int pPivotSet = 0);
  // GetGlobalMatricesAtTimes as it would be with the scene's take pTakeName
  // current (KFbxScene::SetCurrentTake): each node of the chain evaluated in
  // its take of that name (byte for byte), or in its default take when it
  // has none; a null name reads each node's current take. No node's current
  // take changes, not even for a moment, so that a writer can sample every
  // take of a scene that another thread reads meanwhile.
  void GetGlobalMatricesInTake(const char* pTakeName, const KTime* pTimes, int pCount, KgeMatrix* pOut,
                               int pPivotSet = 0);
  // The take of this node GetGlobalMatricesInTake reads for pTakeName: the
  // first named so, else the default take; the current take for null.
  KFbxTakeNode* GetTakeNodeForEvaluation(const char* pTakeName);
  // The whole global placement behind GetGlobalMatrix / GetGlobalMatrixAtTime.
  const KFbxNodeGlobalTransform& GetGlobalTransform(int pPivotSet = 0);
  const KFbxNodeGlobalTransform& GetGlobalTransformAtTime(KTime pTime, int pPivotSet = 0);

  // A matrix handed over by a reader: its affine part is kept with its
  // decomposition (translation, rotation rows normalised, diagonal scaling
  // matrix); the transform properties do not change and nothing evaluates it.
  void SetCachedLocalMatrix(const KgeMatrix& pMatrix);
  const KgeMatrix& GetCachedLocalMatrix() const { return CachedLocal().mMatrix; }
  const KgeTVector& GetCachedLocalTranslation() const { return CachedLocal().mTranslation; }
  const KgeMatrix& GetCachedLocalRotation() const { return CachedLocal().mRotation; }
  const KgeMatrix& GetCachedLocalScaling() const { return CachedLocal().mScaling; }

  // Public marks -----------------------------------------------------------------------

  // Set by the FBX readers on a node read from a model whose "Version" is
  // below 232 (the scene's skeleton inherit-type fix reads it); false at
  // first.
  bool OldModelVersion;
  // ECullingType; 0 at first.
  int CullingMode;

 protected:
  // pName null reads as "". Builds the implementation object, the limit set,
  // the transform defaults and the default take, then visibility on,
  // shading mode 3 and the property handles.
  KFbxNode(KZevUdeManager* pManager, const char* pName);
  ~KFbxNode() override;

  // The default take waits for its tree while the node has no animatable
  // property but the transform ones and "Visibility", and no attribute.
  bool DefersDefaultTakeChannels() override;
  // "Transform" and "Visibility" as AddDefaultTakeChannels makes them, with
  // the kept values, bound in the default take.
  void MakeDeferredDefaultTakeChannels(KFbxTakeNode* pTakeNode) override;
  // Kept (its value as a float) for this node's "Lcl Translation", "Lcl
  // Rotation", "Lcl Scaling" and "Visibility"; changed for any other
  // property whose channel name finds a node of that tree; none otherwise.
  EDeferredEffect WriteDeferredChannel(KFbxProperty& pProperty) override;

 private:
  friend class KFbxNode_internal;
  friend class KFbxNodeEvaluation;
  friend class KFbxNodeLimitSet;

  // The matrix a reader handed over, with its decomposition.
  struct CachedLocalMatrix {
    KgeMatrix mMatrix;
    KgeTVector mTranslation;
    KgeMatrix mRotation;
    KgeMatrix mScaling;
  };

  // Set 0 or set 1 (made on first request); null for another index.
  KFbxNodePivotSet* GetPivotSet(int pPivotSet);
  // Set 0 or set 1 (the defaults while set 1 was never written); null for
  // another index.
  const KFbxNodePivotSet* GetPivotSet(int pPivotSet) const;
  // The reader's matrix, or the construction values when none was given.
  const CachedLocalMatrix& CachedLocal() const;
  // Whether pNode is this node or an ancestor (through any parent).
  bool IsSelfOrAncestor(const KFbxNode* pNode) const;
  // The index of pAttribute among the attributes, -1 when absent (no error).
  int FindNodeAttributeIndex(const KFbxNodeAttribute* pAttribute) const;
  // Writes "DefaultAttributeIndex" without range check.
  void StoreDefaultNodeAttributeIndex(int pIndex);
  // Binds the transform and visibility curves of pTakeNode to the properties.
  void BindTransformChannels(KFbxTakeNode* pTakeNode);
  // Adds "Transform" ("T", "R", "S") and "Visibility" to pTakeNode's root
  // (which stands), with pValues (KFbxNodeDeferredTake's layout) or, when
  // null, the properties' values; bound with pBind.
  void AddTransformChannels(KFbxTakeNode* pTakeNode, bool pBind, const float* pValues);
  // Whether pStaticIndex (an index of the implementation object's layout) is
  // "Visibility" or a local transform property.
  static bool IsTransformChannelIndex(int pStaticIndex);
  // The curve defaults of the transform channels and "Visibility" as the
  // properties hold them now, in KFbxNodeDeferredTake's layout.
  void ReadTransformValues(double pOut[]) const;
  void ClearChildNames();

  KFbxNode_internal* mNodeInternal;
  KTypedArray<KString*> mChildNames;
  KgeTVector mPostTargetRotation;
  KgeTVector mUpTargetRotation;
  int mShadingMode;
  bool mMultiLayer;
  int mMultiTake;
  // While the default take waits for its tree: the curve defaults it would
  // hold.
  KFbxNodeDeferredTake mDeferredTake;
  // What evaluating the node keeps, made on its first evaluation.
  std::unique_ptr<KFbxNodeEvaluationState> mEvaluation;
  std::unique_ptr<CachedLocalMatrix> mCachedLocal;
  KFbxNodePivotSet mPivotSet0;
  // Null while set 1 was never written (it then holds the defaults).
  std::unique_ptr<KFbxNodePivotSet> mPivotSet1;
  KFbxNodeTransformData mTransformData;
  // Set once the transform data was handed out for writes the node does not
  // see: no kept result is used for the node or its descendants.
  bool mTransformDataShared;
  KFbxNodeLimitSet* mLimitSet;
  bool mRootMark;
  KTypedArray<KFbxNodeCharacterLinkRef> mCharacterLinks;
  KErrorState mError;
};

}  // namespace zevude_2006_11_1

#endif
