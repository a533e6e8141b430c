/*
 * Turns the text of a DXF drawing into nodes, meshes and materials of a scene. Read checks the
 * file and the options, loads the text, picks the parent node and hands over to Parser; layer
 * nodes are built only after parsing succeeds. The mMaterials table is the cache of a single read:
 * cleared before parsing, filled on demand by MaterialOfColor with colours from ColorIndexToRgb,
 * and rid of unplaced materials before Read reports its result.
 */
#include "dxf/kfbxreaderdxf.h"

#include <new>
#include <string>

#include "core/base/kutf8.h"
#include "dxf/internal/kdxfparser.h"
#include "io/options/kfbxstreamoptionsformats.h"
#include "scene/document/kfbxscene.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/surface/kfbxsurfacelambert.h"

namespace zevude_2006_11_1 {

KFbxReaderDxf::KFbxReaderDxf(KZevUdeManager& pManager)
    : KFbxFileStreamReader(pManager), mMaterialCounter(0) {
  for (KFbxSurfaceLambert*& lMaterial : mMaterials) lMaterial = nullptr;
}

KFbxStreamOptions* KFbxReaderDxf::GetReadOptions(bool) {
  return KFbxStreamOptionsDxfReader::Create(&mManager, "");
}

bool KFbxReaderDxf::Read(KFbxScene& pScene, KFbxStreamOptions* pOptions) {
  if (!IsFileOpen()) {
    mError.SetLastErrorID(eFileNotOpened);
    return false;
  }
  // The cast yields null both for missing options and for options of another type, so one test
  // covers both.
  KFbxStreamOptionsDxfReader* lOptions = dynamic_cast<KFbxStreamOptionsDxfReader*>(pOptions);
  if (!lOptions) {
    mError.SetLastErrorID(eStreamOptionsNotSet);
    return false;
  }
  const int lDerivation = lOptions->GetObjectDerivation();
  const bool lWeld = GetPropertyBool(lOptions->GetOption("WELD VERTICES"));
  const bool lReferenceNode = GetPropertyBool(lOptions->GetOption("REFERENCENODE"));

  // Materials are shared by the meshes of one read; the scene of a former
  // read may have destroyed its own, so each read makes them anew (their
  // names go on counting).
  for (KFbxSurfaceLambert*& lMaterial : mMaterials) lMaterial = nullptr;
  KFileView lView;
  if (!ReadOpenFile(lView, "DXF")) return false;
  KFbxNode* lParent = pScene.GetRootNode();
  if (!lParent) {
    mError.SetLastErrorID(eUnidentifiedError);
    return false;
  }
  if (lReferenceNode) {
    KFbxNode* lReference = KFbxNode::Create(&mManager, "Fbx_Root");
    if (!lReference) {
      mError.SetLastErrorID(eUnidentifiedError);
      return false;
    }
    // Undoes the axis change: a file point (1, 2, 3) is stored as (1, 3, -2), and this turn brings
    // it back to (1, 2, 3).
    lReference->SetLclRotation(fbxDouble3(90.0, 0.0, 0.0));
    // Marked as made by the reader: a writer that holds no nulls leaves it
    // out without a word, as it is no node of the file.
    lReference->SetRootMark(true);
    lParent->AddChild(lReference);
    lParent = lReference;
  }
  // Text that is not UTF-8 is taken as Latin-1 and read converted.
  std::string lConverted;
  std::string_view lText = lView.GetText();
  if (!IsValidUtf8(lText.data(), lText.size())) {
    AppendLatin1AsUtf8(lConverted, lText.data(), lText.size());
    lText = lConverted;
    // Closed only after lText points at lConverted, as the view's text must not be used from here
    // on.
    lView.Close();
    mMessage += "File \"";
    mMessage += Utf8OrLatin1(mFileName.Buffer()).c_str();
    mMessage += "\" is not UTF-8: its text was read as Latin-1\n";
  }
  Parser lParser(*this, lText, lWeld, lDerivation);
  const bool lRead = lParser.Read(lParent);
  if (lRead) {
    // What is left to build needs no text: it goes first.
    lView.Close();
    // Swapping with an empty string gives the buffer back at once, which clear() need not do;
    // lText must not be read afterwards.
    std::string().swap(lConverted);
    lParser.BuildLayerNodes(lParent);
    lParser.ReportSkippedEntities(mMessage);
  }
  // Runs after failed parses too, hence its place before the error return.
  DestroyUnplacedMaterials();
  if (!lRead) {
    // Parser reports only success or failure, so the cause is told from the mode: 0 to 2 means a
    // truncated file, while 3, say, is an unknown mode.
    mError.SetLastError(eFileCorrupted, lDerivation >= 0 && lDerivation <= 2
                                            ? "The file ends before its drawing does"
                                            : "Unknown object derivation mode");
    return false;
  }
  return true;
}

void KFbxReaderDxf::DestroyUnplacedMaterials() {
  for (KFbxSurfaceLambert*& lMaterial : mMaterials) {
    if (lMaterial && !lMaterial->GetScene()) {
      lMaterial->Destroy();
      // An emptied slot keeps later lookups from returning the destroyed material.
      lMaterial = nullptr;
    }
  }
}

KFbxSurfaceLambert* KFbxReaderDxf::MaterialOfColor(int pColorIndex) {
  if (pColorIndex < 1 || pColorIndex > 255) return nullptr;
  if (mMaterials[pColorIndex]) return mMaterials[pColorIndex];
  const KString lName = KString("Material") + mMaterialCounter;
  KFbxSurfaceLambert* lMaterial = KFbxSurfaceLambert::Create(&mManager, lName.Buffer());
  if (!lMaterial) return nullptr;
  // Counted only once creation succeeded, so a failure uses up no name.
  ++mMaterialCounter;
  KgeTVector lRgb(1.0, 1.0, 1.0, 0.0);
  ColorIndexToRgb(pColorIndex, lRgb);
  lMaterial->GetDiffuseColor().Set(fbxDouble3(lRgb[0], lRgb[1], lRgb[2]));
  mMaterials[pColorIndex] = lMaterial;
  return lMaterial;
}

void KFbxReaderDxf::ColorIndexToRgb(int pColorIndex, KgeTVector& pRgb) {
  static const double kPrimaries[9][3] = {{1, 0, 0},
                                          {1, 1, 0},
                                          {0, 1, 0},
                                          {0, 1, 1},
                                          {0, 0, 1},
                                          {1, 0, 1},
                                          {1, 1, 1},
                                          {0.502, 0.502, 0.502},
                                          {0.753, 0.753, 0.753}};
  static const int kA[8] = {4, 4, 4, 4, 4, 3, 2, 1};
  static const int kC[8] = {0, 1, 2, 3, 4, 4, 4, 4};
  static const double kShades[5] = {1.0, 0.65, 0.5, 0.3, 0.15};
  const int c = pColorIndex;
  if (c <= 0 || c > 255) return;
  if (c <= 9) {
    for (int i = 0; i < 3; ++i) pRgb[i] = kPrimaries[c - 1][i];
    return;
  }
  if (c >= 250) {
    // Six even greys, from 0.33 at 250 to 1.0 at 255.
    for (int i = 0; i < 3; ++i) pRgb[i] = 0.33 + 0.134 * (c - 250);
    return;
  }
  int lLevels[3];
  // Each ten indices share a hue, given as quarter levels: 30 has k = 2 and levels 4, 2, 0, an
  // orange of (1, 0.5, 0).
  if (c < 90) {
    const int k = (c - 10) / 10;
    lLevels[0] = kA[k], lLevels[1] = kC[k], lLevels[2] = 0;
  } else if (c < 170) {
    const int k = (c - 90) / 10;
    lLevels[0] = 0, lLevels[1] = kA[k], lLevels[2] = kC[k];
  } else {
    const int k = (c - 170) / 10;
    lLevels[0] = kC[k], lLevels[1] = 0, lLevels[2] = kA[k];
  }
  const double lShade = kShades[(c % 10) / 2];
  for (int i = 0; i < 3; ++i) {
    double lValue = lLevels[i] / 4.0;
    // Odd indices go halfway to white before shading: 33 turns (1, 0.5, 0) into (1, 0.75, 0.5),
    // then times 0.65 gives (0.65, 0.4875, 0.325).
    if (c % 2 == 1) lValue += (4 - lLevels[i]) / 8.0;
    pRgb[i] = lValue * lShade;
  }
}

KFbxReader* CreateDxfReader(KZevUdeManager& pManager, KFbxImporter&, int) {
  return new (std::nothrow) KFbxReaderDxf(pManager);
}

}  // namespace zevude_2006_11_1
