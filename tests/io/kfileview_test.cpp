#include "io/files/kfileview.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/base/kalloc.h"
#include "residentbytes.h"

namespace zevude_2006_11_1 {
namespace {

using testing_io::ResidentInside;

// A temporary file holding pContent, opened for reading.
class TempFile {
 public:
  explicit TempFile(const std::string& pContent) {
    mPath = ::testing::TempDir() + "kfileview_" + std::to_string(::getpid()) + "_" +
            std::to_string(sCount++);
    FILE* lOut = std::fopen(mPath.c_str(), "wb");
    if (lOut) {
      std::fwrite(pContent.data(), 1, pContent.size(), lOut);
      std::fclose(lOut);
    }
    mStream = std::fopen(mPath.c_str(), "rb");
  }
  ~TempFile() {
    if (mStream) std::fclose(mStream);
    std::remove(mPath.c_str());
  }
  FILE* Stream() const { return mStream; }

 private:
  static int sCount;
  std::string mPath;
  FILE* mStream = nullptr;
};
int TempFile::sCount = 0;

std::string Pattern(size_t pSize) {
  std::string lText(pSize, '\0');
  for (size_t i = 0; i < pSize; ++i) lText[i] = static_cast<char>('a' + (i * 7 + i / 4096) % 26);
  return lText;
}

TEST(FileView, MapsAFileWhosePagesComeBackWhenTouchedAgain) {
  const std::string lContent = Pattern((3 << 20) + 123);
  TempFile lFile(lContent);
  ASSERT_NE(lFile.Stream(), nullptr);
  std::fseek(lFile.Stream(), 17, SEEK_SET);
  KFileView lView;
  ASSERT_TRUE(lView.Map(lFile.Stream()));
  EXPECT_TRUE(lView.IsMapped());
  EXPECT_EQ(std::ftell(lFile.Stream()), 17);
  ASSERT_EQ(lView.GetSize(), lContent.size());
  EXPECT_EQ(lView.GetText(), lContent);
  // Pages handed back are read again from the file; ranges past the end or
  // empty ones do nothing.
  lView.Discard(100, lContent.size() - 5000);
  lView.Discard(0, lContent.size() + 100000);
  lView.Discard(5000, 10);
  EXPECT_EQ(lView.GetText(), lContent);
  lView.Close();
  EXPECT_FALSE(lView.IsMapped());
  EXPECT_EQ(lView.GetSize(), 0u);
  EXPECT_EQ(lView.GetData(), nullptr);
}

#if defined(__linux__)
// A fault in a bounded view brings in little of the file, however much of
// it the system's cache holds together (a file written at once may be
// cached in runs of up to 2 MB, all of which a fault may otherwise map).
TEST(FileView, ABoundedViewBringsInLittleOfTheFileAtAFault) {
  const std::string lContent = Pattern(4 << 20);
  TempFile lFile(lContent);
  ASSERT_NE(lFile.Stream(), nullptr);
  KFileView lView;
  ASSERT_TRUE(lView.Map(lFile.Stream()));
  constexpr size_t kPiece = 128 << 10;
  lView.BoundFaults(kPiece);
  lView.Discard(0, lView.GetSize());
  ASSERT_EQ(ResidentInside(lView.GetData(), lView.GetSize()), 0);
  for (size_t lAt : {size_t(1) << 20, (size_t(5) << 19) + 4321}) {
    EXPECT_EQ(lView.GetData()[lAt], static_cast<unsigned char>(lContent[lAt]));
    lView.Discard(0, lView.GetSize());
  }
  EXPECT_EQ(lView.GetData()[3 << 20], static_cast<unsigned char>(lContent[3 << 20]));
  const long lResident = ResidentInside(lView.GetData(), lView.GetSize());
  EXPECT_GT(lResident, 0);
  EXPECT_LE(lResident, static_cast<long>(kPiece));
  EXPECT_EQ(lView.GetText(), lContent);
  // A copy takes no advice.
  TempFile lSmall("xyz");
  ASSERT_TRUE(lView.Load(lSmall.Stream()));
  lView.BoundFaults(kPiece);
  EXPECT_EQ(lView.GetText(), "xyz");
}
// A view mapped without its pages has none resident until they are touched,
// and bytes read apart from it (ReadAt) bring none in; ReadAt and SizeOf
// fail or give 0 for what is not a regular file or lies past its end.
TEST(FileView, ReadsApartFromAViewThatMapsItsPagesAsTouched) {
  const std::string lContent = Pattern((1 << 20) + 77);
  TempFile lFile(lContent);
  ASSERT_NE(lFile.Stream(), nullptr);
  EXPECT_EQ(KFileView::SizeOf(lFile.Stream()), lContent.size());
  KFileView lView;
  ASSERT_TRUE(lView.Map(lFile.Stream(), 1, false));
  std::string lApart(lContent.size(), '\0');
  ASSERT_TRUE(KFileView::ReadAt(lFile.Stream(), 0, &lApart[0], lApart.size()));
  EXPECT_EQ(lApart, lContent);
  char lTail[10];
  ASSERT_TRUE(KFileView::ReadAt(lFile.Stream(), lContent.size() - 10, lTail, 10));
  EXPECT_EQ(std::string(lTail, 10), lContent.substr(lContent.size() - 10));
  EXPECT_FALSE(KFileView::ReadAt(lFile.Stream(), lContent.size() - 5, lTail, 10));
  EXPECT_FALSE(KFileView::ReadAt(nullptr, 0, lTail, 1));
  EXPECT_EQ(ResidentInside(lView.GetData(), lView.GetSize()), 0);
  EXPECT_EQ(lView.GetText(), lContent);
  EXPECT_GT(ResidentInside(lView.GetData(), lView.GetSize()), 0);
  FILE* lPipe = ::popen("printf abc", "r");
  ASSERT_NE(lPipe, nullptr);
  EXPECT_EQ(KFileView::SizeOf(lPipe), 0u);
  EXPECT_EQ(KFileView::SizeOf(nullptr), 0u);
  ::pclose(lPipe);
}
#endif

TEST(FileView, LoadReadsWhatCannotBeMapped) {
  // An empty file maps nothing and loads as empty.
  TempFile lEmpty("");
  KFileView lView;
  EXPECT_FALSE(lView.Map(lEmpty.Stream()));
  EXPECT_TRUE(lView.Load(lEmpty.Stream()));
  EXPECT_EQ(lView.GetSize(), 0u);
  EXPECT_FALSE(lView.Map(nullptr));
  EXPECT_FALSE(lView.Load(nullptr));
  // A pipe is read from its start to its end.
  FILE* lPipe = ::popen("printf 'abc\\ndef'", "r");
  ASSERT_NE(lPipe, nullptr);
  EXPECT_FALSE(lView.Map(lPipe));
  EXPECT_TRUE(lView.Load(lPipe));
  EXPECT_FALSE(lView.IsMapped());
  EXPECT_EQ(lView.GetText(), "abc\ndef");
  // A copy keeps its bytes when told they are no longer needed.
  lView.Discard(0, lView.GetSize());
  EXPECT_EQ(lView.GetText(), "abc\ndef");
  ::pclose(lPipe);
  // A small file maps when asked, loads as a copy; a large one loads mapped.
  TempFile lSmall("xyz");
  EXPECT_FALSE(lView.Map(lSmall.Stream(), 4));
  EXPECT_TRUE(lView.Map(lSmall.Stream(), 3));
  EXPECT_EQ(lView.GetText(), "xyz");
  EXPECT_TRUE(lView.Load(lSmall.Stream()));
  EXPECT_FALSE(lView.IsMapped());
  EXPECT_EQ(lView.GetText(), "xyz");
  const std::string lContent = Pattern(KFileView::kSmallFile);
  TempFile lLarge(lContent);
  EXPECT_TRUE(lView.Load(lLarge.Stream()));
  EXPECT_TRUE(lView.IsMapped());
  EXPECT_EQ(lView.GetText(), lContent);
}

TEST(FileView, AdoptsABlockAndFreesIt) {
  unsigned char* lBlock = static_cast<unsigned char*>(KMalloc(4));
  ASSERT_NE(lBlock, nullptr);
  std::memcpy(lBlock, "wxyz", 4);
  KFileView lView;
  lView.Adopt(lBlock, 4);
  EXPECT_FALSE(lView.IsMapped());
  EXPECT_EQ(lView.GetText(), "wxyz");
  // A second block replaces (and frees) the first; the view frees the last.
  unsigned char* lOther = static_cast<unsigned char*>(KMalloc(2));
  ASSERT_NE(lOther, nullptr);
  std::memcpy(lOther, "ab", 2);
  lView.Adopt(lOther, 2);
  EXPECT_EQ(lView.GetText(), "ab");
}

}  // namespace
}  // namespace zevude_2006_11_1
