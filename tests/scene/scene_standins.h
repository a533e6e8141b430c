// Stand-ins for the classes of later work that the tests of the scene need:
// a camera switcher, materials, textures and videos.
#ifndef ZEVUDE_TESTS_SCENE_SCENE_STANDINS_H
#define ZEVUDE_TESTS_SCENE_SCENE_STANDINS_H

#include "animation/curvenodes/kfbxtakenode.h"
#include "animation/curvenodes/kfbxtakenodecontainer.h"
#include "animation/curves/kfcurve.h"
#include "animation/curvenodes/kfcurvenode.h"
#include "core/model/kfbxclassregistry.h"
#include "core/model/kzevudemanager.h"
#include "scene/nodes/kfbxnodeattribute.h"

namespace zevude_2006_11_1 {
namespace test {

// A camera switcher standing in for the class while the toolkit has none:
// attribute type 8 with the "Camera Index" channel (default 1) in every take
// of its node.
class TestCameraSwitcher : public KFbxNodeAttribute {
 public:
  static KFbxPlug* CreateInstance(KZevUdeManager* pManager, const char* pName) {
    TestCameraSwitcher* lSwitcher = new TestCameraSwitcher(pManager, pName);
    lSwitcher->CreateKObject();
    return lSwitcher;
  }
  KFbxClassId GetClassId() const override {
    return GetFbxBuiltInClassId(eFbxClassCameraSwitcher);
  }
  int GetAttributeType() const override { return eCAMERA_SWITCHER; }
  void AddDefaultTakeChannels(KFbxTakeNode* pTakeNode) override {
    if (!pTakeNode || !pTakeNode->GetKFCurveNode()) return;
    KFCurveNode* lChannel = pTakeNode->GetKFCurveNode()->FindOrCreate("Camera Index", true);
    if (lChannel && lChannel->GetKFCurve()) lChannel->GetKFCurve()->SetValue(1.0f);
  }

 private:
  TestCameraSwitcher(KZevUdeManager* pManager, const char* pName)
      : KFbxNodeAttribute(pManager, pName) {}
};

// An animatable object of built-in class C standing in for a class of later
// work (materials, textures, videos are take-node containers), with its
// create function.
template <EFbxBuiltInClass C, int Code>
class StandInObject : public KFbxTakeNodeContainer {
 public:
  static KFbxPlug* CreateInstance(KZevUdeManager* pManager, const char* pName) {
    StandInObject* lObject = new StandInObject(pManager, pName);
    lObject->CreateKObject();
    lObject->AddDefaultTakeNode();
    return lObject;
  }
  KFbxClassId GetClassId() const override { return GetFbxBuiltInClassId(C); }
  int GetObjectTypeCode() const override { return Code; }

 private:
  StandInObject(KZevUdeManager* pManager, const char* pName)
      : KFbxTakeNodeContainer(pManager, pName, nullptr) {}
};

typedef StandInObject<eFbxClassSurfaceMaterial, 3> TestMaterial;
typedef StandInObject<eFbxClassTexture, 2> TestTexture;
typedef StandInObject<eFbxClassVideo, 5> TestVideo;

// Offers pCreate for pClass while the toolkit has no function for it, and
// takes it back at the end of the scope (the toolkit's own class, once it
// exists, is left alone).
class ScopedStandIn {
 public:
  ScopedStandIn(EFbxBuiltInClass pClass, kFbxPlugCreateFunction pCreate)
      : mClass(pClass), mTaken(OfferFbxClassCreateFunction(pClass, pCreate)) {}
  ~ScopedStandIn() {
    if (mTaken) SetFbxClassCreateFunction(mClass, nullptr);
  }
  ScopedStandIn(const ScopedStandIn&) = delete;
  ScopedStandIn& operator=(const ScopedStandIn&) = delete;

 private:
  EFbxBuiltInClass mClass;
  bool mTaken;
};

}  // namespace test
}  // namespace zevude_2006_11_1

#endif
