#ifndef ZEVUDE_ANIMATION_INTERNAL_KFCURVEFBXFIELDS_H
#define ZEVUDE_ANIMATION_INTERNAL_KFCURVEFBXFIELDS_H

#include "animation/internal/kfbxblocknames.h"

namespace zevude_2006_11_1 {

class KFCurve;

namespace kfcurvefbx_internal {

// The fields after "Default" a curve reads, those most blocks hold first:
// a channel's block finds them with its own names in one pass.
enum ECurveField {
  eKeyVer,
  eKeyCount,
  eKey,
  eColor,
  ePreExtrapolation,
  ePostExtrapolation,
  eCurveFieldCount
};
constexpr KFbxFieldName kCurveFields[eCurveFieldCount] = {
    FieldName("KeyVer"),           FieldName("KeyCount"),          FieldName("Key"),
    FieldName("Color"),            FieldName("Pre-Extrapolation"), FieldName("Post-Extrapolation")};

// KFCurve::FbxRetrieve (the "Default" field selected), the fields after
// "Default" found through pFields (names in ECurveField order): for the
// reading of a channel's block, which finds them with its own names.
bool RetrieveCurve(KFCurve& pCurve, KFbx& pFbx, bool pOnlyDefaults, bool pColor,
                   const KFbxFoundNames& pFields);

// The fields of a channel's block read in place (KFbx::FieldReadBlockFields)
// a curve reads: "Default" (not null), and the first "KeyVer", "KeyCount"
// and "Key" when the block has them. The ints hold 'I' values (or none) and
// the keys no text, the block no other field RetrieveCurve reads.
struct KFbxCurveInPlace {
  const KFbxBlockField* mDefault;
  const KFbxBlockField* mKeyVer;
  const KFbxBlockField* mKeyCount;
  const KFbxBlockField* mKey;
};

// What RetrieveCurve reads from such a block, read through pFbx.
bool RetrieveCurveInPlace(KFCurve& pCurve, KFbx& pFbx, bool pOnlyDefaults,
                          const KFbxCurveInPlace& pFields);

}  // namespace kfcurvefbx_internal

}  // namespace zevude_2006_11_1

#endif
