/*
 * Reads an OBJ file in two stages behind one Read call. Read first checks the open file and the
 * options, then gets the whole text, converting it when it is not UTF-8. A Parser goes through the
 * statements and, only if that succeeds, builds the nodes from what it kept. The library paths
 * gathered on the way stay in mLibraryPaths, from which GetCompanionFiles answers until the next
 * Read.
 */
#include "obj/kfbxreaderobj.h"

#include <new>

#include <string>

#include "core/base/kutf8.h"
#include "io/options/kfbxstreamoptionsformats.h"
#include "obj/internal/kobjparser.h"

namespace zevude_2006_11_1 {

KFbxReaderObj::KFbxReaderObj(KZevUdeManager& pManager) : KFbxFileStreamReader(pManager) {}

KFbxCompanionFiles KFbxReaderObj::GetCompanionFiles(const char*) const {
  KFbxCompanionFiles lFiles;
  for (const std::string& lLibrary : mLibraryPaths) {
    lFiles.push_back({lLibrary, KFbxCompanionFile::eRead});
  }
  return lFiles;
}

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
  mLibraryPaths.clear();
  KFileView lView;
  if (!ReadOpenFile(lView, "OBJ")) return false;
  // Text that is not UTF-8 is taken as Latin-1 and read converted.
  std::string lConverted;
  const std::string_view lText = lView.GetText();
  const bool lUtf8 = IsValidUtf8(lText.data(), lText.size());
  if (!lUtf8) {
    AppendLatin1AsUtf8(lConverted, lText.data(), lText.size());
    // Closing the view ends the use of lText, which points into it; from here on the text is
    // lConverted, so both arguments below are chosen by lUtf8.
    lView.Close();
    ReportLatin1Text(mFileName.Buffer());
  }
  Parser lParser(*this, pScene, lUtf8 ? lText : std::string_view(lConverted),
                 lUtf8 ? &lView : nullptr);
  if (!lParser.Parse()) return false;
  // The meshes are built from what was parsed: the text goes first.
  lView.Close();
  return lParser.BuildNodes(lReferenceNode);
}

void KFbxReaderObj::ReportLatin1Text(const char* pPath) {
  mMessage += "File \"";
  mMessage += Utf8OrLatin1(pPath).c_str();
  mMessage += "\" is not UTF-8: its text was read as Latin-1\n";
}

KFbxReader* CreateObjReader(KZevUdeManager& pManager, KFbxImporter&, int) {
  return new (std::nothrow) KFbxReaderObj(pManager);
}

}  // namespace zevude_2006_11_1
