/*
 * Checks the toolkit's error list, its list of open files and the primitives that read and write
 * single values, strings and headers, using real files in a temporary folder. Errors, open files
 * and the current file belong to the context, so one call's outcome depends on the calls before
 * it. The primitives take no file argument: a file is opened, made the current one, then read or
 * written through the context, and closed. Opening fails while an error is pending, so tests that
 * provoke a failure clear the list before they open another file. RoundTrip packs this order into
 * one call for the primitive tests, and the fixture closes files and clears errors around each
 * test.
 */
#include "ftk_test_util.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

using namespace ftktest;

namespace {

using FtkErrors = FtkTest;
using FtkFiles = FtkTest;
using FtkPrimitives = FtkTest;

TEST_F(FtkErrors, TextsOfCodes) {
  EXPECT_STREQ(FtkGetErrorText(0), "NO_FTK_ERRORS: No errors are pending");
  // The text of code 2 holds two blanks after each of its first two sentences.
  EXPECT_STREQ(FtkGetErrorText(ERR_INVALID_ARG),
               "ERR_INVALID_ARG: The argument passed to the function is invalid.  Usually caused by "
               "a NULL pointer or an out of range numeric argument.");
  EXPECT_STREQ(FtkGetErrorText(ERR_TOO_MANY_FILES),
               "ERR_TOO_MANY_FILES: The toolkit has reached its maximum open file limit of 252 "
               "files.");
  EXPECT_STREQ(FtkGetErrorText(N_ERRORS),
               "N_ERRORS: More errors were reported then could be recorded.");
  // Codes inside the numeric range but without a text, a negative one and one far too large share
  // a single fallback text, so a caller gets a printable string for these too.
  for (int32_t lCode : {20, 21, 23, -1, 1000}) {
    EXPECT_STREQ(FtkGetErrorText(lCode), "Unknown error code was encountered") << lCode;
  }
}

// Slots 0 to 18 take the first 19 errors in order. The overflow slot then keeps one more as it is,
// and a further error replaces that one with N_ERRORS, so the earliest errors survive and the
// latest are the ones lost.
TEST_F(FtkErrors, ListFillsThenOverflowSlotThenNErrors) {
  // Code 0 means no error: pushing it neither sets the pending flag nor uses up a slot, which is
  // why the 19 codes pushed next end exactly at slot 18.
  FtkPushError(mContext, 0);
  EXPECT_FALSE(FtkIsErrorPending(mContext));
  for (int i = 1; i <= 19; ++i) FtkPushError(mContext, i);
  EXPECT_TRUE(FtkIsErrorPending(mContext));
  // The pointer is fetched once and read again after later pushes, so the test relies on it
  // showing the context's live list and not a snapshot.
  const FtkErrorEntry* lList = FtkGetErrorList(mContext);
  EXPECT_EQ(lList[18].mCode, 19);
  EXPECT_EQ(lList[kFtkOverflowErrorSlot].mCode, 0);
  // The 20th error lands in the overflow slot with its own text...
  FtkPushError(mContext, ERR_READING_FILE);
  EXPECT_EQ(lList[kFtkOverflowErrorSlot].mCode, ERR_READING_FILE);
  EXPECT_STREQ(lList[kFtkOverflowErrorSlot].mText, FtkGetErrorText(ERR_READING_FILE));
  // ...the 21st turns it into N_ERRORS.
  FtkPushError(mContext, ERR_NO_MEM);
  EXPECT_EQ(lList[kFtkOverflowErrorSlot].mCode, N_ERRORS);
  EXPECT_STREQ(lList[kFtkOverflowErrorSlot].mText, FtkGetErrorText(N_ERRORS));
  EXPECT_EQ(lList[0].mCode, 1);
  EXPECT_STREQ(lList[0].mText, FtkGetErrorText(1));
}

// An empty list gives an empty text. Otherwise the recorded texts follow in slot order, a line
// break after each, with the overflow slot's text last.
TEST_F(FtkErrors, ListTextJoinsTheRecordedTextsThenTheOverflowSlot) {
  EXPECT_EQ(FtkErrorListText(mContext), "");
  FtkPushError(mContext, ERR_NO_MEM);
  FtkPushError(mContext, ERR_READING_FILE);
  EXPECT_EQ(FtkErrorListText(mContext),
            std::string(FtkGetErrorText(ERR_NO_MEM)) + "\n" + FtkGetErrorText(ERR_READING_FILE) + "\n");
  // Two errors are already recorded, so these 17 (i = 2 to 18) fill the remaining slots up to 18,
  // and ERR_OPENING_FILE goes to the overflow slot.
  for (int i = 2; i < 19; ++i) FtkPushError(mContext, ERR_INVALID_DATA);
  FtkPushError(mContext, ERR_OPENING_FILE);
  const std::string lText = FtkErrorListText(mContext);
  const std::string lLast = std::string(FtkGetErrorText(ERR_OPENING_FILE)) + "\n";
  ASSERT_GE(lText.size(), lLast.size());
  EXPECT_EQ(lText.substr(lText.size() - lLast.size()), lLast);
  // 19 slots and the overflow slot make 20 texts with one line break each, so the count also shows
  // that none of these texts contains a line break of its own.
  EXPECT_EQ(std::count(lText.begin(), lText.end(), '\n'), 20);
}

TEST_F(FtkErrors, ClearingEmptiesTheListAndTheFlag) {
  FtkPushError(mContext, ERR_INVALID_DATA);
  FtkPushError(mContext, ERR_NO_MEM);
  EXPECT_EQ(ErrorCodes(mContext), (std::vector<int32_t>{ERR_INVALID_DATA, ERR_NO_MEM}));
  FtkClearErrors(mContext);
  EXPECT_FALSE(FtkIsErrorPending(mContext));
  EXPECT_TRUE(ErrorCodes(mContext).empty());
  // A pending error makes every open fail until it is cleared.
  WriteFileBytes(mFolder / "a.3ds", "x");
  FtkPushError(mContext, ERR_READING_FILE);
  EXPECT_EQ(FtkOpenFile(mContext, (mFolder / "a.3ds").c_str(), "rb"), nullptr);
  // Only the last code is compared: the pushed ERR_READING_FILE stays first in the list, and the
  // refused open adds ERR_INIT_FAILED behind it.
  EXPECT_EQ(ErrorCodes(mContext).back(), ERR_INIT_FAILED);
  FtkClearErrors(mContext);
  EXPECT_NE(FtkOpenFile(mContext, (mFolder / "a.3ds").c_str(), "rb"), nullptr);
  EXPECT_FALSE(FtkIsErrorPending(mContext));
}

// The limit is one less than the longest length accepted: with 2, "abc" (3) passes and "abcd" (4)
// does not. A failure returns 0, which a caller can tell from a real length only by looking at the
// error list.
TEST_F(FtkErrors, StringLength) {
  EXPECT_EQ(FtkStringLength(mContext, "abc", 2), 3u);  // up to limit + 1 characters
  EXPECT_FALSE(FtkIsErrorPending(mContext));
  EXPECT_EQ(FtkStringLength(mContext, "abcd", 2), 0u);
  EXPECT_EQ(ErrorCodes(mContext), (std::vector<int32_t>{ERR_STRING_TOO_LONG}));
  FtkClearErrors(mContext);
  EXPECT_EQ(FtkStringLength(mContext, nullptr, 5), 0u);
  EXPECT_EQ(ErrorCodes(mContext), (std::vector<int32_t>{ERR_INVALID_ARG}));
}

// The mode counts by its meaning and not its spelling: "rb" and "r" both ask for reading, so the
// second open returns the record already listed instead of adding one. Both callers then hold the
// same record, and closing it closes it for both.
TEST_F(FtkFiles, SameModeReusesTheListedFile) {
  WriteFileBytes(mFolder / "a.3ds", "abc");
  FtkFile* lFirst = FtkOpenFile(mContext, (mFolder / "a.3ds").c_str(), "rb");
  ASSERT_NE(lFirst, nullptr);
  EXPECT_EQ(lFirst->mMode, FTK_FILE_READ);
  EXPECT_EQ(lFirst->mIndex, 0);
  EXPECT_EQ(FtkOpenFile(mContext, (mFolder / "a.3ds").c_str(), "r"), lFirst);
  EXPECT_EQ(FtkGetFileByIndex(mContext, 1), nullptr);  // no second record listed
  EXPECT_EQ(FtkFindFileByName(mContext, (mFolder / "a.3ds").c_str()), lFirst);
  EXPECT_TRUE(FtkIsValidFileIndex(mContext, 0));
  EXPECT_FALSE(FtkIsValidFileIndex(mContext, kFtkNoFileIndex));
  EXPECT_FALSE(FtkIsErrorPending(mContext));
}

// Opening a file for writing would wipe the content under a reader of the same name. The toolkit
// therefore gives the old content a temporary name, points the reader's record at it and removes
// it when the reader closes.
TEST_F(FtkFiles, WritingAFileBeingReadMovesItAsideUntilClosed) {
  const std::string lName = mFolder / "scene.3ds";
  WriteFileBytes(lName, "0123456789");
  FtkFile* lReader = FtkOpenFile(mContext, lName.c_str(), "rb");
  ASSERT_NE(lReader, nullptr);
  // FtkSeek moves the current file only, so the reader has to be selected first. Offset 4 is where
  // the digit '4' stands, which lets the read further down prove that the position survived.
  FtkSetCurrentFile(mContext, lReader);
  FtkSeek(mContext, 4);
  FtkFile* lWriter = FtkOpenFile(mContext, lName.c_str(), "wb");
  ASSERT_NE(lWriter, nullptr);
  ASSERT_FALSE(FtkIsErrorPending(mContext));
  // The reader goes on from the old content at its position, under a new
  // name in the same folder.
  EXPECT_EQ(lReader->mTemporary, 1);
  EXPECT_EQ(std::filesystem::path(lReader->mPath).parent_path(), std::filesystem::path(mFolder.Path()));
  EXPECT_NE(std::string(lReader->mPath), lName);
  FtkSetCurrentFile(mContext, lReader);
  EXPECT_EQ(FtkTell(mContext), 4u);
  EXPECT_EQ(FtkReadByte(mContext), '4');
  FtkSetCurrentFile(mContext, lWriter);
  FtkWriteString(mContext, "new");
  FtkCloseFile(mContext, lWriter);
  // The explicit length 4 keeps the 0 byte that FtkWriteString puts after the characters; built
  // from the literal alone, the expected string would stop at three.
  EXPECT_EQ(ReadFileBytes(lName), std::string("new\0", 4));
  // The path is copied into a string of its own because it is needed after the close, when the
  // record must no longer be read.
  std::string lTemporary = lReader->mPath;
  EXPECT_EQ(ReadFileBytes(lTemporary), "0123456789");
  FtkCloseFile(mContext, lReader);
  EXPECT_FALSE(std::filesystem::exists(lTemporary));
  std::vector<std::string> lNames;
  for (const auto& lEntry : std::filesystem::directory_iterator(mFolder.Path())) {
    lNames.push_back(lEntry.path().filename().string());
  }
  // One name left means the temporary file is gone and the writer's file remains. With a single
  // entry, the unspecified order of directory_iterator does not matter.
  EXPECT_EQ(lNames, std::vector<std::string>{"scene.3ds"});
  EXPECT_FALSE(FtkIsErrorPending(mContext));
}

// The opposite order of the two opens: a writer's bytes may still sit in a buffer, so opening the
// same name for reading closes the writer first. Its record must not be used after that, which is
// why the test never closes lWriter itself.
TEST_F(FtkFiles, ReadingAFileBeingWrittenClosesTheWriterFirst) {
  const std::string lName = mFolder / "scene.3ds";
  FtkFile* lWriter = FtkOpenFile(mContext, lName.c_str(), "wb");
  ASSERT_NE(lWriter, nullptr);
  FtkSetCurrentFile(mContext, lWriter);
  FtkWriteLong(mContext, 0x11223344);
  FtkFile* lReader = FtkOpenFile(mContext, lName.c_str(), "rb");
  ASSERT_NE(lReader, nullptr);
  EXPECT_EQ(FtkGetCurrentFile(mContext), nullptr);  // closing the current file selects none
  EXPECT_EQ(FtkFindFileByName(mContext, lName.c_str()), lReader);
  FtkSetCurrentFile(mContext, lReader);
  EXPECT_EQ(FtkReadLong(mContext), 0x11223344u);  // the freshly written content
  EXPECT_EQ(lReader->mSize, 4u);
  EXPECT_FALSE(FtkIsErrorPending(mContext));
}

TEST_F(FtkFiles, ModesAndMissingFiles) {
  const std::string lName = mFolder / "a.3ds";
  WriteFileBytes(lName, "abc");
  // The mode holds neither "r" nor "w", so it is refused with ERR_INIT_FAILED although the file
  // exists.
  EXPECT_EQ(FtkOpenFile(mContext, lName.c_str(), "a"), nullptr);
  EXPECT_EQ(ErrorCodes(mContext), (std::vector<int32_t>{ERR_INIT_FAILED}));
  FtkClearErrors(mContext);
  EXPECT_EQ(FtkOpenFile(mContext, nullptr, "rb"), nullptr);
  // The error of the call before is still pending here. Getting ERR_INVALID_ARG again, and not
  // ERR_INIT_FAILED, shows that null arguments are caught before the pending error is looked at.
  EXPECT_EQ(FtkOpenFile(mContext, lName.c_str(), nullptr), nullptr);
  EXPECT_EQ(ErrorCodes(mContext), (std::vector<int32_t>{ERR_INVALID_ARG, ERR_INVALID_ARG}));
  FtkClearErrors(mContext);
  EXPECT_EQ(FtkOpenFile(mContext, (mFolder / "missing.3ds").c_str(), "rb"), nullptr);
  EXPECT_EQ(ErrorCodes(mContext), (std::vector<int32_t>{ERR_OPENING_FILE}));
  FtkClearErrors(mContext);
  // "r" decides before a later "w"; a file being read is never changed.
  FtkFile* lFile = FtkOpenFile(mContext, lName.c_str(), "+rw");
  ASSERT_NE(lFile, nullptr);
  EXPECT_EQ(lFile->mMode, FTK_FILE_READ);
  FtkCloseAllFiles(mContext);
  // Had the "w" in "+rw" won, the open would have emptied the file; the three bytes still there
  // confirm it was only read.
  EXPECT_EQ(ReadFileBytes(lName), "abc");
}

TEST_F(FtkFiles, The253rdFileIsRefused) {
  const std::string lName = mFolder / "a.3ds";
  WriteFileBytes(lName, "abc");
  // Records of failed opens stay listed until they are closed: 252 of them
  // fill the list without holding streams.
  for (int i = 0; i < kFtkMaxFiles; ++i) {
    std::string lMissing = mFolder / ("missing" + std::to_string(i));
    EXPECT_EQ(FtkOpenFile(mContext, lMissing.c_str(), "rb"), nullptr);
    // Without this the next open would be refused for the pending error and not for the missing
    // file, and the list would not fill up.
    FtkClearErrors(mContext);
  }
  // Indexes start at 0, so a record at kFtkMaxFiles - 1 shows that the last slot is taken.
  EXPECT_NE(FtkGetFileByIndex(mContext, kFtkMaxFiles - 1), nullptr);
  EXPECT_EQ(FtkOpenFile(mContext, lName.c_str(), "rb"), nullptr);
  EXPECT_EQ(ErrorCodes(mContext), (std::vector<int32_t>{ERR_TOO_MANY_FILES}));
  FtkClearErrors(mContext);
  // A freed slot below the high-water mark is reused.
  FtkCloseFile(mContext, FtkGetFileByIndex(mContext, 7));
  FtkFile* lFile = FtkOpenFile(mContext, lName.c_str(), "rb");
  ASSERT_NE(lFile, nullptr);
  EXPECT_EQ(lFile->mIndex, 7);
  FtkCloseAllFiles(mContext);
  EXPECT_EQ(FtkGetFileByIndex(mContext, 0), nullptr);
  lFile = FtkOpenFile(mContext, lName.c_str(), "rb");
  ASSERT_NE(lFile, nullptr);
  EXPECT_EQ(lFile->mIndex, 0);  // a new list
}

// The files get indexes 0 (a), 1 (c) and 2 (b) in the order they are opened. Closing must go
// through the whole list even with an error pending, or streams would stay open.
TEST_F(FtkFiles, CloseAllClosesEveryFileEvenAfterAnError) {
  WriteFileBytes(mFolder / "a", "a");
  WriteFileBytes(mFolder / "b", "b");
  ASSERT_NE(FtkOpenFile(mContext, (mFolder / "a").c_str(), "rb"), nullptr);
  FtkFile* lWriter = FtkOpenFile(mContext, (mFolder / "c").c_str(), "wb");
  ASSERT_NE(FtkOpenFile(mContext, (mFolder / "b").c_str(), "rb"), nullptr);
  ASSERT_NE(lWriter, nullptr);
  // Pushed only after the opens, since an error pending earlier would have made them fail.
  FtkPushError(mContext, ERR_WRITING_FILE);
  FtkCloseAllFiles(mContext);
  EXPECT_EQ(FtkGetFileByIndex(mContext, 0), nullptr);
  EXPECT_EQ(FtkGetFileByIndex(mContext, 2), nullptr);
  EXPECT_EQ(FtkFindFileByName(mContext, (mFolder / "b").c_str()), nullptr);
}

// Selecting works by index, and the current file, its index and its stream change together.
// Closing the current file leaves none selected; the toolkit does not fall back to another open
// file.
TEST_F(FtkFiles, SelectingFiles) {
  WriteFileBytes(mFolder / "a", "a");
  WriteFileBytes(mFolder / "b", "b");
  FtkFile* lA = FtkOpenFile(mContext, (mFolder / "a").c_str(), "rb");
  FtkFile* lB = FtkOpenFile(mContext, (mFolder / "b").c_str(), "rb");
  FtkSelectFile(mContext, lA->mIndex);
  EXPECT_EQ(FtkGetCurrentFile(mContext), lA);
  EXPECT_EQ(FtkGetCurrentFileIndex(mContext), lA->mIndex);
  EXPECT_EQ(FtkGetCurrentStream(mContext), lA->mStream);
  FtkSelectFile(mContext, 200);  // names no file: nothing changes
  EXPECT_EQ(FtkGetCurrentFile(mContext), lA);
  FtkSelectFile(mContext, lB->mIndex);
  EXPECT_EQ(FtkReadByte(mContext), 'b');
  FtkCloseFile(mContext, lB);
  EXPECT_EQ(FtkGetCurrentFile(mContext), nullptr);
  // A primitive without a current file fails cleanly.
  EXPECT_EQ(FtkReadShort(mContext), 0);
  EXPECT_EQ(ErrorCodes(mContext), (std::vector<int32_t>{ERR_READING_FILE}));
}

// --- Primitives ---

class FtkPrimitiveFile : public FtkTest {
 protected:
  // Writes through pWrite, then reads back through pRead; gives the bytes.
  template <typename Write, typename Read>
  std::string RoundTrip(Write pWrite, Read pRead) {
    // pWrite and pRead name no file, so each file is made current before its callback runs.
    FtkFile* lFile = FtkOpenFile(mContext, (mFolder / "p.bin").c_str(), "wb");
    FtkSetCurrentFile(mContext, lFile);
    pWrite();
    // The close comes before the bytes are fetched from disk, because buffered output need not
    // have reached the file until then.
    FtkCloseFile(mContext, lFile);
    std::string lBytes = ReadFileBytes(mFolder / "p.bin");
    // This open needs an empty error list, so pWrite must leave no error behind. Errors from pRead
    // stay in the list for the test to examine.
    lFile = FtkOpenFile(mContext, (mFolder / "p.bin").c_str(), "rb");
    FtkSetCurrentFile(mContext, lFile);
    pRead();
    FtkCloseFile(mContext, lFile);
    return lBytes;
  }
};

TEST_F(FtkPrimitiveFile, ValuesAreLittleEndian) {
  uint16_t lShort = 0;
  uint32_t lLong = 0;
  float lFloat = 0;
  uint8_t lByte = 0;
  std::string lBytes = RoundTrip(
      [this] {
        FtkWriteByte(mContext, 0xAB);
        FtkWriteShort(mContext, 0x1234);
        FtkWriteLong(mContext, 0x89ABCDEF);
        FtkWriteFloat(mContext, 1.5f);
      },
      [&] {
        lByte = FtkReadByte(mContext);
        lShort = FtkReadShort(mContext);
        lLong = FtkReadLong(mContext);
        lFloat = FtkReadFloat(mContext);
      });
  EXPECT_EQ(lBytes, Bytes().U8(0xAB).U16(0x1234).U32(0x89ABCDEF).F32(1.5f).str());
  // Byte 0 is the 0xAB, so the short fills bytes 1 and 2: 0x1234 is stored as 34 12, low byte
  // first.
  EXPECT_EQ(lBytes.substr(1, 2), "\x34\x12");
  EXPECT_EQ(lByte, 0xAB);
  EXPECT_EQ(lShort, 0x1234);
  EXPECT_EQ(lLong, 0x89ABCDEFu);
  EXPECT_EQ(lFloat, 1.5f);
  uint32_t lValue = 0x01020304;
  unsigned char lOut[4];
  // The same function serves both directions: it turns a native value into little-endian bytes and
  // those bytes back into the value.
  FtkCopyLong(&lValue, lOut);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(lOut), 4), "\x04\x03\x02\x01");
  uint32_t lBack = 0;
  FtkCopyLong(lOut, &lBack);
  EXPECT_EQ(lBack, lValue);
  EXPECT_FALSE(FtkIsErrorPending(mContext));
}

