// A scene through every output format and back, judged as another program
// sees the file: each node's global transform at the take's start and at
// every key, where cameras and lights look, a camera's fields of view,
// focal length, apertures and clipping planes, a light's type, colour,
// intensity and cone; and where a format cannot hold one of them, the
// writer's message names what is not written.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "../collada/collada_pose_test_util.h"
#include "../collada/collada_schema_util.h"
#include "animation/curvenodes/kfbxtakenode.h"
#include "animation/curves/kfcurve.h"
#include "formats_test_util.h"
#include "geometry/deformers/kfbxcluster.h"
#include "io/plugins/kfbxdeformationbaking.h"
#include "io/plugins/kfbxexporter.h"
#include "io/plugins/kfbximporter.h"
#include "io/plugins/kfbxioregistry.h"
#include "scene/attributes/kfbxcamera.h"
#include "scene/attributes/kfbxlight.h"
#include "scene/attributes/kfbxskeleton.h"
#include "scene/document/kfbxtakeinfo.h"
#include "scene/document/kfbxtakestart.h"

namespace zevude_2006_11_1 {
namespace test {
namespace {

// What an output format holds of the scenes below.
enum Holds : unsigned {
  kNodes = 1,      // nodes without geometry (joints, nulls)
  kCameras = 2,    // cameras and their optics
  kLights = 4,     // lights and their values
  kAnimation = 8,  // curves of the take
  kFilmBacks = 16,  // a camera's film back and aspect beside its field of view
};

struct OutputFormat {
  const char* mName;
  int mWriter;
  const char* mExtension;
  unsigned mHolds;
  // What the writer's message says of the scene made in code that the
  // format cannot hold.
  std::vector<std::string> mWarnings;
};

const unsigned kAll = kNodes | kCameras | kLights | kAnimation | kFilmBacks;

const std::vector<OutputFormat>& Outputs() {
  static const std::vector<OutputFormat> kOutputs = {
      {"FBX 6 binary", eFbxWriterFbx6Binary, "fbx", kAll, {}},
      {"FBX 6 ASCII", eFbxWriterFbx6Ascii, "fbx", kAll, {}},
      {"FBX 5 binary", eFbxWriterFbx5Binary, "fbx", kAll, {}},
      {"FBX 5 ASCII", eFbxWriterFbx5Ascii, "fbx", kAll, {}},
      {"Collada", eFbxWriterCollada, "dae", kAll, {}},
      {"3DS",
       eFbxWriter3ds,
       "3ds",
       kNodes | kCameras | kLights | kAnimation,
       {"1 camera film back and aspect not written: 3DS holds no film backs or aspect ratios"}},
      {"OBJ",
       eFbxWriterObj,
       "obj",
       0,
       {"animation curves not written: OBJ holds no animation",
        "1 camera not written: OBJ holds no cameras", "1 light not written: OBJ holds no lights",
        "3 skeletons not written: OBJ holds no skeletons"}},
      {"DXF",
       eFbxWriterDxf,
       "dxf",
       0,
       {"animation curves not written: DXF holds no animation",
        "1 camera not written: DXF holds no cameras", "1 light not written: DXF holds no lights",
        "3 skeletons not written: DXF holds no skeletons"}},
  };
  return kOutputs;
}

// Keys pValues at 0, 1 and 2 seconds of pCurve.
void KeyAtSeconds(KFCurve* pCurve, const std::vector<float>& pValues) {
  ASSERT_NE(pCurve, nullptr);
  for (size_t i = 0; i < pValues.size(); ++i) {
    pCurve->KeyAppendFast(SecondsTime(static_cast<double>(i)), pValues[i]);
  }
}

class EveryOutputTest : public FormatsTest {
 protected:
  KFbxNode* AddNode(const char* pName, KFbxNodeAttribute* pAttribute, KFbxNode* pParent) {
    KFbxNode* lNode = KFbxNode::Create(mManager, pName);
    lNode->SetNodeAttribute(pAttribute);
    (pParent ? pParent : Root())->AddChild(lNode);
    return lNode;
  }
  KFbxTakeNode* Take(KFbxNode* pNode) {
    pNode->AddTakeNode("Take 001");
    pNode->SetCurrentTakeNode("Take 001");
    return pNode->GetCurrentTakeNode();
  }
  KFbxNode* Joint(const char* pName, KFbxNode* pParent, const KgeTVector& pTranslation,
                  const KgeTVector& pPre) {
    KFbxSkeleton* lSkeleton = KFbxSkeleton::Create(mManager, "");
    lSkeleton->SetSkeletonType(pParent ? KFbxSkeleton::eLIMB_NODE : KFbxSkeleton::eROOT);
    KFbxNode* lNode = AddNode(pName, lSkeleton, pParent);
    lNode->SetLclTranslation(pTranslation);
    lNode->SetRotationActive(true);
    lNode->SetPreRotation(0, pPre);
    return lNode;
  }

