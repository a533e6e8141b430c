// What a caller of the importer and the exporter meets, whatever the format:
// every reader's and writer's reports are in GetMessage() (and, for the
// formats that report to it, in the user notification too); the built-in
// writers keep the indices their names give; an import into a scene that
// already holds objects adds to it or clears it as the importer's header
// says; a take read back from a file becomes current.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "animation/curvenodes/kfbxtakenode.h"
#include "animation/curves/kfcurve.h"
#include "animation/curves/kfcurvekey.h"
#include "core/model/kfbxproperty.h"
#include "core/model/kfbxusernotification.h"
#include "geometry/mesh/kfbxmesh.h"
#include "geometry/nurbs/kfbxnurb.h"
#include "io/plugins/kfbxexporter.h"
#include "io/plugins/kfbximporter.h"
#include "io/plugins/kfbxioregistry.h"
#include "io/plugins/kfbxunmappedlayers.h"
#include "io_test_util.h"
#include "scene/attributes/kfbxcamera.h"
#include "scene/attributes/kfbxlight.h"
#include "scene/attributes/kfbxmarker.h"
#include "scene/attributes/kfbxnull.h"
#include "scene/document/kfbxscene.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/surface/kfbxsurfacephong.h"
#include "scene/surface/kfbxtexture.h"

namespace zevude_2006_11_1 {
namespace {

// The entry the readers and writers report to, and what reached it.
class Reports : public KFbxUserNotification {
 public:
  Reports() : KFbxUserNotification("", "") {
    AddEntry(6, 0, "Reports", "Errors and warnings of the readers and writers");
  }
  std::string Text() {
    std::string lText;
    Entry* lEntry = GetEntry(6);
    for (int i = 0; lEntry && i < lEntry->mDetails.GetCount(); ++i) {
      lText += lEntry->mDetails.GetAt(i)->Buffer();
      lText += "\n";
    }
    return lText;
  }
};

class ReadersAndWritersReport : public test::FolderTest {
 protected:
  ReadersAndWritersReport() : FolderTest("zevude_reports_") {}
  void SetUp() override {
    FolderTest::SetUp();
    mReports = new Reports();
    ASSERT_TRUE(mManager->AdoptUserNotification(mReports));
  }

  void WriteText(const std::string& pPath, const std::string& pText) {
    std::ofstream(pPath, std::ios::binary) << pText;
  }

  KFbxNode* AddTriangle(KFbxScene& pScene, const char* pName) {
    KFbxMesh* lMesh = KFbxMesh::Create(mManager, "");
    lMesh->InitControlPoints(3);
    lMesh->GetControlPoints()[1] = KgeTVector(1.0, 0.0, 0.0, 1.0);
    lMesh->GetControlPoints()[2] = KgeTVector(0.0, 1.0, 0.0, 1.0);
    lMesh->BeginPolygon();
    for (int i = 0; i < 3; ++i) lMesh->AddPolygon(i);
    KFbxNode* lNode = KFbxNode::Create(mManager, pName);
    lNode->SetNodeAttribute(lMesh);
    pScene.GetRootNode()->AddChild(lNode);
    return lNode;
  }

  // Writes pScene with writer pFormat to pPath; the exporter's message in
  // pMessage.
  bool Export(KFbxScene& pScene, int pFormat, const std::string& pPath, std::string& pMessage) {
    KFbxExporter* lExporter = KFbxExporter::Create(mManager, "");
    lExporter->SetFileFormat(pFormat);
    const bool lWritten = lExporter->Initialize(pPath.c_str()) && lExporter->Export(pScene);
    pMessage = lExporter->GetMessage().Buffer();
    lExporter->Destroy();
    return lWritten;
  }

  // Reads pPath into pScene with the reader its name gives; the importer's
  // message in pMessage.
  bool Import(KFbxScene& pScene, const std::string& pPath, std::string& pMessage) {
    KFbxImporter* lImporter = KFbxImporter::Create(mManager, "");
    const bool lRead = lImporter->Initialize(pPath.c_str()) && lImporter->Import(pScene);
    pMessage = lImporter->GetMessage().Buffer();
    lImporter->Destroy();
    return lRead;
  }

