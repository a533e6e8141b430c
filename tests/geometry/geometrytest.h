// Fixtures and stand-ins shared by the geometry tests.
#ifndef ZEVUDE_TESTS_GEOMETRY_GEOMETRYTEST_H
#define ZEVUDE_TESTS_GEOMETRY_GEOMETRYTEST_H

#include <gtest/gtest.h>

#include "core/model/kfbxclassregistry.h"
#include "core/model/kfbxobject.h"
#include "core/model/kzevudemanager.h"

namespace zevude_2006_11_1 {
namespace test {

// A fixture owning one SDK manager.
class GeometryManagerTest : public ::testing::Test {
 protected:
  void SetUp() override { mManager = CreateKZevUdeManager(); }
  void TearDown() override { mManager->Destroy(); }

  KZevUdeManager* mManager = nullptr;
};

// An object of built-in class C that clones itself: it stands in for a
// deformer class while that class has no create function of its own.
template <EFbxBuiltInClass C>
class DeformerStandIn : public KFbxObject {
 public:
  static KFbxPlug* CreateInstance(KZevUdeManager* pManager, const char* pName) {
    DeformerStandIn* lObject = new DeformerStandIn(pManager, pName);
    lObject->CreateKObject();
    return lObject;
  }
  KFbxClassId GetClassId() const override { return GetFbxBuiltInClassId(C); }
  KFbxObject* Clone(int pCloneType) override {
    if (pCloneType != 2) return nullptr;
    return GetZevUdeManager()->CreateClass(GetClassId(), GetName());
  }

 protected:
  DeformerStandIn(KZevUdeManager* pManager, const char* pName) : KFbxObject(pManager, pName) {}
};

// Gives the deformer classes a create function when they have none yet.
inline void OfferDeformerStandIns() {
  OfferFbxClassCreateFunction(eFbxClassDeformer,
                              &DeformerStandIn<eFbxClassDeformer>::CreateInstance);
  OfferFbxClassCreateFunction(eFbxClassSkin, &DeformerStandIn<eFbxClassSkin>::CreateInstance);
  OfferFbxClassCreateFunction(eFbxClassVertexCacheDeformer,
                              &DeformerStandIn<eFbxClassVertexCacheDeformer>::CreateInstance);
  OfferFbxClassCreateFunction(eFbxClassCluster,
                              &DeformerStandIn<eFbxClassCluster>::CreateInstance);
}

}  // namespace test
}  // namespace zevude_2006_11_1

#endif
