#ifndef ZEVUDE_TESTS_FBX_FBX5WRITERTESTHELPERS_H
#define ZEVUDE_TESTS_FBX_FBX5WRITERTESTHELPERS_H

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "animation/curvenodes/kfbxtakenode.h"
#include "animation/curves/kfcurve.h"
#include "core/model/kfbxproperty.h"
#include "core/model/kfbxtypehandle.h"
#include "geometry/nurbs/kfbxnurb.h"
#include "geometry/nurbs/kfbxpatch.h"
#include "fbx6writertesthelpers.h"
#include "io/plugins/kfbximporter.h"
#include "io/options/kfbxstreamoptionsfbx.h"
#include "scene/attributes/kfbxcamera.h"
#include "scene/document/kfbxscene.h"
#include "scene/document/kfbxtakeinfo.h"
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

  // "eye" under the root, at (0, 5, 20), with a camera: up (0, 0, 1),
  // interest (1, 2, 3), projection 1, format 2 ("NTSC"), aperture 11
  // ("Imax"), planes 1 and 500, focal length 50 in the focal-length
  // aperture mode (the lens follows its focal length).
  KFbxCamera* AddEye() {
    KFbxCamera* lCamera = KFbxCamera::Create(mManager, "");
    AddNode("eye", lCamera)->SetLclTranslation(KgeTVector(0.0, 5.0, 20.0, 0.0));
    lCamera->SetUpVector(KgeTVector(0.0, 0.0, 1.0, 0.0));
    lCamera->SetInterestPosition(KgeTVector(1.0, 2.0, 3.0, 0.0));
    lCamera->SetCameraProjectionType(KFbxCamera::ECameraProjectionType(1));
    lCamera->SetCameraFormat(KFbxCamera::ECameraFormat(2));
    lCamera->SetApertureFormat(KFbxCamera::ECameraApertureFormat(11));
    lCamera->SetNearPlane(1.0);
    lCamera->SetFarPlane(500.0);
    lCamera->SetApertureMode(KFbxCamera::eFOCAL_LENGTH);
    lCamera->SetDefaultFocalLength(50.0);
    return lCamera;
  }

  // pNode's user property "Range (Number)": 1.5, limits -1 and 4, its value
  // in the default take's channel (how the FBX 5 layout carries it).
  static KFbxProperty AddRangeProperty(KFbxNode& pNode) {
    KFbxProperty lRange = KFbxProperty::CreateOrReuse(&pNode, "Range (Number)", DTNumber, "", true);
    lRange.ModifyFlag(eFbxPropertyUser | eFbxPropertyAnimatable, true);
    const double lValue = 1.5;
    lRange.Set(&lValue, eFbxDouble);
    lRange.SetMinLimit(-1.0);
    lRange.SetMaxLimit(4.0);
    pNode.CreatePropertyCurveNodes(lRange);
    return lRange;
  }

  // Take "walk" of pNode: its translation X keyed 1 at 0.5 s and 5 at 2 s;
  // the scene's description of it says "a short walk".
  void AddWalk(KFbxNode& pNode) {
    ASSERT_NE(pNode.AddTakeNode("walk"), nullptr);
    ASSERT_TRUE(pNode.SetCurrentTakeNode("walk"));
    KFCurve* lCurve = pNode.GetCurrentTakeNode()->GetTransformTranslationX();
    ASSERT_NE(lCurve, nullptr);
    lCurve->KeyAppendFast(Seconds(0.5), 1.0f);
    lCurve->KeyAppendFast(Seconds(2.0), 5.0f);
    ASSERT_TRUE(pNode.SetCurrentTakeNode(0));
    KFbxTakeInfo lInfo;
    lInfo.mName = "walk";
    lInfo.mDescription = "a short walk";
    mScene->SetTakeInfo(lInfo);
  }

  // Under the root: "nurb", a NURB of 2 by 3 points (x = i, y = 2i, z = 1),
  // closed in U, orders 2, steps 5 and 6; "patch", a cardinal by B-spline
  // patch of 2 by 2 points (-i, 0, i), closed in U, with a V top cap.
  void AddNurbAndPatch() {
    KFbxNurb* lNurb = KFbxNurb::Create(mManager, "");
    lNurb->SetOrder(2, 2);
    lNurb->InitControlPoints(2, KFbxNurb::eCLOSED, 3, KFbxNurb::eOPEN);
    for (int i = 0; i < 6; ++i) lNurb->GetControlPoints()[i] = KgeTVector(i, i * 2.0, 1.0, 1.0);
    lNurb->SetStep(5, 6);
    AddNode("nurb", lNurb);
    KFbxPatch* lPatch = KFbxPatch::Create(mManager, "");
    lPatch->InitControlPoints(2, KFbxPatch::eCARDINAL, 2, KFbxPatch::eBSPLINE);
    for (int i = 0; i < 4; ++i) lPatch->GetControlPoints()[i] = KgeTVector(-i, 0.0, i, 1.0);
    lPatch->SetClosed(true, false);
    lPatch->SetTopCap(false, true);
    AddNode("patch", lPatch);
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
