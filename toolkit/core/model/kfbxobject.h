#ifndef ZEVUDE_CORE_KFBXOBJECT_H
#define ZEVUDE_CORE_KFBXOBJECT_H

#include <cstdint>

#include "core/model/kfbxclassid.h"
#include "core/model/kfbxplug.h"
#include "core/model/kfbxproperty.h"
#include "core/base/kitemarray.h"
#include "core/engine/kobject.h"
#include "core/base/kobjectname.h"
#include "core/base/kstring.h"
#include "core/base/kstringlist.h"

namespace zevude_2006_11_1 {

class KFbxObject;
class KFbxTakeNode;
class KPropertyLayout;
class KTransformCacheClock;
class KZevUdeManager;

// The object type codes objects report (KFbxObject::GetObjectTypeCode); each
// selects the name-space prefix of the object's name in files.
enum EFbxObjectTypeCode : int {
  eFbxObjectTypeUnprefixed = 0,              // no prefix
  eFbxObjectTypeModel = 1,              // "Model::" (nodes)
  eFbxObjectTypeTexture = 2,            // "Texture::"
  eFbxObjectTypeMaterial = 3,           // "Material::"
  eFbxObjectTypeVideo4 = 4,             // "Video::" (no class reports it)
  eFbxObjectTypeVideo = 5,              // "Video::"
  eFbxObjectTypeConstraint6 = 6,        // "Constraint::" (no class reports it)
  eFbxObjectTypeMarkerSet = 7,          // "MarkerSet::" (no class reports it)
  eFbxObjectTypeCharacter = 8,          // "Constraint::"
  eFbxObjectTypeCharacterPose = 9,      // "Pose::"
  eFbxObjectTypeGenericNode = 10,       // no prefix
  eFbxObjectTypePose = 11,              // "Pose::"
  eFbxObjectTypeControlSetPlug = 12,    // "ControlSetPlug::"
  eFbxObjectTypeConstraint = 13,        // "Constraint::"
  eFbxObjectTypeNodeAttribute = 14,     // "Geometry::"
  eFbxObjectTypeGeometryWeightedMap = 16,  // "GeometryWeightedMap::"
  eFbxObjectTypeScene = 17,             // "Scene::"
  eFbxObjectTypeDeformer = 18,          // "Deformer::"
  eFbxObjectTypeSubDeformer = 19,       // "SubDeformer::"
  eFbxObjectTypeGlobalSettings = 20,    // no prefix
  eFbxObjectTypeCache = 21,             // "Cache::"
};

// The core body of a public object: a core object that knows the public
// object it backs. It carries the object's connections and core properties;
// when one of its properties changes value it tells the backed object
// (KFbxObject::ForwardPropertyToTakeNodes).
class KFbxObject_internal : public KObject {
 public:
  explicit KFbxObject_internal(KFbxObject* pFbxObject);
  // Disposes the object unless that has happened.
  ~KFbxObject_internal() override;

  static KPlugTypeInfo& ClassTypeInfo();
  const KPlugTypeInfo* GetPlugTypeInfo() const override;

  // The public object backed.
  KFbxObject* GetFbxObject() const { return mFbxObject; }
  // GetFbxObject.
  KFbxPlug* GetBackedFbxPlug() const override;

  // Creates a static property named pName whose data type is the core data
  // type registered under pDataTypeName ("Real", "Color", "FieldOfView" ...),
  // with that type's type code, no label and the default limits; it is
  // marked animatable (data flag 2) and carries flag 8 of its second flag
  // word. The new property (owned by this body), or null when the data type
  // is unknown or the property cannot be made.
  KProperty* AddNamedProperty(const char* pName, const char* pDataTypeName);
  // The same operation under the name the option sets and textures use.
  KProperty* CreateStaticProperty(const char* pName, const char* pDataTypeName) {
    return AddNamedProperty(pName, pDataTypeName);
  }

  // Forwards the value changes of its properties (not those the public
  // layer is pushing itself) to the backed object, then as KObject.
  bool SendEvent(int pCode, KPlug* pPlug, const void* pNewValue, const void* pCurrentValue,
                 const void* pA = nullptr, const void* pB = nullptr) override;

