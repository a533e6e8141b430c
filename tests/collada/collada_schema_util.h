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

// The Collada schema, parsed once per test program (parsing it costs as much
// as validating a dozen documents); null when it cannot be parsed. A parsed
// schema is only read by validations, so threads may share it, each with a
// validation context of its own. It stays until the program ends.
inline xmlSchema* ColladaSchema() {
  static xmlSchema* const sSchema = [] {
    xmlSchemaParserCtxt* lParser = xmlSchemaNewParserCtxt(kColladaSchema);
    xmlSchema* lSchema = lParser ? xmlSchemaParse(lParser) : nullptr;
    if (lParser) xmlSchemaFreeParserCtxt(lParser);
    return lSchema;
  }();
  return sSchema;
}

// 0 when pPath validates against the Collada schema.
inline int ValidateCollada(const std::string& pPath) {
  xmlSchema* lSchema = ColladaSchema();
  xmlSchemaValidCtxt* lValidator = lSchema ? xmlSchemaNewValidCtxt(lSchema) : nullptr;
  int lResult = lValidator ? xmlSchemaValidateFile(lValidator, pPath.c_str(), 0) : -1;
  if (lValidator) xmlSchemaFreeValidCtxt(lValidator);
  return lResult;
}

}  // namespace test
}  // namespace zevude_2006_11_1

#endif
