#pragma once
// CPageFields: where the console's pages show a stored field and how its value reads there. The
// label is the page's own: read from the form that shows the field (the control's label, a check
// box's text, with the unit the form puts beside the control), so what names a field in the change
// log is what names it on its page. Its value reads as the page shows it: whole seconds of a time
// kept in milliseconds, the choice's words for a code, a check box in the page's sense.
#include "platform/win/wintypes.h"

#include <QString>
#include <QStringView>

class CPageFields {
public:
    enum class Shown {
        AsStored,
        Check,         // a check box: yes or no
        InverseCheck,  // a check box that says the opposite of the stored flag
        SecondsOfMs,   // milliseconds shown in whole seconds; none (-1) blank
        CallingType,   // a group's calling type by its choice's words
        RelationType,  // a signal relation's type as the relations list names it
    };
    struct Field {
        QString label;  // empty: no page shows it
        Shown shown = Shown::AsStored;
    };
    // The page's field of a table's column (table and column as the store names them).
    static Field Of(const char* table, const char* column);
    // The value as the page shows it; null when it is not a value that page would show.
    static QString Value(Shown shown, QStringView stored);

    // The text a form shows for its control: a check box's or button's own text, else the label
    // that names it (its buddy, else the one before it on its row), with a unit shown after the
    // control ("Ring each member for (seconds)"); without "&" and ":". Empty: none.
    static QString FormLabel(UINT form, int control);
};
