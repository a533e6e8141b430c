// The FBX 5 reader's NURB and patch blocks.

#include <gtest/gtest.h>

#include "core/base/kerror.h"
#include "fbx/fields/ifbxobject.h"
#include "fbx/reader5/kfbxreaderfbx.h"
#include "fbx5readertesthelpers.h"
#include "geometry/layers/kfbxgeometrybase.h"
#include "geometry/nurbs/kfbxnurb.h"
#include "geometry/nurbs/kfbxpatch.h"
#include "io/plugins/kfbximporter.h"
#include "io/options/kfbxstreamoptionsfbx.h"
#include "scene/document/kfbxscene.h"
#include "scene/nodes/kfbxnode.h"

namespace zevude_2006_11_1 {
namespace testing_fbx {
namespace {

// Checks how NURB and patch models of an FBX 5 file become scene surfaces, and where problems in
// their data are reported. A test describes its models as in-memory fields; ReadOpen writes them
// to a binary file, opens that file itself and hands it to the reader. The result, both errors and
// the message are copied into the fixture, where the next ReadOpen overwrites them. The tests then
// check these members and the surfaces found by node name.
TField SurfaceModel(const std::string& pName, std::vector<TField> pBlock) {
  return Block("Model", {S("Model::" + pName)}, std::move(pBlock));
}

// Values for a U x V grid of points of weight pWeight (pShort fewer values).
std::vector<TValue> Points(int pU, int pV, double pWeight, int pShort = 0) {
  // Each point is four values in a row, x, y, z and weight, and x is the point's index. A 2 x 2
  // grid gives 16 values and ends with the point (3, 0, 1, pWeight), so x tells which point was
  // stored.
  std::vector<TValue> lValues;
  for (int i = 0; i < pU * pV; ++i) {
    for (const double lValue : {double(i), 0.0, 1.0, pWeight}) lValues.push_back(D(lValue));
  }
  // The missing values come off the end: Points(2, 2, 1.0, 1) leaves 15, the last point without
  // its weight. pShort may be at most 4 * pU * pV, as the unsigned subtraction would otherwise
  // wrap.
  lValues.resize(lValues.size() - static_cast<size_t>(pShort));
  return lValues;
}

class Fbx5Surfaces : public Fbx5ReaderTest {
 protected:
  // Reads pModels through a field file the test opens, so that the field
  // file's error can be looked at; the error id and text after the read.
  void ReadOpen(const std::vector<TField>& pModels) {
    const std::string lPath = PathOf("surfaces.fbx");
    WriteFbx5File(lPath, true, 5000, pModels);
    IFbxObject* lFile = IFbxObject::Create();
    // A failed assertion leaves only this helper, not the test that called it, and the result
    // members then keep the values they had.
    ASSERT_TRUE(lFile->ProjectOpen(lPath.c_str(), true, true, nullptr));
    lFile->SetFbx5Layout(true);
    KFbxImporter* lImporter = KFbxImporter::Create(mManager, "");
    {
      KFbxReaderFbx lReader(*mManager, *lImporter);
      KFbxStreamOptionsFbxReader* lOptions = KFbxStreamOptionsFbxReader::Create(mManager, "");
      mResult = lReader.ReadFromFile(*mScene, lOptions, lFile);
      mReaderError = lReader.GetLastErrorID();
      mReaderText = lReader.GetLastErrorString();
      mFieldError = lFile->GetErrorState()->GetLastErrorID();
      mFieldText = lFile->GetErrorState()->GetLastErrorString();
      KString lMessage;
      lReader.GetMessage(lMessage);
      mMessage = lMessage.Buffer();
      lOptions->Destroy();
    }
    lFile->ProjectClose();
    lFile->Destroy();
    lImporter->Destroy();
  }
  // Null stands both for no child of that name and for a child whose attribute is no NURB.
  KFbxNurb* NurbOf(const char* pName) const {
    KFbxNode* lNode = Child(pName);
    return lNode ? dynamic_cast<KFbxNurb*>(lNode->GetNodeAttribute()) : nullptr;
  }

