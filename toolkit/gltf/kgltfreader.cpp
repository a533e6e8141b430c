// The glTF reader's frame: the parse by libtinygltf (with file access of our
// own: files are only read, never written, and nothing but regular files),
// the GLB container checked before it, the checks of every index, count and
// byte range the build relies on, and the reading of accessors.
#include <sys/mman.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <set>

#include "core/files/kpath.h"
#include "gltf/internal/kgltfconventions.h"
#include "gltf/internal/kgltfimages.h"
#include "gltf/internal/kgltfreaderimpl.h"
#include "io/files/kstagedfiles.h"

namespace zevude_2006_11_1 {

namespace {

// Assembles the value byte by byte, lowest byte first, so neither the alignment of p nor the byte
// order of the host matters. Bytes 02 00 00 00 give 2. Four readable bytes at p are the caller's
// duty; Parse tests the size before each group of calls.
uint32_t ReadLittle32(const unsigned char* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// libtinygltf's file access: regular files read whole, nothing written, no
// expansion of names.
bool ReaderFileExists(const std::string& pPath, void*) {
  struct stat lStatus;
  // stat follows symbolic links, so a link to a regular file passes. A directory, a pipe or a
  // device does not. Check uses this same test for image files beside the document.
  return stat(pPath.c_str(), &lStatus) == 0 && S_ISREG(lStatus.st_mode);
}

// The name comes back unchanged, so "~" or "$" in a document's file name stays an ordinary
// character.
std::string ReaderExpandPath(const std::string& pPath, void*) { return pPath; }

// Reads to the end of the file in blocks of 64 KB, so the size need not be known beforehand.
// Messages are appended to pError, which may be null, and end in a line break that OneLine later
// turns into a separator.
bool ReaderReadWholeFile(std::vector<unsigned char>* pOut, std::string* pError, const std::string& pPath, void*) {
  int lError = 0;
  FILE* lFile = OpenFileForReading(pPath.c_str(), lError);
  if (!lFile) {
    if (pError) *pError += "file \"" + pPath + "\" cannot be read\n";
    return false;
  }
  bool lRead = true;
  // Bytes are appended below, so whatever the caller left in the vector has to go first.
  pOut->clear();
  unsigned char lBuffer[1 << 16];
  size_t lCount;
  while ((lCount = std::fread(lBuffer, 1, sizeof(lBuffer), lFile)) > 0) pOut->insert(pOut->end(), lBuffer, lBuffer + lCount);
  // fread returns 0 both at the end of the file and on a failure; only ferror tells them apart.
  // Without this test a file cut short by a read error would pass as complete. It has to come
  // before fclose, which ends the life of lFile.
  if (std::ferror(lFile)) lRead = false;
  std::fclose(lFile);
  if (!lRead && pError) *pError += "file \"" + pPath + "\" cannot be read\n";
  return lRead;
}

// Takes the write slot among the callbacks and fails whatever it is asked, so a write attempted
// through them ends in an error and touches no disk.
bool ReaderWriteWholeFile(std::string* pError, const std::string&, const std::vector<unsigned char>&, void*) {
  if (pError) *pError += "the glTF reader writes no file\n";
  return false;
}

// Images are not decoded: embedded ones keep their bytes (to be written
// beside the file), files beside the document keep their names.
bool ReaderKeepImage(tinygltf::Image* pImage, const int, std::string*, std::string*, int, int,
                     const unsigned char* pBytes, int pSize, void*) {
  // An image with a uri keeps no bytes here; Check then demands that its file exists. The bytes
  // are stored still encoded, so pImage->image holds the content of an image file and not pixels.
  if (pImage->uri.empty() && pBytes && pSize > 0) pImage->image.assign(pBytes, pBytes + pSize);
  // Success is reported even when nothing was kept, so an image without data does not end the
  // parse; Check refuses it later with the image's number.
  return true;
}

// pText's lines joined by "; ", without the last line end.
std::string OneLine(const std::string& pText) {
  std::string lLine;
  for (char c : pText) {
    if (c == '\n') {
      // The test for a trailing space keeps empty lines from adding separators: "a\n\nb\n" becomes
      // "a; b; " here, and the trimming below leaves "a; b".
      if (!lLine.empty() && lLine.back() != ' ') lLine += "; ";
    } else {
      lLine += c;
    }
  }
  while (!lLine.empty() && (lLine.back() == ' ' || lLine.back() == ';')) lLine.pop_back();
  return lLine;
}

// a + b, false when it does not fit a size_t.
bool AddFits(size_t a, size_t b, size_t& pSum) {
  // The comparison is made by subtraction because a + b itself could wrap round to a small number
  // and pass a later range test. On false pSum is left as it was.
  if (a > std::numeric_limits<size_t>::max() - b) return false;
  pSum = a + b;
  return true;
}

// The product counterpart of AddFits. The limit is divided by a instead of multiplying first, and
// a == 0 is taken out beforehand because it would divide by zero; the product is then 0. On false
// pProduct is left as it was.
bool MulFits(size_t a, size_t b, size_t& pProduct) {
  if (a != 0 && b > std::numeric_limits<size_t>::max() / a) return false;
  pProduct = a * b;
  return true;
}

// Check compares only the extensions a document requires with this list. One that is merely used
// but not listed here does not stop the reading. A name added here makes Check accept documents
// that depend on it, so the code that reads it has to exist as well.
const char* const kReadExtensions[] = {kGltfLightsExtension, kGltfTextureTransformExtension, kGltfSpecularExtension,
                                       kGltfEmissiveStrengthExtension};

}  // namespace

// Derives the folder against which Parse and Check resolve names in the document. "a/b.gltf" gives
// "a", and "b.gltf" without a separator gives ".". Both kinds of slash count as separators.
GltfReaderImpl::GltfReaderImpl(KZevUdeManager& pManager, const std::string& pFile, KString& pMessage)
    : mManager(pManager), mFile(pFile), mMessage(pMessage) {
  const size_t lSlash = pFile.find_last_of("/\\");
  mFolder = lSlash == std::string::npos ? std::string(".") : pFile.substr(0, lSlash);
  // A file directly under the root, such as "/b.gltf", has its slash at position 0 and leaves an
  // empty string, which would otherwise turn into a relative path.
  if (mFolder.empty()) mFolder = "/";
}

GltfReaderImpl::~GltfReaderImpl() = default;

// The number of components in one element. 0 marks an unknown type; Check refuses such accessors,
// so code running after it can multiply by the result without meeting 0.
int GltfReaderImpl::ComponentsOf(int pType) {
  switch (pType) {
    case TINYGLTF_TYPE_SCALAR:
      return 1;
    case TINYGLTF_TYPE_VEC2:
      return 2;
    case TINYGLTF_TYPE_VEC3:
      return 3;
    case TINYGLTF_TYPE_VEC4:
    case TINYGLTF_TYPE_MAT2:
      return 4;
    case TINYGLTF_TYPE_MAT3:
      return 9;
    case TINYGLTF_TYPE_MAT4:
      return 16;
    default:
      return 0;
  }
}

// The bytes of one component. 0 stands for a type the reader does not take, signed 32-bit integers
// and doubles among them, and Check turns it into an error. ElementSize and ComponentOffset build
// on this value and do not test it themselves.
int GltfReaderImpl::ComponentSize(int pComponentType) {
  switch (pComponentType) {
    case TINYGLTF_COMPONENT_TYPE_BYTE:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
      return 1;
    case TINYGLTF_COMPONENT_TYPE_SHORT:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
      return 2;
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
    case TINYGLTF_COMPONENT_TYPE_FLOAT:
      return 4;
    default:
      return 0;
  }
}

namespace {

// The bytes of one element of an accessor: matrices of 1- and 2-byte
// components keep each column on a 4-byte boundary.
size_t ElementSize(int pType, int pComponentType) {
  const size_t lSize = static_cast<size_t>(GltfReaderImpl::ComponentSize(pComponentType));
  const size_t lComponents = static_cast<size_t>(GltfReaderImpl::ComponentsOf(pType));
  if (lSize < 4 && (pType == TINYGLTF_TYPE_MAT2 || pType == TINYGLTF_TYPE_MAT3 || pType == TINYGLTF_TYPE_MAT4)) {
    const size_t lRows = pType == TINYGLTF_TYPE_MAT2 ? 2 : pType == TINYGLTF_TYPE_MAT3 ? 3 : 4;
    // (x + 3) & ~3 rounds a column up to a multiple of 4. A MAT3 of bytes has columns of 3 bytes,
    // rounded to 4, so 12 bytes and not 9. With 2-byte components a column has 6 bytes, rounded to
    // 8, so the element takes 24.
    return lRows * ((lRows * lSize + 3) & ~size_t(3));
  }
  return lSize * lComponents;
}

// The offset of component pComponent in an element (column padding of
// small matrices kept).
size_t ComponentOffset(int pType, int pComponentType, int pComponent) {
  const size_t lSize = static_cast<size_t>(GltfReaderImpl::ComponentSize(pComponentType));
  if (lSize < 4 && (pType == TINYGLTF_TYPE_MAT2 || pType == TINYGLTF_TYPE_MAT3 || pType == TINYGLTF_TYPE_MAT4)) {
    const size_t lRows = pType == TINYGLTF_TYPE_MAT2 ? 2 : pType == TINYGLTF_TYPE_MAT3 ? 3 : 4;
    const size_t lColumn = static_cast<size_t>(pComponent) / lRows;
    // Components are numbered column by column. Component 4 of a MAT3 of bytes is column 1, row 1,
    // and lies at 1 * 4 + 1 = 5. The rounding has to match the one in ElementSize, or the columns
    // would be read from the wrong place.
    return lColumn * ((lRows * lSize + 3) & ~size_t(3)) + (static_cast<size_t>(pComponent) % lRows) * lSize;
  }
  return static_cast<size_t>(pComponent) * lSize;
}

// One component at pAt as a float: normalised integers decoded.
float ComponentValue(const unsigned char* pAt, int pComponentType, bool pNormalized) {
  switch (pComponentType) {
    case TINYGLTF_COMPONENT_TYPE_FLOAT: {
      float lValue;
      // Copied with memcpy because pAt points into raw file bytes and need not be aligned for a
      // float; the 2- and 4-byte integers below are read the same way.
      std::memcpy(&lValue, pAt, 4);
      return lValue;
    }
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
      return pNormalized ? static_cast<float>(pAt[0] / 255.0) : static_cast<float>(pAt[0]);
    case TINYGLTF_COMPONENT_TYPE_BYTE: {
      const int8_t lValue = static_cast<int8_t>(pAt[0]);
      // Signed bytes reach from -128 to 127. Dividing by 127 maps 127 to 1 and -127 to -1, while
      // -128 would give about -1.008, so the result is held at -1. The 16-bit case does the same
      // with 32767.
      return pNormalized ? static_cast<float>(std::max(lValue / 127.0, -1.0)) : static_cast<float>(lValue);
    }
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
      uint16_t lValue;
      std::memcpy(&lValue, pAt, 2);
      return pNormalized ? static_cast<float>(lValue / 65535.0) : static_cast<float>(lValue);
    }
    case TINYGLTF_COMPONENT_TYPE_SHORT: {
      int16_t lValue;
      std::memcpy(&lValue, pAt, 2);
      return pNormalized ? static_cast<float>(std::max(lValue / 32767.0, -1.0)) : static_cast<float>(lValue);
    }
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
      uint32_t lValue;
      std::memcpy(&lValue, pAt, 4);
      // pNormalized has no effect on 32-bit integers. Above 2^24 a float cannot hold every
      // integer, so large values are rounded; ReadUnsigned is the way to exact ones.
      return static_cast<float>(lValue);
    }
    default:
      return 0.0f;
  }
}

// One component as an integer, without normalisation. It reads sparse indices for Check and both
// accessor readers, and the elements themselves for ReadUnsigned.
uint32_t UnsignedValue(const unsigned char* pAt, int pComponentType) {
  switch (pComponentType) {
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
      return pAt[0];
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
      uint16_t lValue;
      std::memcpy(&lValue, pAt, 2);
      return lValue;
    }
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
      uint32_t lValue;
      std::memcpy(&lValue, pAt, 4);
      return lValue;
    }
    default:
      // Signed and float components give the largest 32-bit value instead of being converted. As a
      // sparse index that value fails the range test against any smaller element count.
      return std::numeric_limits<uint32_t>::max();
  }
}

}  // namespace

