// What the converter tells about its input and its output beyond a plain
// conversion: -h and --version; a file whose content is another format than
// its name says, or with no extension at all (read as what it is, or
// refused in one line); a pipe as the input (refused at once); an FBX version
// the toolkit does not read, named whatever the encoding; one reason per
// failure without the toolkit's internal code names; a protected file read
// without a password; the media folder a read writes; an output that is a
// link to standard output.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <thread>
#include <string>
#include <vector>

#include "converthelpers.h"
#include "toolkit.h"

namespace zevude_2006_11_1 {
namespace convert_test {
namespace {

size_t LineCount(const std::string& pText) {
  size_t lLines = 0;
  for (char lCharacter : pText) lLines += lCharacter == '\n';
  return lLines;
}

TEST_F(ConvertTest, ShortHelpAndVersion) {
  const RunResult lLong = RunConvert({"--help"});
  const RunResult lShort = RunConvert({"-h"});
  EXPECT_EQ(lShort.mExitCode, 0);
  EXPECT_EQ(lShort.mOut, lLong.mOut);
  EXPECT_NE(lShort.mOut.find("-h, --help"), std::string::npos);
  EXPECT_NE(lShort.mOut.find("--version"), std::string::npos);

  const RunResult lVersion = RunConvert({"--version"});
  EXPECT_EQ(lVersion.mExitCode, 0);
  EXPECT_EQ(lVersion.mOut, "zevude-convert 2006.11.1\n");
  EXPECT_EQ(lVersion.mErr, "");
}

TEST_F(ConvertTest, AFileOfAnotherFormatIsReadAsWhatItIsOrRefusedInOneLine) {
  const std::string lSource = WriteSource();
  ASSERT_EQ(RunConvert({lSource, PathOf("scene.dae")}).mExitCode, 0);
  ASSERT_EQ(RunConvert({lSource, PathOf("scene.3ds")}).mExitCode, 0);
  // A Collada document and a 3DS file named as OBJ files: each read as
  // what it holds, with one line that says so.
  struct Misnamed {
    const char* mFrom;
    const char* mAs;
    const char* mNote;
  };
  for (const Misnamed& lCase : {Misnamed{"scene.dae", "x.obj", "holds Collada data, not OBJ"},
                                Misnamed{"scene.3ds", "y.obj", "holds 3DS data, not OBJ"}}) {
    SCOPED_TRACE(lCase.mAs);
    ASSERT_EQ(rename(PathOf(lCase.mFrom).c_str(), PathOf(lCase.mAs).c_str()), 0);
    const RunResult lRun = RunConvert({PathOf(lCase.mAs), PathOf("out.fbx")});
    EXPECT_EQ(lRun.mExitCode, 0) << lRun.mErr;
    EXPECT_NE(lRun.mErr.find(lCase.mNote), std::string::npos) << lRun.mErr;
    KFbxScene* lScene = KFbxScene::Create(mManager, "");
    std::string lError;
    EXPECT_TRUE(ReadFile(*mManager, PathOf("out.fbx"), *lScene, lError)) << lError;
    EXPECT_EQ(CollectMeshes(*lScene).size(), 3u);
    lScene->Destroy();
  }
  // An FBX file named as a Collada document, or with a name no format
  // has: read as FBX, as its content says (the first with the line that
  // says so).
  ASSERT_EQ(rename(lSource.c_str(), PathOf("z.dae").c_str()), 0);
  RunResult lFbx = RunConvert({PathOf("z.dae"), PathOf("z.obj")});
  EXPECT_EQ(lFbx.mExitCode, 0) << lFbx.mErr;
  EXPECT_EQ(lFbx.mErr, PathOf("z.dae") +
                           ": Warning: the file holds FBX data, not Collada: it is read as FBX\n");
  ASSERT_EQ(rename(PathOf("z.dae").c_str(), PathOf("anim.txt").c_str()), 0);
  lFbx = RunConvert({PathOf("anim.txt"), PathOf("anim.fbx")});
  EXPECT_EQ(lFbx.mExitCode, 0) << lFbx.mErr;
  EXPECT_EQ(lFbx.mErr, "");
  // Named without an extension: read as FBX all the same, as its content
  // says.
  ASSERT_EQ(rename(PathOf("anim.txt").c_str(), PathOf("anim").c_str()), 0);
  lFbx = RunConvert({PathOf("anim"), PathOf("plain.fbx")});
  EXPECT_EQ(lFbx.mExitCode, 0) << lFbx.mErr;
  EXPECT_EQ(lFbx.mErr, "");
  for (const char* lRead : {"z.obj", "anim.fbx", "plain.fbx"}) {
    KFbxScene* lScene = KFbxScene::Create(mManager, "");
    std::string lError;
    EXPECT_TRUE(ReadFile(*mManager, PathOf(lRead), *lScene, lError)) << lError;
    EXPECT_EQ(CollectMeshes(*lScene).size(), 3u) << lRead;
    lScene->Destroy();
  }

  // Text of no known format named .obj: refused in one line, not a line
  // per statement it holds.
  std::string lText = "<?xml version=\"1.0\"?>\n<notes>\n";
  for (int i = 0; i < 150; ++i) lText += "  <note id=\"" + std::to_string(i) + "\">text</note>\n";
  lText += "</notes>\n";
  WriteText(PathOf("notes.obj"), lText);
  const RunResult lRun = RunConvert({PathOf("notes.obj"), PathOf("notes.fbx")});
  EXPECT_EQ(lRun.mExitCode, 1);
  EXPECT_EQ(lRun.mErr, "zevude-convert: cannot read '" + PathOf("notes.obj") +
                           "': not an OBJ file: none of its statements is an OBJ statement\n");
  EXPECT_NE(access(PathOf("notes.fbx").c_str(), F_OK), 0);

  // An empty file is one whatever its name; blanks alone hold no OBJ
  // statement either; a file of comments is an OBJ file of nothing.
  struct Nothing {
    const char* mName;
    const char* mText;
    const char* mReason;
  };
  for (const Nothing& lCase : {Nothing{"empty.obj", "", "The file is empty"},
                               Nothing{"blank.obj", " \n\t\n", "not an OBJ file: it holds nothing"}}) {
    SCOPED_TRACE(lCase.mName);
    WriteText(PathOf(lCase.mName), lCase.mText);
    const RunResult lEmpty = RunConvert({PathOf(lCase.mName), PathOf("empty.fbx")});
    EXPECT_EQ(lEmpty.mExitCode, 1);
    EXPECT_EQ(lEmpty.mErr, "zevude-convert: cannot read '" + PathOf(lCase.mName) + "': " +
                               lCase.mReason + "\n");
  }
  WriteText(PathOf("comments.obj"), "# nothing yet\n");
  EXPECT_EQ(RunConvert({PathOf("comments.obj"), PathOf("comments.fbx")}).mExitCode, 0);
}

// A FIFO given as the input, and a pipe a shell hands over as "<(command)"
// (/dev/fd/N): refused at once with one reason, exit 1, without waiting for
// a writer (the program is given a minute, then stopped).
TEST_F(ConvertTest, APipeAsTheInputIsRefusedAtOnce) {
  ASSERT_EQ(mkfifo(PathOf("scene.dae").c_str(), 0600), 0);
  int lPipe[2];
  ASSERT_EQ(pipe(lPipe), 0);
  for (const std::string& lInput : {PathOf("scene.dae"), "/dev/fd/" + std::to_string(lPipe[0])}) {
    SCOPED_TRACE(lInput);
    const std::string lErrors = PathOf("errors.txt");
    const int lChild = StartConvert({lInput, PathOf("out.fbx")}, lErrors);
    ASSERT_GT(lChild, 0);
    int lStatus = 0;
    const auto lGiveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (waitpid(lChild, &lStatus, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > lGiveUp) {
        kill(lChild, SIGKILL);
        waitpid(lChild, &lStatus, 0);
        FAIL() << "the program waited on the pipe";
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(WIFEXITED(lStatus));
    EXPECT_EQ(WEXITSTATUS(lStatus), 1);
    EXPECT_EQ(FileText(lErrors),
              "zevude-convert: cannot read '" + lInput + "': it is not a regular file\n");
    EXPECT_NE(access(PathOf("out.fbx").c_str(), F_OK), 0);
  }
  close(lPipe[0]);
  close(lPipe[1]);
}

TEST_F(ConvertTest, AnFbxVersionNotReadIsNamedWhateverTheEncoding) {
  // A binary header of version 7000 (7.0: the first FBX 7 files, which
  // the toolkit does not read; 7.1 to 7.7 it reads) with a 7.x record after
  // it, and the ASCII form.
  std::string lBinary(reinterpret_cast<const char*>(kFbxBinaryMagic), kFbxBinaryMagicSize);
  lBinary.append("\0\x1a\0", 3);
  const uint32_t lVersion = 7000;
  lBinary.append(reinterpret_cast<const char*>(&lVersion), 4);
  lBinary.append(std::string(64, '\0'));
  WriteText(PathOf("binary7.fbx"), lBinary);
  WriteText(PathOf("ascii7.fbx"),
            "; FBX 7.0.0 project file\n; ----------------------------------------------------\n\n"
            "FBXHeaderExtension:  {\n\tFBXHeaderVersion: 1003\n\tFBXVersion: 7000\n}\n");
  for (const char* lName : {"binary7.fbx", "ascii7.fbx"}) {
    SCOPED_TRACE(lName);
    const RunResult lRun = RunConvert({PathOf(lName), PathOf("out.obj")});
    EXPECT_EQ(lRun.mExitCode, 1);
    EXPECT_NE(LastLine(lRun.mErr).find("version 7"), std::string::npos) << lRun.mErr;
    EXPECT_NE(LastLine(lRun.mErr).find("is not supported"), std::string::npos) << lRun.mErr;
    EXPECT_EQ(lRun.mErr.find("corrupted"), std::string::npos) << lRun.mErr;
  }
}

TEST_F(ConvertTest, AThreeDsFailureHasOneReasonInTheUsersWords) {
  const std::string lSource = WriteSource();
  ASSERT_EQ(RunConvert({lSource, PathOf("good.3ds")}).mExitCode, 0);
  const std::string lGood = FileText(PathOf("good.3ds"));
  // Text named .3ds; a 3DS file cut in its middle; one whose main chunk
  // says it is longer than the file.
  WriteText(PathOf("text.3ds"), "this is not a 3DS file at all, only some text\n");
  WriteText(PathOf("cut.3ds"), lGood.substr(0, lGood.size() / 2));
  std::string lLonger = lGood;
  lLonger[2] = static_cast<char>(0xff);
  lLonger[3] = static_cast<char>(0xff);
  WriteText(PathOf("longer.3ds"), lLonger);
  for (const char* lName : {"text.3ds", "cut.3ds", "longer.3ds"}) {
    SCOPED_TRACE(lName);
    const RunResult lRun = RunConvert({PathOf(lName), PathOf("out.obj")});
    EXPECT_EQ(lRun.mExitCode, 1);
    // The reason, once, on the only line.
    EXPECT_EQ(LineCount(lRun.mErr), 1u) << lRun.mErr;
    EXPECT_EQ(lRun.mErr.rfind("zevude-convert: cannot read '", 0), 0u) << lRun.mErr;
    EXPECT_EQ(lRun.mErr.find("ERR_"), std::string::npos) << lRun.mErr;
  }
}

TEST_F(ConvertTest, ADamagedThreeDsVertexListIsToldAndWhatIsWrittenReadsBack) {
  const std::string lSource = WriteSource();
  ASSERT_EQ(RunConvert({lSource, PathOf("good.3ds")}).mExitCode, 0);
  std::string lBytes = FileText(PathOf("good.3ds"));
  // The first vertex list (chunk 0x4110): its count says no vertex.
  const size_t lChunk = lBytes.find(std::string("\x10\x41", 2));
  ASSERT_NE(lChunk, std::string::npos);
  lBytes[lChunk + 6] = 0;
  lBytes[lChunk + 7] = 0;
  WriteText(PathOf("damaged.3ds"), lBytes);

  const RunResult lRun = RunConvert({PathOf("damaged.3ds"), PathOf("out.dae")});
  EXPECT_EQ(lRun.mErr.find("ERR_"), std::string::npos) << lRun.mErr;
  if (lRun.mExitCode == 0) {
    // A half result is said, and what was written reads back.
    EXPECT_NE(lRun.mErr.find("damaged.3ds: "), std::string::npos) << lRun.mErr;
    KFbxScene* lScene = KFbxScene::Create(mManager, "");
    std::string lError;
    EXPECT_TRUE(ReadFile(*mManager, PathOf("out.dae"), *lScene, lError)) << lError;
    EXPECT_EQ(FileText(PathOf("out.dae")).find("count=\"0\""), std::string::npos);
  } else {
    EXPECT_EQ(lRun.mExitCode, 1) << lRun.mErr;
    EXPECT_NE(access(PathOf("out.dae").c_str(), F_OK), 0);
  }
}

TEST_F(ConvertTest, AProtectedFileReadWithoutAPasswordSaysOneIsNeeded) {
  const std::string lSource = WriteSource();
  ASSERT_EQ(RunConvert({"--password", "s3cret", lSource, PathOf("protected.fbx")}).mExitCode, 0);
  RunResult lRun = RunConvert({PathOf("protected.fbx"), PathOf("a.obj")});
  EXPECT_EQ(lRun.mExitCode, 1);
  EXPECT_EQ(lRun.mErr, "zevude-convert: cannot read '" + PathOf("protected.fbx") +
                           "': File is password protected: give its password with --password\n");
  lRun = RunConvert({"--password", "guess", PathOf("protected.fbx"), PathOf("a.obj")});
  EXPECT_EQ(lRun.mExitCode, 1);
  EXPECT_NE(LastLine(lRun.mErr).find("the provided password is wrong"), std::string::npos);
}

TEST_F(ConvertTest, ReadingEmbeddedMediaSaysWhereTheyWereWritten) {
  const std::string lMedium = PathOf("brick.raw");
  WriteText(lMedium, "MEDIUM-BYTES-0123456789");
  KFbxScene* lScene = KFbxScene::Create(mManager, "");
  BuildSourceScene(*mManager, *lScene);
  AddMedium(*mManager, *lScene, lMedium);
  ASSERT_TRUE(WriteFbx(*mManager, *lScene, PathOf("plain.fbx")));
  ASSERT_EQ(RunConvert({"--embed-media", PathOf("plain.fbx"), PathOf("packed.fbx")}).mExitCode, 0);
  unlink(lMedium.c_str());

  const RunResult lRun = RunConvert({PathOf("packed.fbx"), PathOf("out.obj")});
  ASSERT_EQ(lRun.mExitCode, 0) << lRun.mErr;
  const std::string lLine = PathOf("packed.fbx") + ": Warning: Embedded media written into the folder '" +
                            PathOf("packed.fbm/") + "'\n";
  EXPECT_NE(lRun.mErr.find(lLine), std::string::npos) << lRun.mErr;
  EXPECT_EQ(FileText(PathOf("packed.fbm/brick.raw")), "MEDIUM-BYTES-0123456789");
}

// Runs the program with pArguments (quoted for the shell) and its standard
// output a pipe; pOut receives what came through it, pErr its standard
// error. The exit code.
int RunIntoPipe(const std::vector<std::string>& pArguments, const std::string& pErrFile,
                std::string& pOut, std::string& pErr) {
  std::string lCommand = std::string("'") + ZEVUDE_CONVERT_PROGRAM + "'";
  for (const std::string& lArgument : pArguments) lCommand += " '" + lArgument + "'";
  lCommand += " 2>'" + pErrFile + "' </dev/null";
  pOut.clear();
  std::FILE* lPipe = popen(lCommand.c_str(), "r");
  if (!lPipe) return -1;
  char lBuffer[4096];
  for (size_t lRead; (lRead = std::fread(lBuffer, 1, sizeof lBuffer, lPipe)) > 0;) pOut.append(lBuffer, lRead);
  const int lStatus = pclose(lPipe);
  pErr = FileText(pErrFile);
  return WIFEXITED(lStatus) ? WEXITSTATUS(lStatus) : -1;
}

TEST_F(ConvertTest, AnOutputLinkedToStandardOutputIsWrittenThere) {
  const std::string lSource = WriteSource();
  ASSERT_EQ(symlink("/dev/stdout", PathOf("out.dae").c_str()), 0);
  ASSERT_EQ(symlink("/dev/stdout", PathOf("out.fbx").c_str()), 0);
  // Standard output a file: every format goes into it.
  RunResult lRun = RunConvertProgram({lSource, PathOf("out.dae")});
  EXPECT_EQ(lRun.mExitCode, 0) << lRun.mErr;
  EXPECT_NE(lRun.mOut.find("<COLLADA"), std::string::npos);
  EXPECT_NE(lRun.mOut.find("</COLLADA>"), std::string::npos);
  lRun = RunConvertProgram({lSource, PathOf("out.fbx")});
  EXPECT_EQ(lRun.mExitCode, 0) << lRun.mErr;
  WriteText(PathOf("through-stdout.fbx"), lRun.mOut);
  KFbxScene* lScene = KFbxScene::Create(mManager, "");
  std::string lError;
  EXPECT_TRUE(ReadFile(*mManager, PathOf("through-stdout.fbx"), *lScene, lError)) << lError;
  EXPECT_EQ(CollectMeshes(*lScene).size(), 3u);

  // Standard output a pipe: the document goes through it; a binary FBX
  // file, which needs seeks, is refused with why, and an ASCII one goes.
  std::string lOut;
  std::string lErr;
  EXPECT_EQ(RunIntoPipe({lSource, PathOf("out.dae")}, PathOf("err.txt"), lOut, lErr), 0) << lErr;
  EXPECT_NE(lOut.find("</COLLADA>"), std::string::npos);
  EXPECT_EQ(RunIntoPipe({lSource, PathOf("out.fbx")}, PathOf("err.txt"), lOut, lErr), 2);
  EXPECT_NE(LastLine(lErr).find("needs a file it can seek in"), std::string::npos) << lErr;
  EXPECT_EQ(lOut, "");
  EXPECT_EQ(RunIntoPipe({"--ascii", lSource, PathOf("out.fbx")}, PathOf("err.txt"), lOut, lErr), 0)
      << lErr;
  EXPECT_EQ(lOut.rfind("; FBX 6.1.0 project file", 0), 0u) << lOut.substr(0, 80);

  // The links stay links.
  for (const char* lName : {"out.dae", "out.fbx"}) {
    struct stat lStatus;
    ASSERT_EQ(lstat(PathOf(lName).c_str(), &lStatus), 0);
    EXPECT_TRUE(S_ISLNK(lStatus.st_mode)) << lName;
  }
}

}  // namespace
}  // namespace convert_test
}  // namespace zevude_2006_11_1
