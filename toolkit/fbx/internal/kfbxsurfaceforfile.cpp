// The surface an FBX writer writes for a mesh whose corners do not all
// name a control point.
#include "fbx/internal/kfbxsurfaceforfile.h"

#include "fbx/internal/kfbxwriterfiles.h"
#include "geometry/converter/kfbxgeometryconverter.h"
#include "geometry/mesh/kfbxmesh.h"
#include "io/plugins/kfbxlayerindices.h"
#include "io/plugins/kfbxwriter.h"

namespace zevude_2006_11_1 {

KFbxSurfaceForFile::KFbxSurfaceForFile(KFbxWriter& pWriter, KFbxMesh& pMesh, const char* pNodeName,
                                       KFbxSurfaceForFile*& pActive)
    : mMesh(pMesh), mActive(pActive), mBefore(pActive) {
  mActive = this;
  const KString lText = CornersOutsideText(pNodeName, &pMesh);
  if (lText.IsEmpty()) return;
  ReportWriterWarning(pWriter, lText);
  KFbxGeometryConverter* lConverter = KFbxGeometryConverter::Create(&pWriter.GetManager(), "");
  if (lConverter) {
    mCopy = lConverter->CopySurface(&pMesh);
    lConverter->Destroy();
  }
  if (mCopy) KFbxGeometryConverter::RemovePolygonsOutsidePoints(mCopy);
}

KFbxSurfaceForFile::~KFbxSurfaceForFile() {
  mActive = mBefore;
  if (mCopy) mCopy->Destroy();
}

KFbxMesh& KFbxSurfaceForFile::Get() const { return mCopy ? *mCopy : mMesh; }

KFbxGeometry& KFbxSurfaceForFile::Original(const KFbxSurfaceForFile* pActive,
                                           KFbxGeometry& pGeometry) {
  if (pActive && pActive->mCopy && &pGeometry == pActive->mCopy) return pActive->mMesh;
  return pGeometry;
}

const KFbxGeometry& KFbxSurfaceForFile::Original(const KFbxSurfaceForFile* pActive,
                                                 const KFbxGeometry& pGeometry) {
  if (pActive && pActive->mCopy && &pGeometry == pActive->mCopy) return pActive->mMesh;
  return pGeometry;
}

KFbxGeometry& KFbxSurfaceForFile::Surface(const KFbxSurfaceForFile* pActive,
                                          KFbxGeometry& pGeometry) {
  if (pActive && pActive->mCopy && &pGeometry == &pActive->mMesh) return *pActive->mCopy;
  return pGeometry;
}

}  // namespace zevude_2006_11_1
