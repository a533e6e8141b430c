// Read and write speed of every format, beside this machine's limits.
//
// For each format and size it builds a scene of many meshes (positions,
// normals, UVs, polygons of 3 to 6 corners, one material per ten meshes,
// translation curves on a third of the nodes), writes it with the toolkit's
// own writer and reads the file back into a fresh scene (the file is then in
// the page cache). It prints one table: write and read MB/s, each with its
// ratio to the matching limit (memcpy bandwidth for binary formats,
// from_chars throughput on number text for text formats), the peak resident
// memory the read added as a multiple of the file size, and the growth of the
// read time from the smallest to the largest size (linear is the ratio of the
// sizes). "% lim" is the percentage of the limit; "target" says whether the
// figure meets the speed asked of that format. Each measure runs in a child
// process of its own, three times; the table gives the shortest times and
// the highest peak. Single thread; run it from a Release build (./bench.sh).
//
// toolkit_bench [--sizes MB,MB,...] [--formats NAME,NAME,...] [--folder DIR]
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "toolkit.h"

using namespace zevude_2006_11_1;
namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// Runs per format and size; the table gives the shortest times.
const int kRuns = 3;

double SecondsSince(Clock::time_point pStart) {
  return std::chrono::duration<double>(Clock::now() - pStart).count();
}

// ---- The machine's limits ---------------------------------------------------

// memcpy over a buffer larger than the caches; MB/s (1 MB = 2^20 bytes).
double MemcpyLimit() {
  const size_t lBytes = size_t(256) << 20;
  std::vector<char> lFrom(lBytes, 1), lTo(lBytes, 0);
  double lBest = 0.0;
  for (int lRound = 0; lRound < 4; ++lRound) {
    const Clock::time_point lStart = Clock::now();
    std::memcpy(lTo.data(), lFrom.data(), lBytes);
    const double lSeconds = SecondsSince(lStart);
    lBest = std::max(lBest, (lBytes >> 20) / lSeconds);
    lFrom[lRound] = lTo[lBytes - 1 - lRound];  // keeps the copies observable
  }
  return lBest;
}

// from_chars over comma-separated number text like the ASCII formats hold
// ("-12.3456,0.5,..."); MB/s of text.
double FromCharsLimit() {
  std::string lText;
  lText.reserve(size_t(64) << 20);
  unsigned lSeed = 12345;
  while (lText.size() < (size_t(64) << 20)) {
    lSeed = lSeed * 1103515245u + 12345u;
    char lNumber[32];
    const double lValue = (static_cast<int>(lSeed >> 8) % 2000000 - 1000000) / 1000.0;
    const std::to_chars_result lEnd = std::to_chars(lNumber, lNumber + sizeof lNumber, lValue);
    lText.append(lNumber, lEnd.ptr);
    lText += ',';
  }
  double lBest = 0.0, lSum = 0.0;
  for (int lRound = 0; lRound < 3; ++lRound) {
    const Clock::time_point lStart = Clock::now();
    const char* lAt = lText.data();
    const char* const lEnd = lAt + lText.size();
    while (lAt < lEnd) {
      double lValue = 0.0;
      const std::from_chars_result lRead = std::from_chars(lAt, lEnd, lValue);
      lSum += lValue;
      lAt = lRead.ptr + 1;
    }
    lBest = std::max(lBest, (lText.size() / 1048576.0) / SecondsSince(lStart));
  }
  if (lSum == 0.123) std::printf(" ");  // keeps the sum observable
  return lBest;
}

// ---- Peak memory --------------------------------------------------------------

// A field of /proc/self/status in kB ("VmRSS", "VmHWM"); -1 when unknown.
long StatusKb(const char* pField) {
  std::ifstream lStream("/proc/self/status");
  std::string lLine;
  const size_t lLength = std::strlen(pField);
  while (std::getline(lStream, lLine)) {
    if (lLine.compare(0, lLength, pField) == 0 && lLine.size() > lLength && lLine[lLength] == ':')
      return std::strtol(lLine.c_str() + lLength + 1, nullptr, 10);
  }
  return -1;
}

