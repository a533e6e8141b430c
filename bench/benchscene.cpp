/*
 * Generates the benchmark's test scene, writes and reads it in each format of one table, and
 * totals what a read built. A Format entry steers Export and Import: its extension finds the
 * plugin and its FBX kind picks the writer variant, the password step or the separate FBX 7
 * writer. The usual path is BuildScene, Export, Import into another scene, then CountScene.
 * DropProducerCameras stands apart and edits an already written ASCII file as plain lines of text.
 */
#include "benchscene.h"

#include "benchfbx7.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

namespace zevude_2006_11_1 {
namespace bench {

// Entries are filled by position, so a new field in Format must go at the end with a default, or
// every row shifts. Fields left out keep their defaults; only glb sets mWriteOnly.
const Format kFormats[] = {
    {"fbx6-binary", "fbx", 0, false, 400, 100},
    {"fbx6-ascii", "fbx", 1, true, 200, 100},
    {"fbx6-enciphered", "fbx", 2, false, 200, 100},
    {"collada", "dae", -1, true, 100, 100},
    {"obj", "obj", -1, true, 500, 100},
    {"3ds", "3ds", -1, false, 200, 100},
    {"dxf", "dxf", -1, true, 200, 100},
    {"fbx5-ascii", "fbx", 4, true, 200, 100},
    {"glb", "glb", -1, false, 200, 100, true},
    // FBX 7.4 binary files of the tests' record writer, read only: arrays
    // plain, and compressed as exporters store them.
    {"fbx7-binary", "fbx", kFbx7Plain, false, 400, 100},
    {"fbx7-zlib", "fbx", kFbx7Compressed, false, 200, 100},
};
const int kFormatCount = static_cast<int>(sizeof kFormats / sizeof kFormats[0]);

namespace {

// Shared by Export and Import: an enciphered file is read back with the same password it was
// written with.
const char kPassword[] = "bench";

// A text shorter than pStart compares unequal, so short and empty lines give false.
bool StartsWith(const std::string& pText, const char* pStart) {
  return pText.compare(0, std::char_traits<char>::length(pStart), pStart) == 0;
}
const int kPointsPerMesh = 240;

// Counts the children and recurses, never pNode itself, which keeps the root out of the totals. A
// mesh attached to two nodes would count twice.
void CountNode(KFbxNode& pNode, SceneTotals& pTotals) {
  for (int c = 0; c < pNode.GetChildCount(); ++c) {
    KFbxNode* lChild = pNode.GetChild(c);
    if (!lChild) continue;
    ++pTotals.mNodes;
    KFbxNodeAttribute* lAttribute = lChild->GetNodeAttribute();
    if (lAttribute && lAttribute->GetAttributeType() == KFbxNodeAttribute::eMESH) {
      const KFbxMesh* lMesh = static_cast<KFbxMesh*>(lAttribute);
      ++pTotals.mMeshes;
      pTotals.mPolygons += lMesh->GetPolygonCount();
      pTotals.mControlPoints += lMesh->GetControlPointsCount();
    }
    CountNode(*lChild, pTotals);
  }
}

}  // namespace

const Format* FindFormat(const std::string& pName) {
  for (const Format& lFormat : kFormats)
    if (pName == lFormat.mName) return &lFormat;
  return nullptr;
}

bool Export(KZevUdeManager& pManager, KFbxScene& pScene, const std::string& pPath,
            const Format& pFormat) {
  // FBX 7 files bypass the plugin registry, so no exporter object is made for them.
  if (pFormat.mFbxKind == kFbx7Plain || pFormat.mFbxKind == kFbx7Compressed) {
    return WriteFbx7Scene(pScene, pPath, pFormat.mFbxKind == kFbx7Compressed);
  }
  int lWriter = GetIOPluginRegistry()->FindWriterByExtension(pFormat.mExtension);
  if (lWriter < 0) return false;
  // Kind 4, for example, turns a first FBX writer at index 2 into 6. Kinds 0 and -1 keep the index
  // found by extension.
  if (pFormat.mFbxKind > 0) lWriter += pFormat.mFbxKind;
  KFbxExporter* lExporter = KFbxExporter::Create(&pManager, "");
  lExporter->SetFileFormat(lWriter);
  bool lOk = lExporter->Initialize(pPath.c_str());
  if (lOk) {
    KFbxStreamOptionsFbxWriter* lOptions = nullptr;
    if (pFormat.mFbxKind == 2) {
      lOptions = KFbxStreamOptionsFbxWriter::Create(&pManager, "");
      lOptions->SetBoolOption("PASSWORD ENABLE", true);
      const KString lPassword(kPassword);
      lOptions->GetOption("PASSWORD").Set(&lPassword, eFbxString);
    }
    lOk = lExporter->Export(pScene, lOptions);
    if (lOptions) lOptions->Destroy();
  }
  // The error text belongs to the exporter, so it is printed before Destroy.
  if (!lOk) std::fprintf(stderr, "%s: write failed: %s\n", pFormat.mName, lExporter->GetLastErrorString());
  lExporter->Destroy();
  return lOk;
}

bool Import(KZevUdeManager& pManager, KFbxScene& pScene, const std::string& pPath,
            const Format& pFormat) {
  // No kind offset here, unlike in Export: all the FBX rows share the reader found for "fbx".
  const int lReader = GetIOPluginRegistry()->FindReaderByExtension(pFormat.mExtension);
  if (lReader < 0) return false;
  KFbxImporter* lImporter = KFbxImporter::Create(&pManager, "");
  lImporter->SetFileFormat(lReader);
  bool lOk = lImporter->Initialize(pPath.c_str());
  if (lOk) {
    KFbxStreamOptions* lOptions = lImporter->GetImportOptions(false);
    if (lOptions && pFormat.mFbxKind == 2) {
      const KString lPassword(kPassword);
      lOptions->GetOption("PASSWORD").Set(&lPassword, eFbxString);
    }
    lOk = lImporter->Import(pScene, lOptions);
    if (lOptions) lOptions->Destroy();
  }
  if (!lOk) std::fprintf(stderr, "%s: read failed: %s\n", pFormat.mName, lImporter->GetLastErrorString());
  lImporter->Destroy();
  return lOk;
}

void BuildScene(KZevUdeManager& pManager, KFbxScene& pScene, int pMeshes) {
  KFbxNode* lRoot = pScene.GetRootNode();
  std::vector<KFbxSurfaceMaterial*> lMaterials;
  // Rounds up: 25 meshes make materials 0, 1 and 2, and mesh 24 takes index 24 / 10 = 2.
  for (int m = 0; m * 10 < pMeshes; ++m) {
    KFbxSurfaceLambert* lMaterial =
        KFbxSurfaceLambert::Create(&pManager, ("material" + std::to_string(m)).c_str());
    lMaterial->GetDiffuseColor().Set(fbxDouble3(0.1 * (m % 10), 0.5, 0.25));
    lMaterials.push_back(lMaterial);
  }
  for (int i = 0; i < pMeshes; ++i) {
    KFbxMesh* lMesh = KFbxMesh::Create(&pManager, "");
    lMesh->InitControlPoints(kPointsPerMesh);
    for (int p = 0; p < kPointsPerMesh; ++p) {
      const double lAngle = p * 0.1 + i;
      lMesh->SetControlPointAt(
          KgeTVector(std::cos(lAngle) * (1 + p * 0.013), std::sin(lAngle) * 2.5, p * 0.0625 + i, 1.0),
          KgeTVector(std::cos(lAngle), std::sin(lAngle), 0.0, 0.0), p);
    }
    lMesh->InitTextureUV(kPointsPerMesh);
    KFbxLayerElementUV* lUVs = lMesh->GetLayer(0)->GetUVs();
    lUVs->SetMappingMode(KFbxLayerElement::eBY_CONTROL_POINT);
    // A grid 16 points wide: point 239 is column 15, row 14, giving UV (1.0, 14/15).
    for (int p = 0; p < kPointsPerMesh; ++p)
      lUVs->GetDirectArray().SetAt(p, KgeVector2((p % 16) / 15.0, (p / 16) / 15.0));
    lMesh->InitMaterialIndices(KFbxLayerElement::eBY_POLYGON);
    lMesh->AddMaterial(lMaterials[i / 10]);
    // Polygons of 3, 4, 5 and 6 corners in turn, over consecutive points.
    for (int lFirst = 0, lCorners = 3; lFirst + lCorners <= kPointsPerMesh;
         lFirst += lCorners - 1, lCorners = lCorners == 6 ? 3 : lCorners + 1) {
      lMesh->BeginPolygon(0);
      for (int c = 0; c < lCorners; ++c) lMesh->AddPolygon(lFirst + c);
    }
    KFbxNode* lNode = KFbxNode::Create(&pManager, ("mesh" + std::to_string(i)).c_str());
    lNode->SetNodeAttribute(lMesh);
    lNode->SetLclTranslation(KgeTVector(i * 3.0, 0.0, -i * 0.5, 0.0));
    lRoot->AddChild(lNode);
    if (i % 3 == 0 && lNode->AddTakeNode("Take 001") && lNode->SetCurrentTakeNode("Take 001")) {
      KFCurve* lCurve = lNode->GetCurrentTakeNode()->GetTransformTranslationX();
      // 30 keys from 0 to 29/30 s, appended in rising time order. The first equals the node's own
      // X translation, i * 3.0. A null curve skips the keys.
      for (int k = 0; lCurve && k < 30; ++k) {
        KTime lTime;
        lTime.SetSecondDouble(k / 30.0);
        lCurve->KeyAppendFast(lTime, static_cast<float>(i * 3.0 + std::sin(k * 0.2)));
      }
    }
  }
}

// Works in two passes because the counts can only be corrected once the number of dropped cameras
// is known. It matches exact indentation, so it depends on the writer's layout. It also returns
// false when no camera was found under Objects, although the file has been rewritten by then.
bool DropProducerCameras(const std::string& pPath) {
  std::ifstream lIn(pPath);
  if (!lIn) return false;
  std::vector<std::string> lLines;
  std::string lLine;
  int lDropped = 0;
  bool lInObjects = false, lSkipping = false;
  while (std::getline(lIn, lLine)) {
    if (lLine == "Objects:  {") lInObjects = true;
    if (lLine == "}") lInObjects = false;
    if (!lSkipping && StartsWith(lLine, "    Model: \"Model::Producer ")) {
      lSkipping = true;
      // Blocks outside Objects are removed too but not counted, since the definitions count
      // objects only.
      if (lInObjects) ++lDropped;
    }
    if (!lSkipping) lLines.push_back(lLine);
    // Tested after the line was withheld, so the closing brace goes with its block.
    if (lSkipping && lLine == "    }") lSkipping = false;
  }
  lIn.close();
  // "Definitions": the total count, then each object type's.
  bool lInDefinitions = false, lInModel = false;
  for (std::string& lText : lLines) {
    if (lText == "Definitions:  {") lInDefinitions = true;
    if (!lInDefinitions) continue;
    if (lText == "}") break;
    if (StartsWith(lText, "    ObjectType: \"Model\" {")) lInModel = true;
    const bool lTotal = StartsWith(lText, "    Count: ");
    const bool lModels = lInModel && StartsWith(lText, "        Count: ");
    if (lTotal || lModels) {
      // Skips the colon and the space to reach the number: a count of 9 with 7 cameras dropped
      // becomes 2.
      const size_t lAt = lText.find(':') + 2;
      lText = lText.substr(0, lAt) + std::to_string(std::atoi(lText.c_str() + lAt) - lDropped);
      // Only the first count after the Model type is lowered; later object types keep theirs.
      if (lModels) lInModel = false;
    }
  }
  std::ofstream lOut(pPath, std::ios::trunc);
  for (const std::string& lText : lLines) lOut << lText << '\n';
  return lDropped > 0 && static_cast<bool>(lOut.flush());
}

SceneTotals CountScene(KFbxScene& pScene) {
  SceneTotals lTotals;
  if (KFbxNode* lRoot = pScene.GetRootNode()) CountNode(*lRoot, lTotals);
  return lTotals;
}

}  // namespace bench
}  // namespace zevude_2006_11_1