  // A skeleton oriented by pre-rotations as FBX 6.1 files keep joints
  // (joint1 at (0, 0, 90), children at (0, 1, 0)), a triangle at its end; a
  // camera and a spot light turned by post-rotations as a common animation
  // package keeps them; the joints, the camera and the light turned by keys
  // at 0, 1 and 2 seconds of "Take 001". The camera: a vertical field of
  // view of 45 degrees, aspect 1.778, planes at 0.001 and 25400.
  void BuildScene() {
    KFbxNode* lJoint1 = Joint("joint1", nullptr, KgeTVector(1, 2, 3, 0), KgeTVector(0, 0, 90, 0));
    KFbxNode* lJoint2 = Joint("joint2", lJoint1, KgeTVector(0, 1, 0, 0), KgeTVector(0, 0, -45, 0));
    KFbxNode* lJoint3 = Joint("joint3", lJoint2, KgeTVector(0, 1, 0, 0), KgeTVector(30, 0, 0, 0));
    lJoint2->SetLclRotation(KgeTVector(0, 0, 20, 0));
    AddMesh("tip", {{0, 0, 0}, {0.5, 0, 0}, {0, 0.5, 0.25}}, {{0, 1, 2}}, {}, {}, lJoint3)
        ->SetLclTranslation(KgeTVector(0, 0.5, 0, 0));
    KeyAtSeconds(Take(lJoint1)->GetTransformRotationZ(), {0.0f, 30.0f, 60.0f});
    KeyAtSeconds(Take(lJoint2)->GetTransformRotationX(), {-10.0f, 25.0f, 40.0f});

    KFbxCamera* lCamera = KFbxCamera::Create(mManager, "");
    lCamera->SetApertureMode(KFbxCamera::eVERTICAL);
    lCamera->SetDefaultFieldOfView(45.0);
    lCamera->SetDefaultFocalLength(lCamera->ComputeFocalLength(45.0));
    lCamera->SetAspect(KFbxCamera::eFIXED_RATIO, 1.778, 1.0);
    lCamera->SetNearPlane(0.001);
    lCamera->SetFarPlane(25400.0);
    KFbxNode* lEye = AddNode("eye", lCamera, nullptr);
    lEye->SetLclTranslation(KgeTVector(-92.7, 63.6, 0.6, 0));
    lEye->SetLclRotation(KgeTVector(-20, 35, 0, 0));
    lEye->SetRotationActive(true);
    lEye->SetPostRotation(0, KgeTVector(0, -90, 0, 0));
    KeyAtSeconds(Take(lEye)->GetTransformRotationY(), {35.0f, 80.0f, 120.0f});

    KFbxLight* lLight = KFbxLight::Create(mManager, "");
    lLight->SetLightType(KFbxLight::eSPOT);
    lLight->SetDefaultColor(KgeTVector(0.148, 0.095, 0.44, 0));
    lLight->SetDefaultIntensity(80.0);
    lLight->SetDefaultConeAngle(35.0);
    KFbxNode* lSpot = AddNode("spot", lLight, nullptr);
    lSpot->SetLclTranslation(KgeTVector(4, 10, -2, 0));
    lSpot->SetLclRotation(KgeTVector(0, 15, 0, 0));
    lSpot->SetRotationActive(true);
    lSpot->SetPostRotation(0, KgeTVector(-90, 0, 0, 0));
    KeyAtSeconds(Take(lSpot)->GetTransformRotationX(), {0.0f, -35.0f, -70.0f});

    KFbxTakeInfo lInfo;
    lInfo.mName = "Take 001";
    lInfo.mLocalTimeSpan.Set(SecondsTime(0.0), SecondsTime(2.0));
    lInfo.mReferenceTimeSpan = lInfo.mLocalTimeSpan;
    ASSERT_TRUE(mScene->SetTakeInfo(lInfo));
    // The root and the triangle have no take of that name: the call says
    // so, and the take is current where it exists.
    mScene->SetCurrentTake("Take 001");
  }

  void ReadFixture() {
    KFbxImporter* lImporter = KFbxImporter::Create(mManager, "");
    const std::string lPath = std::string(ZEVUDE_TEST_DATA_DIR) + "/fbx/fbx58_take_defaults.fbx";
    ASSERT_TRUE(lImporter->Initialize(lPath.c_str())) << lImporter->GetLastErrorString();
    ASSERT_TRUE(lImporter->Import(*mScene)) << lImporter->GetLastErrorString();
    lImporter->Destroy();
  }