// A key header is stored with a variable size: 4 bytes of frame and 2 of flags, then a 4-byte
// float for each of the five low flag bits that is set. 0x0005 has two such bits, giving 6 + 2 * 4
// = 14 bytes; 0x001F has all five, giving 26.
TEST_F(FtkPrimitiveFile, KeyHeadersCarryTheValuesOfTheirFlagBits) {
  struct Case {
    uint16_t mFlags;
    size_t mSize;
  };
  for (Case lCase : {Case{0x0000, 6}, Case{0x0005, 14}, Case{0x001F, 26}, Case{0x0008, 10}}) {
    FtkKeyHeader lKey{7, lCase.mFlags, 0.25f, 0.5f, 0.75f, 1.25f, 1.5f};
    FtkKeyHeader lRead{};
    std::string lBytes =
        RoundTrip([&] { FtkWriteKeyHeader(mContext, &lKey); }, [&] { FtkReadKeyHeader(mContext, &lRead); });
    EXPECT_EQ(lBytes.size(), lCase.mSize) << lCase.mFlags;
    EXPECT_EQ(lRead.mFrame, 7u);
    EXPECT_EQ(lRead.mFlags, lCase.mFlags);
    // Bit 0 stands for tension, and the next bits for continuity, bias, ease to and ease from in
    // that order. A value whose bit is clear is not stored and reads back as 0, even though lKey
    // held one.
    EXPECT_EQ(lRead.mTension, (lCase.mFlags & 1) ? 0.25f : 0.0f);
    EXPECT_EQ(lRead.mContinuity, (lCase.mFlags & 2) ? 0.5f : 0.0f);
    EXPECT_EQ(lRead.mBias, (lCase.mFlags & 4) ? 0.75f : 0.0f);
    EXPECT_EQ(lRead.mEaseTo, (lCase.mFlags & 8) ? 1.25f : 0.0f);
    EXPECT_EQ(lRead.mEaseFrom, (lCase.mFlags & 16) ? 1.5f : 0.0f);
  }
  // Flags 0x0005: frame, flags, tension, bias.
  FtkKeyHeader lKey{3, 0x0005, 2.0f, 9.0f, 4.0f, 9.0f, 9.0f};
  FtkKeyHeader lRead{};
  std::string lBytes =
      RoundTrip([&] { FtkWriteKeyHeader(mContext, &lKey); }, [&] { FtkReadKeyHeader(mContext, &lRead); });
  EXPECT_EQ(lBytes, Bytes().U32(3).U16(5).F32(2.0f).F32(4.0f).str());
  EXPECT_FALSE(FtkIsErrorPending(mContext));
}

