#pragma once
// CChangeLogWords: a change-log entry in the console's words. The store keeps an item as
// "Area: name" and its values as "Field: value" lines under the library's own names (later writes
// find their entries by them); this puts the console's word for the row ("Trunk group: Potsdam B")
// and for each field ("SIP password: (set)") in when the log is read. Anything it does not know
// (a server setting, an item of a client configuration) stays as it is.
#include <QHash>
#include <QString>

class CChangeLogWords {
public:
    CChangeLogWords();
    // The item with its area's word.
    QString Item(const QString& item) const;
    // The lines with their fields' labels.
    QString Lines(const QString& lines) const;

    // "SIP password" of "SIPPassword": the name's words, acronyms kept, the others in lower case.
    static QString SplitName(const QString& name);

private:
    QHash<QString, QString> m_areas;   // area as stored -> the console's word
    QHash<QString, QString> m_fields;  // field as stored -> its label, where they differ
};
