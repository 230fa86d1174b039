/*
 * Sums up the entries of a finished run and turns them into text, which Save writes as UTF-8.
 */
#include "console/longoperationreport.h"

#include "console/coreids.h"
#include "platform/mfc/cstring.h"

#include <QSaveFile>
#include <algorithm>

int CLongOperationReport::Count(Outcome outcome) const
{
    return static_cast<int>(std::count_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.outcome == outcome; }));
}

bool CLongOperationReport::Complete() const
{
    // With 5 steps, 4 done and 1 refused is not complete; a run of no steps is, unless it was
    // cancelled or failed to open.
    return openError.isEmpty() && !cancelled && Count(Outcome::Done) == stepCount;
}

QString CLongOperationReport::ToText() const
{
    QString text = title + QLatin1Char('\n');
    if (!openError.isEmpty()) text += openError + QLatin1Char('\n');
    CString summary;
    summary.FormatMessage(LoadText(IDS_PROGRESS_REPORT_SUMMARY).GetString(), Count(Outcome::Done), stepCount,
                          Count(Outcome::Refused), Count(Outcome::RolledBack));
    text += summary.q() + QLatin1Char('\n');
    if (cancelled) text += LoadText(IDS_PROGRESS_CANCELLED).q() + QLatin1Char('\n');
    // The order must follow Outcome, whose value is the index: Refused is 1.
    const UINT outcomeIds[] = {IDS_PROGRESS_STEP_DONE, IDS_PROGRESS_STEP_REFUSED, IDS_PROGRESS_STEP_ROLLED_BACK};
    for (const Entry& e : entries) {
        // One arg call fills all three places at once, so a "%2" inside a step's name stays as it
        // is.
        text += QStringLiteral("%1\t%2\t%3").arg(e.name, LoadText(outcomeIds[static_cast<int>(e.outcome)]).q(), e.text);
        text += QLatin1Char('\n');
    }
    return text;
}

bool CLongOperationReport::Save(const QString& path, QString* error) const
{
    QSaveFile file(path);
    // QSaveFile replaces the target only in commit, so a failed write leaves an earlier report in
    // place.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text) || file.write(ToText().toUtf8()) < 0 || !file.commit()) {
        if (error) *error = file.errorString();
        return false;
    }
    return true;
}
