// The blocks a binary file reads where they lie (object property blocks,
// "Layer" blocks and their entries, material elements, take channels) read
// as the same blocks entered level by level: a scene of meshes, layers,
// materials, property values and takes, whole, cut short or with bytes
// changed, little-endian and big-endian, gives the same scene, value by
// value, both ways; and the big-endian twin of a file reads as the same
// scene as the file.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "../core/property_text.h"
#include "animation/curvenodes/kfbxtakenode.h"
#include "animation/curvenodes/kfcurvenode.h"
#include "animation/curves/kfcurve.h"
#include "core/model/kfbxlayerelement.h"
#include "fbx/fields/ifbxobject.h"
#include "fbx/internal/kfbxfieldsection.h"
#include "fbx/reader6/kfbxreaderfbx6.h"
#include "fbx6readertesthelpers.h"
#include "fbx6writertesthelpers.h"
#include "geometry/layers/kfbxlayer.h"
#include "geometry/mesh/kfbxmesh.h"
#include "io/options/kfbxstreamoptionsfbx.h"
#include "scene/attributes/kfbxskeleton.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/surface/kfbxsurfacelambert.h"
#include "scene/surface/kfbxtexture.h"

namespace zevude_2006_11_1 {
namespace testing_fbx {
namespace in_place_reads {
namespace {

using golden::Number;
using golden::PublicValue;
using golden::Quoted;

// A field file that counts the blocks it enters as levels.
class CountingFile : public IFbxObject {
 public:
  bool FieldReadBlockBegin() override {
    ++mEntered;
    if (KFbxFieldSection* lLevel = FieldReadLevel()) {
      if (const KFbxFieldInstance* lSelected = lLevel->Selected()) {
        if (lLevel->IsBinary()) {
          mNames += std::string(reinterpret_cast<const char*>(lLevel->mData) + lSelected->mNameOffset,
                                lSelected->mNameLength) + " ";
        }
      }
    }
    return IFbxObject::FieldReadBlockBegin();
  }
  int mEntered = 0;
  std::string mNames;
};

// Every property of pObject: name, type, flags and value.
void DescribeProperties(std::string& pText, const KFbxObject& pObject) {
  for (int i = 0; i < pObject.GetPropertyCount(); ++i) {
    const KFbxProperty lProperty = pObject.GetProperty(i);
    pText += "  " + Quoted(lProperty.GetName()) + " " + lProperty.GetPropertyDataType().GetName() +
             " " + golden::Hex(golden::PublicFlags(lProperty)) + " " + PublicValue(lProperty) +
             " " + Number(lProperty.GetMinLimit()) + "," + Number(lProperty.GetMaxLimit()) + "\n";
  }
}

std::string NameOf(const KFbxObject* pObject) { return pObject ? pObject->GetName() : "(none)"; }

// The values of an element's direct array as text.
void DescribeValue(std::string& pText, const KgeTVector& pValue) {
  for (int c = 0; c < 4; ++c) pText += " " + Number(pValue[c]);
}
void DescribeValue(std::string& pText, const KgeVector2& pValue) {
  pText += " " + Number(pValue.u) + "," + Number(pValue.v);
}
void DescribeValue(std::string& pText, const KFbxLayerElementColorValue& pValue) {
  pText += " " + Number(pValue.red) + "," + Number(pValue.green) + "," + Number(pValue.blue) + "," +
           Number(pValue.alpha);
}
void DescribeValue(std::string& pText, bool pValue) { pText += pValue ? " 1" : " 0"; }
void DescribeValue(std::string& pText, int32_t pValue) { pText += " " + Number(pValue); }
void DescribeValue(std::string& pText, const KFbxObject* pValue) { pText += " " + NameOf(pValue); }

template <typename T>
void DescribeElement(std::string& pText, const char* pKind, const KFbxLayerElementTemplate<T>* pElement) {
  if (!pElement) return;
  pText += std::string("   ") + pKind + " " + Quoted(pElement->GetName()) + " map " +
           Number(static_cast<int>(pElement->GetMappingMode())) + " ref " +
           Number(static_cast<int>(pElement->GetReferenceMode())) + " values";
  for (int i = 0; i < pElement->GetDirectArray().GetCount(); ++i) {
    DescribeValue(pText, pElement->GetDirectArray().GetAt(i));
  }
  pText += " indices";
  for (int i = 0; i < pElement->GetIndexArray().GetCount(); ++i) {
    pText += " " + Number(pElement->GetIndexArray().GetAt(i));
  }
  pText += "\n";
}

// Every layer of pMesh, element by element.
void DescribeLayers(std::string& pText, const KFbxMesh& pMesh) {
  pText += " layers " + Number(pMesh.GetLayerCount()) + "\n";
  for (int l = 0; l < pMesh.GetLayerCount(); ++l) {
    const KFbxLayer* lLayer = pMesh.GetLayer(l);
    pText += "  layer " + Number(l) + "\n";
    DescribeElement(pText, "normals", lLayer->GetNormals());
    DescribeElement(pText, "materials", lLayer->GetMaterials());
    DescribeElement(pText, "groups", lLayer->GetPolygonGroups());
    DescribeElement(pText, "colours", lLayer->GetVertexColors());
    DescribeElement(pText, "smoothing", lLayer->GetSmoothing());
    DescribeElement(pText, "visibility", lLayer->GetVisibility());
    for (int lType = KFbxLayerElement::eDIFFUSE_TEXTURES;
         lType <= KFbxLayerElement::eREFLECTION_FACTOR_TEXTURES;
         lType = lType == KFbxLayerElement::eDIFFUSE_TEXTURES ? KFbxLayerElement::eEMISSIVE_TEXTURES
                                                             : lType + 1) {
      DescribeElement(pText, ("uvs " + Number(lType)).c_str(), lLayer->GetUVs(lType));
      DescribeElement(pText, ("textures " + Number(lType)).c_str(), lLayer->GetTextures(lType));
    }
  }
}

// A take's channel tree: names, layer kinds, defaults and keys.
void DescribeChannels(std::string& pText, const KFCurveNode& pNode, int pDepth) {
  pText += std::string(static_cast<size_t>(pDepth) * 2 + 2, ' ') + Quoted(pNode.GetName()) + " " +
           Number(pNode.GetLayerType()) + " " + Number(pNode.GetLayerID());
  if (const KFCurve* lCurve = pNode.GetKFCurve()) {
    pText += " default " + Number(lCurve->GetValue()) + " keys";
    for (int k = 0; k < lCurve->KeyGetCount(); ++k) {
      const KFCurveKey lKey = lCurve->KeyGet(k);
      pText += " (" + Number(lKey.GetTime().Get()) + " " + Number(lKey.GetValue()) + " " +
               golden::Hex(lKey.GetFlags());
      for (int s = 0; s < 4; ++s) pText += " " + Number(lKey.GetDataRaw(s));
      pText += ")";
    }
  }
  pText += "\n";
  for (int i = 0; i < pNode.GetCount(); ++i) DescribeChannels(pText, *pNode.Get(i), pDepth + 1);
}

// Everything a reader of the scene sees of pScene: every object with its
// class, name and property values; meshes with their points, polygons and
// layers; nodes with their materials and every take's channels.
std::string DescribeScene(KFbxScene& pScene) {
  std::string lText;
  for (int i = 0; i < pScene.GetSrcObjectCount(); ++i) {
    KFbxObject* lObject = dynamic_cast<KFbxObject*>(pScene.GetSrcObject(KFbxClassId(), i));
    if (!lObject) continue;
    lText += std::string(lObject->GetClassId().GetName()) + " " + Quoted(lObject->GetName()) + "\n";
    DescribeProperties(lText, *lObject);
    if (auto* lMesh = dynamic_cast<KFbxMesh*>(lObject)) {
      lText += " points";
      for (int p = 0; p < lMesh->GetControlPointsCount(); ++p) {
        DescribeValue(lText, lMesh->GetControlPoints()[p]);
      }
      lText += "\n polygons";
      for (int p = 0; p < lMesh->GetPolygonCount(); ++p) {
        lText += " (";
        for (int c = 0; c < lMesh->GetPolygonSize(p); ++c) lText += " " + Number(lMesh->GetPolygonVertex(p, c));
        lText += " )";
      }
      lText += "\n";
      DescribeLayers(lText, *lMesh);
    }
    if (auto* lNode = dynamic_cast<KFbxNode*>(lObject)) {
      lText += " parent " + NameOf(lNode->GetParent()) + " sources";
      for (int m = 0; m < lNode->GetSrcObjectCount(); ++m) {
        lText += " " + NameOf(dynamic_cast<KFbxObject*>(lNode->GetSrcObject(KFbxClassId(), m)));
      }
      lText += "\n";
      for (int t = 0; t < lNode->GetTakeNodeCount(); ++t) {
        KFbxTakeNode* lTake = lNode->GetTakeNode(t);
        lText += std::string(" take ") + Quoted(lTake->GetName()) + "\n";
        if (const KFCurveNode* lChannels = lTake->GetKFCurveNode()) DescribeChannels(lText, *lChannels, 0);
      }
    }
  }
  return lText;
}

// pElement with the modes, the values and the indices given.
template <typename Element, typename Value>
Element* Filled(Element* pElement, KFbxLayerElement::EMappingMode pMapping,
                KFbxLayerElement::EReferenceMode pReference, std::initializer_list<Value> pValues,
                std::initializer_list<int> pIndices) {
  pElement->SetMappingMode(pMapping);
  pElement->SetReferenceMode(pReference);
  for (const Value& lValue : pValues) pElement->GetDirectArray().Add(lValue);
  for (int lIndex : pIndices) pElement->GetIndexArray().Add(lIndex);
  return pElement;
}

// The test's scene: a mesh "left arm" off the origin, scaled unevenly, an
// inherit type of its own, with
// two layers (normals, colours, UVs of two channels, smoothing, materials by
// polygon, textures), two materials of their own colours, a child joint
// "elbow joint" with a limb attribute, and a take "walk" with keys of both
// nodes, single-precision values.
void MakeScene(KZevUdeManager& pManager, KFbxScene& pScene) {
  KFbxNode* lArm = KFbxNode::Create(&pManager, "left arm");
  lArm->SetLclTranslation(fbxDouble3(1.5, -2.25, 3.125));
  lArm->SetLclRotation(fbxDouble3(10, 20.5, -30));
  lArm->SetLclScaling(fbxDouble3(1, 2, 0.5));
  lArm->SetTransformInheritType(2);
  KFbxMesh* lMesh = KFbxMesh::Create(&pManager, "arm mesh");
  KgeTVector lPoints[4];
  for (int i = 0; i < 4; ++i) lPoints[i] = KgeTVector(0.1f * i, i / 2, -0.3f * i, 1);
  MakeTwoTriangles(pScene, *lArm, *lMesh, lPoints);
  KFbxLayer* lLayer = lMesh->GetLayer(0);

  using Layer = KFbxLayerElement;
  lLayer->SetNormals(Filled(pManager.CreateLayerElementNormal("normals"), Layer::eBY_CONTROL_POINT,
                            Layer::eDIRECT,
                            {KgeTVector(0, 0, 0.8f, 0), KgeTVector(0, 0.6f, 0.8f, 0),
                             KgeTVector(0, 1.2f, 0.8f, 0), KgeTVector(0, 1.8f, 0.8f, 0)},
                            {}));
  lLayer->SetVertexColors(Filled(pManager.CreateLayerElementColor("colours"),
                                 Layer::eBY_POLYGON_VERTEX, Layer::eINDEX_TO_DIRECT,
                                 {KFbxLayerElementColorValue{1.0, 0.0, 0.0, 1.0},
                                  KFbxLayerElementColorValue{0.0, 0.25, 1.0, 0.5}},
                                 {0, 1, 0, 1, 1, 0}));
  lLayer->SetUVs(Filled(pManager.CreateLayerElementUV("map"), Layer::eBY_POLYGON_VERTEX,
                        Layer::eINDEX_TO_DIRECT,
                        {KgeVector2(0, 1), KgeVector2(0.25, 1 - 0.1f), KgeVector2(0.5, 1 - 0.2f),
                         KgeVector2(0.75, 1 - 0.3f)},
                        {0, 1, 2, 0, 2, 3}),
                 Layer::eDIFFUSE_TEXTURES);
  lLayer->SetUVs(Filled(pManager.CreateLayerElementUV("glow"), Layer::eBY_CONTROL_POINT,
                        Layer::eDIRECT,
                        {KgeVector2(0, 0), KgeVector2(1, -1), KgeVector2(2, -2), KgeVector2(3, -3)},
                        {}),
                 Layer::eEMISSIVE_TEXTURES);
  lLayer->SetSmoothing(Filled(pManager.CreateLayerElementSmoothing("smooth"), Layer::eBY_EDGE,
                              Layer::eDIRECT, {true, false, true, true, false}, {}));

  KFbxSurfaceLambert* lSkin = KFbxSurfaceLambert::Create(&pManager, "skin tone");
  lSkin->GetDiffuseColor().Set(fbxDouble3(0.8, 0.55, 0.4));
  lSkin->GetAmbientColor().Set(fbxDouble3(0.1, 0.2, 0.3));
  KFbxSurfaceLambert* lCloth = KFbxSurfaceLambert::Create(&pManager, "cloth");
  lCloth->GetDiffuseColor().Set(fbxDouble3(0.2, 0.3, 0.9));
  lCloth->GetTransparencyFactor().Set(0.25);
  for (KFbxSurfaceLambert* lMaterial : {lSkin, lCloth}) {
    pScene.ConnectSrcObject(lMaterial);
    lArm->ConnectSrcObject(lMaterial);
  }
  lLayer->SetMaterials(Filled<KFbxLayerElementMaterial, KFbxSurfaceMaterial*>(
      pManager.CreateLayerElementMaterial("surfaces"), Layer::eBY_POLYGON, Layer::eINDEX_TO_DIRECT,
      {lSkin, lCloth}, {1, 0}));
  lMesh->GetLayer(1)->SetMaterials(Filled<KFbxLayerElementMaterial, KFbxSurfaceMaterial*>(
      pManager.CreateLayerElementMaterial("second surfaces"), Layer::eALL_SAME,
      Layer::eINDEX_TO_DIRECT, {lCloth}, {0}));

  KFbxTexture* lGrain = KFbxTexture::Create(&pManager, "wood grain");
  pScene.ConnectSrcObject(lGrain);
  lArm->ConnectSrcObject(lGrain);
  lLayer->SetTextures(Layer::eDIFFUSE_TEXTURES,
                      Filled<KFbxLayerElementTexture, KFbxTexture*>(
                          pManager.CreateLayerElementTexture("grain"), Layer::eBY_POLYGON,
                          Layer::eINDEX_TO_DIRECT, {lGrain}, {0, 0}));
  lMesh->GetLayer(1)->SetUVs(
      Filled(pManager.CreateLayerElementUV("second"), Layer::eBY_CONTROL_POINT, Layer::eDIRECT,
             {KgeVector2(0, 0), KgeVector2(-1, 0.5), KgeVector2(-2, 1), KgeVector2(-3, 1.5)}, {}),
      Layer::eDIFFUSE_TEXTURES);

  KFbxNode* lElbow = KFbxNode::Create(&pManager, "elbow joint");
  KFbxSkeleton* lLimb = KFbxSkeleton::Create(&pManager, "");
  lLimb->SetSkeletonType(KFbxSkeleton::eLIMB_NODE);
  lElbow->SetNodeAttribute(lLimb);
  lElbow->SetLclTranslation(fbxDouble3(0, 4.75, -0.5));
  lElbow->SetLclScaling(fbxDouble3(0.5, 1, 1.25));
  lArm->AddChild(lElbow);

  for (KFbxNode* lNode : {lArm, lElbow}) {
    lNode->AddTakeNode("walk");
    lNode->SetCurrentTakeNode("walk");
    KFbxTakeNode* lTake = lNode->GetCurrentTakeNode();
    const float lScale = lNode == lArm ? 1.0f : -0.5f;
    KFCurve* lY = lTake->GetTransformTranslationY();
    lY->SetValue(0.3f * lScale);
    lY->KeyAppendFast(Seconds(0.5), 2.1f * lScale);
    lY->KeyAppendFast(Seconds(1.5), -3.7f * lScale);
    KFCurve* lRoll = lTake->GetTransformRotationZ();
    lRoll->KeyAppendFast(Seconds(0.25), 45.5f * lScale);
    lRoll->KeyAppendFast(Seconds(2.0), -12.125f);
    lNode->SetCurrentTakeNode(0);
  }
  pScene.SetCurrentTake("walk");
}

// How one read went and what it gave.
struct Read {
  std::string mScene;
  int mEntered = 0;
  std::string mNames;
};

class InPlaceReads : public WriterFbx6Test {
 protected:
  void SetUp() override {
    WriterFbx6Test::SetUp();
    MakeScene(*mManager, *mScene);
    ASSERT_TRUE(Export("arm.fbx", kBinary));
    mLittle = ReadFileBytes(PathOf("arm.fbx"));
    // The second material element as an older writer wrote it: version
    // 100, whose element name is not taken.
    const std::string kElement = "LayerElementMaterial";
    const std::string kVersion = "Version";
    auto lAt = std::search(mLittle.begin(), mLittle.end(), kElement.begin(), kElement.end());
    ASSERT_NE(lAt, mLittle.end());
    lAt = std::search(lAt + 1, mLittle.end(), kElement.begin(), kElement.end());
    ASSERT_NE(lAt, mLittle.end());
    lAt = std::search(lAt, mLittle.end(), kVersion.begin(), kVersion.end());
    ASSERT_NE(lAt, mLittle.end());
    lAt += static_cast<long>(kVersion.size());
    ASSERT_EQ(std::string(lAt, lAt + 5), std::string("I\x65\0\0\0", 5));
    lAt[1] = 100;
    // The arm's first keyed channel counting one key of its two, as a file
    // may: one key is read.
    const std::string kKeyCount = "KeyCount";
    const std::string kTwo("I\x02\0\0\0", 5);
    lAt = std::search(mLittle.begin(), mLittle.end(), kKeyCount.begin(), kKeyCount.end());
    while (lAt != mLittle.end() &&
           std::string(lAt + static_cast<long>(kKeyCount.size()), lAt + static_cast<long>(kKeyCount.size()) + 5) != kTwo) {
      lAt = std::search(lAt + 1, mLittle.end(), kKeyCount.begin(), kKeyCount.end());
    }
    ASSERT_NE(lAt, mLittle.end());
    lAt[static_cast<long>(kKeyCount.size()) + 1] = 1;
    mBig = BigEndianTwin(mLittle);
    mImporter = KFbxImporter::Create(mManager, "");
  }
  void TearDown() override {
    if (mImporter) mImporter->Destroy();
    WriterFbx6Test::TearDown();
  }

