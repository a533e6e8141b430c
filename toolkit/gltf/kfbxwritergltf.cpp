/*
 * Writes a built glTF model to disk, either as one binary stream or as a JSON document with its
 * buffer and images beside it. Write first has GltfWriterImpl turn the scene into libtinygltf's
 * model. The binary form then goes through FileStreamBuffer straight into the open file. The text
 * form writes the buffer file, places the images and stores their final names in the model, and
 * only then prints the document into a ScratchFolder and copies it to the open file. Failures end
 * up in mError, with the system's reason where a transfer failed.
 */
#include "gltf/kfbxwritergltf.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <new>
#include <sstream>
#include <streambuf>

#include "core/files/kpath.h"
#include "core/model/kfbxproperty.h"
#include "gltf/internal/kgltfimages.h"
#include "gltf/internal/kgltfwriterimpl.h"
#include "io/files/kcompanionnames.h"
#include "io/files/kstagedfiles.h"
#include "io/options/kfbxstreamoptions.h"
#include "io/options/kfbxstreamoptionsformats.h"
#include "io/plugins/kfbxfilestream.h"
#include "io/plugins/ktexturecopies.h"
#include "scene/document/kfbxscene.h"

namespace zevude_2006_11_1 {

namespace {

// An output stream buffer over a C stream: libtinygltf writes a ".glb"
// straight into the file, in pieces, never whole in memory.
class FileStreamBuffer : public std::streambuf {
 public:
  explicit FileStreamBuffer(FILE* pFile) : mFile(pFile) { setp(mBuffer, mBuffer + sizeof(mBuffer)); }
  // The result of this last drain is lost, so Write flushes the stream and tests Failed() before
  // the buffer goes out of scope.
  ~FileStreamBuffer() override { sync(); }
  bool Failed() const { return mFailed; }
  // The system's error number of the failed transfer (0 when none).
  int Error() const { return mError; }

 protected:
  // Called when mBuffer is full: draining empties it, so there is room for pCharacter afterwards.
  int_type overflow(int_type pCharacter) override {
    if (!Drain()) return traits_type::eof();
    if (!traits_type::eq_int_type(pCharacter, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(pCharacter);
      pbump(1);
    }
    // A plain pCharacter of eof() means "just drain"; not_eof turns it into another value so that
    // it isn't taken for a failure.
    return traits_type::not_eof(pCharacter);
  }
  std::streamsize xsputn(const char* pBytes, std::streamsize pCount) override {
    if (pCount >= static_cast<std::streamsize>(sizeof(mBuffer))) {
      // Pieces of 65536 bytes or more bypass mBuffer, so the bytes already waiting there must go
      // out first to keep the order.
      if (!Drain()) return 0;
      errno = 0;
      if (std::fwrite(pBytes, 1, static_cast<size_t>(pCount), mFile) != static_cast<size_t>(pCount)) {
        Fail();
        return 0;
      }
      return pCount;
    }
    return std::streambuf::xsputn(pBytes, pCount);
  }
  int sync() override { return Drain() ? 0 : -1; }

 private:
  // Once a transfer has failed, later bytes are dropped and the result stays false, so nothing is
  // appended after a gap. The buffer is reset in either case.
  bool Drain() {
    const size_t lCount = static_cast<size_t>(pptr() - pbase());
    // fwrite leaves errno alone on success, so it is cleared to keep Fail from reporting an older
    // error.
    errno = 0;
    if (!mFailed && lCount > 0 && std::fwrite(pbase(), 1, lCount, mFile) != lCount) Fail();
    setp(mBuffer, mBuffer + sizeof(mBuffer));
    return !mFailed;
  }

  void Fail() {
    mFailed = true;
    // The first error is kept as the cause; EIO stands in when the system gave no number.
    if (mError == 0) mError = errno ? errno : EIO;
  }

  FILE* mFile;
  bool mFailed = false;
  int mError = 0;
  char mBuffer[1 << 16];
};

// A private folder for libtinygltf's own write of a ".gltf" document, gone
// with this object.
class ScratchFolder {
 public:
  ScratchFolder() {
    const char* lBase = std::getenv("TMPDIR");
    std::string lTemplate = std::string(lBase && *lBase ? lBase : "/tmp") + "/zevude-gltf-XXXXXX";
    std::vector<char> lName(lTemplate.begin(), lTemplate.end());
    // mkdtemp overwrites the X characters in place, so it needs a writable, null-terminated copy.
    // If it fails, mPath stays empty, which Write tests.
    lName.push_back('\0');
    if (mkdtemp(lName.data())) mPath = lName.data();
  }
  // Removes plain files one level deep, since rmdir works only on an empty folder. Code that makes
  // subfolders here would have to remove them too.
  ~ScratchFolder() {
    if (mPath.empty()) return;
    if (DIR* lFolder = opendir(mPath.c_str())) {
      while (const dirent* lEntry = readdir(lFolder)) {
        const std::string lName = lEntry->d_name;
        if (lName != "." && lName != "..") unlink((mPath + "/" + lName).c_str());
      }
      closedir(lFolder);
    }
    rmdir(mPath.c_str());
  }
  const std::string& Path() const { return mPath; }

