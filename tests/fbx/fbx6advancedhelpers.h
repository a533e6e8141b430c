#ifndef ZEVUDE_TESTS_FBX_FBX6ADVANCEDHELPERS_H
#define ZEVUDE_TESTS_FBX_FBX6ADVANCEDHELPERS_H

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "core/base/kgematrix.h"
#include "core/model/kzevudemanager.h"
#include "fbx6readertesthelpers.h"
#include "io/plugins/kfbxexporter.h"
#include "io/plugins/kfbximporter.h"
#include "io/options/kfbxstreamoptionsfbx.h"
#include "scene/document/kfbxscene.h"
#include "scene/nodes/kfbxnode.h"

namespace zevude_2006_11_1 {
namespace testing_fbx {

// A scene mSource written by the FBX 6 writer and read back into mScene, or
// hand-made field trees read into mScene, with the reader's message kept.
class Fbx6AdvancedTest : public Fbx6ReaderTest {
 protected:
  void SetUp() override {
    Fbx6ReaderTest::SetUp();
    mSource = KFbxScene::Create(mManager, "source");
    ASSERT_NE(mSource, nullptr);
  }

  // Writes mSource into pName with writer sub-format pFormat (0 binary, 1
  // ASCII); pSet changes the writer options first.
  bool Write(const std::string& pName, int pFormat,
             const std::function<void(KFbxStreamOptions&)>& pSet = nullptr) {
    KFbxExporter* lExporter = KFbxExporter::Create(mManager, "");
    lExporter->SetFileFormat(pFormat);
    bool lOk = lExporter->Initialize(PathOf(pName).c_str());
    KFbxStreamOptionsFbxWriter* lOptions = KFbxStreamOptionsFbxWriter::Create(mManager, "");
    if (pSet) pSet(*lOptions);
    if (lOk) lOk = lExporter->Export(*mSource, lOptions);
    EXPECT_TRUE(lOk) << lExporter->GetLastErrorString();
    lOptions->Destroy();
    lExporter->Destroy();
    return lOk;
  }

  // Reads pPath into mScene with reader options changed by pSet; the
  // importer's message goes to mMessage.
  bool Read(const std::string& pPath,
            const std::function<void(KFbxStreamOptions&)>& pSet = nullptr) {
    KFbxImporter* lImporter = KFbxImporter::Create(mManager, "");
    bool lOk = lImporter->Initialize(pPath.c_str());
    if (lOk) {
      KFbxStreamOptionsFbxReader* lOptions = KFbxStreamOptionsFbxReader::Create(mManager, "");
      if (pSet) pSet(*lOptions);
      lOk = lImporter->Import(*mScene, lOptions);
      lOptions->Destroy();
    }
    mErrorId = lImporter->GetLastErrorID();
    mErrorText = lImporter->GetLastErrorString();
    mMessage = lImporter->GetMessage().Buffer();
    lImporter->Destroy();
    return lOk;
  }

  // Writes mSource with pFormat and reads it back into mScene.
  bool RoundTrip(int pFormat) {
    const std::string lName = pFormat == 0 ? "written.fbx" : "written_ascii.fbx";
    if (!Write(lName, pFormat)) return false;
    const bool lOk = Read(PathOf(lName));
    EXPECT_TRUE(lOk) << mErrorText << " " << mMessage;
    return lOk;
  }

  // The hand-made tree pTree (binary) read into mScene.
  bool ReadTree(const std::vector<TField>& pTree,
                const std::function<void(KFbxStreamOptions&)>& pSet = nullptr) {
    const std::string lPath = PathOf("tree.fbx");
    WriteFbxFile(lPath, true, pTree);
    return Read(lPath, pSet);
  }

  // A node pName under pParent (the source root when null) with pAttribute.
  KFbxNode* AddNode(const char* pName, KFbxNodeAttribute* pAttribute = nullptr,
                    KFbxNode* pParent = nullptr) {
    KFbxNode* lNode = KFbxNode::Create(mManager, pName);
    if (pAttribute) lNode->SetNodeAttribute(pAttribute);
    (pParent ? pParent : mSource->GetRootNode())->AddChild(lNode);
    return lNode;
  }

  // Node pName anywhere under mScene's root.
  KFbxNode* Find(const char* pName, KFbxNode* pFrom = nullptr) const {
    KFbxNode* lNode = pFrom ? pFrom : mScene->GetRootNode();
    if (!lNode) return nullptr;
    if (std::string(lNode->GetName()) == pName) return lNode;
    for (int i = 0; i < lNode->GetChildCount(); ++i) {
      if (KFbxNode* lFound = Find(pName, lNode->GetChild(i))) return lFound;
    }
    return nullptr;
  }

  KFbxScene* mSource = nullptr;
  std::string mMessage;
};

inline void SetOption(KFbxStreamOptions& pOptions, const char* pKey, bool pValue) {
  pOptions.GetOption(pKey).Set(&pValue, eFbxBool);
}

// Affine elements of pA and pB within pTolerance.
inline ::testing::AssertionResult MatrixNear(const KgeMatrix& pA, const KgeMatrix& pB,
                                             double pTolerance = 1e-9) {
  for (int i = 0; i < 16; ++i) {
    if (i % 4 == 3) continue;
    if (!(std::fabs(pA.m[i] - pB.m[i]) <= pTolerance)) {
      return ::testing::AssertionFailure()
             << "element " << i << ": " << pA.m[i] << " against " << pB.m[i];
    }
  }
  return ::testing::AssertionSuccess();
}

// A matrix from translation, Euler degrees and scaling.
inline KgeMatrix Trs(const KgeTVector& pT, const KgeTVector& pR,
                     const KgeTVector& pS = KgeTVector(1, 1, 1, 0)) {
  KgeMatrix lMatrix;
  lMatrix.SetTRS(pT, pR, pS);
  return lMatrix;
}

}  // namespace testing_fbx
}  // namespace zevude_2006_11_1

#endif
