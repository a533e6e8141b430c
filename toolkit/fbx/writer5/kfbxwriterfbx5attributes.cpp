// The FBX 5 writer's node attribute fields inside a model block: the
// dispatch by attribute type, nulls, markers, optical references,
// skeletons, cameras, camera switchers and lights; and the scene's
// top-level "Switcher" block.
#include <cstring>
#include <vector>

#include "animation/curvenodes/kfbxtakenode.h"
#include "animation/curvenodes/kfcurvenode.h"
#include "core/base/kgecolor.h"
#include "core/base/kitemarray.h"
#include "core/engine/kdatatype.h"
#include "core/model/kfbxproperty.h"
#include "core/model/kfbxtypehandle.h"
#include "fbx/internal/kfbxwriterfiles.h"
#include "fbx/internal/kfbxwritermodelfields.h"
#include "fbx/internal/kfbxwriterfbx6fields.h"
#include "fbx/writer5/kfbxwriterfbx.h"
#include "geometry/mesh/kfbxmesh.h"
#include "geometry/nurbs/kfbxnurb.h"
#include "geometry/nurbs/kfbxnurbssurface.h"
#include "geometry/nurbs/kfbxpatch.h"
#include "geometry/nurbs/kfbxtrimnurbssurface.h"
#include "geometry/converter/kfbxgeometryconverter.h"
#include "scene/attributes/kfbxcamera.h"
#include "scene/attributes/kfbxcameraswitcher.h"
#include "scene/attributes/kfbxlight.h"
#include "scene/attributes/kfbxmarker.h"
#include "scene/attributes/kfbxnull.h"
#include "scene/attributes/kfbxskeleton.h"
#include "scene/document/kfbxscene.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/nodes/kfbxnodeattribute.h"
#include "scene/surface/kfbxsurfacematerial.h"

