/*
 * Checks the table of file formats behind the importer and exporter: its order, extensions,
 * descriptions and version lists, and how it finds and creates readers and writers. One
 * registration can cover several formats, and an entry's first index turns the overall index into
 * the sub-format its creator receives. The registry exists while something holds a count on it,
 * and managers are such holders. The fixture tests find it ready, while the lifetime test has to
 * start without one.
 */
#include "io/plugins/kfbxioregistry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "io/plugins/kfbxexporter.h"
#include "io/plugins/kfbximporter.h"
#include "io_test_util.h"

namespace zevude_2006_11_1 {
namespace {

using test::IOTest;

TEST_F(IOTest, RegistryHoldsTheBuiltInReadersInOrder) {
  KFbxIOPluginRegistry* lRegistry = GetIOPluginRegistry();
  ASSERT_NE(lRegistry, nullptr);
  struct Row {
    const char* mExtension;
    const char* mDescription;
    bool mNative;
  };
  const Row kReaders[] = {{"fbx", "FBX (*.fbx)", true},
                          {"dxf", "Autocad DXF (*.dxf)", false},
                          {"3ds", "3D Studio 3DS (*.3ds)", false},
                          {"obj", "Alias OBJ (*.obj)", false},
                          {"dae", "Collada DAE (*.dae)", false},
                          {"gltf", "glTF 2.0 (*.gltf)", false},
                          {"glb", "glTF 2.0 binary (*.glb)", false}};
  // Holds the index of the first format in the same registration. The last two readers share one,
  // so both hold 5, and the sub-format of the binary glTF reader is 6 - 5 = 1.
  const int kFirst[] = {0, 1, 2, 3, 4, 5, 5};
  ASSERT_EQ(lRegistry->GetReaderFormatCount(), 7);
  for (int i = 0; i < 7; ++i) {
    const KFbxIOReaderEntry* lEntry = lRegistry->GetReaderEntry(i);
    ASSERT_NE(lEntry, nullptr);
    EXPECT_STREQ(lEntry->mExtension, kReaders[i].mExtension);
    EXPECT_STREQ(lEntry->mDescription, kReaders[i].mDescription);
    EXPECT_EQ(lEntry->mNative, kReaders[i].mNative);
    EXPECT_EQ(lEntry->mFirstIndex, kFirst[i]);
    EXPECT_EQ(lRegistry->IsNativeReaderFormat(i), kReaders[i].mNative);
  }
  EXPECT_EQ(lRegistry->GetNativeReaderFormat(), 0);
  // Valid reader indices run from 0 to 6, so 7 and -1 are the nearest values outside on each side.
  EXPECT_FALSE(lRegistry->IsNativeReaderFormat(7));
  EXPECT_FALSE(lRegistry->IsNativeReaderFormat(-1));
  EXPECT_EQ(lRegistry->GetReaderEntry(7), nullptr);
}

TEST_F(IOTest, RegistryHoldsTheBuiltInWritersWithTheirVersions) {
  KFbxIOPluginRegistry* lRegistry = GetIOPluginRegistry();
  ASSERT_NE(lRegistry, nullptr);
  const char* const kDescriptions[] = {
      "FBX binary (*.fbx)",     "FBX ascii (*.fbx)",     "FBX encrypted (*.fbx)",
      "FBX 5.0 binary (*.fbx)", "FBX 5.0 ascii (*.fbx)", "Autocad DXF (*.dxf)",
      "3D Studio 3DS (*.3ds)",  "Alias OBJ (*.obj)",     "Collada DAE (*.dae)",
      "glTF 2.0 (*.gltf)",      "glTF 2.0 binary (*.glb)"};
  const char* const kExtensions[] = {"fbx", "fbx", "fbx", "fbx", "fbx",
                                     "dxf", "3ds", "obj", "dae", "gltf", "glb"};
  const int kFirst[] = {0, 0, 0, 0, 0, 5, 6, 7, 8, 9, 9};
  ASSERT_EQ(lRegistry->GetWriterFormatCount(), 11);
  EXPECT_EQ(lRegistry->GetNativeWriterFormat(), 0);
  for (int i = 0; i < 11; ++i) {
    const KFbxIOWriterEntry* lEntry = lRegistry->GetWriterEntry(i);
    ASSERT_NE(lEntry, nullptr);
    EXPECT_STREQ(lEntry->mExtension, kExtensions[i]);
    EXPECT_STREQ(lEntry->mDescription, kDescriptions[i]);
    EXPECT_EQ(lEntry->mFirstIndex, kFirst[i]);
    // The five FBX writers form one registration, which is why kFirst holds 0 for all of them.
    // They are also the only entries that may have a version list.
    EXPECT_EQ(lEntry->mNative, i < 5) << i;
    if (i >= 5) {
      EXPECT_EQ(lEntry->mVersions, nullptr) << i;
    }
  }
  // A null pointer ends the version list and stops the loop below. Entry 2 has five names, while
  // entry 4, a 5.0 format, has just one.
  const char* const* lFbx6 = lRegistry->GetWriterEntry(2)->mVersions;
  ASSERT_NE(lFbx6, nullptr);
  std::string lJoined;
  for (; *lFbx6; ++lFbx6) lJoined += std::string(*lFbx6) + ",";
  EXPECT_EQ(lJoined, "FBX200611,FBX200608,FBX200602_MB75,FBX200508_ZI70,FBX60_MB60,");
  const char* const* lFbx5 = lRegistry->GetWriterEntry(4)->mVersions;
  ASSERT_NE(lFbx5, nullptr);
  EXPECT_STREQ(lFbx5[0], "ZIZ53_OZ55");
  EXPECT_EQ(lFbx5[1], nullptr);
}

TEST_F(IOTest, RegistryDetectsReadersByTheLastExtension) {
  KFbxIOPluginRegistry* lRegistry = GetIOPluginRegistry();
  ASSERT_NE(lRegistry, nullptr);
  struct Case {
    const char* mName;
    bool mFound;
    int mIndex;  // after the call, starting from 42
  };
  // The index has three outcomes. A known last extension, in either letter case, writes its
  // position; an unknown or empty one writes -1, as in x.fbx.zip, where only zip counts; a name
  // without a dot leaves the 42 untouched.
  const Case kCases[] = {
      {"X.FBX", true, 0},      {"a.b.fbx", true, 0},  {"scene.Dae", true, 4},
      {"noextension", false, 42}, {"trailing.", false, -1}, {"x.fbx.zip", false, -1},
      {"dir.d/model.obj", true, 3},
  };
  for (const Case& lCase : kCases) {
    int lIndex = 42;
    EXPECT_EQ(lRegistry->DetectReaderFileFormat(lCase.mName, lIndex), lCase.mFound)
        << lCase.mName;
    EXPECT_EQ(lIndex, lCase.mIndex) << lCase.mName;
  }
  int lIndex = 42;
  EXPECT_FALSE(lRegistry->DetectReaderFileFormat(nullptr, lIndex));
  EXPECT_EQ(lIndex, 42);
  EXPECT_EQ(lRegistry->FindReaderByExtension("3DS"), 2);
  EXPECT_EQ(lRegistry->FindReaderByExtension("tga"), -1);
}

TEST_F(IOTest, RegistryCreatesNothingOutOfRange) {
  KFbxIOPluginRegistry* lRegistry = GetIOPluginRegistry();
  ASSERT_NE(lRegistry, nullptr);
  KFbxImporter* lImporter = KFbxImporter::Create(mManager, "");
  KFbxExporter* lExporter = KFbxExporter::Create(mManager, "");
  ASSERT_NE(lImporter, nullptr);
  ASSERT_NE(lExporter, nullptr);
  for (int lIndex : {-1, 7, 1000}) {
    EXPECT_EQ(lRegistry->CreateReader(*mManager, *lImporter, lIndex), nullptr);
  }
  // There are more writers than readers, so the first index past the end is 11 here and 7 above.
  for (int lIndex : {-1, 11, 1000}) {
    EXPECT_EQ(lRegistry->CreateWriter(*mManager, *lExporter, lIndex), nullptr);
  }
}

// The sub-format a built-in creator receives is the index within its
// registration.
int gLastSubFormat = -1;
// Returns null because only the number matters here; the test ignores what CreateWriter gives
// back.
KFbxWriter* RecordWriterSubFormat(KZevUdeManager&, KFbxExporter&, int pSubFormat) {
  gLastSubFormat = pSubFormat;
  return nullptr;
}

TEST_F(IOTest, RegistryHandsEachWriterItsSubFormat) {
  KFbxIOPluginRegistry* lRegistry = GetIOPluginRegistry();
  ASSERT_NE(lRegistry, nullptr);
  const KFbxWriterCreateCallback lFbx = GetBuiltInWriterCreator(eFbxFormatFbx);
  const KFbxWriterCreateCallback lObj = GetBuiltInWriterCreator(eFbxFormatObj);
  SetBuiltInWriterCreator(eFbxFormatFbx, &RecordWriterSubFormat);
  SetBuiltInWriterCreator(eFbxFormatObj, &RecordWriterSubFormat);
  KFbxExporter* lExporter = KFbxExporter::Create(mManager, "");
  ASSERT_NE(lExporter, nullptr);
  const int kExpected[] = {0, 1, 2, 3, 4};
  for (int i = 0; i < 5; ++i) {
    // Reset in each round, so that a creator which was not called cannot pass with an older
    // number.
    gLastSubFormat = -1;
    lRegistry->CreateWriter(*mManager, *lExporter, i);
    EXPECT_EQ(gLastSubFormat, kExpected[i]);
  }
  gLastSubFormat = -1;
  // Overall index 7 is the OBJ writer, whose registration starts at 7, so its sub-format is 7 - 7
  // = 0.
  lRegistry->CreateWriter(*mManager, *lExporter, 7);
  EXPECT_EQ(gLastSubFormat, 0);
  SetBuiltInWriterCreator(eFbxFormatFbx, lFbx);
  SetBuiltInWriterCreator(eFbxFormatObj, lObj);
}

// Uses no fixture, because a live manager would hold the registry and the first check needs it
// gone. The registry must outlast the first of two managers and vanish with the second. Direct
// AddRef and Release calls work on the same count, and a Release at zero changes nothing.
TEST(IORegistry, CountsItsUsersThroughManagers) {
  ASSERT_EQ(GetIOPluginRegistry(), nullptr);
  KZevUdeManager* lFirst = CreateKZevUdeManager();
  KZevUdeManager* lSecond = CreateKZevUdeManager();
  ASSERT_NE(lFirst, nullptr);
  ASSERT_NE(lSecond, nullptr);
  EXPECT_NE(GetIOPluginRegistry(), nullptr);
  lFirst->Destroy();
  EXPECT_NE(GetIOPluginRegistry(), nullptr);
  lSecond->Destroy();
  EXPECT_EQ(GetIOPluginRegistry(), nullptr);

  KFbxIOPluginRegistry::AddRef();
  KFbxIOPluginRegistry::AddRef();
  KFbxIOPluginRegistry::Release();
  EXPECT_NE(GetIOPluginRegistry(), nullptr);
  KFbxIOPluginRegistry::Release();
  EXPECT_EQ(GetIOPluginRegistry(), nullptr);
  KFbxIOPluginRegistry::Release();  // nothing left to release
  EXPECT_EQ(GetIOPluginRegistry(), nullptr);
}

// The callbacks return an untyped pointer whose real type depends on the request, so the cast has
// to match it: requests 0 and 1 give arrays of strings, the native request gives a single byte.
// Null means there is no answer, as for FBX versions at sub-format 5, one past the last.
TEST(IORegistry, InfoCallbacksAnswerTheirRequests) {
  const char* const* lExtensions = static_cast<const char* const*>(GetObjInfo(0, 0));
  ASSERT_NE(lExtensions, nullptr);
  EXPECT_STREQ(lExtensions[0], "obj");
  EXPECT_EQ(lExtensions[1], nullptr);
  EXPECT_EQ(GetObjInfo(kFbxIONativeRequest, 0), nullptr);
  EXPECT_EQ(GetDxfInfo(2, 0), nullptr);
  EXPECT_EQ(GetColladaInfo(7, 0), nullptr);
  EXPECT_STREQ(static_cast<const char* const*>(LookUpColladaInfo(1, 0))[0],
               "Collada DAE (*.dae)");
  const unsigned char* lNative =
      static_cast<const unsigned char*>(GetFbxWriterInfo(kFbxIONativeRequest, 4));
  ASSERT_NE(lNative, nullptr);
  EXPECT_EQ(*lNative, 1);
  EXPECT_EQ(GetFbxWriterInfo(kFbxIOInfoVersions, 5), nullptr);
}

}  // namespace
}  // namespace zevude_2006_11_1