// Sets the peak resident size back to the current one; false when the
// system does not allow it (the peak is then that of the whole run).
bool ResetPeak() {
  std::ofstream lStream("/proc/self/clear_refs");
  lStream << "5";
  lStream.flush();
  return static_cast<bool>(lStream);
}

// ---- Formats ------------------------------------------------------------------

struct Format {
  const char* mName;
  const char* mExtension;
  // Offset from the first FBX writer entry: 0 FBX 6 binary, 1 FBX 6 ASCII,
  // 2 FBX 6 enciphered, 4 FBX 5 ASCII; -1 other formats
  int mFbxKind;
  bool mText;    // compared with from_chars rather than memcpy
  double mReadTarget, mWriteTarget;  // MB/s
};

const Format kFormats[] = {
    {"fbx6-binary", "fbx", 0, false, 400, 100},
    {"fbx6-ascii", "fbx", 1, true, 200, 100},
    {"fbx6-enciphered", "fbx", 2, false, 200, 100},
    {"collada", "dae", -1, true, 100, 100},
    {"obj", "obj", -1, true, 500, 100},
    {"3ds", "3ds", -1, false, 200, 100},
    {"dxf", "dxf", -1, true, 200, 100},
    {"fbx5-ascii", "fbx", 4, true, 200, 100},
};
const char kPassword[] = "bench";

bool Export(KZevUdeManager& pManager, KFbxScene& pScene, const std::string& pPath,
            const Format& pFormat) {
  int lWriter = GetIOPluginRegistry()->FindWriterByExtension(pFormat.mExtension);
  if (lWriter < 0) return false;
  if (pFormat.mFbxKind > 0) lWriter += pFormat.mFbxKind;
  KFbxExporter* lExporter = KFbxExporter::Create(&pManager, "");
  lExporter->SetFileFormat(lWriter);
  bool lOk = lExporter->Initialize(pPath.c_str());
  if (lOk) {
    KFbxStreamOptionsFbxWriter* lOptions = nullptr;
    if (pFormat.mFbxKind == 2) {
      lOptions = KFbxStreamOptionsFbxWriter::Create(&pManager, "");
      lOptions->SetBoolOption("PASSWORD ENABLE", true);
      const KString lPassword(kPassword);
      lOptions->GetOption("PASSWORD").Set(&lPassword, eFbxString);
    }
    lOk = lExporter->Export(pScene, lOptions);
    if (lOptions) lOptions->Destroy();
  }
  if (!lOk) std::fprintf(stderr, "%s: write failed: %s\n", pFormat.mName, lExporter->GetLastErrorString());
  lExporter->Destroy();
  return lOk;
}

bool Import(KZevUdeManager& pManager, KFbxScene& pScene, const std::string& pPath,
            const Format& pFormat) {
  const int lReader = GetIOPluginRegistry()->FindReaderByExtension(pFormat.mExtension);
  if (lReader < 0) return false;
  KFbxImporter* lImporter = KFbxImporter::Create(&pManager, "");
  lImporter->SetFileFormat(lReader);
  bool lOk = lImporter->Initialize(pPath.c_str());
  if (lOk) {
    KFbxStreamOptions* lOptions = lImporter->GetImportOptions(false);
    if (lOptions && pFormat.mFbxKind == 2) {
      const KString lPassword(kPassword);
      lOptions->GetOption("PASSWORD").Set(&lPassword, eFbxString);
    }
    lOk = lImporter->Import(pScene, lOptions);
    if (lOptions) lOptions->Destroy();
  }
  if (!lOk) std::fprintf(stderr, "%s: read failed: %s\n", pFormat.mName, lImporter->GetLastErrorString());
  lImporter->Destroy();
  return lOk;
}

// ---- The generated scene --------------------------------------------------------

const int kPointsPerMesh = 240;

