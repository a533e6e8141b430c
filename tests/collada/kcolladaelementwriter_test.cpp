/*
 * Pins down the exact XML text that the Collada element helpers add to a libxml2 tree. A fixture
 * makes a fresh document with one root element before a test; the test passes that root as parent
 * to the helpers and compares the serialized result with a literal string, so attribute order,
 * omitted attributes and line breaks all count. Elements pile up under the root during a test,
 * which is harmless while only the returned element is dumped but matters where the root itself
 * is. The later tests build whole sources, which combine the arrays and accessors checked alone
 * before them.
 */
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <string>
#include <vector>

#include "collada/internal/kcolladaelement.h"
#include "core/base/kgematrix.h"

namespace zevude_2006_11_1 {
namespace {

// A document with a "root" element; the helpers build under it.
class ColladaWriterHelpers : public ::testing::Test {
 protected:
  void SetUp() override {
    mDocument = xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0"));
    mRoot = xmlNewNode(nullptr, reinterpret_cast<const xmlChar*>("root"));
    // Hands the root over to the document, so that freeing the document also frees the root and
    // whatever the helpers hung under it.
    xmlDocSetRootElement(mDocument, mRoot);
  }
  void TearDown() override { xmlFreeDoc(mDocument); }

  // The serialized form of pNode.
  std::string Text(xmlNode* pNode) {
    xmlBuffer* lBuffer = xmlBufferCreate();
    // Level 0 and format 0 add no indentation, so a line break in the result comes from text a
    // helper stored.
    xmlNodeDump(lBuffer, mDocument, pNode, 0, 0);
    // The string copies the content, which belongs to the buffer and goes away with it.
    std::string lText(reinterpret_cast<const char*>(xmlBufferContent(lBuffer)));
    xmlBufferFree(lBuffer);
    return lText;
  }

