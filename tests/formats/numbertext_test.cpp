// Number text that no number type holds (digits beyond every range,
// exponents past it, spelled-out infinities and NaNs) read through every
// reader of text, one table for all of them: each input gives the same
// result everywhere, a saturated value or a word that is no number.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "collada/internal/kcolladaelement.h"
#include "core/model/kzevudemanager.h"
#include "fbx/fields/kfbxfieldfile.h"
#include "geometry/mesh/kfbxmesh.h"
#include "io/plugins/kfbximporter.h"
#include "io/plugins/kfbxioregistry.h"
#include "core/base/knumbertextparse.h"
#include "scene/document/kfbxscene.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/surface/kfbxsurfacelambert.h"

namespace zevude_2006_11_1 {
namespace {

// What a row expects of a reader.
enum EExpect {
  eValue,     // the row's value (in the reader's precision)
  eLargest,   // the largest finite value of the reader's precision
  eLowest,    // its negative
  eZero,      // 0
  eAsAWord,   // what the reader makes of a word that is no number
};

struct RealRow {
  std::string text;
  EExpect expect;
  double value;
};

std::string Repeat(char pChar, size_t pCount) { return std::string(pCount, pChar); }

const std::vector<RealRow>& RealRows() {
  static const std::vector<RealRow> kRows = {
      {"2.5", eValue, 2.5},
      {"-2.5", eValue, -2.5},
      {"+2.5", eValue, 2.5},
      {"1e3", eValue, 1000.0},
      // Digits beyond the double range, with either sign.
      {Repeat('9', 400), eLargest, 0.0},
      {"-" + Repeat('9', 400), eLowest, 0.0},
      {"1" + Repeat('0', 309) + ".5", eLargest, 0.0},
      // Exponents past the range.
      {"1e999", eLargest, 0.0},
      {"-1e999", eLowest, 0.0},
      {"1e+99999999999999999999", eLargest, 0.0},
      {"1e-999", eZero, 0.0},
      {"-1e-999", eZero, 0.0},
      {"0." + Repeat('0', 400) + "1", eZero, 0.0},
      {"0e999", eZero, 0.0},
      // Spelled-out infinities, as C libraries write them.
      {"inf", eLargest, 0.0},
      {"-inf", eLowest, 0.0},
      {"INF", eLargest, 0.0},
      {"Infinity", eLargest, 0.0},
      {"-infinity", eLowest, 0.0},
      {"1.#INF", eLargest, 0.0},
      {"-1.#INF", eLowest, 0.0},
      {"1.#INF00", eLargest, 0.0},
      // Spelled-out NaNs, and signs that make no number.
      {"nan", eAsAWord, 0.0},
      {"-nan", eAsAWord, 0.0},
      {"NaN", eAsAWord, 0.0},
      {"1.#IND", eAsAWord, 0.0},
      {"-1.#IND00", eAsAWord, 0.0},
      {"1.#QNAN", eAsAWord, 0.0},
      {"--5", eAsAWord, 0.0},
      {"+-5", eAsAWord, 0.0},
  };
  return kRows;
}

// The word every eAsAWord row is compared with.
const char kWord[] = "x";

// Reads a document of one format through the importer into a scene of a
// fresh manager and gives the value a reader probe finds in it; nothing when
// the read failed or the value is not there.
class ReaderProbe {
 public:
  ReaderProbe(const char* pName, const char* pExtension, bool pSingle)
      : mName(pName), mExtension(pExtension), mSingle(pSingle) {}
  virtual ~ReaderProbe() = default;

  const char* Name() const { return mName; }
  // The reader's precision: Collada reads in single precision.
  double Largest() const { return mSingle ? static_cast<double>(FLT_MAX) : DBL_MAX; }
  double InPrecision(double pValue) const {
    return mSingle ? static_cast<double>(static_cast<float>(pValue)) : pValue;
  }

  std::optional<double> Read(const std::string& pFolder, const std::string& pNumber) {
    const std::string lPath = pFolder + "/probe." + mExtension;
    WriteText(lPath, Document(pNumber));
    WriteSideFiles(pFolder, pNumber);
    KZevUdeManager* lManager = CreateKZevUdeManager();
    KFbxScene* lScene = KFbxScene::Create(lManager, "");
    KFbxImporter* lImporter = KFbxImporter::Create(lManager, "");
    KFbxIOPluginRegistry* lRegistry = GetIOPluginRegistry();
    lImporter->SetFileFormat(lRegistry->FindReaderByExtension(mExtension));
    std::optional<double> lValue;
    if (lImporter->Initialize(lPath.c_str()) && lImporter->Import(*lScene)) {
      lValue = Find(*lManager, *lScene);
    }
    lManager->Destroy();
    return lValue;
  }

  static void WriteText(const std::string& pPath, const std::string& pText) {
    std::ofstream lStream(pPath, std::ios::binary | std::ios::trunc);
    lStream << pText;
  }

 protected:
  virtual std::string Document(const std::string& pNumber) const = 0;
  virtual void WriteSideFiles(const std::string& /*pFolder*/, const std::string& /*pNumber*/) {}
  virtual std::optional<double> Find(KZevUdeManager& pManager, KFbxScene& pScene) = 0;

