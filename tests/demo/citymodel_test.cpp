/*
 * Checks the generated city model from its making to its use in the demo. Generator tests compare
 * fresh output with the committed model and textures, and the text writer is checked by itself.
 * The City fixture loads the model once, and its tests compare the result with the generator's
 * data and measure how close the flight and the lights come to the triangles. Damaged copies are
 * loaded separately, each in a manager of its own, so they cannot disturb the shared scene.
 */
#include <gtest/gtest.h>

#include <GL/glew.h>
#include <IL/il.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "citylayout.h"
#include "citytextures.h"
#include "fbxasciiwriter.h"
#include "core/model/kfbxlayerelement.h"
#include "core/model/kzevudemanager.h"
#include "geometry/layers/kfbxlayer.h"
#include "geometry/mesh/kfbxmesh.h"
#include "glcontext.h"
#include "citymesh.h"
#include "modelloader.h"
#include "scene.h"
#include "scenesetup.h"
#include "scene/document/kfbxscene.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/surface/kfbxsurfacephong.h"
#include "scene/surface/kfbxtexture.h"

namespace zevude_2006_11_1 {
namespace {

const std::string kModels = std::string(ZEVUDE_SOURCE_DIR) + "/resource/models/";

// Binary mode keeps the bytes unchanged for exact comparison. A file that cannot be opened gives
// an empty string.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The committed model read once through the demo's loader, for every test here.
class City : public testing::Test {
 protected:
  // Runs once for the whole suite, so the tests share these objects and should only read them. The
  // loader's standard output is captured during Load because one test searches it for errors.
  static void SetUpTestSuite() {
    ASSERT_TRUE(EnsureGlContext());
    manager_ = CreateKZevUdeManager();
    scene_ = KFbxScene::Create(manager_, "");
    loader_ = new ModelLoader(manager_, scene_, kModels + "city.fbx", kModels);
    testing::internal::CaptureStdout();
    elements_ = loader_->Load();
    console_ = new std::string(testing::internal::GetCapturedStdout());
  }
  // The loader goes first, while the manager and scene it was given still exist.
  static void TearDownTestSuite() {
    delete loader_;
    manager_->Destroy();
    delete console_;
  }

