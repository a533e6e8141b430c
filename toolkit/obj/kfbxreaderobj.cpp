#include "obj/kfbxreaderobj.h"

#include <new>

#include "io/options/kfbxstreamoptionsformats.h"
#include "obj/internal/kobjparser.h"

namespace zevude_2006_11_1 {

KFbxReaderObj::KFbxReaderObj(KZevUdeManager& pManager) : KFbxFileStreamReader(pManager) {}

KFbxStreamOptions* KFbxReaderObj::GetReadOptions(bool) {
  return KFbxStreamOptionsObjReader::Create(&mManager, "");
}

bool KFbxReaderObj::Read(KFbxScene& pScene, KFbxStreamOptions* pOptions) {
  if (!IsFileOpen()) {
    mError.SetLastErrorID(eFileNotOpened);
    return false;
  }
  KFbxStreamOptionsObjReader* lOptions = dynamic_cast<KFbxStreamOptionsObjReader*>(pOptions);
  if (!lOptions) {
    mError.SetLastErrorID(eStreamOptionsNotSet);
    return false;
  }
  const bool lReferenceNode = GetPropertyBool(lOptions->GetOption("REFERENCENODE"));
  KFileView lView;
  if (!ReadOpenFile(lView, "OBJ")) return false;
  Parser lParser(*this, pScene, lView.GetText(), &lView);
  if (!lParser.Parse()) return false;
  // The meshes are built from what was parsed: the text goes first.
  lView.Close();
  return lParser.BuildNodes(lReferenceNode);
}

KFbxReader* CreateObjReader(KZevUdeManager& pManager, KFbxImporter&, int) {
  return new (std::nothrow) KFbxReaderObj(pManager);
}

}  // namespace zevude_2006_11_1