  // Writes the fixture's scene through pFormat; the exporter's message in
  // pMessage.
  bool Export(const OutputFormat& pFormat, const std::string& pPath, std::string& pMessage) {
    return ExportAs(pFormat.mWriter, pPath, pMessage);
  }
  // Reads pPath with the reader its extension names into a new scene; null
  // when the read fails.
  KFbxScene* Import(const std::string& pPath) { return ImportFile(pPath); }

  // The times the scene is judged at: the current take's start, then
  // pKeys (seconds).
  std::vector<KTime> Times(const std::vector<double>& pKeys) {
    std::vector<KTime> lTimes{GetCurrentTakeStartTime(*mScene)};
    for (double lSeconds : pKeys) lTimes.push_back(SecondsTime(lSeconds));
    return lTimes;
  }

  // pBack, read from a file of pFormat, shows every node of the scene as
  // the scene does: placements at pTimes (the first one alone where the
  // format holds no animation), cameras' optics, lights' values, the
  // triangle's corners in the world.
  void ExpectSameAsScene(const OutputFormat& pFormat, KFbxScene& pBack,
                         const std::vector<KTime>& pTimes) {
    std::vector<KFbxNode*> lPending{Root()};
    while (!lPending.empty()) {
      KFbxNode* lNode = lPending.back();
      lPending.pop_back();
      for (int i = 0; i < lNode->GetChildCount(); ++i) lPending.push_back(lNode->GetChild(i));
      if (lNode == Root()) continue;
      const std::string lName = lNode->GetName();
      KFbxNodeAttribute* lAttribute = lNode->GetNodeAttribute();
      const int lType = lAttribute ? lAttribute->GetAttributeType() : KFbxNodeAttribute::eNULL;
      const unsigned lNeeds = lType == KFbxNodeAttribute::eCAMERA  ? kCameras
                              : lType == KFbxNodeAttribute::eLIGHT ? kLights
                              : lType == KFbxNodeAttribute::eMESH  ? 0u
                                                                   : kNodes;
      if ((pFormat.mHolds & lNeeds) != lNeeds) continue;
      KFbxNode* lBack = pBack.FindNodeByName(lName.c_str());
      ASSERT_NE(lBack, nullptr) << lName;
      if (lType == KFbxNodeAttribute::eMESH) {
        ExpectSameCorners(lNode, lBack, pTimes.front());
        if (!(pFormat.mHolds & kNodes)) continue;
      }
      const size_t lTimes = (pFormat.mHolds & kAnimation) ? pTimes.size() : 1;
      for (size_t t = 0; t < lTimes; ++t) {
        const std::string lWhat =
            lName + " at " + std::to_string(pTimes[t].GetSecondDouble()) + " s";
        if (lBack->GetLookAtTarget()) {
          ExpectSameAim(lNode, lBack, pTimes[t], lWhat);
        } else {
          ExpectSamePlacement(lNode, lBack, pTimes[t], lWhat);
        }
      }
      if (lType == KFbxNodeAttribute::eCAMERA) {
        KFbxCamera* lCamera = lBack->GetCamera();
        ASSERT_NE(lCamera, nullptr) << lName;
        if (pFormat.mHolds & kFilmBacks) {
          ExpectSameOptics(lNode->GetCamera(), lCamera, lName);
          EXPECT_TRUE(Close(lCamera->GetAspectW() / lCamera->GetAspectH(),
                            lNode->GetCamera()->GetAspectW() / lNode->GetCamera()->GetAspectH()))
              << lName << " aspect";
        } else {
          // The one lens value: the horizontal field of view across the
          // picture, and the planes.
          const CameraOptics lA = OpticsOf(lNode->GetCamera());
          const CameraOptics lB = OpticsOf(lCamera);
          EXPECT_EQ(lA.projection, lB.projection) << lName;
          EXPECT_TRUE(Close(lA.horizontal, lB.horizontal))
              << lName << " horizontal " << lA.horizontal << " " << lB.horizontal;
          EXPECT_TRUE(Close(lA.nearPlane, lB.nearPlane)) << lName << " near " << lB.nearPlane;
          EXPECT_TRUE(Close(lA.farPlane, lB.farPlane)) << lName << " far " << lB.farPlane;
        }
      }
      if (lType == KFbxNodeAttribute::eLIGHT) ExpectSameLight(lNode->GetLight(), lBack->GetLight(), lName);
    }
  }

