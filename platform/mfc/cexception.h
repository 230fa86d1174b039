#pragma once
// CException: the base of the layer's exceptions. They are thrown and caught by value
// (catch (const CFileException& e)); there is nothing to delete.
#include "platform/mfc/cstring.h"

#include <exception>
#include <string>

class CException : public std::exception {
public:
    // Copies the message into buffer (cut to maxLength - 1 characters); FALSE when there is none.
    virtual BOOL GetErrorMessage(wchar_t* buffer, UINT maxLength, UINT* helpContext = nullptr) const;
    virtual CString GetErrorMessage() const = 0;
    const char* what() const noexcept override;

private:
    mutable std::string m_what;
};