  // The X of the local translation of the node named "probe".
  static std::optional<double> ProbeNodeX(KFbxScene& pScene) {
    KFbxNode* lNode = pScene.GetRootNode()->FindChild("probe", true);
    if (!lNode) return std::nullopt;
    return lNode->GetLclTranslation()[0];
  }
  // The first mesh of the tree under pNode.
  static KFbxMesh* FirstMesh(KFbxNode* pNode) {
    if (KFbxMesh* lMesh = pNode->GetMesh()) return lMesh;
    for (int i = 0; i < pNode->GetChildCount(); ++i) {
      if (KFbxMesh* lMesh = FirstMesh(pNode->GetChild(i))) return lMesh;
    }
    return nullptr;
  }
  // The X of the first control point whose Z is pZ, in the meshes of the
  // tree under pNode (the root when null).
  static std::optional<double> MeshPointX(KFbxScene& pScene, double pZ,
                                          KFbxNode* pNode = nullptr) {
    KFbxNode* lNode = pNode ? pNode : pScene.GetRootNode();
    if (KFbxMesh* lMesh = lNode->GetMesh()) {
      for (int k = 0; k < lMesh->GetControlPointsCount(); ++k) {
        if (lMesh->GetControlPoints()[k][2] == pZ) return lMesh->GetControlPoints()[k][0];
      }
    }
    for (int i = 0; i < lNode->GetChildCount(); ++i) {
      if (std::optional<double> lX = MeshPointX(pScene, pZ, lNode->GetChild(i))) return lX;
    }
    return std::nullopt;
  }

 private:
  const char* mName;
  const char* mExtension;
  bool mSingle;
};

// FBX ASCII: a model's "Lcl Translation" property.
class FbxAsciiProbe : public ReaderProbe {
 public:
  FbxAsciiProbe() : ReaderProbe("FBX ASCII", "fbx", false) {}

 protected:
  std::string Document(const std::string& pNumber) const override {
    return "; FBX 6.1.0 project file\n"
           "Definitions:  {\n    ObjectType: \"Model\"\n}\n"
           "Objects:  {\n    Model: \"Model::probe\", \"Null\" {\n        Version: 232\n"
           "        Properties60:  {\n"
           "            Property: \"Lcl Translation\", \"Lcl Translation\", \"A+\"," +
           pNumber + ",0,0\n        }\n    }\n}\n"
           "Connections:  {\n    Connect: \"OO\", \"Model::probe\", \"Model::Scene\"\n}\n";
  }
  std::optional<double> Find(KZevUdeManager&, KFbxScene& pScene) override {
    return ProbeNodeX(pScene);
  }
};

// OBJ: the X of a vertex.
class ObjProbe : public ReaderProbe {
 public:
  ObjProbe() : ReaderProbe("OBJ", "obj", false) {}

 protected:
  std::string Document(const std::string& pNumber) const override {
    return "v " + pNumber + " 0 -5\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";
  }
  std::optional<double> Find(KZevUdeManager&, KFbxScene& pScene) override {
    return MeshPointX(pScene, -5.0);
  }
};

// MTL: the red of a diffuse colour.
class MtlProbe : public ReaderProbe {
 public:
  MtlProbe() : ReaderProbe("MTL", "obj", false) {}

 protected:
  std::string Document(const std::string&) const override {
    return "mtllib probe.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl probe\nf 1 2 3\n";
  }
  void WriteSideFiles(const std::string& pFolder, const std::string& pNumber) override {
    WriteText(pFolder + "/probe.mtl", "newmtl probe\nKd " + pNumber + " 0.25 0.5\n");
  }
  std::optional<double> Find(KZevUdeManager&, KFbxScene& pScene) override {
    KFbxMesh* lMesh = FirstMesh(pScene.GetRootNode());
    KFbxSurfaceLambert* lLambert =
        lMesh ? dynamic_cast<KFbxSurfaceLambert*>(lMesh->GetMaterial(0)) : nullptr;
    if (!lLambert) return std::nullopt;
    return lLambert->GetDiffuseColor().Get()[0];
  }
};

// DXF: the X of a 3DFACE corner (DXF's Y becomes the scene's -Z).
class DxfProbe : public ReaderProbe {
 public:
  DxfProbe() : ReaderProbe("DXF", "dxf", false) {}

 protected:
  std::string Document(const std::string& pNumber) const override {
    return "  0\nSECTION\n  2\nENTITIES\n  0\n3DFACE\n  8\n0\n"
           " 10\n" + pNumber + "\n 20\n5\n 30\n0\n"
           " 11\n1\n 21\n0\n 31\n0\n 12\n0\n 22\n0\n 32\n1\n 13\n0\n 23\n0\n 33\n1\n"
           "  0\nENDSEC\n  0\nEOF\n";
  }
  std::optional<double> Find(KZevUdeManager&, KFbxScene& pScene) override {
    return MeshPointX(pScene, -5.0);
  }
};

// Collada: a node's translation.
class ColladaProbe : public ReaderProbe {
 public:
  ColladaProbe() : ReaderProbe("Collada", "dae", true) {}

