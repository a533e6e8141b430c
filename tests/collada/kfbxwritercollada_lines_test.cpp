// The Collada writer's lines: one for each kind of loss, and none where the
// document holds everything (a plain group node, a normalised skin).
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "collada_writer_test_util.h"
#include "core/model/kfbxtypehandle.h"
#include "geometry/deformers/kfbxcluster.h"
#include "geometry/deformers/kfbxskin.h"
#include "scene/attributes/kfbxcamera.h"
#include "scene/attributes/kfbxnull.h"
#include "scene/attributes/kfbxskeleton.h"

namespace zevude_2006_11_1 {
namespace test {
namespace {

class ColladaWriterLinesTest : public ColladaWriterTest {
 protected:
  // The reports of the last Export alone.
  std::vector<std::string> ExportLines(const WriterOptions& pOptions = WriterOptions()) {
    const size_t lBefore = mReports->Texts().size();
    const std::string lText = Export(pOptions);
    EXPECT_FALSE(lText.empty());
    std::vector<std::string> lTexts = mReports->Texts();
    return std::vector<std::string>(lTexts.begin() + static_cast<long>(lBefore), lTexts.end());
  }
  static bool Has(const std::vector<std::string>& pLines, const std::string& pPart) {
    return std::any_of(pLines.begin(), pLines.end(),
                       [&](const std::string& pLine) { return pLine.find(pPart) != std::string::npos; });
  }
};

// Every built-in property of a camera, changed alone: the write names it
// exactly when a read of the document does not give it back.
TEST_F(ColladaWriterLinesTest, ACameraPropertyIsNamedExactlyWhenTheDocumentLosesIt) {
  KFbxCamera* lProbe = KFbxCamera::Create(mManager, "");
  std::vector<std::string> lNames;
  for (int i = 0; i < lProbe->GetPropertyCount(); ++i) {
    if (lProbe->GetProperty(i).IsStatic()) lNames.push_back(lProbe->GetProperty(i).GetName());
  }
  int lNamed = 0;
  int lHeld = 0;
  for (const std::string& lName : lNames) {
    SCOPED_TRACE(lName);
    mScene = KFbxScene::Create(mManager, "");
    KFbxCamera* lCamera = KFbxCamera::Create(mManager, "");
    KFbxNode* lNode = AddNode("Shot cam");
    lNode->SetNodeAttribute(lCamera);
    KFbxProperty lProperty = lCamera->FindProperty(lName.c_str());
    // A value beside the default one, within each value's range.
    switch (lProperty.GetPropertyDataType().GetType()) {
      case eFbxBool: {
        bool lValue = false;
        lProperty.Get(&lValue, eFbxBool);
        lValue = !lValue;
        lProperty.Set(&lValue, eFbxBool);
        break;
      }
      case eFbxInt:
      case eFbxEnum: {
        int32_t lValue = 0;
        const EFbxType lType = static_cast<EFbxType>(lProperty.GetPropertyDataType().GetType());
        lProperty.Get(&lValue, lType);
        lValue = lValue == 1 ? 2 : 1;
        lProperty.Set(&lValue, lType);
        break;
      }
      case eFbxDouble: {
        double lValue = lProperty.GetDouble() * 0.75 + 1.5;
        lProperty.Set(&lValue, eFbxDouble);
        break;
      }
      case eFbxDouble3: {
        fbxDouble3 lValue = lProperty.GetDouble3();
        lValue[1] = lValue[1] * 0.5 + 0.25;
        lProperty.Set(&lValue, eFbxDouble3);
        break;
      }
      default:
        ADD_FAILURE() << "a value type the test cannot change";
        continue;
    }
    const std::vector<std::string> lLines = ExportLines();
    KFbxScene* lBack = ReadBack();
    KFbxNode* lBackNode = lBack->FindNodeByName("Shot_cam");
    if (!lBackNode) lBackNode = lBack->FindNodeByName("Shot cam");
    ASSERT_NE(lBackNode, nullptr);
    ASSERT_NE(lBackNode->GetCamera(), nullptr);
    KFbxProperty lBackProperty = lBackNode->GetCamera()->FindProperty(lName.c_str());
    const bool lLost = !lProperty.IsEqual(lBackProperty) &&
                       !(lProperty.GetPropertyDataType().GetType() == eFbxDouble &&
                         std::fabs(lProperty.GetDouble() - lBackProperty.GetDouble()) <=
                             1e-9 * std::fabs(lProperty.GetDouble()));
    const std::string lLine =
        "Warning: property \"" + lName + "\" of the Camera of \"Shot cam\" is not written: Collada cannot hold it";
    EXPECT_EQ(std::count(lLines.begin(), lLines.end(), lLine), lLost ? 1 : 0);
    lNamed += lLost;
    lHeld += !lLost;
  }
  // The optics are held; the gate fit, the pixel ratio and most display
  // settings are not.
  EXPECT_GT(lNamed, 40);
  EXPECT_GT(lHeld, 5);
}

// What a plain camera, group and null hold reads back: no line but for the
// focus distance, which a read of the film back's technique sets to 5 (the
// default camera's is 200). A camera with properties of its own (as
// another program's cameras have dozens) and a null of another size name
// what is lost, one line for the added properties, one for each built-in
// one.
TEST_F(ColladaWriterLinesTest, PlainNodesSayNothingAndWhatIsLostIsNamed) {
  AddNode("plain cam")->SetNodeAttribute(KFbxCamera::Create(mManager, ""));
  AddNode("group");
  AddNode("plain null")->SetNodeAttribute(KFbxNull::Create(mManager, ""));
  EXPECT_EQ(ExportLines(), std::vector<std::string>{"Warning: property \"FocusDistance\" of the Camera of "
                                                     "\"plain cam\" is not written: Collada cannot hold it"});

  KFbxCamera* lCamera = KFbxCamera::Create(mManager, "");
  AddNode("Shot cam")->SetNodeAttribute(lCamera);
  const int32_t lFit = KFbxCamera::eHORIZONTAL_FIT;
  lCamera->FindProperty("GateFit").Set(&lFit, eFbxEnum);
  lCamera->SetPixelAspectRatio(2.0);
  lCamera->SetFocusDistance(5.0);
  for (const char* lName : {"Lens Maker", "Shutter Angle"}) {
    KFbxProperty::CreateOrReuse(lCamera, lName, DTNumber, "", false);
  }
  KFbxNull* lNull = KFbxNull::Create(mManager, "");
  lNull->SetSize(250.0);
  AddNode("Locator")->SetNodeAttribute(lNull);
  const std::vector<std::string> lLines = ExportLines();
  const std::string kHeld = " is not written: Collada cannot hold it";
  for (const std::string& lLine : std::vector<std::string>{
           "Warning: property \"GateFit\" of the Camera of \"Shot cam\"" + kHeld,
        "Warning: property \"PixelAspectRatio\" of the Camera of \"Shot cam\"" + kHeld,
        "Warning: 2 properties of the Camera of \"Shot cam\" are not written: Collada cannot hold them\n  "
        "\"Lens Maker\", \"Shutter Angle\"",
        "Warning: property \"Size\" of the Null of \"Locator\"" + kHeld}) {
    EXPECT_EQ(std::count(lLines.begin(), lLines.end(), lLine), 1) << lLine;
  }
  EXPECT_FALSE(Has(lLines, "\"group\""));
  EXPECT_FALSE(Has(lLines, "\"plain null\""));
  EXPECT_FALSE(Has(lLines, "not supported by COLLADA"));
  // The pixel ratio changed the camera's format, which the document loses
  // with it; the focus distance of 5 reads back.
  EXPECT_FALSE(Has(lLines, "\"FocusDistance\" of the Camera of \"Shot cam\""));
}

// A skin's link mode is named only where it changes what the weights do:
// an Additive link always; a Normalize or Total1 one at points whose
// weights do not sum to 1; a skin whose points' weights sum to 1 (or that
// weighs a point not at all) loses nothing.
TEST_F(ColladaWriterLinesTest, ALinkModeIsNamedOnlyWhereTheWeightsLoseIt) {
  struct Case {
    int mode;
    std::vector<double> first;  // weights of points 0 to 2 on the first joint
    std::vector<double> second;  // and on the second
    const char* line;           // "" for none
  };
  const Case kCases[] = {
      {KFbxCluster::eNORMALIZE, {1.0, 0.25, 0.0}, {0.0, 0.75, 0.0}, ""},
      {KFbxCluster::eTOTAL1, {1.0, 0.5, 0.0}, {0.0, 0.5, 0.0}, ""},
      {KFbxCluster::eNORMALIZE, {1.0, 0.5, 2.0}, {0.0, 0.25, 0.0},
       "Warning: link \"Hip\"'s mode Normalize is not written: Collada skins hold no link mode, and the skin of "
       "mesh \"Leg\" is written with its weights as they stand, which do not sum to 1 at 2 points"},
      {KFbxCluster::eTOTAL1, {0.5, 0.0, 0.0}, {0.0, 0.0, 0.0},
       "Warning: link \"Hip\"'s mode Total1 is not written: Collada skins hold no link mode, and the skin of "
       "mesh \"Leg\" is written with its weights as they stand, which do not sum to 1 at 1 point"},
      {KFbxCluster::eADDITIVE, {1.0, 0.5, 0.0}, {0.0, 0.5, 0.0},
       "Warning: link \"Hip\"'s mode Additive is not written: Collada skins hold no link mode, and the skin of "
       "mesh \"Leg\" is written with its weights as they stand"},
  };
  for (const Case& lCase : kCases) {
    SCOPED_TRACE(lCase.line);
    mScene = KFbxScene::Create(mManager, "");
    KFbxMesh* lMesh = AddMesh("Leg");
    KFbxSkin* lSkin = KFbxSkin::Create(mManager, "");
    ASSERT_GE(lMesh->AddDeformer(lSkin), 0);
    for (const char* lJoint : {"Hip", "Knee"}) {
      KFbxNode* lBone = AddNode(lJoint);
      lBone->SetLclTranslation(KgeTVector(0.5, lJoint[0] == 'H' ? 3.0 : 1.5, -0.25, 0));
      lBone->SetNodeAttribute(KFbxSkeleton::Create(mManager, ""));
      KFbxCluster* lCluster = KFbxCluster::Create(mManager, "");
      lCluster->SetLink(lBone);
      lCluster->SetLinkMode(static_cast<KFbxCluster::ELinkMode>(lCase.mode));
      const std::vector<double>& lWeights = lJoint[0] == 'H' ? lCase.first : lCase.second;
      for (int p = 0; p < 3; ++p) {
        if (lWeights[static_cast<size_t>(p)] != 0.0) lCluster->AddControlPointIndex(p, lWeights[static_cast<size_t>(p)]);
      }
      ASSERT_TRUE(lSkin->ConnectSrcObject(lCluster));
    }
    const std::vector<std::string> lLines = ExportLines();
    EXPECT_FALSE(Has(lLines, "eTOTAL1"));
    if (*lCase.line) {
      EXPECT_EQ(lLines, std::vector<std::string>{lCase.line});
    } else {
      EXPECT_FALSE(Has(lLines, "mode")) << lLines.front();
    }
  }
}

}  // namespace
}  // namespace test
}  // namespace zevude_2006_11_1
