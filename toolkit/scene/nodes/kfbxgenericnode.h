#ifndef ZEVUDE_SCENE_KFBXGENERICNODE_H
#define ZEVUDE_SCENE_KFBXGENERICNODE_H

#include "animation/curvenodes/kfbxtakenodecontainer.h"
#include "core/base/kerror.h"
#include "core/base/kstring.h"
#include "core/base/kstringlist.h"
#include "core/model/kfbxclassid.h"

namespace zevude_2006_11_1 {

class KFbxGenericNode;
class KFbxTakeNode;
class KZevUdeManager;

// The core body of a generic node: it holds the node's properties and adds
// only its plug type ("KFbxGenericNode_internal").
class KFbxGenericNode_internal : public KFbxTakeNodeContainer_internal {
 public:
  explicit KFbxGenericNode_internal(KFbxGenericNode* pNode);
  ~KFbxGenericNode_internal() override;
  static KPlugTypeInfo& ClassTypeInfo();
  const KPlugTypeInfo* GetPlugTypeInfo() const override;
  KFbxGenericNode* GetGenericNode() const { return mNode; }

 private:
  KFbxGenericNode* mNode;
};

// An animatable object outside the node hierarchy: no transform, parent or
// children, only properties and takes. Born with the take "Default".
class KFbxGenericNode : public KFbxTakeNodeContainer {
 public:
  // The class id (the built-in class variable of KFbxGenericNode).
  static KFbxClassId& ClassId;

  static KFbxGenericNode* Create(KZevUdeManager* pManager, const char* pName);
  // The create function of the class; null when memory runs out.
  static KFbxPlug* CreateInstance(KZevUdeManager* pManager, const char* pName);

  KFbxClassId GetClassId() const override;
  // Makes the KFbxGenericNode_internal body when there is none, then the
  // container's step.
  void CreateKObject() override;
  // 10 (no name-space prefix).
  int GetObjectTypeCode() const override;
  // For clone type 2 a new generic node of the same manager with this
  // node's current name, its takes copied and the error state too; the
  // clone keeps its own core body. Null for any other type.
  KFbxObject* Clone(int pCloneType) override;
  // "GenericNode".
  KString GetTypeName() const override;
  // One entry, "GenericNode".
  KStringList GetTypeFlags() const override;
  // A curve node in pTakeNode for every animatable core property of the
  // node's body.
  void AddDefaultTakeChannels(KFbxTakeNode* pTakeNode) override;

  // The node's last error.
  int GetLastErrorID() const { return mError.GetLastErrorID(); }
  const char* GetLastErrorString() const { return mError.GetLastErrorString(); }

 protected:
  KFbxGenericNode(KZevUdeManager* pManager, const char* pName);
  ~KFbxGenericNode() override;

 private:
  KErrorState mError;
};

}  // namespace zevude_2006_11_1

#endif
