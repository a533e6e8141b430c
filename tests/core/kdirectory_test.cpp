#include "core/files/kdirectory.h"
#include "os/folders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "core/files/kobjectmanager.h"
#include "core/files/ktemporaryfilemanager.h"
#include "temp_folder.h"

using namespace zevude_2006_11_1;

namespace {

bool Exists(const std::string& pPath) {
  struct stat lStat;
  return lstat(pPath.c_str(), &lStat) == 0;
}

// Every name a search gives for pPath, in order.
std::vector<std::string> Listing(const std::string& pPath) {
  std::vector<std::string> lNames;
  KDirectory lSearch;
  if (!lSearch.FindFirst(pPath.c_str())) return lNames;
  do {
    lNames.push_back(lSearch.GetName());
  } while (lSearch.FindNext());
  return lNames;
}

}  // namespace

TEST(KDirectory, ListsFoldersAndPatterns) {
  TempFolder lTemp;
  WriteFileBytes(lTemp / "b.txt", "b");
  WriteFileBytes(lTemp / "a.fbx", "a");
  WriteFileBytes(lTemp / "noext", "n");
  WriteFileBytes(lTemp / "\xc3\xa9t\xc3\xa9.txt", "e");
  ASSERT_EQ(mkdir((lTemp / "sub").c_str(), 0777), 0);

  const std::vector<std::string> lAll = {".", "..", "a.fbx", "b.txt", "noext", "sub",
                                         "\xc3\xa9t\xc3\xa9.txt"};
  EXPECT_EQ(Listing(lTemp.Path()), lAll);
  EXPECT_EQ(Listing(lTemp.Path() + "/"), lAll);
  EXPECT_EQ(Listing(lTemp.Path() + "\\.\\sub\\.."), lAll);
  // A path with a wildcard is a pattern.
  EXPECT_EQ(Listing(lTemp / "*.txt"), (std::vector<std::string>{"b.txt", "\xc3\xa9t\xc3\xa9.txt"}));
  EXPECT_EQ(Listing(lTemp / "*.?b?"), (std::vector<std::string>{"a.fbx"}));
  EXPECT_EQ(Listing(lTemp / "*.*").size(), lAll.size());
  EXPECT_TRUE(Listing(lTemp / "*.none").empty());

  KDirectory lSearch;
  EXPECT_FALSE(lSearch.FindFirst((lTemp / "missing").c_str()));
  EXPECT_FALSE(lSearch.FindFirst((lTemp / "b.txt").c_str()));  // a file
  EXPECT_FALSE(lSearch.FindFirst(nullptr));
  EXPECT_STREQ(lSearch.GetName(), "");
  EXPECT_FALSE(lSearch.FindNext());
  // A new search replaces an open one.
  ASSERT_TRUE(lSearch.FindFirst((lTemp / "*.fbx").c_str()));
  ASSERT_TRUE(lSearch.FindFirst((lTemp / "b*").c_str()));
  EXPECT_STREQ(lSearch.GetName(), "b.txt");
  lSearch.Close();
  EXPECT_STREQ(lSearch.GetName(), "");
}

TEST(KDirectory, MakeAndEmptiness) {
  TempFolder lTemp;
  KDirectory lDirectory;
  EXPECT_TRUE(lDirectory.MakeDirectory((lTemp / "new").c_str()));
  EXPECT_TRUE(Exists(lTemp / "new"));
  // Already there: still true.
  EXPECT_TRUE(lDirectory.MakeDirectory((lTemp / "new\\.").c_str()));
  // One level only.
  EXPECT_FALSE(lDirectory.MakeDirectory((lTemp / "a/b").c_str()));

  EXPECT_TRUE(IsDirectoryEmpty((lTemp / "new").c_str()));
  EXPECT_TRUE(IsDirectoryEmpty((lTemp / "missing").c_str()));
  WriteFileBytes(lTemp / "new/f", "x");
  EXPECT_FALSE(IsDirectoryEmpty((lTemp / "new").c_str()));
  // A name that sorts before "." counts too.
  ASSERT_EQ(std::remove((lTemp / "new/f").c_str()), 0);
  WriteFileBytes(lTemp / "new/-", "x");
  EXPECT_FALSE(IsDirectoryEmpty((lTemp / "new/").c_str()));
}

