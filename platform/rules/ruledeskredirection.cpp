/*
 * The dialog is built from three like rows plus a time-out, filled from the user's store entry and
 * written back as differences. Load records both what the widgets showed and the raw values read.
 * On OK, accept checks the input and Save fetches the entry again, hands it the values first read
 * and puts only the fields whose widgets differ from what was shown. If loading fails, the window
 * still opens, but the empty record of values makes Save refuse.
 */
#include "platform/rules/ruledeskredirection.h"

#include "platform/rules/ruledesksession.h"
#include "platform/mfc/ui/windowtitle.h"
#include "platform/storeclient/cmforwardingwords.h"
#include "platform/storeclient/cmuserenum.h"
#include "platform/storeclient/cmzsqlmapper.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

using ZConfigStore::ZUsers::CMForwardingWords;
using ZConfigStore::ZUsers::CMUserEntry;
using ZConfigStore::ZUsers::CMUserEnum;

namespace {
// Seconds the no-answer forwarding may wait.
constexpr int kTimeoutMin = 5, kTimeoutMax = 600;

QString Text(const CMUserEntry& e, int field)
{
    const QVariant v = e.GetValue(field);
    return v.isNull() ? QString() : v.toString();
}
} // namespace

RuleDeskRedirection::RuleDeskRedirection(RuleDeskSession& session, QWidget* owner) : QDialog(owner), m_session(session)
{
    setObjectName(QStringLiteral("ruleDeskRedirection"));
    setWindowTitle(tr("Forwardings of %1").arg(session.UserName()));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    // The rows' words are the ones the change log names these fields by.
    const std::vector<CMForwardingWords::Row> rows = CMForwardingWords::Rows();
    // The rows are taken by position, so the words must come in the order always, busy, no answer;
    // each row carries its own store fields from there.
    m_always = AddRow(grid, 0, rows[0], QStringLiteral("always"));
    m_busy = AddRow(grid, 1, rows[1], QStringLiteral("busy"));
    m_noAnswer = AddRow(grid, 2, rows[2], QStringLiteral("noAnswer"));
    grid->addWidget(new QLabel(CMForwardingWords::After(), this), 3, 0);
    m_timeout = new QSpinBox(this);
    m_timeout->setObjectName(QStringLiteral("noAnswerTimeout"));
    // The range has to be set before Load, because the spin box clamps the stored value to it.
    m_timeout->setRange(kTimeoutMin, kTimeoutMax);
    grid->addWidget(m_timeout, 3, 1);
    layout->addLayout(grid);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // Load fills the widgets made above, so it can't run earlier.
    Load();
    buttons->button(QDialogButtonBox::Ok)->setEnabled(session.MayChange());
    qmfc::FitTitle(this);
}

RuleDeskRedirection::Row RuleDeskRedirection::AddRow(QGridLayout* grid, int line, const CMForwardingWords::Row& words, const QString& name)
{
    Row row;
    row.kindField = words.kindField;
    row.numberField = words.numberField;
    row.on = new QCheckBox(words.text, this);
    row.on->setObjectName(name + QStringLiteral("On"));
    row.toNumber = new QRadioButton(CMForwardingWords::ToNumber(), this);
    row.toNumber->setObjectName(name + QStringLiteral("ToNumber"));
    row.number = new QLineEdit(this);
    row.number->setObjectName(name + QStringLiteral("Number"));
    row.toVoicemail = new QRadioButton(CMForwardingWords::ToVoicemail(), this);
    row.toVoicemail->setObjectName(name + QStringLiteral("ToVoicemail"));
    // The two targets of a row are one choice.
    auto* box = new QWidget(this);
    // Radio buttons exclude each other among siblings of one parent. Adding them to this layout
    // moves them into the row's own box; left directly in the dialog, all six would form a single
    // choice.
    auto* inner = new QHBoxLayout(box);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->addWidget(row.toNumber);
    inner->addWidget(row.number);
    inner->addWidget(row.toVoicemail);
    grid->addWidget(row.on, line, 0);
    grid->addWidget(box, line, 1);
    row.toNumber->setChecked(true);
    return row;
}

QString RuleDeskRedirection::Row::Target() const
{
    // The number field is ignored while voicemail is chosen, even if text is left in it.
    return toVoicemail->isChecked() ? CMForwardingWords::VoicemailTarget() : number->text().trimmed();
}

