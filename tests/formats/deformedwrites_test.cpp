// The formats that hold geometry alone (OBJ, DXF) bake a mesh's shapes and
// skin into the points they write, with the weights the scene holds, with
// or without triangulation, and with the options their writers hand out.
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <set>

#include "animation/curves/kfcurve.h"
#include "dxf/kfbxreaderdxf.h"
#include "dxf/kfbxwriterdxf.h"
#include "formats_test_util.h"
#include "geometry/layers/kfbxshape.h"
#include "obj/kfbxreaderobj.h"
#include "obj/kfbxwriterobj.h"

namespace zevude_2006_11_1 {
namespace test {
namespace {

class DeformedWritesTest : public FormatsTest {
 protected:
  // A quad on a node moved off the origin and scaled unevenly, with a
  // shape lifting its far edge by 2 at the weight 50 (so by 1), and, with
  // pSkin, bound to a joint at (0, 0, 500) turned 90 degrees about X.
  void Build(bool pSkin) {
    KFbxNode* lNode = AddMesh("lid", {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}}, {{0, 1, 2, 3}});
    lNode->SetLclTranslation(fbxDouble3(5, 0, 0));
    lNode->SetLclScaling(fbxDouble3(1, 3, 1));
    KFbxMesh* lMesh = lNode->GetMesh();
    KFbxShape* lShape = KFbxShape::Create(mManager, "");
    lShape->InitControlPoints(4);
    for (int i = 0; i < 4; ++i) {
      lShape->GetControlPoints()[i] = lMesh->GetControlPoints()[i];
      if (i >= 2) lShape->GetControlPoints()[i][1] += 2.0;
    }
    ASSERT_EQ(lMesh->AddShape(lShape, "open"), 0);
    KFCurve* lCurve = lMesh->GetShapeChannel(lNode->GetDefaultTakeNode(), 0);
    ASSERT_NE(lCurve, nullptr);
    lCurve->SetValue(50.0f);
    if (pSkin) BindToJoint(lNode, {0, 0, 500}, {90, 0, 0});
  }
  // The distinct global positions of the corners of every mesh of pScene,
  // rounded to 1e-4, sorted.
  static std::set<std::array<double, 3>> Corners(KFbxScene& pScene) {
    std::set<std::array<double, 3>> lCorners;
    AddCorners(pScene.GetRootNode(), lCorners);
    return lCorners;
  }
  static void AddCorners(KFbxNode* pNode, std::set<std::array<double, 3>>& pCorners) {
    if (KFbxMesh* lMesh = pNode->GetMesh()) {
      const KgeMatrix lGlobal = pNode->GetGlobalMatrix();
      for (int i = 0; i < lMesh->GetPolygonVertexCount(); ++i) {
        const KgeTVector lPoint = lGlobal.MultT(lMesh->GetControlPoints()[lMesh->GetPolygonVertices()[i]]);
        pCorners.insert({std::round(lPoint[0] * 1e4) / 1e4 + 0.0, std::round(lPoint[1] * 1e4) / 1e4 + 0.0,
                         std::round(lPoint[2] * 1e4) / 1e4 + 0.0});
      }
    }
    for (int i = 0; i < pNode->GetChildCount(); ++i) AddCorners(pNode->GetChild(i), pCorners);
  }
};

// A shape at 50 moves its points halfway, triangulated or not, in OBJ and in
// DXF, and a skin over it turns the result about its joint; the options the
// writers hand out triangulate DXF and deform both.
TEST_F(DeformedWritesTest, ShapesAndSkinsAreBakedWithTheSceneWeights) {
  struct Format {
    const char* name;
    std::function<std::unique_ptr<KFbxWriter>()> writer;
    std::function<std::unique_ptr<KFbxReader>()> reader;
  };
  const Format kFormats[] = {
      {"out.dxf", [this] { return std::make_unique<KFbxWriterDxf>(*mManager); },
       [this] { return std::make_unique<KFbxReaderDxf>(*mManager); }},
      {"out.obj", [this] { return std::make_unique<KFbxWriterObj>(*mManager); },
       [this] { return std::make_unique<KFbxReaderObj>(*mManager); }},
  };
  // The node's placement (x + 5, 3 y, z) of the points moved halfway by the
  // shape; with the skin, turned about the joint at (0, 0, 500): (x, y, z)
  // goes to (x, 500 - z, 500 + y).
  const std::set<std::array<double, 3>> kShaped = {{5, 0, 0}, {6, 0, 0}, {6, 3, 1}, {5, 3, 1}};
  std::set<std::array<double, 3>> lSkinned;
  for (const auto& lPoint : kShaped) lSkinned.insert({lPoint[0], 500 - lPoint[2], 500 + lPoint[1]});
  for (const bool lSkin : {false, true}) {
    for (const int lTriangulate : {-1, 0, 1}) {  // -1: the writer's own options
      for (const Format& lFormat : kFormats) {
        SCOPED_TRACE(std::string(lFormat.name) + (lSkin ? " skinned" : "") + " triangulate " +
                     std::to_string(lTriangulate));
        mScene->Clear();
        Build(lSkin);
        std::unique_ptr<KFbxWriter> lWriter = lFormat.writer();
        KFbxStreamOptions* lOptions = lWriter->GetWriteOptions();
        EXPECT_TRUE(GetPropertyBool(lOptions->GetOption("DEFORMATION")));
        if (lTriangulate >= 0) lOptions->SetBoolOption("TRIANGULATE", lTriangulate == 1);
        KString lMessage;
        ASSERT_TRUE(WriteWith(*lWriter, PathOf(lFormat.name), lOptions, nullptr, &lMessage));
        lOptions->Destroy();
        KFbxScene* lBack = KFbxScene::Create(mManager, "");
        std::unique_ptr<KFbxReader> lReader = lFormat.reader();
        KFbxStreamOptions* lReadOptions = lReader->GetReadOptions(false);
        lReadOptions->SetBoolOption("REFERENCENODE", false);
        ASSERT_TRUE(ReadWith(*lReader, PathOf(lFormat.name), lReadOptions, lBack));
        lReadOptions->Destroy();
        EXPECT_EQ(Corners(*lBack), lSkin ? lSkinned : kShaped) << lMessage.Buffer();
        // The caller's mesh keeps its own points.
        EXPECT_EQ(mScene->FindNodeByName("lid")->GetMesh()->GetControlPoints()[2][1], 0.0);
      }
    }
  }
}

}  // namespace
}  // namespace test
}  // namespace zevude_2006_11_1
