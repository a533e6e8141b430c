#include "io/files/kfileview.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "core/base/kalloc.h"

namespace zevude_2006_11_1 {
namespace {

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
