// The FBX 6 writer's node attribute fields inside a model block: nulls,
// markers, skeletons, cameras, camera switchers and lights; geometries go to
// their own writers.
#include "fbx/internal/kfbxwriterfbx6fields.h"
#include "fbx/writer6/kfbxwriterfbx6.h"
#include "geometry/mesh/kfbxmesh.h"
#include "geometry/nurbs/kfbxboundary.h"
#include "geometry/nurbs/kfbxnurb.h"
#include "geometry/nurbs/kfbxnurbscurve.h"
#include "geometry/nurbs/kfbxnurbssurface.h"
#include "geometry/nurbs/kfbxpatch.h"
#include "geometry/nurbs/kfbxtrimnurbssurface.h"
#include "scene/attributes/kfbxcamera.h"
#include "scene/attributes/kfbxcameraswitcher.h"
#include "scene/attributes/kfbxlight.h"
#include "scene/attributes/kfbxnull.h"
#include "scene/attributes/kfbxskeleton.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/nodes/kfbxnodeattribute.h"

namespace zevude_2006_11_1 {

namespace {

// Writes the part of a model block that depends on the node's attribute, into the field file
// mCurrent, which has to be set beforehand. WriteNodeAttribute picks a writer by the attribute's
// type and hands geometries on to writers of their own. Markers, skeletons and cameras take their
// "TypeFlags" from the node, nulls from the attribute itself, and lights use a fixed text. With
// the option "MODEL" off, geometries, camera switchers and unknown kinds shrink to the single flag
// "Null", while the other kinds are written as usual.
void WriteVector(KFbx& pFile, const char* pName, double pX, double pY, double pZ) {
  pFile.FieldWriteBegin(pName);
  pFile.FieldWriteDouble(pX);
  pFile.FieldWriteDouble(pY);
  pFile.FieldWriteDouble(pZ);
  pFile.FieldWriteEnd();
}

}  // namespace

// Puts the flags into one field as successive values, in list order. An object without flags still
// gets the field, with no values in it.
void KFbxWriterFbx6::WriteTypeFlags(const KFbxObject& pObject) {
  const KStringList lFlags = pObject.GetTypeFlags();
  mCurrent->FieldWriteBegin("TypeFlags");
  for (int i = 0; i < lFlags.GetCount(); ++i) mCurrent->FieldWriteString(lFlags.GetStringAt(i));
  mCurrent->FieldWriteEnd();
}

void KFbxWriterFbx6::WriteNodeAttribute(KFbxNode& pNode) {
  KFbxNodeAttribute* lAttribute = pNode.GetNodeAttribute();
  // This comes before the option is read, so a node without attribute is written as a null
  // whatever "MODEL" says.
  if (!lAttribute) {
    WriteNull(nullptr);
    return;
  }
  // Read once for the whole switch. The null, marker, skeleton, camera and light cases don't look
  // at it.
  const bool lModel = GetOption("MODEL");
  switch (lAttribute->GetAttributeType()) {
    case KFbxNodeAttribute::eNULL:
      WriteNull(static_cast<KFbxNull*>(lAttribute));
      break;
    case KFbxNodeAttribute::eMARKER:
      // The node is passed on instead of the attribute because a marker's flags are those of its
      // node.
      WriteMarker(pNode);
      break;
    case KFbxNodeAttribute::eSKELETON:
      WriteSkeleton(*static_cast<KFbxSkeleton*>(lAttribute));
      break;
    case KFbxNodeAttribute::eMESH:
      if (lModel) {
        WriteMesh(*static_cast<KFbxMesh*>(lAttribute));
      } else {
        WriteNull(nullptr);
      }
      break;
    case KFbxNodeAttribute::eCAMERA:
      WriteCamera(*static_cast<KFbxCamera*>(lAttribute));
      break;
    case KFbxNodeAttribute::eCAMERA_SWITCHER:
      if (lModel) {
        WriteCameraSwitcher(*static_cast<KFbxCameraSwitcher*>(lAttribute));
      } else {
        WriteNull(nullptr);
      }
      break;
    case KFbxNodeAttribute::eLIGHT:
      WriteLight(*static_cast<KFbxLight*>(lAttribute));
      break;
    // Both types share one branch and the casts decide by class, so an object that is neither
    // class writes nothing here.
    case KFbxNodeAttribute::eNURB:
    case KFbxNodeAttribute::ePATCH:
      if (!lModel) {
        WriteNull(nullptr);
      } else if (auto* lNurb = dynamic_cast<KFbxNurb*>(lAttribute)) {
        WriteNurb(*lNurb);
      } else if (auto* lPatch = dynamic_cast<KFbxPatch*>(lAttribute)) {
        WritePatch(*lPatch);
      }
      break;
    case KFbxNodeAttribute::eNURBS_CURVE:
    case KFbxNodeAttribute::eTRIM_NURBS_SURFACE:
    case KFbxNodeAttribute::eBOUNDARY:
    case KFbxNodeAttribute::eNURBS_SURFACE:
      // Model blocks leave these to their "Geometry" objects; called with
      // one, the dispatch writes its fields.
      if (!lModel) {
        WriteNull(nullptr);
      } else if (auto* lCurve = dynamic_cast<KFbxNurbsCurve*>(lAttribute)) {
        WriteNurbsCurve(*lCurve);
      } else if (auto* lTrimmed = dynamic_cast<KFbxTrimNurbsSurface*>(lAttribute)) {
        WriteTrimNurbsSurface(*lTrimmed);
      } else if (auto* lBoundary = dynamic_cast<KFbxBoundary*>(lAttribute)) {
        WriteBoundary(*lBoundary);
      } else if (auto* lSurface = dynamic_cast<KFbxNurbsSurface*>(lAttribute)) {
        WriteNurbsSurface(*lSurface);
      }
      break;
    default:
      // Optical references and unknown kinds have no fields; without
      // "MODEL" they are written as nulls.
      if (!lModel) WriteNull(nullptr);
      break;
  }
}

// The attribute is enough to find the flags, since it knows its node. The result lets WriteCamera
// stop before its first field when there is no node.
bool KFbxWriterFbx6::WriteAttributeNodeTypeFlags(const KFbxNodeAttribute& pAttribute) {
  KFbxNode* lNode = pAttribute.GetNode();
  if (!lNode) return false;
  WriteTypeFlags(*lNode);
  return true;
}

// A null pointer stands for "write as a null", which is how WriteNodeAttribute replaces a missing
// attribute or one held back by "MODEL". Given an attribute, its own flags are written, which need
// not be the text "Null".
void KFbxWriterFbx6::WriteNull(const KFbxNull* pNull) {
  if (pNull) {
    WriteTypeFlags(*pNull);
  } else {
    mCurrent->FieldWriteStringField("TypeFlags", "Null");
  }
}

void KFbxWriterFbx6::WriteMarker(KFbxNode& pNode) { WriteTypeFlags(pNode); }

void KFbxWriterFbx6::WriteSkeleton(const KFbxSkeleton& pSkeleton) {
  const int lType = pSkeleton.GetSkeletonType();
  // Types 0 to 3 get flags. Any other value, such as -1 or 4, leaves the skeleton without a
  // "TypeFlags" field, as does a skeleton attached to no node, because the result is ignored here.
  if (lType >= 0 && lType <= 3) WriteAttributeNodeTypeFlags(pSkeleton);
}

bool KFbxWriterFbx6::WriteCamera(const KFbxCamera& pCamera) {
  // This must stay the first write: it is also the test for a node, so a false result means that
  // no camera field has reached the file.
  if (!WriteAttributeNodeTypeFlags(pCamera)) return false;
  KFbx& lFile = *mCurrent;
  WriteIntField(lFile, "GeometryVersion", 124);
  const KgeTVector lPosition = pCamera.GetPosition();
  WriteVector(lFile, "Position", lPosition.x, lPosition.y, lPosition.z);
  const KgeTVector lUp = pCamera.GetUpVector();
  WriteVector(lFile, "Up", lUp.x, lUp.y, lUp.z);
  const KgeTVector lInterest = pCamera.GetInterestPosition();
  WriteVector(lFile, "LookAt", lInterest.x, lInterest.y, lInterest.z);
  WriteIntField(lFile, "ShowInfoOnMoving", pCamera.GetShowInfoOnMoving() ? 1 : 0);
  WriteIntField(lFile, "ShowAudio", pCamera.GetShowAudio() ? 1 : 0);
  // The colour has four components, but the field holds three; alpha is dropped.
  const KgeRGBAVector lAudio = pCamera.GetAudioColor();
  WriteVector(lFile, "AudioColor", lAudio.red, lAudio.green, lAudio.blue);
  lFile.FieldWriteBegin("CameraOrthoZoom");
  lFile.FieldWriteDouble(pCamera.GetOrthoZoom());
  lFile.FieldWriteEnd();
  return true;
}

// Unlike the other attribute writers here, this one writes no "TypeFlags". "Version", "Name" and
// "CameraName" are constants; the default camera index and the list of names come from the
// switcher.
void KFbxWriterFbx6::WriteCameraSwitcher(const KFbxCameraSwitcher& pSwitcher) {
  KFbx& lFile = *mCurrent;
  WriteIntField(lFile, "Version", 101);
  lFile.FieldWriteStringField("Name", "Model::Camera Switcher");
  WriteIntField(lFile, "CameraId", pSwitcher.GetDefaultCameraIndex());
  WriteIntField(lFile, "CameraName", 100);
  lFile.FieldWriteBegin("CameraIndexName");
  for (int i = 0; i < pSwitcher.GetCameraNameCount(); ++i) {
    const char* lName = pSwitcher.GetCameraName(i);
    // A missing name is written as an empty string so that later names keep their positions: A,
    // null, C becomes "A", "", "C", and C is still at index 2.
    lFile.FieldWriteString(lName ? lName : "");
  }
  lFile.FieldWriteEnd();
}

// The parameter is unnamed because nothing is read from the light, so two different lights give
// the same two fields here.
void KFbxWriterFbx6::WriteLight(const KFbxLight&) {
  mCurrent->FieldWriteStringField("TypeFlags", "Light");
  WriteIntField(*mCurrent, "GeometryVersion", 124);
}

}  // namespace zevude_2006_11_1
