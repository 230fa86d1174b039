#pragma once
// A write the store did not keep, in the console's words: what was not stored or removed first,
// then the step that failed and the store's own text, each on a line of its own.
#include "console/consoleids.h"
#include "platform/mfc/cstring.h"

#include <QStringList>

// The box says once that nothing was stored: the store's closing "Nothing was saved." goes from
// every line after the first, which says what was not saved.
inline CString NothingSavedOnce(const CString& text)
{
    const QString sentence = LoadText(IDS_STORE_NOTHING_SAVED).q();
    if (sentence.isEmpty())
        return text;
    QStringList lines = text.q().split(u'\n');
    for (qsizetype i = lines.size() - 1; i > 0; --i) {
        QString& line = lines[i];
        const bool cr = line.endsWith(u'\r');
        const QString bare = cr ? line.chopped(1) : line;
        if (bare == sentence)
            lines.removeAt(i);
        else if (bare.endsWith(u' ' + sentence))
            line = bare.chopped(sentence.size() + 1) + (cr ? QStringLiteral("\r") : QString());
    }
    return CString(lines.join(u'\n'));
}

// What was not stored, the step that failed (none: no line) and the store's text when it gave one.
inline CString NothingStoredText(const CString& what, const CString& step, const CString& storeText)
{
    CString text = what;
    if (!step.IsEmpty())
        text += L"\r\n" + step;
    if (!storeText.IsEmpty())
        text += L"\r\n" + storeText;
    return NothingSavedOnce(text);
}

// `textId` formatted with the inserts (%1, %2), then the store's text when it gave one.
inline CString NothingStoredBoxText(UINT textId, const CString& first, const CString& second, const CString& storeText)
{
    CString what;
    what.FormatMessage(LoadText(textId).GetString(), first.GetString(), second.GetString());
    return NothingStoredText(what, CString(), storeText);
}
