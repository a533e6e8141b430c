// The hand-written fixtures that stand for real documents are valid Collada
// 1.4.1, checked against the schema where this machine has it.
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/xmlschemas.h>

#include <fstream>
#include <string>

namespace zevude_2006_11_1 {
namespace {

const char kSchema[] = "/work/shared/corpus/collada-schema/COLLADASchema_141.xsd";

// 0 when pPath validates against the schema at pSchema.
int Validate(const char* pSchema, const std::string& pPath) {
  xmlSchemaParserCtxt* lParser = xmlSchemaNewParserCtxt(pSchema);
  xmlSchema* lSchema = lParser ? xmlSchemaParse(lParser) : nullptr;
  xmlSchemaValidCtxt* lValidator = lSchema ? xmlSchemaNewValidCtxt(lSchema) : nullptr;
  int lResult = lValidator ? xmlSchemaValidateFile(lValidator, pPath.c_str(), 0) : -1;
  if (lValidator) xmlSchemaFreeValidCtxt(lValidator);
  if (lSchema) xmlSchemaFree(lSchema);
  if (lParser) xmlSchemaFreeParserCtxt(lParser);
  return lResult;
}

TEST(ColladaSchema, RigFixtureIsValid) {
  if (!std::ifstream(kSchema)) GTEST_SKIP() << "no Collada schema at " << kSchema;
  EXPECT_EQ(Validate(kSchema, std::string(ZEVUDE_TEST_DATA_DIR) + "/collada/rig.dae"), 0);
}

}  // namespace
}  // namespace zevude_2006_11_1