 private:
  std::string mPath;
};

}  // namespace

std::string GltfBufferFileOf(const char* pFile) {
  std::string lName = MaterialLibraryOf(pFile);
  // Relies on MaterialLibraryOf giving a name with a four-character extension: "car.mtl" becomes
  // "car.bin".
  if (lName.size() >= 4) lName.replace(lName.size() - 4, 4, ".bin");
  return lName;
}

KFbxWriterGltf::KFbxWriterGltf(KZevUdeManager& pManager, bool pBinary)
    : KFbxFileStreamWriter(pManager), mBinary(pBinary) {}

KFbxWriterGltf::~KFbxWriterGltf() = default;

KFbxStreamOptions* KFbxWriterGltf::GetWriteOptions() { return KFbxStreamOptionsGltfWriter::Create(&mManager, ""); }

bool KFbxWriterGltf::PreprocessScene(KFbxScene&) { return true; }

KFbxCompanionFiles KFbxWriterGltf::GetCompanionFiles(const char* pFile) const {
  if (mBinary || !pFile) return {};
  // Uses the same GltfBufferFileOf as Write, so the file announced here is the one replaced later.
  return {{GltfBufferFileOf(pFile), KFbxCompanionFile::eReplaced}, KTextureCopies::FolderFor(pFile)};
}

bool KFbxWriterGltf::WriteCompanionBytes(const std::string& pPath, const unsigned char* pBytes, size_t pCount,
                                         const char* pWhat) {
  int lError = 0;
  FILE* lFile = CreateCompanion(pPath.c_str(), lError);
  if (!lFile) {
    mError.SetLastError(eFileNotCreated,
                        WithSystemReason((std::string("Unable to create ") + pWhat + " \"" + pPath + "\"").c_str(), lError).Buffer());
    return false;
  }
  WriteText(lFile, reinterpret_cast<const char*>(pBytes), pCount);
  // Closed before either result is tested, so the file doesn't stay open after a failed write;
  // buffered bytes may also fail only at this point.
  const bool lClosed = CloseText(lFile);
  if (mStreamError != 0 || !lClosed) {
    SetDiskError();
    return false;
  }
  return true;
}

bool KFbxWriterGltf::Write(KFbxScene& pScene, KFbxStreamOptions* pOptions) {
  KFbxStreamOptionsGltfWriter* lOptions = dynamic_cast<KFbxStreamOptionsGltfWriter*>(pOptions);
  if (!lOptions) {
    mError.SetLastErrorID(eStreamOptionsNotSet);
    return false;
  }
  if (!mFile) {
    mError.SetLastErrorID(eFileNotOpened);
    return false;
  }
  mMessage.Clear();
  const KFbxProperty lRate = lOptions->GetOption("FRAME RATE");
  // A missing option passes 0.0 as the frame rate to Build.
  const double lFrameRate = lRate.IsValid() ? lRate.GetDouble() : 0.0;
  std::string lFolder = CompanionFolderOf(mFileName.Buffer());
  // A file name without a folder refers to the current one.
  if (lFolder.empty()) lFolder = ".";
  const std::string lBinPath = GltfBufferFileOf(mFileName.Buffer());
  const std::string lBinName = ExtractFileName(lBinPath.c_str(), true).Buffer();
  try {
    GltfWriterImpl lImpl(mManager, *this, mMessage);
    // Cleared so that a number found after a failed Build comes from that call.
    errno = 0;
    if (!lImpl.Build(pScene, mBinary, GltfUriOf(lBinName), lFolder, lFrameRate)) {
      // Build gives only false, so the cause is told apart here: no root node, or else a failed
      // scratch file.
      if (!pScene.GetRootNode()) {
        mError.SetLastError(eUnidentifiedError, "The scene has no root node");
      } else {
        // The buffer's scratch file could not be written or read back.
        mError.SetLastError(eOutOfDiskSpace, WriteFailureText(errno ? errno : EIO).Buffer());
      }
      return false;
    }
    lImpl.ReleaseScratch();
    tinygltf::TinyGLTF lGltf;
    if (mBinary) {
      FileStreamBuffer lBuffer(mFile);
      std::ostream lStream(&lBuffer);
      const bool lWritten = lGltf.WriteGltfSceneToStream(&lImpl.mModel, lStream, false, true);
      // Up to 64 KB may still wait in lBuffer, and their failure shows only after this flush.
      lStream.flush();
      if (!lWritten || lBuffer.Failed() || !lStream) {
        // An error recorded earlier in mStreamError takes precedence over the buffer's own.
        if (mStreamError == 0) mStreamError = lBuffer.Error() ? lBuffer.Error() : EIO;
        SetDiskError();
        return false;
      }
      return CheckStream();
    }
    // A ".gltf": the buffer beside it, its images beside it, and the
    // document, which libtinygltf prints into a private folder.
    if (!lImpl.mModel.buffers.empty()) {
      // Only the first buffer is written, matching the single buffer name given to Build.
      const std::vector<unsigned char>& lData = lImpl.mModel.buffers[0].data;
      if (!WriteCompanionBytes(lBinPath, lData.data(), lData.size(), "buffer file")) return false;
    }
    // Must outlive both the image copies and the reading of the printed document, as its
    // destructor deletes the files.
    ScratchFolder lScratch;
    if (lScratch.Path().empty()) {
      mError.SetLastError(eFileNotCreated, WithSystemReason("Unable to make a scratch folder", errno).Buffer());
      return false;
    }
    // The images beside the output, each under its own name where that is
    // free (a file of other content there keeps its name, and the image
    // takes a numbered one), as the other writers copy their textures. A
    // converted image is made in the scratch folder first.
    KTextureCopies lCopies;
    lCopies.Start(*this, mFileName.Buffer());
    for (size_t i = 0; i < lImpl.mCompanionImages.size(); ++i) {
      const GltfWriterImpl::CompanionImage& lImage = lImpl.mCompanionImages[i];
      std::string lSource = lImage.mSource;
      // An empty mSource means the image exists only as mBytes; Place copies from a path, so the
      // bytes are put into a file first.
      if (lSource.empty()) {
        lSource = lScratch.Path() + "/image" + std::to_string(i) + ".png";
        FILE* lMade = std::fopen(lSource.c_str(), "wb");
        const bool lWritten = lMade && std::fwrite(lImage.mBytes.data(), 1, lImage.mBytes.size(), lMade) == lImage.mBytes.size();
        const int lWhy = errno;
        if (lMade) std::fclose(lMade);
        if (!lWritten) {
          mError.SetLastError(eOutOfDiskSpace, WriteFailureText(lWhy ? lWhy : EIO).Buffer());
          return false;
        }
      }
      const size_t lDot = lImage.mName.rfind('.');
      const std::string lStem = lImage.mName.substr(0, lDot);
      const std::string lExtension = lDot == std::string::npos ? "" : lImage.mName.substr(lDot);
      // When the name is taken, the number goes before the extension: "wood.png" with 2 gives
      // "wood2.png". Without a dot the whole name is the stem.
      const std::string lName = lCopies.Place(*this, lSource, lImage.mName, nullptr,
                                              [&](int pNumber) { return lStem + std::to_string(pNumber) + lExtension; });
      // The placed name may differ from the wanted one, so the model is updated before the
      // document is printed.
      lImpl.mModel.images[static_cast<size_t>(lImage.mImage)].uri = GltfUriOf(lName);
    }
    if (lCopies.ReportFailure(*this)) return false;
    // libtinygltf writes the buffer once more there, under the name the
    // document gives it (its own copy, not the one beside the output).
    const std::string lDocument = lScratch.Path() + "/document.gltf";
    // Images are files beside the output already: their names pass as they
    // are.
    lGltf.SetImageWriter(
        [](const std::string*, const std::string*, const tinygltf::Image* pImage, bool, std::string* pUri, void*) {
          *pUri = pImage->uri;
          return true;
        },
        nullptr);
    // The flags ask for images and buffers not to be embedded, for indented text and for no binary
    // container.
    if (!lGltf.WriteGltfSceneToFile(&lImpl.mModel, lDocument, false, false, true, false)) {
      mError.SetLastError(eFileNotCreated, "Unable to print the glTF document");
      return false;
    }
    std::vector<unsigned char> lText;
    if (!GltfReadFile(lDocument, lText)) {
      mError.SetLastError(eFileNotCreated, "Unable to read the printed glTF document");
      return false;
    }
    WriteText(mFile, reinterpret_cast<const char*>(lText.data()), lText.size());
    return CheckStream();
  } catch (const std::bad_alloc&) {
    mError.SetLastError(eUnidentifiedError, "Out of memory");
    return false;
  }
}

KFbxWriter* CreateGltfWriter(KZevUdeManager& pManager, KFbxExporter&, int pSubFormat) {
  // The nothrow form gives null instead of an exception when memory runs out.
  return new (std::nothrow) KFbxWriterGltf(pManager, pSubFormat == 1);
}

}  // namespace zevude_2006_11_1
