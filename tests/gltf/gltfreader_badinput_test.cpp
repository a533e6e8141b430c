// The glTF reader on bad input: one clear error and no scene for every
// fault a file may have (broken JSON, ranges past their buffers, indices
// past their vertices, a node graph that is no forest, counts that do not
// fit, files beside it that are missing, extensions it requires that the
// reader does not read, a broken GLB container), the file never written;
// and prefixes (every length up to 64 bytes, then steps of a 64th) and seeded byte flips of written files read under the
// sanitizers: an error or a scene, never a crash.
#include <random>

#include "gltf_read_util.h"

namespace zevude_2006_11_1 {
namespace test {
namespace {

// A small valid document: a triangle with indices under a node tree, a
// skin, an animation, its buffer in a data URI (from the bytes below).
// Layout of the buffer: positions (36 bytes), indices (6 + 2), times (8),
// translations (24), joints (12: 3 x VEC4 of bytes), weights (48), inverse
// bind matrix (64).
std::string BufferBytes() {
  std::string b;
  auto Floats = [&](std::initializer_list<float> pValues) {
    for (float v : pValues) b.append(reinterpret_cast<const char*>(&v), 4);
  };
  Floats({0, 0, 0, 1, 0, 0, 0, 1, 0});
  for (uint16_t i : {0, 1, 2}) b.append(reinterpret_cast<const char*>(&i), 2);
  b.append(2, '\0');
  Floats({0, 1});
  Floats({0, 0, 0, 1, 2, 3});
  b.append(std::string("\0\0\0\0\0\0\0\0\0\0\0\0", 12));
  Floats({1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0});
  Floats({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
  return b;
}

std::string Base64Of(const std::string& pBytes) {
  static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string lOut;
  for (size_t i = 0; i < pBytes.size(); i += 3) {
    uint32_t v = uint32_t(uint8_t(pBytes[i])) << 16;
    if (i + 1 < pBytes.size()) v |= uint32_t(uint8_t(pBytes[i + 1])) << 8;
    if (i + 2 < pBytes.size()) v |= uint8_t(pBytes[i + 2]);
    lOut += kDigits[(v >> 18) & 63];
    lOut += kDigits[(v >> 12) & 63];
    lOut += i + 1 < pBytes.size() ? kDigits[(v >> 6) & 63] : '=';
    lOut += i + 2 < pBytes.size() ? kDigits[v & 63] : '=';
  }
  return lOut;
}

const char kDocument[] =
    R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0,3]}],)"
    R"("nodes":[{"name":"Top","children":[1]},{"name":"Middle","children":[2],"translation":[1,0,0]},{"name":"Leaf"},)"
    R"({"name":"Shape","mesh":0,"skin":0}],)"
    R"("meshes":[{"primitives":[{"attributes":{"POSITION":0,"JOINTS_0":4,"WEIGHTS_0":5},"indices":1}]}],)"
    R"("skins":[{"joints":[2],"inverseBindMatrices":6}],)"
    R"("animations":[{"samplers":[{"input":2,"output":3}],"channels":[{"sampler":0,"target":{"node":1,"path":"translation"}}]}],)"
    R"("accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3","min":[0,0,0],"max":[1,1,0]},)"
    R"({"bufferView":1,"componentType":5123,"count":3,"type":"SCALAR"},)"
    R"({"bufferView":2,"componentType":5126,"count":2,"type":"SCALAR","min":[0],"max":[1]},)"
    R"({"bufferView":3,"componentType":5126,"count":2,"type":"VEC3"},)"
    R"({"bufferView":4,"componentType":5121,"count":3,"type":"VEC4"},)"
    R"({"bufferView":5,"componentType":5126,"count":3,"type":"VEC4"},)"
    R"({"bufferView":6,"componentType":5126,"count":1,"type":"MAT4"}],)"
    R"("bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":36,"target":34962},)"
    R"({"buffer":0,"byteOffset":36,"byteLength":6,"target":34963},{"buffer":0,"byteOffset":44,"byteLength":8},)"
    R"({"buffer":0,"byteOffset":52,"byteLength":24},{"buffer":0,"byteOffset":76,"byteLength":12,"target":34962},)"
    R"({"buffer":0,"byteOffset":88,"byteLength":48,"target":34962},{"buffer":0,"byteOffset":136,"byteLength":64}],)"
    R"("buffers":[{"byteLength":200,"uri":"URI"}]})";

std::string Replaced(std::string pText, const std::string& pFrom, const std::string& pTo) {
  const size_t lAt = pText.find(pFrom);
  EXPECT_NE(lAt, std::string::npos) << pFrom;
  if (lAt != std::string::npos) pText.replace(lAt, pFrom.size(), pTo);
  return pText;
}

class GltfBadInputTest : public GltfReadTest {
 protected:
  std::string Document(const std::string& pUri = std::string()) {
    return Replaced(kDocument, "URI", pUri.empty() ? "data:application/octet-stream;base64," + Base64Of(BufferBytes()) : pUri);
  }
  // A GLB of pJson and pBin (padded as GLB wants).
  static std::string Glb(std::string pJson, std::string pBin) {
    while (pJson.size() % 4) pJson += ' ';
    while (pBin.size() % 4) pBin += '\0';
    std::string lOut = "glTF";
    auto Word = [&](uint32_t v) { lOut.append(reinterpret_cast<const char*>(&v), 4); };
    Word(2);
    Word(static_cast<uint32_t>(12 + 8 + pJson.size() + (pBin.empty() ? 0 : 8 + pBin.size())));
    Word(static_cast<uint32_t>(pJson.size()));
    Word(0x4E4F534A);
    lOut += pJson;
    if (!pBin.empty()) {
      Word(static_cast<uint32_t>(pBin.size()));
      Word(0x004E4942);
      lOut += pBin;
    }
    return lOut;
  }
  // Reads pBytes as the file pName into a new scene: the error ("" when
  // the read succeeded); the scene must then hold nothing, and the file
  // must be as it was.
  std::string ReadFails(const std::string& pName, const std::string& pBytes) {
    const std::string lPath = mFolder + "/" + pName;
    WriteBytes(lPath, pBytes);
    KFbxScene* lScene = KFbxScene::Create(mManager, "");
    KFbxImporter* lImporter = KFbxImporter::Create(mManager, "");
    const bool lRead = lImporter->Initialize(lPath.c_str()) && lImporter->Import(*lScene);
    const std::string lError = lRead ? std::string() : lImporter->GetLastErrorString();
    lImporter->Destroy();
    if (!lRead) EXPECT_EQ(lScene->GetRootNode()->GetChildCount(), 0) << pName;
    lScene->Destroy();
    EXPECT_EQ(FileBytes(lPath), pBytes) << pName;
    return lError;
  }
  void SetUp() override {
    GltfReadTest::SetUp();
    mFolder = std::filesystem::path(PathFor("x")).parent_path().string();
  }
  std::string mFolder;
};

TEST_F(GltfBadInputTest, TheBaseDocumentReads) {
  EXPECT_EQ(ReadFails("base.gltf", Document()), "");
  EXPECT_EQ(ReadFails("base.glb", Glb(Replaced(kDocument, R"(,"uri":"URI")", ""), BufferBytes())), "");
}

// Each fault: one clear error that says what is wrong, no node made.
TEST_F(GltfBadInputTest, EachFaultGetsAClearErrorAndNoScene) {
  const std::string d = Document();
  WriteBytes(mFolder + "/present.bin", BufferBytes());
  const struct {
    const char* mName;
    std::string mBytes;
    const char* mSaid;
  } kCases[] = {
      {"broken json.gltf", d.substr(0, d.size() / 2), "cannot be read"},
      {"not gltf.gltf", "solid cube\nfacet normal 0 0 1\n", "cannot be read"},
      {"no version.gltf", Replaced(d, R"("version":"2.0")", R"("version":"1.0")"), "version"},
      {"accessor past view.gltf", Replaced(d, R"("count":3,"type":"VEC3")", R"("count":300,"type":"VEC3")"), "does not fit its view"},
      {"view past buffer.gltf", Replaced(d, R"("byteOffset":136,"byteLength":64)", R"("byteOffset":136,"byteLength":6400)"),
       "past the end of buffer"},
      {"indices of a wrong kind.gltf", Replaced(d, R"("indices":1)", R"("indices":4)"), "type or component type"},
      {"cycle.gltf", Replaced(d, R"({"name":"Leaf"})", R"({"name":"Leaf","children":[1]})"), "two parents"},
      {"two parents.gltf", Replaced(d, R"({"name":"Shape","mesh":0,"skin":0})", R"({"name":"Shape","mesh":0,"skin":0,"children":[2]})"),
       "two parents"},
      {"counts.gltf", Replaced(d, R"("bufferView":3,"componentType":5126,"count":2)", R"("bufferView":3,"componentType":5126,"count":1)"),
       "output values for 2 key times"},
      {"attribute counts.gltf", Replaced(d, R"("bufferView":5,"componentType":5126,"count":3)", R"("bufferView":5,"componentType":5126,"count":2)"),
       "different counts"},
      {"missing bin.gltf", Document("gone away.bin"), "gone away.bin"},
      {"short bin.gltf", Replaced(Document("present.bin"), R"("byteLength":200)", R"("byteLength":400)"), "cannot be read"},
      {"missing image.gltf",
       Replaced(d, R"("buffers")", R"("images":[{"uri":"no%20such%20picture.png"}],"textures":[{"source":0}],"buffers")"),
       "no such picture.png"},
      {"required extension.gltf",
       Replaced(d, R"("asset")", R"("extensionsUsed":["KHR_draco_mesh_compression"],"extensionsRequired":["KHR_draco_mesh_compression"],"asset")"),
       "KHR_draco_mesh_compression"},
      {"joint past skin.gltf", Replaced(d, R"("joints":[2])", R"("joints":[7])"), "joint 7"},
      {"node past nodes.gltf", Replaced(d, R"("nodes":[0,3])", R"("nodes":[0,9])"), "node 9"},
      {"glb version.glb", [&] {
         std::string g = Glb("{}", "");
         g[4] = 3;
         return g;
       }(), "version 3"},
      {"glb length.glb", [&] {
         std::string g = Glb(d, "");
         return g.substr(0, g.size() - 4);
       }(), "length"},
      {"glb chunk.glb", [&] {
         std::string g = Glb(d, "");
         g[12] = '\xff';
         g[13] = '\xff';
         return g;
       }(), "does not fit the file"},
      {"glb short.glb", std::string("glTF\x02\0\0\0", 8), "Truncated GLB header"},
  };
  for (const auto& c : kCases) {
    const std::string lError = ReadFails(c.mName, c.mBytes);
    if (*c.mSaid == '\0') continue;  // a case that may read (its fault is elsewhere)
    EXPECT_NE(lError, "") << c.mName;
    EXPECT_NE(lError.find(c.mSaid), std::string::npos) << c.mName << ": " << lError;
  }
  // A cycle the scene's roots do not reach, and one they do.
  const std::string lCycle = Replaced(Replaced(d, R"({"name":"Top","children":[1]})", R"({"name":"Top","children":[1]})"),
                                      R"({"name":"Leaf"})", R"({"name":"Leaf","children":[0]})");
  const std::string lError = ReadFails("real cycle.gltf", Replaced(lCycle, R"("nodes":[0,3])", R"("nodes":[3])"));
  EXPECT_NE(lError.find("cycle"), std::string::npos) << lError;
  // Key times that go back.
  std::string lTimes = BufferBytes();
  const float lLate = 5.0f;
  lTimes.replace(44, 4, reinterpret_cast<const char*>(&lLate), 4);
  const std::string lTimeError = ReadFails("times backwards.gltf",
                                           Replaced(kDocument, "URI", "data:application/octet-stream;base64," + Base64Of(lTimes)));
  EXPECT_NE(lTimeError.find("do not increase"), std::string::npos) << lTimeError;
  // An index past the vertices: the indices' values, not their accessor.
  std::string lBytes = BufferBytes();
  const uint16_t lFar = 7;
  lBytes.replace(38, 2, reinterpret_cast<const char*>(&lFar), 2);
  const std::string lIndexError = ReadFails("index value past vertices.gltf",
                                            Replaced(kDocument, "URI", "data:application/octet-stream;base64," + Base64Of(lBytes)));
  EXPECT_NE(lIndexError.find("index 7 is past the 3 vertices"), std::string::npos) << lIndexError;
}

class GltfSweepTest : public GltfBadInputTest {
 protected:
  // Reads pBytes as pName: an error or a scene, never a crash (the
  // sanitizers judge); true when it read.
  bool ReadAny(const std::string& pName, const std::string& pBytes) { return ReadFails(pName, pBytes).empty(); }
  std::string WrittenFile(const char* pName) {
    BuildRichScene("");
    const std::string lPath = mFolder + "/" + pName;
    EXPECT_TRUE(Export(lPath)) << mError;
    return FileBytes(lPath);
  }
};

TEST_F(GltfSweepTest, PrefixesOfAGlbFailCleanlyOrRead) {
  const std::string lFile = WrittenFile("sweep.glb");
  ASSERT_GT(lFile.size(), 1000u);
  int lRead = 0;
  for (size_t n = 0; n < lFile.size(); n += 1 + n / 64) lRead += ReadAny("prefix.glb", lFile.substr(0, n));
  EXPECT_EQ(lRead, 0);
  // Cut inside the JSON chunk and inside the binary chunk, the container's
  // lengths made to fit: the document itself truncated.
  uint32_t lJsonLength;
  std::memcpy(&lJsonLength, lFile.data() + 12, 4);
  const std::string lJson = lFile.substr(20, lJsonLength);
  const std::string lBin = lFile.substr(28 + lJsonLength);
  for (size_t n = 0; n < lJson.size(); n += 1 + n / 64) ReadAny("json prefix.glb", Glb(lJson.substr(0, n), lBin));
  for (size_t n = 0; n < lBin.size(); n += 1 + n / 64) ReadAny("bin prefix.glb", Glb(lJson, lBin.substr(0, n)));
  EXPECT_TRUE(ReadAny("whole.glb", lFile));
}

TEST_F(GltfSweepTest, PrefixesOfAGltfFailCleanlyOrRead) {
  const std::string lFile = WrittenFile("sweep.gltf");
  for (size_t n = 0; n < lFile.size(); n += 1 + n / 64) {
    // The buffer beside it is "sweep.bin": the prefix is read as a file of
    // that folder.
    ReadAny("sweep prefix.gltf", lFile.substr(0, n));
  }
  EXPECT_TRUE(ReadAny("sweep again.gltf", lFile));
}

TEST_F(GltfSweepTest, SeededByteFlipsFailCleanlyOrRead) {
  const std::string lGlb = WrittenFile("flips.glb");
  const std::string lText = Document();
  std::mt19937 lRandom(20061101);
  for (const std::string* lSource : {&lGlb, &lText}) {
    for (int i = 0; i < 300; ++i) {
      std::string lFlipped = *lSource;
      const int lFlips = 1 + static_cast<int>(lRandom() % 4);
      for (int f = 0; f < lFlips; ++f) {
        const size_t lAt = lRandom() % lFlipped.size();
        lFlipped[lAt] = static_cast<char>(lFlipped[lAt] ^ (1 << (lRandom() % 8)));
      }
      ReadAny(lSource == &lGlb ? "flipped.glb" : "flipped.gltf", lFlipped);
    }
  }
}

}  // namespace
}  // namespace test
}  // namespace zevude_2006_11_1