  // pActual, aimed at its look-at target, stands where pExpected stands at
  // pTime and looks where pExpected looks.
  static void ExpectSameAim(KFbxNode* pExpected, KFbxNode* pActual, KTime pTime,
                            const std::string& pWhat) {
    KgeTVector lView, lUp;
    ASSERT_TRUE(ViewAt(pExpected, pTime, lView, lUp)) << pWhat;
    const KgeMatrix lExpected = pExpected->GetGlobalMatrixAtTime(pTime);
    const KgeMatrix lActual = pActual->GetGlobalMatrixAtTime(pTime);
    const KgeMatrix lTarget = pActual->GetLookAtTarget()->GetGlobalMatrixAtTime(pTime);
    KgeTVector lAim(0, 0, 0, 0);
    for (int i = 0; i < 3; ++i) lAim[i] = lTarget.m[12 + i] - lActual.m[12 + i];
    const double lLength = std::sqrt(lAim[0] * lAim[0] + lAim[1] * lAim[1] + lAim[2] * lAim[2]);
    for (int i = 0; i < 3; ++i) {
      EXPECT_TRUE(Close(lExpected.m[12 + i], lActual.m[12 + i]))
          << pWhat << " position " << i << ": " << lExpected.m[12 + i] << " " << lActual.m[12 + i];
      EXPECT_TRUE(Close(lView[i], lAim[i] / lLength))
          << pWhat << " view " << i << ": " << lView[i] << " " << lAim[i] / lLength;
    }
  }

  // The corners of pExpected's mesh in the world at pTime are pActual's.
  static void ExpectSameCorners(KFbxNode* pExpected, KFbxNode* pActual, KTime pTime) {
    KFbxMesh* lExpected = pExpected->GetMesh();
    KFbxMesh* lActual = pActual->GetMesh();
    ASSERT_NE(lActual, nullptr) << pExpected->GetName();
    ASSERT_EQ(lActual->GetControlPointsCount(), lExpected->GetControlPointsCount());
    const KgeMatrix lA = pExpected->GetGlobalMatrixAtTime(pTime);
    const KgeMatrix lB = pActual->GetGlobalMatrixAtTime(pTime);
    for (int i = 0; i < lExpected->GetControlPointsCount(); ++i) {
      const KgeTVector lPointA = lA.MultT(lExpected->GetControlPoints()[i]);
      const KgeTVector lPointB = lB.MultT(lActual->GetControlPoints()[i]);
      for (int c = 0; c < 3; ++c) {
        EXPECT_TRUE(Close(lPointA[c], lPointB[c]))
            << pExpected->GetName() << " corner " << i << " axis " << c << ": " << lPointA[c] << " "
            << lPointB[c];
      }
    }
  }

  static void ExpectSameLight(KFbxLight* pExpected, KFbxLight* pActual, const std::string& pWhat) {
    ASSERT_NE(pActual, nullptr) << pWhat;
    EXPECT_EQ(pActual->GetLightType(), pExpected->GetLightType()) << pWhat;
    KgeTVector lColor, lBackColor;
    pExpected->GetDefaultColor(lColor);
    pActual->GetDefaultColor(lBackColor);
    for (int c = 0; c < 3; ++c) {
      EXPECT_TRUE(Close(lColor[c], lBackColor[c], 1e-4)) << pWhat << " colour " << c << ": "
                                                         << lColor[c] << " " << lBackColor[c];
    }
    EXPECT_TRUE(Close(pExpected->GetDefaultIntensity(), pActual->GetDefaultIntensity()))
        << pWhat << " intensity " << pExpected->GetDefaultIntensity() << " "
        << pActual->GetDefaultIntensity();
    if (pExpected->GetLightType() == KFbxLight::eSPOT) {
      EXPECT_TRUE(Close(pExpected->GetDefaultConeAngle(), pActual->GetDefaultConeAngle()))
          << pWhat << " cone " << pExpected->GetDefaultConeAngle() << " "
          << pActual->GetDefaultConeAngle();
    }
  }

  // Writes the scene through every output format, reads each file back and
  // compares it with the scene at pTimes; each format's message carries
  // the warnings pWarnings gives for it.
  void ExpectEveryOutputShowsTheScene(
      const std::vector<KTime>& pTimes,
      const std::function<std::vector<std::string>(const OutputFormat&)>& pWarnings) {
    ForEveryOutput(pWarnings, [&](const OutputFormat& pFormat, KFbxScene& pBack) {
      ExpectSameAsScene(pFormat, pBack, pTimes);
    });
  }

