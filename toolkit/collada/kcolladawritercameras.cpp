// The Collada writer's cameras and lights, and the scene's ambient light.
#include <cmath>
#include <cstdint>

#include "animation/curvenodes/kfbxtakenode.h"
#include "animation/curves/kfcurve.h"
#include "collada/internal/kcolladareaderimpl.h"
#include "collada/internal/kcolladawriterimpl.h"
#include "core/model/kfbxproperty.h"
#include "io/plugins/kfbxnotwritten.h"
#include "scene/attributes/kfbxcamera.h"
#include "scene/attributes/kfbxlight.h"
#include "scene/document/kfbxgloballightsettings.h"
#include "scene/document/kfbxscene.h"
#include "scene/nodes/kfbxnode.h"

namespace zevude_2006_11_1 {

namespace {

xmlNode* AddValue(xmlNode* pParent, const char* pName, const char* pSid, const KString& pText) {
  xmlNode* lElement = xmlNewTextChild(pParent, nullptr, X(pName), X(pText.Buffer()));
  if (pSid) xmlNewProp(lElement, X("sid"), X(pSid));
  return lElement;
}

KString ColorText(double pRed, double pGreen, double pBlue) {
  return ColladaNumber(pRed) + " " + ColladaNumber(pGreen) + " " + ColladaNumber(pBlue);
}

// A film size in inches as an aperture in centimetres (2.54 in single
// precision, as the reader divides by it), whole: the reader finds the same
// inches again.
double Aperture(double pInches) { return pInches * static_cast<double>(2.54f); }

// The decay of a light, as its "DecayType" property holds it (0 none, 1
// linear, 2 quadratic, 3 cubic), and its "DecayStart".
int DecayType(const KFbxLight& pLight) {
  KFbxProperty lProperty = pLight.FindProperty("DecayType");
  int32_t lValue = 0;
  if (lProperty.IsValid()) lProperty.Get(&lValue, eFbxEnum);
  return lValue;
}

double DecayStart(const KFbxLight& pLight) {
  KFbxProperty lProperty = pLight.FindProperty("DecayStart");
  double lValue = 0.0;
  if (lProperty.IsValid()) lProperty.Get(&lValue, eFbxDouble);
  return lValue;
}

// A new "camera" or "light" with the id base + "-lib" and the name pName +
// "Mesh" in NCName form.
xmlNode* NewLibraryItem(KFbxWriterColladaImpl& pWriter, const char* pTag, const KString& pBase,
                        const KString& pName, KString& pId) {
  xmlNode* lElement = pWriter.NewElement(pTag);
  if (!lElement) return nullptr;
  pId = pWriter.UniqueId(pBase + "-lib");
  xmlNewProp(lElement, X("id"), X(pId.Buffer()));
  xmlNewProp(lElement, X("name"), X(ColladaNameForm((pName + "Mesh").Buffer()).c_str()));
  return lElement;
}

// Whether two reals are the same but for the last bits a value computed
// again from the document's numbers may differ in.
bool SameReal(double pA, double pB) {
  return pA == pB || std::fabs(pA - pB) <= 1e-12 * std::fmax(std::fabs(pA), std::fabs(pB));
}

// Whether pRead holds pProperty's value: reals compared as SameReal, other
// values exactly.
bool Holds(const KFbxProperty& pProperty, const KFbxProperty& pRead) {
  if (!pRead.IsValid()) return false;
  switch (pProperty.GetPropertyDataType().GetType()) {
    case eFbxDouble:
      return SameReal(pProperty.GetDouble(), pRead.GetDouble());
    case eFbxDouble3: {
      const fbxDouble3 lValue = pProperty.GetDouble3();
      const fbxDouble3 lRead = pRead.GetDouble3();
      return SameReal(lValue[0], lRead[0]) && SameReal(lValue[1], lRead[1]) && SameReal(lValue[2], lRead[2]);
    }
    default:
      return pProperty.IsEqual(pRead);
  }
}

}  // namespace

void KFbxWriterColladaImpl::WarnUnheldProperties(const KFbxNodeAttribute& pAttribute,
                                                 const KFbxNodeAttribute& pRead) {
  const KFbxNode* lNode = pAttribute.GetNode();
  const KString lOwner = "the " + pAttribute.GetTypeName() + " of " +
                         Quoted(lNode ? ExactName(lNode) : ExactName(&pAttribute));
  std::vector<KString> lAdded;
  for (int i = 0; i < pAttribute.GetPropertyCount(); ++i) {
    const KFbxProperty lProperty = pAttribute.GetProperty(i);
    if (!lProperty.IsStatic()) {
      lAdded.emplace_back(lProperty.GetName());
    } else if (!Holds(lProperty, pRead.GetStaticPropertyHandle(lProperty.GetStaticIndex()))) {
      ReportWarning("property " + Quoted(lProperty.GetName()) + " of " + lOwner +
                    " is not written: Collada cannot hold it");
    }
  }
  if (lAdded.empty()) return;
  if (lAdded.size() == 1) {
    ReportWarning("property " + Quoted(lAdded.front()) + " of " + lOwner + " is not written: Collada cannot hold it");
    return;
  }
  KString lText = KString(static_cast<int>(lAdded.size())) + " properties of " + lOwner +
                  " are not written: Collada cannot hold them\n ";
  for (size_t i = 0; i < lAdded.size(); ++i) lText += (i == 0 ? " " : ", ") + Quoted(lAdded[i]);
  ReportWarning(lText);
}

xmlNode* KFbxWriterColladaImpl::ExportCamera(KFbxNode* pNode) {
  KString lName = KString(mFileNames.NameOf(*pNode));
  KFbxCamera* lCamera = pNode->GetCamera();
  if (!lCamera) {
    ReportError("Could not get camera for node " + Quoted(lName));
    return nullptr;
  }
  KString lId;
  xmlNode* lElement = NewLibraryItem(*this, "camera", lName, ExactName(pNode), lId);
  if (!lElement) return nullptr;
  mAttributeIds[pNode] = lId;
  xmlNode* lOptics = xmlNewChild(lElement, nullptr, X("optics"), nullptr);
  xmlNode* lCommon = xmlNewChild(lOptics, nullptr, X("technique_common"), nullptr);
  bool lOrthographic = lCamera->GetCameraProjectionType() == KFbxCamera::eORTHOGONAL;
  xmlNode* lProjection =
      xmlNewChild(lCommon, nullptr, X(lOrthographic ? "orthographic" : "perspective"), nullptr);
  // Collada wants a field of view or a magnification, and allows at most two
  // of the three values.
  bool lTwoAngles = false;
  if (lOrthographic) {
    AddValue(lProjection, "xmag", "xmag", ColladaNumber(lCamera->GetOrthoZoom()));
  } else {
    switch (lCamera->GetApertureMode()) {
      case 0:
        AddValue(lProjection, "xfov", "xfov", ColladaNumber(lCamera->GetDefaultFieldOfViewX()));
        AddValue(lProjection, "yfov", "yfov", ColladaNumber(lCamera->GetDefaultFieldOfViewY()));
        lTwoAngles = true;
        break;
      case 1:
        AddValue(lProjection, "xfov", "xfov", ColladaNumber(lCamera->GetDefaultFieldOfView()));
        break;
      case 2:
        AddValue(lProjection, "yfov", "yfov", ColladaNumber(lCamera->GetDefaultFieldOfView()));
        break;
      case 3:
        AddValue(lProjection, "xfov", "xfov",
                 ColladaNumber(lCamera->ComputeFieldOfView(lCamera->GetDefaultFocalLength())));
        break;
      default:
        ReportWarning("unknown camera aperture mode for camera " + Quoted(lName));
        AddValue(lProjection, "xfov", "xfov", ColladaNumber(lCamera->GetDefaultFieldOfView()));
        break;
    }
  }
  double lFilmHeight = lCamera->GetFilmHeight();
  // The ratio of the picture's width to its height, which relates the two
  // fields of view (with both angles it follows from them). A camera
  // without a picture size shows its film back's proportions.
  const double lAspect = lCamera->GetAspectH() > 0.0 && lCamera->GetAspectW() > 0.0
                       ? lCamera->GetAspectW() / lCamera->GetAspectH()
                       : lCamera->GetFilmWidth() * lCamera->GetFilmSqueezeRatio() / lFilmHeight;
  if (!lTwoAngles && std::isfinite(lAspect) && lAspect > 0.0) {
    AddValue(lProjection, "aspect_ratio", nullptr, ColladaNumber(lAspect));
  }
  AddValue(lProjection, "znear", "znear", ColladaNumber(lCamera->GetNearPlane()));
  AddValue(lProjection, "zfar", "zfar", ColladaNumber(lCamera->GetFarPlane()));
  xmlNode* lMaya = ColladaAddTechnique(lOptics, "MAYA");
  AddValue(lMaya, "vertical_aperture", nullptr, ColladaNumber(Aperture(lFilmHeight)));
  AddValue(lMaya, "horizontal_aperture", "haperture", ColladaNumber(Aperture(lCamera->GetFilmWidth())));
  AddValue(lMaya, "lens_squeeze", "lenssqueeze", ColladaNumber(lCamera->GetFilmSqueezeRatio()));
  // The roll, which the optics cannot hold, when it is set or has a curve
  // with keys, whose animation targets it (a single key too).
  KFbxTakeNode* lTake = pNode->GetCurrentTakeNode();
  KFCurve* lRollCurve = lTake ? lTake->GetRoll() : nullptr;
  if (lCamera->GetDefaultRoll() != 0.0 || (lRollCurve && lRollCurve->KeyGetCount() > 0)) {
    xmlNode* lExtra = xmlNewChild(lElement, nullptr, X("extra"), nullptr);
    AddValue(ColladaAddTechnique(lExtra, kColladaOwnProfile), "roll", "roll", ColladaNumber(lCamera->GetDefaultRoll()));
  }
  // What the document does not hold of the camera: what a read of the
  // element gives, compared with the camera.
  KFbxReaderColladaImpl lReader(mManager);
  if (KFbxCamera* lRead = lReader.ReadCameraElement(lElement)) {
    WarnUnheldProperties(*lCamera, *lRead);
    lRead->Destroy();
  }
  return lElement;
}

xmlNode* KFbxWriterColladaImpl::ExportLight(KFbxNode* pNode) {
  KString lBase = pNode ? KString(mFileNames.NameOf(*pNode)) : KString("SceneAmbient");
  KFbxLight* lLight = pNode ? pNode->GetLight() : nullptr;
  if (pNode && !lLight) {
    ReportError("Could not get light for node " + Quoted(lBase));
    return nullptr;
  }
  int lType = lLight ? static_cast<int>(lLight->GetLightType()) : KFbxLight::ePOINT;
  if (!IsKnownLightType(lType)) {
    // Kept in the nearest form the document holds, and named.
    ReportWarning(UnknownLightTypeText(ExactName(pNode).Buffer(), lType));
    lType = KFbxLight::ePOINT;
  }
  KString lId;
  xmlNode* lElement = NewLibraryItem(*this, "light", lBase, pNode ? ExactName(pNode) : lBase, lId);
  if (!lElement) return nullptr;
  xmlNode* lCommon = xmlNewChild(lElement, nullptr, X("technique_common"), nullptr);
  if (!lLight) {
    KgeRGBAVector lAmbient = mScene->GetGlobalLightSettings().GetAmbientColor();
    xmlNode* lKind = xmlNewChild(lCommon, nullptr, X("ambient"), nullptr);
    AddValue(lKind, "color", nullptr, ColorText(lAmbient.red, lAmbient.green, lAmbient.blue));
    return lElement;
  }
  mAttributeIds[pNode] = lId;
  static const char* const kTypes[3] = {"point", "directional", "spot"};
  xmlNode* lKind = xmlNewChild(lCommon, nullptr, X(kTypes[lType]), nullptr);
  KgeTVector lColor(1.0, 1.0, 1.0, 1.0);
  lLight->GetDefaultColor(lColor);
  AddValue(lKind, "color", "color", ColorText(lColor[0], lColor[1], lColor[2]));
  // The decay as the attenuation of a point or spot light (none: Collada's
  // own default); a directional light has none.
  const int lDecay = DecayType(*lLight);
  const KString lLightName = Quoted(ExactName(pNode));
  if (lDecay != 0 && lType != 0 && lType != 2) {
    ReportWarning("The decay of directional light " + lLightName + " is not written: Collada's directional lights have none");
  } else if (lDecay != 0) {
    // Cubic decay has no attenuation term: the quadratic one is nearest.
    if (lDecay > 2) {
      ReportWarning("The cubic decay of light " + lLightName +
                    " is written as a quadratic attenuation: Collada has no cubic one");
    }
    AddValue(lKind, "constant_attenuation", nullptr, "0");
    AddValue(lKind, "linear_attenuation", nullptr, lDecay == 1 ? "1" : "0");
    AddValue(lKind, "quadratic_attenuation", nullptr, lDecay == 1 ? "0" : "1");
  }
  if (lDecay != 0 && DecayStart(*lLight) != 0.0) {
    ReportWarning("The decay start of light " + lLightName + " is not written: Collada has no place for it");
  }
  if (lType == 2) AddValue(lKind, "falloff_angle", "angle", ColladaNumber(lLight->GetDefaultConeAngle()));
  xmlNode* lMaya = ColladaAddTechnique(lElement, "MAYA");
  AddValue(lMaya, "intensity", "intensity", ColladaNumber(lLight->GetDefaultIntensity() / 100.0));
  // Whether the light casts shadows, which the common technique cannot say.
  const KFbxProperty lShadows = lLight->FindProperty("CastShadows");
  bool lCastShadows = false;
  if (lShadows.IsValid() && lShadows.Get(&lCastShadows, eFbxBool) && lCastShadows) {
    ColladaAddOwnExtra(lElement, "cast_shadows", "1");
  }
  return lElement;
}

xmlNode* KFbxWriterColladaImpl::ExportLibraryCameras(KFbxNode* pNode) {
  xmlNode* lCamera = ExportCamera(pNode);
  if (lCamera) xmlAddChild(Library(eCameras), lCamera);
  return lCamera;
}

xmlNode* KFbxWriterColladaImpl::ExportLibraryLights(KFbxNode* pNode) {
  xmlNode* lLight = ExportLight(pNode);
  if (lLight) xmlAddChild(Library(eLights), lLight);
  return lLight;
}

void KFbxWriterColladaImpl::ExportAmbientLight() {
  KgeRGBAVector lAmbient = mScene->GetGlobalLightSettings().GetAmbientColor();
  if (lAmbient.red == 0.0 && lAmbient.green == 0.0 && lAmbient.blue == 0.0) return;
  ExportLibraryLights(nullptr);
}

}  // namespace zevude_2006_11_1
