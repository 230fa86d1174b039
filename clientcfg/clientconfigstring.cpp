/*
 * Cuts a text at its first zero unit and returns its stored size: "ab" gives 6, null gives 2.
 */
#include "clientcfg/clientconfigstring.h"

int CClientConfigString::Set(const wchar_t* text)
{
    m_text = CString(text ? text : L"");
    return ByteLength();
}

int CClientConfigString::Set(const CString& text)
{
    const int zero = text.q().indexOf(QChar(0));
    m_text = zero < 0 ? text : CString(text.q().left(zero));
    return ByteLength();
}
