#pragma once
// CLongOperationReport: what a long operation did, step by step: written, refused (with the
// reason) or taken back when an all-or-nothing run did not finish. It can be kept as a text file.
#include <QString>
#include <vector>

class CLongOperationReport {
public:
    enum class Outcome { Done, Refused, RolledBack };
    struct Entry {
        int index = 0;
        QString name;
        Outcome outcome = Outcome::Done;
        QString text;
    };

    QString title;
    std::vector<Entry> entries;
    int stepCount = 0;
    bool cancelled = false;
    QString openError; // the operation could not start: nothing ran

    int Count(Outcome outcome) const;
    // True when every step was written and nothing was cancelled or refused.
    bool Complete() const;
    QString ToText() const;
    // Writes ToText() to the file; false with the reason when it cannot be written.
    bool Save(const QString& path, QString* error) const;
};
