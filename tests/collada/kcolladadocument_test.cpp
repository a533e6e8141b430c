// The document read with its number lists parsed on the way: everything the
// reader reads from it is what libxml2's own tree of the same file gives
// (lists written every way XML allows: entities, character references,
// CDATA, comments and elements inside them, repeated lists, holes), and
// parts of it are freed without touching the rest. The same holds for a
// file longer than the window the file is read through and for a file
// stored compressed, which libxml2 unpacks.
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "collada/internal/kcolladadocument.h"
#include "collada/internal/kcolladaelement.h"
#include "collada/internal/kcolladafileinput.h"
#include "collada/internal/kcolladareaderimpl.h"
#include "../io/io_test_util.h"

namespace zevude_2006_11_1 {
namespace {

const char kDocument[] =
    "<?xml version='1.0'?>\n"
    "<!DOCTYPE COLLADA [<!ENTITY xyz '1 0 0'><!ENTITY tri '0 1 2'><!ENTITY mixed '0<b>1</b> 0'>]>\n"
    "<COLLADA version='1.4.1'>\n  <asset><up_axis> Y_UP </up_axis></asset>\n"
    "  <library_cameras><camera id='c'><optics><technique_common><perspective>\n"
    "    <xfov><source><float_array>45</float_array></source> 1</xfov><znear>\n 0.1 </znear>\n"
    "  </perspective></technique_common></optics></camera></library_cameras>\n"
    "  <library_geometries>\n    <geometry id='g'>\n      <mesh>\n"
    "        <source id='pos'><float_array id='pa' count='15'>0 0 0 &xyz; &mixed; <!-- c --> 1e<q>0</q> "
    "2.5E-1 <![CDATA[ 3 ]]> &#52;4 5e 1 7 8</float_array>\n"
    "          <technique_common>\n            <accessor source='#pa' count='5' stride='3'>\n"
    "              <param name='X' type='float'/> <param name='Y' type='float'>text</param>\n"
    "            </accessor>\n          </technique_common>\n        </source>\n"
    "        <source id='uv'><array type='float'>9 9</array><float_array> \n 0 0 1 0 0 1 1 1 </float_array></source>\n"
    "        <source id='empty'><float_array>  </float_array></source>\n"
    "        <vertices id='v'><input semantic='POSITION' source='#pos'/></vertices>\n"
    "        <polygons count='3' material='m'>\n          <input semantic='VERTEX' source='#v' offset='0'/>\n"
    "          <p>0 0 1 1 2 2</p> <!-- between --> <p>&tri; <r>3 3</r> 1 2</p>\n"
    "          <ph><p>0 0 3 3 4 4</p><h>1 1 2 2 3 3</h></ph><p>-1 0 2 2</p><p/><p><![CDATA[1 1 2 2]]></p>\n"
    "        </polygons>\n"
    "        <polylist count='2'><vcount>3 <z>4</z></vcount><vcount>9 9</vcount><p>0 1 2 </p><p>3 4 0 1</p>"
    "</polylist>\n"
    "        <triangles><p>0 1 2 3</p><p>\n1 2\n</p></triangles>\n"
    "        <tristrips><p>0 1 2 3 4</p></tristrips><trifans><p>0 1 2 3 4</p></trifans>\n"
    "        <lines><p>0 1</p></lines>\n"
    "      </mesh>\n    </geometry>\n  </library_geometries>\n"
    "  <library_controllers><controller id='sk'><skin source='#g'>\n"
    "    <bind_shape_matrix> 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1 </bind_shape_matrix>\n"
    "    <source id='w'><float_array>1 0.5</float_array></source>\n"
    "    <vertex_weights count='3'>\n      <vcount>2 <!--x-->1 1</vcount>\n      <v>0 0 1 1 1 2</v> <v>9 9</v> "
    "<vcount>7</vcount>\n    </vertex_weights>\n  </skin></controller></library_controllers>\n"
    "  <library_visual_scenes><visual_scene id='s'>\n    <node id='n' name='n'>\n"
    "      <translate sid='t'>1<x/> <y/>2 3</translate>\n      <instance_geometry url='#g'/>\n    </node>\n"
    "  </visual_scene></library_visual_scenes>\n"
    "  <extra><polygons><p>5 5</p></polygons><source><float_array>6</float_array></source></extra>\n"
    "</COLLADA>\n";

class ColladaDocumentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mPath = ::testing::TempDir() + "collada_document_test_" + std::to_string(getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".dae";
    std::ofstream(mPath, std::ios::binary) << Text();
    mReference = xmlReadFile(mPath.c_str(), nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    ASSERT_NE(mReference, nullptr);
    ASSERT_TRUE(mDocument.Read(mPath.c_str()));
  }
  void TearDown() override {
    if (mReference) xmlFreeDoc(mReference);
    std::remove(mPath.c_str());
  }
  // The document the test reads.
  virtual std::string Text() const { return kDocument; }

  static std::vector<xmlNode*> Children(xmlNode* pNode) {
    std::vector<xmlNode*> lChildren;
    for (xmlNode* lChild = ColladaNextElement(pNode->children); lChild; lChild = ColladaNextElement(lChild->next)) {
      lChildren.push_back(lChild);
    }
    return lChildren;
  }
  // Elements the reader only looks into, never reading their text.
  static bool ContainerOnly(const xmlNode* pElement) {
    for (const char* lName : {"COLLADA", "library_geometries", "library_controllers", "library_visual_scenes",
                              "geometry", "mesh", "source", "technique_common", "accessor", "vertices", "controller",
                              "skin", "visual_scene", "node", "polygons", "polylist", "triangles", "tristrips",
                              "trifans", "vertex_weights"}) {
      if (ColladaIsElement(pElement, lName)) return true;
    }
    return false;
  }
  // Whether the read made no element of pChild, a child of pParent whose
  // counterpart is pOurParent: a list of a primitive or a skin's weights
  // parsed on the way, or a param of an accessor, which nothing reads.
  static bool Parsed(const xmlNode* pParent, const xmlNode* pChild, const xmlNode* pOurParent) {
    if (ColladaIsElement(pOurParent, "accessor")) return pOurParent->_private != nullptr;
    if (!ColladaGetNumbers(pOurParent)) return false;
    if (ColladaIsElement(pParent, "vertex_weights")) {
      return ColladaIsElement(pChild, "vcount") || ColladaIsElement(pChild, "v");
    }
    return ColladaIsElement(pChild, "p") || (ColladaIsElement(pParent, "polylist") && ColladaIsElement(pChild, "vcount"));
  }

  // Walks libxml2's tree and ours side by side: every element the read made
  // has the same name and attributes, the same text unless it stands in a
  // structural chain, and parsed numbers equal to its text's.
  void Compare(xmlNode* pReference, xmlNode* pOurs) {
    SCOPED_TRACE(reinterpret_cast<const char*>(pReference->name));
    ASSERT_STREQ(reinterpret_cast<const char*>(pOurs->name), reinterpret_cast<const char*>(pReference->name));
    for (const xmlAttr* lAttribute = pReference->properties; lAttribute; lAttribute = lAttribute->next) {
      const char* lName = reinterpret_cast<const char*>(lAttribute->name);
      EXPECT_STREQ(ColladaGetAttribute(pOurs, lName).Buffer(), ColladaGetAttribute(pReference, lName).Buffer()) << lName;
    }
    if (ColladaIsElement(pReference, "float_array") && ColladaGetNumbers(pOurs)) {
      std::vector<double> lReference, lScratch;
      ColladaAppendWideRealList(ColladaGetContent(pReference).Buffer(), lReference);
      size_t lCount = 0;
      const double* lValues = ColladaArrayReals(pOurs, lCount, lScratch);
      ASSERT_EQ(lCount, lReference.size());
      for (size_t i = 0; i < lCount; ++i) EXPECT_EQ(lValues[i], lReference[i]) << i;
      ++mParsedArrays;
      return;
    }
    // Every element whose text the reader may read keeps all of it.
    if (!ColladaGetNumbers(pOurs) && !ContainerOnly(pReference)) {
      EXPECT_STREQ(ColladaGetContent(pOurs).Buffer(), ColladaGetContent(pReference).Buffer());
    }
    if (ColladaGetPrimitiveKind(pReference) != eColladaNotAPrimitive) {
      for (int64_t lStride = 1; lStride <= 3; ++lStride) {
        ColladaPrimitiveCorners lExpected, lRead;
        const int lExpectedFlags = ColladaReadPrimitiveCorners(pReference, lStride, lExpected);
        EXPECT_EQ(ColladaReadPrimitiveCorners(pOurs, lStride, lRead), lExpectedFlags);
        ASSERT_EQ(lRead.polygons.size(), lExpected.polygons.size());
        for (size_t p = 0; p < lRead.polygons.size(); ++p) {
          ASSERT_EQ(lRead.polygons[p].size, lExpected.polygons[p].size);
          for (int k = 0; k < lRead.polygons[p].size; ++k) {
            for (int64_t v = 0; v < lStride; ++v) {
              EXPECT_EQ(lRead.numbers[lRead.Offset(lRead.polygons[p], k, lStride) + v],
                        lExpected.numbers[lExpected.Offset(lExpected.polygons[p], k, lStride) + v]);
            }
          }
        }
      }
      if (ColladaGetNumbers(pOurs)) ++mParsedPrimitives;
    }
    if (const ColladaNumbers* lNumbers = ColladaGetNumbers(pOurs)) {
      if (ColladaIsElement(pOurs, "vertex_weights")) {
        std::vector<int32_t> lCounts, lValues;
        ColladaAppendIntList(ColladaGetContent(ColladaFindChildByName(pReference, "vcount")).Buffer(), lCounts);
        ColladaAppendIntList(ColladaGetContent(ColladaFindChildByName(pReference, "v")).Buffer(), lValues);
        EXPECT_EQ(lNumbers->counts, lCounts);
        EXPECT_EQ(lNumbers->integers, lValues);
        ++mParsedWeights;
      }
    }
    std::vector<xmlNode*> lReference = Children(pReference);
    std::vector<xmlNode*> lOurs = Children(pOurs);
    size_t lNext = 0;
    for (xmlNode* lChild : lReference) {
      if (Parsed(pReference, lChild, pOurs)) continue;
      ASSERT_LT(lNext, lOurs.size()) << reinterpret_cast<const char*>(lChild->name);
      Compare(lChild, lOurs[lNext++]);
    }
    EXPECT_EQ(lNext, lOurs.size());
  }

  std::string mPath;
  xmlDoc* mReference = nullptr;
  ColladaDocument mDocument;
  int mParsedArrays = 0;
  int mParsedPrimitives = 0;
  int mParsedWeights = 0;
};

TEST_F(ColladaDocumentTest, ReadsWhatLibxml2sTreeHolds) {
  Compare(xmlDocGetRootElement(mReference), mDocument.GetRoot());
  // The lists in the geometry and the skin were parsed on the way; those in
  // the camera and the extra element stayed text.
  EXPECT_EQ(mParsedArrays, 4);
  EXPECT_EQ(mParsedPrimitives, 5);
  EXPECT_EQ(mParsedWeights, 1);
}

TEST_F(ColladaDocumentTest, ReleasingAPartLeavesTheRest) {
  xmlNode* lRoot = mDocument.GetRoot();
  xmlNode* lGeometries = ColladaFindChildByName(lRoot, "library_geometries");
  mDocument.Release(ColladaFindChildByName(lGeometries, "geometry"));
  mDocument.Release(nullptr);
  EXPECT_EQ(ColladaFindChildByName(lGeometries, "geometry"), nullptr);
  xmlNode* lSkin = ColladaFindChildByName(ColladaFindChildByName(ColladaFindChildByName(lRoot, "library_controllers"),
                                                                 "controller"),
                                          "skin");
  const ColladaNumbers* lWeights = ColladaGetNumbers(ColladaFindChildByName(lSkin, "vertex_weights"));
  ASSERT_NE(lWeights, nullptr);
  EXPECT_EQ(lWeights->counts, (std::vector<int32_t>{2, 1, 1}));
  std::vector<double> lScratch;
  size_t lCount = 0;
  const double* lValues =
      ColladaArrayReals(ColladaFindChildByName(ColladaFindChildById(lSkin, "w"), "float_array"), lCount, lScratch);
  ASSERT_EQ(lCount, 2u);
  EXPECT_EQ(lValues[1], 0.5);
  EXPECT_TRUE(lScratch.empty());
  mDocument.Clear();
  EXPECT_EQ(mDocument.GetRoot(), nullptr);
}

TEST_F(ColladaDocumentTest, ReadsACompressedFileAsLibxml2Does) {
  // libxml2 writes the document gzip-compressed; the read unpacks it.
  const std::string lPath = mPath + ".gz";
  xmlSetDocCompressMode(mReference, 9);
  ASSERT_GT(xmlSaveFile(lPath.c_str(), mReference), 0);
  unsigned char lMagic[2] = {0, 0};
  if (std::FILE* lFile = std::fopen(lPath.c_str(), "rb")) {
    EXPECT_EQ(std::fread(lMagic, 1, 2, lFile), 2u);
    std::fclose(lFile);
  }
  EXPECT_EQ(lMagic[0], 0x1f);
  EXPECT_EQ(lMagic[1], 0x8b);
  ColladaDocument lCompressed;
  const bool lRead = lCompressed.Read(lPath.c_str());
  std::remove(lPath.c_str());
  ASSERT_TRUE(lRead);
  Compare(xmlDocGetRootElement(mReference), lCompressed.GetRoot());
  EXPECT_EQ(mParsedArrays, 4);
  EXPECT_EQ(mParsedPrimitives, 5);
  EXPECT_EQ(mParsedWeights, 1);
}

// Another program puts a FIFO in the document's place once the file was
// opened (a program about to hand a document over through it): the file
// opened is read all the same, plain or compressed, and the FIFO is never
// opened. A FIFO named as the document is refused at once, with the
// reason. Before, a file the checked open refused, and every compressed
// one, was read by its name by libxml2, which waited on the FIFO for ever.
// A program waits on the FIFO, so that a read that opened it ends.
TEST_F(ColladaDocumentTest, OnlyTheFileOpenedIsReadNeverAFifoInItsPlace) {
  const std::string lCompressed = mPath + ".gz";
  xmlSetDocCompressMode(mReference, 9);
  ASSERT_GT(xmlSaveFile(lCompressed.c_str(), mReference), 0);
  for (const std::string& lPath : {mPath, lCompressed}) {
    SCOPED_TRACE(lPath);
    std::FILE* lOpened = std::fopen(lPath.c_str(), "rb");
    ASSERT_NE(lOpened, nullptr);
    ASSERT_EQ(std::remove(lPath.c_str()), 0);
    ASSERT_EQ(mkfifo(lPath.c_str(), 0600), 0);
    bool lRead = false;
    bool lFifoOpened = false;
    {
      test::WaitingPeer lPeer(lPath, false);
      ColladaDocument lDocument;
      lRead = lDocument.Read(lOpened, lPath.c_str());
      if (lRead) Compare(xmlDocGetRootElement(mReference), lDocument.GetRoot());
      // By its name, the FIFO is refused without being opened.
      EXPECT_FALSE(lDocument.Read(lPath.c_str()));
      EXPECT_EQ(lDocument.GetOpenError(), EINVAL);
      EXPECT_EQ(lDocument.GetRoot(), nullptr);
      lFifoOpened = lPeer.Released();
    }
    std::fclose(lOpened);
    std::remove(lPath.c_str());
    EXPECT_TRUE(lRead);
    EXPECT_FALSE(lFifoOpened);
  }
}

// A document of several megabytes: lists, names, attributes and text of
// every kind cross the boundaries of the window the file is read through.
class ColladaLongDocumentTest : public ColladaDocumentTest {
 protected:
  static constexpr int kGeometries = 40;
  std::string Text() const override {
    std::string lText = "<?xml version='1.0'?>\n<COLLADA version='1.4.1'>\n<asset><contributor><comments>";
    for (int i = 0; i < 20000; ++i) lText += "comment " + std::to_string(i) + (i % 7 ? " " : " &amp; ");
    lText += "</comments></contributor></asset>\n<library_geometries>\n";
    for (int g = 0; g < kGeometries; ++g) {
      const std::string lId = "geometry_with_a_long_identifier_" + std::to_string(g);
      lText += "<geometry id='" + lId + "' name='" + lId + "'><mesh>\n<source id='" + lId + "_p'><float_array count='9000'>";
      for (int i = 0; i < 9000; ++i) {
        lText += std::to_string(i % 1000) + "." + std::to_string((i * 37 + g) % 1000) + (i % 3 == 2 ? "e-1\n" : " ");
      }
      lText += "</float_array></source>\n<vertices id='" + lId + "_v'><input semantic='POSITION' source='#" + lId +
               "_p'/></vertices>\n<polylist count='1000'><input semantic='VERTEX' source='#" + lId +
               "_v' offset='0'/><vcount>";
      for (int i = 0; i < 1000; ++i) lText += (i % 2 ? "3 " : "4 ");
      lText += "</vcount><p>";
      for (int i = 0; i < 3500; ++i) lText += std::to_string((i * 13 + g) % 3000) + " ";
      lText += "</p></polylist>\n<triangles count='500'><p>";
      for (int i = 0; i < 1500; ++i) lText += std::to_string((i * 7 + g) % 3000) + " ";
      lText += "</p></triangles></mesh></geometry>\n";
    }
    lText += "</library_geometries>\n</COLLADA>\n";
    return lText;
  }
};

TEST_F(ColladaLongDocumentTest, ReadsWhatLibxml2sTreeHolds) {
  ASSERT_GT(Text().size(), size_t{3} << 20);
  Compare(xmlDocGetRootElement(mReference), mDocument.GetRoot());
  EXPECT_EQ(mParsedArrays, kGeometries);
  EXPECT_EQ(mParsedPrimitives, 2 * kGeometries);
}

// A document without a document type, whose "float_array" texts the file
// input takes out of the stream where they hold only plain text: lists in
// sources and elsewhere, empty ones, ones with references, comments, tabs,
// carriage returns or a prefix, and what only looks like one (in a
// comment, an instruction, character data).
class ColladaTakenTextTest : public ColladaDocumentTest {
 protected:
  std::string Text() const override {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!-- <float_array>1 2</float_array> in a comment -->\n"
           "<COLLADA version='1.4.1'>\n  <?pi <float_array>9</float_array> ?>\n  <library_geometries>\n"
           "    <geometry id='g'><mesh>\n"
           "      <source id='a'><float_array id='a1' count='6'>1 2.5 -3\n4 5e-1 0.25</float_array></source>\n"
           "      <source id='b'><float_array count='2' name='x>y'>7\t8 0.49667332698765304</float_array></source>\n"
           "      <source id='c'><float_array name='c'>1 &amp; 2 &#51;</float_array></source>\n"
           "      <source id='d'><float_array>1\r\n2\r3\n</float_array ></source>\n"
           "      <source id='e'><float_array/></source><source id='f'><float_array></float_array></source>\n"
           "      <source id='g2'><c:float_array xmlns:c='urn:x'>5 6</c:float_array>"
           "<float_array>nan inf 1.#INF 3 x,y</float_array></source>\n"
           "      <source id='h'><![CDATA[<float_array>1</float_array>]]><float_array>4 <!--x--> 5</float_array>"
           "<float_array>]]</float_array></source>\n"
           "      <vertices id='v'><input semantic='POSITION' source='#a'/></vertices>\n"
           "      <polygons count='1'><input semantic='VERTEX' source='#v' offset='0'/>"
           "<p>0 <float_array>1 2</float_array> 1</p></polygons>\n"
           "    </mesh></geometry>\n  </library_geometries>\n"
           "  <extra><float_array>3 4\n5</float_array><technique><float_array> 6 </float_array></technique></extra>\n"
           "</COLLADA>\n";
  }
};

TEST_F(ColladaTakenTextTest, ReadsWhatLibxml2sTreeHolds) {
  Compare(xmlDocGetRootElement(mReference), mDocument.GetRoot());
  EXPECT_GE(mParsedArrays, 8);
  EXPECT_EQ(mParsedPrimitives, 1);
}

// Long "float_array" texts, each with one byte libxml2 checks or changes
// (a carriage return, a reference, a "]", a tab, a character beyond ASCII,
// a delete) at an offset from its first byte to past its 64th, among plain
// numbers and newlines: each is read as libxml2's tree holds it, and the
// lists around them, plain, are still parsed on the way.
class ColladaLongTakenTextTest : public ColladaDocumentTest {
 protected:
  static std::string Numbers(size_t pLength) {
    std::string lNumbers;
    for (int i = 0; lNumbers.size() < pLength; ++i) {
      lNumbers += std::to_string(i % 10) + ".2495835416170704" + (i % 4 == 3 ? "\n" : " ");
    }
    lNumbers.resize(pLength);
    lNumbers.back() = ' ';
    return lNumbers;
  }
  std::string Text() const override {
    std::string lText = "<?xml version='1.0' encoding='UTF-8'?>\n<COLLADA version='1.4.1'><library_geometries>\n";
    int lSource = 0;
    const auto lAdd = [&](const std::string& pText) {
      lText += "<geometry><mesh><source id='s" + std::to_string(lSource++) + "'><float_array>" + pText +
               "</float_array></source></mesh></geometry>\n";
    };
    for (const char* lOdd : {"\r", "&#56;", "]", "\t", "\xC3\xA9", "\x7F", "\r\n"}) {
      for (size_t lAt : {0u, 15u, 16u, 63u, 64u, 65u, 127u, 128u, 200u, 255u, 256u, 299u}) {
        std::string lNumbers = Numbers(300);
        lNumbers.insert(lAt, lOdd);
        lAdd(lNumbers);
        lAdd(Numbers(64 * 5 + 17));
      }
    }
    lText += "</library_geometries></COLLADA>\n";
    return lText;
  }
};

TEST_F(ColladaLongTakenTextTest, ReadsWhatLibxml2sTreeHolds) {
  Compare(xmlDocGetRootElement(mReference), mDocument.GetRoot());
  EXPECT_EQ(mParsedArrays, 7 * 12 * 2);
}

// Lists longer than the megabyte the file is read through at a time (the
// first at a place the window's edges fall into, the second longer than two
// of them): each is read as libxml2's tree holds it.
class ColladaHugeListTest : public ColladaDocumentTest {
 protected:
  std::string Text() const override {
    std::string lText = "<?xml version='1.0'?>\n<COLLADA version='1.4.1'>\n<library_geometries>\n";
    lText += "<geometry><mesh><source id='small'><float_array>1 2 3</float_array></source>\n";
    for (size_t lSize : {size_t{1} << 20, size_t{5} << 19}) {
      lText += "<source id='s" + std::to_string(lSize) + "'><float_array>";
      const size_t lStart = lText.size();
      for (int i = 0; lText.size() - lStart < lSize; ++i) {
        lText += std::to_string(i % 97) + "." + std::to_string(i) + (i % 9 == 8 ? "\n" : " ");
      }
      lText += "</float_array></source>\n";
    }
    lText += "</mesh></geometry>\n</library_geometries>\n</COLLADA>\n";
    return lText;
  }
};

TEST_F(ColladaHugeListTest, ReadsWhatLibxml2sTreeHolds) {
  Compare(xmlDocGetRootElement(mReference), mDocument.GetRoot());
  EXPECT_EQ(mParsedArrays, 3);
}

// The file input takes the text of a "float_array" out of the stream
// however long it is: longer than the megabyte the file is read through at
// a time, the text is taken whole all the same, and the stream holds its
// line breaks in its place.
TEST(ColladaFileInput, TakesListsLongerThanItsBuffer) {
  const std::string lPath =
      ::testing::TempDir() + "collada_document_test_" + std::to_string(getpid()) + "_input.dae";
  const std::string lBefore = "<?xml version='1.0'?>\n<COLLADA><library_geometries><geometry><mesh><source>";
  for (size_t lSize : {size_t{100}, size_t{3} << 20}) {
    std::string lList;
    size_t lNewlines = 0;
    for (int i = 0; lList.size() < lSize; ++i) {
      lList += std::to_string(i) + ".25";
      lList += i % 11 == 10 ? "\n" : " ";
      lNewlines += i % 11 == 10;
    }
    const std::string lAfter = "</float_array></source></mesh></geometry></library_geometries></COLLADA>\n";
    std::ofstream(lPath, std::ios::binary | std::ios::trunc) << lBefore << "<float_array count='7'>" << lList
                                                             << lAfter;
    ColladaFileInput lInput;
    ASSERT_EQ(lInput.Open(std::fopen(lPath.c_str(), "rb")), ColladaFileInput::Opened::eRead);
    std::string lStream;
    std::vector<char> lChunk(4000);
    for (int lRead; (lRead = ColladaFileInput::Read(&lInput, lChunk.data(), static_cast<int>(lChunk.size()))) > 0;) {
      lStream.append(lChunk.data(), static_cast<size_t>(lRead));
    }
    ASSERT_EQ(lInput.Taken().size(), 1u) << lSize;
    const ColladaTakenText& lTaken = lInput.Taken().front();
    EXPECT_EQ(lTaken.ordinal, 0u);
    ASSERT_EQ(lTaken.length, lList.size());
    EXPECT_EQ(std::string(lTaken.text.get(), lTaken.length), lList);
    EXPECT_EQ(lStream, lBefore + "<float_array count='7'>" + std::string(lNewlines, '\n') + lAfter);
  }
  std::remove(lPath.c_str());
}

// Documents with an error after taken texts (short ones with either line
// break, and long ones whose newlines fall anywhere in the blocks the text
// is walked in), and the line it is on.
std::vector<std::pair<std::string, int>> ErrorAfterTakenTexts() {
  std::vector<std::pair<std::string, int>> lCases;
  for (const char* lBreak : {"\n", "\r\n"}) {
    const std::string b = lBreak;
    lCases.push_back({"<?xml version='1.0'?>" + b + "<COLLADA><library_geometries><geometry><mesh>" + b +
                          "<source><float_array>1" + b + "2" + b + b + "3 </float_array></source>" + b +
                          "<source><float_array>4 5" + b + "</float_array></source>" + b + "<bad attr=1/>" + b +
                          "</mesh></geometry></library_geometries></COLLADA>" + b,
                      9});
  }
  std::string lLong = "<?xml version='1.0'?>\n<COLLADA><library_geometries><geometry><mesh>\n";
  for (int lList = 0; lList < 3; ++lList) {
    // Newlines one to three numbers apart.
    lLong += "<source><float_array>";
    for (int i = 0; i < 700 + 300 * lList; ++i) lLong += "0.5" + std::to_string(i) + (i % (lList + 1) ? " " : "\n");
    lLong += "</float_array></source>\n";
  }
  lLong += "<bad attr=1/>\n</mesh></geometry></library_geometries></COLLADA>\n";
  lCases.push_back({lLong, 3 + 701 + 501 + 435});
  return lCases;
}

TEST(ColladaDocument, AnErrorAfterTakenTextsIsOnTheLineLibxml2Gives) {
  const std::string lPath = ::testing::TempDir() + "collada_document_test_" + std::to_string(getpid()) + "_lines.dae";
  for (const auto& lCase : ErrorAfterTakenTexts()) {
    SCOPED_TRACE(lCase.first.substr(0, 100));
    std::ofstream(lPath, std::ios::binary | std::ios::trunc) << lCase.first;
    xmlResetLastError();
    xmlDoc* lReference = xmlReadFile(lPath.c_str(), nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    EXPECT_EQ(lReference, nullptr);
    const xmlError* lError = xmlGetLastError();
    ASSERT_NE(lError, nullptr);
    // Kept before the read, which records its own error there too.
    const int lLine = lError->line;
    const std::string lMessage = lError->message ? lError->message : "";
    ColladaDocument lDocument;
    EXPECT_FALSE(lDocument.Read(lPath.c_str()));
    EXPECT_EQ(lDocument.GetErrorLine(), lLine);
    EXPECT_EQ(lDocument.GetErrorText(), lMessage);
    EXPECT_EQ(lDocument.GetErrorLine(), lCase.second);
    if (lReference) xmlFreeDoc(lReference);
  }
  std::remove(lPath.c_str());
}

TEST(ColladaDocument, AFileThatIsNoXmlIsRefused) {
  const std::string lPath = ::testing::TempDir() + "collada_document_test_" + std::to_string(getpid()) + "_bad.dae";
  std::ofstream(lPath, std::ios::binary) << "<COLLADA><library_geometries><geometry><mesh><source>"
                                            "<float_array>1 2";
  ColladaDocument lDocument;
  EXPECT_FALSE(lDocument.Read(lPath.c_str()));
  EXPECT_EQ(lDocument.GetRoot(), nullptr);
  // The parse's own last error: the text ends inside its elements.
  EXPECT_EQ(lDocument.GetErrorLine(), 1);
  EXPECT_NE(lDocument.GetErrorText(), "");
  // A file that cannot be opened says why, and is not read by its name.
  EXPECT_FALSE(lDocument.Read((lPath + ".missing").c_str()));
  EXPECT_EQ(lDocument.GetOpenError(), ENOENT);
  EXPECT_EQ(lDocument.GetErrorText(), "");
  // A document read whole leaves no error behind.
  std::ofstream(lPath, std::ios::binary | std::ios::trunc) << "<COLLADA/>";
  EXPECT_TRUE(lDocument.Read(lPath.c_str()));
  EXPECT_EQ(lDocument.GetErrorLine(), 0);
  EXPECT_EQ(lDocument.GetErrorText(), "");
  std::remove(lPath.c_str());
}

}  // namespace
}  // namespace zevude_2006_11_1