  static KZevUdeManager* manager_;
  static KFbxScene* scene_;
  static ModelLoader* loader_;
  static std::vector<SceneElement*> elements_;
  static std::string* console_;
};

KZevUdeManager* City::manager_ = nullptr;
KFbxScene* City::scene_ = nullptr;
ModelLoader* City::loader_ = nullptr;
std::vector<SceneElement*> City::elements_;
std::string* City::console_ = nullptr;

// Regenerating the model gives the committed file byte for byte and the committed
// textures pixel for pixel.
TEST(CityGenerator, RegeneratesTheCommittedModelAndTextures) {
  // Comparing inside EXPECT_TRUE keeps a mismatch from printing both whole files.
  EXPECT_TRUE(WriteFbxScene(MakeCity()) == ReadFile(kModels + "city.fbx"))
      << "resource/models/city.fbx differs from what the generator writes: run citygen";
  ilInit();
  const std::vector<CityTexture> textures = MakeCityTextures();
  // There are two textures for each surface kind, a diffuse and a bump image.
  ASSERT_EQ(textures.size(), 2 * SurfaceKinds().size());
  std::size_t total = ReadFile(kModels + "city.fbx").size();
  for (const CityTexture& texture : textures) {
    SCOPED_TRACE(texture.file);
    const std::string path = kModels + texture.file;
    total += ReadFile(path).size();
    ILuint image = 0;
    ilGenImages(1, &image);
    ilBindImage(image);
    ASSERT_TRUE(ilLoadImage(path.c_str()));
    // Brings the file to four bytes per pixel, the layout in which the generated pixels are
    // compared below.
    ASSERT_TRUE(ilConvertImage(IL_RGBA, IL_UNSIGNED_BYTE));
    const int width = ilGetInteger(IL_IMAGE_WIDTH);
    const int height = ilGetInteger(IL_IMAGE_HEIGHT);
    ASSERT_EQ(width, texture.image.width);
    ASSERT_EQ(height, texture.image.height);
    // A power of two has a single bit set, so clearing the lowest one leaves 0: 256 & 255 is 0,
    // but 96 & 95 is 64.
    EXPECT_EQ(width & (width - 1), 0) << "not a power of two";
    // The texture cache hands DevIL's rows to OpenGL as they come; they must be the
    // file's rows in order, row y holding v = y / size.
    ASSERT_EQ(ilGetInteger(IL_IMAGE_ORIGIN), IL_ORIGIN_UPPER_LEFT);
    const ILubyte* pixels = ilGetData();
    // Reads as many bytes from DevIL as the generated image has, so the size assertions above have
    // to come first.
    EXPECT_TRUE(std::equal(texture.image.pixels.begin(), texture.image.pixels.end(), pixels));
    ilDeleteImages(1, &image);
  }
  // The limit is 4 * 2^20 = 4194304 bytes, for the model file and its textures together.
  EXPECT_LT(total, 4u << 20) << "the model and its textures should stay a few megabytes";
}

// The text form the generator writes: the header comment, quoted names, numbers in
// their shortest "%.15g" form, blocks, and long value lists wrapped once a line passes
// 120 columns, continued at depth squared plus 4 spaces.
TEST(CityGenerator, TextFormOfFieldsAndBlocks) {
  // The number 6100 appears in the header as 6.1.0.
  FbxAsciiWriter out(6100);
  out.Begin("Objects");
  out.BlockBegin();
  out.Begin("Two words");
  out.Double(0.1);
  out.Double(-2.0);
  out.Double(1e-5);
  out.String("Model::A");
  out.Char('Y');
  out.End();
  out.Begin("List");
  for (int i = 0; i < 40; ++i) out.Int(1000 + i);
  out.End();
  out.BlockEnd();
  out.End();
  const std::string& text = out.Text();
  EXPECT_EQ(text.substr(0, text.find("Objects")),
            "; FBX 6.1.0 project file\n; " + std::string(52, '-') + "\n\n");
  EXPECT_NE(text.find("Objects:  {\n    \"Two words\": 0.1,-2,1e-05, \"Model::A\",Y\n"), std::string::npos)
      << text;
  // The count starts at 5 whatever the name: "1000" makes 9, each later ",10nn" 5 more,
  // so the 24th value takes it past 120 and the line ends after it.
  std::string firstLine = "    List: 1000";
  // After 23 values the count is 9 + 22 * 5 = 119, still within 120; the 24th brings it to 124.
  // The loop therefore ends at 1023, and 1024 starts the next line.
  for (int i = 1; i < 24; ++i) firstLine += "," + std::to_string(1000 + i);
  const std::string list = text.substr(text.find("    List: "));
  EXPECT_EQ(list.substr(0, list.find('\n')), firstLine);
  // At depth 1 the indent is 1 * 1 + 4 = 5 spaces, and the comma comes at the start of the
  // continued line. The extra 1 in the offset skips the line break.
  EXPECT_EQ(list.substr(firstLine.size() + 1, 10), "     ,1024") << list;
  EXPECT_EQ(text.substr(text.size() - 2), "}\n");
}

TEST_F(City, LoadsEveryMeshWithoutErrors) {
  EXPECT_EQ(elements_.size(), SurfaceKinds().size());
  EXPECT_NE(console_->find("numChildren:" + std::to_string(SurfaceKinds().size()) + "\n"),
            std::string::npos);
  EXPECT_EQ(console_->find("[ERROR]"), std::string::npos) << *console_;
}

// What the reader gives back is what the generator built: meshes, counts, positions,
// normals, UVs, materials and texture names.
TEST_F(City, ReadsBackWhatTheGeneratorBuilt) {
  // The generator is run again here, and its meshes must match the child nodes and the loaded
  // elements by position, not just by name.
  const std::vector<CityMesh> city = MakeCity();
  KFbxNode* root = scene_->GetRootNode();
  ASSERT_EQ(root->GetChildCount(), static_cast<int>(city.size()));
  for (std::size_t m = 0; m < city.size(); ++m) {
    const CityMesh& built = city[m];
    SCOPED_TRACE(built.name);
    KFbxNode* node = root->GetChild(static_cast<int>(m));
    EXPECT_STREQ(node->GetName(), built.name.c_str());
    KFbxMesh* mesh = node->GetMesh();
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->GetControlPointsCount(), static_cast<int>(built.points.size()));
    for (std::size_t i = 0; i < built.points.size(); ++i) {
      // Positions must come back exactly. The counts are asserted before each loop, so an array
      // that is too short stops the test before it is indexed.
      for (int c = 0; c < 3; ++c) ASSERT_EQ(mesh->GetControlPoints()[i][c], built.points[i][c]);
    }
    ASSERT_EQ(mesh->GetPolygonCount(), static_cast<int>(built.polygons.size()));
    for (std::size_t p = 0; p < built.polygons.size(); ++p) {
      ASSERT_EQ(mesh->GetPolygonSize(static_cast<int>(p)), 3);
      for (int c = 0; c < 3; ++c) ASSERT_EQ(mesh->GetPolygonVertex(static_cast<int>(p), c), built.polygons[p][c]);
    }
    ASSERT_EQ(mesh->GetLayerCount(), 1);
    KFbxLayer* layer = mesh->GetLayer(0);
    const KFbxLayerElementNormal* normals = layer->GetNormals();
    ASSERT_NE(normals, nullptr);
    EXPECT_EQ(normals->GetMappingMode(), KFbxLayerElement::eBY_POLYGON_VERTEX);
    ASSERT_EQ(normals->GetDirectArray().GetCount(), static_cast<int>(built.normals.size()));
    for (std::size_t k = 0; k < built.normals.size(); ++k) {
      for (int c = 0; c < 3; ++c) ASSERT_EQ(normals->GetDirectArray().GetAt(static_cast<int>(k))[c], built.normals[k][c]);
    }
    const KFbxLayerElementUV* uvs = layer->GetUVs();
    ASSERT_NE(uvs, nullptr);
    EXPECT_EQ(uvs->GetMappingMode(), KFbxLayerElement::eBY_POLYGON_VERTEX);
    EXPECT_EQ(uvs->GetReferenceMode(), KFbxLayerElement::eINDEX_TO_DIRECT);
    ASSERT_EQ(uvs->GetDirectArray().GetCount(), static_cast<int>(built.uvs.size()));
    for (std::size_t i = 0; i < built.uvs.size(); ++i) {
      const KgeVector2& uv = uvs->GetDirectArray().GetAt(static_cast<int>(i));
      // Written in 15 significant digits.
      ASSERT_NEAR(uv[0], built.uvs[i][0], 1e-12);
      ASSERT_NEAR(uv[1], built.uvs[i][1], 1e-12);
    }
    // UVs are stored once and referred to by index, so both the values and the index list have to
    // match for the mapping to be the same.
    ASSERT_EQ(uvs->GetIndexArray().GetCount(), static_cast<int>(built.uvIndices.size()));
    for (std::size_t k = 0; k < built.uvIndices.size(); ++k) {
      ASSERT_EQ(uvs->GetIndexArray().GetAt(static_cast<int>(k)), built.uvIndices[k]);
    }
    const KFbxLayerElementMaterial* materials = layer->GetMaterials();
    ASSERT_NE(materials, nullptr);
    ASSERT_EQ(materials->GetDirectArray().GetCount(), 1);
    // The layer holds a general material pointer; the cast gives null for any other kind, which
    // the next line catches before Phong values are read.
    auto* phong = dynamic_cast<KFbxSurfacePhong*>(materials->GetDirectArray().GetAt(0));
    ASSERT_NE(phong, nullptr);
    EXPECT_STREQ(phong->GetName(), built.materialName.c_str());
    const fbxDouble3 diffuse = phong->GetDiffuseColor().Get();
    for (int c = 0; c < 3; ++c) EXPECT_EQ(diffuse[c], built.material.diffuse[c]);
    EXPECT_EQ(phong->GetShininessExponent().Get(), built.material.shininess);
    const std::pair<int, std::string> channels[] = {{KFbxLayerElement::eDIFFUSE_TEXTURES, built.diffuseFile},
                                                    {KFbxLayerElement::eBUMP_TEXTURES, built.bumpFile}};
    for (const auto& channel : channels) {
      const KFbxLayerElementTexture* textures = layer->GetTextures(channel.first);
      ASSERT_NE(textures, nullptr);
      ASSERT_EQ(textures->GetDirectArray().GetCount(), 1);
      EXPECT_STREQ(textures->GetDirectArray().GetAt(0)->GetRelativeFileName(), channel.second.c_str());
    }
    const Model* model = static_cast<Model*>(elements_[m]);
    EXPECT_EQ(model->diffusePath, kModels + built.diffuseFile);
    EXPECT_EQ(model->bumpPath, kModels + built.bumpFile);
    // Three corners for each polygon, in agreement with the triangle check above.
    EXPECT_EQ(model->polygonVertexCount, static_cast<int>(3 * built.polygons.size()));
  }
}

struct Triangle {
  std::array<double, 3> a, b, c;
};

double Dot(const std::array<double, 3>& u, const std::array<double, 3>& v) {
  return u[0] * v[0] + u[1] * v[1] + u[2] * v[2];
}

std::array<double, 3> Sub(const std::array<double, 3>& u, const std::array<double, 3>& v) {
  return {u[0] - v[0], u[1] - v[1], u[2] - v[2]};
}

// The distance from p to the nearest point of a triangle.
double Distance(const std::array<double, 3>& p, const Triangle& t) {
  // Finds which part of the triangle is nearest to p: a corner, an edge or the inside. The helper
  // below takes weights v and w and measures from p to a + v * ab + w * ac, so each region only
  // has to supply its two weights.
  const auto ab = Sub(t.b, t.a), ac = Sub(t.c, t.a), ap = Sub(p, t.a);
  auto at = [&](double v, double w) {
    std::array<double, 3> q{t.a[0] + ab[0] * v + ac[0] * w, t.a[1] + ab[1] * v + ac[1] * w,
                            t.a[2] + ab[2] * v + ac[2] * w};
    auto d = Sub(p, q);
    return std::sqrt(Dot(d, d));
  };
  // These products tell how far p lies along ab and ac. When neither is positive, p is behind
  // corner a in both directions and a is the nearest point.
  double d1 = Dot(ab, ap), d2 = Dot(ac, ap);
  if (d1 <= 0 && d2 <= 0) return at(0, 0);
  const auto bp = Sub(p, t.b);
  double d3 = Dot(ab, bp), d4 = Dot(ac, bp);
  if (d3 >= 0 && d4 <= d3) return at(1, 0);
  double vc = d1 * d4 - d3 * d2;
  // Nearest to edge ab, at the fraction d1 / (d1 - d3). With a (0,0,0), b (4,0,0), c (0,0,4) and p
  // (1,0,-2), d1 is 4 and d3 is -12, so the fraction is 0.25, the point is (1,0,0) and the
  // distance 2.
  if (vc <= 0 && d1 >= 0 && d3 <= 0) return at(d1 / (d1 - d3), 0);
  const auto cp = Sub(p, t.c);
  double d5 = Dot(ab, cp), d6 = Dot(ac, cp);
  if (d6 >= 0 && d5 <= d6) return at(0, 1);
  double vb = d5 * d2 - d1 * d6;
  if (vb <= 0 && d2 >= 0 && d6 <= 0) return at(0, d2 / (d2 - d6));
  double va = d3 * d6 - d5 * d4;
  // Nearest to edge bc. Its weights add up to 1, which keeps the point on that edge: w is 0 at b
  // and 1 at c.
  if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) {
    double w = (d4 - d3) / ((d4 - d3) + (d5 - d6));
    return at(1 - w, w);
  }
  // The corner and edge regions are ruled out by now, so the nearest point is inside. Dividing by
  // the sum turns the three area terms into weights; the sum is above 0 for a triangle that has an
  // area.
  double denominator = 1 / (va + vb + vc);
  return at(vb * denominator, vc * denominator);
}