  // pBytes read from memory into a new scene, the blocks read in place or
  // not (pInPlace), and what the read gave: the scene, or the error.
  Read ReadFrom(const Bytes& pBytes, bool pInPlace) {
    Read lRead;
    std::unique_ptr<uint8_t[]> lBytes(new uint8_t[pBytes.empty() ? 1 : pBytes.size()]);
    std::copy(pBytes.begin(), pBytes.end(), lBytes.get());
    CountingFile* lFile = new CountingFile;
    lFile->SetReadInPlace(pInPlace);
    lFile->GetBaseFile()->OpenMemory(lBytes.get(), pBytes.size(), false);
    lFile->SetOpenMode(0);
    KFbxScene* lScene = KFbxScene::Create(mManager, "read");
    if (lFile->ProjectOpenFile(false, false, false, nullptr)) {
      KFbxReaderFbx6 lReader(*mManager, *mImporter);
      KFbxStreamOptions* lOptions = lReader.GetReadOptionsFromFile(lFile, true);
      const bool lOk = lOptions && lReader.ReadFromFile(*lScene, lOptions, lFile);
      lRead.mScene = lOk ? DescribeScene(*lScene)
                         : "failed " + Number(lReader.GetLastErrorID()) + " " +
                               lReader.GetLastErrorString();
      lRead.mScene += "damaged " + Number(lFile->GetDamagedBlockCount()) + " " +
                      lFile->GetDamagedBlockDetail().Buffer() + "\n";
      if (lOptions) lOptions->Destroy();
    } else {
      lRead.mScene = "not opened " + Number(lFile->GetLastErrorID());
    }
    lRead.mEntered = lFile->mEntered;
    lRead.mNames = lFile->mNames;
    lFile->ProjectClose();
    lFile->Destroy();
    lScene->Destroy();
    EXPECT_TRUE(pBytes.empty() || std::equal(pBytes.begin(), pBytes.end(), lBytes.get()))
        << "bytes changed";
    return lRead;
  }

