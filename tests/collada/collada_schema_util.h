// Validation of Collada documents against the Collada 1.4.1 schema, which is
// not part of the repository: where it is absent the callers skip by name.
#ifndef ZEVUDE_TESTS_COLLADA_COLLADA_SCHEMA_UTIL_H
#define ZEVUDE_TESTS_COLLADA_COLLADA_SCHEMA_UTIL_H

#include <libxml/xmlschemas.h>

#include <fstream>
#include <string>

namespace zevude_2006_11_1 {
namespace test {

const char kColladaSchema[] = "/work/shared/corpus/collada-schema/COLLADASchema_141.xsd";

inline bool HaveColladaSchema() { return static_cast<bool>(std::ifstream(kColladaSchema)); }

// 0 when pPath validates against the Collada schema.
inline int ValidateCollada(const std::string& pPath) {
  xmlSchemaParserCtxt* lParser = xmlSchemaNewParserCtxt(kColladaSchema);
  xmlSchema* lSchema = lParser ? xmlSchemaParse(lParser) : nullptr;
  xmlSchemaValidCtxt* lValidator = lSchema ? xmlSchemaNewValidCtxt(lSchema) : nullptr;
  int lResult = lValidator ? xmlSchemaValidateFile(lValidator, pPath.c_str(), 0) : -1;
  if (lValidator) xmlSchemaFreeValidCtxt(lValidator);
  if (lSchema) xmlSchemaFree(lSchema);
  if (lParser) xmlSchemaFreeParserCtxt(lParser);
  return lResult;
}

}  // namespace test
}  // namespace zevude_2006_11_1

#endif
