// The image record, TIFF reading and writing, media renaming and the
// converter object.

#include <gtest/gtest.h>
#include <unistd.h>
#include <tiffio.h>

#include <sys/resource.h>

#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "core/model/kfbxclassregistry.h"
#include "core/model/kzevudemanager.h"
#include "io/images/kfbximageconverter.h"
#include "io/images/kfbximagedata.h"

namespace zevude_2006_11_1 {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// A little-endian TIFF file built by hand: one image, 8-bit samples unless
// told otherwise, uncompressed strips.
struct TiffSpec {
  // The defaults describe a 2 x 1 RGB image, so a test that sets only mData has to supply 2 x 3 =
  // 6 bytes.
  uint32_t mWidth = 2;
  uint32_t mHeight = 1;
  uint16_t mSamples = 3;
  uint16_t mBits = 8;
  uint16_t mPhotometric = 2;  // RGB
  uint32_t mRowsPerStrip = 0;  // 0: one strip
  uint16_t mSubsampling[2] = {0, 0};  // 0: no tag
  uint16_t mPlanar = 1;
  Bytes mData;  // every strip's bytes, one after the other
  // Subsampled YCbCr needs this set by hand: four pixels at 2:1 are stored as two groups of four
  // bytes, 8 in all, where width x samples would give 12.
  uint32_t mRowBytes = 0;  // bytes of a stored row (0: width x samples)
};

// Collects the directory entries and the values too long to fit inside them, then joins header,
// data, values and directory into one file. Every offset is worked out before the file is put
// together, so the order of the parts in Build must match the one Entry assumes.
class TiffBuilder {
 public:
  // Nothing checks that mData has the size the other fields call for. Tests use this to make
  // headers that promise more than the file holds.
  Bytes Build(const TiffSpec& pSpec) {
    mEntries.clear();
    mExtra.clear();
    const uint32_t lRowsPerStrip = pSpec.mRowsPerStrip ? pSpec.mRowsPerStrip : pSpec.mHeight;
    // Sixteen-bit samples double the row: 4 pixels x 3 samples x 16 / 8 = 24 bytes.
    const uint32_t lRowBytes =
        pSpec.mRowBytes ? pSpec.mRowBytes : pSpec.mWidth * pSpec.mSamples * pSpec.mBits / 8;
    // Rounds up, so a height that is not a multiple of the strip height still gets a strip for its
    // last rows.
    const uint32_t lStrips = (pSpec.mHeight + lRowsPerStrip - 1) / lRowsPerStrip;
    // Layout: header (8), data, then extra values, then the directory.
    const uint32_t lDataStart = 8;
    std::vector<uint32_t> lOffsets;
    std::vector<uint32_t> lCounts;
    for (uint32_t s = 0; s < lStrips; ++s) {
      // The last strip may hold fewer rows than the others, and its byte count must say so.
      const uint32_t lRows = std::min(lRowsPerStrip, pSpec.mHeight - s * lRowsPerStrip);
      lOffsets.push_back(lDataStart + s * lRowsPerStrip * lRowBytes);
      lCounts.push_back(lRows * lRowBytes);
    }
    // Must be set before the first Short or Long call, because Entry derives file offsets from it.
    mExtraStart = lDataStart + static_cast<uint32_t>(pSpec.mData.size());
    // TIFF wants the entries of a directory in ascending order of tag, and they are written in the
    // order of these calls, so a new tag has to be added at its sorted place. Width and height go
    // out as 16-bit values, which limits them to 65535.
    Short(256, {static_cast<uint16_t>(pSpec.mWidth)});
    Short(257, {static_cast<uint16_t>(pSpec.mHeight)});
    // One value for each sample: three samples take 6 bytes, too many for the entry, and so land
    // in mExtra.
    Short(258, std::vector<uint16_t>(pSpec.mSamples, pSpec.mBits));
    Short(259, {1});
    Short(262, {pSpec.mPhotometric});
    Long(273, lOffsets);
    Short(277, {pSpec.mSamples});
    Long(278, {lRowsPerStrip});
    Long(279, lCounts);
    Short(284, {pSpec.mPlanar});
    if (pSpec.mPhotometric == 3) {
      // A palette holds a red, a green and a blue table of 2^bits values each: 3 << 8 = 768 for
      // 8-bit samples.
      Short(320, std::vector<uint16_t>(3u << pSpec.mBits, 0x1234));
    }
    if (pSpec.mSubsampling[0]) Short(530, {pSpec.mSubsampling[0], pSpec.mSubsampling[1]});

    // The byte order mark "II", the number 42 and four zero bytes that hold the place of the
    // directory's offset until it is known.
    Bytes lFile = {'I', 'I', 42, 0, 0, 0, 0, 0};
    lFile.insert(lFile.end(), pSpec.mData.begin(), pSpec.mData.end());
    lFile.insert(lFile.end(), mExtra.begin(), mExtra.end());
    // The directory has to begin on an even offset.
    if (lFile.size() % 2) lFile.push_back(0);
    const uint32_t lDirectory = static_cast<uint32_t>(lFile.size());
    Put32(lFile, 4, lDirectory);
    Append16(lFile, static_cast<uint16_t>(mEntries.size()));
    for (const Bytes& lEntry : mEntries) lFile.insert(lFile.end(), lEntry.begin(), lEntry.end());
    // A next-directory offset of 0 ends the chain, so the file has a single image.
    Append32(lFile, 0);
    return lFile;
  }

