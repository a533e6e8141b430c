// "Definitions": the property templates, read once, and their values set
// on each object before its own "Properties70" block.

#include <cstring>

#include "core/model/kfbxobject.h"
#include "core/model/kfbxproperty.h"
#include "core/model/kfbxtypehandle.h"
#include "core/model/kzevudemanager.h"
#include "fbx/fields/ifbxobject.h"
#include "fbx/internal/kfbxpropertyfields.h"
#include "fbx/internal/kfbxreadblocks.h"
#include "fbx/reader7/kfbxreaderfbx7.h"

namespace zevude_2006_11_1 {

namespace {

// These bits go together as kMask (1 | 2 | 8 = 11) when ApplyPropertyDefaults sets an object's
// flags, so a flag added here must also join that mask.
constexpr uint32_t kAnimatable = 1;
constexpr uint32_t kUserDefined = 2;
constexpr uint32_t kAnimated = 8;

// Each letter adds its bit, whatever the order: "A+" gives 1 | 8 = 9 and "AU" gives 3. Other
// characters are passed over and an empty text gives 0. The text must be zero-terminated and not
// null.
uint32_t FlagsOfText(const char* pText) {
  uint32_t lFlags = 0;
  for (const char* c = pText; *c; ++c) {
    if (*c == 'A') lFlags |= kAnimatable;
    else if (*c == 'U') lFlags |= kUserDefined;
    else if (*c == '+') lFlags |= kAnimated;
  }
  return lFlags;
}

}  // namespace

// The reader's cursor is nested, so a begin that succeeds is closed by its own end, innermost
// first. A field without a block still needs its FieldReadEnd, which is why those calls stand
// outside the block tests. Templates are appended to mTemplates in file order.
void KFbxReaderFbx7::ReadDefinitions() {
  if (!mFbx->FieldReadBegin("Definitions")) return;
  if (mFbx->FieldReadBlockBegin()) {
    while (mFbx->FieldReadBegin("ObjectType")) {
      // The category is a value of the field itself and is read before its block is entered; the
      // templates inside the block share it.
      const KString lCategory(mFbx->FieldReadGetRemain() > 0 ? mFbx->FieldReadString() : "");
      if (mFbx->FieldReadBlockBegin()) {
        while (mFbx->FieldReadBegin("PropertyTemplate")) {
          Template lTemplate;
          lTemplate.mCategory = lCategory;
          lTemplate.mClass = mFbx->FieldReadGetRemain() > 0 ? mFbx->FieldReadString() : "";
          if (mFbx->FieldReadBlockBegin()) {
            if (mFbx->FieldReadBegin("Properties70")) {
              if (mFbx->FieldReadBlockBegin()) {
                // Counted per template, so that many bad entries lead to one note naming the
                // template.
                int lWrongType = 0;
                while (mFbx->FieldReadBegin("P")) {
                  TemplateValue lValue;
                  // Name, type, label and flags are read by position; an entry with fewer than
                  // these four values is dropped whole.
                  if (mFbx->FieldReadGetRemain() >= 4) {
                    lValue.mName = mFbx->FieldReadString();
                    lValue.mType = mFbx->FieldReadString();
                    // Read only to move the cursor on to the flags.
                    mFbx->FieldReadString();  // the label
                    lValue.mFlags = FlagsOfText(mFbx->FieldReadString());
                    // The values as they stand: numbers (at most 16) or one
                    // text. In ASCII files every value reads as a text, so a
                    // text type decides.
                    const bool lTextType = lValue.mType == "KString" ||
                                           lValue.mType == "charptr" ||
                                           lValue.mType == "DateTime" ||
                                           lValue.mType == "Url" || lValue.mType == "XRefUrl";
                    // mText is set only when a value is there. A text entry without one is still
                    // kept, but a string property the class already has is then left untouched.
                    if (lTextType) {
                      if (mFbx->FieldReadGetRemain() > 0) {
                        lValue.mText = true;
                        lValue.mString = mFbx->FieldReadString();
                      }
                    } else {
                      while (mFbx->FieldReadGetRemain() > 0 && lValue.mCount < 16) {
                        const char lType = mFbx->FieldReadGetType();
                        if (mFbx->IsBinary() && (lType == 'S' || lType == 'R')) {
                          // Numbers gathered before the text are dropped too: after 1.0, 2.0 and a
                          // text, mCount goes from 2 back to 0. A count of zero is what later
                          // keeps the class's own default.
                          ++lWrongType;
                          lValue.mCount = 0;
                          break;
                        }
                        if (lType == 'L' || lType == 'I' || lType == 'Y' || lType == 'C') {
                          // Read as an integer because a double is exact only up to 2^53: 2^53 + 1
                          // would lose its last digit. mInteger keeps the first value whole for
                          // times, integers and enums, while mNumbers holds the double form.
                          const kLongLong lNumber = mFbx->FieldReadLongLong();
                          if (lValue.mCount == 0) lValue.mInteger = lNumber;
                          lValue.mNumbers[lValue.mCount++] = static_cast<double>(lNumber);
                        } else if (lType == 'S' && !mFbx->IsBinary() && lValue.mType == "KTime") {
                          // A time in an ASCII file arrives as a text, and reading it through a
                          // double could round it in the same way.
                          const kLongLong lNumber = mFbx->FieldReadLongLong();
                          if (lValue.mCount == 0) lValue.mInteger = lNumber;
                          lValue.mNumbers[lValue.mCount++] = static_cast<double>(lNumber);
                        } else {
                          const double lNumber = mFbx->FieldReadDouble();
                          // The fraction is cut off, so 2.9 serves an integer property as 2.
                          if (lValue.mCount == 0) lValue.mInteger = static_cast<kLongLong>(lNumber);
                          lValue.mNumbers[lValue.mCount++] = lNumber;
                        }
                      }
                    }
                    lTemplate.mValues.push_back(std::move(lValue));
                  }
                  mFbx->FieldReadEnd();
                }
                if (lWrongType > 0) {
                  KString lText("Template entries of the wrong type (a text where a number is "
                                "expected) keep the built-in defaults: template ");
                  lText += lTemplate.mClass;
                  NoteOnce(lText);
                }
                mFbx->FieldReadBlockEnd();
              }
              mFbx->FieldReadEnd();
            }
            mFbx->FieldReadBlockEnd();
          }
          // A template with no properties is stored as well, and so counts in FindTemplate when it
          // looks for the only one of a category.
          mTemplates.push_back(std::move(lTemplate));
          mFbx->FieldReadEnd();
        }
        mFbx->FieldReadBlockEnd();
      }
      mFbx->FieldReadEnd();
    }
    mFbx->FieldReadBlockEnd();
  }
  mFbx->FieldReadEnd();
}

// A match of category and class wins at once, the first one if there are duplicates. With two
// templates of a category and a class that matches neither, or a null pClass, the result is -1,
// for which ApplyPropertyDefaults does nothing.
int KFbxReaderFbx7::FindTemplate(const char* pCategory, const char* pClass) const {
  int lOnly = -1;
  int lOfCategory = 0;
  for (size_t i = 0; i < mTemplates.size(); ++i) {
    const Template& lTemplate = mTemplates[i];
    if (!(lTemplate.mCategory == pCategory)) continue;
    if (pClass && lTemplate.mClass == pClass) return static_cast<int>(i);
    ++lOfCategory;
    lOnly = static_cast<int>(i);
  }
  // One template of the record name serves every object of it; among
  // several, none but the class's own.
  return lOfCategory == 1 ? lOnly : -1;
}

// Works on the template that mCurrentTemplate selects, so that index must be set for the object
// beforehand. A negative or too large index leaves the object as it is.
void KFbxReaderFbx7::ApplyPropertyDefaults(KFbxObject& pObject) {
  if (mCurrentTemplate < 0 || static_cast<size_t>(mCurrentTemplate) >= mTemplates.size()) return;
  Template& lTemplate = mTemplates[static_cast<size_t>(mCurrentTemplate)];
  const KFbxClassId lClass = pObject.GetClassId();
  const void* lClassKey = lClass.GetClassIdInfo();
  // Each entry's property is found once per class; every later object of
  // the class takes the values by index.
  if (lTemplate.mResolvedFor != lClassKey) {
    // mIndexes runs parallel to mValues, with -1 for an entry not found. It holds the result for
    // one class only: an object of another class using the same template has it built anew.
    lTemplate.mIndexes.assign(lTemplate.mValues.size(), -1);
    const int lStatic = pObject.GetPropertyCount();
    int lStart = 0;
    for (size_t e = 0; e < lTemplate.mValues.size(); ++e) {
      const KString& lName = lTemplate.mValues[e].mName;
      // The search resumes after the last hit, which is quick when entries follow the class's
      // property order. With 10 properties, a hit at 4 makes the next search start at 5, and a hit
      // at 9 starts it at 0 again. A miss there is followed by a search of the whole object.
      int lIndex = pObject.FindPropertyIndex(lName.Buffer(), lStart, lStatic);
      if (lIndex < 0) lIndex = pObject.FindPropertyIndex(lName.Buffer());
      if (lIndex >= 0) lStart = lIndex + 1 < lStatic ? lIndex + 1 : 0;
      lTemplate.mIndexes[e] = lIndex;
    }
    lTemplate.mResolvedFor = lClassKey;
  }
  constexpr uint32_t kMask = kAnimatable | kUserDefined | kAnimated;
  KFbxObject::StaticValueRun lRun(pObject);
  const int lCount = pObject.GetPropertyCount();
  for (size_t e = 0; e < lTemplate.mValues.size(); ++e) {
    const TemplateValue& lValue = lTemplate.mValues[e];
    const int lIndex = lTemplate.mIndexes[e];
    // The indexes come from the first object of the class, so one may lie past the end of this
    // object's properties; it is then treated like a name not found.
    if (lIndex < 0 || lIndex >= lCount) {
      // A template entry the class has no property for: made on the object
      // as a reader makes any unknown entry (rare: templates hold a class's
      // own properties).
      KFbxTypeHandle lType = mManager.GetDataTypeByName(lValue.mType.Buffer());
      // The manager's types are asked first, then the lookup by type name; an entry whose type
      // neither knows is skipped.
      if (lType.IsNull()) lType = GetDataTypeFromName(lValue.mType.Buffer());
      if (lType.IsNull()) continue;
      KFbxProperty lMade =
          KFbxProperty::CreateOrReuse(&pObject, lValue.mName.Buffer(), lType, "", false);
      if (!lMade.IsValid()) continue;
      lMade.ModifyFlags(kMask, lValue.mFlags);
      if (lValue.mText) {
        // Three or more numbers become a triple of the first three, one or two give a single
        // double from the first, and with no value the property gets only its flags.
        lMade.Set(&lValue.mString, eFbxString);
      } else if (lValue.mCount >= 3) {
        fbxDouble3 lTriple(lValue.mNumbers[0], lValue.mNumbers[1], lValue.mNumbers[2]);
        lMade.Set(&lTriple, eFbxDouble3);
      } else if (lValue.mCount >= 1) {
        lMade.Set(&lValue.mNumbers[0], eFbxDouble);
      }
      continue;
    }
    // The property's own type picks the conversion, not the type named in the template, so an
    // integer entry can fill a double property.
    const int32_t lValueType = lRun.GetValueTypeAt(lIndex);
    fbxfields::FixedSizeValue lFixed;
    // Left undefined, this means there is nothing to store, and neither the flags nor the value of
    // the property is touched.
    EFbxType lStoreType = eFbxUndefined;
    switch (lValueType) {
      case eFbxBool:
        lFixed.mBool = lValue.mCount > 0 && lValue.mNumbers[0] != 0.0;
        lStoreType = lValue.mCount > 0 ? eFbxBool : eFbxUndefined;
        break;
      case eFbxInt:
      case eFbxEnum:
        // Taken from mInteger, and enums are stored as plain integers too.
        lFixed.mInt = static_cast<int32_t>(lValue.mInteger);
        lStoreType = lValue.mCount > 0 ? eFbxInt : eFbxUndefined;
        break;
      case eFbxFloat:
        lFixed.mFloat = static_cast<float>(lValue.mNumbers[0]);
        lStoreType = lValue.mCount > 0 ? eFbxFloat : eFbxUndefined;
        break;
      case eFbxDouble:
        lFixed.mDouble = lValue.mNumbers[0];
        lStoreType = lValue.mCount > 0 ? eFbxDouble : eFbxUndefined;
        break;
      case eFbxDouble3:
        // Constructed in place in lFixed, as is the four-number case below.
        new (&lFixed.mDouble3) fbxDouble3(lValue.mNumbers[0], lValue.mNumbers[1], lValue.mNumbers[2]);
        lStoreType = lValue.mCount > 0 ? eFbxDouble3 : eFbxUndefined;
        break;
      case eFbxDouble4:
        new (&lFixed.mDouble4) fbxDouble4(lValue.mNumbers[0], lValue.mNumbers[1],
                                          lValue.mNumbers[2], lValue.mNumbers[3]);
        lStoreType = lValue.mCount > 0 ? eFbxDouble4 : eFbxUndefined;
        break;
      case eFbxString: {
        if (!lValue.mText) break;
        // A string has no place in lFixed, so it is set through the property itself, and the
        // continue passes over the shared store below.
        KFbxProperty lProperty = pObject.GetProperty(lIndex);
        lProperty.ModifyFlags(kMask, lValue.mFlags);
        lProperty.Set(&lValue.mString, eFbxString);
        continue;
      }
      case eFbxTime: {
        if (lValue.mCount == 0) break;
        KFbxProperty lProperty = pObject.GetProperty(lIndex);
        // Built from the 64-bit integer, not from mNumbers, so that large times stay exact.
        const KTime lTime(lValue.mInteger);
        lProperty.Set(&lTime, eFbxTime);
        continue;
      }
      default:
        break;
    }
    if (lStoreType != eFbxUndefined) {
      // lStoreType must name the member of lFixed filled in above, since it tells how those bytes
      // are to be read.
      lRun.SetFlagsAndValueAt(lIndex, kMask, lValue.mFlags, &lFixed, lStoreType);
    }
  }
}

}  // namespace zevude_2006_11_1