 protected:
  // A static property changed without a plug: the backed object hears it as
  // it hears event 21 of a plug.
  void OnStaticValueWritten(int pIndex) override;

 private:
  KFbxObject* mFbxObject;
};

// The core body behind pObject when it is a "KFbxObject_internal"; null
// otherwise (and for null).
KFbxObject_internal* KObjectToFbxObjectInternal(KObject* pObject);

// The base of every toolkit object: a named object with properties, owned by
// the SDK manager that created it, backed by a core body (made by
// CreateKObject right after construction) that carries its connections and
// core properties.
//
// The static properties of the core body's class (see
// KObject::SetPropertyLayout) are the object's first properties, in their
// layout's order: their handles are made on request at no cost, they are
// found by name through the layout's hash, and each has a body of its own
// only once it needs one (KFbxProperty_internal). The properties made at run
// time follow them, each with its heap handle and body.
//
// Objects are created through the manager (KZevUdeManager::CreateClass, or a
// class's static Create) and destroyed with Destroy, which unregisters the
// object, destroys the sources the manager's rule gives it, its properties and
// its core body, then deletes it.
class KFbxObject : public KFbxPlug {
 public:
  // The class id of KFbxObject (null until the SDK manager registers it).
  static KFbxClassId ClassId;

  // A new object of class KFbxObject made by pManager; null for a null
  // manager or when it cannot be made.
  static KFbxObject* Create(KZevUdeManager* pManager, const char* pName);
  // The create function of the class: a new object with its core body; null
  // when memory runs out.
  static KFbxPlug* CreateInstance(KZevUdeManager* pManager, const char* pName);

  // KFbxPlug operations.
  KFbxClassId GetClassId() const override;
  KZevUdeManager* GetZevUdeManager() const override;
  // The clock of the transform results kept by the object's manager
  // (ktransformcache.h); null without a manager.
  KTransformCacheClock* GetTransformCacheClock() const;
  // Stores the class the object was created as; true.
  bool SetRuntimeClassId(const KFbxClassId& pClassId) override;
  // The stored class, GetClassId() while none is stored.
  KFbxClassId GetRuntimeClassId() const override;
  void SetUserTag(int pTag) override;
  int GetUserTag() const override;
  // On "connect done" as the source (type 5), when the destination is a
  // KFbxObject that belongs to a scene the object joins that scene; else,
  // when the destination is a scene, that scene. Always true.
  bool ConnectNotify(const KFbxConnectEvent& pEvent) override;
  // Makes the core body when there is none; nothing when memory runs out
  // (the object then has no connections).
  void CreateKObject() override;
  // Destroys, with the same flags, each source object the manager's rule
  // (KZevUdeManager::ShouldDestroySource) gives to this object, then every
  // property (last first), then disposes and destroys the core body.
  void Destruct(bool pRecursive, bool pDependents) override;
  KPlug* GetKPlug(int pIndex) const override;
  KPlug* GetKPlugForConnect(int pIndex) const override;

  // Added operations.
  // The object type code (EFbxObjectTypeCode); 0 here.
  virtual int GetObjectTypeCode() const;
  // Hands pProperty to the take-node container that animates the object
  // when that is another object; nothing here (no container). Take nodes
  // bind animatable properties only, so a number, vector or matrix written
  // to a property that is not animatable need not be handed here.
  virtual void ForwardPropertyToTakeNodes(KFbxProperty& pProperty);
  // A copy of the object; null here (classes that can be copied build it).
  virtual KFbxObject* Clone(int pCloneType);
  // The core body (null before CreateKObject).
  virtual KFbxObject_internal* GetKObject() const;
  virtual KFbxObject_internal* GetKObjectForConnect() const;
  // The take-node container that animates the object; null here.
  virtual KFbxObject* GetTakeNodeContainer();
  // The type name files give the object; empty here.
  virtual KString GetTypeName() const;
  // The type flags of the object; empty here.
  virtual KStringList GetTypeFlags() const;
  // Makes this object pProperty's owner and binds it; nothing for an invalid
  // property.
  virtual void PropertyAdded(KFbxProperty& pProperty);
  // Unbinds pProperty and clears its owner; nothing for an invalid property.
  virtual void PropertyRemoved(KFbxProperty& pProperty);
  // Makes the class's default take channels below pTakeNode; nothing here.
  virtual void AddDefaultTakeChannels(KFbxTakeNode* pTakeNode);
  // Binds every property, in order, to pTakeNode through the take-node
  // container (its BindPropertyToTakeNode); 0 without container, else the
  // property count.
  virtual int BindPropertiesToTakeNode(KFbxTakeNode* pTakeNode);
  // Binds one property to its curve node in pTakeNode; take-node containers
  // do it, nothing here (false).
  virtual bool BindPropertyToTakeNode(KFbxProperty& pProperty, KFbxTakeNode* pTakeNode);
  // Joins pScene (connects the object as a source of it, then its source
  // objects that belong to no scene) unless the object is in another scene;
  // already in pScene, only its sources are brought along. Null leaves the
  // current scene (the sources stay).
  virtual void ConnectToScene(KFbxObject* pScene);