 private:
  static void Append16(Bytes& pBytes, uint16_t pValue) {
    pBytes.push_back(pValue & 0xff);
    pBytes.push_back(pValue >> 8);
  }
  static void Append32(Bytes& pBytes, uint32_t pValue) {
    for (int i = 0; i < 4; ++i) pBytes.push_back((pValue >> (8 * i)) & 0xff);
  }
  static void Put32(Bytes& pBytes, size_t pAt, uint32_t pValue) {
    for (int i = 0; i < 4; ++i) pBytes[pAt + i] = (pValue >> (8 * i)) & 0xff;
  }
  // Builds one 12-byte entry: tag, type, count, then four bytes that are either the values
  // themselves or the offset where they lie. pCount counts values, not bytes.
  void Entry(uint16_t pTag, uint16_t pType, uint32_t pCount, const Bytes& pValues) {
    Bytes lEntry;
    Append16(lEntry, pTag);
    Append16(lEntry, pType);
    Append32(lEntry, pCount);
    if (pValues.size() <= 4) {
      Bytes lInline = pValues;
      // Short values stand at the front of the field, with zeros filling the rest: a single SHORT
      // 3 becomes 3, 0, 0, 0.
      lInline.resize(4, 0);
      lEntry.insert(lEntry.end(), lInline.begin(), lInline.end());
    } else {
      // The offset is taken before the values are appended, so it points at their first byte.
      Append32(lEntry, mExtraStart + static_cast<uint32_t>(mExtra.size()));
      mExtra.insert(mExtra.end(), pValues.begin(), pValues.end());
      // Keeps the size of mExtra even, so that each block of values starts at an even distance
      // from mExtraStart.
      if (mExtra.size() % 2) mExtra.push_back(0);
    }
    mEntries.push_back(lEntry);
  }
  // Type 3 is TIFF's SHORT, two bytes a value; up to two of them fit in the entry.
  void Short(uint16_t pTag, const std::vector<uint16_t>& pValues) {
    Bytes lValues;
    for (uint16_t lValue : pValues) Append16(lValues, lValue);
    Entry(pTag, 3, static_cast<uint32_t>(pValues.size()), lValues);
  }
  // Type 4 is TIFF's LONG, four bytes a value, so a list of two strips already goes to mExtra.
  void Long(uint16_t pTag, const std::vector<uint32_t>& pValues) {
    Bytes lValues;
    for (uint32_t lValue : pValues) Append32(lValues, lValue);
    Entry(pTag, 4, static_cast<uint32_t>(pValues.size()), lValues);
  }

