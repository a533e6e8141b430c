/*
 * Tests how a model turns its arrays into a display list and how it binds textures while drawing.
 * The geometry tests fill a model from Arrays, build its list and play the list back in OpenGL
 * feedback mode, which returns the transformed vertices as numbers instead of drawing pixels. The
 * drawing test reads the OpenGL state back before and after a call. All of them need the context
 * from EnsureGlContext, which the process shares, so each test deletes the lists it makes.
 */
#include <gtest/gtest.h>

#include <GL/glew.h>
#include <IL/il.h>
#include <IL/ilu.h>

#include <array>
#include <string>
#include <vector>

#include "glcontext.h"
#include "model.h"
#include "texturecache.h"

namespace zevude_2006_11_1 {
namespace {

// What a display list sends, caught in feedback mode: the first texture coordinate
// (u, v) of every vertex, grouped by polygon.
std::vector<std::vector<std::array<float, 2>>> Feedback(GLuint list) {
  std::vector<GLfloat> buffer(4096);
  // The buffer has to be set before feedback mode is entered; OpenGL reports an error for the
  // other order.
  glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_4D_COLOR_TEXTURE, buffer.data());
  glRenderMode(GL_FEEDBACK);
  // With both matrices at identity the square's corners, at 0.5 either way, lie inside the clip
  // volume of -1 to 1. Clipping would otherwise add or move vertices and change the coordinates
  // returned.
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glDisable(GL_CULL_FACE);
  glCallList(list);
  // Leaving feedback mode returns how many floats were written, or a negative number if the buffer
  // overflowed. In that case the loop does not run and the result is empty.
  GLint size = glRenderMode(GL_RENDER);
  std::vector<std::vector<std::array<float, 2>>> polygons;
  for (GLint i = 0; i < size;) {
    if (buffer[i] != GL_POLYGON_TOKEN) {
      ADD_FAILURE() << "unexpected feedback token " << buffer[i];
      break;
    }
    int count = static_cast<int>(buffer[i + 1]);
    i += 2;
    polygons.emplace_back();
    // Each vertex takes 12 floats: x, y, z, w, then four colour values, then four texture
    // coordinates. So u is at offset 8 and v at 9, and a triangle fills 2 + 3 * 12 = 38 floats
    // with its token and count.
    for (int v = 0; v < count; ++v, i += 12) {
      polygons.back().push_back({buffer[i + 8], buffer[i + 9]});  // 4 position, 4 colour
    }
  }
  return polygons;
}

struct Arrays {
  std::vector<KgeTVector> points{{-0.5, -0.5, 0, 1}, {0.5, -0.5, 0, 1}, {0.5, 0.5, 0, 1},
                                 {-0.5, 0.5, 0, 1}};
  std::vector<KgeVector2> uvs{{0.0, 0.0}, {1.0, 0.0}, {1.0, 1.0}, {0.0, 1.0}};
  std::vector<int> vertices;
  std::vector<int> uvIndices;

  // The model gets bare pointers into these vectors. This object must outlive the model's use of
  // them, and the vectors must not grow after the call.
  void FillModel(Model* model) {
    model->polygonVertexCount = static_cast<int>(vertices.size());
    model->controlPointCount = static_cast<int>(points.size());
    model->uvCount = static_cast<int>(uvs.size());
    model->polygonVertices = vertices.data();
    model->uvIndices = uvIndices.data();
    model->controlPoints = points.data();
    model->uvs = uvs.data();
  }
};

TEST(ModelList, TrianglesFromEveryThreePolygonVertices) {
  ASSERT_TRUE(EnsureGlContext());
  const struct {
    const char* name;
    std::vector<int> vertices;
    std::vector<int> uvIndices;
    float scaleU, scaleV;
    std::vector<std::vector<std::array<float, 2>>> polygons;
    const char* printed;
  } cases[] = {
      {"two triangles", {0, 1, 2, 0, 2, 3}, {0, 1, 2, 0, 2, 3}, 1, 1,
       {{{0, 0}, {1, 0}, {1, 1}}, {{0, 0}, {1, 1}, {0, 1}}}, ""},
      {"a remainder of two is left out", {0, 1, 2, 0, 2}, {0, 1, 2, 0, 2}, 1, 1,
       {{{0, 0}, {1, 0}, {1, 1}}}, ""},
      {"texture scale (2, 0.5)", {0, 1, 2}, {0, 1, 2}, 2, 0.5f, {{{0, 0}, {2, 0}, {2, 0.5f}}}, ""},
      {"a UV index outside the UVs gives (0, 0)", {0, 1, 2}, {0, -1, 9}, 1, 1,
       {{{0, 0}, {0, 0}, {0, 0}}}, ""},
      {"a control point that does not exist drops its triangle", {0, 1, 4, 0, 2, 3, -1, 0, 1},
       {0, 1, 2, 0, 2, 3, 0, 0, 0}, 1, 1, {{{0, 0}, {1, 1}, {0, 1}}},
       "[ERROR] [Model] 2 triangles name control points that do not exist; they are not drawn\n"},
  };
  // In the last row the points are 0 to 3, so the corner 4 spoils the first triangle and the
  // corner -1 the third. The middle one, 0 2 3, is still drawn, and the message counts two.
  for (const auto& c : cases) {
    Arrays arrays;
    arrays.vertices = c.vertices;
    arrays.uvIndices = c.uvIndices;
    Model model;
    arrays.FillModel(&model);
    model.textureScaleU = c.scaleU;
    model.textureScaleV = c.scaleV;
    testing::internal::CaptureStdout();
    model.BuildDisplayList();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.printed) << c.name;
    EXPECT_NE(model.displayList, 0u);
    EXPECT_EQ(Feedback(model.displayList), c.polygons) << c.name;
    glDeleteLists(model.displayList, 1);
  }
}

