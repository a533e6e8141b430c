#ifndef ZEVUDE_TESTS_FBX_FBX5WRITERTESTHELPERS_H
#define ZEVUDE_TESTS_FBX_FBX5WRITERTESTHELPERS_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/model/kfbxproperty.h"
#include "fbx6writertesthelpers.h"
#include "io/kfbximporter.h"
#include "io/kfbxstreamoptionsfbx.h"
#include "scene/document/kfbxscene.h"
#include "scene/nodes/kfbxnode.h"

namespace zevude_2006_11_1 {
namespace testing_fbx {

// Sub-formats of the registry's FBX writer entry that make the FBX 5 writer.
enum { kFbx5Binary = 3, kFbx5Ascii = 4 };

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

  // Imports pName into mRead (emptied first) with default reader options.
  bool Import(const std::string& pName) {
    mRead->Clear();
    KFbxImporter* lImporter = KFbxImporter::Create(mManager, "");
    bool lOk = lImporter->Initialize(PathOf(pName).c_str());
    if (lOk) {
      KFbxStreamOptionsFbxReader* lOptions = KFbxStreamOptionsFbxReader::Create(mManager, "");
      lOk = lImporter->Import(*mRead, lOptions);
      lOptions->Destroy();
    }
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