  std::vector<Bytes> mEntries;
  Bytes mExtra;
  uint32_t mExtraStart = 0;
};

// A file that cannot be opened gives an empty vector, the same as an empty file.
Bytes ReadBytes(const std::string& pPath) {
  std::ifstream lIn(pPath, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(lIn)), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& pPath, const Bytes& pBytes) {
  std::ofstream lOut(pPath, std::ios::binary | std::ios::trunc);
  lOut.write(reinterpret_cast<const char*>(pBytes.data()), static_cast<std::streamsize>(pBytes.size()));
}

// The values of tag pTag in the first directory of a little-endian TIFF
// file (SHORT values only); empty when absent.
std::vector<uint16_t> ShortTag(const Bytes& pFile, uint16_t pTag) {
  // Neither lambda checks its position, so pFile must be a complete TIFF file, as the ones this is
  // called on after a successful write.
  auto l16 = [&](size_t pAt) { return uint16_t(pFile[pAt] | (pFile[pAt + 1] << 8)); };
  auto l32 = [&](size_t pAt) {
    return uint32_t(pFile[pAt]) | uint32_t(pFile[pAt + 1]) << 8 | uint32_t(pFile[pAt + 2]) << 16 |
           uint32_t(pFile[pAt + 3]) << 24;
  };
  const uint32_t lDirectory = l32(4);
  const uint16_t lCount = l16(lDirectory);
  for (uint16_t i = 0; i < lCount; ++i) {
    // The directory starts with a 2-byte count, and the entries follow at 12 bytes each: entry 1
    // is at lDirectory + 14.
    const size_t lEntry = lDirectory + 2 + 12u * i;
    if (l16(lEntry) != pTag) continue;
    const uint32_t lValues = l32(lEntry + 4);
    // One or two SHORTs are stored in the entry at byte 8; from three on, that field holds their
    // offset in the file.
    const size_t lAt = lValues * 2 <= 4 ? lEntry + 8 : l32(lEntry + 8);
    std::vector<uint16_t> lOut;
    for (uint32_t v = 0; v < lValues; ++v) lOut.push_back(l16(lAt + 2 * v));
    return lOut;
  }
  return {};
}

// A global, because libtiff's error handler is a plain function that is passed no pointer of the
// caller's.
std::vector<std::string> gTiffErrors;

// Stores "module: text", with an empty module name when libtiff gives none. Text beyond 511
// characters is cut off.
void RecordTiffError(const char* pModule, const char* pFormat, va_list pArguments) {
  char lText[512];
  std::vsnprintf(lText, sizeof(lText), pFormat, pArguments);
  gTiffErrors.push_back(std::string(pModule ? pModule : "") + ": " + lText);
}

// Gives each test a folder of its own and sends libtiff's errors to gTiffErrors while the test
// runs.
class TiffImages : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep test processes running at the same time out of each
    // other's folders.
    mFolder = fs::temp_directory_path() /
              ("zevude_tiff_" + std::to_string(::getpid()) + "_" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // A run that was cut short may have left a folder of the same name, as process ids are used
    // again.
    fs::remove_all(mFolder);
    fs::create_directories(mFolder);
    // libtiff's handlers hold for the whole process, so the old ones are kept and put back in
    // TearDown. A null warning handler silences warnings.
    mOldError = TIFFSetErrorHandler(&RecordTiffError);
    mOldWarning = TIFFSetWarningHandler(nullptr);
    gTiffErrors.clear();
  }
  void TearDown() override {
    TIFFSetErrorHandler(mOldError);
    TIFFSetWarningHandler(mOldWarning);
    fs::remove_all(mFolder);
  }
  std::string PathOf(const std::string& pName) const { return (mFolder / pName).string(); }
  std::string WriteTiff(const std::string& pName, const TiffSpec& pSpec) {
    const std::string lPath = PathOf(pName);
    WriteBytes(lPath, TiffBuilder().Build(pSpec));
    return lPath;
  }

  fs::path mFolder;
  TIFFErrorHandler mOldError = nullptr;
  TIFFErrorHandler mOldWarning = nullptr;
};

// Copies the samples into a vector, so that comparisons go by value and a failure prints the
// bytes.
Bytes Pixels(const KFbxImageData& pImage) {
  return Bytes(pImage.mPixels, pImage.mPixels + pImage.GetPixelBytes());
}

TEST_F(TiffImages, AnRgbImageReadsItsSamples) {
  TiffSpec lSpec;
  lSpec.mData = {10, 20, 30, 40, 50, 60};
  const std::string lPath = WriteTiff("rgb.tif", lSpec);
  KFbxImageData lImage;
  ASSERT_TRUE(ReadTiffImage(lPath.c_str(), lImage, false));
  EXPECT_EQ(lImage.mWidth, 2);
  EXPECT_EQ(lImage.mHeight, 1);
  EXPECT_EQ(lImage.mColorModel, 0);
  EXPECT_EQ(lImage.mChannels, 3);
  EXPECT_TRUE(lImage.mValid);
  EXPECT_EQ(Pixels(lImage), lSpec.mData);
  EXPECT_TRUE(fs::exists(lPath));
  // Asked to, a file read whole is removed.
  KFbxImageData lAgain;
  ASSERT_TRUE(ReadTiffImage(lPath.c_str(), lAgain, true));
  EXPECT_FALSE(fs::exists(lPath));
}