// pMeshes meshes under the root of pScene, as the header comment says.
void BuildScene(KZevUdeManager& pManager, KFbxScene& pScene, int pMeshes) {
  KFbxNode* lRoot = pScene.GetRootNode();
  std::vector<KFbxSurfaceMaterial*> lMaterials;
  for (int m = 0; m * 10 < pMeshes; ++m) {
    KFbxSurfaceLambert* lMaterial =
        KFbxSurfaceLambert::Create(&pManager, ("material" + std::to_string(m)).c_str());
    lMaterial->GetDiffuseColor().Set(fbxDouble3(0.1 * (m % 10), 0.5, 0.25));
    lMaterials.push_back(lMaterial);
  }
  for (int i = 0; i < pMeshes; ++i) {
    KFbxMesh* lMesh = KFbxMesh::Create(&pManager, "");
    lMesh->InitControlPoints(kPointsPerMesh);
    for (int p = 0; p < kPointsPerMesh; ++p) {
      const double lAngle = p * 0.1 + i;
      lMesh->SetControlPointAt(
          KgeTVector(std::cos(lAngle) * (1 + p * 0.013), std::sin(lAngle) * 2.5, p * 0.0625 + i, 1.0),
          KgeTVector(std::cos(lAngle), std::sin(lAngle), 0.0, 0.0), p);
    }
    lMesh->InitTextureUV(kPointsPerMesh);
    KFbxLayerElementUV* lUVs = lMesh->GetLayer(0)->GetUVs();
    lUVs->SetMappingMode(KFbxLayerElement::eBY_CONTROL_POINT);
    for (int p = 0; p < kPointsPerMesh; ++p)
      lUVs->GetDirectArray().SetAt(p, KgeVector2((p % 16) / 15.0, (p / 16) / 15.0));
    lMesh->InitMaterialIndices(KFbxLayerElement::eBY_POLYGON);
    lMesh->AddMaterial(lMaterials[i / 10]);
    // Polygons of 3, 4, 5 and 6 corners in turn, over consecutive points.
    for (int lFirst = 0, lCorners = 3; lFirst + lCorners <= kPointsPerMesh;
         lFirst += lCorners - 1, lCorners = lCorners == 6 ? 3 : lCorners + 1) {
      lMesh->BeginPolygon(0);
      for (int c = 0; c < lCorners; ++c) lMesh->AddPolygon(lFirst + c);
    }
    KFbxNode* lNode = KFbxNode::Create(&pManager, ("mesh" + std::to_string(i)).c_str());
    lNode->SetNodeAttribute(lMesh);
    lNode->SetLclTranslation(KgeTVector(i * 3.0, 0.0, -i * 0.5, 0.0));
    lRoot->AddChild(lNode);
    if (i % 3 == 0 && lNode->AddTakeNode("Take 001") && lNode->SetCurrentTakeNode("Take 001")) {
      KFCurve* lCurve = lNode->GetCurrentTakeNode()->GetTransformTranslationX();
      for (int k = 0; lCurve && k < 30; ++k) {
        KTime lTime;
        lTime.SetSecondDouble(k / 30.0);
        lCurve->KeyAppendFast(lTime, static_cast<float>(i * 3.0 + std::sin(k * 0.2)));
      }
    }
  }
}

// ---- One measure ------------------------------------------------------------

struct Measure {
  bool mOk = false;
  double mMB = 0, mWriteSeconds = 0, mReadSeconds = 0, mPeakRatio = -1;
};

