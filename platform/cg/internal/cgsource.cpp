/*
 * Turns a source file whose sections are chosen by #ifdef on an entry name into GLSL 1.20 text for
 * one entry, and lists the uniforms that entry declares. PrepareCgSource blanks the comments,
 * makes a second copy holding just the active code, and scans the tokens of that copy for
 * declarations. Both copies keep the length and line ends of the source, so a token's offset in
 * one is valid in the other, and the scan can blank texture unit semantics in the text that goes
 * to the compiler. The first problem stops the work with a message.
 */
#include "cg/internal/cgsource.h"

#include <cctype>
#include <cstddef>
#include <set>

namespace {

// The cast is needed because the character functions are undefined for negative values, which a
// plain char can hold for non-ASCII bytes.
bool IsIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

bool IsIdentifier(const std::string& text) {
  if (text.empty() || !IsIdentStart(text[0])) return false;
  for (char c : text) {
    if (!IsIdentChar(c)) return false;
  }
  return true;
}

// Replaces every comment by blanks, keeping line ends, so offsets and lines stay put.
std::string BlankComments(const std::string& text) {
  std::string out = text;
  std::size_t i = 0;
  while (i < out.size()) {
    if (out.compare(i, 2, "//") == 0) {
      while (i < out.size() && out[i] != '\n') out[i++] = ' ';
    } else if (out.compare(i, 2, "/*") == 0) {
      out[i] = out[i + 1] = ' ';
      i += 2;
      // A comment that is not closed is blanked to the end of the text.
      while (i < out.size() && out.compare(i, 2, "*/") != 0) {
        if (out[i] != '\n') out[i] = ' ';
        ++i;
      }
      if (i < out.size()) {
        out[i] = out[i + 1] = ' ';
        i += 2;
      }
    } else {
      ++i;
    }
  }
  return out;
}

// begin and end are byte offsets with end exclusive, and line counts from 1. In "a = b", the token
// b has begin 4 and end 5.
struct Token {
  std::string text;
  std::size_t begin = 0;
  std::size_t end = 0;
  int line = 0;
};

// Splits the text into identifiers, numbers and single punctuation characters.
std::vector<Token> Tokenize(const std::string& text) {
  std::vector<Token> tokens;
  int line = 1;
  std::size_t i = 0;
  while (i < text.size()) {
    char c = text[i];
    if (c == '\n') {
      ++line;
      ++i;
    } else if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
    } else {
      std::size_t start = i;
      // A dot continues a word, so "0.5" and "color.rgb" are one token each, while a dot in front,
      // as in ".5", stands alone.
      if (IsIdentChar(c)) {
        while (i < text.size() && (IsIdentChar(text[i]) || text[i] == '.')) ++i;
      } else {
        ++i;
      }
      tokens.push_back({text.substr(start, i - start), start, i, line});
    }
  }
  return tokens;
}

std::string Message(const std::string& file, int line, const std::string& what) {
  return file + "(" + std::to_string(line) + ") : error: " + what;
}

// One open #ifdef or #ifndef. outerActive is the state of the code around it and stays fixed,
// while #else flips branchActive. Code inside is active when both are true.
struct Conditional {
  bool outerActive;
  bool branchActive;
  bool seenElse;
};

