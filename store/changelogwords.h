#pragma once
// CChangeLogWords: a change-log entry in the console's words. The store keeps an item as
// "Area: name" and its values as "Field: value" lines under the library's own names (later writes
// find their entries by them); this puts the console's word for the row ("Trunk group: Potsdam B")
// and for each field ("SIP password: (set)") in when the log is read, each field as the console's
// pages and lists label it in its table, and a key of another row by that row's name ("Location:
// Berlin") where the reading knows it; a server setting kept under a path by its page's label. Anything
// it does not know (an item of a client configuration) stays as it is.
#include "store/pagefields.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringView>
#include <deque>
#include <functional>
#include <map>
#include <unordered_map>
#include <vector>

namespace ZConfigStore {
struct CMZTableDef;
}

class CChangeLogWords {
public:
    CChangeLogWords();
    // The item with its area's word.
    QString Item(const QString& item) const;
    // The lines with their fields' labels.
    QString Lines(const QString& lines) const;
    // The name of the row of a table with this key; empty: not known.
    using RowName = std::function<QString(const ZConfigStore::CMZTableDef& table, qint64 key)>;
    // The lines of an entry about a row of the item's table: each field by the label the console
    // gives it in that table (the row's own key plainly "ID"), a key of another row by that row's
    // name where `rowName` knows it.
    QString Lines(const QString& lines, const QString& item, const RowName& rowName) const;

    // The item of a row kept under another row's key (a location's public access prefix): that
    // row's name before its own ("Public access prefix: Potsdam, 55"), the key taken from the
    // entry's lines (those of the row added, else of the row removed); else as Item() reads it.
    QString Item(const QString& item, const QString& added, const QString& removed, const RowName& rowName) const;

    // One side of an entry (its original lines, or its modified ones), read with the entry's
    // other side: a default kept as a server setting reads as the box of the record it names, on
    // that record's page ("Default location of the server: no" and "yes" of the location made
    // default); any other entry as Lines() reads it.
    QString SideLines(const QString& original, const QString& modified, bool modifiedSide, const QString& item, const RowName& rowName) const;

    // The owners of rows kept under another row's key (a location's public access prefixes), by
    // the rows' names as the store holds them now: an entry of such a row that holds no key (a
    // prefix changed in place) is titled by its owner so.
    void OwnersByName(QHash<QString, QString> owners);
    // Trunks that keep their lines where another trunk keeps its ISDN controller (analogue ones),
    // by name: their entries read that field by the lines page's label.
    void LinesKeptAsController(QSet<QString> trunks);

    // The console's word for a row of the store's table, in lower case within a sentence ("trunk
    // group" for "port_bundles"); empty for a table it has no word for.
    static QString RowWord(const QString& table);
    // The label the console gives a field of a table: its own, else its name's words.
    static QString FieldWord(const ZConfigStore::CMZTableDef& table, int field);
    // "SIP password" of "SIPPassword": the name's words, acronyms kept, the others in lower case.
    static QString SplitName(const QString& name);
    // The fields the log labels itself, where no page shows them (by the store's names).
    static std::vector<const char*> OwnLabelled();
    // The name of an administration right; empty for a number that names none.
    static QString RightName(int right);
    // Values of a field that are ids of a list the console reads (a provider profile's, a
    // feature's), by the names that list shows; each id's name as given.
    void NameValues(const QString& field, QHash<QString, QString> names);
    // The same, for a list costly to read: read once, when the first entry holds such a value.
    void NameValues(const QString& field, std::function<QHash<QString, QString>()> read);

private:
    // Looked up once or twice for every entry of a long log: a short name's plain hash is much
    // cheaper than QString's seeded one.
    struct ViewHash {
        size_t operator()(QStringView v) const noexcept
        {
            size_t h = 1469598103934665603ull;
            for (QChar c : v)
                h = (h ^ c.unicode()) * 1099511628211ull;
            return h;
        }
    };
    using Words = std::unordered_map<QStringView, QString, ViewHash>;
    void Insert(Words& words, const QString& name, const QString& word);

