// The resolution, pixel-ratio and film-back presets of a camera.
#include "scene/attributes/kfbxcamera.h"

namespace zevude_2006_11_1 {

namespace {

// A row gives a picture size in pixels and the width-to-height ratio it is shown at. The pixel
// ratio is not stored but derived from these by ComputePixelRatio. A new row also needs the range
// check in SetCameraFormat widened.
struct ResolutionPreset {
  uint32_t mWidth;
  uint32_t mHeight;
  double mDisplayRatio;  // written with ten decimals, not as 4/3 and 16/9
};

// Indexed by format; 0 and 9 have no preset.
const ResolutionPreset kResolutionPresets[11] = {
    {0, 0, 0.0},             {720, 486, 1.3333333333},  {640, 480, 1.3333333333},
    {570, 486, 1.3333333333}, {720, 576, 1.3333333333}, {1920, 1080, 1.7777777777},
    {640, 480, 1.3333333333}, {320, 200, 1.3333333333}, {320, 240, 1.3333333333},
    {0, 0, 0.0},             {1280, 1024, 1.3333333333}};

// The squeeze ratio is kept apart from the width: format 7 gets a FilmAspectRatio of 0.864 /
// 0.732, about 1.18, with its squeeze of 2 left out.
struct FilmPreset {
  double mWidth;
  double mHeight;
  double mSqueezeRatio;
};

// Indexed by aperture format, inches; 0 is custom.
const FilmPreset kFilmPresets[12] = {
    {0.0, 0.0, 0.0},      {0.404, 0.295, 1.0}, {0.493, 0.292, 1.0}, {0.864, 0.630, 1.0},
    {0.816, 0.612, 1.0},  {0.980, 0.735, 1.0}, {0.825, 0.446, 1.0}, {0.864, 0.732, 2.0},
    {2.066, 0.906, 1.0},  {1.485, 0.991, 1.0}, {2.08, 1.48, 1.0},   {2.772, 2.072, 1.0}};

// A NaN fails the comparison and so gives pMinimum too.
double AtLeast(double pValue, double pMinimum) { return pValue > pMinimum ? pValue : pMinimum; }

}  // namespace

// The mode decides which value is a size and which a ratio: in eFIXED_WIDTH, 720 and 0.675 stand
// for 720 by 486.
void KFbxCamera::SetAspect(ECameraAspectRatioMode pMode, double pWidth, double pHeight) {
  KFbxCamera_internal* lBody = GetCameraInternal();
  if (!lBody) return;
  double lWidth = lBody->AspectW().GetStoredValue();
  double lHeight = lBody->AspectH().GetStoredValue();
  switch (pMode) {
    case eWINDOW_SIZE:
      lWidth = pWidth;
      lHeight = pHeight;
      break;
    // The ratio is held in the width against a height of 1, so pHeight is ignored.
    case eFIXED_RATIO:
      lWidth = AtLeast(pWidth, 0.001);
      lHeight = 1.0;
      break;
    case eFIXED_RESOLUTION:
      lWidth = AtLeast(pWidth, 1.0);
      lHeight = AtLeast(pHeight, 1.0);
      break;
    case eFIXED_WIDTH:
      lWidth = AtLeast(pWidth, 1.0);
      lHeight = AtLeast(pHeight, 0.001);
      break;
    case eFIXED_HEIGHT:
      lWidth = AtLeast(pWidth, 0.001);
      lHeight = AtLeast(pHeight, 1.0);
      break;
    // An unknown mode leaves the stored width and height as they were.
    default:
      break;
  }
  lBody->AspectW().StoreValue(lWidth);
  lBody->AspectH().StoreValue(lHeight);
  // The custom branch of SetCameraFormat stores the preset and returns, so the two methods do not
  // call each other endlessly.
  SetCameraFormat(eCUSTOM_FORMAT);
  lBody->ResolutionMode().StoreValue(pMode);
}

void KFbxCamera::SetCameraFormat(ECameraFormat pFormat) {
  KFbxCamera_internal* lBody = GetCameraInternal();
  if (!lBody) return;
  // Must be read before SetAspect below, which overwrites the mode with eFIXED_RESOLUTION.
  const int lPreviousMode = lBody->ResolutionMode().GetStoredValue();
  const int lFormat = pFormat;
  if (lFormat <= 0 || lFormat > 10 || lFormat == 9) {
    lBody->CameraFormat().StoreValue(eCUSTOM_FORMAT);
    return;
  }
  const ResolutionPreset& lPreset = kResolutionPresets[lFormat];
  SetAspect(eFIXED_RESOLUTION, lPreset.mWidth, lPreset.mHeight);
  SetPixelAspectRatio(ComputePixelRatio(lPreset.mWidth, lPreset.mHeight, lPreset.mDisplayRatio));
  // Stored after SetAspect and SetPixelAspectRatio, since both can reset the preset to custom.
  lBody->CameraFormat().StoreValue(pFormat);
  const double lWidth = lBody->AspectW().GetStoredValue();
  const double lHeight = lBody->AspectH().GetStoredValue();
  switch (lPreviousMode) {
    case eFIXED_RATIO:
      // For format 1 this is 720 / 486 * 0.9, about 1.3333: the shown ratio, not the ratio of the
      // pixel counts.
      lBody->AspectW().StoreValue(lWidth / lHeight * lBody->PixelAspectRatio().GetStoredValue());
      lBody->AspectH().StoreValue(1.0);
      lBody->ResolutionMode().StoreValue(eFIXED_RATIO);
      break;
    case eFIXED_WIDTH:
      // The width stays in pixels and the height becomes a fraction of it: 486 / 720 = 0.675 for
      // format 1.
      lBody->AspectH().StoreValue(lHeight / lWidth);
      lBody->ResolutionMode().StoreValue(eFIXED_WIDTH);
      break;
    case eFIXED_HEIGHT:
      // The reverse case: the height stays 486 and the width becomes 720 / 486, about 1.4815.
      lBody->AspectW().StoreValue(lWidth / lHeight);
      lBody->ResolutionMode().StoreValue(eFIXED_HEIGHT);
      break;
    // From any other mode the camera is left in eFIXED_RESOLUTION, as SetAspect stored it.
    default:
      break;
  }
}

void KFbxCamera::SetPixelAspectRatio(double pRatio) {
  KFbxCamera_internal* lBody = GetCameraInternal();
  if (!lBody || pRatio == lBody->PixelAspectRatio().GetStoredValue()) return;
  lBody->PixelAspectRatio().StoreValue(pRatio < 0.05 ? 0.05 : (pRatio > 20.0 ? 20.0 : pRatio));
  SetCameraFormat(eCUSTOM_FORMAT);
}

// For 720 by 486 shown at 1.3333333333 the result is about 0.9, so pixels are narrower than they
// are high.
double KFbxCamera::ComputePixelRatio(uint32_t pWidth, uint32_t pHeight, double pDisplayRatio) {
  const double lWidth = pWidth ? static_cast<double>(pWidth) : 1.0;
  const double lHeight = pHeight ? static_cast<double>(pHeight) : 1.0;
  return pDisplayRatio / (lWidth / lHeight);
}

void KFbxCamera::SetApertureFormat(ECameraApertureFormat pFormat) {
  KFbxCamera_internal* lBody = GetCameraInternal();
  if (!lBody) return;
  const int lFormat = pFormat;
  if (lFormat >= 1 && lFormat <= 11) {
    const FilmPreset& lPreset = kFilmPresets[lFormat];
    lBody->FilmFormatIndex().StoreValue(lFormat);
    lBody->FilmWidth().StoreValue(lPreset.mWidth);
    lBody->FilmHeight().StoreValue(lPreset.mHeight);
    lBody->FilmSqueezeRatio().StoreValue(lPreset.mSqueezeRatio);
  } else {
    // The film sizes stay untouched here; the setters below rely on that when they call with the
    // custom format after storing a value.
    lBody->FilmFormatIndex().StoreValue(eCUSTOM_APERTURE_FORMAT);
  }
  // Through the value write, so that listeners hear of it.
  const double lRatio = lBody->FilmWidth().GetStoredValue() / lBody->FilmHeight().GetStoredValue();
  lBody->FilmAspectRatio().SetValue(&lRatio);
}

namespace {

// Stores pValue (at least 0.0001) in pProperty when it differs; true when
// it did.
bool StoreFilmValue(const KStaticSlot<double>& pProperty, double pValue) {
  // An equal value reports no change, so setting the width a preset already has keeps that preset.
  if (pValue == pProperty.GetStoredValue()) return false;
  pProperty.StoreValue(pValue > 0.0001 ? pValue : 0.0001);
  return true;
}

}  // namespace

// The call to SetApertureFormat also refreshes FilmAspectRatio: a width of 0.918 over a height of
// 0.612 gives 1.5.
void KFbxCamera::SetFilmWidth(double pWidth) {
  KFbxCamera_internal* lBody = GetCameraInternal();
  if (lBody && StoreFilmValue(lBody->FilmWidth(), pWidth)) SetApertureFormat(eCUSTOM_APERTURE_FORMAT);
}

void KFbxCamera::SetFilmHeight(double pHeight) {
  KFbxCamera_internal* lBody = GetCameraInternal();
  if (lBody && StoreFilmValue(lBody->FilmHeight(), pHeight)) {
    SetApertureFormat(eCUSTOM_APERTURE_FORMAT);
  }
}

void KFbxCamera::SetFilmSqueezeRatio(double pRatio) {
  KFbxCamera_internal* lBody = GetCameraInternal();
  if (lBody && StoreFilmValue(lBody->FilmSqueezeRatio(), pRatio)) {
    SetApertureFormat(eCUSTOM_APERTURE_FORMAT);
  }
}

}  // namespace zevude_2006_11_1