// The triangles of the loaded models in cells of a grid over x and z, each triangle
// in every cell its bounds (grown by the largest distance asked for) touch.
class TriangleGrid {
 public:
  // The list is kept by reference, so it must outlive the grid and stay unchanged. Growing the
  // bounds by reach puts a triangle into every cell from which it can be that close, so a lookup
  // needs just one cell.
  TriangleGrid(const std::vector<Triangle>& triangles, double reach) : triangles_(triangles) {
    cells_.resize(kCells * kCells);
    for (std::size_t i = 0; i < triangles.size(); ++i) {
      const Triangle& t = triangles[i];
      int x0 = Cell(std::min({t.a[0], t.b[0], t.c[0]}) - reach);
      int x1 = Cell(std::max({t.a[0], t.b[0], t.c[0]}) + reach);
      int z0 = Cell(std::min({t.a[2], t.b[2], t.c[2]}) - reach);
      int z1 = Cell(std::max({t.a[2], t.b[2], t.c[2]}) + reach);
      for (int x = x0; x <= x1; ++x) {
        for (int z = z0; z <= z1; ++z) cells_[x * kCells + z].push_back(i);
      }
    }
  }
  // The nearest triangle's distance from p (large when none is near).
  double Nearest(const std::array<double, 3>& p) const {
    // A result up to reach is exact. A larger one says that nothing is within reach, since
    // triangles farther off may not be listed in this cell.
    double best = 1e9;
    for (std::size_t i : cells_[Cell(p[0]) * kCells + Cell(p[2])]) best = std::min(best, Distance(p, triangles_[i]));
    return best;
  }