TEST_F(FtkPrimitiveFile, TrackHeadersFacesPointsAndStrings) {
  FtkTrackHeader lTrack{0x40, 0, 0, 3};
  FtkFace lFace{1, 2, 3, 7};
  FtkPoint lPoint{1, -2, 3.5f};
  FtkTexVert lVert{0.5f, 0.25f};
  FtkTrackHeader lTrackRead{};
  FtkFace lFaceRead{};
  FtkPoint lPointRead{};
  FtkTexVert lVertRead{};
  char lText[8];
  char lFixed[6];
  char* lNew = nullptr;
  std::string lBytes = RoundTrip(
      [&] {
        FtkWriteTrackHeader(mContext, &lTrack);
        FtkWriteFace(mContext, &lFace);
        FtkWritePoint(mContext, &lPoint);
        FtkWriteTexVert(mContext, &lVert);
        FtkWriteString(mContext, "abc");
        FtkWriteFixedString(mContext, "xy", 6);
        FtkWriteString(mContext, "name");
      },
      [&] {
        // Nothing in the file marks where one item ends, so the reads must repeat the order of the
        // writes. One that takes too few or too many bytes would spoil those after it.
        FtkReadTrackHeader(mContext, &lTrackRead);
        FtkReadFace(mContext, &lFaceRead);
        FtkReadPoint(mContext, &lPointRead);
        FtkReadTexVert(mContext, &lVertRead);
        FtkReadString(mContext, lText, sizeof(lText));
        FtkReadFixedString(mContext, lFixed, sizeof(lFixed));
        // This read allocates the string itself and hands it to the caller, who releases it with
        // FtkFree. The 10 limits the length accepted.
        FtkReadNewString(mContext, &lNew, 10);
      });
  // In order: track header 14, face 8, point 12, texture vertex 8, "abc" with its 0 byte 4, the
  // fixed string 6 whatever its text, and "name" with its 0 byte 5.
  EXPECT_EQ(lBytes.size(), 14u + 8 + 12 + 8 + 4 + 6 + 5);
  EXPECT_EQ(lTrackRead.mFlags, 0x40);
  EXPECT_EQ(lTrackRead.mKeyCount, 3u);
  EXPECT_EQ(lFaceRead.mC, 3);
  EXPECT_EQ(lFaceRead.mFlags, 7);
  EXPECT_EQ(lPointRead.mY, -2.0f);
  EXPECT_EQ(lVertRead.mV, 0.25f);
  EXPECT_STREQ(lText, "abc");
  EXPECT_STREQ(lFixed, "xy");
  ASSERT_NE(lNew, nullptr);
  EXPECT_STREQ(lNew, "name");
  FtkFree(lNew);
  EXPECT_FALSE(FtkIsErrorPending(mContext));
}

