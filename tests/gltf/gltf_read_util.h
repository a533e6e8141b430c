// Helpers of the glTF reader tests: files read through the importer into a
// scene of their own, a rich scene as modelling packages hold them (written
// and read back), and the comparisons a round trip is judged by (global
// placements at every frame, corners per material, weights per point).
#ifndef ZEVUDE_TESTS_GLTF_GLTF_READ_UTIL_H
#define ZEVUDE_TESTS_GLTF_GLTF_READ_UTIL_H

#include <functional>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "animation/curvenodes/kfbxtakenode.h"
#include "animation/curves/kfcurve.h"
#include "animation/curves/kfcurvekey.h"
#include "geometry/deformers/kfbxcluster.h"
#include "geometry/deformers/kfbxskin.h"
#include "geometry/layers/kfbxlayer.h"
#include "geometry/layers/kfbxshape.h"
#include "geometry/mesh/kfbxmesh.h"
#include "gltf_test_util.h"
#include "io/plugins/kfbximporter.h"
#include "scene/attributes/kfbxcamera.h"
#include "scene/attributes/kfbxlight.h"
#include "scene/attributes/kfbxskeleton.h"
#include "scene/document/kfbxaxissystem.h"
#include "scene/document/kfbxglobalsettings.h"
#include "scene/document/kfbxtakeinfo.h"
#include "scene/surface/kfbxsurfacelambert.h"
#include "scene/surface/kfbxsurfacephong.h"
#include "scene/surface/kfbxtexture.h"

namespace zevude_2006_11_1 {
namespace test {

// A file read whole into memory ("" when it cannot be read).
inline std::string FileBytes(const std::string& pPath) {
  std::string lBytes;
  // Binary mode matters: a text-mode read could alter line ends and so the bytes of a buffer file.
  // An empty file and one that will not open both give an empty string.
  if (FILE* lFile = std::fopen(pPath.c_str(), "rb")) {
    char lBuffer[65536];
    size_t n;
    while ((n = std::fread(lBuffer, 1, sizeof(lBuffer), lFile)) > 0) lBytes.append(lBuffer, n);
    std::fclose(lFile);
  }
  return lBytes;
}

inline void WriteBytes(const std::string& pPath, const std::string& pBytes) {
  FILE* lFile = std::fopen(pPath.c_str(), "wb");
  ASSERT_NE(lFile, nullptr) << pPath;
  std::fwrite(pBytes.data(), 1, pBytes.size(), lFile);
  std::fclose(lFile);
}

// The ".bin" beside the ".gltf" pPath.
inline std::string GltfBufferFileOfPath(const std::string& pPath) { return pPath.substr(0, pPath.size() - 5) + ".bin"; }

// Every node below pNode, depth first.
inline std::vector<KFbxNode*> NodesOf(KFbxNode* pNode) {
  std::vector<KFbxNode*> lNodes;
  // A std::function, since the lambda has to call itself. A node is pushed before its children are
  // visited, so parents come ahead of children, and pNode itself is not in the list.
  std::function<void(KFbxNode*)> Collect = [&](KFbxNode* p) {
    for (int i = 0; i < p->GetChildCount(); ++i) {
      lNodes.push_back(p->GetChild(i));
      Collect(p->GetChild(i));
    }
  };
  Collect(pNode);
  return lNodes;
}

// Returns the first node of that name in depth-first order, or null. The lookups below, for bones
// as for matching nodes of two scenes, rely on the names being unique; the root itself is not
// found.
inline KFbxNode* NodeNamed(KFbxScene& pScene, const std::string& pName) {
  for (KFbxNode* lNode : NodesOf(pScene.GetRootNode())) {
    if (pName == lNode->GetName()) return lNode;
  }
  return nullptr;
}

// BuildRichScene fills the fixture's own mScene, Read fills a separate scene, and the comparison
// helpers take either, so a source and its read-back copy can be held side by side. The mesh
// helpers reduce a mesh to sets and maps free of index order, since a file may renumber points and
// corners.
class GltfReadTest : public GltfTest {
 protected:
  // Reads pPath through the importer into a new scene of the manager (null
  // when the read fails: mReadError holds the importer's error, the
  // reader's message goes to mReadMessage).
  KFbxScene* Read(const std::string& pPath, double pFrameRate = 0.0) {
    KFbxScene* lScene = KFbxScene::Create(mManager, "");
    KFbxImporter* lImporter = KFbxImporter::Create(mManager, "");
    // Each step runs after the one before has succeeded, and lRead carries the outcome. A frame
    // rate of 0 or less leaves the importer's own option untouched.
    bool lRead = lImporter->Initialize(pPath.c_str());
    KFbxStreamOptions* lOptions = lRead ? lImporter->GetImportOptions(false) : nullptr;
    if (lOptions && pFrameRate > 0.0) lOptions->GetOption("FRAME RATE").Set(&pFrameRate, eFbxDouble);
    lRead = lRead && lImporter->Import(*lScene, lOptions);
    // Error and message are copied into strings before the importer that supplies them is
    // destroyed.
    mReadError = lRead ? "" : lImporter->GetLastErrorString();
    mReadMessage = lImporter->GetMessage().Buffer();
    lImporter->Destroy();
    if (!lRead) {
      lScene->Destroy();
      return nullptr;
    }
    return lScene;
  }

