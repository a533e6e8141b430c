// FBX 5 files: the camera fields of a model block.

#include <cmath>
#include <cstring>

#include "core/base/kgecolor.h"
#include "core/base/kgevector.h"
#include "fbx/fields/ifbxobject.h"
#include "fbx/reader5/kfbxreaderfbx.h"
#include "scene/attributes/kfbxcamera.h"

namespace zevude_2006_11_1 {

namespace {

// The camera formats by name, at their codes; "Custom" and unlisted texts
// are 0.
const char* const kCameraFormats[] = {"Custom", "D1 NTSC", "NTSC",    "PAL",     "D1 PAL",      "HD",
                                      "640x480", "320x200", "320x240", "128x128", "Full Screen"};
// The film formats by name, at their codes; an empty text is 4, unlisted
// texts 0.
const char* const kFilmFormats[] = {"Custom",
                                    "16mm Theatrical",
                                    "Super 16mm",
                                    "35mm Academy",
                                    "35mm TV Projection",
                                    "35mm Full Aperture",
                                    "35mm 1.85 Projection",
                                    "35mm Anamorphic",
                                    "70mm Projection",
                                    "VistaVision",
                                    "Dynavision",
                                    "Imax"};

// The index of a text is its code, so the order of a table is part of the format: "PAL" at index 3
// gives 3, and a row put in the middle would shift the codes after it. The match is exact, case
// included, and pName must not be null.
template <size_t N>
int CodeOf(const char* const (&pNames)[N], const char* pName) {
  // Entry 0 is skipped because a failed search returns 0 anyway.
  for (size_t i = 1; i < N; ++i) {
    if (std::strcmp(pNames[i], pName) == 0) return static_cast<int>(i);
  }
  return 0;
}

// Three doubles of pField with the fourth component pW; pDefault when absent.
KgeTVector ReadPoint(KFbx& pFbx, const char* pField, const KgeTVector& pDefault, double pW) {
  KgeTVector lValue = pDefault;
  if (pFbx.FieldReadBegin(pField)) {
    // The reads take successive values of the open field, so they must run in component order.
    for (int i = 0; i < 3; ++i) lValue[i] = pFbx.FieldReadDouble();
    pFbx.FieldReadEnd();
  }
  // Set last, so pW replaces the fourth component of the default as well as that of a value read.
  lValue[3] = pW;
  return lValue;
}

// The color is read as a point of three values; alpha is 1 whether or not the field is there.
KgeRGBAVector ReadRGB(KFbx& pFbx, const char* pField, double pR, double pG, double pB) {
  const KgeTVector lValue = ReadPoint(pFbx, pField, KgeTVector(pR, pG, pB, 1.0), 1.0);
  return KgeRGBAVector(lValue[0], lValue[1], lValue[2], 1.0);
}

// Nonzero counts as true, negative numbers included.
bool Flag(KFbx& pFbx, const char* pField, int pDefault) { return pFbx.FieldReadInt(pField, pDefault) != 0; }

}  // namespace

// Fills pCamera from the open model block and returns true on both exits; missing fields fall back
// to defaults or leave the camera as it was. Outside the FBX 5 layout only the position vectors,
// the info and audio settings and the orthographic zoom are read. The order of the steps counts:
// the film size must be set before the aspect and the lens are derived from it.
bool KFbxReaderFbx::ReadCamera(KFbxCamera& pCamera) {
  KFbx& lFbx = *mFbx;
  const bool lFbx5 = IsFbx5Layout();
  // A block without a version counts as 0 and so takes the oldest branch of each version test
  // below.
  const int lVersion = lFbx.FieldReadInt("Version", 0);
  const KgeTVector kZero(0.0, 0.0, 0.0, 1.0);
  pCamera.SetPosition(ReadPoint(lFbx, "Position", kZero, 1.0));
  pCamera.SetUpVector(ReadPoint(lFbx, "Up", kZero, 1.0));
  pCamera.SetInterestPosition(ReadPoint(lFbx, "LookAt", kZero, 1.0));

  if (lFbx5) {
    pCamera.SetRollValue(lFbx.FieldReadDouble("Roll", 0.0));
    // The model's first "Type" ("Camera") has been read: this is the second.
    pCamera.SetCameraProjectionType(
        static_cast<KFbxCamera::ECameraProjectionType>(lFbx.FieldReadInt("Type", 0)));
    double lHeight = 0.0;
    double lWidth = 0.0;
    // Before version 117 the picture size is read as integers, from 117 on as doubles.
    if (lVersion < 117) {
      lHeight = lFbx.FieldReadInt("AspectH", 0);
      lWidth = lFbx.FieldReadInt("AspectW", 0);
    } else {
      lHeight = lFbx.FieldReadDouble("AspectH", 0.0);
      lWidth = lFbx.FieldReadDouble("AspectW", 0.0);
    }
    const int lAspectType = lFbx.FieldReadInt("AspectType", 0);
    // Width goes in before height, the reverse of the order in which they were read.
    pCamera.SetAspect(static_cast<KFbxCamera::ECameraAspectRatioMode>(lAspectType), lWidth, lHeight);
    pCamera.SetPixelAspectRatio(lFbx.FieldReadDouble("PixelRatio", 1.0));
    pCamera.SetCameraFormat(static_cast<KFbxCamera::ECameraFormat>(
        CodeOf(kCameraFormats, lFbx.FieldReadString("FormatName", ""))));
    pCamera.SetLockMode(Flag(lFbx, "CameraLock", 0));

    pCamera.SetApertureMode(static_cast<KFbxCamera::ECameraApertureMode>(lFbx.FieldReadInt("ApertureMode", 0)));
    // Width comes first, then height. Without the field the camera keeps the film size it already
    // has, and the ratio and lens below work from that.
    if (lFbx.FieldReadBegin("CameraAperture")) {
      pCamera.SetFilmWidth(lFbx.FieldReadDouble());
      pCamera.SetFilmHeight(lFbx.FieldReadDouble());
      lFbx.FieldReadEnd();
    }
    pCamera.SetFilmSqueezeRatio(lFbx.FieldReadDouble("SqueezeRatio", 0.0));
    // The prefix has to go before the lookup, as the table holds bare names.
    const KString lFilm = StripNameSpacePrefix(lFbx.FieldReadString("ApertureFormat", ""));
    pCamera.SetApertureFormat(static_cast<KFbxCamera::ECameraApertureFormat>(
        lFilm.IsEmpty() ? 4 : CodeOf(kFilmFormats, lFilm.Buffer())));
    // A block without a picture size shows its film back's proportions: the
    // camera keeps them as its aspect, unless the block names a format,
    // whose picture size it has taken.
    if ((!(lWidth > 0.0) || !(lHeight > 0.0)) &&
        pCamera.GetCameraFormat() == KFbxCamera::eCUSTOM_FORMAT) {
      // A film back of 0.8 by 0.6 with squeeze 1 gives 0.8 * 1 / 0.6 = 1.333, kept as an aspect of
      // 1.333 to 1; squeeze 2 would give 2.667. The negated comparisons above also let a NaN size
      // count as missing.
      const double lFilmRatio =
          pCamera.GetFilmWidth() * pCamera.GetFilmSqueezeRatio() / pCamera.GetFilmHeight();
      // A film height of 0 makes the ratio infinite or NaN, and a squeeze of 0 makes it 0; in
      // these cases the aspect set earlier stays.
      if (std::isfinite(lFilmRatio) && lFilmRatio > 0.0) {
        pCamera.SetAspect(KFbxCamera::eFIXED_RATIO, lFilmRatio, 1.0);
      }
    }
    pCamera.SetNearPlane(lFbx.FieldReadDouble("NearPlane", 10.0));
    pCamera.SetFarPlane(lFbx.FieldReadDouble("FarPlane", 4000.0));
    // The lens: the field of view and the focal length the block holds
    // (files before version 210 hold a field of view only, with 0 as its
    // default); the one that is absent follows the other on the aperture.
    const bool lFocalLength = lVersion >= 210 && lFbx.FieldReadBegin("FocalLength");
    const double lFocal = lFocalLength ? lFbx.FieldReadDouble() : 35.0;
    if (lFocalLength) lFbx.FieldReadEnd();
    const bool lAperture = lFbx.FieldReadBegin("Aperture");
    const double lAngle = lAperture ? lFbx.FieldReadDouble() : 0.0;
    if (lAperture) lFbx.FieldReadEnd();
    // With both fields present, both values are stored as read, even if they disagree. Version 210
    // with neither takes the other branch: focal length 35 and an angle computed from it. Version
    // 200 with neither stores angle 0 and computes the focal length from the angle the camera then
    // holds.
    if (lAperture || lVersion < 210) {
      pCamera.SetDefaultFieldOfView(lAngle);
      pCamera.SetDefaultFocalLength(
          lFocalLength ? lFocal : pCamera.ComputeFocalLength(pCamera.GetDefaultFieldOfView()));
    } else {
      pCamera.SetDefaultFocalLength(lFocal);
      pCamera.SetDefaultFieldOfView(pCamera.ComputeFieldOfView(lFocal));
    }
    struct Optional {
      const char* mField;
      void (KFbxCamera::*mSet)(double);
    };
    // Each row pairs a field with the setter for its single double, so another such field needs
    // only a row.
    static const Optional kOptional[] = {
        {"FieldOfViewXProperty", &KFbxCamera::SetDefaultFieldOfViewX},
        {"FieldOfViewYProperty", &KFbxCamera::SetDefaultFieldOfViewY},
        {"OpticalCenterXProperty", &KFbxCamera::SetDefaultOpticalCenterX},
        {"OpticalCenterYProperty", &KFbxCamera::SetDefaultOpticalCenterY},
        {"TurnTable", &KFbxCamera::SetTurnTableValue},
    };
    for (const Optional& lOptional : kOptional) {
      // An absent field skips its setter, so the camera's own value stays rather than a default
      // given here.
      if (!lFbx.FieldReadBegin(lOptional.mField)) continue;
      (pCamera.*lOptional.mSet)(lFbx.FieldReadDouble());
      lFbx.FieldReadEnd();
    }

    if (lVersion < 200) {
      // Both fields are tried in this order; if a block has both, the file name from
      // "VideoClipTexture" is set last.
      for (const char* lField : {"BackgroundTexture", "VideoClipTexture"}) {
        if (!lFbx.FieldReadBegin(lField)) continue;
        pCamera.SetBackgroundFileName(lFbx.FieldReadString());
        lFbx.FieldReadEnd();
      }
      const char* lBackground = pCamera.GetBackgroundFileName();
      if (lBackground && *lBackground) {
        // The entry holds the camera's address as an integer, keyed by file name. It does not own
        // the camera, which must stay alive and in place for as long as the address is used.
        mCameraBackgrounds.Add(lBackground, reinterpret_cast<uintptr_t>(&pCamera));
      }
    } else {
      // From version 200 on the background is a media name, and no entry goes into
      // mCameraBackgrounds.
      pCamera.SetBackgroundMediaName(lFbx.FieldReadString("Media", ""));
    }

    pCamera.SetViewFrustumBackPlaneMode(
        static_cast<KFbxCamera::ECameraBackgroundDisplayMode>(lFbx.FieldReadInt("ViewFrustumPlane", 2)));
    pCamera.SetBackgroundMode(
        static_cast<KFbxCamera::ECameraBackgroundDrawingMode>(lFbx.FieldReadInt("BackgroundMode", 0)));
    pCamera.SetForegroundTransparent(Flag(lFbx, "ForegroundTransparent", 1));
    pCamera.SetBackgroundAlphaTreshold(lFbx.FieldReadDouble("BackgroundTreshold", 0.5));
    pCamera.SetBackgroundPlacementOptions(lFbx.FieldReadInt("DisplayMode", 6));
    pCamera.SetBackPlaneDistance(lFbx.FieldReadDouble("ViewFrustumPlaneDistance", 100.0));
    pCamera.SetBackPlaneDistanceMode(static_cast<KFbxCamera::ECameraBackgroundDistanceMode>(
        lFbx.FieldReadInt("ViewFrustumPlaneDistanceMode", 0)));

    // The defaults differ from flag to flag: without their fields the grid, azimut and name are
    // shown, while the time code and safe area are not.
    pCamera.SetViewCameraToLookAt(Flag(lFbx, "ViewLookAt", 1));
    pCamera.SetViewFrustumNearFarPlane(Flag(lFbx, "ViewFrustum", 0));
    pCamera.SetShowGrid(Flag(lFbx, "ShowGrid", 1));
    pCamera.SetShowAzimut(Flag(lFbx, "ShowAzimut", 1));
    pCamera.SetShowName(Flag(lFbx, "ShowName", 1));
    pCamera.SetShowTimeCode(Flag(lFbx, "ShowTimeCode", 0));
    pCamera.SetDisplaySafeArea(Flag(lFbx, "DisplaySafeArea", 0));
    pCamera.SetSafeAreaDisplayStyle(
        static_cast<KFbxCamera::ECameraSafeAreaStyle>(lFbx.FieldReadInt("SafeAreaStyle", 1)));
    pCamera.SetDisplaySafeAreaOnRender(Flag(lFbx, "DisplaySafeAreaOnRender", 0));
  }
  pCamera.SetShowInfoOnMoving(Flag(lFbx, "ShowInfoOnMoving", 1));
  pCamera.SetShowAudio(Flag(lFbx, "ShowAudio", 0));
  if (lFbx5) {
    const KgeRGBAVector lBack = ReadRGB(lFbx, "BackGroundColor", 0.0, 0.0, 0.0);
    pCamera.SetDefaultBackgroundColor(KgeTVector(lBack.red, lBack.green, lBack.blue, 1.0));
  }
  pCamera.SetAudioColor(ReadRGB(lFbx, "AudioColor", 0.0, 1.0, 0.0));
  pCamera.SetOrthoZoom(lFbx.FieldReadDouble("CameraOrthoZoom", 1.0));
  // The frame color and lens block below are read for the FBX 5 layout only.
  if (!lFbx5) return true;

  pCamera.SetUseFrameColor(Flag(lFbx, "UseFrameColor", 0));
  const KgeRGBAVector lFrame = ReadRGB(lFbx, "FrameColor", 0.3, 0.3, 0.3);
  pCamera.SetFrameColor(KgeRGBVector(lFrame.red, lFrame.green, lFrame.blue));
  // The field and its block are opened separately and closed in reverse order; the field is closed
  // even when it holds no block. The lookups in between depend on the block being open.
  if (lFbx.FieldReadBegin("CameraAndLens")) {
    if (lFbx.FieldReadBlockBegin()) {
      if (lFbx.FieldReadBegin("DepthOfField")) {
        // These values have no names of their own, only positions: switch, source, angle,
        // distance. Swapping two reads would put values in the wrong settings.
        pCamera.SetUseDepthOfField(lFbx.FieldReadInt() != 0);
        pCamera.SetFocusSource(static_cast<KFbxCamera::ECameraFocusDistanceSource>(lFbx.FieldReadInt()));
        pCamera.SetFocusAngle(lFbx.FieldReadDouble());
        pCamera.SetFocusDistance(lFbx.FieldReadDouble());
        lFbx.FieldReadEnd();
      }
      if (lFbx.FieldReadBegin("Antialiasing")) {
        pCamera.SetUseAntialiasing(lFbx.FieldReadInt() != 0);
        pCamera.SetAntialiasingMethod(lFbx.FieldReadInt());
        pCamera.SetAntialiasingIntensity(lFbx.FieldReadDouble());
        lFbx.FieldReadEnd();
      }
      if (lFbx.FieldReadBegin("OverSampling")) {
        pCamera.SetFrameSamplingCount(lFbx.FieldReadInt());
        pCamera.SetFrameSamplingType(lFbx.FieldReadInt());
        pCamera.SetUseAccumulationBuffer(lFbx.FieldReadInt() != 0);
        lFbx.FieldReadEnd();
      }
      // The default of 1 applies only inside an existing block; without one the camera's setting
      // is untouched.
      pCamera.SetRenderOptionsUsage(lFbx.FieldReadInt("UseOverSamplingTime", 1));
      lFbx.FieldReadBlockEnd();
    }
    lFbx.FieldReadEnd();
  }
  return true;
}

// Makes the two lens values agree, with the aperture mode choosing which one leads. Unlike
// ReadCamera, it recomputes the other even if the file gave both: with focal length 35 and angle
// 40 in eFOCAL_LENGTH mode, 35 stays and 40 is replaced by the angle computed from 35.
void KFbxReaderFbx::MatchCameraLens(KFbxCamera& pCamera) {
  if (pCamera.GetApertureMode() == KFbxCamera::eFOCAL_LENGTH) {
    const double lFocalLength = pCamera.GetDefaultFocalLength();
    pCamera.SetDefaultFocalLength(lFocalLength);
    pCamera.SetDefaultFieldOfView(pCamera.ComputeFieldOfView(lFocalLength));
  } else {
    // In the other modes the field of view leads and the focal length is overwritten.
    const double lFieldOfView = pCamera.GetDefaultFieldOfView();
    pCamera.SetDefaultFieldOfView(lFieldOfView);
    pCamera.SetDefaultFocalLength(pCamera.ComputeFocalLength(lFieldOfView));
  }
}

}  // namespace zevude_2006_11_1