  Reports* mReports = nullptr;
};

TEST_F(ReadersAndWritersReport, BuiltInWriterNamesAreTheRegistryIndices) {
  const KFbxIOPluginRegistry* lRegistry = GetIOPluginRegistry();
  ASSERT_NE(lRegistry, nullptr);
  const struct {
    int mIndex;
    const char* mDescription;
  } kWriters[] = {{eFbxWriterFbx6Binary, "FBX binary (*.fbx)"},
                  {eFbxWriterFbx6Ascii, "FBX ascii (*.fbx)"},
                  {eFbxWriterFbx6Encrypted, "FBX encrypted (*.fbx)"},
                  {eFbxWriterFbx5Binary, "FBX 5.0 binary (*.fbx)"},
                  {eFbxWriterFbx5Ascii, "FBX 5.0 ascii (*.fbx)"},
                  {eFbxWriterDxf, "Autocad DXF (*.dxf)"},
                  {eFbxWriter3ds, "3D Studio 3DS (*.3ds)"},
                  {eFbxWriterObj, "Alias OBJ (*.obj)"},
                  {eFbxWriterCollada, "Collada DAE (*.dae)"},
                  {eFbxWriterGltf, "glTF 2.0 (*.gltf)"},
                  {eFbxWriterGlb, "glTF 2.0 binary (*.glb)"}};
  for (const auto& lWriter : kWriters) {
    const KFbxIOWriterEntry* lEntry = lRegistry->GetWriterEntry(lWriter.mIndex);
    ASSERT_NE(lEntry, nullptr) << lWriter.mDescription;
    EXPECT_STREQ(lEntry->mDescription, lWriter.mDescription);
  }
  EXPECT_EQ(lRegistry->GetNativeWriterFormat(), eFbxWriterFbx6Binary);
  const char* const kReaderExtensions[] = {"fbx", "dxf", "3ds", "obj", "dae"};
  // glTF registers its writer alone so far.
  for (int lFormat = eFbxFormatFbx; lFormat < eFbxFormatGltf; ++lFormat) {
    EXPECT_EQ(lRegistry->FindReaderByExtension(kReaderExtensions[lFormat]), lFormat);
  }
}

// One scene that each writer has something to say about; every writer's
// lines are in the exporter's message, and the FBX and Collada writers'
// also in the notification, as before.
TEST_F(ReadersAndWritersReport, EveryWriterListsItsReportsInTheMessage) {
  KFbxScene* lScene = KFbxScene::Create(mManager, "");
  AddTriangle(*lScene, "body");
  // A camera (OBJ, DXF) with a property added (FBX 5) and a node property
  // under the name of one of the camera's (FBX 6).
  KFbxNode* lEye = KFbxNode::Create(mManager, "eye");
  KFbxCamera* lCamera = KFbxCamera::Create(mManager, "");
  lEye->SetNodeAttribute(lCamera);
  lScene->GetRootNode()->AddChild(lEye);
  KFbxProperty::CreateOrReuse(lCamera, "Lens Maker", DTString, "", false);
  KFbxProperty::CreateOrReuse(lEye, "FocalLength", DTNumber, "", true);
  // A marker (Collada) and a directional light (3DS).
  KFbxNode* lMark = KFbxNode::Create(mManager, "mark");
  lMark->SetNodeAttribute(KFbxMarker::Create(mManager, ""));
  lScene->GetRootNode()->AddChild(lMark);
  KFbxNode* lSun = KFbxNode::Create(mManager, "sun");
  KFbxLight* lLight = KFbxLight::Create(mManager, "");
  lLight->SetLightType(KFbxLight::eDIRECTIONAL);
  lSun->SetNodeAttribute(lLight);
  lScene->GetRootNode()->AddChild(lSun);

  const struct {
    int mFormat;
    const char* mFile;
    const char* mReport;
    bool mNotified;
  } kCases[] = {
      {eFbxWriterFbx6Binary, "fbx6.fbx", "property \"FocalLength\" of \"eye\" is not written",
       true},
      {eFbxWriterFbx6Ascii, "fbx6ascii.fbx",
       "property \"FocalLength\" of \"eye\" is not written", true},
      {eFbxWriterFbx6Encrypted, "fbx6encrypted.fbx",
       "property \"FocalLength\" of \"eye\" is not written", true},
      {eFbxWriterFbx5Binary, "fbx5.fbx",
       "properties of the Camera \"eye\" are not written: FBX 5 files cannot hold them\n"
       "  \"Lens Maker\"",
       true},
      {eFbxWriterFbx5Ascii, "fbx5ascii.fbx",
       "properties of the Camera \"eye\" are not written", true},
      {eFbxWriterDxf, "scene.dxf", "1 camera not written: DXF holds no cameras", false},
      {eFbxWriter3ds, "scene.3ds", "1 directional light not written: 3DS holds no directional",
       false},
      {eFbxWriterObj, "scene.obj", "1 camera not written: OBJ holds no cameras", false},
      {eFbxWriterCollada, "scene.dae", "Marker not supported by COLLADA", true},
  };
  for (const auto& lCase : kCases) {
    SCOPED_TRACE(lCase.mFile);
    const std::string lBefore = mReports->Text();
    std::string lMessage;
    ASSERT_TRUE(Export(*lScene, lCase.mFormat, PathOf(lCase.mFile), lMessage)) << lMessage;
    EXPECT_NE(lMessage.find(lCase.mReport), std::string::npos) << lMessage;
    const std::string lNotified = mReports->Text().substr(lBefore.size());
    EXPECT_EQ(lNotified.find(lCase.mReport) != std::string::npos, lCase.mNotified) << lNotified;
    // What reached the notification reached the message too, line for line.
    std::istringstream lLines(lNotified);
    for (std::string lLine; std::getline(lLines, lLine);) {
      EXPECT_NE(lMessage.find(lLine), std::string::npos) << lLine;
    }
  }
}

// The record of a 3DS chunk: id, length (header included) and content.
void PutChunk(std::string& pFile, uint16_t pId, const std::string& pContent) {
  const uint32_t lLength = static_cast<uint32_t>(pContent.size() + 6);
  pFile.push_back(static_cast<char>(pId & 0xFF));
  pFile.push_back(static_cast<char>(pId >> 8));
  for (int i = 0; i < 4; ++i) pFile.push_back(static_cast<char>((lLength >> (8 * i)) & 0xFF));
  pFile += pContent;
}
void PutShort(std::string& pText, uint16_t pValue) {
  pText.push_back(static_cast<char>(pValue & 0xFF));
  pText.push_back(static_cast<char>(pValue >> 8));
}
void PutFloat(std::string& pText, float pValue) {
  char lBytes[4];
  std::memcpy(lBytes, &pValue, 4);
  pText.append(lBytes, 4);
}

// A 3DS mesh file as a modeller writes it, with one triangle naming a vertex
// past the vertex count.
std::string ThreeDsWithABadFace() {
  std::string lPoints;
  PutShort(lPoints, 3);
  for (float lValue : {0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 1.f, 0.f}) PutFloat(lPoints, lValue);
  std::string lFaces;
  PutShort(lFaces, 2);
  for (uint16_t lValue : {0, 1, 2, 7, 0, 1, 9, 7}) PutShort(lFaces, lValue);
  std::string lTriangles;
  PutChunk(lTriangles, 0x4110, lPoints);
  PutChunk(lTriangles, 0x4120, lFaces);
  std::string lObject("tri", 4);
  PutChunk(lObject, 0x4100, lTriangles);
  std::string lMeshData;
  PutChunk(lMeshData, 0x3D3E, std::string("\x03\x00\x00\x00", 4));
  PutChunk(lMeshData, 0x4000, lObject);
  std::string lMain;
  PutChunk(lMain, 0x0002, std::string("\x03\x00\x00\x00", 4));
  PutChunk(lMain, 0x3D3D, lMeshData);
  std::string lFile;
  PutChunk(lFile, 0x4D4D, lMain);
  return lFile;
}

// Breaks the end offset of the first record named pName in the binary FBX
// file pPath, so that its block reads as damaged.
bool DamageRecord(const std::string& pPath, const std::string& pName) {
  std::ifstream lIn(pPath, std::ios::binary);
  std::string lBytes((std::istreambuf_iterator<char>(lIn)), std::istreambuf_iterator<char>());
  const std::string lKey = std::string(1, static_cast<char>(pName.size())) + pName;
  const size_t lAt = lBytes.find(lKey);
  if (lAt == std::string::npos || lAt < 12) return false;
  lBytes[lAt - 12] = 1;
  for (int i = 1; i < 4; ++i) lBytes[lAt - 12 + static_cast<size_t>(i)] = 0;
  std::ofstream(pPath, std::ios::binary | std::ios::trunc) << lBytes;
  return true;
}

// A file each reader has something to say about; every reader's lines are in
// the importer's message, and the Collada reader's also in the
// notification, as before.
TEST_F(ReadersAndWritersReport, EveryReaderListsItsReportsInTheMessage) {
  // The FBX readers report the damaged blocks of a file they read.
  KFbxScene* lSource = KFbxScene::Create(mManager, "");
  AddTriangle(*lSource, "body");
  std::string lMessage;
  ASSERT_TRUE(Export(*lSource, eFbxWriterFbx6Binary, PathOf("fbx6.fbx"), lMessage));
  ASSERT_TRUE(DamageRecord(PathOf("fbx6.fbx"), "Vertices"));
  ASSERT_TRUE(Export(*lSource, eFbxWriterFbx5Binary, PathOf("fbx5.fbx"), lMessage));
  ASSERT_TRUE(DamageRecord(PathOf("fbx5.fbx"), "Vertices"));
  WriteText(PathOf("scene.obj"), "v 0 0 0\nv 1 0 0\nv 0 1 0\nshadow_obj shadow.obj\nf 1 2 3\n");
  WriteText(PathOf("scene.dxf"),
            "  0\nSECTION\n  2\nENTITIES\n"
            "  0\nLINE\n  8\nWALLS\n 10\n0.0\n 20\n0.0\n 30\n0.0\n 11\n5.0\n 21\n0.0\n 31\n0.0\n"
            "  0\nENDSEC\n  0\nEOF\n");
  WriteText(PathOf("scene.3ds"), ThreeDsWithABadFace());
  WriteText(PathOf("scene.dae"),
            "<?xml version=\"1.0\"?>\n<COLLADA version=\"1.4.1\"><asset><up_axis>Y_UP</up_axis>"
            "</asset><library_visual_scenes><visual_scene id=\"s\"><node id=\"a\">"
            "<skew>45 0 1 0 1 0 0</skew></node></visual_scene></library_visual_scenes>"
            "<scene><instance_visual_scene url=\"#s\"/></scene></COLLADA>\n");

  const struct {
    const char* mFile;
    const char* mReport;
    bool mRead;
    bool mNotified;
  } kCases[] = {
      {"fbx6.fbx", "File is corrupted", false, false},
      {"fbx5.fbx", "File is corrupted", false, false},
      {"scene.obj", "Object not supported : shadow_obj", true, false},
      {"scene.dxf", "1 LINE entity not read", true, false},
      {"scene.3ds", "Mesh tri: 1 face(s) naming a vertex past the vertex count were dropped", true,
       false},
      {"scene.dae", "transform is not supported by FBX: skew", true, true},
  };
  for (const auto& lCase : kCases) {
    SCOPED_TRACE(lCase.mFile);
    const std::string lBefore = mReports->Text();
    KFbxScene* lScene = KFbxScene::Create(mManager, "");
    EXPECT_EQ(Import(*lScene, PathOf(lCase.mFile), lMessage), lCase.mRead) << lMessage;
    const std::string lNotified = mReports->Text().substr(lBefore.size());
    EXPECT_EQ(lNotified.find(lCase.mReport) != std::string::npos, lCase.mNotified) << lNotified;
    EXPECT_NE(lMessage.find(lCase.mReport), std::string::npos) << lMessage;
    lScene->Destroy();
  }
}

// The FBX readers clear the scene they read into; the others add the file's
// nodes beside the scene's own.
TEST_F(ReadersAndWritersReport, ImportIntoASceneThatHoldsNodes) {
  KFbxScene* lSource = KFbxScene::Create(mManager, "");
  AddTriangle(*lSource, "fromfile");
  const struct {
    int mFormat;
    const char* mFile;
    bool mClears;
  } kCases[] = {{eFbxWriterFbx6Binary, "fbx6.fbx", true},
                {eFbxWriterFbx5Ascii, "fbx5.fbx", true},
                {eFbxWriterCollada, "scene.dae", false},
                {eFbxWriterObj, "scene.obj", false},
                {eFbxWriterDxf, "scene.dxf", false},
                {eFbxWriter3ds, "scene.3ds", false}};
  for (const auto& lCase : kCases) {
    SCOPED_TRACE(lCase.mFile);
    std::string lMessage;
    ASSERT_TRUE(Export(*lSource, lCase.mFormat, PathOf(lCase.mFile), lMessage)) << lMessage;
    KFbxScene* lScene = KFbxScene::Create(mManager, "");
    AddTriangle(*lScene, "mine");
    ASSERT_TRUE(Import(*lScene, PathOf(lCase.mFile), lMessage)) << lMessage;
    EXPECT_EQ(lScene->GetRootNode()->FindChild("mine") == nullptr, lCase.mClears);
    EXPECT_NE(lScene->GetRootNode()->FindChild("fromfile"), nullptr);
    lScene->Destroy();
  }
}

// A take written to a file and read back becomes current: SetCurrentTake
// says so, though the scene's other objects (materials, the root node, the
// camera switcher) have no take of that name.
TEST_F(ReadersAndWritersReport, ATakeReadBackBecomesCurrent) {
  KFbxScene* lSource = KFbxScene::Create(mManager, "");
  KFbxNode* lNode = AddTriangle(*lSource, "walker");
  ASSERT_TRUE(lNode->AddTakeNode("Walk") && lNode->SetCurrentTakeNode("Walk"));
  KFCurve* lCurve = lNode->GetCurrentTakeNode()->GetTransformTranslationX();
  ASSERT_NE(lCurve, nullptr);
  for (int k = 0; k < 2; ++k) {
    KFCurveKey lKey;
    lKey.Set(KTime(k * KTIME_TICKS_PER_SECOND), 10.0f * static_cast<float>(k),
             KFCURVE_INTERPOLATION_LINEAR);
    lCurve->KeyAdd(KTime(k * KTIME_TICKS_PER_SECOND), lKey);
  }
  EXPECT_TRUE(lSource->SetCurrentTake("Walk"));
  EXPECT_FALSE(lSource->SetCurrentTake("Run"));
  ASSERT_TRUE(lSource->SetCurrentTake("Default"));

  for (int lFormat : {eFbxWriterFbx6Ascii, eFbxWriterFbx5Ascii}) {
    SCOPED_TRACE(lFormat);
    const std::string lPath = PathOf("walk" + std::to_string(lFormat) + ".fbx");
    std::string lMessage;
    ASSERT_TRUE(Export(*lSource, lFormat, lPath, lMessage)) << lMessage;
    KFbxScene* lScene = KFbxScene::Create(mManager, "");
    ASSERT_TRUE(Import(*lScene, lPath, lMessage)) << lMessage;
    KFbxNode* lRead = lScene->GetRootNode()->FindChild("walker");
    ASSERT_NE(lRead, nullptr);
    EXPECT_TRUE(lScene->SetCurrentTake("Walk")) << lScene->GetLastErrorString();
    ASSERT_NE(lRead->GetCurrentTakeNode(), nullptr);
    EXPECT_STREQ(lRead->GetCurrentTakeNode()->GetName(), "Walk");
    KFCurve* lReadCurve = lRead->GetCurrentTakeNode()->GetTransformTranslationX();
    ASSERT_NE(lReadCurve, nullptr);
    EXPECT_FLOAT_EQ(lReadCurve->Evaluate(KTime(KTIME_TICKS_PER_SECOND / 2)), 5.0f);
    lScene->Destroy();
  }
}

// One form for every line and every format: the mark, one line per kind with
// the count of the others like it, the names the user gave.
TEST_F(ReadersAndWritersReport, EveryKindOfReportIsOneMarkedLine) {
  // 100,000 statements the OBJ reader does not read, of two kinds.
  std::string lObj = "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";
  for (int i = 0; i < 100000; ++i) lObj += "l 1 2\n";
  lObj += "shadow_obj a.obj\nshadow_obj b.obj\n";
  WriteText(PathOf("lines.obj"), lObj);
  KFbxScene* lScene = KFbxScene::Create(mManager, "");
  std::string lMessage;
  ASSERT_TRUE(Import(*lScene, PathOf("lines.obj"), lMessage)) << lMessage;
  EXPECT_EQ(lMessage,
            "Warning: Object not supported : l, first in group \"default\": polylines are not "
            "kept, as the meshes read hold faces only (and 99999 more like it)\n"
            "Warning: Object not supported : shadow_obj, first in group \"default\": the OBJ "
            "reader knows no such statement and skips it (and 1 more like it)\n");

  // Three cameras, each with a property FBX 5 cannot hold: one line, naming
  // the first node as the user named it, counting the others; an OBJ write
  // marks its own lines alike.
  KFbxScene* lCameras = KFbxScene::Create(mManager, "");
  AddTriangle(*lCameras, "body");
  for (const char* lName : {"eye", "eye2", "eye3"}) {
    KFbxNode* lNode = KFbxNode::Create(mManager, lName);
    KFbxCamera* lCamera = KFbxCamera::Create(mManager, "");
    lNode->SetNodeAttribute(lCamera);
    lCameras->GetRootNode()->AddChild(lNode);
    KFbxProperty::CreateOrReuse(lCamera, "Lens Maker", DTString, "", false);
  }
  ASSERT_TRUE(Export(*lCameras, eFbxWriterFbx5Ascii, PathOf("cameras.fbx"), lMessage)) << lMessage;
  EXPECT_EQ(lMessage,
            "Warning: properties of the Camera \"eye\" are not written: FBX 5 files cannot hold "
            "them (and 2 more like it)\n  \"Lens Maker\"\n");
  ASSERT_TRUE(Export(*lCameras, eFbxWriterObj, PathOf("cameras.obj"), lMessage)) << lMessage;
  EXPECT_EQ(lMessage, "Warning: 3 cameras not written: OBJ holds no cameras\n");
}

// The same loss on many objects is one line with their count, whatever
// the format. Lights with properties FBX 5 cannot hold (the properties a
// light loses are one loss, one line naming them), and NURBS a Collada
// document holds as meshes.
TEST_F(ReadersAndWritersReport, LinesGroupByWhatIsLostNotByObject) {
  KFbxScene* lLights = KFbxScene::Create(mManager, "");
  AddTriangle(*lLights, "body");
  for (const char* lName : {"Lamp", "Lamp2"}) {
    KFbxNode* lNode = KFbxNode::Create(mManager, lName);
    KFbxLight* lLight = KFbxLight::Create(mManager, "");
    lNode->SetNodeAttribute(lLight);
    lLights->GetRootNode()->AddChild(lNode);
    int32_t lDecay = 2;
    ASSERT_TRUE(lLight->FindProperty("DecayType").Set(&lDecay, eFbxEnum));
    const bool lShadows = true;
    ASSERT_TRUE(lLight->FindProperty("CastShadows").Set(&lShadows, eFbxBool));
  }
  std::string lMessage;
  ASSERT_TRUE(Export(*lLights, eFbxWriterFbx5Ascii, PathOf("lights.fbx"), lMessage)) << lMessage;
  EXPECT_EQ(lMessage,
            "Warning: properties of the Light \"Lamp\" are not written: FBX 5 files cannot hold "
            "them (and 1 more like it)\n  \"DecayType\", \"CastShadows\"\n");

  // Surfaces without a tessellation step: each is said to be triangulated,
  // and to be written with one step per span.
  KFbxScene* lSurfaces = KFbxScene::Create(mManager, "");
  for (int i = 0; i < 40; ++i) {
    KFbxNurb* lNurb = KFbxNurb::Create(mManager, "");
    lNurb->SetOrder(4, 4);
    lNurb->InitControlPoints(4, KFbxNurb::eOPEN, 4, KFbxNurb::eOPEN);
    for (int p = 0; p < 16; ++p) lNurb->GetControlPoints()[p] = KgeTVector(p % 4, p / 4, p % 3, 1);
    for (int k = 0; k < 8; ++k) lNurb->GetUKnotVector()[k] = lNurb->GetVKnotVector()[k] = k < 4 ? 0 : 1;
    KFbxNode* lNode = KFbxNode::Create(mManager, ("surface" + std::to_string(i)).c_str());
    lNode->SetNodeAttribute(lNurb);
    lSurfaces->GetRootNode()->AddChild(lNode);
  }
  ASSERT_TRUE(Export(*lSurfaces, eFbxWriterCollada, PathOf("surfaces.dae"), lMessage)) << lMessage;
  EXPECT_EQ(lMessage,
            "Warning: Nurbs and Patches not supported by COLLADA. Node \"surface0\" will be "
            "triangulated (and 39 more like it).\n"
            "Warning: NURB \"surface0\" has no tessellation step (U step 0, V step 0): written as "
            "a mesh of one step per span where it has none (and 39 more like it)\n");
}

// A round trip through one format warns about nothing the source held and
// the output can hold: not the node a reader makes for the whole file, not
// the colours a DXF file gave its materials, not an empty texture
// assignment of a read OBJ file written to FBX 5.
TEST_F(ReadersAndWritersReport, ARoundTripWarnsOnlyAboutWhatIsLost) {
  WriteText(PathOf("two.obj"),
            "mtllib two.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\nvt 0 0\nvt 1 0\nvt 0 1\n"
            "g first\nusemtl red\nf 1/1 2/2 3/3\ng second\nf 2/2 4/1 3/3\n");
  WriteText(PathOf("two.mtl"), "newmtl red\nKd 1 0 0\n");
  WriteText(PathOf("two.dxf"),
            "  0\nSECTION\n  2\nENTITIES\n  0\n3DFACE\n  8\nA\n 62\n1\n"
            " 10\n0.0\n 20\n0.0\n 30\n0.0\n 11\n1.0\n 21\n0.0\n 31\n0.0\n"
            " 12\n0.0\n 22\n1.0\n 32\n0.0\n 13\n0.0\n 23\n1.0\n 33\n0.0\n"
            "  0\nENDSEC\n  0\nEOF\n");
  const struct {
    const char* mSource;
    int mFormat;
    const char* mOutput;
  } kCases[] = {{"two.obj", eFbxWriterObj, "again.obj"},
                {"two.dxf", eFbxWriterDxf, "again.dxf"},
                {"two.obj", eFbxWriterFbx5Ascii, "two.fbx"}};
  for (const auto& lCase : kCases) {
    SCOPED_TRACE(lCase.mOutput);
    KFbxScene* lScene = KFbxScene::Create(mManager, "");
    std::string lMessage;
    ASSERT_TRUE(Import(*lScene, PathOf(lCase.mSource), lMessage)) << lMessage;
    ASSERT_TRUE(Export(*lScene, lCase.mFormat, PathOf(lCase.mOutput), lMessage)) << lMessage;
    EXPECT_EQ(lMessage, "");
    lScene->Destroy();
  }
}

// Every output that names texture files says which of them it cannot find,
// in one line whatever the format; one it finds, and an output that holds
// no textures (DXF, which says so in its own line), say nothing of them.
TEST_F(ReadersAndWritersReport, EveryOutputThatNamesTextureFilesWarnsAboutAMissingOne) {
  WriteText(PathOf("maps.obj"),
            "mtllib maps.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\nvt 0 0\nvt 1 0\nvt 0 1\n"
            "usemtl gone\nf 1/1 2/2 3/3\nusemtl here\nf 2/2 4/1 3/3\n");
  WriteText(PathOf("maps.mtl"), "newmtl gone\nmap_Kd gone.png\nnewmtl here\nmap_Kd here.png\n");
  WriteText(PathOf("here.png"), "an image");
  std::filesystem::create_directory(PathOf("out"));
  const std::string kLine =
      "Warning: Unable to locate texture file \"" + PathOf("gone.png") + "\".";
  const struct {
    int mFormat;
    const char* mOutput;
    bool mWarned;
  } kCases[] = {{eFbxWriterFbx6Binary, "out/six.fbx", true}, {eFbxWriterFbx6Ascii, "out/text.fbx", true},
                {eFbxWriterFbx5Binary, "out/five.fbx", true}, {eFbxWriterCollada, "out/maps.dae", true},
                {eFbxWriter3ds, "out/maps.3ds", true},        {eFbxWriterObj, "out/maps.obj", true},
                {eFbxWriterDxf, "out/maps.dxf", false}};
  for (const auto& lCase : kCases) {
    SCOPED_TRACE(lCase.mOutput);
    KFbxScene* lScene = KFbxScene::Create(mManager, "");
    std::string lMessage;
    ASSERT_TRUE(Import(*lScene, PathOf("maps.obj"), lMessage)) << lMessage;
    ASSERT_TRUE(Export(*lScene, lCase.mFormat, PathOf(lCase.mOutput), lMessage)) << lMessage;
    std::vector<std::string> lLines;
    std::istringstream lStream(lMessage);
    for (std::string lLine; std::getline(lStream, lLine);) lLines.push_back(lLine);
    EXPECT_EQ(std::count(lLines.begin(), lLines.end(), kLine), lCase.mWarned ? 1 : 0) << lMessage;
    EXPECT_EQ(lMessage.find("here.png"), std::string::npos) << lMessage;
    lScene->Destroy();
  }
}

// Materials and textures a mesh lists but whose mapping was never set reach
// no polygon in any format: the exporter names the mesh and the call that
// sets the mapping; a mesh whose mapping is set gets no line.
TEST_F(ReadersAndWritersReport, MaterialsMappedToNoPolygonAreNamed) {
  KFbxScene* lScene = KFbxScene::Create(mManager, "");
  KFbxMesh* lLoose = AddTriangle(*lScene, "loose")->GetMesh();
  KFbxMesh* lMapped = AddTriangle(*lScene, "mapped")->GetMesh();
  lMapped->InitMaterialIndices(KFbxLayerElement::eALL_SAME);
  lMapped->InitTextureIndices(KFbxLayerElement::eALL_SAME);
  KFbxTexture* lTexture = KFbxTexture::Create(mManager, "wood");
  for (KFbxMesh* lMesh : {lLoose, lMapped}) {
    lMesh->AddMaterial(KFbxSurfacePhong::Create(mManager, "paint"));
    lMesh->AddMaterial(KFbxSurfacePhong::Create(mManager, "lid"));
    lMesh->AddTexture(lTexture);
  }
  for (const int lFormat : {eFbxWriterFbx6Binary, eFbxWriterObj}) {
    SCOPED_TRACE(lFormat);
    std::string lMessage;
    ASSERT_TRUE(Export(*lScene, lFormat, PathOf(lFormat == eFbxWriterObj ? "m.obj" : "m.fbx"), lMessage))
        << lMessage;
    EXPECT_NE(lMessage.find("Warning: Mesh \"loose\" lists 2 materials but assigns them to no "
                            "polygon: its material mapping was never set "
                            "(KFbxMesh::InitMaterialIndices)\n"),
              std::string::npos)
        << lMessage;
    EXPECT_NE(lMessage.find("Warning: Mesh \"loose\" lists 1 texture but assigns it to no polygon: "
                            "its texture mapping was never set (KFbxMesh::InitTextureIndices)\n"),
              std::string::npos)
        << lMessage;
    EXPECT_EQ(lMessage.find("\"mapped\""), std::string::npos) << lMessage;
  }
}

// The lines follow the tree, each node before its children, whatever the
// depth; a node's default attribute is the one looked at, not the first it
// carries.
TEST_F(ReadersAndWritersReport, MaterialsMappedToNoPolygonNamedInTreeOrder) {
  KFbxScene* lScene = KFbxScene::Create(mManager, "");
  auto Listing = [&](KFbxNode* pNode) {
    pNode->GetMesh()->AddMaterial(KFbxSurfacePhong::Create(mManager, "paint"));
    return pNode;
  };
  // root: a (b (c), d), e; "shown" and "hidden" carry a null first and a
  // mesh second, "shown" with the mesh as its default.
  KFbxNode* lA = Listing(AddTriangle(*lScene, "a"));
  KFbxNode* lB = Listing(AddTriangle(*lScene, "b"));
  KFbxNode* lC = Listing(AddTriangle(*lScene, "c"));
  KFbxNode* lD = Listing(AddTriangle(*lScene, "d"));
  Listing(AddTriangle(*lScene, "e"));
  ASSERT_TRUE(lA->AddChild(lB) && lB->AddChild(lC) && lA->AddChild(lD));
  for (const char* lName : {"shown", "hidden"}) {
    KFbxNode* lNode = Listing(AddTriangle(*lScene, lName));
    KFbxMesh* lMesh = lNode->GetMesh();
    lNode->SetNodeAttribute(KFbxNull::Create(mManager, ""));
    ASSERT_TRUE(lNode->AddNodeAttribute(lMesh));
    ASSERT_TRUE(lNode->SetDefaultNodeAttributeIndex(std::strcmp(lName, "shown") == 0 ? 1 : 0));
  }
  // The lines before the exporter folds alike ones together.
  KString lLines;
  ReportUnmappedMaterials(*lScene, lLines);
  const std::string lMessage = lLines.Buffer();
  size_t lAfter = 0;
  for (const char* lName : {"a", "b", "c", "d", "e", "shown"}) {
    const size_t lAt = lMessage.find("Mesh \"" + std::string(lName) + "\" lists 1 material but assigns it");
    ASSERT_NE(lAt, std::string::npos) << lName << "\n" << lMessage;
    EXPECT_GE(lAt, lAfter) << lName << "\n" << lMessage;
    lAfter = lAt;
  }
  EXPECT_EQ(lMessage.find("\"hidden\""), std::string::npos) << lMessage;
}

}  // namespace
}  // namespace zevude_2006_11_1
