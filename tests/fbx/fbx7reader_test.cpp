// The FBX 7 object layer: files the tests' record writer makes as the
// published layout describes them (ids above 2^32, templates that hold most
// values, three UV sets, arrays plain and compressed, both byte orders,
// ASCII twins) read into the scene, compared with values worked out here.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "animation/curvenodes/kfbxtakenode.h"
#include "animation/curves/kfcurve.h"
#include "core/base/kgematrix.h"
#include "core/model/kfbxproperty.h"
#include "core/model/kzevudemanager.h"
#include "fbx7records.h"
#include "fbxtesthelpers.h"
#include "geometry/deformers/kfbxcluster.h"
#include "geometry/deformers/kfbxskin.h"
#include "geometry/layers/kfbxlayer.h"
#include "geometry/layers/kfbxshape.h"
#include "geometry/mesh/kfbxmesh.h"
#include "geometry/nurbs/kfbxnurbscurve.h"
#include "io/plugins/kfbxexporter.h"
#include "io/plugins/kfbxioregistry.h"
#include "io/plugins/kfbximporter.h"
#include "projecttesthelpers.h"
#include "scene/document/kfbxglobalsettings.h"
#include "scene/document/kfbxglobaltimesettings.h"
#include "scene/document/kfbxpose.h"
#include "scene/document/kfbxscene.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/attributes/kfbxcamera.h"
#include "scene/attributes/kfbxlight.h"
#include "scene/document/kfbxtakeinfo.h"
#include "scene/surface/kfbxsurfacephong.h"
#include "scene/surface/kfbxtexture.h"
#include "scene/surface/kfbxvideo.h"