// At 2:1 a group holds two luma bytes and the Cb and Cr they share: {1, 2, 100, 200} must unpack
// to 1, 100, 200 and 2, 100, 200.
TEST_F(TiffImages, YCbCrWithHorizontalSubsamplingUnpacksToOneTriplePerPixel) {
  TiffSpec lSpec;
  lSpec.mWidth = 4;
  lSpec.mPhotometric = 6;
  lSpec.mSubsampling[0] = 2;
  lSpec.mSubsampling[1] = 1;
  lSpec.mRowBytes = 8;
  lSpec.mData = {1, 2, 100, 200, 3, 4, 110, 210};
  KFbxImageData lImage;
  ASSERT_TRUE(ReadTiffImage(WriteTiff("ycbcr.tif", lSpec).c_str(), lImage, false));
  EXPECT_EQ(lImage.mColorModel, 1);
  EXPECT_EQ(Pixels(lImage),
            (Bytes{1, 100, 200, 2, 100, 200, 3, 110, 210, 4, 110, 210}));

  // An odd width: the last group gives one pixel, and every row starts
  // where the one before ended, in strips of one row and of two.
  for (const uint32_t lRowsPerStrip : {1u, 2u}) {
    SCOPED_TRACE(lRowsPerStrip);
    TiffSpec lOdd;
    // Three pixels still take two whole groups, 8 bytes. The second luma of the last group, the 0
    // in {3, 0, 70, 80}, is filling and must not turn up in the pixels.
    lOdd.mWidth = 3;
    lOdd.mHeight = 2;
    lOdd.mPhotometric = 6;
    lOdd.mSubsampling[0] = 2;
    lOdd.mSubsampling[1] = 1;
    lOdd.mRowBytes = 8;
    // The same 16 data bytes are described as two strips or as one, and the pixels expected are
    // the same.
    lOdd.mRowsPerStrip = lRowsPerStrip;
    lOdd.mData = {1, 2, 50, 60, 3, 0, 70, 80, 4, 5, 90, 91, 6, 0, 92, 93};
    KFbxImageData lOddImage;
    ASSERT_TRUE(ReadTiffImage(WriteTiff("odd.tif", lOdd).c_str(), lOddImage, false));
    EXPECT_EQ(Pixels(lOddImage), (Bytes{1, 50, 60, 2, 50, 60, 3, 70, 80,  //
                                         4, 90, 91, 5, 90, 91, 6, 92, 93}));
  }
}

// Each case asks for removal by passing true, so the comparison of bytes afterwards shows that a
// refused file is neither deleted nor altered.
TEST_F(TiffImages, UnsupportedImagesAreRefusedAndKept) {
  struct Case {
    const char* mName;
    uint16_t mPhotometric;
    uint16_t mSamples;
    uint16_t mSubsampling[2];
    uint16_t mBits;
    uint16_t mPlanar;
  };
  const Case kCases[] = {
      {"subsampled4x2.tif", 6, 3, {4, 2}, 8, 1},
      {"subsampled2x2.tif", 6, 3, {2, 2}, 8, 1},
      {"palette.tif", 3, 1, {0, 0}, 8, 1},
      {"grey.tif", 1, 1, {0, 0}, 8, 1},
      {"sixteenbit.tif", 2, 3, {0, 0}, 16, 1},
      {"planar.tif", 2, 3, {0, 0}, 8, 2},
  };
  for (const Case& lCase : kCases) {
    SCOPED_TRACE(lCase.mName);
    TiffSpec lSpec;
    lSpec.mWidth = 4;
    lSpec.mHeight = 2;
    lSpec.mPhotometric = lCase.mPhotometric;
    lSpec.mSamples = lCase.mSamples;
    lSpec.mBits = lCase.mBits;
    lSpec.mPlanar = lCase.mPlanar;
    lSpec.mSubsampling[0] = lCase.mSubsampling[0];
    lSpec.mSubsampling[1] = lCase.mSubsampling[1];
    lSpec.mData.assign(4 * 2 * lCase.mSamples * lCase.mBits / 8, 7);
    const std::string lPath = WriteTiff(lCase.mName, lSpec);
    const Bytes lBefore = ReadBytes(lPath);
    KFbxImageData lImage;
    EXPECT_FALSE(ReadTiffImage(lPath.c_str(), lImage, true));
    EXPECT_EQ(ReadBytes(lPath), lBefore);
  }
  KFbxImageData lImage;
  EXPECT_FALSE(ReadTiffImage(PathOf("absent.tif").c_str(), lImage, true));
}

