// Round trips through zevude-convert: the source scene written as FBX 6
// binary is converted into each format, the result read back with the
// toolkit, then converted back into FBX and read again; every time the meshes
// and their polygons are those of the source.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "converthelpers.h"
#include "core/model/kzevudemanager.h"
#include "geometry/deformers/kfbxcluster.h"
#include "geometry/layers/kfbxshape.h"
#include "geometry/mesh/kfbxmesh.h"
#include "io/plugins/kfbxdeformationbaking.h"
#include "io/plugins/kfbximporter.h"
#include "animation/curves/kfcurve.h"
#include "scene/attributes/kfbxcamera.h"
#include "scene/attributes/kfbxskeleton.h"
#include "scene/document/kfbxscene.h"
#include "scene/nodes/kfbxnode.h"

namespace zevude_2006_11_1 {
namespace convert_test {

namespace {

// One output format of the converter.
struct Target {
  const char* mLabel;
  const char* mFile;
  std::vector<std::string> mOptions;
  // The most corners a polygon of the format keeps; the writer splits larger
  // polygons into triangles (0: no limit).
  size_t mMostCorners;
  // For FBX outputs: the file version and whether the file is binary.
  int mFbxMajor;
  bool mBinary;
};

const Target kTargets[] = {
    {"Fbx6Binary", "out.fbx", {}, 0, 6, true},
    {"Fbx6Ascii", "out.fbx", {"--ascii"}, 0, 6, false},
    {"Fbx5Binary", "out.fbx", {"--fbx-version", "5"}, 0, 5, true},
    {"Fbx5Ascii", "out.fbx", {"--fbx-version", "5", "--ascii"}, 0, 5, false},
    {"Collada", "out.dae", {}, 0, 0, false},
    {"Obj", "out.obj", {}, 0, 0, false},
    {"ThreeDs", "out.3ds", {}, 3, 0, true},
    // The DXF writer triangulates by default.
    {"Dxf", "out.dxf", {}, 3, 0, false},
};

// pPolygon turned to start at its smallest corner (its winding kept).
Polygon Canonical(Polygon pPolygon) {
  std::rotate(pPolygon.begin(), std::min_element(pPolygon.begin(), pPolygon.end()),
              pPolygon.end());
  return pPolygon;
}

double Area(const Polygon& pPolygon) {
  // Half the length of the sum of the fan's cross products.
  double lSum[3] = {0, 0, 0};
  for (size_t i = 1; i + 1 < pPolygon.size(); ++i) {
    double lA[3];
    double lB[3];
    for (int k = 0; k < 3; ++k) {
      lA[k] = pPolygon[i][k] - pPolygon[0][k];
      lB[k] = pPolygon[i + 1][k] - pPolygon[0][k];
    }
    lSum[0] += lA[1] * lB[2] - lA[2] * lB[1];
    lSum[1] += lA[2] * lB[0] - lA[0] * lB[2];
    lSum[2] += lA[0] * lB[1] - lA[1] * lB[0];
  }
  return std::sqrt(lSum[0] * lSum[0] + lSum[1] * lSum[1] + lSum[2] * lSum[2]) / 2.0;
}

std::map<std::string, const MeshShape*> ByName(const std::vector<MeshShape>& pMeshes) {
  std::map<std::string, const MeshShape*> lByName;
  for (const MeshShape& lMesh : pMeshes) {
    EXPECT_TRUE(lByName.emplace(lMesh.mName, &lMesh).second) << "two meshes named " << lMesh.mName;
  }
  return lByName;
}

// pActual holds each polygon of pExpected that has at most pMostCorners
// corners (all of them for 0) as it is; the larger ones come as triangles
// that lie on them (corners among theirs), n - 2 for n corners, covering the
// same area.
void ExpectSamePolygons(const MeshShape& pExpected, const MeshShape& pActual, size_t pMostCorners) {
  std::vector<Polygon> lKept;
  std::vector<Polygon> lSplit;
  for (const Polygon& lPolygon : pExpected.mPolygons) {
    if (pMostCorners == 0 || lPolygon.size() <= pMostCorners) {
      lKept.push_back(Canonical(lPolygon));
    } else {
      lSplit.push_back(lPolygon);
    }
  }
  std::sort(lKept.begin(), lKept.end());
  std::vector<Polygon> lActual;
  for (const Polygon& lPolygon : pActual.mPolygons) lActual.push_back(Canonical(lPolygon));
  std::sort(lActual.begin(), lActual.end());

  // The kept polygons, then what remains: the triangles of the split ones.
  std::vector<Polygon> lRest;
  std::set_difference(lActual.begin(), lActual.end(), lKept.begin(), lKept.end(),
                      std::back_inserter(lRest));
  ASSERT_EQ(lActual.size() - lRest.size(), lKept.size()) << pActual.mName << ": polygons lost";
  size_t lTriangles = 0;
  double lArea = 0.0;
  for (const Polygon& lPolygon : lSplit) {
    lTriangles += lPolygon.size() - 2;
    lArea += Area(lPolygon);
  }
  ASSERT_EQ(lRest.size(), lTriangles) << pActual.mName;
  double lRestArea = 0.0;
  for (const Polygon& lTriangle : lRest) {
    ASSERT_EQ(lTriangle.size(), 3u) << pActual.mName;
    const bool lOnOne = std::any_of(lSplit.begin(), lSplit.end(), [&](const Polygon& pPolygon) {
      return std::all_of(lTriangle.begin(), lTriangle.end(), [&](const Corner& pCorner) {
        return std::find(pPolygon.begin(), pPolygon.end(), pCorner) != pPolygon.end();
      });
    });
    EXPECT_TRUE(lOnOne) << pActual.mName << ": a triangle lies on no source polygon";
    lRestArea += Area(lTriangle);
  }
  EXPECT_NEAR(lRestArea, lArea, 1e-6) << pActual.mName;
}

void ExpectSameMeshes(const std::vector<MeshShape>& pExpected,
                      const std::vector<MeshShape>& pActual, size_t pMostCorners) {
  const std::map<std::string, const MeshShape*> lExpected = ByName(pExpected);
  const std::map<std::string, const MeshShape*> lActual = ByName(pActual);
  ASSERT_EQ(lActual.size(), lExpected.size());
  for (const auto& lEntry : lExpected) {
    const auto lFound = lActual.find(lEntry.first);
    ASSERT_NE(lFound, lActual.end()) << "mesh " << lEntry.first << " is missing";
    ExpectSamePolygons(*lEntry.second, *lFound->second, pMostCorners);
  }
}

class ConvertRoundTrip : public ConvertTest, public ::testing::WithParamInterface<Target> {
 protected:
  // The meshes of pPath read with the toolkit.
  std::vector<MeshShape> MeshesOf(const std::string& pPath) {
    KFbxScene* lScene = KFbxScene::Create(mManager, "");
    std::string lError;
    EXPECT_TRUE(ReadFile(*mManager, pPath, *lScene, lError)) << pPath << ": " << lError;
    std::vector<MeshShape> lMeshes = CollectMeshes(*lScene);
    lScene->Destroy();
    return lMeshes;
  }
};

TEST_P(ConvertRoundTrip, KeepsMeshesAndPolygonsThereAndBack) {
  const Target& lTarget = GetParam();
  KFbxScene* lSource = KFbxScene::Create(mManager, "");
  BuildSourceScene(*mManager, *lSource);
  const std::vector<MeshShape> lExpected = CollectMeshes(*lSource);
  lSource->Destroy();
  ASSERT_EQ(lExpected.size(), 3u);

  const std::string lSourcePath = WriteSource();
  const std::string lOut = PathOf(lTarget.mFile);
  std::vector<std::string> lArguments = lTarget.mOptions;
  lArguments.push_back(lSourcePath);
  lArguments.push_back(lOut);
  const RunResult lThere = RunConvert(lArguments);
  ASSERT_EQ(lThere.mExitCode, 0) << lThere.mErr;
  EXPECT_EQ(lThere.mErr.find("zevude-convert:"), std::string::npos) << lThere.mErr;
  ExpectSameMeshes(lExpected, MeshesOf(lOut), lTarget.mMostCorners);

  if (lTarget.mFbxMajor != 0) {
    const std::string lText = FileText(lOut);
    EXPECT_EQ(lText.compare(0, 20, "Zevaraz FBX Binary  ") == 0, lTarget.mBinary);
    KFbxImporter* lImporter = KFbxImporter::Create(mManager, "");
    ASSERT_TRUE(lImporter->Initialize(lOut.c_str())) << lImporter->GetLastErrorString();
    int lMajor = 0;
    int lMinor = 0;
    int lRevision = 0;
    lImporter->GetFileVersion(lMajor, lMinor, lRevision);
    EXPECT_EQ(lMajor, lTarget.mFbxMajor);
    lImporter->Destroy();
  }

  // And back: the converter reads the format too.
  const std::string lBack = PathOf("back.fbx");
  const RunResult lBackAgain = RunConvert({lOut, lBack});
  ASSERT_EQ(lBackAgain.mExitCode, 0) << lBackAgain.mErr;
  ExpectSameMeshes(lExpected, MeshesOf(lBack), lTarget.mMostCorners);
}

INSTANTIATE_TEST_SUITE_P(Formats, ConvertRoundTrip, ::testing::ValuesIn(kTargets),
                         [](const ::testing::TestParamInfo<Target>& pInfo) {
                           return std::string(pInfo.param.mLabel);
                         });

// Collada cameras of a vertical angle and a picture aspect, converted to
// 3DS, whose one lens value is the horizontal angle across the picture: the
// camera read back holds that angle ("yfov" 37 of a square picture is 37
// across it, 37.85 of a 3:2 one is 54.43).
TEST_F(ConvertTest, ColladaCamerasKeepTheirHorizontalAngleThrough3ds) {
  const struct {
    const char* mId;
    const char* mYFov;
    const char* mAspect;
    double mHorizontal;
  } kCameras[] = {{"square", "37", "1", 37.0}, {"wide", "37.85", "1.5", 54.43}};
  std::string lCameras, lNodes;
  for (const auto& lCamera : kCameras) {
    const std::string lId = lCamera.mId;
    lCameras += "<camera id=\"" + lId + "-cam\"><optics><technique_common><perspective><yfov>" +
                lCamera.mYFov + "</yfov><aspect_ratio>" + lCamera.mAspect +
                "</aspect_ratio><znear>1</znear><zfar>1000</zfar></perspective></technique_common></optics></camera>";
    lNodes += "<node id=\"" + lId + "\" name=\"" + lId + "\"><instance_camera url=\"#" + lId + "-cam\"/></node>";
  }
  const std::string lSource = PathOf("cameras.dae");
  WriteText(lSource,
            "<?xml version=\"1.0\"?>\n<COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" "
            "version=\"1.4.1\"><asset><created>2006-11-01T00:00:00Z</created><modified>2006-11-01T00:00:00Z"
            "</modified><up_axis>Y_UP</up_axis></asset><library_cameras>" +
                lCameras + "</library_cameras><library_visual_scenes><visual_scene id=\"vs\">" + lNodes +
                "</visual_scene></library_visual_scenes><scene><instance_visual_scene url=\"#vs\"/></scene>"
                "</COLLADA>\n");
  const std::string lOut = PathOf("cameras.3ds");
  const RunResult lRun = RunConvert({lSource, lOut});
  ASSERT_EQ(lRun.mExitCode, 0) << lRun.mErr;
  KFbxScene* lScene = KFbxScene::Create(mManager, "");
  std::string lError;
  ASSERT_TRUE(ReadFile(*mManager, lOut, *lScene, lError)) << lError;
  for (const auto& lCamera : kCameras) {
    SCOPED_TRACE(lCamera.mId);
    KFbxNode* lNode = lScene->GetRootNode()->FindChild(lCamera.mId);
    ASSERT_TRUE(lNode && lNode->GetCamera());
    EXPECT_EQ(lNode->GetCamera()->GetApertureMode(), KFbxCamera::eHORIZONTAL);
    EXPECT_NEAR(lNode->GetCamera()->GetDefaultFieldOfView(), lCamera.mHorizontal, 0.005);
  }
  lScene->Destroy();
}

// A shaped and skinned mesh converted to DXF and to OBJ arrives deformed in
// both, alike: the converter writes with each writer's own options, which
// triangulate DXF and deform both, with the shape's weight the scene holds.
TEST_F(ConvertTest, ShapedAndSkinnedMeshesArriveDeformedInDxfAsInObj) {
  KFbxScene* lScene = KFbxScene::Create(mManager, "");
  KFbxMesh* lMesh = KFbxMesh::Create(mManager, "");
  lMesh->InitControlPoints(4);
  const double kPoints[4][3] = {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}};
  for (int i = 0; i < 4; ++i) lMesh->GetControlPoints()[i] = KgeTVector(kPoints[i][0], kPoints[i][1], kPoints[i][2], 1);
  lMesh->BeginPolygon();
  for (int i = 0; i < 4; ++i) lMesh->AddPolygon(i);
  KFbxNode* lLid = KFbxNode::Create(mManager, "lid");
  lLid->SetNodeAttribute(lMesh);
  lLid->SetLclTranslation(fbxDouble3(5, 0, 0));
  lLid->SetLclScaling(fbxDouble3(1, 3, 1));
  lScene->GetRootNode()->AddChild(lLid);
  // A shape lifting the far edge by 2, at the weight 50.
  KFbxShape* lShape = KFbxShape::Create(mManager, "");
  lShape->InitControlPoints(4);
  for (int i = 0; i < 4; ++i) {
    lShape->GetControlPoints()[i] = lMesh->GetControlPoints()[i];
    if (i >= 2) lShape->GetControlPoints()[i][1] += 2.0;
  }
  ASSERT_EQ(lMesh->AddShape(lShape, "open"), 0);
  lMesh->GetShapeChannel(lLid->GetDefaultTakeNode(), 0)->SetValue(50.0f);
  // Every point bound to a joint at (0, 0, 500), then turned 90 degrees
  // about X.
  KFbxNode* lJoint = KFbxNode::Create(mManager, "joint");
  lJoint->SetNodeAttribute(KFbxSkeleton::Create(mManager, ""));
  lScene->GetRootNode()->AddChild(lJoint);
  lJoint->SetLclTranslation(fbxDouble3(0, 0, 500));
  KFbxCluster* lCluster = KFbxCluster::Create(mManager, "");
  lCluster->SetLink(lJoint);
  lCluster->SetLinkMode(KFbxCluster::eNORMALIZE);
  lCluster->SetTransformMatrix(GetNodeDefaultGlobalMatrix(lLid));
  lCluster->SetTransformLinkMatrix(GetNodeDefaultGlobalMatrix(lJoint));
  for (int i = 0; i < 4; ++i) lCluster->AddControlPointIndex(i, 1.0);
  ASSERT_GE(lMesh->AddCluster(lCluster), 0);
  lJoint->SetLclRotation(fbxDouble3(90, 0, 0));
  const std::string lSource = PathOf("lid.fbx");
  ASSERT_TRUE(WriteFbx(*mManager, *lScene, lSource));
  // Placed (x + 5, 3 y, z), moved halfway by the shape, turned about the
  // joint: (x, y, z) goes to (x, 500 - z, 500 + y).
  const std::set<Corner> kExpected = {{5, 500, 500}, {6, 500, 500}, {6, 499, 503}, {5, 499, 503}};
  for (const char* lOutput : {"lid.dxf", "lid.obj"}) {
    SCOPED_TRACE(lOutput);
    const RunResult lRun = RunConvert({lSource, PathOf(lOutput)});
    ASSERT_EQ(lRun.mExitCode, 0) << lRun.mErr;
    KFbxScene* lBack = KFbxScene::Create(mManager, "");
    std::string lError;
    ASSERT_TRUE(ReadFile(*mManager, PathOf(lOutput), *lBack, lError)) << lError;
    std::set<Corner> lCorners;
    for (const MeshShape& lRead : CollectMeshes(*lBack)) {
      for (const Polygon& lPolygon : lRead.mPolygons) lCorners.insert(lPolygon.begin(), lPolygon.end());
    }
    EXPECT_EQ(lCorners, kExpected) << lRun.mErr;
    lBack->Destroy();
  }
}

}  // namespace
}  // namespace convert_test
}  // namespace zevude_2006_11_1