  // Writes the scene through every output format (the Collada file
  // validated), checks that each format's message carries the warnings
  // pWarnings gives for it, reads the file back and hands the scene read to
  // pCheck.
  void ForEveryOutput(const std::function<std::vector<std::string>(const OutputFormat&)>& pWarnings,
                      const std::function<void(const OutputFormat&, KFbxScene&)>& pCheck) {
    for (const OutputFormat& lFormat : Outputs()) {
      SCOPED_TRACE(lFormat.mName);
      const std::string lPath = PathOf(std::string("scene") + std::to_string(lFormat.mWriter) + "." +
                                       lFormat.mExtension);
      std::string lMessage;
      ASSERT_TRUE(Export(lFormat, lPath, lMessage)) << lMessage;
      for (const std::string& lWarning : pWarnings(lFormat)) {
        EXPECT_NE(lMessage.find(lWarning), std::string::npos) << lWarning << "\n" << lMessage;
      }
      if (lFormat.mWriter == eFbxWriterCollada && HaveColladaSchema()) {
        EXPECT_EQ(ValidateCollada(lPath), 0);
      }
      KFbxScene* lBack = Import(lPath);
      ASSERT_NE(lBack, nullptr);
      pCheck(lFormat, *lBack);
      lBack->Destroy();
    }
  }
};

// The up direction of a camera aimed at its look-at target, as a program
// reading the file turns it: the world's +Y made square to the view, turned
// about the view (right-handed) by the camera's roll at pTime. False for a
// view along the up axis, which gives no such up.
bool AimedUp(KFbxNode* pNode, KTime pTime, KgeTVector& pUp) {
  const KgeMatrix lAt = pNode->GetGlobalMatrixAtTime(pTime);
  const KgeMatrix lTarget = pNode->GetLookAtTarget()->GetGlobalMatrixAtTime(pTime);
  KgeTVector lView(0, 0, 0, 0);
  for (int i = 0; i < 3; ++i) lView[i] = lTarget.m[12 + i] - lAt.m[12 + i];
  KgeTVector lRight(-lView.z, 0.0, lView.x, 0.0);  // view x +Y
  const double lLength = std::sqrt(lRight.x * lRight.x + lRight.z * lRight.z);
  const double lViewLength = std::sqrt(lView.x * lView.x + lView.y * lView.y + lView.z * lView.z);
  if (lLength <= 1e-12 * lViewLength) return false;
  for (int i = 0; i < 3; ++i) {
    lRight[i] /= lLength;
    lView[i] /= lViewLength;
  }
  const KgeTVector lUp(lRight.y * lView.z - lRight.z * lView.y, lRight.z * lView.x - lRight.x * lView.z,
                       lRight.x * lView.y - lRight.y * lView.x, 0.0);
  KFbxTakeNode* lTake = pNode->GetCurrentTakeNode();
  KFCurve* lCurve = lTake ? lTake->GetRoll() : nullptr;
  const double lRoll = (lCurve && lCurve->KeyGetCount() > 0 ? lCurve->Evaluate(pTime)
                                                             : pNode->GetCamera()->GetDefaultRoll()) /
                       57.29577951308232;
  for (int i = 0; i < 3; ++i) pUp[i] = std::cos(lRoll) * lUp[i] + std::sin(lRoll) * lRight[i];
  return true;
}

// The points of pNode's mesh in the world at pTime of the current take, its
// first skin applied as evaluation places the joints.
std::vector<KgeTVector> PosedPoints(KFbxNode* pNode, KTime pTime) {
  KFbxMesh* lMesh = pNode->GetMesh();
  std::vector<KgeTVector> lPoints;
  if (!lMesh) return lPoints;
  lPoints.assign(lMesh->GetControlPoints(), lMesh->GetControlPoints() + lMesh->GetControlPointsCount());
  KgeMatrix lGlobal;
  pNode->GetGlobalMatricesAtTimes(&pTime, 1, &lGlobal);
  ApplySkinDeformation(lGlobal, lMesh, lPoints.data(), pTime);
  for (KgeTVector& lPoint : lPoints) lPoint = lGlobal.MultT(lPoint);
  return lPoints;
}

// A rig of what arrives wrong most easily, and what each output makes of
// it: a mesh skinned to three joints turned by pre-rotations and keys, a
// node turned by a pre-rotation and a linear curve, cameras looking along
// each axis and half a degree off the up one, a camera of aspect 1.778 and
// one that has only its 4:3 film back. Judged at every frame of the take
// (30 a second), which starts at a key or between keys.
class EveryOutputRigTest : public EveryOutputTest {
 protected:
  void BuildRig(double pTakeStart) {
    KFbxNode* lJoint1 = Joint("joint1", nullptr, KgeTVector(0, 0, 0, 0), KgeTVector(0, 0, 90, 0));
    KFbxNode* lJoint2 = Joint("joint2", lJoint1, KgeTVector(0, 1, 0, 0), KgeTVector(0, 0, -45, 0));
    KFbxNode* lJoint3 = Joint("joint3", lJoint2, KgeTVector(0, 1, 0, 0), KgeTVector(30, 0, 0, 0));
    // The skin: a strip along the joints, each point bound to one or two
    // of them; the clusters keep the joints' bind placements.
    KFbxNode* lSkinNode = AddMesh("skin",
                                  {{0.2, 0.0, 0.1}, {-0.2, 0.0, 0.1}, {0.2, 1.0, 0.1}, {-0.2, 1.0, 0.1},
                                   {0.2, 2.0, 0.1}, {-0.2, 2.0, 0.1}},
                                  {{0, 1, 3, 2}, {2, 3, 5, 4}});
    KFbxMesh* lSkin = lSkinNode->GetMesh();
    const struct {
      KFbxNode* mJoint;
      std::vector<std::pair<int, double>> mWeights;
    } kBinds[] = {{lJoint1, {{0, 1.0}, {1, 1.0}, {2, 0.5}, {3, 0.5}}},
                  {lJoint2, {{2, 0.5}, {3, 0.5}, {4, 0.25}, {5, 0.25}}},
                  {lJoint3, {{4, 0.75}, {5, 0.75}}}};
    for (const auto& lBind : kBinds) {
      KTime lZero;
      KgeMatrix lPlaced;
      lBind.mJoint->GetGlobalMatricesAtTimes(&lZero, 1, &lPlaced);
      KFbxCluster* lCluster = KFbxCluster::Create(mManager, "");
      lCluster->SetLink(lBind.mJoint);
      lCluster->SetLinkMode(0);
      lCluster->SetTransformMatrix(KgeMatrix());
      lCluster->SetTransformLinkMatrix(lPlaced);
      for (const auto& lWeight : lBind.mWeights) lCluster->AddControlPointIndex(lWeight.first, lWeight.second);
      lSkin->AddCluster(lCluster);
    }
    KeyAtSeconds(Take(lJoint1)->GetTransformRotationZ(), {0.0f, 30.0f, 60.0f});
    KeyAtSeconds(Take(lJoint2)->GetTransformRotationX(), {-10.0f, 25.0f, 40.0f});
    KeyAtSeconds(Take(lJoint3)->GetTransformRotationY(), {0.0f, 45.0f, 20.0f});

    // A node turned by a pre-rotation, its Z angle linear from 0 to 90
    // degrees over the take.
    KFbxNode* lTilted = AddNode("tilted", nullptr, nullptr);
    lTilted->SetLclTranslation(KgeTVector(3, 1, -2, 0));
    lTilted->SetRotationActive(true);
    lTilted->SetPreRotation(0, KgeTVector(45, 0, 0, 0));
    KFCurve* lTurn = Take(lTilted)->GetTransformRotationZ();
    lTurn->KeyAppendFast(SecondsTime(0.0), 0.0f);
    lTurn->KeyAppendFast(SecondsTime(2.0), 90.0f);
    lTurn->KeySetInterpolation(0, KFCURVE_INTERPOLATION_LINEAR);

    // Cameras (looking along their +X) along each axis and half a degree
    // off the up one; one of aspect 1.778, one with only its film back.
    const struct {
      const char* mName;
      KgeTVector mRotation;
    } kViews[] = {{"alongX", KgeTVector(0, 0, 0, 0)},     {"backX", KgeTVector(0, 180, 0, 0)},
                  {"alongY", KgeTVector(0, 0, 90, 0)},    {"backY", KgeTVector(0, 0, -90, 0)},
                  {"alongZ", KgeTVector(0, -90, 0, 0)},   {"backZ", KgeTVector(0, 90, 0, 0)},
                  {"nearUp", KgeTVector(0, 0, 89.5, 0)},  {"nearDown", KgeTVector(20, 0, -89.5, 0)}};
    for (const auto& lView : kViews) {
      KFbxNode* lNode = AddNode(lView.mName, KFbxCamera::Create(mManager, ""), nullptr);
      lNode->SetLclTranslation(KgeTVector(1, 2, 3, 0));
      lNode->SetLclRotation(lView.mRotation);
    }
    KFbxCamera* lWide = KFbxCamera::Create(mManager, "");
    lWide->SetApertureMode(KFbxCamera::eVERTICAL);
    lWide->SetDefaultFieldOfView(32.3);
    lWide->SetDefaultFocalLength(lWide->ComputeFocalLength(32.3));
    lWide->SetAspect(KFbxCamera::eFIXED_RATIO, 1.778, 1.0);
    AddNode("wide", lWide, nullptr)->SetLclRotation(KgeTVector(0, 30, 0, 0));
    KFbxCamera* lFilm = KFbxCamera::Create(mManager, "");
    lFilm->SetApertureMode(KFbxCamera::eHORIZONTAL);
    lFilm->SetDefaultFieldOfView(40.0);
    lFilm->SetDefaultFocalLength(lFilm->ComputeFocalLength(40.0));
    lFilm->SetAspect(KFbxCamera::eWINDOW_SIZE, 0.0, 0.0);
    AddNode("film", lFilm, nullptr)->SetLclRotation(KgeTVector(0, -30, 0, 0));

    KFbxTakeInfo lInfo;
    lInfo.mName = "Take 001";
    lInfo.mLocalTimeSpan.Set(SecondsTime(pTakeStart), SecondsTime(2.0));
    lInfo.mReferenceTimeSpan = lInfo.mLocalTimeSpan;
    ASSERT_TRUE(mScene->SetTakeInfo(lInfo));
    mScene->SetCurrentTake("Take 001");
  }

