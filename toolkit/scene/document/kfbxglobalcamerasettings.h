#ifndef ZEVUDE_SCENE_KFBXGLOBALCAMERASETTINGS_H
#define ZEVUDE_SCENE_KFBXGLOBALCAMERASETTINGS_H

#include "core/base/kstring.h"

namespace zevude_2006_11_1 {

class KFbxCamera;
class KFbxNode;
class KFbxScene;
class KZevUdeManager;

// The scene-wide camera settings: the camera a viewer starts with, its
// viewing mode and seven "producer" cameras giving the standard perspective
// and orthographic views. The producer cameras and their nodes ("Producer
// Perspective", "Producer Top", "Producer Bottom", "Producer Front",
// "Producer Back", "Producer Right", "Producer Left") are objects of the
// manager that belong to no scene; they are made when first asked for here
// or seen through the manager (KZevUdeManager::DeferObjects), in the place
// they would have had. A camera or node that someone else destroys is
// forgotten (null from then on). Not copyable.
class KFbxGlobalCameraSettings {
 public:
  // The producer cameras, in the order the settings create them.
  enum EProducer {
    ePerspective,
    eTop,
    eBottom,
    eFront,
    eBack,
    eRight,
    eLeft,
    eProducerCount
  };

  // Settings with their defaults (see RestoreDefaultSettings) and seven
  // cameras with their nodes made through pManager (a camera or node whose
  // class cannot be created stays null) on first need. pScene is where other
  // camera nodes are looked up.
  KFbxGlobalCameraSettings(KZevUdeManager* pManager, KFbxScene* pScene);
  // Destroys the nodes and cameras still alive (a node carrying its camera
  // takes it along); unmade ones are forgotten.
  ~KFbxGlobalCameraSettings();
  KFbxGlobalCameraSettings(const KFbxGlobalCameraSettings&) = delete;
  KFbxGlobalCameraSettings& operator=(const KFbxGlobalCameraSettings&) = delete;

  // Accepts a producer name, "Camera Switcher" or the current name of a node
  // of the scene (byte comparison) and stores it: true. A null name gives
  // error 0 ("Null parameter."), any other name error 1 ("Unknown camera
  // name."); both false, the stored name unchanged.
  bool SetDefaultCamera(const char* pCameraName);
  // "Producer Perspective" by default.
  const char* GetDefaultCamera() const;
  void SetDefaultViewingMode(int pViewingMode);
  int GetDefaultViewingMode() const;

  KFbxCamera* GetCameraProducerPerspective() const { return GetCamera(ePerspective); }
  KFbxCamera* GetCameraProducerTop() const { return GetCamera(eTop); }
  KFbxCamera* GetCameraProducerBottom() const { return GetCamera(eBottom); }
  KFbxCamera* GetCameraProducerFront() const { return GetCamera(eFront); }
  KFbxCamera* GetCameraProducerBack() const { return GetCamera(eBack); }
  KFbxCamera* GetCameraProducerRight() const { return GetCamera(eRight); }
  KFbxCamera* GetCameraProducerLeft() const { return GetCamera(eLeft); }
  KFbxNode* GetNodeProducerPerspective() const { return GetNode(ePerspective); }
  KFbxNode* GetNodeProducerTop() const { return GetNode(eTop); }
  KFbxNode* GetNodeProducerBottom() const { return GetNode(eBottom); }
  KFbxNode* GetNodeProducerFront() const { return GetNode(eFront); }
  KFbxNode* GetNodeProducerBack() const { return GetNode(eBack); }
  KFbxNode* GetNodeProducerRight() const { return GetNode(eRight); }
  KFbxNode* GetNodeProducerLeft() const { return GetNode(eLeft); }
  // The producer camera or node pProducer (EProducer); null outside the list.
  KFbxCamera* GetCamera(int pProducer) const;
  KFbxNode* GetNode(int pProducer) const;
  // The producer camera pProducer for a change made at once by a caller
  // that keeps no pointer to it (a reader filling it from a file); null
  // outside the list. Like every camera handed out, it gets its defaults
  // back at the next RestoreDefaultSettings.
  KFbxCamera* GetCameraForChange(int pProducer);
  // The node name of pProducer; "" outside the list.
  static const char* GetProducerName(int pProducer);

  // Copies pCamera into the producer camera whose name is pName (compared
  // byte for byte in the order perspective, top, front, back, right, left,
  // bottom): true. False for an empty name, a null camera or another name.
  bool CopyProducerCamera(const KString& pName, const KFbxCamera* pCamera);

  // For a reader: CopyProducerCamera of the camera pModel carries, but
  // while the producer cameras are not made yet, the copy waits until they
  // are (a scene read and written again makes them; one only read may
  // never need them): pModel is remembered, the latest for each producer,
  // and must not change until the copy is made (the reader calls
  // CopyWaitingProducerModels before it would change it). Made at once
  // when the cameras exist. False, nothing remembered, as CopyProducerCamera
  // (an empty name, a model without a camera, another name).
  bool CopyProducerCameraLater(const KString& pName, KFbxNode* pModel);
  // For a reader done with pModel, a model it would destroy: when pModel's
  // copy waits and the model is connected to nothing but its camera and
  // their destinations, it is disconnected from those, kept until its copy
  // is made and then destroyed with its camera (or with the settings): true.
  // Otherwise false, a waiting copy of pModel made now, and pModel is the
  // caller's as before. False for null.
  bool AdoptProducerModel(KFbxNode* pModel);
  // Makes every waiting copy now (the producer cameras are made).
  void CopyWaitingProducerModels();

  // Default camera "Producer Perspective", viewing mode 0, and the producer
  // cameras' defaults: each is reset, gets a field of view of 40 degrees
  // with its focal length, then its projection, clipping planes, position
  // (its node's default translation) and up vector. A camera that still
  // holds its defaults (made or reset since, never handed out by GetCamera
  // or GetNode, nor changed through the settings) is left as it is. Copies
  // still waiting are dropped (their adopted models destroyed).
  void RestoreDefaultSettings();

  // The last error: id -1 and "" when none.
  int GetLastErrorID() const;
  const char* GetLastErrorString() const;

 private:
  struct Record;
  Record* mRecord;
};

}  // namespace zevude_2006_11_1

#endif
