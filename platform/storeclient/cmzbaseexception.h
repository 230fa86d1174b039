#pragma once
// A failure the store itself reports in its own words (a refused operation, a broken rule).
// Catch it before CMException: it is one.
#include "platform/storeclient/cmexception.h"

namespace ZConfigStore {

class CMZBaseException : public CMException {
public:
    explicit CMZBaseException(const QString& message, const QString& summary = QString(),
                              const QString& typeName = QStringLiteral("ZBaseException"));
    // A short form of the message, for lists and status lines.
    wchar_t* get_MessageSummaryPTR() const;
    QString MessageSummary() const { return m_summary; }
    bool IsRefusal() const override { return true; }

private:
    QString m_summary;
};

} // namespace ZConfigStore