  // Both ways of reading pBytes give the same scene.
  void ExpectSameBothWays(const Bytes& pBytes) {
    ASSERT_EQ(ReadFrom(pBytes, true).mScene, ReadFrom(pBytes, false).mScene);
  }

  // pFile cut pCuts times and, in pRounds copies, one byte changed: both
  // ways agree. The places are drawn from a generator seeded with pSeed,
  // inside the blocks read in place, one kind of block after the other
  // (property blocks, layers, material elements, channels), so that a few
  // reads reach every in-place reader; a change is one bit low or high, a
  // nibble, a whole byte, a zero or a letter.
  void SweepBothWays(const Bytes& pFile, int pCuts, int pRounds, unsigned pSeed) {
    std::mt19937 lRandom(pSeed);
    const std::vector<std::vector<std::pair<size_t, size_t>>> lKinds = InPlaceRanges(pFile);
    ASSERT_EQ(lKinds.size(), 4u) << "a kind of block read in place is missing from the file";
    const auto lPlace = [&](int pTurn) {
      const auto& lBlocks = lKinds[static_cast<size_t>(pTurn) % lKinds.size()];
      const auto& lBlock = lBlocks[lRandom() % lBlocks.size()];
      return lBlock.first + lRandom() % (lBlock.second - lBlock.first);
    };
    for (int c = 0; c < pCuts; ++c) {
      const size_t lSize = lPlace(c);
      SCOPED_TRACE("cut at " + std::to_string(lSize));
      ExpectSameBothWays(Bytes(pFile.begin(), pFile.begin() + static_cast<long>(lSize)));
      if (HasFatalFailure()) return;
    }
    for (int r = 0; r < pRounds; ++r) {
      const size_t lAt = lPlace(r);
      Bytes lBytes = pFile;
      const uint8_t kChanges[] = {0x01, 0x80, 0x20, 0xff, 0x0f};
      const uint32_t lWay = lRandom() % 7;
      lBytes[lAt] = lWay < 5 ? static_cast<uint8_t>(lBytes[lAt] ^ kChanges[lWay])
                             : lWay == 5 ? uint8_t{0} : uint8_t{'D'};
      if (lBytes[lAt] == pFile[lAt]) continue;
      SCOPED_TRACE("byte " + std::to_string(lAt) + " set to " + std::to_string(lBytes[lAt]));
      ExpectSameBothWays(lBytes);
      if (HasFatalFailure()) return;
    }
  }

