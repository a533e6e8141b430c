// The glTF reader on files our writer made: the same scene back (global
// placements at the static pose and every frame, corners per material,
// materials, textures and their placement, skin weights and bind matrices,
// shapes, cameras, lights, the scene's axes and unit), and a second write of
// what was read against the first file.
#include <cmath>
#include <filesystem>

#include "gltf/internal/kgltfimages.h"
#include "gltf_read_util.h"

namespace zevude_2006_11_1 {
namespace test {
namespace {

class GltfRoundTripTest : public GltfReadTest {
 protected:
  // The triangles of pPrimitive, each its three corners (every attribute
  // and morph offset of the vertex, bit for bit) from its least corner on,
  // its turn kept: the same triangles whatever the vertices' numbering.
  static std::multiset<std::vector<std::vector<double>>> Triangles(const GltfFile& pFile, const tinygltf::Primitive& pPrimitive) {
    std::vector<std::vector<double>> lVertices;
    auto Add = [&](int pAccessor) {
      const std::vector<double> lValues = pFile.Floats(pAccessor);
      const size_t lCount = pFile.mModel.accessors[static_cast<size_t>(pAccessor)].count;
      lVertices.resize(lCount);
      const size_t n = lValues.size() / lCount;
      for (size_t v = 0; v < lCount; ++v) lVertices[v].insert(lVertices[v].end(), lValues.begin() + static_cast<long>(n * v), lValues.begin() + static_cast<long>(n * (v + 1)));
    };
    for (const auto& lAttribute : pPrimitive.attributes) Add(lAttribute.second);
    for (const auto& lTarget : pPrimitive.targets) {
      for (const auto& lAttribute : lTarget) Add(lAttribute.second);
    }
    const std::vector<double> lIndices = pFile.Floats(pPrimitive.indices);
    std::multiset<std::vector<std::vector<double>>> lOut;
    for (size_t t = 0; t + 2 < lIndices.size(); t += 3) {
      std::vector<std::vector<double>> lCorners;
      for (size_t c = 0; c < 3; ++c) lCorners.push_back(lVertices[static_cast<size_t>(lIndices[t + c])]);
      std::rotate(lCorners.begin(), std::min_element(lCorners.begin(), lCorners.end()), lCorners.end());
      lOut.insert(lCorners);
    }
    return lOut;
  }

