#ifndef ZEVUDE_IO_KFBXIMAGECONVERTER_H
#define ZEVUDE_IO_KFBXIMAGECONVERTER_H

#include <memory>

#include "core/base/kstring.h"
#include "core/model/kfbxobject.h"
#include "io/images/kfbximagedata.h"

namespace zevude_2006_11_1 {

class KSortedStringMap;
class KZevUdeManager;

// A converter of one file extension: pDirection is 1 when a reader calls,
// 0 when a writer does; 0 returned means success.
typedef int (*KFbxImageConverterCallback)(int pDirection, KString pFileName,
                                          KFbxImageData& pImage);

// The object through which per-extension image converters are found. Its
// table (extensions compared without regard to case) is filled by no
// operation of the toolkit, so Convert answers false.
class KFbxImageConverter : public KFbxObject {
 public:
  // The class's own id (its built-in class variable).
  static KFbxClassId& ClassId;
  // A new converter made by pManager (null for a null manager or when the
  // class cannot be made).
  static KFbxImageConverter* Create(KZevUdeManager* pManager, const char* pName);
  // The create function of the class, handed to the manager by the io
  // subsystem's registration.
  static KFbxPlug* CreateInstance(KZevUdeManager* pManager, const char* pName);

  KFbxClassId GetClassId() const override;

  // The callback of pFileName's extension run on pImage: true when there is
  // one and it returns 0.
  bool Convert(int pDirection, const KString& pFileName, KFbxImageData& pImage);

 protected:
  KFbxImageConverter(KZevUdeManager* pManager, const char* pName);
  ~KFbxImageConverter() override;

 private:
  std::unique_ptr<KSortedStringMap> mConverters;
};

// TIFF images of embedded media ----------------------------------------------

// Reads the TIFF file pFileName (UTF-8) into pImage: RGB or YCbCr images of
// 8-bit samples in contiguous order, YCbCr with horizontal subsampling 1 or 2
// and vertical 1 (its samples unpacked to one Y, Cb, Cr triple per pixel,
// colour model 1). False, nothing deleted, for any other image, an image
// larger than its file can hold, or damaged data; with pDeleteAfter a file
// read whole is removed.
bool ReadTiffImage(KString pFileName, KFbxImageData& pImage, bool pDeleteAfter);
// Writes pImage's pixels as a TIFF file, one row per strip, Deflate
// compression with pCompress; RGB (three or four channels, the fourth an
// associated alpha) or YCbCr (three channels, written with its subsampling
// 1 x 1). False, no file made, without pixels or for other channel counts;
// false when the file cannot be made or a row is not written ("failure in
// WriteScanline" reported through libtiff's error handler, the partly
// written file kept).
bool WriteImageAsTiff(KString pFileName, bool pCompress, KFbxImageData& pImage);
// Unpacks one row of YCbCr samples with horizontal subsampling pSampling (1
// or 2): groups of pSampling luma samples, Cb and Cr become pSampling pixels
// (luma, Cb, Cr) until pWidth pixels are made; pRow holds 3 x pWidth bytes,
// pSource ceil(pWidth / pSampling) x (pSampling + 2).
void UnpackYCbCrRow(unsigned char* pRow, int pSampling, const unsigned char* pSource,
                    int pWidth);
// Copies pWidth x pSamplesPerPixel bytes from pSource to pRow.
void CopySampleRow(int pWidth, unsigned char* pRow, int pSamplesPerPixel,
                   const unsigned char* pSource);
// Unless pFileName ends in ".tif" or ".tiff" (any case), removes that file
// and, when its file part has an extension, replaces it by ".tif".
void ConvertMediaToTiff(KString& pFileName);

}  // namespace zevude_2006_11_1

#endif