// Fills mModel from a document in memory, in the GLB container or as plain JSON, and puts a reason
// in mError on failure. It settles only that the document can be parsed: indices, counts and byte
// ranges inside it are unverified until Check has returned true, and ReadFloats and ReadUnsigned
// depend on that.
bool GltfReaderImpl::Parse(const unsigned char* pBytes, size_t pSize) {
  tinygltf::TinyGLTF lLoader;
  tinygltf::FsCallbacks lFiles{&ReaderFileExists, &ReaderExpandPath, &ReaderReadWholeFile, &ReaderWriteWholeFile,
                               nullptr};
  // Both sets of callbacks must be in place before a load call, since files named by the document
  // are fetched during the load.
  lLoader.SetFsCallbacks(lFiles);
  lLoader.SetImageLoader(&ReaderKeepImage, nullptr);
  // The loader takes the length as an unsigned int. Without this test the casts below would cut a
  // larger size down, and only part of the document would be parsed.
  if (pSize > std::numeric_limits<unsigned int>::max()) {
    mError = "The file is too large for a glTF document (4 GB at most)";
    return false;
  }
  std::string lError, lWarning;
  bool lLoaded = false;
  // The first four bytes decide the path, not the file's extension. Input shorter than 4 bytes is
  // treated as JSON and fails in the parser.
  if (pSize >= 4 && std::memcmp(pBytes, "glTF", 4) == 0) {
    // The container, checked before libtinygltf looks inside: a header,
    // the JSON chunk, then at most a binary chunk, each inside the file.
    if (pSize < 20) {
      mError = "Truncated GLB header (" + std::to_string(pSize) + " bytes)";
      return false;
    }
    const uint32_t lVersion = ReadLittle32(pBytes + 4);
    if (lVersion != 2) {
      mError = "GLB container version " + std::to_string(lVersion) + " is not read (version 2 is)";
      return false;
    }
    const uint32_t lLength = ReadLittle32(pBytes + 8);
    // The length must match exactly, so both a file cut short and one with extra bytes at its end
    // are refused.
    if (lLength != pSize) {
      mError = "The GLB header gives a length of " + std::to_string(lLength) + " bytes, the file has " +
               std::to_string(pSize);
      return false;
    }
    const size_t lJsonLength = ReadLittle32(pBytes + 12);
    if (ReadLittle32(pBytes + 16) != 0x4E4F534Au) {
      mError = "The first chunk of the GLB file is not its JSON chunk";
      return false;
    }
    // pSize is at least 20 here, so the subtraction cannot wrap. Comparing with the remaining
    // bytes also avoids adding a length from the file to an offset first.
    if (lJsonLength == 0 || lJsonLength > pSize - 20) {
      mError = "The JSON chunk of the GLB file (" + std::to_string(lJsonLength) + " bytes) does not fit the file";
      return false;
    }
    // The first byte after the JSON chunk, at most pSize after the test above. In a file of 120
    // bytes with 100 bytes of JSON it equals pSize and there is no binary chunk; with 80 bytes of
    // JSON it is 100 and a second chunk has to start there.
    size_t lAt = 20 + lJsonLength;
    if (lAt < pSize) {
      if (pSize - lAt < 8) {
        mError = "Truncated chunk header after the JSON chunk of the GLB file";
        return false;
      }
      const size_t lBinLength = ReadLittle32(pBytes + lAt);
      if (ReadLittle32(pBytes + lAt + 4) != 0x004E4942u) {
        mError = "The second chunk of the GLB file is not a binary chunk";
        return false;
      }
      // At least 8 bytes remain at this point, so pSize - lAt - 8 cannot wrap. With pSize 120 and
      // lAt 100 the chunk may hold up to 12 bytes.
      if (lBinLength > pSize - lAt - 8) {
        mError = "The binary chunk of the GLB file (" + std::to_string(lBinLength) + " bytes) does not fit the file";
        return false;
      }
    }
    lLoaded = lLoader.LoadBinaryFromMemory(&mModel, &lError, &lWarning, pBytes, static_cast<unsigned int>(pSize),
                                           mFolder);
  } else {
    // mFolder goes along in both load calls as the base for files the document names, so relative
    // names do not depend on the working directory.
    lLoaded = lLoader.LoadASCIIFromString(&mModel, &lError, &lWarning, reinterpret_cast<const char*>(pBytes),
                                          static_cast<unsigned int>(pSize), mFolder);
  }
  if (!lLoaded) {
    // The warnings stand in when the parser failed without an error text, and a fixed phrase when
    // both are empty, so the message is never left without a reason.
    const std::string lWhy = OneLine(lError.empty() ? lWarning : lError);
    mError = "The glTF document cannot be read: " + (lWhy.empty() ? std::string("not a glTF document") : lWhy);
    return false;
  }
  return true;
}

