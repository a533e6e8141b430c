/*
 * Tests the path from a model file to the arrays a model draws from. Most tests describe meshes as
 * CityMesh values, write them out as FBX text in a temporary folder, load that file and check both
 * the console report and the models. Others skip the file: the tangent test fills the loader's
 * current arrays by hand, and the index test converts a mesh built in memory. The fixture owns the
 * toolkit manager, the loader and the files, and takes them down in that dependency order, the
 * loader first. Models are read while their loader is still alive, since it keeps their arrays.
 */
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/model/kzevudemanager.h"
#include "geometry/mesh/kfbxmesh.h"
#include "glcontext.h"
#include "citymesh.h"
#include "modelloader.h"
#include "scene/document/kfbxscene.h"
#include "scene/nodes/kfbxnode.h"

namespace zevude_2006_11_1 {
namespace {

// A manager, a toolkit scene and a folder for fixture files.
class LoaderTest : public testing::Test {
 protected:
  void SetUp() override {
    // A failed assertion leaves SetUp early and skips the test body, but TearDown still runs. That
    // is why TearDown checks the manager for null.
    ASSERT_TRUE(EnsureGlContext());
    manager_ = CreateKZevUdeManager();
    ASSERT_NE(manager_, nullptr);
    scene_ = KFbxScene::Create(manager_, "");
    // A writable array rather than a pointer to a literal, because mkdtemp replaces the six X
    // characters in place.
    char pattern[] = "/tmp/loaderXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
  }
  void TearDown() override {
    // The loader was built on the manager and the scene, so it goes while both still exist.
    // Destroying the manager then takes the scene with it.
    loader_.reset();
    if (manager_ != nullptr) manager_->Destroy();
    // The files go first, because a folder can be removed only when it is empty.
    for (const std::string& file : files_) std::remove(file.c_str());
    std::remove(folder_.c_str());
  }

  // Writes the meshes as a model file and loads it; returns the console output.
  std::string Load(const std::vector<CityMesh>& meshes, std::vector<SceneElement*>* elements = nullptr) {
    const std::string path = folder_ + "/fixture.fbx";
    // The unnamed stream closes at the end of this statement, so the whole text is on disk before
    // the loader opens the file.
    std::ofstream(path, std::ios::binary) << WriteFbxScene(meshes);
    files_.push_back(path);
    loader_ = std::make_unique<ModelLoader>(manager_, scene_, path, "textures\\");
    testing::internal::CaptureStdout();
    std::vector<SceneElement*> loaded = loader_->Load();
    if (elements != nullptr) *elements = loaded;
    return testing::internal::GetCapturedStdout();
  }

