#ifndef ZEVUDE_CHARACTER_TABLES_KFBXCHARACTERPARAMETERS_H
#define ZEVUDE_CHARACTER_TABLES_KFBXCHARACTERPARAMETERS_H

#include <cstdint>

namespace zevude_2006_11_1 {

// One row of the character parameter table: how one of a character's
// solving and retargeting settings is named, which modes it accepts and what
// kind and range its value has. Files and copies find a row by its name.
struct KFbxCharacterParameterInfo {
  // The row this parameter belongs under; -1 for a top-level row.
  int32_t mParent;
  // Which modes SetMode accepts: 0 none, 1 and 3 the modes 0 and 1, 2 the
  // modes 0, 1 and 2.
  int32_t mModeKind;
  // The kind of the value: 0 none (the setting is its mode), 1 a percentage,
  // 2 to 4 and 6 numbers, 5 an enumeration whose maximum is its number of
  // values.
  int32_t mValueKind;
  int32_t mReserved;  // 0 in every row
  // The bounds written to files; never enforced.
  float mMin;
  float mMax;
  uint8_t mFirstFlag;
  uint8_t mSecondFlag;
  // The mode and value of a new parameter array.
  int32_t mDefaultMode;
  float mDefaultValue;
  const char* mName;
};

// The number of rows of the table: 177.
enum { kFbxCharacterParameterCount = 177 };

// The working copy of the table that every operation reads: the 177 rows in
// order, with the maximum and the default value of the percentage rows (value
// kind 1) multiplied by 100 in single precision. Built on the first call and
// kept for the run; never null.
const KFbxCharacterParameterInfo* GetCharacterParameterTable();

// 177.
int GetCharacterParameterCount();

// The accessors below take a row 0..176; any other row gets the failure value
// given.
// The row's name; null outside the table.
const char* GetCharacterParameterName(int pRow);
// The row's mode kind; -1 outside the table.
int GetCharacterParameterModeKind(int pRow);
// The row's reserved column (0); -1 outside the table.
int GetCharacterParameterReserved(int pRow);
// The row's minimum; 0 outside the table.
float GetCharacterParameterMin(int pRow);
// The row's maximum in the working copy; 0 outside the table.
float GetCharacterParameterMax(int pRow);

// The first row of pTable (kFbxCharacterParameterCount rows) whose name
// equals pName byte for byte; -1 when none or when either is null.
int FindCharacterParameter(const KFbxCharacterParameterInfo* pTable, const char* pName);
// FindCharacterParameter over the working copy.
int GetCharacterParameterIndex(const char* pName);

// One character's parameter array: a mode and a value per row of the table.
// Rows outside 0..176 are refused: the setters change nothing, GetMode gives
// -1 and GetValue 0.
class KFbxCharacterParameters {
 public:
  // Every entry holds the row's defaults (FillDefaults).
  KFbxCharacterParameters();
  ~KFbxCharacterParameters();

  // Every entry's mode becomes the row's default mode and its value the
  // row's default value from the working copy.
  void FillDefaults();

  // Stores pMode when the row's mode kind accepts it (kinds 1 and 3 accept 0
  // and 1, kind 2 accepts 0, 1 and 2, kind 0 nothing); refused silently
  // otherwise.
  void SetMode(int pRow, int pMode);
  int GetMode(int pRow) const;

  // Stores pValue as it is: the row's bounds are not applied. pComponent is
  // not used (every parameter holds one value).
  void SetValue(int pRow, double pValue, int pComponent = 0);
  double GetValue(int pRow, int pComponent = 0) const;

 private:
  struct Entry {
    int32_t mMode;
    double mValue;
  };
  Entry mEntries[kFbxCharacterParameterCount];
};

}  // namespace zevude_2006_11_1

#endif
