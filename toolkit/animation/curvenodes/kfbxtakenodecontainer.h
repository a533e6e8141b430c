#ifndef ZEVUDE_ANIMATION_KFBXTAKENODECONTAINER_H
#define ZEVUDE_ANIMATION_KFBXTAKENODECONTAINER_H

#include "core/base/kerror.h"
#include "core/base/kitemarray.h"
#include "core/base/kobjectarena.h"
#include "core/base/ktime.h"
#include "core/model/kfbxobject.h"

namespace zevude_2006_11_1 {

class KDataType;
class KFCurve;
class KFCurveNode;
class KFbxTakeNode;
class KFbxTakeNodeContainer;
class KProperty;
struct KFCurveEvent;

// The core body of a take-node container (and the base of the bodies of
// every animatable class). Its type record "KFbxTakeNodeContainer_internal"
// sits under "KFbxObject_internal".
class KFbxTakeNodeContainer_internal : public KFbxObject_internal {
 public:
  explicit KFbxTakeNodeContainer_internal(KFbxObject* pFbxObject);
  // Unselects and disposes the body unless that has happened.
  ~KFbxTakeNodeContainer_internal() override;

  static KPlugTypeInfo& ClassTypeInfo();
  const KPlugTypeInfo* GetPlugTypeInfo() const override;
  // A changed value (event 21) makes the kept transform results stale
  // (the manager's clock moves); then the base behaviour.
  bool SendEvent(int pCode, KPlug* pPlug, const void* pNewValue, const void* pCurrentValue,
                 const void* pA = nullptr, const void* pB = nullptr) override;
};

// One link from a component of a core property to a curve: setting the
// curve's default value writes the component (OnBoundCurveChanged).
struct KFbxCurveBinding {
  ZEVUDE_ARENA_ALLOCATED
  KProperty* mProperty;
  int mComponent;  // 0 for a single value, 0-3 in a vector, 0-15 in a matrix
  KFCurve* mCurve;
  KFbxTakeNodeContainer* mContainer;
};

// The messages of a container, each set as error 0 of its error holder with
// the text as detail.
extern const char* const kTakeNodeDoesNotExist;      // "Take node does not exist"
extern const char* const kTakeNodeAlreadyExists;     // "Take node already exists"
extern const char* const kCannotRemoveDefaultTake;   // "Cannot remove default take node"
extern const char* const kTakeIndexOutOfRange;       // "Index out of range"
extern const char* const kUnknownTakeNodeName;       // "Unknown take node name"

// The base of every animatable object: its takes (take 0 is the default
// take "Default"; one of them is current), the curve nodes of its
// animatable properties in every take, and two-way value links between the
// properties and the curves of the default take (a curve's new default
// value writes the property; a property's value is copied into the curve
// defaults of the current and the default take).
//
// Animatable classes call AddDefaultTakeNode from their constructor so that
// their AddDefaultTakeChannels fills the first take; readers add a take for
// every take they read. Take names compare byte for byte.
//
// A class may let its default take wait for its curve nodes and bindings
// (DefersDefaultTakeChannels): most objects of a read never have them
// looked at. The take is there (name, count, current take as always); its
// tree, and the bindings to it, are made the first time anything can see
// them - the take's root or curves, a copy of the take, the bindings, a
// change the deferred tree would not reproduce - with the values the
// properties have then, which are the ones the curves would carry: the
// bindings keep a bound curve's default at float(property) both ways.
class KFbxTakeNodeContainer : public KFbxObject {
 public:
  // The class's own id (its built-in class variable).
  static KFbxClassId& ClassId;
  // A new container made by pManager's class factory (no error holder);
  // null for a null manager or while the class cannot be created.
  static KFbxTakeNodeContainer* Create(KZevUdeManager* pManager, const char* pName);
  // The create function of the class: a new container with its core body;
  // null when memory runs out.
  static KFbxPlug* CreateInstance(KZevUdeManager* pManager, const char* pName);

  // The class id of KFbxTakeNodeContainer (null until the manager registers
  // the class).
  KFbxClassId GetClassId() const override;
  // Makes a KFbxTakeNodeContainer_internal body when there is none, then
  // the base behaviour.
  void CreateKObject() override;
  // Deletes every take (their curves' bindings go with them), no current
  // take, removes the bindings left, then the base behaviour.
  void Destruct(bool pRecursive, bool pDependents) override;
  // Copies an animatable property's value into the curve defaults of the
  // current and the default take (nothing to do in a take waiting for its
  // tree when the tree will carry the value).
  void ForwardPropertyToTakeNodes(KFbxProperty& pProperty) override;
  // The object itself.
  KFbxObject* GetTakeNodeContainer() override;
  // Base behaviour, then CreatePropertyCurveNodes(pProperty, every take).
  void PropertyAdded(KFbxProperty& pProperty) override;
  // In every take the node named after the property is taken out of the
  // tree and deleted, after the property's bindings are removed; then the
  // base behaviour.
  void PropertyRemoved(KFbxProperty& pProperty) override;
  // Nothing here; animatable classes fill a new first take.
  void AddDefaultTakeChannels(KFbxTakeNode* pTakeNode) override;
  // The property's value into the defaults of its curve node in pTakeNode
  // ("T", "R", "S" for the local transform properties); false when the
  // take, its root or the property is not valid, or no node is found.
  bool BindPropertyToTakeNode(KFbxProperty& pProperty, KFbxTakeNode* pTakeNode) override;