TEST_F(TiffImages, AHeaderCannotAskForMoreThanItsFileHolds) {
  TiffSpec lSpec;
  // The size asked for is 60000 x 60000 x 3, about 10.8 billion bytes. The strip's byte count
  // wraps in 32 bits to 2210065408, still far more than the three bytes of data present.
  lSpec.mWidth = 60000;
  lSpec.mHeight = 60000;
  lSpec.mData = {1, 2, 3};
  const std::string lPath = WriteTiff("huge.tif", lSpec);
  KFbxImageData lImage;
  EXPECT_FALSE(ReadTiffImage(lPath.c_str(), lImage, true));
  EXPECT_TRUE(fs::exists(lPath));
}

TEST_F(TiffImages, WrittenImagesReadBackWithTheSamePixels) {
  struct Case {
    int mModel;
    signed char mChannels;
    bool mCompress;
  };
  for (const Case lCase : {Case{0, 3, false}, Case{0, 4, true}, Case{1, 3, false}, Case{1, 3, true}}) {
    SCOPED_TRACE(std::to_string(lCase.mModel) + " " + std::to_string(lCase.mChannels) + " " +
                 std::to_string(lCase.mCompress));
    KFbxImageData lImage;
    lImage.Setup(5, 3, true, lCase.mModel, lCase.mChannels);
    ASSERT_NE(lImage.mPixels, nullptr);
    // Since 7 and 256 share no factor, values repeat only after 256 bytes. The images here have 45
    // or 60, so a swapped channel or a shifted row changes the result.
    for (size_t i = 0; i < lImage.GetPixelBytes(); ++i) lImage.mPixels[i] = static_cast<uint8_t>(i * 7 + 3);
    const std::string lPath = PathOf("written.tif");
    ASSERT_TRUE(WriteImageAsTiff(lPath.c_str(), lCase.mCompress, lImage));
    const Bytes lFile = ReadBytes(lPath);
    // Four channels carry one associated-alpha extra sample; three none.
    EXPECT_EQ(ShortTag(lFile, 338), lCase.mChannels == 4 ? std::vector<uint16_t>{1}
                                                        : std::vector<uint16_t>{});
    if (lCase.mModel == 1) {
      // Subsampling of 1 by 1 keeps Cb and Cr for every pixel, which the exact comparison below
      // depends on.
      EXPECT_EQ(ShortTag(lFile, 530), (std::vector<uint16_t>{1, 1}));
    }
    // Compression 8 is deflate and 1 is none. Both are lossless, so the pixels can be compared
    // byte for byte.
    EXPECT_EQ(ShortTag(lFile, 259), (std::vector<uint16_t>{uint16_t(lCase.mCompress ? 8 : 1)}));
    KFbxImageData lRead;
    ASSERT_TRUE(ReadTiffImage(lPath.c_str(), lRead, false));
    EXPECT_EQ(lRead.mColorModel, lCase.mModel);
    EXPECT_EQ(lRead.mChannels, lCase.mChannels);
    EXPECT_EQ(Pixels(lRead), Pixels(lImage));
  }
}

TEST_F(TiffImages, WritingWithoutPixelsOrIntoNowhereFails) {
  KFbxImageData lEmpty;
  // A record that was never set up has no pixels, and the refusal must come before a file is
  // created.
  EXPECT_FALSE(WriteImageAsTiff(PathOf("none.tif").c_str(), false, lEmpty));
  EXPECT_FALSE(fs::exists(PathOf("none.tif")));
  KFbxImageData lImage;
  lImage.Setup(2, 2, true, 0, 3);
  EXPECT_FALSE(WriteImageAsTiff(PathOf("no/such/folder/x.tif").c_str(), false, lImage));
  // A height of 0 rows writes nothing and fails no row, but without pixels
  // there is no image to write.
  KFbxImageData lTwoChannels;
  lTwoChannels.Setup(2, 2, true, 0, 2);
  EXPECT_FALSE(WriteImageAsTiff(PathOf("two.tif").c_str(), false, lTwoChannels));
}

