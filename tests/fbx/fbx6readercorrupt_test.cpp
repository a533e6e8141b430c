// Damaged FBX 6 files through the registry's probe and the reader: every
// prefix and seeded byte flips give an error or a sound scene, never a
// crash, and leave the file alone.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>

#include "../animation/curvenodetesthelpers.h"
#include "animation/curvenodes/kfbxtakenode.h"
#include "animation/curvenodes/kfcurvenode.h"
#include "animation/curves/kfcurve.h"
#include "core/model/kzevudemanager.h"
#include "fbx/fields/ifbxobject.h"
#include "fbx/reader6/kfbxreaderfbx6.h"
#include "io/plugins/kfbximporter.h"
#include "io/options/kfbxstreamoptionsfbx.h"
#include "fbx6readertesthelpers.h"
#include "core/model/kfbxlayerelement.h"
#include "geometry/layers/kfbxlayer.h"
#include "geometry/mesh/kfbxmesh.h"
#include "scene/document/kfbxglobalcamerasettings.h"
#include "scene/document/kfbxgloballightsettings.h"
#include "scene/document/kfbxscene.h"
#include "scene/document/kfbxtakeinfo.h"
#include "scene/nodes/kfbxnode.h"

namespace zevude_2006_11_1 {
namespace testing_fbx {
namespace {

class Fbx6Corrupt : public Fbx6ReaderTest, public ::testing::WithParamInterface<bool> {
 public:
  KZevUdeManager& Manager() { return *mManager; }
  KFbxScene& Scene() { return *mScene; }