 protected:
  std::string Document(const std::string& pNumber) const override {
    return "<?xml version=\"1.0\"?>\n"
           "<COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" version=\"1.4.1\">\n"
           "<asset><up_axis>Y_UP</up_axis></asset>\n"
           "<library_visual_scenes><visual_scene id=\"s\"><node id=\"probe\" name=\"probe\">"
           "<translate>" + pNumber + " 0 0</translate></node></visual_scene></library_visual_scenes>\n"
           "<scene><instance_visual_scene url=\"#s\"/></scene>\n</COLLADA>\n";
  }
  std::optional<double> Find(KZevUdeManager&, KFbxScene& pScene) override {
    return ProbeNodeX(pScene);
  }
};

class NumberTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mFolder = ::testing::TempDir() + "numbertext_" + std::to_string(getpid());
    std::filesystem::remove_all(mFolder);
    ASSERT_TRUE(std::filesystem::create_directories(mFolder));
  }
  void TearDown() override { std::filesystem::remove_all(mFolder); }

  std::string mFolder;
};

TEST_F(NumberTextTest, RealsBeyondTheRangeReadAlikeInEveryReader) {
  FbxAsciiProbe lFbx;
  ObjProbe lObj;
  MtlProbe lMtl;
  DxfProbe lDxf;
  ColladaProbe lCollada;
  ReaderProbe* const lProbes[] = {&lFbx, &lObj, &lMtl, &lDxf, &lCollada};
  for (ReaderProbe* lProbe : lProbes) {
    const std::optional<double> lWord = lProbe->Read(mFolder, kWord);
    for (const RealRow& lRow : RealRows()) {
      const std::string lWhere = std::string(lProbe->Name()) + " reading \"" +
                                 lRow.text.substr(0, 24) + "\" (" +
                                 std::to_string(lRow.text.size()) + " bytes)";
      const std::optional<double> lRead = lProbe->Read(mFolder, lRow.text);
      if (lRow.expect == eAsAWord) {
        EXPECT_EQ(lRead.has_value(), lWord.has_value()) << lWhere;
        if (lRead && lWord) {
          EXPECT_EQ(*lRead, *lWord) << lWhere;
        }
        continue;
      }
      ASSERT_TRUE(lRead.has_value()) << lWhere;
      switch (lRow.expect) {
        case eValue: EXPECT_EQ(*lRead, lProbe->InPrecision(lRow.value)) << lWhere; break;
        case eLargest: EXPECT_EQ(*lRead, lProbe->Largest()) << lWhere; break;
        case eLowest: EXPECT_EQ(*lRead, -lProbe->Largest()) << lWhere; break;
        default: EXPECT_EQ(*lRead, 0.0) << lWhere; break;
      }
    }
  }
}

// Integers beyond the int range saturate in the number readers of every
// format: the FBX field file's ("%d" of an ASCII value), the one OBJ, MTL
// and DXF share, and Collada's.
TEST_F(NumberTextTest, IntegersBeyondTheRangeSaturateInEveryReader) {
  struct Row {
    std::string text;
    int value;
  };
  const Row kRows[] = {
      {"12", 12},
      {"-12", -12},
      {"2147483647", INT_MAX},
      {"2147483648", INT_MAX},
      {"-2147483648", INT_MIN},
      {"-2147483649", INT_MIN},
      {"9999999999", INT_MAX},   // ten digits: past a nine-digit shortcut
      {"-9999999999", INT_MIN},
      {Repeat('9', 400), INT_MAX},
      {"-" + Repeat('9', 400), INT_MIN},
  };
  const std::string lFbxPath = mFolder + "/ints.fbx";
  for (const Row& lRow : kRows) {
    const std::string lWhere = "\"" + lRow.text.substr(0, 24) + "\"";
    ReaderProbe::WriteText(lFbxPath,
                           "; FBX 6.1.0 project file\nValue: " + lRow.text + "\n");
    KFbxFieldFile lFile;
    ASSERT_TRUE(lFile.ProjectOpenDirect(lFbxPath.c_str(), false, true, nullptr)) << lWhere;
    ASSERT_TRUE(lFile.FieldReadBegin("Value")) << lWhere;
    EXPECT_EQ(lFile.FieldReadInt(), lRow.value) << "FBX ASCII " << lWhere;
    lFile.FieldReadEnd();
    lFile.ProjectClose();

    std::string_view lText = lRow.text;
    int lScanned = 0;
    EXPECT_TRUE(ScanInt(lText, lScanned)) << "OBJ, MTL, DXF " << lWhere;
    EXPECT_EQ(lScanned, lRow.value) << "OBJ, MTL, DXF " << lWhere;

    const char* lCursor = lRow.text.c_str();
    EXPECT_EQ(ColladaParseInt(&lCursor), lRow.value) << "Collada " << lWhere;
  }
}

}  // namespace
}  // namespace zevude_2006_11_1
