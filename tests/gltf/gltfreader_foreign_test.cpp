// The glTF reader on files in the forms other exporters write, made here by
// hand: a node with a matrix, TRS with uneven scale, interleaved vertices
// with a stride, a triangle strip with byte indices, a morph target in a
// sparse accessor, data URIs, KHR_texture_transform, a skin whose joints are
// not in node order, cubic, linear and stepped samplers, a camera and a
// KHR_lights_punctual light. The scene read is judged by glTF's own rules,
// evaluated in the test (gltf_test_util.h), at every frame.
#include <cmath>
#include <cstring>
#include <filesystem>

#include "gltf/internal/kgltfimages.h"
#include "gltf_read_util.h"

namespace zevude_2006_11_1 {
namespace test {
namespace {

std::string Base64(const std::string& pBytes) {
  static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string lOut;
  size_t i = 0;
  for (; i + 2 < pBytes.size(); i += 3) {
    const uint32_t v = uint32_t(uint8_t(pBytes[i])) << 16 | uint32_t(uint8_t(pBytes[i + 1])) << 8 | uint8_t(pBytes[i + 2]);
    for (int k = 3; k >= 0; --k) lOut += kDigits[(v >> (6 * k)) & 63];
  }
  if (i + 1 == pBytes.size()) {
    const uint32_t v = uint32_t(uint8_t(pBytes[i])) << 16;
    lOut += kDigits[(v >> 18) & 63];
    lOut += kDigits[(v >> 12) & 63];
    lOut += "==";
  } else if (i + 2 == pBytes.size()) {
    const uint32_t v = uint32_t(uint8_t(pBytes[i])) << 16 | uint32_t(uint8_t(pBytes[i + 1])) << 8;
    lOut += kDigits[(v >> 18) & 63];
    lOut += kDigits[(v >> 12) & 63];
    lOut += kDigits[(v >> 6) & 63];
    lOut += '=';
  }
  return lOut;
}

// A buffer being laid out: views appended on 4-byte boundaries.
struct Layout {
  std::string mBytes;
  std::string mViews;
  int mCount = 0;
  template <typename T>
  int View(const std::vector<T>& pValues, int pTarget = 0, int pStride = 0) {
    while (mBytes.size() % 4) mBytes += '\0';
    const size_t lOffset = mBytes.size();
    mBytes.append(reinterpret_cast<const char*>(pValues.data()), pValues.size() * sizeof(T));
    if (!mViews.empty()) mViews += ",";
    mViews += "{\"buffer\":0,\"byteOffset\":" + std::to_string(lOffset) + ",\"byteLength\":" +
              std::to_string(pValues.size() * sizeof(T)) + (pTarget ? ",\"target\":" + std::to_string(pTarget) : "") +
              (pStride ? ",\"byteStride\":" + std::to_string(pStride) : "") + "}";
    return mCount++;
  }
};

class GltfForeignTest : public GltfReadTest {
 protected:
  // The exporter-form document (see the file's head), its images and
  // buffer in data URIs; pInverseBinds: the two joints' inverse bind
  // matrices, column-major.
  std::string Document(const std::vector<float>& pInverseBinds, const std::string& pPng) {
    Layout b;
    // Four vertices interleaved: position, normal, UV (32 bytes each).
    const std::vector<float> lVertices = {0, 0, 0, 0, 0, 1, 0, 1,    1, 0, 0, 0, 0, 1, 1, 1,
                                          0, 1, 0, 0, 0, 1, 0, 0,    1, 1, 0.5f, 0, 0, 1, 1, 0};
    const int lVertexView = b.View(lVertices, 34962, 32);
    const int lIndexView = b.View(std::vector<uint8_t>{0, 1, 2, 3}, 34963);
    const int lSparseIndexView = b.View(std::vector<uint16_t>{1, 3});
    const int lSparseValueView = b.View(std::vector<float>{0, 0, 0.25f, 0.125f, 0, -0.5f});
    const int lJointView = b.View(std::vector<uint8_t>{0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}, 34962);
    const int lWeightView = b.View(std::vector<float>{1, 0, 0, 0, 0.75f, 0.25f, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}, 34962);
    const int lBindView = b.View(pInverseBinds);
    const int lTimeView = b.View(std::vector<float>{0, 1, 2});
    // Cubic translation keys: in tangent, value, out tangent (per second).
    const int lCubicView = b.View(std::vector<float>{0, 0, 0,  0.5f, 0, 0,  1, 0, 0,
                                                     0, 0.5f, 0, 1, 0.5f, 0, 0, 0.5f, 0,
                                                     -1, 0, 0,  0.5f, 1, 0,  0, 0, 0});
    // Linear rotation keys about two axes.
    const float s = std::sqrt(0.5f);
    const int lRotationView = b.View(std::vector<float>{0, 0, 0, 1,  0.5f, 0, 0.5f, s,  0, s, 0, s});
    const int lStepTimeView = b.View(std::vector<float>{0, 1});
    const int lScaleView = b.View(std::vector<float>{1, 1, 1, 1.5f, 0.5f, 1});
    char lHead[512];
    std::snprintf(lHead, sizeof(lHead), "%s", "");
    const std::string lAccessors =
        "{\"bufferView\":" + std::to_string(lVertexView) +
        ",\"byteOffset\":0,\"componentType\":5126,\"count\":4,\"type\":\"VEC3\",\"min\":[0,0,0],\"max\":[1,1,0.5]},"
        "{\"bufferView\":" + std::to_string(lVertexView) + ",\"byteOffset\":12,\"componentType\":5126,\"count\":4,\"type\":\"VEC3\"},"
        "{\"bufferView\":" + std::to_string(lVertexView) + ",\"byteOffset\":24,\"componentType\":5126,\"count\":4,\"type\":\"VEC2\"},"
        "{\"bufferView\":" + std::to_string(lIndexView) + ",\"componentType\":5121,\"count\":4,\"type\":\"SCALAR\"},"
        "{\"componentType\":5126,\"count\":4,\"type\":\"VEC3\",\"min\":[0,0,-0.5],\"max\":[0.125,0,0.25],"
        "\"sparse\":{\"count\":2,\"indices\":{\"bufferView\":" + std::to_string(lSparseIndexView) +
        ",\"componentType\":5123},\"values\":{\"bufferView\":" + std::to_string(lSparseValueView) + "}}},"
        "{\"bufferView\":" + std::to_string(lJointView) + ",\"componentType\":5121,\"count\":4,\"type\":\"VEC4\"},"
        "{\"bufferView\":" + std::to_string(lWeightView) + ",\"componentType\":5126,\"count\":4,\"type\":\"VEC4\"},"
        "{\"bufferView\":" + std::to_string(lBindView) + ",\"componentType\":5126,\"count\":2,\"type\":\"MAT4\"},"
        "{\"bufferView\":" + std::to_string(lTimeView) + ",\"componentType\":5126,\"count\":3,\"type\":\"SCALAR\",\"min\":[0],\"max\":[2]},"
        "{\"bufferView\":" + std::to_string(lCubicView) + ",\"componentType\":5126,\"count\":9,\"type\":\"VEC3\"},"
        "{\"bufferView\":" + std::to_string(lRotationView) + ",\"componentType\":5126,\"count\":3,\"type\":\"VEC4\"},"
        "{\"bufferView\":" + std::to_string(lStepTimeView) + ",\"componentType\":5126,\"count\":2,\"type\":\"SCALAR\",\"min\":[0],\"max\":[1]},"
        "{\"bufferView\":" + std::to_string(lScaleView) + ",\"componentType\":5126,\"count\":2,\"type\":\"VEC3\"}";
    return std::string("{\"asset\":{\"version\":\"2.0\",\"generator\":\"hand-made exporter forms\"},") +
           "\"extensionsUsed\":[\"KHR_texture_transform\",\"KHR_lights_punctual\"],"
           "\"extensions\":{\"KHR_lights_punctual\":{\"lights\":[{\"type\":\"point\",\"color\":[1,0.5,0.25],\"intensity\":2.5,\"name\":\"Bulb light\"}]}},"
           "\"scene\":0,\"scenes\":[{\"name\":\"Szene 1\",\"nodes\":[0,3]}],"
           "\"nodes\":["
           // 0: a matrix: translation (1, 2, 3), a quarter turn about Z, scale (2, 1, 1).
           "{\"name\":\"Root frame\",\"matrix\":[0,2,0,0, -1,0,0,0, 0,0,1,0, 1,2,3,1],\"children\":[1,4,5]},"
           "{\"name\":\"Arm joint\",\"translation\":[0.5,0,0],\"rotation\":[0.258819,0,0,0.9659258],\"scale\":[1,1.5,0.5],\"children\":[2]},"
           "{\"name\":\"Hand joint\",\"translation\":[0.25,0.1,0]},"
           "{\"name\":\"Skinned quad\",\"mesh\":0,\"skin\":0},"
           "{\"name\":\"Lens\",\"translation\":[0,0,5],\"camera\":0},"
           "{\"name\":\"Bulb\",\"translation\":[0,3,0],\"extensions\":{\"KHR_lights_punctual\":{\"light\":0}}}],"
           "\"meshes\":[{\"name\":\"quad\",\"primitives\":[{\"attributes\":{\"POSITION\":0,\"NORMAL\":1,\"TEXCOORD_0\":2,"
           "\"JOINTS_0\":5,\"WEIGHTS_0\":6},\"indices\":3,\"mode\":5,\"material\":0,\"targets\":[{\"POSITION\":4}]}],"
           "\"weights\":[0.5],\"extras\":{\"targetNames\":[\"Bulge\"]}}],"
           "\"skins\":[{\"joints\":[2,1],\"inverseBindMatrices\":7}],"
           "\"materials\":[{\"name\":\"Painted\",\"pbrMetallicRoughness\":{\"baseColorFactor\":[0.8,0.4,0.2,1],\"metallicFactor\":0,"
           "\"roughnessFactor\":0.5,\"baseColorTexture\":{\"index\":0,\"extensions\":{\"KHR_texture_transform\":"
           "{\"offset\":[0.1,0.2],\"rotation\":0.3,\"scale\":[2,3]}}}}}],"
           "\"textures\":[{\"name\":\"Paint\",\"source\":0,\"sampler\":0}],"
           "\"samplers\":[{\"wrapS\":33071,\"wrapT\":10497}],"
           "\"images\":[{\"name\":\"paint\",\"uri\":\"data:image/png;base64," + Base64(pPng) + "\"}],"
           "\"cameras\":[{\"name\":\"Lens camera\",\"type\":\"perspective\",\"perspective\":{\"yfov\":0.8,\"aspectRatio\":1.6,\"znear\":0.1,\"zfar\":100}}],"
           "\"animations\":[{\"name\":\"Wave\",\"samplers\":["
           "{\"input\":8,\"output\":9,\"interpolation\":\"CUBICSPLINE\"},{\"input\":8,\"output\":10},"
           "{\"input\":11,\"output\":12,\"interpolation\":\"STEP\"}],\"channels\":["
           "{\"sampler\":0,\"target\":{\"node\":1,\"path\":\"translation\"}},"
           "{\"sampler\":1,\"target\":{\"node\":1,\"path\":\"rotation\"}},"
           "{\"sampler\":2,\"target\":{\"node\":2,\"path\":\"scale\"}}]}],"
           "\"accessors\":[" + lAccessors + "],"
           "\"bufferViews\":[" + b.mViews + "],"
           "\"buffers\":[{\"byteLength\":" + std::to_string(b.mBytes.size()) +
           ",\"uri\":\"data:application/octet-stream;base64," + Base64(b.mBytes) + "\"}]}";
  }

