// The FBX 6 writer: files written through the exporter and read back with
// the field file, field by field.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <cmath>
#include <cstdio>

#include "core/model/kfbxproperty.h"
#include "core/model/kfbxtypehandle.h"
#include "core/model/kzevudemanager.h"
#include "fbx/writer6/kfbxwriterfbx6.h"
#include "fbx6writertesthelpers.h"
#include "fbxtesthelpers.h"
#include "geometry/layers/kfbxlayer.h"
#include "geometry/mesh/kfbxmesh.h"
#include "geometry/nurbs/kfbxnurb.h"
#include "geometry/nurbs/kfbxnurbscurve.h"
#include "geometry/nurbs/kfbxnurbssurface.h"
#include "io/plugins/kfbxexporter.h"
#include "io/options/kfbxstreamoptionsfbx.h"
#include "io/options/kfbxstreamoptionsformats.h"
#include "projecttesthelpers.h"
#include "scene/document/kfbxscene.h"
#include "scene/document/kfbxtakeinfo.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/surface/kfbxsurfacelambert.h"
#include "scene/surface/kfbxsurfacephong.h"
#include "scene/surface/kfbxtexture.h"

namespace zevude_2006_11_1 {
namespace testing_fbx {
namespace {

// Builds small scenes in the fixture's mScene, writes them to disk and compares the field tree
// read back with expected texts. Export goes through the exporter, while the last tests drive
// KFbxWriterFbx6 directly, with FileCreate, Write and then FileClose. ReadSection returns the
// tree, One and All pick fields by name, and ValueOf gives one value as text. A write changes
// names, connections and properties for its own length, so many tests look at the scene again
// afterwards. Field pointers point into the tree, which must outlive them. Where the order of
// differently named fields counts, the raw ASCII text is searched instead.
TEST_F(WriterFbx6Test, RootOnlySceneWritesSevenProducerCamerasAndSettings) {
  // A scene always has its camera-switcher node; without it the root is
  // the only node.
  mScene->SetCameraSwitcherNode(nullptr);
  for (int lFormat : {kBinary, kAscii, kEnciphered}) {
    SCOPED_TRACE(lFormat);
    // The format number is part of the file name, so the three rounds do not overwrite each
    // other's file.
    const std::string lName = "root" + std::to_string(lFormat) + ".fbx";
    ASSERT_TRUE(Export(lName, lFormat));
    const std::vector<TField> lMain = ReadSection(lName);
    ASSERT_FALSE(lMain.empty()) << "the file does not open";
    const std::vector<std::string> lOrder = Names(lMain);
    const std::vector<std::string> lExpected = {"Definitions", "Objects",  "Relations",
                                                "Connections", "Takes",    "Version5"};
    // ReadTree groups by name; every section is there once.
    for (const std::string& lSection : lExpected) {
      // Exactly one is asked for, so a section written twice fails here just as a missing one
      // does.
      EXPECT_EQ(All(lMain, lSection).size(), 1u) << lSection;
    }
    const TField* lDefinitions = One(lMain, "Definitions");
    ASSERT_NE(lDefinitions, nullptr);
    EXPECT_EQ(ValueOf(One(lDefinitions->mBlock, "Version")), "100");
    // The total is the seven cameras. The root is not counted, and neither is the GlobalSettings
    // row, although that row is listed below with a count of 1.
    EXPECT_EQ(ValueOf(One(lDefinitions->mBlock, "Count")), "7");
    const std::vector<std::pair<std::string, std::string>> lRows = {{"Model", "7"},
                                                                    {"GlobalSettings", "1"}};
    EXPECT_EQ(DefinitionRows(*lDefinitions), lRows);

    const TField* lObjects = One(lMain, "Objects");
    ASSERT_NE(lObjects, nullptr);
    std::vector<std::string> lModels;
    for (const TField* lModel : All(lObjects->mBlock, "Model")) lModels.push_back(ValueOf(lModel));
    const std::vector<std::string> lCameras = {
        "Model::Producer Perspective", "Model::Producer Top",   "Model::Producer Bottom",
        "Model::Producer Front",       "Model::Producer Back", "Model::Producer Right",
        "Model::Producer Left"};
    // The vectors are compared element by element, so the cameras must also come in this order.
    EXPECT_EQ(lModels, lCameras);
    const TField* lSettings = One(lObjects->mBlock, "GlobalSettings");
    ASSERT_NE(lSettings, nullptr);
    EXPECT_EQ(ValueOf(One(lSettings->mBlock, "Version")), "1000");

    // A binary file carries the summary, an ASCII one none.
    const std::vector<TField> lSummary = ReadSection(lName, 1);
    // The enciphered file takes the else branch, so it must carry the same summary as the binary
    // one.
    if (lFormat == kAscii) {
      EXPECT_TRUE(lSummary.empty());
    } else {
      const TField* lBlock = One(lSummary, "Summary");
      ASSERT_NE(lBlock, nullptr);
      EXPECT_EQ(ValueOf(One(lBlock->mBlock, "Version")), "101");
      EXPECT_EQ(ValueOf(One(lBlock->mBlock, "PasswordProtection")), "0");
    }
  }
}

// With the switcher left in place, every total grows by one against the root-only scene: seven
// producer cameras plus the switcher make 8. Its position differs by section, first among the
// objects but last in the relations.
TEST_F(WriterFbx6Test, CameraSwitcherNodeIsCountedAndWrittenLikeAnyNode) {
  ASSERT_TRUE(Export("switcher.fbx", kBinary));
  const std::vector<TField> lMain = ReadSection("switcher.fbx");
  const TField* lDefinitions = One(lMain, "Definitions");
  ASSERT_NE(lDefinitions, nullptr);
  EXPECT_EQ(ValueOf(One(lDefinitions->mBlock, "Count")), "8");
  const TField* lObjects = One(lMain, "Objects");
  ASSERT_NE(lObjects, nullptr);
  const std::vector<const TField*> lModels = All(lObjects->mBlock, "Model");
  // The size is asserted, not just expected, because the lines below index the vector directly.
  ASSERT_EQ(lModels.size(), 8u);
  EXPECT_EQ(ValueOf(lModels[0]), "Model::Camera Switcher");
  EXPECT_EQ(ValueOf(One(lModels[0]->mBlock, "Hidden")), "True");
  // Relations: every node but the root, the producers, then the switcher last.
  const TField* lRelations = One(lMain, "Relations");
  ASSERT_NE(lRelations, nullptr);
  const std::vector<const TField*> lEntries = All(lRelations->mBlock, "Model");
  ASSERT_EQ(lEntries.size(), 8u);
  EXPECT_EQ(ValueOf(lEntries[0]), "Model::Producer Perspective");
  EXPECT_EQ(ValueOf(lEntries[7]), "Model::Camera Switcher");
}

// The banners are comments in the ASCII text, so they are looked for in the raw bytes and not in
// the field tree.
TEST_F(WriterFbx6Test, AsciiFileCarriesTheSectionBanners) {
  ASSERT_TRUE(Export("banners.fbx", kAscii));
  const std::string lText = BytesText(ReadFileBytes(PathOf("banners.fbx")));
  const std::string lDashes(66, '-');
  for (const char* lTitle :
       {" Object definitions", " Object properties", " Object relations", " Object connections"}) {
    // These titles begin with a blank, so the text searched for is "; Object definitions", a line
    // end, then ";" and 66 dashes. The two banners below have no blank after the semicolon and are
    // checked without a dash line.
    EXPECT_NE(lText.find(std::string(";") + lTitle + "\n;" + lDashes), std::string::npos) << lTitle;
  }
  EXPECT_NE(lText.find(";Takes and animation section"), std::string::npos);
  EXPECT_NE(lText.find(";Version 5 settings"), std::string::npos);
}

// Builds the chain root, "empty", "box", with a four-point mesh on "box", and follows it through
// the objects and connections of a binary and an ASCII file. After each export the scene must have
// its own names and points again, or the second round would start from changed data.
TEST_F(WriterFbx6Test, NodesMeshesAndConnectionsWithNamesKept) {
  KFbxNode* lNull = KFbxNode::Create(mManager, "empty");
  KFbxNode* lMeshNode = KFbxNode::Create(mManager, "box");
  KFbxMesh* lMesh = KFbxMesh::Create(mManager, "boxmesh");
  ASSERT_TRUE(lNull && lMeshNode && lMesh);
  lMesh->InitControlPoints(4);
  const KgeTVector lNormal(0, 0, 1, 0);
  for (int i = 0; i < 4; ++i) {
    // Point i lies at (i, 2i, 0.5). The x and y values differ for every point but the first, so
    // swapped components or points would show in the file.
    lMesh->SetControlPointAt(KgeTVector(i, 2.0 * i, 0.5, 1.0), lNormal, i);
  }
  lMesh->BeginPolygon();
  for (int i : {0, 1, 2}) lMesh->AddPolygon(i);
  lMesh->BeginPolygon();
  // The second triangle shares points 0 and 2 with the first, so the mesh has six corners on four
  // points.
  for (int i : {0, 2, 3}) lMesh->AddPolygon(i);
  KgeMatrix lPivot;
  // Element 12 is the translation along x: the vertex check below expects point i, at x = i, to be
  // written at i + 1.
  lPivot.m[12] = 1.0;
  lMesh->SetPivot(lPivot);
  lMeshNode->SetNodeAttribute(lMesh);
  mScene->GetRootNode()->AddChild(lNull);
  lNull->AddChild(lMeshNode);

  for (int lFormat : {kBinary, kAscii}) {
    SCOPED_TRACE(lFormat);
    const std::string lName = "mesh" + std::to_string(lFormat) + ".fbx";
    ASSERT_TRUE(Export(lName, lFormat));
    // The names given for the file are the scene's own again.
    EXPECT_STREQ(lMesh->GetName(), "boxmesh");
    // In the file the root goes by another name, "Model::Scene", as the connections below show.
    // The scene must get "RootNode" back after the write.
    EXPECT_STREQ(mScene->GetRootNode()->GetName(), "RootNode") << "root name restored";
    const std::vector<TField> lMain = ReadSection(lName);
    const TField* lObjects = One(lMain, "Objects");
    ASSERT_NE(lObjects, nullptr);
    std::vector<const TField*> lModels = All(lObjects->mBlock, "Model");
    // At least three entries are needed for the lines below: the switcher, "empty" and "box". The
    // producer cameras follow and are not looked at here.
    ASSERT_GE(lModels.size(), 3u);
    EXPECT_EQ(ValueOf(lModels[0]), "Model::Camera Switcher");
    // With the switcher dropped, index 0 is "empty" and index 1 is "box".
    lModels.erase(lModels.begin());
    EXPECT_EQ(ValueOf(lModels[0]), "Model::empty");
    // A node without an attribute is still written as a model, marked by the type flag "Null".
    EXPECT_EQ(ValueOf(One(lModels[0]->mBlock, "TypeFlags")), "Null");
    EXPECT_EQ(ValueOf(lModels[1]), "Model::box");
    EXPECT_EQ(ValueOf(lModels[1], 1), "Mesh");
    EXPECT_EQ(ValueOf(One(lModels[1]->mBlock, "Version")), "232");
    EXPECT_EQ(ValueOf(One(lModels[1]->mBlock, "Culling")), "CullingOff");
    const TField* lVertices = One(lModels[1]->mBlock, "Vertices");
    ASSERT_NE(lVertices, nullptr);
    // Four points with three values each. The fourth component of KgeTVector is not written.
    ASSERT_EQ(lVertices->mValues.size(), 12u);
    // The pivot moves only the written points by one along x.
    for (int i = 0; i < 4; ++i) {
      // The expected double is turned into text by the helpers, so that it is compared in the same
      // form as the value read back.
      EXPECT_EQ(ValueOf(lVertices, 3 * i), TextOf(D(i + 1.0))) << i;
      EXPECT_EQ(ValueOf(lVertices, 3 * i + 1), TextOf(D(2.0 * i))) << i;
    }
    // Point 1 was set at x = 1 and written at x = 2. Finding 1 here shows that the pivot was
    // applied to the written values and not to the mesh.
    EXPECT_DOUBLE_EQ(lMesh->GetControlPoints()[1].x, 1.0);
    std::vector<std::string> lIndices;
    for (size_t i = 0; i < 6; ++i) lIndices.push_back(ValueOf(One(lModels[1]->mBlock, "PolygonVertexIndex"), i));
    // A polygon's last corner is stored as minus the index minus one, which marks the end without
    // a separate count. Corner 2 becomes -3 and corner 3 becomes -4. The extra one is needed
    // because index 0 could not be told from its own negative.
    EXPECT_EQ(lIndices, (std::vector<std::string>{"0", "1", "-3", "0", "2", "-4"}));

    const TField* lConnections = One(lMain, "Connections");
    ASSERT_NE(lConnections, nullptr);
    std::vector<std::string> lLinks;
    for (const TField* lConnect : All(lConnections->mBlock, "Connect")) {
      // The three values are the kind of link, the child and the parent, so "OO Model::box
      // Model::empty" puts "box" under "empty".
      lLinks.push_back(ValueOf(lConnect) + " " + ValueOf(lConnect, 1) + " " + ValueOf(lConnect, 2));
    }
    // The mesh stands for its node: no link between mesh and model.
    const std::vector<std::string> lExpected = {"OO Model::empty Model::Scene",
                                                "OO Model::box Model::empty"};
    EXPECT_EQ(lLinks, lExpected);
  }
}

// The corners are written a piece of 768 at a time: a polygon's last corner
// is negated (minus it minus one) wherever it falls, at the end of a piece,
// just past one, or in a polygon that spans pieces, in either format.
TEST_F(WriterFbx6Test, PolygonEndsAreNegatedWhereverThePiecesEnd) {
  KFbxNode* lNode = KFbxNode::Create(mManager, "long");
  KFbxMesh* lMesh = KFbxMesh::Create(mManager, "longmesh");
  ASSERT_TRUE(lNode && lMesh);
  // The corners run through seven points in a cycle. Neighbouring corners then differ, so a corner
  // lost or repeated at the join of two pieces shifts what follows and is noticed.
  constexpr int kPoints = 7;
  lMesh->InitControlPoints(kPoints);
  // 255 triangles end at 765; a quad spans the first piece's end (768); one
  // of 767 corners ends the second piece exactly (1536); then one ends
  // right after it, and a big polygon spans the third piece into the last.
  std::vector<int> lSizes(255, 3);
  // The running ends are 765 + 4 = 769, + 767 = 1536, + 1 = 1537, + 900 = 2437 and + 3 = 2440.
  // Pieces end at 768, 1536 and 2304, so the quad's last corner is the first one of the second
  // piece.
  for (int lSize : {4, 767, 1, 900, 3}) lSizes.push_back(lSize);
  int lCorner = 0;
  for (int lSize : lSizes) {
    lMesh->BeginPolygon();
    // lCorner runs on across polygons, so the point index depends only on the corner's position in
    // the whole list, which lets the expected list be built without the mesh.
    for (int k = 0; k < lSize; ++k) lMesh->AddPolygon(lCorner++ % kPoints);
  }
  lNode->SetNodeAttribute(lMesh);
  mScene->GetRootNode()->AddChild(lNode);
  std::vector<std::string> lExpected;
  for (int i = 0; i < lCorner; ++i) lExpected.push_back(std::to_string(i % kPoints));
  int lEnd = 0;
  for (int lSize : lSizes) {
    lEnd += lSize;
    // lEnd is the count of corners so far, so the polygon's last corner is at lEnd - 1. For the
    // quad lEnd is 769: corner 768 uses point 768 % 7 = 5 and is expected as -6. For the polygon
    // ending at 1536, corner 1535 uses point 2 and gives -3.
    lExpected[lEnd - 1] = std::to_string(-((lEnd - 1) % kPoints) - 1);
  }
  // Guards the arithmetic behind the sizes. If someone changes one of them, the ends no longer
  // fall at the piece borders this test is about.
  ASSERT_EQ(lEnd, 2440);

  for (int lFormat : {kBinary, kAscii}) {
    SCOPED_TRACE(lFormat);
    const std::string lName = "long" + std::to_string(lFormat) + ".fbx";
    ASSERT_TRUE(Export(lName, lFormat));
    const std::vector<TField> lMain = ReadSection(lName);
    const TField* lObjects = One(lMain, "Objects");
    ASSERT_NE(lObjects, nullptr);
    const TField* lModel = nullptr;
    for (const TField* lCandidate : All(lObjects->mBlock, "Model")) {
      // The model is looked up by name because the switcher and the producer cameras are in the
      // same list.
      if (ValueOf(lCandidate) == "Model::long") lModel = lCandidate;
    }
    ASSERT_NE(lModel, nullptr);
    const TField* lIndices = One(lModel->mBlock, "PolygonVertexIndex");
    ASSERT_NE(lIndices, nullptr);
    ASSERT_EQ(lIndices->mValues.size(), lExpected.size());
    for (size_t i = 0; i < lExpected.size(); ++i) {
      // ASSERT stops at the first wrong corner. A shift by one would otherwise report a failure
      // for nearly all the corners after it.
      ASSERT_EQ(ValueOf(lIndices, i), lExpected[i]) << "corner " << i;
    }
  }
}

// Gives the scene two takes, one with stored information and one without, and checks that the file
// completes both while the scene's own take information stays as it was.
TEST_F(WriterFbx6Test, TakesLeaveOutDefaultAndKeepTheSceneSpans) {
  // The name holds a tab and a blank on purpose: the take keeps both in its name, but the file
  // name made from it may not.
  mScene->GetCameraSwitcherNode()->AddTakeNode("walk\tfast one");
  mScene->GetCameraSwitcherNode()->AddTakeNode("unnamed");
  KFbxTakeInfo lInfo;
  lInfo.mName = "walk\tfast one";
  lInfo.mDescription = "a walk";
  // Information is set for the first take only. Its time spans are left as constructed, so the
  // writer has to work out a span for both takes.
  mScene->SetTakeInfo(lInfo);
  ASSERT_TRUE(Export("takes.fbx", kBinary));
  const std::vector<TField> lMain = ReadSection("takes.fbx");
  const TField* lTakes = One(lMain, "Takes");
  ASSERT_NE(lTakes, nullptr);
  EXPECT_EQ(ValueOf(One(lTakes->mBlock, "Current")), mScene->GetCurrentTakeName());
  std::vector<std::string> lWritten;
  for (const TField* lTake : All(lTakes->mBlock, "Take")) {
    lWritten.push_back(ValueOf(lTake));
    // Without spans, one second from 0.
    const TField* lLocal = One(lTake->mBlock, "LocalTime");
    ASSERT_NE(lLocal, nullptr);
    KTime lSecond;
    lSecond.SetSecondDouble(1.0);
    // Value 1 of LocalTime is the stop time. It is compared as the raw integer of KTime, so the
    // check depends on no conversion to seconds.
    EXPECT_EQ(ValueOf(lLocal, 1), TextOf(L(lSecond.Get())));
    EXPECT_NE(ValueOf(lTake), "Default");
    if (ValueOf(lTake) == "walk\tfast one") {
      // The tab and the blank each become an underscore and ".tak" is added, while the take's own
      // name above is unchanged.
      EXPECT_EQ(ValueOf(One(lTake->mBlock, "FileName")), "walk_fast_one.tak");
      EXPECT_EQ(ValueOf(One(lTake->mBlock, "Comments")), "a walk");
    }
  }
  // A take without description is written with a made one, not stored.
  EXPECT_EQ(lWritten, (std::vector<std::string>{"walk\tfast one", "unnamed"}));
  // A null result shows that the information made up for "unnamed" was not left in the scene.
  EXPECT_EQ(mScene->GetTakeInfo(KString("unnamed")), nullptr);
  // The span computed for the file is not stored.
  KFbxTakeInfo* lStored = mScene->GetTakeInfo(KString("walk\tfast one"));
  ASSERT_NE(lStored, nullptr);
  // The file said one second, but the stored stop time must still equal a default KTime, as lInfo
  // was set without a span.
  EXPECT_EQ(lStored->mLocalTimeSpan.GetStop(), KTime());
}

// Four user properties cover the forms of a "Property" entry. Each begins with name, type, flags
// and value; limits follow if it is animatable, and the joined names follow for an enum.
TEST_F(WriterFbx6Test, UserPropertiesWriteTheirFlagsLimitsAndEnumNames) {
  KFbxNode* lNode = KFbxNode::Create(mManager, "props");
  mScene->GetRootNode()->AddChild(lNode);
  KFbxProperty lSpeed = KFbxProperty::CreateOrReuse(lNode, "Speed", DTNumber, "", true);
  // The flags decide the text in the third value: user and animatable together give "AU", user
  // alone gives "U", as with "Count" below.
  lSpeed.ModifyFlag(eFbxPropertyUser | eFbxPropertyAnimatable, true);
  const double lValue = 2.5;
  lSpeed.Set(&lValue, eFbxDouble);
  KFbxProperty lRange = KFbxProperty::CreateOrReuse(lNode, "Range", DTNumber, "", true);
  lRange.ModifyFlag(eFbxPropertyUser | eFbxPropertyAnimatable, true);
  lRange.SetMinLimit(-1.0);
  lRange.SetMaxLimit(4.0);
  KFbxProperty lCount = KFbxProperty::CreateOrReuse(lNode, "Count", DTInteger, "", true);
  lCount.ModifyFlag(eFbxPropertyUser, true);
  KFbxProperty lMode = KFbxProperty::CreateOrReuse(lNode, "Mode", DTEnum, "", true);
  lMode.ModifyFlag(eFbxPropertyUser, true);
  // The order in which the names are added is the order in which they are joined in the file.
  for (const char* lName : {"off", "slow", "fast"}) lMode.AddEnumValue(lName);

  ASSERT_TRUE(Export("props.fbx", kBinary));
  const std::vector<TField> lMain = ReadSection("props.fbx");
  const TField* lObjects = One(lMain, "Objects");
  ASSERT_NE(lObjects, nullptr);
  const TField* lModel = nullptr;
  for (const TField* lEntry : All(lObjects->mBlock, "Model")) {
    if (ValueOf(lEntry) == "Model::props") lModel = lEntry;
  }
  ASSERT_NE(lModel, nullptr);
  const TField* lList = One(lModel->mBlock, "Properties60");
  ASSERT_NE(lList, nullptr);
  // Looks an entry up by its first value, the property name. It gives null when there is none,
  // which the callers assert before reading values.
  auto lFind = [&](const std::string& pName) -> const TField* {
    for (const TField* lEntry : All(lList->mBlock, "Property")) {
      if (ValueOf(lEntry) == pName) return lEntry;
    }
    return nullptr;
  };
  const TField* lSpeedField = lFind("Speed");
  ASSERT_NE(lSpeedField, nullptr);
  ASSERT_EQ(lSpeedField->mValues.size(), 6u);
  EXPECT_EQ(ValueOf(lSpeedField, 1), "Number");
  EXPECT_EQ(ValueOf(lSpeedField, 2), "AU");
  // Values 3, 4 and 5 are the value, the minimum and the maximum. With no limits set, the writer
  // puts the value itself in both places, so 2.5 stands three times.
  for (size_t i = 3; i < 6; ++i) EXPECT_EQ(ValueOf(lSpeedField, i), "2.5") << i;
  // The caller's unset limits stay unset.
  EXPECT_EQ(lSpeed.GetMinLimit(), -HUGE_VAL);
  EXPECT_EQ(lSpeed.GetMaxLimit(), HUGE_VAL);
  const TField* lRangeField = lFind("Range");
  ASSERT_NE(lRangeField, nullptr);
  ASSERT_EQ(lRangeField->mValues.size(), 6u);
  // "Range" has real limits, so these are written as given, and not replaced by the value as for
  // "Speed".
  EXPECT_EQ(ValueOf(lRangeField, 4), "-1");
  EXPECT_EQ(ValueOf(lRangeField, 5), "4");
  const TField* lCountField = lFind("Count");
  ASSERT_NE(lCountField, nullptr);
  EXPECT_EQ(lCountField->mValues.size(), 4u) << "not animatable: the value alone";
  EXPECT_EQ(ValueOf(lCountField, 1), "int");
  EXPECT_EQ(ValueOf(lCountField, 2), "U");
  const TField* lModeField = lFind("Mode");
  ASSERT_NE(lModeField, nullptr);
  // Name, type, flags and value, then the enum names as one string with "~" between them.
  ASSERT_EQ(lModeField->mValues.size(), 5u);
  EXPECT_EQ(ValueOf(lModeField, 4), "off~slow~fast");

  const TField* lSettings = One(lObjects->mBlock, "GlobalSettings");
  ASSERT_NE(lSettings, nullptr);
  const TField* lSettingsList = One(lSettings->mBlock, "Properties60");
  ASSERT_NE(lSettingsList, nullptr);
  EXPECT_FALSE(All(lSettingsList->mBlock, "Property").empty());
}

// A link from an object to a property needs a fourth value. "OP" is followed by the source object,
// the object that owns the property and the property's name.
TEST_F(WriterFbx6Test, PropertyConnectionsNameTheOwnerAndTheProperty) {
  KFbxNode* lTarget = KFbxNode::Create(mManager, "target");
  KFbxNode* lSource = KFbxNode::Create(mManager, "source");
  mScene->GetRootNode()->AddChild(lTarget);
  mScene->GetRootNode()->AddChild(lSource);
  KFbxProperty lLink = KFbxProperty::CreateOrReuse(lTarget, "Link", DTNumber, "", true);
  // The source is connected to the property, not to the node that owns it. A connection to the
  // node would be written as an "OO" link without a property name.
  ASSERT_TRUE(lLink.ConnectSrcObject(lSource));
  ASSERT_TRUE(Export("links.fbx", kAscii));
  const std::vector<TField> lMain = ReadSection("links.fbx");
  const TField* lConnections = One(lMain, "Connections");
  ASSERT_NE(lConnections, nullptr);
  std::vector<std::string> lLinks;
  for (const TField* lConnect : All(lConnections->mBlock, "Connect")) {
    std::string lText;
    // The number of values differs by kind, three for "OO" and four for "OP", so all of them are
    // joined, with a blank before each but the first.
    for (size_t i = 0; i < lConnect->mValues.size(); ++i) lText += (i ? " " : "") + ValueOf(lConnect, i);
    lLinks.push_back(lText);
  }
  // The list also holds the links that put both nodes under the root, so the wanted one is
  // searched for instead of comparing the whole list.
  EXPECT_NE(std::find(lLinks.begin(), lLinks.end(), "OP Model::source Model::target Link"), lLinks.end())
      << ::testing::PrintToString(lLinks);
  EXPECT_STREQ(mScene->GetRootNode()->GetName(), "RootNode");
}

// The "Property" entry named pName of pBlock's "Properties60".
const TField* PropertyOf(const TField& pBlock, const std::string& pName) {
  const TField* lList = One(pBlock.mBlock, "Properties60");
  // No list and no such entry both give null, so one check in the caller covers both cases.
  if (!lList) return nullptr;
  for (const TField* lEntry : All(lList->mBlock, "Property")) {
    if (ValueOf(lEntry) == pName) return lEntry;
  }
  return nullptr;
}

// For older readers a material is written with extra values worked out from its own, such as
// "Diffuse". These exist only during the write, so the test checks both the file and the materials
// afterwards. It then repeats the export with the "MATERIAL" option off.
TEST_F(WriterFbx6Test, MaterialsWriteCompatibilityValuesAndKeepTheirProperties) {
  KFbxSurfaceLambert* lLambert = KFbxSurfaceLambert::Create(mManager, "matte");
  KFbxSurfacePhong* lPhong = KFbxSurfacePhong::Create(mManager, "shiny");
  KFbxTexture* lTexture = KFbxTexture::Create(mManager, "wood");
  ASSERT_TRUE(lLambert && lPhong && lTexture);
  // With the factor of 0.5 set on the next line, the written "Diffuse" is 0.5 * 0.5 = 0.25.
  lLambert->GetDiffuseColor().Set(fbxDouble3(0.5, 0.5, 0.5));
  lLambert->GetDiffuseFactor().Set(0.5);
  lPhong->GetReflectionColor().Set(fbxDouble3(1.0, 0.5, 0.0));
  lPhong->GetReflectionFactor().Set(0.5);
  // The caller's own "Diffuse" on the Phong material keeps its value.
  KFbxProperty lOwn = KFbxProperty::CreateOrReuse(lPhong, "Diffuse", DTVector, "", true);
  const double lOwnValue[3] = {7.0, 8.0, 9.0};
  // The three numbers are far from any colour times factor used here, so it is plain which of the
  // two values a check has met.
  lOwn.Set(lOwnValue, eFbxDouble3);
  for (KFbxObject* lObject : std::vector<KFbxObject*>{lLambert, lPhong, lTexture}) {
    mScene->ConnectSrcObject(lObject);
  }
  KFbxNode* lHolder = KFbxNode::Create(mManager, "holder");
  mScene->GetRootNode()->AddChild(lHolder);
  // Only "matte" is connected to a node. This link is looked for again in both files at the end.
  lHolder->ConnectSrcObject(lLambert);
  // Taken before the export, so that a property added for the file and not removed again shows as
  // a changed count.
  const int lLambertCount = lLambert->GetPropertyCount();

  ASSERT_TRUE(Export("materials.fbx", kBinary));
  const std::vector<TField> lMain = ReadSection("materials.fbx");
  const TField* lObjects = One(lMain, "Objects");
  ASSERT_NE(lObjects, nullptr);
  const std::vector<const TField*> lMaterials = All(lObjects->mBlock, "Material");
  ASSERT_EQ(lMaterials.size(), 2u);
  EXPECT_EQ(ValueOf(lMaterials[0]), "Material::matte");
  EXPECT_EQ(ValueOf(One(lMaterials[0]->mBlock, "Version")), "102");
  EXPECT_EQ(ValueOf(One(lMaterials[0]->mBlock, "ShadingModel")), "lambert");
  const TField* lDiffuse = PropertyOf(*lMaterials[0], "Diffuse");
  ASSERT_NE(lDiffuse, nullptr);
  EXPECT_EQ(ValueOf(lDiffuse, 3), "0.25");
  // A Lambert material has no reflection values, so the entry must be missing there and not
  // written as zero.
  EXPECT_EQ(PropertyOf(*lMaterials[0], "Reflectivity"), nullptr);
  const TField* lReflectivity = PropertyOf(*lMaterials[1], "Reflectivity");
  ASSERT_NE(lReflectivity, nullptr);
  EXPECT_EQ(ValueOf(lReflectivity, 3), "0.125");
  const TField* lPhongDiffuse = PropertyOf(*lMaterials[1], "Diffuse");
  ASSERT_NE(lPhongDiffuse, nullptr);
  // Diffuse colour times factor, not the caller's value.
  EXPECT_EQ(ValueOf(lPhongDiffuse, 3),
            TextOf(D(lPhong->GetDiffuseColor().Get()[0] * lPhong->GetDiffuseFactor().Get())));
  EXPECT_EQ(ValueOf(One(lObjects->mBlock, "Texture")), "Texture::wood");

  // The scene reads as before.
  EXPECT_EQ(lLambert->GetPropertyCount(), lLambertCount);
  // "matte" had no property of this name before the export, though the file has one, so it must be
  // gone again.
  EXPECT_FALSE(lLambert->FindProperty("Diffuse").IsValid());
  double lAfter[3] = {};
  ASSERT_TRUE(lPhong->FindProperty("Diffuse").IsValid());
  // On "shiny" the property existed before. It must still be there, holding the caller's numbers
  // and not the product written to the file.
  lPhong->FindProperty("Diffuse").Get(lAfter, eFbxDouble3);
  EXPECT_EQ(lAfter[0], 7.0);
  EXPECT_EQ(lAfter[2], 9.0);

  // "MATERIAL" off drops only the definitions row (and the materials from
  // the total) and the relation entries; blocks and connections stay.
  KFbxStreamOptionsFbxWriter* lOptions = KFbxStreamOptionsFbxWriter::Create(mManager, "");
  ASSERT_NE(lOptions, nullptr);
  lOptions->SetBoolOption("MATERIAL", false);
  ASSERT_TRUE(Export("nomaterial.fbx", kBinary, lOptions));
  // The options belong to the test and are destroyed once the export is done.
  lOptions->Destroy();
  for (const char* lName : {"materials.fbx", "nomaterial.fbx"}) {
    const bool lOn = std::string(lName) == "materials.fbx";
    SCOPED_TRACE(lName);
    const std::vector<TField> lTree = ReadSection(lName);
    const TField* lDefinitions = One(lTree, "Definitions");
    ASSERT_NE(lDefinitions, nullptr);
    bool lRow = false;
    for (const auto& lEntry : DefinitionRows(*lDefinitions)) lRow |= lEntry.first == "Material";
    EXPECT_EQ(lRow, lOn);
    // The switcher, "holder" and seven cameras make 9 models; the texture makes 10 and the two
    // materials make 12. With the option off, only the materials leave the total.
    EXPECT_EQ(ValueOf(One(lDefinitions->mBlock, "Count")), lOn ? "12" : "10");
    // The blocks are in both files. A reader of the second one finds materials that the
    // definitions do not announce.
    EXPECT_EQ(All(One(lTree, "Objects")->mBlock, "Material").size(), 2u);
    EXPECT_EQ(All(One(lTree, "Relations")->mBlock, "Material").size(), lOn ? 2u : 0u);
    bool lConnected = false;
    for (const TField* lConnect : All(One(lTree, "Connections")->mBlock, "Connect")) {
      // The flag is collected over all links, since the one from "matte" to "holder" may stand
      // anywhere in the list.
      lConnected |= ValueOf(lConnect, 1) == "Material::matte" && ValueOf(lConnect, 2) == "Model::holder";
    }
    EXPECT_TRUE(lConnected);
  }
}

// Follows material and normal elements through three layers, the middle one empty. The numbers in
// the file are counted anew and so differ from the scene's own layer and index numbers.
TEST_F(WriterFbx6Test, LayersNameTheirElementsWithTypedIndices) {
  KFbxNode* lNode = KFbxNode::Create(mManager, "layered");
  KFbxMesh* lMesh = KFbxMesh::Create(mManager, "layeredmesh");
  KFbxSurfaceLambert* lFirst = KFbxSurfaceLambert::Create(mManager, "first");
  KFbxSurfaceLambert* lSecond = KFbxSurfaceLambert::Create(mManager, "second");
  lMesh->InitControlPoints(3);
  const KgeTVector lNormal(0, 0, 1, 0);
  for (int i = 0; i < 3; ++i) lMesh->SetControlPointAt(KgeTVector(i, 0, 0, 1), lNormal, i);
  lMesh->BeginPolygon();
  for (int i : {0, 1, 2}) lMesh->AddPolygon(i);
  lNode->SetNodeAttribute(lMesh);
  mScene->GetRootNode()->AddChild(lNode);
  // Only "second" is connected beforehand, so it keeps position 0 among the node's materials.
  // "first" is known to the mesh through the element below only.
  lNode->ConnectSrcObject(lSecond);  // the node's material 0
  // Layer 0: a direct material element (no block, still listed) and an
  // "Index" colour-free layer; layer 1 empty; layer 2: normals and a
  // material element by index to direct naming "second".
  for (int i = 0; i < 3; ++i) lMesh->CreateLayer();
  KFbxLayerElementMaterial* lDirect = mManager->CreateLayerElementMaterial("direct");
  lDirect->SetReferenceMode(KFbxLayerElement::eDIRECT);
  lMesh->GetLayer(0)->SetMaterials(lDirect);
  KFbxLayerElementNormal* lNormals = mManager->CreateLayerElementNormal("normals");
  lNormals->SetMappingMode(KFbxLayerElement::eBY_CONTROL_POINT);
  for (int i = 0; i < 3; ++i) lNormals->GetDirectArray().Add(lNormal);
  lMesh->GetLayer(2)->SetNormals(lNormals);
  KFbxLayerElementMaterial* lMapped = mManager->CreateLayerElementMaterial("mapped");
  lMapped->SetMappingMode(KFbxLayerElement::eALL_SAME);
  lMapped->SetReferenceMode(KFbxLayerElement::eINDEX_TO_DIRECT);
  lMapped->GetDirectArray().Add(lFirst);
  lMapped->GetDirectArray().Add(lSecond);
  // The first index, 1, picks entry 1 of the direct array, which is "second". The value written is
  // not this index but the material's position on the node, 0. The second index is left out, as an
  // all-same element has one value.
  lMapped->GetIndexArray().Add(1);
  lMapped->GetIndexArray().Add(0);
  lMesh->GetLayer(2)->SetMaterials(lMapped);

  ASSERT_TRUE(Export("layers.fbx", kBinary));
  const std::vector<TField> lMain = ReadSection("layers.fbx");
  const TField* lObjects = One(lMain, "Objects");
  ASSERT_NE(lObjects, nullptr);
  const TField* lModel = nullptr;
  for (const TField* lEntry : All(lObjects->mBlock, "Model")) {
    if (ValueOf(lEntry) == "Model::layered") lModel = lEntry;
  }
  ASSERT_NE(lModel, nullptr);
  EXPECT_EQ(ValueOf(One(lModel->mBlock, "GeometryVersion")), "124");
  const std::vector<const TField*> lNormalBlocks = All(lModel->mBlock, "LayerElementNormal");
  ASSERT_EQ(lNormalBlocks.size(), 1u);
  // Only layer 2 holds normals, so the element has typed index 0 and not 2.
  EXPECT_EQ(ValueOf(lNormalBlocks[0]), "0");
  // Mapping by control point is named "ByVertice" in the file.
  EXPECT_EQ(ValueOf(One(lNormalBlocks[0]->mBlock, "MappingInformationType")), "ByVertice");
  // Three normals with three values each; the fourth component is not written.
  EXPECT_EQ(One(lNormalBlocks[0]->mBlock, "Normals")->mValues.size(), 9u);
  // The direct element of a node's mesh is written as "IndexToDirect" (with
  // no entry, its direct array being empty); the scene keeps it direct.
  const std::vector<const TField*> lMaterialBlocks = All(lModel->mBlock, "LayerElementMaterial");
  ASSERT_EQ(lMaterialBlocks.size(), 2u);
  EXPECT_EQ(ValueOf(lMaterialBlocks[0]), "0");
  EXPECT_EQ(ValueOf(One(lMaterialBlocks[0]->mBlock, "ReferenceInformationType")), "IndexToDirect");
  // The conversion to "IndexToDirect" is for the file only. Neither the mode nor the index array
  // of the scene's element may change.
  EXPECT_EQ(lDirect->GetReferenceMode(), KFbxLayerElement::eDIRECT);
  EXPECT_EQ(lDirect->GetIndexArray().GetCount(), 0);
  // Layers 0 and 2 hold material elements, so layer 2's element is the second of its kind, with
  // typed index 1.
  EXPECT_EQ(ValueOf(lMaterialBlocks[1]), "1");
  const TField* lValues = One(lMaterialBlocks[1]->mBlock, "Materials");
  ASSERT_NE(lValues, nullptr);
  ASSERT_EQ(lValues->mValues.size(), 1u) << "AllSame writes one value";
  EXPECT_EQ(ValueOf(lValues), "0") << "the node's position of \"second\"";
  // "first" was connected to the node for the file only.
  EXPECT_FALSE(lNode->IsConnectedSrcObject(lFirst));

  const std::vector<const TField*> lLayers = All(lModel->mBlock, "Layer");
  ASSERT_EQ(lLayers.size(), 2u) << "the empty layer is skipped";
  std::vector<std::string> lFirstEntries, lSecondEntries;
  for (const TField* lEntry : All(lLayers[0]->mBlock, "LayerElement")) {
    lFirstEntries.push_back(ValueOf(One(lEntry->mBlock, "Type")) + " " +
                            ValueOf(One(lEntry->mBlock, "TypedIndex")));
  }
  for (const TField* lEntry : All(lLayers[1]->mBlock, "LayerElement")) {
    lSecondEntries.push_back(ValueOf(One(lEntry->mBlock, "Type")) + " " +
                             ValueOf(One(lEntry->mBlock, "TypedIndex")));
  }
  EXPECT_EQ(ValueOf(lLayers[0]), "0");
  // The written layers are numbered without gaps, so layer 2 of the mesh is layer 1 in the file.
  EXPECT_EQ(ValueOf(lLayers[1]), "1");
  EXPECT_EQ(lFirstEntries, (std::vector<std::string>{"LayerElementMaterial 0"}));
  EXPECT_EQ(lSecondEntries,
            (std::vector<std::string>{"LayerElementNormal 0", "LayerElementMaterial 1"}));
  // After the export "first" is connected neither to the scene nor to the node, so the test
  // destroys it itself.
  lFirst->Destroy();
}

// The typed index of an element block is the position of its layer among
// the layers holding that kind, counted whether a block is written or not;
// for UVs the number of blocks of the channel written before it. Material
// and texture elements without block are still listed by their layer, with
// typed index 0; elements of other kinds without block are not.
TEST_F(WriterFbx6Test, ElementBlocksFollowTheirModesAndTypedIndices) {
  KFbxNode* lNode = KFbxNode::Create(mManager, "modes");
  KFbxMesh* lMesh = KFbxMesh::Create(mManager, "modesmesh");
  lMesh->InitControlPoints(3);
  // The comparison yields 0 or 1, so the points are (0, 0), (1, 0) and (2, 1) and do not lie on
  // one line.
  for (int i = 0; i < 3; ++i) lMesh->GetControlPoints()[i] = KgeTVector(i, i == 2, 0, 1);
  lMesh->BeginPolygon();
  for (int i : {0, 1, 2}) lMesh->AddPolygon(i);
  lNode->SetNodeAttribute(lMesh);
  mScene->GetRootNode()->AddChild(lNode);
  lMesh->CreateLayer();
  lMesh->CreateLayer();
  KFbxLayer* lFirst = lMesh->GetLayer(0);
  KFbxLayer* lSecond = lMesh->GetLayer(1);
  // Layer 0: nothing written but the material and texture blocks.
  KFbxLayerElementColor* lIndexColors = mManager->CreateLayerElementColor("c0");
  lIndexColors->SetReferenceMode(KFbxLayerElement::eINDEX);
  lFirst->SetVertexColors(lIndexColors);
  KFbxLayerElementUV* lIndexUVs = mManager->CreateLayerElementUV("u0");
  lIndexUVs->SetReferenceMode(KFbxLayerElement::eINDEX);
  lFirst->SetUVs(lIndexUVs);
  KFbxLayerElementSmoothing* lByPolygon = mManager->CreateLayerElementSmoothing("s0");
  // Smoothing is written when mapped by edge, as in layer 1, and gets no block when mapped by
  // polygon.
  lByPolygon->SetMappingMode(KFbxLayerElement::eBY_POLYGON);
  lFirst->SetSmoothing(lByPolygon);
  // The polygon group is left in the modes it was created with and gets no block. The one in layer
  // 1 is switched to "Index" and is written.
  lFirst->SetPolygonGroups(mManager->CreateLayerElementPolygonGroup("g0"));
  KFbxLayerElementTexture* lIndexTextures = mManager->CreateLayerElementTexture("t0");
  // The same mode that keeps colours and UVs from being written does not stop a texture element:
  // its block is expected below.
  lIndexTextures->SetReferenceMode(KFbxLayerElement::eINDEX);
  lFirst->SetTextures(KFbxLayerElement::eDIFFUSE_TEXTURES, lIndexTextures);
  // A material outside the scene, connected to the node for the file only;
  // an entry past the direct array is written as -1.
  KFbxSurfaceLambert* lLoose = KFbxSurfaceLambert::Create(mManager, "loose");
  KFbxLayerElementMaterial* lMaterials = mManager->CreateLayerElementMaterial("m0");
  lMaterials->SetMappingMode(KFbxLayerElement::eBY_POLYGON);
  lMaterials->SetReferenceMode(KFbxLayerElement::eINDEX_TO_DIRECT);
  lMaterials->GetDirectArray().Add(lLoose);
  lMaterials->GetIndexArray().Add(0);
  // The direct array has one entry, so 5 lies past its end, while index 0 names "loose", the
  // node's only material during the write. The file therefore holds "0 -1".
  lMaterials->GetIndexArray().Add(5);
  lFirst->SetMaterials(lMaterials);
  // Layer 1: every block written.
  KFbxLayerElementColor* lColors = mManager->CreateLayerElementColor("c1");
  lColors->GetDirectArray().Add({0.5, 0.5, 0.5, 1.0});
  lSecond->SetVertexColors(lColors);
  KFbxLayerElementUV* lUVs = mManager->CreateLayerElementUV("u1");
  lUVs->GetDirectArray().Add(KgeVector2(0.5, 0.25));
  lSecond->SetUVs(lUVs);
  KFbxLayerElementSmoothing* lByEdge = mManager->CreateLayerElementSmoothing("s1");
  lByEdge->SetMappingMode(KFbxLayerElement::eBY_EDGE);
  lByEdge->GetDirectArray().Add(true);
  lSecond->SetSmoothing(lByEdge);
  KFbxLayerElementPolygonGroup* lGroups = mManager->CreateLayerElementPolygonGroup("g1");
  lGroups->SetReferenceMode(KFbxLayerElement::eINDEX);
  lGroups->GetIndexArray().Add(3);
  lSecond->SetPolygonGroups(lGroups);

  // ASCII is used because the order of the blocks is checked in the text; the tree read back
  // groups fields by name and loses it.
  ASSERT_TRUE(Export("modes.fbx", kAscii));
  const std::string lText = BytesText(ReadFileBytes(PathOf("modes.fbx")));
  const std::vector<TField> lMain = ReadSection("modes.fbx");
  const TField* lModel = nullptr;
  for (const TField* lEntry : All(One(lMain, "Objects")->mBlock, "Model")) {
    if (ValueOf(lEntry) == "Model::modes") lModel = lEntry;
  }
  ASSERT_NE(lModel, nullptr);
  // The element blocks in file order, each with its typed index.
  std::vector<std::string> lBlocks;
  for (const std::string& lName : AsciiBlockOrder(lText, "Model: \"Model::modes\"")) {
    // Searching backwards from position 0 can match only at the start, so this is a test for the
    // prefix. "Layer" and the other blocks of the model are passed over.
    if (lName.rfind("LayerElement", 0) == 0) lBlocks.push_back(lName);
  }
  // The writer's order is fixed by kind. It is not the order in which the elements were set above,
  // where the colours came first and the groups last.
  EXPECT_EQ(lBlocks, (std::vector<std::string>{"LayerElementPolygonGroup", "LayerElementColor",
                                               "LayerElementUV", "LayerElementSmoothing",
                                               "LayerElementMaterial", "LayerElementTexture"}));
  const std::pair<const char*, const char*> lIndices[] = {{"LayerElementPolygonGroup", "1"},
                                                          {"LayerElementColor", "1"},
                                                          {"LayerElementUV", "0"},
                                                          {"LayerElementSmoothing", "1"},
                                                          {"LayerElementMaterial", "0"},
                                                          {"LayerElementTexture", "0"}};
  // Colours, smoothing and groups get 1 because layer 0 holds one of each kind, though without a
  // block. The UVs get 0, since layer 0's UV element wrote no block to be counted.
  for (const auto& lExpected : lIndices) {
    EXPECT_EQ(ValueOf(One(lModel->mBlock, lExpected.first)), lExpected.second) << lExpected.first;
  }
  const TField* lValues = One(One(lModel->mBlock, "LayerElementMaterial")->mBlock, "Materials");
  ASSERT_NE(lValues, nullptr);
  EXPECT_EQ(ValueOf(lValues, 0) + " " + ValueOf(lValues, 1), "0 -1");
  EXPECT_FALSE(lNode->IsConnectedSrcObject(lLoose));
  EXPECT_EQ(lLoose->GetScene(), nullptr);
  // The loose material was lent to the node for the write and must not have joined the scene on
  // the way.
  EXPECT_EQ(mScene->GetMaterialCount(), 0);
  // The -1 stands in the file only; the caller's index stays 5, although it points past the array.
  EXPECT_EQ(lMaterials->GetIndexArray().GetAt(1), 5);
  const std::vector<const TField*> lLayers = All(lModel->mBlock, "Layer");
  ASSERT_EQ(lLayers.size(), 2u);
  std::vector<std::string> lEntries[2];
  for (size_t l = 0; l < 2; ++l) {
    for (const TField* lEntry : All(lLayers[l]->mBlock, "LayerElement")) {
      lEntries[l].push_back(ValueOf(One(lEntry->mBlock, "Type")) + " " +
                            ValueOf(One(lEntry->mBlock, "TypedIndex")));
    }
  }
  // Layer 0 names only its material and texture elements: "LayerElementUV
  // 0" there would name layer 1's UVs, the only UV block.
  EXPECT_EQ(lEntries[0], (std::vector<std::string>{"LayerElementMaterial 0", "LayerElementTexture 0"}));
  // A layer lists UVs before colours, while the blocks above come with colours first. The two
  // orders are separate and both are kept.
  EXPECT_EQ(lEntries[1], (std::vector<std::string>{"LayerElementPolygonGroup 1", "LayerElementUV 0",
                                                   "LayerElementColor 1",
                                                   "LayerElementSmoothing 1"}));
  lLoose->Destroy();
}

// A texture of another scene, named by a layer element, is not in the file:
// its entries are written as -1 rather than as a position the reader could
// not find, and the file reads back.
TEST_F(WriterFbx6Test, ObjectsOfAnotherSceneAreNotCountedInLayerIndices) {
  KFbxScene* lOther = KFbxScene::Create(mManager, "other");
  KFbxTexture* lForeign = KFbxTexture::Create(mManager, "foreign");
  // The connection makes the texture part of the other scene. Without it this would be the loose
  // object of the test above and not an object owned elsewhere.
  lOther->ConnectSrcObject(lForeign);
  KFbxNode* lNode = KFbxNode::Create(mManager, "quad");
  KFbxMesh* lMesh = KFbxMesh::Create(mManager, "quadmesh");
  lMesh->InitControlPoints(3);
  lMesh->BeginPolygon();
  for (int i : {0, 1, 2}) lMesh->AddPolygon(i);
  lNode->SetNodeAttribute(lMesh);
  mScene->GetRootNode()->AddChild(lNode);
  lMesh->CreateLayer();
  KFbxLayerElementTexture* lTextures = mManager->CreateLayerElementTexture("t");
  lTextures->SetMappingMode(KFbxLayerElement::eALL_SAME);
  lTextures->GetDirectArray().Add(lForeign);
  // The index is valid and names a real texture. Only the texture's scene makes the entry come out
  // as -1.
  lTextures->GetIndexArray().Add(0);
  lMesh->GetLayer(0)->SetTextures(KFbxLayerElement::eDIFFUSE_TEXTURES, lTextures);

  ASSERT_TRUE(Export("foreign.fbx", kBinary));
  const std::vector<TField> lMain = ReadSection("foreign.fbx");
  const TField* lModel = nullptr;
  for (const TField* lEntry : All(One(lMain, "Objects")->mBlock, "Model")) {
    if (ValueOf(lEntry) == "Model::quad") lModel = lEntry;
  }
  ASSERT_NE(lModel, nullptr);
  const TField* lBlock = One(lModel->mBlock, "LayerElementTexture");
  ASSERT_NE(lBlock, nullptr);
  EXPECT_EQ(ValueOf(One(lBlock->mBlock, "TextureId")), "-1");
  // Unlike a material outside any scene, which is lent to the node during the write, the texture
  // must in no case end up connected to it.
  EXPECT_FALSE(lNode->IsConnectedSrcObject(lForeign));
  KFbxScene* lRead = KFbxScene::Create(mManager, "read");
  std::string lError;
  // The import runs into a fresh scene, so nothing found there can come from the exported one. On
  // failure the error text is printed.
  EXPECT_TRUE(ImportFromFile("foreign.fbx", *lRead, nullptr, nullptr, lError)) << lError;
  lRead->Destroy();
  lOther->Destroy();
}

// A NURBS surface writes its UV, material and texture blocks; its layers
// name the elements the file holds, not its normals, which it writes no
// block for. One without node keeps a direct material element: no block, a
// layer entry with typed index 0 (read back as an all-same element).
TEST_F(WriterFbx6Test, ASurfaceListsOnlyTheElementsTheFileHolds) {
  KFbxNurbsSurface* lSurface = KFbxNurbsSurface::Create(mManager, "sheet");
  lSurface->SetOrder(2, 2);
  // Two points in each direction at order 2 are enough for the surface to be written.
  lSurface->InitControlPoints(2, KFbxNurbsSurface::eOPEN, 2, KFbxNurbsSurface::eOPEN);
  lSurface->CreateLayer();
  KFbxLayerElementNormal* lNormals = mManager->CreateLayerElementNormal("n");
  lNormals->GetDirectArray().Add(KgeTVector(0, 0, 1, 0));
  lSurface->GetLayer(0)->SetNormals(lNormals);
  KFbxLayerElementUV* lUVs = mManager->CreateLayerElementUV("u");
  lUVs->GetDirectArray().Add(KgeVector2(0, 1));
  lSurface->GetLayer(0)->SetUVs(lUVs);
  lSurface->GetLayer(0)->SetMaterials(mManager->CreateLayerElementMaterial("m"));
  // The surface is connected to the scene and not to a node, so it is written as a "Geometry"
  // object of its own, not within a model block.
  mScene->ConnectSrcObject(lSurface);
  ASSERT_TRUE(Export("surface.fbx", kBinary));
  const std::vector<TField> lMain = ReadSection("surface.fbx");
  const TField* lGeometry = One(One(lMain, "Objects")->mBlock, "Geometry");
  ASSERT_NE(lGeometry, nullptr);
  EXPECT_EQ(ValueOf(lGeometry), "Geometry::sheet");
  // Both elements were set on layer 0, yet neither gets a block. They part below: the layer still
  // lists the material but not the normals.
  for (const char* lBlock : {"LayerElementNormal", "LayerElementMaterial"}) {
    EXPECT_EQ(One(lGeometry->mBlock, lBlock), nullptr) << lBlock;
  }
  const TField* lUVBlock = One(lGeometry->mBlock, "LayerElementUV");
  ASSERT_NE(lUVBlock, nullptr);
  const TField* lUVValues = One(lUVBlock->mBlock, "UV");
  ASSERT_NE(lUVValues, nullptr);
  ASSERT_EQ(lUVValues->mValues.size(), 2u);
  EXPECT_EQ(lUVValues->mValues[0].mDouble, 0.0);
  EXPECT_EQ(lUVValues->mValues[1].mDouble, 1.0);
  const TField* lLayer = One(lGeometry->mBlock, "Layer");
  ASSERT_NE(lLayer, nullptr);
  std::vector<std::string> lEntries;
  for (const TField* lEntry : All(lLayer->mBlock, "LayerElement")) {
    lEntries.push_back(ValueOf(One(lEntry->mBlock, "Type")) + " " +
                       ValueOf(One(lEntry->mBlock, "TypedIndex")));
  }
  // "LayerElementMaterial 0" is listed although no such block exists, while the normals are
  // missing from the list altogether.
  EXPECT_EQ(lEntries, (std::vector<std::string>{"LayerElementMaterial 0", "LayerElementUV 0"}));
}

// Checks which blocks "Version5" holds and their order, and that an option can leave the whole
// section out.
TEST_F(WriterFbx6Test, Version5HoldsAmbientTimeAndRendererSettings) {
  ASSERT_TRUE(Export("version5.fbx", kAscii));
  const std::vector<TField> lMain = ReadSection("version5.fbx");
  const TField* lVersion5 = One(lMain, "Version5");
  ASSERT_NE(lVersion5, nullptr);
  // In the file's order (the read tree groups by name).
  const std::string lText = BytesText(ReadFileBytes(PathOf("version5.fbx")));
  const size_t lAmbient = lText.find("AmbientRenderSettings:");
  // The label "AmbientRenderSettings:" is 22 characters long and itself ends in "Settings:".
  // Starting the search behind it finds the separate "Settings:" block and not the end of the
  // first label.
  const size_t lTimes = lText.find("Settings:", lAmbient + 22);
  const size_t lRendererAt = lText.find("RendererSetting:");
  EXPECT_LT(lAmbient, lTimes);
  EXPECT_LT(lTimes, lRendererAt);
  // A failed search gives npos, the largest value, which would pass the comparison just above.
  // This check closes that gap.
  EXPECT_NE(lRendererAt, std::string::npos);
  const TField* lSettings = One(lVersion5->mBlock, "Settings");
  ASSERT_NE(lSettings, nullptr);
  // The time mode must not be written, but the frame rate below must be.
  EXPECT_EQ(One(lSettings->mBlock, "TimeMode"), nullptr);
  EXPECT_NE(One(lSettings->mBlock, "FrameRate"), nullptr);
  EXPECT_NE(One(lSettings->mBlock, "TimeLineStopTime"), nullptr);
  const TField* lRenderer = One(lVersion5->mBlock, "RendererSetting");
  ASSERT_NE(lRenderer, nullptr);
  EXPECT_EQ(ValueOf(One(lRenderer->mBlock, "DefaultCamera")), "Producer Perspective");

  // "GLOBAL SETTINGS" off leaves the block out.
  KFbxStreamOptionsFbxWriter* lOptions = KFbxStreamOptionsFbxWriter::Create(mManager, "");
  ASSERT_NE(lOptions, nullptr);
  lOptions->SetBoolOption("GLOBAL SETTINGS", false);
  ASSERT_TRUE(Export("noversion5.fbx", kAscii, lOptions));
  lOptions->Destroy();
  // The field pointer is only compared with null here. The tree it would point into lasts no
  // longer than this statement.
  EXPECT_EQ(One(ReadSection("noversion5.fbx"), "Version5"), nullptr);
}

// Drives the writer without Export to reach its error paths and its version members. The order
// counts, as one writer goes through all the steps: first without a file, then with one, then with
// a target version.
TEST_F(WriterFbx6Test, WriterChecksOptionsAndFile) {
  KFbxExporter* lExporter = KFbxExporter::Create(mManager, "");
  KFbxWriterFbx6 lWriter(*mManager, *lExporter);
  KFbxStreamOptions* lOptions = lWriter.GetWriteOptions();
  ASSERT_NE(lOptions, nullptr);
  // No file created.
  EXPECT_FALSE(lWriter.WriteToFile(*mScene, lOptions, nullptr));
  EXPECT_EQ(lWriter.GetLastErrorID(), KFbxWriter::eFileNotCreated);
  // No options.
  EXPECT_FALSE(lWriter.WriteToFile(*mScene, nullptr, nullptr));
  EXPECT_EQ(lWriter.GetLastErrorID(), KFbxWriter::eStreamOptionsNotSet);
  EXPECT_FALSE(lWriter.FileClose());
  EXPECT_EQ(lWriter.GetLastErrorID(), KFbxWriter::eFileNotOpened);
  // Motion-writer options write with default options.
  KFbxStreamOptionsMotionWriter* lMotion = KFbxStreamOptionsMotionWriter::Create(mManager, "");
  ASSERT_NE(lMotion, nullptr);
  ASSERT_TRUE(lWriter.FileCreate(PathOf("motion.fbx").c_str()));
  // These options are of another kind than the writer's own. The write still succeeds and gives a
  // file that opens.
  EXPECT_TRUE(lWriter.Write(*mScene, lMotion));
  EXPECT_TRUE(lWriter.FileClose());
  EXPECT_FALSE(ReadSection("motion.fbx").empty());
  // The target versions.
  EXPECT_FALSE(lWriter.PreprocessScene(*mScene));
  EXPECT_FALSE(lWriter.PostprocessScene(*mScene));
  // The version number and the version text are judged together, so both have to be set before the
  // call.
  lWriter.mFileVersionNumber = 6;
  lWriter.mFileVersion = "FBX200611";
  EXPECT_TRUE(lWriter.PostprocessScene(*mScene));
  lMotion->Destroy();
  lOptions->Destroy();
  lExporter->Destroy();
}

// An attribute without a name takes its node's name for the file. The test shows this twice:
// PreprocessScene alone leaves the new name in place, whereas Write takes it back.
TEST_F(WriterFbx6Test, PreprocessNamesAttributesAndWriteRestoresThem) {
  KFbxNode* lNode = KFbxNode::Create(mManager, "holder");
  KFbxMesh* lUnnamed = KFbxMesh::Create(mManager, "");
  lNode->SetNodeAttribute(lUnnamed);
  mScene->GetRootNode()->AddChild(lNode);
  KFbxExporter* lExporter = KFbxExporter::Create(mManager, "");
  KFbxWriterFbx6 lWriter(*mManager, *lExporter);
  // The result is not checked, since without a target version the call returns false. The naming
  // takes place all the same.
  lWriter.PreprocessScene(*mScene);
  EXPECT_STREQ(lUnnamed->GetName(), "holder");
  // Cleared by hand, as a call of PreprocessScene on its own undoes nothing. Write has to start
  // from an unnamed mesh to show that it restores the empty name.
  lUnnamed->SetName("");
  ASSERT_TRUE(lWriter.FileCreate(PathOf("named.fbx").c_str()));
  KFbxStreamOptions* lOptions = lWriter.GetWriteOptions();
  EXPECT_TRUE(lWriter.Write(*mScene, lOptions));
  EXPECT_STREQ(lUnnamed->GetName(), "");
  EXPECT_TRUE(lWriter.FileClose());
  lOptions->Destroy();
  lExporter->Destroy();
}

// An exporter that records the writer's progress reports.
class ProgressExporter : public KFbxExporter {
 public:
  // The constructor is private, so callers come through here and CreateKObject cannot be left out
  // after the construction.
  static ProgressExporter* Make(KZevUdeManager* pManager) {
    ProgressExporter* lExporter = new ProgressExporter(pManager);
    lExporter->CreateKObject();
    return lExporter;
  }
  void ReportProgress(int, const char* pText, const char*, float pFraction) override {
    char lValue[32];
    // Two decimals make the fractions comparable as text: 1 of 11 in percent becomes "9.09".
    std::snprintf(lValue, sizeof(lValue), "%.2f", pFraction);
    // A null text is stored as an empty one, so a report without text reads "@9.09".
    mReports.push_back(std::string(pText ? pText : "") + "@" + lValue);
  }
  // Kept in the order of the calls, one "text@percent" string for each report.
  std::vector<std::string> mReports;

