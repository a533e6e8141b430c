#ifndef ZEVUDE_ANIMATION_KFCURVENODE_H
#define ZEVUDE_ANIMATION_KFCURVENODE_H

#include "core/base/kitemarray.h"
#include "core/base/kobjectarena.h"
#include "core/base/kstring.h"
#include "core/base/ktime.h"

namespace zevude_2006_11_1 {

class KDataType;
class KFbx;
struct KFbxBlockField;
class KFCurve;
class KFCurveNode;
class KTransformCacheClock;

// How the layers of a curve node's chain combine with the node (its layer
// type), and the identity value a new layer starts with.
enum EKFCurveNodeLayerType {
  eKFCurveNodeLayerAdditive = 0,        // layers add; identity 0
  eKFCurveNodeLayerTranslation = 1,  // layers add; identity 0
  eKFCurveNodeLayerRotation = 2,     // three angle children composed as rotations; 0
  eKFCurveNodeLayerScaling = 3,      // layers multiply; identity 1
  eKFCurveNodeLayerQuaternion = 4,   // children "X", "Y", "Z", "W"; identity (0, 0, 0, 1)
};

// Cache states of a curve node's evaluation.
enum { kFCurveNodeCacheInvalid = 1, kFCurveNodeCacheValid = 2 };

// The name record a node shares with its layer copies: renaming one renames
// all. Freed when the last node lets go of it.
struct KFCurveNodeNameInfo {
  ZEVUDE_ARENA_ALLOCATED
  KString mName;
  KString mUserName;
  KDataType* mDataType = nullptr;  // null when none was given
  int mReferenceCount = 0;
};

// A curve node groups the function curves that animate one object in one
// take: at most one curve of its own and any number of child nodes, so that a
// take's animation is a tree ("Defaults" -> "Transform" -> "T", "R", "S" ->
// "X", "Y", "Z"). A node also carries a shared name record with its data
// type, a chain of animation layers (the next layer is owned; layer id 0 is
// the base), a layer type saying how the layers combine, a rotation order and
// a quaternion-interpolation flag for rotation nodes, an optional time-warp
// node that remaps time (shared, counted in the warp's reference count) and a
// cache of its last evaluation.
//
// A node owns its curve, its children and its next layer: deleting a node
// deletes its subtree and the rest of its chain. No operation reports errors;
// a null node or an unchanged pointer does nothing.
class KFCurveNode {
 public:
  // Drawn from the arena of the manager making or reading it, when there is
  // one.
  ZEVUDE_ARENA_ALLOCATED

  // A node with a new name record (pName and pUserName, null reading as "";
  // pDataType may be null), no children, no curve, its own layer owner,
  // SetLayerType(pLayerType) (a childless node gets no "W" from it) and the
  // layer id pLayerId.
  KFCurveNode(const char* pName, const char* pUserName, KDataType* pDataType, int pLayerType = 0,
              int pLayerId = 0);
  // A layer copy of pTemplate (not null): shares its name record, takes its
  // layer type, rotation order, quaternion flag and evaluation cache; layer
  // id 0, no children, no curve.
  explicit KFCurveNode(KFCurveNode* pTemplate);
  // Clear, then leaves the parent's children (without deleting anything
  // else there) and releases the name record.
  virtual ~KFCurveNode();

  KFCurveNode(const KFCurveNode&) = delete;
  KFCurveNode& operator=(const KFCurveNode&) = delete;

  // Tree ---------------------------------------------------------------------