  // Copies the initial and current name when both objects report the same
  // object type code; nothing else.
  KFbxObject& operator=(const KFbxObject& pOther);

  // Names.
  // Sets the current name to pName (null reads as ""); with pWithPrefix, to
  // ReplaceNameSpacePrefix of pName with the object's prefix. The initial
  // name stays.
  void SetName(const char* pName, bool pWithPrefix = false);
  const char* GetName() const;
  KString GetNameAsString() const;
  const char* GetInitialName() const;
  void SetInitialAndCurrentName(const char* pName);
  void SetNameSpace(const KString& pNameSpace);
  const char* GetNameSpace() const;
  // The prefix of the object type code ("Model::" ...), empty when none.
  KString GetNameSpacePrefix() const;
  // The prefix followed by the current name.
  KString GetNameWithNameSpacePrefix() const;

  // Properties, in the order they were added.
  int GetPropertyCount() const;
  // A handle sharing the property at pIndex; invalid outside the list.
  KFbxProperty GetProperty(int pIndex) const;
  // The first property named pName (byte comparison, or ignoring case);
  // invalid when none or for a null name.
  KFbxProperty FindProperty(const char* pName, bool pCaseSensitive = true) const;
  // The same among the properties with exactly the data-type handle pDataType.
  KFbxProperty FindPropertyOfType(const char* pName, const KFbxTypeHandle& pDataType,
                                  bool pCaseSensitive = true) const;
  // Case-sensitive search visiting pStart, pStart + 1 ... pCount - 1, then
  // 0 ... pStart - 1; pCount is the caller's property count (clipped to the
  // real one). Invalid when the name is null, pStart is not in 0 ..
  // pCount - 1 or nothing matches. The index found goes to pIndex (-1 when
  // none) when given.
  KFbxProperty FindPropertyFrom(const char* pName, int pStart, int pCount,
                                int* pIndex = nullptr) const;
  // The same for the name that is the pLength bytes at pName (no NUL among
  // them or needed after them), as a reader sees it in its file.
  KFbxProperty FindPropertyFrom(const char* pName, size_t pLength, int pStart, int pCount,
                                int* pIndex = nullptr) const;
  // The same over all the properties (pCount = GetPropertyCount()), the
  // index found going to pIndex (-1 when none) when given.
  KFbxProperty FindPropertyFrom(const char* pName, int pStart, int* pIndex) const;
  // The property handle held for the property bound to pKProperty; null when
  // none or for null.
  KFbxProperty* FindPropertyHandleOf(const KProperty* pKProperty) const;
  // Adds pProperty (its body's own handle) unless a handle of the same body
  // is there, then PropertyAdded; nothing for an invalid property.
  void AddProperty(KFbxProperty& pProperty);
  // Removes the handle of pProperty's body, then PropertyRemoved; nothing
  // when absent or invalid.
  void RemoveProperty(KFbxProperty& pProperty);
  // Gives a handle to every core property of the core body that no property
  // is bound to, in order (static properties have theirs: they are
  // published, see PublishStaticProperties).
  void RebuildPropertyHandles();
  // Publishes the static properties once: the take-node containers make the
  // curve nodes of the animatable ones (PropertyAdded, in order), and from
  // then on a change of a static property's value is handed to
  // ForwardPropertyToTakeNodes as a bound property's is.
  void PublishStaticProperties();

