#pragma once
// CPageFields: where the console's pages show a stored field and how its value reads there. The
// label is the page's own: read from the form that shows the field (the control's label, a check
// box's text, with the unit the form puts beside the control), so what names a field in the change
// log is what names it on its page. Its value reads as the page shows it: whole seconds of a time
// kept in milliseconds, the choice's words for a code, a check box in the page's sense.
// Each form says which stored field a control shows and how its value reads, in the control's
// dynamic properties (resources/README.md); the fields are found by reading the forms of the
// resource library, once. Fields no form shows (a list's column, a window of no form) are listed
// here.
#include "platform/win/wintypes.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <utility>
#include <vector>

class CPageFields {
public:
    enum class Shown {
        AsStored,
        Check,         // a check box: yes or no
        InverseCheck,  // a check box that says the opposite of the stored flag
        SecondsOfMs,   // milliseconds shown in whole seconds; none (-1) blank
        CallingType,   // a group's calling type by its choice's words
        RelationType,  // a signal relation's type as the relations list names it
        HoursOfSeconds,  // seconds shown as hours and minutes
        TrunkGroupType,  // a trunk group's type by its name, as the trunk lists show it
        Date,          // a point in time (as ISO text) shown by its day, as a list shows dates
        Choice,        // the index of a combo box's item or of a radio button of a group, by its text
        ForwardTarget, // a forwarding's target as the Forwardings window shows it: a number or the voicemail
        NumberOrNone,  // a number whose none (-1) the page shows as a blank field
        NumberFilter,  // a number filter as the pages show one ("0190*" of the stored "0190")
    };
    struct Field {
        QString label;  // empty: no page shows it
        Shown shown = Shown::AsStored;
        UINT form = 0;  // the form and control that show it
        int control = 0;
        QStringList choices = {};  // a choice's words by its index, as the page offers them
        bool noneTicked = false;  // a box the page ticks where the store holds none of the field
        int step = 1;             // of a choice: its item i stands for the value i x step
    };
    // The page's field of a table's column (table and column as the store names them).
    static Field Of(const char* table, const char* column);
    // The value as the page shows it (empty where the page shows a blank field); null when it is
    // not a value that page would show.
    static QString Value(const Field& field, QStringView stored);
    // The page's field of an item of the user's client configuration, by its tag: the item itself
    // (no field), a list's "Count", or a field of each key of the list by its name ("Title"), as
    // the control's storeItem names it ("56", "6.Title").
    static Field OfClientItem(int tag, QStringView field = {});
    // The words a page offers for a field's choices, by index: what its control lists and what the
    // log reads the field's code as.
    static QStringList Choices(const char* table, const char* column);
    // The label of the box that switches a field on where the field's value keeps the box (none:
    // unticked), as its page shows it (the box's storeRole "switch"); empty: no such box.
    static QString SwitchLabel(const char* table, const char* column);
    // The label of the box a record's page shows for a server setting that names one record (the
    // server's default location), by the setting's path (the box's storeSetting); empty: no page
    // shows it so.
    static QString SettingBoxLabel(const char* path);
    // The stored fields the pages show, for each the table and column as the store names them.
    static std::vector<std::pair<const char*, const char*>> ShownFields();
    // Of a field that several controls show together, each standing for one of its values (a radio
    // button, a box for a bit, a list of one kind of row): the text that names value `value` (a
    // box's or button's own text, else the label of the group it stands in; empty: none), the
    // values in the forms' order, and the label that names them together.
    static QString ValueText(const char* table, const char* column, int value);
    static std::vector<int> Values(const char* table, const char* column);
    static QString ValuesLabel(const char* table, const char* column);
    // The label of the control that names a field in a role other than showing it (its storeRole:
    // "switch", "window", "lines"); empty: none.
    static QString RoleLabel(const char* table, const char* column, QStringView role);
    // The form and control that name a field in that role (label, form and control only; none: an
    // empty label).
    static Field OfRole(const char* table, const char* column, QStringView role);

    // The text a form shows for its control: a check box's or button's own text, else the label
    // that names it (its buddy, else the one before it on its row), with a unit shown after the
    // control ("Ring each member for (seconds)"); without "&" and ":". Empty: none.
    static QString FormLabel(UINT form, int control);
    // What names the group of radio buttons that starts with the control: its group box's title,
    // the label on the line before it, else the form's title.
    static QString FormGroupLabel(UINT form, int control);
    // The text of choice `index` of a control: a combo box's item, or the radio button of the
    // group that starts with the control (the group's buttons by their ids); empty: none.
    static QString FormChoice(UINT form, int control, int index);
    // A control's label with the heading its line stands under, on a line of its own above it
    // ("Margins (cm), Left"); the label alone where none stands above it.
    static QString FormHeadedLabel(UINT form, int control);
    // A form's title: its page's tab text or its dialog's caption, without "&".
    static QString FormTitle(UINT form);
};