  // Selects the first take named pName (byte for byte). Without one (or for
  // null): "Unknown take node name", take 0 current, false.
  virtual bool SetCurrentTakeNode(const char* pName);
  // Selects take pIndex; outside the list: "Index out of range", take 0
  // current, false.
  virtual bool SetCurrentTakeNode(int pIndex);
  // Widens pStart and pStop to the key interval of the current take; false
  // when it has no keys or there is no current take.
  virtual bool GetAnimationInterval(KTime& pStart, KTime& pStop);

  // A new take named pName appended (null reads as ""): a copy of the
  // default take under the new name (made as the default take's tree would
  // be when that one waits for it), or, for the first take, a new take
  // filled by AddDefaultTakeChannels. Null, with "Take node already
  // exists", when the name is taken. The current take does not change.
  KFbxTakeNode* AddTakeNode(const char* pName);
  // Appends the existing take pTakeNode, which the container then owns.
  // False (the caller keeps it) for null, a take already in the list or a
  // taken name ("Take node already exists").
  bool AddTakeNode(KFbxTakeNode* pTakeNode);
  // AddTakeNode("Default"), then take 0 current; the take, or null when
  // "Default" existed. As the first take of a class that defers
  // (DefersDefaultTakeChannels), the take waits for its tree.
  KFbxTakeNode* AddDefaultTakeNode();
  // Removes and deletes take pIndex. Index 0: "Cannot remove default take
  // node"; outside 1 .. count - 1: "Index out of range"; both false. When
  // the removed take was current, the take before it becomes current.
  bool RemoveTakeNode(int pIndex);
  int GetTakeNodeCount() const;
  // Take pIndex; null, with "Take node does not exist", outside the list.
  KFbxTakeNode* GetTakeNode(int pIndex);
  // Its name; null, with "Take node does not exist", outside the list.
  const char* GetTakeNodeName(int pIndex);
  // Take 0; null (no message) without takes.
  KFbxTakeNode* GetDefaultTakeNode() const;
  // The current take; null, with "Take node does not exist", when the
  // current index is out of range.
  KFbxTakeNode* GetCurrentTakeNode();
  int GetCurrentTakeNodeIndex() const { return mCurrentTake; }
  // Whether a take other than the default has a curve with keys at the
  // path (KFbxTakeNode::HasKeys).
  bool IsAnimated(const char* pName1, const char* pName2 = nullptr,
                  const char* pName3 = nullptr);
  bool IsAnimatedByDataType(const char* pName1, const char* pName2,
                            const KDataType* pDataType);

  // The object part (KFbxObject::operator=), then this container's takes
  // are replaced by copies of pOther's and its current index taken over.
  // Bindings are not copied.
  KFbxTakeNodeContainer& operator=(const KFbxTakeNodeContainer& pOther);

  // Property curve nodes and bindings ---------------------------------------------

  // For an animatable property (flag 1): sets flag 8 and, in every take
  // (only the take named pTakeName when given), writes the property's
  // value into its node's curve defaults, creating the node below the root
  // when missing ("T", "R", "S" are never created here); in take 0 the new
  // curves are bound to the property's components.
  void CreatePropertyCurveNodes(KFbxProperty& pProperty, const char* pTakeName = nullptr);
  // The entry the classes' AddDefaultTakeChannels use: creates the node of
  // pProperty below pTakeNode's root when missing (children "X", "Y", "Z",
  // "toto" ... for several components), binds its curves when the take is
  // named "Default" in any letter case, and copies the value into them.
  void CreateCurveNodeForProperty(KProperty* pProperty, KFbxTakeNode* pTakeNode);
  // A new binding of component pComponent of pProperty to pCurve (the
  // container listens to the curve); null for a null property or curve or
  // when memory runs out.
  KFbxCurveBinding* AddCurveBinding(KProperty* pProperty, int pComponent, KFCurve* pCurve);
  // Unlinks and frees the binding (nothing when it is not one of this
  // container's); pBinding becomes null.
  void RemoveCurveBinding(KFbxCurveBinding*& pBinding);
  void RemoveAllCurveBindings();
  // The bindings, in the order they were made. Like every binding
  // operation, these first make the trees of takes waiting for theirs.
  int GetCurveBindingCount() const;
  KFbxCurveBinding* GetCurveBinding(int pIndex) const;

  // Makes the tree of every take still waiting for it (nothing otherwise).
  void MakePendingTakes() const;

  KErrorState* GetTakeNodeErrorState() const { return mError; }