 private:
  static constexpr int kCells = 80;
  // Covers -400 to 400 in cells of 10 units: x = 37 falls in cell 43. Positions outside are moved
  // to the border cells, for triangles and lookups alike, so they still meet there.
  static int Cell(double x) { return std::clamp(static_cast<int>(std::floor((x + 400) / 10)), 0, kCells - 1); }
  const std::vector<Triangle>& triangles_;
  std::vector<std::vector<std::size_t>> cells_;
};

// The flight keeps clear of the city: sampled every 0.05 s over the 120 s, the eye is
// never within 1 unit of a triangle of the loaded model, nor any of the six low lights
// within 0.5.
TEST_F(City, FlightAndLowLightsKeepClearOfTheModel) {
  std::vector<Triangle> triangles;
  for (SceneElement* element : elements_) {
    const Model& model = *static_cast<Model*>(element);
    for (int k = 0; k + 3 <= model.polygonVertexCount; k += 3) {
      Triangle t;
      // Pointers to the three corners let the loop fill them by number. Each polygon vertex is an
      // index into the control points.
      std::array<double, 3>* corners[] = {&t.a, &t.b, &t.c};
      for (int i = 0; i < 3; ++i) {
        const KgeTVector& p = model.controlPoints[model.polygonVertices[k + i]];
        *corners[i] = {p[0], p[1], p[2]};
      }
      triangles.push_back(t);
    }
  }
  // Without this check, an empty or nearly empty model would pass the distance tests below.
  ASSERT_GT(triangles.size(), 1000u);
  // The reach of 1.0 covers both limits, 1 for the eye and 0.5 for the lights.
  const TriangleGrid grid(triangles, 1.0);
  Path eye(0.0f), target(0.0f), focus(2.0f);
  AddFlightScript(eye, target, focus);
  Scene scene;
  AddMovingLights(scene);
  const std::vector<SceneLight*> lights = scene.GetLights();
  double closestEye = 1e9, closestLight = 1e9, closestEyeTime = 0, closestLightTime = 0;
  int closestLightIndex = 0;
  for (int step = 0; step <= 2400; ++step) {
    // Computed from the step number, so rounding errors do not add up over the 2400 steps.
    const double time = step * 0.05;
    Point3 e = eye.Evaluate(time);
    double d = grid.Nearest({e.x, e.y, e.z});
    // The time is noted before the minimum is updated; in the other order the comparison would
    // never be true.
    if (d < closestEye) closestEyeTime = time;
    closestEye = std::min(closestEye, d);
    ASSERT_GE(d, 1.0) << "eye at " << time << " s: (" << e.x << ", " << e.y << ", " << e.z << ")";
    // Moves the lights to this time before their positions are read through the pointers fetched
    // above.
    scene.UpdateLights(time);
    for (int l = 0; l < 6; ++l) {
      const Point3& p = lights[l]->position;
      d = grid.Nearest({p.x, p.y, p.z});
      if (d < closestLight) {
        closestLightTime = time;
        closestLightIndex = l + 1;
      }
      closestLight = std::min(closestLight, d);
      ASSERT_GE(d, 0.5) << "light " << l + 1 << " at " << time << " s: (" << p.x << ", " << p.y << ", "
                        << p.z << ")";
    }
  }
  std::cout << "closest approach: eye " << closestEye << " at " << closestEyeTime << " s, light "
            << closestLightIndex << " " << closestLight << " at " << closestLightTime << " s" << std::endl;
}