  xmlDoc* mDocument = nullptr;
  // Points into mDocument's tree and is owned by it; freeing it separately would free it twice.
  xmlNode* mRoot = nullptr;
};

TEST_F(ColladaWriterHelpers, InputsTechniquesAndParameters) {
  // The last two arguments are offset and set. An offset of 0 is written, while -1 leaves the
  // attribute out; a null source likewise gives no source attribute. The helper puts the "#"
  // before the id itself.
  ColladaAddInput(mRoot, "VERTEX", "m-lib-Vertex", 0, -1);
  ColladaAddInput(mRoot, "TEXCOORD", "m-lib-UV", 2, 1);
  ColladaAddInput(mRoot, "POSITION", "m-lib-Position", -1, -1);
  ColladaAddInput(mRoot, "JOINT", nullptr, -1, -1);
  // Dumps the whole root, so it has to come before the technique below is added to the same
  // parent.
  EXPECT_EQ(Text(mRoot),
            "<root><input semantic=\"VERTEX\" offset=\"0\" source=\"#m-lib-Vertex\"/>"
            "<input semantic=\"TEXCOORD\" offset=\"2\" set=\"1\" source=\"#m-lib-UV\"/>"
            "<input semantic=\"POSITION\" source=\"#m-lib-Position\"/>"
            "<input semantic=\"JOINT\"/></root>");

  xmlNode* lTechnique = ColladaAddTechnique(mRoot, "MAYA");
  EXPECT_EQ(Text(lTechnique), "<technique profile=\"MAYA\"/>");
  xmlNode* lShininess = ColladaAddParamFloat(lTechnique, "shininess", 1e-7);
  // A small value keeps its digits (no fixed six decimals).
  EXPECT_EQ(Text(lShininess), "<shininess><float sid=\"shininess\">1e-07</float></shininess>");
  // Three components go in and four come out: the final 1 of "-0.5 0.25 1 1" is the alpha the
  // helper appends.
  const double kColor[3] = {-0.5, 0.25, 1.0};
  xmlNode* lDiffuse = ColladaAddParamColor(lTechnique, "diffuse", kColor);
  EXPECT_EQ(Text(lDiffuse),
            "<diffuse><color sid=\"diffuse\">-0.5 0.25 1 1</color></diffuse>");
}

TEST_F(ColladaWriterHelpers, AccessorsAndArrayElementNames) {
  // Here the caller supplies the "#" of the source, unlike with ColladaAddInput. A stride of 1 is
  // left out and 16 is written; an empty name and a null one both give a param without a name
  // attribute.
  EXPECT_EQ(Text(ColladaAddAccessor(mRoot, "#a-array", 4, 1, "", "float")),
            "<accessor source=\"#a-array\" count=\"4\"><param type=\"float\"/></accessor>");
  EXPECT_EQ(Text(ColladaAddAccessor(mRoot, "#b-array", 2, 16, nullptr, "float4x4")),
            "<accessor source=\"#b-array\" count=\"2\" stride=\"16\"><param type=\"float4x4\"/></accessor>");
  EXPECT_EQ(Text(ColladaAddAccessor(mRoot, "#c-array", 3, 1, "TIME", "float")),
            "<accessor source=\"#c-array\" count=\"3\"><param name=\"TIME\" type=\"float\"/></accessor>");
  // The type selects the element name: int, bool and IDREF become an element of their own such as
  // int_array, while token falls back to a plain array element with a type attribute.
  EXPECT_EQ(Text(ColladaAddArray(mRoot, "int", "1 2", "i", 2)), "<int_array id=\"i\" count=\"2\">1 2</int_array>");
  EXPECT_EQ(Text(ColladaAddArray(mRoot, "bool", "true", "b", 1)),
            "<bool_array id=\"b\" count=\"1\">true</bool_array>");
  EXPECT_EQ(Text(ColladaAddArray(mRoot, "IDREF", "x", "r", 1)), "<IDREF_array id=\"r\" count=\"1\">x</IDREF_array>");
  EXPECT_EQ(Text(ColladaAddArray(mRoot, "token", "x", "t", 1)),
            "<array type=\"token\" id=\"t\" count=\"1\">x</array>");
}

TEST_F(ColladaWriterHelpers, DoubleArraysBreakEverySixteenValues) {
  // Seventeen values are one more than a line holds, so 17 stands alone on the second line, and
  // the partial line still ends in a single break.
  std::vector<double> lValues;
  for (int i = 1; i <= 17; ++i) lValues.push_back(i);
  std::string lLine;
  for (int i = 1; i <= 16; ++i) lLine += (i > 1 ? " " : "") + std::to_string(i);
  EXPECT_EQ(Text(ColladaAddDoubleArray(mRoot, "v", lValues)),
            "<float_array id=\"v\" count=\"17\">\n" + lLine + "\n17\n</float_array>");
  // With no values the opening line break remains and no second one follows.
  EXPECT_EQ(Text(ColladaAddDoubleArray(mRoot, "e", {})), "<float_array id=\"e\" count=\"0\">\n</float_array>");
}

TEST_F(ColladaWriterHelpers, VectorColourAndNameArrays) {
  // The count is of numbers, not vectors: 2 vectors of 3 give 6. The fourth component of each
  // vector is dropped, and each vector gets its own line.
  EXPECT_EQ(Text(ColladaAddVector3Array(mRoot, "p", {KgeTVector(1, 2, 3, 0), KgeTVector(-1, 0, 0.5, 0)})),
            "<float_array id=\"p\" count=\"6\">\n1 2 3\n"
            "-1 0 0.5\n</float_array>");
  EXPECT_EQ(Text(ColladaAddVector2Array(mRoot, "t", {KgeVector2(0.5, 1)})),
            "<float_array id=\"t\" count=\"2\">\n0.5 1\n</float_array>");
  // Colours differ from the vector arrays in having no line break before the first value.
  EXPECT_EQ(Text(ColladaAddColorArray(mRoot, "c", {KgeRGBAVector(1, 0, 0.5, 1)})),
            "<float_array id=\"c\" count=\"4\">1 0 0.5 1\n</float_array>");

  // A running length past 70 starts a new line; the first name follows a blank.
  KStringList lNames;
  // The first line comes to 1 + 40 + 1 + 30 = 72 characters with its blanks, so the third name
  // moves to a new line. The break takes the place of that name's blank, and "d" follows after a
  // blank again.
  std::string lForty(40, 'a'), lThirty(30, 'b'), lTen(10, 'c');
  lNames.Add(lForty.c_str());
  lNames.Add(lThirty.c_str());
  lNames.Add(lTen.c_str());
  lNames.Add("d");
  EXPECT_EQ(Text(ColladaAddNameArray(mRoot, "n", lNames)),
            "<Name_array id=\"n\" count=\"4\">\n " + lForty + " " + lThirty + "\n" + lTen + " d\n</Name_array>");
}

TEST_F(ColladaWriterHelpers, TextsAreStoredAsText) {
  KStringList lNames;
  // The name goes in unescaped; the escapes appear once, at serialization. Text parsed as XML
  // content instead would take the "&" as the start of an entity reference.
  lNames.Add("a&b<c");
  ColladaAddNameArray(mRoot, "n", lNames);
  EXPECT_EQ(Text(mRoot), "<root><Name_array id=\"n\" count=\"1\">\n a&amp;b&lt;c\n</Name_array></root>");
}

// Number text goes into the document as it stands: a saved document reads
// byte for byte as one whose texts were added with xmlNewTextChild, empty
// texts included, and the text reads back as content.
TEST_F(ColladaWriterHelpers, NumberTextSavesVerbatim) {
  // The cases cover plain text, empty text, exponents with inf and nan, and line breaks at either
  // end.
  const struct {
    const char* name;
    std::string text;
  } kCases[] = {{"p", "0 1 2 3"}, {"vcount", ""}, {"v", "-1.500000 2e-07 inf nan\n"}, {"float_array", "\n1.0 2.0\n3.0\n"}};
  xmlDoc* lReference = xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0"));
  xmlNode* lReferenceRoot = xmlNewNode(nullptr, reinterpret_cast<const xmlChar*>("root"));
  xmlDocSetRootElement(lReference, lReferenceRoot);
  for (const auto& lCase : kCases) {
    // Only the given length is taken.
    const std::string lLonger = lCase.text + "99";
    xmlNode* lElement = ColladaAddNumberTextChild(mRoot, lCase.name, lLonger.data(), lCase.text.size());
    ASSERT_NE(lElement, nullptr);
    xmlChar* lContent = xmlNodeGetContent(lElement);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(lContent)), lCase.text) << lCase.name;
    xmlFree(lContent);
    // The reference tree gets the same names and texts in the same order, since the two saved
    // documents are compared whole.
    xmlNewTextChild(lReferenceRoot, nullptr, reinterpret_cast<const xmlChar*>(lCase.name),
                    reinterpret_cast<const xmlChar*>(lCase.text.c_str()));
  }
  auto Saved = [](xmlDoc* pDocument) {
    xmlChar* lText = nullptr;
    int lSize = 0;
    // Format 1 lets the serializer indent, so the comparison also covers how the stored text
    // affects layout. The size comes back separately, and the text is the caller's to free.
    xmlDocDumpFormatMemoryEnc(pDocument, &lText, &lSize, "utf-8", 1);
    std::string lResult(reinterpret_cast<const char*>(lText), static_cast<size_t>(lSize));
    xmlFree(lText);
    return lResult;
  };
  const std::string lExpected = Saved(lReference);
  xmlFreeDoc(lReference);
  EXPECT_EQ(Saved(mDocument), lExpected);
  // An empty text node gives separate start and end tags; an element with no child at all would
  // save as a self-closing tag.
  EXPECT_NE(lExpected.find("<vcount></vcount>"), std::string::npos);
  // An empty number array keeps its (empty) text as well.
  EXPECT_EQ(Text(ColladaAddColorArray(mRoot, "c", {})), "<float_array id=\"c\" count=\"0\"></float_array>");
}