  KZevUdeManager* manager_ = nullptr;
  KFbxScene* scene_ = nullptr;
  std::string folder_;
  std::vector<std::string> files_;
  std::unique_ptr<ModelLoader> loader_;
};

// One square of side 2 in the plane y = 0, facing up, as a quad or as two triangles.
CityMesh Square(const std::string& name, bool quad) {
  CityMesh mesh;
  mesh.name = name;
  mesh.materialName = name + "Material";
  // The corners run counterclockwise seen from above. From corner 0 the edges to corners 1 and 2
  // are (2, 0, 0) and (2, 0, -2), and their cross product is (0, 4, 0), which points up. Tests
  // that expect a computed normal of (0, 1, 0) rely on this order.
  mesh.points = {{0, 0, 0}, {2, 0, 0}, {2, 0, -2}, {0, 0, -2}};
  if (quad) {
    mesh.polygons = {{0, 1, 2, 3}};
    mesh.uvIndices = {0, 1, 2, 3};
  } else {
    mesh.polygons = {{0, 1, 2}, {0, 2, 3}};
    mesh.uvIndices = {0, 1, 2, 0, 2, 3};
  }
  mesh.uvs = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  // One normal for each polygon corner, as with the UV indices: four for the quad, six for the two
  // triangles. A test that changes the normal layout must also replace this list with one of
  // matching length.
  mesh.normals.assign(mesh.uvIndices.size(), {0, 1, 0});
  mesh.diffuseFile = name + ".png";
  mesh.bumpFile = name + "_relief.png";
  return mesh;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Compares whole lines, spaces included, so "[FBX] Childs: 1" is not satisfied by a line that
// merely begins that way.
bool HasLine(const std::string& text, const std::string& line) {
  for (const std::string& l : Lines(text)) {
    if (l == line) return true;
  }
  return false;
}

void ExpectVector(const KgeTVector& v, double x, double y, double z, double w, const char* what) {
  EXPECT_NEAR(v[0], x, 1e-6) << what;
  EXPECT_NEAR(v[1], y, 1e-6) << what;
  EXPECT_NEAR(v[2], z, 1e-6) << what;
  EXPECT_NEAR(v[3], w, 1e-6) << what;
}

TEST(LoaderPrint, LabeledValueColourTextAndIndex) {
  const struct {
    double value;
    const char* printed;
  } cases[] = {{INFINITY, "Opacity: INFINITY\n"},
               {-INFINITY, "Opacity: -INFINITY\n"},
               {0.25, "Opacity: 0.250000\n"},
               {0.1, "Opacity: 0.100000\n"},
               {-3.0, "Opacity: -3.000000\n"}};
  for (const auto& c : cases) {
    testing::internal::CaptureStdout();
    ModelLoader::PrintLabeledValue("Opacity: ", c.value);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.printed);
  }
  testing::internal::CaptureStdout();
  ModelLoader::PrintLabeledColor("[FBX]   Ambient: ", 1, 0.5, 0);
  ModelLoader::PrintLabeledText("[FBX]   Name: \"", "Brick", "\"");
  ModelLoader::PrintMaterialIndex(3);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "[FBX]   Ambient: 1.000000 (red), 0.500000 (green), 0.000000 (blue)\n"
            "[FBX]   Name: \"Brick\"\n"
            "[FBX]   Material 3\n");
}

// The tangent pass on hand-made arrays: a triangle whose UVs follow x and y, the same
// triangle with u mirrored, and one whose three UVs are equal.
TEST(LoaderTangents, KnownMirroredAndDegenerateTriangles) {
  const KgeTVector points[] = {{0, 0, 0, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}};
  const struct {
    const char* name;
    std::vector<KgeVector2> uvs;
    double tangentX, w;
  } cases[] = {{"known", {{0, 0}, {1, 0}, {0, 1}}, 1, 1},
               {"mirrored", {{0, 0}, {-1, 0}, {0, 1}}, -1, -1}};
  // In the first row u grows along x, so the tangent is +x and w is 1. Mirroring u turns the
  // tangent to -x. The cross product of the normal (0, 0, 1) and that tangent is (0, -1, 0), and w
  // = -1 turns it back to the binormal (0, 1, 0), which both rows share.
  for (const auto& c : cases) {
    // No manager or scene is needed, because the test fills the current arrays itself and calls
    // just the step that works on them.
    ModelLoader loader(nullptr, nullptr);
    ModelLoader::MeshArrays& a = loader.Current();
    a.controlPoints = points;
    a.controlPointCount = 3;
    // The control points and UVs are bare pointers into the test's own data, which must outlive
    // the loader's use of them. The index and normal lists belong to the arrays themselves.
    a.uvs = c.uvs.data();
    a.uvCount = 3;
    a.polygonVertices = {0, 1, 2};
    a.uvIndices = {0, 1, 2};
    a.normals.assign(3, KgeTVector(0, 0, 1, 0));
    loader.BuildMeshArrays();
    ASSERT_EQ(a.tangents.size(), 3u);
    for (int k = 0; k < 3; ++k) {
      ExpectVector(a.tangents[k], c.tangentX, 0, 0, c.w, c.name);
      ExpectVector(a.binormals[k], 0, 1, 0, 0, c.name);
    }
  }

  ModelLoader loader(nullptr, nullptr);
  ModelLoader::MeshArrays& a = loader.Current();
  const KgeVector2 same[] = {{0.5, 0.5}, {0.5, 0.5}, {0.5, 0.5}};
  a.controlPoints = points;
  a.controlPointCount = 3;
  a.uvs = same;
  a.uvCount = 3;
  a.polygonVertices = {0, 1, 2, 0, 1};  // and a remainder that makes no triangle
  a.uvIndices = {0, 1, 2, 0, 1};
  a.normals.assign(5, KgeTVector(0, 0, 1, 0));
  loader.BuildMeshArrays();
  // The two leftover corners get tangents as well, so the array stays as long as the corner list.
  ASSERT_EQ(a.tangents.size(), 5u);
  for (const KgeTVector& t : a.tangents) {
    ASSERT_TRUE(std::isfinite(t[0]) && std::isfinite(t[1]) && std::isfinite(t[2]));
    EXPECT_NEAR(t[0] * t[0] + t[1] * t[1] + t[2] * t[2], 1.0, 1e-9);
    EXPECT_NEAR(t[2], 0.0, 1e-9);  // at right angles to the normal
    EXPECT_EQ(t[3], 1.0);
  }
}

TEST_F(LoaderTest, PrintsTheReportAndMakesOneModelPerMesh) {
  std::vector<SceneElement*> elements;
  CityMesh lambert = Square("Flat", false);
  lambert.material.shadingModel = "Lambert";
  // The report shows opacity as one minus transparency, hence 0.750000. The Lambert line has two
  // spaces after "Opacity:" and the Phong line one, and the comparison is sensitive to that.
  lambert.material.transparency = 0.25;
  const std::string out = Load({Square("Road", false), lambert}, &elements);
  ASSERT_EQ(elements.size(), 2u);
  const std::string path = folder_ + "/fixture.fbx";
  for (const char* line :
       {"numChildren:2", "[FBX] Childs: 1", "[FBX] Childs: 2", "[FBX] Child is a mesh",
        "[FBX] Materials on layer 0: ", "[FBX]   Material 0", "[FBX]   Name: \"RoadMaterial\"",
        "[FBX]   Ambient: 0.200000 (red), 0.200000 (green), 0.200000 (blue)",
        "[FBX]   Specular: 0.200000 (red), 0.200000 (green), 0.200000 (blue)",
        "[FBX]   Opacity: 1.000000", "[FBX]   Shininess: 8.000000", "[FBX]   Shading Model: phong",
        "[FBX]   Name: \"FlatMaterial\"", "[FBX]   Opacity:  0.750000",
        "[FBX]   Emissive: 0.000000 (red), 0.000000 (green), 0.000000 (blue)",
        "[FBX]   Shading Model: lambert", "[FBX] Polygons:\t\t2", "[FBX] Vertices:\t\t6",
        "[FBX] Control Points: 4", "[FBX] Texture Coordinates: 4", "[FBX] Texture Layers:\t1",
        // The texture folder is given as "textures\\": paths are shown with "/".
        "[FBX] Diffuse Texture Name: textures/Road.png",
        "[FBX] BumpMap Texture Name: textures/Road_relief.png",
        "[FBX] Diffuse Texture Name: textures/Flat.png"}) {
    EXPECT_TRUE(HasLine(out, line)) << "no line \"" << line << "\" in:\n" << out;
  }
  // The folder was given with a backslash, so finding none anywhere in the output shows that each
  // printed path was converted.
  EXPECT_EQ(out.find('\\'), std::string::npos) << out;
  EXPECT_TRUE(HasLine(out, "[FBX] Model Path: " + path)) << out;
  EXPECT_EQ(out.find("[ERROR]"), std::string::npos) << out;
  auto* model = static_cast<Model*>(elements[0]);
  // Counts triangle corners, 2 * 3, and not the square's four control points.
  EXPECT_EQ(model->polygonVertexCount, 6);
  EXPECT_NE(model->displayList, 0u);
  EXPECT_EQ(model->textureScaleU, 1.0f);
  EXPECT_EQ(model->textureScaleV, 1.0f);
}

// Normals by each mapping, none at all, quads and missing UVs.
TEST_F(LoaderTest, NormalsByTheirMappingQuadsAndMissingUvs) {
  CityMesh quad = Square("Quad", true);
  // Four different normals, so that a corner taking its neighbour's normal would show after the
  // quad is split.
  quad.normals = {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}, {0, -1, 0}};  // by polygon vertex
  CityMesh byPoint = Square("ByPoint", false);
  byPoint.normalLayout = NormalLayout::kByControlPoint;
  byPoint.normals = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, -1}};
  CityMesh byPolygon = Square("ByPolygon", false);
  byPolygon.normalLayout = NormalLayout::kByPolygon;
  byPolygon.normals = {{0, 0, 1}, {1, 0, 0}};
  CityMesh none = Square("None", false);
  none.normalLayout = NormalLayout::kNone;
  none.hasUvs = false;
  Load({quad, byPoint, byPolygon, none});
  ASSERT_EQ(loader_->CopyLoadedElements().size(), 4u);

  // The models' arrays in root-child order; the loader keeps them.
  std::vector<const Model*> models;
  for (SceneElement* e : loader_->CopyLoadedElements()) models.push_back(static_cast<Model*>(e));
  // The quad as a fan: corners 0 1 2 and 0 2 3, with their normals and UV indices.
  ASSERT_EQ(models[0]->polygonVertexCount, 6);
  const int fan[] = {0, 1, 2, 0, 2, 3};
  // The quad's normals in fan order. Corners 0 and 2 belong to both triangles, so their normals
  // appear twice: (0, 1, 0) at places 0 and 3, (1, 0, 0) at places 2 and 4.
  const double quadNormals[][3] = {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, -1, 0}};
  for (int k = 0; k < 6; ++k) {
    EXPECT_EQ(models[0]->polygonVertices[k], fan[k]);
    EXPECT_EQ(models[0]->uvIndices[k], fan[k]);
    ExpectVector(models[0]->normals[k], quadNormals[k][0], quadNormals[k][1], quadNormals[k][2], 0, "quad");
  }
  // By control point: each corner the normal of its point.
  const double pointNormals[][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (int k = 0; k < 6; ++k) {
    // Looked up through the corner's control point, not its place in the list. Corner 4, for
    // example, uses point 2 and so expects (0, 0, 1).
    const double* n = pointNormals[models[1]->polygonVertices[k]];
    ExpectVector(models[1]->normals[k], n[0], n[1], n[2], 0, "by control point");
  }
  // By polygon: three corners each.
  for (int k = 0; k < 6; ++k) {
    ExpectVector(models[2]->normals[k], k < 3 ? 0 : 1, 0, k < 3 ? 1 : 0, 0, "by polygon");
  }
  // No normals: the triangles' own, facing up; no UVs: no indices into UVs.
  for (int k = 0; k < 6; ++k) {
    ExpectVector(models[3]->normals[k], 0, 1, 0, 0, "flat");
    // An index of -1 lies outside any UV array; the display list draws such a corner with (0, 0).
    EXPECT_EQ(models[3]->uvIndices[k], -1);
    EXPECT_EQ(models[3]->uvCount, 0);
    const KgeTVector& t = models[3]->tangents[k];
    // The tangents must have unit length even though there are no UVs to derive them from.
    EXPECT_NEAR(t[0] * t[0] + t[1] * t[1] + t[2] * t[2], 1.0, 1e-9);
  }
}

