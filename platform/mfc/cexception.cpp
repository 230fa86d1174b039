/*
 * Hands out an exception's message, cut to a caller's buffer or as UTF-8.
 */
#include "platform/mfc/cexception.h"

#include <algorithm>

BOOL CException::GetErrorMessage(wchar_t* buffer, UINT maxLength, UINT* helpContext) const
{
    if (helpContext) *helpContext = 0;
    if (!buffer || maxLength == 0) return FALSE;
    const std::wstring text = GetErrorMessage().ToStdWString();
    // Leaves room for the terminator: maxLength 5 turns "denied" into "deni".
    const std::size_t n = std::min<std::size_t>(text.size(), maxLength - 1);
    std::copy_n(text.data(), n, buffer);
    buffer[n] = L'\0';
    return text.empty() ? FALSE : TRUE;
}

const char* CException::what() const noexcept
{
    try {
        // Stored in the object so that the returned pointer stays valid after the call.
        m_what = GetErrorMessage().ToUtf8();
    } catch (...) {
        return "CException";
    }
    return m_what.c_str();
}