  // pTake's node pNode's key pValues at pSeconds.
  static void Key(KFbxNode* pNode, const char* pTake, KFCurve* (KFbxTakeNode::*pCurve)(), std::initializer_list<double> pSeconds,
                  std::initializer_list<float> pValues, uint32_t pKind) {
    // Selecting fails when the node has no such take yet; it is then added and selected. Repeated
    // calls for one take thus add curves to the same take node.
    if (!pNode->SetCurrentTakeNode(pTake)) {
      pNode->AddTakeNode(pTake);
      pNode->SetCurrentTakeNode(pTake);
    }
    KFCurve* lCurve = (pNode->GetCurrentTakeNode()->*pCurve)();
    ASSERT_NE(lCurve, nullptr);
    // pSeconds is stepped along with the values, so it needs at least as many entries. Keys are
    // appended in the order given, so the times have to ascend.
    auto lTime = pSeconds.begin();
    for (float lValue : pValues) {
      const int k = lCurve->KeyAppendFast(Seconds(*lTime++), lValue);
      lCurve->KeySetInterpolation(k, pKind);
      if (pKind == KFCURVE_INTERPOLATION_CONSTANT) lCurve->KeySetConstantMode(k, KFCURVE_CONSTANT_STANDARD);
    }
    pNode->SetCurrentTakeNode(0);
  }