// A root child without a mesh (a null) is counted but makes no model.
TEST_F(LoaderTest, ChildrenWithoutMeshesAreCountedButSkipped) {
  std::string text = WriteFbxScene({Square("Road", false)});
  const std::string objects = "Objects:  {\n";
  text.insert(text.find(objects) + objects.size(),
              "    Model: \"Model::Lamp\", \"Null\" {\n        Version: 232\n"
              "        TypeFlags: \"Null\"\n    }\n");
  const std::string connections = "Connections:  {\n";
  // The object entry alone does not place the lamp in the scene. This connection makes it a child
  // of the root, which brings the expected count to two.
  text.insert(text.find(connections) + connections.size(),
              "    Connect: \"OO\", \"Model::Lamp\", \"Model::Scene\"\n");
  const std::string path = folder_ + "/null.fbx";
  std::ofstream(path, std::ios::binary) << text;
  files_.push_back(path);
  loader_ = std::make_unique<ModelLoader>(manager_, scene_, path);
  testing::internal::CaptureStdout();
  EXPECT_EQ(loader_->Load().size(), 1u);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(HasLine(out, "numChildren:2")) << out;
  EXPECT_TRUE(HasLine(out, "[FBX] Childs: 2")) << out;
  std::size_t meshes = 0;
  // Counts the lines, since finding one would not rule out a second that wrongly reports the lamp
  // as a mesh.
  for (const std::string& line : Lines(out)) meshes += line == "[FBX] Child is a mesh" ? 1 : 0;
  EXPECT_EQ(meshes, 1u);
}

