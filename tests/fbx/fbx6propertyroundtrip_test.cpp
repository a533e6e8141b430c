// FBX 6 files written, read and written again: a value read sets the
// built-in property of its name whatever the entries before it, a node and
// its attribute write one entry per name, and deformers and clusters keep
// their names through any number of passes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "animation/curvenodes/kfbxtakenode.h"
#include "animation/curves/kfcurve.h"
#include "core/model/kfbxproperty.h"
#include "core/model/kfbxtypehandle.h"
#include "fbx6readertesthelpers.h"
#include "fbx6writertesthelpers.h"
#include "geometry/deformers/kfbxcluster.h"
#include "geometry/deformers/kfbxskin.h"
#include "geometry/deformers/kfbxvertexcachedeformer.h"
#include "geometry/mesh/kfbxmesh.h"
#include "scene/attributes/kfbxcameraswitcher.h"
#include "scene/attributes/kfbxlight.h"
#include "scene/attributes/kfbxskeleton.h"
#include "scene/nodes/kfbxnode.h"
#include "writtentwicehelpers.h"

namespace zevude_2006_11_1 {
namespace testing_fbx {
namespace {

class Fbx6Passes : public PassesTest<WriterFbx6Test> {
 protected:
  KFbxNode* AddNode(const char* pName, KFbxNodeAttribute* pAttribute) {
    KFbxNode* lNode = KFbxNode::Create(mManager, pName);
    lNode->SetNodeAttribute(pAttribute);
    mScene->GetRootNode()->AddChild(lNode);
    return lNode;
  }
  // Writes a binary file whose model "box" holds the property entries
  // pEntries, reads it into mPassRead and gives the node read (null when
  // the read or the node fails).
  KFbxNode* ReadBox(const std::vector<TField>& pEntries) {
    const TField lModel = Block("Model", {S("Model::box"), S("Null")},
                                {Field("Version", {I(232)}), Block("Properties60", {}, pEntries)});
    const TField lConnection = Field("Connect", {S("OO"), S("Model::box"), S("Model::Scene")});
    WriteFbxFile(PathOf("box.fbx"), true, TriangleScene({}, {lModel}, {lConnection}));
    return Read("box.fbx", *mPassRead) ? Find(*mPassRead, "box") : nullptr;
  }
};

// A light model of an FBX 6 file from elsewhere: the first pNodeEntries
// (up to 25) of some of the node's properties, and the light's
// "CastShadows" 1, "FarAttenuationEnd" 60, "DecayStart" 0 and "ShadowColor"
// (0.1, 0.2, 0.3, 0.5), in the order pOrder gives: 0 the node's entries
// first, 1 the light's first, 2 the light's first and the first and last
// of them swapped.
TField LightModel(int pNodeEntries, int pOrder) {
  static const char* const kFlags[] = {"RotationMinX", "RotationMinY", "RotationMinZ",
                                       "RotationMaxX", "RotationMaxY", "RotationMaxZ"};
  static const char* const kNumbers[] = {
      "AxisLen",          "RotationStiffnessX", "RotationStiffnessY", "RotationStiffnessZ",
      "MinDampRangeX",    "MinDampRangeY",      "MinDampRangeZ",      "MaxDampRangeX",
      "MaxDampRangeY",    "MaxDampRangeZ",      "MinDampStrengthX",   "MinDampStrengthY",
      "MinDampStrengthZ", "MaxDampStrengthX",   "MaxDampStrengthY",   "MaxDampStrengthZ",
      "PreferedAngleX",   "PreferedAngleY",     "PreferedAngleZ"};
  std::vector<TField> lNode;
  for (const char* lName : kFlags) {
    lNode.push_back(Field("Property", {S(lName), S("bool"), S(""), I(0)}));
  }
  for (const char* lName : kNumbers) {
    lNode.push_back(Field("Property", {S(lName), S("double"), S(""), D(1.5)}));
  }
  lNode.resize(static_cast<size_t>(pNodeEntries));
  std::vector<TField> lLight = {
      Field("Property", {S("CastShadows"), S("bool"), S(""), I(1)}),
      Field("Property", {S("FarAttenuationEnd"), S("double"), S(""), D(60)}),
      Field("Property", {S("DecayStart"), S("double"), S(""), D(0)}),
      Field("Property", {S("ShadowColor"), S("ColorRGBA"), S(""), D(0.1), D(0.2), D(0.3), D(0.5)})};
  if (pOrder == 2) std::swap(lLight.front(), lLight.back());
  std::vector<TField> lEntries = pOrder == 0 ? lNode : lLight;
  const std::vector<TField>& lRest = pOrder == 0 ? lLight : lNode;
  lEntries.insert(lEntries.end(), lRest.begin(), lRest.end());
  return Block("Model", {S("Model::lamp"), S("Light")},
               {Field("Version", {I(232)}), Block("Properties60", {}, lEntries),
                Field("LightTypeVersion", {I(202)}), Field("LightType", {I(2)})});
}

TEST_F(Fbx6Passes, AValueReadSetsTheBuiltInPropertyOfItsName) {
  // The node has more properties than the light: entries after part of the
  // node's ones (more of them than the light has properties) are still the
  // light's.
  const struct {
    int mNodeEntries;
    int mOrder;
  } lCases[] = {{0, 0}, {5, 0}, {25, 0}, {25, 1}, {25, 2}};
  for (const auto& lCase : lCases) {
    for (bool lBinary : {true, false}) {
      SCOPED_TRACE(std::to_string(lCase.mNodeEntries) + " node entries, order " +
                   std::to_string(lCase.mOrder) + (lBinary ? ", binary" : ", ascii"));
      const TField lModel = LightModel(lCase.mNodeEntries, lCase.mOrder);
      const TField lConnection = Field("Connect", {S("OO"), S("Model::lamp"), S("Model::Scene")});
      WriteFbxFile(PathOf("lamp.fbx"), lBinary, TriangleScene({}, {lModel}, {lConnection}));
      ASSERT_TRUE(Read("lamp.fbx", *mPassRead));
      KFbxNode* lNode = Find(*mPassRead, "lamp");
      ASSERT_NE(lNode, nullptr);
      KFbxLight* lLight = lNode->GetLight();
      ASSERT_NE(lLight, nullptr);
      bool lCast = false;
      ASSERT_TRUE(lLight->FindProperty("CastShadows").Get(&lCast, eFbxBool));
      EXPECT_TRUE(lCast);
      double lValue = 0.0;
      lLight->FindProperty("FarAttenuationEnd").Get(&lValue, eFbxDouble);
      EXPECT_EQ(lValue, 60.0);
      lLight->FindProperty("DecayStart").Get(&lValue, eFbxDouble);
      EXPECT_EQ(lValue, 0.0);
      double lShadow[4] = {};
      lLight->FindProperty("ShadowColor").Get(lShadow, eFbxDouble4);
      EXPECT_EQ(lShadow[3], 0.5);
      for (const char* lName : {"CastShadows", "FarAttenuationEnd", "DecayStart", "ShadowColor"}) {
        EXPECT_FALSE(lNode->FindProperty(lName).IsValid()) << lName << " made on the node";
      }
    }
  }
}

// Entries whose type name is not the property's, user-defined entries (a
// number with limits, a flag, an enumeration and a text): each value is
// read by the property's own type, the flags and limits come from the
// entry, and a node's transform reaches its default take's curves.
TEST_F(Fbx6Passes, EntriesSetValuesFlagsAndLimitsByThePropertysType) {
  const std::vector<TField> lEntries = {
      Field("Property", {S("Show"), S("double"), S(""), D(0)}),
      Field("Property", {S("Lcl Translation"), S("Lcl Translation"), S("A+"), D(1), D(2), D(3)}),
      Field("Property", {S("Visibility"), S("Visibility"), S("A"), D(0.25)}),
      Field("Property", {S("CastShadows"), S("bool"), S(""), I(1)}),
      Field("Property", {S("MyNumber"), S("Number"), S("AU"), D(2.5), D(-1), D(5)}),
      Field("Property", {S("MyFlag"), S("bool"), S("U"), I(1)}),
      Field("Property", {S("MyEnum"), S("enum"), S("U"), I(1), S("a~b~c")}),
      Field("Property", {S("MyText"), S("KString"), S("U"), S("hello")})};
  const TField lModel =
      Block("Model", {S("Model::lamp"), S("Light")},
            {Field("Version", {I(232)}), Block("Properties60", {}, lEntries),
             Field("LightTypeVersion", {I(202)}), Field("LightType", {I(2)})});
  const TField lConnection = Field("Connect", {S("OO"), S("Model::lamp"), S("Model::Scene")});
  for (bool lBinary : {true, false}) {
    SCOPED_TRACE(lBinary ? "binary" : "ascii");
    WriteFbxFile(PathOf("entries.fbx"), lBinary, TriangleScene({}, {lModel}, {lConnection}));
    ASSERT_TRUE(Read("entries.fbx", *mPassRead));
    KFbxNode* lNode = Find(*mPassRead, "lamp");
    ASSERT_NE(lNode, nullptr);
    ASSERT_NE(lNode->GetLight(), nullptr);
    bool lShow = true;
    EXPECT_TRUE(lNode->FindProperty("Show").Get(&lShow, eFbxBool));
    EXPECT_FALSE(lShow);
    EXPECT_EQ(lNode->GetLclTranslation(), fbxDouble3(1, 2, 3));
    EXPECT_TRUE(lNode->FindProperty("Lcl Translation").GetFlag(eFbxPropertyAnimated));
    KFCurve* lCurve = lNode->GetDefaultTakeNode()->GetKFCurve("Transform", "T", "Y");
    ASSERT_NE(lCurve, nullptr);
    EXPECT_EQ(lCurve->GetValue(), 2.0f);
    EXPECT_EQ(lNode->FindProperty("Visibility").GetDouble(), 0.25);
    bool lCast = false;
    EXPECT_TRUE(lNode->GetLight()->FindProperty("CastShadows").Get(&lCast, eFbxBool));
    EXPECT_TRUE(lCast);

    const KFbxProperty lNumber = lNode->FindProperty("MyNumber");
    EXPECT_EQ(lNumber.GetDouble(), 2.5);
    EXPECT_TRUE(lNumber.GetFlag(eFbxPropertyUser));
    EXPECT_TRUE(lNumber.GetFlag(eFbxPropertyAnimatable));
    EXPECT_EQ(lNumber.GetMinLimit(), -1.0);
    EXPECT_EQ(lNumber.GetMaxLimit(), 5.0);
    const KFbxProperty lFlag = lNode->FindProperty("MyFlag");
    bool lFlagValue = false;
    EXPECT_TRUE(lFlag.Get(&lFlagValue, eFbxBool));
    EXPECT_TRUE(lFlagValue);
    EXPECT_FALSE(lFlag.GetFlag(eFbxPropertyAnimatable));
    const KFbxProperty lEnum = lNode->FindProperty("MyEnum");
    int lEnumValue = -1;
    EXPECT_TRUE(lEnum.Get(&lEnumValue, eFbxEnum));
    EXPECT_EQ(lEnumValue, 1);
    ASSERT_EQ(lEnum.GetEnumCount(), 3);
    EXPECT_STREQ(lEnum.GetEnumValue(2), "c");
    EXPECT_EQ(lNode->FindProperty("MyText").GetString(), KString("hello"));
  }
}

// Binary entries read where they lie up to one that only the general way
// reads as the field reads define (a value of another letter, no value, a
// zero byte in the name or the flags text): that entry and the ones after
// it read as the general way reads them, the ones before it keep their
// values.
TEST_F(Fbx6Passes, BinaryEntriesReadInPlaceHandTheRestOnAtAnEntryOfAnotherShape) {
  const struct {
    const char* mWhat;
    TField mEntry;
    const char* mProperty;
    double mValue;  // the property's first number after the read
    bool mAnimated;
  } lCases[] = {
      {"a bool given as a double", Field("Property", {S("Show"), S("bool"), S(""), D(0)}), "Show",
       0.0, false},
      {"a bool with no value", Field("Property", {S("Show"), S("bool"), S("")}), "Show", 0.0, false},
      {"a double given as an int",
       Field("Property", {S("Visibility"), S("Visibility"), S("A"), I(1)}), "Visibility", 0.0,
       false},
      {"a zero byte in the name",
       Field("Property", {S(std::string("Visibility\0x", 12)), S("Visibility"), S("A"), D(0.5)}),
       "Visibility", 0.5, false},
      {"a zero byte in the flags",
       Field("Property",
             {S("Lcl Translation"), S("Lcl Translation"), S(std::string("A\0+", 3)), D(1), D(2),
              D(3)}),
       "Lcl Translation", 1.0, false},
      {"flags read in place",
       Field("Property",
             {S("Lcl Translation"), S("Lcl Translation"), S("A+"), D(1), D(2), D(3)}),
       "Lcl Translation", 1.0, true}};
  for (const auto& lCase : lCases) {
    SCOPED_TRACE(lCase.mWhat);
    const std::vector<TField> lEntries = {
        Field("Property", {S("Lcl Rotation"), S("Lcl Rotation"), S("A"), D(5), D(6), D(7)}),
        lCase.mEntry,
        Field("Property", {S("Lcl Scaling"), S("Lcl Scaling"), S("A"), D(2), D(3), D(4)})};
    KFbxNode* lNode = ReadBox(lEntries);
    ASSERT_NE(lNode, nullptr);
    EXPECT_EQ(lNode->GetLclRotation(), fbxDouble3(5, 6, 7));
    EXPECT_EQ(lNode->GetLclScaling(), fbxDouble3(2, 3, 4));
    const KFbxProperty lProperty = lNode->FindProperty(lCase.mProperty);
    double lValues[3] = {};
    const int32_t lType = lProperty.GetPropertyDataType().GetType();
    if (lType == eFbxDouble3) {
      ASSERT_TRUE(lProperty.Get(lValues, eFbxDouble3));
    } else if (lType == eFbxBool) {
      bool lFlag = true;
      ASSERT_TRUE(lProperty.Get(&lFlag, eFbxBool));
      lValues[0] = lFlag ? 1.0 : 0.0;
    } else {
      ASSERT_TRUE(lProperty.Get(lValues, eFbxDouble));
    }
    EXPECT_EQ(lValues[0], lCase.mValue);
    EXPECT_EQ(lProperty.GetFlag(eFbxPropertyAnimated), lCase.mAnimated);
  }
}

// A long block of entries read where they lie (more than a reader reads
// ahead before it goes on through the block's level), each name given many
// times: every entry is read in order, the last value of a name stays.
TEST_F(Fbx6Passes, ALongBinaryBlockReadsEveryEntryInOrder) {
  for (int lCount : {47, 48, 49, 150}) {
    SCOPED_TRACE(lCount);
    std::vector<TField> lEntries;
    for (int k = 0; k < lCount; ++k) {
      lEntries.push_back(Field("Property", {S("Visibility"), S("Visibility"), S("A"), D(k)}));
      lEntries.push_back(
          Field("Property", {S("Lcl Rotation"), S("Lcl Rotation"), S("A"), D(k), D(1), D(2)}));
    }
    KFbxNode* lNode = ReadBox(lEntries);
    ASSERT_NE(lNode, nullptr);
    EXPECT_EQ(lNode->FindProperty("Visibility").GetDouble(), lCount - 1.0);
    EXPECT_EQ(lNode->GetLclRotation(), fbxDouble3(lCount - 1.0, 1, 2));
  }
}

TEST_F(Fbx6Passes, ALightKeepsEveryValueAndTheSecondPassWritesTheSameFile) {
  KFbxLight* lLight = KFbxLight::Create(mManager, "");
  KFbxNode* lNode = AddNode("lamp", lLight);
  SetEveryLightValue(*lLight);
  // The switcher's default camera index, which its property's own value
  // ("Camera Index", 100) is not to replace.
  mScene->GetCameraSwitcherNode()->GetCameraSwitcher()->SetDefaultCameraIndex(3);
  const std::vector<std::string> lLightValues = PropertyLines(*lLight);
  const std::vector<std::string> lNodeValues = PropertyLines(*lNode);
  for (int lFormat : {kBinary, kAscii}) {
    SCOPED_TRACE(lFormat == kBinary ? "binary" : "ascii");
    TwoPasses(lFormat, [&](KFbxScene& pRead) {
      KFbxNode* lReadNode = Find(pRead, "lamp");
      ASSERT_NE(lReadNode, nullptr);
      ASSERT_NE(lReadNode->GetLight(), nullptr);
      EXPECT_EQ(PropertyLines(*lReadNode->GetLight()), lLightValues);
      EXPECT_EQ(PropertyLines(*lReadNode), lNodeValues);
      EXPECT_EQ(pRead.GetCameraSwitcherNode()->GetCameraSwitcher()->GetDefaultCameraIndex(), 3);
    });
  }
  EXPECT_EQ(mWarnings->Texts(), std::vector<std::string>());
}

// A node property added under the name of its light's built-in one (as an
// earlier read could leave it) and a light property added under a node
// property's name: each file holds one entry per name, the one a read sets,
// and the left-out one is named in a warning.
TEST_F(Fbx6Passes, OnePropertyPerNameIsWrittenAndTheOtherIsNamed) {
  KFbxLight* lLight = KFbxLight::Create(mManager, "");
  KFbxNode* lNode = AddNode("lamp", lLight);
  lLight->SetCastShadows(true);
  KFbxProperty lExtra = KFbxProperty::CreateOrReuse(lNode, "CastShadows", DTBool, "", false);
  const bool lFalse = false;
  lExtra.Set(&lFalse, eFbxBool);
  KFbxProperty lShadow = KFbxProperty::CreateOrReuse(lLight, "Visibility", DTNumber, "", false);
  const double lHalf = 0.5;
  lShadow.Set(&lHalf, eFbxDouble);
  for (int lFormat : {kBinary, kAscii}) {
    SCOPED_TRACE(lFormat == kBinary ? "binary" : "ascii");
    ASSERT_TRUE(Export("once.fbx", lFormat));
    const std::vector<TField> lMain = ReadSection("once.fbx");
    const TField* lModel = nullptr;
    for (const TField* lField : All(One(lMain, "Objects")->mBlock, "Model")) {
      if (ValueOf(lField) == "Model::lamp") lModel = lField;
    }
    ASSERT_NE(lModel, nullptr);
    std::vector<std::string> lNames;
    for (const TField* lEntry : All(One(lModel->mBlock, "Properties60")->mBlock, "Property")) {
      lNames.push_back(ValueOf(lEntry));
    }
    for (const char* lName : {"CastShadows", "Visibility"}) {
      EXPECT_EQ(std::count(lNames.begin(), lNames.end(), lName), 1) << lName;
    }
    ASSERT_TRUE(Read("once.fbx", *mPassRead));
    KFbxNode* lReadNode = Find(*mPassRead, "lamp");
    ASSERT_NE(lReadNode, nullptr);
    bool lCast = false;
    lReadNode->GetLight()->FindProperty("CastShadows").Get(&lCast, eFbxBool);
    EXPECT_TRUE(lCast);
    EXPECT_EQ(lReadNode->GetVisibility(), lNode->GetVisibility());
  }
  const std::vector<std::string> lWarnings = mWarnings->Texts();
  ASSERT_EQ(lWarnings.size(), 4u);
  EXPECT_EQ(lWarnings[0],
            "Warning: property \"CastShadows\" of \"lamp\" is not written: its Light has a "
            "property of that name, and a property list holds one value per name");
  EXPECT_EQ(lWarnings[1],
            "Warning: property \"Visibility\" of the Light of \"lamp\" is not written: the "
            "node has a property of that name, and a property list holds one value per name");
}

// Texts an ASCII file holds as character references (a quote, a line end,
// an "&" before "#"): property names and text values, and a UV set's name,
// come back as they were from both forms, and through a binary file
// converted to ASCII and back.
TEST_F(Fbx6Passes, QuotesAndLineEndsInNamesAndTextsComeBack) {
  const char* const kTexts[] = {"q\"uote", "two\nlines", "cr\rlf", "&#34;", "cur\"UV\nSet"};
  KFbxMesh* lMesh = KFbxMesh::Create(mManager, "");
  lMesh->InitControlPoints(3);
  for (int i = 0; i < 3; ++i) lMesh->GetControlPoints()[i] = KgeTVector(i, 1.0, 0.0, 1.0);
  lMesh->BeginPolygon();
  for (int i = 0; i < 3; ++i) lMesh->AddPolygon(i);
  if (lMesh->GetLayerCount() == 0) lMesh->CreateLayer();
  KFbxLayerElementUV* lSet = mManager->CreateLayerElementUV("cur\"UV\nSet");
  lSet->SetMappingMode(KFbxLayerElement::eBY_CONTROL_POINT);
  lSet->SetReferenceMode(KFbxLayerElement::eDIRECT);
  for (int i = 0; i < 3; ++i) lSet->GetDirectArray().Add(KgeVector2(i * 0.5, 1.0));
  lMesh->GetLayer(0)->SetUVs(lSet);
  KFbxNode* lNode = AddNode("tri", lMesh);
  for (const char* lText : kTexts) {
    KFbxProperty lProperty = KFbxProperty::CreateOrReuse(lNode, lText, DTString, "", false);
    ASSERT_STREQ(lProperty.GetName(), lText);
    lProperty.ModifyFlag(2, true);
    const KString lValue(lText);
    lProperty.Set(&lValue, eFbxString);
  }
  auto lCheck = [&](KFbxScene& pRead) {
    KFbxNode* lRead = Find(pRead, "tri");
    ASSERT_NE(lRead, nullptr);
    for (const char* lText : kTexts) {
      const KFbxProperty lProperty = lRead->FindProperty(lText);
      ASSERT_TRUE(lProperty.IsValid()) << lText;
      EXPECT_STREQ(lProperty.GetString().Buffer(), lText);
    }
    ASSERT_NE(lRead->GetMesh(), nullptr);
    ASSERT_NE(lRead->GetMesh()->GetLayer(0), nullptr);
    ASSERT_NE(lRead->GetMesh()->GetLayer(0)->GetUVs(), nullptr);
    EXPECT_STREQ(lRead->GetMesh()->GetLayer(0)->GetUVs()->GetName(), "cur\"UV\nSet");
  };
  for (int lFormat : {kBinary, kAscii}) {
    SCOPED_TRACE(lFormat == kBinary ? "binary" : "ascii");
    TwoPasses(lFormat, lCheck);
  }
  // Binary, then ASCII, then binary again.
  ASSERT_TRUE(Read("first" + std::to_string(kBinary) + ".fbx", *mPassRead));
  for (const char* lStep : {"text.fbx", "back.fbx"}) {
    SCOPED_TRACE(lStep);
    std::swap(mScene, mPassRead);
    const bool lWritten = Export(lStep, lStep[0] == 't' ? kAscii : kBinary);
    std::swap(mScene, mPassRead);
    ASSERT_TRUE(lWritten);
    ASSERT_TRUE(Read(lStep, *mPassRead));
    lCheck(*mPassRead);
  }
  EXPECT_EQ(mWarnings->Texts(), std::vector<std::string>());
}

// The deformer and cluster names of the issue's scene: an unnamed skin and
// cluster named for the file, and names that already carry a suffix.
class Fbx6Names : public Fbx6Passes {
 protected:
  // "Cube" with a mesh of three points and a skin named pSkin whose
  // clusters are pClusters: name and the name of the skeleton node (made
  // when the scene has none) it links to.
  using Clusters = std::vector<std::pair<const char*, const char*>>;
  KFbxSkin* AddSkinnedCube(const char* pSkin, const Clusters& pClusters) {
    KFbxMesh* lMesh = AddTriangle(mScene->GetRootNode(), "Cube", 1.0)->GetMesh();
    KFbxSkin* lSkin = KFbxSkin::Create(mManager, pSkin);
    lMesh->AddDeformer(lSkin);
    mScene->ConnectSrcObject(lSkin);
    int lPoint = 0;
    for (const auto& lCluster : pClusters) {
      KFbxNode* lJoint = Find(*mScene, lCluster.second);
      if (!lJoint) lJoint = AddNode(lCluster.second, KFbxSkeleton::Create(mManager, ""));
      KFbxCluster* lMade = KFbxCluster::Create(mManager, lCluster.first);
      lMade->SetLink(lJoint);
      lMade->AddControlPointIndex(lPoint++ % 3, 1.0);
      lSkin->ConnectSrcObject(lMade);
      mScene->ConnectSrcObject(lMade);
    }
    return lSkin;
  }

