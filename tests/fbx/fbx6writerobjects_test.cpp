// The FBX 6 writer: node attribute fields, take blocks with curves, the
// light settings, scene information, embedded media and the names given
// for the file.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "animation/curvenodes/kfbxtakenode.h"
#include "animation/curves/kfcurve.h"
#include "core/base/ktime.h"
#include "core/model/kfbxclassregistry.h"
#include "fbx/writer6/kfbxwriterfbx6.h"
#include "fbx6writertesthelpers.h"
#include "geometry/deformers/kfbxskin.h"
#include "geometry/mesh/kfbxmesh.h"
#include "io/options/kfbxstreamoptionsfbx.h"
#include "scene/attributes/kfbxcamera.h"
#include "scene/attributes/kfbxcameraswitcher.h"
#include "scene/attributes/kfbxlight.h"
#include "scene/attributes/kfbxmarker.h"
#include "scene/attributes/kfbxnull.h"
#include "scene/attributes/kfbxskeleton.h"
#include "scene/document/kfbxgloballightsettings.h"
#include "scene/document/kfbxsceneinfo.h"
#include "scene/document/kfbxtakeinfo.h"
#include "scene/document/kfbxthumbnail.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/surface/kfbxtexture.h"
#include "scene/surface/kfbxvideo.h"