// Runs once Parse has succeeded and stops at the first fault, with its text in mError. The order
// matters: views are proved inside their buffers, then accessors inside their views, and only then
// are meshes, skins and animations tested through accessors. Node parents are gathered before
// cycles and scene roots are looked at. After true, code may index mModel through the references
// tested here.
bool GltfReaderImpl::Check() {
  const tinygltf::Model& m = mModel;
  // Compares the first two characters, so "2.0" and "2.1" pass while "1.0", "20" and an empty
  // version do not.
  if (m.asset.version.compare(0, 2, "2.") != 0) {
    mError = "glTF version \"" + m.asset.version + "\" is not read (2.0 is)";
    return false;
  }
  for (const std::string& lRequired : m.extensionsRequired) {
    if (std::find_if(std::begin(kReadExtensions), std::end(kReadExtensions),
                     [&](const char* pKnown) { return lRequired == pKnown; }) == std::end(kReadExtensions)) {
      mError = "The file requires the extension \"" + lRequired + "\", which the reader does not read";
      return false;
    }
  }
  // Always returns false, so a test can store its message and leave Check in one statement.
  auto Fail = [&](const std::string& pWhy) {
    mError = pWhy;
    return false;
  };
  // The sign is tested before the cast; otherwise -1 would become a huge size_t. It suits
  // references that must be present. Optional ones are compared with -1 separately, because -1
  // means "none" there.
  auto In = [](int pIndex, size_t pCount) { return pIndex >= 0 && static_cast<size_t>(pIndex) < pCount; };
  // Views inside their buffers.
  for (size_t v = 0; v < m.bufferViews.size(); ++v) {
    const tinygltf::BufferView& lView = m.bufferViews[v];
    const std::string lName = "buffer view " + std::to_string(v);
    if (!In(lView.buffer, m.buffers.size())) return Fail(lName + " names buffer " + std::to_string(lView.buffer) + ", which does not exist");
    size_t lEnd = 0;
    // Offset and length come from the file, so their sum is taken with AddFits. A view may end
    // exactly at the end of its buffer.
    if (!AddFits(lView.byteOffset, lView.byteLength, lEnd) || lEnd > m.buffers[static_cast<size_t>(lView.buffer)].data.size())
      return Fail(lName + " (bytes " + std::to_string(lView.byteOffset) + " to " + std::to_string(lView.byteOffset + lView.byteLength) +
                  ") reaches past the end of buffer " + std::to_string(lView.buffer) + " (" +
                  std::to_string(m.buffers[static_cast<size_t>(lView.buffer)].data.size()) + " bytes)");
    // A stride of 0 means that none was given; the elements then follow each other without gaps,
    // and the accessor tests and readers use the element size in its place.
    if (lView.byteStride != 0 && (lView.byteStride < 4 || lView.byteStride > 252 || lView.byteStride % 4 != 0))
      return Fail(lName + " has a stride of " + std::to_string(lView.byteStride) + " bytes (4 to 252, a multiple of 4)");
  }
  // Accessors inside their views.
  size_t lAllBytes = 0;
  // The total serves as a ceiling for accessors without a view. They need no bytes of their own,
  // so a small file could otherwise ask for an enormous block of zeros when the accessor is read.
  for (const tinygltf::Buffer& lBuffer : m.buffers) lAllBytes += lBuffer.data.size();
  for (size_t a = 0; a < m.accessors.size(); ++a) {
    const tinygltf::Accessor& lAccessor = m.accessors[a];
    const std::string lName = "accessor " + std::to_string(a);
    if (ComponentSize(lAccessor.componentType) == 0 || lAccessor.componentType == TINYGLTF_COMPONENT_TYPE_INT)
      return Fail(lName + " has the unknown component type " + std::to_string(lAccessor.componentType));
    if (ComponentsOf(lAccessor.type) == 0) return Fail(lName + " has an unknown type");
    const size_t lElement = ElementSize(lAccessor.type, lAccessor.componentType);
    if (lAccessor.bufferView >= 0) {
      if (!In(lAccessor.bufferView, m.bufferViews.size()))
        return Fail(lName + " names buffer view " + std::to_string(lAccessor.bufferView) + ", which does not exist");
      const tinygltf::BufferView& lView = m.bufferViews[static_cast<size_t>(lAccessor.bufferView)];
      const size_t lStride = lView.byteStride ? lView.byteStride : lElement;
      // Elements wider than the stride would overlap, and the last one would reach beyond count *
      // stride.
      if (lStride < lElement) return Fail(lName + " has elements larger than the stride of its view");
      size_t lSpan = 0, lEnd = 0;
      // The last element needs only its own size, not a full stride. Three elements of 12 bytes at
      // stride 16 span 2 * 16 + 12 = 44 bytes, not 48, so interleaved data may end right after the
      // last element. The test for count > 0 comes first because count - 1 would wrap for an empty
      // accessor.
      if (lAccessor.count > 0 &&
          (!MulFits(lStride, lAccessor.count - 1, lSpan) || !AddFits(lSpan, lElement, lSpan) ||
           !AddFits(lSpan, lAccessor.byteOffset, lEnd) || lEnd > lView.byteLength))
        return Fail(lName + " (" + std::to_string(lAccessor.count) + " elements of " + std::to_string(lElement) +
                    " bytes at offset " + std::to_string(lAccessor.byteOffset) + ") does not fit its view of " +
                    std::to_string(lView.byteLength) + " bytes");
    } else if (lAccessor.count > lAllBytes) {
      // Zeros, all of them: no more of them than the buffers have bytes.
      return Fail(lName + " has " + std::to_string(lAccessor.count) + " elements and no data");
    }
    if (lAccessor.sparse.isSparse) {
      const auto& lSparse = lAccessor.sparse;
      const size_t lCount = static_cast<size_t>(std::max(lSparse.count, 0));
      // The count is a signed int in the model. It is raised to 0 for the cast above, and a
      // negative one is refused here.
      if (lSparse.count < 0 || lCount > lAccessor.count) return Fail(lName + " has more sparse values than elements");
      const int lIndexSize = ComponentSize(lSparse.indices.componentType);
      // Indices must be unsigned integers of 1, 2 or 4 bytes, the types UnsignedValue decodes.
      if (lIndexSize == 0 || lSparse.indices.componentType == TINYGLTF_COMPONENT_TYPE_FLOAT ||
          lSparse.indices.componentType == TINYGLTF_COMPONENT_TYPE_BYTE ||
          lSparse.indices.componentType == TINYGLTF_COMPONENT_TYPE_SHORT)
        return Fail(lName + " has sparse indices of an unknown component type");
      // Indices and values go through the same range test. Both are packed without a stride: 10
      // indices of 2 bytes need 20 bytes, and 10 VEC3 float values need 120. The readers step
      // through them with the same sizes.
      const struct {
        int mView;
        size_t mOffset;
        size_t mBytes;
      } lParts[2] = {{lSparse.indices.bufferView, static_cast<size_t>(std::max(lSparse.indices.byteOffset, 0)),
                      lCount * static_cast<size_t>(lIndexSize)},
                     {lSparse.values.bufferView, static_cast<size_t>(std::max(lSparse.values.byteOffset, 0)),
                      lCount * lElement}};
      for (const auto& lPart : lParts) {
        size_t lEnd = 0;
        if (!In(lPart.mView, m.bufferViews.size()) || !AddFits(lPart.mOffset, lPart.mBytes, lEnd) ||
            lEnd > m.bufferViews[static_cast<size_t>(lPart.mView)].byteLength)
          return Fail(lName + ": its sparse indices or values do not fit their view");
      }
      // Taken only after the loop above has proved that the view exists and holds all the indices.
      // The view itself was already found to lie inside its buffer, so the reads below stay within
      // the data.
      const tinygltf::BufferView& lIndexView = m.bufferViews[static_cast<size_t>(lSparse.indices.bufferView)];
      const unsigned char* lIndices = m.buffers[static_cast<size_t>(lIndexView.buffer)].data.data() + lIndexView.byteOffset +
                                      lParts[0].mOffset;
      for (size_t i = 0; i < lCount; ++i) {
        const uint32_t lIndex = UnsignedValue(lIndices + i * static_cast<size_t>(lIndexSize), lSparse.indices.componentType);
        // A sparse index says which element is replaced, so one equal to the count is already past
        // the end.
        if (lIndex >= lAccessor.count)
          return Fail(lName + " has sparse index " + std::to_string(lIndex) + " past its " + std::to_string(lAccessor.count) +
                      " elements");
      }
    }
  }
  // Tests that a reference exists and that its accessor has one of the permitted types and
  // component types. The byte range needs no second look, as the loop above covered every
  // accessor. pWhat opens the message and names the user of the accessor.
  auto AccessorOk = [&](int pAccessor, const std::string& pWhat, std::initializer_list<int> pTypes,
                        std::initializer_list<int> pComponents) {
    if (!In(pAccessor, m.accessors.size()))
      return Fail(pWhat + " names accessor " + std::to_string(pAccessor) + ", which does not exist");
    const tinygltf::Accessor& a = m.accessors[static_cast<size_t>(pAccessor)];
    if (std::find(pTypes.begin(), pTypes.end(), a.type) == pTypes.end() ||
        std::find(pComponents.begin(), pComponents.end(), a.componentType) == pComponents.end())
      return Fail(pWhat + ": accessor " + std::to_string(pAccessor) + " has a type or component type it cannot have");
    return true;
  };
  const int kFloat = TINYGLTF_COMPONENT_TYPE_FLOAT, kUByte = TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE,
            kUShort = TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, kUInt = TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT,
            kByte = TINYGLTF_COMPONENT_TYPE_BYTE, kShort = TINYGLTF_COMPONENT_TYPE_SHORT;
  // Meshes: attributes of the kinds glTF allows, of one count, indices
  // unsigned, materials that exist.
  for (size_t i = 0; i < m.meshes.size(); ++i) {
    const std::string lMesh = "mesh " + std::to_string(i);
    // The largest size_t stands for "no primitive seen yet"; 0 would not do, since a primitive
    // without morph targets is a valid first one.
    size_t lTargets = std::numeric_limits<size_t>::max();
    for (const tinygltf::Primitive& p : m.meshes[i].primitives) {
      // Here the same marker means "no attribute seen yet". A primitive without attributes keeps
      // it, so morph target data on such a primitive fails the count comparison below.
      size_t lCount = std::numeric_limits<size_t>::max();
      for (const auto& lAttribute : p.attributes) {
        const std::string& s = lAttribute.first;
        const std::string lWhat = lMesh + " attribute " + s;
        bool lOk = true;
        if (s == "POSITION" || s == "NORMAL") {
          lOk = AccessorOk(lAttribute.second, lWhat, {TINYGLTF_TYPE_VEC3}, {kFloat});
        } else if (s == "TANGENT") {
          lOk = AccessorOk(lAttribute.second, lWhat, {TINYGLTF_TYPE_VEC4}, {kFloat});
        } else if (s.compare(0, 9, "TEXCOORD_") == 0) {
          lOk = AccessorOk(lAttribute.second, lWhat, {TINYGLTF_TYPE_VEC2}, {kFloat, kUByte, kUShort});
        } else if (s.compare(0, 6, "COLOR_") == 0) {
          lOk = AccessorOk(lAttribute.second, lWhat, {TINYGLTF_TYPE_VEC3, TINYGLTF_TYPE_VEC4}, {kFloat, kUByte, kUShort});
        } else if (s.compare(0, 7, "JOINTS_") == 0) {
          lOk = AccessorOk(lAttribute.second, lWhat, {TINYGLTF_TYPE_VEC4}, {kUByte, kUShort});
        } else if (s.compare(0, 8, "WEIGHTS_") == 0) {
          lOk = AccessorOk(lAttribute.second, lWhat, {TINYGLTF_TYPE_VEC4}, {kFloat, kUByte, kUShort});
        } else {
          // Attributes with other names may have any type known to the reader, but their accessor
          // must exist and their count must still agree with the others, because the count is
          // compared after this chain.
          lOk = AccessorOk(lAttribute.second, lWhat, {TINYGLTF_TYPE_SCALAR, TINYGLTF_TYPE_VEC2, TINYGLTF_TYPE_VEC3, TINYGLTF_TYPE_VEC4,
                                                      TINYGLTF_TYPE_MAT2, TINYGLTF_TYPE_MAT3, TINYGLTF_TYPE_MAT4},
                           {kFloat, kUByte, kUShort, kByte, kShort, kUInt});
        }
        if (!lOk) return false;
        const size_t lHere = m.accessors[static_cast<size_t>(lAttribute.second)].count;
        // One vertex index addresses all attributes of a primitive, so they need equal counts.
        // With 24 positions and 20 normals, vertex 20 would have no normal.
        if (lCount != std::numeric_limits<size_t>::max() && lHere != lCount)
          return Fail(lMesh + ": the attributes of a primitive have different counts (" + std::to_string(lCount) + " and " +
                      std::to_string(lHere) + ")");
        lCount = lHere;
      }
      if (p.indices >= 0 && !AccessorOk(p.indices, lMesh + " indices", {TINYGLTF_TYPE_SCALAR}, {kUByte, kUShort, kUInt}))
        return false;
      // -1 is a primitive without indices and is accepted. Lower numbers are neither "none" nor a
      // valid reference.
      if (p.indices < -1) return Fail(lMesh + " names indices accessor " + std::to_string(p.indices) + ", which does not exist");
      if (p.material < -1 || p.material >= static_cast<int>(m.materials.size()))
        return Fail(lMesh + " names material " + std::to_string(p.material) + ", which does not exist");
      for (const auto& lTarget : p.targets) {
        for (const auto& lAttribute : lTarget) {
          const std::string& s = lAttribute.first;
          // Tangent offsets have three components, while the base TANGENT above has four: the
          // fourth holds the handedness, which glTF does not morph.
          const bool lVector = s == "POSITION" || s == "NORMAL" || s == "TANGENT";
          if (lVector ? !AccessorOk(lAttribute.second, lMesh + " morph target " + s, {TINYGLTF_TYPE_VEC3}, {kFloat})
                      : !AccessorOk(lAttribute.second, lMesh + " morph target " + s,
                                    {TINYGLTF_TYPE_VEC2, TINYGLTF_TYPE_VEC3, TINYGLTF_TYPE_VEC4},
                                    {kFloat, kByte, kShort, kUByte, kUShort}))
            return false;
          if (m.accessors[static_cast<size_t>(lAttribute.second)].count != lCount)
            return Fail(lMesh + ": a morph target has a count other than its primitive's");
        }
      }
      // Morph weights belong to the whole mesh, so its primitives must agree on the number of
      // targets. The weight animations below rely on this when they look at the first primitive
      // alone.
      if (lTargets != std::numeric_limits<size_t>::max() && lTargets != p.targets.size())
        return Fail(lMesh + ": its primitives have different numbers of morph targets");
      lTargets = p.targets.size();
    }
  }
  // Materials, textures, images, samplers.
  for (size_t i = 0; i < m.materials.size(); ++i) {
    const tinygltf::Material& lMaterial = m.materials[i];
    for (int lTexture : {lMaterial.pbrMetallicRoughness.baseColorTexture.index, lMaterial.emissiveTexture.index,
                         lMaterial.normalTexture.index, lMaterial.occlusionTexture.index,
                         lMaterial.pbrMetallicRoughness.metallicRoughnessTexture.index}) {
      // -1 means that the material does not use that texture slot; other negative numbers are
      // refused, as is an index equal to the number of textures.
      if (lTexture < -1 || lTexture >= static_cast<int>(m.textures.size()))
        return Fail("material " + std::to_string(i) + " names texture " + std::to_string(lTexture) + ", which does not exist");
    }
  }
  for (size_t i = 0; i < m.textures.size(); ++i) {
    if (m.textures[i].source < -1 || m.textures[i].source >= static_cast<int>(m.images.size()))
      return Fail("texture " + std::to_string(i) + " names image " + std::to_string(m.textures[i].source) + ", which does not exist");
    if (m.textures[i].sampler < -1 || m.textures[i].sampler >= static_cast<int>(m.samplers.size()))
      return Fail("texture " + std::to_string(i) + " names sampler " + std::to_string(m.textures[i].sampler) +
                  ", which does not exist");
  }
  for (size_t i = 0; i < m.images.size(); ++i) {
    const tinygltf::Image& lImage = m.images[i];
    // An image with a buffer view or with bytes kept by ReaderKeepImage carries its own data, so
    // no file is looked for.
    if (lImage.bufferView >= 0 || !lImage.image.empty()) {
      if (lImage.bufferView >= static_cast<int>(m.bufferViews.size()))
        return Fail("image " + std::to_string(i) + " names buffer view " + std::to_string(lImage.bufferView) + ", which does not exist");
      continue;
    }
    if (lImage.uri.empty()) return Fail("image " + std::to_string(i) + " has neither data nor a file name");
    const std::string lPath = mFolder + "/" + GltfPercentDecoded(lImage.uri);
    // Found missing here, the image is reported by its path before the build starts.
    if (!ReaderFileExists(lPath, nullptr)) return Fail("The image file \"" + lPath + "\" of image " + std::to_string(i) + " is missing");
  }
  // Nodes: a forest whose references exist.
  std::vector<int> lParent(m.nodes.size(), -1);
  for (size_t i = 0; i < m.nodes.size(); ++i) {
    const tinygltf::Node& n = m.nodes[i];
    const std::string lName = "node " + std::to_string(i);
    for (int c : n.children) {
      if (!In(c, m.nodes.size())) return Fail(lName + " names child " + std::to_string(c) + ", which does not exist");
      // A child entry is refused once the node already has a parent. This also catches a node that
      // lists the same child twice; the message then gives the same parent number two times.
      if (lParent[static_cast<size_t>(c)] >= 0)
        return Fail("node " + std::to_string(c) + " has two parents (nodes " + std::to_string(lParent[static_cast<size_t>(c)]) +
                    " and " + std::to_string(i) + ")");
      lParent[static_cast<size_t>(c)] = static_cast<int>(i);
    }
    if (n.mesh < -1 || n.mesh >= static_cast<int>(m.meshes.size())) return Fail(lName + " names a mesh that does not exist");
    if (n.skin < -1 || n.skin >= static_cast<int>(m.skins.size())) return Fail(lName + " names a skin that does not exist");
    if (n.camera < -1 || n.camera >= static_cast<int>(m.cameras.size())) return Fail(lName + " names a camera that does not exist");
    // An empty vector means the document left the property out. Code that indexes these vectors
    // needs to test only for empty, since a filled one has its full length after this.
    if (!n.matrix.empty() && n.matrix.size() != 16) return Fail(lName + " has a matrix of " + std::to_string(n.matrix.size()) + " numbers");
    if ((!n.translation.empty() && n.translation.size() != 3) || (!n.rotation.empty() && n.rotation.size() != 4) ||
        (!n.scale.empty() && n.scale.size() != 3))
      return Fail(lName + " has a translation, rotation or scale of the wrong size");
    // Infinities and NaN would spread through every transform computed from the node, so they are
    // stopped at the source.
    for (const std::vector<double>* lValues : {&n.matrix, &n.translation, &n.rotation, &n.scale, &n.weights}) {
      for (double lValue : *lValues) {
        if (!std::isfinite(lValue)) return Fail(lName + " has a number that is not finite");
      }
    }
    const auto lLight = n.extensions.find(kGltfLightsExtension);
    if (lLight != n.extensions.end()) {
      const tinygltf::Value& lIndex = lLight->second.Get("light");
      // The index lies in the extension's JSON value and was not converted to a plain field, so
      // its type is tested before Get<int> is called on it.
      if (!lIndex.IsInt() || !In(lIndex.Get<int>(), m.lights.size())) return Fail(lName + " names a light that does not exist");
    }
  }
  // No cycle: every node's chain of parents ends (a node has one parent at
  // most, so a chain that runs longer than the node count loops).
  std::vector<char> lState(m.nodes.size(), 0);  // 0 unseen, 1 on this walk, 2 ends at a root
  std::vector<size_t> lWalk;
  for (size_t i = 0; i < m.nodes.size(); ++i) {
    lWalk.clear();
    // Climbs from node i to its root and stops early at a node already proved good, so no node is
    // walked twice. With parents 0 -> 1 and 1 -> 0 the walk marks 0, then 1, comes back to 0 in
    // state 1 and reports the cycle.
    for (size_t n = i; lState[n] != 2;) {
      if (lState[n] == 1) return Fail("The node graph has a cycle through node " + std::to_string(n));
      lState[n] = 1;
      lWalk.push_back(n);
      if (lParent[n] < 0) break;
      n = static_cast<size_t>(lParent[n]);
    }
    // The walk ended at a root or at a node that leads to one, so the same holds for all nodes on
    // it. Leaving them at 1 would make a later walk that joins this chain look like a cycle.
    for (size_t w : lWalk) lState[w] = 2;
  }
  for (size_t s = 0; s < m.scenes.size(); ++s) {
    for (int r : m.scenes[s].nodes) {
      if (!In(r, m.nodes.size())) return Fail("scene " + std::to_string(s) + " names node " + std::to_string(r) + ", which does not exist");
      // A node with a parent is already reached through it; as a root as well it would appear
      // twice in the scene.
      if (lParent[static_cast<size_t>(r)] >= 0)
        return Fail("scene " + std::to_string(s) + " names node " + std::to_string(r) + " as a root, but it has a parent");
    }
  }
  if (m.defaultScene < -1 || m.defaultScene >= static_cast<int>(m.scenes.size())) return Fail("The default scene does not exist");
  // Skins.
  for (size_t i = 0; i < m.skins.size(); ++i) {
    const tinygltf::Skin& lSkin = m.skins[i];
    if (lSkin.joints.empty()) return Fail("skin " + std::to_string(i) + " has no joint");
    for (int j : lSkin.joints) {
      if (!In(j, m.nodes.size())) return Fail("skin " + std::to_string(i) + " names joint " + std::to_string(j) + ", which does not exist");
    }
    if (lSkin.inverseBindMatrices >= 0) {
      if (!AccessorOk(lSkin.inverseBindMatrices, "skin " + std::to_string(i), {TINYGLTF_TYPE_MAT4}, {kFloat})) return false;
      // One matrix per joint is needed, matched by position in the joint list. Surplus matrices
      // are accepted.
      if (m.accessors[static_cast<size_t>(lSkin.inverseBindMatrices)].count < lSkin.joints.size())
        return Fail("skin " + std::to_string(i) + " has fewer inverse bind matrices than joints");
    } else if (lSkin.inverseBindMatrices < -1) {
      return Fail("skin " + std::to_string(i) + " names an accessor that does not exist");
    }
  }
  // Animations: samplers whose outputs fit their inputs.
  std::vector<float> lTimes;
  for (size_t i = 0; i < m.animations.size(); ++i) {
    const tinygltf::Animation& lAnimation = m.animations[i];
    const std::string lName = "animation " + std::to_string(i);
    for (const tinygltf::AnimationChannel& c : lAnimation.channels) {
      // The sampler is required and so goes through In, while the target node may be -1, as a
      // channel is allowed to have none.
      if (!In(c.sampler, lAnimation.samplers.size())) return Fail(lName + " names a sampler that does not exist");
      if (c.target_node < -1 || c.target_node >= static_cast<int>(m.nodes.size()))
        return Fail(lName + " targets node " + std::to_string(c.target_node) + ", which does not exist");
      const tinygltf::AnimationSampler& s = lAnimation.samplers[static_cast<size_t>(c.sampler)];
      const bool lRotation = c.target_path == "rotation";
      const bool lWeights = c.target_path == "weights";
      if (!lRotation && !lWeights && c.target_path != "translation" && c.target_path != "scale")
        return Fail(lName + " animates the unknown path \"" + c.target_path + "\"");
      if (!AccessorOk(s.input, lName + " input", {TINYGLTF_TYPE_SCALAR}, {kFloat})) return false;
      if (lRotation) {
        if (!AccessorOk(s.output, lName + " rotation", {TINYGLTF_TYPE_VEC4}, {kFloat, kByte, kShort, kUByte, kUShort})) return false;
      } else if (lWeights) {
        if (!AccessorOk(s.output, lName + " weights", {TINYGLTF_TYPE_SCALAR}, {kFloat, kByte, kShort, kUByte, kUShort})) return false;
      } else if (!AccessorOk(s.output, lName + " " + c.target_path, {TINYGLTF_TYPE_VEC3}, {kFloat})) {
        return false;
      }
      if (s.interpolation != "LINEAR" && s.interpolation != "STEP" && s.interpolation != "CUBICSPLINE" && !s.interpolation.empty())
        return Fail(lName + " has the unknown interpolation \"" + s.interpolation + "\"");
      // A cubic spline stores three values for each key: the incoming tangent, the value and the
      // outgoing tangent. The other interpolations store one.
      size_t lPer = s.interpolation == "CUBICSPLINE" ? 3 : 1;
      if (lWeights) {
        const int lMesh = c.target_node >= 0 ? m.nodes[static_cast<size_t>(c.target_node)].mesh : -1;
        // The first primitive can speak for the mesh because the mesh loop has already refused
        // differing target counts. A channel without a node, or a node without a mesh, gives 0 and
        // is refused next.
        const size_t lTargets = lMesh >= 0 && !m.meshes[static_cast<size_t>(lMesh)].primitives.empty()
                                    ? m.meshes[static_cast<size_t>(lMesh)].primitives[0].targets.size()
                                    : 0;
        if (lTargets == 0) return Fail(lName + " animates the morph weights of a node without morph targets");
        lPer *= lTargets;
      }
      const size_t lInputs = m.accessors[static_cast<size_t>(s.input)].count;
      size_t lWanted = 0;
      // The outputs must match exactly, not merely suffice. Five keys on a mesh with 2 morph
      // targets need 5 * 2 = 10 weights, or 5 * 3 * 2 = 30 with CUBICSPLINE.
      if (!MulFits(lInputs, lPer, lWanted) || m.accessors[static_cast<size_t>(s.output)].count != lWanted)
        return Fail(lName + ": a sampler has " + std::to_string(m.accessors[static_cast<size_t>(s.output)].count) +
                    " output values for " + std::to_string(lInputs) + " key times");
      if (lInputs == 0) return Fail(lName + ": a sampler has no key");
      // Allowed in the middle of Check because the accessor loop above has already proved the
      // range of every accessor. lTimes is reused from sampler to sampler, and ReadFloats sets its
      // size anew.
      ReadFloats(s.input, lTimes);
      for (size_t k = 0; k < lTimes.size(); ++k) {
        // Only a step backwards is refused; two equal neighbouring times pass. Code that divides
        // by the distance between two keys therefore has to allow for 0.
        if (!std::isfinite(lTimes[k]) || (k > 0 && lTimes[k] < lTimes[k - 1]))
          return Fail(lName + ": the key times of a sampler do not increase");
      }
    }
  }
  for (size_t i = 0; i < m.cameras.size(); ++i) {
    const tinygltf::Camera& c = m.cameras[i];
    if (c.type != "perspective" && c.type != "orthographic") return Fail("camera " + std::to_string(i) + " is of the unknown type \"" + c.type + "\"");
  }
  for (size_t i = 0; i < m.lights.size(); ++i) {
    const tinygltf::Light& l = m.lights[i];
    if (l.type != "point" && l.type != "spot" && l.type != "directional")
      return Fail("light " + std::to_string(i) + " is of the unknown type \"" + l.type + "\"");
  }
  return true;
}

