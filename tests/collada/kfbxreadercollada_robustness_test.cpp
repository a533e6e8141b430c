/*
 * Feeds the COLLADA reader cut, bit-flipped and contradictory documents and checks that it either
 * reads them or fails in an orderly way. Most of the work goes through ReadBytes, which writes a
 * text to a file, reads it into the fixture's one scene, checks the outcome and empties the scene
 * again. Two tables of hand-made cases fix the expected result for each document. The prefix
 * sweeps and the seeded flips mostly leave the result open and rely on the checks made around each
 * read. Readers are reused from one document to the next, so state left behind by a failed read
 * can show up in a later one.
 */
#include "collada_test_util.h"

#include <random>
#include <string>
#include <tuple>

#include "io/options/kfbxstreamoptionsformats.h"

namespace zevude_2006_11_1 {
namespace test {
namespace {

// Reads pText from a file of exactly that size with one reader; true when
// the read succeeded. A failed read must say why.
class ColladaRobustnessTest : public ColladaTest {
 public:
  using ColladaTest::DataPath;
  using ColladaTest::FileText;
  using ColladaTest::WriteTemporary;
  using ColladaTest::mManager;
  bool ReadBytes(KFbxReaderCollada& pReader, const std::string& pText, const std::string& pPath) {
    {
      // The inner block ends the stream's life, so the bytes are flushed and the file is closed
      // before the reader opens it. Binary mode keeps line ends from being translated, which the
      // comparison after the read depends on.
      std::ofstream lStream(pPath, std::ios::binary | std::ios::trunc);
      lStream.write(pText.data(), static_cast<std::streamsize>(pText.size()));
    }
    // One scene, emptied after each read (a new scene per read costs more
    // than the read).
    if (!mOptions) mOptions = KFbxStreamOptionsColladaReader::Create(mManager, "");
    // Counted after the options exist, so creating them on the first call is not mistaken for an
    // object left over by the read.
    const int lObjects = mManager->GetSrcObjectCount();
    // A failed open skips the read, while the close below runs in either case, leaving the reader
    // ready for the next file.
    bool lRead = pReader.FileOpen(pPath.c_str()) && pReader.Read(*mScene, mOptions);
    pReader.FileClose();
    if (!lRead) {
      EXPECT_EQ(pReader.GetLastErrorID(), KFbxReader::eFileCorrupted);
    } else {
      SceneDump(*mScene);  // every reachable part of the scene can be walked
    }
    // Whatever the read made belongs to the scene or is gone.
    mScene->Clear();
    // This holds only after the scene has been cleared. A higher count means that the read created
    // an object which the scene did not own.
    EXPECT_EQ(mManager->GetSrcObjectCount(), lObjects);
    EXPECT_EQ(FileText(pPath), pText);  // the file read is unchanged
    return lRead;
  }

