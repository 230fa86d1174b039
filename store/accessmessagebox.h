#pragma once
// CAccessMessageBox: the plain OK boxes the access layer shows with a store message.
// The program installs a handler that shows a box; without one the message is not shown,
// so that tests and batch callers never block. Off the window's thread nothing is shown.
#include "platform/mfc/cstring.h"

#include <functional>

class CAccessMessageBox {
public:
    using Handler = std::function<void(const CString& text)>;
    // A Yes/No question (Yes the default button): true for Yes.
    using QuestionHandler = std::function<bool(const CString& caption, const CString& text)>;

    static void SetHandler(Handler handler);
    static void Show(const CString& text);
    static void SetQuestionHandler(QuestionHandler handler);
    // Without a handler, or off the window's thread, the answer is No: nothing is done unasked.
    static bool AskYesNo(const CString& caption, const CString& text);
    // While one lives, Show shows nothing: a look the console takes on its own (whether a record
    // is still there) keeps its failure in the access object's last error.
    class Quiet {
    public:
        Quiet();
        ~Quiet();
        Quiet(const Quiet&) = delete;
        Quiet& operator=(const Quiet&) = delete;
    };
};
