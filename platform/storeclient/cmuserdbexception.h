#pragma once
// The database refused a write; the code says why. Catch it before CMZBaseException.
#include "platform/storeclient/cmzbaseexception.h"

#include <vector>

namespace ZConfigStore {

enum CMErr : int {
    CMErrUnknown = 0,
    CMErrForeignKey = 1,      // the record is still used by others, or refers to one that is gone
    CMErrDuplicateKey = 2,    // another record already has this key or name
    CMErrNotNull = 3,         // a required value is missing
    CMErrCheck = 4,           // a value breaks a rule of the store
    CMErrNotFound = 5,        // the record is no longer there
    CMErrConcurrency = 6,     // another writer got in the way; try again
    CMErrValueTooLong = 7,
    CMErrConnectionLost = 8,
    CMErrReadOnly = 9,
    CMErrSchema = 10,         // the store's schema does not fit this library
    CMErrInvalidValue = 11,
    CMErrLimitReached = 12,
    CMErrBusy = 13,           // the database is locked by another writer
    CMErrInternal = 14,
    CMErrDiskFull = 15,       // the disk that holds the store has no room for the change
    CMErrFileTooLarge = 16,   // the store's file may grow no larger on this system
};

// A record that keeps another from being deleted: its table and its name (empty where it has none).
struct CMZUse {
    QString table;
    QString name;
};

class CMUserDbException : public CMZBaseException {
public:
    CMUserDbException(CMErr code, const QString& message)
        : CMZBaseException(message, message, QStringLiteral("UserDbException")), m_code(code) {}
    // A refusal whose message carries the database's own text too: the summary is the sentence
    // without it, for the administrator.
    CMUserDbException(CMErr code, const QString& message, const QString& summary)
        : CMZBaseException(message, summary, QStringLiteral("UserDbException")), m_code(code) {}
    // A deletion refused for the records that still use the row: the first few, and how many more.
    CMUserDbException(const QString& message, std::vector<CMZUse> usedBy, qint64 moreUses)
        : CMUserDbException(CMErrForeignKey, message)
    {
        m_usedBy = std::move(usedBy);
        m_moreUses = moreUses;
    }
    CMErr get_ErrorCode() const { return m_code; }
    const std::vector<CMZUse>& UsedBy() const { return m_usedBy; }
    qint64 MoreUses() const { return m_moreUses; }
    // A write refused for what it would store; a lost connection, a full disk or a store that does
    // not fit is a fault.
    bool IsRefusal() const override
    {
        switch (m_code) {
        case CMErrForeignKey:
        case CMErrDuplicateKey:
        case CMErrNotNull:
        case CMErrCheck:
        case CMErrNotFound:
        case CMErrConcurrency:
        case CMErrValueTooLong:
        case CMErrInvalidValue:
        case CMErrLimitReached:
        case CMErrBusy: return true;
        default: return false;
        }
    }

private:
    CMErr m_code;
    std::vector<CMZUse> m_usedBy;
    qint64 m_moreUses = 0;
};

} // namespace ZConfigStore