  // Null until the first ReadBytes of a test, then reused for the remaining reads.
  KFbxStreamOptionsColladaReader* mOptions = nullptr;
};

TEST_F(ColladaRobustnessTest, HostileRigsFailCleanly) {
  const std::string lRig = FileText(DataPath("rig.dae"));
  // Changes the first occurrence only. A pattern that is not in the file records a failure and
  // returns the text unchanged, so a case cannot silently lose its damage when the rig file is
  // edited.
  auto Replaced = [&](const std::string& pFrom, const std::string& pTo) {
    std::string lText = lRig;
    size_t lAt = lText.find(pFrom);
    EXPECT_NE(lAt, std::string::npos) << pFrom;
    if (lAt != std::string::npos) lText.replace(lAt, pFrom.size(), pTo);
    return lText;
  };
  struct Case {
    std::string text;
    bool read;
  };
  // Most damage costs only the part it touches, so the read is still expected to succeed. An
  // offset of 2147483647, for example, would overflow a 32-bit stride computed as offset plus one.
  // A morph weight index out of range, mw(99), is tolerated, while a weight target naming no known
  // source, nothing(0), fails the read.
  const Case kCases[] = {
      {Replaced("<v>0 0 0 1 1 1 1 0</v>", "<v>0 0 99 -7 1 2147483647 -2147483647 0</v>"), true},
      {Replaced("<vcount>1 2 1</vcount>", "<vcount>2147483647 -5 3</vcount>"), true},
      {Replaced("<vcount>1 2 1</vcount>", ""), true},
      // A skin that cannot be read leaves its instance the morphed mesh.
      {Replaced("offset=\"1\"/><vcount>", "offset=\"2147483647\"/><vcount>"), true},
      {Replaced("target=\"j2/rz.ANGLE\"", "target=\"missing/rz.ANGLE\""), true},
      {Replaced("target=\"mw(0)\"", "target=\"mw(99)\""), true},
      {Replaced("target=\"mw(0)\"", "target=\"nothing(0)\""), false},
      // An animation source that cannot be read drops its channel alone.
      {Replaced("count=\"2\">0 90</float_array>", "count=\"2\">0</float_array>"), true},
      {Replaced("count=\"2\">0 90</float_array>", "count=\"2\">3e38 -3e38</float_array>"), true},
      {Replaced("count=\"2\">0 1</float_array>", "count=\"2\">1e38 -1e38</float_array>"), true},
      {Replaced("<accessor source=\"#o-array\" count=\"2\">", "<accessor source=\"#o-array\" count=\"1\">"), true},
      {Replaced("count=\"1\">g</Name_array>", "count=\"1\">sk</Name_array>"), true},
      // A skin of itself deforms nothing: the morph it hid is animated but
      // never instanced.
      {Replaced("<skin source=\"#mo\">", "<skin source=\"#sk\">"), false},
      {Replaced("<input semantic=\"INV_BIND_MATRIX\" source=\"#m\"/>", ""), true},
      {Replaced("source=\"#s1\" target=\"c/fov\"", "source=\"#none\" target=\"c/fov\""), true},
  };
  KFbxReaderCollada lReader(*mManager);
  const std::string lPath = WriteTemporary("");
  for (const Case& lCase : kCases) {
    // The cases have no names, so a mismatch prints the whole document.
    EXPECT_EQ(ReadBytes(lReader, lCase.text, lPath), lCase.read) << lCase.text;
  }
}

// The prefixes in parts, so that no single test runs long.
class ColladaPrefixSweepTest : public ColladaRobustnessTest,
                               public ::testing::WithParamInterface<int> {
 public:
  static const char* File() { return "small.dae"; }
  // Has to equal the end of the range this suite is instantiated with below. A larger value here
  // would leave the last prefixes, and the check on the whole document, without a run.
  static constexpr int kParts = 4;
};

// The document with cameras, lights, controllers and animations.
class ColladaRigPrefixSweepTest : public ColladaRobustnessTest,
                                  public ::testing::WithParamInterface<int> {
 public:
  static const char* File() { return "rig.dae"; }
  static constexpr int kParts = 8;
};

// The documents in the forms common exporters write, each in eight parts.
class ColladaExporterFormPrefixSweepTest : public ColladaRobustnessTest,
                                           public ::testing::WithParamInterface<std::tuple<const char*, int>> {
 public:
  // There is no File() here, because the file name comes with the part number in the test
  // parameter.
  static constexpr int kParts = 8;
};

// The part of each name before the dot goes into the test names, so these must be unique and
// consist of letters, digits and underscores.
const char* const kExporterForms[] = {"polylist.dae", "skin_idref.dae", "morph_idref.dae",
                                      "skin_over_morph.dae", "textured.dae", "primitives.dae"};

// Runs one part of the sweep over all prefix lengths of a file. As a free function it can reach
// only public members, which is why the fixture republishes the inherited ones it needs.
template <typename Test>
void SweepPrefixes(Test& pTest, const char* pFile, int pPart) {
  const int kParts = Test::kParts;
  const std::string lText = pTest.FileText(pTest.DataPath(pFile));
  ASSERT_FALSE(lText.empty());
  const std::string lPath = pTest.WriteTemporary("");
  KFbxReaderCollada lReader(*pTest.mManager);
  // Neighbouring parts meet without gap or overlap. For 10 bytes in 4 parts the lengths are 0-1,
  // 2-4, 5-6 and 7-10, the last part also taking the full length. The file needs at least kParts
  // bytes, since otherwise the first part's end would be 0 - 1, which wraps around in size_t.
  const size_t lFirst = lText.size() * pPart / kParts;
  const size_t lLast = pPart == kParts - 1 ? lText.size() : lText.size() * (pPart + 1) / kParts - 1;
  int lRead = 0;
  for (size_t lLength = lFirst; lLength <= lLast; ++lLength) {
    lRead += pTest.ReadBytes(lReader, lText.substr(0, lLength), lPath);
  }
  // Only the last part includes the uncut document, so the other parts may end without a single
  // successful read.
  if (pPart == kParts - 1) {
    EXPECT_GE(lRead, 1);  // the whole document at least
  }
}

TEST_P(ColladaPrefixSweepTest, EveryPrefixOfASmallDocumentFailsCleanlyOrReads) {
  SweepPrefixes(*this, File(), GetParam());
}

TEST_P(ColladaRigPrefixSweepTest, EveryPrefixOfARigFailsCleanlyOrReads) { SweepPrefixes(*this, File(), GetParam()); }

TEST_P(ColladaExporterFormPrefixSweepTest, EveryPrefixFailsCleanlyOrReads) {
  SweepPrefixes(*this, std::get<0>(GetParam()), std::get<1>(GetParam()));
}

// Range excludes its end, so this gives parts 0 to 3.
INSTANTIATE_TEST_SUITE_P(Parts, ColladaPrefixSweepTest, ::testing::Range(0, 4));
INSTANTIATE_TEST_SUITE_P(Parts, ColladaRigPrefixSweepTest, ::testing::Range(0, 8));
// Six files times eight parts make 48 tests.
INSTANTIATE_TEST_SUITE_P(Parts, ColladaExporterFormPrefixSweepTest,
                         ::testing::Combine(::testing::ValuesIn(kExporterForms), ::testing::Range(0, 8)),
                         [](const ::testing::TestParamInfo<std::tuple<const char*, int>>& pInfo) {
                           // Test names may not contain a dot, so the extension is cut off:
                           // "polylist.dae" with part 3 becomes "polylist_3".
                           std::string lName = std::get<0>(pInfo.param);
                           lName = lName.substr(0, lName.find('.'));
                           return lName + "_" + std::to_string(std::get<1>(pInfo.param));
                         });

TEST_F(ColladaRobustnessTest, SeededByteFlipsFailCleanlyOrRead) {
  for (const char* lName : {"small.dae", "scene.dae", "rig.dae", "polylist.dae", "skin_idref.dae", "morph_idref.dae",
                            "skin_over_morph.dae", "textured.dae", "primitives.dae", "lid_sampler_morph.dae",
                            "animation_lost_sources.dae", "cube_instance_per_material.dae"}) {
    const std::string lText = FileText(DataPath(lName));
    const std::string lPath = WriteTemporary("");
    KFbxReaderCollada lReader(*mManager);
    // The generator restarts with the same seed for each document, so adding or removing a file in
    // the list does not change the flips of the others. The standard fixes the sequence of
    // mt19937, which makes a failure repeatable.
    std::mt19937 lRandom(20061101);
    for (int lRound = 0; lRound < 100; ++lRound) {
      std::string lFlipped = lText;
      // One to four flips per round.
      const int lFlips = 1 + static_cast<int>(lRandom() % 4);
      for (int f = 0; f < lFlips; ++f) {
        size_t lAt = lRandom() % lFlipped.size();
        // Toggles a single bit: flipping bit 1 of 'a' (0x61) gives 'c' (0x63). Hitting the same
        // bit twice restores it, so a round may change less than its flip count suggests.
        lFlipped[lAt] = static_cast<char>(lFlipped[lAt] ^ (1 << (lRandom() % 8)));
      }
      // The result is ignored because either outcome is acceptable, and the checks inside
      // ReadBytes are the test.
      ReadBytes(lReader, lFlipped, lPath);
    }
  }
}

TEST_F(ColladaRobustnessTest, HostileDocumentsFailCleanly) {
  const std::string kSceneTail =
      "<library_visual_scenes><visual_scene id='s'><node id='n'><instance_geometry url='#g'/>"
      "</node></visual_scene></library_visual_scenes><scene><instance_visual_scene url='#s'/></scene>";
  // The sources passed in must define 'p', since the vertices refer to it. The tail then instances
  // geometry 'g', so the damaged mesh is actually used by the scene.
  auto Mesh = [&](const std::string& pSources, const std::string& pPrimitive) {
    return Document("<library_geometries><geometry id='g'><mesh>" + pSources +
                    "<vertices id='v'><input semantic='POSITION' source='#p'/></vertices>" + pPrimitive +
                    "</mesh></geometry></library_geometries>" + kSceneTail);
  };
  const std::string kPositions =
      "<source id='p'><float_array>0 0 0 1 0 0 0 1 0</float_array>"
      "<technique_common><accessor count='3' stride='3'/></technique_common></source>";
  // Three floats stand against a claimed count times stride of about 4.6e18, far beyond 32 bits,
  // so neither the product nor the claimed size can be relied on.
  const std::string kHuge =
      "<source id='p'><float_array>0 0 0</float_array>"
      "<technique_common><accessor count='2147483647' stride='2147483647'/></technique_common></source>";
  struct Case {
    std::string text;
    bool read;
  };
  // Without usable positions the read fails, whereas bad offsets, indices or layers on top of good
  // positions are expected to read. The index 99999999999 does not fit in 32 bits. In the last
  // case the geometry url names the visual scene itself.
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
    // Goes through ReadWith instead of ReadBytes, so only success or failure is compared here.
    EXPECT_EQ(ReadWith(lReader, WriteTemporary(lCase.text)), lCase.read) << lCase.text;
  }
}

}  // namespace
}  // namespace test
}  // namespace zevude_2006_11_1
