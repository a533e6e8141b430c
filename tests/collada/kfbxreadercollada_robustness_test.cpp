#include "collada_test_util.h"

#include <random>

#include "io/kfbxstreamoptionsformats.h"

namespace zevude_2006_11_1 {
namespace test {
namespace {

// Reads pText from a file of exactly that size with one reader; true when
// the read succeeded. A failed read must say why.
class ColladaRobustnessTest : public ColladaTest {
 protected:
  bool ReadBytes(KFbxReaderCollada& pReader, const std::string& pText, const std::string& pPath) {
    {
      std::ofstream lStream(pPath, std::ios::binary | std::ios::trunc);
      lStream.write(pText.data(), static_cast<std::streamsize>(pText.size()));
    }
    // One scene, emptied after each read (a new scene per read costs more
    // than the read).
    if (!mOptions) mOptions = KFbxStreamOptionsColladaReader::Create(mManager, "");
    bool lRead = pReader.FileOpen(pPath.c_str()) && pReader.Read(*mScene, mOptions);
    pReader.FileClose();
    if (!lRead) {
      EXPECT_EQ(pReader.GetLastErrorID(), KFbxReader::eFileCorrupted);
    } else {
      SceneDump(*mScene);  // every reachable part of the scene can be walked
    }
    if (lRead) mScene->Clear();
    EXPECT_EQ(FileText(pPath), pText);  // the file read is unchanged
    return lRead;
  }

  KFbxStreamOptionsColladaReader* mOptions = nullptr;
};

// The prefixes in four parts, so that no single test runs long.
class ColladaPrefixSweepTest : public ColladaRobustnessTest,
                               public ::testing::WithParamInterface<int> {};

TEST_P(ColladaPrefixSweepTest, EveryPrefixOfASmallDocumentFailsCleanlyOrReads) {
  const int kParts = 4;
  const std::string lText = FileText(DataPath("small.dae"));
  ASSERT_FALSE(lText.empty());
  const std::string lPath = WriteTemporary("");
  KFbxReaderCollada lReader(*mManager);
  const size_t lFirst = lText.size() * GetParam() / kParts;
  const size_t lLast = GetParam() == kParts - 1 ? lText.size() : lText.size() * (GetParam() + 1) / kParts - 1;
  int lRead = 0;
  for (size_t lLength = lFirst; lLength <= lLast; ++lLength) {
    lRead += ReadBytes(lReader, lText.substr(0, lLength), lPath);
  }
  if (GetParam() == kParts - 1) {
    EXPECT_GE(lRead, 1);  // the whole document at least
  }
}

INSTANTIATE_TEST_SUITE_P(Parts, ColladaPrefixSweepTest, ::testing::Range(0, 4));

TEST_F(ColladaRobustnessTest, SeededByteFlipsFailCleanlyOrRead) {
  for (const char* lName : {"small.dae", "scene.dae"}) {
    const std::string lText = FileText(DataPath(lName));
    const std::string lPath = WriteTemporary("");
    KFbxReaderCollada lReader(*mManager);
    std::mt19937 lRandom(20061101);
    for (int lRound = 0; lRound < 100; ++lRound) {
      std::string lFlipped = lText;
      const int lFlips = 1 + static_cast<int>(lRandom() % 4);
      for (int f = 0; f < lFlips; ++f) {
        size_t lAt = lRandom() % lFlipped.size();
        lFlipped[lAt] = static_cast<char>(lFlipped[lAt] ^ (1 << (lRandom() % 8)));
      }
      ReadBytes(lReader, lFlipped, lPath);
    }
  }
}

TEST_F(ColladaRobustnessTest, HostileDocumentsFailCleanly) {
  const std::string kSceneTail =
      "<library_visual_scenes><visual_scene id='s'><node id='n'><instance_geometry url='#g'/>"
      "</node></visual_scene></library_visual_scenes><scene><instance_visual_scene url='#s'/></scene>";
  auto Mesh = [&](const std::string& pSources, const std::string& pPrimitive) {
    return Document("<library_geometries><geometry id='g'><mesh>" + pSources +
                    "<vertices id='v'><input semantic='POSITION' source='#p'/></vertices>" + pPrimitive +
                    "</mesh></geometry></library_geometries>" + kSceneTail);
  };
  const std::string kPositions =
      "<source id='p'><float_array>0 0 0 1 0 0 0 1 0</float_array>"
      "<technique_common><accessor count='3' stride='3'/></technique_common></source>";
  const std::string kHuge =
      "<source id='p'><float_array>0 0 0</float_array>"
      "<technique_common><accessor count='2147483647' stride='2147483647'/></technique_common></source>";
  struct Case {
    std::string text;
    bool read;
  };
  const Case kCases[] = {
      {"\x01\x02garbage", false},
      {"<?xml version='1.0'?><root/>", false},
      {Mesh(kHuge, "<triangles><input semantic='VERTEX' source='#v'/><p>0 1 2</p></triangles>"), false},
      {Mesh(kPositions, "<triangles><input semantic='VERTEX' source='#v' offset='2147483647'/>"
                        "<p>0 1 2</p></triangles>"), true},
      {Mesh(kPositions, "<triangles><input semantic='VERTEX' source='#v'/>"
                        "<p>-1 99999999999 2 0 1 2</p></triangles>"), true},
      {Mesh(kPositions, "<triangles><input semantic='VERTEX' source='#v'/>"
                        "<input semantic='TEXCOORD' source='#p' set='2000000000' offset='0'/>"
                        "<p>0 1 2</p></triangles>"), true},
      {Mesh(kPositions, "<triangles><input semantic='VERTEX' source='#v'/>"
                        "<input semantic='COLOR' source='#p' offset='0'/><p>0 1 2</p></triangles>"), true},
      {Mesh(kPositions, "<polygons><input semantic='VERTEX' source='#v' offset='-5'/><p></p><p>1</p></polygons>"), true},
      {Document("<library_visual_scenes><visual_scene id='s'><node id='n'>"
                "<instance_geometry url='#s'/></node></visual_scene></library_visual_scenes>"), false},
  };
  KFbxReaderCollada lReader(*mManager);
  for (const Case& lCase : kCases) {
    EXPECT_EQ(ReadWith(lReader, WriteTemporary(lCase.text)), lCase.read) << lCase.text;
  }
}

}  // namespace
}  // namespace test
}  // namespace zevude_2006_11_1
