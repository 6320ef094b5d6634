// Reading one property of a contact record. Properties are told apart by their number, but
// a value is only used as the type it is stored with: a number stored where a name belongs
// is no name (and no pointer to follow).
#pragma once

#include "platform/cedb.h"

namespace contacts {

// The string, or null when the value is not a string.
inline LPCWSTR textOf(const CEPROPVAL& value) {
    return TypeFromPropID(value.propid) == CEVT_LPWSTR ? value.val.lpwstr : nullptr;
}

// The value of an integer property; false for any other type.
inline bool integerOf(const CEPROPVAL& value, int* out) {
    switch (TypeFromPropID(value.propid)) {
        case CEVT_I2:
            *out = value.val.iVal;
            return true;
        case CEVT_UI2:
            *out = value.val.uiVal;
            return true;
        case CEVT_I4:
            *out = value.val.lVal;
            return true;
        case CEVT_UI4:
            *out = static_cast<int>(value.val.ulVal);
            return true;
        default:
            return false;
    }
}

}  // namespace contacts
