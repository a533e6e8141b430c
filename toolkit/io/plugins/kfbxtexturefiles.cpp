/*
 * Tells which texture and video file names of a scene cannot be found, and words the warning about
 * one name. MissingTextureFiles passes each name through TextureFileFound; MissingTextureFileLine
 * asks the disk by itself, without the relative name.
 */
#include "io/plugins/kfbxtexturefiles.h"

#include <algorithm>
#include <cerrno>

#include "core/files/kpath.h"
#include "io/files/kstagedfiles.h"
#include "scene/document/kfbxscene.h"
#include "scene/surface/kfbxtexture.h"
#include "scene/surface/kfbxvideo.h"

namespace zevude_2006_11_1 {

KString MissingTextureFileLine(const char* pFileName) {
  const int lError = FileReadError(pFileName);
  // With error 0 there is no reason to quote, so the file counts as missing. ENOTDIR does too: in
  // "a.png/b.png" with a.png a plain file, nothing can be there.
  const bool lMissing = lError == 0 || lError == ENOENT || lError == ENOTDIR;
  KString lLine(lMissing ? "Unable to locate texture file \"" : "Unable to read texture file \"");
  lLine += pFileName ? pFileName : "";
  lLine += "\"";
  if (!lMissing) {
    lLine += ": ";
    lLine += FileErrorText(lError);
  }
  lLine += ".";
  return lLine;
}

bool TextureFileFound(const char* pFileName, const char* pRelative, const char* pOutputFolder) {
  if (!pFileName || !*pFileName || FileExists(pFileName)) return true;
  if (!pRelative || !*pRelative) return false;
  if (!pOutputFolder || !*pOutputFolder) return FileExists(pRelative);
  return FileExists(JoinPath(pOutputFolder, pRelative).Buffer());
}

std::vector<KString> MissingTextureFiles(const KFbxScene& pScene, const char* pOutputFolder) {
  std::vector<KString> lMissing;
  auto Look = [&](const char* pFileName, const char* pRelative) {
    if (TextureFileFound(pFileName, pRelative, pOutputFolder)) return;
    // Never null or empty here, since TextureFileFound answers true for such names.
    const KString lName(pFileName);
    // Only the full name is compared, so a texture and a video sharing it give one entry even when
    // their relative names differ.
    if (std::find(lMissing.begin(), lMissing.end(), lName) == lMissing.end()) lMissing.push_back(lName);
  };
  for (int i = 0; i < pScene.GetTextureCount(); ++i) {
    if (const KFbxTexture* lTexture = pScene.GetTexture(i)) {
      Look(lTexture->GetFileName(), lTexture->GetRelativeFileName());
    }
  }
  for (int i = 0; i < pScene.GetVideoCount(); ++i) {
    if (const KFbxVideo* lVideo = pScene.GetVideo(i)) {
      Look(lVideo->GetFileName(), lVideo->GetRelativeFileName());
    }
  }
  return lMissing;
}

}  // namespace zevude_2006_11_1
