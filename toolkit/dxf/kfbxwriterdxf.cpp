#include "dxf/kfbxwriterdxf.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "core/base/kgematrix.h"
#include "core/base/kgematrixops.h"
#include "core/base/knumbertextfixed.h"
#include "core/base/knumbertextint.h"
#include "core/base/kutf8.h"
#include "dxf/internal/kdxffacefilter.h"
#include "dxf/internal/kdxfnames.h"
#include "dxf/internal/kdxfpolyfacepieces.h"
#include "dxf/kfbxreaderdxf.h"
#include "geometry/converter/kfbxgeometryconverter.h"
#include "geometry/layers/kfbxlayer.h"
#include "geometry/mesh/kfbxmesh.h"
#include "io/plugins/kfbxdeformationbaking.h"
#include "io/options/kfbxstreamoptionsformats.h"
#include "io/plugins/kfbxlayerindices.h"
#include "io/plugins/kfbxnotwritten.h"
#include "scene/document/kfbxtakestart.h"
#include "scene/document/kfbxscene.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/surface/kfbxsurfacematerial.h"

namespace zevude_2006_11_1 {

namespace {

// Record pieces written at pAt; each returns the end of what it wrote.
char* PutText(char* pAt, const char* pText, size_t pLength) {
  std::memcpy(pAt, pText, pLength);
  return pAt + pLength;
}
// A text whose length is known where it is written (a literal).
template <size_t N>
char* PutText(char* pAt, const char (&pText)[N]) {
  return PutText(pAt, pText, N - 1);
}
char* PutInt(char* pAt, int pValue) { return WriteInt(pAt, pValue); }
char* PutLine(char* pAt) {
  *pAt = '\n';
  return pAt + 1;
}

bool IsMesh(KFbxNodeAttribute* pAttribute) {
  return pAttribute && pAttribute->GetAttributeType() == KFbxNodeAttribute::eMESH;
}

}  // namespace

KFbxWriterDxf::KFbxWriterDxf(KZevUdeManager& pManager)
    : KFbxFileStreamWriter(pManager), mTriangulate(true), mDeformation(true) {}

KFbxWriterDxf::~KFbxWriterDxf() = default;

KFbxStreamOptions* KFbxWriterDxf::GetWriteOptions() {
  return KFbxStreamOptionsDxfWriter::Create(&mManager, "");
}

void KFbxWriterDxf::Group(const char* pCode, const char* pValue) {
  const size_t lCode = std::strlen(pCode);
  const size_t lValue = std::strlen(pValue);
  char* const lAt = mOut.Room(lCode + lValue + 2);
  mOut.Made(PutLine(PutText(PutLine(PutText(lAt, pCode, lCode)), pValue, lValue)));
}

void KFbxWriterDxf::GroupInt(const char* pCode, int pValue) {
  const size_t lCode = std::strlen(pCode);
  char* const lAt = mOut.Room(lCode + 5 + kIntTextSize);
  mOut.Made(PutLine(PutInt(PutText(PutText(lAt, pCode, lCode), "\n   "), pValue)));
}

bool KFbxWriterDxf::Write(KFbxScene& pScene, KFbxStreamOptions* pOptions) {
  const KFbxMeshesForFile::Scope lMeshes(mMeshesForFile);
  if (!StartWrite(pScene, dynamic_cast<KFbxStreamOptionsDxfWriter*>(pOptions), mTriangulate,
                  mDeformation))
    return false;
  const KFbxSceneKindCounts lKinds = CountSceneKinds(pScene);
  mConvention = KFbxDefaultConvention(pScene);
  mTakeStart = GetCurrentTakeStartTime(pScene);
  mNormalSets = 0;
  mSplitPolygons = 0;
  mMaterials.clear();
  mKnown.clear();
  mLayerColors.clear();
  mChangedNames.Clear();
  mLayerNames.clear();
  mTakenLayerNames.clear();
  KFbxNode* lRoot = pScene.GetRootNode();
  const int lChildren = lRoot ? lRoot->GetChildCount() : 0;
  const int lDescendants = lRoot ? lRoot->GetChildCount(true) : 0;

  // Nothing an earlier write left unwritten.
  mOut.Release();
  Group("999", "Zevaraz Dxf writer for FBX");
  Group("  0", "SECTION");
  Group("  2", "HEADER");
  Group("  9", "$ACADVER");
  Group("  1", "AC1008");
  Group("  9", "$UCSORG");
  Group(" 10", "0.0");
  Group(" 20", "0.0");
  Group(" 30", "0.0");
  Group("  9", "$UCSXDIR");
  Group(" 10", "1.0");
  Group(" 20", "0.0");
  Group(" 30", "0.0");
  Group("  9", "$TILEMODE");
  GroupInt(" 70", 1);
  Group("  9", "$UCSYDIR");
  Group(" 10", "0.0");
  Group(" 20", "1.0");
  Group(" 30", "0.0");
  Group("  0", "ENDSEC");
  Group("  0", "SECTION");
  Group("  2", "TABLES");
  if (lChildren > 0) {
    Group("  0", "TABLE");
    Group("  2", "LTYPE");
    GroupInt(" 70", 1);
    Group("  0", "LTYPE");
    Group("  2", "CONTINUOUS");
    GroupInt(" 70", 64);
    Group("  3", "Solid line");
    GroupInt(" 72", 65);
    GroupInt(" 73", 0);
    Group(" 40", "0.0");
    Group("  0", "ENDTAB");
    Group("  0", "TABLE");
    Group("  2", "LAYER");
    GroupInt(" 70", lDescendants);
    for (int i = 0; i < lChildren; ++i) WriteLayerTable(lRoot->GetChild(i), true);
    Group("  0", "ENDTAB");
  }
  Group("  0", "ENDSEC");
  Group("  0", "SECTION");
  Group("  2", "BLOCKS");
  Group("  0", "ENDSEC");
  Group("  0", "SECTION");
  Group("  2", "ENTITIES");
  for (int i = 0; i < lChildren; ++i) WritePolyfaceMesh(lRoot->GetChild(i), true);
  Group("  0", "ENDSEC");
  Group("  0", "EOF");
  mOut.Flush();
  if (!CheckStream()) return false;
  mChangedNames.Report(mMessage,
                       "DXF layer names hold ASCII letters, digits, '-', '_' and '$', one name a layer whatever "
                       "its case");
  ReportGeometryOnlyFormat(mMessage, lKinds, "DXF");
  ReportFlatFormat(mMessage, lKinds, "DXF");
  mConvention.ReportInvalidAxes(mMessage, "DXF");
  ReportNotWritten(mMessage, lKinds.mUVSets, "UV set", "UV sets", "DXF", "UV sets");
  ReportNotWritten(mMessage, lKinds.mTextures, "texture", "textures", "DXF", "textures");
  ReportNotWritten(mMessage, mNormalSets, "normal set", "normal sets", "DXF", "normals");
  ReportReplaced();
  ReportMaterials();
  PostprocessScene(pScene);
  return true;
}

void KFbxWriterDxf::ReportReplaced() {
  const int lMaterials = static_cast<int>(std::count_if(
      mMaterials.begin(), mMaterials.end(), [](const WrittenMaterial& pMaterial) { return !pMaterial.mExact; }));
  if (lMaterials > 0) {
    mMessage += lMaterials;
    mMessage += lMaterials == 1 ? " material" : " materials";
    mMessage += " written as colour indices: DXF holds no materials\n";
  }
  if (mSplitPolygons > 0) {
    mMessage += mSplitPolygons;
    mMessage += mSplitPolygons == 1 ? " polygon" : " polygons";
    mMessage += " of more than 4 corners written as triangles: DXF faces hold at most 4 corners\n";
  }
}

const std::string& KFbxWriterDxf::LayerName(KFbxNode& pNode) {
  const auto lKnown = mLayerNames.find(&pNode);
  if (lKnown != mLayerNames.end()) return lKnown->second;
  const std::string lName = Utf8OrLatin1(mFileNames.NameOf(pNode));
  bool lReplaced = false;
  const std::string lBase = DxfSymbolName(lName, lReplaced);
  // Layers are told apart ignoring case, and each layer reads back as one
  // mesh: a name another layer has (two names alike but for what a layer
  // name cannot hold, or for case) is numbered.
  std::string lWritten = lBase;
  auto Key = [](std::string pText) {
    for (char& lChar : pText) {
      if (lChar >= 'a' && lChar <= 'z') lChar = static_cast<char>(lChar - 'a' + 'A');
    }
    return pText;
  };
  for (int lNumber = 2; !mTakenLayerNames.insert(Key(lWritten)).second; ++lNumber) {
    lWritten = lBase + "_" + std::to_string(lNumber);
  }
  if (lWritten != lName) mChangedNames.Note(lName, lWritten);
  return mLayerNames.emplace(&pNode, lWritten).first->second;
}

void KFbxWriterDxf::WriteLayerTable(KFbxNode* pNode, bool pRecursive) {
  if (!pNode) return;
  KFbxNodeAttribute* lAttribute = pNode->GetNodeAttribute();
  const int lType = lAttribute ? lAttribute->GetAttributeType() : -1;
  // NURBs and patches (and, triangulating or when some of their corners
  // name no control point, meshes) become meshes for the file, not in the
  // caller's scene.
  if (lType == KFbxNodeAttribute::eNURB || lType == KFbxNodeAttribute::ePATCH ||
      lType == KFbxNodeAttribute::eMESH) {
    int lOutside = 0;
    lAttribute = mMeshesForFile.Get(pNode, mTriangulate, &lOutside);
    if (lType == KFbxNodeAttribute::eMESH) {
      if (lOutside > 0) {
        mMessage += CornersOutsideText(Utf8OrLatin1(mFileNames.NameOf(*pNode)).c_str(),
                                       *pNode->GetMesh(), lOutside) +
                    "\n";
      }
    } else {
      const KString lChange = SurfaceAsMeshText(*pNode, Utf8OrLatin1(mFileNames.NameOf(*pNode)).c_str(),
                                                static_cast<KFbxMesh*>(lAttribute));
      if (!lChange.IsEmpty()) mMessage += lChange + "\n";
    }
  }
  if (IsMesh(lAttribute)) {
    KFbxMesh& lMesh = *static_cast<KFbxMesh*>(lAttribute);
    const int lColor = MeshColor(lMesh);
    Group("  0", "LAYER");
    Group("  2", LayerName(*pNode).c_str());
    GroupInt(" 70", 0);
    GroupInt(" 62", pNode->GetVisibility() ? lColor : -lColor);
    Group("  6", "CONTINUOUS");
  }
  if (!pRecursive) return;
  for (int i = 0; i < pNode->GetChildCount(); ++i) WriteLayerTable(pNode->GetChild(i), true);
}

void KFbxWriterDxf::WritePolyfaceMesh(KFbxNode* pNode, bool pRecursive) {
  if (!pNode) return;
  // The mesh the file gets: the node's own, or the one made for a NURB or
  // a patch.
  KFbxNodeAttribute* lAttribute = mMeshesForFile.Find(pNode);
  if (IsMesh(lAttribute)) {
    KFbxMesh& lMesh = *static_cast<KFbxMesh*>(lAttribute);
    const std::string& lNameText = LayerName(*pNode);
    const char* lName = lNameText.c_str();
    const int lPoints = lMesh.GetControlPointsCount();
    const int lPolygons = lMesh.GetPolygonCount();
    const int lMapping = lMesh.GetMaterialMappingMode();
    const KTypedArray<int32_t>* lIndices = lMesh.GetMaterialIndices();
    const int lIndexCount = lIndices ? lIndices->GetCount() : 0;
    // The placement the scene shows: its current take at the take's start,
    // computed in this call's storage rather than in evaluation records made
    // for every node written (fresh memory that a big scene pays for page by
    // page).
    KgeMatrix lAtStart;
    pNode->GetGlobalMatricesAtTimes(&mTakeStart, 1, &lAtStart);
    KgeMatrix lGlobal;
    lGlobal.SetAffine(lAtStart);
    // What is written is in the default axes and unit; deformation works in
    // the scene's own.
    const KgeMatrix lWritten = mConvention.ToDefault(lGlobal);
    const bool lHasMaterials = lMesh.GetMaterialCount() > 0;

    // The face records: a polygon of more than four corners is written as
    // a fan of (corners - 2) triangles; a record that covers no surface or
    // repeats another is not written.
    for (int p = 0; p < lPolygons; ++p) {
      if (lMesh.GetPolygonSize(p) > 4) ++mSplitPolygons;
    }
    if (!mFaceFilter) mFaceFilter.reset(new KDxfFaceFilter());
    KDxfFaceFilter& lFilter = *mFaceFilter;
    lFilter.Decide(lMesh);
    const long long lFaceRecords = lFilter.GetWrittenCount();
    NoteLeftOutFaces(lFilter, Utf8OrLatin1(mFileNames.NameOf(*pNode)));
    NoteLeftOut(lMesh);
    NoteMaterials(lMesh, lNameText);
    // The colour of each material index, as NoteMaterials found them; the
    // mesh's is its last material's, 0 without one.
    const std::vector<int>& lColors = mIndexColors;
    const int lMeshColor = lColors.empty() || lColors.back() < 0 ? 0 : lColors.back();

    KgeTVector* lControlPoints = lMesh.GetControlPoints();
    // Deformed on a copy for the file: the caller's mesh stays as it is.
    std::vector<KgeTVector> lDeformed;
    if (mDeformation && lControlPoints &&
        (lMesh.GetShapeCount() > 0 || lMesh.GetDeformerCountOfType(KFbxGeometry::eDEFORMER_SKIN) > 0)) {
      lDeformed.assign(lControlPoints, lControlPoints + lPoints);
      lControlPoints = lDeformed.data();
      if (lMesh.GetShapeCount() > 0) ApplyShapeDeformation(pNode, &lMesh, lControlPoints);
      if (lMesh.GetDeformerCountOfType(KFbxGeometry::eDEFORMER_SKIN) > 0) {
        ApplySkinDeformation(lGlobal, &lMesh, lControlPoints, mTakeStart);
      }
    }
    auto lColorOf = [&](int pIndex) {
      if (pIndex < 0 || static_cast<size_t>(pIndex) >= lColors.size()) return MaterialColor(lMesh, pIndex);
      return lColors[static_cast<size_t>(pIndex)];
    };
    // Every VERTEX record starts alike.
    const std::string lVertexHead = std::string("  0\nVERTEX\n  8\n") + lName + "\n";
    const char* const lHead = lVertexHead.data();
    const size_t lHeadLength = lVertexHead.size();
    // The most a record takes: its head, its groups of codes and integers,
    // and three reals.
    const size_t lRecordSize = lHeadLength + 96 + 3 * kFixedTextSize;

    auto lPutHeader = [&](int pVertices, int pFaces) {
      Group("  0", "POLYLINE");
      Group("  8", lName);
      if (lHasMaterials) GroupInt(" 62", lMeshColor);
      GroupInt(" 66", 1);
      Group(" 10", "0.0");
      Group(" 20", "0.0");
      Group(" 30", "0.0");
      GroupInt(" 70", 64);
      GroupInt(" 71", pVertices);
      GroupInt(" 72", pFaces);
    };
    // The VERTEX records of the control points pPoints[i] (i itself when
    // pPoints is null) for i from pFirst up to, not including, pEnd.
    auto lPutVertices = [&](size_t pFirst, size_t pEnd, const int* pPoints) {
      for (size_t i = pFirst; i < pEnd; ++i) {
        const int c = pPoints ? pPoints[i] : static_cast<int>(i);
        KgeTVector lPlaced;
        KgeMatrixMultiplyPoint(lPlaced, lWritten, lControlPoints[c]);
        const double lPoint[3] = {lPlaced.x, lPlaced.y, lPlaced.z};
        char* lAt = PutText(mOut.Room(lRecordSize), lHead, lHeadLength);
        if (lMapping == KFbxLayerElement::eBY_CONTROL_POINT && c < lIndexCount) {
          const int lColor = lColorOf(lIndices->GetAt(c));
          if (lColor >= 0) lAt = PutLine(PutInt(PutText(lAt, " 62\n   "), lColor));
        }
        lAt = WriteFixed(PutText(lAt, " 10\n"), lPoint[0]);
        lAt = WriteFixed(PutText(lAt, "\n 20\n"), -lPoint[2]);
        lAt = WriteFixed(PutText(lAt, "\n 30\n"), lPoint[1]);
        mOut.Made(PutText(lAt, "\n 70\n   192\n"));
      }
    };
    // The corner codes, each kCornerCodeLength characters.
    static const char* const kCornerCodes[] = {" 71\n   ", " 72\n   ", " 73\n   ", " 74\n   "};
    const size_t kCornerCodeLength = 7;
    static const char kNoPosition[] = " 10\n0.0\n 20\n0.0\n 30\n0.0\n 70\n   128\n";
    // The face records of polygon p from pFirst up to, not including,
    // pEnd; pVertexOf gives the vertex number each control point has in the
    // polyface being written.
    KDxfPolygonRecords lFaces(lMesh);
    // The number, across the mesh, of the next record to write: the records
    // are met in order, each once.
    size_t lRecord = 0;
    auto lPutRecords = [&](int p, int pFirst, int pEnd, const auto& pVertexOf) {
      // The polygon's colour: its material's with materials by polygon
      // (none when it has no material), else the mesh's when above 0.
      int lColor = -1;
      if (lMapping == KFbxLayerElement::eBY_POLYGON) {
        if (p < lIndexCount) lColor = lColorOf(lIndices->GetAt(p));
      } else if (lMeshColor > 0) {
        lColor = lMeshColor;
      }
      for (int j = pFirst; j < pEnd; ++j) {
        const KDxfFaceFilter::EFate lFate = lFilter.Fate(lRecord++);
        if (!KDxfFaceFilter::IsWritten(lFate)) continue;
        char* lAt = PutText(mOut.Room(lRecordSize), lHead, lHeadLength);
        // The further triangles of a fan write their colour with one blank.
        if (j == 0 && lColor >= 0) lAt = PutLine(PutInt(PutText(lAt, " 62\n   "), lColor));
        if (j > 0 && lColor > 0) lAt = PutLine(PutInt(PutText(lAt, " 62\n "), lColor));
        lAt = PutText(lAt, kNoPosition);
        int lCorners[4];
        const int lCount = KDxfFaceFilter::WrittenCorners(lFate, lCorners, lFaces.Corners(j, lCorners));
        for (int k = 0; k < lCount; ++k) {
          lAt = PutLine(PutInt(PutText(lAt, kCornerCodes[k], kCornerCodeLength), pVertexOf(lCorners[k])));
        }
        mOut.Made(lAt);
      }
    };

    KDxfPolyfacePieces lPlan;
    if (!lPlan.Plan(lMesh, lFaceRecords, lFilter)) {
      // The whole mesh in one polyface: every control point, then every
      // face record.
      lPutHeader(lPoints, static_cast<int>(std::min<long long>(lFaceRecords, INT_MAX)));
      lPutVertices(0, static_cast<size_t>(std::max(lPoints, 0)), nullptr);
      const auto lOneBased = [](int pPoint) { return pPoint + 1; };
      for (int p = 0; p < lPolygons; ++p) lPutRecords(p, 0, lFaces.MoveTo(p), lOneBased);
      Group("  0", "SEQEND");
    } else {
      // Past the 16-bit counts: a polyface per piece, each with the points
      // its faces use, numbered anew.
      const std::vector<KDxfPolyfacePieces::Piece>& lPieces = lPlan.GetPieces();
      const std::vector<int>& lPlanned = lPlan.GetPoints();
      std::vector<int> lVertexOf(static_cast<size_t>(lPoints), 0);
      const auto lNumbered = [&lVertexOf, lPoints](int pPoint) {
        return pPoint >= 0 && pPoint < lPoints ? lVertexOf[static_cast<size_t>(pPoint)] : 0;
      };
      for (const KDxfPolyfacePieces::Piece& lPiece : lPieces) {
        lPutHeader(static_cast<int>(lPiece.mEndPoint - lPiece.mFirstPoint), lPiece.mRecords);
        for (size_t i = lPiece.mFirstPoint; i < lPiece.mEndPoint; ++i) {
          lVertexOf[static_cast<size_t>(lPlanned[i])] = static_cast<int>(i - lPiece.mFirstPoint) + 1;
        }
        lPutVertices(lPiece.mFirstPoint, lPiece.mEndPoint, lPlanned.data());
        for (int p = lPiece.mFirstPolygon; p <= lPiece.mEndPolygon && p < lPolygons; ++p) {
          const int lRecords = lFaces.MoveTo(p);
          const int lFirst = p == lPiece.mFirstPolygon ? lPiece.mFirstRecord : 0;
          const int lEnd = p == lPiece.mEndPolygon ? lPiece.mEndRecord : lRecords;
          lPutRecords(p, lFirst, lEnd, lNumbered);
        }
        Group("  0", "SEQEND");
      }
      mMessage += "Mesh \"";
      mMessage += Utf8OrLatin1(mFileNames.NameOf(*pNode)).c_str();
      mMessage += "\" written as ";
      mMessage += static_cast<int>(lPieces.size());
      mMessage += " polyface meshes on its layer: DXF counts the vertices and faces of a polyface mesh in 16 bits "
                  "(32,767 at most)\n";
    }
  }
  if (!pRecursive) return;
  for (int i = 0; i < pNode->GetChildCount(); ++i) WritePolyfaceMesh(pNode->GetChild(i), true);
}

void KFbxWriterDxf::NoteLeftOutFaces(const KDxfFaceFilter& pFilter, const std::string& pMesh) {
  const long long lDegenerate = pFilter.GetDegenerateCount();
  const long long lRepeated = pFilter.GetRepeatedCount();
  const long long lShortened = pFilter.GetShortenedCount();
  const std::string lOf = " of mesh \"" + pMesh + "\" ";
  if (lDegenerate > 0) {
    mMessage += (std::to_string(lDegenerate) + (lDegenerate == 1 ? " face" : " faces") + lOf +
                 "not written: with fewer than 3 corners, or a point visited twice, it covers no surface, and DXF "
                 "readers refuse such faces\n")
                    .c_str();
  }
  if (lRepeated > 0) {
    mMessage += (std::to_string(lRepeated) + (lRepeated == 1 ? " face" : " faces") + lOf +
                 "not written: it lies on the points of another face of the mesh, and DXF readers refuse a face "
                 "twice\n")
                    .c_str();
  }
  if (lShortened > 0) {
    mMessage += (std::to_string(lShortened) + (lShortened == 1 ? " face" : " faces") + " of 4 corners" + lOf +
                 "written with 3: it visits a point twice in a row\n")
                    .c_str();
  }
}

void KFbxWriterDxf::NoteLeftOut(KFbxMesh& pMesh) {
  for (int l = 0; l < pMesh.GetLayerCount(); ++l) {
    const KFbxLayer* lLayer = pMesh.GetLayer(l);
    if (lLayer && lLayer->GetNormals()) ++mNormalSets;
  }
}

int KFbxWriterDxf::MaterialColor(KFbxMesh& pMesh, int pIndex) {
  const KFbxSurfaceMaterial* lMaterial = pIndex >= 0 ? pMesh.GetMaterial(pIndex) : nullptr;
  return lMaterial ? Known(*lMaterial).mColor : -1;
}

int KFbxWriterDxf::MeshColor(KFbxMesh& pMesh) {
  const int lCount = pMesh.GetMaterialCount();
  if (lCount <= 0) return 0;
  const int lColor = MaterialColor(pMesh, lCount - 1);
  return lColor < 0 ? 0 : lColor;
}

int KFbxWriterDxf::RgbToColorIndex(const KgeTVector& pColor) {
  const double r = pColor[0], g = pColor[1], b = pColor[2];
  struct Exact {
    double r, g, b;
    int index;
  };
  static const Exact kExact[] = {{1, 0, 0, 1},
                                 {1, 1, 0, 2},
                                 {0, 1, 0, 3},
                                 {0, 1, 1, 4},
                                 {0, 0, 1, 5},
                                 {1, 0, 1, 6},
                                 {1, 1, 1, 7},
                                 {0.502, 0.502, 0.502, 8},
                                 {0.753, 0.753, 0.753, 9},
                                 {0, 0, 0, 250}};
  for (const Exact& lExact : kExact) {
    if (r == lExact.r && g == lExact.g && b == lExact.b) return lExact.index;
  }
  // Which component is the largest and which the middle one; the table
  // columns in order: red-green, red-blue, green-red, green-blue, blue-red,
  // blue-green.
  int lColumn;
  double lMax, lMid, lMin;
  if (g <= r && b <= r) {
    lMax = r;
    lColumn = b > g ? 1 : 0;
  } else if (r <= g && b <= g) {
    lMax = g;
    lColumn = b > r ? 3 : 2;
  } else {
    lMax = b;
    lColumn = g > r ? 5 : 4;
  }
  switch (lColumn) {
    case 0:
      lMid = g, lMin = b;
      break;
    case 1:
      lMid = b, lMin = g;
      break;
    case 2:
      lMid = r, lMin = b;
      break;
    case 3:
      lMid = b, lMin = r;
      break;
    case 4:
      lMid = r, lMin = g;
      break;
    default:
      lMid = g, lMin = r;
      break;
  }
  // No colour at all (only negative or invalid components): the darkest
  // grey.
  if (!(lMax > 0.0)) return 250;
  const double t = lMin / lMax;
  if (t > 0.8) {
    const double a = (r + g + b) / 3.0;
    if (a < 0.4) return 250;
    if (a < 0.53) return 251;
    if (a < 0.66) return 252;
    if (a < 0.8) return 253;
    if (a < 0.93) return 254;
    return 255;
  }
  static const int kBases[5][6] = {{50, 210, 50, 130, 210, 130},
                                   {40, 220, 60, 120, 200, 140},
                                   {30, 230, 70, 110, 190, 150},
                                   {20, 240, 80, 100, 180, 160},
                                   {10, 10, 90, 90, 170, 170}};
  const double w = lMid / lMax;
  auto s = [t](int k) { return t + (1.0 - t) * k / 8.0; };
  int lRow;
  if (w > s(7)) {
    lRow = 0;
  } else if (w > s(5)) {
    lRow = 1;
  } else if (w > s(3)) {
    lRow = 2;
  } else if (w > s(1)) {
    lRow = 3;
  } else {
    lRow = 4;
  }
  int lIndex = kBases[lRow][lColumn];
  if (lMax > 0.85) {
  } else if (lMax > 0.6) {
    lIndex += 2;
  } else if (lMax > 0.4) {
    lIndex += 4;
  } else if (lMax > 0.2) {
    lIndex += 6;
  } else {
    lIndex += 8;
  }
  if (t > 0.2) lIndex += 1;
  return lIndex;
}

KFbxWriter* CreateDxfWriter(KZevUdeManager& pManager, KFbxExporter&, int) {
  return new (std::nothrow) KFbxWriterDxf(pManager);
}

}  // namespace zevude_2006_11_1