// The nines are values no default matches, so a field that a failed read leaves untouched would
// show up in the checks below.
TEST_F(FtkPrimitiveFile, ShortReadsGiveDefaultsAndReadingErrors) {
  FtkFace lFace{9, 9, 9, 9};
  FtkTrackHeader lTrack{9, 9, 9, 9};
  char lText[4];
  // The file holds just two bytes, both 0x41: enough for the first corner of a face, and with no 0
  // byte that could end a string.
  RoundTrip([this] { FtkWriteShort(mContext, 0x4141); },
            [&] {
              FtkReadFace(mContext, &lFace);
              // Several fields of the face are missing, yet a single error is recorded for the
              // whole record.
              EXPECT_EQ(ErrorCodes(mContext), (std::vector<int32_t>{ERR_READING_FILE}));
              FtkClearErrors(mContext);
              FtkReadTrackHeader(mContext, &lTrack);
              FtkClearErrors(mContext);
              // The reads before this one ran to the end of the file. Going back to 0 lets the
              // string read find two characters and fail for the missing terminator, not for
              // missing data.
              FtkSeek(mContext, 0);
              FtkReadString(mContext, lText, 2);
            });
  EXPECT_EQ(lFace.mA, 0x4141);  // read before the end
  EXPECT_EQ(lFace.mB, 1);  // defaults past it
  EXPECT_EQ(lFace.mC, 2);
  EXPECT_EQ(lTrack.mKeyCount, 1u);
  // No terminator within the field.
  EXPECT_EQ(ErrorCodes(mContext), (std::vector<int32_t>{ERR_READING_FILE}));
  // A string longer than its field.
  FtkClearErrors(mContext);
  // A made-up non-null pointer, never followed, so the null expected below must have been set by
  // the failing read. A caller thus has nothing to free after a failure.
  char* lNew = reinterpret_cast<char*>(1);
  RoundTrip([this] { FtkWriteString(mContext, "toolong"); }, [&] { FtkReadNewString(mContext, &lNew, 3); });
  EXPECT_EQ(lNew, nullptr);
  EXPECT_EQ(ErrorCodes(mContext), (std::vector<int32_t>{ERR_READING_FILE}));
}