namespace zevude_2006_11_1 {

namespace {

void WriteFlagField(KFbx& pFile, const char* pName, bool pValue) {
  WriteIntField(pFile, pName, pValue ? 1 : 0);
}

// "TypeFlags" with the given texts.
void WriteTypeFlags(KFbx& pFile, std::initializer_list<const char*> pFlags) {
  // The texts become the values of one field in list order: WriteSkeletonRoot's three texts give a
  // single TypeFlags field with three strings, not three fields.
  pFile.FieldWriteBegin("TypeFlags");
  for (const char* lFlag : pFlags) pFile.FieldWriteString(lFlag);
  pFile.FieldWriteEnd();
}

// "Properties" with "Version" 100 and "Size"; "Color" as well when pColor
// is given.
void WriteSizeProperties(KFbx& pFile, double pSize, const KgeRGBAVector* pColor) {
  BeginBlockField(pFile, "Properties");
  WriteIntField(pFile, "Version", 100);
  WriteDoubleField(pFile, "Size", pSize);
  // Red, green and blue are written and the alpha is dropped. A null pColor leaves the field out
  // altogether, so nulls and skeleton roots carry no colour.
  if (pColor) pFile.FieldWriteDouble3Field("Color", pColor->red, pColor->green, pColor->blue);
  EndBlockField(pFile);
}

// A built-in value of an attribute that the FBX 5 layout does not hold: its
// property and the value a read gives it (components in order).
struct UnheldValue {
  // The index is handed to GetStaticPropertyHandle, so it must belong to the same attribute class
  // as the table it stands in, or Holds would test an unrelated property.
  int mIndex;
  // Components left out of a table entry are zero by aggregate initialisation, so {1} means 1, 0,
  // 0, 0. Holds looks at as many of them as the property's type has, which is why scalar entries
  // can stay short while a four-component value such as kShadowColor spells out its last 1.
  double mRead[4];
};

// Camera values outside the camera block.
const UnheldValue kUnheldCameraValues[] = {
    {KFbxNodeAttribute_internal::kColor, {0.8, 0.8, 0.8}},
    {KFbxCamera_internal::kDisplayTurnTableIcon, {1}},
    {KFbxCamera_internal::kMotionBlurIntensity, {1}},
    {KFbxCamera_internal::kUseMotionBlur, {0}},
    {KFbxCamera_internal::kUseRealTimeMotionBlur, {1}},
    {KFbxCamera_internal::kGateFit, {0}},
    {KFbxCamera_internal::kShowOpticalCenter, {0}},
    {KFbxCamera_internal::kViewFrustum, {1}},
    {KFbxCamera_internal::kLockInterestNavigation, {0}},
    {KFbxCamera_internal::kSafeAreaAspectRatio, {1.33333333333333}},
    {KFbxCamera_internal::kUse2DMagnifierZoom, {0}},
    {KFbxCamera_internal::k2DMagnifierZoom, {100}},
    {KFbxCamera_internal::k2DMagnifierX, {50}},
    {KFbxCamera_internal::k2DMagnifierY, {50}}};

// Light values outside the light fields.
const UnheldValue kUnheldLightValues[] = {
    {KFbxLight_internal::kDrawGroundProjection, {1}},
    {KFbxLight_internal::kDrawFrontFacingVolumetricLight, {0}},
    {KFbxLight_internal::kDrawVolumetricLight, {1}},
    {KFbxLight_internal::kDecayType, {0}},
    {KFbxLight_internal::kDecayStart, {1}},
    {KFbxLight_internal::kEnableNearAttenuation, {0}},
    {KFbxLight_internal::kNearAttenuationStart, {0}},
    {KFbxLight_internal::kNearAttenuationEnd, {0}},
    {KFbxLight_internal::kEnableFarAttenuation, {0}},
    {KFbxLight_internal::kFarAttenuationStart, {0}},
    {KFbxLight_internal::kFarAttenuationEnd, {0}},
    {KFbxLight_internal::kCastShadows, {0}},
    {KFbxLight_internal::kShadowColor, {0, 0, 0, 1}}};

// Whether pProperty holds pValue (as many components as its value type
// has); true for a value type without numbers.
bool Holds(const KFbxProperty& pProperty, const double (&pValue)[4]) {
  // The property's own data type picks the comparison, so a table entry carries no type tag. If a
  // property changes from a scalar to a vector type, its entry needs more components, since the
  // ones left out would then be compared as zeros.
  switch (pProperty.GetPropertyDataType().GetType()) {
    case eFbxBool: {
      bool lValue = false;
      pProperty.Get(&lValue, eFbxBool);
      return lValue == (pValue[0] != 0.0);
    }
    case eFbxInt:
    case eFbxEnum: {
      int32_t lValue = 0;
      pProperty.Get(&lValue, static_cast<EFbxType>(pProperty.GetPropertyDataType().GetType()));
      // The integer is converted to double for the comparison. Every 32-bit integer is exact as a
      // double, so nothing is rounded.
      return lValue == pValue[0];
    }
    case eFbxDouble:
      // Equality is exact, with no tolerance, here and in the vector cases. A table value must
      // therefore be the very double a read yields: 1.33333333333333 and 4.0 / 3.0 are different
      // doubles and would count as a changed value.
      return pProperty.GetDouble() == pValue[0];
    case eFbxDouble3: {
      const fbxDouble3 lValue = pProperty.GetDouble3();
      return lValue[0] == pValue[0] && lValue[1] == pValue[1] && lValue[2] == pValue[2];
    }
    case eFbxDouble4: {
      const fbxDouble4 lValue = pProperty.GetDouble4();
      return lValue[0] == pValue[0] && lValue[1] == pValue[1] && lValue[2] == pValue[2] &&
             lValue[3] == pValue[3];
    }
    default:
      // Returning true means "nothing lost", so a property of a type not handled above is left out
      // of the warning rather than reported without a comparison.
      return true;
  }
}

// One line for every property of pAttribute and of its node that the FBX 5
// layout does not hold: the values of pUnheld that pAttribute holds other
// than as a read gives them back, the properties added to pAttribute, and
// those added to its node (but user-defined ones, which "UserProperty"
// holds). One loss, one line, one wording, however many properties (an
// object read from another program's file holds dozens): "properties of
// the <kind> "<node>" are not written: FBX 5 files cannot hold them", and,
// on a line of its own that continues it, their names in quotes. Nothing
// when none is lost.
template <size_t N>
void WarnNotHeld(KFbxWriterFbx& pWriter, const KFbxNodeAttribute& pAttribute,
                 const UnheldValue (&pUnheld)[N]) {
  // Copies: a property's name lives no longer than its handle.
  std::vector<KString> lNames;
  for (const UnheldValue& lValue : pUnheld) {
    const KFbxProperty lProperty = pAttribute.GetStaticPropertyHandle(lValue.mIndex);
    // An index the attribute has no property for gives an invalid handle and is skipped. Values
    // that equal the read default are skipped too, so an attribute left at its defaults adds no
    // names here.
    if (lProperty.IsValid() && !Holds(lProperty, lValue.mRead)) lNames.emplace_back(lProperty.GetName());
  }
  // Static properties are passed over because they are either written as fields or checked through
  // the table above. The rest are named whatever their value, and unlike the node's properties
  // below, user-defined ones are included.
  for (int i = 0; i < pAttribute.GetPropertyCount(); ++i) {
    const KFbxProperty lProperty = pAttribute.GetProperty(i);
    if (!lProperty.IsStatic()) lNames.emplace_back(lProperty.GetName());
  }
  const KFbxNode* lNode = pAttribute.GetNode();
  // The null test sits in the loop condition, so an attribute without a node runs the loop zero
  // times. The same pointer is tested again when the name for the message is chosen.
  for (int i = 0; lNode && i < lNode->GetPropertyCount(); ++i) {
    const KFbxProperty lProperty = lNode->GetProperty(i);
    if (!lProperty.IsStatic() && !lProperty.GetFlag(eFbxPropertyUser)) {
      lNames.emplace_back(lProperty.GetName());
    }
  }
  if (lNames.empty()) return;
  KString lText("properties of the ");
  lText += pAttribute.GetTypeName();
  lText += " \"";
  const KFbxFileNames& lFileNames = pWriter.GetFileNames();
  // The node's name is preferred because that is the name the model goes by in the file; the
  // attribute's own name stands in when it has no node.
  lText += lNode ? lFileNames.NameOf(*lNode) : lFileNames.NameOf(pAttribute);
  lText += "\" are not written: FBX 5 files cannot hold them\n ";
  for (size_t i = 0; i < lNames.size(); ++i) {
    // The space here follows the one already placed after the line break, so the names are
    // indented by two. Names A and B come out as a second line holding "A", "B", each in its own
    // quotes.
    lText += i == 0 ? " \"" : ", \"";
    lText += lNames[i];
    lText += "\"";
  }
  ReportWriterWarning(pWriter, lText);
}

}  // namespace

// Writes the fields of one model according to its attribute type. The result is true whatever the
// single writers return, so a marker or skeleton writer that gives false does not stop the model
// from being written.
bool KFbxWriterFbx::WriteNodeAttribute(KFbxNode& pNode) {
  KFbxNodeAttribute* lAttribute = pNode.GetNodeAttribute();
  // A node without an attribute still gets the fields of a null, with the default size. This
  // return comes before mAttributeNode is set, so there is nothing to clear on this path.
  if (!lAttribute) return WriteNull(nullptr);
  // The option affects geometry alone. When it is off, meshes, NURBS, patches and surfaces turn
  // into nulls without a warning, while markers, skeletons, cameras, switchers and lights are
  // written as usual.
  const bool lModel = GetOption("MODEL");
  // Set for the length of the dispatch so that WriteSurfaceAsNurb, which receives a surface and
  // not a node, can name the model in its warnings. Each case must leave by break: a return inside
  // the switch would skip the reset at the end and leave a stale pointer behind.
  mAttributeNode = &pNode;
  switch (lAttribute->GetAttributeType()) {
    case KFbxNodeAttribute::eNULL:
      WriteNull(static_cast<KFbxNull*>(lAttribute));
      break;
    case KFbxNodeAttribute::eMARKER:
      // The marker writer takes the whole node because it also looks at the node's takes to decide
      // which constant values to write.
      WriteMarker(pNode);
      break;
    case KFbxNodeAttribute::eSKELETON:
      WriteSkeleton(*static_cast<KFbxSkeleton*>(lAttribute));
      break;
    case KFbxNodeAttribute::eMESH:
      if (lModel) {
        WriteMesh(*static_cast<KFbxMesh*>(lAttribute));
      } else {
        // The null keeps the model in the file with a type of its own even though its geometry is
        // left out.
        WriteNull(nullptr);
      }
      break;
    case KFbxNodeAttribute::eNURB:
      if (lModel) {
        WriteNurb(*static_cast<KFbxNurb*>(lAttribute));
      } else {
        WriteNull(nullptr);
      }
      break;
    case KFbxNodeAttribute::ePATCH:
      if (lModel) {
        WritePatch(*static_cast<KFbxPatch*>(lAttribute));
      } else {
        WriteNull(nullptr);
      }
      break;
    case KFbxNodeAttribute::eCAMERA:
      WriteCamera(*static_cast<KFbxCamera*>(lAttribute), false);
      break;
    case KFbxNodeAttribute::eCAMERA_SWITCHER:
      WriteCameraSwitcher(*static_cast<KFbxCameraSwitcher*>(lAttribute));
      break;
    case KFbxNodeAttribute::eLIGHT:
      WriteLight(*static_cast<KFbxLight*>(lAttribute));
      break;
    case KFbxNodeAttribute::eOPTICAL_REFERENCE:
      WriteOptical(*static_cast<KFbxOpticalReference*>(lAttribute));
      break;
    case KFbxNodeAttribute::eNURBS_SURFACE:
      if (lModel) {
        WriteSurfaceAsNurb(static_cast<KFbxNurbsSurface*>(lAttribute), nullptr);
      } else {
        WriteNull(nullptr);
      }
      break;
    case KFbxNodeAttribute::eTRIM_NURBS_SURFACE:
      if (lModel) {
        KFbxTrimNurbsSurface* lTrimmed = static_cast<KFbxTrimNurbsSurface*>(lAttribute);
        // The inner surface may be null. WriteSurfaceAsNurb accepts that and writes a null with a
        // message of its own, and the second argument tells it that trims are being lost.
        WriteSurfaceAsNurb(lTrimmed->GetNurbsSurface(), lTrimmed);
      } else {
        WriteNull(nullptr);
      }
      break;
    default:
      // A curve or a boundary has no model type of the layout: its model is
      // a null (read back as one), not a model without geometry (read back
      // as an empty mesh).
      WriteNull(nullptr);
      // The warning is given only when geometry was asked for. With the option off the geometry is
      // left out on purpose, as it is for meshes, and there is no loss to report.
      if (lModel) {
        const int lType = lAttribute->GetAttributeType();
        const bool lCurve = lType == KFbxNodeAttribute::eNURBS_CURVE;
        const bool lBoundary = lType == KFbxNodeAttribute::eBOUNDARY;
        // For a curve on a node named Path the text reads: NURBS curve "Path" is written as a
        // null: FBX 5 files hold no NURBS curves. Types other than curve and boundary use their
        // own type name and the general ending "such geometry".
        KString lText(lCurve ? "NURBS curve" : lBoundary ? "boundary" : lAttribute->GetTypeName());
        lText += " \"";
        lText += mFileNames.NameOf(pNode);
        lText += "\" is written as a null";
        if (pNode.GetSrcObjectCount(KFbxSurfaceMaterial::ClassId) > 0) lText += " without its materials";
        lText += ": FBX 5 files hold no ";
        lText += lCurve ? "NURBS curves" : lBoundary ? "boundaries" : "such geometry";
        ReportWriterWarning(*this, lText);
      }
      break;
  }
  mAttributeNode = nullptr;
  return true;
}

// Converts the surface to a temporary NURB, writes that through WriteNurb, and falls back to a
// null when either step fails. pTrimmed is used only as a flag for the wording and the trim
// warning; its contents are not read. Each loss gets its own warning, so a trimmed rational
// surface produces two.
void KFbxWriterFbx::WriteSurfaceAsNurb(KFbxNurbsSurface* pSurface, const KFbxGeometry* pTrimmed) {
  KFbxNurb* lNurb = nullptr;
  if (pSurface) {
    if (KFbxGeometryConverter* lConverter = KFbxGeometryConverter::Create(&mManager, "")) {
      lNurb = lConverter->NurbsSurfaceToNurb(pSurface);
      // The converter is needed for this one call. The NURB it returned is still used after this
      // and is destroyed separately at the end of the method.
      lConverter->Destroy();
    }
  }
  const KFbxNode* lNode = mAttributeNode;
  // Without a current node the name is empty and the messages show empty quotes, which is better
  // than dereferencing a null pointer.
  const KString lName = lNode ? mFileNames.NameOf(*lNode) : KString();
  // The order of the tests matters: WriteNurb is reached only with a NURB in hand. A missing
  // surface, a failed conversion and a refusal by WriteNurb all end in the same null.
  if (!lNurb || !WriteNurb(*lNurb)) {
    WriteNull(nullptr);
    KString lText(pTrimmed ? "trimmed surface \"" : "NURBS surface \"");
    lText += lName;
    // The first wording is for a trimmed surface whose inner surface is missing. The other
    // failures, including a plain surface given as null, share the second.
    lText += pTrimmed && !pSurface ? "\" is written as a null: it holds no surface"
                                   : "\" is written as a null: it holds no control point";
    ReportWriterWarning(*this, lText);
  } else {
    if (pTrimmed) {
      KString lText("trimmed surface \"");
      lText += lName;
      lText += "\" is written as its untrimmed surface: FBX 5 files hold no trims";
      ReportWriterWarning(*this, lText);
    }
    // The NURB's weights are written as 1.
    const KgeTVector* lPoints = pSurface->GetControlPoints();
    // Reaching this branch means the conversion gave a NURB, which happens only for a non-null
    // pSurface, so the surface can be used here without another test. The weights are read from
    // the source surface, not from the converted NURB.
    bool lRational = false;
    // The scan stops at the first weight that is not exactly 1: with weights 1, 1, 0.5, 1 it ends
    // after index 2. A null point array skips the loop and counts as not rational.
    for (int i = 0; lPoints && i < pSurface->GetControlPointsCount() && !lRational; ++i) {
      lRational = lPoints[i][3] != 1.0;
    }
    if (lRational) {
      KString lText("the weights of NURBS surface \"");
      lText += lName;
      lText += "\" are written as 1: FBX 5 files hold no rational surfaces";
      ReportWriterWarning(*this, lText);
    }
  }
  // The temporary NURB belongs to this method and is released on both paths, also when it was
  // converted but WriteNurb refused it.
  if (lNurb) lNurb->Destroy();
}

// A null pointer is a normal argument: it stands for a node without an attribute or one whose
// attribute is replaced by a null. Such a null gets size 100, while a real one keeps its own size.
bool KFbxWriterFbx::WriteNull(const KFbxNull* pNull) {
  KFbx& lFile = *mCurrent;
  lFile.FieldWriteStringField("Type", "Null");
  WriteTypeFlags(lFile, {"Null"});
  WriteSizeProperties(lFile, pNull ? pNull->GetSize() : 100.0, nullptr);
  return true;
}

bool KFbxWriterFbx::WriteMarker(KFbxNode& pNode) {
  const KFbxMarker* lMarker = dynamic_cast<const KFbxMarker*>(pNode.GetNodeAttribute());
  // This test comes before the first field is written, so a node without a marker attribute leaves
  // the file untouched.
  if (!lMarker) return false;
  KFbx& lFile = *mCurrent;
  static const char* const kTypes[] = {"Marker", "OpticalMarker", "IKEffector", "FKEffector"};
  const int lType = lMarker->GetType();
  // The marker type is used directly as an index, so the order of kTypes has to follow the type
  // values: 0 gives "Marker" and 3 gives "FKEffector". A value outside 0 to 3 leaves the field out
  // instead of reading past the array.
  if (lType >= 0 && lType <= 3) lFile.FieldWriteStringField("Type", kTypes[lType]);
  // All marker types share this one flag, and WriteOptical uses it as well. What tells them apart
  // is the Type text.
  WriteTypeFlags(lFile, {"Marker"});
  const KgeRGBAVector lColor = lMarker->GetDefaultColor();
  BeginBlockField(lFile, "Properties");
  WriteIntField(lFile, "Version", 100);
  WriteIntField(lFile, "Look", lMarker->GetLook());
  WriteDoubleField(lFile, "Size", lMarker->GetSize());
  lFile.FieldWriteDouble3Field("Color", lColor.red, lColor.green, lColor.blue);
  WriteFlagField(lFile, "ShowLabel", lMarker->GetShowLabel());
  EndBlockField(lFile);
  if (lType == KFbxMarker::eIK_EFFECTOR) {
    // An animated reach is carried by its channel.
    if (!pNode.IsAnimatedByDataType(nullptr, nullptr, FindDataTypeByName("IK Reach Translation"))) {
      // The two reaches are decided independently: with an animated translation and a still
      // rotation, only IKReachRotation is written as a constant.
      WriteDoubleField(lFile, "IKReachTranslation", lMarker->GetDefaultIKReachTranslation());
    }
    if (!pNode.IsAnimatedByDataType(nullptr, nullptr, FindDataTypeByName("IK Reach Rotation"))) {
      WriteDoubleField(lFile, "IKReachRotation", lMarker->GetDefaultIKReachRotation());
    }
  }
  const KFbxTakeNode* lDefaultTake = pNode.GetDefaultTakeNode();
  // Either step may yield nothing, and a missing take, root or Color node all end as a null
  // lTakeColor. In that case the constant colour channel below is written.
  KFCurveNode* lTakeRoot = lDefaultTake ? lDefaultTake->GetKFCurveNode() : nullptr;
  const KFCurveNode* lTakeColor = lTakeRoot ? lTakeRoot->FindByName("Color") : nullptr;
  // A Color node that holds keys ends the method here, so no constant channel is written beside
  // the animated one. A Color node without keys does not, because the default colour written below
  // says the same thing.
  if (lTakeColor && !IsRestatedMarkerColor(pNode, *lTakeColor)) return true;
  // The colour already stands in Properties and is repeated here as a channel with one sub-channel
  // per component. A colour of 1, 0.5, 0 gives X a Default of 1, Y 0.5 and Z 0.
  BeginBlockField(lFile, "Channel", "Color");
  const double lComponents[3] = {lColor.red, lColor.green, lColor.blue};
  static const char* const kAxes[] = {"X", "Y", "Z"};
  for (int i = 0; i < 3; ++i) {
    BeginBlockField(lFile, "Channel", kAxes[i]);
    WriteDoubleField(lFile, "Default", lComponents[i]);
    EndBlockField(lFile);
  }
  EndBlockField(lFile);
  return true;
}

// Tells whether a channel is the keyless Color channel of a marker node, the case in which
// WriteMarker writes the constant colour channel itself. An object that is not a node, or a node
// without an attribute, gives false. WriteMarker relies on this result, so a change to the
// conditions also changes when it writes its channel.
bool KFbxWriterFbx::IsRestatedMarkerColor(const KFbxObject& pObject, const KFCurveNode& pChannel) {
  const KFbxNode* lNode = dynamic_cast<const KFbxNode*>(&pObject);
  const KFbxNodeAttribute* lAttribute = lNode ? lNode->GetNodeAttribute() : nullptr;
  return lAttribute && lAttribute->GetAttributeType() == KFbxNodeAttribute::eMARKER &&
         std::strcmp(pChannel.GetName(), "Color") == 0 && pChannel.KeyGetCount() == 0;
}

// The attribute itself is not read, hence the unnamed parameter: the type text and the flag are
// all that is written for it.
bool KFbxWriterFbx::WriteOptical(const KFbxOpticalReference&) {
  mCurrent->FieldWriteStringField("Type", "Optical");
  WriteTypeFlags(*mCurrent, {"Marker"});
  return true;
}

bool KFbxWriterFbx::WriteSkeleton(const KFbxSkeleton& pSkeleton) {
  switch (pSkeleton.GetSkeletonType()) {
    case KFbxSkeleton::eROOT:
      return WriteSkeletonRoot(pSkeleton);
    case KFbxSkeleton::eLIMB:
      return WriteSkeletonLimb(pSkeleton);
    case KFbxSkeleton::eLIMB_NODE:
      return WriteSkeletonLimbNode(pSkeleton);
    case KFbxSkeleton::eEFFECTOR:
      return WriteSkeletonEffector(pSkeleton);
    default:
      // An unknown skeleton type writes nothing, not even a Type field, and WriteNodeAttribute
      // does not look at this result.
      return false;
  }
}

bool KFbxWriterFbx::WriteSkeletonRoot(const KFbxSkeleton& pSkeleton) {
  KFbx& lFile = *mCurrent;
  lFile.FieldWriteStringField("Type", "Root");
  WriteTypeFlags(lFile, {"Null", "Skeleton", "Root"});
  WriteSizeProperties(lFile, pSkeleton.GetSize(), nullptr);
  return true;
}

bool KFbxWriterFbx::WriteSkeletonLimb(const KFbxSkeleton& pSkeleton) {
  KFbx& lFile = *mCurrent;
  lFile.FieldWriteStringField("Type", "Limb");
  WriteTypeFlags(lFile, {"Skeleton"});
  // The length is a field beside Properties, not inside it, and only this skeleton type writes it;
  // a limb node stores size and colour alone.
  WriteDoubleField(lFile, "LimbLength", pSkeleton.GetLimbLength());
  // Limbs and limb nodes take their colour from the same getter.
  const KgeRGBAVector lColor = pSkeleton.GetLimbNodeColor();
  WriteSizeProperties(lFile, pSkeleton.GetSize(), &lColor);
  return true;
}

bool KFbxWriterFbx::WriteSkeletonLimbNode(const KFbxSkeleton& pSkeleton) {
  KFbx& lFile = *mCurrent;
  lFile.FieldWriteStringField("Type", "LimbNode");
  WriteTypeFlags(lFile, {"Skeleton"});
  const KgeRGBAVector lColor = pSkeleton.GetLimbNodeColor();
  WriteSizeProperties(lFile, pSkeleton.GetSize(), &lColor);
  return true;
}

// The FBX 5 layout has no effector block of its own: an effector is stored
// as a root.
bool KFbxWriterFbx::WriteSkeletonEffector(const KFbxSkeleton& pSkeleton) {
  return WriteSkeletonRoot(pSkeleton);
}

// Writes a camera either as part of a model or, with pWithoutType, as a producer camera. The flag
// changes two things, the leading Type field and the form of the name; all later fields are the
// same. Values that have no field here are compared with kUnheldCameraValues at the end and
// reported.
bool KFbxWriterFbx::WriteCamera(const KFbxCamera& pCamera, bool pWithoutType) {
  KFbx& lFile = *mCurrent;
  if (!pWithoutType) lFile.FieldWriteStringField("Type", "Camera");
  WriteTypeFlags(lFile, {"Camera"});
  WriteIntField(lFile, "Version", 220);
  KFbxNode* lNode = pCamera.GetNode();
  // A producer camera of "Settings" (written without type) holds its plain
  // name ("Producer Perspective"), as FBX 5 files do.
  if (pWithoutType) {
    // The producer name goes through the verbatim call and without a prefix, while the other
    // branch writes the prefixed name through the ordinary string call. A camera without a node
    // gets an empty name in both.
    lFile.FieldWriteVerbatimStringField("Name", lNode ? mFileNames.NameOf(*lNode) : "");
  } else {
    const KString lName = lNode ? mFileNames.PrefixedNameOf(*lNode) : KString();
    lFile.FieldWriteStringField("Name", lName.Buffer());
  }
  const KgeTVector lPosition = pCamera.GetPosition();
  lFile.FieldWriteDouble3Field("Position", lPosition[0], lPosition[1], lPosition[2]);
  const KgeTVector lUp = pCamera.GetUpVector();
  lFile.FieldWriteDouble3Field("Up", lUp[0], lUp[1], lUp[2]);
  const KgeTVector lLookAt = pCamera.GetInterestPosition();
  lFile.FieldWriteDouble3Field("LookAt", lLookAt[0], lLookAt[1], lLookAt[2]);
  WriteDoubleField(lFile, "Roll", pCamera.GetDefaultRoll());
  WriteDoubleField(lFile, "TurnTable", pCamera.GetDefaultTurnTable());
  // This is a second field called Type in the same block, holding the projection as a number. In a
  // model it follows the text "Camera" written at the top; for a producer camera it is the only
  // one, so the order of the two must stay as it is.
  WriteIntField(lFile, "Type", pCamera.GetCameraProjectionType());
  const char* lFormat = KFbxCamera::GetCameraFormatName(pCamera.GetCameraFormat());
  // A format without a known name is stored as "Custom". The size itself is not lost, since
  // AspectW and AspectH are written in any case. The aperture format below is treated the same
  // way, with its size in CameraAperture.
  lFile.FieldWriteStringField("FormatName", lFormat ? lFormat : "Custom");
  WriteIntField(lFile, "AspectType", pCamera.GetResolutionMode());
  WriteDoubleField(lFile, "AspectW", pCamera.GetAspectW());
  WriteDoubleField(lFile, "AspectH", pCamera.GetAspectH());
  WriteDoubleField(lFile, "PixelRatio", pCamera.GetPixelAspectRatio());
  WriteDoubleField(lFile, "NearPlane", pCamera.GetNearPlane());
  WriteDoubleField(lFile, "FarPlane", pCamera.GetFarPlane());
  WriteFlagField(lFile, "CameraLock", pCamera.GetLockMode());
  const char* lFilm = KFbxCamera::GetApertureFormatName(pCamera.GetFilmFormatIndex());
  lFile.FieldWriteStringField("ApertureFormat", lFilm ? lFilm : "Custom");
  WriteIntField(lFile, "ApertureMode", pCamera.GetApertureMode());
  lFile.FieldWriteBegin("CameraAperture");
  lFile.FieldWriteDouble(pCamera.GetFilmWidth());
  lFile.FieldWriteDouble(pCamera.GetFilmHeight());
  lFile.FieldWriteEnd();
  WriteDoubleField(lFile, "SqueezeRatio", pCamera.GetFilmSqueezeRatio());
  double lFieldOfView = 0.0;
  double lFocalLength = 0.0;
  // Supplies both lens values for the two fields that follow, so it has to run before either is
  // written.
  ComputeFileLens(lFile, pCamera, lFieldOfView, lFocalLength);
  WriteDoubleField(lFile, "FocalLength", lFocalLength);
  // Despite its name, the Aperture field holds the field of view. The film size is in
  // CameraAperture and the aperture mode in ApertureMode.
  WriteDoubleField(lFile, "Aperture", lFieldOfView);
  WriteDoubleField(lFile, "FieldOfViewXProperty", pCamera.GetDefaultFieldOfViewX());
  WriteDoubleField(lFile, "FieldOfViewYProperty", pCamera.GetDefaultFieldOfViewY());
  WriteDoubleField(lFile, "OpticalCenterXProperty", pCamera.GetDefaultOpticalCenterX());
  WriteDoubleField(lFile, "OpticalCenterYProperty", pCamera.GetDefaultOpticalCenterY());
  const char* lMedia = FileMediaName(pCamera, pCamera.GetBackgroundMediaName());
  // A null name and an empty one are treated alike: the field is left out rather than written
  // empty.
  if (lMedia && *lMedia) {
    lFile.FieldWriteStringField("Media", lMedia);
  }
  WriteIntField(lFile, "ViewFrustumPlane", pCamera.GetViewFrustumBackPlaneMode());
  WriteIntField(lFile, "BackgroundMode", pCamera.GetBackgroundMode());
  WriteFlagField(lFile, "ForegroundTransparent", pCamera.GetForegroundTransparent());
  WriteDoubleField(lFile, "BackgroundTreshold", pCamera.GetBackgroundAlphaTreshold());
  WriteIntField(lFile, "DisplayMode", pCamera.GetBackgroundPlacementOptions());
  WriteDoubleField(lFile, "ViewFrustumPlaneDistance", pCamera.GetBackPlaneDistance());
  WriteIntField(lFile, "ViewFrustumPlaneDistanceMode", pCamera.GetBackPlaneDistanceMode());
  WriteFlagField(lFile, "ViewLookAt", pCamera.GetViewCameraToLookAt());
  WriteFlagField(lFile, "ViewFrustum", pCamera.GetViewFrustumNearFarPlane());
  WriteFlagField(lFile, "ShowGrid", pCamera.GetShowGrid());
  WriteFlagField(lFile, "ShowAzimut", pCamera.GetShowAzimut());
  WriteFlagField(lFile, "ShowName", pCamera.GetShowName());
  WriteFlagField(lFile, "ShowInfoOnMoving", pCamera.GetShowInfoOnMoving());
  WriteFlagField(lFile, "ShowTimeCode", pCamera.GetShowTimeCode());
  WriteFlagField(lFile, "DisplaySafeArea", pCamera.GetDisplaySafeArea());
  WriteIntField(lFile, "SafeAreaStyle", pCamera.GetSafeAreaDisplayStyle());
  WriteFlagField(lFile, "DisplaySafeAreaOnRender", pCamera.GetDisplaySafeAreaOnRender());
  WriteFlagField(lFile, "ShowAudio", pCamera.GetShowAudio());
  const KgeTVector lBack = pCamera.GetDefaultBackgroundColor();
  lFile.FieldWriteDouble3Field("BackGroundColor", lBack[0], lBack[1], lBack[2]);
  const KgeRGBAVector lAudio = pCamera.GetAudioColor();
  lFile.FieldWriteDouble3Field("AudioColor", lAudio.red, lAudio.green, lAudio.blue);
  WriteDoubleField(lFile, "CameraOrthoZoom", pCamera.GetOrthoZoom());
  WriteFlagField(lFile, "UseFrameColor", pCamera.GetUseFrameColor());
  const KgeRGBVector lFrame = pCamera.GetFrameColor();
  lFile.FieldWriteDouble3Field("FrameColor", lFrame.red, lFrame.green, lFrame.blue);
  BeginBlockField(lFile, "CameraAndLens");
  // One field with four values whose meaning lies in their position: use flag, focus source,
  // angle, distance. Depth of field switched on with source 0, angle 5 and distance 200 is written
  // as 1, 0, 5, 200. The two fields after it are positional too, so values must not be reordered
  // or dropped.
  lFile.FieldWriteBegin("DepthOfField");
  lFile.FieldWriteInt(pCamera.GetUseDepthOfField() ? 1 : 0);
  lFile.FieldWriteInt(pCamera.GetFocusSource());
  lFile.FieldWriteDouble(pCamera.GetFocusAngle());
  lFile.FieldWriteDouble(pCamera.GetFocusDistance());
  lFile.FieldWriteEnd();
  lFile.FieldWriteBegin("Antialiasing");
  lFile.FieldWriteInt(pCamera.GetUseAntialiasing() ? 1 : 0);
  lFile.FieldWriteInt(pCamera.GetAntialiasingMethod());
  lFile.FieldWriteDouble(pCamera.GetAntialiasingIntensity());
  lFile.FieldWriteEnd();
  lFile.FieldWriteBegin("OverSampling");
  lFile.FieldWriteInt(pCamera.GetFrameSamplingCount());
  lFile.FieldWriteInt(pCamera.GetFrameSamplingType());
  lFile.FieldWriteInt(pCamera.GetUseAccumulationBuffer() ? 1 : 0);
  lFile.FieldWriteEnd();
  WriteIntField(lFile, "UseOverSamplingTime", pCamera.GetRenderOptionsUsage());
  EndBlockField(lFile);
  // Called after the last block is closed, and it only reports: the camera is complete by then and
  // the result stays true even when values are lost.
  WarnNotHeld(*this, pCamera, kUnheldCameraValues);
  return true;
}

bool KFbxWriterFbx::WriteCameraSwitcher(const KFbxCameraSwitcher& pSwitcher) {
  KFbx& lFile = *mCurrent;
  // The type lets a switcher written among the models read back as one.
  lFile.FieldWriteStringField("Type", "CameraSwitcher");
  lFile.FieldWriteStringField("AnimationMode", "Global");
  WriteIntField(lFile, "Version", 100);
  // The name is fixed text and does not follow the name of the switcher's node.
  lFile.FieldWriteStringField("Name", "Camera Switcher");
  WriteIntField(lFile, "CameraId", pSwitcher.GetDefaultCameraIndex());
  WriteIntField(lFile, "CameraName", 100);
  return true;
}

bool KFbxWriterFbx::WriteLight(const KFbxLight& pLight) {
  KFbx& lFile = *mCurrent;
  lFile.FieldWriteStringField("Type", "Light");
  WriteTypeFlags(lFile, {"Light"});
  WriteIntField(lFile, "GeometryVersion", 123);
  WriteIntField(lFile, "LightTypeVersion", 202);
  WriteIntField(lFile, "LightType", pLight.GetLightType());
  WriteFlagField(lFile, "CastLight", pLight.GetCastLightOnObject());
  KgeTVector lColor;
  // The colour comes back through the argument, so the call must stand before the field that reads
  // lColor.
  pLight.GetDefaultColor(lColor);
  lFile.FieldWriteDouble3Field("Color", lColor[0], lColor[1], lColor[2]);
  WriteDoubleField(lFile, "Intensity", pLight.GetDefaultIntensity());
  WriteDoubleField(lFile, "ConeAngle", pLight.GetDefaultConeAngle());
  WriteDoubleField(lFile, "Fog", pLight.GetDefaultFog());
  // The decay, attenuation, shadow and volumetric settings have no field above. They are compared
  // with kUnheldLightValues and named in a warning when they differ from what a read would give.
  WarnNotHeld(*this, pLight, kUnheldLightValues);
  return true;
}

bool KFbxWriterFbx::WriteSceneCameraSwitcher(KFbxScene& pScene) {
  KTypedArray<KFbxNode*> lCameras;
  pScene.FillNodeArrayByAttributeType(lCameras, KFbxNodeAttribute::eCAMERA, true);
  KFbxNode* lSwitcher = pScene.GetCameraSwitcherNode();
  // A scene without cameras or without a switcher node gets no block at all, and that counts as
  // success. The test comes before BeginBlockField so that no empty block is left in the file.
  if (lCameras.GetCount() == 0 || !lSwitcher) return true;
  KFbx& lFile = *mCurrent;
  BeginBlockField(lFile, "Switcher");
  // The switcher's body goes inside the block and ahead of the camera list, so both belong to the
  // same Switcher.
  WriteModelBody(*lSwitcher);
  lFile.FieldWriteBegin("CameraIndexName");
  for (int i = 0; i < lCameras.GetCount(); ++i) {
    // Camera names are listed in the order of the array, one string each in a single field, in the
    // same prefixed form WriteCamera uses for a model's Name. The temporary string lives until the
    // end of this statement, so its buffer stays valid for the call.
    lFile.FieldWriteString(mFileNames.PrefixedNameOf(*lCameras.GetAt(i)).Buffer());
  }
  lFile.FieldWriteEnd();
  EndBlockField(lFile);
  return true;
}

}  // namespace zevude_2006_11_1