  std::string Png() {
    static const unsigned char kPixels[12] = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120};
    std::vector<unsigned char> lPng;
    EXPECT_TRUE(GltfEncodePng(kPixels, 2, 2, 3, lPng));
    return std::string(lPng.begin(), lPng.end());
  }

  // The fixture written to pPath, with inverse bind matrices that bind
  // each joint where it stands.
  void WriteFixture(const std::string& pPath) {
    WriteBytes(pPath, Document(std::vector<float>(32, 0.0f), Png()));
    GltfFile lFile;
    ASSERT_TRUE(lFile.Load(pPath)) << lFile.mLoadError;
    std::vector<float> lBinds;
    for (int lJoint : {2, 1}) {
      // The inverse of the joint's world matrix (a turn, a scale and a
      // translation: inverted in general form).
      const Mat4 w = lFile.World(lJoint, -1, 0.0);
      double a[16];
      for (int i = 0; i < 16; ++i) a[i] = w.m[i];
      const double d = a[0] * (a[5] * a[10] - a[9] * a[6]) - a[4] * (a[1] * a[10] - a[9] * a[2]) + a[8] * (a[1] * a[6] - a[5] * a[2]);
      double r[16] = {};
      r[0] = (a[5] * a[10] - a[9] * a[6]) / d, r[4] = -(a[4] * a[10] - a[8] * a[6]) / d, r[8] = (a[4] * a[9] - a[8] * a[5]) / d;
      r[1] = -(a[1] * a[10] - a[9] * a[2]) / d, r[5] = (a[0] * a[10] - a[8] * a[2]) / d, r[9] = -(a[0] * a[9] - a[8] * a[1]) / d;
      r[2] = (a[1] * a[6] - a[5] * a[2]) / d, r[6] = -(a[0] * a[6] - a[4] * a[2]) / d, r[10] = (a[0] * a[5] - a[4] * a[1]) / d;
      for (int i = 0; i < 3; ++i) r[12 + i] = -(r[i] * a[12] + r[4 + i] * a[13] + r[8 + i] * a[14]);
      r[15] = 1;
      for (double v : r) lBinds.push_back(static_cast<float>(v));
    }
    WriteBytes(pPath, Document(lBinds, Png()));
  }
};

TEST_F(GltfForeignTest, FormsOtherExportersWriteReadAsGltfPlacesThem) {
  const std::string lPath = PathFor("exporter forms.gltf");
  WriteFixture(lPath);
  // The fixture is a valid glTF file: the validator judges it with ours.
  Written().push_back(lPath);
  GltfFile lFile;
  ASSERT_TRUE(lFile.Load(lPath)) << lFile.mLoadError;
  const std::string lBefore = FileBytes(lPath);
  KFbxScene* lScene = Read(lPath);
  ASSERT_NE(lScene, nullptr) << mReadError;
  EXPECT_EQ(FileBytes(lPath), lBefore);
  // glTF's convention: Y up, metres.
  int lSign = 0;
  EXPECT_EQ(lScene->GetGlobalSettings()->GetAxisSystem().GetUpAxis(lSign), 2);
  EXPECT_DOUBLE_EQ(lScene->GetGlobalSettings()->GetSystemUnit().GetScaleFactor(), 100.0);
  // Every glTF node placed as glTF places it, at rest and at every frame.
  const int lAnimation = lFile.Animation("Wave");
  ASSERT_GE(lAnimation, 0);
  ASSERT_NE(lScene->GetTakeInfo("Wave"), nullptr);
  int lCompared = 0;
  for (size_t i = 0; i < lFile.mModel.nodes.size(); ++i) {
    KFbxNode* lNode = NodeNamed(*lScene, lFile.mModel.nodes[i].name);
    ASSERT_NE(lNode, nullptr) << lFile.mModel.nodes[i].name;
    EXPECT_LT(RelativeError(Mat4::FromKge(lNode->GetGlobalMatrixAtTime(KTime())), lFile.World(static_cast<int>(i), -1, 0.0)), 1e-6)
        << lNode->GetName();
    lScene->SetCurrentTake("Wave");
    for (int f = 0; f <= 60; ++f) {
      EXPECT_LT(RelativeError(Mat4::FromKge(lNode->GetGlobalMatrixAtTime(Seconds(f / 30.0))),
                              lFile.World(static_cast<int>(i), lAnimation, f / 30.0)),
                1e-5)
          << lNode->GetName() << " frame " << f;
      ++lCompared;
    }
    lScene->SetCurrentTake("Default");
  }
  EXPECT_EQ(lCompared, 6 * 61);
  // The strip's two triangles, with normals, UVs (v up again) and material.
  KFbxMesh* lMesh = NodeNamed(*lScene, "Skinned quad")->GetMesh();
  ASSERT_NE(lMesh, nullptr);
  ASSERT_EQ(lMesh->GetPolygonCount(), 2);
  EXPECT_EQ(lMesh->GetControlPointsCount(), 4);
  const std::set<Corner> lCorners = CornersOf(*lMesh);
  const std::set<Corner> lWanted = {
      {"Painted", Rounded({0, 0, 0, 0, 0, 1, 0, 0})},   {"Painted", Rounded({1, 0, 0, 0, 0, 1, 1, 0})},
      {"Painted", Rounded({0, 1, 0, 0, 0, 1, 0, 1})},   {"Painted", Rounded({1, 1, 0.5, 0, 0, 1, 1, 1})}};
  std::set<Corner> lWithoutColour;
  for (const Corner& c : lCorners) {
    std::vector<float> v = std::get<1>(c);
    v.resize(8);
    lWithoutColour.insert({std::get<0>(c), v});
  }
  EXPECT_EQ(lWithoutColour, lWanted);
  // Strip winding: the second triangle turned back.
  for (int p = 0; p < 2; ++p) {
    const KgeTVector a = lMesh->GetControlPoints()[lMesh->GetPolygonVertex(p, 0)];
    const KgeTVector b = lMesh->GetControlPoints()[lMesh->GetPolygonVertex(p, 1)];
    const KgeTVector c = lMesh->GetControlPoints()[lMesh->GetPolygonVertex(p, 2)];
    EXPECT_GT((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x), 0.0) << p;
  }
  // The material and its texture: an image file, its wrap modes, its
  // placement in the toolkit's frame.
  KFbxSurfacePhong* lPaint = dynamic_cast<KFbxSurfacePhong*>(lMesh->GetMaterial(0));
  ASSERT_NE(lPaint, nullptr);
  EXPECT_NEAR(lPaint->GetDiffuseColor().Get()[0], 0.8, 1e-12);
  EXPECT_NEAR(lPaint->GetShininessExponent().Get(), 2.0 / 0.25 - 2.0, 1e-9);
  KFbxTexture* lTexture = lMesh->GetTexture(0, 0, KFbxLayerElement::eDIFFUSE_TEXTURES);
  ASSERT_NE(lTexture, nullptr);
  EXPECT_EQ(FileBytes(lTexture->GetFileName()), Png());
  EXPECT_EQ(lTexture->GetWrapModeU(), KFbxTexture::eCLAMP);
  KgeTVector lT, lS, lR;
  lTexture->GetDefaultT(lT);
  lTexture->GetDefaultS(lS);
  lTexture->GetDefaultR(lR);
  EXPECT_NEAR(lS.x, 2.0, 1e-12);
  EXPECT_NEAR(lS.y, 3.0, 1e-12);
  // (The texture keeps its placement in single precision.)
  EXPECT_NEAR(lR.z, 0.3 * 180.0 / M_PI, 1e-5);
  EXPECT_NEAR(lT.x, 0.1 + 3.0 * std::sin(0.3), 1e-6);
  EXPECT_NEAR(lT.y, 1.0 - 0.2 - 3.0 * std::cos(0.3), 1e-6);
  // The morph target from its sparse values, with its name and weight.
  ASSERT_EQ(lMesh->GetShapeCount(), 1);
  EXPECT_STREQ(lMesh->GetShapeName(0), "Bulge");
  EXPECT_NEAR(lMesh->GetShapeChannelDefaultValue(0), 50.0, 1e-4);
  for (int i = 0; i < 4; ++i) {
    const KgeTVector p = lMesh->GetControlPoints()[i];
    const KgeTVector q = lMesh->GetShape(0)->GetControlPoints()[i];
    const bool lSecond = p.x == 1 && p.y == 0, lFourth = p.x == 1 && p.y == 1;
    EXPECT_NEAR(q.z - p.z, lSecond ? 0.25 : lFourth ? -0.5 : 0.0, 1e-7) << i;
    EXPECT_NEAR(q.x - p.x, lFourth ? 0.125 : 0.0, 1e-7) << i;
  }
  // The skin: a cluster per joint, bound where the joint stands, with the
  // weights of its points.
  const auto lWeights = WeightsOf(*lMesh);
  EXPECT_DOUBLE_EQ(lWeights.at(Rounded({1, 0, 0})).at("Hand joint"), 0.75);
  EXPECT_DOUBLE_EQ(lWeights.at(Rounded({1, 0, 0})).at("Arm joint"), 0.25);
  EXPECT_DOUBLE_EQ(lWeights.at(Rounded({0, 1, 0})).at("Arm joint"), 1.0);
  KFbxSkin* lSkin = dynamic_cast<KFbxSkin*>(lMesh->GetDeformer(0));
  ASSERT_NE(lSkin, nullptr);
  ASSERT_EQ(lSkin->GetClusterCount(), 2);
  for (int c = 0; c < 2; ++c) {
    KgeMatrix lLink;
    lSkin->GetCluster(c)->GetTransformLinkMatrix(lLink);
    EXPECT_LT(RelativeError(Mat4::FromKge(lLink), Mat4::FromKge(lSkin->GetCluster(c)->GetLink()->GetGlobalMatrix())), 1e-6);
  }
  // The camera and the light, on nodes turned to glTF's -Z.
  KFbxNode* lLens = NodeNamed(*lScene, "Lens camera");
  ASSERT_NE(lLens, nullptr);
  ASSERT_NE(lLens->GetCamera(), nullptr);
  EXPECT_NEAR(lLens->GetCamera()->GetDefaultFieldOfView(), 0.8 * 180.0 / M_PI, 1e-9);
  EXPECT_NEAR(lLens->GetCamera()->GetNearPlane(), 0.1, 1e-12);
  // The toolkit's camera looks along its node's +X: there, glTF's -Z.
  const Mat4 lView = Mat4::FromKge(lLens->GetGlobalMatrixAtTime(KTime()));
  const Mat4 lGltfView = lFile.World(4, -1, 0.0);
  for (int r = 0; r < 3; ++r) EXPECT_NEAR(lView.m[r], -lGltfView.m[8 + r], 1e-9);
  KFbxNode* lBulb = NodeNamed(*lScene, "Bulb light");
  ASSERT_NE(lBulb, nullptr);
  ASSERT_NE(lBulb->GetLight(), nullptr);
  EXPECT_EQ(lBulb->GetLight()->GetLightType(), KFbxLight::ePOINT);
  EXPECT_NEAR(lBulb->GetLight()->GetDefaultIntensity(), 250.0, 1e-9);
  lScene->Destroy();
}

}  // namespace
}  // namespace test
}  // namespace zevude_2006_11_1