  // Deletes every child (last first) and the curve, lets go of the next layer
  // (deleted unless nodes still use it as their time warp) and of the time
  // warp (deleted when this was its last user); the node becomes its own
  // layer owner. A child that nodes still use as their time warp is only
  // unlinked: it lives on, without parent, until its last user lets it go.
  virtual void Clear();
  // Appends pChild and makes this node its parent; its index. -1 (nothing
  // done) for null, this node or one of its ancestors.
  virtual int Add(KFCurveNode* pChild);
  // Clears the child's parent link and removes it without deleting it.
  // Nothing for an index outside 0 .. count - 1.
  virtual void Remove(int pIndex);
  // Remove, then deletes the child (only unlinks it while nodes use it as
  // their time warp; the last of them deletes it).
  virtual void Delete(int pIndex);
  virtual int GetCount() const;
  // The child at pIndex; null outside 0 .. count - 1.
  virtual KFCurveNode* Get(int pIndex) const;
  // Whether pNode is a direct child or, with pRecursive, a descendant.
  virtual bool IsChild(const KFCurveNode* pNode, bool pRecursive = false) const;
  // The first direct child with data type pDataType; null when none (or for
  // a null data type).
  virtual KFCurveNode* FindChildByDataType(const KDataType* pDataType) const;
  // The index of pNode among the children; -1 when absent.
  virtual int GetChildIndex(const KFCurveNode* pNode) const;
  // The index of the first child whose name equals pName ignoring case; -1
  // when none (or for null).
  virtual int FindChildIndexByName(const char* pName) const;
  virtual void SetParent(KFCurveNode* pParent);
  virtual KFCurveNode* GetParent() const;
  // Inserts pChild before the first child whose name is not less than its
  // name (ignoring case), else appends; does not set the parent link. Its
  // index; -1 for null, this node or an ancestor.
  virtual int InsertSorted(KFCurveNode* pChild);

  // Clears pChild's parent link, removes its first occurrence from the
  // children and deletes it as Delete does. Nothing when it is not a child.
  void DeleteChild(KFCurveNode* pChild);
  // Unlinks pChild from this node (removed from the children, parent link
  // cleared) without deleting it. Nothing when it is not a child.
  void DetachChild(KFCurveNode* pChild);
  // The child named pName (ignoring case); when absent a new child (pName,
  // no data type, layer type 0, layer id 0) is appended. With pWithCurve a
  // child without curve gets a new empty one. Null for a null name.
  KFCurveNode* FindOrCreate(const char* pName, bool pWithCurve = true);
  // Gives every leaf of the subtree without a curve a new empty curve.
  void CreateMissingCurves();

  // Names and look-ups ---------------------------------------------------------

  const char* GetName() const;
  const char* GetUserName() const;
  KDataType* GetDataType() const;
  // Renames the node (and its layer copies, which share the record).
  void SetName(const char* pName);
  void SetUserName(const char* pUserName);
  KFCurveNodeNameInfo* GetNameInfo() const { return mNameInfo; }
  // Shares pInfo (its count + 1) after releasing the current record (count
  // - 1, freed at 0); null only releases.
  void SetNameInfo(KFCurveNodeNameInfo* pInfo);
  // The node at a "/"-separated path below this node: each name is searched
  // depth first in child order (each child before its subtree) below the
  // node found for the previous name; names compare ignoring case, and the
  // exact names "T", "R" and "S" also match children of the data types "Lcl
  // Translation", "Lcl Rotation" and "Lcl Scaling". Null when a name is not
  // found or for null.
  KFCurveNode* FindByName(const char* pPath);
  // The first node of the subtree (depth first, this node excluded) with
  // data type pDataType; null when none (or for null).
  KFCurveNode* FindByDataType(const KDataType* pDataType);
  // The "X", "Y", "Z" curves of the translation ("T" or "Lcl Translation"),
  // rotation and scaling nodes below this node. False at the first missing
  // node or curve (the arrays are filled up to there; the rest untouched).
  bool GetTransformCurves(KFCurve* pT[3], KFCurve* pR[3], KFCurve* pS[3]);

  // Curve, time warp and layers ---------------------------------------------

