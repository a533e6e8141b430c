// Files in the forms other programs write, converted to the same format
// three times (read, written again): the first conversion already writes
// what the later ones do, so every conversion gives the same file, time
// stamps aside.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fbx5readertesthelpers.h"
#include "scene/document/kfbxscene.h"
#include "writtentwicehelpers.h"

namespace zevude_2006_11_1 {
namespace testing_fbx {
namespace {

// Converts hand-written FBX 6 and FBX 5 text files three times and requires the three results to
// be equal byte for byte once their writing times are removed. Each pass imports the file that the
// previous pass exported, so a value that is rounded, renamed or added late shows up as a
// difference between neighbouring passes. The small builders put together the fields of the source
// files, and FirstDifference turns a mismatch into a readable pair of lines.
class ForeignConversions : public Fbx5ReaderTest {
 protected:
  // Converts pSource three times in writer format pFormat: the three files
  // without their writing times.
  std::vector<FileBytes> ConvertThreeTimes(const std::string& pSource, int pFormat) {
    std::vector<FileBytes> lFiles;
    // Pass 1 reads the foreign source; passes 2 and 3 read pass1.fbx and pass2.fbx.
    std::string lPrevious = pSource;
    for (int lPass = 1; lPass <= 3; ++lPass) {
      SCOPED_TRACE("pass " + std::to_string(lPass));
      // EXPECT is used here because a fatal ASSERT can only return from a void function. After a
      // failure the loop goes on, so the list still gets its three entries.
      EXPECT_TRUE(Import(lPrevious)) << mErrorText;
      const std::string lNext = PathOf("pass" + std::to_string(lPass) + ".fbx");
      // ExportFbx returns an error text, and an empty one means success.
      EXPECT_EQ(ExportFbx(*mManager, *mScene, pFormat, lNext), "");
      // The time is removed only from the copy kept for comparison; the next pass reads the file
      // on disk as it was written.
      lFiles.push_back(WithoutWritingTime(lNext));
      lPrevious = lNext;
    }
    return lFiles;
  }