  // A node named pName below pParent with a mesh of one triangle at height
  // pHeight.
  KFbxNode* AddTriangle(KFbxNode* pParent, const char* pName, double pHeight) {
    KFbxMesh* lMesh = KFbxMesh::Create(mManager, "");
    lMesh->InitControlPoints(3);
    for (int i = 0; i < 3; ++i) lMesh->GetControlPoints()[i] = KgeTVector(i, pHeight, 0.0, 1.0);
    lMesh->BeginPolygon();
    for (int i = 0; i < 3; ++i) lMesh->AddPolygon(i);
    KFbxNode* lNode = KFbxNode::Create(mManager, pName);
    lNode->SetNodeAttribute(lMesh);
    pParent->AddChild(lNode);
    return lNode;
  }

  // The deformer names of pScene: its skins and vertex-cache deformers,
  // then its clusters, in the scene's order.
  static std::vector<std::string> DeformerNames(KFbxScene& pScene) {
    std::vector<std::string> lNames;
    for (const KFbxClassId& lClass : {KFbxDeformer::ClassId, KFbxSubDeformer::ClassId}) {
      for (int i = 0; i < pScene.GetSrcObjectCount(lClass); ++i) {
        lNames.push_back(static_cast<KFbxObject*>(pScene.GetSrcObject(lClass, i))->GetName());
      }
    }
    return lNames;
  }
};

TEST_F(Fbx6Names, DeformersAndClustersKeepTheirNamesThroughEveryPass) {
  AddSkinnedCube("", {{"", "joint1"}, {"joint1_2", "joint2"}});
  KFbxVertexCacheDeformer* lCache = KFbxVertexCacheDeformer::Create(mManager, "Skin Cube_0");
  Find(*mScene, "Cube")->GetMesh()->AddDeformer(lCache);
  mScene->ConnectSrcObject(lCache);
  const std::vector<std::string> lWritten = {"Skin Cube", "Skin Cube_0", "Cluster joint1",
                                             "joint1_2"};
  for (int lFormat : {kBinary, kAscii}) {
    SCOPED_TRACE(lFormat == kBinary ? "binary" : "ascii");
    TwoPasses(lFormat, [&](KFbxScene& pRead) { EXPECT_EQ(DeformerNames(pRead), lWritten); });
    // The written scene keeps its own names, unnamed ones too.
    EXPECT_EQ(DeformerNames(*mScene),
              (std::vector<std::string>{"", "Skin Cube_0", "", "joint1_2"}));
  }
}

TEST_F(Fbx6Names, NamesThatClashAreMadeUniqueOnceAndThenKept) {
  // Two clusters named "c" and one "c_1"; a skin named like the name an
  // unnamed one would be given.
  KFbxSkin* lNamed = AddSkinnedCube("Skin Cube", {{"c", "a"}, {"c", "b"}, {"c_1", "d"}});
  KFbxSkin* lUnnamed = KFbxSkin::Create(mManager, "");
  Find(*mScene, "Cube")->GetMesh()->AddDeformer(lUnnamed);
  mScene->ConnectSrcObject(lUnnamed);
  ASSERT_NE(lNamed, nullptr);
  const std::vector<std::string> lUnique = {"Skin Cube", "Skin Cube_1", "c", "c_2", "c_1"};
  for (int lFormat : {kBinary, kAscii}) {
    SCOPED_TRACE(lFormat == kBinary ? "binary" : "ascii");
    TwoPasses(lFormat, [&](KFbxScene& pRead) { EXPECT_EQ(DeformerNames(pRead), lUnique); });
  }
}

// Two nodes of one name, one below the other, each with a mesh, and a node
// named like the name the file gives the root node: the file names them
// apart (the caller's scene keeps its names), so that every one comes back
// in its place, and a second pass keeps the names the first gave.
TEST_F(Fbx6Names, NodesOfOneNameComeBackApart) {
  KFbxNode* lOuter = AddTriangle(mScene->GetRootNode(), "Box", 1.0);
  KFbxNode* lInner = AddTriangle(lOuter, "Box", 2.0);
  KFbxNode* lScene = AddTriangle(mScene->GetRootNode(), "Scene", 3.0);
  for (int lFormat : {kBinary, kAscii}) {
    SCOPED_TRACE(lFormat == kBinary ? "binary" : "ascii");
    TwoPasses(lFormat, [&](KFbxScene& pRead) {
      KFbxNode* lRoot = pRead.GetRootNode();
      ASSERT_EQ(lRoot->GetChildCount(), 2);
      KFbxNode* lReadOuter = lRoot->GetChild(0);
      KFbxNode* lReadScene = lRoot->GetChild(1);
      EXPECT_STREQ(lReadOuter->GetName(), "Box");
      ASSERT_EQ(lReadOuter->GetChildCount(), 1);
      KFbxNode* lReadInner = lReadOuter->GetChild(0);
      EXPECT_EQ(std::string(lReadInner->GetName()).rfind("Box_", 0), 0u) << lReadInner->GetName();
      EXPECT_EQ(std::string(lReadScene->GetName()).rfind("Scene_", 0), 0u) << lReadScene->GetName();
      // Each mesh comes back under its own node.
      const std::pair<KFbxNode*, double> lMeshes[] = {
          {lReadOuter, 1.0}, {lReadInner, 2.0}, {lReadScene, 3.0}};
      for (const auto& lPair : lMeshes) {
        EXPECT_EQ(lPair.first->GetChildCount(), lPair.first == lReadOuter ? 1 : 0);
        ASSERT_NE(lPair.first->GetMesh(), nullptr);
        ASSERT_EQ(lPair.first->GetMesh()->GetControlPointsCount(), 3);
        EXPECT_EQ(lPair.first->GetMesh()->GetControlPoints()[2][1], lPair.second);
      }
    });
    EXPECT_STREQ(lOuter->GetName(), "Box");
    EXPECT_STREQ(lInner->GetName(), "Box");
    EXPECT_STREQ(lScene->GetName(), "Scene");
  }
}

}  // namespace
}  // namespace testing_fbx
}  // namespace zevude_2006_11_1