  KFCurve* GetKFCurve() const { return mCurve; }
  // Replaces the curve (nothing when it is the same). Returns the previous
  // curve, or null when it was deleted (pDeleteOld) or there was none.
  KFCurve* SetKFCurve(KFCurve* pCurve, bool pDeleteOld = true);
  // SetKFCurve deleting the old curve.
  void ReplaceKFCurve(KFCurve* pCurve);
  KFCurveNode* GetTimeWarp() const { return mTimeWarp; }
  // Makes pTimeWarp (or no warp for null) the node's time warp: the old warp
  // counts one user less and is deleted when it has none left; the new one
  // counts one more. Refused (false, nothing changed) for a warp whose
  // evaluation would reach this node again (itself, its own warps, layers or
  // subtree leading back here). True otherwise.
  bool SetTimeWarp(KFCurveNode* pTimeWarp);
  // The number of nodes using this node as their time warp.
  int GetReferenceCount() const { return mReferenceCount; }
  KFCurveNode* GetNextLayer() const { return mNextLayer; }
  // Replaces the next layer (nothing when unchanged), deleting the old one
  // when asked.
  void SetNextLayer(KFCurveNode* pLayer, bool pDeleteOld = false);
  KFCurveNode* GetLayerOwner() const { return mLayerOwner; }
  void SetLayerOwner(KFCurveNode* pOwner) { mLayerOwner = pOwner; }
  int GetLayerType() const { return mLayerType; }
  // The clock of the take the node belongs to (ktransformcache.h; null while
  // it belongs to none): every change of the node or of what it holds moves
  // it. Setting it gives it to the node's curve, children, layers and time
  // warp as well, and every node, curve, layer or warp the node takes on
  // later gets it; the take-node container sets it on its takes' roots.
  void SetTransformCacheClock(KTransformCacheClock* pClock);
  KTransformCacheClock* GetTransformCacheClock() const { return mTransformClock; }
  // Sets the layer type. Nothing when unchanged. A node with three children
  // set to type 4 gets a fourth child "W" ("Number", with an empty curve;
  // pTemplate, when given, becomes its layer owner); a node with four
  // children going from type 4 to type 2 loses its fourth child.
  void SetLayerType(int pLayerType, KFCurveNode* pTemplate = nullptr);
  int GetLayerID() const { return mLayerId; }
  void SetLayerID(int pLayerId) { mLayerId = pLayerId; }
  // The node of the chain (this node first) with id pLayerId; null when none.
  KFCurveNode* FindLayer(int pLayerId);
  // A new next layer: a copy of the subtree with empty curves where this one
  // has curves, every copied node owned by the node it copies, its curves
  // holding the layer type's identity values and this node's curve colours.
  // The old next layer is deleted with pDeleteOld, else the caller keeps it.
  KFCurveNode* CreateLayer(int pLayerId, bool pDeleteOld = true);
  // Inserts a layer with id pLayerId at its place in the chain (kept sorted
  // by id); nothing when a layer with that id exists, or for id 0 on a head
  // without layers.
  void InsertLayer(int pLayerId);
  // Makes the chain after this node match pSource's (layers created or
  // deleted by id) and copies each layer's content from the source's.
  void SyncLayersFrom(KFCurveNode* pSource, bool pMoveCurves = false);
  // The identity values of the layer type into pValues, one per child (four
  // for a quaternion node, one for a childless node with a curve); returns
  // the number written. pValues needs room for that many (GetCount(), at
  // least 4).
  int GetLayerIdentityValues(double* pValues) const;
  int GetRotationOrder() const { return mRotationOrder; }
  // Stores the rotation order code in this node and every node of its chain.
  void SetRotationOrder(int pOrder);
  bool GetQuaternionInterpolate() const { return mQuaternionInterpolate; }
  // Stores the flag in this node and every later node of its chain, then
  // resets the evaluation cache of the layer owner and all its layers.
  void SetQuaternionInterpolate(bool pQuaternionInterpolate);
  // The same under another name.
  void SetQuaternionInterpolation(bool pQuaternionInterpolate) {
    SetQuaternionInterpolate(pQuaternionInterpolate);
  }

  // Copying -------------------------------------------------------------------

  // A new tree: a layer copy of this node (pAsLayerCopy) or a node with its
  // name, user name, data type, layer type, rotation order, quaternion flag
  // and layer id pLayerId (-1: this node's; a non-zero id also takes this
  // node's layer owner), with a full copy of each curve (pCopyKeys) or an
  // empty curve (pEmptyCurves) where this subtree has one, children copied
  // alike. No time warp, layers or cache. Null when memory runs out.
  KFCurveNode* Copy(bool pAsLayerCopy = false, bool pCopyKeys = true, bool pEmptyCurves = false,
                    int pLayerId = -1);
  // Copy(pAsLayerCopy, true, false, -1).
  KFCurveNode* Clone(bool pAsLayerCopy = false);
  // Copies pSource's evaluation cache, curve (taken over with pMoveCurves,
  // else copied with its keys) and layer type into this node, then the same
  // for each child index both nodes have. No children are made or removed.
  void CopyContent(KFCurveNode* pSource, bool pMoveCurves = false);
  // CopyContent, then SyncLayersFrom.
  void CopyFrom(KFCurveNode* pSource, bool pMoveCurves = false);

