#pragma once
// A wizard's one write whose failure outside its own steps (the store refused the commit, or the
// transaction could not begin) reads in the wizard's words: `frame` turns the store's text, empty
// when it gave none, into the box's text, so that the administrator learns what was not stored.
#include "console/sheetdef.h"

#include <functional>
#include <utility>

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
