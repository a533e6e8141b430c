// The benchmark's formats and its generated scene: which writer and reader
// each format uses, the scene of many meshes that is written, and the totals
// of a scene that was read back (to see that two builds read the same).
#ifndef ZEVUDE_BENCH_BENCHSCENE_H
#define ZEVUDE_BENCH_BENCHSCENE_H

#include <string>

#include "toolkit.h"

namespace zevude_2006_11_1 {
namespace bench {

struct Format {
  const char* mName;
  const char* mExtension;
  // Offset from the first FBX writer entry: 0 FBX 6 binary, 1 FBX 6 ASCII,
  // 2 FBX 6 enciphered, 4 FBX 5 ASCII; -1 other formats. kFbx7Plain and
  // kFbx7Compressed: FBX 7.4 binary written by WriteFbx7Scene.
  int mFbxKind;
  bool mText;                        // compared with from_chars rather than memcpy
  double mReadTarget, mWriteTarget;  // MB/s
  // A format the toolkit writes and does not read yet: its row has the
  // write alone, beside the FBX 6 binary write of the same scene.
  bool mWriteOnly = false;
  // Measured only when named (--formats): formats whose reader is yet to
  // come.
  bool mOnRequest = false;
};
constexpr int kFbx7Plain = 7;
constexpr int kFbx7Compressed = 8;

// Every format, in the order of the table.
extern const Format kFormats[];
extern const int kFormatCount;

// The format named pName ("fbx6-binary", "obj" ...); null when there is none.
const Format* FindFormat(const std::string& pName);

// Builds pMeshes meshes under the root of pScene: 240 points each with
// normals and UVs, polygons of 3 to 6 corners, one material per ten meshes,
// translation curves on every third node.
void BuildScene(KZevUdeManager& pManager, KFbxScene& pScene, int pMeshes);

// Writes pScene to pPath with pFormat's writer; false (and a line on stderr)
// when the writer fails.
bool Export(KZevUdeManager& pManager, KFbxScene& pScene, const std::string& pPath,
            const Format& pFormat);

// Reads pPath into pScene with pFormat's reader; false (and a line on stderr)
// when the reader fails.
bool Import(KZevUdeManager& pManager, KFbxScene& pScene, const std::string& pPath,
            const Format& pFormat);

// Rewrites the FBX 6 ASCII file pPath, written by our writer, without the
// objects and relations of the seven producer cameras our writer always adds,
// as the small files of programs that keep none look; the object counts of
// its definitions follow. False when the file cannot be read or written.
bool DropProducerCameras(const std::string& pPath);

// What a read built: the nodes under the root, the nodes whose attribute is a
// mesh, and those meshes' polygons and control points.
struct SceneTotals {
  long mNodes = 0, mMeshes = 0, mPolygons = 0, mControlPoints = 0;
  bool operator==(const SceneTotals& pOther) const {
    return mNodes == pOther.mNodes && mMeshes == pOther.mMeshes && mPolygons == pOther.mPolygons &&
           mControlPoints == pOther.mControlPoints;
  }
};

SceneTotals CountScene(KFbxScene& pScene);

}  // namespace bench
}  // namespace zevude_2006_11_1

#endif