TEST_F(TiffImages, AFailedRowIsReportedThroughLibtiff) {
  // Files may grow to 1000 bytes only: the header goes out, the rows do not.
  rlimit lOld{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &lOld), 0);
  // By default this signal ends the process when a write passes the limit; ignored, it lets the
  // write fail with an error instead.
  void (*lOldSignal)(int) = std::signal(SIGXFSZ, SIG_IGN);
  rlimit lSmall = lOld;
  // Only the soft limit is lowered, because an ordinary user could not raise the hard one again.
  lSmall.rlim_cur = 1000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &lSmall), 0);
  KFbxImageData lImage;
  // 64 x 64 x 3 = 12288 bytes, well past the limit of 1000.
  lImage.Setup(64, 64, true, 0, 3);
  std::memset(lImage.mPixels, 9, lImage.GetPixelBytes());
  gTiffErrors.clear();
  const bool lWritten = WriteImageAsTiff(PathOf("limited.tif").c_str(), false, lImage);
  // The limit and the signal are put back before any check, so that a failure here can be written
  // to a log and later tests are not affected.
  setrlimit(RLIMIT_FSIZE, &lOld);
  std::signal(SIGXFSZ, lOldSignal);
  EXPECT_FALSE(lWritten);
  bool lReported = false;
  for (const std::string& lError : gTiffErrors) {
    // The module name and the colon come from RecordTiffError, and the line break belongs to the
    // message itself. Other errors may be recorded beside it, so one match is enough.
    lReported = lReported || lError == "WriteFile: failure in WriteScanline\n";
  }
  EXPECT_TRUE(lReported) << ::testing::PrintToString(gTiffErrors);
  EXPECT_TRUE(fs::exists(PathOf("limited.tif"))) << "the partly written file is left";
}

// Without allocation, even a size of 0 x 0 and a colour model of 5 are accepted. With it, a width
// of 0 makes the record invalid and leaves mPixels null, though the request stays noted.
TEST(ImageData, SetupValidatesOnlyWhatItAllocates) {
  KFbxImageData lLoose;
  lLoose.Setup(0, 0, false, 5, 0);
  EXPECT_TRUE(lLoose.mValid);
  EXPECT_EQ(lLoose.mPixels, nullptr);
  EXPECT_FALSE(lLoose.mAllocationRequested);
  KFbxImageData lBad;
  lBad.Setup(0, 10, true, 0, 3);
  EXPECT_FALSE(lBad.mValid);
  EXPECT_EQ(lBad.mPixels, nullptr);
  EXPECT_TRUE(lBad.mAllocationRequested);
  KFbxImageData lGood;
  lGood.Setup(4, 2, true, 1, 3);
  EXPECT_TRUE(lGood.mValid);
  // 4 x 2 pixels x 3 channels = 24 bytes.
  EXPECT_EQ(lGood.GetPixelBytes(), 24u);
  // Defaults of a new record.
  KFbxImageData lNew;
  EXPECT_EQ(lNew.mChannels, 3);
  EXPECT_EQ(lNew.mSourceFormat, 1);
  lNew.SetMode(0);
  lNew.SetFileName("a.png");
  EXPECT_EQ(lNew.mSourceFormat, 0);
  EXPECT_STREQ(lNew.GetFileName().Buffer(), "a.png");
}

// The name is changed in place. A file already named as TIFF, in either spelling and case, keeps
// its name and stays on disk; the others are removed, including those without an extension, whose
// name does not change.
TEST_F(TiffImages, MediaNamesTurnIntoTiffNames) {
  struct Case {
    const char* mName;
    const char* mResult;
    bool mRemoved;
  };
  const Case kCases[] = {
      {"photo.jpg", "photo.tif", true},      {"photo.JPEG", "photo.tif", true},
      {"scan.tif", "scan.tif", false},       {"scan.TIFF", "scan.TIFF", false},
      {"noextension", "noextension", true},  {"dir.d/plain", "dir.d/plain", true},
  };
  // The dot in the folder's name must not be taken for the start of an extension.
  fs::create_directories(PathOf("dir.d"));
  for (const Case& lCase : kCases) {
    SCOPED_TRACE(lCase.mName);
    const std::string lPath = PathOf(lCase.mName);
    // One byte is no image, so these results cannot depend on the content being readable.
    WriteBytes(lPath, Bytes{1});
    KString lName(lPath.c_str());
    ConvertMediaToTiff(lName);
    EXPECT_EQ(std::string(lName.Buffer()), PathOf(lCase.mResult));
    EXPECT_EQ(fs::exists(lPath), !lCase.mRemoved);
  }
}

