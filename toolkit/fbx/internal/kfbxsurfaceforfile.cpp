// The surface an FBX writer writes for a mesh whose corners do not all
// name a control point.
#include "fbx/internal/kfbxsurfaceforfile.h"

#include "fbx/internal/kfbxwriterfiles.h"
#include "geometry/converter/kfbxgeometryconverter.h"
#include "geometry/mesh/kfbxmesh.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/passes/kfbxfilenames.h"
#include "io/plugins/kfbxlayerindices.h"
#include "io/plugins/kfbxwriter.h"

namespace zevude_2006_11_1 {

KFbxSurfaceForFile::KFbxSurfaceForFile(KFbxWriter& pWriter, KFbxMesh& pMesh,
                                       const KFbxFileNames& pNames, KFbxSurfaceForFile*& pActive)
    : mMesh(pMesh), mMeshGeometry(&pMesh), mActive(pActive), mBefore(pActive) {
  // Set before the early return below, so a mesh that needs no copy is the active surface too. The
  // destructor puts mBefore back, so nested objects must go in the reverse order of their making.
  mActive = this;
  const int lOutside = KFbxGeometryConverter::CountCornersOutsidePoints(&pMesh);
  if (lOutside == 0) return;
  const KFbxNode* lNode = pMesh.GetNode();
  ReportWriterWarning(pWriter, CornersOutsideText(lNode ? pNames.NameOf(*lNode) : pNames.NameOf(pMesh),
                                                  pMesh, lOutside));
  KFbxGeometryConverter* lConverter = KFbxGeometryConverter::Create(&pWriter.GetManager(), "");
  if (lConverter) {
    // The converter is destroyed at once and the copy outlives it. When either cannot be made,
    // mCopy stays null and Get gives the caller's mesh with its outside corners, although the
    // warning is already reported.
    mCopy = lConverter->CopySurface(&pMesh);
    lConverter->Destroy();
  }
  if (mCopy) KFbxGeometryConverter::RemovePolygonsOutsidePoints(mCopy);
  mCopyGeometry = mCopy;
}

KFbxSurfaceForFile::~KFbxSurfaceForFile() {
  mActive = mBefore;
  if (mCopy) mCopy->Destroy();
}

KFbxMesh& KFbxSurfaceForFile::Get() const { return mCopy ? *mCopy : mMesh; }

KFbxGeometry& KFbxSurfaceForFile::Surface(const KFbxSurfaceForFile* pActive,
                                          KFbxGeometry& pGeometry) {
  // Matches by address and looks at the innermost active surface only, not at those kept in
  // mBefore.
  if (pActive && pActive->mCopy && &pGeometry == &pActive->mMesh) return *pActive->mCopy;
  return pGeometry;
}

}  // namespace zevude_2006_11_1
