// TIFF reading and writing of embedded media images, through libtiff.

#include <tiffio.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "core/files/kfile.h"
#include "io/images/kfbximageconverter.h"

namespace zevude_2006_11_1 {

namespace {

// An image may decode to at most this many times its file's size (a margin
// above what Deflate, LZW or PackBits reach) and never to more than 1 GB: a
// header cannot make the reader allocate memory its data could not fill.
constexpr uint64_t kMaxExpansion = 4096;
constexpr uint64_t kMaxImageBytes = uint64_t(1) << 30;

// Owns one libtiff handle, so that every early return in the reader and the writer closes the
// file. Copying is off because two owners would close the same handle twice. Get gives null when
// the file could not be opened, and callers test that first.
class TiffFile {
 public:
  TiffFile(const char* pName, const char* pMode) : mTiff(TIFFOpen(pName, pMode)) {}
  ~TiffFile() {
    if (mTiff) TIFFClose(mTiff);
  }
  TiffFile(const TiffFile&) = delete;
  TiffFile& operator=(const TiffFile&) = delete;
  TIFF* Get() const { return mTiff; }

 private:
  TIFF* mTiff;
};

// Seeks to the end and takes the position as the size. A failure gives 0, which makes the size
// limit in ReadTiffImage 0 and so rejects the image.
uint64_t FileSize(const char* pName) {
  KFile lFile;
  if (!lFile.Open(pName, 0, false) || lFile.Seek(2, 0) != 0) return 0;
  const long lSize = lFile.Tell();
  return lSize > 0 ? static_cast<uint64_t>(lSize) : 0;
}

}  // namespace

// Each group in pSource is pSampling luma bytes followed by one Cb and one Cr. With pSampling 2
// and pWidth 3, the 8 source bytes Y0 Y1 Cb Cr Y2 Y3 Cb Cr become three pixels; Y3 is padding and
// is dropped by the inner loop's width test. pSampling must be at least 1, or no pixel is made and
// the outer loop does not end.
void UnpackYCbCrRow(unsigned char* pRow, int pSampling, const unsigned char* pSource,
                    int pWidth) {
  int lPixel = 0;
  while (lPixel < pWidth) {
    const unsigned char lCb = pSource[pSampling];
    const unsigned char lCr = pSource[pSampling + 1];
    for (int i = 0; i < pSampling && lPixel < pWidth; ++i, ++lPixel) {
      pRow[0] = pSource[i];
      pRow[1] = lCb;
      pRow[2] = lCr;
      pRow += 3;
    }
    pSource += pSampling + 2;
  }
}

void CopySampleRow(int pWidth, unsigned char* pRow, int pSamplesPerPixel,
                   const unsigned char* pSource) {
  // A negative count would turn into a huge size_t in the multiplication below.
  if (pWidth <= 0 || pSamplesPerPixel <= 0) return;
  std::memcpy(pRow, pSource, size_t(pWidth) * size_t(pSamplesPerPixel));
}

bool ReadTiffImage(KString pFileName, KFbxImageData& pImage, bool pDeleteAfter) {
  bool lSuccess = false;
  {
    // lFile lives in this inner block so that the TIFF is closed before RemoveFileUtf8 runs;
    // Windows, for one, may refuse to delete a file that is still open.
    TiffFile lFile(pFileName.Buffer(), "r");
    TIFF* lTiff = lFile.Get();
    if (!lTiff) return false;
    uint32_t lWidth = 0;
    uint32_t lHeight = 0;
    uint16_t lPhotometric = 0;
    uint16_t lSamples = 1;
    uint16_t lBits = 1;
    uint16_t lPlanar = PLANARCONFIG_CONTIG;
    uint32_t lRowsPerStrip = 0;
    uint16_t lHorizontal = 1;
    uint16_t lVertical = 1;
    // TIFFGetField leaves its output alone when a tag is absent, so a missing width or height
    // stays 0 and is rejected further down.
    TIFFGetField(lTiff, TIFFTAG_IMAGEWIDTH, &lWidth);
    TIFFGetField(lTiff, TIFFTAG_IMAGELENGTH, &lHeight);
    TIFFGetField(lTiff, TIFFTAG_PHOTOMETRIC, &lPhotometric);
    TIFFGetFieldDefaulted(lTiff, TIFFTAG_SAMPLESPERPIXEL, &lSamples);
    TIFFGetFieldDefaulted(lTiff, TIFFTAG_BITSPERSAMPLE, &lBits);
    TIFFGetFieldDefaulted(lTiff, TIFFTAG_PLANARCONFIG, &lPlanar);
    TIFFGetFieldDefaulted(lTiff, TIFFTAG_ROWSPERSTRIP, &lRowsPerStrip);
    if (!TIFFGetField(lTiff, TIFFTAG_YCBCRSUBSAMPLING, &lHorizontal, &lVertical)) {
      lHorizontal = 1;
      lVertical = 1;
    }
    if (lHorizontal > 2 || lVertical != 1) return false;
    const bool lYCbCr = lPhotometric == PHOTOMETRIC_YCBCR;
    if (!lYCbCr && lPhotometric != PHOTOMETRIC_RGB) return false;
    // Subsampling has no meaning for RGB; a 2 left here would make the stride below count YCbCr
    // groups.
    if (!lYCbCr) lHorizontal = 1;
    if (lHorizontal == 0) return false;
    // 8-bit samples side by side; YCbCr as three samples, RGB with at least
    // its three.
    if (lBits != 8 || lPlanar != PLANARCONFIG_CONTIG) return false;
    // The upper limit of 127 is the largest count that fits the signed char handed to Setup.
    if (lYCbCr ? lSamples != 3 : (lSamples < 3 || lSamples > 127)) return false;
    // Both sizes are cast to int below, so larger values must stop here.
    if (lWidth == 0 || lHeight == 0 || lWidth > INT32_MAX || lHeight > INT32_MAX) return false;
    // With 0 the strip loop would not advance, so the image is taken as one strip.
    if (lRowsPerStrip == 0) lRowsPerStrip = lHeight;

    const uint64_t lImageBytes = uint64_t(lWidth) * lHeight * lSamples;
    // Tested before any buffer is made. A file of 1000 bytes, for example, may claim at most
    // 4096000 bytes of pixels.
    if (lImageBytes > kMaxImageBytes ||
        lImageBytes > FileSize(pFileName.Buffer()) * kMaxExpansion) {
      return false;
    }
    // The bytes of one row as stored: whole sampling groups of YCbCr data.
    const uint64_t lStride = lHorizontal == 2
                                 ? (uint64_t(lWidth) + 1) / 2 * 4
                                 : uint64_t(lWidth) * lSamples;
    const uint64_t lStripRows = lRowsPerStrip < lHeight ? lRowsPerStrip : lHeight;
    const tmsize_t lStripSize = TIFFStripSize(lTiff);
    // libtiff's strip size must agree with the stride worked out here, as the row loop steps by
    // that stride. A YCbCr row 5 pixels wide with subsampling 2 takes (5 + 1) / 2 * 4 = 12 bytes,
    // so strips of 10 rows may measure from 12 to 136 bytes.
    if (lStripSize <= 0 || uint64_t(lStripSize) < lStride ||
        uint64_t(lStripSize) > lStripRows * lStride + 16) {
      return false;
    }
    std::vector<unsigned char> lStrip(static_cast<size_t>(lStripSize));
    std::vector<unsigned char> lRow(size_t(lSamples) * lWidth);

    pImage.Setup(static_cast<int>(lWidth), static_cast<int>(lHeight), true, lYCbCr ? 1 : 0,
                 static_cast<signed char>(lSamples));
    if (!pImage.mPixels) return false;
    const size_t lRowBytes = size_t(lWidth) * lSamples;
    unsigned char* lOut = pImage.mPixels;
    lSuccess = true;
    // lStart has 64 bits because lRowsPerStrip can be close to the 32-bit limit, where a 32-bit
    // sum would wrap and the loop would go on. A height of 10 with 4 rows per strip gives strips
    // of 4, 4 and 2 rows.
    for (uint64_t lStart = 0; lSuccess && lStart < lHeight; lStart += lRowsPerStrip) {
      const uint64_t lRows = lHeight - lStart < lRowsPerStrip ? lHeight - lStart : lRowsPerStrip;
      const uint64_t lWanted = lRows * lStride;
      // The read below may write lWanted bytes into lStrip, so they have to fit.
      if (lWanted > lStrip.size()) {
        lSuccess = false;
        break;
      }
      const uint32_t lStripIndex = TIFFComputeStrip(lTiff, static_cast<uint32_t>(lStart), 0);
      const tmsize_t lGot = TIFFReadEncodedStrip(lTiff, lStripIndex, lStrip.data(),
                                                 static_cast<tmsize_t>(lWanted));
      if (lGot < 0 || uint64_t(lGot) < lWanted) {
        lSuccess = false;  // damaged or missing strip: no half image
        break;
      }
      // Stored rows are lStride apart, while rows in pImage are lRowBytes apart without padding.
      // The two differ for subsampled YCbCr, which grows to three bytes per pixel.
      for (uint64_t i = 0; i < lRows; ++i) {
        const unsigned char* lSource = lStrip.data() + i * lStride;
        if (lYCbCr) {
          UnpackYCbCrRow(lRow.data(), lHorizontal, lSource, static_cast<int>(lWidth));
        } else {
          CopySampleRow(static_cast<int>(lWidth), lRow.data(), lSamples, lSource);
        }
        std::memcpy(lOut, lRow.data(), lRowBytes);
        lOut += lRowBytes;
      }
    }
  }
  // After a failed strip pImage still holds its buffer, filled only up to that strip, so callers
  // must go by the return value.
  if (!lSuccess) return false;
  if (pDeleteAfter) RemoveFileUtf8(pFileName);
  return true;
}

bool WriteImageAsTiff(KString pFileName, bool pCompress, KFbxImageData& pImage) {
  // These checks come before the open, because mode "w" creates or empties the file at once.
  if (!pImage.mPixels || pImage.mWidth <= 0 || pImage.mHeight <= 0) return false;
  const bool lYCbCr = pImage.mColorModel == 1;
  if (lYCbCr ? pImage.mChannels != 3 : (pImage.mChannels != 3 && pImage.mChannels != 4)) {
    return false;
  }
  TiffFile lFile(pFileName.Buffer(), "w");
  TIFF* lTiff = lFile.Get();
  if (!lTiff) return false;
  const uint32_t lWidth = static_cast<uint32_t>(pImage.mWidth);
  const uint32_t lHeight = static_cast<uint32_t>(pImage.mHeight);
  const uint16_t lChannels = static_cast<uint16_t>(pImage.mChannels);
  // The tags that describe the layout have to be set before the first scanline is written; libtiff
  // refuses to change them afterwards.
  TIFFSetField(lTiff, TIFFTAG_IMAGEWIDTH, lWidth);
  TIFFSetField(lTiff, TIFFTAG_IMAGELENGTH, lHeight);
  TIFFSetField(lTiff, TIFFTAG_SAMPLESPERPIXEL, lChannels);
  TIFFSetField(lTiff, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(lTiff, TIFFTAG_COMPRESSION, pCompress ? COMPRESSION_ADOBE_DEFLATE : COMPRESSION_NONE);
  TIFFSetField(lTiff, TIFFTAG_PHOTOMETRIC, lYCbCr ? PHOTOMETRIC_YCBCR : PHOTOMETRIC_RGB);
  // The pixels hold one Cb and Cr per pixel: said so, or readers would take
  // the default 2 x 2 subsampling.
  if (lYCbCr) TIFFSetField(lTiff, TIFFTAG_YCBCRSUBSAMPLING, 1, 1);
  TIFFSetField(lTiff, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
  TIFFSetField(lTiff, TIFFTAG_ROWSPERSTRIP, 1);
  TIFFSetField(lTiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(lTiff, TIFFTAG_XRESOLUTION, 72.0);
  TIFFSetField(lTiff, TIFFTAG_YRESOLUTION, 72.0);
  TIFFSetField(lTiff, TIFFTAG_SUBFILETYPE, 0);
  TIFFSetField(lTiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
  // RGB accounts for three samples only, so the fourth must be declared as an extra sample for
  // readers to know its meaning.
  if (lChannels == 4) {
    const uint16_t lExtra[1] = {EXTRASAMPLE_ASSOCALPHA};
    TIFFSetField(lTiff, TIFFTAG_EXTRASAMPLES, 1, lExtra);
  }
  const size_t lRowBytes = size_t(lWidth) * lChannels;
  for (uint32_t lRow = 0; lRow < lHeight; ++lRow) {
    // Rows lie one after another: with 100 pixels of 4 channels, row 2 starts at byte 800.
    if (TIFFWriteScanline(lTiff, pImage.mPixels + lRow * lRowBytes, lRow, 0) < 0) {
      TIFFError("WriteFile", "failure in WriteScanline\n");
      return false;
    }
  }
  // Flushed here for its result, since the TIFFClose in the destructor returns none and a failed
  // last write would go unnoticed.
  return TIFFFlush(lTiff) == 1;
}

}  // namespace zevude_2006_11_1