TEST_F(TiffImages, DamagedFilesAreReadSafelyAndKeptUnlessReadWhole) {
  TiffSpec lSpec;
  lSpec.mWidth = 3;
  lSpec.mHeight = 2;
  lSpec.mPhotometric = 6;
  lSpec.mSubsampling[0] = 2;
  lSpec.mSubsampling[1] = 1;
  lSpec.mRowBytes = 8;
  lSpec.mRowsPerStrip = 1;
  lSpec.mData = {1, 2, 50, 60, 3, 0, 70, 80, 4, 5, 90, 91, 6, 0, 92, 93};
  const Bytes lWhole = TiffBuilder().Build(lSpec);
  const std::string lPath = PathOf("damaged.tif");
  // Damage may or may not make the reader refuse the file, so both outcomes are allowed, each with
  // its rule: success removes the file and gives a buffer that matches the dimensions, failure
  // leaves every byte as it was.
  auto lCheck = [&](const Bytes& pBytes) {
    WriteBytes(lPath, pBytes);
    KFbxImageData lImage;
    if (ReadTiffImage(lPath.c_str(), lImage, true)) {
      EXPECT_FALSE(fs::exists(lPath));
      EXPECT_EQ(lImage.GetPixelBytes(), size_t(lImage.mWidth) * lImage.mHeight * lImage.mChannels);
    } else {
      EXPECT_EQ(ReadBytes(lPath), pBytes);
    }
  };
  // Tries every shortened length from 0 up to one byte less than the whole file.
  for (size_t lLength = 0; lLength < lWhole.size(); ++lLength) {
    SCOPED_TRACE(lLength);
    lCheck(Bytes(lWhole.begin(), lWhole.begin() + static_cast<long>(lLength)));
  }
  // The fixed seed repeats the same damage on each run with the same standard library, so a
  // failing round can be found again by its number.
  std::mt19937 lRandom(7u);
  std::uniform_int_distribution<size_t> lWhere(0, lWhole.size() - 1);
  std::uniform_int_distribution<int> lValue(0, 255);
  for (int lRound = 0; lRound < 300; ++lRound) {
    SCOPED_TRACE(lRound);
    Bytes lChanged = lWhole;
    // Changes one to three bytes, by round number. A draw may hit the same place twice or the
    // value already there, which lCheck allows for.
    for (int c = 0; c <= lRound % 3; ++c) lChanged[lWhere(lRandom)] = static_cast<uint8_t>(lValue(lRandom));
    lCheck(lChanged);
  }
}

class ImageConverterObject : public ::testing::Test {
 protected:
  void SetUp() override {
    mManager = CreateKZevUdeManager();
    // A fatal failure here skips the test's body but not TearDown, which is why TearDown checks
    // for null.
    ASSERT_NE(mManager, nullptr);
  }
  void TearDown() override {
    if (mManager) mManager->Destroy();
  }
  KZevUdeManager* mManager = nullptr;
};

// Convert reports failure for both calls, whatever the first argument or the extension, and Create
// without a manager gives null.
TEST_F(ImageConverterObject, TheManagerMakesItAndItConvertsNothing) {
  KFbxImageConverter* lConverter = KFbxImageConverter::Create(mManager, "converter");
  ASSERT_NE(lConverter, nullptr);
  EXPECT_EQ(lConverter->GetClassId(), GetFbxBuiltInClassId(eFbxClassImageConverter));
  KFbxImageData lImage;
  EXPECT_FALSE(lConverter->Convert(1, "texture.png", lImage));
  EXPECT_FALSE(lConverter->Convert(0, "texture.tif", lImage));
  EXPECT_EQ(KFbxImageConverter::Create(nullptr, "x"), nullptr);
}

}  // namespace
}  // namespace zevude_2006_11_1