  // A scene as modelling packages hold them, Z up in centimetres: a rig of
  // joints off the origin, turned and unevenly scaled, with a pre-rotation,
  // a pivot and a rotation order other than XYZ; a mesh of N-gons (a
  // hexagon, a pentagon, a quad, two triangles) under a turned, scaled node,
  // a material per polygon (Phong, Lambert, an emissive Phong with a
  // texture), normals per corner, two UV sets and a colour set, skinned to
  // the rig with six influences on one point, two shapes; a camera, a spot
  // light; names with blanks and UTF-8; single-precision values; a take
  // with linear, cubic and stepped keys and a turn about two axes.
  void BuildRichScene(const std::string& pImage) {
    mScene->GetGlobalSettings()->SetAxisSystem(KFbxAxisSystem(3, -1, false));
    mScene->GetGlobalSettings()->SetSystemUnit(KFbxUnitScale(1.0));
    KFbxNode* lParent = nullptr;
    // Six joints in a chain, each after the first the child of the one before. Joint 3, for
    // example, sits at (1.5, 0.75, -0.5), is turned by (30, 5, -15) and scaled by about (1, 1.3,
    // 0.9). Uneven scaling does not commute with the turns of the joints below it, so composing
    // the placements in another order gives other globals.
    for (int b = 0; b < 6; ++b) {
      KFbxNode* lBone = AddNode(("Bone " + std::to_string(b) + (b == 2 ? " Ärmel" : "")).c_str(), lParent);
      lBone->SetNodeAttribute(KFbxSkeleton::Create(mManager, ""));
      lBone->SetLclTranslation(KgeTVector(b == 0 ? 5.5f : 1.5f, 0.25f * b, -0.5f, 0));
      lBone->SetLclRotation(KgeTVector(10.0 * b, 5, -15, 0));
      lBone->SetLclScaling(KgeTVector(1, 1 + 0.1f * b, 0.9f, 0));
      if (b == 1) {
        // Rotation order and pre-rotation take effect in FBX just when rotation is active, so
        // without this line the joint would test neither.
        lBone->SetRotationActive(true);
        lBone->SetRotationOrder(0, 4);
        lBone->SetPreRotation(0, KgeTVector(0, 0, 30, 0));
        lBone->SetRotationPivot(0, KgeTVector(0.5, 0.25, 0, 0));
      }
      lParent = lBone;
    }
    KFbxNode* lHolder = AddNode("Gear holder");
    lHolder->SetLclTranslation(KgeTVector(3.5f, -1.25f, 0.75f, 0));
    lHolder->SetLclRotation(KgeTVector(0, 0, 35, 0));
    lHolder->SetLclScaling(KgeTVector(2, 1, 1, 0));
    KFbxNode* lNode = AddNode("Gear hub ø", lHolder);
    lNode->SetLclTranslation(KgeTVector(0.5f, 0, 0, 0));
    lNode->SetLclRotation(KgeTVector(20, 0, 0, 0));
    KFbxMesh* lMesh = KFbxMesh::Create(mManager, "hub");
    lNode->SetNodeAttribute(lMesh);
    // Points 0 to 5 form a regular hexagon of side 1 in the z = 0 plane, with 0.866 and 1.732 for
    // half the root of 3 and the root itself; the other four lie off that plane.
    const float kPoints[10][3] = {{0, 0, 0},        {1, 0, 0},          {1.5f, 0.866f, 0},   {1, 1.732f, 0},
                                  {0, 1.732f, 0},   {-0.5f, 0.866f, 0}, {2.5f, 0.5f, 0.25f}, {3, 1.5f, 0.5f},
                                  {2, 2.5f, 0.125f}, {0.3f, -1.1f, 0.7f}};
    lMesh->InitControlPoints(10);
    for (int i = 0; i < 10; ++i) lMesh->SetControlPointAt(KgeTVector(kPoints[i][0], kPoints[i][1], kPoints[i][2], 1), KgeTVector(0, 0, 1, 0), i);
    const std::vector<std::vector<int>> kPolygons = {{0, 1, 2, 3, 4, 5}, {1, 6, 7, 8, 2}, {2, 8, 3, 4}, {0, 9, 1}, {9, 6, 1}};
    // Positions in the order of the AddMaterial calls further down: polygons 0 and 3 are steel, 1
    // and 4 rubber, and 2 glows.
    const int kMaterials[5] = {0, 1, 2, 0, 1};
    if (lMesh->GetLayerCount() == 0) lMesh->CreateLayer();
    KFbxLayer* lLayer = lMesh->GetLayer(0);
    KFbxLayerElementNormal* lNormals = mManager->CreateLayerElementNormal("");
    lNormals->SetMappingMode(KFbxLayerElement::eBY_POLYGON_VERTEX);
    lNormals->SetReferenceMode(KFbxLayerElement::eDIRECT);
    lLayer->SetNormals(lNormals);
    KFbxLayerElementUV* lUVs = mManager->CreateLayerElementUV("main");
    lUVs->SetMappingMode(KFbxLayerElement::eBY_POLYGON_VERTEX);
    lUVs->SetReferenceMode(KFbxLayerElement::eINDEX_TO_DIRECT);
    lLayer->SetUVs(lUVs);
    KFbxLayerElementColor* lColors = mManager->CreateLayerElementColor("paint");
    lColors->SetMappingMode(KFbxLayerElement::eBY_POLYGON_VERTEX);
    lColors->SetReferenceMode(KFbxLayerElement::eDIRECT);
    lLayer->SetVertexColors(lColors);
    lMesh->InitMaterialIndices(KFbxLayerElement::eBY_POLYGON);
    for (int u = 0; u < 12; ++u) lUVs->GetDirectArray().Add(KgeVector2(0.1f * u, 1.0f - 0.05f * u));
    int lCorner = 0;
    for (size_t p = 0; p < kPolygons.size(); ++p) {
      lMesh->BeginPolygon(kMaterials[p]);
      for (int lPoint : kPolygons[p]) {
        lMesh->AddPolygon(lPoint);
        // The hexagon and the quad get a constant +Z normal, the rest a normal that depends on the
        // point. Point 1 thus has (0, 0, 1) in the hexagon and a tilted normal in the pentagon, so
        // its corners cannot share one vertex.
        const bool lFlat = p == 0 || p == 2;
        const KgeTVector n = lFlat ? KgeTVector(0, 0, 1, 0) : KgeTVector(0.1 * lPoint, 0.2, 1.0, 0);
        const double l = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
        // Normals, UV indices and colours are appended once per corner, in AddPolygon order; the
        // by-polygon-vertex mapping depends on that. The cast matches the 32-bit floats in which
        // glTF holds normals.
        lNormals->GetDirectArray().Add(KgeTVector(float(n.x / l), float(n.y / l), float(n.z / l), 0));
        // Corners 0, 1, 2, 3 take UVs 1, 6, 11, 4. As 5 and 12 have no common factor, the first
        // twelve corners use each UV once and the other nine repeat some.
        lUVs->GetIndexArray().Add((lCorner * 5 + 1) % 12);
        lColors->GetDirectArray().Add({0.25 * (lPoint % 3), 0.5, lFlat ? 1.0 : 0.25, 1.0});
        ++lCorner;
      }
    }
    const int lSecond = lMesh->CreateLayer();
    KFbxLayerElementUV* lLightmap = mManager->CreateLayerElementUV("lightmap");
    // This set is mapped by point and direct, the first one by corner and indexed, so both ways of
    // storing UVs are present.
    lLightmap->SetMappingMode(KFbxLayerElement::eBY_CONTROL_POINT);
    lLightmap->SetReferenceMode(KFbxLayerElement::eDIRECT);
    for (int i = 0; i < 10; ++i) lLightmap->GetDirectArray().Add(KgeVector2(kPoints[i][0] / 4, kPoints[i][1] / 4));
    lMesh->GetLayer(lSecond)->SetUVs(lLightmap);
    KFbxSurfacePhong* lSteel = KFbxSurfacePhong::Create(mManager, "Steel polished");
    lSteel->GetDiffuseColor().Set(fbxDouble3(0.5, 0.5, 0.625));
    lSteel->GetShininessExponent().Set(20.0);
    lSteel->GetSpecularColor().Set(fbxDouble3(0.75, 0.75, 1.0));
    lSteel->GetSpecularFactor().Set(0.5);
    KFbxSurfaceLambert* lRubber = KFbxSurfaceLambert::Create(mManager, "Gummi schwarz");
    lRubber->GetDiffuseColor().Set(fbxDouble3(0.0625, 0.0625, 0.0625));
    lRubber->GetTransparencyFactor().Set(0.5);
    lRubber->GetTransparentColor().Set(fbxDouble3(1, 1, 1));
    KFbxSurfacePhong* lGlow = KFbxSurfacePhong::Create(mManager, "Glow");
    // Red at 2.0 is above the limit of 1 that glTF sets for its emissive factor, so that factor
    // alone cannot carry the colour.
    lGlow->GetEmissiveColor().Set(fbxDouble3(2.0, 1.0, 0.5));
    lGlow->GetEmissiveFactor().Set(1.0);
    lMesh->AddMaterial(lSteel);
    lMesh->AddMaterial(lRubber);
    lMesh->AddMaterial(lGlow);
    // The glowing polygon's texture, turned and placed.
    KFbxTexture* lTexture = KFbxTexture::Create(mManager, "Glow map");
    lTexture->SetFileName(pImage.c_str());
    lTexture->SetWrapMode(KFbxTexture::eCLAMP, KFbxTexture::eREPEAT);
    lTexture->SetDefaultT(0.25, 0.5);
    lTexture->SetDefaultS(2.0, 0.5);
    lTexture->SetDefaultR(0, 0, 30);
    lMesh->InitTextureIndices(KFbxLayerElement::eBY_POLYGON);
    const int lTextureIndex = lMesh->AddTexture(lTexture, 0, KFbxLayerElement::eDIFFUSE_TEXTURES);
    KFbxLayerElementTexture* lTextures = lLayer->GetTextures(KFbxLayerElement::eDIFFUSE_TEXTURES);
    lTextures->SetMappingMode(KFbxLayerElement::eBY_POLYGON);
    lTextures->SetReferenceMode(KFbxLayerElement::eINDEX_TO_DIRECT);
    // Whatever the calls above left in the index array goes, so that it ends with one entry per
    // polygon: -1, -1, the texture, -1, -1.
    lTextures->GetIndexArray().Clear();
    for (int p = 0; p < 5; ++p) lTextures->GetIndexArray().Add(kMaterials[p] == 2 ? lTextureIndex : -1);
    // The skin: every bone binds points; point 2 has six influences.
    const std::vector<std::vector<std::pair<int, double>>> kBindings = {
        {{0, 1.0}, {1, 0.5}, {2, 0.3}},  {{1, 0.5}, {2, 0.25}, {3, 0.7}}, {{2, 0.2}, {4, 1.0}, {5, 0.4}},
        {{2, 0.1}, {6, 0.9}, {7, 1.0}},  {{2, 0.05}, {8, 0.6}},            {{2, 0.1}, {5, 0.6}, {8, 0.4}, {9, 1.0}}};
    for (int b = 0; b < 6; ++b) {
      KFbxNode* lBone = NodeNamed(*mScene, "Bone " + std::to_string(b) + (b == 2 ? " Ärmel" : ""));
      KFbxCluster* lCluster = KFbxCluster::Create(mManager, "");
      lCluster->SetLink(lBone);
      // Point 2 gets 0.3, 0.25, 0.2, 0.1, 0.05 and 0.1, a sum of 1 spread over more joints than
      // the four of one glTF joint set. Points 3 and 6 sum to 0.7 and 0.9, which WeightsOf evens
      // out by normalising.
      for (const auto& lBinding : kBindings[static_cast<size_t>(b)]) lCluster->AddControlPointIndex(lBinding.first, lBinding.second);
      // Both bind matrices are the current globals, so the clusters come after the whole rig and
      // the mesh node have been placed.
      lCluster->SetTransformLinkMatrix(lBone->GetGlobalMatrix());
      lCluster->SetTransformMatrix(lNode->GetGlobalMatrix());
      ASSERT_GE(lMesh->AddCluster(lCluster), 0);
    }
    // Two shapes.
    for (int s = 0; s < 2; ++s) {
      KFbxShape* lShape = KFbxShape::Create(mManager, "");
      lShape->InitControlPoints(10);
      for (int i = 0; i < 10; ++i) {
        // A shape is given full positions, not offsets, so each point starts as a copy of the
        // mesh's own. Shape 0 lifts the hexagon by 0.5; shape 1 moves point 7 from y = 1.5 to
        // 1.25.
        KgeTVector lPoint = lMesh->GetControlPoints()[i];
        if (s == 0 && i < 6) lPoint.z += 0.5f;
        if (s == 1 && i == 7) lPoint.y -= 0.25f;
        lShape->SetControlPointAt(lPoint, KgeTVector(0, 0, 1, 0), i);
      }
      ASSERT_GE(lMesh->AddShape(lShape, s == 0 ? "Smile" : "Blink Auge"), 0);
    }
    // Channel 1 is the second shape, set on the default take, so the static pose already has it at
    // 25 of 100.
    lMesh->GetShapeChannel(lNode->GetDefaultTakeNode(), 1)->SetValue(25.0f);
    // A camera and a spot light.
    KFbxNode* lEye = AddNode("Eye cam");
    lEye->SetLclTranslation(KgeTVector(-300, 120, 80, 0));
    lEye->SetLclRotation(KgeTVector(0, -10, 25, 0));
    KFbxCamera* lCamera = KFbxCamera::Create(mManager, "");
    // The 54 degrees are the horizontal angle, while glTF stores the vertical one. At an aspect of
    // 1.5 that is 2 * atan(tan(27) / 1.5), about 37.5 degrees.
    lCamera->SetApertureMode(KFbxCamera::eHORIZONTAL);
    lCamera->SetDefaultFieldOfView(54.0);
    lCamera->SetAspect(KFbxCamera::eFIXED_RATIO, 1.5, 1.0);
    lCamera->SetNearPlane(5.0);
    lCamera->SetFarPlane(4000.0);
    lEye->SetNodeAttribute(lCamera);
    KFbxNode* lLamp = AddNode("Lampe über Tür");
    lLamp->SetLclTranslation(KgeTVector(10, 20, 250, 0));
    lLamp->SetLclRotation(KgeTVector(-80, 0, 0, 0));
    KFbxLight* lLight = KFbxLight::Create(mManager, "");
    lLight->SetLightType(KFbxLight::eSPOT);
    lLight->SetDefaultColor(KgeTVector(1.5, 0.75, 0.5, 1));
    lLight->SetDefaultIntensity(80.0);
    lLight->SetDefaultConeAngle(50.0);
    lLamp->SetNodeAttribute(lLight);
    // "Walk", 0 to 2 s.
    KFbxNode* lRoot = NodeNamed(*mScene, "Bone 0");
    // The first keys repeat the static values: 5.5 here, 20 and 5 for the arm's turn, 35 for the
    // holder. The walk therefore starts in the static pose.
    Key(lRoot, "Walk", &KFbxTakeNode::GetTransformTranslationX, {0, 1, 2}, {5.5f, 8, 6}, KFCURVE_INTERPOLATION_CUBIC);
    Key(lRoot, "Walk", &KFbxTakeNode::GetTransformTranslationY, {0, 2}, {0, 3}, KFCURVE_INTERPOLATION_LINEAR);
    KFbxNode* lArm = NodeNamed(*mScene, "Bone 2 Ärmel");
    Key(lArm, "Walk", &KFbxTakeNode::GetTransformRotationX, {0, 0.5, 2}, {20, 60, 10}, KFCURVE_INTERPOLATION_LINEAR);
    Key(lArm, "Walk", &KFbxTakeNode::GetTransformRotationY, {0, 1.5}, {5, -40}, KFCURVE_INTERPOLATION_LINEAR);
    // Stepped keys: the scale stays 1 until 1 s and then jumps to 1.5, with nothing in between.
    Key(NodeNamed(*mScene, "Bone 4"), "Walk", &KFbxTakeNode::GetTransformScalingX, {0, 1}, {1.0f, 1.5f},
        KFCURVE_INTERPOLATION_CONSTANT);
    // A turn of 265 degrees. Two rotations given as quaternions would be blended the short way, 95
    // degrees backwards, so a file needs keys in between to keep this motion.
    Key(lHolder, "Walk", &KFbxTakeNode::GetTransformRotationZ, {0, 2}, {35, 300}, KFCURVE_INTERPOLATION_LINEAR);
    KFbxTakeInfo lInfo;
    lInfo.mName = "Walk";
    lInfo.mLocalTimeSpan.Set(Seconds(0.0), Seconds(2.0));
    ASSERT_TRUE(mScene->SetTakeInfo(lInfo));
  }