  // The handle of static property pIndex (its index in the core body's
  // layout); invalid when the object has none such or removed it. Costs
  // nothing.
  KFbxProperty GetStaticPropertyHandle(int pIndex) const;

  // The fast path of the readers.
  // The index FindPropertyFrom(pName, pStart, pCount) finds (-1 when none):
  // static properties through their layout's name hash, no handle made.
  int FindPropertyIndex(const char* pName, int pStart, int pCount) const;
  int FindPropertyIndex(const char* pName, size_t pLength, int pStart, int pCount) const;
  int FindPropertyIndex(const char* pName) const {
    return FindPropertyIndex(pName, 0, GetPropertyCount());
  }
  // The layout of the static properties while each one is listed at its
  // layout index under its layout name (none removed or renamed), and their
  // count through pStaticCount; null (and 0) otherwise. A reader walking the
  // properties in list order then checks the name at its cursor itself
  // (KPropertyLayout::NameIs), the answer FindPropertyIndex gives first.
  // It holds until a static property is removed or renamed.
  const KPropertyLayout* GetListedStaticLayout(int& pStaticCount) const;
  // GetProperty(pIndex).Set(pValue, pType): one conversion into the value's
  // place, events only when someone listens. False as Set is.
  bool SetPropertyValueAt(int pIndex, const void* pValue, EFbxType pType);
  // GetProperty(pIndex).GetPropertyDataType(), a static property's read
  // from its layout without a handle.
  KFbxTypeHandle GetPropertyDataTypeAt(int pIndex) const;
  // GetProperty(pIndex).SetFlagsAndValue(pMask, pFlags, pValue, pType): a
  // static property whose flags stay its layout's and whose number, vector
  // or matrix nobody hears is stored without a handle, its state looked at
  // once.
  bool SetFlagsAndValueAt(int pIndex, uint32_t pMask, uint32_t pFlags, const void* pValue,
                          EFbxType pType);
  // SetFlagsAndValueAt for a reader storing the values of one object's
  // properties one after the other (a block of them in a file): the object's
  // layout and slots are looked up once, when the run is made, and a store
  // into a static property is one call. Lives on the stack while the block
  // is read; the object must outlive it.
  class StaticValueRun {
   public:
    explicit StaticValueRun(KFbxObject& pObject);
    // pObject.SetFlagsAndValueAt(pIndex, pMask, pFlags, pValue, pType):
    // the same effect and answer.
    bool SetFlagsAndValueAt(int pIndex, uint32_t pMask, uint32_t pFlags, const void* pValue,
                            EFbxType pType);
    // pObject.GetPropertyDataTypeAt(pIndex).
    KFbxTypeHandle GetDataTypeAt(int pIndex) const;
    // GetDataTypeAt(pIndex).GetType().
    int32_t GetValueTypeAt(int pIndex) const;

   private:
    // The rare way of a store, out of line so that the store into the
    // block keeps to a few registers: the object's own SetFlagsAndValueAt.
    bool SetFlagsAndValueAnyWay(int pIndex, uint32_t pMask, uint32_t pFlags, const void* pValue,
                                EFbxType pType);

    KFbxObject& mObject;
    // The object's static slots (see fbxvalues::StaticSlots); null when the
    // object has no layout, and every store goes the general way.
    const void* mSlots = nullptr;
    int mStaticCount = 0;
  };

  // The first destination of class KFbxScene; null when none (or while that
  // class is not registered).
  KFbxObject* GetScene() const;
  // The sources of class KFbxNode (0 and null while that class is not
  // registered or out of range).
  int GetSrcNodeCount() const;
  KFbxObject* GetSrcNode(int pIndex) const;

 protected:
  // pName null reads as "". No core body yet.
  KFbxObject(KZevUdeManager* pManager, const char* pName);
  // Frees the property list and the name. The properties and the core body
  // are Destruct's to destroy; when they are still there (an object deleted
  // without its tear-down) they are destroyed here, so that no connection or
  // property keeps pointing at the deleted object.
  ~KFbxObject() override;

