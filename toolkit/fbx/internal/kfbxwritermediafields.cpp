/*
 * Writes the file name and embedded content fields of a medium, plus a few texture fields, and
 * reports media files that cannot be read or found. For embedding, the medium is first offered to
 * the registered converters, which may leave a temporary TIFF file; the name and image that come
 * out then go to the field writing, whose result tells whether the bytes were stored. Failures are
 * split in two: an unreadable file gives a warning, while the error state is filled for a failure
 * that ends the write. Nothing is kept here between calls.
 */
#include "fbx/internal/kfbxwritermediafields.h"

#include <cstring>

#include "core/base/kerror.h"
#include "core/model/kfbxclassregistry.h"
#include "core/model/kzevudemanager.h"
#include "core/files/kpath.h"
#include "fbx/fields/kfbxfieldfile.h"
#include "fbx/internal/kfbxtexturefields.h"
#include "fbx/internal/kfbxwriterfiles.h"
#include "fbx/internal/kfbxwriterfbx6fields.h"
#include "io/files/kstagedfiles.h"
#include "io/images/kfbximageconverter.h"
#include "io/images/kfbximagedata.h"
#include "io/plugins/kfbxtexturefiles.h"
#include "io/plugins/kfbxwriter.h"
#include "scene/surface/kfbxtexture.h"