void RuleDeskRedirection::Load()
{
    try {
        CMUserEnum users = m_session.Manager().GetUserEnum();
        users.AddUserToEnumByUserID(m_session.UserId());
        const CMUserEntry e = users.GetCurrentObject();
        for (Row* row : {&m_always, &m_busy, &m_noAnswer}) {
            const QString target = Text(e, row->numberField);
            // Any kind other than 0 shows as on. Such a value survives saving unless the box is
            // changed, because only a changed box writes 1 or 0.
            row->on->setChecked(e.GetValue(row->kindField).toInt() != 0);
            const bool voicemail = target.compare(CMForwardingWords::VoicemailTarget(), Qt::CaseInsensitive) == 0;
            row->toVoicemail->setChecked(voicemail);
            row->toNumber->setChecked(!voicemail);
            row->number->setText(voicemail ? QString() : target);
            row->shownOn = row->on->isChecked();
            // Taken back from the widgets rather than from the store, so that trimming or another
            // letter case of the voicemail marker doesn't count as a change: a stored "100 " is
            // remembered as "100".
            row->shownTarget = row->Target();
        }
        m_timeout->setValue(e.GetValue(CMUserEntry::FwdOnNoAnswerTimeout).toInt());
        // The clamped value is the one remembered: a stored 0 shows as 5, and saving without
        // touching the box leaves the 0 in the store.
        m_shownTimeout = m_timeout->value();
        // Set last, so that an exception anywhere above leaves it empty and Save refuses.
        m_asRead = e.Values();
    } catch (const std::exception& e) {
        QMessageBox::warning(this, windowTitle(), RuleDeskErrorText(e));
    }
}

QString RuleDeskRedirection::LabelOf(const QString& field) const
{
    // The temporary byte array lives until the call has returned, which keeps the pointer valid
    // for its duration.
    return CMForwardingWords::Label(field.toLatin1().constData());
}

bool RuleDeskRedirection::Save(QString* error)
{
    // What could not be read is never written back.
    if (m_asRead.isEmpty()) {
        *error = tr("The forwardings could not be read, so they are not saved.");
        return false;
    }
    try {
        CMUserEnum users = m_session.Manager().GetUserEnum();
        users.AddUserToEnumByUserID(m_session.UserId());
        CMUserEntry e = users.GetCurrentObject();
        // Against what the window showed: only what the administrator changed is written, and a
        // field another console changed since is refused rather than overwritten.
        e.ReadAs(m_asRead);
        for (const Row* row : {&m_always, &m_busy, &m_noAnswer}) {
            // Switch and target are compared separately. Unticking a row that showed 100 puts only
            // the 0 for its kind, and the number stays in the store for the next time.
            if (row->on->isChecked() != row->shownOn)
                e.Put(row->kindField, row->on->isChecked() ? 1 : 0);
            const QString target = row->Target();
            // An emptied number is stored as null, which Text turns back into an empty string on
            // reading.
            if (target != row->shownTarget)
                e.Put(row->numberField, target.isEmpty() ? QVariant() : QVariant(target));
        }
        if (m_timeout->value() != m_shownTimeout)
            e.Put(CMUserEntry::FwdOnNoAnswerTimeout, m_timeout->value());
        // With nothing changed there is no write, and the save still counts as successful.
        if (e.get_IsDirty())
            e.Update(FALSE);
        return true;
    } catch (const std::exception& e) {
        // The first line says already that nothing was saved.
        const QString why = ZConfigStore::CMZSqlMapper::WithoutClosing(ZConfigStore::CMZSqlMapper::NameRefusal(
            RuleDeskErrorText(e), [this](const QString& field) { return LabelOf(field); }, tr("the forwardings of %1").arg(m_session.UserName())));
        *error = tr("The forwardings of %1 could not be saved.").arg(m_session.UserName()) + QStringLiteral("\n\n") + why;
        return false;
    }
}

void RuleDeskRedirection::accept()
{
    // A forwarding that is on needs somewhere to go.
    for (const Row* row : {&m_always, &m_busy, &m_noAnswer}) {
        // Only rows that are on and aimed at a number are checked, and blanks alone count as
        // empty. The first such row gets the focus, and returning before QDialog::accept keeps the
        // window open.
        if (row->on->isChecked() && row->toNumber->isChecked() && row->number->text().trimmed().isEmpty()) {
            QMessageBox::warning(this, windowTitle(), tr("Enter the number to forward to."));
            row->number->setFocus();
            return;
        }
    }
    QString error;
    if (!Save(&error)) {
        // The error starts with what was not saved; a refusal, so the error icon.
        QMessageBox::critical(this, windowTitle(), error);
        // The window stays open with the input as typed, so it can be corrected or cancelled.
        return;
    }
    QDialog::accept();
}