  // Keys and values -------------------------------------------------------------

  // The keys of the subtree's curves, plus those of the layer chain (each
  // layer with its subtree) with pIncludeLayers.
  int KeyGetCount(bool pIncludeLayers = false) const;
  // Lowers pStart to the first and raises pStop to the last key time of
  // every curve of the subtree and its layer chains; true when any curve has
  // keys.
  bool ComputeAnimationInterval(KTime& pStart, KTime& pStop) const;
  // Widens pStart and pStop to include the keys of the subtree; false (both
  // unchanged) when there are none.
  bool GetAnimationInterval(KTime& pStart, KTime& pStop) const;
  // The value of the node's curve and then of every descendant's curve at
  // pTime (depth first, child order; plain curve evaluation). Returns the
  // position after the last value; pValues needs one double per curve.
  double* EvaluateCurves(double* pValues, KTime pTime, int* pLast = nullptr);
  // The same walk writing each curve's default value.
  double* GetDefaultValues(double* pValues) const;

  // Evaluation (time warp, layers, quaternion interpolation, cache) ------------

  // The node's values at pTime: its curve's value, then its children's values
  // in child order; a base quaternion node (type 4, layer id 0) writes three
  // Euler angles (degrees) instead of its four children's values. pValues
  // needs GetValueCount() doubles. pLast (may be null) is the curves' key
  // search hint. Returns the position after the values.
  double* Evaluate(double* pValues, KTime pTime, int* pLast = nullptr);
  // Evaluate, with the node caches used and filled only when pUseCache.
  double* EvaluateInternal(double* pValues, KTime pTime, int* pLast, bool pUseCache);
  // The values of the chain's layer pLayerId alone (no warp, cache or layer
  // combination); nothing written when the chain has no such layer.
  double* EvaluateLayer(double* pValues, KTime pTime, int pLayerId, int* pLast = nullptr);
  // Invalidates the caches of layer pLayerId's node and its descendants, and
  // with pLaterLayers of every later layer. True.
  bool ResetEvaluationCache(int pLayerId, bool pLaterLayers);
  // Invalidates the caches of this node's layer and every later one.
  bool ResetEvaluationCache();
  // The number of values Evaluate writes for this node.
  int GetValueCount() const;
  // The number of values EvaluateCurves writes (one per curve of the
  // subtree).
  int GetCurveCount() const;

  // FBX fields ------------------------------------------------------------------

  // Writes the node as a field named pFieldName (null: "Channel") whose value
  // is its name ("T", "R", "S" for the three local transform data types with
  // pShortName) and whose block holds "UserName" (unless pNoUserName, and
  // only when it differs from the name), "TimeWarpID" (when the current
  // time-warp set knows the warp), the curve's fields, one "Channel" per
  // child, "LayerID", "LayerType" and, unless pOnlyDefaults, the next layer
  // as "LayerChannel". False for a null field file.
  bool FbxStore(KFbx* pFbx, bool pOnlyDefaults = false, bool pShortName = true,
                bool pNoUserName = false, const char* pFieldName = "Channel", bool pColor = true,
                bool pDerivativeForm = false);
  // The pieces of that field, for a tree written without its nodes (FbxStore
  // writes through them too). FbxStoreBegin: the field pFieldName (null:
  // "Channel") with the value pName, and its block's start. FbxStoreLayer:
  // "LayerID" and "LayerType", each when not 0. FbxStoreEnd: the block's and
  // the field's end.
  static void FbxStoreBegin(KFbx& pFbx, const char* pFieldName, const char* pName);
  static void FbxStoreLayer(KFbx& pFbx, int pLayerId, int pLayerType);
  static void FbxStoreEnd(KFbx& pFbx);
  // Writes what FbxStore (short names, no user name, colours) writes for a
  // node named pName without time warp, children or layers whose curve has
  // no keys and holds pDefault, with the colour pColor (three values; null:
  // no colour), without a node or a curve object (KFCurve::FbxStoreKeyless).
  static void FbxStoreKeylessChannel(KFbx& pFbx, const char* pName, float pDefault,
                                     const float* pColor);
  // Reads the block of the selected field into this node, then repairs the
  // layer types older files hold (see the source file). A field without
  // block reads as an empty block (false is returned); false for a null
  // field file.
  bool FbxRetrieve(KFbx* pFbx, bool pOnlyDefaults = false, bool pCreate = true,
                   bool pColor = false);

