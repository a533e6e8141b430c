#ifndef ZEVUDE_TESTS_FBX_FBX5WRITERTESTHELPERS_H
#define ZEVUDE_TESTS_FBX_FBX5WRITERTESTHELPERS_H

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "core/model/kfbxproperty.h"
#include "fbx6writertesthelpers.h"
#include "io/kfbximporter.h"
#include "io/kfbxstreamoptionsfbx.h"
#include "scene/document/kfbxscene.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/nodes/kfbxnodelimits.h"

namespace zevude_2006_11_1 {
namespace testing_fbx {

// Sub-formats of the registry's FBX writer entry that make the FBX 5 writer.
enum { kFbx5Binary = 3, kFbx5Ascii = 4 };

// pField and its block as one text, for comparing trees.
inline std::string Dump(const TField& pField) {
  std::string lText = pField.mName + ":";
  for (const TValue& lValue : pField.mValues) lText += " " + TextOf(lValue);
  if (pField.mHasBlock) {
    lText += " {";
    for (const TField& lChild : pField.mBlock) lText += " " + Dump(lChild);
    lText += " }";
  }
  return lText;
}

// The names of the top-level fields of the file pBytes, in file order: the
// records of a binary file up to the main section's null record, or the
// unindented "Name:" lines of an ASCII file.
inline std::vector<std::string> TopLevelOrder(const Bytes& pBytes) {
  std::vector<std::string> lNames;
  static const char kMagic[] = "Zevaraz FBX Binary";
  if (pBytes.size() > 27 && std::memcmp(pBytes.data(), kMagic, sizeof(kMagic) - 1) == 0) {
    size_t lAt = 27;
    while (lAt + 13 <= pBytes.size()) {
      const uint32_t lEnd = U32At(pBytes, lAt);
      const size_t lLength = pBytes[lAt + 12];
      if (lEnd == 0 || lEnd <= lAt || lAt + 13 + lLength > pBytes.size()) break;
      lNames.emplace_back(pBytes.begin() + static_cast<long>(lAt + 13),
                          pBytes.begin() + static_cast<long>(lAt + 13 + lLength));
      lAt = lEnd;
    }
    return lNames;
  }
  const std::string lText(pBytes.begin(), pBytes.end());
  size_t lLine = 0;
  while (lLine < lText.size()) {
    size_t lEnd = lText.find('\n', lLine);
    if (lEnd == std::string::npos) lEnd = lText.size();
    const std::string lRow = lText.substr(lLine, lEnd - lLine);
    const size_t lColon = lRow.find(':');
    if (!lRow.empty() && std::isalpha(static_cast<unsigned char>(lRow[0])) &&
        lColon != std::string::npos) {
      lNames.push_back(lRow.substr(0, lColon));
    }
    lLine = lEnd + 1;
  }
  return lNames;
}

// Scenes written by the FBX 5 writer through the exporter, their files
// read as field trees or imported into a second scene.
class WriterFbx5Test : public WriterFbx6Test {
 protected:
  void SetUp() override {
    WriterFbx6Test::SetUp();
    mRead = KFbxScene::Create(mManager, "read");
    ASSERT_NE(mRead, nullptr);
  }
  void TearDown() override {
    if (mRead) mRead->Destroy();
    mRead = nullptr;
    WriterFbx6Test::TearDown();
  }

  // Writes the scene with default writer options changed by pSet.
  template <typename F>
  bool ExportWith(const std::string& pName, int pFormat, F pSet) {
    KFbxStreamOptionsFbxWriter* lOptions = KFbxStreamOptionsFbxWriter::Create(mManager, "");
    pSet(*lOptions);
    const bool lResult = Export(pName, pFormat, lOptions);
    lOptions->Destroy();
    return lResult;
  }

  // Imports pName into mRead (emptied first) with the file's own options,
  // which select every take of the file.
  bool Import(const std::string& pName) {
    mRead->Clear();
    KFbxImporter* lImporter = KFbxImporter::Create(mManager, "");
    bool lOk = lImporter->Initialize(PathOf(pName).c_str());
    if (lOk) lOk = lImporter->Import(*mRead);
    mImportError = lImporter->GetLastErrorString();
    lImporter->Destroy();
    return lOk;
  }

  // The node named pName at or below pNode; null when none.
  static KFbxNode* Find(KFbxNode* pNode, const char* pName) {
    if (!pNode) return nullptr;
    if (KString(pNode->GetName()) == KString(pName)) return pNode;
    for (int i = 0; i < pNode->GetChildCount(); ++i) {
      if (KFbxNode* lFound = Find(pNode->GetChild(i), pName)) return lFound;
    }
    return nullptr;
  }

  // A new node pName with attribute pAttribute (may be null) under pParent
  // (the root node when null).
  KFbxNode* AddNode(const char* pName, KFbxNodeAttribute* pAttribute = nullptr,
                    KFbxNode* pParent = nullptr) {
    KFbxNode* lNode = KFbxNode::Create(mManager, pName);
    if (pAttribute) lNode->SetNodeAttribute(pAttribute);
    (pParent ? pParent : mScene->GetRootNode())->AddChild(lNode);
    return lNode;
  }

  // A new node pName under the root whose translation limits are active
  // and enabled with default (1.5, 0, -2), rotation limits active, spheric,
  // with post-rotation (0, 30, 0), and, with pScaling, scaling limits
  // active with default (2, 1, 1).
  KFbxNode* AddHeldNode(const char* pName, bool pScaling) {
    KFbxNode* lNode = AddNode(pName);
    KFbxNodeLimitsIO lLimits(lNode->GetLimits());
    lLimits.SetLimitActive(0, false);
    lLimits.SetEnable(0, true);
    lLimits.SetDefault(0, KgeTVector(1.5, 0.0, -2.0, 0.0));
    lLimits.SetLimitActive(1, false);
    lLimits.SetEulerRotation(false);
    lLimits.SetPostRotation(KgeTVector(0.0, 30.0, 0.0, 0.0));
    if (pScaling) {
      lLimits.SetLimitActive(2, false);
      lLimits.SetDefault(2, KgeTVector(2.0, 1.0, 1.0, 0.0));
    }
    return lNode;
  }

  // The "Model" field of pFields named "Model::" + pName.
  static const TField* ModelOf(const std::vector<TField>& pFields, const std::string& pName) {
    for (const TField* lField : All(pFields, "Model")) {
      if (ValueOf(lField) == "Model::" + pName) return lField;
    }
    return nullptr;
  }

  KFbxScene* mRead = nullptr;
  std::string mImportError;
};

}  // namespace testing_fbx
}  // namespace zevude_2006_11_1

#endif