// A read file's seeks land where asked, whichever way they go: a few bytes
// on (within and across the library's buffer), in place, far on, back, past
// the end, and back again from there.
TEST_F(FtkPrimitiveFile, SeeksLandWhereAsked) {
  // The file is 4 * 5000 = 20000 bytes long and its last value starts at 19996, the last target of
  // the first loop.
  constexpr uint32_t kValues = 5000;  // value i at byte 4 * i
  std::vector<std::pair<uint32_t, uint32_t>> lLanded;  // told, then read there
  RoundTrip(
      [this] {
        for (uint32_t i = 0; i < kValues; ++i) FtkWriteLong(mContext, i);
      },
      [&] {
        // Each read moves on by 4 bytes, which decides the kind of the next seek. After reading at
        // 0 the target 4 is where the file already stands; the second 12 steps back from 16; 8196
        // is a short step on from 8192, and 40 a long way back from 8004.
        for (uint32_t lTarget : {0u, 4u, 12u, 12u, 400u, 4092u, 8000u, 40u, 8188u, 8196u, 12288u, 16380u,
                                 19996u}) {
          FtkSeek(mContext, lTarget);
          lLanded.emplace_back(FtkTell(mContext), lTarget);
          // Value i lies at byte 4 * i, so the value read times 4 is the offset it came from. This
          // catches a seek that reports the right position but reads elsewhere.
          lLanded.emplace_back(FtkReadLong(mContext) * 4, lTarget);
        }
        EXPECT_FALSE(FtkIsErrorPending(mContext));
        // Past the end: the seek itself succeeds, a read there fails.
        FtkSeek(mContext, 4 * kValues + 8);
        EXPECT_EQ(FtkTell(mContext), 4 * kValues + 8);
        EXPECT_FALSE(FtkIsErrorPending(mContext));
        // The value is dropped because only the error matters: byte 20008 lies 8 bytes past the
        // end.
        FtkReadLong(mContext);
        EXPECT_TRUE(FtkIsErrorPending(mContext));
        FtkClearErrors(mContext);
        // Back from the end, and a few bytes on after a read reached it.
        for (uint32_t lTarget : {100u, 4 * kValues - 8, 4 * kValues - 4}) {
          // The failed read must not keep later seeks from working. Offset 19992 is the last value
          // but one, and reading it leaves the file at 19996, the next target.
          FtkSeek(mContext, lTarget);
          lLanded.emplace_back(FtkReadLong(mContext) * 4, lTarget);
        }
        EXPECT_FALSE(FtkIsErrorPending(mContext));
      });
  for (const auto& lPair : lLanded) EXPECT_EQ(lPair.first, lPair.second);
}