// Blanks the lines that are directives or lie in inactive sections of a copy of text,
// so that only active code remains for the declaration scan.
bool SelectActiveCode(const std::string& text, const std::string& file, const std::string& entry,
                      std::string* active, std::string* error) {
  *active = text;
  // The entry counts as defined from the start, matching the #define that PrepareCgSource puts
  // before the text.
  std::set<std::string> defined{entry};
  std::vector<Conditional> stack;
  bool entryFound = false;
  int line = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    ++line;
    std::size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    // Looking at the innermost level is enough, because its outerActive already sums up the levels
    // around it.
    bool activeBefore = stack.empty() || (stack.back().outerActive && stack.back().branchActive);
    std::size_t first = text.find_first_not_of(" \t\r", pos);
    // On a blank line the search runs on into later lines, so a hit counts only before this line's
    // end.
    bool directive = first != std::string::npos && first < end && text[first] == '#';
    if (directive) {
      // The text after the # is split into words, so "#  ifdef blur" is read like "#ifdef blur".
      std::vector<Token> words = Tokenize(text.substr(first + 1, end - first - 1));
      std::string word = words.empty() ? "" : words[0].text;
      std::string name = words.size() > 1 ? words[1].text : "";
      if (word == "ifdef" || word == "ifndef") {
        if (!IsIdentifier(name)) {
          *error = Message(file, line, "#" + word + " needs a name");
          return false;
        }
        // The entry exists if some #ifdef or #ifndef names it; a function with that name is not
        // looked for.
        if (name == entry) entryFound = true;
        bool isDefined = defined.count(name) != 0;
        // With entry "blur", "#ifdef blur" starts active and "#ifdef glow" inactive, unless an
        // active #define named glow earlier.
        stack.push_back({activeBefore, word == "ifdef" ? isDefined : !isDefined, false});
      } else if (word == "else") {
        if (stack.empty() || stack.back().seenElse) {
          *error = Message(file, line, "#else without #ifdef");
          return false;
        }
        // In an inactive surrounding section this makes no difference, since outerActive stays
        // false.
        stack.back().branchActive = !stack.back().branchActive;
        stack.back().seenElse = true;
      } else if (word == "endif") {
        if (stack.empty()) {
          *error = Message(file, line, "#endif without #ifdef");
          return false;
        }
        stack.pop_back();
      } else if (word == "if" || word == "elif") {
        *error = Message(file, line, "#" + word + " is not supported; use #ifdef or #ifndef");
        return false;
      } else if (word == "version") {
        *error = Message(file, line, "#version is supplied by the runtime");
        return false;
      } else if (word == "define" && activeBefore && IsIdentifier(name)) {
        // Names alone are tracked, as #ifdef asks nothing about values. Definitions in inactive
        // sections are passed over.
        defined.insert(name);
      } else if (word == "undef" && activeBefore) {
        defined.erase(name);
      }
    }
    if (directive || !activeBefore) {
      // Line ends are left in place, so token lines in the copy match the file.
      for (std::size_t i = pos; i < end; ++i) (*active)[i] = ' ';
    }
    pos = end + 1;
  }
  if (!stack.empty()) {
    *error = Message(file, line, "#ifdef without #endif");
    return false;
  }
  if (!entryFound) {
    *error = file + " : error: entry point '" + entry + "' not found";
    return false;
  }
  return true;
}

// Component count of a parameter type; 0 for samplers, -1 for unsupported types.
int ComponentsOf(const std::string& type) {
  if (type == "float") return 1;
  if (type == "vec2") return 2;
  if (type == "vec3") return 3;
  if (type == "vec4") return 4;
  // Matches every type beginning with "sampler", such as sampler2D and samplerCube. compare
  // shortens its range for shorter names, so these are handled too.
  if (type.compare(0, 7, "sampler") == 0) return 0;
  return -1;
}