  // Imports pBytes from a file; a scene that comes back holds meshes whose
  // polygon vertices all name control points.
  void ImportDamaged(const FileBytes& pBytes) {
    const std::string lPath = PathOf("damaged.fbx");
    WriteFileBytes(lPath, pBytes);
    const FileSnapshot lBefore(lPath);
    if (!Import(lPath)) {
      EXPECT_GE(mErrorId, 0);
    }
    ExpectSoundScene();
    EXPECT_TRUE(lBefore.Unchanged());
  }
  // Every polygon vertex of every mesh under the root names a control point.
  void ExpectSoundScene() {
    KFbxNode* lRoot = mScene->GetRootNode();
    for (int i = 0; lRoot && i < lRoot->GetChildCount(); ++i) {
      KFbxMesh* lMesh = dynamic_cast<KFbxMesh*>(lRoot->GetChild(i)->GetNodeAttribute());
      if (!lMesh) continue;
      for (int p = 0; p < lMesh->GetPolygonCount(); ++p) {
        for (int v = 0; v < lMesh->GetPolygonSize(p); ++v) {
          ASSERT_LT(lMesh->GetPolygonVertex(p, v), lMesh->GetControlPointsCount());
        }
      }
      // Baked material indices name entries of their direct array.
      for (int l = 0; l < lMesh->GetLayerCount(); ++l) {
        KFbxLayerElementMaterial* lMaterials = lMesh->GetLayer(l)->GetMaterials();
        if (!lMaterials || lMaterials->GetReferenceMode() == KFbxLayerElement::eDIRECT) continue;
        for (int k = 0; k < lMaterials->GetIndexArray().GetCount(); ++k) {
          const int lIndex = lMaterials->GetIndexArray().GetAt(k);
          ASSERT_GE(lIndex, -1);
          ASSERT_LT(lIndex, lMaterials->GetDirectArray().GetCount());
        }
      }
    }
  }
};

std::vector<TField> SweepScene() {
  return TriangleScene(
      {Block("LayerElementUV", {I(0)},
             {Field("MappingInformationType", {S("ByPolygonVertex")}),
              Field("ReferenceInformationType", {S("IndexToDirect")}),
              Field("UV", {D(0), D(0), D(1), D(1)}), Field("UVIndex", {I(0), I(1), I(1)})}),
       Block("Layer", {I(0)},
             {Block("LayerElement", {},
                    {Field("Type", {S("LayerElementUV")}), Field("TypedIndex", {I(0)})})})},
      {Block("Material", {S("Material::M"), S("")},
             {Block("Properties60", {},
                    {Field("Property", {S("Opacity"), S("double"), S(""), D(0.5)})})})},
      {Field("Connect", {S("OO"), S("Material::M"), S("Model::Tri")})}, {"Material"});
}

TEST_P(Fbx6Corrupt, EveryPrefixAndSeededFlips) {
  const std::string lPath = PathOf("sweep.fbx");
  WriteFbxFile(lPath, GetParam(), SweepScene());
  const FileBytes lWhole = ReadFileBytes(lPath);
  ASSERT_TRUE(Import(lPath)) << mErrorText;
  // Every prefix through the header, then about a hundred spread over the
  // rest, to keep the test fast under the sanitizers.
  SweepPrefixesAndFlips(lWhole, 100, 27, 80,
                        [this](const FileBytes& pBytes) { ImportDamaged(pBytes); });
}

// A mesh of pPoints control points and a strip of triangles over them:
// a file of several hundred kilobytes, which the reader maps rather than
// copies.
std::vector<TField> StripScene(int pPoints) {
  std::vector<TValue> lPoints;
  std::vector<TValue> lIndices;
  for (int i = 0; i < pPoints; ++i) {
    lPoints.insert(lPoints.end(), {D(i % 100), D(i / 100 + 0.25), D(i & 3)});
  }
  for (int i = 0; i + 2 < pPoints; ++i) lIndices.insert(lIndices.end(), {I(i), I(i + 1), I(-(i + 2) - 1)});
  return {Block("Definitions", {}, {Field("ObjectType", {S("Model")})}),
          Block("Objects", {},
                {Block("Model", {S("Model::Strip"), S("Mesh")},
                       {Field("Vertices", lPoints), Field("PolygonVertexIndex", lIndices)})}),
          Block("Connections", {}, {Field("Connect", {S("OO"), S("Model::Strip"), S("Model::Scene")})})};
}

TEST_P(Fbx6Corrupt, LargeFilePrefixesAndSeededFlips) {
  const int kPoints = 12000;
  const std::string lPath = PathOf("strip.fbx");
  WriteFbxFile(lPath, GetParam(), StripScene(kPoints));
  const FileBytes lWhole = ReadFileBytes(lPath);
  ASSERT_GT(lWhole.size(), size_t(300) << 10);
  const FileSnapshot lBefore(lPath);
  ASSERT_TRUE(Import(lPath)) << mErrorText;
  EXPECT_TRUE(lBefore.Unchanged());
  KFbxMesh* lMesh = MeshOf("Strip");
  ASSERT_NE(lMesh, nullptr);
  ASSERT_EQ(lMesh->GetControlPointsCount(), kPoints);
  EXPECT_EQ(lMesh->GetPolygonCount(), kPoints - 2);
  const KgeTVector& lLast = lMesh->GetControlPoints()[kPoints - 1];
  EXPECT_EQ(lLast.x, (kPoints - 1) % 100);
  EXPECT_EQ(lLast.y, (kPoints - 1) / 100 + 0.25);
  EXPECT_EQ(lLast.z, (kPoints - 1) & 3);
  // A few dozen prefixes past the header and flips, to keep the test fast
  // under the sanitizers.
  SweepPrefixesAndFlips(lWhole, 24, 53, 16, [this](const FileBytes& pBytes) { ImportDamaged(pBytes); });
}

// Reads pBytes (pSize of them) from an allocation of exactly that size,
// through the reader on a field file opened in memory: an error with a text
// or a sound scene. True when the read succeeded.
bool ReadFromMemory(Fbx6Corrupt& pTest, const uint8_t* pBytes, size_t pSize,
                    KFbxImporter& pImporter, KFbxStreamOptionsFbxReader& pOptions) {
  std::unique_ptr<uint8_t[]> lBytes(new uint8_t[pSize == 0 ? 1 : pSize]);
  std::copy(pBytes, pBytes + pSize, lBytes.get());
  IFbxObject* lFile = IFbxObject::Create();
  if (!lFile) {
    ADD_FAILURE() << "no field file";
    return false;
  }
  lFile->GetBaseFile()->OpenMemory(lBytes.get(), pSize, false);
  lFile->SetOpenMode(0);
  bool lRead = false;
  if (lFile->ProjectOpenFile(false, false, false, nullptr)) {
    KFbxReaderFbx6 lReader(pTest.Manager(), pImporter);
    lRead = lReader.ReadFromFile(pTest.Scene(), &pOptions, lFile);
    if (lRead) {
      pTest.ExpectSoundScene();
    } else {
      EXPECT_GE(lReader.GetLastErrorID(), 0);
      EXPECT_STRNE(lReader.GetLastErrorString(), "");
    }
  }
  lFile->ProjectClose();
  lFile->Destroy();
  EXPECT_TRUE(pSize == 0 || std::equal(pBytes, pBytes + pSize, lBytes.get())) << "bytes changed";
  return lRead;
}

// Every prefix of a small scene, each copied into an allocation of exactly
// its size and read from memory: an error with a text or a scene whose
// polygons name existing points.
TEST_P(Fbx6Corrupt, EveryPrefixFromMemory) {
  const std::string lPath = PathOf("small.fbx");
  WriteFbxFile(lPath, GetParam(),
               TriangleScene({Block("LayerElementMaterial", {I(0)},
                                    {Field("MappingInformationType", {S("AllSame")}),
                                     Field("ReferenceInformationType", {S("IndexToDirect")}),
                                     Field("Materials", {I(0)})}),
                              Block("Layer", {I(0)},
                                    {Block("LayerElement", {},
                                           {Field("Type", {S("LayerElementMaterial")}),
                                            Field("TypedIndex", {I(0)})})})},
                             {Block("Material", {S("Material::M"), S("")}, {})},
                             {Field("Connect", {S("OO"), S("Material::M"), S("Model::Tri")})},
                             {"Material"}));
  const FileBytes lWhole = ReadFileBytes(lPath);
  KFbxImporter* lImporter = KFbxImporter::Create(mManager, "");
  ASSERT_NE(lImporter, nullptr);
  KFbxStreamOptionsFbxReader* lOptions = KFbxStreamOptionsFbxReader::Create(mManager, "");
  ASSERT_NE(lOptions, nullptr);
  int lRead = 0;
  for (size_t lSize = 0; lSize <= lWhole.size(); ++lSize) {
    SCOPED_TRACE(lSize);
    if (ReadFromMemory(*this, lWhole.data(), lSize, *lImporter, *lOptions)) ++lRead;
    if (::testing::Test::HasFatalFailure()) break;
  }
  // The whole file reads.
  EXPECT_GE(lRead, 1);
  ASSERT_NE(MeshOf("Tri"), nullptr);
  EXPECT_EQ(MeshOf("Tri")->GetPolygonCount(), 1);
  lOptions->Destroy();
  lImporter->Destroy();
}

// Seeded byte flips over a scene of every attribute kind, a skin, objects
// without reader, property connections, relations and a switcher block.
TEST_P(Fbx6Corrupt, SeededFlipsOfAllObjectKinds) {
  const std::vector<TField> lObjects = {
      Block("Model", {S("Model::Null"), S("Null")}, {Block("Properties", {}, {Field("Size", {D(2)})})}),
      Block("Model", {S("Model::Marker"), S("IKEffector")},
            {Block("Channel", {S("Color")}, {Block("Channel", {S("X")}, {Field("Default", {D(1)})})})}),
      Block("Model", {S("Model::Bone"), S("LimbNode")}, {Field("Size", {D(0.5)})}),
      Block("Model", {S("Model::Lamp"), S("Light")},
            {Field("LightTypeVersion", {I(202)}), Field("Color", {D(1), D(1), D(1)})}),
      Block("Model", {S("Model::Producer Top"), S("Camera")}, {Field("Up", {D(0), D(1), D(0)})}),
      Block("Model", {S("Model::Camera Switcher"), S("")},
            {Field("CameraId", {I(1)}), Field("CameraIndexName", {S("Model::Producer Top")})}),
      Block("Model", {S("Model::Other Switcher"), S("CameraSwitcher")}, {}),
      Block("Deformer", {S("Deformer::Skin"), S("Skin")}, {Field("Link_DeformAcuracy", {D(5)})}),
      Block("Gadget", {S("Gadget::G"), S("Widget")},
            {Block("Properties60", {},
                   {Field("Property", {S("Weight"), S("double"), S("AU"), D(1), D(0), D(2)}),
                    Field("Property", {S("Mode"), S("enum"), S("U"), I(1), S("a~b")})})}),
  };
  const std::vector<TField> lConnections = {
      Field("Connect", {S("OO"), S("Model::Lamp"), S("Model::Tri")}),
      Field("Connect", {S("OO"), S("Deformer::Skin"), S("Model::Tri")}),
      Field("Connect", {S("PO"), S("Gadget::G"), S("Weight"), S("Model::Null")}),
      Field("Connect", {S("OP"), S("Model::Null"), S("Gadget::G"), S("Weight")}),
  };
  std::vector<TField> lTree =
      TriangleScene({}, lObjects, lConnections, {"Deformer", "Gadget"});
  lTree.push_back(Block("Relations", {}, {Block("Constraint", {S("Gadget::G")}, {})}));
  lTree.push_back(Block("Switcher", {}, {Field("CameraId", {I(2)})}));
  const std::string lPath = PathOf("kinds.fbx");
  WriteFbxFile(lPath, GetParam(), lTree);
  const FileBytes lWhole = ReadFileBytes(lPath);
  KFbxImporter* lImporter = KFbxImporter::Create(mManager, "");
  ASSERT_NE(lImporter, nullptr);
  KFbxStreamOptionsFbxReader* lOptions = KFbxStreamOptionsFbxReader::Create(mManager, "");
  ASSERT_NE(lOptions, nullptr);
  EXPECT_TRUE(ReadFromMemory(*this, lWhole.data(), lWhole.size(), *lImporter, *lOptions));
  std::mt19937 lRandom(61);
  for (int lRound = 0; lRound < 100; ++lRound) {
    SCOPED_TRACE(lRound);
    FileBytes lBytes = lWhole;
    for (int k = 0; k < 2; ++k) lBytes[lRandom() % lBytes.size()] = static_cast<uint8_t>(lRandom());
    ReadFromMemory(*this, lBytes.data(), lBytes.size(), *lImporter, *lOptions);
    if (::testing::Test::HasFatalFailure()) break;
  }
  lOptions->Destroy();
  lImporter->Destroy();
}

// The fields pNode's FbxStore writes, read back as a tree.
std::vector<TField> StoredCurveNode(KFCurveNode& pNode) {
  MemoryWriter lWriter(true);
  pNode.FbxStore(&lWriter.File());
  MemoryReader lReader(lWriter.Finish());
  return lReader.Opened() ? ReadTree(lReader.File()) : std::vector<TField>{};
}

// The triangle scene with a take "T" holding a time warp and the triangle's
// visibility keys, and a "Version5" block with every settings section.
std::vector<TField> TakesAndSettingsScene() {
  struct NodeDeleter {
    void operator()(KFCurveNode* pNode) const { DeleteCurveObject(pNode); }
  };
  std::unique_ptr<KFCurveNode, NodeDeleter> lWarp(testing_curves::Leaf("Warp"));
  testing_curves::Keys(lWarp->GetKFCurve(), {{0.0, 0.0f}, {1.0, 2.0f}});
  std::unique_ptr<KFCurveNode, NodeDeleter> lShown(testing_curves::Leaf("Visibility", 1.0f));
  testing_curves::Keys(lShown->GetKFCurve(), {{0.0, 1.0f}, {0.5, 0.0f}});
  const long long lSecond = Seconds(1.0).Get();
  std::vector<TField> lModel = {Field("Version", {D(1.1)})};
  for (TField& lField : StoredCurveNode(*lShown)) lModel.push_back(std::move(lField));
  std::vector<TField> lTree = TriangleScene();
  lTree.push_back(Block(
      "Takes", {},
      {Field("Current", {S("T")}),
       Block("Take", {S("T")},
             {Field("LocalTime", {L(0), L(lSecond)}), Field("ReferenceTime", {L(0), L(lSecond)}),
              Block("TimeWarps", {},
                    {Field("Version", {I(100)}), Block("TW", {I(1)}, StoredCurveNode(*lWarp))}),
              Block("Model", {S("Model::Tri")}, lModel)})}));
  lTree.push_back(Block(
      "Version5", {},
      {Block("AmbientRenderSettings", {},
             {Field("Version", {I(101)}), Field("AmbientLightColor", {D(0.1), D(0.2), D(0.3), D(1)})}),
       Block("FogOptions", {},
             {Field("FlogEnable", {I(1)}), Field("FogMode", {I(0)}), Field("FogDensity", {D(0.5)}),
              Field("FogStart", {D(1)}), Field("FogEnd", {D(9)}),
              Field("FogColor", {D(1), D(1), D(1), D(1)})}),
       Block("ShadowPlanes", {},
             {Field("Version", {I(108)}), Field("Count", {I(1)}),
              Field("Plane", {D(0), D(1), D(0), D(0), D(1), D(0), I(1)}),
              Field("UseShadow", {I(1)}), Field("ShadowIntensity", {D(50)})}),
       Block("Settings", {},
             {Field("FrameRate", {S("30")}), Field("TimeFormat", {I(1)}),
              Field("SnapOnFrames", {I(0)}), Field("ReferenceTimeIndex", {I(-1)}),
              Field("TimeLineStartTime", {L(0)}), Field("TimeLineStopTime", {L(lSecond)})}),
       Block("RendererSetting", {},
             {Field("DefaultCamera", {S("Producer Top")}), Field("DefaultViewingMode", {I(1)})})}));
  return lTree;
}

// Every prefix of the takes (with a time warp) and of every "Version5"
// section of a file, each from an allocation of exactly its size, then
// seeded byte flips: an error with a text or a sound scene, and the bytes
// untouched.
TEST_P(Fbx6Corrupt, EveryPrefixOfTakesTimeWarpsAndSettings) {
  const std::string lPath = PathOf("takes.fbx");
  WriteFbxFile(lPath, GetParam(), TakesAndSettingsScene());
  const FileBytes lWhole = ReadFileBytes(lPath);
  KFbxImporter* lImporter = KFbxImporter::Create(mManager, "");
  ASSERT_NE(lImporter, nullptr);
  KFbxStreamOptionsFbxReader* lOptions = KFbxStreamOptionsFbxReader::Create(mManager, "");
  ASSERT_NE(lOptions, nullptr);
  KFbxTakeInfo lTake;
  lTake.mName = "T";
  lTake.mImportName = "T";
  ASSERT_TRUE(lOptions->AddTakeInfo(lTake));

  // The whole file: the take with its keys and the settings.
  ASSERT_TRUE(ReadFromMemory(*this, lWhole.data(), lWhole.size(), *lImporter, *lOptions));
  ASSERT_NE(mScene->GetTakeInfo(KString("T")), nullptr);
  KFbxNode* lTri = Child("Tri");
  ASSERT_NE(lTri, nullptr);
  ASSERT_TRUE(lTri->SetCurrentTakeNode("T"));
  ASSERT_NE(lTri->GetCurrentTakeNode()->GetVisibility(), nullptr);
  EXPECT_EQ(lTri->GetCurrentTakeNode()->GetVisibility()->KeyGetCount(), 2);
  EXPECT_EQ(mScene->GetGlobalLightSettings().GetShadowPlaneCount(), 1);
  EXPECT_STREQ(mScene->GetGlobalCameraSettings().GetDefaultCamera(), "Producer Top");

  // The triangle before "Takes" has its own sweep: some sixty prefixes
  // there, then every prefix from "Takes" on.
  const std::string lText = BytesText(lWhole);
  const size_t lTakes = lText.find("Takes");
  ASSERT_NE(lTakes, std::string::npos);
  const size_t lStep = lTakes / 60 + 1;
  for (size_t lSize = 0; lSize < lWhole.size(); lSize += lSize < lTakes ? lStep : 1) {
    SCOPED_TRACE(lSize);
    ReadFromMemory(*this, lWhole.data(), lSize, *lImporter, *lOptions);
    if (::testing::Test::HasFatalFailure()) break;
  }
  std::mt19937 lRandom(29);
  for (int lRound = 0; lRound < 60; ++lRound) {
    SCOPED_TRACE(lRound);
    FileBytes lBytes = lWhole;
    for (int k = 0; k < 3; ++k) lBytes[lRandom() % lBytes.size()] = static_cast<uint8_t>(lRandom());
    ReadFromMemory(*this, lBytes.data(), lBytes.size(), *lImporter, *lOptions);
    if (::testing::Test::HasFatalFailure()) break;
  }
  lOptions->Destroy();
  lImporter->Destroy();
}

INSTANTIATE_TEST_SUITE_P(BinaryAndAscii, Fbx6Corrupt, ::testing::Bool());

}  // namespace
}  // namespace testing_fbx
}  // namespace zevude_2006_11_1