 private:
  explicit ProgressExporter(KZevUdeManager* pManager) : KFbxExporter(pManager, "") {}
};

// "Storing models", one report per source node (the root counted) and per
// geometry over geometries + nodes + 6, none for the producer cameras; then
// per take "Storing take ..." and one report after each model, texture or
// material block written, over the nodes below the root + textures +
// materials.
TEST_F(WriterFbx6Test, ProgressCountsModelsGeometriesAndTakeBlocks) {
  KFbxNode* lMover = KFbxNode::Create(mManager, "mover");
  KFbxMesh* lMesh = KFbxMesh::Create(mManager, "");
  lMover->SetNodeAttribute(lMesh);
  mScene->GetRootNode()->AddChild(lMover);
  mScene->GetRootNode()->AddChild(KFbxNode::Create(mManager, "still"));
  // "mover" and the texture get a take node, but "still" gets none and so has no block in the
  // take.
  ASSERT_NE(lMover->AddTakeNode("walk"), nullptr);
  KFbxTexture* lTexture = KFbxTexture::Create(mManager, "wood");
  mScene->ConnectSrcObject(lTexture);
  ASSERT_NE(lTexture->AddTakeNode("walk"), nullptr);

  ProgressExporter* lExporter = ProgressExporter::Make(mManager);
  // The writer reports to the exporter it was built with, so it is given the recording one.
  KFbxWriterFbx6 lWriter(*mManager, *lExporter);
  ASSERT_TRUE(lWriter.FileCreate(PathOf("progress.fbx").c_str()));
  KFbxStreamOptions* lOptions = lWriter.GetWriteOptions();
  EXPECT_TRUE(lWriter.Write(*mScene, lOptions));
  EXPECT_TRUE(lWriter.FileClose());
  lOptions->Destroy();
  // Four source nodes (root, switcher, mover, still) and one geometry: 11.
  const std::vector<std::string> lExpected = {
      "Storing models@0.00", "@0.00", "@9.09", "@18.18", "@27.27", "@36.36",
      "Storing take walk@0.00", "@33.33", "@66.67"};
  // Each model report gives the share done before it: 0 to 3 of 11 for the nodes and 4 of 11,
  // 36.36, for the mesh. The take counts "mover", "still" and the texture, 3 in all. Two of them
  // write a block, giving 33.33 and 66.67; the last third is not reported.
  EXPECT_EQ(lExporter->mReports, lExpected);
  lExporter->Destroy();
}

// The target versions a caller may set. The older ones convert the scene
// before writing: a NURBS surface becomes a NURB, by-polygon-vertex normals
// are recomputed per control point and NURBS curves leave their nodes. The
// names given for the file still go back; the NURB takes the surface's.
TEST_F(WriterFbx6Test, OlderTargetVersionsConvertTheScene) {
  // mKnown is the result expected from PreprocessScene and mConverted says whether the scene is
  // changed. The text alone does not decide: "FBX200611" is known with number 6 but not with 12.
  const struct {
    int mNumber;
    const char* mText;
    bool mKnown;
    bool mConverted;
  } lCases[] = {{6, "FBX200508_ZI70", true, true}, {6, "FBX60_MB60", true, true},
                {6, "FBX200602_MB75", true, true}, {12, "FBX200602_MB75", true, true},
                {6, "FBX200611", true, false},     {12, "FBX200611", false, false},
                {0, "", false, false}};
  KFbxExporter* lExporter = KFbxExporter::Create(mManager, "");
  int lIndex = 0;
  for (const auto& lCase : lCases) {
    SCOPED_TRACE(std::to_string(lCase.mNumber) + " " + lCase.mText);
    // A conversion changes the scene for good, so each case starts from an empty one and builds
    // its objects again.
    mScene->Clear();
    KFbxNurbsSurface* lSurface = KFbxNurbsSurface::Create(mManager, "patch");
    lSurface->SetOrder(2, 2);
    lSurface->InitControlPoints(2, KFbxNurbsSurface::eOPEN, 2, KFbxNurbsSurface::eOPEN);
    for (int i = 0; i < 4; ++i) lSurface->GetControlPoints()[i] = KgeTVector(i % 2, i / 2, 0, 1);
    KFbxNurbsCurve* lCurve = KFbxNurbsCurve::Create(mManager, "");
    lCurve->SetOrder(2);
    lCurve->InitControlPoints(2, KFbxNurbsCurve::eOPEN);
    KFbxMesh* lMesh = KFbxMesh::Create(mManager, "");
    lMesh->InitControlPoints(3);
    for (int i = 0; i < 3; ++i) lMesh->GetControlPoints()[i] = KgeTVector(i == 1, i == 2, 0, 1);
    lMesh->BeginPolygon();
    for (int i : {0, 1, 2}) lMesh->AddPolygon(i);
    lMesh->InitNormals(4);
    // Makes sure the normals start out by polygon vertex. Otherwise the check for control-point
    // normals after a conversion could pass without one having happened.
    ASSERT_EQ(lMesh->GetNormalsMappingMode(), KFbxLayerElement::eBY_POLYGON_VERTEX);
    const std::pair<const char*, KFbxNodeAttribute*> lNodes[] = {
        {"sheet", lSurface}, {"line", lCurve}, {"smooth", lMesh}};
    for (const auto& lEntry : lNodes) {
      KFbxNode* lNode = KFbxNode::Create(mManager, lEntry.first);
      lNode->SetNodeAttribute(lEntry.second);
      mScene->GetRootNode()->AddChild(lNode);
    }
    // Fetched before the write by the order of adding: child 0 is "sheet" and child 1 is "line".
    KFbxNode* lSheet = mScene->GetRootNode()->GetChild(0);
    KFbxNode* lLine = mScene->GetRootNode()->GetChild(1);

    KFbxWriterFbx6 lWriter(*mManager, *lExporter);
    // The target has to be set before Write, which reads it to decide on the conversion.
    lWriter.mFileVersionNumber = lCase.mNumber;
    lWriter.mFileVersion = lCase.mText;
    const std::string lName = "target" + std::to_string(lIndex++) + ".fbx";
    ASSERT_TRUE(lWriter.FileCreate(PathOf(lName).c_str()));
    KFbxStreamOptions* lOptions = lWriter.GetWriteOptions();
    // True is expected for the unknown targets as well: they fail in PreprocessScene, but the file
    // is still written, without any conversion.
    EXPECT_TRUE(lWriter.Write(*mScene, lOptions));
    EXPECT_TRUE(lWriter.FileClose());
    lOptions->Destroy();

    const std::vector<TField> lMain = ReadSection(lName);
    const TField* lObjects = One(lMain, "Objects");
    ASSERT_NE(lObjects, nullptr);
    const TField* lSheetModel = nullptr;
    const TField* lLineModel = nullptr;
    for (const TField* lModel : All(lObjects->mBlock, "Model")) {
      if (ValueOf(lModel) == "Model::sheet") lSheetModel = lModel;
      if (ValueOf(lModel) == "Model::line") lLineModel = lModel;
    }
    ASSERT_TRUE(lSheetModel && lLineModel);
    if (lCase.mConverted) {
      EXPECT_EQ(lSheet->GetNurbsSurface(), nullptr);
      ASSERT_NE(lSheet->GetNurb(), nullptr);
      EXPECT_STREQ(lSheet->GetNurb()->GetName(), "patch");
      EXPECT_EQ(lLine->GetNodeAttribute(), nullptr);
      EXPECT_EQ(lMesh->GetNormalsMappingMode(), KFbxLayerElement::eBY_CONTROL_POINT);
      // The NURB is written in its model block, the curve's node as a null;
      // the curve, still in the scene, is a "Geometry" object of its own.
      EXPECT_EQ(ValueOf(One(lSheetModel->mBlock, "NurbVersion")), "200");
      EXPECT_EQ(ValueOf(One(lLineModel->mBlock, "TypeFlags")), "Null");
      const std::vector<const TField*> lGeometries = All(lObjects->mBlock, "Geometry");
      ASSERT_EQ(lGeometries.size(), 1u);
      // The curve has no name of its own and at this point no node, yet the file calls it "line".
      // It must therefore be given the node's name before it is taken off the node.
      EXPECT_EQ(ValueOf(lGeometries[0]), "Geometry::line");
    } else {
      // The pointer is compared, so the node must still hold the very same surface and not an
      // equal copy.
      EXPECT_EQ(lSheet->GetNurbsSurface(), lSurface);
      EXPECT_STREQ(lSurface->GetName(), "patch");
      EXPECT_EQ(lLine->GetNodeAttribute(), lCurve);
      EXPECT_EQ(lMesh->GetNormalsMappingMode(), KFbxLayerElement::eBY_POLYGON_VERTEX);
      // Without a conversion both the surface and the curve are written as geometry objects. The
      // mesh is in its model block and is not counted.
      EXPECT_EQ(All(lObjects->mBlock, "Geometry").size(), 2u);
    }
    EXPECT_STREQ(lCurve->GetName(), "");
    EXPECT_STREQ(lMesh->GetName(), "");
    // Called last because PreprocessScene names the attributes and gives nothing back. Any
    // earlier, it would spoil the checks on the empty names.
    EXPECT_EQ(lWriter.PreprocessScene(*mScene), lCase.mKnown);
  }
  lExporter->Destroy();
}

}  // namespace
}  // namespace testing_fbx
}  // namespace zevude_2006_11_1
