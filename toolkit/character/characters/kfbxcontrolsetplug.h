#ifndef ZEVUDE_CHARACTER_CHARACTERS_KFBXCONTROLSETPLUG_H
#define ZEVUDE_CHARACTER_CHARACTERS_KFBXCONTROLSETPLUG_H

#include <vector>

#include "animation/curvenodes/kfbxtakenodecontainer.h"
#include "core/base/kerror.h"
#include "core/base/kstring.h"
#include "core/base/kstringlist.h"
#include "core/model/kfbxclassregistry.h"
#include "core/model/kfbxproperty.h"

namespace zevude_2006_11_1 {

class KFbxControlSetPlug_internal;

// The object form of a control set, held by scenes and carried by the files.
// Its properties, in order: "UseAxis" (bool, true), "ControlSetType" (an
// enumeration without value names, 0), then one node list per character
// node id that has a name (named like the node: "Hips", "LeftUpLeg" ...,
// in id order) and one per effector ("HipsEffector" ...). The nodes of a link
// or an effector are connected as sources of its property; an effector's
// first source is its node, the later ones its auxiliary nodes. Each link and
// effector property carries the user data id + 1000 (GetPropertySlot). No
// property is animatable.
class KFbxControlSetPlug : public KFbxTakeNodeContainer {
 public:
  // The class's own id (its built-in class variable).
  static KFbxClassId& ClassId;
  // A new plug made by pManager's class factory; null for a null manager or
  // while the class cannot be created.
  static KFbxControlSetPlug* Create(KZevUdeManager* pManager, const char* pName);
  // The create function of the class; null when memory runs out.
  static KFbxPlug* CreateInstance(KZevUdeManager* pManager, const char* pName);

  KFbxClassId GetClassId() const override;
  // 12: names carry "ControlSetPlug::" in files.
  int GetObjectTypeCode() const override;
  // "ControlSetPlug".
  KString GetTypeName() const override;
  // A list holding "ControlSetPlug".
  KStringList GetTypeFlags() const override;
  // Null unless pCloneType is 2; otherwise a new plug of the same manager
  // and current name given this one's takes and values by Copy.
  KFbxObject* Clone(int pCloneType) override;
  // The take-node container's assignment, the last error, then the values
  // of "UseAxis" and "ControlSetType". Connections (links and effectors) are
  // not copied. Returns this plug.
  KFbxControlSetPlug& Copy(const KFbxControlSetPlug& pSource);
  // Nothing: no property is animatable.
  void AddDefaultTakeChannels(KFbxTakeNode* pTakeNode) override;
  void Destruct(bool pRecursive, bool pDependents) override;

  // The values of "ControlSetType" and "UseAxis" (0 and true when the
  // properties are missing).
  int GetControlSetType() const;
  void SetControlSetType(int pType);
  bool GetUseAxis() const;
  void SetUseAxis(bool pUseAxis);

  // The link properties (187, in character node id order) and the effector
  // properties (44, in effector id order).
  int GetLinkPropertyCount() const { return static_cast<int>(mLinks.size()); }
  KFbxProperty& GetLinkProperty(int pIndex) { return mLinks[pIndex]; }
  const KFbxProperty& GetLinkProperty(int pIndex) const { return mLinks[pIndex]; }
  int GetEffectorPropertyCount() const { return static_cast<int>(mEffectors.size()); }
  KFbxProperty& GetEffectorProperty(int pIndex) { return mEffectors[pIndex]; }
  const KFbxProperty& GetEffectorProperty(int pIndex) const { return mEffectors[pIndex]; }
  // The slot of a link or effector property (its user data - 1000); -1 for
  // a property without user data.
  static int GetPropertySlot(const KFbxProperty& pProperty);

  KErrorState& GetError() { return mError; }

 protected:
  KFbxControlSetPlug(KZevUdeManager* pManager, const char* pName);
  ~KFbxControlSetPlug() override;

 private:
  KErrorState mError;
  std::vector<KFbxProperty> mLinks;
  std::vector<KFbxProperty> mEffectors;
};

}  // namespace zevude_2006_11_1

#endif
