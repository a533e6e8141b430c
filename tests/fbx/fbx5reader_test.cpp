// The FBX 5 reader's driver: layouts, the registry's choice of reader, the
// hierarchy and links by name, connections, camera switchers and reads on a
// field file opened by someone else.

#include <gtest/gtest.h>

#include <memory>

#include "core/model/kfbxproperty.h"
#include "core/model/kzevudemanager.h"
#include "fbx/fields/ifbxobject.h"
#include "fbx/reader5/kfbxreaderfbx.h"
#include "fbx/reader6/kfbxreaderfbx6.h"
#include "fbx5readertesthelpers.h"
#include "io/plugins/kfbximporter.h"
#include "io/options/kfbxstreamoptionsfbx.h"
#include "scene/attributes/kfbxcameraswitcher.h"
#include "scene/document/kfbxscene.h"
#include "scene/nodes/kfbxnode.h"

namespace zevude_2006_11_1 {
namespace testing_fbx {
namespace {

using Names = std::vector<std::string>;

// A model for the top level of a file: the prefixed name is its one value. The tests look nodes up
// without that prefix, so a file's "Model::Top" is expected back as "Top".
TField Model(const std::string& pName, std::vector<TField> pBlock = {}) {
  return Block("Model", {S("Model::" + pName)}, std::move(pBlock));
}
// A model for the "Objects" block, which carries a second value after the name. Keep the two
// helpers apart: LayoutFollowsVersionAndDefinitions puts one of each into the same file to see
// which one is read.
TField ObjectModel(const std::string& pName, std::vector<TField> pBlock = {}) {
  return Block("Model", {S("Model::" + pName), S("")}, std::move(pBlock));
}
// This block, by being there or not, decides the layout of a version 5800 file, so object-layout
// tests at that version must write it.
TField Definitions() { return Block("Definitions", {}, {Field("ObjectType", {S("Model")})}); }
// The child comes first and the parent second: Connect("OO", "Model::Z", "Model::X") puts Z under
// X, and "Model::Scene" as destination stands for the root.
TField Connect(const std::string& pKind, const std::string& pSource, const std::string& pDest) {
  return Field("Connect", {S(pKind), S(pSource), S(pDest)});
}

// The parameter goes to WriteFbx5File as its binary flag, true for binary and false for ASCII, so
// each TEST_P below must hold for both encodings of the same tree.
class Fbx5Reader : public Fbx5ReaderTest, public ::testing::WithParamInterface<bool> {};

// Which models a file of each version shows tells the layout it was read in:
// "Top" stands at the top level, "Listed" in "Objects".
TEST_P(Fbx5Reader, LayoutFollowsVersionAndDefinitions) {
  struct Case {
    int mVersion;
    bool mDefinitions;
    Names mExpected;
  };
  // At 5800 the definitions decide: without them "Top" is read, with them "Listed". At 5700 they
  // make no difference and "Top" is read. At 5810 without definitions neither model appears, yet
  // the import still has to succeed.
  const Case kCases[] = {
      {5800, false, {"Top"}},    {5800, true, {"Listed"}}, {5810, false, {}},
      {5810, true, {"Listed"}},  {5900, true, {"Listed"}}, {5700, true, {"Top"}},
      {5000, false, {"Top"}},
  };
  for (const Case& lCase : kCases) {
    SCOPED_TRACE(std::to_string(lCase.mVersion) + (lCase.mDefinitions ? " with" : " without"));
    std::vector<TField> lTree = {Model("Top")};
    if (lCase.mDefinitions) lTree.push_back(Definitions());
    lTree.push_back(Block("Objects", {}, {ObjectModel("Listed")}));
    // In the object layout a model reaches the root through a connection. Without this line
    // "Listed" would stay out of RootChildren, as "Y" does in ConnectionsOfExactKindsParentModels,
    // and the cases could not be told apart.
    lTree.push_back(Block("Connections", {}, {Connect("OO", "Model::Listed", "Model::Scene")}));
    // Every case overwrites the same path. The lists are compared whole, so a model left over from
    // the case before would show: {5810, false} expects none right after a case that read
    // "Listed".
    const std::string lPath = PathOf("layout.fbx");
    WriteFbx5File(lPath, GetParam(), lCase.mVersion, lTree);
    // Taken after the write and before the import, so a difference found afterwards can only come
    // from reading.
    const FileSnapshot lBefore(lPath);
    ASSERT_TRUE(Import(lPath)) << mErrorText;
    EXPECT_EQ(RootChildren(), lCase.mExpected);
    EXPECT_TRUE(lBefore.Unchanged());
  }
}

TEST_P(Fbx5Reader, ModelsNobodyListsGoUnderTheRoot) {
  const std::string lPath = PathOf("hierarchy.fbx");
  // B is listed by A and so is no root child. "Nobody" matches no model and is dropped without
  // failing the import. C precedes D in the file, so C goes under the root and keeps D, while D's
  // claim on C is ignored. E names itself without the prefix, which must be caught as well.
  WriteFbx5File(lPath, GetParam(), 5000,
                {Model("A", {Field("Children", {S("Model::B"), S("Nobody")})}), Model("B"),
                 Model("C", {Field("Children", {S("Model::D")})}),
                 Model("D", {Field("Children", {S("Model::C")})}), Model("E", {Field("Children", {S("E")})})});
  ASSERT_TRUE(Import(lPath)) << mErrorText;
  // C and D name each other, E names itself: no node becomes its own
  // ancestor.
  EXPECT_EQ(RootChildren(), (Names{"A", "C", "E"}));
  KFbxNode* lA = Child("A");
  ASSERT_NE(lA, nullptr);
  ASSERT_EQ(lA->GetChildCount(), 1);
  EXPECT_STREQ(lA->GetChild(0)->GetName(), "B");
  KFbxNode* lC = Child("C");
  ASSERT_NE(lC, nullptr);
  ASSERT_EQ(lC->GetChildCount(), 1);
  // D is a leaf: had its claim on C been honoured, C and D would form a loop and a walk down the
  // tree would not end.
  EXPECT_EQ(lC->GetChild(0)->GetChildCount(), 0);
  EXPECT_EQ(Child("E")->GetChildCount(), 0);
}

TEST_P(Fbx5Reader, LookAtAndUpVectorTargetsAreFoundByName) {
  const std::string lPath = PathOf("targets.fbx");
  // "Target" stands after "Eye" in the file, so the link cannot be settled while "Eye" is being
  // read; it has to wait until the later model exists. A name without a model leaves the target
  // null and does not fail the import.
  WriteFbx5File(lPath, GetParam(), 5000,
                {Model("Eye", {Field("LookAtModel", {S("Model::Target")}),
                               Field("UpVectorModel", {S("Model::Missing")})}),
                 Model("Target")});
  ASSERT_TRUE(Import(lPath)) << mErrorText;
  ASSERT_NE(Child("Eye"), nullptr);
  EXPECT_EQ(Child("Eye")->GetLookAtTarget(), Child("Target"));
  EXPECT_EQ(Child("Eye")->GetUpVectorTarget(), nullptr);
}

TEST_P(Fbx5Reader, ConnectionsOfExactKindsParentModels) {
  const std::string lPath = PathOf("connections.fbx");
  // Two of the five connections count: X goes under the scene and Z under X. The kind "OOx" must
  // not pass for "OO" by its first letters, so Y stays out, and the "OO" and "PO" lines with an
  // unknown source are skipped without an error.
  WriteFbx5File(lPath, GetParam(), 5800,
                {Definitions(),
                 Block("Objects", {}, {ObjectModel("X"), ObjectModel("Y"), ObjectModel("Z")}),
                 Block("Connections", {},
                       {Connect("OO", "Model::X", "Model::Scene"),
                        Connect("OO", "Model::Z", "Model::X"),
                        Connect("OOx", "Model::Y", "Model::Scene"),
                        Connect("OO", "Model::Nothing", "Model::Scene"),
                        Field("Connect", {S("PO"), S("Model::Nothing"), S("Prop"), S("Model::X")})})});
  ASSERT_TRUE(Import(lPath)) << mErrorText;
  EXPECT_EQ(RootChildren(), (Names{"X"}));
  ASSERT_EQ(Child("X")->GetChildCount(), 1);
  EXPECT_STREQ(Child("X")->GetChild(0)->GetName(), "Z");
}

TEST_P(Fbx5Reader, PropertyConnectionsNameTheirPropertyExactly) {
  const std::string lPath = PathOf("properties.fbx");
  // "OP" gives source object, destination object, then the destination's property; "PO" gives
  // source object, its property, then the destination object. Nothing here is connected to
  // "Model::Scene", so the nodes are looked up by name through the scene and not as children of
  // the root.
  WriteFbx5File(lPath, GetParam(), 5800,
                {Definitions(), Block("Objects", {}, {ObjectModel("X"), ObjectModel("Y"), ObjectModel("Z")}),
                 Block("Connections", {},
                       {Field("Connect", {S("OP"), S("Model::Y"), S("Model::X"), S("Visibility")}),
                        Field("Connect", {S("OP"), S("Model::Z"), S("Model::X"), S("visibility")}),
                        Field("Connect", {S("PO"), S("Model::X"), S("Lcl Translation"), S("Model::Z")})})});
  ASSERT_TRUE(Import(lPath)) << mErrorText;
  KFbxNode* lX = mScene->FindNodeByName(KString("X"));
  KFbxNode* lY = mScene->FindNodeByName(KString("Y"));
  KFbxNode* lZ = mScene->FindNodeByName(KString("Z"));
  ASSERT_TRUE(lX && lY && lZ);
  KFbxProperty lVisibility = lX->FindProperty("Visibility");
  ASSERT_TRUE(lVisibility.IsValid());
  // The count is 1 and not 2 because "visibility" differs in case from "Visibility", so Z's
  // connection finds no property.
  ASSERT_EQ(lVisibility.GetSrcObjectCount(), 1);
  EXPECT_EQ(lVisibility.GetSrcObject(), lY);
  KFbxProperty lTranslation = lX->FindProperty("Lcl Translation");
  // For "PO" the direction turns round: the property of X is the source and the node Z the
  // destination, hence the question is put to Z.
  EXPECT_TRUE(lZ->IsConnectedSrcObject(&lTranslation));
}

TEST_P(Fbx5Reader, TheLaterOfTwoCameraSwitchersWins) {
  const std::string lPath = PathOf("switchers.fbx");
  // One camera is named with the "Model::" prefix and one without it; both must come back bare, in
  // the order of the field.
  const std::vector<TField> lSwitcher = {Field("Type", {S("CameraSwitcher")}), Field("CameraId", {I(2)}),
                                         Field("CameraIndexName", {S("Model::Cam1"), S("Cam2")})};
  // The two switchers stand in opposite orders in the two blocks: SwB is first in "Objects" but
  // last in "Connections". As SwB is the one kept, being later in "Objects" is not what counts.
  WriteFbx5File(lPath, GetParam(), 5800,
                {Definitions(),
                 Block("Objects", {}, {ObjectModel("SwB", lSwitcher), ObjectModel("SwA", lSwitcher)}),
                 Block("Connections", {},
                       {Connect("OO", "Model::SwA", "Model::Scene"),
                        Connect("OO", "Model::SwB", "Model::Scene")})});
  ASSERT_TRUE(Import(lPath)) << mErrorText;
  KFbxNode* lNode = mScene->GetCameraSwitcherNode();
  ASSERT_NE(lNode, nullptr);
  EXPECT_STREQ(lNode->GetName(), "SwB");
  KFbxCameraSwitcher* lSwitcherAttribute = lNode->GetCameraSwitcher();
  ASSERT_NE(lSwitcherAttribute, nullptr);
  ASSERT_EQ(lSwitcherAttribute->GetCameraNameCount(), 2);
  EXPECT_STREQ(lSwitcherAttribute->GetCameraName(0), "Cam1");
  EXPECT_STREQ(lSwitcherAttribute->GetCameraName(1), "Cam2");
  // The earlier one is gone and no name leads to it any more.
  EXPECT_EQ(mScene->FindNodeByName(KString("SwA")), nullptr);
}

TEST_P(Fbx5Reader, WrongOptionsAndWrongPasswordEmptyTheScene) {
  const std::string lPath = PathOf("locked.fbx");
  WriteFbx5File(lPath, GetParam(), 5000, {Model("A")});
  KFbxImporter* lImporter = KFbxImporter::Create(mManager, "");
  ASSERT_TRUE(lImporter->Initialize(lPath.c_str()));
  // Writer options are handed to a read. The file itself is readable and Initialize has succeeded,
  // so the failure comes from the type of the options.
  KFbxStreamOptionsFbxWriter* lWrong = KFbxStreamOptionsFbxWriter::Create(mManager, "");
  // The scene is given a node beforehand, since a count of 0 in an empty scene would prove
  // nothing. A failed import is expected to clear what the scene held before, so callers cannot
  // count on keeping the old content.
  KFbxNode* lOld = KFbxNode::Create(mManager, "Old");
  mScene->GetRootNode()->AddChild(lOld);
  EXPECT_FALSE(lImporter->Import(*mScene, lWrong));
  EXPECT_EQ(mScene->GetRootNode()->GetChildCount(), 0);
  lImporter->Destroy();
}

TEST_P(Fbx5Reader, AnimationWithoutTakeDescriptionsReadsNoTake) {
  const std::string lPath = PathOf("takes.fbx");
  WriteFbx5File(lPath, GetParam(), 5000, {Model("A")},
                [](KFbx& pFbx) { WriteOneTake(pFbx, "T", "Model::A", nullptr); });
  ASSERT_TRUE(Import(lPath)) << mErrorText;
  EXPECT_EQ(mScene->GetTakeInfoCount(), 0);
  ASSERT_NE(Child("A"), nullptr);
  EXPECT_EQ(Child("A")->GetTakeNodeCount(), 1);
}

// Bool() yields false and true, so every TEST_P of Fbx5Reader runs twice. The suffixes must stay
// distinct and free of spaces or punctuation, because GoogleTest makes them part of the test
// names.
INSTANTIATE_TEST_SUITE_P(BinaryAndAscii, Fbx5Reader, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& pInfo) {
                           return pInfo.param ? "Binary" : "Ascii";
                         });

using Fbx5Driver = Fbx5ReaderTest;

TEST_F(Fbx5Driver, TheRegistryProbesEachFileForItsReader) {
  struct Case {
    int mVersion;
    bool mFbx5;
  };
  // 6100 goes to the FBX 6 reader and the others, down to 3000, to the FBX 5 reader. Both casts
  // are checked, so a reader of some third type would fail too.
  for (const Case& lCase : {Case{6100, false}, Case{5800, true}, Case{3000, true}, Case{5000, true}}) {
    SCOPED_TRACE(lCase.mVersion);
    const std::string lPath = PathOf("probe.fbx");
    WriteFbx5File(lPath, true, lCase.mVersion, {Model("A")});
    KFbxImporter* lImporter = KFbxImporter::Create(mManager, "");
    ASSERT_TRUE(lImporter->Initialize(lPath.c_str()));
    // The caller owns the reader that the factory returns, hence the unique_ptr.
    std::unique_ptr<KFbxReader> lReader(CreateFbxReader(*mManager, *lImporter, 0));
    ASSERT_NE(lReader, nullptr);
    EXPECT_EQ(dynamic_cast<KFbxReaderFbx*>(lReader.get()) != nullptr, lCase.mFbx5);
    EXPECT_EQ(dynamic_cast<KFbxReaderFbx6*>(lReader.get()) != nullptr, !lCase.mFbx5);
    // Probing must not leave the file open: the reader comes back closed, and whoever wants to
    // read opens it.
    EXPECT_FALSE(lReader->IsFileOpen());
    lImporter->Destroy();
  }
  KFbxImporter* lImporter = KFbxImporter::Create(mManager, "");
  lImporter->Initialize(PathOf("missing.fbx").c_str());
  EXPECT_EQ(CreateFbxReader(*mManager, *lImporter, 0), nullptr);
  lImporter->Destroy();
}

TEST_F(Fbx5Driver, AFieldFileOfSomeoneElseKeepsItsPasswordAndNames) {
  const std::string lPath = PathOf("nested.fbx");
  WriteFbx5File(lPath, true, 5000, {Model("Inner")}, [](KFbx& pFbx) {
    // ASSERT_TRUE leaves only the lambda when it fails, not the test. It also needs a lambda that
    // returns void.
    ASSERT_TRUE(dynamic_cast<KFbxFieldFile&>(pFbx).WritePassword("secret"));
  });
  IFbxObject* lFile = IFbxObject::Create();
  ASSERT_TRUE(lFile->ProjectOpen(lPath.c_str(), true, true, nullptr));
  ASSERT_TRUE(lFile->IsPasswordProtected());
  // Whoever opened the file has told its layout.
  lFile->SetFbx5Layout(true);
  KFbxNode* lOutside = KFbxNode::Create(mManager, "Outside");
  // Registered before the read so that the name table holds an entry that is not the reader's.
  // Afterwards this entry must still be there, while the names the reader needed for itself, such
  // as "Model::Scene", must be gone.
  lFile->AddObject("Model::Outside", lOutside);

  KFbxImporter* lImporter = KFbxImporter::Create(mManager, "");
  // The importer has been given no file, so all that is read comes from lFile.
  KFbxReaderFbx lReader(*mManager, *lImporter);
  KFbxStreamOptionsFbxReader* lOptions = KFbxStreamOptionsFbxReader::Create(mManager, "");
  // The options carry no password and the read still succeeds although the file is protected: the
  // password is not asked for when someone else opened the file.
  // AWrongPasswordFailsTheReadOfTheReadersOwnFile shows the opposite case.
  ASSERT_TRUE(lReader.ReadFromFile(*mScene, lOptions, lFile)) << lReader.GetLastErrorString();
  EXPECT_EQ(RootChildren(), (Names{"Inner"}));
  EXPECT_EQ(lFile->FindObject("Model::Outside"), lOutside);
  EXPECT_EQ(lFile->FindObject("Inner"), nullptr);
  EXPECT_EQ(lFile->FindObject("Model::Scene"), nullptr);
  lFile->ProjectClose();
  lFile->Destroy();
  lImporter->Destroy();
}

TEST_F(Fbx5Driver, TheImportersReadsOfAnOpenFieldFileTakeEitherLayout) {
  const std::string lPath = PathOf("nested.fbx");
  WriteFbx5File(lPath, true, 5000,
                {Model("Inner"), Block("Takes", {}, {Field("Current", {S("T")}), Block("Take", {S("T")}, {})})});
  IFbxObject* lFile = IFbxObject::Create();
  ASSERT_TRUE(lFile->ProjectOpen(lPath.c_str(), true, true, nullptr));
  lFile->SetFbx5Layout(true);
  KFbxImporter* lImporter = KFbxImporter::Create(mManager, "");
  // Options are read first and the import then uses the same open file, so reading options must
  // leave the file in a state from which the models can still be read.
  KFbxStreamOptions* lOptions = lImporter->ReadOptionsFromFile(lFile);
  KFbxStreamOptionsFbxReader* lReaderOptions = dynamic_cast<KFbxStreamOptionsFbxReader*>(lOptions);
  ASSERT_NE(lReaderOptions, nullptr);
  EXPECT_EQ(lReaderOptions->mTakeInfo.GetCount(), 1);
  ASSERT_TRUE(lImporter->ImportFromFile(*mScene, lOptions, lFile));
  EXPECT_EQ(RootChildren(), (Names{"Inner"}));
  lFile->ProjectClose();
  lFile->Destroy();
  lImporter->Destroy();
}

TEST_F(Fbx5Driver, WithoutAFileNothingIsReadAndTheErrorSaysSo) {
  KFbxImporter* lImporter = KFbxImporter::Create(mManager, "");
  KFbxReaderFbx lReader(*mManager, *lImporter);
  EXPECT_EQ(lReader.GetReadOptions(true), nullptr);
  EXPECT_EQ(lReader.GetLastErrorID(), KFbxReader::eFileNotOpened);
  KFbxStreamOptionsFbxReader* lOptions = KFbxStreamOptionsFbxReader::Create(mManager, "");
  EXPECT_FALSE(lReader.Read(*mScene, lOptions));
  EXPECT_EQ(lReader.GetLastErrorID(), KFbxReader::eFileNotOpened);
  // Null options are reported ahead of the file that is not open, so the options are checked
  // first.
  EXPECT_FALSE(lReader.Read(*mScene, nullptr));
  EXPECT_EQ(lReader.GetLastErrorID(), KFbxReader::eStreamOptionsNotSet);
  EXPECT_FALSE(lReader.FileOpen(PathOf("missing.fbx").c_str()));
  // The error before this was eStreamOptionsNotSet, so finding eFileNotOpened shows that FileOpen
  // itself set it.
  EXPECT_EQ(lReader.GetLastErrorID(), KFbxReader::eFileNotOpened);
  EXPECT_FALSE(lReader.UpdateSummary(lOptions));
  lImporter->Destroy();
}

TEST_F(Fbx5Driver, AWrongPasswordFailsTheReadOfTheReadersOwnFile) {
  const std::string lPath = PathOf("locked.fbx");
  WriteFbx5File(lPath, true, 5000, {Model("A")}, [](KFbx& pFbx) {
    ASSERT_TRUE(dynamic_cast<KFbxFieldFile&>(pFbx).WritePassword("secret"));
  });
  EXPECT_FALSE(Import(lPath, "guess"));
  EXPECT_TRUE(RootChildren().empty());
  // The same file is read again with the right password, which shows that the failure above came
  // from the password and not from a damaged file.
  ASSERT_TRUE(Import(lPath, "secret")) << mErrorText;
  EXPECT_EQ(RootChildren(), (Names{"A"}));
}


TEST(Fbx5Names, ProducerCameraNamesLoseTheirModelPrefix) {
  struct Case {
    const char* mName;
    const char* mExpected;
  };
  // The whole name has to match: "Model::Producer Topper" begins with a listed name and is still
  // returned as it is. A name without the prefix is also returned unchanged.
  const Case kCases[] = {
      {"Model::Producer Top", "Producer Top"},
      {"Model::Camera Switcher", "Camera Switcher"},
      // The bottom camera is not among the names this reader shortens.
      {"Model::Producer Bottom", "Model::Producer Bottom"},
      {"Producer Top", "Producer Top"},
      {"Model::Producer Topper", "Model::Producer Topper"},
  };
  for (const Case& lCase : kCases) {
    EXPECT_EQ(KFbxReaderFbx::GetProducerCameraName(lCase.mName), lCase.mExpected) << lCase.mName;
  }
}

TEST(Fbx5Names, StringsAreFoundByExactText) {
  KString lA("Alpha"), lB("beta"), lC("Beta");
  // The null entry is passed over but keeps its place in the count, so "Beta" is found at 3 and
  // not at 2.
  const std::vector<KString*> lArray = {&lA, nullptr, &lB, &lC};
  EXPECT_EQ(FindStringInArray("Beta", lArray), 3);
  EXPECT_EQ(FindStringInArray("Alpha", lArray), 0);
  EXPECT_EQ(FindStringInArray("alpha", lArray), -1);
  // Searching for null gives -1 even though the array holds a null at index 1; the two are not
  // taken as equal.
  EXPECT_EQ(FindStringInArray(nullptr, lArray), -1);
  const KStringPair lPair("first");
  EXPECT_EQ(lPair.mFirst, "first");
  EXPECT_TRUE(lPair.mSecond.IsEmpty());
}

TEST(Fbx5Names, DoubleTriplesAndQuadruplesFillVectors) {
  MemoryWriter lWriter(true);
  // One field holds all seven values, and the two reads share its position: the triple takes 1 to
  // 3 and the quadruple goes on with 4 to 7.
  WriteTree(lWriter.File(), {Field("V", {D(1), D(2), D(3), D(4), D(5), D(6), D(7)})});
  MemoryReader lReader(lWriter.Finish());
  ASSERT_TRUE(lReader->FieldReadBegin("V"));
  // The fourth component is preset to 9 to show that reading a triple leaves it alone.
  KgeTVector lThree(0.0, 0.0, 0.0, 9.0);
  lReader->FieldReadDouble3(lThree);
  EXPECT_DOUBLE_EQ(lThree[2], 3.0);
  EXPECT_DOUBLE_EQ(lThree[3], 9.0);
  KgeTVector lFour;
  lReader->FieldReadDouble4(lFour);
  EXPECT_DOUBLE_EQ(lFour[0], 4.0);
  EXPECT_DOUBLE_EQ(lFour[3], 7.0);
}

}  // namespace
}  // namespace testing_fbx
}  // namespace zevude_2006_11_1