TEST(KDirectory, RemoveWithFiles) {
  TempFolder lTemp;
  const std::string lFolder = lTemp / "two";
  ASSERT_EQ(mkdir(lFolder.c_str(), 0777), 0);
  WriteFileBytes(lFolder + "/one.bin", "1");
  WriteFileBytes(lFolder + "/read-only.bin", "2");
  ASSERT_EQ(chmod((lFolder + "/read-only.bin").c_str(), 0444), 0);
  EXPECT_TRUE(KDirectory::RemoveWithFiles(lFolder.c_str()));
  EXPECT_FALSE(Exists(lFolder));

  // With a sub-folder inside: the files go, the folder stays, and it fails.
  ASSERT_EQ(mkdir(lFolder.c_str(), 0777), 0);
  ASSERT_EQ(mkdir((lFolder + "/inner").c_str(), 0777), 0);
  WriteFileBytes(lFolder + "/file.bin", "1");
  EXPECT_FALSE(KDirectory::RemoveWithFiles(lFolder.c_str()));
  EXPECT_FALSE(Exists(lFolder + "/file.bin"));
  EXPECT_TRUE(Exists(lFolder + "/inner"));

  // A folder that cannot be searched is a failure, not a success.
  EXPECT_FALSE(KDirectory::RemoveWithFiles((lTemp / "missing").c_str()));
  EXPECT_FALSE(KDirectory::RemoveWithFiles(nullptr));
}

TEST(KDirectory, RemoveRecursive) {
  TempFolder lTemp;
  const std::string lTree = lTemp / "tree";
  ASSERT_EQ(mkdir(lTree.c_str(), 0777), 0);
  ASSERT_EQ(mkdir((lTree + "/a").c_str(), 0777), 0);
  ASSERT_EQ(mkdir((lTree + "/a/b").c_str(), 0777), 0);
  WriteFileBytes(lTree + "/a/b/deep.txt", "d");
  WriteFileBytes(lTree + "/top.txt", "t");
  // A link to a folder outside goes without what it points to.
  const std::string lOutside = lTemp / "outside";
  ASSERT_EQ(mkdir(lOutside.c_str(), 0777), 0);
  WriteFileBytes(lOutside + "/keep.txt", "k");
  ASSERT_EQ(symlink(lOutside.c_str(), (lTree + "/link").c_str()), 0);

  EXPECT_TRUE(KDirectory::RemoveRecursive(lTree.c_str()));
  EXPECT_FALSE(Exists(lTree));
  EXPECT_TRUE(Exists(lOutside + "/keep.txt"));
  EXPECT_FALSE(KDirectory::RemoveRecursive(lTree.c_str()));
}

TEST(KDirectory, RemoveRecursiveOfALinkRemovesTheLinkOnly) {
  // A link to a folder, named with or without a final "/": the link goes,
  // the folder it leads to keeps everything.
  TempFolder lTemp;
  const std::string lOutside = lTemp / "outside";
  ASSERT_EQ(mkdir(lOutside.c_str(), 0777), 0);
  WriteFileBytes(lOutside + "/a.txt", "a");
  WriteFileBytes(lOutside + "/b.txt", "b");
  for (const char* lEnd : {"", "/"}) {
    SCOPED_TRACE(lEnd);
    const std::string lLink = lTemp / "link";
    ASSERT_EQ(symlink(lOutside.c_str(), lLink.c_str()), 0);
    EXPECT_TRUE(KDirectory::RemoveRecursive((lLink + lEnd).c_str()));
    struct stat lStatus;
    EXPECT_NE(lstat(lLink.c_str(), &lStatus), 0);
    EXPECT_TRUE(Exists(lOutside + "/a.txt"));
    EXPECT_TRUE(Exists(lOutside + "/b.txt"));
  }
  // A plain file is no folder: it stays.
  WriteFileBytes(lTemp / "file.txt", "f");
  EXPECT_FALSE(KDirectory::RemoveRecursive((lTemp / "file.txt").c_str()));
  EXPECT_TRUE(Exists(lTemp / "file.txt"));
}

