// The glTF writer's node attributes: meshes (with NURBS and patches
// tessellated as the geometry converter does, and a child node for a
// geometric transform), cameras and lights (on a child node turned so that
// they look down -Z as glTF's do), and a line for each kind glTF cannot hold.
#include <algorithm>
#include <cmath>
#include <functional>

#include "animation/curvenodes/kfbxtakenode.h"
#include "animation/curvenodes/kfcurvenode.h"
#include "animation/curves/kfcurve.h"
#include "core/base/kutf8.h"
#include "core/model/kfbxproperty.h"
#include "geometry/mesh/kfbxmesh.h"
#include "gltf/internal/kgltfconventions.h"
#include "gltf/internal/kgltfwriterimpl.h"
#include "io/plugins/kfbxmeshesforfile.h"
#include "io/plugins/kfbxlayerindices.h"
#include "io/plugins/kfbxnotwritten.h"
#include "scene/attributes/kfbxcamera.h"
#include "scene/attributes/kfbxlight.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/nodes/kfbxnodeattribute.h"

namespace zevude_2006_11_1 {

namespace {

constexpr double kDegrees = 0.017453292519943295;
constexpr const char* kLights = kGltfLightsExtension;

// The quaternion of Euler angles (degrees) turned X first, then Y, then Z.
GltfQuaternion EulerXYZ(const KgeTVector& pAngles) {
  const GltfQuaternion qx{std::sin(pAngles.x * kDegrees / 2), 0, 0, std::cos(pAngles.x * kDegrees / 2)};
  const GltfQuaternion qy{0, std::sin(pAngles.y * kDegrees / 2), 0, std::cos(pAngles.y * kDegrees / 2)};
  const GltfQuaternion qz{0, 0, std::sin(pAngles.z * kDegrees / 2), std::cos(pAngles.z * kDegrees / 2)};
  return GltfNormalized(GltfCompose(GltfCompose(qx, qy), qz));
}

// Whether pNode has, in a take other than its default one, a key on one of
// the channels pNames (null-terminated) of its attribute; read without
// making a take's tree or touching an error state.
bool AnimatesChannels(KFbxNode& pNode, const char* const* pNames) {
  std::function<bool(const KFCurveNode*)> HasKeys = [&](const KFCurveNode* pCurveNode) {
    if (!pCurveNode) return false;
    if (pCurveNode->GetKFCurve() && pCurveNode->GetKFCurve()->KeyGetCount() > 0) return true;
    for (int i = 0; i < pCurveNode->GetCount(); ++i) {
      if (HasKeys(pCurveNode->Get(i))) return true;
    }
    return false;
  };
  for (int t = 1; t < pNode.GetTakeNodeCount(); ++t) {
    KFbxTakeNode* lTake = pNode.GetTakeNode(t);
    if (!lTake || lTake->IsTreePending()) continue;
    const KFCurveNode* lRoot = lTake->GetKFCurveNode();
    for (const char* const* lName = pNames; lRoot && *lName; ++lName) {
      const int lIndex = lRoot->FindChildIndexByName(*lName);
      if (lIndex >= 0 && HasKeys(lRoot->Get(lIndex))) return true;
    }
  }
  return false;
}

bool Differs(const KgeTVector& pVector, double pValue) {
  return pVector.x != pValue || pVector.y != pValue || pVector.z != pValue;
}

}  // namespace

void GltfWriterImpl::WriteAttributes(GltfNodePlan& pPlan) {
  KFbxNode& lNode = *pPlan.mNode;
  KFbxNodeAttribute* lAttribute = lNode.GetNodeAttribute();
  if (!lAttribute) return;
  const std::string lName = Utf8OrLatin1(lNode.GetName());
  switch (lAttribute->GetAttributeType()) {
    case KFbxNodeAttribute::eNULL:
    case KFbxNodeAttribute::eSKELETON:
      return;
    case KFbxNodeAttribute::eMESH:
    case KFbxNodeAttribute::eNURB:
    case KFbxNodeAttribute::ePATCH:
    case KFbxNodeAttribute::eNURBS_SURFACE: {
      // A mesh is written as it is (WriteMesh splits its polygons as the
      // toolkit's triangulation does); NURBS and patches as the meshes of
      // their tessellation, made for the file.
      KFbxMesh* lMesh = nullptr;
      if (lAttribute->GetAttributeType() == KFbxNodeAttribute::eMESH) {
        lMesh = lNode.GetMesh();
      } else {
        lMesh = mMeshes.Get(&lNode, true);
        if (lMesh) Note("NURBS or patch surface written as its tessellation (glTF holds meshes only)");
        const KString lChange = SurfaceAsMeshText(lNode, lName.c_str(), lMesh);
        if (!lChange.IsEmpty()) mMessage += lChange + "\n";
      }
      if (!lMesh) return;
      // A geometric transform moves the mesh and not the children: the mesh
      // hangs on a child node that carries it.
      const KgeTVector lT = lNode.GetGeometricTranslation(0);
      const KgeTVector lR = lNode.GetGeometricRotation(0);
      const KgeTVector lS = lNode.GetGeometricScaling(0);
      int lHolder = pPlan.mMain;
      if (Differs(lT, 0.0) || Differs(lR, 0.0) || Differs(lS, 1.0)) {
        lHolder = AddNode(lName, pPlan.mMain, kGltfRoleGeometric, &lNode);
        GltfTrs lTrs;
        lTrs.t[0] = lT.x, lTrs.t[1] = lT.y, lTrs.t[2] = lT.z;
        lTrs.r = EulerXYZ(lR);
        lTrs.s[0] = lS.x, lTrs.s[1] = lS.y, lTrs.s[2] = lS.z;
        SetTrs(mModel.nodes[static_cast<size_t>(lHolder)], lTrs);
      }
      WriteMesh(pPlan, *lMesh, lHolder);
      return;
    }
    case KFbxNodeAttribute::eCAMERA:
      WriteCamera(pPlan);
      return;
    case KFbxNodeAttribute::eLIGHT:
      WriteLight(pPlan);
      return;
    case KFbxNodeAttribute::eCAMERA_SWITCHER:
      Note("camera switcher left out (glTF has none)");
      return;
    case KFbxNodeAttribute::eMARKER:
    case KFbxNodeAttribute::eOPTICAL_REFERENCE:
      Note("marker written as a plain node (glTF has no markers)");
      return;
    case KFbxNodeAttribute::eNURBS_CURVE:
    case KFbxNodeAttribute::eBOUNDARY:
    case KFbxNodeAttribute::eTRIM_NURBS_SURFACE:
      Note("NURBS curve or trimmed surface left out (glTF holds meshes only)");
      return;
    default:
      Note("node attribute of an unknown kind written as a plain node");
      return;
  }
}

void GltfWriterImpl::WriteCamera(GltfNodePlan& pPlan) {
  KFbxCamera* lCamera = pPlan.mNode->GetCamera();
  if (!lCamera) return;
  static const char* const kCameraChannels[] = {"FieldOfView", "FieldOfViewX", "FieldOfViewY", "FocalLength",
                                                "OpticalCenterX", "OpticalCenterY", "Roll", nullptr};
  if (AnimatesChannels(*pPlan.mNode, kCameraChannels)) {
    Note("animated camera setting not written (glTF animates placements and morph weights only)");
  }
  tinygltf::Camera lGltf;
  lGltf.name = Utf8OrLatin1(pPlan.mNode->GetName());
  const double lMetres = std::fabs(mConvention.GetUnitFactor()) / kGltfCentimetresPerMetre;
  double lNear = lCamera->GetNearPlane() * lMetres;
  double lFar = lCamera->GetFarPlane() * lMetres;
  if (!(lNear > 0.0) || !std::isfinite(lNear)) lNear = 0.001;
  if (!(lFar > lNear) || !std::isfinite(lFar)) lFar = lNear * 1000.0;
  // The picture's width over its height: the resolution's when it has one,
  // else the film back's.
  double lAspect = lCamera->GetAspectW() > 0.0 && lCamera->GetAspectH() > 0.0
                       ? lCamera->GetAspectW() / lCamera->GetAspectH() *
                             (lCamera->GetPixelAspectRatio() > 0.0 ? lCamera->GetPixelAspectRatio() : 1.0)
                       : lCamera->GetFilmWidth() * lCamera->GetFilmSqueezeRatio() / lCamera->GetFilmHeight();
  if (!(lAspect > 0.0) || !std::isfinite(lAspect)) lAspect = 4.0 / 3.0;
  if (lCamera->GetCameraProjectionType() == KFbxCamera::eORTHOGONAL) {
    lGltf.type = "orthographic";
    // The zoom is the half width of the view in scene units.
    double lHalfWidth = lCamera->GetOrthoZoom() * lMetres;
    if (!(lHalfWidth > 0.0) || !std::isfinite(lHalfWidth)) lHalfWidth = lMetres;
    lGltf.orthographic.xmag = lHalfWidth;
    lGltf.orthographic.ymag = lHalfWidth / lAspect;
    lGltf.orthographic.znear = lNear;
    lGltf.orthographic.zfar = lFar;
  } else {
    lGltf.type = "perspective";
    // The vertical field of view from the camera's aperture mode.
    double lVertical = 0.0;
    const double lFilmHeight = lCamera->GetFilmHeight() * 25.4;
    switch (lCamera->GetApertureMode()) {
      case KFbxCamera::eHORIZONTAL_AND_VERTICAL:
        lVertical = lCamera->GetDefaultFieldOfViewY() * kDegrees;
        break;
      case KFbxCamera::eHORIZONTAL:
        lVertical = 2.0 * std::atan(std::tan(lCamera->GetDefaultFieldOfView() * kDegrees / 2.0) / lAspect);
        break;
      case KFbxCamera::eFOCAL_LENGTH:
        lVertical = 2.0 * std::atan(lFilmHeight / (2.0 * lCamera->GetDefaultFocalLength()));
        break;
      default:
        lVertical = lCamera->GetDefaultFieldOfView() * kDegrees;
        break;
    }
    if (!(lVertical > 0.0) || !std::isfinite(lVertical)) lVertical = 40.0 * kDegrees;
    lGltf.perspective.yfov = std::min(lVertical, 3.1415);
    lGltf.perspective.aspectRatio = lAspect;
    lGltf.perspective.znear = lNear;
    lGltf.perspective.zfar = lFar;
  }
  tinygltf::Value::Object lOwn;
  lOwn[kGltfExtrasApertureMode] = tinygltf::Value(static_cast<int>(lCamera->GetApertureMode()));
  tinygltf::Value::Object lExtras;
  lExtras[kGltfExtrasKey] = tinygltf::Value(std::move(lOwn));
  lGltf.extras = tinygltf::Value(std::move(lExtras));
  mModel.cameras.push_back(std::move(lGltf));
  // The toolkit's camera looks along +X: a quarter turn about Y backwards.
  const int lHolder = AddNode(Utf8OrLatin1(pPlan.mNode->GetName()), pPlan.mMain, kGltfRoleView, pPlan.mNode);
  GltfTrs lTurn;
  lTurn.r = GltfCameraTurn();
  SetTrs(mModel.nodes[static_cast<size_t>(lHolder)], lTurn);
  mModel.nodes[static_cast<size_t>(lHolder)].camera = static_cast<int>(mModel.cameras.size()) - 1;
}

void GltfWriterImpl::WriteLight(GltfNodePlan& pPlan) {
  KFbxLight* lLight = pPlan.mNode->GetLight();
  if (!lLight) return;
  static const char* const kLightChannels[] = {"Intensity", "Color", "Cone angle", "Fog", nullptr};
  if (AnimatesChannels(*pPlan.mNode, kLightChannels)) {
    Note("animated light setting not written (glTF animates placements and morph weights only)");
  }
  tinygltf::Light lGltf;
  lGltf.name = Utf8OrLatin1(pPlan.mNode->GetName());
  int lType = static_cast<int>(lLight->GetLightType());
  if (!IsKnownLightType(lType)) {
    mMessage += UnknownLightTypeText(lGltf.name.c_str(), lType) + "\n";
    lType = KFbxLight::ePOINT;
  }
  lGltf.type = lType == KFbxLight::eDIRECTIONAL ? "directional" : lType == KFbxLight::eSPOT ? "spot" : "point";
  KgeTVector lColor(1.0, 1.0, 1.0, 1.0);
  lLight->GetDefaultColor(lColor);
  double lIntensity = lLight->GetDefaultIntensity() * kGltfLightIntensityScale;
  if (!(lIntensity >= 0.0) || !std::isfinite(lIntensity)) lIntensity = 0.0;
  // A colour brighter than 1 gives its brightest part to the intensity.
  double lBrightest = std::max({lColor.x, lColor.y, lColor.z});
  if (!(lBrightest > 1.0) || !std::isfinite(lBrightest)) lBrightest = 1.0;
  lGltf.color = {std::max(0.0, lColor.x / lBrightest), std::max(0.0, lColor.y / lBrightest),
                 std::max(0.0, lColor.z / lBrightest)};
  lGltf.intensity = lIntensity * lBrightest;
  if (lType == KFbxLight::eSPOT) {
    // The cone angle is the whole cone, in degrees.
    double lOuter = lLight->GetDefaultConeAngle() * kDegrees / 2.0;
    if (!(lOuter > 1e-6) || !std::isfinite(lOuter)) lOuter = 1e-6;
    lGltf.spot.outerConeAngle = std::min(lOuter, 3.14159265358979 / 2.0);
    lGltf.spot.innerConeAngle = 0.0;
  }
  tinygltf::Value::Object lOwn;
  lOwn[kGltfExtrasIntensity] = tinygltf::Value(lLight->GetDefaultIntensity());
  const KFbxProperty lDecay = lLight->FindProperty("DecayType");
  int32_t lDecayType = 0;
  if (lDecay.IsValid()) lDecay.Get(&lDecayType, eFbxEnum);
  lOwn[kGltfExtrasDecay] = tinygltf::Value(static_cast<int>(lDecayType));
  if (lDecayType != 2 && lType != KFbxLight::eDIRECTIONAL) {
    Note("light decay other than quadratic written as glTF's inverse-square falloff");
  }
  tinygltf::Value::Object lExtras;
  lExtras[kGltfExtrasKey] = tinygltf::Value(std::move(lOwn));
  lGltf.extras = tinygltf::Value(std::move(lExtras));
  mModel.lights.push_back(std::move(lGltf));
  mUsedExtensions.push_back(kLights);
  // The toolkit's lights shine along -Y: a quarter turn about X backwards.
  const int lHolder = AddNode(Utf8OrLatin1(pPlan.mNode->GetName()), pPlan.mMain, kGltfRoleView, pPlan.mNode);
  GltfTrs lTurn;
  lTurn.r = GltfLightTurn();
  SetTrs(mModel.nodes[static_cast<size_t>(lHolder)], lTurn);
  tinygltf::Value::Object lReference;
  lReference["light"] = tinygltf::Value(static_cast<int>(mModel.lights.size()) - 1);
  mModel.nodes[static_cast<size_t>(lHolder)].extensions[kLights] = tinygltf::Value(std::move(lReference));
}

}  // namespace zevude_2006_11_1
