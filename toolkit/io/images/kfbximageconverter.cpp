/*
 * Finds the image conversion callback for a file's extension and runs it, and gives embedded media
 * names a TIFF extension. Create goes through the manager, which makes the object by class id with
 * CreateInstance once RegisterIOSubsystem has offered that function.
 */
#include "io/images/kfbximageconverter.h"

#include <new>

#include "core/base/kasciitext.h"
#include "core/base/ksortedmap.h"
#include "core/files/kfile.h"
#include "core/files/kpath.h"
#include "core/model/kfbxclassregistry.h"
#include "core/model/kzevudemanager.h"

namespace zevude_2006_11_1 {

KFbxImageConverter::KFbxImageConverter(KZevUdeManager* pManager, const char* pName)
    : KFbxObject(pManager, pName), mConverters(new KSortedStringMap(20)) {}

// Defaulted here because the header only forward-declares KSortedStringMap, and the unique_ptr
// needs the full type to delete it.
KFbxImageConverter::~KFbxImageConverter() = default;

ZEVUDE_DEFINE_CLASS_ID(KFbxImageConverter, eFbxClassImageConverter);

KFbxImageConverter* KFbxImageConverter::Create(KZevUdeManager* pManager, const char* pName) {
  if (!pManager) return nullptr;
  KFbxObject* lObject =
      pManager->CreateClass(ClassId, pName);
  return static_cast<KFbxImageConverter*>(lObject);
}

KFbxPlug* KFbxImageConverter::CreateInstance(KZevUdeManager* pManager, const char* pName) {
  KFbxImageConverter* lConverter = new (std::nothrow) KFbxImageConverter(pManager, pName);
  // The second construction step is skipped when the nothrow new gave null, and that null is then
  // returned.
  if (lConverter) lConverter->CreateKObject();
  return lConverter;
}

KFbxClassId KFbxImageConverter::GetClassId() const { return ClassId; }

bool KFbxImageConverter::Convert(int pDirection, const KString& pFileName,
                                 KFbxImageData& pImage) {
  const KString lExtension = ExtractFileExtension(pFileName.Buffer());
  // The table gives back a plain pointer, so an entry must have been stored from a function of
  // exactly this callback type.
  const KFbxImageConverterCallback lCallback =
      reinterpret_cast<KFbxImageConverterCallback>(mConverters->Find(lExtension.Buffer()));
  return lCallback && lCallback(pDirection, pFileName, pImage) == 0;
}

void ConvertMediaToTiff(KString& pFileName) {
  const KString lExtension = ExtractFileExtension(pFileName.Buffer());
  if (EqualNoCase(lExtension.Buffer(), "tif") || EqualNoCase(lExtension.Buffer(), "tiff")) return;
  // Must come before the rename, while pFileName still names the old file.
  RemoveFileUtf8(pFileName);
  // Only the file part's extension is replaced: a dot in a folder name
  // stays where it is.
  const int lDot = pFileName.ReverseFind('.');
  const int lSlash = pFileName.ReverseFind('/');
  const int lBackslash = pFileName.ReverseFind('\\');
  // "a.b/photo" has its last dot at 1 and its slash at 3, so it is kept; "a.b/photo.png" becomes
  // "a.b/photo.tif".
  if (lDot >= 0 && lDot > lSlash && lDot > lBackslash) {
    pFileName = pFileName.Left(lDot) + ".tif";
  }
}

}  // namespace zevude_2006_11_1
