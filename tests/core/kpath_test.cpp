#include "core/files/kpath.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "temp_folder.h"

using namespace zevude_2006_11_1;

namespace {
std::string S(const KString& pText) { return pText.Buffer(); }

bool IsFolder(const std::string& pPath) {
  struct stat lStat;
  return stat(pPath.c_str(), &lStat) == 0 && S_ISDIR(lStat.st_mode);
}

std::string Cwd() { return GetCurrentDirectoryPath().Buffer(); }
}  // namespace

TEST(KPath, NamesAndExtensions) {
  // The only dot of a folder name is not an extension.
  EXPECT_EQ(S(ChangeFileExtension("/a/b.c/file", ".fbm")), "/a/b.c/file.fbm");
  EXPECT_EQ(S(ChangeFileExtension("a\\b.c\\file", ".fbm")), "a\\b.c\\file.fbm");
  EXPECT_EQ(S(ChangeFileExtension("scene.v2.fbx", ".fbm")), "scene.v2.fbm");
  EXPECT_EQ(S(ChangeFileExtension("scene.fbx", nullptr)), "scene");

  // Whichever separator comes last wins.
  EXPECT_EQ(S(ExtractFileName("a\\b/c\\d.txt", true)), "d.txt");
  EXPECT_EQ(S(ExtractFileName("a\\b/c\\d.txt", false)), "d");
  EXPECT_EQ(S(ExtractFileName("a/b\\c.tar.gz", false)), "c.tar");
  EXPECT_EQ(S(ExtractFileName("plain", true)), "plain");
  EXPECT_EQ(S(ExtractFileName(nullptr, true)), "");

  EXPECT_EQ(S(ExtractFileExtension("a/b.TXT")), "TXT");
  EXPECT_EQ(S(ExtractFileExtension("a.b/c")), "");
  EXPECT_EQ(S(ExtractFileExtension("a.b\\c")), "");
  EXPECT_EQ(S(ExtractFileExtension("noext")), "");

  EXPECT_TRUE(HasExtension("model.FBX", "fbx"));
  EXPECT_FALSE(HasExtension("model.fbx.bak", "fbx"));
  EXPECT_TRUE(IsFbxFile("/x/y/city.Fbx"));
  EXPECT_FALSE(IsFbxFile("/x/y.fbx/city"));
}

TEST(KPath, DirectoriesAndRoots) {
  // RemoveLastPathComponent prefers "/" even when a "\\" comes after it.
  EXPECT_EQ(S(RemoveLastPathComponent("a\\b/c\\d.txt")), "a\\b");
  EXPECT_EQ(S(ExtractDirectory("a\\b/c\\d.txt")), "a\\b");
  EXPECT_EQ(S(ExtractDirectory("a\\b\\d.txt")), "a\\b");
  // A bare file name.
  EXPECT_EQ(S(ExtractDirectory("file.txt")), "");
  EXPECT_EQ(S(RemoveLastPathComponent("file.txt")), "file.txt");

  // "/" is the only root: what a drive or a network share was elsewhere.
  EXPECT_EQ(S(GetPathRoot("/home/a")), "/");
  EXPECT_EQ(S(GetPathRoot("\\\\server\\share\\x")), "/");
  EXPECT_EQ(S(GetPathRoot("relative/a")), "");
  EXPECT_EQ(S(GetPathRoot(nullptr)), "");

  EXPECT_TRUE(IsRelativePath("a/b"));
  EXPECT_TRUE(IsRelativePath(""));
  EXPECT_TRUE(IsRelativePath("c:/not/a/drive"));
  EXPECT_FALSE(IsRelativePath("/a"));
  EXPECT_FALSE(IsRelativePath("\\\\server\\share"));
  EXPECT_FALSE(IsRelativePath(nullptr));
}

TEST(KPath, CleanPath) {
  struct Case {
    const char* mPath;
    const char* mClean;
  };
  const Case kCases[] = {
      {"/a/../b", "/b"},              // a drive path with a, "..", b
      {"a/./b/../c", "a/c"},          // relative a, ".", b, "..", c
      {"/../a", ""},                  // climbs above the root
      {"\\\\server\\share\\x", "/server/share/x"},
      {"/", "/"},
      {"/a/..", "/"},
      {"a//b/", "a/b"},
      {"a\\b/c", "a/b/c"},
      {"../a/../../b", "../../b"},
      {"./x", "x"},
  };
  for (const Case& c : kCases) {
    const KString lClean = CleanPath(c.mPath);
    EXPECT_EQ(S(lClean), c.mClean) << c.mPath;
    EXPECT_TRUE(lClean.IsOK()) << c.mPath;
  }
  // A relative path with nothing left is empty and invalid.
  for (const char* lPath : {"a/..", ".", ""}) {
    const KString lClean = CleanPath(lPath);
    EXPECT_TRUE(lClean.IsEmpty()) << lPath;
    EXPECT_FALSE(lClean.IsOK()) << lPath;
  }

  std::wstring lWide;
  CleanWidePath(lWide, L"\\\\srv\\a\\.\\b\\..\\c");
  EXPECT_EQ(lWide, L"/srv/a/c");
  CleanWidePath(lWide, L"/../x");
  EXPECT_EQ(lWide, L"");
  CleanWidePath(lWide, L"d\u00e9j\u00e0/*.*");
  EXPECT_EQ(lWide, L"d\u00e9j\u00e0/*.*");
}