  // Span editing -------------------------------------------------------------------

  // Replaces the span [pStart, pStop] (+ pOffset on this node's time line)
  // of this node's curves by pSource's, keeping rotation nodes continuous at
  // the span's ends and scaling quaternion components.
  void Replace(KFCurveNode* pSource, KTime pStart, KTime pStop, bool pExactSpan = false,
               bool pPlateau = false, KTime pOffset = KTime(0));
  // The offsets that bring angles pV within half a turn of pR (applied as
  // (x + o0, o1 - y, z + o2) when the result is true, (x + o0, y + o1,
  // z + o2) otherwise); true when the alternative Euler solution was taken.
  bool GetEulerContinuityOffsets(double* pOffsets, const double* pV, const double* pR) const;
  // The latest key time before pTime over the subtree's curves whose
  // component flag is set (pMask: four flags, null for all); pTime when none.
  KTime GetPreviousKeyTime(KTime pTime, const bool* pMask = nullptr);
  // The earliest key time after pTime, with the layers when asked.
  KTime GetNextKeyTime(KTime pTime, const bool* pMask = nullptr, bool pIncludeLayers = false);
  // For a node without curve and with three children: pOut = the Euler
  // solution of pNew nearest the values at the previous key time (or at
  // pTime without one). Nothing written for other nodes.
  void ChooseClosestEulerToPreviousKey(double* pOut, const double* pNew, KTime pTime);
  // Appends a key at pTime to the node's curve and then to every
  // descendant's curve, taking the values in EvaluateCurves order; returns
  // the position after the values used.
  const double* KeyAppendFast(KTime pTime, const double* pValues);
  // Replaces the span of the four quaternion component curves, scaled from
  // pStartLength to pStopLength.
  void ReplaceQuaternionComponents(KFCurveNode* pSource, KTime pStart, KTime pStop,
                                   bool pExactSpan, bool pPlateau, double pStartLength,
                                   double pStopLength, KTime pOffset);

 private:
  // Lets go of a node this one owned or used: one user less; deleted when
  // none is left (or, for a layer, when no node uses it as its warp).
  static void ReleaseLayer(KFCurveNode* pLayer);
  // Reads the fields of the block FbxRetrieve entered.
  void ReadBlock(KFbx* pFbx, bool pOnlyDefaults, bool pCreate, bool pColor);
  // What ReadBlock would read from the block of the selected field, read
  // in place (KFbx::FieldReadBlockFields) when its fields, and those of its
  // channels' blocks, are all such as ReadFieldsInPlace reads as ReadBlock
  // would; false, nothing read, for any other block.
  bool ReadBlockInPlace(KFbx& pFbx, bool pOnlyDefaults, bool pCreate, bool pColor);
  // What ReadBlock reads from a block read in place whose fields are those
  // from pFields[pFirst] up to pFields[pEnd] (their channels' fields after
  // each).
  void ReadFieldsInPlace(KFbx& pFbx, const KFbxBlockField* pFields, int pFirst, int pEnd,
                       bool pOnlyDefaults, bool pCreate);
  // What FbxRetrieve repairs of the layer types older files (of pFbx's
  // version) hold, once the block is read.
  void RepairLayerType(KFbx& pFbx);
  // The curve of the block read by pRead (a function of the curve to fill):
  // into this node's curve, else into a new one kept when the node has no
  // children; false when no curve could be made.
  template <typename Read>
  bool ReadCurve(Read pRead);
  static void ReleaseTimeWarp(KFCurveNode* pWarp);
  // Deletes a node its tree let go of, unless nodes use it as their time
  // warp: then it stays, its own layer owner, for the last of them.
  static void ReleaseChild(KFCurveNode* pChild);
  bool IsAncestorOrSelf(const KFCurveNode* pNode) const;
  // Adds pChild, a node in no tree, after the children: its index, or -1
  // when memory runs out.
  int Append(KFCurveNode* pChild);
  // SetTransformCacheClock below pDepth levels of nesting (a tree deeper than
  // any sound one is left as it is).
  void ShareClock(KTransformCacheClock* pClock, int pDepth);
  // pCurve with this node's clock; null for null.
  KFCurve* WithClock(KFCurve* pCurve) const;
  bool EvaluationReaches(const KFCurveNode* pNode, int pDepth) const;
  double* EvaluateRotation(double* pValues, KTime pTime, int* pLast, bool pUseCache);
  bool EvaluateQuaternionInterpolation(double* pValues, KTime pTime, bool pUseCache);
  void StoreCache(const double* pValues, int pCount, KTime pTime);