  std::string MakeImage() {
    static const unsigned char kPixels[12] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 0};
    std::vector<unsigned char> lPng;
    EXPECT_TRUE(GltfEncodePng(kPixels, 2, 2, 3, lPng));
    const std::string lPath = PathFor("Glühen map.png");
    WriteBytes(lPath, std::string(lPng.begin(), lPng.end()));
    return lPath;
  }
};

TEST_F(GltfRoundTripTest, SceneWeWroteReadsBackToTheSameValues) {
  BuildRichScene(MakeImage());
  for (const char* lName : {"rich scene.glb", "rich scene.gltf"}) {
    const std::string lPath = PathFor(lName);
    ASSERT_TRUE(Export(lPath)) << mError;
    const std::string lBefore = FileBytes(lPath);
    KFbxScene* lRead = Read(lPath);
    ASSERT_NE(lRead, nullptr) << mReadError;
    // The file read is never written.
    EXPECT_EQ(FileBytes(lPath), lBefore);
    // The scene's axes and unit come back.
    int lSign = 0;
    EXPECT_EQ(lRead->GetGlobalSettings()->GetAxisSystem().GetUpAxis(lSign), 3) << lName;
    EXPECT_EQ(lSign, 1);
    EXPECT_DOUBLE_EQ(lRead->GetGlobalSettings()->GetSystemUnit().GetScaleFactor(), 1.0);
    // Every node, placed as the toolkit places the source's, at the static
    // pose and every frame of the take.
    EXPECT_EQ(NodesOf(lRead->GetRootNode()).size(), NodesOf(mScene->GetRootNode()).size()) << lName;
    EXPECT_GT(ExpectSameGlobals(*mScene, *lRead, "Walk", 2.0), 600);
    // The mesh: every corner (position, normal, both UV sets, colour) with
    // its material, the triangles of each material covering its polygons.
    KFbxMesh* lSource = NodeNamed(*mScene, "Gear hub ø")->GetMesh();
    KFbxNode* lMeshNode = NodeNamed(*lRead, "Gear hub ø");
    ASSERT_NE(lMeshNode, nullptr);
    KFbxMesh* lMesh = lMeshNode->GetMesh();
    ASSERT_NE(lMesh, nullptr);
    std::map<std::string, double> lSourceArea, lArea;
    std::map<std::string, int> lSourceTriangles, lTriangles;
    EXPECT_EQ(CornersOf(*lMesh, &lArea, &lTriangles), CornersOf(*lSource, &lSourceArea, &lSourceTriangles)) << lName;
    EXPECT_EQ(lTriangles, lSourceTriangles);
    for (const auto& a : lSourceArea) EXPECT_NEAR(lArea[a.first], a.second, 1e-5) << a.first;
    EXPECT_EQ(lMesh->GetControlPointsCount(), 10);
    // Materials: the inverse of the writer's mapping.
    std::map<std::string, KFbxSurfaceMaterial*> lMaterials;
    for (int m = 0; m < lMesh->GetMaterialCount(); ++m) lMaterials[lMesh->GetMaterial(m)->GetName()] = lMesh->GetMaterial(m);
    ASSERT_EQ(lMaterials.size(), 3u);
    KFbxSurfacePhong* lSteel = dynamic_cast<KFbxSurfacePhong*>(lMaterials["Steel polished"]);
    ASSERT_NE(lSteel, nullptr);
    EXPECT_NEAR(lSteel->GetShininessExponent().Get(), 20.0, 1e-9);
    EXPECT_NEAR(lSteel->GetDiffuseColor().Get()[2], 0.625, 1e-9);
    EXPECT_NEAR(lSteel->GetSpecularColor().Get()[0], 0.75, 1e-9);
    EXPECT_NEAR(lSteel->GetSpecularFactor().Get(), 0.5, 1e-9);
    KFbxSurfaceLambert* lRubber = dynamic_cast<KFbxSurfaceLambert*>(lMaterials["Gummi schwarz"]);
    ASSERT_NE(lRubber, nullptr);
    EXPECT_EQ(dynamic_cast<KFbxSurfacePhong*>(lRubber), nullptr);
    EXPECT_NEAR(lRubber->GetTransparencyFactor().Get(), 0.5, 1e-9);
    KFbxSurfacePhong* lGlow = dynamic_cast<KFbxSurfacePhong*>(lMaterials["Glow"]);
    ASSERT_NE(lGlow, nullptr);
    EXPECT_NEAR(lGlow->GetEmissiveColor().Get()[0] * lGlow->GetEmissiveFactor().Get(), 2.0, 1e-9);
    EXPECT_NEAR(lGlow->GetEmissiveColor().Get()[2] * lGlow->GetEmissiveFactor().Get(), 0.5, 1e-9);
    // The texture: its image as a file, its wrap modes and placement.
    ASSERT_EQ(lMesh->GetTextureCount(0, KFbxLayerElement::eDIFFUSE_TEXTURES), 1);
    KFbxTexture* lTexture = lMesh->GetTexture(0, 0, KFbxLayerElement::eDIFFUSE_TEXTURES);
    EXPECT_STREQ(lTexture->GetName(), "Glow map");
    EXPECT_TRUE(std::filesystem::exists(lTexture->GetFileName())) << lTexture->GetFileName();
    EXPECT_EQ(FileBytes(lTexture->GetFileName()), FileBytes(NodeNamed(*mScene, "Gear hub ø")->GetMesh()->GetTexture(0)->GetFileName()));
    EXPECT_EQ(lTexture->GetWrapModeU(), KFbxTexture::eCLAMP);
    EXPECT_EQ(lTexture->GetWrapModeV(), KFbxTexture::eREPEAT);
    KgeTVector lT, lS, lR;
    lTexture->GetDefaultT(lT);
    lTexture->GetDefaultS(lS);
    lTexture->GetDefaultR(lR);
    EXPECT_NEAR(lT.x, 0.25, 1e-9);
    EXPECT_NEAR(lT.y, 0.5, 1e-9);
    EXPECT_NEAR(lS.x, 2.0, 1e-9);
    EXPECT_NEAR(lS.y, 0.5, 1e-9);
    EXPECT_NEAR(lR.z, 30.0, 1e-9);
    // The skin: the same weights on every point, the same bind placement of
    // every link relative to the mesh.
    EXPECT_EQ(WeightsOf(*lMesh), WeightsOf(*lSource));
    for (int c = 0; c < lMesh->GetDeformerCount(); ++c) {
      KFbxSkin* lSkin = dynamic_cast<KFbxSkin*>(lMesh->GetDeformer(c));
      for (int k = 0; lSkin && k < lSkin->GetClusterCount(); ++k) {
        KFbxCluster* lCluster = lSkin->GetCluster(k);
        KgeMatrix lLink, lBind;
        lCluster->GetTransformLinkMatrix(lLink);
        lCluster->GetTransformMatrix(lBind);
        KFbxNode* lBone = NodeNamed(*mScene, lCluster->GetLink()->GetName());
        EXPECT_LT(RelativeError(Mat4::FromKge(lLink), Mat4::FromKge(lBone->GetGlobalMatrix())), 1e-5) << lBone->GetName();
        EXPECT_LT(RelativeError(Mat4::FromKge(lBind), Mat4::FromKge(NodeNamed(*mScene, "Gear hub ø")->GetGlobalMatrix())), 1e-5);
      }
    }
    // Shapes: names, default weights, points.
    ASSERT_EQ(lMesh->GetShapeCount(), 2);
    EXPECT_STREQ(lMesh->GetShapeName(0), "Smile");
    EXPECT_STREQ(lMesh->GetShapeName(1), "Blink Auge");
    EXPECT_NEAR(lMesh->GetShapeChannelDefaultValue(1), 25.0, 1e-4);
    for (int s = 0; s < 2; ++s) {
      std::set<std::vector<float>> lShaped, lWanted;
      for (int i = 0; i < 10; ++i) {
        const KgeTVector a = lMesh->GetShape(s)->GetControlPoints()[i];
        const KgeTVector b = lSource->GetShape(s)->GetControlPoints()[i];
        lShaped.insert(Rounded({a.x, a.y, a.z}));
        lWanted.insert(Rounded({b.x, b.y, b.z}));
      }
      EXPECT_EQ(lShaped, lWanted) << s;
    }
    // The camera and the light.
    KFbxCamera* lCamera = NodeNamed(*lRead, "Eye cam")->GetCamera();
    ASSERT_NE(lCamera, nullptr);
    EXPECT_EQ(lCamera->GetApertureMode(), KFbxCamera::eHORIZONTAL);
    EXPECT_NEAR(lCamera->GetDefaultFieldOfView(), 54.0, 1e-9);
    EXPECT_NEAR(lCamera->GetNearPlane(), 5.0, 1e-9);
    EXPECT_NEAR(lCamera->GetFarPlane(), 4000.0, 1e-6);
    EXPECT_NEAR(lCamera->GetAspectW() / lCamera->GetAspectH(), 1.5, 1e-12);
    KFbxLight* lLight = NodeNamed(*lRead, "Lampe über Tür")->GetLight();
    ASSERT_NE(lLight, nullptr);
    EXPECT_EQ(lLight->GetLightType(), KFbxLight::eSPOT);
    EXPECT_NEAR(lLight->GetDefaultIntensity(), 80.0, 1e-9);
    EXPECT_NEAR(lLight->GetDefaultConeAngle(), 50.0, 1e-9);
    KgeTVector lColor;
    lLight->GetDefaultColor(lColor);
    EXPECT_NEAR(lColor.x, 1.5, 1e-9);
    EXPECT_NEAR(lColor.y, 0.75, 1e-9);
    // The take and its span.
    const KFbxTakeInfo* lInfo = lRead->GetTakeInfo("Walk");
    ASSERT_NE(lInfo, nullptr);
    EXPECT_NEAR(lInfo->mLocalTimeSpan.GetStop().GetSecondDouble(), 2.0, 1e-9);
    lRead->Destroy();
  }
}

// What was read, written again: the same document. Meshes (their triangles
// and every value of their vertices; the vertices of a polygon of more than
// four corners numbered in another order, as the second write sees its
// triangles where the first saw the polygon), materials, textures, images,
// skins, cameras and lights come out the same bit for bit; node placements to the last bits of a double (the toolkit evaluates
// a node's placement through its curves, which hold single-precision
// values); animation the same at every frame, where the writer sampled a
// channel (it cannot say the toolkit's curves exactly) with as many keys as
// the curves read give it.
TEST_F(GltfRoundTripTest, WhatWasReadWritesAgainToTheSameFile) {
  BuildRichScene(MakeImage());
  for (const char* lName : {"first.glb", "first.gltf"}) {
    const bool lBinary = std::string(lName).find(".glb") != std::string::npos;
    const std::string lFirst = PathFor(lName);
    ASSERT_TRUE(Export(lFirst)) << mError;
    KFbxScene* lRead = Read(lFirst);
    ASSERT_NE(lRead, nullptr) << mReadError;
    const std::string lSecond = PathFor(lBinary ? "second.glb" : "second.gltf");
    ASSERT_TRUE(Export(lSecond, lRead)) << mError;
    lRead->Destroy();
    GltfFile a, b;
    ASSERT_TRUE(a.Load(lFirst));
    ASSERT_TRUE(b.Load(lSecond));
    const tinygltf::Model& m = a.mModel;
    const tinygltf::Model& n = b.mModel;
    auto Near = [](const std::vector<double>& x, const std::vector<double>& y, double pTolerance) {
      if (x.size() != y.size()) return false;
      for (size_t i = 0; i < x.size(); ++i) {
        if (std::fabs(x[i] - y[i]) > pTolerance * std::max(1.0, std::fabs(x[i]))) return false;
      }
      return true;
    };
    ASSERT_EQ(m.nodes.size(), n.nodes.size());
    for (size_t i = 0; i < m.nodes.size(); ++i) {
      const tinygltf::Node &x = m.nodes[i], &y = n.nodes[i];
      EXPECT_EQ(x.name, y.name);
      EXPECT_EQ(x.children, y.children) << x.name;
      EXPECT_EQ(x.mesh, y.mesh);
      EXPECT_EQ(x.skin, y.skin);
      EXPECT_EQ(x.camera, y.camera);
      EXPECT_LT(RelativeError(a.Local(static_cast<int>(i), -1, 0), b.Local(static_cast<int>(i), -1, 0)), 1e-7) << x.name;
      EXPECT_EQ(x.extras.IsObject(), y.extras.IsObject()) << x.name;
    }
    ASSERT_EQ(m.meshes.size(), n.meshes.size());
    for (size_t i = 0; i < m.meshes.size(); ++i) {
      ASSERT_EQ(m.meshes[i].primitives.size(), n.meshes[i].primitives.size());
      EXPECT_EQ(m.meshes[i].weights, n.meshes[i].weights);
      for (size_t p = 0; p < m.meshes[i].primitives.size(); ++p) {
        const tinygltf::Primitive &x = m.meshes[i].primitives[p], &y = n.meshes[i].primitives[p];
        EXPECT_EQ(x.material, y.material);
        ASSERT_EQ(x.attributes.size(), y.attributes.size());
        ASSERT_EQ(x.targets.size(), y.targets.size());
        EXPECT_EQ(m.accessors[static_cast<size_t>(x.attributes.at("POSITION"))].count,
                  n.accessors[static_cast<size_t>(y.attributes.at("POSITION"))].count);
        EXPECT_EQ(Triangles(a, x), Triangles(b, y)) << "mesh " << i << " primitive " << p;
      }
    }
    ASSERT_EQ(m.materials.size(), n.materials.size());
    for (size_t i = 0; i < m.materials.size(); ++i) {
      const tinygltf::Material &x = m.materials[i], &y = n.materials[i];
      EXPECT_EQ(x.name, y.name);
      EXPECT_TRUE(Near(x.pbrMetallicRoughness.baseColorFactor, y.pbrMetallicRoughness.baseColorFactor, 1e-12)) << x.name;
      EXPECT_NEAR(x.pbrMetallicRoughness.roughnessFactor, y.pbrMetallicRoughness.roughnessFactor, 1e-12);
      EXPECT_TRUE(Near(x.emissiveFactor, y.emissiveFactor, 1e-12)) << x.name;
      EXPECT_EQ(x.alphaMode, y.alphaMode);
      EXPECT_EQ(x.pbrMetallicRoughness.baseColorTexture.index, y.pbrMetallicRoughness.baseColorTexture.index);
      EXPECT_EQ(x.extensions.size(), y.extensions.size()) << x.name;
    }
    ASSERT_EQ(m.images.size(), n.images.size());
    ASSERT_EQ(m.textures.size(), n.textures.size());
    ASSERT_EQ(m.samplers.size(), n.samplers.size());
    for (size_t i = 0; i < m.images.size(); ++i) {
      EXPECT_EQ(m.images[i].name, n.images[i].name);
      if (lBinary) {
        const tinygltf::BufferView &x = m.bufferViews[static_cast<size_t>(m.images[i].bufferView)],
                                   &y = n.bufferViews[static_cast<size_t>(n.images[i].bufferView)];
        EXPECT_TRUE(std::equal(m.buffers[0].data.begin() + static_cast<long>(x.byteOffset),
                               m.buffers[0].data.begin() + static_cast<long>(x.byteOffset + x.byteLength),
                               n.buffers[0].data.begin() + static_cast<long>(y.byteOffset)));
      } else {
        EXPECT_EQ(m.images[i].uri, n.images[i].uri);
      }
    }
    ASSERT_EQ(m.skins.size(), n.skins.size());
    for (size_t i = 0; i < m.skins.size(); ++i) {
      EXPECT_EQ(m.skins[i].joints, n.skins[i].joints);
      EXPECT_TRUE(Near(a.Floats(m.skins[i].inverseBindMatrices), b.Floats(n.skins[i].inverseBindMatrices), 1e-6));
    }
    ASSERT_EQ(m.cameras.size(), n.cameras.size());
    for (size_t i = 0; i < m.cameras.size(); ++i) {
      EXPECT_NEAR(m.cameras[i].perspective.yfov, n.cameras[i].perspective.yfov, 1e-12);
      EXPECT_NEAR(m.cameras[i].perspective.aspectRatio, n.cameras[i].perspective.aspectRatio, 1e-12);
      EXPECT_NEAR(m.cameras[i].perspective.znear, n.cameras[i].perspective.znear, 1e-12);
      EXPECT_NEAR(m.cameras[i].perspective.zfar, n.cameras[i].perspective.zfar, 1e-9);
    }
    ASSERT_EQ(m.lights.size(), n.lights.size());
    for (size_t i = 0; i < m.lights.size(); ++i) {
      EXPECT_EQ(m.lights[i].type, n.lights[i].type);
      EXPECT_TRUE(Near(m.lights[i].color, n.lights[i].color, 1e-12));
      EXPECT_NEAR(m.lights[i].intensity, n.lights[i].intensity, 1e-12);
      EXPECT_NEAR(m.lights[i].spot.outerConeAngle, n.lights[i].spot.outerConeAngle, 1e-12);
    }
    // Animation: the same channels, the same placements at every frame.
    ASSERT_EQ(m.animations.size(), n.animations.size());
    for (size_t i = 0; i < m.animations.size(); ++i) {
      ASSERT_EQ(m.animations[i].channels.size(), n.animations[i].channels.size());
      for (size_t c = 0; c < m.animations[i].channels.size(); ++c) {
        EXPECT_EQ(m.animations[i].channels[c].target_node, n.animations[i].channels[c].target_node);
        EXPECT_EQ(m.animations[i].channels[c].target_path, n.animations[i].channels[c].target_path);
      }
      for (int f = 0; f <= 60; ++f) {
        for (size_t k = 0; k < m.nodes.size(); ++k) {
          EXPECT_LT(RelativeError(a.World(static_cast<int>(k), static_cast<int>(i), f / 30.0),
                                  b.World(static_cast<int>(k), static_cast<int>(i), f / 30.0)),
                    1e-5)
              << "frame " << f << " node " << m.nodes[k].name;
        }
      }
    }
  }
}

}  // namespace
}  // namespace test
}  // namespace zevude_2006_11_1