  // Every node of pRead placed as the node of the same name in pSource, at
  // the static pose and at every frame of pTake (30 per second, pStop
  // seconds), within 1e-5 relative; the number of comparisons.
  int ExpectSameGlobals(KFbxScene& pSource, KFbxScene& pRead, const char* pTake, double pStop) {
    // Counts comparisons, so that a caller can tell a full pass from one that compared nothing.
    // Ten matched nodes over 2 s give 10 static plus 61 * 10 frame comparisons, 620 in all.
    int lCompared = 0;
    for (KFbxNode* lNode : NodesOf(pSource.GetRootNode())) {
      KFbxNode* lOther = NodeNamed(pRead, lNode->GetName());
      EXPECT_NE(lOther, nullptr) << lNode->GetName();
      if (!lOther) continue;
      EXPECT_LT(RelativeError(Mat4::FromKge(lNode->GetGlobalMatrixAtTime(KTime())),
                              Mat4::FromKge(lOther->GetGlobalMatrixAtTime(KTime()))), 1e-5)
          << lNode->GetName();
      ++lCompared;
    }
    if (!pTake) return lCompared;
    pSource.SetCurrentTake(pTake);
    pRead.SetCurrentTake(pTake);
    // Both ends count: 2 s gives frames 0 to 60. The 1e-9 keeps a product just below a whole
    // number from losing its last frame.
    for (int f = 0; f <= static_cast<int>(pStop * 30 + 1e-9); ++f) {
      for (KFbxNode* lNode : NodesOf(pSource.GetRootNode())) {
        KFbxNode* lOther = NodeNamed(pRead, lNode->GetName());
        if (!lOther) continue;
        EXPECT_LT(RelativeError(Mat4::FromKge(lNode->GetGlobalMatrixAtTime(Seconds(f / 30.0))),
                                Mat4::FromKge(lOther->GetGlobalMatrixAtTime(Seconds(f / 30.0)))), 1e-5)
            << pTake << " frame " << f << " " << lNode->GetName();
        ++lCompared;
      }
    }
    pSource.SetCurrentTake("Default");
    pRead.SetCurrentTake("Default");
    return lCompared;
  }