TEST(KPath, JoinAndFullPaths) {
  EXPECT_EQ(S(JoinPath("/base/dir", "../x.png")), "/base/x.png");
  EXPECT_EQ(S(JoinPath("/base/dir/", "x.png")), "/base/dir/x.png");
  EXPECT_EQ(S(JoinPath("rel\\dir", "sub\\x.png")), "rel/dir/sub/x.png");
  EXPECT_EQ(S(JoinPath("/base", "/abs/./y")), "/abs/y");
  EXPECT_EQ(S(JoinPath("/base", "\\abs\\y")), "/abs/y");
  // An empty folder leaves a relative name relative.
  EXPECT_EQ(S(JoinPath("", "a.png")), "a.png");

  const std::string lCwd = Cwd();
  ASSERT_FALSE(lCwd.empty());
  EXPECT_EQ(lCwd[0], '/');
  EXPECT_EQ(S(MakeFullPath("/a/./b/../c")), "/a/c");
  EXPECT_EQ(S(MakeFullPath("x/../y.txt")), S(CleanPath((lCwd + "/y.txt").c_str())));
  EXPECT_EQ(S(ConvertToRelativeOrFull("y.txt")), S(MakeFullPath("y.txt")));
}

TEST(KPath, RelativePaths) {
  // A reference in A/B and a target in A/C.
  EXPECT_EQ(S(GetRelativePath("/A/B/ref.fbx", "/A/C/t.png")), "../C/t.png");
  EXPECT_EQ(S(GetRelativePath("/A/B/ref.fbx", "/A/B/t.png")), "t.png");
  EXPECT_EQ(S(GetRelativePath("/A/B/ref.fbx", "/A/B/sub/t.png")), "sub/t.png");
  EXPECT_EQ(S(GetRelativePath("/A/B/C/ref.fbx", "/X/t.png")), "../../../X/t.png");
  EXPECT_EQ(S(GetRelativePath("/ref.fbx", "/A/t.png")), "A/t.png");
  // Names are compared exactly, as the file system does.
  EXPECT_EQ(S(GetRelativePath("/A/b/ref.fbx", "/A/B/t.png")), "../B/t.png");
  // A reference folder given with its final separator.
  EXPECT_EQ(S(GetRelativePath("/A/B/", "/A/C/t.png")), "../C/t.png");

  EXPECT_EQ(S(MakeRelativeFilePath("/A/B/ref.fbx", "/A/C/t.png")), "../C/t.png");
  EXPECT_EQ(S(MakeRelativeFilePath("/A/B/ref.fbx", "/A/B/./t.png")), "t.png");
  EXPECT_EQ(S(MakeRelativeFilePath("/A/B/ref.fbx", "\\A\\C\\D\\t.png")), "../C/D/t.png");
  EXPECT_EQ(S(ResolveFilePath("/A/B/", "/A/C/t.png")), "../C/t.png");
  // A bare file name lies in the current folder, which is taken as a path
  // (without final separator): the way goes up and back into it.
  const std::string lCwd = Cwd();
  const std::string lCwdName = S(ExtractFileName(lCwd.c_str(), true));
  EXPECT_EQ(S(MakeRelativeFilePath((lCwd + "/ref.fbx").c_str(), "t.png")),
            "../" + lCwdName + "/t.png");
  EXPECT_EQ(S(MakeRelativeFilePath((lCwd + "/sub/ref.fbx").c_str(), "t.png")),
            "../../" + lCwdName + "/t.png");
}

TEST(KPath, SplitFolders) {
  KString lFolder = GetDirectoryWithoutRoot("/a/bb/file.txt");
  EXPECT_EQ(S(lFolder), "/a/bb/");
  KTypedArray<char*> lNames;
  ASSERT_EQ(SplitPathAtSeparators(lFolder, lNames), 2);
  EXPECT_STREQ(lNames.GetAt(0), "a");
  EXPECT_STREQ(lNames.GetAt(1), "bb");

  KString lRoot = GetDirectoryWithoutRoot("/file.txt");
  EXPECT_EQ(S(lRoot), "/");
  EXPECT_EQ(SplitPathAtSeparators(lRoot, lNames), 0);

  EXPECT_EQ(S(GetDirectoryWithoutRoot("file.txt")), Cwd());
}