TEST(KDirectory, RemovalRefusesAnEmptyPath) {
  // An empty path lists the current folder, while the entries' paths would
  // be built from the root: nothing may be touched.
  TempFolder lTemp;
  WriteFileBytes(lTemp / "file.txt", "f");
  ASSERT_EQ(mkdir((lTemp / "sub").c_str(), 0777), 0);
  WriteFileBytes(lTemp / "sub/inner.txt", "i");
  char lPrevious[4096];
  ASSERT_NE(getcwd(lPrevious, sizeof lPrevious), nullptr);
  ASSERT_EQ(chdir(lTemp.Path().c_str()), 0);
  const bool lFlat = KDirectory::RemoveWithFiles("");
  const bool lDeep = KDirectory::RemoveRecursive("");
  ASSERT_EQ(chdir(lPrevious), 0);
  EXPECT_FALSE(lFlat);
  EXPECT_FALSE(lDeep);
  EXPECT_TRUE(Exists(lTemp / "file.txt"));
  EXPECT_TRUE(Exists(lTemp / "sub/inner.txt"));
}

TEST(KTemporaryFileManager, EntriesAndRelease) {
  TempFolder lTemp;
  KTemporaryFileManager lManager;
  EXPECT_EQ(lManager.QueryInterface(eICallbackId), static_cast<ICallback*>(&lManager));
  EXPECT_EQ(lManager.QueryInterface(eIKObjectId), nullptr);
  EXPECT_EQ(lManager.GetInterface(eICallbackId), static_cast<ICallback*>(&lManager));
  EXPECT_EQ(lManager.GetInterface(eIRegisterId), nullptr);

  WriteFileBytes(lTemp / "x.png", "x");
  lManager.Add((lTemp / "x.png").c_str(), true);
  lManager.Add((lTemp / "x.png").c_str(), false);  // same path: one entry
  lManager.Add((lTemp / "X.png").c_str(), true);
  EXPECT_EQ(lManager.GetCount(), 2);

  // The manager keeps files: releasing leaves them on disk.
  lManager.ReleaseAll();
  EXPECT_EQ(lManager.GetCount(), 0);
  EXPECT_TRUE(Exists(lTemp / "x.png"));

  // An object event with flag 15 releases everything; other flags do not.
  lManager.Add((lTemp / "x.png").c_str(), true);
  EmitObjectEvent(nullptr, 16);
  EXPECT_EQ(lManager.GetCount(), 1);
  EmitObjectEvent(nullptr, 15);
  EXPECT_EQ(lManager.GetCount(), 0);
  EXPECT_TRUE(Exists(lTemp / "x.png"));

  ASSERT_NE(GetTemporaryFileManager(), nullptr);
  EXPECT_EQ(GetTemporaryFileManager(), GetTemporaryFileManager());
}

TEST(KTemporaryFile, RemovesItsFileAndEmptyFolder) {
  TempFolder lTemp;
  const std::string lFolder = lTemp / "media.fbm";
  ASSERT_EQ(mkdir(lFolder.c_str(), 0777), 0);
  WriteFileBytes(lFolder + "/a.png", "a");
  WriteFileBytes(lFolder + "/b.png", "b");

  // Not the last file: the folder stays.
  delete new KTemporaryFile((lFolder + "/a.png").c_str(), true);
  EXPECT_FALSE(Exists(lFolder + "/a.png"));
  EXPECT_TRUE(Exists(lFolder));
  // Without the remove flag nothing happens.
  delete new KTemporaryFile((lFolder + "\\b.png").c_str(), false);
  EXPECT_TRUE(Exists(lFolder + "/b.png"));
  // The last one takes the folder with it.
  delete new KTemporaryFile((lFolder + "\\b.png").c_str(), true);
  EXPECT_FALSE(Exists(lFolder));
  EXPECT_TRUE(Exists(lTemp.Path()));
}

TEST(OsFolders, TemporaryPathFromTmpdir) {
  const char* lSaved = std::getenv("TMPDIR");
  const std::string lKept = lSaved ? lSaved : "";
  struct Case {
    const char* mTmpdir;  // null: unset
    const char* mPath;
  };
  const Case kCases[] = {{"/var/scratch", "/var/scratch/"},
                         {"/var/scratch/", "/var/scratch/"},
                         {"", "/tmp/"},
                         {nullptr, "/tmp/"}};
  for (const Case& c : kCases) {
    if (c.mTmpdir) {
      setenv("TMPDIR", c.mTmpdir, 1);
    } else {
      unsetenv("TMPDIR");
    }
    EXPECT_EQ(os::GetTemporaryPath(), c.mPath) << (c.mTmpdir ? c.mTmpdir : "(unset)");
  }
  if (lSaved) {
    setenv("TMPDIR", lKept.c_str(), 1);
  } else {
    unsetenv("TMPDIR");
  }
}