namespace zevude_2006_11_1 {
namespace testing_fbx {
namespace {

// The model block named pName in the "Objects" section of pMain.
const TField* ModelBlock(const std::vector<TField>& pMain, const std::string& pName) {
  // Names carry their class prefix, as in "Model::cam". The pointer returned leads into pMain, so
  // the tree must outlive it and must not be reassigned while the pointer is in use.
  const TField* lObjects = One(pMain, "Objects");
  if (!lObjects) return nullptr;
  for (const TField* lModel : All(lObjects->mBlock, "Model")) {
    if (ValueOf(lModel) == pName) return lModel;
  }
  return nullptr;
}

// The names of the fields after "Culling" in the model block of pName in
// the ASCII file text pText, in file order.
std::vector<std::string> AttributeFields(const std::string& pText, const std::string& pName) {
  // Works on the text because field order matters here, and a lookup by name does not show it. The
  // fields up to "Culling" are cut off, which leaves those that depend on the attribute.
  const std::vector<std::string> lAll = AsciiBlockOrder(pText, "Model: \"" + pName + "\"");
  const auto lCulling = std::find(lAll.begin(), lAll.end(), "Culling");
  // Without "Culling" the list is empty. Going on would step past the end iterator.
  if (lCulling == lAll.end()) return {};
  return std::vector<std::string>(lCulling + 1, lAll.end());
}

TEST_F(WriterFbx6Test, NodeAttributesWriteTheirFields) {
  KFbxNode* lRoot = mScene->GetRootNode();
  struct Entry {
    const char* mName;
    KFbxNodeAttribute* mAttribute;
  };
  KFbxCamera* lCamera = KFbxCamera::Create(mManager, "");
  KFbxSkeleton* lLimb = KFbxSkeleton::Create(mManager, "");
  lLimb->SetSkeletonType(KFbxSkeleton::eLIMB);
  KFbxSkeleton* lRootBone = KFbxSkeleton::Create(mManager, "");
  lRootBone->SetSkeletonType(KFbxSkeleton::eROOT);
  // One node per kind of attribute. "bare" gets none, to be compared with "null", and "cam" stands
  // first because the shading mode below is set through GetChild(0).
  const Entry lEntries[] = {
      {"cam", lCamera},    {"lamp", KFbxLight::Create(mManager, "")},  {"limb", lLimb},
      {"bone", lRootBone}, {"mark", KFbxMarker::Create(mManager, "")}, {"bare", nullptr},
      {"null", KFbxNull::Create(mManager, "")}};
  for (const Entry& lEntry : lEntries) {
    KFbxNode* lNode = KFbxNode::Create(mManager, lEntry.mName);
    if (lEntry.mAttribute) lNode->SetNodeAttribute(lEntry.mAttribute);
    lRoot->AddChild(lNode);
  }
  // The vector components differ, so the position checked in each field tells which one was
  // written: the third value of "Up" is 1 and the second of "LookAt" is 2.
  lCamera->SetUpVector(KgeTVector(0, 0, 1, 0));
  lCamera->SetInterestPosition(KgeTVector(1, 2, 3, 0));
  lCamera->SetOrthoZoom(2.5);
  lRoot->GetChild(0)->SetShadingMode(2);
  KFbxCameraSwitcher* lSwitcher =
      static_cast<KFbxCameraSwitcher*>(mScene->GetCameraSwitcherNode()->GetNodeAttribute());
  ASSERT_NE(lSwitcher, nullptr);
  // Two names are added, and the "CameraIndexName" field must then hold exactly two values, in the
  // same order.
  lSwitcher->AddCameraName("Model::cam");
  lSwitcher->AddCameraName("other");

  ASSERT_TRUE(Export("attributes.fbx", kAscii));
  // The file is taken in twice: as a field tree to check values, and as plain text to check the
  // order of fields.
  const std::vector<TField> lMain = ReadSection("attributes.fbx");
  const std::string lText = BytesText(ReadFileBytes(PathOf("attributes.fbx")));
  const TField* lCam = ModelBlock(lMain, "Model::cam");
  ASSERT_NE(lCam, nullptr);
  EXPECT_EQ(
      AttributeFields(lText, "Model::cam"),
      (std::vector<std::string>{"TypeFlags", "GeometryVersion", "Position", "Up", "LookAt",
                                "ShowInfoOnMoving", "ShowAudio", "AudioColor", "CameraOrthoZoom"}));
  EXPECT_EQ(ValueOf(One(lCam->mBlock, "TypeFlags")), "Camera");
  EXPECT_EQ(ValueOf(One(lCam->mBlock, "Up"), 2), "1");
  EXPECT_EQ(ValueOf(One(lCam->mBlock, "LookAt"), 1), "2");
  EXPECT_EQ(ValueOf(One(lCam->mBlock, "CameraOrthoZoom")), "2.5");
  // The shading mode 2 set on the node above appears in the file as the letter "F".
  EXPECT_EQ(ValueOf(One(lCam->mBlock, "Shading")), "F");

  const TField* lLamp = ModelBlock(lMain, "Model::lamp");
  ASSERT_NE(lLamp, nullptr);
  // A light adds just these two fields to its model block; one more or one less fails the check.
  EXPECT_EQ(AttributeFields(lText, "Model::lamp"),
            (std::vector<std::string>{"TypeFlags", "GeometryVersion"}));
  EXPECT_EQ(ValueOf(One(lLamp->mBlock, "TypeFlags")), "Light");

  const TField* lLimbBlock = ModelBlock(lMain, "Model::limb");
  ASSERT_NE(lLimbBlock, nullptr);
  // The kind of skeleton shows in two places: a limb is named by the second value of the model
  // block, while a root bone is told by the third value of its "TypeFlags".
  EXPECT_EQ(ValueOf(lLimbBlock, 1), "Limb");
  EXPECT_EQ(ValueOf(One(lLimbBlock->mBlock, "TypeFlags")), "Skeleton");
  const TField* lBone = ModelBlock(lMain, "Model::bone");
  ASSERT_NE(lBone, nullptr);
  const TField* lBoneFlags = One(lBone->mBlock, "TypeFlags");
  ASSERT_NE(lBoneFlags, nullptr);
  ASSERT_EQ(lBoneFlags->mValues.size(), 3u);
  EXPECT_EQ(ValueOf(lBoneFlags, 2), "Root");

  const TField* lMark = ModelBlock(lMain, "Model::mark");
  ASSERT_NE(lMark, nullptr);
  EXPECT_EQ(AttributeFields(lText, "Model::mark"), (std::vector<std::string>{"TypeFlags"}));
  EXPECT_EQ(ValueOf(One(lMark->mBlock, "TypeFlags")), "Marker");
  const TField* lBare = ModelBlock(lMain, "Model::bare");
  ASSERT_NE(lBare, nullptr);
  EXPECT_EQ(ValueOf(One(lBare->mBlock, "TypeFlags")), "Null");
  // A node without attribute is written as a null is, with the null's
  // properties: a reader gives it back with a null. (The node's own
  // "DefaultAttributeIndex" tells it has no attribute.)
  const TField* lNull = ModelBlock(lMain, "Model::null");
  ASSERT_NE(lNull, nullptr);
  // Flattens each property into one string, every value followed by a comma, so that two models
  // can be compared as lists. A property "Size" of type "double", an empty flag and the value 100
  // becomes "Size,double,,100,".
  const auto lProperties = [](const TField& pModel) {
    std::vector<std::string> lRows;
    const TField* lBlock = One(pModel.mBlock, "Properties60");
    // The conditional yields a temporary copy of the list, which the range for keeps alive until
    // the loop ends. A model without the block gives no rows.
    for (const TField& lProperty : lBlock ? lBlock->mBlock : std::vector<TField>{}) {
      // Left out because it is the one property in which a node without attribute and a node with
      // a null are meant to differ.
      if (ValueOf(&lProperty) == "DefaultAttributeIndex") continue;
      std::string lRow;
      for (size_t v = 0; v < lProperty.mValues.size(); ++v) lRow += ValueOf(&lProperty, v) + ",";
      lRows.push_back(lRow);
    }
    return lRows;
  };
  const std::vector<std::string> lBareProperties = lProperties(*lBare);
  EXPECT_EQ(lBareProperties, lProperties(*lNull));
  // Two empty lists would be equal as well. Finding the "Size" row proves that properties were
  // written at all.
  EXPECT_NE(std::find(lBareProperties.begin(), lBareProperties.end(), "Size,double,,100,"),
            lBareProperties.end());

  const TField* lSwitch = ModelBlock(lMain, "Model::Camera Switcher");
  ASSERT_NE(lSwitch, nullptr);
  // The switcher has a field set of its own, without "TypeFlags".
  EXPECT_EQ(
      AttributeFields(lText, "Model::Camera Switcher"),
      (std::vector<std::string>{"Version", "Name", "CameraId", "CameraName", "CameraIndexName"}));
  EXPECT_EQ(ValueOf(One(lSwitch->mBlock, "Name")), "Model::Camera Switcher");
  EXPECT_EQ(ValueOf(One(lSwitch->mBlock, "CameraName")), "100");
  const TField* lNames = One(lSwitch->mBlock, "CameraIndexName");
  ASSERT_NE(lNames, nullptr);
  ASSERT_EQ(lNames->mValues.size(), 2u);
  EXPECT_EQ(ValueOf(lNames, 0), "Model::cam");

  // Without "MODEL" the switcher is written as a null; a camera is not.
  KFbxStreamOptionsFbxWriter* lOptions = KFbxStreamOptionsFbxWriter::Create(mManager, "");
  // Switches off the one option this second export is about; the scene is the same as before.
  lOptions->SetBoolOption("MODEL", false);
  ASSERT_TRUE(Export("nomodel.fbx", kAscii, lOptions));
  lOptions->Destroy();
  const std::vector<TField> lBare2 = ReadSection("nomodel.fbx");
  const TField* lSwitchNull = ModelBlock(lBare2, "Model::Camera Switcher");
  ASSERT_NE(lSwitchNull, nullptr);
  // The same node now has a single field after "Culling", so nothing of the switcher's own data is
  // left in the block.
  EXPECT_EQ(
      AttributeFields(BytesText(ReadFileBytes(PathOf("nomodel.fbx"))), "Model::Camera Switcher"),
      (std::vector<std::string>{"TypeFlags"}));
  EXPECT_EQ(ValueOf(One(lSwitchNull->mBlock, "TypeFlags")), "Null");
  const TField* lCamStill = ModelBlock(lBare2, "Model::cam");
  ASSERT_NE(lCamStill, nullptr);
  // "CameraOrthoZoom" is a field that only the camera attribute brings, so it shows that the
  // camera was still written as one.
  EXPECT_NE(One(lCamStill->mBlock, "CameraOrthoZoom"), nullptr);
}

TEST_F(WriterFbx6Test, TakesWriteObjectChannelsAndComputedSpans) {
  KFbxNode* lNode = KFbxNode::Create(mManager, "mover");
  mScene->GetRootNode()->AddChild(lNode);
  // Take "walk": keys at 0.5 and 2 seconds; take "run": keys at 3 and 4.
  const struct {
    const char* mTake;
    double mFirst;
    double mLast;
  } lTakes[] = {{"walk", 0.5, 2.0}, {"run", 3.0, 4.0}};
  for (const auto& lTake : lTakes) {
    ASSERT_NE(lNode->AddTakeNode(lTake.mTake), nullptr);
    // The new take must be made current before the curve is fetched, because GetCurrentTakeNode
    // decides which take the keys land in.
    ASSERT_TRUE(lNode->SetCurrentTakeNode(lTake.mTake));
    KFCurve* lCurve = lNode->GetCurrentTakeNode()->GetTransformTranslationX();
    ASSERT_NE(lCurve, nullptr);
    // The keys are appended in rising time, as this fast call adds at the end of the curve.
    lCurve->KeyAppendFast(Seconds(lTake.mFirst), 1.0f);
    lCurve->KeyAppendFast(Seconds(lTake.mLast), 5.0f);
  }
  // Leaves the node on take 0 and notes the scene's take name. Both are compared after each
  // export, since writing several takes must not change what is current.
  ASSERT_TRUE(lNode->SetCurrentTakeNode(0));
  const std::string lCurrentBefore = mScene->GetCurrentTakeName();

  // The same scene is exported twice, so the second pass also shows that the first one left
  // nothing behind.
  for (int lFormat : {kBinary, kAscii}) {
    SCOPED_TRACE(lFormat);
    const std::string lName = "channels" + std::to_string(lFormat) + ".fbx";
    ASSERT_TRUE(Export(lName, lFormat));
    // The scene's and the node's current takes read as before.
    EXPECT_EQ(mScene->GetCurrentTakeName(), lCurrentBefore);
    EXPECT_EQ(lNode->GetCurrentTakeNodeIndex(), 0);
    // No take information exists for "walk", so the spans checked below can only come from the
    // keys, and the export must not leave any such information in the scene.
    EXPECT_EQ(mScene->GetTakeInfo(KString("walk")), nullptr);

    const std::vector<TField> lMain = ReadSection(lName);
    const TField* lSection = One(lMain, "Takes");
    ASSERT_NE(lSection, nullptr);
    const std::vector<const TField*> lWritten = All(lSection->mBlock, "Take");
    // Two takes must be there before the loop below, which indexes the table of spans with the
    // take's position in the file.
    ASSERT_EQ(lWritten.size(), 2u);
    // The second take's computed span also covers the first one's keys.
    const std::pair<double, double> lSpans[] = {{0.5, 2.0}, {0.5, 4.0}};
    for (size_t t = 0; t < lWritten.size(); ++t) {
      const TField* lLocal = One(lWritten[t]->mBlock, "LocalTime");
      ASSERT_NE(lLocal, nullptr);
      // Times are compared as the text of their integer value, so 0.5 seconds is converted by the
      // same Seconds helper that placed the keys. For "run" the expected start is 0.5 and not 3,
      // its own first key.
      EXPECT_EQ(ValueOf(lLocal, 0), TextOf(L(Seconds(lSpans[t].first).Get())));
      EXPECT_EQ(ValueOf(lLocal, 1), TextOf(L(Seconds(lSpans[t].second).Get())));
      // The reference time ends where the local time does, at 2 seconds for "walk" and 4 for
      // "run".
      EXPECT_EQ(ValueOf(One(lWritten[t]->mBlock, "ReferenceTime"), 1),
                TextOf(L(Seconds(lSpans[t].second).Get())));
    }
    // Only the node that has the take gets a block, with its channels.
    const std::vector<const TField*> lModels = All(lWritten[0]->mBlock, "Model");
    // One block only: nodes without this take, such as the scene's own camera nodes, are left out.
    ASSERT_EQ(lModels.size(), 1u);
    const TField* lMover = lModels[0];
    EXPECT_EQ(ValueOf(lMover), "Model::mover");
    EXPECT_EQ(ValueOf(One(lMover->mBlock, "Version")), "1.1");
    std::vector<std::string> lChannels;
    for (const TField* lChannel : All(lMover->mBlock, "Channel"))
      lChannels.push_back(ValueOf(lChannel));
    EXPECT_NE(std::find(lChannels.begin(), lChannels.end(), "Transform"), lChannels.end());

    // The summary lists the takes with the spans the section wrote.
    if (lFormat == kBinary) {
      // Section 1 is the summary, which is read apart from the main section.
      const std::vector<TField> lSummary = ReadSection(lName, 1);
      const TField* lBlock = One(lSummary, "Summary");
      ASSERT_NE(lBlock, nullptr);
      const TField* lSummaryTakes = One(lBlock->mBlock, "Takes");
      ASSERT_NE(lSummaryTakes, nullptr);
      const std::vector<const TField*> lListed = All(lSummaryTakes->mBlock, "Take");
      ASSERT_EQ(lListed.size(), 2u);
      // The end of the second take is 4 seconds here too, the same value as in its "LocalTime" in
      // the main section.
      EXPECT_EQ(ValueOf(One(lListed[1]->mBlock, "LocalTime"), 1), TextOf(L(Seconds(4.0).Get())));
    }
  }
}

TEST_F(WriterFbx6Test, LightSettingsWriteFogAndShadowPlanesOnlyWhenThereAreAny) {
  KFbxGlobalLightSettings& lLight = mScene->GetGlobalLightSettings();
  lLight.SetFogEnable(true);
  // The alpha of 0.1 is chosen to be recognisable: the file must not carry it, as the fourth
  // colour value is checked to be 1 below.
  lLight.SetFogColor(KgeRGBAVector(0.25, 0.5, 0.75, 0.1));
  ASSERT_TRUE(Export("noplanes.fbx", kAscii));
  std::vector<TField> lMain = ReadSection("noplanes.fbx");
  const TField* lVersion5 = One(lMain, "Version5");
  ASSERT_NE(lVersion5, nullptr);
  // The complete list in file order. "ShadowPlanes" is missing from it because no plane has been
  // added yet.
  EXPECT_EQ(AsciiBlockOrder(BytesText(ReadFileBytes(PathOf("noplanes.fbx"))), "Version5: "),
            (std::vector<std::string>{"AmbientRenderSettings", "FogOptions", "Settings",
                                      "RendererSetting"}));
  const TField* lFog = One(lVersion5->mBlock, "FogOptions");
  ASSERT_NE(lFog, nullptr);
  // The field is spelled "FlogEnable" in the file, and the lookup has to use the same spelling.
  EXPECT_EQ(ValueOf(One(lFog->mBlock, "FlogEnable")), "1");
  EXPECT_EQ(ValueOf(One(lFog->mBlock, "FogColor"), 2), "0.75");
  EXPECT_EQ(ValueOf(One(lFog->mBlock, "FogColor"), 3), "1");

  KFbxShadowPlane lPlane;
  lPlane.mOrigin = KgeTVector(1, 2, 3, 0);
  // A disabled plane is written all the same, with its flag as 0, so the plane counts as present.
  lPlane.mEnable = false;
  lLight.AddShadowPlane(lPlane);
  lLight.SetShadowEnable(true);
  lLight.SetShadowIntensity(50.0);
  ASSERT_TRUE(Export("planes.fbx", kAscii));
  lMain = ReadSection("planes.fbx");
  // Assigning lMain destroyed the old tree and with it the block that lVersion5 pointed to, so the
  // lookup is repeated.
  lVersion5 = One(lMain, "Version5");
  ASSERT_NE(lVersion5, nullptr);
  const TField* lPlanes = One(lVersion5->mBlock, "ShadowPlanes");
  ASSERT_NE(lPlanes, nullptr);
  const std::string lText = BytesText(ReadFileBytes(PathOf("planes.fbx")));
  EXPECT_EQ(
      AsciiBlockOrder(lText, "ShadowPlanes: "),
      (std::vector<std::string>{"Version", "Count", "Plane", "UseShadow", "ShadowIntensity"}));
  EXPECT_EQ(ValueOf(One(lPlanes->mBlock, "Version")), "108");
  const TField* lWritten = One(lPlanes->mBlock, "Plane");
  ASSERT_NE(lWritten, nullptr);
  // Values 0 to 2 are the origin, so value 2 is the z of 3 set above. Value 6, the last, is the
  // enable flag, 0 for this plane.
  ASSERT_EQ(lWritten->mValues.size(), 7u);
  EXPECT_EQ(ValueOf(lWritten, 2), "3");
  EXPECT_EQ(ValueOf(lWritten, 4), "1");
  EXPECT_EQ(ValueOf(lWritten, 6), "0");
  EXPECT_EQ(ValueOf(One(lPlanes->mBlock, "ShadowIntensity")), "50");
  // ASCII files also get a comment line as the heading of this section.
  EXPECT_NE(lText.find(";Shadow Planes Section "), std::string::npos);
}

TEST_F(WriterFbx6Test, SceneInformationIsAnObjectARelationAndPartOfTheSummary) {
  // Created without a name. The block in the file is nevertheless called "SceneInfo::GlobalInfo",
  // as checked below.
  KFbxSceneInfo* lInfo = KFbxSceneInfo::Create(mManager, "");
  ASSERT_NE(lInfo, nullptr);
  lInfo->mTitle = "City";
  lInfo->mAuthor = "us";
  KFbxThumbnail* lThumbnail = KFbxThumbnail::Create(mManager, "");
  lThumbnail->SetDataFormat(0);
  lThumbnail->SetSize(64);
  // One marked byte, so that the image data can be checked by position and not only by length.
  lThumbnail->GetThumbnailImage()[5] = 200;
  lInfo->SetSceneThumbnail(lThumbnail);
  mScene->SetSceneInfo(lInfo);
  ASSERT_TRUE(Export("info.fbx", kBinary));
  const std::vector<TField> lMain = ReadSection("info.fbx");
  const TField* lDefinitions = One(lMain, "Definitions");
  ASSERT_NE(lDefinitions, nullptr);
  const auto lRows = DefinitionRows(*lDefinitions);
  // Looks for the pair of type and count: the scene information is counted as one object of its
  // own type.
  EXPECT_NE(std::find(lRows.begin(), lRows.end(),
                      std::make_pair(std::string("SceneInfo"), std::string("1"))),
            lRows.end());
  EXPECT_EQ(ValueOf(One(lDefinitions->mBlock, "Count")), "9");
  const TField* lObjects = One(lMain, "Objects");
  ASSERT_NE(lObjects, nullptr);
  const TField* lBlock = One(lObjects->mBlock, "SceneInfo");
  ASSERT_NE(lBlock, nullptr);
  EXPECT_EQ(ValueOf(lBlock, 0), "SceneInfo::GlobalInfo");
  EXPECT_EQ(ValueOf(lBlock, 1), "UserData");
  for (const char* lField : {"Type", "Version", "Thumbnail", "MetaData"}) {
    EXPECT_NE(One(lBlock->mBlock, lField), nullptr) << lField;
  }
  const TField* lImage = One(One(lBlock->mBlock, "Thumbnail")->mBlock, "ImageData");
  ASSERT_NE(lImage, nullptr);
  // A square of 64 with three bytes per pixel is 64 * 64 * 3 = 12288 values. Value 5 is the byte
  // marked above.
  ASSERT_EQ(lImage->mValues.size(), 12288u);
  EXPECT_EQ(ValueOf(lImage, 5), "200");
  const TField* lMeta = One(lBlock->mBlock, "MetaData");
  // Title and author go into the "MetaData" block inside the object, not into the object itself.
  EXPECT_EQ(ValueOf(One(lMeta->mBlock, "Title")), "City");
  EXPECT_EQ(ValueOf(One(lMeta->mBlock, "Author")), "us");
  const TField* lRelations = One(lMain, "Relations");
  ASSERT_NE(lRelations, nullptr);
  EXPECT_NE(One(lRelations->mBlock, "SceneInfo"), nullptr);
  const std::vector<TField> lSummary = ReadSection("info.fbx", 1);
  const TField* lSummaryBlock = One(lSummary, "Summary");
  ASSERT_NE(lSummaryBlock, nullptr);
  // The summary carries its own copy of the scene information, beside the entries it has in
  // "Objects" and "Relations".
  for (const char* lField :
       {"Version", "Template", "PasswordProtection", "ContentCount", "SceneInfo", "Takes"}) {
    EXPECT_NE(One(lSummaryBlock->mBlock, lField), nullptr) << lField;
  }
}

// Adds what the tests of media need: videos fed to textures, an export with embedding switched on,
// and a count of how often a medium's bytes occur in a file.
class WriterFbx6MediaTest : public WriterFbx6Test {
 protected:
  // A video named pName reading pFile, fed to a texture, both in the scene.
  KFbxVideo* AddVideo(const char* pName, const std::string& pFile) {
    KFbxVideo* lVideo = KFbxVideo::Create(mManager, pName);
    KFbxTexture* lTexture = KFbxTexture::Create(mManager, (std::string(pName) + "tex").c_str());
    lVideo->SetFileName(pFile.c_str());
    // The texture uses the video as its source. Both are also connected to the scene, so that each
    // is exported as an object with a block of its own.
    lTexture->ConnectSrcObject(lVideo);
    mScene->ConnectSrcObject(lVideo);
    mScene->ConnectSrcObject(lTexture);
    return lVideo;
  }
  bool ExportEmbedded(const std::string& pName, int pFormat) {
    KFbxStreamOptionsFbxWriter* lOptions = KFbxStreamOptionsFbxWriter::Create(mManager, "");
    lOptions->SetBoolOption("EMBEDDED", true);
    // The result is kept so that the options can be destroyed whether the export worked or not.
    const bool lResult = Export(pName, pFormat, lOptions);
    lOptions->Destroy();
    return lResult;
  }
  static size_t Occurrences(const std::string& pText, const std::string& pPart) {
    size_t lCount = 0;
    // The search moves on by one character and not by the length of the match, so overlapping
    // matches count too: "aa" is found twice in "aaa".
    for (size_t i = pText.find(pPart); i != std::string::npos; i = pText.find(pPart, i + 1))
      ++lCount;
    return lCount;
  }
};

TEST_F(WriterFbx6MediaTest, OneMediumIsEmbeddedOnceAndTheNamesStay) {
  const std::string lMedium = PathOf("brick.raw");
  // A text that occurs nowhere else in the file, so the number of matches is the number of
  // embedded copies.
  const std::string lBytes = "MEDIUM-BYTES-0123456789-unique";
  WriteFileBytes(lMedium, FileBytes(lBytes.begin(), lBytes.end()));
  KFbxVideo* lFirst = AddVideo("first", lMedium);
  // A second video on the same file: two objects, but only one copy of the bytes is expected.
  AddVideo("second", lMedium);
  ASSERT_TRUE(ExportEmbedded("embedded.fbx", kBinary));
  EXPECT_EQ(Occurrences(BytesText(ReadFileBytes(PathOf("embedded.fbx"))), lBytes), 1u);
  // The scene keeps its names; the file carries the written ones.
  EXPECT_STREQ(lFirst->GetFileName(), lMedium.c_str());
  // The relative name is still empty in the scene although the file holds "brick.raw", so the
  // written names did not stay behind.
  EXPECT_STREQ(lFirst->GetRelativeFileName(), "");
  const std::vector<TField> lMain = ReadSection("embedded.fbx");
  const TField* lObjects = One(lMain, "Objects");
  ASSERT_NE(lObjects, nullptr);
  const std::vector<const TField*> lVideos = All(lObjects->mBlock, "Video");
  ASSERT_EQ(lVideos.size(), 2u);
  for (const char* lField : {"Type", "Properties60", "UseMipMap", "Version", "OriginalFormat",
                             "OriginalFilename", "Filename", "RelativeFilename", "Content"}) {
    EXPECT_NE(One(lVideos[0]->mBlock, lField), nullptr) << lField;
  }
  EXPECT_EQ(ValueOf(One(lVideos[0]->mBlock, "OriginalFormat")), "1");
  EXPECT_EQ(ValueOf(One(lVideos[0]->mBlock, "OriginalFilename")), lMedium);
  // The medium lies in the same folder as the exported file, so its relative name has no folder
  // part.
  EXPECT_EQ(ValueOf(One(lVideos[0]->mBlock, "RelativeFilename")), "brick.raw");
  // The second video names the same file: a "Content" field without value.
  const TField* lSecondContent = One(lVideos[1]->mBlock, "Content");
  ASSERT_NE(lSecondContent, nullptr);
  EXPECT_TRUE(lSecondContent->mValues.empty());
  // The texture blocks carry the names the videos wrote.
  const std::vector<const TField*> lTextures = All(lObjects->mBlock, "Texture");
  ASSERT_EQ(lTextures.size(), 2u);
  EXPECT_EQ(ValueOf(One(lTextures[0]->mBlock, "RelativeFilename")), "brick.raw");

  // ASCII files never embed.
  ASSERT_TRUE(ExportEmbedded("embedded.txt.fbx", kAscii));
  const std::vector<TField> lAscii = ReadSection("embedded.txt.fbx");
  const TField* lAsciiObjects = One(lAscii, "Objects");
  ASSERT_NE(lAsciiObjects, nullptr);
  for (const TField* lVideo : All(lAsciiObjects->mBlock, "Video")) {
    // Embedding is asked for here as well, so the missing fields come from the format and not from
    // the options.
    for (const char* lField : {"Version", "OriginalFormat", "OriginalFilename", "Content"}) {
      EXPECT_EQ(One(lVideo->mBlock, lField), nullptr) << lField;
    }
  }
}

TEST_F(WriterFbx6MediaTest, AMissingMediumIsWarnedAboutAndTheFileFinished) {
  const std::string lPresent = PathOf("present.raw");
  WriteFileBytes(lPresent, FileBytes{1, 2, 3, 4});
  // The missing medium comes first on purpose: the one after it shows that the writer goes on once
  // a file could not be read.
  AddVideo("lost", PathOf("missing.raw"));
  AddVideo("kept", lPresent);
  // This helper also does the export, so "missing.fbx" exists for the checks that follow.
  ExpectMissingMediumWarned("missing.fbx", kBinary, PathOf("missing.raw"));
  // The file is finished: every section and the other medium are there.
  const std::vector<TField> lMain = ReadSection("missing.fbx");
  EXPECT_NE(One(lMain, "Takes"), nullptr);
  const TField* lObjects = One(lMain, "Objects");
  ASSERT_NE(lObjects, nullptr);
  const std::vector<const TField*> lVideos = All(lObjects->mBlock, "Video");
  ASSERT_EQ(lVideos.size(), 2u);
  // The lost video keeps its "Content" field, only without a value, just like a repeated medium.
  // The second video has its bytes.
  EXPECT_TRUE(One(lVideos[0]->mBlock, "Content")->mValues.empty());
  EXPECT_FALSE(One(lVideos[1]->mBlock, "Content")->mValues.empty());
  EXPECT_FALSE(ReadSection("missing.fbx", 1).empty()) << "summary appended";
}

// A texture and a light gobo naming files without video get one for the
// file; the scene keeps no video and the texture's media name.
TEST_F(WriterFbx6MediaTest, FilesWithoutVideoGetOneForTheFileOnly) {
  KFbxTexture* lBark = KFbxTexture::Create(mManager, "bark");
  // The texture names its file directly and has no video as source, which is the case that makes
  // the writer supply one.
  lBark->SetFileName(PathOf("bark.raw").c_str());
  mScene->ConnectSrcObject(lBark);
  KFbxLight* lLight = KFbxLight::Create(mManager, "");
  lLight->SetGoboFileName("gobos/star.raw");
  KFbxNode* lLamp = KFbxNode::Create(mManager, "lamp");
  lLamp->SetNodeAttribute(lLight);
  mScene->GetRootNode()->AddChild(lLamp);
  // Counted before the export and compared at the end, so that a video left connected to the scene
  // would show.
  const int lSources = mScene->GetSrcObjectCount();

  ASSERT_TRUE(Export("novideo.fbx", kAscii));
  const std::vector<TField> lMain = ReadSection("novideo.fbx");
  const TField* lObjects = One(lMain, "Objects");
  ASSERT_NE(lObjects, nullptr);
  std::vector<std::string> lVideos;
  for (const TField* lVideo : All(lObjects->mBlock, "Video")) lVideos.push_back(ValueOf(lVideo));
  // The supplied video is named after the texture in one case, and after the file without its
  // folder in the other: "gobos/star.raw" gives "star.raw".
  EXPECT_EQ(lVideos, (std::vector<std::string>{"Video::bark", "Video::star.raw"}));
  // The texture block refers to its new video by name, although the texture in the scene keeps an
  // empty media name.
  EXPECT_EQ(ValueOf(One(One(lObjects->mBlock, "Texture")->mBlock, "Media")), "Video::bark");

  EXPECT_EQ(mScene->GetVideoCount(), 0);
  // The scene, the texture and the lamp's node are each asked for videos, as these are the places
  // where one could have stayed connected.
  EXPECT_EQ(lBark->GetSrcObjectCount(GetFbxBuiltInClassId(eFbxClassVideo)), 0);
  EXPECT_EQ(lLamp->GetSrcObjectCount(GetFbxBuiltInClassId(eFbxClassVideo)), 0);
  EXPECT_STREQ(lBark->GetMediaName().Buffer(), "");
  EXPECT_STREQ(lLight->GetGoboFileName(), "gobos/star.raw");
  EXPECT_EQ(mScene->GetSrcObjectCount(), lSources);
}

TEST_F(WriterFbx6Test, UnnamedDeformersAreNamedForTheFileOnly) {
  KFbxNode* lNode = KFbxNode::Create(mManager, "body");
  KFbxMesh* lMesh = KFbxMesh::Create(mManager, "");
  KFbxSkin* lSkin = KFbxSkin::Create(mManager, "");
  KFbxSkin* lNamed = KFbxSkin::Create(mManager, "wrap");
  ASSERT_TRUE(lNode && lMesh && lSkin && lNamed);
  lNode->SetNodeAttribute(lMesh);
  mScene->GetRootNode()->AddChild(lNode);
  lMesh->AddDeformer(lSkin);
  lMesh->AddDeformer(lNamed);
  // The skins are connected to the scene besides being deformers of the mesh, so they are objects
  // of the scene too.
  mScene->ConnectSrcObject(lSkin);
  mScene->ConnectSrcObject(lNamed);
  KFbxExporter* lExporter = KFbxExporter::Create(mManager, "");
  // The writer is driven directly and only its first step is run. The names given for the file can
  // then be seen on the objects themselves, without going through an exported file.
  KFbxWriterFbx6 lWriter(*mManager, *lExporter);
  lWriter.PreprocessScene(*mScene);
  // An unnamed skin is called after the node that carries its mesh, "Skin " plus "body". The skin
  // that has a name keeps it, and the unnamed mesh takes the bare node name.
  EXPECT_STREQ(lSkin->GetName(), "Skin body");
  EXPECT_STREQ(lNamed->GetName(), "wrap");
  EXPECT_STREQ(lMesh->GetName(), "body");
  lExporter->Destroy();
}

}  // namespace
}  // namespace testing_fbx
}  // namespace zevude_2006_11_1