Measure RunHere(const Format& pFormat, int pMeshes, const std::string& pFolder) {
  Measure lMeasure;
  const std::string lPath = pFolder + "/bench." + pFormat.mExtension;
  {
    KZevUdeManager* lManager = CreateKZevUdeManager();
    KFbxScene* lScene = KFbxScene::Create(lManager, "");
    BuildScene(*lManager, *lScene, pMeshes);
    const Clock::time_point lStart = Clock::now();
    const bool lWritten = Export(*lManager, *lScene, lPath, pFormat);
    lMeasure.mWriteSeconds = SecondsSince(lStart);
    lManager->Destroy();
    if (!lWritten) return lMeasure;
  }
  std::error_code lError;
  lMeasure.mMB = fs::file_size(lPath, lError) / 1048576.0;
  {
    KZevUdeManager* lManager = CreateKZevUdeManager();
    KFbxScene* lScene = KFbxScene::Create(lManager, "");
    // Memory the writer's scene freed would otherwise stay resident and be
    // reused by the read unseen: hand it back first.
    malloc_trim(0);
    const long lBefore = StatusKb("VmRSS");
    const bool lReset = ResetPeak();
    const Clock::time_point lStart = Clock::now();
    lMeasure.mOk = Import(*lManager, *lScene, lPath, pFormat);
    lMeasure.mReadSeconds = SecondsSince(lStart);
    const long lPeak = StatusKb("VmHWM");
    if (lReset && lBefore >= 0 && lPeak >= 0 && lMeasure.mMB > 0)
      lMeasure.mPeakRatio = (lPeak - lBefore) / 1024.0 / lMeasure.mMB;
    lManager->Destroy();
  }
  return lMeasure;
}

// One measure in a child process of its own, so that the peak resident size
// of a read is not lowered by memory an earlier measure left to the allocator.
// A failed child gives a measure that is not ok.
Measure Run(const Format& pFormat, int pMeshes, const std::string& pFolder) {
  std::fflush(stdout);
  int lPipe[2];
  if (pipe(lPipe) != 0) return RunHere(pFormat, pMeshes, pFolder);
  const pid_t lChild = fork();
  if (lChild < 0) {
    close(lPipe[0]);
    close(lPipe[1]);
    return RunHere(pFormat, pMeshes, pFolder);
  }
  if (lChild == 0) {
    close(lPipe[0]);
    const Measure lMeasure = RunHere(pFormat, pMeshes, pFolder);
    const bool lSent = write(lPipe[1], &lMeasure, sizeof lMeasure) == static_cast<ssize_t>(sizeof lMeasure);
    _exit(lSent ? 0 : 1);
  }
  close(lPipe[1]);
  Measure lMeasure;
  Measure lReceived;
  if (read(lPipe[0], &lReceived, sizeof lReceived) == static_cast<ssize_t>(sizeof lReceived)) lMeasure = lReceived;
  close(lPipe[0]);
  int lStatus = 0;
  waitpid(lChild, &lStatus, 0);
  if (!WIFEXITED(lStatus) || WEXITSTATUS(lStatus) != 0) lMeasure.mOk = false;
  return lMeasure;
}

std::vector<std::string> SplitList(const char* pText) {
  std::vector<std::string> lItems;
  std::string lItem;
  for (const char* c = pText;; ++c) {
    if (*c == ',' || *c == 0) {
      if (!lItem.empty()) lItems.push_back(lItem);
      lItem.clear();
      if (!*c) break;
    } else {
      lItem += *c;
    }
  }
  return lItems;
}

}  // namespace

