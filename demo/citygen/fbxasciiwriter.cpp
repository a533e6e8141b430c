/*
 * Builds the text in one string, using the depth for indentation and a running column count to
 * break long value lists. A field is written as Begin, its values, an optional block holding inner
 * fields, then End. The calls are not checked against this order, so the caller must pair them.
 */
#include "fbxasciiwriter.h"

#include <charconv>
#include <cstring>

namespace zevude_2006_11_1 {

namespace {

constexpr int kWrapColumn = 120;

// Names holding a separator of the text form are put between double quotes.
std::string QuoteName(const char* name) {
  std::string text = name;
  if (text.find_first_of("@:;, \t\n\r") != std::string::npos) return '"' + text + '"';
  return text;
}

}  // namespace

std::string FormatDouble(double value) {
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
  return std::string(buffer, result.ptr);
}

FbxAsciiWriter::FbxAsciiWriter(int version) {
  Comment(" FBX " + std::to_string(version / 1000) + "." + std::to_string(version / 100 % 10) + "." +
          std::to_string(version % 100) + " project file");
  Comment(" " + std::string(52, '-'));
  Comment("");
}

void FbxAsciiWriter::Indent() { text_.append(static_cast<std::size_t>(depth_) * 4, ' '); }

void FbxAsciiWriter::Comment(const std::string& text) {
  Indent();
  if (!text.empty()) text_ += ";" + text;
  text_ += '\n';
}

void FbxAsciiWriter::Begin(const char* name) {
  Indent();
  text_ += QuoteName(name) + ": ";
  // The count starts from the depth alone, without the name's length; at depth 3 it is 13.
  // Continuation lines are indented by the same number.
  column_ = wrap_ = depth_ * depth_ + 4;
  firstValue_ = true;
}

// Breaks after the value that takes the count past the limit, so a continuation line starts with
// the next value's comma.
void FbxAsciiWriter::Value(const std::string& printed, int countedLength) {
  text_ += printed;
  firstValue_ = false;
  column_ += countedLength;
  if (column_ > kWrapColumn) {
    text_ += '\n';
    text_.append(static_cast<std::size_t>(wrap_), ' ');
    column_ = wrap_;
  }
}

void FbxAsciiWriter::Char(char value) {
  std::string printed = (firstValue_ ? "" : ",") + std::string(1, value);
  Value(printed, static_cast<int>(printed.size()));
}

void FbxAsciiWriter::Int(int value) {
  std::string printed = (firstValue_ ? "" : ",") + std::to_string(value);
  Value(printed, static_cast<int>(printed.size()));
}

void FbxAsciiWriter::Double(double value) {
  std::string printed = (firstValue_ ? "" : ",") + FormatDouble(value);
  Value(printed, static_cast<int>(printed.size()));
}

// Strings are separated by a comma and a space, numbers by a bare comma.
void FbxAsciiWriter::String(const std::string& text) {
  std::string printed = (firstValue_ ? "\"" : ", \"") + text + "\"";
  Value(printed, static_cast<int>(printed.size()));
}

void FbxAsciiWriter::BlockBegin() {
  text_ += " {\n";
  ++depth_;
}

// Lowers the depth first, so the brace lines up with the field's name. The line stays open until
// End.
void FbxAsciiWriter::BlockEnd() {
  --depth_;
  Indent();
  text_ += "}";
}

void FbxAsciiWriter::End() { text_ += '\n'; }

void FbxAsciiWriter::IntField(const char* name, int value) {
  Begin(name);
  Int(value);
  End();
}

void FbxAsciiWriter::DoubleField(const char* name, double value) {
  Begin(name);
  Double(value);
  End();
}

void FbxAsciiWriter::StringField(const char* name, const std::string& text) {
  Begin(name);
  String(text);
  End();
}

}  // namespace zevude_2006_11_1