TEST_F(ColladaWriterHelpers, WholeSources) {
  // The source's id gives the array's id by adding "-array", and the accessor refers to that. The
  // array counts 3 numbers, the accessor 1 vector with a stride of 3.
  EXPECT_EQ(Text(ColladaAddFloatSource(mRoot, "m-lib-Position", {KgeTVector(1, 2, 3, 0)})),
            "<source id=\"m-lib-Position\"><float_array id=\"m-lib-Position-array\" count=\"3\">\n"
            "1 2 3\n</float_array><technique_common>"
            "<accessor source=\"#m-lib-Position-array\" count=\"1\" stride=\"3\">"
            "<param name=\"X\" type=\"float\"/><param name=\"Y\" type=\"float\"/>"
            "<param name=\"Z\" type=\"float\"/></accessor></technique_common></source>");
  // A null id leaves the attribute off the source, but the array is still named, by the bare
  // suffix "-array".
  EXPECT_EQ(Text(ColladaAddUVSource(mRoot, nullptr, {KgeVector2(0, 1)})),
            "<source><float_array id=\"-array\" count=\"2\">\n0 1\n</float_array>"
            "<technique_common><accessor source=\"#-array\" count=\"1\" stride=\"2\">"
            "<param name=\"S\" type=\"float\"/><param name=\"T\" type=\"float\"/></accessor>"
            "</technique_common></source>");
  // The colour params are typed double although the values sit in a float_array.
  EXPECT_EQ(Text(ColladaAddColorSource(mRoot, "col", {KgeRGBAVector(0, 0.5, 1, 1)})),
            "<source id=\"col\"><float_array id=\"col-array\" count=\"4\">"
            "0 0.5 1 1\n</float_array><technique_common>"
            "<accessor source=\"#col-array\" count=\"1\" stride=\"4\"><param name=\"R\" type=\"double\"/>"
            "<param name=\"G\" type=\"double\"/><param name=\"B\" type=\"double\"/>"
            "<param name=\"A\" type=\"double\"/></accessor></technique_common></source>");

  KStringList lNoName, lOneName;
  lOneName.Add("TIME");
  // The last argument picks the wrapper: true gives technique_common, false a technique with the
  // MAYA profile. The name list labels the accessor's params, and an empty list still yields one
  // unnamed param.
  EXPECT_EQ(Text(ColladaAddFloatArraySource(mRoot, "k", lOneName, {0.0, 1.0}, true)),
            "<source id=\"k\"><float_array id=\"k-array\" count=\"2\">\n0 1\n"
            "</float_array><technique_common><accessor source=\"#k-array\" count=\"2\">"
            "<param name=\"TIME\" type=\"float\"/></accessor></technique_common></source>");
  EXPECT_EQ(Text(ColladaAddFloatArraySource(mRoot, "w", lNoName, {2.0}, false)),
            "<source id=\"w\"><float_array id=\"w-array\" count=\"1\">\n2\n</float_array>"
            "<technique profile=\"MAYA\"><accessor source=\"#w-array\" count=\"1\">"
            "<param type=\"float\"/></accessor></technique></source>");
  // Here the list is the data itself, so "TIME" lands in the array and the param carries just the
  // type.
  EXPECT_EQ(Text(ColladaAddNameSource(mRoot, "j", lOneName, "Name", true)),
            "<source id=\"j\"><Name_array id=\"j-array\" count=\"1\">\n TIME\n</Name_array>"
            "<technique_common><accessor source=\"#j-array\" count=\"1\"><param type=\"Name\"/>"
            "</accessor></technique_common></source>");
}

