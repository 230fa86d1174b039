/*
 * Supplies the wording of the three forwardings and turns a stored field name or target back into
 * it. Rows holds the switch texts with their fields, Label searches those rows and then the
 * time-out, and TargetText tells the voicemail's marker from a number. The window's texts are
 * translated anew at each call.
 */
#include "platform/storeclient/cmforwardingwords.h"

#include "platform/storeclient/cmuserentry.h"

#include <QCoreApplication>
#include <cstring>

namespace ZConfigStore::ZUsers {

namespace {
QString Tr(const char* text)
{
    return QCoreApplication::translate("RuleDeskRedirection", text);
}

QString Plain(QString text)
{
    return text.remove(u'&');
}
} // namespace

std::vector<CMForwardingWords::Row> CMForwardingWords::Rows()
{
    // Label takes the last row for the no-answer one, so that row has to stay at the end.
    return {{CMUserEntry::DefaultFwd, CMUserEntry::DefaultFwdNum, Tr("Forward &always")},
            {CMUserEntry::FwdOnBusy, CMUserEntry::FwdOnBusyNumber, Tr("Forward when &busy")},
            {CMUserEntry::FwdOnNoAnswer, CMUserEntry::FwdOnNoAnswerNumber, Tr("Forward on &no answer")}};
}

QString CMForwardingWords::ToNumber()
{
    return Tr("to the number");
}

QString CMForwardingWords::ToVoicemail()
{
    return Tr("to the voicemail");
}

QString CMForwardingWords::After()
{
    return Tr("after (seconds):");
}

QString CMForwardingWords::VoicemailTarget()
{
    return QStringLiteral("voicemail");
}

QString CMForwardingWords::Label(const char* field)
{
    const auto& fields = CMUserEntry::Definition().fields;
    // A field's enumerator is its position in the definition's list; the name must match exactly,
    // case included.
    const auto is = [&](int f) { return std::strcmp(fields[static_cast<size_t>(f)].name, field) == 0; };
    const std::vector<Row> rows = Rows();
    for (const Row& row : rows)
        if (is(row.kindField) || is(row.numberField))
            return Plain(row.text);
    if (is(CMUserEntry::FwdOnNoAnswerTimeout)) {
        QString after = Plain(After()).trimmed();
        if (after.endsWith(u':'))
            after.chop(1);
        // The time-out's label has lost its colon by now, which gives "Forward on no answer after
        // (seconds)".
        return Plain(rows.back().text) + u' ' + after;
    }
    return QString();
}

QString CMForwardingWords::TargetText(const QString& stored)
{
    const QString target = stored.trimmed();
    if (target.isEmpty())
        return QString();
    if (target.compare(VoicemailTarget(), Qt::CaseInsensitive) == 0)
        return ToVoicemail();
    return ToNumber() + u' ' + target;
}

} // namespace ZConfigStore::ZUsers
