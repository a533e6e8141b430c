// A node's transform elements: every one composed in document order into
// the node's translation, pivots, pre-rotation, rotation, post-rotation and
// scaling, and the turns between Collada's view axis and the toolkit's.
#include <cmath>
#include <vector>

#include "collada/internal/kcolladareaderimpl.h"
#include "collada/internal/kcolladarotation.h"
#include "core/base/kgematrixops.h"
#include "core/model/kfbxproperty.h"
#include "scene/attributes/kfbxlight.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/nodes/kfbxnodeattribute.h"

namespace zevude_2006_11_1 {

namespace {

// Where an element stands in the toolkit's transform of a node, which
// applies, outermost first: translation, rotation offset, rotation pivot,
// pre-rotation, rotation, inverse of the post-rotation, inverse of the
// rotation pivot, scaling offset, scaling pivot, scaling, inverse of the
// scaling pivot; then the turn of a camera's or light's view.
enum ESlot {
  eSlotTranslation,
  eSlotRotationOffset,
  eSlotRotationPivot,
  eSlotPreRotation,
  eSlotRotation,
  eSlotPostRotation,
  eSlotRotationPivotInverse,
  eSlotScalingOffset,
  eSlotScalingPivot,
  eSlotScaling,
  eSlotScalingPivotInverse,
  eSlotViewTurn,
  // An element no slot holds (a matrix).
  eSlotNone
};

// One transform element.
struct Element {
  enum EKind { eTranslate, eRotate, eScale, eMatrix } kind;
  ESlot slot;
  KString sid;
  KgeTVector vector;       // translate, scale
  int axis;                // rotate: 0, 1, 2, or -1 for another axis
  double angle;            // rotate
  ColladaRotation rotation;  // rotate
  KgeMatrix matrix;        // every kind, as the toolkit stores it
};

const double kTolerance = 1e-6;

bool IsInert(const Element& pElement) {
  if (pElement.kind == Element::eRotate) return pElement.axis < 0 && pElement.angle == 0.0;
  if (pElement.kind != Element::eMatrix) return false;
  for (int i = 0; i < 16; ++i) {
    if (pElement.matrix.m[i] != (i % 5 == 0 ? 1.0 : 0.0)) return false;
  }
  return true;
}

bool IsOneOfNames(const KString& pText, std::initializer_list<const char*> pNames) {
  for (const char* lName : pNames) {
    if (pText == lName) return true;
  }
  return false;
}

// The first pCount numbers of an element's text to the nearest double (0
// for those missing), so that a transform comes back as it was written.
void ReadNumbers(const xmlNode* pElement, double* pValues, size_t pCount, std::vector<double>& pScratch) {
  KString lText = ColladaGetContent(pElement);
  pScratch.clear();
  ColladaAppendWideRealList(lText.Buffer(), pScratch);
  for (size_t i = 0; i < pCount; ++i) pValues[i] = i < pScratch.size() ? pScratch[i] : 0.0;
}

KgeTVector ReadVector3(const xmlNode* pElement, std::vector<double>& pScratch) {
  double lValues[3];
  ReadNumbers(pElement, lValues, 3, pScratch);
  return KgeTVector(lValues[0], lValues[1], lValues[2], 0.0);
}

KgeTVector Plus(const KgeTVector& pA, const KgeTVector& pB) {
  return KgeTVector(pA[0] + pB[0], pA[1] + pB[1], pA[2] + pB[2], 0.0);
}

KgeTVector Minus(const KgeTVector& pA) { return KgeTVector(-pA[0], -pA[1], -pA[2], 0.0); }

bool IsZero(const KgeTVector& pVector) {
  return std::fabs(pVector[0]) <= kTolerance && std::fabs(pVector[1]) <= kTolerance &&
         std::fabs(pVector[2]) <= kTolerance;
}

bool IsNear(const KgeTVector& pA, const KgeTVector& pB) { return IsZero(Plus(pA, Minus(pB))); }

KgeMatrix TranslationMatrix(const KgeTVector& pVector) {
  KgeMatrix lMatrix;
  for (int i = 0; i < 3; ++i) lMatrix.m[12 + i] = pVector[i];
  return lMatrix;
}

KgeMatrix RotationMatrix(const ColladaRotation& pRotation) {
  KgeMatrix lMatrix;
  ColladaStoreRotation(lMatrix, pRotation);
  return lMatrix;
}

// The product of pElements[pFirst, pLast) in document order.
KgeMatrix Compose(const std::vector<Element>& pElements, size_t pFirst, size_t pLast) {
  KgeMatrix lResult;
  for (size_t i = pFirst; i < pLast; ++i) lResult = lResult * pElements[i].matrix;
  return lResult;
}

}  // namespace

bool ColladaDecomposeTransform(const KgeMatrix& pMatrix, KgeTVector& pTranslation, ColladaRotation& pRotation,
                               KgeTVector& pScaling) {
  KgeMatrix lRotation;
  KgeTVector lScaling;
  KgeMatrixDecompose(pTranslation, lRotation, lScaling, pMatrix);
  pTranslation[3] = 0.0;
  if (!KgeMatrixIsRightHanded(pMatrix)) {
    for (int i = 0; i < 3; ++i) {
      lScaling[i] = -lScaling[i];
      for (int c = 0; c < 3; ++c) lRotation.m[4 * i + c] = -lRotation.m[4 * i + c];
    }
  }
  pScaling = KgeTVector(lScaling[0], lScaling[1], lScaling[2], 0.0);
  pRotation = ColladaLoadRotation(lRotation);
  // The rows of a rotation are orthogonal.
  bool lOrthogonal = true;
  for (int a = 0; a < 3; ++a) {
    for (int b = a + 1; b < 3; ++b) {
      const double lDot = lRotation.m[4 * a] * lRotation.m[4 * b] + lRotation.m[4 * a + 1] * lRotation.m[4 * b + 1] +
                          lRotation.m[4 * a + 2] * lRotation.m[4 * b + 2];
      if (std::fabs(lDot) > kTolerance) lOrthogonal = false;
    }
  }
  return lOrthogonal;
}

bool KFbxReaderColladaImpl::ImportTransforms(xmlNode* pElement, KFbxNode* pNode) {
  auto Key = [pNode](const KString& pSid) { return KString(pNode->GetName()) + "/" + pSid; };
  std::vector<Element> lElements;
  std::vector<double> lScratch;
  bool lMainSeen = false;
  for (xmlNode* lChild = ColladaNextElement(pElement->children); lChild;
       lChild = ColladaNextElement(lChild->next)) {
    auto Is = [lChild](const char* pName) { return ColladaIsElement(lChild, pName); };
    Element lElement;
    lElement.sid = ColladaGetAttribute(lChild, "sid");
    lElement.axis = -1;
    lElement.angle = 0.0;
    const KString& lSid = lElement.sid;
    if (Is("perspective")) {
      ReportWarning("<perspective> is not supported.");
      continue;
    } else if (Is("matrix")) {
      KString lText = ColladaGetContent(lChild);
      const char* lCursor = lText.Buffer();
      lElement.matrix.SetIdentity();
      ColladaParseMatrix(&lCursor, lElement.matrix);
      lElement.matrix.m[3] = lElement.matrix.m[7] = lElement.matrix.m[11] = 0.0;
      lElement.matrix.m[15] = 1.0;
      pNode->SetCachedLocalMatrix(lElement.matrix);
      lElement.kind = Element::eMatrix;
      lElement.slot = eSlotNone;
    } else if (Is("rotate")) {
      lElement.kind = Element::eRotate;
      double lNumbers[4];
      ReadNumbers(lChild, lNumbers, 4, lScratch);
      const double lAxis[3] = {lNumbers[0], lNumbers[1], lNumbers[2]};
      lElement.angle = lNumbers[3];
      for (int i = 0; i < 3; ++i) {
        KgeTVector lUnit(0.0, 0.0, 0.0, 0.0);
        lUnit[i] = 1.0;
        if (KgeTVector(lAxis[0], lAxis[1], lAxis[2], 0.0) == lUnit) lElement.axis = i;
      }
      lElement.rotation = lElement.axis >= 0 ? ColladaAxisRotation(lElement.axis, lElement.angle)
                                             : ColladaAxisAngleRotation(lAxis[0], lAxis[1], lAxis[2], lElement.angle);
      // A rotation about another axis has no curve to drive.
      if (lElement.axis < 0) AddChannel(Key(lSid), "rotate", -1);
      lElement.matrix = RotationMatrix(lElement.rotation);
      if (IsOneOfNames(lSid, {"jointOrientX", "jointOrientY", "jointOrientZ"})) {
        lElement.slot = eSlotPreRotation;
      } else if (IsOneOfNames(lSid, {"rotateAxisX", "rotateAxisY", "rotateAxisZ"})) {
        // The rotate axis turns the node's rotation space: before the
        // rotation it is a pre-rotation, after it (as the node's rotations
        // compose) part of the inverse post-rotation.
        lElement.slot = lMainSeen ? eSlotPostRotation : eSlotPreRotation;
      } else if (IsOneOfNames(lSid, {"post-rotationX", "post-rotationY", "post-rotationZ"})) {
        lElement.slot = eSlotPostRotation;
      } else if (lSid == kColladaViewTurnSid) {
        lElement.slot = eSlotViewTurn;
      } else if (lSid == kColladaParentTurnSid && lElements.empty()) {
        // The undoing of the parent's view turn opens the list; kept apart.
        mOpeningTurns[pNode] = lElement.rotation;
        continue;
      } else {
        lElement.slot = eSlotRotation;
        lMainSeen = true;
      }
    } else if (Is("scale")) {
      lElement.kind = Element::eScale;
      lElement.slot = eSlotScaling;
      lElement.vector = ReadVector3(lChild, lScratch);
      for (int i = 0; i < 3; ++i) lElement.matrix.m[5 * i] = lElement.vector[i];
    } else if (Is("skew")) {
      WarnOnce("skew", "transform is not supported by FBX: skew");
      continue;
    } else if (Is("translate")) {
      lElement.kind = Element::eTranslate;
      lElement.vector = ReadVector3(lChild, lScratch);
      lElement.matrix = TranslationMatrix(lElement.vector);
      lElement.slot = lSid == "rotatePivotTranslation" ? eSlotRotationOffset
                      : lSid == "rotatePivot"          ? eSlotRotationPivot
                      : lSid == "rotatePivotInverse"   ? eSlotRotationPivotInverse
                      : lSid == "scalePivotTranslation" ? eSlotScalingOffset
                      : lSid == "scalePivot"           ? eSlotScalingPivot
                      : lSid == "scalePivotInverse"    ? eSlotScalingPivotInverse
                                                       : eSlotTranslation;
    } else if (Is("extra")) {
      // The node's exact name in the toolkit's own technique; any other
      // extra is not read.
      xmlNode* lOwn = ColladaFindTechniqueByProfile(lChild, kColladaOwnProfile);
      xmlNode* lName = ColladaFindChildByName(lOwn, "name");
      xmlNode* lVisibility = ColladaFindChildByName(lOwn, "visibility");
      if (lName) mExactNames[pNode] = ColladaGetContent(lName);
      // The visibility, which its curve targets.
      if (lVisibility) {
        KString lText = ColladaGetContent(lVisibility);
        const char* lCursor = lText.Buffer();
        double lValue = ColladaParseDouble(&lCursor);
        KFbxProperty lProperty = pNode->FindProperty("Visibility");
        if (lProperty.IsValid()) lProperty.Set(&lValue, eFbxDouble);
        const KString lVisibilitySid = ColladaGetAttribute(lVisibility, "sid");
        if (!lVisibilitySid.IsEmpty()) AddChannel(Key(lVisibilitySid), "visibility", 0);
      }
      if (!lName && !lVisibility) {
        WarnOnce("extra", ExtraNotReadText(KString("\"") + pNode->GetName() + "\"", lChild));
      }
      continue;
    } else if (!Is("instance") && !Is("instance_geometry") && !Is("instance_camera") && !Is("instance_light") &&
               !Is("instance_controller") && !Is("instance_node") && !Is("boundingbox") && !Is("node") &&
               !Is("lookat") && !Is("asset")) {
      ReportError("structure " + ColladaElementName(lChild) + " unknown\n");
      return mImportStatus = false;
    } else {
      continue;
    }
    lElements.push_back(lElement);
  }
  // A matrix element can be animated as a whole: the others stand around
  // it at rest.
  for (size_t i = 0; i < lElements.size(); ++i) {
    if (lElements[i].kind != Element::eMatrix || lElements[i].sid.IsEmpty()) continue;
    AddMatrixChannel(Key(lElements[i].sid), Compose(lElements, 0, i), Compose(lElements, i + 1, lElements.size()));
  }

  // Whether the elements stand in the toolkit's order, one slot after the
  // other, the rotations about whole axes and each axis once (or in one
  // run), the pivots undone where they were set: then each keeps its own
  // meaning (and its animation).
  bool lFits = true;
  int lLastSlot = -1;
  int lRunAxis = -1;
  bool lAxisSeen[3] = {false, false, false};
  KgeTVector lSum[eSlotNone];
  for (KgeTVector& lVector : lSum) lVector = KgeTVector(0.0, 0.0, 0.0, 0.0);
  for (const Element& lElement : lElements) {
    // An element that changes nothing and drives nothing of the toolkit's
    // (an identity matrix, a free rotation by 0) stands nowhere.
    if (IsInert(lElement)) continue;
    if (lElement.slot == eSlotNone || static_cast<int>(lElement.slot) < lLastSlot) lFits = false;
    lLastSlot = lElement.slot;
    if (lElement.slot == eSlotRotation) {
      if (lElement.axis < 0 || (lAxisSeen[lElement.axis] && lRunAxis != lElement.axis)) lFits = false;
      if (lElement.axis >= 0) lAxisSeen[lElement.axis] = true;
      lRunAxis = lElement.axis;
    }
    if (lElement.kind == Element::eTranslate) lSum[lElement.slot] = Plus(lSum[lElement.slot], lElement.vector);
  }
  if (!IsNear(lSum[eSlotRotationPivotInverse], Minus(lSum[eSlotRotationPivot])) ||
      !IsNear(lSum[eSlotScalingPivotInverse], Minus(lSum[eSlotScalingPivot]))) {
    lFits = false;
  }

  // The rotation: the run of whole-axis rotations (in the fitting case all
  // of them), their angles summed per axis, the order of their positions.
  size_t lRunFirst = lElements.size();
  size_t lRunLast = lElements.size();
  for (size_t i = 0; i < lElements.size(); ++i) {
    if (lElements[i].slot == eSlotRotation && lElements[i].axis >= 0) {
      lRunFirst = i;
      break;
    }
  }
  if (lRunFirst < lElements.size()) {
    bool lSeen[3] = {false, false, false};
    int lPrevious = -1;
    lRunLast = lRunFirst;
    while (lRunLast < lElements.size()) {
      const Element& lElement = lElements[lRunLast];
      if (lElement.slot != eSlotRotation || lElement.axis < 0) break;
      if (lSeen[lElement.axis] && lPrevious != lElement.axis) break;
      lSeen[lElement.axis] = true;
      lPrevious = lElement.axis;
      ++lRunLast;
    }
  }
  int lPosition[3] = {-1, -1, -1};
  int lCount = 0;
  KgeTVector lAngles(0.0, 0.0, 0.0, 0.0);
  for (size_t i = lRunFirst; i < lRunLast; ++i) {
    const Element& lElement = lElements[i];
    lAngles[lElement.axis] += lElement.angle;
    lPosition[lElement.axis] = lCount++;
    AddChannel(Key(lElement.sid), "rotate", lElement.axis);
  }
  const int lOrder = ComputeRotationOrder(lPosition, lCount);

  KgeTVector lTranslation(0.0, 0.0, 0.0, 0.0);
  KgeTVector lRotationOffset(0.0, 0.0, 0.0, 0.0);
  KgeTVector lRotationPivot(0.0, 0.0, 0.0, 0.0);
  KgeTVector lScalingOffset(0.0, 0.0, 0.0, 0.0);
  KgeTVector lScalingPivot(0.0, 0.0, 0.0, 0.0);
  KgeTVector lScaling(1.0, 1.0, 1.0, 0.0);
  ColladaRotation lPre;
  ColladaRotation lPostInverse;
  ColladaRotation lViewTurn;
  bool lHasViewTurn = false;
  // A pre-rotation of whole-axis rotations listed Z, then Y, then X (each
  // at most once), as our writer lists a joint's orientation, has its
  // angles as they were written: read back through a matrix, they would
  // move in their last digits at every pass.
  KgeTVector lPreAngles(0.0, 0.0, 0.0, 0.0);
  bool lPreByAxes = lFits;
  int lPreNextAxis = 2;
  if (lFits) {
    lTranslation = lSum[eSlotTranslation];
    lRotationOffset = lSum[eSlotRotationOffset];
    lRotationPivot = lSum[eSlotRotationPivot];
    lScalingOffset = lSum[eSlotScalingOffset];
    lScalingPivot = lSum[eSlotScalingPivot];
    for (const Element& lElement : lElements) {
      switch (lElement.slot) {
        case eSlotPreRotation:
          lPre = lPre * lElement.rotation;
          if (lElement.axis >= 0 && lElement.axis <= lPreNextAxis) {
            lPreAngles[lElement.axis] = lElement.angle;
            lPreNextAxis = lElement.axis - 1;
          } else {
            lPreByAxes = false;
          }
          break;
        case eSlotPostRotation:
          lPostInverse = lPostInverse * lElement.rotation;
          break;
        case eSlotViewTurn:
          lViewTurn = lViewTurn * lElement.rotation;
          lHasViewTurn = true;
          break;
        case eSlotScaling:
          for (int i = 0; i < 3; ++i) lScaling[i] *= lElement.vector[i];
          AddChannel(Key(lElement.sid), "scale", 0);
          break;
        case eSlotTranslation:
          AddChannel(Key(lElement.sid), "translate", 0);
          break;
        default:
          break;
      }
    }
  } else if (lRunFirst == lElements.size()) {
    // No rotation to keep apart: the whole stack as translation, rotation
    // and scaling.
    ColladaRotation lRotation;
    if (!ColladaDecomposeTransform(Compose(lElements, 0, lElements.size()), lTranslation, lRotation, lScaling)) {
      ReportWarning("The transform of node " + KString(pNode->GetName()) +
                    " shears, which FBX cannot hold: it is kept without the shear");
    }
    lAngles = ColladaToEulerXYZ(lRotation);
  } else {
    // The elements before the rotation compose its parent space
    // (translation and pre-rotation), those after it the inverse
    // post-rotation, a translation undone by the rotation pivot, and the
    // scaling.
    KgeTVector lPreScaling;
    bool lKept = ColladaDecomposeTransform(Compose(lElements, 0, lRunFirst), lTranslation, lPre, lPreScaling);
    if (!IsNear(lPreScaling, KgeTVector(1.0, 1.0, 1.0, 0.0))) lKept = false;
    KgeTVector lAfter;
    lKept = ColladaDecomposeTransform(Compose(lElements, lRunLast, lElements.size()), lAfter, lPostInverse,
                                      lScaling) &&
            lKept;
    const KgeTVector lShift = lPostInverse.Transposed().Apply(lAfter);
    if (!IsZero(lShift)) {
      lRotationOffset = lShift;
      lRotationPivot = Minus(lShift);
    }
    if (!lKept) {
      ReportWarning("The transform of node " + KString(pNode->GetName()) +
                    " scales or shears where FBX cannot: it is kept without it");
    }
    // The elements that still drive what they drove: a translation that
    // opens the list with nothing but the rotation around it, a scaling
    // that closes it.
    bool lTranslationLeads = lElements[0].kind == Element::eTranslate && lElements[0].slot == eSlotTranslation;
    for (size_t i = 1; i < lRunFirst; ++i) {
      if (lElements[i].kind != Element::eRotate) lTranslationLeads = false;
    }
    if (lTranslationLeads) AddChannel(Key(lElements[0].sid), "translate", 0);
    const Element& lLast = lElements.back();
    if (lLast.kind == Element::eScale && lRunLast < lElements.size()) {
      bool lOnlyScale = true;
      for (size_t i = lRunLast; i + 1 < lElements.size(); ++i) {
        if (lElements[i].kind == Element::eScale || lElements[i].kind == Element::eMatrix) lOnlyScale = false;
      }
      if (lOnlyScale) AddChannel(Key(lLast.sid), "scale", 0);
    }
  }

  pNode->SetLclTranslation(lTranslation);
  pNode->SetRotationOffset(0, lRotationOffset);
  pNode->SetRotationPivot(0, lRotationPivot);
  pNode->SetScalingOffset(0, lScalingOffset);
  pNode->SetScalingPivot(0, lScalingPivot);
  pNode->SetPreRotation(0, lPreByAxes ? lPreAngles : ColladaToEulerXYZ(lPre));
  pNode->SetPostRotation(0, ColladaToEulerXYZ(lPostInverse.Transposed()));
  pNode->SetLclRotation(lAngles);
  pNode->SetLclScaling(lScaling);
  pNode->SetRotationOrder(0, lOrder);
  if (lHasViewTurn) mClosingTurns[pNode] = lViewTurn;
  if (lCount > 0 || !lPre.IsIdentity() || !lPostInverse.IsIdentity() || lOrder != 0 || !IsZero(lAngles)) {
    pNode->SetRotationActive(true);
  }
  return mImportStatus = true;
}

void KFbxReaderColladaImpl::FinishNodeTurns(KFbxNode* pNode) {
  // The toolkit's camera looks along +X and its spot and directional lights
  // along -Y where Collada's look down -Z: the node's document matrix is
  // its toolkit matrix turned by the view turn, unless the document already
  // closes its list with that turn.
  ColladaRotation lTurn;
  const bool lTurned = NodeViewTurn(pNode, lTurn);
  ColladaRotation lClosing;
  const auto lFound = mClosingTurns.find(pNode);
  if (lFound != mClosingTurns.end()) lClosing = lFound->second;
  // The inverse post-rotation becomes post-inverse . closing . inverse(turn).
  if (!lClosing.IsNear(lTurn, 1e-9)) {
    const ColladaRotation lPost = ColladaEulerXYZ(pNode->GetPostRotation(0));
    pNode->SetPostRotation(0, ColladaToEulerXYZ(lTurn * lClosing.Transposed() * lPost));
    pNode->SetRotationActive(true);
  }
  // Each child's toolkit matrix is its document matrix behind the turn.
  for (int i = 0; i < pNode->GetChildCount(); ++i) {
    KFbxNode* lChild = pNode->GetChild(i);
    ColladaRotation lOpening;
    const auto lOpen = mOpeningTurns.find(lChild);
    if (lOpen != mOpeningTurns.end()) lOpening = lOpen->second;
    FoldParentTurn(lChild, lTurned ? lTurn * lOpening : lOpening);
  }
}

bool KFbxReaderColladaImpl::NodeViewTurn(KFbxNode* pNode, ColladaRotation& pTurn) {
  KFbxNodeAttribute* lAttribute = pNode ? pNode->GetNodeAttribute() : nullptr;
  if (lAttribute && lAttribute->GetAttributeType() == KFbxNodeAttribute::eCAMERA) {
    pTurn = ColladaViewTurn(true);
    return true;
  }
  if (lAttribute && lAttribute->GetAttributeType() == KFbxNodeAttribute::eLIGHT) {
    KFbxLight* lLight = pNode->GetLight();
    if (lLight && (lLight->GetLightType() == KFbxLight::eSPOT || lLight->GetLightType() == KFbxLight::eDIRECTIONAL)) {
      pTurn = ColladaViewTurn(false);
      return true;
    }
  }
  return false;
}

void KFbxReaderColladaImpl::FoldParentTurn(KFbxNode* pNode, const ColladaRotation& pTurn) {
  if (pTurn.IsIdentity(1e-9)) return;
  // turn . T . Roff . Rp . Pre = T' . Roff . Rp . (turn . Pre), where
  // T' = turn (T + Roff + Rp) - Roff - Rp.
  const fbxDouble3 lT = pNode->GetLclTranslation();
  const KgeTVector lOffset = pNode->GetRotationOffset(0);
  const KgeTVector lPivot = pNode->GetRotationPivot(0);
  KgeTVector lSum(lT[0] + lOffset[0] + lPivot[0], lT[1] + lOffset[1] + lPivot[1], lT[2] + lOffset[2] + lPivot[2], 0.0);
  const KgeTVector lTurned = pTurn.Apply(lSum);
  pNode->SetLclTranslation(KgeTVector(lTurned[0] - lOffset[0] - lPivot[0], lTurned[1] - lOffset[1] - lPivot[1],
                                      lTurned[2] - lOffset[2] - lPivot[2], 0.0));
  pNode->SetPreRotation(0, ColladaToEulerXYZ(pTurn * ColladaEulerXYZ(pNode->GetPreRotation(0))));
  pNode->SetRotationActive(true);
  // Curves of the translation would keep the document's frame.
  if (mChannelTable.Find((KString(pNode->GetName()) + "/translate").Buffer()) >= 0) {
    ReportWarning("Node " + KString(pNode->GetName()) +
                  " hangs from a turned camera or light: its translation curves keep the document's axes");
  }
}

}  // namespace zevude_2006_11_1
