// Helpers shared by the tests of public properties, objects and the SDK
// manager: stand-ins for the classes of later subsystems and a manager
// fixture.
#ifndef ZEVUDE_TESTS_CORE_KFBX_TEST_UTIL_H
#define ZEVUDE_TESTS_CORE_KFBX_TEST_UTIL_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/model/kfbxclassregistry.h"
#include "core/model/kfbxobject.h"
#include "core/model/kzevudemanager.h"

namespace zevude_2006_11_1 {
namespace test {

// The names of the stand-ins deleted so far, in order.
inline std::vector<std::string> gDestroyedStandIns;

// An object of built-in class C reporting object type code Code, with its
// create function; it stands in for the class of a later subsystem.
template <EFbxBuiltInClass C, int Code>
class StandIn : public KFbxObject {
 public:
  static KFbxPlug* CreateInstance(KZevUdeManager* pManager, const char* pName) {
    StandIn* lObject = new StandIn(pManager, pName);
    lObject->CreateKObject();
    return lObject;
  }
  static KFbxObject* Create(KZevUdeManager* pManager, const char* pName) {
    return pManager->CreateClass(GetFbxBuiltInClassId(C), pName);
  }
  KFbxClassId GetClassId() const override { return GetFbxBuiltInClassId(C); }
  int GetObjectTypeCode() const override { return Code; }

 protected:
  StandIn(KZevUdeManager* pManager, const char* pName) : KFbxObject(pManager, pName) {}
  ~StandIn() override { gDestroyedStandIns.push_back(GetName()); }
};

typedef StandIn<eFbxClassScene, 17> TestScene;
typedef StandIn<eFbxClassNode, 1> TestNode;
typedef StandIn<eFbxClassSurfaceMaterial, 3> TestMaterial;
typedef StandIn<eFbxClassTexture, 2> TestTexture;
typedef StandIn<eFbxClassMesh, 14> TestMesh;
typedef StandIn<eFbxClassNull, 14> TestNull;
typedef StandIn<eFbxClassSkin, 18> TestSkin;
typedef StandIn<eFbxClassCluster, 19> TestCluster;
typedef StandIn<eFbxClassConstraintAim, 13> TestAim;
typedef StandIn<eFbxClassGeometryWeightedMap, 16> TestWeightedMap;

// The stand-ins' create functions, handed over as a subsystem would.
inline void RegisterStandIns(bool pOn) {
  SetFbxClassCreateFunction(eFbxClassScene, pOn ? &TestScene::CreateInstance : nullptr);
  SetFbxClassCreateFunction(eFbxClassNode, pOn ? &TestNode::CreateInstance : nullptr);
  SetFbxClassCreateFunction(eFbxClassSurfaceMaterial,
                            pOn ? &TestMaterial::CreateInstance : nullptr);
  SetFbxClassCreateFunction(eFbxClassTexture, pOn ? &TestTexture::CreateInstance : nullptr);
  SetFbxClassCreateFunction(eFbxClassMesh, pOn ? &TestMesh::CreateInstance : nullptr);
  SetFbxClassCreateFunction(eFbxClassNull, pOn ? &TestNull::CreateInstance : nullptr);
  SetFbxClassCreateFunction(eFbxClassSkin, pOn ? &TestSkin::CreateInstance : nullptr);
  SetFbxClassCreateFunction(eFbxClassCluster, pOn ? &TestCluster::CreateInstance : nullptr);
  SetFbxClassCreateFunction(eFbxClassConstraintAim, pOn ? &TestAim::CreateInstance : nullptr);
  SetFbxClassCreateFunction(eFbxClassGeometryWeightedMap,
                            pOn ? &TestWeightedMap::CreateInstance : nullptr);
}

// One manager per test, with the stand-ins' create functions handed over.
class ManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterStandIns(true);
    mManager = CreateKZevUdeManager();
    ASSERT_NE(mManager, nullptr);
  }
  void TearDown() override {
    if (mManager) mManager->Destroy();
    RegisterStandIns(false);
  }

  KFbxObject* MakeObject(const char* pName) { return KFbxObject::Create(mManager, pName); }

  KZevUdeManager* mManager = nullptr;
};

// An object that records the connection notifications it receives as
// "<name> <type>" and refuses the types listed in mVetoes.
class Recorder : public KFbxObject {
 public:
  static Recorder* Make(KZevUdeManager* pManager, const char* pName,
                        std::vector<std::string>* pLog) {
    Recorder* lObject = new Recorder(pManager, pName, pLog);
    lObject->CreateKObject();
    pManager->RegisterObject(lObject);
    return lObject;
  }
  bool ConnectNotify(const KFbxConnectEvent& pEvent) override {
    mLog->push_back(std::string(GetName()) + " " + std::to_string(pEvent.mType));
    for (int lType : mVetoes) {
      if (lType == pEvent.mType) return false;
    }
    return KFbxObject::ConnectNotify(pEvent);
  }
  std::vector<int> mVetoes;

 private:
  Recorder(KZevUdeManager* pManager, const char* pName, std::vector<std::string>* pLog)
      : KFbxObject(pManager, pName), mLog(pLog) {}
  std::vector<std::string>* mLog;
};

}  // namespace test
}  // namespace zevude_2006_11_1

#endif
