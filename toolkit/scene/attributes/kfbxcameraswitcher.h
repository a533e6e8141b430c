#ifndef ZEVUDE_SCENE_ATTRIBUTES_KFBXCAMERASWITCHER_H
#define ZEVUDE_SCENE_ATTRIBUTES_KFBXCAMERASWITCHER_H

#include <memory>
#include <vector>

#include "core/model/kfbxproperty.h"
#include "scene/nodes/kfbxnodeattribute.h"

namespace zevude_2006_11_1 {

// The implementation object of a camera switcher: the attribute's "Color"
// and the switcher's "Camera Index" (an integer property of the public
// layer's making, animatable, 100 at first).
class KFbxCameraSwitcher_internal : public KFbxNodeAttribute_internal {
 public:
  enum EProperty { kCameraIndex = kAttributePropertyCount, kSwitcherPropertyCount };

  explicit KFbxCameraSwitcher_internal(KFbxObject* pOwner);
  ~KFbxCameraSwitcher_internal() override;

  static KPlugTypeInfo& ClassTypeInfo();
  const KPlugTypeInfo* GetPlugTypeInfo() const override;
  // The switcher's layout, built on first use.
  static const KPropertyLayout& GetLayout();
};

// Which camera is active when (attribute type 8): the animated channel
// "Camera Index" of its node's takes selects among the scene's cameras, and
// a list of camera names (filled by the readers) names them. The object
// property "Camera Index" (100) is not the channel's value.
class KFbxCameraSwitcher : public KFbxNodeAttribute {
 public:
  // The class's own id (its built-in class variable).
  static KFbxClassId& ClassId;
  // A new switcher made by pManager's class factory; null for a null manager
  // or while the class cannot be created.
  static KFbxCameraSwitcher* Create(KZevUdeManager* pManager, const char* pName);
  static KFbxPlug* CreateInstance(KZevUdeManager* pManager, const char* pName);

  KFbxClassId GetClassId() const override;
  // Makes the implementation object, whose layout holds "Camera Index".
  void CreateKObject() override;
  // Clone type 2: a new switcher from KZevUdeManager::CreateCameraSwitcher
  // (empty name) with copies of the camera names; channel values are not
  // copied. Null otherwise.
  KFbxObject* Clone(int pCloneType) override;
  KString GetTypeName() const override { return KString("CameraSwitcher"); }
  int GetAttributeType() const override { return eCAMERA_SWITCHER; }
  // Finds or creates "Camera Index" with a curve at 1.
  void AddDefaultTakeChannels(KFbxTakeNode* pTakeNode) override;
  // Removes "Camera Index" when present.
  void RemoveDefaultTakeChannels(KFbxTakeNode* pTakeNode) override;
  // The channels take their start values and bindings from
  // AddDefaultTakeChannels; the property values are not copied into them
  // (0).
  int BindPropertiesToTakeNode(KFbxTakeNode*) override { return 0; }

  // The default of the "Camera Index" curve of the attached node's take 0,
  // truncated toward zero; 0 when unattached or without the channel.
  int GetDefaultCameraIndex() const;
  // Sets that default (as a float); nothing when unattached or without the
  // channel. The property "Camera Index" is not touched.
  void SetDefaultCameraIndex(int pIndex);

  // Appends a copy of pName (null reads as ""); its index, -1 when memory
  // runs out.
  int AddCameraName(const char* pName);
  // The name at pIndex; null out of range.
  const char* GetCameraName(int pIndex) const;
  int GetCameraNameCount() const { return static_cast<int>(mCameraNames.size()); }
  // Forgets every camera name.
  void ClearCameraNames() { mCameraNames.clear(); }
  // Appends copies of pOther's names after this one's.
  void CopyCameraNames(const KFbxCameraSwitcher& pOther);

  // The handle of the property "Camera Index".
  KFbxTypedProperty<int> CameraIndex;

 protected:
  KFbxCameraSwitcher(KZevUdeManager* pManager, const char* pName);

 private:
  std::vector<std::unique_ptr<KString>> mCameraNames;
};

}  // namespace zevude_2006_11_1

#endif
