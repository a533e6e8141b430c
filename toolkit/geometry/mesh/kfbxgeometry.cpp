/*
 * Gives a geometry its place in the class system, its deformers and its pivot. The manager's class
 * factory reaches CreateInstance, which builds the public object and then its core body. Deformers
 * are not held in a member list: adding, counting, finding and removing them all work on the
 * object's source connections, so indices shift when a connection goes. Clusters hang one level
 * lower, below the first source skin. The pivot is a plain matrix that affects nothing until
 * ApplyPivot writes it into points and normals. Copy ties these parts together with the shape list
 * from kfbxgeometryshapes.cpp.
 */
#include "geometry/mesh/kfbxgeometry.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "core/base/krotation.h"
#include "core/engine/kplugtype.h"
#include "core/model/kfbxclassregistry.h"
#include "core/model/kzevudemanager.h"
#include "geometry/deformers/kfbxcluster.h"
#include "geometry/deformers/kfbxdeformer.h"
#include "geometry/deformers/kfbxskin.h"
#include "scene/nodes/kfbxnode.h"

namespace zevude_2006_11_1 {

namespace {

// Indexed by EError, so the order must match the enum. Ids 0 to 9 have a text; the empty entry
// fills slot 10 because eERROR_COUNT is 11.
const char* const kGeometryErrors[KFbxGeometry::eERROR_COUNT] = {
    "Parameter out of range.",  "Parameter is NULL.",         "Material not found.",
    "Material already added.",  "Texture not found.",         "Texture already added.",
    "Shape already added.",     "Shape name is invalid.",     "Shape name is already used.",
    "No shape curve found.",    ""};

int32_t gGeometryInternalTypeId = 0;

// The initializer runs for its side effect, registering the core body's type while this source
// file's statics are set up. The value itself is always true.
const bool gKFbxGeometryRegistered = [] {
  RegisterPlugType(&KFbxGeometry_internal::ClassTypeInfo());
  return true;
}();

const KFbxClassId& DeformerClass() { return KFbxDeformer::ClassId; }

}  // namespace

// --- the core body ------------------------------------------------------------------------

KPlugTypeInfo& KFbxGeometry_internal::ClassTypeInfo() {
  // A function-local static is built on the first call, so the registration above can use it
  // during static initialization. Asking for the parent's record in the argument list builds that
  // one first.
  static KPlugTypeInfo sInfo(&gGeometryInternalTypeId, "KFbxGeometry_internal",
                             &KFbxNodeAttribute_internal::ClassTypeInfo());
  return sInfo;
}

KFbxGeometry_internal::KFbxGeometry_internal(KFbxObject* pOwner)
    : KFbxNodeAttribute_internal(pOwner) {
  (void)gKFbxGeometryRegistered;
}

KFbxGeometry_internal::~KFbxGeometry_internal() = default;

const KPlugTypeInfo* KFbxGeometry_internal::GetPlugTypeInfo() const { return &ClassTypeInfo(); }

// --- construction ---------------------------------------------------------------------------

KFbxGeometry::KFbxGeometry(KZevUdeManager* pManager, const char* pName)
    : KFbxGeometryBase(pManager, pName), mError(kGeometryErrors, eERROR_COUNT) {}

KFbxGeometry::~KFbxGeometry() = default;

ZEVUDE_DEFINE_CLASS_ID(KFbxGeometry, eFbxClassGeometry);

KFbxGeometry* KFbxGeometry::Create(KZevUdeManager* pManager, const char* pName) {
  if (!pManager) return nullptr;
  return static_cast<KFbxGeometry*>(
      pManager->CreateClass(ClassId, pName));
}

KFbxPlug* KFbxGeometry::CreateInstance(KZevUdeManager* pManager, const char* pName) {
  // A failed allocation gives null instead of throwing. The core body is made in a second step,
  // once the constructor has finished.
  KFbxGeometry* lGeometry = new (std::nothrow) KFbxGeometry(pManager, pName);
  if (lGeometry) lGeometry->CreateKObject();
  return lGeometry;
}

KFbxClassId KFbxGeometry::GetClassId() const { return ClassId; }

void KFbxGeometry::CreateKObject() {
  // The check lets a subclass put its own body in place before calling this version. The body must
  // exist before the base call, which would otherwise find none.
  if (!GetKObject()) AdoptKObject(new (std::nothrow) KFbxGeometry_internal(this));
  KFbxGeometryBase::CreateKObject();
}

// --- deformers --------------------------------------------------------------------------------

int KFbxGeometry::GetDeformerType(const KFbxObject* pDeformer) {
  if (!pDeformer || !pDeformer->Is(DeformerClass())) return eDEFORMER_OTHER;
  return static_cast<const KFbxDeformer*>(pDeformer)->GetDeformerType();
}

int KFbxGeometry::AddDeformer(KFbxDeformer* pDeformer) {
  if (!pDeformer || !pDeformer->Is(DeformerClass())) return -1;
  // Taken before connecting: sources are listed in connection order, so with two deformers present
  // the new one gets index 2 and 2 is returned.
  const int lCount = GetDeformerCount();
  return ConnectSrcObject(pDeformer) ? lCount : -1;
}

int KFbxGeometry::GetDeformerCount() const { return GetSrcObjectCount(DeformerClass()); }

KFbxDeformer* KFbxGeometry::GetDeformer(int pIndex) const {
  if (pIndex < 0 || pIndex >= GetDeformerCount()) return nullptr;
  return static_cast<KFbxDeformer*>(GetSrcObject(DeformerClass(), pIndex));
}

int KFbxGeometry::GetDeformerCountOfType(int pType) const {
  const int lCount = GetDeformerCount();
  // Type 0 means no filter here. With one skin and one vertex cache, type 0 gives 2 and type 1
  // gives 1.
  if (pType == eDEFORMER_OTHER) return lCount;
  int lOfType = 0;
  for (int i = 0; i < lCount; ++i) {
    if (GetDeformerType(GetDeformer(i)) == pType) ++lOfType;
  }
  return lOfType;
}

KFbxDeformer* KFbxGeometry::GetDeformerOfType(int pIndex, int pType) {
  KFbxDeformer* lFound = nullptr;
  if (pType == eDEFORMER_OTHER) {
    lFound = GetDeformer(pIndex);
  } else if (pIndex >= 0) {
    int lSeen = 0;
    for (int i = 0; i < GetDeformerCount() && !lFound; ++i) {
      KFbxDeformer* lDeformer = GetDeformer(i);
      // lSeen advances only on a type match, because && stops early. For types 1, 2, 1 and a
      // request for index 1 of type 1, the first skin compares 0 with 1, the cache is passed over,
      // and the third deformer compares 1 with 1 and is found.
      if (GetDeformerType(lDeformer) == pType && lSeen++ == pIndex) lFound = lDeformer;
    }
  }
  if (!lFound) mError.SetLastErrorID(eERROR_PARAMETER_OUT_OF_RANGE);
  return lFound;
}

KFbxDeformer* KFbxGeometry::RemoveDeformer(int pIndex) {
  KFbxDeformer* lDeformer = GetDeformer(pIndex);
  if (!lDeformer) {
    mError.SetLastErrorID(eERROR_PARAMETER_OUT_OF_RANGE);
    return nullptr;
  }
  DisconnectSrcObject(lDeformer);
  return lDeformer;
}

int KFbxGeometry::AddCluster(KFbxCluster* pCluster) {
  if (!pCluster) return -1;
  const KFbxClassId& lSkinClass = KFbxSkin::ClassId;
  KFbxObject* lSkin = static_cast<KFbxObject*>(GetSrcObject(lSkinClass, 0));
  if (!lSkin) {
    KZevUdeManager* lManager = GetZevUdeManager();
    lSkin = lManager ? lManager->CreateClass(lSkinClass, "") : nullptr;
    if (!lSkin) return -1;
    if (!ConnectSrcObject(lSkin)) {
      // The skin was made here and nothing else holds it yet, so it is destroyed when the geometry
      // refuses it.
      lSkin->Destroy();
      return -1;
    }
  }
  const int lCount = lSkin->GetSrcObjectCount(KFbxCluster::ClassId);
  return lSkin->ConnectSrcObject(pCluster) ? lCount : -1;
}

void KFbxGeometry::CopyDeformers(const KFbxGeometry& pOther) {
  // Without this check the loop below would destroy the very deformers that are to be cloned.
  if (this == &pOther) return;
  // Index 0 is taken each time because every removal shortens the list. GetDeformer returns null
  // on the empty list without setting an error, which ends the loop.
  while (KFbxDeformer* lDeformer = GetDeformer(0)) {
    RemoveDeformer(0);
    lDeformer->Destroy();
  }
  for (int i = 0; i < pOther.GetDeformerCount(); ++i) {
    if (KFbxObject* lClone = pOther.GetDeformer(i)->Clone(2)) ConnectSrcObject(lClone);
  }
}

// --- pivot ------------------------------------------------------------------------------------

void KFbxGeometry::ResetPivot() { mPivot.SetIdentity(); }

void KFbxGeometry::GetPivot(KgeMatrix& pPivot) const { pPivot = mPivot; }

void KFbxGeometry::SetPivot(const KgeMatrix& pPivot) { mPivot = pPivot; }

void KFbxGeometry::CopyPivot(const KFbxGeometry& pOther) { mPivot = pOther.mPivot; }

void KFbxGeometry::ApplyPivot() {
  // Points are row vectors, with the translation in m[12] to m[14]: an identity pivot with m[12] =
  // 5 moves (1, 2, 3) to (6, 2, 3). The pivot is not reset afterwards, so a second call transforms
  // the points again.
  const double* m = mPivot.m;
  KgeTVector* lPoints = GetControlPoints();
  for (int i = 0; i < GetControlPointsCount(); ++i) {
    KgeTVector& p = lPoints[i];
    // The old coordinates are copied first, since p[0] is overwritten before p[1] and p[2] are
    // computed from them.
    const double x = p[0], y = p[1], z = p[2];
    p[0] = x * m[0] + y * m[4] + z * m[8] + m[12];
    p[1] = x * m[1] + y * m[5] + z * m[9] + m[13];
    p[2] = x * m[2] + y * m[6] + z * m[10] + m[14];
  }
  // Each shape's points, as many as the geometry has and the shape holds.
  for (KFbxShape* lShape : mShapes) {
    KgeTVector* lShapePoints = lShape->GetControlPoints();
    const int lCount = std::min(GetControlPointsCount(), lShape->GetControlPointsCount());
    for (int i = 0; i < lCount; ++i) {
      KgeTVector& p = lShapePoints[i];
      const double x = p[0], y = p[1], z = p[2];
      p[0] = x * m[0] + y * m[4] + z * m[8] + m[12];
      p[1] = x * m[1] + y * m[5] + z * m[9] + m[13];
      p[2] = x * m[2] + y * m[6] + z * m[10] + m[14];
    }
  }
  KFbxLayer* lLayer = GetLayer(0);
  KFbxLayerElementNormal* lNormals = lLayer ? lLayer->GetNormals() : nullptr;
  if (!lNormals) return;
  double lAngles[3];
  MatrixToEulerNoScale(lAngles, mPivot);
  // Non-finite angles would spread into every normal, so the normals are left alone. The points
  // have already been transformed by then.
  if (!std::isfinite(lAngles[0]) || !std::isfinite(lAngles[1]) || !std::isfinite(lAngles[2])) {
    return;
  }
  // Rebuilding a matrix from the angles drops scale and translation. A pivot that only scales by 2
  // doubles the points but leaves the normal (0, 0, 1) as it is.
  KgeMatrix lRotation;
  EulerXYZToMatrix(lRotation, lAngles[0], lAngles[1], lAngles[2]);
  const double* r = lRotation.m;
  KTypedArray<KgeTVector>& lDirect = lNormals->GetDirectArray();
  for (int i = 0; i < lDirect.GetCount(); ++i) {
    KgeTVector& n = lDirect.GetArray()[i];
    const double x = n[0], y = n[1], z = n[2];
    n[0] = x * r[0] + y * r[4] + z * r[8];
    n[1] = x * r[1] + y * r[5] + z * r[9];
    n[2] = x * r[2] + y * r[6] + z * r[10];
  }
}

KFbxGeometry& KFbxGeometry::Copy(const KFbxGeometry& pOther) {
  if (this == &pOther) return *this;
  // The last error and the names saved for an FBX 5 write are not carried over.
  KFbxGeometryBase::Copy(pOther);
  CopyDeformers(pOther);
  CopyShapes(pOther);
  CopyPivot(pOther);
  return *this;
}

// --- the node's typed getter -----------------------------------------------------------

// Every attribute of a geometry type is a KFbxGeometry.
KFbxGeometry* KFbxNode::GetGeometry() {
  // The cast makes no run-time check, so it relies on the attribute really being a geometry; null
  // passes through as null.
  return static_cast<KFbxGeometry*>(GetGeometryAttribute());
}

}  // namespace zevude_2006_11_1
