// Project files: create, open, sections, header extension, cipher layer.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "core/base/kalloc.h"
#include "core/files/kencryptedfile.h"
#include "fbx/fields/kfbxfieldfile.h"
#include "io/files/kfbxfileheaderinfo.h"
#include "fbxtesthelpers.h"
#include "projecttesthelpers.h"

namespace zevude_2006_11_1 {
namespace testing_fbx {
namespace {

namespace fs = std::filesystem;

// Writes project files through the field file, opens them again and checks the fields, header
// info, section lists, versions and errors that come back. CreateSample supplies most inputs: a
// main section and, in the binary kinds, two appended ones. Several tests then patch its bytes, at
// offsets found by searching for a field name or counted from the end, and open the patched copy.
// Writing follows a fixed order: create, password if wanted, fields, close the section, append and
// close further sections, close the file. KindName labels the kinds in test names and traces.
const char* KindName(Kind pKind) {
  switch (pKind) {
    case Kind::eAscii: return "Ascii";
    case Kind::eBinary: return "Binary";
    default: return "Enciphered";
  }
}

// Writes a file of pKind at pPath: a "Section" field naming the section, a
// block and (binary) two appended sections.
bool CreateSample(const std::string& pPath, Kind pKind, KFbxFileHeaderInfo* pInfo = nullptr,
                  const char* pPassword = nullptr) {
  KFbxFieldFile lFile;
  const bool lBinary = pKind != Kind::eAscii;
  // pInfo may be null. When it is given, creating also writes to it: the version in it is replaced
  // by the one really written.
  if (!lFile.ProjectCreate(pPath.c_str(), lBinary, pKind == Kind::eEnciphered, pInfo)) {
    return false;
  }
  if (pPassword) lFile.WritePassword(pPassword);
  lFile.FieldWriteStringField("Section", "main");
  lFile.FieldWriteBegin("Objects");
  lFile.FieldWriteBlockBegin();
  lFile.FieldWriteBegin("Model");
  lFile.FieldWriteString("Model::Cube");
  lFile.FieldWriteInt(42);
  lFile.FieldWriteDouble(2.5);
  lFile.FieldWriteEnd();
  lFile.FieldWriteBlockEnd();
  lFile.FieldWriteEnd();
  lFile.ProjectCloseSection();
  if (lBinary) {
    // Each appended section must be closed before the next is appended. The names differ so that a
    // reader can tell which section it was given.
    for (const char* lName : {"first", "second"}) {
      if (!lFile.ProjectAppendSection(false)) return false;
      lFile.FieldWriteStringField("Section", lName);
      lFile.ProjectCloseSection();
    }
  }
  // A negative ID means no error was recorded, so one check here covers all the field writes
  // above, whose results are not looked at one by one.
  const bool lClean = lFile.GetLastErrorID() < 0;
  lFile.ProjectClose();
  return lClean;
}

std::string ReadSectionName(KFbxFieldFile& pFile) {
  // The fallback "?" is no section's name, so a missing field fails the comparison instead of
  // passing unnoticed.
  return pFile.FieldReadString("Section", "?");
}

class ProjectRoundTrip : public ProjectFolderTest, public ::testing::WithParamInterface<Kind> {};

TEST_P(ProjectRoundTrip, SectionsFieldsAndHeaderComeBackAndTheFileIsLeftAlone) {
  const Kind lKind = GetParam();
  const std::string lPath = PathOf("scene.fbx");
  KFbxFileHeaderInfo lWritten;
  lWritten.mDefaultRenderResolutionPresent = true;
  lWritten.mCameraName = "Producer Perspective";
  lWritten.mResolutionMode = "Fixed Ratio";
  lWritten.mResolutionW = 640;
  lWritten.mResolutionH = 480;
  lWritten.mFileVersion = 1234;  // not a version that is written: 6100 instead
  ASSERT_TRUE(CreateSample(lPath, lKind, &lWritten));
  EXPECT_EQ(lWritten.mFileVersion, 6100);

  // Taken once the file is written and before the first open, so that any write by the reading
  // side shows in the bytes or in the modification time.
  const FileSnapshot lBefore(lPath);
  KFbxFieldFile lFile;
  KFbxFileHeaderInfo lRead;
  // With false as the third argument no section is opened yet, which is why the main section is
  // opened explicitly below. Tests that pass true read fields straight after opening.
  ASSERT_TRUE(lFile.ProjectOpen(lPath.c_str(), false, false, &lRead)) << lFile.GetLastErrorString();
  EXPECT_EQ(lFile.IsBinary(), lKind != Kind::eAscii);
  EXPECT_EQ(lFile.IsEnciphered(), lKind == Kind::eEnciphered);
  EXPECT_EQ(lFile.GetVersion(), 6100);
  EXPECT_TRUE(lRead.mDefaultRenderResolutionPresent);
  EXPECT_STREQ(lRead.mCameraName.Buffer(), "Producer Perspective");
  EXPECT_STREQ(lRead.mResolutionMode.Buffer(), "Fixed Ratio");
  EXPECT_EQ(lRead.mResolutionW, 640);
  EXPECT_EQ(lRead.mResolutionH, 480);
  EXPECT_TRUE(lRead.mCreationTimeStampPresent);
  // The time stamp is that of the test run, so only a lower bound can be checked.
  EXPECT_GE(lRead.mYear, 2000);
  EXPECT_STREQ(lRead.mCreator.Buffer(), "RED IVO/DOV Ozizavu build 20070228");
  EXPECT_FALSE(lRead.mPLE);

  const int lExtensions = lKind == Kind::eAscii ? 0 : 2;
  ASSERT_EQ(lFile.GetExtensionSectionCount(), lExtensions);
  ASSERT_TRUE(lFile.ProjectOpenMainSection()) << lFile.GetLastErrorString();
  EXPECT_EQ(ReadSectionName(lFile), "main");
  ASSERT_TRUE(lFile.FieldReadBegin("Objects"));
  ASSERT_TRUE(lFile.FieldReadBlockBegin());
  // Values come back in the order they were written: name, integer, double. Every begin is matched
  // by its end, innermost first, so that the counts below are taken at the section's top level
  // again.
  ASSERT_TRUE(lFile.FieldReadBegin("Model"));
  EXPECT_STREQ(lFile.FieldReadString(), "Model::Cube");
  EXPECT_EQ(lFile.FieldReadInt(), 42);
  EXPECT_EQ(lFile.FieldReadDouble(), 2.5);
  lFile.FieldReadEnd();
  lFile.FieldReadBlockEnd();
  lFile.FieldReadEnd();
  // The header extension belongs to the file, not to the main section's
  // content (binary), and every section starts with its creation time.
  EXPECT_EQ(lFile.FieldGetInstanceCount("FBXHeaderExtension"), lKind == Kind::eAscii ? 1 : 0);
  EXPECT_EQ(lFile.FieldGetInstanceCount("CreationTime"), 1);
  EXPECT_FALSE(lFile.ProjectOpenSection(1)) << "a section is open already";
  lFile.ProjectCloseSection();

  const char* const kNames[] = {"first", "second"};
  for (int i = 0; i < lExtensions; ++i) {
    ASSERT_TRUE(lFile.ProjectOpenExtensionSection(i)) << lFile.GetLastErrorString();
    EXPECT_EQ(ReadSectionName(lFile), kNames[i]);
    // Extension sections are numbered from 0, but section 0 of the whole file is the main one, so
    // extension i is section i + 1.
    EXPECT_EQ(lFile.GetVersionNumber(i + 1), 6100);
    lFile.ProjectCloseSection();
  }
  EXPECT_TRUE(lFile.ProjectClose());
  EXPECT_TRUE(lBefore.Unchanged());
}

INSTANTIATE_TEST_SUITE_P(Kinds, ProjectRoundTrip,
                         ::testing::Values(Kind::eAscii, Kind::eBinary, Kind::eEnciphered),
                         [](const ::testing::TestParamInfo<Kind>& pInfo) {
                           return std::string(KindName(pInfo.param));
                         });

using ProjectFile = ProjectFolderTest;

TEST_F(ProjectFile, CreatingAddsTheExtensionUnlessItIsFbxOrTmp) {
  // The path has no extension, so ".fbx" is added to it. The ".tmp" path below is kept as given.
  ASSERT_TRUE(CreateSample(PathOf("x"), Kind::eBinary));
  EXPECT_TRUE(fs::exists(PathOf("x.fbx")));
  EXPECT_FALSE(fs::exists(PathOf("x")));
  ASSERT_TRUE(CreateSample(PathOf("x.tmp"), Kind::eAscii));
  EXPECT_TRUE(fs::exists(PathOf("x.tmp")));
  EXPECT_FALSE(fs::exists(PathOf("x.tmp.fbx")));
  // Opening appends ".fbx" too.
  KFbxFieldFile lFile;
  EXPECT_TRUE(lFile.ProjectOpen(PathOf("x").c_str(), false, true, nullptr));
  EXPECT_STREQ(lFile.GetFullPath().Buffer(), PathOf("x.fbx").c_str());
}

TEST_F(ProjectFile, AProjectDataFolderIsReadInPlaceOfTheFileAndRemovedByCreating) {
  ASSERT_TRUE(CreateSample(PathOf("source.fbx"), Kind::eAscii));
  fs::create_directories(PathOf("doc.fbd"));
  fs::copy_file(PathOf("source.fbx"), PathOf("doc.fbd/Project.txt"));
  // A plain "doc.fbx" beside it is not the one read.
  ASSERT_TRUE(CreateSample(PathOf("doc.fbx"), Kind::eBinary));
  // Creating doc.fbx has just removed the data folder with its Project.txt, so both are put back
  // before the open.
  fs::create_directories(PathOf("doc.fbd"));
  fs::copy_file(PathOf("source.fbx"), PathOf("doc.fbd/Project.txt"),
                fs::copy_options::overwrite_existing);

  KFbxFieldFile lFile;
  ASSERT_TRUE(lFile.ProjectOpen(PathOf("doc.fbx").c_str(), false, true, nullptr));
  EXPECT_STREQ(lFile.GetFullPath().Buffer(), (PathOf("doc.fbd") + "/Project.txt").c_str());
  // doc.fbx is binary and Project.txt is ASCII, so this shows which of the two was read,
  // independently of the path.
  EXPECT_FALSE(lFile.IsBinary());
  EXPECT_EQ(ReadSectionName(lFile), "main");
  lFile.ProjectClose();

  ASSERT_TRUE(CreateSample(PathOf("doc.fbx"), Kind::eBinary));
  EXPECT_FALSE(fs::exists(PathOf("doc.fbd")));
}

TEST_F(ProjectFile, MissingFilesAndFoldersGiveTheirErrors) {
  KFbxFieldFile lFile;
  EXPECT_FALSE(lFile.ProjectOpen(PathOf("absent.fbx").c_str(), false, true, nullptr));
  EXPECT_EQ(lFile.GetLastErrorID(), KFbxFieldFile::eFileNotOpened);
  // The reason alone: the caller names the file.
  EXPECT_STREQ(lFile.GetLastErrorString(), "Unable to open file: No such file or directory");
  // ProjectOpenDirect gives the same error ID for a missing file as ProjectOpen does.
  EXPECT_FALSE(lFile.ProjectOpenDirect(PathOf("absent.fbx").c_str(), false, true, nullptr));
  EXPECT_EQ(lFile.GetLastErrorID(), KFbxFieldFile::eFileNotOpened);

  KFbxFieldFile lCreated;
  // Creating does not make missing folders on the way to the file.
  EXPECT_FALSE(lCreated.ProjectCreate(PathOf("no/such/folder/x.fbx").c_str(), true, false, nullptr));
  EXPECT_EQ(lCreated.GetLastErrorID(), KFbxFieldFile::eFileNotCreated);
  EXPECT_STREQ(lCreated.GetLastErrorString(), "Unable to create file: No such file or directory");

  // Neither binary header nor header line: not a file the toolkit reads,
  // when asked to say so.
  WriteFileBytes(PathOf("junk.fbx"), FileBytes{'h', 'e', 'l', 'l', 'o', '\n'});
  KFbxFieldFile lJunk;
  EXPECT_FALSE(lJunk.ProjectOpen(PathOf("junk.fbx").c_str(), false, true, nullptr));
  EXPECT_EQ(lJunk.GetLastErrorID(), KFbxFieldFile::eFileCorrupted);
  EXPECT_STREQ(lJunk.GetLastErrorString(),
               "Not a file this toolkit reads: it starts with neither a binary FBX header nor an "
               "FBX header line");
  // Opened directly, it is read as an old ASCII file.
  EXPECT_TRUE(lJunk.ProjectOpenDirect(PathOf("junk.fbx").c_str(), false, false, nullptr));
  EXPECT_EQ(lJunk.GetVersion(), 1000);
}

TEST_F(ProjectFile, AnAsciiFileHasOneSectionAtTheStart) {
  ASSERT_TRUE(CreateSample(PathOf("a.fbx"), Kind::eAscii));
  KFbxFieldFile lFile;
  ASSERT_TRUE(lFile.ProjectOpen(PathOf("a.fbx").c_str(), false, false, nullptr));
  EXPECT_EQ(lFile.GetSectionCount(), 1);
  EXPECT_EQ(lFile.GetSectionStart(0), 0);
  EXPECT_EQ(lFile.GetExtensionSectionCount(), 0);
  // An ASCII file carries no identifier, cipher type or password.
  const FileBytes lBytes = ReadFileBytes(PathOf("a.fbx"));
  EXPECT_EQ(FindText(lBytes, "FileId"), std::string::npos);
  EXPECT_EQ(FindText(lBytes, "EncryptionType"), std::string::npos);
  EXPECT_FALSE(lFile.WritePassword("x"));
}

TEST_F(ProjectFile, SectionsComeInFileOrderWithTheirFooterVersions) {
  const std::string lPath = PathOf("s.fbx");
  ASSERT_TRUE(CreateSample(lPath, Kind::eBinary));
  // The last footer's version becomes 0: such a section counts as 4000.
  FileBytes lBytes = ReadFileBytes(lPath);
  // The last 144 bytes are the last section's footer, and its version lies 4 bytes in. In a file
  // of 1000 bytes that is offset 860. The check for 6100 below proves the offset before anything
  // is overwritten.
  const size_t lVersionAt = lBytes.size() - 144 + 4;
  ASSERT_EQ(U32At(lBytes, lVersionAt), 6100u);
  for (int i = 0; i < 4; ++i) lBytes[lVersionAt + static_cast<size_t>(i)] = 0;
  WriteFileBytes(lPath, lBytes);

  KFbxFieldFile lFile;
  ASSERT_TRUE(lFile.ProjectOpen(lPath.c_str(), false, false, nullptr));
  ASSERT_EQ(lFile.GetSectionCount(), 3);
  // Footers are found from the end of the file, so ascending starts show that the list was put
  // into file order.
  EXPECT_LT(lFile.GetSectionStart(0), lFile.GetSectionStart(1));
  EXPECT_LT(lFile.GetSectionStart(1), lFile.GetSectionStart(2));
  EXPECT_EQ(lFile.GetVersionNumber(0), 6100);
  EXPECT_EQ(lFile.GetVersionNumber(1), 6100);
  EXPECT_EQ(lFile.GetVersionNumber(2), 4000);

  // The file has sections 0 to 2, so 5 is out of range and must give an error instead of a
  // neighbouring section.
  EXPECT_FALSE(lFile.ProjectOpenSection(5));
  EXPECT_EQ(lFile.GetLastErrorID(), KFbxFieldFile::eSectionDoesNotExist);
  EXPECT_STREQ(lFile.GetLastErrorString(), "Section does not exist");
}

TEST_F(ProjectFile, AVersionSevenFileIsRefusedAndKeepsItsVersion) {
  const std::string lPath = PathOf("v7.fbx");
  ASSERT_TRUE(CreateSample(lPath, Kind::eBinary));
  FileBytes lBytes = ReadFileBytes(lPath);
  // "FBXVersion" 'I' 6100 becomes 7000.
  const size_t lName = FindText(lBytes, "FBXVersion");
  ASSERT_NE(lName, std::string::npos);
  // The name's 10 characters are followed by one type character and then the value, which
  // therefore starts 11 bytes after the name does.
  const size_t lValue = lName + std::strlen("FBXVersion") + 1;
  ASSERT_EQ(lBytes[lValue - 1], 'I');
  ASSERT_EQ(U32At(lBytes, lValue), 6100u);
  // 7000 is 0x1B58, stored low byte first as 0x58, 0x1B. The old value 6100 also fits in two
  // bytes, so the upper two are zero already and can stay.
  lBytes[lValue] = 7000 & 0xff;
  lBytes[lValue + 1] = 7000 >> 8;
  WriteFileBytes(lPath, lBytes);

  KFbxFieldFile lFile;
  EXPECT_FALSE(lFile.ProjectOpen(lPath.c_str(), false, true, nullptr));
  EXPECT_EQ(lFile.GetLastErrorID(), 1);
  EXPECT_STREQ(lFile.GetLastErrorString(),
               "FBX file version 7.0.0 is not supported in this product");
  // The version survives the refusal, so a caller can still find out what kind of file it was.
  EXPECT_EQ(lFile.GetVersionNumber(0), 7000);
}

TEST_F(ProjectFile, AnUnknownCipherTypeIsRefused) {
  const std::string lPath = PathOf("c.fbx");
  ASSERT_TRUE(CreateSample(lPath, Kind::eBinary));
  FileBytes lBytes = ReadFileBytes(lPath);
  const size_t lName = FindText(lBytes, "EncryptionType");
  ASSERT_NE(lName, std::string::npos);
  // The same layout as for the version: 14 characters of name, one type character, then the value,
  // whose lowest byte is at offset 15 from the name.
  lBytes[lName + std::strlen("EncryptionType") + 1] = 2;
  WriteFileBytes(lPath, lBytes);
  KFbxFieldFile lFile;
  EXPECT_FALSE(lFile.ProjectOpen(lPath.c_str(), false, true, nullptr));
  EXPECT_EQ(lFile.GetLastErrorID(), 1);
  EXPECT_STREQ(lFile.GetLastErrorString(), "Encryption type is not supported");
}

TEST_F(ProjectFile, AnEncipheredFileIsClearTextUpToItsKeyBlock) {
  const std::string lPath = PathOf("e.fbx");
  ASSERT_TRUE(CreateSample(lPath, Kind::eEnciphered));
  const FileBytes lBytes = ReadFileBytes(lPath);
  // Header, header extension, the null record closing the top level, then
  // the 160-byte key block.
  const size_t lExtension = FindText(lBytes, "FBXHeaderExtension");
  // The first record begins right after the 27-byte header, and its name comes 13 bytes into the
  // record.
  ASSERT_EQ(lExtension, 27u + 13u);
  // A record's first four bytes hold the offset at which it ends, and the 13-byte null record
  // follows. If the extension ends at 1000, the null record covers 1000 to 1012, the key block
  // starts at 1013 and the enciphered part at 1173.
  const size_t lKeyBlock = U32At(lBytes, 27) + 13;
  for (size_t i = 0; i < 13; ++i) EXPECT_EQ(lBytes[lKeyBlock - 13 + i], 0) << i;
  const size_t lCipherStart = lKeyBlock + 160;
  ASSERT_LT(lCipherStart, lBytes.size());
  // Nothing after the key block reads in plain ...
  EXPECT_EQ(FindText(lBytes, "CreationTime", lCipherStart), std::string::npos);
  // Searched from the start of the file, since the model's name must not show up in the clear part
  // either.
  EXPECT_EQ(FindText(lBytes, "Model::Cube", 0), std::string::npos);
  // ... but Twofish-128 ECB with the key at bytes 38 to 53 of the block
  // gives it back.
  unsigned char lKey[16];
  std::memcpy(lKey, &lBytes[lKeyBlock + 38], 16);
  // The layer reads from this copy, so it is freed only after the inner scope has closed and
  // destroyed the layer.
  void* lCopy = KMalloc(lBytes.size());
  std::memcpy(lCopy, lBytes.data(), lBytes.size());
  {
    KChainedFile* lBase = new KChainedFile(0, nullptr, 0, true);
    ASSERT_TRUE(lBase->OpenMemory(lCopy, lBytes.size(), false));
    KEncryptedFile lLayer(lKey, static_cast<int>(lCipherStart), lBase, 1, true);
    // Positions are counted from the start of the file, not of the enciphered part, so the same
    // offset is given to the layer and to the seek.
    ASSERT_EQ(lLayer.SetPosition(static_cast<long>(lCipherStart)), 0);
    FileBytes lClearText(lBytes.size() - lCipherStart);
    // Cut to the count that Read returned, so that the searches below see only bytes that were
    // really read.
    lClearText.resize(lLayer.Read(lClearText.data(), lClearText.size()));
    // FileId names the first record of the enciphered part, and its name again comes 13 bytes
    // after the record's start.
    EXPECT_EQ(FindText(lClearText, "FileId"), 13u);
    EXPECT_NE(FindText(lClearText, "CreationTime"), std::string::npos);
    lLayer.Close();
  }
  KFree(lCopy);

  // A changed key block leaves the rest unreadable.
  FileBytes lChanged = lBytes;
  // Offset 40 lies within the key's bytes 38 to 53. XOR with a nonzero value is certain to change
  // the byte, whatever the key is.
  lChanged[lKeyBlock + 40] ^= 0x5a;
  WriteFileBytes(PathOf("changed.fbx"), lChanged);
  KFbxFieldFile lFile;
  EXPECT_FALSE(lFile.ProjectOpen(PathOf("changed.fbx").c_str(), false, true, nullptr));
  // Bytes outside the key proper change nothing.
  lChanged = lBytes;
  // Offset 2 lies ahead of the key. The copy is taken afresh from lBytes, so the key change made
  // above is gone.
  lChanged[lKeyBlock + 2] ^= 0x5a;
  WriteFileBytes(PathOf("outside.fbx"), lChanged);
  EXPECT_TRUE(lFile.ProjectOpen(PathOf("outside.fbx").c_str(), false, true, nullptr));
}

TEST_F(ProjectFile, TheCrcCheckWantsATrailerNoFileHas) {
  ASSERT_TRUE(CreateSample(PathOf("e.fbx"), Kind::eEnciphered));
  KFbxFieldFile lFile;
  // The second argument asks for the CRC check; the same file would open with false there.
  EXPECT_FALSE(lFile.ProjectOpen(PathOf("e.fbx").c_str(), true, true, nullptr));
  EXPECT_EQ(lFile.GetLastErrorID(), KFbxFieldFile::eCrcCheckFailed);
  EXPECT_STREQ(lFile.GetLastErrorString(), "CRC check failed");
  // Files not enciphered are not checked.
  ASSERT_TRUE(CreateSample(PathOf("b.fbx"), Kind::eBinary));
  // The same object is used again, which also shows that a failed open does not prevent a later
  // one.
  EXPECT_TRUE(lFile.ProjectOpen(PathOf("b.fbx").c_str(), true, true, nullptr));
}

TEST_F(ProjectFile, MemoryFilesRoundTrip) {
  for (const Kind lKind : {Kind::eAscii, Kind::eBinary, Kind::eEnciphered}) {
    SCOPED_TRACE(KindName(lKind));
    KFbxFieldFile lFile;
    // The block starts at only 8 bytes, so the writes have to make it grow. The test therefore
    // does not keep the first pointer and frees only the block that ProjectClose hands back.
    ASSERT_TRUE(lFile.ProjectCreateInMemory(KMalloc(8), 8, lKind != Kind::eAscii,
                                            lKind == Kind::eEnciphered, nullptr));
    lFile.FieldWriteStringField("Section", "memory");
    void* lBuffer = nullptr;
    size_t lSize = 0;
    lFile.ProjectClose(&lBuffer, &lSize);
    ASSERT_NE(lBuffer, nullptr);
    // The bytes are copied out here because the block is freed on the next line.
    const FileBytes lBytes(static_cast<uint8_t*>(lBuffer), static_cast<uint8_t*>(lBuffer) + lSize);
    KFree(lBuffer);
    // The buffer is the allocated block: past what was written it holds
    // zeros. The text and the plain binary file are cut at their ends; the
    // enciphered one is read whole (its main section needs no footer).
    FileBytes lTrimmed = lBytes;
    if (lKind == Kind::eAscii) {
      lTrimmed.resize(std::strlen(reinterpret_cast<const char*>(lBytes.data())));
    } else if (lKind == Kind::eBinary) {
      // The signature's eight bytes begin the last 16 bytes of the file, so the cut falls 16 past
      // the match. The end must be exact because the footers of a plain binary file are located
      // from it.
      const size_t lSignature = FindText(lBytes, std::string("\xf8\x5a\x8c\x6a\xde\xf5\xd9\x7e", 8));
      ASSERT_NE(lSignature, std::string::npos);
      lTrimmed.resize(lSignature + 16);
    }
    WriteFileBytes(PathOf("m.fbx"), lTrimmed);
    KFbxFieldFile lRead;
    ASSERT_TRUE(lRead.ProjectOpen(PathOf("m.fbx").c_str(), false, true, nullptr))
        << lRead.GetLastErrorString();
    EXPECT_EQ(ReadSectionName(lRead), "memory");
  }
}

TEST_F(ProjectFile, AnOpenedFileIsNeverWrittenTo) {
  const std::string lPath = PathOf("r.fbx");
  ASSERT_TRUE(CreateSample(lPath, Kind::eBinary));
  const FileBytes lBytes = ReadFileBytes(lPath);
  // Without write permission, an open that asks for write access fails for an ordinary user, so a
  // successful open shows that reading is all it asks for.
  fs::permissions(lPath, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const FileSnapshot lBefore(lPath);
  {
    KFbxFieldFile lFile;
    ASSERT_TRUE(lFile.ProjectOpen(lPath.c_str(), false, true, nullptr))
        << "a read-only file opens";
    EXPECT_EQ(lFile.GetOpenMode(), 0);
    // Opening with true as the third argument left the main section open. It is closed first, so
    // that the appends are refused for the reading mode and not for an open section.
    lFile.ProjectCloseSection();
    EXPECT_FALSE(lFile.ProjectAppendSection(false));
    EXPECT_FALSE(lFile.ProjectAppendSection(true));
    // A field write has no effect on a file opened for reading. The snapshot is compared after the
    // scope ends, so a late flush by the destructor would be caught as well.
    lFile.FieldWriteStringField("Stray", "x");
  }
  EXPECT_TRUE(lBefore.Unchanged());
  fs::permissions(lPath, fs::perms::owner_all);
}

// A transfer that fails keeps the system's error number beside error 11, so
// that a writer tells a full disk from another failure (a stream that
// cannot be written at all, here one open for reading only).
TEST_F(ProjectFile, AFailedTransferKeepsTheSystemsError) {
  WriteFileBytes(PathOf("read-only.fbx"), FileBytes{'x'});
  struct Case {
    const char* mLabel;
    std::string mPath;
    const char* mMode;
    int mError;
  };
  // A write to a stream opened with "rb" fails with EBADF. On Linux, /dev/full accepts an open but
  // fails writes with ENOSPC, which stands in for a full disk without filling one.
  const Case kCases[] = {{"a stream open for reading only", PathOf("read-only.fbx"), "rb", EBADF},
                         {"a full disk", "/dev/full", "w+b", ENOSPC}};
  for (const Case& lCase : kCases) {
    SCOPED_TRACE(lCase.mLabel);
    FILE* lStream = std::fopen(lCase.mPath.c_str(), lCase.mMode);
    if (!lStream) continue;  // no /dev/full here
    KFbxFieldFile lFile;
    // The failure comes at the first write, or at the close that flushes.
    if (lFile.ProjectCreate(lCase.mPath.c_str(), true, false, nullptr, true, lStream)) {
      // A short write may only reach the stream's buffer, so its failure can stay hidden until the
      // close, whose result is therefore checked.
      lFile.FieldWriteStringField("Section", "main");
      EXPECT_FALSE(lFile.ProjectClose());
    }
    // These checks run whether creating or closing failed: both must leave the same error ID, with
    // the system's number and text beside it, and they must still be readable after the close.
    EXPECT_EQ(lFile.GetLastErrorID(), KFbxFieldFile::eNoSpaceLeft);
    EXPECT_EQ(lFile.GetWriteError(), lCase.mError);
    EXPECT_STREQ(lFile.GetLastErrorString(), std::strerror(lCase.mError));
  }
  // The failed attempt must not have cut or changed the file behind the stream.
  EXPECT_EQ(ReadFileBytes(PathOf("read-only.fbx")), FileBytes{'x'});
}

}  // namespace
}  // namespace testing_fbx
}  // namespace zevude_2006_11_1