TEST(KPath, CreateDirectoryRecursive) {
  TempFolder lTemp;
  ASSERT_FALSE(lTemp.Path().empty());
  // The last part of a path without a final separator is a file name.
  EXPECT_TRUE(CreateDirectoryRecursive((lTemp / "x/y\\file").c_str()));
  EXPECT_TRUE(IsFolder(lTemp / "x/y"));
  EXPECT_FALSE(IsFolder(lTemp / "x/y/file"));
  EXPECT_TRUE(CreateDirectoryRecursive((lTemp / "x/y/z/").c_str()));
  EXPECT_TRUE(IsFolder(lTemp / "x/y/z"));
  // Already there.
  EXPECT_TRUE(CreateDirectoryRecursive((lTemp / "x/y/other").c_str()));
  // A file standing where a folder should be.
  WriteFileBytes(lTemp / "blocker", "x");
  EXPECT_FALSE(CreateDirectoryRecursive((lTemp / "blocker/sub/file").c_str()));
  EXPECT_FALSE(CreateDirectoryRecursive(nullptr));
  EXPECT_FALSE(CreateDirectoryRecursive(""));
}

TEST(KPath, FileExists) {
  TempFolder lTemp;
  WriteFileBytes(lTemp / "f.bin", "abc");
  const std::string lNonAscii = lTemp / "caf\xc3\xa9 \xe2\x82\xac.txt";
  WriteFileBytes(lNonAscii, "x");
  EXPECT_TRUE(FileExists((lTemp / "f.bin").c_str()));
  EXPECT_TRUE(FileExists(lNonAscii.c_str()));
  EXPECT_FALSE(FileExists((lTemp / "missing").c_str()));
  EXPECT_FALSE(FileExists(lTemp.Path().c_str()));  // a folder
  EXPECT_FALSE(FileExists(nullptr));
  EXPECT_FALSE(FileExists(""));
}

// A FIFO (named as a texture, say) or a device is no file, and is told
// without being opened: a writer waiting on the FIFO is not released, and
// no open waits for one. A link leads to what it names.
TEST(KPath, FileExistsTellsAFifoOrADeviceWithoutOpeningIt) {
  TempFolder lTemp;
  const std::string lFifo = lTemp / "brick wall.png";
  ASSERT_EQ(mkfifo(lFifo.c_str(), 0600), 0);
  ASSERT_EQ(symlink(lFifo.c_str(), (lTemp / "to-fifo.png").c_str()), 0);
  WriteFileBytes(lTemp / "real.png", "PNG");
  ASSERT_EQ(symlink((lTemp / "real.png").c_str(), (lTemp / "to-real.png").c_str()), 0);
  std::atomic<bool> lReleased{false};
  std::thread lWriter([&] {
    const int lFile = open(lFifo.c_str(), O_WRONLY);
    lReleased = true;
    if (lFile >= 0) close(lFile);
  });
  // The writer waits in its open before the checks.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(FileExists(lFifo.c_str()));
  EXPECT_FALSE(FileExists((lTemp / "to-fifo.png").c_str()));
  EXPECT_FALSE(FileExists("/dev/null"));
  EXPECT_TRUE(FileExists((lTemp / "to-real.png").c_str()));
  EXPECT_FALSE(lReleased);
  // Released here.
  const int lReader = open(lFifo.c_str(), O_RDONLY | O_NONBLOCK);
  lWriter.join();
  if (lReader >= 0) close(lReader);
}

TEST(KPath, ReadLine) {
  FILE* lStream = std::tmpfile();
  ASSERT_NE(lStream, nullptr);
  std::fputs("ab\ncd\r\nef\rgh", lStream);
  std::rewind(lStream);
  char lBuffer[16];
  EXPECT_STREQ(ReadLine(lBuffer, sizeof(lBuffer), lStream), "ab\n");
  EXPECT_STREQ(ReadLine(lBuffer, sizeof(lBuffer), lStream), "cd\r\n");
  EXPECT_STREQ(ReadLine(lBuffer, sizeof(lBuffer), lStream), "ef\r");
  EXPECT_STREQ(ReadLine(lBuffer, sizeof(lBuffer), lStream), "gh");
  EXPECT_EQ(ReadLine(lBuffer, sizeof(lBuffer), lStream), nullptr);

  // Size 2 on "\r\n": the "\r" now, the "\n" next time.
  std::rewind(lStream);
  std::fputs("\r\n", lStream);
  std::fflush(lStream);
  std::rewind(lStream);
  EXPECT_STREQ(ReadLine(lBuffer, 2, lStream), "\r");
  EXPECT_STREQ(ReadLine(lBuffer, 2, lStream), "\n");

  // The stream now holds "\r\n\ncd\r\nef..."; a line longer than the
  // buffer comes in pieces of size - 1.
  EXPECT_STREQ(ReadLine(lBuffer, 4, lStream), "\n");
  EXPECT_STREQ(ReadLine(lBuffer, 3, lStream), "cd");
  EXPECT_STREQ(ReadLine(lBuffer, 3, lStream), "\r\n");
  EXPECT_EQ(ReadLine(lBuffer, 0, lStream), nullptr);
  EXPECT_EQ(ReadLine(nullptr, 4, lStream), nullptr);
  std::fclose(lStream);
}
