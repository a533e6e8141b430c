// Reader pieces both FBX readers share (time warps, curve baking, rotation
// spaces) and the FBX 6 reader's content scan.

#include <gtest/gtest.h>

#include <memory>

#include "../animation/curvenodetesthelpers.h"
#include "animation/curves/kfcurve.h"
#include "animation/curvenodes/kfcurvenode.h"
#include "animation/curves/kfcurveoptions.h"
#include "character/characters/kfbxcharacterlink.h"
#include "core/base/ksortedmap.h"
#include "core/model/kfbxproperty.h"
#include "fbx/reader6/kfbxreaderfbx6.h"
#include "fbx6readertesthelpers.h"
#include "io/plugins/kfbximporter.h"
#include "io/options/kfbxstreamoptionsfbx.h"

namespace zevude_2006_11_1 {
namespace testing_fbx {
namespace {

using testing_curves::Keys;
using testing_curves::Leaf;

// Releases a curve node through DeleteCurveObject, so a NodePtr frees its node on each way out of
// a test, including the early return of a failed ASSERT.
struct NodeDeleter {
  void operator()(KFCurveNode* pNode) const { DeleteCurveObject(pNode); }
};
using NodePtr = std::unique_ptr<KFCurveNode, NodeDeleter>;

// Keeps the begin and end calls of a field with one value paired at each call site.
void WriteInt(KFbx& pFbx, const char* pField, int pValue) {
  pFbx.FieldWriteBegin(pField);
  pFbx.FieldWriteInt(pValue);
  pFbx.FieldWriteEnd();
}

void WriteDouble(KFbx& pFbx, const char* pField, double pValue) {
  pFbx.FieldWriteBegin(pField);
  pFbx.FieldWriteDouble(pValue);
  pFbx.FieldWriteEnd();
}

// The parameter goes to MemoryWriter and picks the encoding, true for binary and false for ASCII.
// MemoryReader is given only the finished bytes.
class SharedReading : public ::testing::TestWithParam<bool> {};

TEST_P(SharedReading, TimeWarpsByTheirIds) {
  NodePtr lWarp(Leaf("Warp", 0.0f));
  Keys(lWarp->GetKFCurve(), {{0.0, 0.0f}, {1.0, 2.0f}});
  MemoryWriter lWriter(GetParam());
  lWriter->FieldWriteBegin("TimeWarps");
  lWriter->FieldWriteBlockBegin();
  WriteInt(lWriter.File(), "Version", 100);
  // The ids are written in descending order and looked up below in ascending order, so a lookup by
  // position in the file would not pass for one by id.
  for (int lId : {7, 3}) {
    lWriter->FieldWriteBegin("TW");
    lWriter->FieldWriteInt(lId);
    // The id is the value of the "TW" field, and the warp's curve node is stored in the block
    // behind it. Both ids store the same warp, so one set of expectations fits both.
    lWriter->FieldWriteBlockBegin();
    ASSERT_TRUE(lWarp->FbxStore(&lWriter.File()));
    lWriter->FieldWriteBlockEnd();
    lWriter->FieldWriteEnd();
  }
  // A warp without block adds nothing.
  lWriter->FieldWriteBegin("TW");
  lWriter->FieldWriteInt(9);
  lWriter->FieldWriteEnd();
  lWriter->FieldWriteBlockEnd();
  lWriter->FieldWriteEnd();
  MemoryReader lReader(lWriter.Finish());
  ASSERT_TRUE(lReader.Opened());

  KSortedPointerMap lMap(4);
  ReadTimeWarps(lReader.File(), lMap);
  // Three "TW" fields were written, but id 9 has no block, which leaves the entries for 7 and 3.
  ASSERT_EQ(lMap.GetCount(), 2);
  for (uintptr_t lId : {uintptr_t(3), uintptr_t(7)}) {
    // The map holds bare pointers. NodePtr takes over the node found, so it is deleted at the end
    // of its round and the map's entry must not be used afterwards.
    NodePtr lRead(reinterpret_cast<KFCurveNode*>(lMap.Find(lId)));
    ASSERT_NE(lRead, nullptr);
    ASSERT_NE(lRead->GetKFCurve(), nullptr);
    EXPECT_EQ(lRead->GetKFCurve()->KeyGetCount(), 2);
    EXPECT_FLOAT_EQ(lRead->GetKFCurve()->KeyGetValue(1), 2.0f);
  }
  // The value -1 stands for no error: the warp without block is skipped, not reported.
  EXPECT_EQ(lReader->GetLastErrorID(), -1);
}

TEST_P(SharedReading, RotationSpaceOfACharacterLink) {
  MemoryWriter lWriter(GetParam());
  lWriter->FieldWriteBegin("ROTATIONSPACE");
  lWriter->FieldWriteBlockBegin();
  lWriter->FieldWriteBegin("PRE");
  for (double lValue : {10.0, 20.0, 30.0}) lWriter->FieldWriteDouble(lValue);
  lWriter->FieldWriteEnd();
  WriteDouble(lWriter.File(), "AXISLEN", 2.5);
  WriteInt(lWriter.File(), "ORDER", 3);
  // Only the minimum of Y and the maximum of Z are switched on; the other enable fields are left
  // out so that their absence can be checked to read as off.
  WriteInt(lWriter.File(), "YMINENABLE", 1);
  WriteInt(lWriter.File(), "ZMAXENABLE", 1);
  lWriter->FieldWriteBegin("MAX");
  for (double lValue : {45.0, 50.0, 55.0}) lWriter->FieldWriteDouble(lValue);
  lWriter->FieldWriteEnd();
  lWriter->FieldWriteBlockEnd();
  lWriter->FieldWriteEnd();
  MemoryReader lReader(lWriter.Finish());
  ASSERT_TRUE(lReader.Opened());

  KFbxCharacterLink lLink;
  // A value set beforehand shows whether the read touches a field that the block does not contain.
  lLink.mPostRotation = KgeTVector(1.0, 2.0, 3.0, 0.0);
  ReadRotationSpace(lReader.File(), lLink);
  EXPECT_TRUE(lLink.mHasRotSpace);
  EXPECT_DOUBLE_EQ(lLink.mPreRotation[1], 20.0);
  // An absent "POST" leaves the post-rotation as it was.
  EXPECT_DOUBLE_EQ(lLink.mPostRotation[2], 3.0);
  EXPECT_DOUBLE_EQ(lLink.mAxisLen, 2.5);
  EXPECT_EQ(lLink.mRotOrder, 3);
  // Each flag starts as the opposite of the result expected from the next call, so a call that
  // stores nothing fails the checks.
  bool lX = true, lY = false, lZ = true;
  lLink.mRLimits.GetLimitMinActive(lX, lY, lZ);
  EXPECT_FALSE(lX);
  EXPECT_TRUE(lY);
  EXPECT_FALSE(lZ);
  lLink.mRLimits.GetLimitMaxActive(lX, lY, lZ);
  // The call for the minimum left lZ false, so true can only come from the call for the maximum.
  EXPECT_TRUE(lZ);
  EXPECT_DOUBLE_EQ(lLink.mRLimits.GetLimitMax()[1], 50.0);
  // The block has no "MIN" field, and the lower limit of X is zero.
  EXPECT_DOUBLE_EQ(lLink.mRLimits.GetLimitMin()[0], 0.0);

  // Without the block the flag is cleared.
  ReadRotationSpace(lReader.File(), lLink);
  // The file holds a single "ROTATIONSPACE" block and the first call has already taken it, so the
  // same reader serves as the case without a block.
  EXPECT_FALSE(lLink.mHasRotSpace);
}

INSTANTIATE_TEST_SUITE_P(BinaryAndAscii, SharedReading, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& pInfo) {
                           return pInfo.param ? "Binary" : "Ascii";
                         });

TEST(TimeWarpBaking, AWarpIsSampledIntoTheCurveAndRemoved) {
  // The warp doubles time over one second; the curve rises by 10 a second.
  NodePtr lNode(Leaf("X", 0.0f));
  Keys(lNode->GetKFCurve(), {{0.0, 0.0f}, {2.0, 20.0f}});
  NodePtr lWarp(Leaf("Warp", 0.0f));
  Keys(lWarp->GetKFCurve(), {{0.0, 0.0f}, {1.0, 2.0f}});
  ASSERT_TRUE(ApplyTimeWarpToCurveNode(lNode.get(), lWarp.get()));
  const KFCurve* lCurve = lNode->GetKFCurve();
  // One key per frame at 30 frames a second over the warp's second.
  ASSERT_EQ(lCurve->KeyGetCount(), 31);
  // Neighbouring keys lie one resampling period apart, compared as exact times and not as rounded
  // seconds.
  EXPECT_EQ(lCurve->KeyGetTime(1), GetCurveResamplingPeriod());
  KTime lOneSecond;
  lOneSecond.SetSecondDouble(1.0);
  EXPECT_EQ(lCurve->KeyGetTime(30), lOneSecond);
  // Key 15 lies at 0.5 seconds. The warp gives 1.0 there, and the curve at 1.0 seconds is 10. Key
  // 30 lies at 1 second, is warped to 2 seconds and gives 20.
  EXPECT_NEAR(lCurve->KeyGetValue(15), 10.0f, 1e-3);
  EXPECT_NEAR(lCurve->KeyGetValue(30), 20.0f, 1e-3);
  EXPECT_EQ(lNode->GetTimeWarp(), nullptr);
}

TEST(TimeWarpBaking, AOneKeyCurveStaysButLosesItsWarp) {
  NodePtr lNode(Leaf("X", 0.0f));
  Keys(lNode->GetKFCurve(), {{0.5, 4.0f}});
  // The node's own warp belongs to it once set and goes when removed.
  KFCurveNode* lOwn = Leaf("Own", 0.0f);
  // The node owns this warp from here on, which is why lOwn is a bare pointer: a NodePtr would
  // delete it a second time.
  ASSERT_TRUE(lNode->SetTimeWarp(lOwn));
  NodePtr lWarp(Leaf("Warp", 0.0f));
  Keys(lWarp->GetKFCurve(), {{0.0, 0.0f}, {1.0, 2.0f}});
  // A false result means that nothing was baked, not that the node is unchanged: its key stays,
  // but its own warp is removed.
  EXPECT_FALSE(ApplyTimeWarpToCurveNode(lNode.get(), lWarp.get()));
  ASSERT_EQ(lNode->GetKFCurve()->KeyGetCount(), 1);
  EXPECT_FLOAT_EQ(lNode->GetKFCurve()->KeyGetValue(0), 4.0f);
  EXPECT_EQ(lNode->GetTimeWarp(), nullptr);
}

TEST(TimeWarpBaking, AHugeWarpIntervalIsRefused) {
  NodePtr lNode(Leaf("X", 0.0f));
  Keys(lNode->GetKFCurve(), {{0.0, 0.0f}, {2.0, 20.0f}});
  NodePtr lWarp(Leaf("Warp", 0.0f));
  // Keys a thousand years apart would ask for billions of samples.
  Keys(lWarp->GetKFCurve(), {{0.0, 0.0f}, {3.0e10, 2.0f}});
  // At 30 frames a second, 3.0e10 seconds would need 9e11 samples. The curve must still have its
  // two keys after the refusal.
  EXPECT_FALSE(ApplyTimeWarpToCurveNode(lNode.get(), lWarp.get()));
  EXPECT_EQ(lNode->GetKFCurve()->KeyGetCount(), 2);
}

// The reference node supplies the interval, here 0 to 1 second, and the node's own curve is
// sampled inside it. Frame 30 is at 1 second, where a curve rising by 10 a second gives 10. The
// result has one key more than a warp baked over the same second.
TEST(TimeWarpBaking, ResamplingOverTheReferenceInterval) {
  NodePtr lNode(Leaf("X", 0.0f));
  Keys(lNode->GetKFCurve(), {{0.0, 0.0f}, {2.0, 20.0f}});
  NodePtr lReference(Leaf("Reference", 0.0f));
  Keys(lReference->GetKFCurve(), {{0.0, 0.0f}, {1.0, 1.0f}});
  ASSERT_TRUE(ResampleCurveNodeOverInterval(lNode.get(), lReference.get()));
  const KFCurve* lCurve = lNode->GetKFCurve();
  // Frames 0 to 30 and the first sample past the stop.
  ASSERT_EQ(lCurve->KeyGetCount(), 32);
  EXPECT_NEAR(lCurve->KeyGetValue(30), 10.0f, 1e-3);
  // Null nodes are answered with false.
  EXPECT_FALSE(ResampleCurveNodeOverInterval(nullptr, nullptr));
}

// The content scan through the reader's own file.
class ContentScan : public Fbx6ReaderTest {
 protected:
  // Opens the file and returns its read options, or null when it cannot be opened. The caller
  // destroys the options. The reader stays in mReader so that a test can ask it again and close
  // it.
  KFbxStreamOptions* Scan(const std::string& pPath, bool pParse) {
    mImporter = KFbxImporter::Create(mManager, "");
    mReader = std::make_unique<KFbxReaderFbx6>(*mManager, *mImporter);
    if (!mReader->FileOpen(pPath.c_str())) return nullptr;
    return mReader->GetReadOptions(pParse);
  }
  // The result of Get is not checked; a value left at -1 matches no expected count.
  static int IntOption(KFbxStreamOptions& pOptions, const char* pKey) {
    int32_t lValue = -1;
    pOptions.GetOption(pKey).Get(&lValue, eFbxInt);
    return lValue;
  }
  // An option that Get does not fill reads as false, so only an expected true proves that the
  // option was set.
  static bool BoolOption(KFbxStreamOptions& pOptions, const char* pKey) {
    bool lValue = false;
    pOptions.GetOption(pKey).Get(&lValue, eFbxBool);
    return lValue;
  }
  // The reader was built on references to the manager and the importer, so it has to go before the
  // base class destroys the manager.
  void TearDown() override {
    mReader.reset();
    Fbx6ReaderTest::TearDown();
  }

