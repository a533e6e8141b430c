#pragma once
// Writes the text form of an FBX field file: the header comment, fields with their
// values, nested blocks and comments, with the indentation and line wrapping the
// toolkit's own text writer uses, so that the output reads like one of its files.
#include <string>

namespace zevude_2006_11_1 {

class FbxAsciiWriter {
 public:
  // Starts the text with the header comment of a file of the given version
  // (6100 gives "; FBX 6.1.0 project file").
  explicit FbxAsciiWriter(int version);

  // A comment line at the current depth (an empty text gives an empty line).
  void Comment(const std::string& text);
  // Opens a field (a field must not be open); its values follow.
  void Begin(const char* name);
  void Char(char value);  // the character itself
  void Int(int value);
  void Double(double value);  // shortest "%.15g" form
  void String(const std::string& text);
  // Opens the block of the open field; its inner fields follow until BlockEnd.
  void BlockBegin();
  void BlockEnd();
  // Closes the open field.
  void End();

  // Shorthands: a whole field with one value.
  void IntField(const char* name, int value);
  void DoubleField(const char* name, double value);
  void StringField(const char* name, const std::string& text);

  // The text written so far.
  const std::string& Text() const { return text_; }

 private:
  void Value(const std::string& printed, int countedLength);
  void Indent();

  std::string text_;
  int depth_ = 0;
  int column_ = 0;
  int wrap_ = 0;
  bool firstValue_ = true;
};

// "%.15g" of a double, without depending on the locale.
std::string FormatDouble(double value);

}  // namespace zevude_2006_11_1