  // The byte ranges of pFile where a block read in place lies, by kind,
  // found by the names of their records: property blocks, layers, material
  // elements and channels (each range from the name on, a few hundred
  // bytes).
  static std::vector<std::vector<std::pair<size_t, size_t>>> InPlaceRanges(const Bytes& pFile) {
    std::vector<std::vector<std::pair<size_t, size_t>>> lKinds;
    for (const char* lName : {"Properties60", "Layer", "LayerElementMaterial", "Channel"}) {
      const std::string lText(lName);
      std::vector<std::pair<size_t, size_t>>& lRanges = lKinds.emplace_back();
      for (auto lAt = pFile.begin();
           (lAt = std::search(lAt, pFile.end(), lText.begin(), lText.end())) != pFile.end(); ++lAt) {
        const size_t lStart = static_cast<size_t>(lAt - pFile.begin());
        lRanges.emplace_back(lStart, std::min(pFile.size(), lStart + 400));
      }
      if (lRanges.empty()) lKinds.pop_back();
    }
    return lKinds;
  }

  Bytes mLittle;
  Bytes mBig;
  KFbxImporter* mImporter = nullptr;
};

// How many times pName stands among the block names of pNames.
int CountBlocks(const std::string& pNames, const std::string& pName) {
  int lCount = 0;
  const std::string lWord = " " + pName + " ";
  const std::string lPadded = " " + pNames;
  for (size_t lAt = lPadded.find(lWord); lAt != std::string::npos; lAt = lPadded.find(lWord, lAt + 1)) {
    ++lCount;
  }
  return lCount;
}

// The scene comes back whole, and reads alike both ways in both byte
// orders; the big-endian twin reads as the same scene as the file. Read in
// place, the blocks of every kind are read where they lie: the read enters
// none of the material elements, layers, layer entries and channel blocks
// the read through levels enters, and only the property blocks that hold
// entries of other kinds (of the cameras the writer adds and of the
// materials).
TEST_F(InPlaceReads, BothByteOrdersReadAsTheSameSceneBothWays) {
  const Read lLittle = ReadFrom(mLittle, true);
  const Read lLittleLevels = ReadFrom(mLittle, false);
  const Read lBig = ReadFrom(mBig, true);
  const Read lBigLevels = ReadFrom(mBig, false);
  // What the scene holds, as read: property values, layer contents (each
  // material element lists the node's materials, the second of version 100
  // without its name), channel
  // layer kinds, defaults and keys (one of the arm's two translation keys).
  for (const char* lSeen :
       {"KFbxNode \"left arm\"", "KFbxNode \"elbow joint\"",
        "\"Lcl Translation\" Lcl Translation 0x9 1.5,-2.25,3.125",
        "\"Lcl Scaling\" Lcl Scaling 0x9 1,2,0.5", "\"Lcl Translation\" Lcl Translation 0x9 0,4.75,-0.5",
        "\"InheritType\" Enum 0x0 2", "\"DiffuseColor\" Color 0x0 0.8,0.55,0.4",
        "\"TransparencyFactor\" Number 0x0 0.25",
        "materials \"surfaces\" map 3 ref 2 values skin tone cloth indices 1 0",
        "materials \"\" map 5 ref 2 values skin tone cloth indices 1", "textures 3 \"grain\"",
        "uvs 10 \"glow\" map 1 ref 0 values 0,0 1,-1 2,-2 3,-3", "take \"walk\"", "\"T\" 1 0",
        "\"R\" 2 0", "\"Y\" 0 0 default 0.3 keys (23093079000 2.1",
        "\"Y\" 0 0 default -0.15 keys (23093079000 -1.05"}) {
    EXPECT_NE(lLittle.mScene.find(lSeen), std::string::npos) << lSeen << "\n" << lLittle.mScene;
  }
  EXPECT_EQ(lLittle.mScene.find("(69279237000 -3.7"), std::string::npos) << lLittle.mScene;
  EXPECT_EQ(lLittle.mScene.find("failed"), std::string::npos);
  EXPECT_EQ(lLittle.mScene, lLittleLevels.mScene);
  EXPECT_EQ(lBig.mScene, lLittle.mScene);
  EXPECT_EQ(lBigLevels.mScene, lLittle.mScene);
  // The same blocks entered in both byte orders, each way.
  EXPECT_EQ(lBig.mNames, lLittle.mNames);
  EXPECT_EQ(lBigLevels.mNames, lLittleLevels.mNames);
  const struct {
    const char* mName;
    int mThroughLevels;
    int mInPlace;
  } kEntered[] = {{"LayerElementMaterial", 2, 0}, {"Layer", 2, 0}, {"LayerElement", 9, 0},
                  {"Channel", 28, 0},            {"Properties60", 14, 9}};
  for (const auto& lBlocks : kEntered) {
    SCOPED_TRACE(lBlocks.mName);
    EXPECT_EQ(CountBlocks(lLittleLevels.mNames, lBlocks.mName), lBlocks.mThroughLevels);
    EXPECT_EQ(CountBlocks(lLittle.mNames, lBlocks.mName), lBlocks.mInPlace);
  }
}

TEST_F(InPlaceReads, DamagedLittleEndianFilesReadAlikeBothWays) {
  SweepBothWays(mLittle, 8, 16, 11);
}

TEST_F(InPlaceReads, DamagedBigEndianFilesReadAlikeBothWays) {
  SweepBothWays(mBig, 8, 16, 23);
}

// A file of a few KB holding a block of each kind read in place: a model
// with its property block, a material element and a layer of it, a
// material with its property block, and a take with a channel tree.
std::vector<TField> SmallInPlaceScene() {
  const auto lProperty = [](const char* pName, const char* pType, std::vector<TValue> pValues) {
    std::vector<TValue> lValues = {S(pName), S(pType), S("A")};
    lValues.insert(lValues.end(), pValues.begin(), pValues.end());
    return Field("Property", lValues);
  };
  std::vector<TField> lTree = TriangleScene(
      {Field("Version", {I(232)}),
       Block("Properties60", {},
             {lProperty("Lcl Translation", "Lcl Translation", {D(1.5), D(-2.25), D(3.125)}),
              lProperty("Lcl Scaling", "Lcl Scaling", {D(1), D(2), D(0.5)}),
              lProperty("Visibility", "Visibility", {D(0.5)})}),
       Block("LayerElementMaterial", {I(0)},
             {Field("Version", {I(101)}), Field("Name", {S("surfaces")}),
              Field("MappingInformationType", {S("AllSame")}),
              Field("ReferenceInformationType", {S("IndexToDirect")}), Field("Materials", {I(0)})}),
       Block("Layer", {I(0)},
             {Field("Version", {I(100)}),
              Block("LayerElement", {},
                    {Field("Type", {S("LayerElementMaterial")}), Field("TypedIndex", {I(0)})})})},
      {Block("Material", {S("Material::skin tone"), S("")},
             {Field("Version", {I(102)}), Field("ShadingModel", {S("lambert")}),
              Block("Properties60", {},
                    {Field("Property", {S("DiffuseColor"), S("ColorRGB"), S(""), D(0.8), D(0.55), D(0.4)}),
                     Field("Property", {S("TransparencyFactor"), S("double"), S(""), D(0.25)})})})},
      {Field("Connect", {S("OO"), S("Material::skin tone"), S("Model::Tri")})}, {"Material"});
  lTree.push_back(Block(
      "Takes", {},
      {Field("Current", {S("walk")}),
       Block("Take", {S("walk")},
             {Field("LocalTime", {L(0), L(92372316000)}),
              Field("ReferenceTime", {L(0), L(92372316000)}),
              Block("Model", {S("Model::Tri")},
                    {Field("Version", {D(1.1)}),
                     Block("Channel", {S("Transform")},
                           {Block("Channel", {S("T")},
                                  {Block("Channel", {S("Y")},
                                         {Field("Default", {D(0.3)}), Field("KeyVer", {I(4005)}),
                                          Field("KeyCount", {I(2)}),
                                          Field("Key", {L(23093079000), D(2.1), C('L'), L(69279237000),
                                                        D(-3.7), C('L')})}),
                                   Field("LayerType", {I(1)})})})})})}));
  return lTree;
}

// The small file, written binary in both byte orders.
class InPlaceSmallFile : public InPlaceReads {
 protected:
  void SetUp() override {
    InPlaceReads::SetUp();
    const std::string lPath = PathOf("small in place.fbx");
    WriteFbxFile(lPath, true, SmallInPlaceScene());
    mSmall = ReadFileBytes(lPath);
  }
  // Every cut of pFile, or a change of every byte of it (each byte one
  // way: a bit low or high, a nibble, the whole byte, a zero or a letter,
  // in turn), reads alike both ways.
  void SweepEvery(const Bytes& pFile, bool pCuts) {
    const uint8_t kChanges[] = {0x01, 0x80, 0x20, 0xff, 0x0f};
    for (size_t lAt = 0; lAt < pFile.size(); ++lAt) {
      Bytes lBytes = pFile;
      if (pCuts) {
        lBytes.resize(lAt);
      } else {
        const size_t lWay = lAt % 7;
        lBytes[lAt] = lWay < 5 ? static_cast<uint8_t>(lBytes[lAt] ^ kChanges[lWay])
                               : lWay == 5 ? uint8_t{0} : uint8_t{'D'};
        if (lBytes[lAt] == pFile[lAt]) continue;
      }
      SCOPED_TRACE((pCuts ? "cut at " : "byte changed at ") + std::to_string(lAt));
      ExpectSameBothWays(lBytes);
      if (HasFatalFailure()) return;
    }
  }
  Bytes mSmall;
};

// The small file reads whole both ways, each kind of block read where it
// lies; its every cut reads alike both ways (an in-place read never keeps
// what the general read drops, nor drops what it keeps).
TEST_F(InPlaceSmallFile, EveryCutReadsAlikeBothWays) {
  ASSERT_LT(mSmall.size(), 4096u);
  const Read lWhole = ReadFrom(mSmall, true);
  for (const char* lSeen : {"\"Lcl Translation\" Lcl Translation 0x1 1.5,-2.25,3.125",
                            "\"DiffuseColor\" Color 0x0 0.8,0.55,0.4",
                            "materials \"surfaces\" map 5 ref 2 values skin tone indices 0",
                            "\"Y\" 0 0 default 0.3 keys (23093079000 2.1"}) {
    EXPECT_NE(lWhole.mScene.find(lSeen), std::string::npos) << lSeen << "\n" << lWhole.mScene;
  }
  EXPECT_EQ(lWhole.mScene, ReadFrom(mSmall, false).mScene);
  for (const char* lKind : {"LayerElementMaterial", "Layer", "Channel"}) {
    EXPECT_EQ(CountBlocks(lWhole.mNames, lKind), 0) << lKind << " entered: " << lWhole.mNames;
  }
  SweepEvery(mSmall, true);
}

// A change of every byte of the small file reads alike both ways, in both
// byte orders (each order a suite of its own: CTest runs them side by
// side).
class InPlaceSmallFileBytes : public InPlaceSmallFile {};
class InPlaceSmallFileBigEndianBytes : public InPlaceSmallFile {};

TEST_F(InPlaceSmallFileBytes, EveryChangedByteReadsAlikeBothWays) {
  SweepEvery(mSmall, false);
}

TEST_F(InPlaceSmallFileBigEndianBytes, EveryChangedByteOfTheTwinReadsAlikeBothWays) {
  const Bytes lBig = BigEndianTwin(mSmall);
  ASSERT_EQ(ReadFrom(lBig, true).mScene, ReadFrom(mSmall, true).mScene);
  SweepEvery(lBig, false);
}

// A "Layer" block of up to 16 entries is read where it lies, a longer one
// (17, or many more) through its level: every entry of each is assigned
// alike both ways, the read in place never writing past the entries it
// keeps.
TEST_F(InPlaceSmallFile, LayersOfManyEntriesReadAlikeBothWays) {
  for (const int lEntries : {16, 17, 40}) {
    SCOPED_TRACE(lEntries);
    // Entries of each UV channel's and texture channel's kind, then
    // material entries, each naming element 0 of its kind.
    std::vector<TField> lElements;
    std::vector<TField> lLayer = {Field("Version", {I(100)})};
    const char* const kKinds[] = {"LayerElementUV", "LayerElementNormal", "LayerElementSmoothing",
                                  "LayerElementMaterial"};
    for (const char* lKind : kKinds) {
      std::vector<TField> lFields = {Field("Version", {I(101)}), Field("Name", {S(std::string("of ") + lKind)}),
                                     Field("MappingInformationType", {S("ByPolygon")}),
                                     Field("ReferenceInformationType", {S("Direct")})};
      if (std::string(lKind) == "LayerElementUV") {
        lFields.push_back(Field("UV", {D(0.5), D(0.25)}));
      } else if (std::string(lKind) == "LayerElementNormal") {
        lFields.push_back(Field("Normals", {D(0), D(0), D(1)}));
      } else if (std::string(lKind) == "LayerElementSmoothing") {
        lFields.push_back(Field("Smoothing", {I(1)}));
      } else {
        lFields[2] = Field("MappingInformationType", {S("AllSame")});
        lFields[3] = Field("ReferenceInformationType", {S("IndexToDirect")});
        lFields.push_back(Field("Materials", {I(0)}));
      }
      lElements.push_back(Block(lKind, {I(0)}, lFields));
    }
    for (int e = 0; e < lEntries; ++e) {
      lLayer.push_back(Block("LayerElement", {},
                             {Field("Type", {S(kKinds[e % 4])}), Field("TypedIndex", {I(0)})}));
    }
    lElements.push_back(Block("Layer", {I(0)}, lLayer));
    const std::string lPath = PathOf("layer.fbx");
    WriteFbxFile(lPath, true,
                 TriangleScene(lElements, {Block("Material", {S("Material::M"), S("")}, {})},
                               {Field("Connect", {S("OO"), S("Material::M"), S("Model::Tri")})},
                               {"Material"}));
    const Bytes lFile = ReadFileBytes(lPath);
    const Read lInPlace = ReadFrom(lFile, true);
    EXPECT_EQ(lInPlace.mScene, ReadFrom(lFile, false).mScene);
    for (const char* lSeen : {"normals \"of LayerElementNormal\"", "smoothing \"of LayerElementSmoothing\"",
                              "materials \"of LayerElementMaterial\"", "\"of LayerElementUV\""}) {
      EXPECT_NE(lInPlace.mScene.find(lSeen), std::string::npos) << lSeen << "\n" << lInPlace.mScene;
    }
    // Up to 16 entries the layer is read where it lies.
    EXPECT_EQ(CountBlocks(lInPlace.mNames, "Layer"), lEntries <= 16 ? 0 : 1) << lInPlace.mNames;
  }
}

}  // namespace
}  // namespace in_place_reads
}  // namespace testing_fbx
}  // namespace zevude_2006_11_1