// Meshes without textures keep those of the mesh before; before any there is none.
TEST_F(LoaderTest, TexturesCarryOverFromTheMeshBefore) {
  CityMesh first = Square("First", false);
  first.diffuseFile.clear();
  first.bumpFile.clear();
  first.hasMaterial = false;
  CityMesh second = Square("Second", false);
  CityMesh third = Square("Third", false);
  third.diffuseFile.clear();
  third.bumpFile.clear();
  // The order of the meshes matters here. The first has nothing before it and stays without
  // textures, the second brings its own, and the third takes over those of the second.
  const std::string out = Load({first, second, third});
  std::vector<Model*> models;
  for (SceneElement* e : loader_->CopyLoadedElements()) models.push_back(static_cast<Model*>(e));
  ASSERT_EQ(models.size(), 3u);
  EXPECT_EQ(models[0]->diffusePath, "");
  EXPECT_EQ(models[0]->bumpPath, "");
  EXPECT_EQ(models[0]->diffuseTexture, nullptr);
  // The model keeps the path as it was put together, with the backslash; the forward slash appears
  // in the printed report.
  EXPECT_EQ(models[1]->diffusePath, "textures\\Second.png");
  EXPECT_EQ(models[1]->bumpPath, "textures\\Second_relief.png");
  EXPECT_EQ(models[2]->diffusePath, "textures\\Second.png");
  // Compares the texture itself and not just its path: the third model must refer to the same one
  // as the second.
  EXPECT_EQ(models[2]->bumpTexture, models[1]->bumpTexture);
  // This line comes from the first mesh, which prints the label with an empty path after it.
  EXPECT_TRUE(HasLine(out, "[FBX] Diffuse Texture Name: ")) << out;
  // The model without textures draws with the plain stand-ins, looking up no file.
  testing::internal::CaptureStdout();
  models[0]->Draw();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

// Normals kept through an index array, as a mesh built in memory holds them. A triangle
// with a corner whose index names no normal takes its own normal at every corner.
TEST_F(LoaderTest, NormalsThroughAnIndexArray) {
  KFbxMesh* mesh = KFbxMesh::Create(manager_, "indexed");
  ASSERT_NE(mesh, nullptr);
  const KgeTVector points[] = {{0, 0, 0, 0}, {1, 0, 0, 0}, {1, 0, -1, 0}, {0, 0, -1, 0}};
  for (int i = 0; i < 4; ++i) mesh->SetControlPointAt(points[i], KgeTVector(), i);
  for (const auto& triangle : {std::vector<int>{0, 1, 2}, std::vector<int>{0, 2, 3}}) {
    mesh->BeginPolygon();
    for (int i : triangle) mesh->AddPolygon(i);
  }
  // Makes room for six normals, one per corner of the two triangles. The mapping checked below has
  // to be by polygon vertex, or the six indices added later would not match the corners.
  mesh->InitNormals(6);
  KFbxLayerElementNormal* normals = mesh->GetLayer(0)->GetNormals();
  ASSERT_EQ(normals->GetMappingMode(), KFbxLayerElement::eBY_POLYGON_VERTEX);
  // From here a corner's normal is found in two steps: its entry in the index array gives the
  // place in the direct array. Only places 0 and 1 are filled in.
  normals->SetReferenceMode(KFbxLayerElement::eINDEX_TO_DIRECT);
  normals->GetDirectArray().SetAt(0, KgeTVector(0, 0, 1, 0));
  normals->GetDirectArray().SetAt(1, KgeTVector(1, 0, 0, 0));
  // The first three corners read places 1, 0 and 1. In the second triangle the middle corner has
  // index 7, past the six normals, so its neighbours' valid index 0 is not used either.
  for (int index : {1, 0, 1, 0, 7, 0}) normals->GetIndexArray().Add(index);
  ModelLoader loader(manager_, scene_);
  testing::internal::CaptureStdout();
  loader.ConvertMesh(mesh);
  testing::internal::GetCapturedStdout();
  const Model* model = static_cast<Model*>(loader.CopyLoadedElements().at(0));
  ASSERT_EQ(model->polygonVertexCount, 6);
  ExpectVector(model->normals[0], 1, 0, 0, 0, "index 1");
  ExpectVector(model->normals[1], 0, 0, 1, 0, "index 0");
  ExpectVector(model->normals[2], 1, 0, 0, 0, "index 1");
  // The triangle 0 2 3 has edges (1, 0, -1) and (0, 0, -1) from its first corner. Their cross
  // product is (0, 1, 0), which differs from both stored normals, so a fallback cannot be mistaken
  // for a lookup.
  for (int k = 3; k < 6; ++k) ExpectVector(model->normals[k], 0, 1, 0, 0, "own normal");
}

TEST_F(LoaderTest, MissingFileAndNewerVersionReportTheirErrors) {
  loader_ = std::make_unique<ModelLoader>(manager_, scene_, folder_ + "/none.fbx");
  testing::internal::CaptureStdout();
  EXPECT_TRUE(loader_->Load().empty());
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(HasLine(out, "Call to KFbxImporter::Initialize() failed.")) << out;
  EXPECT_TRUE(HasLine(out, "[ERROR] An error occured while loading the model...")) << out;

  std::string text = WriteFbxScene({Square("A", false)});
  // The version stands in the text in two forms, dotted and as a number, and both are changed.
  // Each replacement is as long as what it replaces, 5 and 16 characters, so the rest of the file
  // keeps its place.
  text.replace(text.find("6.1.0"), 5, "7.0.0");
  text.replace(text.find("FBXVersion: 6100"), 16, "FBXVersion: 7000");
  const std::string path = folder_ + "/seven.fbx";
  std::ofstream(path, std::ios::binary) << text;
  files_.push_back(path);
  loader_ = std::make_unique<ModelLoader>(manager_, scene_, path);
  testing::internal::CaptureStdout();
  EXPECT_TRUE(loader_->Load().empty());
  out = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(HasLine(out, "**********************************************")) << out;
  EXPECT_TRUE(HasLine(out, "[FBX] FBX version number for this ZEV UDE is 6.1.0")) << out;
  // The report must name the version found in the file beside the toolkit's own, 6.1.0, checked in
  // the line above.
  EXPECT_TRUE(HasLine(out, "      " + path + " is 7.0.0")) << out;
}

}  // namespace
}  // namespace zevude_2006_11_1
