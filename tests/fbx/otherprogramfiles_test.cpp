// FBX files as other programs write them, written here by hand in their
// forms: a text that starts at its header extension without the comment
// line, names holding quotes written as "&quot;", comments after the
// values of a list, two models of one name, kinds the toolkit does not
// hold, material indices past a model's materials, a version older than
// FBX 5. Each reads as the scene it holds, what it loses named; our
// writers write quotes the way those programs read them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "animation/curvenodes/kfbxtakenode.h"
#include "animation/curves/kfcurve.h"
#include "fbx5readertesthelpers.h"
#include "geometry/layers/kfbxlayer.h"
#include "geometry/mesh/kfbxmesh.h"
#include "io/plugins/kfbxexporter.h"
#include "io/plugins/kfbximporter.h"
#include "io/plugins/kfbxio.h"
#include "scene/attributes/kfbxcamera.h"
#include "scene/document/kfbxscene.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/surface/kfbxsurfacematerial.h"
#include "scene/surface/kfbxtexture.h"

namespace zevude_2006_11_1 {
namespace testing_fbx {
namespace {

// The header extension as the exporters of FBX 6.1 write it.
const char kHeaderExtension[] =
    "FBXHeaderExtension:  {\n"
    "\tFBXHeaderVersion: 1003\n"
    "\tFBXVersion: 6100\n"
    "\tCreationTimeStamp:  {\n"
    "\t\tVersion: 1000\n"
    "\t\tYear: 2007\n"
    "\t\tMonth: 3\n"
    "\t\tDay: 1\n"
    "\t\tHour: 10\n"
    "\t\tMinute: 0\n"
    "\t\tSecond: 0\n"
    "\t\tMillisecond: 0\n"
    "\t}\n"
    "\tCreator: \"FBX SDK/FBX Plugins build 20070228\"\n"
    "\tOtherFlags:  {\n"
    "\t\tFlagPLE: 0\n"
    "\t}\n"
    "}\n"
    "CreationTime: \"2007-03-01 10:00:00:000\"\n"
    "Creator: \"Other exporter\"\n\n";

// An FBX 6.1 text: pStart (the comment line, or nothing), the header
// extension, then "Definitions" for pModels models, the model blocks
// pObjects and the connections pConnections, each section after the comment
// lines those exporters put before it.
std::string Fbx6Text(const std::string& pStart, int pModels, const std::string& pObjects,
                     const std::string& pConnections) {
  const std::string kRule = ";------------------------------------------------------------------\n\n";
  return pStart + kHeaderExtension + "; Object definitions\n" + kRule +
         "Definitions:  {\n\tVersion: 100\n\tCount: " + std::to_string(pModels) +
         "\n\tObjectType: \"Model\" {\n\t\tCount: " + std::to_string(pModels) + "\n\t}\n}\n\n" +
         "; Object properties\n" + kRule + "Objects:  {\n" + pObjects + "}\n\n" +
         "; Object connections\n" + kRule + "Connections:  {\n" + pConnections + "}\n";
}

// A mesh model named pName (as the file writes it) at x = pX whose points
// and polygon are the lines pGeometry.
std::string MeshModel(const std::string& pName, double pX, const std::string& pGeometry) {
  return "\tModel: \"Model::" + pName + "\", \"Mesh\" {\n\t\tVersion: 232\n\t\tProperties60:  {\n" +
         "\t\t\tProperty: \"Lcl Translation\", \"Lcl Translation\", \"A+\"," +
         std::to_string(pX) + ",0,0\n\t\t\tProperty: \"Lcl Scaling\", \"Lcl Scaling\", \"A+\",1,2,0.5\n" +
         "\t\t}\n\t\tMultiLayer: 0\n\t\tMultiTake: 1\n\t\tShading: Y\n\t\tCulling: \"CullingOff\"\n" +
         pGeometry + "\t\tGeometryVersion: 124\n\t}\n";
}

const char kQuad[] =
    "\t\tVertices: -1,-1,0,1,-1,0,1,1,0,-1,1,0\n"
    "\t\tPolygonVertexIndex: 0,1,2,-4\n";

std::string RootConnection(const std::string& pName) {
  return "\tConnect: \"OO\", \"Model::" + pName + "\", \"Model::Scene\"\n";
}

class OtherProgramFiles : public Fbx5ReaderTest {
 protected:
  // Reads the text pText written to pName; the root's children, each as its
  // name, x, scale and mesh points and polygons.
  std::string ReadText(const std::string& pName, const std::string& pText) {
    WriteFileText(PathOf(pName), pText);
    if (!Import(PathOf(pName))) return "not read: " + mErrorText;
    std::string lSeen;
    KFbxNode* lRoot = mScene->GetRootNode();
    for (int i = 0; i < lRoot->GetChildCount(); ++i) {
      KFbxNode* lNode = lRoot->GetChild(i);
      lSeen += std::string(lNode->GetName()) + " x " + std::to_string(lNode->GetLclTranslation()[0]) +
               " s " + std::to_string(lNode->GetLclScaling()[1]);
      if (KFbxMesh* lMesh = lNode->GetMesh()) {
        lSeen += " points " + std::to_string(lMesh->GetControlPointsCount()) + ":";
        for (int p = 0; p < lMesh->GetControlPointsCount(); ++p) {
          lSeen += " " + std::to_string(static_cast<int>(lMesh->GetControlPoints()[p][0])) + "," +
                   std::to_string(static_cast<int>(lMesh->GetControlPoints()[p][1]));
        }
        lSeen += " polygons";
        for (int p = 0; p < lMesh->GetPolygonCount(); ++p) {
          lSeen += " " + std::to_string(lMesh->GetPolygonSize(p));
        }
      }
      lSeen += "\n";
    }
    return lSeen;
  }
  // The version the importer gives the file pName.
  std::string VersionOf(const std::string& pName) {
    KFbxImporter* lImporter = KFbxImporter::Create(mManager, "");
    std::string lVersion = "not opened";
    if (lImporter->Initialize(PathOf(pName).c_str())) {
      int lMajor = 0, lMinor = 0, lRevision = 0;
      lImporter->GetFileVersion(lMajor, lMinor, lRevision);
      lVersion = std::to_string(lMajor) + "." + std::to_string(lMinor) + "." + std::to_string(lRevision);
    }
    lImporter->Destroy();
    return lVersion;
  }
};

const char kQuadSeen[] = "Quad x 3.000000 s 2.000000 points 4: -1,-1 1,-1 1,1 -1,1 polygons 4\n";

// An old exporter wrote its text files from the header extension on,
// without the comment line that names the version: such a file is read by
// what it holds (its version from "FBXVersion"), whatever its name's
// extension; a text that starts with anything else is still no FBX file.
TEST_F(OtherProgramFiles, AFileWithoutItsHeaderLineIsReadByItsContent) {
  const std::string lObjects = MeshModel("Quad", 3, kQuad);
  const std::string lConnections = RootConnection("Quad");
  const struct {
    const char* mName;
    std::string mText;
  } kFiles[] = {
      {"with comment line.fbx", Fbx6Text("; FBX 6.1.0 project file\n; ----\n\n", 1, lObjects, lConnections)},
      {"header extension first.fbx", Fbx6Text("", 1, lObjects, lConnections)},
      {"after blank lines.fbx", Fbx6Text("\n\r\n  \t\n", 1, lObjects, lConnections)},
      {"after other comments.fbx", Fbx6Text("; exported by a plug-in\n;\n", 1, lObjects, lConnections)},
      {"header extension first.txt", Fbx6Text("", 1, lObjects, lConnections)},
  };
  for (const auto& lFile : kFiles) {
    SCOPED_TRACE(lFile.mName);
    EXPECT_EQ(ReadText(lFile.mName, lFile.mText), kQuadSeen);
    EXPECT_EQ(VersionOf(lFile.mName), "6.1.0");
  }
  for (const char* lOther : {"Model: \"Model::Quad\" {\n}\n", "FBXHeaderExtensions: {\n}\n",
                             "fbxheaderextension: {\n}\n"}) {
    SCOPED_TRACE(lOther);
    EXPECT_EQ(ReadText("other.fbx", lOther),
              "not read: Not a file this toolkit reads: it starts with neither a binary FBX header "
              "nor an FBX header line");
  }
}

// Names holding a double quote, which other programs write "&quot;" in a
// text file, read with the quote; our writers write a quote that way too
// (a text spelling "&quot;" as "&#38;quot;"), and the names come back. The
// "&#34;" of earlier files of ours still reads as a quote.
TEST_F(OtherProgramFiles, QuotesInNamesAreWrittenAndReadAsOtherProgramsDo) {
  const std::string lObjects = MeshModel("Say &quot;Hi&quot;", 3, kQuad) +
                               MeshModel("Old &#34;form&#34;", 4, kQuad) +
                               MeshModel("Spelt &#38;quot;", 5, kQuad);
  const std::string lConnections = RootConnection("Say &quot;Hi&quot;") +
                                   RootConnection("Old &#34;form&#34;") +
                                   RootConnection("Spelt &#38;quot;");
  ASSERT_EQ(ReadText("quotes.fbx", Fbx6Text("; FBX 6.1.0 project file\n\n", 3, lObjects, lConnections)),
            "Say \"Hi\" x 3.000000 s 2.000000 points 4: -1,-1 1,-1 1,1 -1,1 polygons 4\n"
            "Old \"form\" x 4.000000 s 2.000000 points 4: -1,-1 1,-1 1,1 -1,1 polygons 4\n"
            "Spelt &quot; x 5.000000 s 2.000000 points 4: -1,-1 1,-1 1,1 -1,1 polygons 4\n")
      << mMessage;
  const std::vector<std::string> lNames = {"Say \"Hi\"", "Old \"form\"", "Spelt &quot;"};
  // FBX 6 and FBX 5 text files (the binary ones hold names as they are).
  for (const int lFormat : {1, 4}) {
    SCOPED_TRACE(lFormat);
    const std::string lPath = PathOf("written" + std::to_string(lFormat) + ".fbx");
    ASSERT_EQ(ExportFbx(*mManager, *mScene, lFormat, lPath), "");
    const std::string lText = ReadFileText(lPath);
    EXPECT_NE(lText.find("Model::Say &quot;Hi&quot;\""), std::string::npos);
    EXPECT_NE(lText.find("Model::Spelt &#38;quot;\""), std::string::npos);
    EXPECT_EQ(lText.find("&#34;"), std::string::npos);
    KFbxScene* lWritten = mScene;
    mScene = KFbxScene::Create(mManager, "");
    ASSERT_TRUE(Import(lPath)) << mErrorText;
    for (const std::string& lName : lNames) EXPECT_NE(Child(lName.c_str()), nullptr) << lName;
    mScene->Destroy();
    mScene = lWritten;
  }
}

// A comment after the values of a list (after a trailing comma, after the
// last value, on a line of its own within the list) holds no values, even
// with digits, quotes, colons and braces in it.
TEST_F(OtherProgramFiles, CommentsAfterValuesAreNeverValues) {
  const char* const kLists[] = {
      "\t\tVertices: -1,-1,0,1,-1,0,1,1,0,-1,1,0, ; the four corners\n"
      "\t\tPolygonVertexIndex: 0,1,2,-4 ; one quad\n",
      "\t\tVertices: -1,-1,0,1,-1,0,\n\t\t; 2 more: \"upper\" {corners}\n\t\t1,1,0,-1,1,0\n"
      "\t\tPolygonVertexIndex: 0,1,2,-4,; 5,6,7\n",
      "\t\tVertices: -1,-1,0,1,-1,0,1,1,0,-1,1,0,;12 values\n"
      "\t\tPolygonVertexIndex: 0,1,2,-4\t;\n",
  };
  for (const char* lList : kLists) {
    SCOPED_TRACE(lList);
    const std::string lText = Fbx6Text("; FBX 6.1.0 project file\n\n", 1, MeshModel("Quad", 3, lList),
                                       RootConnection("Quad"));
    EXPECT_EQ(ReadText("comments.fbx", lText), kQuadSeen) << mMessage;
  }
}

// Another program's FBX 6 file of two models named "Box" (3 points at
// x = -5 with material "red", 4 points at x = 5 with material "blue" and
// the child "Lid"), each model's links after its own parent link.
std::vector<TField> TwoBoxesTree() {
  const auto lMesh = [](const std::string& pName, double pX, int pPoints) {
    std::vector<TValue> lPoints;
    std::vector<TValue> lPolygon;
    for (int i = 0; i < pPoints; ++i) {
      for (const double lValue : {static_cast<double>(i), i % 2 * 1.5, 0.25}) lPoints.push_back(D(lValue));
      lPolygon.push_back(I(i + 1 < pPoints ? i : -i - 1));
    }
    return Block("Model", {S("Model::" + pName), S("Mesh")},
                 {Field("Version", {I(232)}),
                  Block("Properties60", {},
                        {Field("Property", {S("Lcl Translation"), S("Lcl Translation"), S("A+"), D(pX),
                                            D(0), D(0)})}),
                  Field("Vertices", lPoints), Field("PolygonVertexIndex", lPolygon)});
  };
  const auto lConnect = [](const std::string& pChild, const std::string& pParent) {
    return Field("Connect", {S("OO"), S(pChild), S(pParent)});
  };
  return {
      Block("Definitions", {}, {Field("ObjectType", {S("Model")}), Field("ObjectType", {S("Material")})}),
      Block("Objects", {},
            {lMesh("Box", -5, 3), lMesh("Box", 5, 4), lMesh("Lid", 0, 3),
             Block("Material", {S("Material::red"), S("")}, {}),
             Block("Material", {S("Material::blue"), S("")}, {})}),
      Block("Connections", {},
            {lConnect("Model::Box", "Model::Scene"), lConnect("Material::red", "Model::Box"),
             lConnect("Model::Box", "Model::Scene"), lConnect("Material::blue", "Model::Box"),
             lConnect("Model::Lid", "Model::Box")})};
}

// Two models of one name (another program's file holds them): both are
// kept, with their own points, place, child and material, the connections
// that name them given to them in the file's order (each model's links
// after its own parent link), and one line says so. Text and binary files,
// both byte orders.
TEST_F(OtherProgramFiles, TwoModelsOfOneNameAreBothKept) {
  const std::vector<TField> lTree = TwoBoxesTree();
  // A take animates each box: its "Model" blocks name "Model::Box" twice.
  const auto lTake = [](KFbx& pFbx) {
    BeginBlock(pFbx, "Takes");
    pFbx.FieldWriteStringField("Current", "slide");
    BeginBlock(pFbx, "Take", "slide");
    for (const float lStop : {-1.0f, 7.0f}) {
      BeginBlock(pFbx, "Model", "Model::Box");
      WriteTranslationXChannel(pFbx, {{0.0, 0.0f}, {1.0, lStop}});
      EndBlock(pFbx);
    }
    EndBlock(pFbx);
    EndBlock(pFbx);
  };
  const std::string lPath = PathOf("two boxes.fbx");
  for (const int lForm : {0, 1, 2}) {
    SCOPED_TRACE(lForm);
    WriteFbx5File(lPath, lForm > 0, 6100, lTree, lTake);
    if (lForm == 2) WriteFileBytes(lPath, BigEndianTwin(ReadFileBytes(lPath)));
    ASSERT_TRUE(ImportWithFileOptions(lPath)) << mErrorText;
    EXPECT_EQ(mMessage,
              "Warning: 2 models are named \"Box\" in the file: each is kept, the connections that "
              "name them given to them in the file's order\n");
    KFbxNode* lRoot = mScene->GetRootNode();
    ASSERT_EQ(lRoot->GetChildCount(), 2);
    const struct {
      double mX;
      int mPoints;
      const char* mMaterial;
      int mChildren;
    } kBoxes[] = {{-5, 3, "red", 0}, {5, 4, "blue", 1}};
    for (int i = 0; i < 2; ++i) {
      SCOPED_TRACE(i);
      KFbxNode* lBox = lRoot->GetChild(i);
      EXPECT_STREQ(lBox->GetName(), "Box");
      EXPECT_EQ(lBox->GetLclTranslation()[0], kBoxes[i].mX);
      ASSERT_NE(lBox->GetMesh(), nullptr);
      EXPECT_EQ(lBox->GetMesh()->GetControlPointsCount(), kBoxes[i].mPoints);
      ASSERT_EQ(lBox->GetSrcObjectCount(KFbxSurfaceMaterial::ClassId), 1);
      EXPECT_STREQ(static_cast<KFbxObject*>(lBox->GetSrcObject(KFbxSurfaceMaterial::ClassId, 0))->GetName(),
                   kBoxes[i].mMaterial);
      ASSERT_EQ(lBox->GetChildCount(), kBoxes[i].mChildren);
      ASSERT_TRUE(lBox->SetCurrentTakeNode("slide"));
      KFCurve* lCurve = lBox->GetCurrentTakeNode()->GetTransformTranslationX();
      ASSERT_NE(lCurve, nullptr);
      ASSERT_EQ(lCurve->KeyGetCount(), 2);
      EXPECT_EQ(lCurve->KeyGetValue(1), i == 0 ? -1.0f : 7.0f);
    }
    EXPECT_STREQ(lRoot->GetChild(1)->GetChild(0)->GetName(), "Lid");
  }
}

// Another program's FBX 6 file of kinds the toolkit does not hold: the
// LOD group "levels" over "near box", the stereo camera "rig", and the
// mesh "plane" whose polygons take its textures 0 (the layered texture
// "wall" of "bricks" and "moss") and 1 ("decal").
std::vector<TField> KindsTree() {
  const auto lConnect = [](const std::string& pChild, const std::string& pParent) {
    return Field("Connect", {S("OO"), S(pChild), S(pParent)});
  };
  const auto lTexture = [](const std::string& pName) {
    return Block("Texture", {S("Texture::" + pName), S("TextureVideoClip")},
                 {Field("TextureName", {S("Texture::" + pName)}),
                  Field("FileName", {S("/maps/" + pName + ".png")})});
  };
  const std::vector<TField> lPlane = {
      Field("Version", {I(232)}),
      Field("Vertices", {D(0), D(0), D(0), D(1), D(0), D(0), D(1), D(1), D(0), D(0), D(1), D(0)}),
      Field("PolygonVertexIndex", {I(0), I(1), I(-3), I(0), I(2), I(-4)}),
      Block("LayerElementTexture", {I(0)},
            {Field("MappingInformationType", {S("ByPolygon")}),
             Field("ReferenceInformationType", {S("IndexToDirect")}),
             Field("BlendMode", {S("Translucent")}), Field("TextureId", {I(0), I(1)})}),
      Block("Layer", {I(0)},
            {Block("LayerElement", {}, {Field("Type", {S("LayerElementTexture")}), Field("TypedIndex", {I(0)})})})};
  return {
      Block("Definitions", {},
            {Field("ObjectType", {S("Model")}), Field("ObjectType", {S("Texture")}),
             Field("ObjectType", {S("LayeredTexture")})}),
      Block("Objects", {},
            {Block("Model", {S("Model::levels"), S("LodGroup")},
                   {Field("Version", {I(232)}),
                    Block("Properties60", {},
                          {Field("Property", {S("Thresholds"), S("Distance"), S(""), D(100)})})}),
             Block("Model", {S("Model::near box"), S("Null")}, {Field("Version", {I(232)})}),
             Block("Model", {S("Model::rig"), S("CameraStereo")},
                   {Field("Version", {I(232)}),
                    Block("Properties60", {},
                          {Field("Property", {S("FieldOfView"), S("FieldOfView"), S("A+"), D(33)}),
                           Field("Property", {S("InteraxialSeparation"), S("double"), S(""), D(6.35)})}),
                    Field("TypeFlags", {S("Camera")}), Field("Position", {D(0), D(1), D(9)})}),
             Block("Model", {S("Model::plane"), S("Mesh")}, lPlane), lTexture("bricks"),
             lTexture("moss"), lTexture("decal"),
             Block("LayeredTexture", {S("LayeredTexture::wall"), S("")},
                   {Field("LayeredTexture", {I(100)}), Field("BlendModes", {I(0), I(1)})})}),
      Block("Connections", {},
            {lConnect("Model::levels", "Model::Scene"), lConnect("Model::near box", "Model::levels"),
             lConnect("Model::rig", "Model::Scene"), lConnect("Model::plane", "Model::Scene"),
             lConnect("LayeredTexture::wall", "Model::plane"), lConnect("Texture::decal", "Model::plane"),
             lConnect("Texture::bricks", "LayeredTexture::wall"),
             lConnect("Texture::moss", "LayeredTexture::wall")})};
}

// Kinds the toolkit does not hold, in another program's file: a LOD group
// is read as a null (its children kept), a stereo camera as a camera, a
// layered texture as the textures it layers, the first in its place among
// the model's textures (the mesh's indices keep naming what they named);
// one line each names the kind. Text and binary files, both byte orders.
TEST_F(OtherProgramFiles, KindsTheToolkitLacksAreReadAsWhatItHolds) {
  const std::vector<TField> lTree = KindsTree();
  const std::string lPath = PathOf("kinds.fbx");
  for (const int lForm : {0, 1, 2}) {
    SCOPED_TRACE(lForm);
    WriteFbxFile(lPath, lForm > 0, lTree);
    if (lForm == 2) WriteFileBytes(lPath, BigEndianTwin(ReadFileBytes(lPath)));
    ASSERT_TRUE(Import(lPath)) << mErrorText;
    EXPECT_EQ(mMessage,
              "Warning: LOD group \"levels\" is read as a null: the toolkit holds no LOD groups\n"
              "Warning: stereo camera \"rig\" is read as a camera: the toolkit holds no stereo "
              "cameras\n"
              "Warning: layered texture \"wall\" is read as the 2 textures it layers: the toolkit "
              "holds no layered textures, nor their blending\n");
    KFbxNode* lLevels = Child("levels");
    ASSERT_NE(lLevels, nullptr);
    EXPECT_EQ(lLevels->GetNodeAttribute(), nullptr);
    ASSERT_EQ(lLevels->GetChildCount(), 1);
    EXPECT_STREQ(lLevels->GetChild(0)->GetName(), "near box");
    KFbxNode* lRig = Child("rig");
    ASSERT_NE(lRig, nullptr);
    ASSERT_NE(lRig->GetCamera(), nullptr);
    EXPECT_DOUBLE_EQ(lRig->GetCamera()->GetDefaultFieldOfView(), 33.0);
    EXPECT_TRUE(lRig->FindProperty("InteraxialSeparation").IsValid());
    KFbxNode* lPlaneNode = Child("plane");
    ASSERT_NE(lPlaneNode, nullptr);
    std::string lTextures;
    for (int i = 0; i < lPlaneNode->GetSrcObjectCount(KFbxTexture::ClassId); ++i) {
      lTextures += static_cast<KFbxObject*>(lPlaneNode->GetSrcObject(KFbxTexture::ClassId, i))->GetName();
      lTextures += " ";
    }
    EXPECT_EQ(lTextures, "bricks decal moss ");
    const KFbxLayerElementTexture* lElement =
        MeshOf("plane")->GetLayer(0)->GetTextures(KFbxLayerElement::eDIFFUSE_TEXTURES);
    ASSERT_NE(lElement, nullptr);
    ASSERT_EQ(lElement->GetIndexArray().GetCount(), 2);
    for (int p = 0; p < 2; ++p) {
      const int lIndex = lElement->GetIndexArray().GetAt(p);
      ASSERT_GE(lIndex, 0);
      EXPECT_STREQ(lElement->GetDirectArray().GetAt(lIndex)->GetName(), p == 0 ? "bricks" : "decal");
    }
    EXPECT_EQ(mScene->GetSrcObjectCount(KFbxTexture::ClassId), 3);
  }
}

// A camera and a light of another program's file, with values and
// properties the FBX 5 layout cannot hold, written to FBX 5: one loss, one
// line, one wording for each, naming what it loses.
TEST_F(OtherProgramFiles, ACameraAndALightLoseTheirPropertiesToFbx5OnALineEach) {
  const std::string lObjects =
      "\tModel: \"Model::Camera01\", \"Camera\" {\n\t\tVersion: 232\n\t\tProperties60:  {\n"
      "\t\t\tProperty: \"Lcl Translation\", \"Lcl Translation\", \"A+\",0,50,200\n"
      "\t\t\tProperty: \"GateFit\", \"enum\", \"\",2\n"
      "\t\t\tProperty: \"UseMotionBlur\", \"bool\", \"\",1\n"
      "\t\t\tProperty: \"FieldOfView\", \"FieldOfView\", \"A+\",40\n"
      "\t\t\tProperty: \"Lens Maker\", \"KString\", \"\", \"Zeiss\"\n"
      "\t\t\tProperty: \"Film Grain\", \"Number\", \"A+\",0.5\n"
      "\t\t}\n\t\tTypeFlags: \"Camera\"\n\t\tGeometryVersion: 124\n\t\tPosition: 0,50,200\n"
      "\t\tUp: 0,1,0\n\t\tLookAt: 0,0,0\n\t}\n"
      "\tModel: \"Model::Light01\", \"Light\" {\n\t\tVersion: 232\n\t\tProperties60:  {\n"
      "\t\t\tProperty: \"LightType\", \"enum\", \"\",1\n"
      "\t\t\tProperty: \"CastShadows\", \"bool\", \"\",1\n"
      "\t\t\tProperty: \"DecayType\", \"enum\", \"\",2\n"
      "\t\t\tProperty: \"HotSpot\", \"Number\", \"A+\",30\n"
      "\t\t}\n\t\tTypeFlags: \"Light\"\n\t\tGeometryVersion: 124\n\t}\n";
  WriteFileText(PathOf("camera.fbx"),
                Fbx6Text("; FBX 6.1.0 project file\n\n", 2, lObjects,
                         RootConnection("Camera01") + RootConnection("Light01")));
  ASSERT_TRUE(Import(PathOf("camera.fbx"))) << mErrorText;
  KFbxExporter* lExporter = KFbxExporter::Create(mManager, "");
  lExporter->SetFileFormat(4);
  ASSERT_TRUE(lExporter->Initialize(PathOf("camera5.fbx").c_str()));
  ASSERT_TRUE(lExporter->Export(*mScene));
  EXPECT_EQ(std::string(lExporter->GetMessage().Buffer()),
            "Warning: properties of the Camera \"Camera01\" are not written: FBX 5 files cannot "
            "hold them\n"
            "  \"UseMotionBlur\", \"GateFit\", \"Lens Maker\", \"Film Grain\"\n"
            "Warning: properties of the Light \"Light01\" are not written: FBX 5 files cannot "
            "hold them\n"
            "  \"DecayType\", \"CastShadows\", \"HotSpot\"\n");
  lExporter->Destroy();
}

// A file older than the FBX 5 files (version 2000 here) whose content does
// not read as an FBX 5 file (its polygons count their points from 1) is
// refused by its version, the failure named after it, not as a corrupt
// file; one that reads is read. Text and binary files, both byte orders.
TEST_F(OtherProgramFiles, AnOlderVersionThatDoesNotReadIsRefusedByItsVersion) {
  const auto lModel = [](int pFirst) {
    return std::vector<TField>{Block(
        "Model", {S("Model::Box")},
        {Field("Version", {I(100)}), Field("Vertices", {D(0), D(0), D(0), D(1), D(0), D(0), D(1), D(1), D(0)}),
         Field("PolygonVertexIndex", {I(pFirst), I(pFirst + 1), I(-(pFirst + 2) - 1)})})};
  };
  const std::string kRefused =
      "FBX file version 2.0.0 is not supported in this product: it does not read as the FBX 5 "
      "files it precedes (File is corrupted: Box, field \"PolygonVertexIndex\")";
  for (const int lForm : {0, 1, 2}) {
    SCOPED_TRACE(lForm);
    for (const int lFirst : {1, 0}) {
      const std::string lPath = PathOf("old" + std::to_string(lForm) + ".fbx");
      if (lForm == 0) {
        WriteFileText(lPath, "; FBX 2.0.0 project file\n\nModel: \"Model::Box\" {\n\tVersion: 100\n"
                             "\tVertices: 0,0,0,1,0,0,1,1,0\n\tPolygonVertexIndex: " +
                                 std::to_string(lFirst) + "," + std::to_string(lFirst + 1) + "," +
                                 std::to_string(-(lFirst + 2) - 1) + "\n}\n");
      } else {
        WriteFbx5File(lPath, true, 2000, lModel(lFirst));
        if (lForm == 2) WriteFileBytes(lPath, BigEndianTwin(ReadFileBytes(lPath)));
      }
      if (lFirst == 1) {
        EXPECT_FALSE(Import(lPath));
        EXPECT_EQ(mErrorId, KFbxIO::eFileVersionNotSupportedAnymore);
        EXPECT_EQ(mErrorText, kRefused);
      } else {
        ASSERT_TRUE(Import(lPath)) << mErrorText;
        ASSERT_NE(MeshOf("Box"), nullptr);
        EXPECT_EQ(MeshOf("Box")->GetPolygonCount(), 1);
      }
    }
  }
}

// Damaged copies of the files above read, or fail with a reason, never
// worse: every prefix of their first bytes, prefixes spread over the rest,
// and copies with bytes set at random, of the binary file and of the text
// (the text also without its header line).
TEST_F(OtherProgramFiles, DamagedCopiesReadOrFailWithAReason) {
  const std::string lPath = PathOf("damaged.fbx");
  unsigned lSeed = 126;
  for (const std::vector<TField>& lTree : {TwoBoxesTree(), KindsTree()}) {
    for (const int lForm : {0, 1, 2}) {
      SCOPED_TRACE(lForm);
      WriteFbxFile(lPath, lForm == 1, lTree);
      FileBytes lWhole = ReadFileBytes(lPath);
      if (lForm == 2) {
        // From the header extension on.
        const size_t lAt = FindText(lWhole, "FBXHeaderExtension");
        ASSERT_NE(lAt, std::string::npos);
        lWhole.erase(lWhole.begin(), lWhole.begin() + static_cast<long>(lAt));
      }
      SweepPrefixesAndFlips(lWhole, 24, ++lSeed, 24, [&](const FileBytes& pBytes) {
        WriteFileBytes(lPath, pBytes);
        if (!Import(lPath)) {
          EXPECT_FALSE(mErrorText.empty());
        }
      });
    }
  }
}

}  // namespace
}  // namespace testing_fbx
}  // namespace zevude_2006_11_1
