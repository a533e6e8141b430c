// Cameras and lights: library objects filed by id, the channels of their
// animatable parameters, and the copies each instance gets.
#include <cmath>
#include <cstdint>
#include <vector>

#include "collada/internal/kcolladareaderimpl.h"
#include "core/model/kfbxproperty.h"
#include "core/model/kzevudemanager.h"
#include "scene/attributes/kfbxcamera.h"
#include "scene/attributes/kfbxlight.h"
#include "scene/document/kfbxgloballightsettings.h"
#include "scene/document/kfbxscene.h"

namespace zevude_2006_11_1 {

namespace {

// The first number of an element's text, to the nearest double: optics and
// light values come back as written, whatever number of documents they go
// through.
double ReadNumber(const xmlNode* pElement) {
  // An element whose text yields no number reads as 0.0, so a caller cannot tell an empty element
  // from a written zero.
  KString lText = ColladaGetContent(pElement);
  std::vector<double> lValues;
  ColladaAppendWideRealList(lText.Buffer(), lValues);
  return lValues.empty() ? 0.0 : lValues.front();
}

// Centimetres to inches (the factor is 2.54 in single precision, as the
// writer multiplies by it): the number of inches that gives the centimetres
// back exactly when there is one, so that a size goes through any number of
// documents unchanged.
double FilmInches(double pCentimetres) {
  // Widening 2.54f to double keeps the single-precision value, a little off 2.54; dividing by a
  // plain 2.54 would not undo the writer's multiplication.
  const double lFactor = static_cast<double>(2.54f);
  const double lInches = pCentimetres / lFactor;
  // Rounding in the division can land one double away from the value wanted, so the quotient is
  // tried first, then its neighbour below and its neighbour above. If none multiplies back
  // exactly, the plain quotient is returned.
  for (double lCandidate : {lInches, std::nextafter(lInches, -HUGE_VAL), std::nextafter(lInches, HUGE_VAL)}) {
    if (lCandidate * lFactor == pCentimetres) return lCandidate;
  }
  return lInches;
}

}  // namespace

// The channel's path is the owner's id, a slash and the parameter's sid: owner "cam1" with sid
// "zoom" gives "cam1/zoom". A parameter without a sid has no such path and gets no channel.
void KFbxReaderColladaImpl::AddParameterChannel(const KString& pOwner, const xmlNode* pParameter) {
  KString lSid = ColladaGetAttribute(pParameter, "sid");
  if (lSid.IsEmpty()) return;
  AddChannel(pOwner + "/" + lSid, ColladaElementName(pParameter), 0);
}

// Builds one library camera in stages that depend on each other: the common technique gives
// projection and angles, the MAYA technique the film size, and the focal length is then computed
// from both. The camera is filed by id at the very end, so an early return for missing optics or a
// missing technique files nothing.
bool KFbxReaderColladaImpl::ImportCamera(xmlNode* pElement) {
  KString lId = ColladaGetAttribute(pElement, "id");
  KFbxCamera* lCamera = KFbxCamera::Create(&mManager, "");
  // The assignment is also the return value, so the reader's status and the method's result agree;
  // the other exits do the same.
  if (!lCamera) return mImportStatus = false;
  xmlNode* lOptics = ColladaFindChildByName(pElement, "optics");
  if (!lOptics) {
    ReportError("Camera node " + lId + " has no <optics> node.");
    return mImportStatus = false;
  }
  xmlNode* lCommon = ColladaFindTechniqueCommon(lOptics);
  if (!lCommon) {
    ReportError("no <technique> node found for camera node " + lId);
    return mImportStatus = false;
  }
  // With several projection elements the later one overwrites what the earlier one set, while the
  // sizes and angles gathered below start afresh for each.
  for (xmlNode* lProjection = ColladaNextElement(lCommon->children); lProjection;
       lProjection = ColladaNextElement(lProjection->next)) {
    KString lType = ColladaElementName(lProjection);
    if (lType == "orthographic") {
      lCamera->SetCameraProjectionType(KFbxCamera::eORTHOGONAL);
    } else {
      // An unknown projection is only warned about; its parameters are still read as those of a
      // perspective camera.
      if (lType != "perspective") {
        ReportWarning("unknown camera type: " + lType + "." + " Camera type will be set to Perspective.");
      }
      lCamera->SetCameraProjectionType(KFbxCamera::ePERSPECTIVE);
    }
    // The angles start at -1 to mark them as absent, because a written angle of 0 counts as given
    // in the tests below. The sizes start at 0 because the four edges are summed into them.
    double lWidth = 0.0, lHeight = 0.0, lXFov = -1.0, lYFov = -1.0;
    for (xmlNode* lParameter = ColladaNextElement(lProjection->children); lParameter;
         lParameter = ColladaNextElement(lParameter->next)) {
      KString lName = ColladaElementName(lParameter);
      double lNumber = ReadNumber(lParameter);
      if (lName == "xfov") {
        lXFov = lNumber;
      } else if (lName == "yfov") {
        lYFov = lNumber;
      } else if (lName == "znear") {
        lCamera->SetNearPlane(lNumber);
      } else if (lName == "zfar") {
        lCamera->SetFarPlane(lNumber);
      } else if (lName == "xmag" || lName == "ymag") {
        // Both magnifications go to the one zoom value, so when a camera has both, the later in
        // document order stays.
        lCamera->SetOrthoZoom(lNumber);
      } else if (lName == "aspect_ratio") {
        // The width is held and the height follows from the ratio: width 320 and ratio 2 give
        // height 160.
        double lAspectWidth = lCamera->GetAspectW();
        // A ratio of 0 would divide by zero: the height stays.
        double lAspectHeight = lNumber != 0.0 ? lAspectWidth / lNumber : lCamera->GetAspectH();
        lCamera->SetAspect(KFbxCamera::eWINDOW_SIZE, lAspectWidth, lAspectHeight);
      } else if (lName == "LEFT") {
        // The right edge minus the left edge, summed so that they may come in either order: LEFT
        // -320 and RIGHT 320 give a width of 640.
        lWidth -= lNumber;
      } else if (lName == "RIGHT") {
        lWidth += lNumber;
      } else if (lName == "BOTTOM") {
        lHeight += lNumber;
      } else if (lName == "TOP") {
        lHeight -= lNumber;
      } else {
        WarnOnce(lName, "Unrecognized camera parameter: " + lName);
      }
      // Runs for unrecognized names as well, so a parameter with a sid gets its channel even when
      // its value is not used.
      AddParameterChannel(lId, lParameter);
    }
    // Waits for the end of the loop because the edges arrive as separate elements. Both sizes must
    // be nonzero, and they then replace what aspect_ratio set.
    if (lWidth != 0.0 && lHeight != 0.0) lCamera->SetAspect(KFbxCamera::eWINDOW_SIZE, lWidth, lHeight);
    if (lXFov >= 0.0 && lYFov >= 0.0) {
      // Both angles are kept, each in its own field of view; the picture's
      // ratio is theirs.
      lCamera->SetApertureMode(KFbxCamera::eHORIZONTAL_AND_VERTICAL);
      lCamera->SetDefaultFieldOfViewX(lXFov);
      lCamera->SetDefaultFieldOfViewY(lYFov);
      // Width over height is the ratio of the half-angle tangents, with degrees turned to radians.
      // An xfov of 90 gives tan 45 = 1 and a yfov of about 53.13 gives 0.5, so the ratio is 2 and
      // a width of 640 gets a height of 320.
      const double lRatio = std::tan(lXFov * 0.5 * 0.017453292519943295) / std::tan(lYFov * 0.5 * 0.017453292519943295);
      // A yfov of 0 makes the quotient infinite or not a number, and an xfov of 0 makes it 0; in
      // these cases the aspect set earlier stays.
      if (std::isfinite(lRatio) && lRatio > 0.0) {
        lCamera->SetAspect(KFbxCamera::eWINDOW_SIZE, lCamera->GetAspectW(), lCamera->GetAspectW() / lRatio);
      }
    } else if (lXFov >= 0.0) {
      // With a single angle, the aperture mode records which axis it measures: horizontal here,
      // vertical in the branch below.
      lCamera->SetDefaultFieldOfView(lXFov);
      lCamera->SetApertureMode(KFbxCamera::eHORIZONTAL);
    } else if (lYFov >= 0.0) {
      lCamera->SetDefaultFieldOfView(lYFov);
      lCamera->SetApertureMode(KFbxCamera::eVERTICAL);
    }
  }
  if (xmlNode* lMaya = ColladaFindTechniqueByProfile(lOptics, "MAYA")) {
    lCamera->SetInterestPosition(KgeTVector(0.0, 0.0, -1.0, 1.0));
    lCamera->SetFocusDistance(5.0);
    // Held while the film setters run and set back after the loop, so the angle read from the
    // optics stands whatever those setters do to it.
    double lFieldOfView = lCamera->GetDefaultFieldOfView();
    for (xmlNode* lParameter = ColladaNextElement(lMaya->children); lParameter;
         lParameter = ColladaNextElement(lParameter->next)) {
      KString lName = ColladaElementName(lParameter);
      double lNumber = ReadNumber(lParameter);
      if (lName == "vertical_aperture") {
        // The document gives the aperture in centimetres and the camera takes inches, as for the
        // width below.
        lCamera->SetFilmHeight(FilmInches(lNumber));
      } else if (lName == "horizontal_aperture") {
        lCamera->SetFilmWidth(FilmInches(lNumber));
      } else if (lName == "lens_squeeze") {
        lCamera->SetFilmSqueezeRatio(lNumber);
      } else {
        WarnOnce(lName, "Unrecognized MAYA camera parameter: " + lName);
      }
      AddParameterChannel(lId, lParameter);
    }
    lCamera->SetDefaultFieldOfView(lFieldOfView);
  }
  // The focal length of the field of view through the film's aperture.
  if (lCamera->GetCameraProjectionType() == KFbxCamera::ePERSPECTIVE) {
    // Must come after the MAYA technique, which can change the film size the computation uses. A
    // camera with two angles uses the horizontal one. Orthographic cameras skip this step.
    const bool lBoth = lCamera->GetApertureMode() == KFbxCamera::eHORIZONTAL_AND_VERTICAL;
    lCamera->SetDefaultFocalLength(
        lCamera->ComputeFocalLength(lBoth ? lCamera->GetDefaultFieldOfViewX() : lCamera->GetDefaultFieldOfView()));
  }
  // The roll, which Collada's optics do not hold, in the toolkit's own
  // technique.
  for (xmlNode* lExtra = ColladaNextElement(pElement->children); lExtra; lExtra = ColladaNextElement(lExtra->next)) {
    if (!ColladaIsElement(lExtra, "extra")) continue;
    xmlNode* lOwn = ColladaFindTechniqueByProfile(lExtra, kColladaOwnProfile);
    if (xmlNode* lRoll = ColladaFindChildByName(lOwn, "roll")) {
      lCamera->SetDefaultRoll(ReadNumber(lRoll));
      AddParameterChannel(lId, lRoll);
    }
  }
  // The table holds a bare pointer as a reference; ReadCameraElement relies on this entry to get
  // at the camera it has just had read.
  mAttributeTable.Add(lId.Buffer(), reinterpret_cast<kReference>(lCamera));
  return mImportStatus = true;
}

// A null lLight stands for an ambient light throughout: its colour goes to the scene's global
// settings, and settings that need a light object are skipped. The null is filed under the id too,
// so code that looks the id up must expect it.
bool KFbxReaderColladaImpl::ImportLight(KFbxScene& pScene, xmlNode* pElement) {
  KString lId = ColladaGetAttribute(pElement, "id");
  KFbxLight* lLight = nullptr;
  xmlNode* lCommon = ColladaFindTechniqueCommon(pElement);
  if (!lCommon) {
    // Nothing says what kind of light this is: filed like an ambient light.
    ReportWarning("light " + lId + " has no <technique_common> node.");
  }
  for (xmlNode* lType = lCommon ? ColladaNextElement(lCommon->children) : nullptr; lType;
       lType = ColladaNextElement(lType->next)) {
    KString lTypeName = ColladaElementName(lType);
    if (lTypeName == "ambient") {
      lLight = nullptr;
    } else if (lTypeName == "directional" || lTypeName == "point" || lTypeName == "spot") {
      lLight = KFbxLight::Create(&mManager, "");
      if (!lLight) return mImportStatus = false;
      lLight->SetLightType(lTypeName == "directional" ? KFbxLight::eDIRECTIONAL
                           : lTypeName == "point"     ? KFbxLight::ePOINT
                                                      : KFbxLight::eSPOT);
    } else {
      ReportWarning("Unknown light type: " + lTypeName);
    }
    // Collada's attenuation: constant + linear d + quadratic d^2 (1, 0, 0
    // when absent).
    double lAttenuation[3] = {1.0, 0.0, 0.0};
    for (xmlNode* lParameter = ColladaNextElement(lType->children); lParameter;
         lParameter = ColladaNextElement(lParameter->next)) {
      KString lName = ColladaElementName(lParameter);
      if (lName == "color") {
        KString lText = ColladaGetContent(lParameter);
        KgeRGBAVector lColor = ColladaParseColor(lText.Buffer());
        if (lLight) {
          lLight->SetDefaultColor(KgeTVector(lColor.red, lColor.green, lColor.blue, 0.0));
        } else {
          KFbxGlobalLightSettings& lSettings = pScene.GetGlobalLightSettings();
          KgeRGBAVector lAmbient = lSettings.GetAmbientColor();
          // Ambient lights accumulate in the scene: an ambient red of 0.2 plus a light's 0.1 makes
          // 0.3. The scene's alpha is kept.
          lSettings.SetAmbientColor(KgeRGBAVector(lAmbient.red + lColor.red, lAmbient.green + lColor.green,
                                                  lAmbient.blue + lColor.blue, lAmbient.alpha));
        }
      } else if (lName == "falloff_angle") {
        if (lLight) lLight->SetDefaultConeAngle(ReadNumber(lParameter));
      } else if (lName == "constant_attenuation" || lName == "linear_attenuation" ||
                 lName == "quadratic_attenuation") {
        const int lTerm = lName == "constant_attenuation" ? 0 : lName == "linear_attenuation" ? 1 : 2;
        // Stored rather than applied at once, since the decay depends on all three terms and they
        // may come in any order.
        lAttenuation[lTerm] = ReadNumber(lParameter);
      } else if (lName == "falloff_exponent") {
        WarnOnce(lName, "light parameter not supported by FBX: <" + lName + ">");
      } else {
        ReportWarning("Unknown light parameter <" + lName + "> on light \"" + lId + "\"");
      }
      AddParameterChannel(lId, lParameter);
    }
    // The decay the attenuation's highest term gives; a mix of terms keeps
    // only that one.
    const int lDecay = lAttenuation[2] != 0.0 ? 2 : lAttenuation[1] != 0.0 ? 1 : 0;
    const bool lMixed = (lDecay == 2 && lAttenuation[1] != 0.0) || (lDecay != 0 && lAttenuation[0] != 0.0) ||
                        (lDecay == 0 && lAttenuation[0] != 1.0);
    if (lMixed) {
      ReportWarning("The attenuation of light \"" + lId + "\" (" + ColladaRealText(lAttenuation[0]) + ", " +
                    ColladaRealText(lAttenuation[1]) + ", " + ColladaRealText(lAttenuation[2]) +
                    ") is read as a decay of its highest term alone");
    }
    // Without a linear or quadratic term the setter is not called and the light keeps the decay
    // type it was created with.
    if (lLight && lDecay != 0) lLight->SetDecayType(lDecay);
  }
  if (xmlNode* lMaya = ColladaFindTechniqueByProfile(pElement, "MAYA")) {
    for (xmlNode* lParameter = ColladaNextElement(lMaya->children); lParameter;
         lParameter = ColladaNextElement(lParameter->next)) {
      KString lName = ColladaElementName(lParameter);
      if (lName == "intensity") {
        // The light's intensity is in percent: a written 0.5 becomes 50.
        if (lLight) lLight->SetDefaultIntensity(ReadNumber(lParameter) * 100.0);
      } else {
        WarnOnce(lName, "light parameter not supported by FBX: <" + lName + ">");
      }
      AddParameterChannel(lId, lParameter);
    }
  }
  // The shadows, kept in the toolkit's own technique.
  KString lShadows;
  // A light without this entry keeps the shadow setting it was created with; an entry with a text
  // other than "1" or "true" turns shadows off.
  if (lLight && ColladaFindOwnExtra(pElement, "cast_shadows", lShadows)) {
    lLight->SetCastShadows(lShadows == "1" || lShadows == "true");
  }
  mAttributeTable.Add(lId.Buffer(), reinterpret_cast<kReference>(lLight));
  return mImportStatus = true;
}

// Reads a camera through ImportCamera, then takes it back out of the library table. The new entry
// sits at the count noted beforehand: with 5 entries filed, it is at index 5, and truncating to 5
// removes it. The result is a fresh camera with copied settings, or null when reading failed.
KFbxCamera* KFbxReaderColladaImpl::ReadCameraElement(xmlNode* pElement) {
  const int lFirst = mAttributeTable.GetCount();
  const bool lRead = ImportCamera(pElement);
  auto* lLibrary = reinterpret_cast<KFbxCamera*>(mAttributeTable.GetReferenceAt(lFirst));
  mAttributeTable.Truncate(lFirst);
  KFbxCamera* lCamera = lRead && lLibrary ? KFbxCamera::Create(&mManager, "") : nullptr;
  if (lCamera) CopyCameraSettings(lCamera, lLibrary);
  // Its table entry is already gone and its settings are copied, so nothing here refers to the
  // library camera any more.
  if (lLibrary) lLibrary->Destroy();
  return lCamera;
}

// Copies setting by setting, so a setting newly read in ImportCamera needs its own line here to
// reach the cameras that ReadCameraElement returns.
void KFbxReaderColladaImpl::CopyCameraSettings(KFbxCamera* pTarget, KFbxCamera* pSource) {
  pTarget->SetCameraProjectionType(pSource->GetCameraProjectionType());
  pTarget->SetInterestPosition(pSource->GetInterestPosition());
  pTarget->SetFocusDistance(pSource->GetFocusDistance());
  pTarget->SetFilmHeight(pSource->GetFilmHeight());
  pTarget->SetFilmWidth(pSource->GetFilmWidth());
  pTarget->SetFilmSqueezeRatio(pSource->GetFilmSqueezeRatio());
  pTarget->SetAspect(pSource->GetResolutionMode(), pSource->GetAspectW(), pSource->GetAspectH());
  pTarget->SetNearPlane(pSource->GetNearPlane());
  pTarget->SetFarPlane(pSource->GetFarPlane());
  pTarget->SetApertureMode(pSource->GetApertureMode());
  pTarget->SetApertureFormat(pSource->GetFilmFormatIndex());
  pTarget->SetDefaultFieldOfView(pSource->GetDefaultFieldOfView());
  // Both angles of a camera that has both.
  pTarget->SetDefaultFieldOfViewX(pSource->GetDefaultFieldOfViewX());
  pTarget->SetDefaultFieldOfViewY(pSource->GetDefaultFieldOfViewY());
  pTarget->SetCameraFormat(pSource->GetCameraFormat());
  pTarget->SetDefaultRoll(pSource->GetDefaultRoll());
  // Follows the film size, aperture mode and angles, the values it was computed from in
  // ImportCamera, so the computed length is the last word.
  pTarget->SetDefaultFocalLength(pSource->GetDefaultFocalLength());
}

void KFbxReaderColladaImpl::CopyLightSettings(KFbxLight* pTarget, KFbxLight* pSource) {
  pTarget->SetLightType(pSource->GetLightType());
  KgeTVector lColor;
  pSource->GetDefaultColor(lColor);
  pTarget->SetDefaultColor(lColor);
  pTarget->SetDefaultIntensity(pSource->GetDefaultIntensity());
  pTarget->SetDefaultConeAngle(pSource->GetDefaultConeAngle());
  pTarget->SetDefaultFog(pSource->GetDefaultFog());
  // Decay and shadows are read through their properties by name. Where the property is missing or
  // does not give its value, the target keeps its own setting.
  KFbxProperty lDecay = pSource->FindProperty("DecayType");
  int32_t lDecayType = 0;
  if (lDecay.IsValid() && lDecay.Get(&lDecayType, eFbxEnum)) pTarget->SetDecayType(lDecayType);
  const KFbxProperty lShadows = pSource->FindProperty("CastShadows");
  bool lCastShadows = false;
  if (lShadows.IsValid() && lShadows.Get(&lCastShadows, eFbxBool)) pTarget->SetCastShadows(lCastShadows);
}

}  // namespace zevude_2006_11_1