// Reads an accessor into pOut as count * components floats, element after element, with gaps and
// column padding removed. The base values come first, from the view or as zeros, then sparse
// entries overwrite single elements. Indices and byte ranges are taken on trust, so the accessor
// must have passed the tests in Check.
void GltfReaderImpl::ReadFloats(int pAccessor, std::vector<float>& pOut) {
  const tinygltf::Accessor& a = mModel.accessors[static_cast<size_t>(pAccessor)];
  const int n = ComponentsOf(a.type);
  const size_t lElement = ElementSize(a.type, a.componentType);
  pOut.resize(a.count * static_cast<size_t>(n));
  float* lOut = pOut.data();
  if (a.bufferView < 0) {
    // resize keeps the old content of a reused vector, so the zeros have to be written out.
    std::fill(pOut.begin(), pOut.end(), 0.0f);
  } else {
    const tinygltf::BufferView& v = mModel.bufferViews[static_cast<size_t>(a.bufferView)];
    const unsigned char* lBytes = mModel.buffers[static_cast<size_t>(v.buffer)].data.data() + v.byteOffset + a.byteOffset;
    const size_t lStride = v.byteStride ? v.byteStride : lElement;
    // Floats need no conversion, so whole elements are copied. Integers go through ComponentValue
    // one component at a time.
    if (a.componentType == TINYGLTF_COMPONENT_TYPE_FLOAT && lElement == 4 * static_cast<size_t>(n)) {
      // Without gaps a single copy does. With a stride of 16 and 12-byte elements the loops below
      // copy 12 bytes at a time and skip the 4 between, and they read nothing after the last
      // element, where the buffer may end.
      if (lStride == lElement) {
        std::memcpy(lOut, lBytes, a.count * lElement);
      } else if (n == 2) {
        for (size_t e = 0; e < a.count; ++e) std::memcpy(lOut + 2 * e, lBytes + e * lStride, 8);
      } else if (n == 3) {
        for (size_t e = 0; e < a.count; ++e) std::memcpy(lOut + 3 * e, lBytes + e * lStride, 12);
      } else {
        for (size_t e = 0; e < a.count; ++e) std::memcpy(lOut + e * static_cast<size_t>(n), lBytes + e * lStride, lElement);
      }
    } else {
      for (size_t e = 0; e < a.count; ++e) {
        for (int c = 0; c < n; ++c) {
          // ComponentOffset steps over the padding of small matrices, so the output is dense even
          // where the file is not: a MAT3 of bytes takes 12 bytes there and 9 floats here.
          lOut[e * static_cast<size_t>(n) + static_cast<size_t>(c)] =
              ComponentValue(lBytes + e * lStride + ComponentOffset(a.type, a.componentType, c), a.componentType, a.normalized);
        }
      }
    }
  }
  if (!a.sparse.isSparse) return;
  const auto& s = a.sparse;
  const tinygltf::BufferView& lIndexView = mModel.bufferViews[static_cast<size_t>(s.indices.bufferView)];
  const tinygltf::BufferView& lValueView = mModel.bufferViews[static_cast<size_t>(s.values.bufferView)];
  const unsigned char* lIndices =
      mModel.buffers[static_cast<size_t>(lIndexView.buffer)].data.data() + lIndexView.byteOffset + s.indices.byteOffset;
  const unsigned char* lValues =
      mModel.buffers[static_cast<size_t>(lValueView.buffer)].data.data() + lValueView.byteOffset + s.values.byteOffset;
  const size_t lIndexSize = static_cast<size_t>(ComponentSize(s.indices.componentType));
  // Entries are applied in file order, so if an index occurs twice the later value stays.
  for (size_t i = 0; i < static_cast<size_t>(s.count); ++i) {
    const uint32_t lAt = UnsignedValue(lIndices + i * lIndexSize, s.indices.componentType);
    // Check has refused such indices already; the test keeps the write inside pOut on its own
    // account.
    if (lAt >= a.count) continue;
    for (int c = 0; c < n; ++c) {
      // Sparse values have the accessor's own type and normalisation, but lie packed at lElement
      // steps, whatever stride the base view has.
      lOut[lAt * static_cast<size_t>(n) + static_cast<size_t>(c)] =
          ComponentValue(lValues + i * lElement + ComponentOffset(a.type, a.componentType, c), a.componentType, a.normalized);
    }
  }
}