  // For subclasses whose core body is of a class of their own: their
  // CreateKObject makes it and hands it over here before calling the base's.
  // The object owns pBody from then on. False (pBody not taken) when the
  // object has a body already or pBody is null.
  bool AdoptKObject(KFbxObject_internal* pBody);
  // ConnectToScene's own work for an object whose scene (GetScene) is
  // pCurrent: overrides that found it already hand it on.
  void ConnectToSceneFrom(KFbxObject* pScene, KFbxObject* pCurrent);
  // For classes whose static properties are of the public layer's making
  // (they have no body class of their own): gives the core body pLayout
  // (see KObject::SetPropertyLayout; a derived class's layout extends its
  // base's) and publishes the static properties. False when the body has
  // none or refuses the layout.
  bool UseStaticLayout(const KPropertyLayout& pLayout);
  // Sets both the initial and the current name (null reads as ""), for the
  // classes whose reset empties both.
  void ResetNames(const char* pName) { mName.SetName(pName ? pName : ""); }

 private:
  // Destroys every property (last first), then disposes and destroys the
  // core body.
  void DestroyPropertiesAndBody();
  // Appends the creating handle of pBody, a body no handle of this object
  // holds, then PropertyAdded; false when it cannot be stored.
  bool AppendPropertyHandle(KFbxProperty_internal* pBody);

  // Static properties (see KFbxProperty).
  friend class KFbxProperty;
  friend class KFbxObject_internal;
  struct StaticState;
  // The listed static properties and the layout index of the one at list
  // index pIndex (below StaticListCount()).
  int StaticListCount() const;
  int StaticIndexAt(int pIndex) const;
  int ListIndexOfStatic(int pIndex) const;
  bool IsStaticListed(int pIndex) const;
  int StaticCount() const;
  // The public state of static property pIndex, made on request.
  StaticState* GetStaticState();
  KFbxProperty_internal* PeekStaticBody(int pIndex) const;
  KFbxProperty_internal* MakeStaticBody(int pIndex);
  // Destroys the body of static property pIndex (its connections go).
  void DestroyStaticBody(int pIndex);
  // The public data type of static property pIndex.
  const KFbxTypeHandle& GetStaticDataType(int pIndex) const;
  // KFbxProperty::SetFlagsAndValue of static property pIndex when the
  // flags stay the layout's and the value is a number, vector or matrix
  // that goes straight into the block: the property is listed, has no
  // body, no plug or listener sees the write and no hook runs. Then
  // the value is stored, the take nodes are handed the property as a Set
  // hands it, and the answer is true; false (nothing done) otherwise.
  bool StoreStaticDirect(int pIndex, uint32_t pMask, uint32_t pFlags, const void* pValue,
                         EFbxType pType);
  // StoreStaticDirect for an index inside the layout, whose slots
  // (fbxvalues::StaticSlots) are pSlots: the one store both it and
  // StaticValueRun make.
  bool StoreStaticInSlot(int pIndex, const void* pSlots, uint32_t pMask, uint32_t pFlags,
                         const void* pValue, EFbxType pType);
  // Hands static property pIndex to the take nodes, as a Set of it does.
  void ForwardStaticToTakeNodes(int pIndex);
  // A static property's value changed (see KFbxObject_internal).
  void OnStaticValueWritten(int pIndex);
  // Takes static property pIndex out of the public list.
  void MarkStaticRemoved(int pIndex);
  // A static property's plug was renamed: names are compared one by one.
  bool AreStaticNamesChanged() const;
  void FreeStaticState();

  KFbxObject_internal* mKObject;
  KObjectName mName;
  // The handles of the properties after the static ones.
  KTypedArray<KFbxProperty*> mProperties;
  StaticState* mStatic = nullptr;
  // The static property whose value a Set is writing (its change is handed
  // to the take nodes once, by Set); -1 when none.
  int32_t mPushingStatic = -1;
  bool mStaticsPublished = false;
  // Where FindPropertyHandleOf starts looking: after the last one found.
  mutable int mPropertySearchHint = 0;
  int mUserTag;
  KZevUdeManager* mManager;
  KFbxClassId mRuntimeClassId;
};

// The part of pText after its first "::"; all of it when there is none
// (null reads as "").
KString StripNameSpacePrefix(const char* pText);
KString StripNameSpacePrefixFromString(const KString& pText);

}  // namespace zevude_2006_11_1

#endif
