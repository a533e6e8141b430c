/*
 * Recognises image files by their content and converts BMP, TGA and TIFF images to PNG, and also
 * reads whole files and escapes or unescapes names for URIs. GltfConvertToPng picks a decoder by
 * image kind; each decoder delivers tightly packed 8-bit rows from top to bottom with red first,
 * or a single grey channel. GltfEncodePng then compresses those pixels into memory. A decoder that
 * refuses its input returns false and leaves a short reason in pWhy, which the converter passes
 * on.
 */
#include "gltf/internal/kgltfimages.h"

#include <png.h>
#include <sys/stat.h>
#include <tiffio.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "core/base/kasciitext.h"
#include "core/files/kpath.h"

namespace zevude_2006_11_1 {

namespace {

// Images larger than this many pixels are refused rather than allocated.
constexpr size_t kMaxPixels = size_t(1) << 28;

// Assembled byte by byte, so neither the machine's byte order nor the alignment of p matters.
uint32_t Little16(const unsigned char* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
uint32_t Little32(const unsigned char* p) { return Little16(p) | Little16(p + 2) << 16; }

// A BMP file: uncompressed 24 or 32 bits, or 8 bits with a palette.
bool DecodeBmp(const std::vector<unsigned char>& pBytes, int& pWidth, int& pHeight, int& pChannels,
               std::vector<unsigned char>& pPixels, std::string& pWhy) {
  // The comma form used for refusals in the decoders sets the reason and returns false in one
  // statement.
  if (pBytes.size() < 54) return pWhy = "truncated BMP header", false;
  const unsigned char* b = pBytes.data();
  const uint32_t lOffset = Little32(b + 10);
  const uint32_t lHeaderSize = Little32(b + 14);
  const int32_t lWidth = static_cast<int32_t>(Little32(b + 18));
  const int32_t lRawHeight = static_cast<int32_t>(Little32(b + 22));
  const uint32_t lBits = Little16(b + 28);
  const uint32_t lCompression = Little32(b + 30);
  // INT32_MIN is refused because its negation below would overflow.
  if (lWidth <= 0 || lRawHeight == 0 || lRawHeight == INT32_MIN) return pWhy = "BMP of no size", false;
  // A negative height marks rows stored from top to bottom; otherwise the bottom row comes first.
  const bool lTopDown = lRawHeight < 0;
  const int32_t lHeight = lTopDown ? -lRawHeight : lRawHeight;
  // Multiplied in 64 bits, since two 31-bit sizes overflow 32 bits.
  if (static_cast<uint64_t>(lWidth) * static_cast<uint64_t>(lHeight) > kMaxPixels) return pWhy = "BMP too large", false;
  // Value 3 is let through for 32 bits per pixel only, and those pixels are read in the same byte
  // order as uncompressed ones.
  if (lCompression != 0 && !(lCompression == 3 && lBits == 32)) return pWhy = "compressed BMP", false;
  if (lBits != 24 && lBits != 32 && lBits != 8) return pWhy = "BMP of " + std::to_string(lBits) + " bits per pixel", false;
  // Rows are padded to a multiple of 4 bytes: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 =
  // 4 words, so 16 bytes of which 15 hold pixels.
  const size_t lRow = ((static_cast<size_t>(lWidth) * lBits + 31) / 32) * 4;
  // The offset is tested first so that the subtraction can't wrap below zero.
  if (lOffset > pBytes.size() || lRow * static_cast<size_t>(lHeight) > pBytes.size() - lOffset)
    return pWhy = "truncated BMP pixels", false;
  const unsigned char* lPalette = b + 14 + lHeaderSize;
  // A full table of 256 entries of 4 bytes is required, so an index byte of any value stays inside
  // it.
  if (lBits == 8 && (14 + lHeaderSize + 1024 > pBytes.size())) return pWhy = "truncated BMP palette", false;
  pWidth = lWidth;
  pHeight = lHeight;
  pChannels = lBits == 32 ? 4 : 3;
  pPixels.resize(static_cast<size_t>(lWidth) * lHeight * pChannels);
  for (int32_t y = 0; y < lHeight; ++y) {
    // For a bottom-up image of 3 rows, output row 0 reads stored row 2.
    const unsigned char* lIn = b + lOffset + lRow * static_cast<size_t>(lTopDown ? y : lHeight - 1 - y);
    unsigned char* lOut = &pPixels[static_cast<size_t>(y) * lWidth * pChannels];
    for (int32_t x = 0; x < lWidth; ++x, lOut += pChannels) {
      const unsigned char* lPixel = lBits == 8 ? lPalette + 4 * lIn[x] : lIn + x * (lBits / 8);
      // Both palette entries and pixels are stored blue, green, red, so the first and third bytes
      // change places.
      lOut[0] = lPixel[2];
      lOut[1] = lPixel[1];
      lOut[2] = lPixel[0];
      if (pChannels == 4) lOut[3] = lPixel[3];
    }
  }
  return true;
}

// A TGA file: true-colour (24 or 32 bits) or grey (8 bits), raw or
// run-length encoded.
bool DecodeTga(const std::vector<unsigned char>& pBytes, int& pWidth, int& pHeight, int& pChannels,
               std::vector<unsigned char>& pPixels, std::string& pWhy) {
  if (pBytes.size() < 18) return pWhy = "truncated TGA header", false;
  const unsigned char* b = pBytes.data();
  const int lType = b[2];
  const int lWidth = static_cast<int>(Little16(b + 12));
  const int lHeight = static_cast<int>(Little16(b + 14));
  const int lBits = b[16];
  const bool lTopDown = (b[17] & 0x20) != 0;
  // Types 10 and 11 are the run-length forms of 2 (true colour) and 3 (grey).
  const bool lRle = lType == 10 || lType == 11;
  const bool lGrey = lType == 3 || lType == 11;
  if (!(lType == 2 || lType == 3 || lType == 10 || lType == 11)) return pWhy = "TGA of image type " + std::to_string(lType), false;
  if (lWidth <= 0 || lHeight <= 0) return pWhy = "TGA of no size", false;
  if (lGrey ? lBits != 8 : (lBits != 24 && lBits != 32)) return pWhy = "TGA of " + std::to_string(lBits) + " bits per pixel", false;
  const int lIn = lBits / 8;
  pWidth = lWidth;
  pHeight = lHeight;
  pChannels = lGrey ? 1 : lIn;
  const size_t lCount = static_cast<size_t>(lWidth) * lHeight;
  // Holds the pixels in the file's own row order; runs may cross row ends, so rows are put in
  // order only after all are decoded.
  std::vector<unsigned char> lFlat(lCount * static_cast<size_t>(pChannels));
  // Pixels follow the 18-byte header, an identification field of b[0] bytes and a colour map,
  // which is skipped even though these image types don't use it. A map of 256 entries of 24 bits
  // takes 256 * 3 = 768 bytes.
  size_t lAt = 18 + b[0] + (b[1] ? Little16(b + 5) * ((b[7] + 7) / 8) : 0);
  // Stores one pixel at its index, changing blue-green-red order to red-green-blue; grey needs no
  // change.
  auto Put = [&](size_t pPixel, const unsigned char* pSource) {
    unsigned char* lOut = &lFlat[pPixel * static_cast<size_t>(pChannels)];
    if (lGrey) {
      lOut[0] = pSource[0];
      return;
    }
    lOut[0] = pSource[2];
    lOut[1] = pSource[1];
    lOut[2] = pSource[0];
    if (pChannels == 4) lOut[3] = pSource[3];
  };
  size_t lPixel = 0;
  while (lPixel < lCount) {
    if (!lRle) {
      // One test covers the whole raw image, so the loop below needs none per pixel.
      if (lAt + lCount * lIn > pBytes.size()) return pWhy = "truncated TGA pixels", false;
      for (; lPixel < lCount; ++lPixel, lAt += lIn) Put(lPixel, b + lAt);
      break;
    }
    if (lAt >= pBytes.size()) return pWhy = "truncated TGA pixels", false;
    const int lHeader = b[lAt++];
    // The low seven bits hold the count less one: 0x83 repeats one pixel 4 times, while 0x03 is
    // followed by 4 separate pixels.
    const size_t lRun = static_cast<size_t>(lHeader & 0x7F) + 1;
    // Refused before anything is stored, since Put doesn't check its index against lFlat.
    if (lPixel + lRun > lCount) return pWhy = "TGA run past the image", false;
    if (lHeader & 0x80) {
      if (lAt + lIn > pBytes.size()) return pWhy = "truncated TGA pixels", false;
      for (size_t i = 0; i < lRun; ++i) Put(lPixel++, b + lAt);
      lAt += lIn;
    } else {
      if (lAt + lRun * lIn > pBytes.size()) return pWhy = "truncated TGA pixels", false;
      for (size_t i = 0; i < lRun; ++i, lAt += lIn) Put(lPixel++, b + lAt);
    }
  }
  // Rows top to bottom.
  pPixels.resize(lFlat.size());
  const size_t lRowBytes = static_cast<size_t>(lWidth) * pChannels;
  for (int y = 0; y < lHeight; ++y) {
    const int lSource = lTopDown ? y : lHeight - 1 - y;
    std::memcpy(&pPixels[static_cast<size_t>(y) * lRowBytes], &lFlat[static_cast<size_t>(lSource) * lRowBytes], lRowBytes);
  }
  return true;
}

// A TIFF file, through libtiff's RGBA reading (any of its codecs).
bool DecodeTiff(const std::string& pFileName, int& pWidth, int& pHeight, int& pChannels,
                std::vector<unsigned char>& pPixels, std::string& pWhy) {
  // libtiff's messages go to this read's own handlers (the first error
  // becomes the reason), never to its process-wide ones.
  std::unique_ptr<TIFFOpenOptions, void (*)(TIFFOpenOptions*)> lOptions(TIFFOpenOptionsAlloc(), &TIFFOpenOptionsFree);
  if (!lOptions) return pWhy = "out of memory", false;
  // The error handler writes here through its user pointer, so it must stay alive until lTiff is
  // closed.
  std::string lFirstError;
  TIFFOpenOptionsSetErrorHandlerExtR(
      lOptions.get(),
      [](TIFF*, void* pUser, const char*, const char* pFormat, va_list pArguments) {
        std::string& lError = *static_cast<std::string*>(pUser);
        // Later messages are ignored, as they often only follow from the first.
        if (lError.empty()) {
          char lText[256];
          std::vsnprintf(lText, sizeof(lText), pFormat, pArguments);
          lError = lText;
        }
        // A nonzero result tells libtiff that the message is dealt with, which keeps its global
        // handler from being called.
        return 1;
      },
      &lFirstError);
  TIFFOpenOptionsSetWarningHandlerExtR(
      lOptions.get(), [](TIFF*, void*, const char*, const char*, va_list) { return 1; }, nullptr);
  // Caps a single allocation at 4 bytes for each of 2^28 pixels, 1 GiB, so a damaged file can't
  // ask for more.
  TIFFOpenOptionsSetMaxSingleMemAlloc(lOptions.get(), static_cast<tmsize_t>(4 * kMaxPixels));
  TIFF* lTiff = TIFFOpenExt(pFileName.c_str(), "r", lOptions.get());
  if (!lTiff) return pWhy = lFirstError.empty() ? std::string("libtiff cannot open it") : lFirstError, false;
  // Start at zero so that a file without these tags is refused as having no size.
  uint32_t lWidth = 0, lHeight = 0;
  TIFFGetField(lTiff, TIFFTAG_IMAGEWIDTH, &lWidth);
  TIFFGetField(lTiff, TIFFTAG_IMAGELENGTH, &lHeight);
  if (lWidth == 0 || lHeight == 0 || static_cast<uint64_t>(lWidth) * lHeight > kMaxPixels) {
    TIFFClose(lTiff);
    return pWhy = "TIFF of no size or too large", false;
  }
  std::vector<uint32_t> lRaster(static_cast<size_t>(lWidth) * lHeight);
  // Asks for the top-left origin, so no row reversal is needed afterwards as in the other
  // decoders. The final 0 lets libtiff go on after an error in part of the image.
  const int lRead = TIFFReadRGBAImageOriented(lTiff, lWidth, lHeight, lRaster.data(), ORIENTATION_TOPLEFT, 0);
  TIFFClose(lTiff);
  if (!lRead) return pWhy = lFirstError.empty() ? std::string("libtiff cannot read its pixels") : lFirstError, false;
  pWidth = static_cast<int>(lWidth);
  pHeight = static_cast<int>(lHeight);
  pChannels = 4;
  pPixels.resize(lRaster.size() * 4);
  for (size_t i = 0; i < lRaster.size(); ++i) {
    // Each raster word packs four channels; libtiff's macros take them out regardless of the
    // machine's byte order.
    pPixels[4 * i] = static_cast<unsigned char>(TIFFGetR(lRaster[i]));
    pPixels[4 * i + 1] = static_cast<unsigned char>(TIFFGetG(lRaster[i]));
    pPixels[4 * i + 2] = static_cast<unsigned char>(TIFFGetB(lRaster[i]));
    pPixels[4 * i + 3] = static_cast<unsigned char>(TIFFGetA(lRaster[i]));
  }
  return true;
}

// libpng hands over compressed bytes in pieces; the io pointer is the vector that GltfEncodePng
// registered.
void AppendPng(png_structp pPng, png_bytep pData, png_size_t pLength) {
  auto* lOut = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(pPng));
  lOut->insert(lOut->end(), pData, pData + pLength);
}

// Memory needs no flushing, but a null callback would make libpng use its default, which takes the
// io pointer for a FILE*.
void FlushPng(png_structp) {}

}  // namespace

// Content decides before the name, so a PNG called "a.tga" is still ePng. The extension is
// consulted only for TGA, which has no signature at its start. Each test checks pCount first, so
// short or empty input is not read past its end.
GltfImageKind GltfImageKindOf(const unsigned char* pBytes, size_t pCount, const std::string& pFileName) {
  static const unsigned char kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (pCount >= 8 && std::memcmp(pBytes, kPng, 8) == 0) return GltfImageKind::ePng;
  if (pCount >= 3 && pBytes[0] == 0xFF && pBytes[1] == 0xD8 && pBytes[2] == 0xFF) return GltfImageKind::eJpeg;
  if (pCount >= 4 && ((pBytes[0] == 'I' && pBytes[1] == 'I' && pBytes[2] == 42 && pBytes[3] == 0) ||
                      (pBytes[0] == 'M' && pBytes[1] == 'M' && pBytes[2] == 0 && pBytes[3] == 42)))
    return GltfImageKind::eTiff;
  if (pCount >= 2 && pBytes[0] == 'B' && pBytes[1] == 'M') return GltfImageKind::eBmp;
  const KString lExtension = ExtractFileExtension(pFileName.c_str());
  if (EqualNoCase(lExtension.Buffer(), "tga")) return GltfImageKind::eTga;
  return GltfImageKind::eUnknown;
}

// Expects 8-bit rows without padding and pChannels from 1 to 4, as it indexes kTypes directly. The
// contents of pPng are meaningful only when the result is true.
bool GltfEncodePng(const unsigned char* pPixels, int pWidth, int pHeight, int pChannels,
                   std::vector<unsigned char>& pPng) {
  pPng.clear();
  png_structp lPng = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!lPng) return false;
  png_infop lInfo = png_create_info_struct(lPng);
  // libpng reports errors by jumping back to this setjmp, which then returns nonzero and leads to
  // the clean-up. It has to come before the first call that may fail that way.
  if (!lInfo || setjmp(png_jmpbuf(lPng))) {
    png_destroy_write_struct(&lPng, lInfo ? &lInfo : nullptr);
    return false;
  }
  static const int kTypes[5] = {0, PNG_COLOR_TYPE_GRAY, PNG_COLOR_TYPE_GRAY_ALPHA, PNG_COLOR_TYPE_RGB,
                                PNG_COLOR_TYPE_RGB_ALPHA};
  png_set_write_fn(lPng, &pPng, &AppendPng, &FlushPng);
  png_set_IHDR(lPng, lInfo, static_cast<png_uint_32>(pWidth), static_cast<png_uint_32>(pHeight), 8,
               kTypes[pChannels], PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(lPng, lInfo);
  const size_t lRow = static_cast<size_t>(pWidth) * static_cast<size_t>(pChannels);
  for (int y = 0; y < pHeight; ++y) {
    png_write_row(lPng, const_cast<png_bytep>(pPixels + lRow * static_cast<size_t>(y)));
  }
  png_write_end(lPng, nullptr);
  png_destroy_write_struct(&lPng, &lInfo);
  return true;
}

// BMP and TGA are decoded from pBytes, whereas TIFF is read again from pFileName, so that file
// must still exist. PNG and JPEG fall into the default case and are refused.
bool GltfConvertToPng(const std::vector<unsigned char>& pBytes, GltfImageKind pKind, const std::string& pFileName,
                      std::vector<unsigned char>& pPng, std::string& pWhy) {
  int lWidth = 0, lHeight = 0, lChannels = 0;
  std::vector<unsigned char> lPixels;
  bool lRead = false;
  try {
    switch (pKind) {
      case GltfImageKind::eBmp:
        lRead = DecodeBmp(pBytes, lWidth, lHeight, lChannels, lPixels, pWhy);
        break;
      case GltfImageKind::eTga:
        lRead = DecodeTga(pBytes, lWidth, lHeight, lChannels, lPixels, pWhy);
        break;
      case GltfImageKind::eTiff:
        lRead = DecodeTiff(pFileName, lWidth, lHeight, lChannels, lPixels, pWhy);
        break;
      default:
        pWhy = "not an image kind the toolkit converts";
        return false;
    }
  } catch (const std::bad_alloc&) {
    pWhy = "out of memory";
    return false;
  }
  if (!lRead) return false;
  if (!GltfEncodePng(lPixels.data(), lWidth, lHeight, lChannels, pPng)) {
    pWhy = "libpng cannot write it";
    return false;
  }
  return true;
}

bool GltfReadFile(const std::string& pPath, std::vector<unsigned char>& pBytes) {
  struct stat lStat;
  // Only regular files pass: opening a folder for reading can succeed on some systems, and its
  // size says nothing about its content.
  if (stat(pPath.c_str(), &lStat) != 0 || !S_ISREG(lStat.st_mode)) return false;
  std::unique_ptr<FILE, int (*)(FILE*)> lFile(std::fopen(pPath.c_str(), "rb"), &std::fclose);
  if (!lFile) return false;
  pBytes.resize(static_cast<size_t>(lStat.st_size));
  // An empty file counts as read; a file that has become shorter since stat fails.
  return pBytes.empty() || std::fread(pBytes.data(), 1, pBytes.size(), lFile.get()) == pBytes.size();
}

// Takes a single name, not a path, since "/" is escaped too. "my tex.png" becomes "my%20tex.png",
// and a UTF-8 letter of two bytes becomes two escapes.
std::string GltfUriOf(const std::string& pName) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string lUri;
  // The bytes must be unsigned, or those from 0x80 up would give a negative index into kHex.
  for (const unsigned char lByte : pName) {
    const bool lPlain = (lByte >= 'a' && lByte <= 'z') || (lByte >= 'A' && lByte <= 'Z') || (lByte >= '0' && lByte <= '9') ||
                        lByte == '-' || lByte == '_' || lByte == '.' || lByte == '~';
    if (lPlain) {
      lUri += static_cast<char>(lByte);
    } else {
      lUri += '%';
      lUri += kHex[lByte >> 4];
      lUri += kHex[lByte & 15];
    }
  }
  return lUri;
}

// Undoes GltfUriOf: "%20" gives 2 * 16 + 0 = 32, a space. A "%" without two hex digits after it is
// kept as it stands, so "100%" comes through unchanged.
std::string GltfPercentDecoded(const std::string& pUri) {
  auto Hex = [](char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::string lName;
  lName.reserve(pUri.size());
  for (size_t i = 0; i < pUri.size(); ++i) {
    if (pUri[i] == '%' && i + 2 < pUri.size() + 0 && Hex(pUri[i + 1]) >= 0 && Hex(pUri[i + 2]) >= 0) {
      lName += static_cast<char>(Hex(pUri[i + 1]) * 16 + Hex(pUri[i + 2]));
      // The loop's own step passes the third character of the escape.
      i += 2;
    } else {
      lName += pUri[i];
    }
  }
  return lName;
}

}  // namespace zevude_2006_11_1
