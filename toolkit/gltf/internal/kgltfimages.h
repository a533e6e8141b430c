// Image files for glTF, which holds PNG and JPEG only: the kind of a file by
// its first bytes, and the other kinds the toolkit's scenes name (TIFF, TGA,
// BMP) read and written again as PNG (libtiff reads TIFF, libpng writes
// PNG). Private to the glTF subsystem.
#ifndef ZEVUDE_GLTF_INTERNAL_KGLTFIMAGES_H
#define ZEVUDE_GLTF_INTERNAL_KGLTFIMAGES_H

#include <string>
#include <vector>

namespace zevude_2006_11_1 {

enum class GltfImageKind { eUnknown, ePng, eJpeg, eTiff, eBmp, eTga };

// The kind of the image whose bytes are pBytes (pCount of them), by its
// signature; TGA, which has none, by pFileName's extension (".tga").
GltfImageKind GltfImageKindOf(const unsigned char* pBytes, size_t pCount, const std::string& pFileName);

// The PNG file of the image pBytes of kind pKind (TIFF, BMP or TGA; pFileName
// is the file they were read from) into pPng; false, with the reason in
// pWhy, when the image cannot be read.
bool GltfConvertToPng(const std::vector<unsigned char>& pBytes, GltfImageKind pKind, const std::string& pFileName,
                      std::vector<unsigned char>& pPng, std::string& pWhy);

// The PNG file of pWidth x pHeight pixels of pChannels (1 to 4) bytes each,
// rows top to bottom, into pPng; false when libpng fails.
bool GltfEncodePng(const unsigned char* pPixels, int pWidth, int pHeight, int pChannels,
                   std::vector<unsigned char>& pPng);

// The whole file pPath into pBytes; false when it cannot be read (or is not
// a regular file).
bool GltfReadFile(const std::string& pPath, std::vector<unsigned char>& pBytes);

// pName as a relative URI: bytes outside the unreserved set and "/" as
// %XX, so that blanks and UTF-8 stay readable to every URI parser.
std::string GltfUriOf(const std::string& pName);
// The name a relative URI stands for: each %XX the byte it names.
std::string GltfPercentDecoded(const std::string& pUri);

}  // namespace zevude_2006_11_1

#endif