  bool mQuaternionInterpolate = false;
  KFCurveNodeNameInfo* mNameInfo = nullptr;
  int mReferenceCount = 0;
  KTypedArray<KFCurveNode*> mChildren{16};
  KFCurve* mCurve = nullptr;
  KTransformCacheClock* mTransformClock = nullptr;
  KFCurveNode* mTimeWarp = nullptr;
  KFCurveNode* mNextLayer = nullptr;
  KFCurveNode* mLayerOwner = this;
  KFCurveNode* mParent = nullptr;
  int mLayerType = 0;
  int mLayerId = 0;
  int mRotationOrder = 0;
  int mCacheState = kFCurveNodeCacheInvalid;
  double mCacheValues[4] = {0.0, 0.0, 0.0, 0.0};
  KTime mCacheTime = KTIME_INFINITE;
};

// A new node (pName, user name pName except for the "TimeWarp" data type,
// where it stays empty); null when memory runs out.
KFCurveNode* KFCurveNodeCreate(const char* pName, KDataType* pDataType = nullptr,
                               int pLayerType = 0, int pLayerId = 0);
// The same for a data type given by name (null or unknown: none).
KFCurveNode* KFCurveNodeCreate(const char* pName, const char* pDataTypeName, int pLayerType = 0,
                               int pLayerId = 0);
// A new layer copy of pTemplate; null for null or when memory runs out.
KFCurveNode* KFCurveNodeCreateFromTemplate(KFCurveNode* pTemplate);
// Deletes a node or a curve (null allowed).
void DeleteCurveObject(KFCurveNode* pNode);
void DeleteCurveObject(KFCurve* pCurve);

// The data types curve nodes compare against, by identity (null until the
// core's data types exist, which is from the first use of their table on).
KDataType* KFCurveNodeDataType(const char* pName);

// Reads the next "Channel" field of the current block (pParent null: as a new
// root). With a parent the field fills the child it names ("T", "R", "S" by
// data type, then by name ignoring case, then by the name before a " (...)"
// note) or a new child; a channel naming no child is skipped when the parent
// has a curve or pCreate is false. Returns the node read, null when no
// further "Channel" field exists.
KFCurveNode* FbxRetrieveCurveNodeChannel(KFbx* pFbx, KFCurveNode* pParent,
                                         bool pOnlyDefaults = false, bool pCreate = true,
                                         bool pColor = false);
// FbxRetrieveCurveNodeChannel without parent: a new root node owned by the
// caller, or null.
KFCurveNode* FbxRetrieveCurveNode(KFbx* pFbx, bool pOnlyDefaults = false, bool pColor = false);
// Reads the "LayerChannel" field of the current block into a new layer copy
// of pNode made its next layer; the layer, or null when there is none.
KFCurveNode* FbxRetrieveLayerChannel(KFbx* pFbx, KFCurveNode* pNode, bool pOnlyDefaults = false);

}  // namespace zevude_2006_11_1

#endif
