#ifndef ZEVUDE_ANIMATION_KFBXTAKENODE_H
#define ZEVUDE_ANIMATION_KFBXTAKENODE_H

#include "core/base/kerror.h"
#include "core/base/kobjectarena.h"
#include "core/base/kstring.h"
#include "core/base/ktime.h"

namespace zevude_2006_11_1 {

class KDataType;
class KFCurve;
class KFCurveNode;
class KFbxGeometry;
class KFbxTakeNode;
class KFbxTakeNodeContainer;
class KTransformCacheClock;

// The errors of a take node (KFbxTakeNode::GetLastErrorID).
enum EKFbxTakeNodeError {
  eKFbxTakeNodeCurveNotFound = 0,  // "Curve not found"
  eKFbxTakeNodeErrorCount = 1,
};

// The geometry's curve of shape pShapeIndex in pTakeNode (null when there is
// none). The geometry subsystem installs it (SetTakeNodeShapeChannelHook);
// until then shape channels are never found.
typedef KFCurve* (*KFbxShapeChannelHook)(KFbxGeometry* pGeometry, KFbxTakeNode* pTakeNode,
                                         int pShapeIndex);
void SetTakeNodeShapeChannelHook(KFbxShapeChannelHook pHook);
KFbxShapeChannelHook GetTakeNodeShapeChannelHook();

// One take ("Default", "Take 001" ...) of one animatable object: the take's
// name and the root curve node "Defaults" (owned) whose subtree animates the
// object in that take. The accessors find a curve by up to three node names
// below the root, each name searched at any depth below the node found for
// the previous one (KFCurveNode::FindByName); a failed look-up leaves error
// 0 "Curve not found".
class KFbxTakeNode {
 public:
  // Drawn from the arena of the manager making or reading it, when there is
  // one.
  ZEVUDE_ARENA_ALLOCATED

  // A take named pName (null reads as "") with a new empty root "Defaults".
  explicit KFbxTakeNode(const char* pName = "");
  // The same name; the root is a full copy of pOther's tree with every curve
  // and key (no layers, no time warps). A take waiting for its tree has it
  // made first.
  KFbxTakeNode(const KFbxTakeNode& pOther);
  // Deletes the root with its tree (nothing for a take still waiting).
  ~KFbxTakeNode();

  KFbxTakeNode& operator=(const KFbxTakeNode&) = delete;

  void SetName(const char* pName);
  const char* GetName() const { return mName.Buffer(); }
  // The root curve node, its tree made first when the take waits for it
  // (null only when memory ran out).
  KFCurveNode* GetKFCurveNode() const { return mPendingOwner ? MakePendingTree() : mRoot; }
  // Whether the take's tree waits to be made (it has no key then).
  bool IsTreePending() const { return mPendingOwner != nullptr; }
  // The clock of the container the take belongs to (ktransformcache.h; null
  // while it belongs to none), given to its tree now and once made.
  void SetTransformCacheClock(KTransformCacheClock* pClock);

  // Widens pStart and pStop to the key interval of the tree; false when it
  // has no keys (a take waiting for its tree has none and stays waiting).
  bool GetAnimationInterval(KTime& pStart, KTime& pStop);

  // The curve of the node found by the given names (each may be null: that
  // level is skipped; with all three null, the root's own curve). Null, with
  // error 0, when a name is not found or the node has no curve.
  KFCurve* GetKFCurve(const char* pName1, const char* pName2, const char* pName3);
  KFCurve* GetKFCurve(const char* pName1, const char* pName2, const char* pName3) const;
  // The same with the last level found by data type (any depth).
  KFCurve* GetKFCurveByDataType(const char* pName1, const char* pName2,
                                const KDataType* pDataType);
  // Whether the look-up finds a curve with at least one key.
  bool HasKeys(const char* pName1, const char* pName2, const char* pName3);
  bool HasKeysByDataType(const char* pName1, const char* pName2, const KDataType* pDataType);
  // The geometry's curve of shape pShapeIndex in this take; null, with error
  // 0, when the geometry has none (or no geometry subsystem answers).
  KFCurve* GetShapeChannel(KFbxGeometry* pGeometry, int pShapeIndex);

  // Named channels.
  KFCurve* GetTransformTranslationX();
  KFCurve* GetTransformTranslationY();
  KFCurve* GetTransformTranslationZ();
  KFCurve* GetTransformRotationX();
  KFCurve* GetTransformRotationY();
  KFCurve* GetTransformRotationZ();
  KFCurve* GetTransformScalingX();
  KFCurve* GetTransformScalingY();
  KFCurve* GetTransformScalingZ();
  KFCurve* GetVisibility();
  KFCurve* GetColorX();
  KFCurve* GetColorY();
  KFCurve* GetColorZ();
  KFCurve* GetIntensity();
  KFCurve* GetConeAngle();
  KFCurve* GetFog();
  KFCurve* GetFieldOfView();
  KFCurve* GetFieldOfViewX();
  KFCurve* GetFieldOfViewY();
  KFCurve* GetFocalLength();
  KFCurve* GetOpticalCenterX();
  KFCurve* GetOpticalCenterY();
  KFCurve* GetRoll();
  KFCurve* GetTurnTable();
  KFCurve* GetBackgroundColorX();
  KFCurve* GetBackgroundColorY();
  KFCurve* GetBackgroundColorZ();
  KFCurve* GetCameraIndex();
  KFCurve* GetIKReachTranslation();
  KFCurve* GetIKReachRotation();
  KFCurve* GetTranslationX();
  KFCurve* GetTranslationY();
  KFCurve* GetTranslationZ();
  KFCurve* GetRotationX();
  KFCurve* GetRotationY();
  KFCurve* GetRotationZ();
  KFCurve* GetScalingX();
  KFCurve* GetScalingY();
  KFCurve* GetScalingZ();
  KFCurve* GetTranslationX() const;
  KFCurve* GetTranslationY() const;
  KFCurve* GetTranslationZ() const;
  KFCurve* GetRotationX() const;
  KFCurve* GetRotationY() const;
  KFCurve* GetRotationZ() const;
  KFCurve* GetScalingX() const;
  KFCurve* GetScalingY() const;
  KFCurve* GetScalingZ() const;
  KFCurve* GetAlpha();
  KFCurve* GetShininess();

  // The last error.
  int GetLastErrorID() const { return mError.GetLastErrorID(); }
  const char* GetLastErrorString() const { return mError.GetLastErrorString(); }
  KErrorState& GetError() { return mError; }

 private:
  friend class KFbxTakeNodeContainer;

  // A take named pName whose tree pOwner makes on first use
  // (KFbxTakeNodeContainer::MakePendingDefaultTake); no root yet.
  KFbxTakeNode(const char* pName, KFbxTakeNodeContainer* pOwner);
  // Has the owner make the tree; the root afterwards.
  KFCurveNode* MakePendingTree() const;
  KFCurve* Fail();
  KFCurveNode* FindPath(const char* pName1, const char* pName2) const;

  KString mName;
  // Null while the tree waits (mPendingOwner set).
  mutable KFCurveNode* mRoot;
  // The container that makes the tree; null once it stands.
  mutable KFbxTakeNodeContainer* mPendingOwner;
  KTransformCacheClock* mClock = nullptr;
  mutable KErrorState mError;
};

}  // namespace zevude_2006_11_1

#endif