 protected:
  // What became of a write of a property's value that would reach the tree
  // of a take waiting for it (a forwarded or bound value, or the property's
  // curve nodes made there): eDeferredNone when the tree would hold no node
  // the property's channel name finds (nothing to do), eDeferredKept when
  // the node found is the one the container keeps the values of (the value
  // was kept for it), eDeferredChanged otherwise (the tree must be made
  // first; nothing was kept).
  enum EDeferredEffect { eDeferredNone, eDeferredKept, eDeferredChanged };

  // Whether a new first take "Default" may wait for its tree; asked by
  // AddDefaultTakeNode. A class that answers true keeps from then on the
  // values its channels would carry. False here.
  virtual bool DefersDefaultTakeChannels();
  // Makes, in pTakeNode, the tree the waiting default take holds once made:
  // what it had held had AddDefaultTakeChannels filled it at once, with the
  // values kept for it; bound when pTakeNode is the default take itself (a
  // new take made as a copy of the waiting one is not).
  // AddDefaultTakeChannels here.
  virtual void MakeDeferredDefaultTakeChannels(KFbxTakeNode* pTakeNode);
  // A write of pProperty's value into the tree of the waiting default take
  // (see EDeferredEffect). eDeferredChanged here.
  virtual EDeferredEffect WriteDeferredChannel(KFbxProperty& pProperty);
  // The default take itself when it waits for its tree, else null.
  KFbxTakeNode* PendingDefaultTake() const;
  // Replaces this container's takes by copies of pOther's and takes over its
  // current index. With pKeepPending a default take of pOther that waits
  // for its tree gives a default take that waits too (for a class whose
  // deferred tree is the same function of its own values, when the caller
  // makes those values pOther's).
  void CopyTakesFrom(const KFbxTakeNodeContainer& pOther, bool pKeepPending);

  // pName null reads as ""; pError (may be null) receives the messages.
  // No take is made here.
  KFbxTakeNodeContainer(KZevUdeManager* pManager, const char* pName, KErrorState* pError);
  // Frees the two lists (the takes are Destruct's to delete; any left are
  // deleted here).
  ~KFbxTakeNodeContainer() override;

 private:
  friend void OnBoundCurveChanged(KFCurve*, KFCurveEvent*, void*);
  friend class KFbxTakeNode;

  // Appends pTakeNode to the takes and gives it the manager's transform
  // cache clock; false when it cannot be appended.
  bool AppendTake(KFbxTakeNode* pTakeNode);
  // Called by a take of this container waiting for its tree, once its root
  // stands: MakeDeferredDefaultTakeChannels.
  void MakePendingDefaultTake(KFbxTakeNode* pTakeNode);
  // Whether a write of pProperty's value into the waiting take pTakeNode
  // needs its tree: false when the take does not wait or the write was
  // kept (WriteDeferredChannel; pFound then tells whether the write would
  // find a node).
  bool NeedsPendingTree(KFbxTakeNode* pTakeNode, KFbxProperty& pProperty, bool& pFound);

  void SetMessage(const char* pText);
  void ForgetBinding(KFbxCurveBinding* pBinding);
  void RemoveBindingsOf(const KProperty* pProperty);
  void RemoveBindingsBelow(KFCurveNode* pNode);

  KTypedArray<KFbxTakeNode*> mTakes;
  KTypedArray<KFbxCurveBinding*> mBindings;
  int mCurrentTake;
  KErrorState* mError;
};

// "T", "R", "S" for "Lcl Translation", "Lcl Rotation", "Lcl Scaling", else
// pName (null reads as "").
const char* PropertyNameToCurveNodeName(const char* pName);
// The values SetCurveNodeDefaultsFromProperty writes for pProperty, into
// pValues (room for 16): three for a vector or a colour, sixteen for a
// matrix, one otherwise; their count (0 for an invalid property).
int PropertyCurveDefaults(KFbxProperty& pProperty, double pValues[16]);
// Writes pProperty's value into pNode's curve defaults silently (the
// bindings do not hear it): three values into children 0-2 (or "X", "Y",
// "Z", made when missing), sixteen into children 0-15 ("0" to "F" made when
// missing), one into the node's own curve (made when missing).
void SetCurveNodeDefaultsFromProperty(KFbxProperty& pProperty, KFCurveNode* pNode);
// The same for a core property: vectors into children i, a matrix into
// children 0-15, a single value into the node's own curve; missing children
// and curves are skipped.
void CopyPropertyValueToCurveNode(KProperty* pProperty, KFCurveNode* pNode);
// The curve callback of a binding (pBinding is its KFbxCurveBinding): a new
// default value is written into the bound component; the curve's end
// removes the binding.
void OnBoundCurveChanged(KFCurve* pCurve, KFCurveEvent* pEvent, void* pBinding);
// Deletes every take of pTakes, last first, and empties the list. The
// takes' curve nodes move their clocks as they go; a container whose
// pending takes go moves its own first.
void DeleteTakeNodeArray(KTypedArray<KFbxTakeNode*>& pTakes);

}  // namespace zevude_2006_11_1

#endif