    std::deque<QString> m_names;  // the keys' texts, which the views point into
    Words m_areas;                // area as stored -> the console's word
    Words m_fields;               // field as stored -> its label, where they differ
    // A value as stored, minutes of the day as a clock time, a day by its name, an administration
    // right by its name, an account's SID by the account's name.
    // A point in time as the lists show one (local); a code by the words its list or page gives it.
    enum class Shown { AsStored, Clock, Day, Right, Account, DateTime, Code };
    struct Field {
        QString label;
        const ZConfigStore::CMZTableDef* target;  // the table whose key it holds, or null
        Shown shown = Shown::AsStored;
        CPageFields::Field page;  // the page that shows it, whose label it has and as which its value reads
        bool ownKey = false;                                     // the row's own key
        // A signal relation's party (1) or the party it signals (2) by its number and site: said
        // again by the party's own line where it is one of this server's.
        int party = 0;
        int partyKind = -1;  // of a party's number: a user's (0) or a group's (1); of its own line 2
        // The field this one is derived from (a PIN's hash from the PIN), or null: an entry that
        // holds a line of both, as earlier writes left them, says it once.
        const char* follows = nullptr;
        // Fields whose line says this one where the entry holds it (the pair of codecs said by
        // "Use G.729 only"): a field no page shows by itself, written beside them.
        const char* const* saidBy = nullptr;
        // Of a code: its value's words (null: not a code it knows; empty: a blank field), or its
        // lines whole where one field holds several of a page's boxes.
        QString (*code)(int value) = nullptr;
        bool codeLines = false;
        // What its page shows where the store holds none of it, or the value that stands for
        // none too (a key's 0); null: a blank field.
        QString (*none)() = nullptr;
        const char* noneToo = nullptr;
        // The label of the box that switches it on, whose line goes before its own: ticked
        // while it holds a number, unticked for none.
        QString switchLabel = {};
        // The names its values read as (see NameValues), or null: looked up once per field.
        const QHash<QString, QString>* valueNames = nullptr;
    };
    struct Table {
        std::unordered_map<QStringView, Field, ViewHash> fields;
        bool relation = false;  // a signal relation's lines
    };
    std::unordered_map<QStringView, Table, ViewHash> m_tables;  // by the area's name as stored
    struct Setting {
        QString label;  // as its page labels it
        Table line;     // its one line, under the setting's name
        // Of a setting that names one record its page shows as a box: the box's label, the
        // record's table and the line that holds its key.
        QString box;
        const ZConfigStore::CMZTableDef* boxOf = nullptr;
        QString keyLine;
    };
    // The setting of a record's box an entry's item names, or null; `key` the record that entry is
    // about (the one its modified side names, else its original one), `name` its name (a record
    // the store no longer has leaves the entry a setting's).
    const Setting* BoxSetting(const QString& item, const QString& original, const QString& modified, const RowName& rowName, qint64* key,
                              QString* name) const;
    struct Owned {
        QString item;                       // the area's items start so ("Public Access Prefix: ")
        QString line;                       // the line that holds the owner's key ("LocationID: ")
        const ZConfigStore::CMZTableDef* owner;  // the owner's table
    };
    std::vector<Owned> m_owned;
    QString m_settingWord;
    std::unordered_map<QStringView, Setting, ViewHash> m_settings;  // by the setting's path
    // What an item says of how its entry's lines read, looked up once per item: an entry's two
    // sides (and its item) share the last one.
    struct ItemReading {
        QString item;                        // kept: its text is the key
        const Table* table = nullptr;        // its area's fields
        bool setting = false;                // a server setting's item
        const Setting* labelled = nullptr;   // that setting, where a page labels it
        bool timeSlice = false, linesTrunk = false, clientConfig = false;
        enum class Page { Plain, Server, Rule, Controller, Fax } page = Page::Plain;  // whose page's controls its lines take
    };
    const ItemReading& ReadingOf(const QString& item) const;
    mutable ItemReading m_reading;
    QString Relabel(const QString& lines, const Table* table, const RowName& rowName) const;
    // The names of a signal relation's parties of another site (by party, 1 or 2; empty where not
    // known) and the labels their lines take.
    void RemoteParties(const QString& lines, const Table& table, const bool local[3], const RowName& rowName, QString name[3],
                       QString label[3]) const;
    // An account's name by its SID (a SID no account has as it stands), each SID looked up once.
    QString AccountName(const QString& sid) const;
    QString m_accountWord;                              // the word for a user's Windows account
    // By field: an id's name, as the console's list shows it; each table's field of that name
    // points to its names (kept in place: a map's values do not move).
    std::map<QString, QHash<QString, QString>> m_valueNames;
    // Of names read when first asked for: their readers, by the names they fill.
    mutable std::map<const QHash<QString, QString>*, std::function<QHash<QString, QString>()>> m_valueReaders;
    const QHash<QString, QString>& ValueNames(const QHash<QString, QString>* names) const;
    mutable QHash<QString, QString> m_accounts;         // SID -> account name, as looked up
    QHash<QString, QString> m_ownersByName;  // an owned row's name -> its owner's name
    QSet<QString> m_linesTrunks;                         // trunks' items whose controller is their lines
    QString m_linesLabel;
};