TEST_F(ColladaWriterHelpers, MatrixSourcesWriteOneMatrixToALine) {
  KgeMatrix lMatrix;
  // Sixteen distinct values make a swapped or transposed element visible in the text.
  for (int i = 0; i < 16; ++i) lMatrix.m[i] = i + 1;
  auto Line = [](std::initializer_list<int> pValues) {
    std::string lText;
    for (int lValue : pValues) lText += (lText.empty() ? "" : " ") + std::to_string(lValue);
    return lText;
  };
  // The affine form writes 0, 0, 0, 1 in place of the fourth value of each row, here 4, 8, 12 and
  // 16; the full form below keeps them.
  std::string lAffine = Line({1, 2, 3, 0, 5, 6, 7, 0, 9, 10, 11, 0, 13, 14, 15, 1});
  std::string lFull = Line({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
  // Both forms end alike: the array counts 2 x 16 = 32 numbers, the accessor 2 matrices with a
  // stride of 16.
  std::string lTail =
      "</float_array><technique_common><accessor source=\"#b-array\" count=\"2\" stride=\"16\">"
      "<param type=\"float4x4\"/></accessor></technique_common></source>";
  EXPECT_EQ(Text(ColladaAddMatrixSource(mRoot, "b", {lMatrix, lMatrix})),
            "<source id=\"b\"><float_array id=\"b-array\" count=\"32\">\n" + lAffine + "\n" + lAffine + "\n" + lTail);
  EXPECT_EQ(Text(ColladaAddMatrixSourceFull(mRoot, "b", {lMatrix, lMatrix})),
            "<source id=\"b\"><float_array id=\"b-array\" count=\"32\">\n" + lFull + "\n" + lFull + "\n" + lTail);
}

}  // namespace
}  // namespace zevude_2006_11_1
