#include <charconv>
#include <cmath>
#include <cstring>
#include <map>
#include <random>

#include "core/files/kpath.h"
#include "formats_test_util.h"
#include "core/model/kfbxlayerelement.h"
#include "geometry/layers/kfbxlayer.h"
#include "geometry/nurbs/kfbxnurb.h"
#include "io/plugins/kfbximporter.h"
#include "io/plugins/kfbxioregistry.h"
#include "io/plugins/kfbxreportlines.h"
#include "io/options/kfbxstreamoptionsformats.h"
#include "obj/kfbxreaderobj.h"
#include "scene/surface/kfbxsurfacelambert.h"
#include "scene/surface/kfbxsurfacephong.h"
#include "scene/surface/kfbxtexture.h"

namespace zevude_2006_11_1 {
namespace test {
namespace {

const char kObjSquare[] = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n";

class ObjReaderTest : public FormatsTest {
 protected:
  // Reads pText as "scene.obj" (with "REFERENCENODE" as given); the result of
  // Read. The reader's message and error stay in mMessage and mLastError.
  bool ReadObj(const std::string& pText, bool pReference = false) {
    KFbxReaderObj lReader(*mManager);
    KFbxStreamOptionsObjReader* lOptions = KFbxStreamOptionsObjReader::Create(mManager, "");
    lOptions->SetBoolOption("REFERENCENODE", pReference);
    const bool lResult = ReadWith(lReader, WriteFile("scene.obj", pText), lOptions);
    lReader.GetMessage(mMessage);
    mLastError = lReader.GetLastErrorID();
    mLastErrorText = lReader.GetLastErrorString();
    lOptions->Destroy();
    return lResult;
  }
  KFbxMesh* MeshOf(const char* pNode) {
    KFbxNode* lNode = Child(pNode);
    return lNode ? lNode->GetMesh() : nullptr;
  }
  std::string Message() const { return mMessage.Buffer(); }