int main(int pArgCount, char** pArgs) {
  std::vector<double> lSizes = {4, 32, 128};
  std::vector<std::string> lOnly;
  std::string lFolder;
  for (int i = 1; i + 1 < pArgCount; i += 2) {
    if (!std::strcmp(pArgs[i], "--sizes")) {
      lSizes.clear();
      for (const std::string& lSize : SplitList(pArgs[i + 1])) lSizes.push_back(std::atof(lSize.c_str()));
    } else if (!std::strcmp(pArgs[i], "--formats")) {
      lOnly = SplitList(pArgs[i + 1]);
    } else if (!std::strcmp(pArgs[i], "--folder")) {
      lFolder = pArgs[i + 1];
    } else {
      std::fprintf(stderr, "usage: %s [--sizes MB,...] [--formats NAME,...] [--folder DIR]\n", pArgs[0]);
      return 2;
    }
  }
  if (pArgCount % 2 == 0 || lSizes.empty()) {
    std::fprintf(stderr, "usage: %s [--sizes MB,...] [--formats NAME,...] [--folder DIR]\n", pArgs[0]);
    return 2;
  }
  if (lFolder.empty()) lFolder = (fs::temp_directory_path() / ("zevude-bench-" + std::to_string(getpid()))).string();
  fs::create_directories(lFolder);
  std::sort(lSizes.begin(), lSizes.end());

  std::printf("Limits (one thread):\n");
  const double lMemcpy = MemcpyLimit();
  std::printf("  memcpy over 256 MB:            %8.0f MB/s\n", lMemcpy);
  const double lFromChars = FromCharsLimit();
  std::printf("  from_chars on number text:     %8.0f MB/s\n\n", lFromChars);
  std::printf("%-16s %7s | %8s %7s %6s | %8s %7s %6s | %6s\n", "format", "MB", "write MB/s",
              "% lim", "target", "read MB/s", "% lim", "target", "peak/size");
  int lFailed = 0;
  for (const Format& lFormat : kFormats) {
    if (!lOnly.empty() && std::find(lOnly.begin(), lOnly.end(), lFormat.mName) == lOnly.end())
      continue;
    const double lLimit = lFormat.mText ? lFromChars : lMemcpy;
    // Meshes per MB of this format, from a small file.
    const Measure lProbe = Run(lFormat, 40, lFolder);
    if (!lProbe.mOk || lProbe.mMB <= 0) {
      std::printf("%-16s failed to write or read\n", lFormat.mName);
      ++lFailed;
      continue;
    }
    std::vector<Measure> lRuns;
    for (double lSize : lSizes) {
      const int lMeshes = std::max(1, static_cast<int>(std::lround(40 * lSize / lProbe.mMB)));
      // The best of a few runs: on a shared machine a single run may lose
      // the processor for part of its time.
      Measure lMeasure = Run(lFormat, lMeshes, lFolder);
      for (int r = 1; r < kRuns && lMeasure.mOk; ++r) {
        const Measure lAgain = Run(lFormat, lMeshes, lFolder);
        if (!lAgain.mOk) {
          lMeasure = lAgain;
          break;
        }
        lMeasure.mWriteSeconds = std::min(lMeasure.mWriteSeconds, lAgain.mWriteSeconds);
        lMeasure.mReadSeconds = std::min(lMeasure.mReadSeconds, lAgain.mReadSeconds);
        lMeasure.mPeakRatio = std::max(lMeasure.mPeakRatio, lAgain.mPeakRatio);
      }
      lRuns.push_back(lMeasure);
      if (!lMeasure.mOk) {
        std::printf("%-16s %7.1f | failed\n", lFormat.mName, lMeasure.mMB);
        ++lFailed;
        continue;
      }
      const double lWrite = lMeasure.mMB / lMeasure.mWriteSeconds;
      const double lRead = lMeasure.mMB / lMeasure.mReadSeconds;
      std::printf("%-16s %7.1f | %10.1f %7.2f %6s | %9.1f %7.2f %6s | %9.2f\n", lFormat.mName,
                  lMeasure.mMB, lWrite, 100 * lWrite / lLimit,
                  lWrite >= lFormat.mWriteTarget ? "met" : "MISSED", lRead, 100 * lRead / lLimit,
                  lRead >= lFormat.mReadTarget ? "met" : "MISSED", lMeasure.mPeakRatio);
    }
    if (lRuns.size() >= 2 && lRuns.front().mOk && lRuns.back().mOk) {
      const double lGrowth = lRuns.back().mReadSeconds / lRuns.front().mReadSeconds;
      const double lLinear = lRuns.back().mMB / lRuns.front().mMB;
      std::printf("%-16s growth of the read time %.1f (linear %.1f), of the write time %.1f\n",
                  lFormat.mName, lGrowth, lLinear,
                  lRuns.back().mWriteSeconds / lRuns.front().mWriteSeconds);
    }
  }
  std::error_code lIgnored;
  fs::remove_all(lFolder, lIgnored);
  return lFailed ? 1 : 0;
}
