#ifndef ZEVUDE_TESTS_FBX_FBX6WRITERTESTHELPERS_H
#define ZEVUDE_TESTS_FBX_FBX6WRITERTESTHELPERS_H

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "core/base/ktime.h"
#include "core/model/kzevudemanager.h"
#include "geometry/mesh/kfbxmesh.h"
#include "fbxtesthelpers.h"
#include "io/plugins/kfbxexporter.h"
#include "io/plugins/kfbximporter.h"
#include "io/plugins/kfbxioregistry.h"
#include "io/plugins/kfbxwriter.h"
#include "io/options/kfbxstreamoptionsfbx.h"
#include "projecttesthelpers.h"
#include "scene/document/kfbxscene.h"
#include "scene/nodes/kfbxnode.h"

namespace zevude_2006_11_1 {
namespace testing_fbx {

// Sub-formats of the registry's FBX writer entry.
enum { kBinary = 0, kAscii = 1, kEnciphered = 2 };

class WriterFbx6Test : public ProjectFolderTest {
 protected:
  void SetUp() override {
    ProjectFolderTest::SetUp();
    mManager = CreateKZevUdeManager();
    ASSERT_NE(mManager, nullptr);
    mScene = KFbxScene::Create(mManager, "scene");
    ASSERT_NE(mScene, nullptr);
  }
  void TearDown() override {
    if (mScene) mScene->Destroy();
    if (mManager) mManager->Destroy();
    ProjectFolderTest::TearDown();
  }

  // Writes the scene with writer format pFormat into pName; the export's
  // result.
  bool Export(const std::string& pName, int pFormat, KFbxStreamOptions* pOptions = nullptr) {
    KFbxExporter* lExporter = KFbxExporter::Create(mManager, "");
    lExporter->SetFileFormat(pFormat);
    bool lResult = lExporter->Initialize(PathOf(pName).c_str());
    EXPECT_TRUE(lResult) << lExporter->GetLastErrorString();
    if (lResult) lResult = lExporter->Export(*mScene, pOptions);
    lExporter->Destroy();
    return lResult;
  }

  // Writes the scene with "EMBEDDED" on, with writer format pFormat, into
  // pName, where the medium pMissing is not there: the export succeeds, as
  // one without embedding does, with one warning that names the medium and
  // the system's reason.
  void ExpectMissingMediumWarned(const std::string& pName, int pFormat, const std::string& pMissing) {
    KFbxExporter* lExporter = KFbxExporter::Create(mManager, "");
    lExporter->SetFileFormat(pFormat);
    ASSERT_TRUE(lExporter->Initialize(PathOf(pName).c_str()));
    KFbxStreamOptionsFbxWriter* lOptions = KFbxStreamOptionsFbxWriter::Create(mManager, "");
    lOptions->SetBoolOption("EMBEDDED", true);
    EXPECT_TRUE(lExporter->Export(*mScene, lOptions)) << lExporter->GetLastErrorString();
    const std::string lMessage = lExporter->GetMessage().Buffer();
    const std::string lLine =
        "Warning: media file \"" + pMissing + "\" not embedded: No such file or directory\n";
    EXPECT_NE(lMessage.find(lLine), std::string::npos) << lMessage;
    EXPECT_EQ(lMessage.find(lLine), lMessage.rfind(lLine)) << lMessage;
    lOptions->Destroy();
    lExporter->Destroy();
  }

  // Reads the file pName into pScene with the options the file describes
  // (its takes selected), the password pPassword when not null, and pAdjust
  // (when given) applied to the options first. The importer's error text
  // goes to pError.
  bool ImportFromFile(const std::string& pName, KFbxScene& pScene, const char* pPassword,
                      void (*pAdjust)(KFbxStreamOptionsFbxReader&), std::string& pError) {
    KFbxImporter* lImporter = KFbxImporter::Create(mManager, "");
    bool lOk = lImporter->Initialize(PathOf(pName).c_str());
    KFbxStreamOptionsFbxReader* lOptions = nullptr;
    if (lOk) {
      lOptions = dynamic_cast<KFbxStreamOptionsFbxReader*>(lImporter->GetImportOptions(false));
      lOk = lOptions != nullptr;
    }
    if (lOk) {
      if (pPassword) {
        const KString lPassword(pPassword);
        lOptions->GetOption("PASSWORD").Set(&lPassword, eFbxString);
      }
      if (pAdjust) pAdjust(*lOptions);
      lOk = lImporter->Import(pScene, lOptions);
    }
    if (lOptions) lOptions->Destroy();
    pError = lImporter->GetLastErrorString();
    lImporter->Destroy();
    return lOk;
  }

  // The top level of section pSection (0 the main section, 1 the first
  // extension) of the file pName; empty when it does not open.
  std::vector<TField> ReadSection(const std::string& pName, int pSection = 0) {
    KFbxFieldFile lFile;
    if (!lFile.ProjectOpen(PathOf(pName).c_str(), false, false, nullptr)) return {};
    const bool lOpened = pSection == 0 ? lFile.ProjectOpenMainSection()
                                       : lFile.ProjectOpenExtensionSection(pSection - 1);
    if (!lOpened) return {};
    std::vector<TField> lTree = ReadTree(lFile);
    lFile.ProjectClose();
    return lTree;
  }

