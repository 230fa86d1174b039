#pragma once
// CDateTimeCtrl: a date or time field in the locale's formats, with the "none" state when the form
// asks for it (QmfcDateTime with showNone); a plain QDateTimeEdit works too.
#include "platform/mfc/ui/wnd.h"

#include <QDateTime>

class QDateTimeEdit;
class QmfcDateTime;

constexpr DWORD GDT_ERROR = static_cast<DWORD>(-1);
constexpr DWORD GDT_VALID = 0;
constexpr DWORD GDT_NONE = 1;

class CDateTimeCtrl : public CWnd {
public:
    // GDT_VALID with the value, GDT_NONE when the field is unset.
    DWORD GetTime(QDateTime& value) const;
    // A null pointer (or invalid value) sets "none" where the field has it.
    BOOL SetTime(const QDateTime* value);
    BOOL SetTime(const QDateTime& value) { return SetTime(&value); }
    // Display format in Qt's date-time pattern letters; null restores the locale's format.
    BOOL SetFormat(LPCWSTR format);
    BOOL SetRange(const QDateTime* low, const QDateTime* high);
    QDateTimeEdit* Editor() const;
    QmfcDateTime* Field() const;
};
