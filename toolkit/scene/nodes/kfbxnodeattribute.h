#ifndef ZEVUDE_SCENE_KFBXNODEATTRIBUTE_H
#define ZEVUDE_SCENE_KFBXNODEATTRIBUTE_H

#include "core/base/kgecolor.h"
#include "core/base/kstring.h"
#include "core/model/kfbxobject.h"
#include "core/engine/kpropertylayout.h"
#include "core/engine/kstaticslot.h"
#include "scene/nodes/kfbxstoredproperty.h"

namespace zevude_2006_11_1 {

class KFbxNode;
class KFbxTakeNode;

// The implementation object of every node attribute; the implementation
// classes of the derived attributes extend it. Its type record
// "KFbxNodeAttribute_internal" sits under "KFbxObject_internal". It holds the
// animatable "Color" property, (0.8, 0.8, 0.8) at first.
class KFbxNodeAttribute_internal : public KFbxObject_internal {
 public:
  // The attribute's static property (the first of every attribute).
  enum EAttributeProperty { kColor, kAttributePropertyCount };

  explicit KFbxNodeAttribute_internal(KFbxObject* pOwner);
  // Unselects and disposes the body unless that has happened.
  ~KFbxNodeAttribute_internal() override;

  static KPlugTypeInfo& ClassTypeInfo();
  const KPlugTypeInfo* GetPlugTypeInfo() const override;
  // The attribute's layout ("Color"), which the attributes' layouts extend.
  static const KPropertyLayout& GetLayout();

  // The accessor pair of "Color": the value kept in the property.
  virtual KgeRGBVector GetColor();
  virtual void SetColor(const KgeRGBVector& pColor);
  KStaticSlot<KgeRGBVector> Color() { return KStaticSlot<KgeRGBVector>(this, kColor); }
};

// What a node is: the common base of nulls, markers, skeletons, cameras,
// camera switchers, lights, optical references and geometries. A node
// carries its attributes as source objects; an attribute connected to a node
// remembers that node and fills each of the node's takes with its animation
// channels (its animatable properties live as curves of the node's takes).
//
// Attach and detach attributes from the node's side (KFbxNode::
// SetNodeAttribute, AddNodeAttribute, disconnection); the attribute only
// reacts to the connection events.
//
// A derived attribute provides GetAttributeType, GetTypeName, GetTypeFlags,
// Clone (clone type 2: a new unattached attribute of its class filled from
// this one), AddDefaultTakeChannels and RemoveDefaultTakeChannels when it has
// animated values (the second removes exactly what the first made), a
// static Create and CreateInstance, and an implementation class derived from
// KFbxNodeAttribute_internal. Overrides of SetNode and UnsetNode run the base
// operation first.
class KFbxNodeAttribute : public KFbxObject {
 public:
  // The attribute type codes (GetAttributeType). 11 and 12 are not used.
  enum EAttributeType {
    eUNIDENTIFIED = 0,
    eNULL = 1,
    eMARKER = 2,
    eSKELETON = 3,
    eMESH = 4,
    eNURB = 5,
    ePATCH = 6,
    eCAMERA = 7,
    eCAMERA_SWITCHER = 8,
    eLIGHT = 9,
    eOPTICAL_REFERENCE = 10,
    eNURBS_CURVE = 13,
    eTRIM_NURBS_SURFACE = 14,
    eBOUNDARY = 15,
    eNURBS_SURFACE = 16,
  };

  // True for the geometry codes 4, 5, 6, 13, 14, 15 and 16.
  static bool IsGeometryType(int pAttributeType);

  // A new attribute of the base class made by pManager's class factory;
  // null for a null manager or while the class cannot be created.
  static KFbxNodeAttribute* Create(KZevUdeManager* pManager, const char* pName);
  // The create function of the class: a new attribute with its
  // implementation object; null when memory runs out.
  static KFbxPlug* CreateInstance(KZevUdeManager* pManager, const char* pName);

  // KFbxPlug and KFbxObject operations.
  // The class's own id, so that a class test names this class and not a
  // base class's id by inheritance.
  static KFbxClassId& ClassId;
  KFbxClassId GetClassId() const override;
  // When this attribute has become a source of a node (event 5), SetNode
  // with that node; when it has stopped being a source of its attached node
  // (event 11), UnsetNode. An attribute carried by several nodes stays
  // attached while its attached node keeps it; when that node lets it go and
  // another still carries it, it is that node's again (whose takes hold its
  // channels since it attached it). Events about other objects than nodes
  // change nothing. Then the base behaviour.
  bool ConnectNotify(const KFbxConnectEvent& pEvent) override;
  // Makes a KFbxNodeAttribute_internal when there is no implementation
  // object, then the base behaviour, then gives every property a handle.
  void CreateKObject() override;
  // The attached node: the attribute's properties animate in its takes.
  KFbxObject* GetTakeNodeContainer() override;
  // "NodeAttribute" (derived attributes give their own name).
  KString GetTypeName() const override;
  // The attribute object code (14).
  int GetObjectTypeCode() const override;
  // For clone type 2 and an attribute of exactly this class: a new
  // attribute with the same name and "Color", attached to no node. Null
  // otherwise (derived classes clone themselves).
  KFbxObject* Clone(int pCloneType) override;
  // Makes the attribute's channels in a take of its node; nothing here.
  void AddDefaultTakeChannels(KFbxTakeNode* pTakeNode) override;

  // Added operations.
  // The attached node; null while unattached.
  virtual KFbxNode* GetNode() const;
  // The attribute type code (EAttributeType); 0 here.
  virtual int GetAttributeType() const;
  // Attaches the attribute to pNode: remembers it, then for each of its
  // takes in index order AddDefaultTakeChannels and the binding of the
  // attribute's properties to that take. Called by ConnectNotify.
  virtual void SetNode(KFbxNode& pNode);
  // Detaches it: RemoveDefaultTakeChannels for each take of the attached
  // node, then forgets the node; nothing while unattached.
  virtual void UnsetNode();
  // Removes exactly what AddDefaultTakeChannels made in pTakeNode; nothing
  // here.
  virtual void RemoveDefaultTakeChannels(KFbxTakeNode* pTakeNode);

  // The implementation object (null before CreateKObject).
  KFbxNodeAttribute_internal* GetNodeAttributeInternal() const;

 protected:
  // pName null reads as ""; no node.
  KFbxNodeAttribute(KZevUdeManager* pManager, const char* pName);
  // Only the object part; the attribute never owns its node.
  ~KFbxNodeAttribute() override;

 private:
  KFbxNode* mNode;
};

}  // namespace zevude_2006_11_1

#endif
