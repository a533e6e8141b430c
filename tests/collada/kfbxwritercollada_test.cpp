// The Collada writer's frame: the file, the options, the document's root,
// asset and scene, ids, and the registry entry.
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <limits>

#include "collada_writer_test_util.h"
#include "core/model/kzevudemanager.h"
#include "io/plugins/kfbxexporter.h"
#include "io/plugins/kfbxioregistry.h"
#include "scene/document/kfbxaxissystem.h"
#include "scene/document/kfbxgloballightsettings.h"
#include "scene/document/kfbxglobalsettings.h"
#include "scene/document/kfbxsceneinfo.h"
#include "scene/surface/kfbxsurfacelambert.h"

namespace zevude_2006_11_1 {
namespace test {
namespace {

// A plain TEST rather than TEST_F, so no fixture is set up for it; where the schema is missing,
// the results show one skip by name instead of saying nothing.
TEST(ColladaWriterSchema, WrittenDocumentsAreChecked) {
  // The writer tests check every document they write against the schema; on
  // a machine without it they cannot.
  if (!HaveColladaSchema()) GTEST_SKIP() << "no Collada schema at " << kColladaSchema;
  SUCCEED();
}

TEST_F(ColladaWriterTest, DocumentFrameAndAssetInSchemaOrder) {
  KFbxSceneInfo* lInfo = KFbxSceneInfo::Create(mManager, "");
  lInfo->mAuthor = "Ann";
  lInfo->mTitle = "City";
  lInfo->mSubject = "Blocks";
  lInfo->mKeywords = "town";
  lInfo->mRevision = "7";
  // The ampersand and the angle brackets are there to be escaped: the text has to come out as
  // "first &amp; &lt;best&gt;".
  lInfo->mComment = "first & <best>";
  mScene->SetSceneInfo(lInfo);
  // The mesh gives the geometry library its content. The test adds no light itself, yet expects a
  // <library_lights> below.
  AddMesh("Box");
  std::string lText = Export();
  ASSERT_FALSE(lText.empty());
  EXPECT_TRUE(Contains(lText, "<COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" version=\"1.4.0\">"));
  // Asset children and the contributor's in the schema's order.
  const char* const kOrder[] = {"<contributor>", "<author>Ann</author>", "<authoring_tool>FBX COLLADA exporter<",
                                "<comments>first &amp; &lt;best&gt;</comments>", "<created>", "<keywords>town<",
                                "<modified>", "<revision>7<", "<subject>Blocks<", "<title>City<",
                                "<unit meter=\"0.01\"/>", "<up_axis>Y_UP</up_axis>", "</asset>"};
  size_t lLast = 0;
  for (const char* lPart : kOrder) {
    size_t lAt = At(lText, lPart);
    // Checked before the order: npos is the largest size_t, so a missing part would otherwise pass
    // the greater-than check and then fail every part after it.
    ASSERT_NE(lAt, std::string::npos) << lPart;
    EXPECT_GT(lAt, lLast) << lPart;
    lLast = lAt;
  }
  // Equal creation and modification times, in UTC.
  size_t lCreated = At(lText, "<created>") + 9;
  // 9 and 10 are the lengths of "<created>" and "<modified>", so both offsets stand on the first
  // character of the time.
  size_t lModified = At(lText, "<modified>") + 10;
  std::string lCreatedText = lText.substr(lCreated, lText.find('<', lCreated) - lCreated);
  EXPECT_EQ(lCreatedText, lText.substr(lModified, lText.find('<', lModified) - lModified));
  // A closing Z is the ISO 8601 mark for UTC.
  EXPECT_EQ(lCreatedText.back(), 'Z');
  // Libraries between the asset and the scene, in their order.
  const char* const kLibraries[] = {"</asset>", "<library_geometries>", "<library_lights>",
                                    "<library_visual_scenes>", "<visual_scene id=\"RootNode\" name=\"RootNode\">",
                                    "<scene>", "<instance_visual_scene url=\"#RootNode\"/>"};
  // The second list starts with "</asset>", the part the first list ended on. Without the reset it
  // would be compared with its own offset and fail the strict check.
  lLast = 0;
  for (const char* lPart : kLibraries) {
    size_t lAt = At(lText, lPart);
    ASSERT_NE(lAt, std::string::npos) << lPart;
    EXPECT_GT(lAt, lLast) << lPart;
    lLast = lAt;
  }
}

TEST_F(ColladaWriterTest, SceneWithoutInfoHasOnlyTheAuthoringTool) {
  AddNode("Empty");
  std::string lText = Export();
  size_t lBegin = At(lText, "<contributor>");
  size_t lEnd = At(lText, "</contributor>");
  ASSERT_NE(lEnd, std::string::npos);
  // Only the contributor's part is cut out, so that the next two checks cannot be met by text
  // elsewhere in the document.
  std::string lContributor = lText.substr(lBegin, lEnd - lBegin);
  EXPECT_TRUE(Contains(lContributor, "authoring_tool"));
  // "author>" fits the opening and the closing tag of an author, but not "authoring_tool", where
  // "author" is followed by "ing".
  EXPECT_FALSE(Contains(lContributor, "author>"));
  // Searched in the whole text, as title and revision stand outside the contributor. The missing
  // ">" lets an empty element such as <title/> count as a find too.
  EXPECT_FALSE(Contains(lText, "<title"));
  EXPECT_FALSE(Contains(lText, "<revision"));
}

TEST_F(ColladaWriterTest, SceneWithoutNodesWritesNoVisualScene) {
  mScene->GetGlobalLightSettings().SetAmbientColor(KgeRGBAVector(0, 0, 0, 1));
  std::string lText = Export();
  ASSERT_FALSE(lText.empty());
  // Without brackets the word covers library_visual_scenes, visual_scene and instance_visual_scene
  // in one check.
  EXPECT_FALSE(Contains(lText, "visual_scene"));
  EXPECT_FALSE(Contains(lText, "<scene>"));
  KFbxScene* lBack = ReadBack();
  EXPECT_EQ(lBack->GetRootNode()->GetChildCount(), 0);
}

TEST_F(ColladaWriterTest, UpAxisAndItsWarnings) {
  // One axis system with the text and the warning it has to give; a null warning means that no
  // report about an axis may come. The sign of up does not reach the text: -2 still writes Y_UP,
  // and only the warning tells of it.
  struct Case {
    int up;
    bool leftHanded;
    const char* text;
    const char* warning;
  };
  const Case kCases[] = {
      {3, false, "<up_axis>Z_UP</up_axis>", nullptr},
      {1, false, "<up_axis>X_UP</up_axis>", nullptr},
      {-2, false, "<up_axis>Y_UP</up_axis>", "Warning: Invalid direction for up-axis: exporter should convert scene."},
      {2, true, "<up_axis>Y_UP</up_axis>", "Warning: Axis system is Left Handed: exporter should convert scene."},
  };
  for (const Case& lCase : kCases) {
    // The reports pile up over the cases, as all of them share one mReports. The count taken here
    // lets the loop drop the older ones; otherwise the left-handed case would meet the warning of
    // the -2 case and fail.
    const size_t lBefore = mReports->Texts().size();
    mScene->GetGlobalSettings()->SetAxisSystem(KFbxAxisSystem(lCase.up, 1, lCase.leftHanded));
    std::string lText = Export();
    EXPECT_TRUE(Contains(lText, lCase.text)) << lCase.up;
    std::vector<std::string> lReports = mReports->Texts();
    lReports.erase(lReports.begin(), lReports.begin() + lBefore);
    bool lWarned = false;
    for (const std::string& lReport : lReports) {
      // "xis" finds both "axis" and "Axis", whatever the first letter's case; reports on other
      // matters are passed over.
      if (lReport.find("xis") == std::string::npos) continue;
      // The null test comes first because a std::string must not be compared with a null pointer.
      EXPECT_TRUE(lCase.warning && lReport == lCase.warning) << lReport;
      lWarned = true;
    }
    // Catches the opposite fault to the check in the loop: a warning that was due and never came.
    EXPECT_EQ(lWarned, lCase.warning != nullptr) << lCase.up;
  }
}

TEST_F(ColladaWriterTest, WriteErrors) {
  KFbxWriterCollada lWriter(*mManager);
  // No options, or options of another format.
  EXPECT_FALSE(lWriter.Write(*mScene, nullptr));
  EXPECT_EQ(lWriter.GetLastErrorID(), KFbxWriter::eStreamOptionsNotSet);
  KFbxStreamOptionsColladaReader* lReaderOptions = KFbxStreamOptionsColladaReader::Create(mManager, "");
  EXPECT_FALSE(lWriter.Write(*mScene, lReaderOptions));
  EXPECT_EQ(lWriter.GetLastErrorID(), KFbxWriter::eStreamOptionsNotSet);
  lReaderOptions->Destroy();
  // A file that cannot be created.
  EXPECT_FALSE(lWriter.FileCreate("/proc/no/such/place/scene.dae"));
  // Under /proc no folder or file can be made, even by root, so the create fails whoever runs the
  // test. The failed create must leave neither a file name nor an open file behind.
  EXPECT_EQ(lWriter.GetLastErrorID(), KFbxWriter::eFileNotOpened);
  EXPECT_TRUE(lWriter.GetFileName().IsEmpty());
  EXPECT_FALSE(lWriter.IsFileOpen());
  // A document that cannot be saved: its folder went away after the file
  // was created.
  std::string lFolder = ::testing::TempDir() + "collada_writer_gone_" + std::to_string(getpid());
  std::string lPath = lFolder + "/scene.dae";
  // The test never makes lFolder itself, so FileCreate has to. The process id in its name keeps
  // test runs at the same time apart.
  ASSERT_TRUE(lWriter.FileCreate(lPath.c_str()));
  // The file goes first, since rmdir removes only an empty folder.
  std::remove(lPath.c_str());
  rmdir(lFolder.c_str());
  // The writer's own options rule out the options error seen above, so what fails next is the
  // saving.
  KFbxStreamOptions* lOptions = lWriter.GetWriteOptions();
  AddNode("Box");
  EXPECT_FALSE(lWriter.Write(*mScene, lOptions));
  // A failed save is reported with this ID even though the cause here is a missing folder and not
  // a full disk.
  EXPECT_EQ(lWriter.GetLastErrorID(), KFbxWriter::eOutOfDiskSpace);
  lWriter.FileClose();
  lOptions->Destroy();
}

TEST_F(ColladaWriterTest, ReachedThroughTheRegistryAndTheExporter) {
  KFbxIOPluginRegistry* lRegistry = GetIOPluginRegistry();
  ASSERT_NE(lRegistry, nullptr);
  int lIndex = lRegistry->FindWriterByExtension("dae");
  // Pins the writer's place in the registry: a format registered before it would move the index
  // and fail here.
  ASSERT_EQ(lIndex, 8);
  KFbxExporter* lExporter = KFbxExporter::Create(mManager, "");
  KFbxWriter* lWriter = lRegistry->CreateWriter(*mManager, *lExporter, lIndex);
  EXPECT_NE(dynamic_cast<KFbxWriterCollada*>(lWriter), nullptr);
  // The writer made by CreateWriter belongs to the caller, and goes before the exporter it was
  // made with.
  delete lWriter;

  AddMesh("Box");
  std::string lPath = WriteTemporary("");
  lExporter->SetFileFormat(lIndex);
  ASSERT_TRUE(lExporter->Initialize(lPath.c_str()));
  ASSERT_TRUE(lExporter->Export(*mScene));
  EXPECT_TRUE(Contains(FileText(lPath), "<geometry id=\"Box-lib\""));
  lExporter->Destroy();
}

TEST_F(ColladaWriterTest, IdsAreUniqueAndReferencesFollowThem) {
  // A node and a material both named Box, and a node named like the
  // material's id.
  KFbxNode* lNode = nullptr;
  KFbxMesh* lMesh = AddMesh("Box", &lNode);
  KFbxSurfaceLambert* lMaterial = KFbxSurfaceLambert::Create(mManager, "Box");
  KFbxLayerElementMaterial* lMaterials = mManager->CreateLayerElementMaterial("");
  lMesh->GetLayer(0)->SetMaterials(lMaterials);
  // With eALL_SAME the single index 0 gives the one material to all polygons of the mesh.
  lMaterials->SetMappingMode(KFbxLayerElement::eALL_SAME);
  lMaterials->SetReferenceMode(KFbxLayerElement::eINDEX_TO_DIRECT);
  lMaterials->GetDirectArray().Add(lMaterial);
  lMaterials->GetIndexArray().Add(0);
  // A later node of the material's name.
  AddNode("Box1");
  std::string lText = Export();
  EXPECT_TRUE(Contains(lText, "<node id=\"Box\" name=\"Box\">"));
  // The node has taken the id Box, so the material gets a 1 appended and becomes Box1. The later
  // node named Box1 finds that id taken in turn and becomes Box11. The name attributes keep the
  // names as they were.
  EXPECT_TRUE(Contains(lText, "<material id=\"Box1\" name=\"Box\">"));
  // The symbol stays the material's name, matching the polygons' material attribute, while the
  // target has to follow the changed id.
  EXPECT_TRUE(Contains(lText, "<instance_material symbol=\"Box\" target=\"#Box1\"/>"));
  EXPECT_TRUE(Contains(lText, "<polygons material=\"Box\" count=\"2\">"));
  EXPECT_TRUE(Contains(lText, "<node id=\"Box11\" name=\"Box1\""));
}

TEST_F(ColladaWriterTest, NonFiniteNumbersAreWrittenAsZero) {
  KFbxNode* lNode = nullptr;
  KFbxMesh* lMesh = AddMesh("Box", &lNode);
  // One bad point among good ones, with both a NaN and an infinity, so that the vertex array is
  // covered as well as the node's transform.
  lMesh->GetControlPoints()[1] = KgeTVector(std::nan(""), std::numeric_limits<double>::infinity(), 0, 1);
  lNode->SetLclTranslation(KgeTVector(std::nan(""), 1, 0, 0));
  std::string lText = Export();
  // A plain search for the letters also finds "-nan" and "infinity". It means that no name or tag
  // in this document may contain "nan" or "inf".
  EXPECT_FALSE(Contains(lText, "nan"));
  EXPECT_FALSE(Contains(lText, "inf"));
  // Only the NaN turns into 0; the finite 1 beside it stays.
  EXPECT_TRUE(Contains(lText, "<translate sid=\"translate\">0 1 0</translate>"));
}

}  // namespace
}  // namespace test
}  // namespace zevude_2006_11_1