// tokens must come from a copy with the same offsets as *glsl, which is edited in place. On
// failure *uniforms may already hold the declarations read so far.
bool ParseUniforms(const std::vector<Token>& tokens, const std::string& file, std::string* glsl,
                   std::vector<CgUniformDecl>* uniforms, std::string* error) {
  std::set<std::string> names;
  std::size_t i = 0;
  // Gives an empty string past the end, so looking ahead needs no bounds checks and a cut-off
  // declaration fails as a syntax error.
  auto at = [&](std::size_t k) -> const std::string& {
    static const std::string kEnd;
    return k < tokens.size() ? tokens[k].text : kEnd;
  };
  while (i < tokens.size()) {
    if (tokens[i].text != "uniform") {
      ++i;
      continue;
    }
    int line = tokens[i].line;
    ++i;
    while (at(i) == "lowp" || at(i) == "mediump" || at(i) == "highp") ++i;
    std::string type = at(i++);
    int components = ComponentsOf(type);
    if (components < 0) {
      *error = Message(file, line, "unsupported parameter type '" + type + "'");
      return false;
    }
    // One pass per name: "uniform float a, b;" gives two declarations with the same type and line.
    for (;;) {
      CgUniformDecl decl;
      decl.name = at(i++);
      decl.components = components;
      decl.line = line;
      if (!IsIdentifier(decl.name)) {
        *error = Message(file, line, "parameter name expected after '" + type + "'");
        return false;
      }
      if (at(i) == "[") {
        long size = 0;
        const std::string& count = at(i + 1);
        // At most five digits are accepted, so the largest size is 99999 and neither stol nor the
        // cast to int can overflow.
        bool digits = !count.empty() && count.size() < 6 &&
                      count.find_first_not_of("0123456789") == std::string::npos;
        if (digits) size = std::stol(count);
        if (!digits || size < 1 || at(i + 2) != "]") {
          *error = Message(file, line, "array '" + decl.name + "' needs a positive size");
          return false;
        }
        decl.isArray = true;
        decl.arraySize = static_cast<int>(size);
        // Steps over the bracket, the size and the closing bracket.
        i += 3;
      }
      if (at(i) == ":") {
        const std::string& semantic = at(i + 1);
        // Accepts TEXUNIT followed by one or two digits. TEXUNIT3 gives unit 3; TEXUNIT16 passes
        // this test but fails the range check below.
        bool unit = semantic.size() > 7 && semantic.compare(0, 7, "TEXUNIT") == 0 &&
                    semantic.size() <= 9 &&
                    semantic.find_first_not_of("0123456789", 7) == std::string::npos;
        int number = unit ? std::stoi(semantic.substr(7)) : -1;
        if (components != 0 || number < 0 || number > 15) {
          *error = Message(file, line, "unsupported semantic '" + semantic + "' on '" +
                                           decl.name + "'");
          return false;
        }
        decl.textureUnit = number;
        std::size_t endBlank = i + 1 < tokens.size() ? tokens[i + 1].end : tokens[i].end;
        // GLSL has no such semantics, so the colon and the name are blanked: "s : TEXUNIT3;" keeps
        // just "s" and the semicolon, at their old offsets.
        for (std::size_t k = tokens[i].begin; k < endBlank; ++k) (*glsl)[k] = ' ';
        i += 2;
      }
      if (components == 0 && (decl.textureUnit < 0 || decl.isArray)) {
        *error = Message(file, line, "sampler '" + decl.name + "' needs a ': TEXUNITn' unit");
        return false;
      }
      if (at(i) == "=") {
        int depth = 0;
        // Skips the initial value, which stays in the GLSL text. In "= vec2(0.5, 1.0), b" the
        // first comma is at depth 1 and is passed, while the second is at depth 0 and ends the
        // value.
        while (i < tokens.size() && !(depth == 0 && (at(i) == "," || at(i) == ";"))) {
          if (at(i) == "(") ++depth;
          if (at(i) == ")") --depth;
          ++i;
        }
      }
      // insert reports false for a name already present. Inactive sections were blanked, so
      // different entries may reuse a name.
      if (!names.insert(decl.name).second) {
        *error = Message(file, line, "parameter '" + decl.name + "' declared twice");
        return false;
      }
      uniforms->push_back(decl);
      if (at(i) == ",") {
        ++i;
        continue;
      }
      if (at(i) == ";") {
        ++i;
        break;
      }
      *error = Message(file, line, "';' expected after parameter '" + decl.name + "'");
      return false;
    }
  }
  return true;
}

}  // namespace

bool PrepareCgSource(const std::string& source, const std::string& fileName,
                     const std::string& entry, CgPreparedSource* out, std::string* error) {
  // The name is pasted into a #define line below, so it has to be a single identifier.
  if (!IsIdentifier(entry)) {
    *error = fileName + " : error: '" + entry + "' is not a valid entry point name";
    return false;
  }
  std::string text = BlankComments(source);
  std::string active;
  if (!SelectActiveCode(text, fileName, entry, &active, error)) return false;
  out->uniforms.clear();
  // Tokens come from the active copy, but the semantics are blanked in text, which still has its
  // directives for the GLSL compiler to evaluate.
  if (!ParseUniforms(Tokenize(active), fileName, &text, &out->uniforms, error)) return false;
  // The entry's macro stands for itself, so that the name keeps its meaning in the code
  // (the entry "main" keeps its main(), a function or variable may share the name).
  // "#line 0" makes the compiler's line numbers those of the file (GLSL 1.20 counts
  // from the line after the directive plus one).
  out->glsl = "#version 120\n#define " + entry + " " + entry + "\n#line 0\n" + text;
  return true;
}