  KString mMessage;
  int mLastError = -1;
  std::string mLastErrorText;
};

TEST_F(ObjReaderTest, FaceIndicesCountFromOneOrFromTheEnd) {
  for (const char* lFace : {"f 1 2 3\n", "f -3 -2 -1\n"}) {
    mScene->Clear();
    ASSERT_TRUE(ReadObj(std::string("v 0 0 0\nv 1 0 0\nv 0 1 0\n") + lFace)) << lFace;
    KFbxMesh* lMesh = MeshOf("default");
    ASSERT_NE(lMesh, nullptr) << lFace;
    EXPECT_EQ(PolygonText(*lMesh), "[0 1 2]");
    EXPECT_TRUE(lMesh->GetControlPoints()[1] == KgeTVector(1, 0, 0, 1));
  }
}

TEST_F(ObjReaderTest, CornerFormsAndBadIndices) {
  ASSERT_TRUE(ReadObj(std::string(kObjSquare) +
                      "vt 0 0\nvt 1 0\nvn 0 0 1\n"
                      "f 1/1/1 2/2/1 3//1\n"  // both forms
                      "f 1 2 3 9\n"           // a position past the end: corner left out
                      "f 1 0 3\n"             // position 0: face dropped
                      "f 1 2 9\n"))           // fewer than three corners left: dropped
  ;
  KFbxMesh* lMesh = MeshOf("default");
  ASSERT_NE(lMesh, nullptr);
  EXPECT_EQ(PolygonText(*lMesh), "[0 1 2][3 4 5]");
  // Corner 3//1 has no texture coordinate: its UV index is -1.
  const KFbxLayerElementUV* lUVs = lMesh->GetLayer(0)->GetUVs();
  ASSERT_NE(lUVs, nullptr);
  EXPECT_EQ(lUVs->GetMappingMode(), KFbxLayerElement::eBY_POLYGON_VERTEX);
  EXPECT_EQ(lUVs->GetDirectArray().GetCount(), 2);
  EXPECT_EQ(lMesh->GetTextureUVIndex(0, 1), 1);
  EXPECT_EQ(lMesh->GetTextureUVIndex(0, 2), -1);
  EXPECT_EQ(lMesh->GetTextureUVIndex(1, 0), -1);
}

// What the faces of a file lose is named: one line for each kind of loss,
// whatever the group, with the count of the faces or corners it stands for.
TEST_F(ObjReaderTest, FacesAndCornersNotKeptAreNamed) {
  ASSERT_TRUE(ReadObj(std::string(kObjSquare) +
                      "g a\n"
                      "f 1 2 3\n"      // kept
                      "f 2 3 4 9\n"    // kept, one corner past the points left out
                      "f 1 0 3\n"      // position 0: dropped
                      "f 1 2 -9\n"     // fewer than three corners left: dropped
                      "g b\n"
                      "f 1 x 3\n"      // no number: dropped
                      "f 1 2\n"        // two corners: dropped
                      "f 5 6 7\n"      // no corner names a point: dropped
                      "f 2 3 4 5 6\n"  // two corners left out
                      "v 0 0 1\n"
                      "f 1 2 5\n"));   // the point read before it: kept
  for (const char* lGroup : {"a", "b"}) {
    SCOPED_TRACE(lGroup);
    const KFbxMesh* lMesh = MeshOf(lGroup);
    ASSERT_NE(lMesh, nullptr);
    ASSERT_EQ(lMesh->GetPolygonCount(), 2);
    EXPECT_EQ(lMesh->GetPolygonSize(0), 3);
    EXPECT_EQ(lMesh->GetPolygonSize(1), 3);
  }
  EXPECT_EQ(std::string(FormatReportLines(mMessage.Buffer()).Buffer()),
            "Warning: face dropped in group \"a\": a corner's position index is 0 or no number"
            " (and 1 more like it)\n"
            "Warning: face dropped in group \"a\": it has fewer than three corners whose position "
            "index names a point read before it (and 2 more like it)\n"
            "Warning: corner left out of a face in group \"a\": its position index names no point "
            "read before the face (and 2 more like it)\n");
  // A file whose faces are whole says nothing.
  mScene->Clear();
  ASSERT_TRUE(ReadObj(std::string(kObjSquare) + "f 1 2 3\nf -1 -2 -3\n"));
  EXPECT_EQ(Message(), "");
}

TEST_F(ObjReaderTest, CornerTokensOfEveryFormReadAlike) {
  // Each face text and the canonical form it reads as: the same scene.
  const std::string lData = std::string(kObjSquare) + "vt 0 0\nvt 1 0\nvt 1 1\nvn 0 0 1\n";
  const struct {
    const char* mFaces;
    const char* mCanonical;
  } kCases[] = {
      {"f 001/1/1 2/0002/1 3/3/01\n", "f 1/1/1 2/2/1 3/3/1\n"},
      {"f -4//-1 -3//1 -2//1\n", "f 1//1 2//1 3//1\n"},
      {"f 1/1/ 2/2/ 3/3/\n", "f 1/1 2/2 3/3\n"},
      {"f 1/1/1/9 2/2/1/9 3/3/1/9\n", "f 1/1/1 2/2/1 3/3/1\n"},
      {"f +1 +2 +3\n", "f 1 2 3\n"},
      // Past the positions, or past any int: the corner is passed over.
      {"f 1 2 3 5\n", "f 1 2 3\n"},
      {"f 1 2 3 12345678901\n", "f 1 2 3\n"},
      {"f 1 2 3 1234567890/1\n", "f 1 2 3\n"},
      // A tab stays inside its token: "2\t3" is position 2.
      {"f 1 2\t3 4\n", "f 1 2 4\n"},
      // Position 0 drops the face, wherever it stands.
      {"f 1 2 3 0/1\nf 2 3 4\n", "f 2 3 4\n"},
  };
  for (const auto& lCase : kCases) {
    SCOPED_TRACE(lCase.mFaces);
    mScene->Clear();
    ASSERT_TRUE(ReadObj(lData + lCase.mCanonical));
    const std::string lExpected = SceneDump(*mScene);
    mScene->Clear();
    ASSERT_TRUE(ReadObj(lData + lCase.mFaces));
    EXPECT_EQ(SceneDump(*mScene), lExpected);
  }
}

TEST_F(ObjReaderTest, AGroupTakenUpAgainKeepsItsCornersAndNormals) {
  // Group a's faces come before and after group b's: each group's mesh has
  // its own corners in file order, and flat normals for each face.
  ASSERT_TRUE(ReadObj("v 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 0 1\nvt 0 0\nvt 1 1\n"
                      "g a\nf 1/1 2/2 3/1\ng b\ns 1\nf 1 3 4\nf 1 4 2\ng a\ns off\nf 1 4 2\n"));
  KFbxMesh* lA = MeshOf("a");
  KFbxMesh* lB = MeshOf("b");
  ASSERT_NE(lA, nullptr);
  ASSERT_NE(lB, nullptr);
  EXPECT_EQ(PolygonText(*lA), "[0 1 2][3 4 5]");
  EXPECT_EQ(PolygonText(*lB), "[0 1 2][0 2 3]");
  ASSERT_EQ(lA->GetNormalsMappingMode(), KFbxLayerElement::eBY_CONTROL_POINT);
  EXPECT_TRUE(lA->GetNormals()[0] == KgeTVector(0, 0, 1, 0));
  EXPECT_TRUE(lA->GetNormals()[3] == KgeTVector(0, 1, 0, 0));
  EXPECT_EQ(lA->GetTextureUVIndex(0, 1), 1);
  EXPECT_EQ(lA->GetTextureUVIndex(1, 0), -1);
  // Group b is smooth: the shared points average the two faces' normals.
  ASSERT_EQ(lB->GetNormalsMappingMode(), KFbxLayerElement::eBY_CONTROL_POINT);
  const double lHalf = std::sqrt(0.5);
  EXPECT_TRUE(lB->GetNormals()[0] == KgeTVector(lHalf, lHalf, 0, 0));
  EXPECT_TRUE(lB->GetNormals()[1] == KgeTVector(1, 0, 0, 0));
}

TEST_F(ObjReaderTest, CornersWithTheSameTripletShareAControlPoint) {
  ASSERT_TRUE(
      ReadObj(std::string(kObjSquare) +
              "vn 0 0 1\nvn 0 1 0\nf 1//1 2//1 3//1\nf 1//1 3//1 4//1\nf 1//2 2//2 4//2\n"));
  KFbxMesh* lMesh = MeshOf("default");
  ASSERT_NE(lMesh, nullptr);
  EXPECT_EQ(PolygonText(*lMesh), "[0 1 2][0 2 3][4 5 6]");
  EXPECT_EQ(lMesh->GetControlPointsCount(), 7);
  EXPECT_EQ(lMesh->GetNormalsMappingMode(), KFbxLayerElement::eBY_CONTROL_POINT);
  EXPECT_TRUE(lMesh->GetNormals()[4] == KgeTVector(0, 1, 0, 0));
}

TEST_F(ObjReaderTest, FacesSharingACornerShareItsControlPoint) {
  // A quad made of two triangles, with and without texture coordinates:
  // four points, not six, whatever normals are made for them.
  const std::string lUVs = "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n";
  const struct {
    const char* mFaces;
    const char* mPolygons;
  } kCases[] = {
      {"f 1 2 3\nf 1 3 4\n", "[0 1 2][0 2 3]"},
      {"f 1/1 2/2 3/3\nf 1/1 3/3 4/4\n", "[0 1 2][0 2 3]"},
      {"s 1\nf 1/1 2/2 3/3\nf 1/1 3/3 4/4\n", "[0 1 2][0 2 3]"},
      {"f -4 -3 -2\nf -4 -2 -1\n", "[0 1 2][0 2 3]"},
      // The same position with another texture coordinate is another point.
      {"f 1/1 2/2 3/3\nf 1/4 3/3 4/4\n", "[0 1 2][3 2 4]"},
  };
  for (const auto& lCase : kCases) {
    SCOPED_TRACE(lCase.mFaces);
    mScene->Clear();
    ASSERT_TRUE(ReadObj(std::string(kObjSquare) + lUVs + lCase.mFaces));
    KFbxMesh* lMesh = MeshOf("default");
    ASSERT_NE(lMesh, nullptr);
    EXPECT_EQ(PolygonText(*lMesh), lCase.mPolygons);
    EXPECT_EQ(lMesh->GetControlPointsCount(), std::string(lCase.mPolygons) == "[0 1 2][0 2 3]" ? 4 : 5);
    // Flat or smooth, a plane has one normal: one per control point.
    EXPECT_EQ(lMesh->GetNormalsMappingMode(), KFbxLayerElement::eBY_CONTROL_POINT);
    for (int i = 0; i < lMesh->GetControlPointsCount(); ++i)
      EXPECT_TRUE(lMesh->GetNormals()[i] == KgeTVector(0, 0, 1, 0)) << i;
  }
}

TEST_F(ObjReaderTest, MissingNormalsAreFlatOrSmoothedBySmoothingGroup) {
  // Two triangles folded along their shared edge: they share its two
  // points in every case.
  const std::string lPoints = "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 0 1\n";
  ASSERT_TRUE(ReadObj(lPoints + "f 1 2 3\nf 1 4 2\n"));
  KFbxMesh* lFlat = MeshOf("default");
  ASSERT_NE(lFlat, nullptr);
  EXPECT_EQ(lFlat->GetControlPointsCount(), 4);
  EXPECT_EQ(PolygonText(*lFlat), "[0 1 2][0 3 1]");
  // Each face its own normal: the shared points have two, so the normals
  // are given per corner.
  ASSERT_EQ(lFlat->GetNormalsMappingMode(), KFbxLayerElement::eBY_POLYGON_VERTEX);
  const KTypedArray<KgeTVector>& lCorners = lFlat->GetLayer(0)->GetNormals()->GetDirectArray();
  ASSERT_EQ(lCorners.GetCount(), 6);
  for (int c = 0; c < 3; ++c) EXPECT_TRUE(lCorners.GetAt(c) == KgeTVector(0, 0, 1, 0)) << c;
  for (int c = 3; c < 6; ++c) EXPECT_TRUE(lCorners.GetAt(c) == KgeTVector(0, 1, 0, 0)) << c;

  mScene->Clear();
  ASSERT_TRUE(ReadObj(lPoints + "s 1\nf 1 2 3\nf 1 4 2\n"));
  KFbxMesh* lSmooth = MeshOf("default");
  ASSERT_NE(lSmooth, nullptr);
  EXPECT_EQ(lSmooth->GetControlPointsCount(), 4);
  EXPECT_EQ(lSmooth->GetNormalsMappingMode(), KFbxLayerElement::eBY_CONTROL_POINT);
  const double lHalf = std::sqrt(0.5);
  EXPECT_TRUE(lSmooth->GetNormals()[0] == KgeTVector(0, lHalf, lHalf, 0));
  EXPECT_TRUE(lSmooth->GetNormals()[2] == KgeTVector(0, 0, 1, 0));
  // "s off" and "s 0" are both group 0: flat again.
  for (const char* lOff : {"s off\n", "s 0\n"}) {
    mScene->Clear();
    ASSERT_TRUE(ReadObj(lPoints + "s 4\n" + lOff + "f 1 2 3\nf 1 4 2\n"));
    EXPECT_EQ(MeshOf("default")->GetControlPointsCount(), 4) << lOff;
    EXPECT_EQ(MeshOf("default")->GetNormalsMappingMode(), KFbxLayerElement::eBY_POLYGON_VERTEX) << lOff;
  }
  // Two smoothing groups meeting at the edge: each side its own normals.
  mScene->Clear();
  ASSERT_TRUE(ReadObj(lPoints + "s 1\nf 1 2 3\ns 2\nf 1 4 2\n"));
  KFbxMesh* lGroups = MeshOf("default");
  EXPECT_EQ(lGroups->GetControlPointsCount(), 4);
  ASSERT_EQ(lGroups->GetNormalsMappingMode(), KFbxLayerElement::eBY_POLYGON_VERTEX);
  EXPECT_TRUE(lGroups->GetLayer(0)->GetNormals()->GetDirectArray().GetAt(0) == KgeTVector(0, 0, 1, 0));
  EXPECT_TRUE(lGroups->GetLayer(0)->GetNormals()->GetDirectArray().GetAt(3) == KgeTVector(0, 1, 0, 0));
}

TEST_F(ObjReaderTest, GroupNames) {
  ASSERT_TRUE(ReadObj(std::string(kObjSquare) +
                      "g Wall\nf 1 2 3\ng a b c\nf 1 2 3\ng\nf 1 2 3\ng wall\nf 1 3 4\n"));
  EXPECT_EQ(ChildNames(Root()), "a_b c default Wall");
  EXPECT_EQ(MeshOf("Wall")->GetPolygonCount(), 2);
}

TEST_F(ObjReaderTest, ReferenceNodeIsNamedAfterTheFile) {
  ASSERT_TRUE(ReadObj(std::string(kObjSquare) + "f 1 2 3\n", true));
  EXPECT_EQ(ChildNames(Root()), "scene_root");
  EXPECT_EQ(ChildNames(Child("scene_root")), "default");
  // A file without faces gives the reference node alone.
  mScene->Clear();
  ASSERT_TRUE(ReadObj(kObjSquare, true));
  EXPECT_EQ(ChildNames(Root()), "scene_root");
  EXPECT_EQ(Child("scene_root")->GetChildCount(), 0);
}

TEST_F(ObjReaderTest, StatementsAndMessages) {
  // Continuation lines, comments, free-form curves and "vp" without
  // messages; "l" and "end" with them, and a last statement without a line
  // end, which reads, with a line that the file may be cut short there.
  ASSERT_TRUE(ReadObj(std::string(kObjSquare) + "# comment\n#another\nvp 0.5\ncurv 0 1 1 2\nparm u 0 "
                                             "1\nend\nl 1 2\nend\nf 1 \\\n 2\\\n 3 4"));
  // Each line names the statement, the group of its first use, and why it is
  // not kept.
  EXPECT_EQ(Message(),
            "Warning: Object not supported : l, first in group \"default\": polylines are not "
            "kept, as the meshes read hold faces only\n"
            "Warning: Object not supported : end, first in group \"default\": the OBJ reader "
            "knows no such statement and skips it\n"
            "Warning: the file ends inside a statement, which may be cut short: f 1   2  3 4\n");
  EXPECT_EQ(PolygonText(*MeshOf("default")), "[0 1 2 3]");
  // A long keyword leaves its rest to the text.
  ASSERT_TRUE(ReadObj(std::string(kObjSquare) + "abcdefghijklmnopqrstuvwxyz 1\n"));
  EXPECT_EQ(Message(),
            "Warning: Object not supported : abcdefghijklmnopqrst, first in group \"default\": "
            "the OBJ reader knows no such statement and skips it\n");
}

TEST_F(ObjReaderTest, CoordinatesReadAsTheirDecimalText) {
  // Each coordinate is the double its text gives, whatever its form and
  // place on the line (the last of a short line included).
  const char* const kLines[] = {
      "0.966667 -1.005548 0.125000", "0 0 1.5", "0 0 12.25", "1 2 3", "-0 -0.0 0.5",
      "123456789.1234567 -1234567890.5 0.12345678", "9007199254.740993 1.5e3 -2E-2",
      "1.5\t2.5\t3.5", "+1.25 1. 7.0000001", "-0.0000001 0.1 0.2",
      "1.7976931348623157e308 -2.5e-300 99999999.9999999",
  };
  for (const char* lLine : kLines) {
    SCOPED_TRACE(lLine);
    mScene->Clear();
    ASSERT_TRUE(ReadObj(std::string("v ") + lLine + "\nv 1 0 0\nv 0 1 0\nf 1 2 3\n"));
    KFbxMesh* lMesh = MeshOf("default");
    ASSERT_NE(lMesh, nullptr);
    const KgeTVector lPoint = lMesh->GetControlPoints()[0];
    const char* lAt = lLine;
    const char* const lEnd = lLine + std::strlen(lLine);
    for (int i = 0; i < 3; ++i) {
      while (*lAt == ' ' || *lAt == '\t' || *lAt == '+') ++lAt;
      double lExpected = 0.0;
      const std::from_chars_result lResult = std::from_chars(lAt, lEnd, lExpected);
      ASSERT_EQ(lResult.ec, std::errc()) << i;
      lAt = lResult.ptr;
      EXPECT_EQ(std::memcmp(&lPoint[i], &lExpected, sizeof(double)), 0)
          << i << ": " << lPoint[i] << " for " << lExpected;
    }
  }
}

// The statements nearly every file is made of ("v", "vt", "vn" and "f" with
// numbers of the common forms, one a line) are read where they lie in the
// file; any other form of them by the general reading of their trimmed and
// joined text. Every statement below, read where it lies (the text after it
// gives the numbers their room) and in a form only the general reading takes
// (a form feed before its line end, which trimming drops; or a backslash
// continuing it on the next line), gives the same scene to the bit, the same
// message, and the values the text gives.
TEST_F(ObjReaderTest, StatementsReadWhereTheyLieReadAsTheirGeneralForm) {
  const char* const kLines[] = {
      "v 0.5 -1.25 2", "v 1.007939 0.249584 1234.5625", "v -0.000001 3 4.75", "v\t+1.5\t7.  .25",
      "v -1.401787 -0.145935 2148.9375", "v 123456789.123 -0.0 0", "v 1e3 2 3", "v 9 8 7 0.5",
      "v 0.1234567890123456789 1 2", "v 1 2 3   ", "vt 0.066667 0.000000", "vt 1", "vt 0.5 0.25 9",
      "vt -2.5 1e-3", "vn 0 0 1", "vn 0.57735 -0.57735 0.57735", "g first", "s 1",
      "f 1 2 3", "f 1/1 2/2 3/3 4/4", "f 1/1/1 2/2/2 3/3/1", "f 4//2 5//2 6//1", "f -3 -2 -1",
      "f -3/-3 -2/-2 -1/-1/-1", "f 1  2   3", "f 1 2 3 99", "f 0 1 2", "f 1 2", "o second",
      "s off", "f 000000007 8 9", "f 7/5 8/5 9/5 ", "f 7/5/ 8/5/ 9/5/", "s 2", "f 1/1 2/2 3/3",
      "g FIRST", "s 0", "f 2 3 4 5 6 7 8 9 10", "f 123456789 1 2", "f 1234567890 1 2 3"};
  const std::string lRoom = "# " + std::string(200, 'x') + "\n";
  // The lines as they are, each ended in one of the ways files end them.
  std::string lInPlace, lFormFeeds, lContinued;
  for (size_t i = 0; i < sizeof kLines / sizeof kLines[0]; ++i) {
    const std::string lLine = kLines[i];
    const char* const lEnd = i % 3 == 2 ? "\r\n" : "\n";
    lInPlace += lLine + lEnd;
    lFormFeeds += lLine + "\f" + lEnd;
    // The keyword, then the rest after a backslash and a line end (the
    // blanks the rest starts with stay in the text of a name).
    const size_t lBlank = lLine.find_first_of(" \t");
    const bool lName = lLine[0] == 'g' || lLine[0] == 'o';
    lContinued += lName ? lLine + lEnd : lLine.substr(0, lBlank) + " \\" + lEnd + lLine.substr(lBlank) + lEnd;
  }
  // Last, a face without a line end after it (a file cut short there).
  ASSERT_TRUE(ReadObj(lInPlace + lRoom + "f 7 8 9"));
  const std::string lExpected = SceneDump(*mScene, true, true);
  const std::string lMessage = Message();
  EXPECT_NE(lMessage.find("the file ends inside a statement, which may be cut short: f 7 8 9\n"), std::string::npos);
  for (const std::string& lGeneral : {lFormFeeds + lRoom + "f 7 8 9\f", lContinued + lRoom + "f 7\\\n8 9"}) {
    mScene->Clear();
    ASSERT_TRUE(ReadObj(lGeneral));
    EXPECT_EQ(SceneDump(*mScene, true, true), lExpected) << lGeneral;
    EXPECT_EQ(Message(), lMessage);
  }
  // The values: a face over the first three points has them as their text
  // gives them, w 1, and the texture coordinates in order.
  mScene->Clear();
  ASSERT_TRUE(ReadObj(std::string(kLines[0]) + "\n" + kLines[1] + "\n" + kLines[2] + "\n" + kLines[10] + "\n" +
                      kLines[11] + "\nf 1/1 2/2 3/1\n" + lRoom));
  KFbxMesh* lMesh = MeshOf("default");
  ASSERT_NE(lMesh, nullptr);
  const char* const kPoints[][3] = {
      {"0.5", "-1.25", "2"}, {"1.007939", "0.249584", "1234.5625"}, {"-0.000001", "3", "4.75"}};
  for (int p = 0; p < 3; ++p) {
    for (int k = 0; k < 3; ++k) {
      double lValue = 0.0;
      std::from_chars(kPoints[p][k], kPoints[p][k] + std::strlen(kPoints[p][k]), lValue);
      EXPECT_EQ(std::memcmp(&lMesh->GetControlPoints()[p][k], &lValue, sizeof lValue), 0) << p << " " << k;
    }
    EXPECT_EQ(lMesh->GetControlPoints()[p][3], 1.0) << p;
  }
  const KFbxLayerElementUV* lUVs = lMesh->GetLayer(0)->GetUVs();
  ASSERT_NE(lUVs, nullptr);
  EXPECT_EQ(lUVs->GetDirectArray().GetAt(0).u, 0.066667);
  EXPECT_EQ(lUVs->GetDirectArray().GetAt(1).u, 1.0);
  EXPECT_EQ(lUVs->GetDirectArray().GetAt(1).v, 0.0);
  mScene->Clear();
  ASSERT_TRUE(ReadObj(lInPlace + lRoom));
  EXPECT_EQ(Message(),
            "Warning: face dropped in group \"first\": a corner's position index is 0 or no number\n"
            "Warning: face dropped in group \"first\": it has fewer than three corners whose "
            "position index names a point read before it (and 1 more like it)\n"
            "Warning: corner left out of a face in group \"first\": its position index names no "
            "point read before the face (and 1 more like it)\n");
}

// Meshes are built in the order their groups' last faces come in the file,
// and the blocks of positions, texture coordinates and corners read go as
// soon as no mesh still to build names them: groups whose faces name points
// of one stretch of the file, groups taken up again far after, one that
// names points at both ends, and groups out of their names' order. Every
// mesh holds the values its faces name.
TEST_F(ObjReaderTest, MeshesBuiltAsTheReadArraysGoHoldTheirOwnValues) {
  // Points i: (i, i % 7, i % 5), texture coordinates (i / 1000, 1); more
  // than three blocks of each.
  const int kPoints = 50000;
  std::string lText;
  lText.reserve(3 << 20);
  for (int i = 0; i < kPoints; ++i) {
    lText += "v " + std::to_string(i) + " " + std::to_string(i % 7) + " " + std::to_string(i % 5) + "\nvt " +
             std::to_string(i / 1000.0) + " 1\n";
  }
  // Each group: triangles over a stretch of points (i, i + 1, i + 2).
  struct Stretch {
    const char* mGroup;
    int mFirst, mLast;
  };
  const Stretch kStretches[] = {{"zeta", 0, 9000},       {"alpha", 10000, 30000}, {"mid", 30000, 36000},
                                {"beta", 36000, 48000},  {"mid", 48000, 49500},   {"alpha", 0, 300},
                                {"zeta", 49500, 49990}};
  std::map<std::string, std::vector<int>> lCorners;
  for (const Stretch& lStretch : kStretches) {
    lText += std::string("g ") + lStretch.mGroup + "\n";
    for (int i = lStretch.mFirst; i + 2 <= lStretch.mLast; i += 3) {
      lText += "f";
      for (int c = 0; c < 3; ++c) {
        lText += " " + std::to_string(i + c + 1) + "/" + std::to_string(i + c + 1);
        lCorners[lStretch.mGroup].push_back(i + c);
      }
      lText += "\n";
    }
  }
  ASSERT_TRUE(ReadObj(lText));
  EXPECT_EQ(ChildNames(Root()), "alpha beta mid zeta");
  for (const auto& lEntry : lCorners) {
    SCOPED_TRACE(lEntry.first);
    KFbxMesh* lMesh = MeshOf(lEntry.first.c_str());
    ASSERT_NE(lMesh, nullptr);
    const std::vector<int>& lNamed = lEntry.second;
    ASSERT_EQ(lMesh->GetPolygonVertexCount(), static_cast<int>(lNamed.size()));
    // Every corner names a point of its own.
    ASSERT_EQ(lMesh->GetControlPointsCount(), static_cast<int>(lNamed.size()));
    const KFbxLayerElementUV* lUVs = lMesh->GetLayer(0)->GetUVs();
    ASSERT_NE(lUVs, nullptr);
    for (size_t c = 0; c < lNamed.size(); ++c) {
      const int lPoint = lNamed[c];
      ASSERT_EQ(lMesh->GetPolygonVertex(static_cast<int>(c / 3), static_cast<int>(c % 3)), static_cast<int>(c));
      ASSERT_TRUE(lMesh->GetControlPoints()[c] == KgeTVector(lPoint, lPoint % 7, lPoint % 5, 1.0)) << c;
      ASSERT_EQ(lUVs->GetDirectArray().GetAt(static_cast<int>(c)).u, std::stod(std::to_string(lPoint / 1000.0)))
          << c;
    }
  }
}

TEST_F(ObjReaderTest, MalformedVertexStatementsFailTheRead) {
  for (const char* lBad : {"v 1 2\n", "vn 1\n", "vt\n", "vp x\n", "surf 0 1 0 1 1\n"}) {
    EXPECT_FALSE(ReadObj(std::string(kObjSquare) + "f 1 2 3\n" + lBad)) << lBad;
    EXPECT_EQ(mLastError, KFbxReader::eFileCorrupted) << lBad;
    EXPECT_EQ(Root()->GetChildCount(), 0) << lBad;
  }
  KFbxReaderObj lReader(*mManager);
  EXPECT_FALSE(lReader.FileOpen(PathOf("missing.obj").c_str()));
  EXPECT_EQ(lReader.GetLastErrorID(), KFbxReader::eFileNotOpened);
  ASSERT_TRUE(lReader.FileOpen(WriteFile("x.obj", kObjSquare).c_str()));
  EXPECT_FALSE(lReader.Read(*mScene, nullptr));
  EXPECT_EQ(lReader.GetLastErrorID(), KFbxReader::eStreamOptionsNotSet);
  KFbxStreamOptions* lOptions = lReader.GetReadOptions();
  EXPECT_TRUE(GetPropertyBool(lOptions->GetOption("REFERENCENODE")));
  lOptions->Destroy();
}

TEST_F(ObjReaderTest, MaterialsFromLibraries) {
  WriteFile("lib.mtl",
            "newmtl lambert\nKa 0.1 0.2 0.3\nKd 1 0 0\nillum 1\nd 0.25\n"
            "newmtl phong\nKd 0 1 0\nKs 0.5 0.5 0.5\nNs 40\nTr 0.5\nKa 1 2\n"
            "newmtl textured\nmap_Kd first.png\nmap_Kd  wood grain.png \n");
  ASSERT_TRUE(ReadObj(
      std::string(kObjSquare) +
      "mtllib lib.mtl\nf 1 2 3\nusemtl lambert\nf 1 2 3\nusemtl phong\nf 1 3 4\nusemtl\nf 2 3 4\n"
      "usemtl nowhere\nf 1 2 4\nusemtl textured\nf 1 2 3\nusemtl lambert\nf 1 3 4\n"));
  EXPECT_EQ(Message(),
            "Unable to read material \"nowhere\" in .mtl file: no material library the file names "
            "defines it (newmtl), so the faces that use it have no material\n");
  KFbxMesh* lMesh = MeshOf("default");
  ASSERT_NE(lMesh, nullptr);
  ASSERT_EQ(lMesh->GetMaterialCount(), 3);
  EXPECT_EQ(lMesh->GetMaterialMappingMode(), KFbxLayerElement::eBY_POLYGON);
  // No material before the first usemtl nor after the unknown one; the
  // others keep theirs, "usemtl" without a name keeps the current one.
  std::string lIndices;
  for (int i = 0; i < lMesh->GetMaterialIndices()->GetCount(); ++i) {
    lIndices += std::to_string(lMesh->GetMaterialIndices()->GetAt(i)) + " ";
  }
  EXPECT_EQ(lIndices, "-1 0 1 1 -1 2 0 ");

  KFbxSurfaceMaterial* lLambert = lMesh->GetMaterial(0);
  EXPECT_STREQ(lLambert->GetName(), "lambert");
  EXPECT_EQ(dynamic_cast<KFbxSurfacePhong*>(lLambert), nullptr);
  KFbxSurfaceLambert* lL = dynamic_cast<KFbxSurfaceLambert*>(lLambert);
  ASSERT_NE(lL, nullptr);
  EXPECT_TRUE(Vec(lL->GetAmbientColor().Get()) == KgeTVector(0.1, 0.2, 0.3, 0));
  EXPECT_TRUE(Vec(lL->GetDiffuseColor().Get()) == KgeTVector(1, 0, 0, 0));
  EXPECT_DOUBLE_EQ(lL->GetTransparencyFactor().Get(), 0.75);
  EXPECT_TRUE(Vec(lL->GetTransparentColor().Get()) == KgeTVector(1, 1, 1, 0));

  KFbxSurfacePhong* lPhong = dynamic_cast<KFbxSurfacePhong*>(lMesh->GetMaterial(1));
  ASSERT_NE(lPhong, nullptr);
  EXPECT_DOUBLE_EQ(lPhong->GetShininessExponent().Get(), 40.0);
  EXPECT_TRUE(Vec(lPhong->GetSpecularColor().Get()) == KgeTVector(0.5, 0.5, 0.5, 0));
  EXPECT_DOUBLE_EQ(lPhong->GetTransparencyFactor().Get(), 0.5);
  // "Ka 1 2" gave two numbers: the ambient colour keeps its default.
  EXPECT_TRUE(Vec(lPhong->GetAmbientColor().Get()) == KgeTVector(0.2, 0.2, 0.2, 0));

  // The last map wins; faces without a texture have none (-1): no texture
  // without a file name is made for them.
  ASSERT_EQ(lMesh->GetTextureCount(), 1);
  EXPECT_STREQ(lMesh->GetTexture(0)->GetName(), "textured");
  EXPECT_STREQ(ExtractFileName(lMesh->GetTexture(0)->GetFileName(), true).Buffer(),
               "wood grain.png");
  EXPECT_EQ(lMesh->GetTextureIndices()->GetAt(5), 0);
  EXPECT_EQ(lMesh->GetTextureIndices()->GetAt(0), -1);
  EXPECT_EQ(lMesh->GetTextureIndices()->GetAt(6), -1);
  EXPECT_EQ(Child("default")->GetShadingMode(), KFbxNode::eLIGHT_TEXTURE_SHADING);
}

// A material's name is the whole rest of its line, in the library as in the
// OBJ file, letter case as written: names that differ after a blank, or in
// letter case only, name materials of their own.
TEST_F(ObjReaderTest, MaterialNamesAreTheWholeRestOfTheLine) {
  WriteFile("lib.mtl",
            "newmtl wood a\nKd 1 0 0\nnewmtl wood b\nKd 0 0 1\nnewmtl Wood a\nKd 0 1 0\n"
            "newmtl  spaced  \nKd 1 1 0\n");
  ASSERT_TRUE(ReadObj(std::string(kObjSquare) +
                      "mtllib lib.mtl\nusemtl wood a\nf 1 2 3\nusemtl wood b\nf 1 3 4\n"
                      "usemtl Wood a\nf 2 3 4\nusemtl   spaced\nf 1 2 4\nusemtl wood a\nf 1 2 4\n"));
  EXPECT_EQ(Message(), "");
  KFbxMesh* lMesh = MeshOf("default");
  ASSERT_NE(lMesh, nullptr);
  ASSERT_EQ(lMesh->GetMaterialCount(), 4);
  const struct {
    const char* mName;
    KgeTVector mDiffuse;
  } kExpected[] = {{"wood a", KgeTVector(1, 0, 0, 0)},
                   {"wood b", KgeTVector(0, 0, 1, 0)},
                   {"Wood a", KgeTVector(0, 1, 0, 0)},
                   {"spaced", KgeTVector(1, 1, 0, 0)},
                   {"wood a", KgeTVector(1, 0, 0, 0)}};
  for (int p = 0; p < 5; ++p) {
    SCOPED_TRACE(p);
    const int lIndex = lMesh->GetMaterialIndices()->GetAt(p);
    ASSERT_GE(lIndex, 0);
    KFbxSurfaceLambert* lMaterial = dynamic_cast<KFbxSurfaceLambert*>(lMesh->GetMaterial(lIndex));
    ASSERT_NE(lMaterial, nullptr);
    EXPECT_STREQ(lMaterial->GetName(), kExpected[p].mName);
    EXPECT_TRUE(Vec(lMaterial->GetDiffuseColor().Get()) == kExpected[p].mDiffuse);
  }
}

// A mesh without any textured face gets no texture element: an empty one
// would assign nothing, and a file written from it and read back would not
// give it again.
TEST_F(ObjReaderTest, MeshesWithoutTexturesHaveNoTextureElement) {
  WriteFile("lib.mtl", "newmtl red\nKd 1 0 0\n");
  for (const char* lStatements : {"f 1 2 3\n", "mtllib lib.mtl\nusemtl red\nf 1 2 3\nf 1 3 4\n"}) {
    SCOPED_TRACE(lStatements);
    mScene->Clear();
    ASSERT_TRUE(ReadObj(std::string(kObjSquare) + lStatements));
    KFbxMesh* lMesh = MeshOf("default");
    ASSERT_NE(lMesh, nullptr);
    for (int l = 0; l < lMesh->GetLayerCount(); ++l) {
      EXPECT_EQ(lMesh->GetLayer(l)->GetDiffuseTextures(), nullptr) << "layer " << l;
    }
  }
}

TEST_F(ObjReaderTest, DissolveIsOpacityAndTrItsComplement) {
  // "d" is the opacity; "Tr" the transparency, read only without a "d".
  const struct {
    const char* mStatements;
    double mTransparency;
  } kCases[] = {
      {"d 0.25\n", 0.75},  {"Tr 0.25\n", 0.25},       {"d 1\nTr 1\n", 0.0},
      {"Tr 1\nd 1\n", 0.0}, {"Tr 0.5\nd 0.2\n", 0.8}, {"d 0\n", 1.0},
  };
  for (const auto& lCase : kCases) {
    SCOPED_TRACE(lCase.mStatements);
    mScene->Clear();
    WriteFile("lib.mtl", std::string("newmtl glass\nKd 1 1 1\n") + lCase.mStatements);
    ASSERT_TRUE(ReadObj(std::string(kObjSquare) + "mtllib lib.mtl\nusemtl glass\nf 1 2 3\n"));
    KFbxSurfaceLambert* lGlass = dynamic_cast<KFbxSurfaceLambert*>(MeshOf("default")->GetMaterial(0));
    ASSERT_NE(lGlass, nullptr);
    EXPECT_DOUBLE_EQ(lGlass->GetTransparencyFactor().Get(), lCase.mTransparency);
    EXPECT_TRUE(Vec(lGlass->GetTransparentColor().Get()) == KgeTVector(1, 1, 1, 0));
  }
}

TEST_F(ObjReaderTest, MissingLibrariesAreReportedAndLeaveFacesWithoutMaterials) {
  ASSERT_TRUE(ReadObj(std::string(kObjSquare) + "mtllib none.mtl other.mtl\nusemtl red\nf 1 2 3\n"));
  EXPECT_EQ(Message(),
            "Unable to load material library\nUnable to read material \"red\" in .mtl file: no "
            "material library the file names could be read, so the faces that use it have no "
            "material\n");
  KFbxMesh* lMesh = MeshOf("default");
  EXPECT_EQ(lMesh->GetMaterialCount(), 0);
  // Without any mtllib every polygon has material 0 of an all-same mapping.
  mScene->Clear();
  ASSERT_TRUE(ReadObj(std::string(kObjSquare) + "f 1 2 3\n"));
  EXPECT_EQ(MeshOf("default")->GetMaterialMappingMode(), KFbxLayerElement::eALL_SAME);
  // A material named without any library (as files written without their
  // MTL file name "Default").
  mScene->Clear();
  ASSERT_TRUE(ReadObj(std::string(kObjSquare) + "usemtl Default\nf 1 2 3\n"));
  EXPECT_EQ(Message(),
            "Unable to read material \"Default\" in .mtl file: the file names no material library "
            "(mtllib) before it, so the faces that use it have no material\n");
  EXPECT_EQ(MeshOf("default")->GetMaterialCount(), 0);
}

// A library name that is a folder (here the OBJ file's own) is a library
// that cannot be read.
TEST_F(ObjReaderTest, ALibraryThatIsAFolderIsReportedAsMissing) {
  ASSERT_TRUE(ReadObj(std::string(kObjSquare) + "mtllib .\nusemtl red\nf 1 2 3\n"));
  EXPECT_EQ(Message(),
            "Unable to load material library\nUnable to read material \"red\" in .mtl file: no "
            "material library the file names could be read, so the faces that use it have no "
            "material\n");
  EXPECT_EQ(MeshOf("default")->GetMaterialCount(), 0);
}

TEST_F(ObjReaderTest, RationalBSplineSurfacesBecomeNurbsNodes) {
  std::string lText = "g patch\n";
  for (int v = 0; v < 3; ++v) {
    for (int u = 0; u < 2; ++u)
      lText += "v " + std::to_string(u) + " " + std::to_string(v) + " 0 1\n";
  }
  const std::string lBody =
      "deg 1 2\nsurf 0 1 0 1 1 2 3 4 5 6\nparm u 0 0 1 1\nparm v 0 0 0 1 1 1\nend\n";
  ASSERT_TRUE(ReadObj(lText + "cstype rat bspline\n" + lBody));
  KFbxNode* lNode = Child("patch");
  ASSERT_NE(lNode, nullptr);
  KFbxNurb* lNurb = lNode->GetNurb();
  ASSERT_NE(lNurb, nullptr);
  // The directions are swapped: the surface's U is the file's V.
  EXPECT_EQ(lNurb->GetUOrder(), 3);
  EXPECT_EQ(lNurb->GetVOrder(), 2);
  EXPECT_EQ(lNurb->GetUCount(), 3);
  EXPECT_EQ(lNurb->GetVCount(), 2);
  EXPECT_EQ(lNurb->GetUKnotCount(), 6);
  // File point k (u fastest) goes to k / nU + nV * (k mod nU).
  EXPECT_TRUE(lNurb->GetControlPoints()[3] == KgeTVector(1, 0, 0, 1));
  EXPECT_TRUE(lNurb->GetControlPoints()[1] == KgeTVector(0, 1, 0, 1));

  // The current material and texture apply to the whole surface: entry 0 of
  // all-same elements.
  mScene->Clear();
  WriteFile("lib.mtl", "newmtl wood\nKd 1 1 1\nmap_Kd wood.png\n");
  ASSERT_TRUE(ReadObj(lText + "mtllib lib.mtl\nusemtl wood\ncstype rat bspline\n" + lBody));
  ASSERT_NE(Child("patch"), nullptr);
  lNurb = Child("patch")->GetNurb();
  ASSERT_NE(lNurb, nullptr);
  ASSERT_NE(lNurb->GetLayer(0), nullptr);
  const KFbxLayerElementMaterial* lMaterials = lNurb->GetLayer(0)->GetMaterials();
  const KFbxLayerElementTexture* lTextures = lNurb->GetLayer(0)->GetDiffuseTextures();
  ASSERT_NE(lMaterials, nullptr);
  ASSERT_NE(lTextures, nullptr);
  for (const KFbxLayerElement* lElement : {static_cast<const KFbxLayerElement*>(lMaterials),
                                           static_cast<const KFbxLayerElement*>(lTextures)}) {
    EXPECT_EQ(lElement->GetMappingMode(), KFbxLayerElement::eALL_SAME);
    EXPECT_EQ(lElement->GetReferenceMode(), KFbxLayerElement::eINDEX_TO_DIRECT);
  }
  ASSERT_EQ(lMaterials->GetIndexArray().GetCount(), 1);
  EXPECT_EQ(lMaterials->GetIndexArray().GetAt(0), 0);
  ASSERT_EQ(lTextures->GetIndexArray().GetCount(), 1);
  EXPECT_EQ(lTextures->GetIndexArray().GetAt(0), 0);
  ASSERT_EQ(lTextures->GetDirectArray().GetCount(), 1);
  EXPECT_STREQ(ExtractFileName(lTextures->GetDirectArray().GetAt(0)->GetFileName(), true).Buffer(),
               "wood.png");

  // Without "rat", or with points that do not fit the degrees: nothing.
  for (const std::string& lOther :
       {lText + "cstype bspline\n" + lBody,
        lText + "cstype rat bspline\ndeg 1 2\nsurf 0 1 0 1 1 2 3\nparm u 0 0 1 1\n"
                "parm v 0 0 0 1 1 1\nend\n",
        lText + "cstype rat bspline\ndeg 9 9\nsurf 0 1 0 1 1 2 3 4 5 6\nparm u 0 1\nend\n",
        lText + "cstype rat bspline\n" + lBody.substr(0, lBody.size() - 4)}) {
    mScene->Clear();
    ASSERT_TRUE(ReadObj(lOther));
    EXPECT_EQ(Root()->GetChildCount(), 0);
  }
}

// A file cut short inside its last statement (no line end after it) says
// so, in one line quoting the statement, whatever the statement: one that
// still reads (a face whose last corner lost its normal, a texture
// coordinate cut in its number, a material name) and one that is dropped
// too; a statement that cannot be read at all fails the read with that
// reason. A last line that is a comment, or a last statement with its line
// end, says nothing.
TEST_F(ObjReaderTest, AFileCutInsideAStatementSaysSo) {
  const std::string lHead = "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvn 0 0 1\nf 1 2 3\n";
  const std::string kCut = "Warning: the file ends inside a statement, which may be cut short: ";
  const struct {
    const char* mTail;
    std::string mLine;  // the line expected at the end of the message; "" for none
  } kCases[] = {
      {"f 1/1/1 2/1/1 3/1", kCut + "f 1/1/1 2/1/1 3/1\n"},
      {"vt 0.2 0.", kCut + "vt 0.2 0.\n"},
      {"g wal", kCut + "g wal\n"},
      {"f 1 2", kCut + "f 1 2\n"},
      {"us", kCut + "us\n"},
      {"f 1 2 3 \\", kCut + "f 1 2 3\n"},
      {"# a comm", ""},
      {"f 1 2 3\n", ""},
      {"f 1 2 3\r\n", ""},
  };
  for (const auto& lCase : kCases) {
    SCOPED_TRACE(lCase.mTail);
    ASSERT_TRUE(ReadObj(lHead + lCase.mTail)) << mLastErrorText;
    const std::string lMessage = Message();
    if (lCase.mLine.empty()) {
      EXPECT_EQ(lMessage.find("ends inside"), std::string::npos) << lMessage;
    } else {
      ASSERT_GE(lMessage.size(), lCase.mLine.size()) << lMessage;
      EXPECT_EQ(lMessage.substr(lMessage.size() - lCase.mLine.size()), lCase.mLine) << lMessage;
      EXPECT_EQ(lMessage.find("ends inside"), lMessage.rfind("ends inside")) << lMessage;
    }
  }
  // A position cut before its third number cannot be read: the read fails
  // and says why.
  EXPECT_FALSE(ReadObj(lHead + "v 1 2"));
  EXPECT_EQ(mLastError, KFbxReader::eFileCorrupted);
  EXPECT_EQ(mLastErrorText, "The file ends inside a statement: v 1 2");
  EXPECT_FALSE(ReadObj(lHead + "v 1 2\nf 1 2 3\n"));
  EXPECT_EQ(mLastErrorText, "Malformed statement: v 1 2");
}

TEST_F(ObjReaderTest, LargeFilesReadWhole) {
  // A 318 x 318 grid of positions and 100,000 quads over it with texture
  // coordinates and normals.
  std::string lText;
  lText.reserve(8 << 20);
  const int kSide = 318;
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      lText += "v " + std::to_string(x) + " " + std::to_string(y) + " 0\nvt 0.5 0.5\n";
    }
  }
  lText += "vn 0 0 1\ns 1\n";
  int lFaces = 0;
  for (int y = 0; y + 1 < kSide && lFaces < 100000; ++y) {
    for (int x = 0; x + 1 < kSide && lFaces < 100000; ++x, ++lFaces) {
      const int a = y * kSide + x + 1, b = a + 1, c = a + kSide + 1, d = a + kSide;
      lText += "f " + std::to_string(a) + "/" + std::to_string(a) + " " + std::to_string(b) + "/" +
               std::to_string(b) + " " + std::to_string(c) + "/" + std::to_string(c) + " " +
               std::to_string(d) + "/" + std::to_string(d) + "\n";
    }
  }
  // Read whole, each grid point the faces use once (315 rows of 317 quads
  // and 145 quads more use 316 rows of points and 146 points of the next);
  // the growth of a read's time with its size is ./bench.sh's figure (no
  // test judges time).
  ASSERT_TRUE(ReadObj(lText));
  KFbxMesh* lMesh = MeshOf("default");
  ASSERT_NE(lMesh, nullptr);
  EXPECT_EQ(lMesh->GetPolygonCount(), 100000);
  EXPECT_EQ(lMesh->GetControlPointsCount(), 316 * kSide + 146);
}

TEST_F(ObjReaderTest, TheImporterFindsTheReadersThroughTheRegistry) {
  WriteFile("scene.obj", std::string(kObjSquare) + "f 1 2 3\n");
  WriteFile("drawing.dxf",
            "  0\nSECTION\n  2\nENTITIES\n  0\n3DFACE\n  8\nwall\n 10\n0\n 11\n1\n 22\n1\n 13\n2\n"
            "  0\nENDSEC\n  0\nEOF\n");
  for (const char* lName : {"scene.obj", "drawing.dxf"}) {
    KFbxImporter* lImporter = KFbxImporter::Create(mManager, "");
    int lFormat = -1;
    ASSERT_TRUE(GetIOPluginRegistry()->DetectReaderFileFormat(lName, lFormat));
    EXPECT_EQ(lFormat, std::string(lName) == "scene.obj" ? 3 : 1);
    lImporter->SetFileFormat(lFormat);
    ASSERT_TRUE(lImporter->Initialize(PathOf(lName).c_str())) << lName;
    KFbxStreamOptions* lOptions = lImporter->GetReader()->GetReadOptions();
    EXPECT_TRUE(lImporter->Import(*mScene, lOptions)) << lName;
    lOptions->Destroy();
    lImporter->Destroy();
  }
  // The OBJ reader's own options hold the groups under a reference node.
  EXPECT_EQ(ChildNames(Root()), "scene_root wall");
}

// Every prefix of the small OBJ file and of its library, and seeded byte
// flips: a clean error or a scene, the files unchanged.
class ObjDamageTest : public ObjReaderTest, public ::testing::WithParamInterface<int> {};

TEST_P(ObjDamageTest, DamagedFilesFailCleanlyOrRead) {
  const int kParts = 8;
  const std::string lObj = FileText(DataPath("small.obj"));
  const std::string lMtl = FileText(DataPath("small.mtl"));
  ASSERT_FALSE(lObj.empty());
  ASSERT_FALSE(lMtl.empty());
  KFbxReaderObj lReader(*mManager);
  KFbxStreamOptions* lOptions = lReader.GetReadOptions();
  const std::string lPath = PathOf("small.obj");
  int lCount = 0;
  auto lRead = [&](const std::string& pObj, const std::string& pMtl) {
    WriteFile("small.obj", pObj);
    WriteFile("small.mtl", pMtl);
    const bool lResult = ReadWith(lReader, lPath, lOptions);
    if (!lResult) {
      EXPECT_EQ(lReader.GetLastErrorID(), KFbxReader::eFileCorrupted);
    }
    if (++lCount % 32 == 0) {
      SceneDump(*mScene);
      mScene->Clear();
    }
    EXPECT_EQ(FileText(lPath), pObj);
    EXPECT_EQ(FileText(PathOf("small.mtl")), pMtl);
    return lResult;
  };
  auto lSweep = [&](const std::string& pText, bool pObjFile) {
    const size_t lFirst = pText.size() * static_cast<size_t>(GetParam()) / kParts;
    const size_t lLast = GetParam() == kParts - 1
                             ? pText.size()
                             : pText.size() * static_cast<size_t>(GetParam() + 1) / kParts - 1;
    for (size_t lLength = lFirst; lLength <= lLast; ++lLength) {
      lRead(pObjFile ? pText.substr(0, lLength) : lObj, pObjFile ? lMtl : pText.substr(0, lLength));
    }
  };
  lSweep(lObj, true);
  lSweep(lMtl, false);
  if (GetParam() == kParts - 1) {
    EXPECT_TRUE(lRead(lObj, lMtl));
    EXPECT_NE(SceneDump(*mScene).find("node walls"), std::string::npos);
  }
  std::mt19937 lRandom(112 + static_cast<unsigned>(GetParam()));
  for (int i = 0; i < 16; ++i) {
    std::string lBytes = i % 2 ? lObj : lMtl;
    for (int k = 0; k < 4; ++k)
      lBytes[lRandom() % lBytes.size()] = static_cast<char>(lRandom() % 256);
    lRead(i % 2 ? lBytes : lObj, i % 2 ? lMtl : lBytes);
  }
  SceneDump(*mScene);
  lOptions->Destroy();
}

INSTANTIATE_TEST_SUITE_P(Parts, ObjDamageTest, ::testing::Range(0, 8));

}  // namespace
}  // namespace test
}  // namespace zevude_2006_11_1