  // The first line where pA and pB differ, for failure messages.
  static std::string FirstDifference(const FileBytes& pA, const FileBytes& pB) {
    const std::string lA(pA.begin(), pA.end());
    const std::string lB(pB.begin(), pB.end());
    // Ends at the first unequal byte, or at the end of the shorter text when one is the beginning
    // of the other.
    size_t i = 0;
    while (i < lA.size() && i < lB.size() && lA[i] == lB[i]) ++i;
    // A difference in the very first line has no line break before it, so the line then starts at
    // 0. Since both texts agree up to i, a line start found before i in pA is valid in pB too.
    const size_t lStart = lA.rfind('\n', i) == std::string::npos ? 0 : lA.rfind('\n', i) + 1;
    // Without a further line break find gives npos, and the resulting huge count makes substr run
    // to the end of the text.
    return "\n< " + lA.substr(lStart, lA.find('\n', i) - lStart) + "\n> " +
           lB.substr(lStart, lB.find('\n', i) - lStart);
  }
};

// Wraps plain numbers as double values, for fields that hold nothing but numbers, such as matrices
// and weights.
std::vector<TValue> Doubles(std::initializer_list<double> pValues) {
  std::vector<TValue> lValues;
  for (double lValue : pValues) lValues.push_back(D(lValue));
  return lValues;
}

TField Property(const char* pName, const char* pType, const char* pFlags,
                std::initializer_list<double> pValues) {
  // The three texts come first and the numbers after them, so a property with one number has four
  // values and a vector has six.
  std::vector<TValue> lValues = {S(pName), S(pType), S(pFlags)};
  for (double lValue : pValues) lValues.push_back(D(lValue));
  return Field("Property", lValues);
}

TEST_F(ForeignConversions, Fbx6AsciiGivesTheSameFileFromTheFirstConversion) {
  // As another program writes it: no camera switcher, a skinned triangle
  // whose cluster's link matrix turns and moves, a material of the older
  // layout, a producer camera whose background colour is 0.63, a light.
  const std::vector<TValue> kTransform =
      Doubles({0.866025403784439, 0.5, 0, 0, -0.5, 0.866025403784439, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1});
  // Four rows of four, with the translation in the last row: 0.5, 1.5, -2, the same as the bone's
  // local translation below. The upper part turns by 10, 20 and 30 degrees about X, Y and Z:
  // -0.342 is -sin 20, and 0.8138 is cos 20 times cos 30. kTransform turns by 30 degrees about Z
  // alone and moves by 1, 2, 3.
  const std::vector<TValue> kLink = Doubles({0.813797681349374, 0.469846310392954, -0.342020143325669,
                                             0, -0.440969610529882, 0.882564119259386, 0.163175911166535,
                                             0, 0.378522306369792, 0.0180283112362973, 0.925416578398323,
                                             0, 0.5, 1.5, -2, 1});
  // The names given here are the ones the connections below refer to, so the two lists must be
  // changed together. The cluster pairs its indexes and weights by position: point 0 has weight 1,
  // point 1 has 0.5 and point 2 has 0.25.
  const std::vector<TField> lObjects = {
      Block("Model", {S("Model::bone"), S("Limb")},
            {Field("Version", {I(232)}),
             Block("Properties60", {},
                   {Property("Lcl Translation", "Lcl Translation", "A+", {0.5, 1.5, -2})}),
             Field("TypeFlags", {S("Skeleton")})}),
      Block("Model", {S("Model::lamp"), S("Light")},
            {Field("Version", {I(232)}),
             Block("Properties60", {},
                   {Property("Lcl Translation", "Lcl Translation", "A+", {0, 10, 0}),
                    Property("Color", "Color", "A+", {1, 0.9, 0.8}),
                    Property("Intensity", "Intensity", "A+", {80})}),
             Field("TypeFlags", {S("Light")}), Field("GeometryVersion", {I(124)})}),
      Block("Model", {S("Model::Producer Perspective"), S("Camera")},
            {Field("Version", {I(232)}),
             Block("Properties60", {},
                   {Property("Lcl Translation", "Lcl Translation", "A+", {0, 71.3, 287.5}),
                    Property("BackgroundColor", "Color", "A", {0.63, 0.63, 0.63})}),
             Field("TypeFlags", {S("Camera")}), Field("GeometryVersion", {I(124)})}),
      Block("Material", {S("Material::paint"), S("")},
            {Field("Version", {I(102)}), Field("ShadingModel", {S("lambert")}),
             Field("MultiLayer", {I(0)}),
             Block("Properties60", {},
                   {Property("Emissive", "Vector3D", "", {0, 0, 0}),
                    Property("Ambient", "Vector3D", "", {0.2, 0.2, 0.2}),
                    Property("Diffuse", "Vector3D", "", {0.8, 0.3, 0.1}),
                    Property("Opacity", "double", "", {1})})}),
      Block("Deformer", {S("Deformer::skin"), S("Skin")},
            {Field("Version", {I(100)}), Field("Link_DeformAcuracy", {D(50)})}),
      Block("Deformer", {S("SubDeformer::cluster"), S("Cluster")},
            {Field("Version", {I(100)}), Field("Indexes", {I(0), I(1), I(2)}),
             Field("Weights", Doubles({1, 0.5, 0.25})), Field("Transform", kTransform),
             Field("TransformLink", kLink)}),
  };
  // Each line names the child first and its parent second. The bone appears twice, once under the
  // scene and once under the cluster it drives. Model::Tri is not in lObjects; it has to come from
  // TriangleScene. The producer camera gets no connection.
  const std::vector<TField> lConnections = {
      Field("Connect", {S("OO"), S("Model::bone"), S("Model::Scene")}),
      Field("Connect", {S("OO"), S("Model::lamp"), S("Model::Scene")}),
      Field("Connect", {S("OO"), S("Material::paint"), S("Model::Tri")}),
      Field("Connect", {S("OO"), S("Deformer::skin"), S("Model::Tri")}),
      Field("Connect", {S("OO"), S("SubDeformer::cluster"), S("Deformer::skin")}),
      Field("Connect", {S("OO"), S("Model::bone"), S("SubDeformer::cluster")})};
  const std::string lSource = PathOf("foreign6.fbx");
  // The last argument names the kinds of object in lObjects other than Model.
  WriteFbxFile(lSource, false,
               TriangleScene({}, lObjects, lConnections, {"Material", "Deformer"}));
  // Format 1 writes text, which the searches below and the line-by-line failure message depend on.
  const std::vector<FileBytes> lFiles = ConvertThreeTimes(lSource, 1);
  ASSERT_EQ(lFiles.size(), 3u);
  // Three empty files would also be equal, so the comparison means something only once the first
  // is known to have content.
  ASSERT_FALSE(lFiles[0].empty());
  // Comparing neighbours is enough to show all three equal. The plain == inside EXPECT_TRUE keeps
  // a failure from dumping the bytes of both files.
  EXPECT_TRUE(lFiles[0] == lFiles[1]) << FirstDifference(lFiles[0], lFiles[1]);
  EXPECT_TRUE(lFiles[1] == lFiles[2]) << FirstDifference(lFiles[1], lFiles[2]);
  // What the first conversion wrote kept its values and types.
  const std::string lText(lFiles[0].begin(), lFiles[0].end());
  // 0.63 held in single precision is about 0.629999995, so this text would show that the
  // background colour had lost its double precision on the way.
  EXPECT_EQ(lText.find("0.629999995"), std::string::npos);
  // The material's properties were given the type Vector3D in the source and must not be rewritten
  // with another one.
  EXPECT_NE(lText.find("Property: \"Diffuse\", \"Vector3D\""), std::string::npos);
}

TEST_F(ForeignConversions, Fbx5AsciiGivesTheSameFileFromTheFirstConversion) {
  // As an FBX 5.0 program writes it: a light and a camera, no camera
  // switcher, a take animating the light.
  const std::vector<TField> lModels = {
      Block("Model", {S("Model::lamp")},
            {Field("Version", {I(194)}), Field("Type", {S("Light")}),
             Field("LightType", {I(1)}), Field("Color", Doubles({1, 0.9, 0.8})),
             Field("Intensity", {D(80)}), Field("ConeAngle", {D(45)})}),
      Block("Model", {S("Model::eye")},
            {Field("Version", {I(194)}), Field("Type", {S("Camera")}),
             Field("Position", Doubles({0, 5, 20})), Field("FocalLength", {D(35)}),
             Field("Aperture", {D(30)}), Field("ApertureMode", {I(2)}),
             Field("NearPlane", {D(0.5)}), Field("FarPlane", {D(2500)})})};
  const std::string lSource = PathOf("foreign5.fbx");
  // Version 5000 in text form. The callback adds the take, which refers to the light by the same
  // full name as its block above.
  WriteFbx5File(lSource, false, 5000, lModels,
                [](KFbx& pFbx) { WriteOneTake(pFbx, "Take 001", "Model::lamp", nullptr); });
  // Format 4 is used here in place of the 1 of the FBX 6 test, so that the file stays in the
  // format it came in.
  const std::vector<FileBytes> lFiles = ConvertThreeTimes(lSource, 4);
  ASSERT_EQ(lFiles.size(), 3u);
  ASSERT_FALSE(lFiles[0].empty());
  EXPECT_TRUE(lFiles[0] == lFiles[1]) << FirstDifference(lFiles[0], lFiles[1]);
  EXPECT_TRUE(lFiles[1] == lFiles[2]) << FirstDifference(lFiles[1], lFiles[2]);
}

}  // namespace
}  // namespace testing_fbx
}  // namespace zevude_2006_11_1
