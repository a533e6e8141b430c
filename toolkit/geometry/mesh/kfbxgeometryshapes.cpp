// The shapes of a geometry: the list, the shape properties and channels, and
// the FBX 5 channel naming.
#include <cstdio>
#include <cstring>

#include "animation/curvenodes/kfbxtakenode.h"
#include "animation/curves/kfcurve.h"
#include "animation/curvenodes/kfcurvenode.h"
#include "core/model/kfbxproperty.h"
#include "core/model/kfbxtypehandle.h"
#include "geometry/mesh/kfbxgeometry.h"
#include "scene/nodes/kfbxnode.h"

namespace zevude_2006_11_1 {

namespace {

// The colours of new channel curves, by shape index mod 20.
const float kShapePalette[20][3] = {
    {1.0f, 0.0f, 0.0f},    {0.0f, 1.0f, 0.0f},    {0.0f, 0.0f, 1.0f},    {1.0f, 1.0f, 0.0f},
    {0.0f, 1.0f, 1.0f},    {1.0f, 0.0f, 1.0f},    {0.47f, 0.0f, 0.0f},   {0.3f, 0.61f, 0.0f},
    {0.51f, 0.75f, 1.0f},  {1.0f, 0.49f, 0.0f},   {0.57f, 0.0f, 1.0f},   {1.0f, 0.78f, 1.0f},
    {0.0f, 0.35f, 0.0f},   {1.0f, 0.98f, 0.61f},  {0.65f, 0.49f, 0.31f}, {0.8f, 0.8f, 0.8f},
    {0.78f, 1.0f, 0.61f},  {1.0f, 0.86f, 0.73f},  {0.37f, 0.0f, 0.37f},  {0.65f, 0.65f, 0.0f}};

// The leading space belongs to the suffix, both when it is appended and when a name is tested for
// it.
const char* const kShapeSuffix = " (Shape)";

// Null is treated as an empty name, which AddShape then rejects with error 7.
KString Stripped(const char* pName) { return KString(pName ? pName : "").Trim(2); }

KString OldShapeName(int pIndex) {
  // Numbers start at 1 with at least two digits: index 0 gives "Shape 01", index 9 "Shape 10" and
  // index 99 "Shape 100". The buffer holds any int value.
  char lText[32];
  std::snprintf(lText, sizeof(lText), "Shape %02d", pIndex + 1);
  return KString(lText);
}

KFCurveNode* RootOf(KFbxTakeNode* pTakeNode) {
  return pTakeNode ? pTakeNode->GetKFCurveNode() : nullptr;
}

KFCurveNode* DirectChild(KFCurveNode* pRoot, const char* pName) {
  // A null root acts like a missing child, so callers need not test the root before a lookup.
  const int lIndex = pRoot ? pRoot->FindChildIndexByName(pName) : -1;
  return lIndex < 0 ? nullptr : pRoot->Get(lIndex);
}

// Replaces the direct child of pRoot named pFrom by a new node named pTo
// holding a copy of its content.
void RenameChannel(KFCurveNode* pRoot, const char* pFrom, const char* pTo) {
  // A take node without this channel is left as it is.
  KFCurveNode* lOld = DirectChild(pRoot, pFrom);
  if (!lOld) return;
  KFCurveNode* lNew = new KFCurveNode(pTo, pTo, nullptr, 0, 0);
  // The copy has to come before DeleteChild, because it reads the old node.
  lNew->CopyFrom(lOld, false);
  pRoot->DeleteChild(lOld);
  // A negative result means the root did not take the new node, so it is freed here.
  if (pRoot->Add(lNew) < 0) delete lNew;
}

// An index at or past the end appends, so the value lands at pIndex only when indices arrive in
// ascending order, as the loop in RenameShapesForFbx5 supplies them. With three shapes, the first
// take node appends entries 0, 1 and 2 and later take nodes overwrite them.
void StoreAt(std::vector<KString>& pList, int pIndex, const KString& pValue) {
  if (pIndex < static_cast<int>(pList.size())) {
    pList[pIndex] = pValue;
  } else {
    pList.push_back(pValue);
  }
}

}  // namespace

// --- the list --------------------------------------------------------------------------------

int KFbxGeometry::AddShape(KFbxShape* pShape, const char* pName) {
  if (!pShape) {
    mError.SetLastErrorID(eERROR_NULL_PARAMETER);
    return -1;
  }
  for (KFbxShape* lShape : mShapes) {
    if (lShape == pShape) {
      mError.SetLastErrorID(eERROR_SHAPE_ALREADY_ADDED);
      return -1;
    }
  }
  // All checks come before the first change to the lists. Stripping comes before the name
  // comparison, so "Smile " clashes with an existing "Smile".
  const KString lName = Stripped(pName);
  if (lName.IsEmpty()) {
    mError.SetLastErrorID(eERROR_INVALID_SHAPE_NAME);
    return -1;
  }
  for (const KString& lUsed : mShapeNames) {
    if (std::strcmp(lUsed.Buffer(), lName.Buffer()) == 0) {
      mError.SetLastErrorID(eERROR_SHAPE_NAME_ALREADY_USED);
      return -1;
    }
  }
  // The two lists run in parallel: entry i of mShapeNames names entry i of mShapes, so they must
  // grow and shrink together. Both are extended before the channels are made, because
  // CreateShapeChannel looks the name up by index.
  mShapes.push_back(pShape);
  mShapeNames.push_back(lName);
  const int lIndex = static_cast<int>(mShapes.size()) - 1;
  // Without a node, neither property nor channels are made now; SetNode later creates the
  // properties from the stored names.
  if (KFbxNode* lNode = GetNode()) {
    CreateShapeProperty(lName.Buffer());
    for (int i = 0; i < lNode->GetTakeNodeCount(); ++i) {
      CreateShapeChannel(lNode->GetTakeNode(i), lIndex);
    }
  }
  pShape->ConnectToScene(GetScene());
  return lIndex;
}

void KFbxGeometry::ClearShape() {
  // Channels are found by shape name, so they must be removed while the names are still in the
  // list.
  if (KFbxNode* lNode = GetNode()) {
    for (int i = 0; i < lNode->GetTakeNodeCount(); ++i) {
      RemoveDefaultTakeChannels(lNode->GetTakeNode(i));
    }
  }
  mShapes.clear();
  mShapeNames.clear();
}

int KFbxGeometry::GetShapeCount() const { return static_cast<int>(mShapes.size()); }

KFbxShape* KFbxGeometry::GetShape(int pIndex) {
  if (pIndex < 0 || pIndex >= GetShapeCount()) {
    mError.SetLastErrorID(eERROR_PARAMETER_OUT_OF_RANGE);
    return nullptr;
  }
  return mShapes[pIndex];
}

// Unlike the non-const version, this one leaves the last error alone.
const KFbxShape* KFbxGeometry::GetShape(int pIndex) const {
  return pIndex < 0 || pIndex >= GetShapeCount() ? nullptr : mShapes[pIndex];
}

const char* KFbxGeometry::GetShapeName(int pIndex) {
  if (pIndex < 0 || pIndex >= GetShapeCount()) {
    mError.SetLastErrorID(eERROR_PARAMETER_OUT_OF_RANGE);
    return nullptr;
  }
  // The text belongs to the list entry, so copy it if it must outlive ClearShape or an FBX 5
  // renaming.
  return mShapeNames[pIndex].Buffer();
}

void KFbxGeometry::CopyShapes(const KFbxGeometry& pOther) {
  if (this == &pOther) return;
  // This geometry's own list, also where a subclass forwards the shape
  // operations elsewhere.
  for (KFbxShape* lShape : mShapes) lShape->Destroy();
  // The qualified call bypasses a subclass's override. The shapes have been destroyed by now; this
  // version works from the names and the count and does not use the shape pointers.
  KFbxGeometry::ClearShape();
  for (int i = 0; i < pOther.GetShapeCount(); ++i) {
    KFbxShape* lCopy = KFbxShape::Create(GetZevUdeManager(), "");
    // A shape that cannot be created is skipped, so the shapes after it get lower indices than in
    // pOther.
    if (!lCopy) continue;
    lCopy->Copy(*pOther.mShapes[i]);
    // A copy refused by AddShape is in no list, so it is destroyed here.
    if (KFbxGeometry::AddShape(lCopy, pOther.mShapeNames[i].Buffer()) < 0) lCopy->Destroy();
  }
}

// --- properties and channels ------------------------------------------------------------------

void KFbxGeometry::CreateShapeProperty(const char* pName) {
  // An existing property of that name keeps its value and flags, which makes repeated calls
  // harmless.
  if (!GetNode() || !pName || FindProperty(pName).IsValid()) return;
  KFbxProperty lProperty = KFbxProperty::CreateOrReuse(this, pName, DTShape, "", false);
  if (!lProperty.IsValid()) return;
  lProperty.ModifyFlag(eFbxPropertyAnimatable | eFbxPropertyAnimated, true);
  const double lZero = 0.0;
  lProperty.Set(&lZero, eFbxDouble);
  RebuildPropertyHandles();
}

// The name of shape pIndex through the (overridable) shape list; null outside
// it, without touching the last error.
const char* KFbxGeometry::ShapeNameAt(int pIndex) {
  if (pIndex < 0 || pIndex >= GetShapeCount()) return nullptr;
  return GetShapeName(pIndex);
}

bool KFbxGeometry::CreateShapeChannel(KFbxTakeNode* pTakeNode, int pIndex) {
  KFCurveNode* lRoot = RootOf(pTakeNode);
  const char* lName = ShapeNameAt(pIndex);
  if (!lRoot || !lName || !*lName) return false;
  // An existing channel is reused, so calling this again adds no second one but does set the
  // curve's colour again.
  KFCurveNode* lChannel = lRoot->FindOrCreate(lName, true);
  if (!lChannel) return false;
  // ShapeNameAt has already ruled out negative indices, so the remainder lies in 0 to 19; index 23
  // takes entry 3, yellow.
  if (KFCurve* lCurve = lChannel->GetKFCurve()) lCurve->SetColor(kShapePalette[pIndex % 20]);
  return true;
}

bool KFbxGeometry::RemoveShapeChannel(KFbxTakeNode* pTakeNode, int pIndex) {
  KFCurveNode* lRoot = RootOf(pTakeNode);
  const char* lName = ShapeNameAt(pIndex);
  KFCurveNode* lChannel = lName ? DirectChild(lRoot, lName) : nullptr;
  // This also covers a null root, since DirectChild then returns null, so lRoot is valid below.
  if (!lChannel) return false;
  lRoot->DeleteChild(lChannel);
  return true;
}

KFCurveNode* KFbxGeometry::GetShapeChannelCurveNode(KFbxTakeNode* pTakeNode, int pIndex) {
  // The index is tested before the take node, so a negative index with a null take node reports
  // error 0. An index past the end gives null below without setting an error.
  if (pIndex < 0) {
    mError.SetLastErrorID(eERROR_PARAMETER_OUT_OF_RANGE);
    return nullptr;
  }
  if (!pTakeNode) {
    mError.SetLastErrorID(eERROR_NULL_PARAMETER);
    return nullptr;
  }
  KFCurveNode* lRoot = pTakeNode->GetKFCurveNode();
  const char* lName = ShapeNameAt(pIndex);
  if (!lRoot || !lName || !*lName) return nullptr;
  return lRoot->FindByName(lName);
}

KFCurve* KFbxGeometry::GetShapeChannel(KFbxTakeNode* pTakeNode, int pIndex) {
  KFCurveNode* lChannel = GetShapeChannelCurveNode(pTakeNode, pIndex);
  KFCurve* lCurve = lChannel ? lChannel->GetKFCurve() : nullptr;
  // This also runs after GetShapeChannelCurveNode has set error 0 or 1, so a failure here ends
  // with error 9.
  if (!lCurve) mError.SetLastErrorID(eERROR_NO_SHAPE_CURVE_FOUND);
  return lCurve;
}

double KFbxGeometry::GetShapeChannelDefaultValue(int pIndex) {
  KFbxNode* lNode = GetNode();
  if (!lNode || lNode->GetTakeNodeCount() <= 0) return 0.0;
  KFbxTakeNode* lTake = lNode->GetTakeNode(0);
  // The lookup is done here instead of through GetShapeChannel, so a missing channel sets no
  // error. A result of 0 may mean either a missing curve or a real value of 0.
  KFCurveNode* lRoot = RootOf(lTake);
  const char* lName = ShapeNameAt(pIndex);
  if (!lRoot || !lName || !*lName) return 0.0;
  KFCurveNode* lChannel = lRoot->FindByName(lName);
  KFCurve* lCurve = lChannel ? lChannel->GetKFCurve() : nullptr;
  return lCurve ? lCurve->GetValue() : 0.0;
}

// --- node attribute hooks ----------------------------------------------------------------------

void KFbxGeometry::SetNode(KFbxNode& pNode) {
  // The base call comes first because CreateShapeProperty does nothing while GetNode returns null.
  KFbxGeometryBase::SetNode(pNode);
  for (const KString& lName : mShapeNames) CreateShapeProperty(lName.Buffer());
}

void KFbxGeometry::AddDefaultTakeChannels(KFbxTakeNode* pTakeNode) {
  for (int i = 0; i < GetShapeCount(); ++i) CreateShapeChannel(pTakeNode, i);
}

void KFbxGeometry::RemoveDefaultTakeChannels(KFbxTakeNode* pTakeNode) {
  // Only channels are deleted; the shape list keeps its length, so the indices stay valid
  // throughout the loop.
  for (int i = 0; i < GetShapeCount(); ++i) RemoveShapeChannel(pTakeNode, i);
}

void KFbxGeometry::ConnectToScene(KFbxObject* pScene) {
  KFbxObject* lCurrent = GetScene();
  if (pScene == lCurrent) return;
  // A direct move from one scene to another is ignored: the geometry must first be disconnected
  // with a null scene.
  if (pScene && lCurrent) return;
  if (pScene && !mShapes.empty()) {
    for (KFbxShape* lShape : mShapes) lShape->ConnectToScene(pScene);
    // The shapes' sources joining with them may have brought the geometry.
    KFbxGeometryBase::ConnectToScene(pScene);
    return;
  }
  // Reached when disconnecting, or when connecting a geometry whose own shape list is empty.
  ConnectContainerToScene(pScene, lCurrent);
}

void KFbxGeometry::Destruct(bool pRecursive, bool pDependents) {
  // The lists are emptied directly rather than through ClearShape, so the take nodes keep their
  // channels.
  mShapes.clear();
  mShapeNames.clear();
  ClearShapeNameArrays();
  KFbxGeometryBase::Destruct(pRecursive, pDependents);
}

// --- FBX 5 naming ---------------------------------------------------------------------------

KString KFbxGeometry::AppendShapeSuffix(const char* pName) {
  KString lName(pName ? pName : "");
  const size_t lLength = std::strlen(lName.Buffer());
  const size_t lSuffix = std::strlen(kShapeSuffix);
  // The length test comes first so that the pointer does not start before the text. "Smile"
  // becomes "Smile (Shape)", and a second call returns that unchanged.
  if (lLength >= lSuffix && std::strcmp(lName.Buffer() + lLength - lSuffix, kShapeSuffix) == 0) {
    return lName;
  }
  return KString((std::string(lName.Buffer()) + kShapeSuffix).c_str());
}

KString KFbxGeometry::GetDefaultShapeName(int pIndex) {
  if (pIndex < 0) return KString("");
  return AppendShapeSuffix(OldShapeName(pIndex).Buffer());
}

void KFbxGeometry::ConvertShapeChannelNames(KFbxTakeNode* pTakeNode) {
  if (!GetNode()) return;
  for (int i = 0; i < GetShapeCount(); ++i) ConvertShapeChannelName(pTakeNode, i);
}

void KFbxGeometry::ConvertShapeChannelName(KFbxTakeNode* pTakeNode, int pIndex) {
  if (GetAttributeType() == eMESH) return;
  KFCurveNode* lRoot = RootOf(pTakeNode);
  if (!lRoot) return;
  const KString& lName = mShapeNames[pIndex];
  // Two old-style names are tried in turn: for a shape "Smile" at index 1, first "Smile (Shape)",
  // then "Shape 02 (Shape)".
  KFCurveNode* lOld = DirectChild(lRoot, AppendShapeSuffix(lName.Buffer()).Buffer());
  if (!lOld) lOld = DirectChild(lRoot, GetDefaultShapeName(pIndex).Buffer());
  if (!lOld) return;
  KFCurveNode* lNew = DirectChild(lRoot, lName.Buffer());
  // The new channel must already exist; none is created here. When the shape's own name ends with
  // the suffix, both lookups find the same node, and deleting it would lose the channel.
  if (!lNew || lNew == lOld) return;
  // The content must be taken over before the old channel is deleted.
  lNew->CopyFrom(lOld, true);
  lRoot->DeleteChild(lOld);
}

void KFbxGeometry::ClearShapeNameArrays() {
  mSavedShapeNames.clear();
  mOldShapeNames.clear();
  mOldChannelNames.clear();
}

void KFbxGeometry::RenameShapesForFbx5(KFbxTakeNode* pTakeNode) {
  if (!GetNode()) return;
  for (int i = 0; i < GetShapeCount(); ++i) RenameShapeForFbx5(pTakeNode, i);
}

void KFbxGeometry::RenameShapeForFbx5(KFbxTakeNode* pTakeNode, int pIndex) {
  KFCurveNode* lRoot = RootOf(pTakeNode);
  if (!lRoot) return;
  // A shape renamed by an earlier take node of this write keeps the name it
  // had before the write.
  const bool lSaved = pIndex < static_cast<int>(mSavedShapeNames.size()) &&
                      pIndex < static_cast<int>(mOldShapeNames.size()) &&
                      pIndex < static_cast<int>(mOldChannelNames.size()) &&
                      mShapeNames[pIndex] == mOldShapeNames[pIndex];
  // Take a shape "Smile" at index 0 of a geometry that is not a mesh. The first take node saves
  // "Smile" and renames the shape to "Shape 01". At the second, the current name equals the stored
  // old-style name, so "Smile" is kept; otherwise "Shape 01" would be saved and the real name
  // lost.
  const KString lSavedName = lSaved ? mSavedShapeNames[pIndex] : mShapeNames[pIndex];
  KString lOldShape, lOldChannel;
  if (GetAttributeType() == eMESH) {
    // On a mesh the shape keeps its name and only the channel gets the suffix: "Smile" and "Smile
    // (Shape)".
    lOldShape = lSavedName;
    lOldChannel = AppendShapeSuffix(lSavedName.Buffer());
  } else {
    lOldShape = OldShapeName(pIndex);
    lOldChannel = GetDefaultShapeName(pIndex);
  }
  StoreAt(mSavedShapeNames, pIndex, lSavedName);
  StoreAt(mOldShapeNames, pIndex, lOldShape);
  StoreAt(mOldChannelNames, pIndex, lOldChannel);
  mShapeNames[pIndex] = lOldShape;
  // The channel still carries the name from before the write, so the lookup uses the local copy
  // and not mShapeNames, which has just been overwritten.
  RenameChannel(lRoot, lSavedName.Buffer(), lOldChannel.Buffer());
}

void KFbxGeometry::RestoreShapeNames(KFbxTakeNode* pTakeNode) {
  if (!GetNode()) return;
  for (int i = 0; i < GetShapeCount(); ++i) RestoreShapeName(pTakeNode, i);
}

void KFbxGeometry::RestoreShapeName(KFbxTakeNode* pTakeNode, int pIndex) {
  // A shape with no saved entry was not renamed, so its name and channel stay as they are.
  if (pIndex >= static_cast<int>(mSavedShapeNames.size()) ||
      pIndex >= static_cast<int>(mOldShapeNames.size()) ||
      pIndex >= static_cast<int>(mOldChannelNames.size())) {
    return;
  }
  KFCurveNode* lRoot = RootOf(pTakeNode);
  if (!lRoot) return;
  // With several take nodes this assigns the same name again each time. The saved lists must
  // therefore stay filled until the last take node has been restored, as each one needs them to
  // find its channel.
  mShapeNames[pIndex] = mSavedShapeNames[pIndex];
  RenameChannel(lRoot, mOldChannelNames[pIndex].Buffer(), mSavedShapeNames[pIndex].Buffer());
}

}  // namespace zevude_2006_11_1