  // What pFormat's message says of the rig it cannot hold.
  static std::vector<std::string> RigWarnings(const OutputFormat& pFormat) {
    const std::string lName = pFormat.mName;
    std::vector<std::string> lWarnings;
    if (pFormat.mWriter == eFbxWriter3ds) lWarnings.push_back("1 skin not written: 3DS holds no skins");
    // The DXF writer's own options leave deformations out.
    if (pFormat.mWriter == eFbxWriterDxf) lWarnings.push_back("1 deformer not written: DXF holds no deformers");
    if ((pFormat.mHolds & kCameras) && !(pFormat.mHolds & kFilmBacks)) {
      lWarnings.push_back("camera film backs and aspects not written: " + lName +
                          " holds no film backs or aspect ratios");
    }
    if (!(pFormat.mHolds & kCameras)) lWarnings.push_back("10 cameras not written: " + lName + " holds no cameras");
    if (!(pFormat.mHolds & kNodes)) lWarnings.push_back("3 skeletons not written: " + lName + " holds no skeletons");
    if (pFormat.mWriter == eFbxWriterFbx5Binary || pFormat.mWriter == eFbxWriterFbx5Ascii) {
      lWarnings.push_back("resampled at every frame: FBX 5 files hold no pre-rotation");
    }
    return lWarnings;
  }