// The integer counterpart of ReadFloats, with the same dependence on Check and the same order of
// base values, then sparse ones. Values stay exact and are not normalised, which indices and joint
// numbers need. It is meant for unsigned component types: others come out of UnsignedValue as its
// largest value.
void GltfReaderImpl::ReadUnsigned(int pAccessor, std::vector<uint32_t>& pOut) {
  const tinygltf::Accessor& a = mModel.accessors[static_cast<size_t>(pAccessor)];
  const int n = ComponentsOf(a.type);
  const size_t lElement = ElementSize(a.type, a.componentType);
  // assign overwrites old content as well, so an accessor without a view is already complete as
  // zeros and the block below can be skipped.
  pOut.assign(a.count * static_cast<size_t>(n), 0u);
  const size_t lSize = static_cast<size_t>(ComponentSize(a.componentType));
  if (a.bufferView >= 0) {
    const tinygltf::BufferView& v = mModel.bufferViews[static_cast<size_t>(a.bufferView)];
    const unsigned char* lBytes = mModel.buffers[static_cast<size_t>(v.buffer)].data.data() + v.byteOffset + a.byteOffset;
    const size_t lStride = v.byteStride ? v.byteStride : lElement;
    uint32_t* lOut = pOut.data();
    // Tightly packed 16-bit scalars are widened in a plain loop, and 32-bit ones below are copied
    // in one piece. Both shortcuts need lStride == lSize; interleaved data and vectors such as
    // joints take the general loop.
    if (n == 1 && lStride == lSize && a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT) {
      for (size_t e = 0; e < a.count; ++e) {
        uint16_t lValue;
        std::memcpy(&lValue, lBytes + 2 * e, 2);
        lOut[e] = lValue;
      }
    } else if (n == 1 && lStride == lSize && a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT) {
      std::memcpy(lOut, lBytes, 4 * a.count);
    } else {
      for (size_t e = 0; e < a.count; ++e) {
        for (int c = 0; c < n; ++c) lOut[e * static_cast<size_t>(n) + static_cast<size_t>(c)] = UnsignedValue(lBytes + e * lStride + static_cast<size_t>(c) * lSize, a.componentType);
      }
    }
  }
  if (!a.sparse.isSparse) return;
  const auto& s = a.sparse;
  const tinygltf::BufferView& lIndexView = mModel.bufferViews[static_cast<size_t>(s.indices.bufferView)];
  const tinygltf::BufferView& lValueView = mModel.bufferViews[static_cast<size_t>(s.values.bufferView)];
  const unsigned char* lIndices =
      mModel.buffers[static_cast<size_t>(lIndexView.buffer)].data.data() + lIndexView.byteOffset + s.indices.byteOffset;
  const unsigned char* lValues =
      mModel.buffers[static_cast<size_t>(lValueView.buffer)].data.data() + lValueView.byteOffset + s.values.byteOffset;
  const size_t lIndexSize = static_cast<size_t>(ComponentSize(s.indices.componentType));
  for (size_t i = 0; i < static_cast<size_t>(s.count); ++i) {
    const uint32_t lAt = UnsignedValue(lIndices + i * lIndexSize, s.indices.componentType);
    // Guards the write into pOut just as in ReadFloats.
    if (lAt >= a.count) continue;
    for (int c = 0; c < n; ++c)
      pOut[lAt * static_cast<size_t>(n) + static_cast<size_t>(c)] = UnsignedValue(lValues + i * lElement + static_cast<size_t>(c) * lSize, a.componentType);
  }
}

