#ifndef ZEVUDE_FBX_INTERNAL_KFBXWRITERMEDIAFIELDS_H
#define ZEVUDE_FBX_INTERNAL_KFBXWRITERMEDIAFIELDS_H

#include "core/base/kstring.h"

namespace zevude_2006_11_1 {

class KFbxWriter;

class KErrorState;
class KFbx;
class KFbxImageData;
class KFbxScene;
class KFbxTexture;
class KZevUdeManager;

// The file fields of a medium, and the texture fields, both FBX writers
// write the same way.

// Prepares the medium pFileName for embedding: pImage (original-format flag
// 1, the file name) is offered to the image converter objects of pManager
// in order until one converts it for export or marks it handled; when the
// converting one asks for pixels, they are written as a compressed TIFF
// file under pFileName and pTemporary tells whether that file was made (the
// caller removes it after the write). True when there are bytes to store:
// the medium as it is, or the TIFF file made; false when a conversion's
// TIFF file could not be written.
bool PrepareMediumForEmbedding(KZevUdeManager& pManager, KString& pFileName, KFbxImageData& pImage,
                               bool& pTemporary);

// The "RelativeFilename" of the medium pFileName in the field file pFile
// (null: pHeld): its path from the file's folder when the medium is on this
// machine; otherwise pHeld, the relative name the medium came with (a name
// made on another machine, "D:/art/a.png", says nothing of where the file
// lies from here). A path that would climb into a drive letter
// ("../../D:/art/a.png") is never made: pHeld, or pFileName itself without
// one.
KString MediumRelativeFileName(KFbx* pFile, const KString& pFileName, const char* pHeld);

// With pContent: "Version" 101, "OriginalFormat" and "OriginalFilename" of
// pImage; then "Filename" pFileName and "RelativeFilename" pRelative; with
// pContent "Content" holding the bytes of pFileName (or of pRelative when
// that does not open), stored once per field file. False when the bytes
// could not be stored (not a binary field file, a file that does not open);
// true otherwise.
bool WriteMediumFileFields(KFbx& pFile, const KString& pFileName, const KString& pRelative,
                           const KFbxImageData& pImage, bool pContent);

// Writer error 5 (the code of "Out of memory resources for embedding
// textures") with the text that names the file: "Unable to embed the media
// file \"pFileName\"", followed by the reason when it is no regular file
// that opens (FileReadError, which never opens a FIFO or a device).
void ReportEmbeddingFailure(KErrorState& pError, const KString& pFileName);

// A media file to embed that is no regular file that opens for reading
// (missing, not readable, a folder, a FIFO or a device, told without
// opening it) fails no write: the file names it as a write without
// embedding does, and pWriter warns "media file \"pFileName\" not embedded:
// " and the reason. True when so; false when the file opens (its failure
// is another, which fails the write).
bool WarnMediumNotEmbedded(KFbxWriter& pWriter, const KString& pFileName);

// Warns, through pWriter, about each texture or video file of pScene that a
// program reading the field file pFile (null: one in memory, looked at from
// the working folder) would not find: MissingTextureFileLine.
void WarnMissingTextureFiles(KFbxWriter& pWriter, const KFbxScene& pScene, KFbx* pFile);

// "ModelUVTranslation" and "ModelUVScaling" of pTexture, U and V each.
void WriteTextureUVFields(KFbx& pFile, const KFbxTexture& pTexture);

// "Texture_Alpha_Source" ("None" for an alpha source outside its texts) and
// "Cropping" with the four values in stored order.
void WriteTextureAlphaSourceAndCropping(KFbx& pFile, const KFbxTexture& pTexture);

}  // namespace zevude_2006_11_1

#endif