  // pBack (read from a file of pFormat) shows the rig as the scene does at
  // pTimes.
  void ExpectRigArrives(const OutputFormat& pFormat, KFbxScene& pBack, const std::vector<KTime>& pTimes) {
    const size_t lTimes = (pFormat.mHolds & kAnimation) ? pTimes.size() : 1;
    KFbxNode* lSkin = mScene->FindNodeByName("skin");
    KFbxNode* lSkinBack = pBack.FindNodeByName("skin");
    ASSERT_NE(lSkinBack, nullptr);
    ASSERT_NE(lSkinBack->GetMesh(), nullptr);
    // Posed points: where the format keeps the skin at every time, where it
    // bakes it (OBJ) at the take's start; 3DS and DXF (with its own options)
    // keep neither, and say so.
    const bool lSkins = pFormat.mWriter != eFbxWriter3ds && pFormat.mWriter != eFbxWriterDxf;
    for (size_t t = 0; lSkins && t < ((pFormat.mHolds & kNodes) ? lTimes : 1); ++t) {
      const std::vector<KgeTVector> lExpected = PosedPoints(lSkin, pTimes[t]);
      const std::vector<KgeTVector> lActual = PosedPoints(lSkinBack, pTimes[t]);
      ASSERT_EQ(lActual.size(), lExpected.size());
      // A baked mesh's points may come back in another order: each posed
      // point is one of them.
      for (size_t i = 0; i < lExpected.size(); ++i) {
        bool lFound = false;
        for (size_t j = 0; j < lActual.size() && !lFound; ++j) {
          if (!(pFormat.mHolds & kNodes) || j == i) {
            lFound = Close(lExpected[i][0], lActual[j][0]) && Close(lExpected[i][1], lActual[j][1]) &&
                     Close(lExpected[i][2], lActual[j][2]);
          }
        }
        EXPECT_TRUE(lFound) << "skin point " << i << " at " << pTimes[t].GetSecondDouble() << " s: ("
                            << lExpected[i][0] << ", " << lExpected[i][1] << ", " << lExpected[i][2] << ")";
      }
    }
    for (const char* lName : {"joint1", "joint2", "joint3", "tilted", "alongX", "backX", "alongY", "backY",
                              "alongZ", "backZ", "nearUp", "nearDown", "wide", "film"}) {
      KFbxNode* lNode = mScene->FindNodeByName(lName);
      ASSERT_NE(lNode, nullptr) << lName;
      const bool lCamera = lNode->GetCamera() != nullptr;
      if (!(pFormat.mHolds & (lCamera ? kCameras : kNodes))) continue;
      KFbxNode* lBack = pBack.FindNodeByName(lName);
      ASSERT_NE(lBack, nullptr) << lName;
      for (size_t t = 0; t < lTimes; ++t) {
        const std::string lWhat = std::string(lName) + " at " + std::to_string(pTimes[t].GetSecondDouble()) + " s";
        if (!lBack->GetLookAtTarget()) {
          ExpectSamePlacement(lNode, lBack, pTimes[t], lWhat);
          continue;
        }
        ExpectSameAim(lNode, lBack, pTimes[t], lWhat);
        KgeTVector lView, lUp, lBackUp;
        ASSERT_TRUE(ViewAt(lNode, pTimes[t], lView, lUp));
        if (!AimedUp(lBack, pTimes[t], lBackUp)) continue;  // a view along the up axis
        for (int i = 0; i < 3; ++i) {
          EXPECT_TRUE(Close(lUp[i], lBackUp[i])) << lWhat << " up " << i << ": " << lUp[i] << " " << lBackUp[i];
        }
      }
      if (!lCamera) continue;
      if (pFormat.mHolds & kFilmBacks) {
        ExpectSameOptics(lNode->GetCamera(), lBack->GetCamera(), lName);
        EXPECT_TRUE(Close(ShownAspect(lBack->GetCamera()), ShownAspect(lNode->GetCamera()))) << lName << " aspect";
      } else {
        const double lExpected = OpticsOf(lNode->GetCamera()).horizontal;
        const double lActual = OpticsOf(lBack->GetCamera()).horizontal;
        EXPECT_TRUE(Close(lExpected, lActual)) << lName << " horizontal " << lExpected << " " << lActual;
      }
    }
  }
};

TEST_F(EveryOutputRigTest, SkinsRotationsAndCamerasArriveAtEveryFrame) {
  // The take starts at a key, then between keys.
  for (double lStart : {0.0, 0.5}) {
    SCOPED_TRACE("take from " + std::to_string(lStart) + " s");
    mScene->Clear();
    BuildRig(lStart);
    std::vector<KTime> lTimes;
    for (int f = static_cast<int>(lStart * 30.0); f <= 60; ++f) lTimes.push_back(SecondsTime(f / 30.0));
    ForEveryOutput(RigWarnings, [&](const OutputFormat& pFormat, KFbxScene& pBack) {
      ExpectRigArrives(pFormat, pBack, lTimes);
    });
  }
}

TEST_F(EveryOutputTest, SceneMadeInCodeArrivesWhereItWas) {
  BuildScene();
  ExpectEveryOutputShowsTheScene(Times({0.0, 1.0, 2.0}),
                                 [](const OutputFormat& pFormat) { return pFormat.mWarnings; });
}

TEST_F(EveryOutputTest, TransformsHeldOnlyByTheTakeArriveWhereTheSceneShowsThem) {
  ReadFixture();
  ASSERT_STREQ(mScene->GetCurrentTakeName(), "Take 001");
  ExpectEveryOutputShowsTheScene(Times({}), [](const OutputFormat& pFormat) {
    std::vector<std::string> lWarnings;
    if (!(pFormat.mHolds & kCameras)) {
      lWarnings.push_back(std::string("1 camera not written: ") + pFormat.mName +
                          " holds no cameras");
    }
    if ((pFormat.mHolds & kCameras) && !(pFormat.mHolds & kFilmBacks)) {
      lWarnings.push_back(std::string("1 camera film back and aspect not written: ") +
                          pFormat.mName + " holds no film backs or aspect ratios");
    }
    if (!(pFormat.mHolds & kLights)) {
      lWarnings.push_back(std::string("1 light not written: ") + pFormat.mName +
                          " holds no lights");
    }
    if (!(pFormat.mHolds & kNodes)) {
      lWarnings.push_back(std::string("2 nulls not written: ") + pFormat.mName + " holds no nulls");
    }
    return lWarnings;
  });
}

}  // namespace
}  // namespace test
}  // namespace zevude_2006_11_1
