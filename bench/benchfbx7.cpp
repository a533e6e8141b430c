/*
 * Turns a scene into the bytes of a binary FBX 7.4 file in two phases. The first walks the root's
 * direct children once and gives a NodeRecord to each, collecting meshes, shared materials, curves
 * and ids. The second writes the sections in file order from those records: header, settings,
 * definitions, objects, connections and takes. Sections refer to one another by id alone, so the
 * ids must be complete before writing starts. One record writer is shared by the helpers and the
 * main function, and its Begin and End calls must nest in balance.
 */
#include "benchfbx7.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <vector>

#include "../tests/support/fbx7recordwriter.h"

namespace zevude_2006_11_1 {
namespace bench {

namespace {

using fbx7test::Fbx7Layout;
using fbx7test::Fbx7RecordWriter;

// One "P" entry of a property block: name, type, second type word, flags,
// then the values.
void Entry(Fbx7RecordWriter& pFile, const char* pName, const char* pType, const char* pFlags,
           std::initializer_list<double> pValues) {
  // The empty string is the second type word, which the entries made here leave blank. The strings
  // must come before the values, and End closes the entry inside whatever block the caller has
  // open.
  pFile.Begin("P").String(pName).String(pType).String("").String(pFlags);
  for (const double lValue : pValues) pFile.Double(lValue);
  pFile.End();
}
void IntEntry(Fbx7RecordWriter& pFile, const char* pName, const char* pType, int pValue) {
  pFile.Begin("P").String(pName).String(pType).String("").String("").Int(pValue).End();
}
// Times go out as 64-bit integers because tick counts such as 46186158000 do not fit in 32 bits.
void TimeEntry(Fbx7RecordWriter& pFile, const char* pName, int64_t pTicks) {
  pFile.Begin("P").String(pName).String("KTime").String("Time").String("").Long(pTicks).End();
}

// An object type of the definitions with its count and, when pClass is
// given, its template's property block written by pProperties.
template <typename Properties>
void ObjectType(Fbx7RecordWriter& pFile, const char* pType, int pCount, const char* pClass,
                Properties pProperties) {
  pFile.Begin("ObjectType").String(pType);
  pFile.Begin("Count").Int(pCount).End();
  if (pClass) {
    // The callback runs while Properties70 is open, so the entries it writes become children of
    // that block. The two End calls after it close Properties70 and then PropertyTemplate.
    pFile.Begin("PropertyTemplate").String(pClass);
    pFile.Begin("Properties70");
    pProperties();
    pFile.End();
    pFile.End();
  }
  pFile.End();
}

// A node of the scene as the file holds it.
struct NodeRecord {
  KFbxNode* mNode;
  KFbxMesh* mMesh;
  // mGeometry stays 0 without a mesh, as do mCurveNode and mCurveId without a curve. Later loops
  // test mMesh and mCurve before using these ids.
  int64_t mModel, mGeometry;
  int mMaterial;  // index into the materials, -1 for none
  KFCurve* mCurve;
  int64_t mCurveNode, mCurveId;
};

}  // namespace

bool WriteFbx7Scene(KFbxScene& pScene, const std::string& pPath, bool pCompressed) {
  Fbx7Layout lLayout;
  lLayout.mVersion = 7400;
  // SIZE_MAX is a threshold no array can reach, so the uncompressed variant keeps its arrays
  // plain.
  lLayout.mCompressFrom = pCompressed ? 128 : SIZE_MAX;
  Fbx7RecordWriter lFile(lLayout);
  // Ids above 2^32, as exporters make them.
  int64_t lNextId = int64_t{1} << 33;
  // The vector fixes the order in which materials are written, while the map finds a material
  // already seen. Nodes using A, B, A get indices 0, 1, 0 and the vector holds just A and B.
  std::vector<KFbxSurfaceMaterial*> lMaterials;
  std::map<KFbxSurfaceMaterial*, int> lMaterialIndex;
  std::vector<NodeRecord> lNodes;
  KFbxNode* lRoot = pScene.GetRootNode();
  // Children of these nodes are not visited. A missing root gives no records, and the file is
  // still written with its animation stack and layer.
  for (int c = 0; lRoot && c < lRoot->GetChildCount(); ++c) {
    // The counter is raised before each use, so no id repeats and none is 0, the id that stands
    // for the root. A first node with mesh and curve takes 2^33+1 for the model, +2 for the
    // geometry, +3 for the curve node and +4 for the curve.
    NodeRecord lRecord{lRoot->GetChild(c), nullptr, ++lNextId, 0, -1, nullptr, 0, 0};
    KFbxNodeAttribute* lAttribute = lRecord.mNode->GetNodeAttribute();
    if (lAttribute && lAttribute->GetAttributeType() == KFbxNodeAttribute::eMESH) {
      lRecord.mMesh = static_cast<KFbxMesh*>(lAttribute);
      lRecord.mGeometry = ++lNextId;
      const KFbxLayerElementMaterial* lElement =
          lRecord.mMesh->GetLayer(0) ? lRecord.mMesh->GetLayer(0)->GetMaterials() : nullptr;
      // Just the first material of layer 0 counts, so a node has at most one. A missing layer, a
      // missing element or an empty array leaves mMaterial at -1.
      KFbxSurfaceMaterial* lMaterial =
          lElement && lElement->GetDirectArray().GetCount() > 0 ? lElement->GetDirectArray().GetAt(0)
                                                                 : nullptr;
      if (lMaterial) {
        auto lFound = lMaterialIndex.find(lMaterial);
        if (lFound == lMaterialIndex.end()) {
          lFound = lMaterialIndex.emplace(lMaterial, static_cast<int>(lMaterials.size())).first;
          lMaterials.push_back(lMaterial);
        }
        lRecord.mMaterial = lFound->second;
      }
    }
    KFbxTakeNode* lTake = nullptr;
    // The loop does not stop at a match, so the last take node named "Take 001" wins if there are
    // several.
    for (int t = 0; t < lRecord.mNode->GetTakeNodeCount(); ++t) {
      if (KString(lRecord.mNode->GetTakeNode(t)->GetName()) == "Take 001") {
        lTake = lRecord.mNode->GetTakeNode(t);
      }
    }
    KFCurve* lCurve = lTake ? lTake->GetTransformTranslationX() : nullptr;
    // A curve without keys is treated as no curve, so the code that writes keys can count on at
    // least one.
    if (lCurve && lCurve->KeyGetCount() > 0) {
      lRecord.mCurve = lCurve;
      lRecord.mCurveNode = ++lNextId;
      lRecord.mCurveId = ++lNextId;
    }
    lNodes.push_back(lRecord);
  }
  std::vector<int64_t> lMaterialIds;
  // lMaterialIds runs parallel to lMaterials: the same index gives a material and its id.
  for (size_t m = 0; m < lMaterials.size(); ++m) lMaterialIds.push_back(++lNextId);
  const int64_t lStack = ++lNextId;
  const int64_t lLayer = ++lNextId;
  int lCurves = 0;
  for (const NodeRecord& lRecord : lNodes) lCurves += lRecord.mCurve ? 1 : 0;

  lFile.Begin("FBXHeaderExtension");
  lFile.Begin("FBXHeaderVersion").Int(1003).End();
  lFile.Begin("FBXVersion").Int(7400).End();
  lFile.Begin("EncryptionType").Int(0).End();
  lFile.Begin("Creator").String("zevude benchmark").End();
  lFile.End();
  lFile.Begin("GlobalSettings");
  lFile.Begin("Version").Int(1000).End();
  lFile.Begin("Properties70");
  IntEntry(lFile, "UpAxis", "int", 1);
  IntEntry(lFile, "UpAxisSign", "int", 1);
  IntEntry(lFile, "FrontAxis", "int", 2);
  IntEntry(lFile, "FrontAxisSign", "int", 1);
  IntEntry(lFile, "CoordAxis", "int", 0);
  IntEntry(lFile, "CoordAxisSign", "int", 1);
  Entry(lFile, "UnitScaleFactor", "double", "", {1.0});
  IntEntry(lFile, "TimeMode", "enum", 6);
  TimeEntry(lFile, "TimeSpanStart", 0);
  TimeEntry(lFile, "TimeSpanStop", 46186158000);
  lFile.End();
  lFile.End();
  lFile.Begin("Documents");
  lFile.Begin("Count").Int(1).End();
  // The document takes a fresh id, and its RootNode is 0, the same id the top models are connected
  // to below.
  lFile.Begin("Document").Long(++lNextId).String("Scene").String("Scene");
  lFile.Begin("RootNode").Long(0).End();
  lFile.End();
  lFile.End();
  lFile.Begin("References").End();

  // The templates hold the defaults; the objects write what differs.
  lFile.Begin("Definitions");
  lFile.Begin("Version").Int(100).End();
  // The total must equal the sum of the counts passed to ObjectType below. With 3 nodes, 2
  // materials and 1 curve it is 2*3 + 2 + 2 + 2*1 = 12, where the constant 2 is the stack and the
  // layer.
  lFile.Begin("Count").Int(static_cast<int>(2 * lNodes.size() + lMaterials.size()) + 2 + 2 * lCurves).End();
  ObjectType(lFile, "Model", static_cast<int>(lNodes.size()), "FbxNode", [&] {
    Entry(lFile, "Lcl Translation", "Lcl Translation", "A", {0, 0, 0});
    Entry(lFile, "Lcl Rotation", "Lcl Rotation", "A", {0, 0, 0});
    Entry(lFile, "Lcl Scaling", "Lcl Scaling", "A", {1, 1, 1});
    IntEntry(lFile, "InheritType", "enum", 0);
    Entry(lFile, "Visibility", "Visibility", "A", {1});
  });
  ObjectType(lFile, "Geometry", static_cast<int>(lNodes.size()), "FbxMesh", [&] {
    Entry(lFile, "Color", "ColorRGB", "", {0.8, 0.8, 0.8});
  });
  ObjectType(lFile, "Material", static_cast<int>(lMaterials.size()), "FbxSurfaceLambert", [&] {
    Entry(lFile, "DiffuseColor", "Color", "A", {0.8, 0.8, 0.8});
    Entry(lFile, "DiffuseFactor", "Number", "A", {1});
    Entry(lFile, "AmbientColor", "Color", "A", {0.2, 0.2, 0.2});
  });
  ObjectType(lFile, "AnimationStack", 1, "FbxAnimStack", [&] { TimeEntry(lFile, "LocalStop", 0); });
  ObjectType(lFile, "AnimationLayer", 1, "FbxAnimLayer", [&] { Entry(lFile, "Weight", "Number", "A", {100}); });
  // The empty callback still gives this type a template with an empty property block, whereas the
  // null class on the next call leaves the template out and its callback never runs.
  ObjectType(lFile, "AnimationCurveNode", lCurves, "FbxAnimCurveNode", [&] {});
  ObjectType(lFile, "AnimationCurve", lCurves, nullptr, [] {});
  lFile.End();

  lFile.Begin("Objects");
  for (const NodeRecord& lRecord : lNodes) {
    if (!lRecord.mMesh) continue;
    KFbxMesh& lMesh = *lRecord.mMesh;
    const int lPoints = lMesh.GetControlPointsCount();
    const KgeTVector* const lControlPoints = lMesh.GetControlPoints();
    std::vector<double> lVertices;
    for (int p = 0; p < lPoints; ++p) {
      lVertices.insert(lVertices.end(), {lControlPoints[p][0], lControlPoints[p][1], lControlPoints[p][2]});
    }
    std::vector<int32_t> lPolygons;
    std::vector<int32_t> lEdges;
    for (int f = 0; f < lMesh.GetPolygonCount(); ++f) {
      const int lSize = lMesh.GetPolygonSize(f);
      for (int c = 0; c < lSize; ++c) {
        // An edge is stored as the position of its first corner in the polygon array, so this must
        // run before the corner is pushed. A quad followed by a triangle gives 0 to 6.
        lEdges.push_back(static_cast<int32_t>(lPolygons.size()));
        const int32_t lIndex = lMesh.GetPolygonVertex(f, c);
        // The last corner of a polygon is stored as its bitwise complement, which marks where the
        // polygon ends without a separate size. A quad 0, 1, 2, 3 becomes 0, 1, 2, -4. Complement
        // rather than negation keeps index 0 distinguishable, as it becomes -1.
        lPolygons.push_back(c + 1 == lSize ? ~lIndex : lIndex);
      }
    }
    lFile.Begin("Geometry").Long(lRecord.mGeometry).ObjectName("Geometry", "").String("Mesh");
    lFile.Begin("Properties70").End();
    lFile.Begin("GeometryVersion").Int(124).End();
    lFile.Begin("Vertices").Doubles(lVertices).End();
    lFile.Begin("PolygonVertexIndex").Ints(lPolygons).End();
    lFile.Begin("Edges").Ints(lEdges).End();
    KFbxLayer* const lLayer0 = lMesh.GetLayer(0);
    const auto lElementHeader = [&](const char* pName, const char* pMapping, const char* pReference) {
      lFile.Begin("Version").Int(101).End();
      lFile.Begin("Name").String(pName).End();
      lFile.Begin("MappingInformationType").String(pMapping).End();
      lFile.Begin("ReferenceInformationType").String(pReference).End();
    };
    // Names are added as the elements are written, so the Layer record below lists exactly the
    // elements this geometry has.
    std::vector<const char*> lElements;
    // The values go out as one per control point, read directly, so the direct array must hold its
    // normals in control point order. The UVs below rely on the same.
    if (KFbxLayerElementNormal* lNormals = lLayer0 ? lLayer0->GetNormals() : nullptr) {
      std::vector<double> lValues;
      for (int n = 0; n < lNormals->GetDirectArray().GetCount(); ++n) {
        const KgeTVector lNormal = lNormals->GetDirectArray().GetAt(n);
        lValues.insert(lValues.end(), {lNormal[0], lNormal[1], lNormal[2]});
      }
      lFile.Begin("LayerElementNormal").Int(0);
      lElementHeader("", "ByVertice", "Direct");
      lFile.Begin("Normals").Doubles(lValues).End();
      lFile.End();
      lElements.push_back("LayerElementNormal");
    }
    if (KFbxLayerElementUV* lUVs = lLayer0 ? lLayer0->GetUVs() : nullptr) {
      std::vector<double> lValues;
      for (int n = 0; n < lUVs->GetDirectArray().GetCount(); ++n) {
        const KgeVector2 lUV = lUVs->GetDirectArray().GetAt(n);
        lValues.insert(lValues.end(), {lUV.u, lUV.v});
      }
      lFile.Begin("LayerElementUV").Int(0);
      lElementHeader("map1", "ByVertice", "Direct");
      lFile.Begin("UV").Doubles(lValues).End();
      lFile.End();
      lElements.push_back("LayerElementUV");
    }
    if (lRecord.mMaterial >= 0) {
      lFile.Begin("LayerElementMaterial").Int(0);
      lElementHeader("", "ByPolygon", "IndexToDirect");
      // Each polygon gets index 0 because the node is connected to a single material. The index
      // counts within the node's own materials, not within lMaterials.
      lFile.Begin("Materials").Ints(std::vector<int32_t>(static_cast<size_t>(lMesh.GetPolygonCount()), 0)).End();
      lFile.End();
      lElements.push_back("LayerElementMaterial");
    }
    lFile.Begin("Layer").Int(0);
    lFile.Begin("Version").Int(100).End();
    for (const char* lElement : lElements) {
      lFile.Begin("LayerElement");
      lFile.Begin("Type").String(lElement).End();
      // Index 0 matches the number each layer element above was opened with.
      lFile.Begin("TypedIndex").Int(0).End();
      lFile.End();
    }
    lFile.End();
    lFile.End();
  }
  for (const NodeRecord& lRecord : lNodes) {
    lFile.Begin("Model").Long(lRecord.mModel).ObjectName("Model", lRecord.mNode->GetName())
        .String(lRecord.mMesh ? "Mesh" : "Null");
    lFile.Begin("Version").Int(232).End();
    lFile.Begin("Properties70");
    const fbxDouble3 lTranslation = lRecord.mNode->GetLclTranslation();
    // The flag carries a plus sign when a curve drives the translation. Rotation and scaling are
    // not written per model, so the template's values stand for them.
    Entry(lFile, "Lcl Translation", "Lcl Translation", lRecord.mCurve ? "A+" : "A",
          {lTranslation[0], lTranslation[1], lTranslation[2]});
    lFile.End();
    lFile.Begin("Shading").Char('T').End();
    lFile.Begin("Culling").String("CullingOff").End();
    lFile.End();
  }
  for (size_t m = 0; m < lMaterials.size(); ++m) {
    lFile.Begin("Material").Long(lMaterialIds[m]).ObjectName("Material", lMaterials[m]->GetName()).String("");
    lFile.Begin("Version").Int(102).End();
    lFile.Begin("ShadingModel").String("lambert").End();
    lFile.Begin("Properties70");
    // A material that is not a lambert fails the cast and keeps this grey, the same as the
    // template's.
    fbxDouble3 lDiffuse(0.8, 0.8, 0.8);
    if (auto* lLambert = dynamic_cast<KFbxSurfaceLambert*>(lMaterials[m])) lDiffuse = lLambert->GetDiffuseColor().Get();
    Entry(lFile, "DiffuseColor", "Color", "A", {lDiffuse[0], lDiffuse[1], lDiffuse[2]});
    lFile.End();
    lFile.End();
  }
  // The stack bears the name of the take whose curves were collected, and the Takes section names
  // it again as current, so the three must change together.
  lFile.Begin("AnimationStack").Long(lStack).ObjectName("AnimStack", "Take 001").String("");
  lFile.Begin("Properties70");
  TimeEntry(lFile, "LocalStop", 46186158000);
  TimeEntry(lFile, "ReferenceStop", 46186158000);
  lFile.End();
  lFile.End();
  lFile.Begin("AnimationLayer").Long(lLayer).ObjectName("AnimLayer", "BaseLayer").String("").End();
  for (const NodeRecord& lRecord : lNodes) {
    if (!lRecord.mCurve) continue;
    const fbxDouble3 lTranslation = lRecord.mNode->GetLclTranslation();
    lFile.Begin("AnimationCurveNode").Long(lRecord.mCurveNode).ObjectName("AnimCurveNode", "T").String("");
    lFile.Begin("Properties70");
    // The curve node holds the static translation for all three axes. X alone gets a curve
    // connected, so Y and Z keep these values.
    Entry(lFile, "d|X", "Number", "A", {lTranslation[0]});
    Entry(lFile, "d|Y", "Number", "A", {lTranslation[1]});
    Entry(lFile, "d|Z", "Number", "A", {lTranslation[2]});
    lFile.End();
    lFile.End();
    KFCurve& lCurve = *lRecord.mCurve;
    std::vector<int64_t> lTimes;
    std::vector<float> lValues;
    for (int k = 0; k < lCurve.KeyGetCount(); ++k) {
      lTimes.push_back(lCurve.KeyGetTime(k).Get());
      lValues.push_back(lCurve.KeyGetValue(k));
    }
    float lWeights;
    const uint32_t kUnweighted = 218434821;  // 0.3333 and 0.3333
    // The bits are copied, not converted, because the float array has to carry two packed 16-bit
    // weights: 3333 * 65536 + 3333 = 218434821. Assigning the integer to the float would change
    // the bits.
    std::memcpy(&lWeights, &kUnweighted, sizeof lWeights);
    lFile.Begin("AnimationCurve").Long(lRecord.mCurveId).ObjectName("AnimCurve", "").String("");
    lFile.Begin("Default").Double(lTranslation[0]).End();
    lFile.Begin("KeyVer").Int(4008).End();
    lFile.Begin("KeyTime").Longs(lTimes).End();
    lFile.Begin("KeyValueFloat").Floats(lValues).End();
    // One run of cubic, auto tangent, time independent, clamp progressive
    // keys.
    lFile.Begin("KeyAttrFlags").Ints({24840}).End();
    lFile.Begin("KeyAttrDataFloat").Floats({0.0f, 0.0f, lWeights, 0.0f}).End();
    // The count says how many keys share the single flags entry and its four floats, so it must
    // equal the length of KeyTime. A curve of 5 keys writes 5.
    lFile.Begin("KeyAttrRefCount").Ints({static_cast<int32_t>(lTimes.size())}).End();
    lFile.End();
  }
  lFile.End();

  lFile.Begin("Connections");
  for (const NodeRecord& lRecord : lNodes) {
    // A connection names the child first and the parent second. "OO" links two objects, while "OP"
    // links an object to a property named at the end.
    lFile.Begin("C").String("OO").Long(lRecord.mModel).Long(0).End();
    if (lRecord.mMesh) lFile.Begin("C").String("OO").Long(lRecord.mGeometry).Long(lRecord.mModel).End();
    if (lRecord.mMaterial >= 0) {
      lFile.Begin("C").String("OO").Long(lMaterialIds[static_cast<size_t>(lRecord.mMaterial)]).Long(lRecord.mModel).End();
    }
  }
  lFile.Begin("C").String("OO").Long(lLayer).Long(lStack).End();
  for (const NodeRecord& lRecord : lNodes) {
    if (!lRecord.mCurve) continue;
    // The curve node is connected twice: to the layer it belongs to and to the model property it
    // drives. The curve then feeds the node's X channel.
    lFile.Begin("C").String("OO").Long(lRecord.mCurveNode).Long(lLayer).End();
    lFile.Begin("C").String("OP").Long(lRecord.mCurveNode).Long(lRecord.mModel).String("Lcl Translation").End();
    lFile.Begin("C").String("OP").Long(lRecord.mCurveId).Long(lRecord.mCurveNode).String("d|X").End();
  }
  lFile.End();
  lFile.Begin("Takes");
  lFile.Begin("Current").String("Take 001").End();
  lFile.End();

  // The whole file is built in memory before the path is opened, so the output is replaced only
  // once the bytes are ready.
  const std::vector<unsigned char> lBytes = lFile.Finish();
  std::ofstream lOut(pPath, std::ios::binary | std::ios::trunc);
  lOut.write(reinterpret_cast<const char*>(lBytes.data()), static_cast<std::streamsize>(lBytes.size()));
  // One test covers opening, writing and flushing, because a stream that failed earlier stays
  // failed. Without the flush, an error on buffered bytes would surface only in the destructor,
  // after success was returned.
  if (!lOut.flush()) {
    std::fprintf(stderr, "%s: cannot write the FBX 7 file\n", pPath.c_str());
    return false;
  }
  return true;
}

}  // namespace bench
}  // namespace zevude_2006_11_1