  KZevUdeManager* mManager = nullptr;
  KFbxScene* mScene = nullptr;
};

// Every instance named pName of pFields.
inline std::vector<const TField*> All(const std::vector<TField>& pFields,
                                      const std::string& pName) {
  std::vector<const TField*> lFound;
  for (const TField& lField : pFields) {
    if (lField.mName == pName) lFound.push_back(&lField);
  }
  return lFound;
}

inline const TField* One(const std::vector<TField>& pFields, const std::string& pName) {
  const std::vector<const TField*> lFound = All(pFields, pName);
  return lFound.empty() ? nullptr : lFound.front();
}

inline std::vector<std::string> Names(const std::vector<TField>& pFields) {
  std::vector<std::string> lNames;
  for (const TField& lField : pFields) lNames.push_back(lField.mName);
  return lNames;
}

// A value as text, whatever its letter (ASCII files give texts).
inline std::string TextOf(const TValue& pValue) {
  if (pValue.mLetter == 'I' || pValue.mLetter == 'L') return std::to_string(pValue.mInt);
  if (pValue.mLetter == 'C') return std::string(1, static_cast<char>(pValue.mInt));
  if (pValue.mLetter == 'D' || pValue.mLetter == 'F') {
    char lText[64];
    std::snprintf(lText, sizeof(lText), "%.6g", pValue.mDouble);
    return lText;
  }
  return pValue.mText;
}

inline std::string ValueOf(const TField* pField, size_t pIndex = 0) {
  if (!pField || pField->mValues.size() <= pIndex) return "<none>";
  return TextOf(pField->mValues[pIndex]);
}

// The "ObjectType" rows of a "Definitions" block: type and count.
inline std::vector<std::pair<std::string, std::string>> DefinitionRows(const TField& pDefinitions) {
  std::vector<std::pair<std::string, std::string>> lRows;
  for (const TField* lRow : All(pDefinitions.mBlock, "ObjectType")) {
    lRows.emplace_back(ValueOf(lRow), ValueOf(One(lRow->mBlock, "Count")));
  }
  return lRows;
}

// The names of the fields of the block that opens with pHeader (such as
// "Model: \"Model::cam\"") in the ASCII text pText, in file order; empty
// when there is no such block.
inline std::vector<std::string> AsciiBlockOrder(const std::string& pText,
                                                const std::string& pHeader) {
  std::vector<std::string> lNames;
  size_t lAt = pText.find(pHeader);
  if (lAt == std::string::npos) return lNames;
  lAt = pText.find('{', lAt);
  if (lAt == std::string::npos) return lNames;
  int lDepth = 1;
  size_t lLine = pText.find('\n', lAt);
  while (lLine != std::string::npos && lDepth > 0) {
    const size_t lEnd = pText.find('\n', lLine + 1);
    const std::string lText =
        pText.substr(lLine + 1, lEnd == std::string::npos ? std::string::npos : lEnd - lLine - 1);
    const size_t lFirst = lText.find_first_not_of(" \t");
    if (lFirst != std::string::npos && lText[lFirst] == '}') {
      --lDepth;
    } else if (lFirst != std::string::npos && lText[lFirst] != ';') {
      const size_t lColon = lText.find(':', lFirst);
      if (lDepth == 1 && lColon != std::string::npos)
        lNames.push_back(lText.substr(lFirst, lColon - lFirst));
      if (lText.find('{') != std::string::npos) ++lDepth;
    }
    lLine = lEnd;
  }
  return lNames;
}

// Gives pMesh the four control points pPoints (normals up), the triangles
// {0, 1, 2} and {0, 2, 3}, the five edges 0 to 4 and two empty layers; pMesh
// becomes pNode's attribute and pNode a child of pScene's root.
inline void MakeTwoTriangles(KFbxScene& pScene, KFbxNode& pNode, KFbxMesh& pMesh,
                             const KgeTVector (&pPoints)[4]) {
  pMesh.InitControlPoints(4);
  for (int i = 0; i < 4; ++i) pMesh.SetControlPointAt(pPoints[i], KgeTVector(0, 0, 1, 0), i);
  for (const auto& lPolygon : {std::vector<int>{0, 1, 2}, std::vector<int>{0, 2, 3}}) {
    pMesh.BeginPolygon();
    for (int lVertex : lPolygon) pMesh.AddPolygon(lVertex);
  }
  pMesh.SetEdgeCount(5);
  for (int i = 0; i < 5; ++i) pMesh.SetEdgeValue(i, i);
  pNode.SetNodeAttribute(&pMesh);
  pScene.GetRootNode()->AddChild(&pNode);
  pMesh.CreateLayer();
  pMesh.CreateLayer();
}

}  // namespace testing_fbx
}  // namespace zevude_2006_11_1

#endif