// A chunk's length is known only once its body is written, so it is filled in afterwards. For a
// chunk from 100 to 128 the length 28 goes to byte 102, behind the 2-byte id, and the position
// returns to 128 so that writing can go on.
TEST_F(FtkPrimitiveFile, PatchChunkLength) {
  uint32_t lPatched = 0;
  uint32_t lPosition = 0;
  std::string lBytes = RoundTrip(
      [&] {
        for (int i = 0; i < 128; ++i) FtkWriteByte(mContext, 0);
        FtkPatchChunkLength(mContext, 100, 128);
        lPosition = FtkTell(mContext);
      },
      [&] {
        FtkSeek(mContext, 102);
        lPatched = FtkReadLong(mContext);
      });
  EXPECT_EQ(lPosition, 128u);
  EXPECT_EQ(lPatched, 28u);
  // Still 128 bytes: the patch overwrites the four bytes in place and adds none.
  EXPECT_EQ(lBytes.size(), 128u);
  EXPECT_FALSE(FtkIsErrorPending(mContext));
}

// A header is 6 bytes, a 2-byte id and a 4-byte length. Reading puts the id into an existing chunk
// and the length into a separate variable; 42 comes back as stored although no body follows it.
TEST_F(FtkPrimitiveFile, ChunkHeaders) {
  FtkChunk* lChunk = nullptr;
  FtkNewChunk(mContext, &lChunk);
  uint32_t lLength = 0;
  std::string lBytes = RoundTrip([this] { FtkWriteChunkHeader(mContext, 0xB00A, 42); },
                                 [&] { FtkReadChunkHeader(mContext, lChunk, &lLength); });
  EXPECT_EQ(lBytes, Bytes().U16(0xB00A).U32(42).str());
  EXPECT_EQ(lChunk->mId, 0xB00Au);
  EXPECT_EQ(lLength, 42u);
  // Takes the address of the pointer so that it can set it to null, leaving no pointer to the
  // freed chunk.
  FtkFreeChunkTree(&lChunk);
  EXPECT_EQ(lChunk, nullptr);
}

TEST_F(FtkFiles, AllocationWrappersAndStrDup) {
  char* lCopy = FtkStrDup("abc");
  ASSERT_NE(lCopy, nullptr);
  EXPECT_STREQ(lCopy, "abc");
  FtkFree(lCopy);
  FtkFree(nullptr);
  unsigned char* lZeros = static_cast<unsigned char*>(FtkCalloc(__FILE__, __LINE__, 4, 4));
  ASSERT_NE(lZeros, nullptr);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(lZeros[i], 0);
  // The block may move when it grows from 16 to 64 bytes, so the old pointer is replaced by the
  // result.
  lZeros = static_cast<unsigned char*>(FtkRealloc(__FILE__, __LINE__, lZeros, 64));
  FtkFree(lZeros);
  // A null text gives a null copy rather than an empty string.
  EXPECT_EQ(FtkStrDup(nullptr), nullptr);
}

}  // namespace