namespace zevude_2006_11_1 {
namespace testing_fbx {
namespace {

using namespace fbx7;

// Ids above 2^32, as exporters write them.
constexpr int64_t kRootId = 5000000000001LL;
// The joint that the connections put below kRootId; it also serves as the skin cluster's link and
// as the target of the animated translation. Each id in this block must stay unique, because
// Connections refers to objects by id alone.
constexpr int64_t kArmId = 5000000000002LL;
constexpr int64_t kBodyId = 5000000000003LL;
constexpr int64_t kRootAttrId = 6000000000001LL;
constexpr int64_t kArmAttrId = 6000000000002LL;
constexpr int64_t kMeshId = 7000000000001LL;
constexpr int64_t kMaterialId = 7000000000002LL;
constexpr int64_t kTextureId = 7000000000003LL;
constexpr int64_t kVideoId = 7000000000004LL;
constexpr int64_t kSkinId = 7000000000005LL;
constexpr int64_t kClusterId = 7000000000006LL;
constexpr int64_t kBlendId = 7000000000007LL;
constexpr int64_t kChannelId = 7000000000008LL;
constexpr int64_t kShapeId = 7000000000009LL;
constexpr int64_t kPoseId = 7000000000010LL;
constexpr int64_t kStackId = 8000000000001LL;
constexpr int64_t kLayerId = 8000000000002LL;
constexpr int64_t kCurveNodeId = 8000000000003LL;
constexpr int64_t kCurveXId = 8000000000004LL;
constexpr int64_t kUnknownId = 9000000000001LL;
// Time values in both scenes are counted in these ticks, so half a second is 23093079000. Even a
// single second exceeds 32 bits, which is why the fixtures store times as Long and Longs and not
// as Int.
constexpr int64_t kSecond = 46186158000LL;

// Builds one property entry: name, type, an empty text, flags, then the values. An entry may have
// no values at all, as "SourceObject" does in AttributeScene, and then holds just the four texts.
// The damage test uses the same helper to write a text where a number belongs.
Record P(const std::string& pName, const std::string& pType, const std::string& pFlags,
         std::vector<Value> pValues) {
  // The four texts come first and the values follow from position 4 on, so a colour's three
  // doubles sit at 4, 5 and 6. pValues is the function's own copy, so moving out of it leaves the
  // caller's data alone.
  std::vector<Value> lValues = {Text(pName), Text(pType), Text(""), Text(pFlags)};
  for (Value& v : pValues) lValues.push_back(std::move(v));
  return Record("P", lValues, {}, false);
}

// Objects and templates wrap their entries in this same record. The damage test looks it up by the
// name "Properties70", so renaming it here would make that test's edits miss their target without
// any build error.
Record Properties(std::vector<Record> pEntries) { return Record("Properties70", {}, std::move(pEntries)); }

// Gives each object the same three leading values: id, name with class, and subclass.
// DamagedObjectsAreNamedAndTheRestReads picks its victims by mValues[1] and mValues[2], so this
// order must hold. pChildren is taken by value and moved on.
Record Object(const std::string& pCategory, int64_t pId, const std::string& pClass,
              const std::string& pName, const std::string& pSub, std::vector<Record> pChildren) {
  return Record(pCategory, {Long(pId), ObjectName(pClass, pName), Text(pSub)}, std::move(pChildren));
}

// A connection names the child first and the parent second; parent 0 stands for the scene root.
// "OO" ties an object to an object, "OP" an object to a property of the parent, whose name then
// follows as a fourth value. An empty pProperty leaves that value out altogether instead of
// writing an empty text.
Record C(const std::string& pKind, int64_t pChild, int64_t pParent, const std::string& pProperty = "") {
  std::vector<Value> lValues = {Text(pKind), Long(pChild), Long(pParent)};
  if (!pProperty.empty()) lValues.push_back(Text(pProperty));
  return Record("C", lValues, {}, false);
}

// Writes a layer element: four records that say how the data maps to the mesh, then the data
// itself. pIndex is the element's number among those of its kind, and the "TypedIndex" of a Layer
// record picks it by that number, so the two must agree in Scene.
Record ElementHeader(const std::string& pKind, int pIndex, const std::string& pName,
                     const std::string& pMapping, const std::string& pReference,
                     std::vector<Record> pData) {
  std::vector<Record> lChildren = {Record("Version", {Int(101)}, {}, false),
                                   Record("Name", {Text(pName)}, {}, false),
                                   Record("MappingInformationType", {Text(pMapping)}, {}, false),
                                   Record("ReferenceInformationType", {Text(pReference)}, {}, false)};
  // The data goes after the mapping records. For "uv one" this gives Version, Name, the two
  // mapping types, then UV and UVIndex; the damage test finds UVIndex by name and so does not
  // depend on the position.
  for (Record& r : pData) lChildren.push_back(std::move(r));
  return Record(pKind, {Int(pIndex)}, std::move(lChildren));
}

// Puts a whole array into one value of the record. That differs from the texture's
// "ModelUVScaling", whose two numbers are two separate values.
Record Array(const std::string& pName, Value pValue) { return Record(pName, {std::move(pValue)}, {}, false); }

// The scene of the fixtures: a two-joint skeleton (joints off the origin,
// a pre-rotation, non-uniform scale, a rotation pivot), a mesh of a quad
// and a triangle with normals and three UV sets, skinned to the arm and
// with one blend shape, a Phong material whose colours come from the
// template, a texture with embedded media, a bind pose, an animation stack
// whose curve node drives the arm's translation (X keyed, Y and Z static),
// and an object of a class the scene does not know.
std::vector<Record> Scene(int pVersion) {
  // Matrices are sixteen numbers with the translation at 12, 13 and 14. The link matrix holds
  // where the arm stands at rest: the joint is at (1, 2, 3) and its turn of 90 degrees about Z
  // carries the arm's local (4, 0, 0) onto (0, 4, 0), which gives (1, 6, 3).
  const std::vector<double> lIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  std::vector<double> lLink = lIdentity;
  lLink[12] = 1.0;
  lLink[13] = 6.0;
  lLink[14] = 3.0;
  std::vector<Record> lTop;
  lTop.push_back(Record("FBXHeaderExtension", {}, {Record("FBXHeaderVersion", {Int(1003)}, {}, false),
                                                   Record("FBXVersion", {Int(pVersion)}, {}, false)}));
  // The two time span values go in as Long because 2 * kSecond is 92372316000, past the range of
  // an Int. TimeMode 11 is read back through the global time settings at the end of
  // ObjectsTemplatesAndConnectionsMakeTheScene.
  lTop.push_back(Record(
      "GlobalSettings", {},
      {Record("Version", {Int(1000)}, {}, false),
       Properties({P("UpAxis", "int", "", {Int(2)}), P("UpAxisSign", "int", "", {Int(1)}),
                   P("FrontAxis", "int", "", {Int(1)}), P("FrontAxisSign", "int", "", {Int(-1)}),
                   P("CoordAxis", "int", "", {Int(0)}), P("CoordAxisSign", "int", "", {Int(1)}),
                   P("UnitScaleFactor", "double", "", {Double(2.54)}),
                   P("AmbientColor", "ColorRGB", "", {Double(0.25), Double(0.5), Double(0.125)}),
                   P("TimeMode", "enum", "", {Int(11)}),
                   P("TimeSpanStart", "KTime", "", {Long(0)}),
                   P("TimeSpanStop", "KTime", "", {Long(2 * kSecond)})})}));
  // Values that the objects further down leave out on purpose: the material sets no diffuse colour
  // or specular factor, so the (0.25, 0.5, 0.75) and 0.5 that the test expects can come from here
  // alone. The damage test reaches the Model template by position, as mChildren[1] of this record,
  // then mChildren[1], then mChildren[0]; a record inserted ahead of any of these would shift its
  // edit to the wrong place.
  lTop.push_back(Record(
      "Definitions", {},
      {Record("Version", {Int(100)}, {}, false),
       Record("ObjectType", {Text("Model")},
              {Record("Count", {Int(3)}, {}, false),
               Record("PropertyTemplate", {Text("FbxNode")},
                      {Properties({P("RotationOrder", "enum", "", {Int(0)}),
                                   P("InheritType", "enum", "", {Int(1)}),
                                   P("Lcl Scaling", "Lcl Scaling", "A", {Double(1), Double(1), Double(1)}),
                                   P("Visibility", "Visibility", "A", {Double(1)})})})}),
       Record("ObjectType", {Text("Material")},
              {Record("Count", {Int(1)}, {}, false),
               Record("PropertyTemplate", {Text("FbxSurfacePhong")},
                      {Properties({P("DiffuseColor", "Color", "A", {Double(0.25), Double(0.5), Double(0.75)}),
                                   P("SpecularFactor", "Number", "A", {Double(0.5)}),
                                   P("ShininessExponent", "Number", "A", {Double(20)})})})})}));
  std::vector<Record> lObjects;
  // A joint is two objects, this attribute and the model of the same name, which meet through an
  // "OO" connection. Sharing the name is harmless for the reader, as ids do the linking, but code
  // that searches the records by name finds both.
  lObjects.push_back(Object("NodeAttribute", kRootAttrId, "NodeAttribute", "Root Joint", "LimbNode",
                            {Record("TypeFlags", {Text("Skeleton")}, {}, false)}));
  lObjects.push_back(Object("NodeAttribute", kArmAttrId, "NodeAttribute", "Arm Bone", "LimbNode",
                            {Record("TypeFlags", {Text("Skeleton")}, {}, false)}));
  // The pre-rotation counts while RotationActive is 1. Without that flag the arm's offset would
  // stay along X and the transforms worked out in the tests would no longer match.
  lObjects.push_back(Object(
      "Model", kRootId, "Model", "Root Joint", "LimbNode",
      {Record("Version", {Int(232)}, {}, false),
       Properties({P("RotationActive", "bool", "", {Int(1)}),
                   P("PreRotation", "Vector3D", "", {Double(0), Double(0), Double(90)}),
                   P("Lcl Translation", "Lcl Translation", "A", {Double(1), Double(2), Double(3)})})}));
  // The scale differs on each axis so that a swapped or dropped axis shows in the matrix. The
  // pivot is off the origin while the rotation is zero, so it must cancel out. Y of the
  // translation is 0 here but 0.75 in the curve node, which lets a test tell the take's value from
  // the model's own.
  lObjects.push_back(Object(
      "Model", kArmId, "Model", "Arm Bone", "LimbNode",
      {Record("Version", {Int(232)}, {}, false),
       Properties({P("RotationPivot", "Vector3D", "", {Double(0.5), Double(0), Double(0)}),
                   P("Lcl Translation", "Lcl Translation", "A+", {Double(4), Double(0), Double(0)}),
                   P("Lcl Scaling", "Lcl Scaling", "A", {Double(1), Double(2), Double(0.5)})})}));
  // Has no Properties70 record, so its placement rests entirely on the template and the defaults.
  // It is the parent that the mesh and the material connect to.
  lObjects.push_back(Object("Model", kBodyId, "Model", "Body Mesh", "Mesh",
                            {Record("Version", {Int(232)}, {}, false),
                             Record("Culling", {Text("CullingOff")}, {}, false)}));
  // A quad and a triangle; the last corner of each stored as its complement.
  lObjects.push_back(Object(
      "Geometry", kMeshId, "Geometry", "Body", "Mesh",
      {Array("Vertices", Doubles({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 2, 0.5, 0})),
       Array("PolygonVertexIndex", Ints({0, 1, 2, ~3, 1, 4, ~2})),
       Array("Edges", Ints({0, 1, 2, 3, 5})),
       Record("GeometryVersion", {Int(124)}, {}, false),
       ElementHeader("LayerElementNormal", 0, "", "ByPolygonVertex", "Direct",
                     {Array("Normals", Doubles({0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1}))}),
       ElementHeader("LayerElementUV", 0, "uv one", "ByPolygonVertex", "IndexToDirect",
                     {Array("UV", Doubles({0, 0, 1, 0, 1, 1, 0, 1, 0.5, 0.5})),
                      Array("UVIndex", Ints({0, 1, 2, 3, 1, 4, 2}))}),
       ElementHeader("LayerElementUV", 1, "uv two", "ByControlPoint", "Direct",
                     {Array("UV", Doubles({0, 0, 0.25, 0, 0.25, 0.25, 0, 0.25, 0.5, 0.125}))}),
       ElementHeader("LayerElementUV", 2, "uv three", "ByPolygonVertex", "Direct",
                     {Array("UV", Doubles({0.1, 0.1, 0.2, 0.1, 0.2, 0.2, 0.1, 0.2, 0.3, 0.3, 0.4, 0.4, 0.5, 0.5}))}),
       ElementHeader("LayerElementMaterial", 0, "", "AllSame", "IndexToDirect",
                     {Array("Materials", Ints({0}))}),
       Record("Layer", {Int(0)},
              {Record("Version", {Int(100)}, {}, false),
               Record("LayerElement", {}, {Record("Type", {Text("LayerElementNormal")}, {}, false),
                                           Record("TypedIndex", {Int(0)}, {}, false)}),
               Record("LayerElement", {}, {Record("Type", {Text("LayerElementMaterial")}, {}, false),
                                           Record("TypedIndex", {Int(0)}, {}, false)}),
               Record("LayerElement", {}, {Record("Type", {Text("LayerElementUV")}, {}, false),
                                           Record("TypedIndex", {Int(0)}, {}, false)})}),
       Record("Layer", {Int(1)},
              {Record("Version", {Int(100)}, {}, false),
               Record("LayerElement", {}, {Record("Type", {Text("LayerElementUV")}, {}, false),
                                           Record("TypedIndex", {Int(1)}, {}, false)})}),
       Record("Layer", {Int(2)},
              {Record("Version", {Int(100)}, {}, false),
               Record("LayerElement", {}, {Record("Type", {Text("LayerElementUV")}, {}, false),
                                           Record("TypedIndex", {Int(2)}, {}, false)})})}));
  // Sets the emissive colour and nothing else of its colours, so one material shows both sources
  // at once: 0.125 red from the object, the diffuse colour from the template.
  lObjects.push_back(Object("Material", kMaterialId, "Material", "Skin Mat", "",
                            {Record("Version", {Int(102)}, {}, false),
                             Record("ShadingModel", {Text("phong")}, {}, false),
                             Properties({P("EmissiveColor", "Color", "A", {Double(0.125), Double(0), Double(0)})})}));
  // UVSet names the second of the three UV sets, not the first, so a reader that fell back to the
  // first set would be noticed. The file names contain a space, which the ASCII twin has to carry
  // through as well.
  lObjects.push_back(Object("Texture", kTextureId, "Texture", "Skin Tex", "",
                            {Record("Type", {Text("TextureVideoClip")}, {}, false),
                             Record("Version", {Int(202)}, {}, false),
                             Record("TextureName", {ObjectName("Texture", "Skin Tex")}, {}, false),
                             Properties({P("UVSet", "KString", "", {Text("uv two")})}),
                             Record("FileName", {Text("C:/textures/skin d.png")}, {}, false),
                             Record("RelativeFilename", {Text("textures/skin d.png")}, {}, false),
                             Record("ModelUVTranslation", {Double(0.5), Double(0.25)}, {}, false),
                             Record("ModelUVScaling", {Double(2), Double(4)}, {}, false)}));
  lObjects.push_back(Object("Video", kVideoId, "Video", "Skin Tex", "Clip",
                            {Record("Type", {Text("Clip")}, {}, false),
                             Properties({P("Path", "KString", "", {Text("C:/textures/skin d.png")})}),
                             Record("Filename", {Text("C:/textures/skin d.png")}, {}, false),
                             Record("RelativeFilename", {Text("textures/skin d.png")}, {}, false)}));
  // The skin and its cluster have empty names, so they can be told apart just by id and subclass.
  // The skin hangs on the mesh, the cluster on the skin, and the arm on the cluster.
  lObjects.push_back(Object("Deformer", kSkinId, "Deformer", "", "Skin",
                            {Record("Version", {Int(101)}, {}, false),
                             Record("Link_DeformAcuracy", {Double(50)}, {}, false),
                             Record("SkinningType", {Text("Linear")}, {}, false)}));
  // Indexes and Weights run in parallel: control point 1 has weight 1, point 2 has 0.5 and point 4
  // has 0.25. Both need the same length, and each index must stay below the mesh's 5 control
  // points; the damage test puts 40 in the last place to break that second rule.
  lObjects.push_back(Object("Deformer", kClusterId, "SubDeformer", "", "Cluster",
                            {Record("Version", {Int(100)}, {}, false),
                             Array("Indexes", Ints({1, 2, 4})),
                             Array("Weights", Doubles({1, 0.5, 0.25})),
                             Array("Transform", Doubles(lIdentity)),
                             Array("TransformLink", Doubles(lLink))}));
  lObjects.push_back(Object("Deformer", kBlendId, "Deformer", "Face", "BlendShape",
                            {Record("Version", {Int(100)}, {}, false)}));
  lObjects.push_back(Object("Deformer", kChannelId, "SubDeformer", "Lift", "BlendShapeChannel",
                            {Record("Version", {Int(100)}, {}, false),
                             Record("DeformPercent", {Double(0)}, {}, false),
                             Array("FullWeights", Doubles({100})),
                             Properties({P("DeformPercent", "Number", "A", {Double(25)})})}));
  // The shape lists offsets for the points it moves, not whole positions. Point 4 of the mesh is
  // (2, 0.5, 0) and gets (0, 0, 1.5), so the finished shape has it at (2, 0.5, 1.5), while the
  // other points keep the mesh's values.
  lObjects.push_back(Object("Geometry", kShapeId, "Geometry", "Lift", "Shape",
                            {Record("Version", {Int(100)}, {}, false),
                             Array("Indexes", Ints({4})),
                             Array("Vertices", Doubles({0, 0, 1.5}))}));
  lObjects.push_back(Object("Pose", kPoseId, "Pose", "BIND_POSES", "BindPose",
                            {Record("Type", {Text("BindPose")}, {}, false),
                             Record("Version", {Int(100)}, {}, false),
                             Record("NbPoseNodes", {Int(1)}, {}, false),
                             Record("PoseNode", {}, {Record("Node", {Long(kRootId)}, {}, false),
                                                     Array("Matrix", Doubles(lLink))})}));
  lObjects.push_back(Object("AnimationStack", kStackId, "AnimStack", "Take 001", "",
                            {Properties({P("LocalStart", "KTime", "", {Long(0)}),
                                         P("LocalStop", "KTime", "", {Long(kSecond)})})}));
  lObjects.push_back(Object("AnimationLayer", kLayerId, "AnimLayer", "BaseLayer", "", {}));
  // X has both a static value and a curve; the curve decides as soon as it is connected to "d|X".
  // Y and Z have no curve and stay at the numbers given here throughout the take.
  lObjects.push_back(Object("AnimationCurveNode", kCurveNodeId, "AnimCurveNode", "T", "",
                            {Properties({P("d|X", "Number", "A", {Double(4)}),
                                         P("d|Y", "Number", "A", {Double(0.75)}),
                                         P("d|Z", "Number", "A", {Double(0)})})}));
  // Two linear keys: 4 at 0 s, 8 at 1 s.
  const float lDefaultWeights = [] {
    // The bits are two equal 16-bit halves, 0x0D05 each, which is 3333; the attribute test reads
    // such a weight back as 0.3333. They have to travel inside a float array, so memcpy moves the
    // pattern across unchanged, where a cast would convert the integer to a nearby number and lose
    // it.
    const uint32_t lBits = 0x0D050D05u;
    float lValue;
    std::memcpy(&lValue, &lBits, sizeof(lValue));
    return lValue;
  }();
  // Times and values have one entry for each key, but attributes are stored by run: one flag and
  // four data floats for each run, and KeyAttrRefCount says how many keys the run covers. Here one
  // run covers both keys, so the count is 2. The counts must add up to the number of keys,
  // otherwise the reader drops the curve, as the damage test shows with a 3.
  lObjects.push_back(Object("AnimationCurve", kCurveXId, "AnimCurve", "", "",
                            {Record("Default", {Double(4)}, {}, false),
                             Record("KeyVer", {Int(4008)}, {}, false),
                             Array("KeyTime", Longs({0, kSecond})),
                             Array("KeyValueFloat", Floats({4.0f, 8.0f})),
                             Array("KeyAttrFlags", Ints({4})),
                             Array("KeyAttrDataFloat", Floats({0, 0, lDefaultWeights, 0})),
                             Array("KeyAttrRefCount", Ints({2}))}));
  // The first test looks for the line that reports this class and subclass as kept in generic
  // form, so both texts are part of what is checked.
  lObjects.push_back(Object("CollectionExclusive", kUnknownId, "DisplayLayer", "Props Layer",
                            "DisplayLayer", {Properties({P("Show", "bool", "", {Int(1)})})}));
  lTop.push_back(Record("Objects", {}, std::move(lObjects)));
  // Object order in the file does not build the hierarchy; these lines do. The curve node appears
  // twice, once below its layer and once on the arm's "Lcl Translation", since one link says which
  // take it belongs to and the other what it moves. The texture is tied to the material's
  // "DiffuseColor" and not to the material as a whole. The message test expects exactly one
  // connection without an object, so another unknown id here would change the reported count.
  lTop.push_back(Record(
      "Connections", {},
      {C("OO", kRootId, 0), C("OO", kArmId, kRootId), C("OO", kBodyId, 0), C("OO", kRootAttrId, kRootId),
       C("OO", kArmAttrId, kArmId), C("OO", kMeshId, kBodyId), C("OO", kMaterialId, kBodyId),
       C("OP", kTextureId, kMaterialId, "DiffuseColor"), C("OO", kVideoId, kTextureId),
       C("OO", kSkinId, kMeshId), C("OO", kClusterId, kSkinId), C("OO", kArmId, kClusterId),
       C("OO", kBlendId, kMeshId), C("OO", kChannelId, kBlendId), C("OO", kShapeId, kChannelId),
       C("OO", kLayerId, kStackId), C("OO", kCurveNodeId, kLayerId),
       C("OP", kCurveNodeId, kArmId, "Lcl Translation"), C("OP", kCurveXId, kCurveNodeId, "d|X"),
       // A connection to an id no object has, and a cycle of models.
       C("OO", 1234567890123LL, kRootId), C("OO", kRootId, kArmId)}));
  lTop.push_back(Record("Takes", {}, {Record("Current", {Text("Take 001")}, {}, false)}));
  return lTop;
}

// Each test gets a working folder from the base class and a manager of its own. Import is the
// common way in: it turns the writer's bytes into a scene that the calling test owns and destroys,
// and leaves the texts of that one import in mError and mMessage.
class Fbx7Reader : public ProjectFolderTest {
 protected:
  // The base class goes first here and last in TearDown, so the folder outlasts the manager and
  // the objects made through it.
  void SetUp() override {
    ProjectFolderTest::SetUp();
    mManager = CreateKZevUdeManager();
  }
  void TearDown() override {
    mManager->Destroy();
    ProjectFolderTest::TearDown();
  }
  // pBytes written to a file and imported into a new scene (null when the
  // import failed; mError and mMessage say why).
  KFbxScene* Import(const Bytes& pBytes, const std::string& pName = "scene seven.fbx") {
    // Imports in one test that keep the default name write to the same path, so the sweeps replace
    // one file again and again instead of filling the folder. A test that needs two inputs side by
    // side has to pass a name.
    const std::string lPath = PathOf(pName);
    WriteFileBytes(lPath, FileBytes(pBytes.begin(), pBytes.end()));
    KFbxImporter* lImporter = KFbxImporter::Create(mManager, "");
    KFbxScene* lScene = KFbxScene::Create(mManager, "");
    // Import runs just when Initialize has succeeded. Either failure gives false, and the caller
    // tells them apart by the error text alone.
    const bool lOk = lImporter->Initialize(lPath.c_str()) && lImporter->Import(*lScene);
    // Both texts are copied into the fixture before the importer is destroyed. They are
    // overwritten by each call, success or not, so a test must look at mMessage before it imports
    // again.
    mError = lImporter->GetLastErrorString();
    mMessage = lImporter->GetMessage().Buffer();
    lImporter->Destroy();
    // A scene from a failed import may be half filled, so it is destroyed here and the caller
    // receives null. On success the caller takes over the scene and must call Destroy on it.
    if (!lOk) {
      lScene->Destroy();
      return nullptr;
    }
    return lScene;
  }
  KZevUdeManager* mManager = nullptr;
  std::string mError;
  std::string mMessage;
};

// What the scene holds, as text: the twins of one file must give the same.
std::string Describe(KFbxScene& pScene) {
  // Covers three nodes with their parent and global translation, nothing else. Meshes, skins,
  // shapes and curves are not part of the text, so a test that cares about them must check them
  // itself, as ConvertsToFbx6AndBack does after comparing the text.
  std::string lText;
  char lLine[256];
  KFbxNode* lRoot = pScene.GetRootNode();
  for (const char* lName : {"Root Joint", "Arm Bone", "Body Mesh"}) {
    KFbxNode* lNode = lRoot->FindChild(lName);
    if (!lNode) {
      // A missing node becomes a line of its own and the loop goes on. The comparison then fails
      // with both texts in view, instead of a crash on a null node.
      lText += std::string(lName) + " missing\n";
      continue;
    }
    const KgeMatrix& lGlobal = lNode->GetGlobalMatrix();
    // Six significant digits keep the text stable against tiny rounding differences between
    // formats, while a shifted or swapped axis still shows. The joint's own translation, for
    // instance, reads "T 1 2 3".
    std::snprintf(lLine, sizeof lLine, "%s parent %s T %.6g %.6g %.6g\n", lName,
                  lNode->GetParent() ? lNode->GetParent()->GetName() : "-", lGlobal.m[12],
                  lGlobal.m[13], lGlobal.m[14]);
    lText += lLine;
  }
  return lText;
}

TEST_F(Fbx7Reader, ObjectsTemplatesAndConnectionsMakeTheScene) {
  KFbxScene* lScene = Import(WriteFile(Scene(7400), Fbx7Layout{}));
  ASSERT_TRUE(lScene) << mError;
  KFbxNode* lRoot = lScene->GetRootNode();
  // Passing false keeps the search to direct children, so these three lookups check the hierarchy
  // too: the joint must sit right below the root and the arm right below the joint, in spite of
  // the connection that closes a loop between them.
  KFbxNode* lJoint = lRoot->FindChild("Root Joint", false);
  ASSERT_TRUE(lJoint);
  KFbxNode* lArm = lJoint->FindChild("Arm Bone", false);
  ASSERT_TRUE(lArm);
  KFbxNode* lBody = lRoot->FindChild("Body Mesh", false);
  ASSERT_TRUE(lBody);
  EXPECT_TRUE(lJoint->GetSkeleton());
  // The mesh, its corners and its three UV sets, one per layer.
  KFbxMesh* lMesh = lBody->GetMesh();
  ASSERT_TRUE(lMesh);
  // The counts follow from the arrays in Scene: 15 doubles make 5 points, and two complemented
  // corners end two polygons. The last corner of the triangle is stored as ~2 and must come back
  // as plain 2.
  EXPECT_EQ(lMesh->GetControlPointsCount(), 5);
  ASSERT_EQ(lMesh->GetPolygonCount(), 2);
  EXPECT_EQ(lMesh->GetPolygonSize(0), 4);
  EXPECT_EQ(lMesh->GetPolygonVertex(1, 2), 2);
  ASSERT_EQ(lMesh->GetLayerCount(), 3);
  const char* kUVNames[] = {"uv one", "uv two", "uv three"};
  for (int l = 0; l < 3; ++l) {
    const KFbxLayerElementUV* lUVs = lMesh->GetLayer(l)->GetUVs();
    ASSERT_TRUE(lUVs) << l;
    EXPECT_STREQ(lUVs->GetName(), kUVNames[l]);
  }
  // Corner 5 is the second corner of the triangle, and UVIndex {0, 1, 2, 3, 1, 4, 2} holds 4
  // there. The next check reads entry 4 of "uv two", which has no indexes, so its 0.5 comes
  // straight from the data.
  EXPECT_EQ(lMesh->GetLayer(0)->GetUVs()->GetIndexArray().GetAt(5), 4);
  EXPECT_EQ(lMesh->GetLayer(1)->GetUVs()->GetDirectArray().GetAt(4).u, 0.5);
  ASSERT_TRUE(lMesh->GetLayer(0)->GetNormals());
  EXPECT_EQ(lMesh->GetLayer(0)->GetNormals()->GetDirectArray().GetCount(), 7);
  // The material: the template's diffuse colour and specular factor, the
  // object's own emissive colour; the texture on its diffuse channel.
  KFbxSurfacePhong* lMaterial = dynamic_cast<KFbxSurfacePhong*>(lBody->GetSrcObject(KFbxSurfaceMaterial::ClassId, 0));
  ASSERT_TRUE(lMaterial);
  // The material record never mentions DiffuseColor, so 0.25 and 0.75 prove that the template was
  // applied; the emissive check below proves that an object's own value is kept as well.
  const fbxDouble3 lDiffuse = lMaterial->FindProperty("DiffuseColor").GetDouble3();
  EXPECT_EQ(lDiffuse[0], 0.25);
  EXPECT_EQ(lDiffuse[2], 0.75);
  double lSpecular = 0.0;
  lMaterial->FindProperty("SpecularFactor").Get(&lSpecular, eFbxDouble);
  EXPECT_EQ(lSpecular, 0.5);
  EXPECT_EQ(lMaterial->FindProperty("EmissiveColor").GetDouble3()[0], 0.125);
  // The texture is looked up through the property and not through the material, because its
  // connection is an "OP" one that names "DiffuseColor".
  KFbxTexture* lTexture = dynamic_cast<KFbxTexture*>(
      lMaterial->FindProperty("DiffuseColor").GetSrcObject(KFbxTexture::ClassId, 0));
  ASSERT_TRUE(lTexture);
  EXPECT_STREQ(lTexture->GetFileName(), "C:/textures/skin d.png");
  EXPECT_EQ(lTexture->FindProperty("UVSet").GetString(), KString("uv two"));
  // The skin: its cluster linked to the arm, the indexes and weights.
  KFbxSkin* lSkin = dynamic_cast<KFbxSkin*>(lMesh->GetSrcObject(KFbxSkin::ClassId, 0));
  ASSERT_TRUE(lSkin);
  ASSERT_EQ(lSkin->GetClusterCount(), 1);
  KFbxCluster* lCluster = lSkin->GetCluster(0);
  // The link is compared by pointer with the arm found through the hierarchy, so a second node
  // with the same name and values would not pass.
  EXPECT_EQ(lCluster->GetLink(), lArm);
  ASSERT_EQ(lCluster->GetControlPointIndicesCount(), 3);
  EXPECT_EQ(lCluster->GetControlPointIndices()[2], 4);
  EXPECT_EQ(lCluster->GetControlPointWeights()[1], 0.5);
  KgeMatrix lLink;
  lCluster->GetTransformLinkMatrix(lLink);
  EXPECT_EQ(lLink.m[13], 6.0);
  // The blend shape: the base with the offset added.
  ASSERT_EQ(lMesh->GetShapeCount(), 1);
  EXPECT_STREQ(lMesh->GetShapeName(0), "Lift");
  // Point 4 shows the offset added to the mesh, 0 + 1.5. Point 3 is not listed in the shape and
  // must keep its Y of 1, which rules out a reader that leaves unlisted points at zero.
  EXPECT_EQ(lMesh->GetShape(0)->GetControlPoints()[4].z, 1.5);
  EXPECT_EQ(lMesh->GetShape(0)->GetControlPoints()[3].y, 1.0);
  // What the scene cannot hold, and the bad connections, in lines.
  EXPECT_NE(mMessage.find("\"CollectionExclusive\" (DisplayLayer) kept as generic objects"), std::string::npos)
      << mMessage;
  EXPECT_NE(mMessage.find("1 connections name no object"), std::string::npos) << mMessage;
  EXPECT_NE(mMessage.find("cycle of models"), std::string::npos) << mMessage;
  // Global settings.
  EXPECT_EQ(lScene->GetGlobalTimeSettings().GetTimeMode(), 11);
  lScene->Destroy();
}

// The global transforms of the arm at several times of the take, against
// the chain worked out here: the joint's translation (1, 2, 3) and its
// pre-rotation of 90 degrees about Z, then the arm's animated translation
// (X keyed linearly from 4 to 8 over a second, Y static at the curve node's
// 0.75) and its non-uniform scale; the rotation pivot moves nothing without
// a rotation.
TEST_F(Fbx7Reader, GlobalTransformsFollowTheCurvesAtSeveralFrames) {
  KFbxScene* lScene = Import(WriteFile(Scene(7400), Fbx7Layout{}));
  ASSERT_TRUE(lScene) << mError;
  // The take is chosen twice, on the scene and then on the arm, before any transform is asked for
  // at a time. The 0.75 in Y reaches the matrix through that take, since the model's own Y is 0.
  ASSERT_TRUE(lScene->SetCurrentTake("Take 001")) << mMessage;
  KFbxNode* lArm = lScene->GetRootNode()->FindChild("Arm Bone");
  ASSERT_TRUE(lArm);
  ASSERT_TRUE(lArm->SetCurrentTakeNode("Take 001"));
  for (const double lSeconds : {0.0, 0.25, 0.5, 1.0}) {
    SCOPED_TRACE(lSeconds);
    // Linear keys of 4 and 8 one second apart: at 0.25 s this gives 5 and at 0.5 s it gives 6.
    const double lX = 4.0 + 4.0 * lSeconds;
    // Column by column: the arm's X axis turns onto Y at length 1, its Y axis onto -X at length 2,
    // and Z keeps its direction at length 0.5. The translation adds the arm's X to the joint's Y,
    // so 0.25 s gives 2 + 5 = 7.
    const double lExpected[16] = {0, 1, 0, 0, -2, 0, 0, 0, 0, 0, 0.5, 0, 1, 2 + lX, 3 + 0.0, 1};
    // Y of the arm is the curve node's static 0.75, carried through the
    // joint's rotation onto -X.
    double lWant[16];
    std::memcpy(lWant, lExpected, sizeof lWant);
    // The turn of 90 degrees maps (0, 0.75, 0) to (-0.75, 0, 0), so the X of the joint, 1, becomes
    // 0.25. It holds at each sampled time because that channel has no curve.
    lWant[12] -= 0.75;
    const KgeMatrix& lGlobal =
        lArm->GetGlobalMatrixAtTime(KTime(static_cast<kLongLong>(lSeconds * kSecond)));
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(lGlobal.m[i], lWant[i], 1e-5) << i;
  }
  lScene->Destroy();
}

// The same scene in every layout gives the same scene: 7.4 and 7.5 headers,
// plain and compressed arrays, both byte orders, ASCII.
TEST_F(Fbx7Reader, BinaryAsciiCompressedAndBigEndianTwinsReadAlike) {
  // The reference goes through the same writer and reader as the twins, so this test shows that
  // they agree with each other. Whether the values themselves are right is for the tests above.
  KFbxScene* lReference = Import(WriteFile(Scene(7400), Fbx7Layout{}));
  ASSERT_TRUE(lReference) << mError;
  const std::string lExpected = Describe(*lReference);
  lReference->Destroy();
  struct Case {
    int mVersion;
    bool mAscii;
    bool mBigEndian;
    size_t mCompressFrom;
  };
  // The versions fall on both sides of 7500, from where binary records use wider offsets. SIZE_MAX
  // is a threshold that no array reaches and goes with the plain cases, 0 with compression from
  // the first byte, and 64 mixes plain and compressed arrays in the one big-endian case.
  const Case kCases[] = {{7100, false, false, SIZE_MAX}, {7500, false, false, 0},
                         {7700, false, true, 64},        {7400, true, false, SIZE_MAX},
                         {7600, true, false, SIZE_MAX}};
  for (const Case& lCase : kCases) {
    SCOPED_TRACE(std::to_string(lCase.mVersion) + (lCase.mAscii ? " ascii" : "") +
                 (lCase.mBigEndian ? " big-endian" : ""));
    Fbx7Layout lLayout;
    lLayout.mVersion = lCase.mVersion;
    lLayout.mAscii = lCase.mAscii;
    lLayout.mBigEndian = lCase.mBigEndian;
    lLayout.mCompressFrom = lCase.mCompressFrom;
    // The version is given twice and must be the same number: Scene writes it into the FBXVersion
    // record, the layout hands it to the file writer.
    KFbxScene* lScene = Import(WriteFile(Scene(lCase.mVersion), lLayout));
    ASSERT_TRUE(lScene) << mError;
    EXPECT_EQ(Describe(*lScene), lExpected);
    lScene->Destroy();
  }
}

// An FBX 7 file converted to FBX 6 and read back holds the same scene: the
// nodes where they were, the mesh with its UV sets, the skin, the shape and
// the take.
TEST_F(Fbx7Reader, ConvertsToFbx6AndBack) {
  // Scene's version and the one in the layout are both 7500 here, so the source file is consistent
  // before it is converted.
  KFbxScene* lScene = Import(WriteFile(Scene(7500), Fbx7Layout{7500}));
  ASSERT_TRUE(lScene) << mError;
  const std::string lExpected = Describe(*lScene);
  KFbxExporter* lExporter = KFbxExporter::Create(mManager, "");
  const std::string lPath = PathOf("converted six.fbx");
  // No format is set, so the exporter goes by the path and its default; the major version of 6
  // asserted below confirms which one that is.
  ASSERT_TRUE(lExporter->Initialize(lPath.c_str()));
  ASSERT_TRUE(lExporter->Export(*lScene)) << lExporter->GetLastErrorString();
  lExporter->Destroy();
  lScene->Destroy();
  KFbxImporter* lImporter = KFbxImporter::Create(mManager, "");
  KFbxScene* lBack = KFbxScene::Create(mManager, "");
  ASSERT_TRUE(lImporter->Initialize(lPath.c_str()) && lImporter->Import(*lBack))
      << lImporter->GetLastErrorString();
  int lMajor = 0, lMinor = 0, lRevision = 0;
  // The version is asked for while the importer still exists, after Import and before Destroy.
  lImporter->GetFileVersion(lMajor, lMinor, lRevision);
  EXPECT_EQ(lMajor, 6);
  lImporter->Destroy();
  EXPECT_EQ(Describe(*lBack), lExpected);
  KFbxNode* lBody = lBack->GetRootNode()->FindChild("Body Mesh");
  ASSERT_TRUE(lBody && lBody->GetMesh());
  EXPECT_EQ(lBody->GetMesh()->GetLayerCount(), 3);
  EXPECT_EQ(lBody->GetMesh()->GetShapeCount(), 1);
  KFbxNode* lArm = lBack->GetRootNode()->FindChild("Arm Bone");
  ASSERT_TRUE(lArm);
  ASSERT_TRUE(lArm->SetCurrentTakeNode("Take 001"));
  // Halfway through the take X of the arm is 6, and the joint's Y of 2 brings it to 8. This checks
  // that the keys survived, which the text from Describe does not look at.
  EXPECT_NEAR(lArm->GetGlobalMatrixAtTime(KTime(kSecond / 2)).m[13], 8.0, 1e-5);
  lBack->Destroy();
}

// The FBX 7 scene converts to every format written: each file the toolkit
// reads back holds the mesh's polygons; glTF is written.
TEST_F(Fbx7Reader, ConvertsToEveryFormatWritten) {
  // One imported scene feeds all the exports in turn, so an exporter that altered it would disturb
  // the formats that come later in the list.
  KFbxScene* lScene = Import(WriteFile(Scene(7400), Fbx7Layout{}));
  ASSERT_TRUE(lScene) << mError;
  for (const char* lName : {"to collada.dae", "to obj.obj", "to three ds.3ds", "to dxf.dxf",
                            "to fbx five.fbx"}) {
    SCOPED_TRACE(lName);
    KFbxExporter* lExporter = KFbxExporter::Create(mManager, "");
    const std::string lPath = PathOf(lName);
    // The FBX 5 target shares its extension with FBX 6, so the path cannot tell the two apart and
    // the format has to be set before Initialize.
    if (std::string(lName) == "to fbx five.fbx") lExporter->SetFileFormat(eFbxWriterFbx5Binary);
    ASSERT_TRUE(lExporter->Initialize(lPath.c_str()));
    EXPECT_TRUE(lExporter->Export(*lScene)) << lExporter->GetLastErrorString();
    lExporter->Destroy();
    KFbxImporter* lImporter = KFbxImporter::Create(mManager, "");
    KFbxScene* lBack = KFbxScene::Create(mManager, "");
    ASSERT_TRUE(lImporter->Initialize(lPath.c_str()) && lImporter->Import(*lBack))
        << lImporter->GetLastErrorString();
    lImporter->Destroy();
    int lPolygons = 0;
    // Polygons are summed over all geometries, since a format may split the mesh or hold geometry
    // of another kind, which the cast skips.
    for (int i = 0; i < lBack->GetGeometryCount(); ++i) {
      if (KFbxMesh* lMesh = dynamic_cast<KFbxMesh*>(lBack->GetGeometry(i))) {
        lPolygons += lMesh->GetPolygonCount();
      }
    }
    // 3DS and DXF store triangles.
    EXPECT_GE(lPolygons, 2);
    lBack->Destroy();
  }
  // glTF is written, not read: the write succeeds.
  KFbxExporter* lExporter = KFbxExporter::Create(mManager, "");
  ASSERT_TRUE(lExporter->Initialize(PathOf("to gltf.gltf").c_str()));
  EXPECT_TRUE(lExporter->Export(*lScene)) << lExporter->GetLastErrorString();
  lExporter->Destroy();
  lScene->Destroy();
}

// Every cut at a record's start or end, and seeded byte flips, of the binary
// fixture and of its ASCII twin: each read ends with the scene or a clear
// error, never a crash, a hang or an allocation sized by a count the bytes
// cannot hold (the sanitizers watch).
TEST_F(Fbx7Reader, TruncationAndByteFlipSweeps) {
  for (const bool lAscii : {false, true}) {
    SCOPED_TRACE(lAscii ? "ascii" : "binary");
    Fbx7Layout lLayout;
    lLayout.mAscii = lAscii;
    // With a threshold of 48 the fixture is meant to hold compressed and plain arrays side by
    // side, so that cuts and flips can hit both.
    lLayout.mCompressFrom = 48;
    std::vector<fbx7test::Fbx7RecordSpan> lSpans;
    const Bytes lBytes = WriteFile(Scene(7400), lLayout, &lSpans);
    std::vector<size_t> lCuts;
    // Three cuts for each record: before it, after its values with its children still to come, and
    // behind it. The last two reach the places where a reader has already accepted a record's
    // header but not its content.
    for (const auto& lSpan : lSpans) {
      lCuts.push_back(lSpan.mStart);
      lCuts.push_back(lSpan.mValuesEnd);
      lCuts.push_back(lSpan.mEnd);
    }
    // Neighbouring records share borders, for instance when one starts where another ends. Without
    // sorting and removing the doubles the same file would be imported several times.
    std::sort(lCuts.begin(), lCuts.end());
    lCuts.erase(std::unique(lCuts.begin(), lCuts.end()), lCuts.end());
    int lRead = 0;
    for (size_t lCut : lCuts) {
      // A cut at 0 would leave an empty file and one at the full size would cut nothing, so both
      // are passed over.
      if (lCut == 0 || lCut >= lBytes.size()) continue;
      KFbxScene* lScene = Import(Bytes(lBytes.begin(), lBytes.begin() + static_cast<long>(lCut)));
      if (lScene) {
        ++lRead;
        lScene->Destroy();
      } else {
        // A cut near the end may still read as a scene, so neither result is demanded. What is
        // demanded is that a null scene comes with a reason; the message shows the cut that broke
        // this.
        EXPECT_FALSE(mError.empty()) << lCut;
      }
    }
    // Byte flips, seeded: every flip reads or fails with a reason.
    uint32_t lSeed = 12345;
    for (int f = 0; f < 96; ++f) {
      // The generator wraps at 32 bits and always starts from the same seed, so a failing flip
      // comes back on each run. The first step gives 3554416254: shifted right by 8 that is
      // 13884438, taken modulo the file size for the position, and the remainder by 8 is 6, so bit
      // 6 is flipped. The low three bits run through all eight values in turn, so the 96 rounds
      // flip each bit twelve times.
      lSeed = lSeed * 1103515245u + 12345u;
      Bytes lFlipped = lBytes;
      const size_t lAt = (lSeed >> 8) % lFlipped.size();
      lFlipped[lAt] = static_cast<unsigned char>(lFlipped[lAt] ^ (1u << (lSeed % 8)));
      KFbxScene* lScene = Import(lFlipped);
      if (lScene) {
        lScene->Destroy();
      } else {
        EXPECT_FALSE(mError.empty()) << lAt;
      }
    }
    EXPECT_GE(lRead, 0);
  }
}

// Damage the object layer must name: curves whose arrays disagree, a layer
// element whose indexes leave its data, a cluster index past the control
// points, a template entry of the wrong type. The rest of the scene reads.
TEST_F(Fbx7Reader, DamagedObjectsAreNamedAndTheRestReads) {
  // Works on a fresh copy of the record tree and edits it before it is written, so the file itself
  // is well formed and just the object data is wrong. Each edit below matches one of the messages
  // expected after the import.
  std::vector<Record> lTop = Scene(7400);
  for (Record& lSection : lTop) {
    if (lSection.mName == "Definitions") {
      // Index 1 skips the Version record and lands on the ObjectType for "Model"; in the same way
      // the next line skips Count to reach the template, whose first child is the property list.
      Record& lModel = lSection.mChildren[1];
      lModel.mChildren[1].mChildren[0].mChildren.push_back(
          P("Lcl Translation", "Lcl Translation", "A", {Text("not a number")}));
    }
    if (lSection.mName != "Objects") continue;
    for (Record& lObject : lSection.mChildren) {
      for (Record& lChild : lObject.mChildren) {
        // Claims three keys for a run in a curve that has two. The curve must go as a whole, since
        // there is no telling which keys the attributes belong to.
        if (lChild.mName == "KeyAttrRefCount") lChild.mValues[0] = Ints({3});
        // The arm's attribute carries the same name but has no Properties70 record, so this hits
        // the model alone and the count of wrong properties stays at 1. The entry is appended to
        // the child's own list, not to the one being looped over.
        if (lChild.mName == "Properties70" && lObject.mValues[1].mText == "Arm Bone") {
          lChild.mChildren.push_back(P("RotationPivot", "Vector3D", "", {Text("wrong")}));
        }
        // The blend shape also has a record called "Indexes", and the subclass check keeps it as
        // it was. Of the three new indexes just 40 lies outside the 5 control points, which gives
        // the count of 1 in the message.
        if (lChild.mName == "Indexes" && lObject.mValues[2].mText == "Cluster") {
          lChild.mValues[0] = Ints({1, 2, 40});
        }
        // Picks "uv one" by its element number and replaces index 4 by 9, beyond its 5 pairs. The
        // number of indexes stays at 7, so the value is at fault here and not the length.
        if (lChild.mName == "LayerElementUV" && lChild.mValues[0].mInt == 0) {
          for (Record& lData : lChild.mChildren) {
            if (lData.mName == "UVIndex") lData.mValues[0] = Ints({0, 1, 2, 3, 1, 9, 2});
          }
        }
      }
    }
  }
  KFbxScene* lScene = Import(WriteFile(lTop, Fbx7Layout{}));
  // The import must still succeed: each kind of damage costs the item it sits in and a line in the
  // message, not the scene.
  ASSERT_TRUE(lScene) << mError;
  EXPECT_NE(mMessage.find("Animation curves whose key arrays do not agree dropped"), std::string::npos)
      << mMessage;
  EXPECT_NE(mMessage.find("1 cluster indexes name no control point"), std::string::npos) << mMessage;
  EXPECT_NE(mMessage.find("indexes do not fit the mesh left out (Geometry::Body, LayerElementUV)"),
            std::string::npos)
      << mMessage;
  EXPECT_NE(mMessage.find("Template entries of the wrong type"), std::string::npos) << mMessage;
  EXPECT_NE(mMessage.find("1 properties of the wrong type"), std::string::npos) << mMessage;
  KFbxNode* lBody = lScene->GetRootNode()->FindChild("Body Mesh");
  ASSERT_TRUE(lBody && lBody->GetMesh());
  EXPECT_EQ(lBody->GetMesh()->GetPolygonCount(), 2);
  lScene->Destroy();
}

// The float whose bits are pBits (the packed weights of a key run).
float Bits(uint32_t pBits) {
  // Copies the pattern byte for byte, with no numeric conversion. For 0x0D050D05 that keeps two
  // halves of 3333 each, which the curve reads as weights of 0.3333.
  float lValue;
  std::memcpy(&lValue, &pBits, sizeof(lValue));
  return lValue;
}

// A scene of attributes and animation: a camera whose focal length is keyed
// (cubic keys with user tangents, then a TCB key) through its attribute, a
// spot light whose intensity and colour come from the light template, a
// node turned in the order ZXY with inherit type 2 and hidden, two stacks
// (a pose-only one first, then a walk of two layers, the second additive at
// half weight), and a video with its content embedded.
std::vector<Record> AttributeScene(int pVersion) {
  // Like the ids of the other scene these need more than 32 bits, so a reader that cut them short
  // would mix up or lose connections.
  constexpr int64_t kCamModel = 4300000000001LL, kCamAttr = 4300000000002LL;
  constexpr int64_t kLightModel = 4300000000003LL, kLightAttr = 4300000000004LL;
  constexpr int64_t kTurned = 4300000000005LL, kVideo = 4300000000006LL;
  constexpr int64_t kPathModel = 4300000000007LL, kPathCurve = 4300000000008LL;
  constexpr int64_t kPoseStack = 4400000000001LL, kPoseLayer = 4400000000002LL;
  constexpr int64_t kWalk = 4400000000003LL, kBase = 4400000000004LL, kExtra = 4400000000005LL;
  constexpr int64_t kFocalNode = 4400000000006LL, kFocalCurve = 4400000000007LL;
  constexpr int64_t kBaseNode = 4400000000008LL, kBaseCurve = 4400000000009LL;
  constexpr int64_t kExtraNode = 4400000000010LL, kExtraCurve = 4400000000011LL;
  std::vector<Record> lTop;
  lTop.push_back(Record("FBXHeaderExtension", {}, {Record("FBXVersion", {Int(pVersion)}, {}, false)}));
  // Names "Walk" as the active stack although "Pose Only" comes first among the objects. The test
  // expects "Walk" to be current, so simply taking the first stack would fail.
  lTop.push_back(Record(
      "Documents", {},
      {Record("Count", {Int(1)}, {}, false),
       Record("Document", {Long(1000), Text("Scene"), Text("Scene")},
              {Properties({P("SourceObject", "object", "", {}),
                           P("ActiveAnimStackName", "KString", "", {Text("Walk")})}),
               Record("RootNode", {Long(0)}, {}, false)})}));
  // Camera and light templates share one ObjectType and differ by their name, so the reader has to
  // choose by the attribute's class. The camera overrides its 50 with 35, while the light leaves
  // colour, intensity and type to the template.
  lTop.push_back(Record(
      "Definitions", {},
      {Record("ObjectType", {Text("NodeAttribute")},
              {Record("PropertyTemplate", {Text("FbxCamera")},
                      {Properties({P("FocalLength", "Number", "A", {Double(50)})})}),
               Record("PropertyTemplate", {Text("FbxLight")},
                      {Properties({P("Color", "Color", "A", {Double(1), Double(0.5), Double(0.25)}),
                                   P("Intensity", "Number", "A", {Double(50)}),
                                   P("LightType", "enum", "", {Int(2)})})})})}));
  const float kWeights = Bits(0x0D050D05u);
  // Objects are listed in plain order and linked later. In the focal curve the run counts {2, 1}
  // give the first four data floats to keys 0 and 1 and the next four to key 2. The NURBS points
  // are groups of four with the weight last, so the third is (2, 2, 0) at weight 0.5, and 4 points
  // of order 4 need 8 knots. The base curve starts at 0 while its static X is -1, so a reader that
  // ignored the curve would be caught.
  std::vector<Record> lObjects = {
      Object("Model", kCamModel, "Model", "Shot Cam", "Camera",
             {Properties({P("Lcl Translation", "Lcl Translation", "A", {Double(0), Double(5), Double(20)})})}),
      Object("NodeAttribute", kCamAttr, "NodeAttribute", "Shot Cam", "Camera",
             {Properties({P("FocalLength", "Number", "A+", {Double(35)})})}),
      Object("Model", kLightModel, "Model", "Key Light", "Light", {}),
      Object("NodeAttribute", kLightAttr, "NodeAttribute", "Key Light", "Light",
             {Properties({P("OuterAngle", "Number", "A", {Double(40)})})}),
      Object("Model", kTurned, "Model", "Turned Box", "Null",
             {Properties({P("RotationActive", "bool", "", {Int(1)}),
                          P("RotationOrder", "enum", "", {Int(4)}), P("InheritType", "enum", "", {Int(2)}),
                          P("Lcl Rotation", "Lcl Rotation", "A", {Double(30), Double(45), Double(60)}),
                          P("Lcl Translation", "Lcl Translation", "A", {Double(-1), Double(0.5), Double(2)}),
                          P("Visibility", "Visibility", "A", {Double(0)})})}),
      Object("Video", kVideo, "Video", "Embedded Image", "Clip",
             {Properties({P("Path", "KString", "", {Text("C:/maps/embedded image.png")})}),
              Record("RelativeFilename", {Text("maps/embedded image.png")}, {}, false),
              Record("Content", {Raw("\x89PNG embedded bytes 0123456789")}, {}, false)}),
      Object("Model", kPathModel, "Model", "Path Curve", "NurbsCurve", {}),
      // An open cubic curve of four points, one of them weighted.
      Object("Geometry", kPathCurve, "Geometry", "Path Curve", "NurbsCurve",
             {Record("GeometryVersion", {Int(124)}, {}, false),
              Record("Type", {Text("NurbsCurve")}, {}, false),
              Record("NurbsCurveVersion", {Int(100)}, {}, false),
              Record("Order", {Int(4)}, {}, false), Record("Dimension", {Int(3)}, {}, false),
              Record("Form", {Text("Open")}, {}, false), Record("Rational", {Int(1)}, {}, false),
              Array("Points", Doubles({0, 0, 0, 1, 1, 2, 0, 1, 2, 2, 0, 0.5, 3, 0, 1, 1})),
              Array("KnotVector", Doubles({0, 0, 0, 0, 1, 1, 1, 1}))}),
      Object("AnimationStack", kPoseStack, "AnimStack", "Pose Only", "", {}),
      Object("AnimationLayer", kPoseLayer, "AnimLayer", "BaseLayer", "", {}),
      Object("AnimationStack", kWalk, "AnimStack", "Walk", "",
             {Properties({P("LocalStop", "KTime", "", {Long(kSecond)})})}),
      Object("AnimationLayer", kBase, "AnimLayer", "BaseLayer", "", {}),
      Object("AnimationLayer", kExtra, "AnimLayer", "Sway", "",
             {Properties({P("Weight", "Number", "A", {Double(50)}), P("BlendMode", "enum", "", {Int(0)})})}),
      Object("AnimationCurveNode", kFocalNode, "AnimCurveNode", "FocalLength", "",
             {Properties({P("d|FocalLength", "Number", "A", {Double(35)})})}),
      // Two cubic keys with user tangents, then a TCB key.
      Object("AnimationCurve", kFocalCurve, "AnimCurve", "", "",
             {Record("Default", {Double(35)}, {}, false),
              Array("KeyTime", Longs({0, kSecond / 2, kSecond})),
              Array("KeyValueFloat", Floats({35.0f, 50.0f, 28.0f})),
              Array("KeyAttrFlags", Ints({0x408, 0x208})),
              Array("KeyAttrDataFloat", Floats({2.5f, -1.5f, kWeights, 0, 0.25f, 0.5f, -0.75f, 0})),
              Array("KeyAttrRefCount", Ints({2, 1}))}),
      Object("AnimationCurveNode", kBaseNode, "AnimCurveNode", "T", "",
             {Properties({P("d|X", "Number", "A", {Double(-1)}), P("d|Y", "Number", "A", {Double(0.5)}),
                          P("d|Z", "Number", "A", {Double(2)})})}),
      Object("AnimationCurve", kBaseCurve, "AnimCurve", "", "",
             {Array("KeyTime", Longs({0, kSecond})), Array("KeyValueFloat", Floats({0.0f, 10.0f})),
              Array("KeyAttrFlags", Ints({4})), Array("KeyAttrDataFloat", Floats({0, 0, kWeights, 0})),
              Array("KeyAttrRefCount", Ints({2}))}),
      Object("AnimationCurveNode", kExtraNode, "AnimCurveNode", "T", "",
             {Properties({P("d|X", "Number", "A", {Double(2)})})}),
      Object("AnimationCurve", kExtraCurve, "AnimCurve", "", "",
             {Array("KeyTime", Longs({0, kSecond})), Array("KeyValueFloat", Floats({2.0f, 2.0f})),
              Array("KeyAttrFlags", Ints({4})), Array("KeyAttrDataFloat", Floats({0, 0, kWeights, 0})),
              Array("KeyAttrRefCount", Ints({2}))}),
  };
  lTop.push_back(Record("Objects", {}, std::move(lObjects)));
  // The focal node is tied to the camera attribute and not to its model. Two curve nodes drive the
  // same "Lcl Translation" of the turned box; the layer each belongs to is what keeps them apart.
  // The video has no connection at all, which is why the test searches the scene for it.
  lTop.push_back(Record(
      "Connections", {},
      {C("OO", kCamModel, 0), C("OO", kCamAttr, kCamModel), C("OO", kLightModel, 0),
       C("OO", kLightAttr, kLightModel), C("OO", kTurned, 0), C("OO", kPathModel, 0),
       C("OO", kPathCurve, kPathModel), C("OO", kPoseLayer, kPoseStack),
       C("OO", kBase, kWalk), C("OO", kExtra, kWalk), C("OO", kFocalNode, kBase),
       C("OP", kFocalNode, kCamAttr, "FocalLength"), C("OP", kFocalCurve, kFocalNode, "d|FocalLength"),
       C("OO", kBaseNode, kBase), C("OP", kBaseNode, kTurned, "Lcl Translation"),
       C("OP", kBaseCurve, kBaseNode, "d|X"), C("OO", kExtraNode, kExtra),
       C("OP", kExtraNode, kTurned, "Lcl Translation"), C("OP", kExtraCurve, kExtraNode, "d|X")}));
  return lTop;
}

// A column-major rotation of pDegrees about axis pAxis (0 X, 1 Y, 2 Z).
void Rotation(int pAxis, double pDegrees, double pOut[16]) {
  const double lA = pDegrees * 3.14159265358979323846 / 180.0;
  // In a 4 by 4 matrix stored flat the diagonal is at 0, 5, 10 and 15, the multiples of 5, so this
  // is the identity.
  for (int i = 0; i < 16; ++i) pOut[i] = i % 5 == 0 ? 1.0 : 0.0;
  // Takes the other two axes in cyclic order, which gives the same sign rule for all three: about
  // Z they are X and Y. A positive turn leads lU towards lV, so 90 degrees about Z sends X onto Y,
  // as the joint of the first scene does.
  const int lU = (pAxis + 1) % 3, lV = (pAxis + 2) % 3;
  pOut[lU * 4 + lU] = std::cos(lA);
  pOut[lU * 4 + lV] = std::sin(lA);
  pOut[lV * 4 + lU] = -std::sin(lA);
  pOut[lV * 4 + lV] = std::cos(lA);
}

// pA times pB, column-major (pB applied first).
void Multiply(const double pA[16], const double pB[16], double pOut[16]) {
  // Sums go into a local array first, so pOut may be the same array as pA or pB. The attribute
  // test depends on that when it multiplies lWant into itself.
  double lResult[16];
  for (int c = 0; c < 4; ++c) {
    for (int r = 0; r < 4; ++r) {
      double lSum = 0.0;
      for (int k = 0; k < 4; ++k) lSum += pA[k * 4 + r] * pB[c * 4 + k];
      lResult[c * 4 + r] = lSum;
    }
  }
  std::memcpy(pOut, lResult, sizeof lResult);
}

TEST_F(Fbx7Reader, AttributesRotationOrdersStacksLayersAndMedia) {
  for (const bool lAscii : {false, true}) {
    SCOPED_TRACE(lAscii ? "ascii" : "binary");
    Fbx7Layout lLayout;
    lLayout.mAscii = lAscii;
    KFbxScene* lScene = Import(WriteFile(AttributeScene(7400), lLayout));
    ASSERT_TRUE(lScene) << mError;
    KFbxNode* lRoot = lScene->GetRootNode();
    // The camera: its own focal length over the template's, keyed.
    KFbxNode* lCamNode = lRoot->FindChild("Shot Cam");
    ASSERT_TRUE(lCamNode && lCamNode->GetCamera());
    // The object says 35 and the template 50, so this shows which of the two wins.
    double lFocal = 0.0;
    lCamNode->GetCamera()->FindProperty("FocalLength").Get(&lFocal, eFbxDouble);
    EXPECT_EQ(lFocal, 35.0);
    ASSERT_TRUE(lCamNode->SetCurrentTakeNode("Walk"));
    // The keys were connected to the attribute, yet the curve is looked up in the take node of the
    // model that carries it.
    KFCurve* lCurve = lCamNode->GetCurrentTakeNode()->GetKFCurve(nullptr, "FocalLength", nullptr);
    ASSERT_TRUE(lCurve);
    ASSERT_EQ(lCurve->KeyGetCount(), 3);
    EXPECT_EQ(lCurve->KeyGetValue(1), 50.0f);
    // Keys 0 and 1 share the first attribute run and so both see 2.5, -1.5 and the packed weights;
    // key 2 has the second run, where entry 1 is 0.5. Reading a value from each key shows that the
    // run counts were followed.
    EXPECT_EQ(lCurve->KeyGetTangentMode(0), static_cast<uint32_t>(KFCURVE_TANGENT_USER));
    EXPECT_EQ(lCurve->KeyGetDataRaw(0, 0), 2.5f);
    EXPECT_EQ(lCurve->KeyGetDataRaw(1, 1), -1.5f);
    EXPECT_NEAR(lCurve->KeyGetDataFloat(0, 2), 0.3333f, 1e-4);
    EXPECT_EQ(lCurve->KeyGetTangentMode(2), static_cast<uint32_t>(KFCURVE_TANGENT_TCB));
    EXPECT_EQ(lCurve->KeyGetDataRaw(2, 1), 0.5f);
    lCamNode->SetCurrentTakeNode(0);
    // The light: the template's intensity and colour, the spot cone.
    KFbxNode* lLightNode = lRoot->FindChild("Key Light");
    ASSERT_TRUE(lLightNode && lLightNode->GetLight());
    // The light record sets nothing but OuterAngle, which arrives in the scene as "Cone angle".
    // The other two values can come from the template alone.
    double lIntensity = 0.0, lCone = 0.0;
    lLightNode->GetLight()->FindProperty("Intensity").Get(&lIntensity, eFbxDouble);
    lLightNode->GetLight()->FindProperty("Cone angle").Get(&lCone, eFbxDouble);
    EXPECT_EQ(lIntensity, 50.0);
    EXPECT_EQ(lCone, 40.0);
    EXPECT_EQ(lLightNode->GetLight()->FindProperty("Color").GetDouble3()[1], 0.5);
    // The NURBS curve: order, points with their weights, knots.
    KFbxNode* lPath = lRoot->FindChild("Path Curve");
    ASSERT_TRUE(lPath);
    KFbxNurbsCurve* lNurbs = dynamic_cast<KFbxNurbsCurve*>(lPath->GetNodeAttribute());
    ASSERT_TRUE(lNurbs);
    EXPECT_EQ(lNurbs->GetOrder(), 4);
    ASSERT_EQ(lNurbs->GetControlPointsCount(), 4);
    EXPECT_EQ(lNurbs->GetControlPoints()[2].w, 0.5);
    EXPECT_EQ(lNurbs->GetControlPoints()[3].z, 1.0);
    ASSERT_EQ(lNurbs->GetKnotCount(), 8);
    EXPECT_EQ(lNurbs->GetKnotVector()[4], 1.0);
    // The turned node: order ZXY (Z first, then X, then Y; the order, as
    // pre- and post-rotations, counts while "RotationActive" is 1), inherit
    // type 2, hidden; at half a second of the walk its X is the base's 5 plus
    // half the additive layer's 2.
    KFbxNode* lTurned = lRoot->FindChild("Turned Box");
    ASSERT_TRUE(lTurned);
    // Both start at -1, a value the file does not use, so a getter that left them untouched would
    // fail the checks.
    int lOrder = -1, lInherit = -1;
    lTurned->GetRotationOrder(0, lOrder);
    lTurned->GetTransformInheritType(lInherit);
    EXPECT_EQ(lOrder, 4);
    EXPECT_EQ(lInherit, 2);
    EXPECT_FALSE(lTurned->GetVisibility());
    ASSERT_TRUE(lTurned->SetCurrentTakeNode("Walk"));
    // The rotations are built from the file's (30, 45, 60). With the right factor applied first,
    // Ry times Rx times Rz turns about Z, then X, then Y. The second call writes over its own left
    // input.
    double lRx[16], lRy[16], lRz[16], lWant[16];
    Rotation(0, 30, lRx);
    Rotation(1, 45, lRy);
    Rotation(2, 60, lRz);
    Multiply(lRy, lRx, lWant);
    Multiply(lWant, lRz, lWant);
    for (const double lSeconds : {0.0, 0.5, 1.0}) {
      SCOPED_TRACE(lSeconds);
      // The base curve runs from 0 to 10 in a second, and the additive layer adds its constant 2
      // at weight 50, that is 1. At 0.5 s this makes 6. The added layer has no Y or Z, so these
      // stay at the base node's 0.5 and 2.
      lWant[12] = 10.0 * lSeconds + 1.0;
      lWant[13] = 0.5;
      lWant[14] = 2.0;
      const KgeMatrix& lGlobal =
          lTurned->GetGlobalMatrixAtTime(KTime(static_cast<kLongLong>(lSeconds * kSecond)));
      for (int i = 0; i < 16; ++i) EXPECT_NEAR(lGlobal.m[i], lWant[i], 1e-5) << i;
    }
    lTurned->SetCurrentTakeNode(0);
    // Both stacks are takes, the one "Documents" names current; the
    // layers' merge is said.
    EXPECT_STREQ(lScene->GetCurrentTakeName(), "Walk");
    EXPECT_TRUE(lScene->GetTakeInfo(KString("Pose Only")));
    ASSERT_TRUE(lScene->GetTakeInfo(KString("Walk")));
    // The stack gives LocalStop and no LocalStart, and the stop must arrive as the exact tick
    // count.
    EXPECT_EQ(lScene->GetTakeInfo(KString("Walk"))->mLocalTimeSpan.GetStop().Get(), kSecond);
    EXPECT_NE(mMessage.find("the layers merged into their take"), std::string::npos) << mMessage;
    // The embedded media written beside the file, byte for byte.
    KFbxVideo* lVideo = nullptr;
    // Stops at the first video found; AttributeScene holds a single one.
    for (int i = 0; !lVideo && i < lScene->GetSrcObjectCount(KFbxVideo::ClassId); ++i) {
      lVideo = dynamic_cast<KFbxVideo*>(lScene->GetSrcObject(KFbxVideo::ClassId, i));
    }
    ASSERT_TRUE(lVideo);
    // Reads the file at the path the video now carries, so the check covers both that the content
    // was written and that the video points to it. The content has no zero byte, so comparing with
    // a plain literal sees its full length.
    const FileBytes lMedia = ReadFileBytes(lVideo->GetFileName());
    EXPECT_EQ(std::string(lMedia.begin(), lMedia.end()), "\x89PNG embedded bytes 0123456789")
        << lVideo->GetFileName();
    lScene->Destroy();
  }
}

}  // namespace
}  // namespace testing_fbx
}  // namespace zevude_2006_11_1
