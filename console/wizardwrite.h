#pragma once
// A wizard's finish as one write, in the wizard's words: what a failure did not store, which step
// failed, then the store's own text.
#include "console/consoleids.h"
#include "console/nothingstoredtext.h"
#include "console/sheetcontroller.h"
#include "console/sheetdef.h"

#include <functional>
#include <utility>
#include <vector>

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

// One step of a finish: the text that names it and what it does (false: it failed).
struct FinishStep {
    UINT stepId;
    std::function<bool()> run;
};

// A finish of steps run in order as one write through `hook`: the first step that fails names
// itself after `what` with the store's text (`storeText`), and a commit the store refuses names
// `storeStepId`; nothing of it is stored then. The result as WriteOnce answers it.
inline SheetSaveResult WriteFinish(CFolder* node, OneWrite hook, const CString& what, const std::vector<FinishStep>& steps,
                                   UINT storeStepId, const std::function<CString()>& storeText)
{
    return CSheetController::WriteOnce(
        node,
        [&] {
            SheetSaveResult r;
            r.failure.captionId = IDS_APP_TITLE;
            for (const FinishStep& step : steps)
                if (!step.run()) {
                    r.failure.text = NothingStoredText(what, LoadText(step.stepId), storeText());
                    return r;
                }
            r.saved = true;
            return r;
        },
        FramedOneWrite(std::move(hook), [&](const CString& text) { return NothingStoredText(what, LoadText(storeStepId), text); }), true);
}
