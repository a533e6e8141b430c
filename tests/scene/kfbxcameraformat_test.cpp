/*
 * Checks how the resolution and film presets interact with values set by hand. A preset writes its
 * numbers in the form that the current resolution mode expects, and a later manual change that
 * alters a value turns the format into the custom one. The order of calls therefore matters: the
 * tests choose a preset first when they want to see it lost, and set the mode first when they want
 * to see how the preset adapts to it.
 */
#include "attributetesthelpers.h"
#include "scene/attributes/kfbxcamera.h"

using namespace zevude_2006_11_1;

namespace {

typedef test::AttributeTest KFbxCameraFormatTest;

TEST_F(KFbxCameraFormatTest, ResolutionPresetInEachMode) {
  // The picture ratio divided by the ratio of pixel counts: 1.3333333333 / 1.48148 = 0.9, or a
  // hair less because the literal is cut off. This explains the strict bounds of 0.8999 and 0.9
  // further down.
  const double lPixelRatio = 1.3333333333 / (720.0 / 486.0);
  const struct {
    KFbxCamera::ECameraAspectRatioMode mMode;
    double mAspectW;
    double mAspectH;
    KFbxCamera::ECameraAspectRatioMode mResultMode;
  } kCases[] = {
      {KFbxCamera::eWINDOW_SIZE, 720.0, 486.0, KFbxCamera::eFIXED_RESOLUTION},
      {KFbxCamera::eFIXED_RATIO, 720.0 / 486.0 * lPixelRatio, 1.0, KFbxCamera::eFIXED_RATIO},
      {KFbxCamera::eFIXED_WIDTH, 720.0, 486.0 / 720.0, KFbxCamera::eFIXED_WIDTH},
      {KFbxCamera::eFIXED_HEIGHT, 720.0 / 486.0, 486.0, KFbxCamera::eFIXED_HEIGHT},
  };
  for (const auto& lCase : kCases) {
    KFbxCamera* lCamera = KFbxCamera::Create(mManager, "cam");
    // Sets the mode and gives both sizes a value no case expects, so the preset has to overwrite
    // them. In fixed width the height becomes a ratio, 486 / 720 = 0.675; in fixed height the
    // width becomes 720 / 486 = 1.48148. Window size ends up as fixed resolution, since a preset
    // supplies actual pixel counts.
    lCamera->SetAspect(lCase.mMode, 100.0, 100.0);
    lCamera->SetCameraFormat(KFbxCamera::eD1_NTSC);
    EXPECT_EQ(lCamera->GetCameraFormat(), KFbxCamera::eD1_NTSC) << lCase.mMode;
    EXPECT_EQ(lCamera->GetResolutionMode(), lCase.mResultMode) << lCase.mMode;
    EXPECT_DOUBLE_EQ(lCamera->GetAspectW(), lCase.mAspectW) << lCase.mMode;
    EXPECT_DOUBLE_EQ(lCamera->GetAspectH(), lCase.mAspectH) << lCase.mMode;
    EXPECT_DOUBLE_EQ(lCamera->GetPixelAspectRatio(), lPixelRatio) << lCase.mMode;
  }
  KFbxCamera* lCamera = KFbxCamera::Create(mManager, "cam");
  lCamera->SetCameraFormat(KFbxCamera::eD1_NTSC);
  EXPECT_LT(lCamera->GetPixelAspectRatio(), 0.9);
  EXPECT_GT(lCamera->GetPixelAspectRatio(), 0.8999);
  // Formats without a preset only make the format custom.
  for (int lFormat : {9, 11, -1}) {
    // Going back to a real preset on each pass makes the switch to custom visible, and the width
    // of 1920 shows that the sizes are left alone.
    lCamera->SetCameraFormat(KFbxCamera::eHD);
    lCamera->SetCameraFormat(static_cast<KFbxCamera::ECameraFormat>(lFormat));
    EXPECT_EQ(lCamera->GetCameraFormat(), KFbxCamera::eCUSTOM_FORMAT);
    EXPECT_EQ(lCamera->GetAspectW(), 1920.0);
  }
}

TEST_F(KFbxCameraFormatTest, AspectMinimaAndPixelRatio) {
  KFbxCamera* lCamera = KFbxCamera::Create(mManager, "cam");
  lCamera->SetCameraFormat(KFbxCamera::ePAL);
  lCamera->SetAspect(KFbxCamera::eFIXED_RESOLUTION, 0.5, 0.5);
  EXPECT_EQ(lCamera->GetAspectW(), 1.0);
  EXPECT_EQ(lCamera->GetAspectH(), 1.0);
  EXPECT_EQ(lCamera->GetCameraFormat(), KFbxCamera::eCUSTOM_FORMAT);
  EXPECT_EQ(lCamera->GetResolutionMode(), KFbxCamera::eFIXED_RESOLUTION);
  // The lower limit depends on what the number means: 1 for a pixel count, 0.001 for a ratio.
  // Fixed ratio goes further and forces the height to 1, so the 7.0 below is dropped.
  lCamera->SetAspect(KFbxCamera::eFIXED_WIDTH, 640.0, 0.0);
  EXPECT_EQ(lCamera->GetAspectW(), 640.0);
  EXPECT_EQ(lCamera->GetAspectH(), 0.001);
  lCamera->SetAspect(KFbxCamera::eFIXED_RATIO, 0.0, 7.0);
  EXPECT_EQ(lCamera->GetAspectW(), 0.001);
  EXPECT_EQ(lCamera->GetAspectH(), 1.0);
  // An unknown mode is stored as it is, but the sizes passed with it are not: the width stays
  // 0.001 instead of becoming 1.0.
  lCamera->SetAspect(static_cast<KFbxCamera::ECameraAspectRatioMode>(7), 1.0, 1.0);
  EXPECT_EQ(lCamera->GetAspectW(), 0.001);
  EXPECT_EQ(static_cast<int>(lCamera->GetResolutionMode()), 7);

  lCamera->SetCameraFormat(KFbxCamera::eHD);
  // Writing back the stored ratio changes nothing, so the preset survives. A different value makes
  // the format custom and is held between 0.05 and 20.
  lCamera->SetPixelAspectRatio(lCamera->GetPixelAspectRatio());
  EXPECT_EQ(lCamera->GetCameraFormat(), KFbxCamera::eHD);
  lCamera->SetPixelAspectRatio(100.0);
  EXPECT_EQ(lCamera->GetPixelAspectRatio(), 20.0);
  EXPECT_EQ(lCamera->GetCameraFormat(), KFbxCamera::eCUSTOM_FORMAT);
  lCamera->SetPixelAspectRatio(0.0);
  EXPECT_EQ(lCamera->GetPixelAspectRatio(), 0.05);

  // With no pixel size to divide by, the ratio passed in is returned unchanged.
  EXPECT_EQ(KFbxCamera::ComputePixelRatio(0, 0, 1.5), 1.5);
  EXPECT_DOUBLE_EQ(KFbxCamera::ComputePixelRatio(1920, 1080, 1.7777777777),
                   1.7777777777 / (1920.0 / 1080.0));
}

TEST_F(KFbxCameraFormatTest, FilmPresetsAndHandValues) {
  KFbxCamera* lCamera = KFbxCamera::Create(mManager, "cam");
  lCamera->SetApertureFormat(KFbxCamera::e35MM_ANAMORPHIC);
  EXPECT_EQ(lCamera->GetFilmWidth(), 0.864);
  EXPECT_EQ(lCamera->GetFilmHeight(), 0.732);
  EXPECT_EQ(lCamera->GetFilmSqueezeRatio(), 2.0);
  EXPECT_DOUBLE_EQ(lCamera->FindProperty("FilmAspectRatio").GetDouble(), 0.864 / 0.732);

  lCamera->SetFilmWidth(0.864);  // the stored value: the preset stays
  EXPECT_EQ(lCamera->GetFilmFormatIndex(), KFbxCamera::e35MM_ANAMORPHIC);
  // The width is raised to its minimum of 0.0001, and the aspect ratio is computed from that
  // clamped value, not from the 0.0 passed in.
  lCamera->SetFilmWidth(0.0);
  EXPECT_EQ(lCamera->GetFilmWidth(), 0.0001);
  EXPECT_EQ(lCamera->GetFilmFormatIndex(), KFbxCamera::eCUSTOM_APERTURE_FORMAT);
  EXPECT_DOUBLE_EQ(lCamera->FindProperty("FilmAspectRatio").GetDouble(), 0.0001 / 0.732);

  lCamera->SetApertureFormat(KFbxCamera::eSUPER_16MM);
  // A new height alone is enough to leave the preset and refresh the ratio: 0.493 / 0.5 = 0.986.
  lCamera->SetFilmHeight(0.5);
  EXPECT_EQ(lCamera->GetFilmFormatIndex(), KFbxCamera::eCUSTOM_APERTURE_FORMAT);
  EXPECT_DOUBLE_EQ(lCamera->FindProperty("FilmAspectRatio").GetDouble(), 0.493 / 0.5);
  // An index outside the presets leaves the film size as it was, so the width is still the 0.493
  // of the earlier preset.
  lCamera->SetApertureFormat(static_cast<KFbxCamera::ECameraApertureFormat>(12));
  EXPECT_EQ(lCamera->GetFilmFormatIndex(), KFbxCamera::eCUSTOM_APERTURE_FORMAT);
  EXPECT_EQ(lCamera->GetFilmWidth(), 0.493);
}

}  // namespace