  KFbxImporter* mImporter = nullptr;
  std::unique_ptr<KFbxReaderFbx6> mReader;
};

TEST_F(ContentScan, TopLevelModelsDevicesTemplateAndPassword) {
  const std::string lPath = PathOf("content.fbx");
  const std::vector<TField> lTree = {
      Field("Model", {S("Model::A")}),
      Field("Model", {S("Model::~fbxexport~")}),
      Field("Model", {S("Model::B")}),
      Field("Device", {S("Device::D")}),
  };
  for (bool lBinary : {true, false}) {
    SCOPED_TRACE(lBinary);
    // Only the binary file gets a password, so one loop covers "PASSWORD ENABLE" both on and off.
    WriteFbxFile(lPath, lBinary, lTree, 6100, lBinary ? "secret" : nullptr);
    const FileSnapshot lBefore(lPath);
    KFbxStreamOptions* lOptions = Scan(lPath, true);
    ASSERT_NE(lOptions, nullptr);
    // The model "~fbxexport~" switches "TEMPLATE" on and is still counted: A, the template and B
    // make 3.
    EXPECT_EQ(IntOption(*lOptions, "MODEL COUNT"), 3);
    EXPECT_EQ(IntOption(*lOptions, "DEVICE COUNT"), 1);
    EXPECT_TRUE(BoolOption(*lOptions, "TEMPLATE"));
    EXPECT_EQ(BoolOption(*lOptions, "PASSWORD ENABLE"), lBinary);
    lOptions->Destroy();
    // Without the parse flag no stored summary stands in for the scan.
    EXPECT_EQ(mReader->GetReadOptions(false), nullptr);
    mReader->FileClose();
    EXPECT_TRUE(lBefore.Unchanged());
  }
}

TEST_F(ContentScan, AFileWithoutTemplateModelAndWithoutAFile) {
  const std::string lPath = PathOf("plain.fbx");
  WriteFbxFile(lPath, true, TriangleScene());
  KFbxStreamOptions* lOptions = Scan(lPath, true);
  ASSERT_NE(lOptions, nullptr);
  // The objects of an FBX 6 file sit inside "Objects": no top-level models.
  EXPECT_EQ(IntOption(*lOptions, "MODEL COUNT"), 0);
  EXPECT_FALSE(BoolOption(*lOptions, "TEMPLATE"));
  lOptions->Destroy();
  mReader->FileClose();
  // Once the file is closed, even a call with the parse flag returns null, and the error id names
  // the reason.
  EXPECT_EQ(mReader->GetReadOptions(true), nullptr);
  EXPECT_EQ(mReader->GetLastErrorID(), KFbxReader::eFileNotOpened);
}

}  // namespace
}  // namespace testing_fbx
}  // namespace zevude_2006_11_1