TEST(ModelList, MissingArraysDrawNothingOrDefaults) {
  ASSERT_TRUE(EnsureGlContext());
  Model empty;
  empty.polygonVertexCount = 6;  // counts without arrays
  empty.controlPointCount = 4;
  testing::internal::CaptureStdout();
  empty.BuildDisplayList();
  testing::internal::GetCapturedStdout();
  EXPECT_TRUE(Feedback(empty.displayList).empty());
  glDeleteLists(empty.displayList, 1);

  Arrays arrays;  // no normals, tangents, binormals or UV indices
  arrays.vertices = {0, 1, 2};
  Model model;
  arrays.FillModel(&model);
  // Without UV indices every corner is expected to send (0, 0), although the model does have UVs.
  model.uvIndices = nullptr;
  model.BuildDisplayList();
  EXPECT_EQ(Feedback(model.displayList),
            (std::vector<std::vector<std::array<float, 2>>>{{{0, 0}, {0, 0}, {0, 0}}}));
  glDeleteLists(model.displayList, 1);
}

TEST(ModelDraw, ColoursAndTexturesWithStandInsAndNothingLeftBehind) {
  ASSERT_TRUE(EnsureGlContext());
  ilInit();
  iluInit();
  Model model;
  EXPECT_EQ((std::array<float, 4>{model.diffuseColour[0], model.diffuseColour[1],
                                  model.diffuseColour[2], model.diffuseColour[3]}),
            (std::array<float, 4>{1, 1, 1, 1}));
  EXPECT_EQ((std::array<float, 4>{model.specularColour[0], model.specularColour[1],
                                  model.specularColour[2], model.specularColour[3]}),
            (std::array<float, 4>{0.4f, 0.4f, 0.4f, 1}));

  // Files that cannot be read bind the stand-ins: white for colour, flat for the bump.
  testing::internal::CaptureStdout();
  const struct {
    int unit;
    GLuint expected;
  } cases[] = {{0, TextureCache::White()}, {1, TextureCache::FlatNormal()}};
  for (const auto& c : cases) {
    // Saves the active unit and the bindings, so that one row's binding does not carry over to the
    // next. The values must be read before glPopAttrib puts the old ones back.
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    model.BindTextures("no/such/texture.png", c.unit);
    GLint active = 0;
    GLint bound = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glPopAttrib();
    EXPECT_EQ(active, GL_TEXTURE0 + c.unit);
    EXPECT_EQ(static_cast<GLuint>(bound), c.expected);
  }
  testing::internal::GetCapturedStdout();

  // Drawing leaves the texture units and the material as they were.
  model.diffusePath = std::string(ZEVUDE_SOURCE_DIR) + "/resource/textures/bricks.png";
  model.bumpPath = "missing_bump.png";
  Arrays arrays;
  arrays.vertices = {0, 1, 2};
  arrays.uvIndices = {0, 1, 2};
  arrays.FillModel(&model);
  // A value to recognise: if this red were still the material's after Draw, the last check would
  // fail.
  model.diffuseColour[0] = 0.25f;
  model.BuildDisplayList();
  glActiveTexture(GL_TEXTURE0);
  // The texture units as an earlier test of this process may have left them.
  auto units = [] {
    // Holds the active unit, the texture bound there, the texture bound on unit 1, and whether 2D
    // texturing is enabled on the active unit. The enable flag is read before switching to unit 1
    // because it belongs to a unit; the switch is undone before returning.
    std::array<GLint, 4> state{};
    glGetIntegerv(GL_ACTIVE_TEXTURE, &state[0]);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &state[1]);
    state[3] = glIsEnabled(GL_TEXTURE_2D);
    glActiveTexture(GL_TEXTURE1);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &state[2]);
    glActiveTexture(static_cast<GLenum>(state[0]));
    return state;
  };
  const std::array<GLint, 4> before = units();
  testing::internal::CaptureStdout();
  model.Draw();
  testing::internal::GetCapturedStdout();
  float diffuse[4] = {};
  glGetMaterialfv(GL_FRONT, GL_DIFFUSE, diffuse);
  EXPECT_EQ(units(), before);
  EXPECT_EQ(before[0], GL_TEXTURE0);
  EXPECT_NE(diffuse[0], 0.25f);
  glDeleteLists(model.displayList, 1);
}

}  // namespace
}  // namespace zevude_2006_11_1
