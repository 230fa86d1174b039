#pragma once
// CMForwardingWords: a user's three forwardings in the words of the rule editor's Forwardings
// window: each row's switch, its two targets and the no-answer time-out. The window is built from
// them and the console's change log names the user's forwarding fields by them, so the two read
// alike.
#include <QString>
#include <vector>

namespace ZConfigStore::ZUsers {

class CMForwardingWords {
public:
    struct Row {
        int kindField;    // the user's field of the switch (CMUserEntry::Field)
        int numberField;  // and of its target: a number or the voicemail's marker
        QString text;     // the switch's text, with its accelerator mark
    };
    // Always, when busy, on no answer.
    static std::vector<Row> Rows();
    static QString ToNumber();
    static QString ToVoicemail();
    // The time-out's label ("after (seconds):"), shown below the no-answer row.
    static QString After();
    // The target the store keeps for the voicemail.
    static QString VoicemailTarget();
    // A user's field the window shows, named as the window names it (a row's fields by the row's
    // switch, the time-out after the no-answer row); empty for any other field.
    static QString Label(const char* field);
    // A stored target as the window shows it ("to the number 71", "to the voicemail"); empty for none.
    static QString TargetText(const QString& stored);
};

} // namespace ZConfigStore::ZUsers
