#include "store/accessmessagebox.h"

namespace {
CAccessMessageBox::Handler& handlerSlot()
{
    static CAccessMessageBox::Handler handler;
    return handler;
}
} // namespace

void CAccessMessageBox::SetHandler(Handler handler)
{
    handlerSlot() = std::move(handler);
}

void CAccessMessageBox::Show(const CString& text)
{
    if (handlerSlot())
        handlerSlot()(text);
}