// Tells the kernel that the pages are not needed for now. The addresses stay valid: a later access
// reads file-backed pages from the file again, while private anonymous memory comes back as zeros,
// so changes held only in such memory are lost. pStart must lie on a page boundary, or madvise
// fails; the result is ignored, and the pages then simply stay.
void GltfReleasePages(void* pStart, size_t pBytes) { madvise(pStart, pBytes, MADV_DONTNEED); }

// Counts how often each kind of remark occurs, so that a thousand equal cases make one line in the
// report. mNotes holds the counts and mNoteOrder the kinds in order of first appearance; a kind
// enters both together, and ReportNotes relies on that.
void GltfReaderImpl::Note(const std::string& pKind) {
  auto lFound = mNotes.find(pKind);
  if (lFound == mNotes.end()) {
    mNotes[pKind] = 1;
    mNoteOrder.push_back(pKind);
  } else {
    ++lFound->second;
  }
}

// Appends one line per kind to mMessage, for example "3 x " followed by the kind, in the order the
// kinds were first noted. The counts are not cleared, so a second call would append the same lines
// again.
void GltfReaderImpl::ReportNotes() {
  for (const std::string& lKind : mNoteOrder) {
    mMessage += (KString(std::to_string(mNotes[lKind]).c_str()) + " x " + lKind.c_str() + "\n");
  }
}

}  // namespace zevude_2006_11_1