// Damaged copies of the model: every one gives the loader's error or part of the city
// (a text file cut before its objects reads as a city without meshes), never a crash,
// and the copy is left as it was.
TEST(CityDamaged, TruncatedAndFlippedCopiesLoadPartlyOrFail) {
  ASSERT_TRUE(EnsureGlContext());
  const std::string original = ReadFile(kModels + "city.fbx");
  ASSERT_FALSE(original.empty());
  std::vector<std::string> copies;
  // Gives an empty file, a piece from the very start, half the model and a copy lacking just its
  // end.
  for (double share : {0.0, 0.001, 0.5, 0.999}) {
    copies.push_back(original.substr(0, static_cast<std::size_t>(original.size() * share)));
  }
  // The fixed seed makes the same damage on each run, so a failure can be repeated.
  std::mt19937 random(2026);
  for (int flip = 0; flip < 3; ++flip) {
    std::string copy = original;
    // The value is between 1 and 255, never 0, so each XOR really changes the byte it hits.
    for (int i = 0; i < 16; ++i) copy[random() % copy.size()] ^= static_cast<char>(1 + random() % 255);
    copies.push_back(copy);
  }
  char folder[] = "/tmp/damagedXXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string path = std::string(folder) + "/city.fbx";
  for (std::size_t i = 0; i < copies.size(); ++i) {
    SCOPED_TRACE(i);
    // The temporary stream closes at the end of this statement, so the copy is fully written
    // before the loader opens it.
    std::ofstream(path, std::ios::binary) << copies[i];
    KZevUdeManager* manager = CreateKZevUdeManager();
    KFbxScene* scene = KFbxScene::Create(manager, "");
    {
      // The inner block destroys the loader before its manager is destroyed below, the same order
      // as in the fixture.
      ModelLoader loader(manager, scene, path, "");
      testing::internal::CaptureStdout();
      std::vector<SceneElement*> elements = loader.Load();
      testing::internal::GetCapturedStdout();
      // Damage may lose meshes but must not add any; no lower bound is set, since a cut file can
      // give none.
      EXPECT_LE(elements.size(), SurfaceKinds().size());
    }
    manager->Destroy();
    EXPECT_TRUE(ReadFile(path) == copies[i]);
  }
  // The file has to go first, because remove deletes a folder only when it is empty.
  std::remove(path.c_str());
  std::remove(folder);
}

}  // namespace
}  // namespace zevude_2006_11_1