  bool mResult = false;
  // Starts at -1 because 0 is a real error id, the one HugeDimensionsSizeNothing expects for a
  // corrupted file.
  int mReaderError = -1;
  std::string mReaderText;
  int mFieldError = -1;
  std::string mFieldText;
  std::string mMessage;
};

TEST_F(Fbx5Surfaces, ClosedFormByVersion) {
  // Version 100 turns a closed form into a periodic one, and version 101 keeps it closed. The form
  // is in lower case here and "Closed" in a later test; both spellings are recognised.
  for (const int lVersion : {100, 101}) {
    SCOPED_TRACE(lVersion);
    ReadOpen({SurfaceModel("N", {Field("Type", {S("Nurb")}), Field("NurbVersion", {I(lVersion)}),
                          Field("NurbOrder", {I(2), I(2)}), Field("Form", {S("closed"), S("Open")}),
                          Field("Dimensions", {I(2), I(2)}), Field("Points", Points(2, 2, 1.0))})});
    KFbxNurb* lNurb = NurbOf("N");
    ASSERT_NE(lNurb, nullptr);
    EXPECT_EQ(lNurb->GetNurbsUType(), lVersion == 100 ? KFbxNurb::ePERIODIC : KFbxNurb::eCLOSED);
    EXPECT_EQ(lNurb->GetNurbsVType(), KFbxNurb::eOPEN);
    EXPECT_EQ(lNurb->GetControlPointsCount(), 4);
  }
}

TEST_F(Fbx5Surfaces, NurbErrorsGoToTheFieldFile) {
  struct Case {
    std::vector<TField> mFields;
    int mError;
    const char* mText;
  };
  // Error 10 stands for wrong values, error 9 for a wrong number of them. The unknown form is read
  // as periodic, which asks for more than four U knots here, so that case brings five and reports
  // the form alone.
  const Case kCases[] = {
      {{Field("Form", {S("Spline"), S("Open")}), Field("KnotVectorU", {D(0), D(0), D(0), D(1), D(1)}),
        Field("Points", Points(2, 2, 1.0))},
       10,
       "Type of nurb unknown (invalid data)."},
      {{Field("Points", Points(2, 2, 0.0))}, 10, "Weight of control point must be greater than 0 (invalid data)."},
      {{Field("Points", Points(2, 2, 1.0, 1))}, 9, "Control point definition error (wrong number of data)."},
  };
  for (const Case& lCase : kCases) {
    SCOPED_TRACE(lCase.mText);
    // The case's fields come first: the first field of a name is the one read.
    std::vector<TField> lFields = {Field("Type", {S("Nurb")})};
    lFields.insert(lFields.end(), lCase.mFields.begin(), lCase.mFields.end());
    const std::vector<TField> lRest = {Field("Form", {S("Open"), S("Open")}), Field("NurbOrder", {I(2), I(2)}),
                                   Field("Dimensions", {I(2), I(2)}), Field("MultiplicityU", {I(1), I(1)}),
                                   Field("MultiplicityV", {I(1), I(1)}),
                                   Field("KnotVectorU", {D(0), D(0), D(1), D(1)}),
                                   Field("KnotVectorV", {D(0), D(0), D(1), D(1)})};
    lFields.insert(lFields.end(), lRest.begin(), lRest.end());
    ReadOpen({SurfaceModel("N", lFields)});
    EXPECT_EQ(mFieldError, lCase.mError);
    EXPECT_EQ(mFieldText, lCase.mText);
    // The reader's message names the problem and the model, a line of its
    // own.
    EXPECT_EQ(mMessage, std::string(lCase.mText) + ": N\n");
    EXPECT_TRUE(mResult);
    KFbxNurb* lNurb = NurbOf("N");
    ASSERT_NE(lNurb, nullptr);
    ASSERT_EQ(lNurb->GetControlPointsCount(), 4);
    // A short list stores no point; a zero weight stores every point.
    EXPECT_DOUBLE_EQ(lNurb->GetControlPoints()[3][0], lCase.mError == 9 ? 0.0 : 3.0);
  }
  // The other direction is still read after an unknown form.
  ReadOpen({SurfaceModel("N", {Field("Type", {S("Nurb")}), Field("NurbVersion", {I(101)}),
                        Field("NurbOrder", {I(2), I(2)}), Field("Form", {S("Spline"), S("Closed")}),
                        Field("Dimensions", {I(2), I(2)}), Field("Points", Points(2, 2, 1.0))})});
  ASSERT_NE(NurbOf("N"), nullptr);
  // An unknown form falls back to periodic in its own direction only.
  EXPECT_EQ(NurbOf("N")->GetNurbsUType(), KFbxNurb::ePERIODIC);
  EXPECT_EQ(NurbOf("N")->GetNurbsVType(), KFbxNurb::eCLOSED);
}

// Every data problem of a NURB reaches the message in the order met, each
// once, named after its model; models without problems add nothing. (The
// periodic U form of the bad model asks for more U knots than given.)
TEST_F(Fbx5Surfaces, EveryNurbErrorReachesTheMessage) {
  // The clean model sets the measure: two points of order 2 in open form take two multiplicities
  // and four knots per direction. The bad one gives one U multiplicity, four U knots for a
  // periodic form and a single V knot.
  ReadOpen({SurfaceModel("Clean", {Field("Type", {S("Nurb")}), Field("NurbVersion", {I(200)}),
                            Field("NurbOrder", {I(2), I(2)}), Field("Form", {S("Open"), S("Open")}),
                            Field("Dimensions", {I(2), I(2)}), Field("Points", Points(2, 2, 1.0)),
                            Field("MultiplicityU", {I(1), I(1)}), Field("MultiplicityV", {I(1), I(1)}),
                            Field("KnotVectorU", {D(0), D(0), D(1), D(1)}),
                            Field("KnotVectorV", {D(0), D(0), D(1), D(1)})}),
            SurfaceModel("Bad", {Field("Type", {S("Nurb")}), Field("NurbOrder", {I(2), I(2)}),
                          Field("Form", {S("Spline"), S("Open")}), Field("Dimensions", {I(2), I(2)}),
                          Field("Points", Points(2, 2, 0.0)), Field("MultiplicityU", {I(1)}),
                          Field("MultiplicityV", {I(1), I(1)}),
                          Field("KnotVectorU", {D(0), D(0), D(1), D(1)}),
                          Field("KnotVectorV", {D(0)})})});
  EXPECT_TRUE(mResult) << mReaderText;
  // The whole text is compared, so a repeated line, another order or a line for the clean model
  // fails the test. MultiplicityV has its two values and adds none.
  EXPECT_EQ(mMessage,
            "Type of nurb unknown (invalid data).: Bad\n"
            "Weight of control point must be greater than 0 (invalid data).: Bad\n"
            "Multiplicity U definition error (wrong number of data).: Bad\n"
            "U knot vector definition error (wrong number of data).: Bad\n"
            "V knot vector definition error (wrong number of data).: Bad\n");
  ASSERT_NE(NurbOf("Bad"), nullptr);
  EXPECT_EQ(NurbOf("Bad")->GetControlPointsCount(), 4);
}

// Dimensions and orders far beyond the points given are not sized: the read
// fails with error 0 naming the model and the field.
TEST_F(Fbx5Surfaces, HugeDimensionsSizeNothing) {
  struct Case {
    TField mModel;
    const char* mDetail;
  };
  // The first grid would hold 10,000,000,000 points, more than a 32-bit int can count, against the
  // four given. The second asks for an order of a million on a 2 x 2 grid, and the third pairs a
  // negative dimension with a large one.
  const Case kCases[] = {
      {SurfaceModel("N", {Field("Type", {S("Nurb")}), Field("NurbOrder", {I(2), I(2)}),
                   Field("Dimensions", {I(100000), I(100000)}), Field("Points", Points(2, 2, 1.0))}),
       "File is corrupted: N, field \"Dimensions\""},
      {SurfaceModel("O", {Field("Type", {S("Nurb")}), Field("NurbOrder", {I(1000000), I(2)}),
                   Field("Dimensions", {I(2), I(2)}), Field("Points", Points(2, 2, 1.0))}),
       "File is corrupted: O, field \"NurbOrder\""},
      {SurfaceModel("P", {Field("Type", {S("Patch")}), Field("Dimensions", {I(-1), I(70000)})}),
       "File is corrupted: P, field \"Dimensions\""},
  };
  for (const Case& lCase : kCases) {
    SCOPED_TRACE(lCase.mDetail);
    ReadOpen({lCase.mModel});
    EXPECT_FALSE(mResult);
    EXPECT_EQ(mReaderError, 0);
    EXPECT_EQ(mReaderText, lCase.mDetail);
    // The label is "Model::N"; dropping its first seven characters, "Model::", leaves the node
    // name "N".
    KFbxNode* lNode = Child(lCase.mModel.mValues[0].mText.substr(7).c_str());
    ASSERT_NE(lNode, nullptr);
    KFbxGeometryBase* lSurface = dynamic_cast<KFbxGeometryBase*>(lNode->GetNodeAttribute());
    ASSERT_NE(lSurface, nullptr);
    // The failed read still leaves the node and its surface in the scene, but without points.
    EXPECT_EQ(lSurface->GetControlPointsCount(), 0);
  }
}

TEST_F(Fbx5Surfaces, Patches) {
  std::vector<TValue> lPoints;
  // Patch points are three values with no weight: twelve values make the four points of a 2 x 2
  // grid, from (0, 1, 2) to (9, 10, 11), and the reader gives them weight 1.
  for (int i = 0; i < 12; ++i) lPoints.push_back(D(i));
  ReadOpen({SurfaceModel("Linear", {Field("Type", {S("Patch")}), Field("Dimensions", {I(2), I(2)}),
                             Field("Points", lPoints)}),
            SurfaceModel("Typed", {Field("Type", {S("Patch")}), Field("PatchType", {S("bspline"), S("Cardinal")}),
                            Field("Dimensions", {I(2), I(2)}), Field("Closed", {I(1), I(0)}),
                            Field("VCapped", {I(0), I(1)}), Field("Step", {I(3), I(5)}),
                            Field("Points", lPoints)})});
  ASSERT_NE(Child("Linear"), nullptr);
  KFbxPatch* lLinear = dynamic_cast<KFbxPatch*>(Child("Linear")->GetNodeAttribute());
  ASSERT_NE(lLinear, nullptr);
  // No PatchType was written, so linear is the default in both directions.
  EXPECT_EQ(lLinear->GetPatchUType(), KFbxPatch::eLINEAR);
  EXPECT_EQ(lLinear->GetPatchVType(), KFbxPatch::eLINEAR);
  ASSERT_EQ(lLinear->GetControlPointsCount(), 4);
  EXPECT_DOUBLE_EQ(lLinear->GetControlPoints()[3][2], 11.0);
  EXPECT_DOUBLE_EQ(lLinear->GetControlPoints()[3][3], 1.0);

  ASSERT_NE(Child("Typed"), nullptr);
  KFbxPatch* lTyped = dynamic_cast<KFbxPatch*>(Child("Typed")->GetNodeAttribute());
  ASSERT_NE(lTyped, nullptr);
  EXPECT_EQ(lTyped->GetPatchUType(), KFbxPatch::eBSPLINE);
  EXPECT_EQ(lTyped->GetPatchVType(), KFbxPatch::eCARDINAL);
  // The pairs are U first, then V: Closed 1, 0 closes U alone, and Step 3, 5 gives V five steps.
  // With VCapped at 0, 1 the bottom cap is set, which the first value alone would not give.
  EXPECT_TRUE(lTyped->GetUClosed());
  EXPECT_FALSE(lTyped->GetVClosed());
  EXPECT_TRUE(lTyped->GetVBottomCap());
  EXPECT_EQ(lTyped->GetVStep(), 5);
}

}  // namespace
}  // namespace testing_fbx
}  // namespace zevude_2006_11_1
