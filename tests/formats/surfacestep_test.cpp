// A NURB or patch without tessellation step (0) written by the writers of
// formats that hold meshes only: each writes the mesh of one step per span
// and names the surface and what changed; none drops it or reports an
// error while it succeeds. One that makes no surface is named as not
// written.
#include <string>

#include "formats_test_util.h"
#include "geometry/nurbs/kfbxnurb.h"
#include "geometry/nurbs/kfbxpatch.h"
#include "io/plugins/kfbxioregistry.h"

namespace zevude_2006_11_1 {
namespace test {
namespace {

// Adds the points and polygons of the meshes at and below pNode.
void CountMeshes(const KFbxNode* pNode, int& pPoints, int& pPolygons) {
  if (!pNode) return;
  if (const KFbxMesh* lMesh = dynamic_cast<const KFbxMesh*>(pNode->GetNodeAttribute())) {
    pPoints += lMesh->GetControlPointsCount();
    pPolygons += lMesh->GetPolygonCount();
  }
  for (int i = 0; i < pNode->GetChildCount(); ++i) CountMeshes(pNode->GetChild(i), pPoints, pPolygons);
}

class SurfaceStepTest : public FormatsTest {
 protected:
  // A flat NURB "sheet" of order pOrder over 2 x 2 points (the unit
  // square; a surface for order 2 only), steps pUStep and pVStep.
  void AddNurb(int pUStep, int pVStep, int pOrder) {
    KFbxNurb* lNurb = KFbxNurb::Create(mManager, "");
    lNurb->SetOrder(pOrder, pOrder);
    lNurb->InitControlPoints(2, KFbxNurbsGrid::eOPEN, 2, KFbxNurbsGrid::eOPEN);
    for (int i = 0; i < 4; ++i) lNurb->GetControlPoints()[i] = KgeTVector(i % 2, i / 2, 0, 1);
    for (int i = 0; i < 2 + pOrder; ++i) {
      lNurb->GetUKnotVector()[i] = i < pOrder ? 0.0 : 1.0;
      lNurb->GetVKnotVector()[i] = i < pOrder ? 0.0 : 1.0;
    }
    lNurb->SetStep(pUStep, pVStep);
    KFbxNode* lNode = KFbxNode::Create(mManager, "sheet");
    lNode->SetNodeAttribute(lNurb);
    Root()->AddChild(lNode);
  }
  // A linear patch "tile" over 2 x 2 points, steps 0.
  void AddPatch() {
    KFbxPatch* lPatch = KFbxPatch::Create(mManager, "");
    lPatch->InitControlPoints(2, KFbxPatch::eLINEAR, 2, KFbxPatch::eLINEAR);
    for (int i = 0; i < 4; ++i) lPatch->GetControlPoints()[i] = KgeTVector(i % 2, 0, i / 2, 1);
    lPatch->SetStep(0, 0);
    KFbxNode* lNode = KFbxNode::Create(mManager, "tile");
    lNode->SetNodeAttribute(lPatch);
    Root()->AddChild(lNode);
  }
};

TEST_F(SurfaceStepTest, MeshWritersWriteASurfaceWithoutStepAsOneStepPerSpanAndNameIt) {
  const struct {
    const char* mName;
    int mWriter;
    const char* mExtension;
  } kWriters[] = {{"Collada", eFbxWriterCollada, "dae"},
                  {"OBJ", eFbxWriterObj, "obj"},
                  {"DXF", eFbxWriterDxf, "dxf"},
                  {"3DS", eFbxWriter3ds, "3ds"}};
  const struct {
    const char* mName;
    int mUStep;
    int mVStep;
    bool mPatch;
    int mOrder;
    const char* mSaid;
  } kSurfaces[] = {
      {"NURB without steps", 0, 0, false, 2,
       "NURB \"sheet\" has no tessellation step (U step 0, V step 0)"},
      {"NURB without V step", 3, 0, false, 2,
       "NURB \"sheet\" has no tessellation step (U step 3, V step 0)"},
      {"patch without steps", 0, 0, true, 2,
       "patch \"tile\" has no tessellation step (U step 0, V step 0)"},
      {"NURB of more order than points", 2, 2, false, 3,
       "NURB \"sheet\" cannot be tessellated (its order, knots or control points make no surface): "
       "not written"},
  };
  // What the lines of the surfaces tessellated say after their heads.
  const std::string kStepTail = ": written as a mesh of one step per span where it has none";
  for (const auto& lSurface : kSurfaces) {
    SCOPED_TRACE(lSurface.mName);
    mScene->Clear();
    if (lSurface.mPatch) {
      AddPatch();
    } else {
      AddNurb(lSurface.mUStep, lSurface.mVStep, lSurface.mOrder);
    }
    for (const auto& lWriter : kWriters) {
      SCOPED_TRACE(lWriter.mName);
      const std::string lPath =
          PathOf(std::string("surface") + std::to_string(lWriter.mWriter) + "." + lWriter.mExtension);
      std::string lMessage;
      ASSERT_TRUE(ExportAs(lWriter.mWriter, lPath, lMessage)) << lMessage;
      const std::string lSaid = lSurface.mSaid + (lSurface.mOrder == 2 ? kStepTail : "");
      EXPECT_NE(lMessage.find(lSaid), std::string::npos) << lMessage;
      EXPECT_EQ(lMessage.find("ERROR"), std::string::npos) << lMessage;
      if (lSurface.mOrder != 2) continue;
      // The file holds the surface's mesh: the square's four corners.
      KFbxScene* lBack = ImportFile(lPath);
      ASSERT_NE(lBack, nullptr);
      int lPoints = 0;
      int lPolygons = 0;
      CountMeshes(lBack->GetRootNode(), lPoints, lPolygons);
      EXPECT_GE(lPoints, 4);
      EXPECT_GE(lPolygons, 2);
      lBack->Destroy();
    }
  }
}

}  // namespace
}  // namespace test
}  // namespace zevude_2006_11_1