namespace zevude_2006_11_1 {

KString MediumRelativeFileName(KFbx* pFile, const KString& pFileName, const char* pHeld) {
  // The cast gives null both for a null pFile and for a KFbx that is no field file, so either way
  // there is no folder to start from and the held name is returned, or an empty text without one.
  KFbxFieldFile* lFieldFile = dynamic_cast<KFbxFieldFile*>(pFile);
  if (!lFieldFile) return KString(pHeld ? pHeld : "");
  return WrittenRelativeFileName(lFieldFile->GetFolder().Buffer(), pFileName, pHeld);
}

bool PrepareMediumForEmbedding(KZevUdeManager& pManager, KString& pFileName, KFbxImageData& pImage,
                               bool& pTemporary) {
  // Cleared before the first return, so the caller can test it on every path.
  pTemporary = false;
  if (pImage.mValid) return true;
  // The converters the application registered may turn the medium into
  // pixels, which are then stored as a TIFF file under the same name.
  const KFbxClassId lClass = KFbxImageConverter::ClassId;
  const int lConverters = pManager.GetSrcObjectCount(lClass);
  for (int i = 0; i < lConverters; ++i) {
    KFbxImageConverter* lConverter =
        static_cast<KFbxImageConverter*>(pManager.GetSrcObject(lClass, i));
    if (!lConverter) continue;
    if (lConverter->Convert(0, pFileName, pImage)) {
      // A converter that succeeds without asking for pixels leaves nothing to write here: the
      // medium is stored as it is, and pTemporary stays false.
      if (!pImage.mAllocationRequested) return true;
      // One result answers both questions: a failed write means no temporary file and no bytes to
      // store.
      pTemporary = WriteImageAsTiff(pFileName, true, pImage);
      return pTemporary;
    }
    // A converter may return false and still mark the image valid. That ends the search, so later
    // converters are not asked.
    if (pImage.mValid) break;
  }
  // Also reached when no converter is registered or none takes the medium; the file is then stored
  // unconverted.
  return true;
}

bool WriteMediumFileFields(KFbx& pFile, const KString& pFileName, const KString& pRelative,
                           const KFbxImageData& pImage, bool pContent) {
  if (pContent) {
    WriteIntField(pFile, "Version", 101);
    WriteIntField(pFile, "OriginalFormat", pImage.mSourceFormat);
    pFile.FieldWriteStringField("OriginalFilename", pImage.GetFileName().Buffer());
  }
  pFile.FieldWriteStringField("Filename", pFileName.Buffer());
  pFile.FieldWriteStringField("RelativeFilename", pRelative.Buffer());
  if (!pContent) return true;
  KFbxFieldFile* lFieldFile = dynamic_cast<KFbxFieldFile*>(&pFile);
  pFile.FieldWriteBegin("Content");
  // Without a field file the call is skipped, but "Content" is still opened and closed, so the
  // field structure stays balanced while the result is false.
  const bool lEmbedded =
      lFieldFile && lFieldFile->FieldWriteEmbeddedFile(pFileName.Buffer(), pRelative.Buffer());
  pFile.FieldWriteEnd();
  return lEmbedded;
}

void ReportEmbeddingFailure(KErrorState& pError, const KString& pFileName) {
  // Why the bytes could not be stored: mostly a media file that is not
  // there, or not a regular file (told without opening it).
  const int lSystemError = FileReadError(pFileName.Buffer());
  KString lText("Unable to embed the media file \"");
  lText += pFileName;
  lText += "\"";
  pError.SetLastError(KFbxWriter::eEmbeddedOutOfSpace,
                      WithFileReason(lText.Buffer(), lSystemError).Buffer());
}

bool WarnMediumNotEmbedded(KFbxWriter& pWriter, const KString& pFileName) {
  // Told without opening the file: a FIFO would wait for a writer.
  const int lSystemError = FileReadError(pFileName.Buffer());
  if (lSystemError == 0) return false;
  KString lText("media file \"");
  lText += pFileName;
  lText += "\" not embedded";
  lText = WithFileReason(lText.Buffer(), lSystemError);
  // A medium that several objects name is warned about once.
  const KString lLine = KString("Warning: ") + lText + "\n";
  // The search is for the whole line with its prefix and line end, so a message that merely
  // contains the same file name does not hide this one. The result is true even when the warning
  // is not repeated.
  if (!std::strstr(pWriter.GetMessageText().Buffer(), lLine.Buffer())) ReportWriterWarning(pWriter, lText);
  return true;
}

void WarnMissingTextureFiles(KFbxWriter& pWriter, const KFbxScene& pScene, KFbx* pFile) {
  const KFbxFieldFile* lFieldFile = dynamic_cast<KFbxFieldFile*>(pFile);
  const KString lFolder = lFieldFile ? lFieldFile->GetFolder() : KString();
  for (const KString& lMissing : MissingTextureFiles(pScene, lFolder.Buffer())) {
    ReportWriterWarning(pWriter, MissingTextureFileLine(lMissing.Buffer()));
  }
}

void WriteTextureUVFields(KFbx& pFile, const KFbxTexture& pTexture) {
  pFile.FieldWriteBegin("ModelUVTranslation");
  pFile.FieldWriteDouble(pTexture.GetUVTranslation().u);
  pFile.FieldWriteDouble(pTexture.GetUVTranslation().v);
  pFile.FieldWriteEnd();
  pFile.FieldWriteBegin("ModelUVScaling");
  pFile.FieldWriteDouble(pTexture.GetUVScaling().u);
  pFile.FieldWriteDouble(pTexture.GetUVScaling().v);
  pFile.FieldWriteEnd();
}

void WriteTextureAlphaSourceAndCropping(KFbx& pFile, const KFbxTexture& pTexture) {
  const int lSource = pTexture.GetAlphaSource();
  // The source indexes a text table, so it is checked at both ends: -1 or a value equal to mCount
  // falls back to entry 0.
  const bool lKnown = lSource >= 0 && lSource < kTextureAlphaSource.mCount;
  pFile.FieldWriteStringField("Texture_Alpha_Source",
                              kTextureAlphaSource.mTexts[lKnown ? lSource : 0]);
  pFile.FieldWriteBegin("Cropping");
  pFile.FieldWriteInt(pTexture.GetCropping0());
  pFile.FieldWriteInt(pTexture.GetCropping1());
  pFile.FieldWriteInt(pTexture.GetCropping2());
  pFile.FieldWriteInt(pTexture.GetCropping3());
  pFile.FieldWriteEnd();
}

}  // namespace zevude_2006_11_1