  // One polygon corner as a viewer sees it: material name, position,
  // normal, UVs of each set, colour (floats).
  using Corner = std::tuple<std::string, std::vector<float>>;
  static std::vector<float> Rounded(std::initializer_list<double> pValues) {
    std::vector<float> lOut;
    // Rounding to five decimals lets values that differ by float noise meet as equal map and set
    // keys: 0.1 and 0.1f both give 0.1f.
    for (double v : pValues) lOut.push_back(static_cast<float>(std::round(v * 1e5) / 1e5));
    return lOut;
  }
  // The distinct corners of pMesh, and its triangle count and area per
  // material (the triangulation keeps both).
  static std::set<Corner> CornersOf(KFbxMesh& pMesh, std::map<std::string, double>* pArea = nullptr,
                                    std::map<std::string, int>* pTriangles = nullptr) {
    std::set<Corner> lOut;
    int k = 0;
    for (int p = 0; p < pMesh.GetPolygonCount(); ++p) {
      const int lEntry = pMesh.GetMaterialIndices() ? pMesh.GetMaterialIndices()->GetAt(p) : -1;
      const KFbxSurfaceMaterial* lMaterial = lEntry >= 0 ? pMesh.GetMaterial(lEntry) : nullptr;
      const std::string lName = lMaterial ? lMaterial->GetName() : "";
      const int n = pMesh.GetPolygonSize(p);
      if (pTriangles) (*pTriangles)[lName] += n - 2;
      if (pArea) {
        // Fans the polygon from its corner 0 and adds half the length of each cross product, the
        // area of a triangle.
        const KgeTVector& a = pMesh.GetControlPoints()[pMesh.GetPolygonVertex(p, 0)];
        for (int c = 1; c + 1 < n; ++c) {
          const KgeTVector& b = pMesh.GetControlPoints()[pMesh.GetPolygonVertex(p, c)];
          const KgeTVector& d = pMesh.GetControlPoints()[pMesh.GetPolygonVertex(p, c + 1)];
          const double u[3] = {b.x - a.x, b.y - a.y, b.z - a.z}, v[3] = {d.x - a.x, d.y - a.y, d.z - a.z};
          const double x = u[1] * v[2] - u[2] * v[1], y = u[2] * v[0] - u[0] * v[2], z = u[0] * v[1] - u[1] * v[0];
          (*pArea)[lName] += 0.5 * std::sqrt(x * x + y * y + z * z);
        }
      }
      // k runs on over all polygons and is not reset, as the by-corner arrays hold the corners of
      // the whole mesh in one row: after the hexagon, the pentagon starts at k = 6.
      for (int c = 0; c < n; ++c, ++k) {
        const int lPoint = pMesh.GetPolygonVertex(p, c);
        const KgeTVector q = pMesh.GetControlPoints()[lPoint];
        std::vector<double> lValues{q.x, q.y, q.z};
        const KFbxLayerElementNormal* lNormals = pMesh.GetLayer(0)->GetNormals();
        // Layer 0 must have normals, and they are read from the direct array without an index. The
        // length is divided out below, so direction alone is compared.
        KgeTVector lNormal = lNormals->GetDirectArray().GetAt(lNormals->GetMappingMode() == KFbxLayerElement::eBY_CONTROL_POINT ? lPoint : k);
        const double l = std::sqrt(lNormal.x * lNormal.x + lNormal.y * lNormal.y + lNormal.z * lNormal.z);
        lValues.insert(lValues.end(), {lNormal.x / l, lNormal.y / l, lNormal.z / l});
        for (int s = 0; s < pMesh.GetLayerCount(); ++s) {
          const KFbxLayerElementUV* lUVs = pMesh.GetLayer(s)->GetUVs();
          if (!lUVs) continue;
          int lAt = lUVs->GetMappingMode() == KFbxLayerElement::eBY_CONTROL_POINT ? lPoint : k;
          if (lUVs->GetReferenceMode() != KFbxLayerElement::eDIRECT) lAt = lUVs->GetIndexArray().GetAt(lAt);
          const KgeVector2 uv = lUVs->GetDirectArray().GetAt(lAt);
          lValues.insert(lValues.end(), {uv.u, uv.v});
        }
        if (const KFbxLayerElementColor* lColors = pMesh.GetLayer(0)->GetVertexColors()) {
          int lAt = k;
          if (lColors->GetReferenceMode() != KFbxLayerElement::eDIRECT) lAt = lColors->GetIndexArray().GetAt(lAt);
          const KFbxLayerElementColorValue lColor = lColors->GetDirectArray().GetAt(lAt);
          lValues.insert(lValues.end(), {lColor.red, lColor.green, lColor.blue, lColor.alpha});
        }
        std::vector<float> lRounded;
        for (double v : lValues) lRounded.push_back(static_cast<float>(std::round(v * 1e5) / 1e5));
        // The set drops repeats: a hexagon cut into four triangles has twelve corners but still
        // gives six entries, so cutting up polygons does not change the result.
        lOut.insert(Corner{lName, lRounded});
      }
    }
    return lOut;
  }
  // Per control point (by position, rounded): the weight of each link
  // (by name), normalised.
  static std::map<std::vector<float>, std::map<std::string, double>> WeightsOf(KFbxMesh& pMesh) {
    std::map<std::vector<float>, std::map<std::string, double>> lOut;
    for (int d = 0; d < pMesh.GetDeformerCount(); ++d) {
      KFbxSkin* lSkin = dynamic_cast<KFbxSkin*>(pMesh.GetDeformer(d));
      for (int c = 0; lSkin && c < lSkin->GetClusterCount(); ++c) {
        KFbxCluster* lCluster = lSkin->GetCluster(c);
        for (int i = 0; i < lCluster->GetControlPointIndicesCount(); ++i) {
          const KgeTVector& q = pMesh.GetControlPoints()[lCluster->GetControlPointIndices()[i]];
          // Adds up, because several points at one position share an entry. If a point is split
          // into three copies with 0.5 and 0.5 each, the sum is 3 and the division below brings
          // back 0.5 and 0.5.
          lOut[Rounded({q.x, q.y, q.z})][lCluster->GetLink()->GetName()] += lCluster->GetControlPointWeights()[i];
        }
      }
    }
    for (auto& lPoint : lOut) {
      double lSum = 0;
      for (auto& w : lPoint.second) lSum += w.second;
      // A point bound to one link with 0.7 ends up at 1. Rounding to six decimals evens out small
      // float differences between two meshes.
      for (auto& w : lPoint.second) w.second = std::round(w.second / lSum * 1e6) / 1e6;
    }
    return lOut;
  }

  std::string mReadError;
  std::string mReadMessage;
};

}  // namespace test
}  // namespace zevude_2006_11_1

#endif
