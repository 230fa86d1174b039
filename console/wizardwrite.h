#pragma once
// A wizard's finish as one write, in the wizard's words: what a failure did not store, which step
// failed, then the store's own text.
#include "console/sheetdef.h"

#include <functional>
#include <utility>

// The box of a finish that stored nothing: what was not stored, the step that failed, and the
// store's text when it gave one, each on a line of its own.
inline CString NothingStoredText(const CString& what, const CString& step, const CString& storeText)
{
    CString text = what + L"\r\n" + step;
    if (!storeText.IsEmpty())
        text += L"\r\n" + storeText;
    return text;
}

// The one write, whose failure outside the wizard's own steps (the store refused the commit, or
// the transaction could not begin) is framed too: `frame` turns the store's text, empty when it
// gave none, into the box's text.
inline OneWrite FramedOneWrite(OneWrite inner, std::function<CString(const CString& storeText)> frame)
{
    return [inner = std::move(inner), frame = std::move(frame)](const std::function<bool()>& save, CString* error) {
        bool ran = false, answered = false;
        CString text;
        const bool stored = inner(
            [&] {
                ran = true;
                answered = save();
                return answered;
            },
            &text);
        // A step that failed has said which it was; only the store's own refusal is framed here.
        if (!stored && (answered || !ran) && error)
            *error = frame(text);
        return stored;
    };
}
