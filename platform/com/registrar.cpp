/*
 * Runs registry scripts. Run first turns the whole script into a tree of RootNode and KeyNode and
 * then applies that tree, so a syntax error is found before the registry is touched. The Lexer
 * cuts the text into tokens and puts in the %NAME% replacements; the Parser pulls these one at a
 * time and builds the tree by recursion. registerKey and unregisterKey walk the same tree, with
 * the key flags deciding what each does. The first top-level key that fails ends the run, and
 * changes made up to then stay.
 */
#include "platform/com/registrar.h"
#include "platform/com/unknwn.h"

#include <QStringList>
#include <vector>

namespace {

struct Token {
    enum Kind { Word, Quoted, Open, Close, Equals, End } kind;
    QString text;
};

// Holds references to the script and the replacement table, so both must outlive it. Replacements
// go in after a token has been cut out, so a quote, brace or blank inside a replacement value
// cannot end the token.
class Lexer {
public:
    Lexer(const QString& s, const QHash<QString, QString>& repl) : m_s(s), m_repl(repl) {}
    Token Next()
    {
        skipSpace();
        if (m_pos >= m_s.size()) return {Token::End, {}};
        const QChar c = m_s[m_pos];
        if (c == u'{' && !looksLikeGuid()) { ++m_pos; return {Token::Open, {}}; }
        if (c == u'}') { ++m_pos; return {Token::Close, {}}; }
        if (c == u'=') { ++m_pos; return {Token::Equals, {}}; }
        if (c == u'\'') {
            ++m_pos;
            QString out;
            while (m_pos < m_s.size()) {
                if (m_s[m_pos] == u'\'') {
                    // A doubled quote stands for one quote inside the text: 'it''s' gives it's.
                    if (m_pos + 1 < m_s.size() && m_s[m_pos + 1] == u'\'') { out += u'\''; m_pos += 2; continue; }
                    ++m_pos;
                    return {Token::Quoted, substitute(out)};
                }
                out += m_s[m_pos++];
            }
            m_bad = true;
            return {Token::End, {}};
        }
        QString out;
        // A word ends at a blank, at '=' or at a brace, so Name{ gives the word Name and then an
        // opening brace. A word that began with '{' is a GUID and runs on to take in its own '}'.
        while (m_pos < m_s.size() && !m_s[m_pos].isSpace() && m_s[m_pos] != u'=' &&
               !(m_s[m_pos] == u'}' && !out.startsWith(u'{')) && !(m_s[m_pos] == u'{' && !out.isEmpty())) {
            out += m_s[m_pos++];
            if (out.startsWith(u'{') && out.endsWith(u'}')) break;
        }
        return {Token::Word, substitute(out)};
    }
    bool bad() const { return m_bad; }

private:
    void skipSpace()
    {
        while (m_pos < m_s.size() && m_s[m_pos].isSpace()) ++m_pos;
    }
    // "{f8e5...}" is a key name, "{" alone opens a block.
    bool looksLikeGuid() const
    {
        // A braced GUID has 38 characters: the first dash is at 9, after the brace and eight
        // digits, and the closing brace at 37. The size test comes first so that neither index
        // leaves the text.
        return m_pos + 37 < m_s.size() && m_s[m_pos + 37] == u'}' && m_s[m_pos + 9] == u'-';
    }
    // Makes one pass and does not look again at what it put in. With MODULE set to a.so, %module%
    // gives a.so, %% gives one percent sign, an unknown %X% stays as written, and a percent sign
    // without a partner is copied with the rest.
    QString substitute(const QString& in) const
    {
        QString out;
        for (qsizetype i = 0; i < in.size(); ++i) {
            if (in[i] != u'%') { out += in[i]; continue; }
            const qsizetype end = in.indexOf(u'%', i + 1);
            if (end < 0) { out += in.mid(i); break; }
            const QString name = in.mid(i + 1, end - i - 1);
            if (name.isEmpty()) out += u'%';
            else out += m_repl.value(name.toUpper(), in.mid(i, end - i + 1));
            i = end;
        }
        return out;
    }
    const QString& m_s;
    const QHash<QString, QString>& m_repl;
    qsizetype m_pos = 0;
    bool m_bad = false;
};

struct Value {
    QString type; // s d b m
    QString text;
};

struct KeyNode {
    enum Flag { None, NoRemove, ForceRemove, Delete } flag = None;
    QString name;
    bool hasDefault = false;
    Value defaultValue;
    std::vector<std::pair<QString, Value>> values;
    std::vector<KeyNode> children;
};

struct RootNode {
    HKEY hive;
    QString prefix;
    std::vector<KeyNode> keys;
};

// m_tok is the token being looked at, already taken from the Lexer. Each parse method starts on
// its first token and, on success, leaves m_tok on the one after its last.
class Parser {
public:
    Parser(Lexer& lx) : m_lx(lx) { advance(); }
    bool Parse(std::vector<RootNode>& roots, QString& error)
    {
        while (m_tok.kind != Token::End) {
            RootNode root;
            if (m_tok.kind != Token::Word || !rootOf(m_tok.text, root)) return fail(error, "unknown root key " + m_tok.text);
            advance();
            if (m_tok.kind != Token::Open) return fail(error, "'{' expected after the root key");
            advance();
            if (!parseKeys(root.keys, error)) return false;
            roots.push_back(std::move(root));
        }
        if (m_lx.bad()) return fail(error, "unterminated text");
        return true;
    }

private:
    void advance() { m_tok = m_lx.Next(); }
    static bool fail(QString& error, const QString& text)
    {
        error = text;
        return false;
    }
    static bool rootOf(const QString& w, RootNode& root)
    {
        const QString u = w.toUpper();
        if (u == "HKCR" || u == "HKEY_CLASSES_ROOT") { root.hive = HKEY_LOCAL_MACHINE; root.prefix = QString::fromWCharArray(ClassesRootPath()); return true; }
        if (u == "HKCU" || u == "HKEY_CURRENT_USER") { root.hive = HKEY_CURRENT_USER; return true; }
        if (u == "HKLM" || u == "HKEY_LOCAL_MACHINE") { root.hive = HKEY_LOCAL_MACHINE; return true; }
        return false;
    }
    bool parseValue(Value& v, QString& error)
    {
        // The length test is needed because contains looks for a substring: sd would pass without
        // it.
        if (m_tok.kind != Token::Word || m_tok.text.size() != 1 || !QStringLiteral("sdbm").contains(m_tok.text.toLower()))
            return fail(error, "value type expected");
        v.type = m_tok.text.toLower();
        advance();
        if (m_tok.kind != Token::Quoted) return fail(error, "quoted value expected");
        v.text = m_tok.text;
        advance();
        return true;
    }
    // Keys (and, inside a key, its named values) until the closing brace.
    bool parseKeys(std::vector<KeyNode>& keys, QString& error, KeyNode* owner = nullptr)
    {
        // owner is the key whose block this is, or null in the block of a root key, where values
        // have no place. Each call eats its own closing brace, so the caller goes on with the
        // token after the block.
        for (;;) {
            if (m_tok.kind == Token::Close) { advance(); return true; }
            if (m_tok.kind == Token::End) return fail(error, "'}' missing");
            // Only an unquoted val or flag word is special. A key that is really called Delete
            // must be written in quotes.
            if (m_tok.kind == Token::Word && m_tok.text.compare("val", Qt::CaseInsensitive) == 0) {
                if (!owner) return fail(error, "'val' outside a key");
                advance();
                if (m_tok.kind != Token::Word && m_tok.kind != Token::Quoted) return fail(error, "value name expected");
                const QString name = m_tok.text;
                advance();
                if (m_tok.kind != Token::Equals) return fail(error, "'=' expected");
                advance();
                Value v;
                if (!parseValue(v, error)) return false;
                owner->values.emplace_back(name, v);
                continue;
            }
            KeyNode key;
            if (m_tok.kind == Token::Word) {
                const QString w = m_tok.text;
                if (w.compare("NoRemove", Qt::CaseInsensitive) == 0) { key.flag = KeyNode::NoRemove; advance(); }
                else if (w.compare("ForceRemove", Qt::CaseInsensitive) == 0) { key.flag = KeyNode::ForceRemove; advance(); }
                else if (w.compare("Delete", Qt::CaseInsensitive) == 0) { key.flag = KeyNode::Delete; advance(); }
            }
            if (m_tok.kind != Token::Word && m_tok.kind != Token::Quoted) return fail(error, "key name expected");
            key.name = m_tok.text;
            advance();
            if (m_tok.kind == Token::Equals) {
                advance();
                key.hasDefault = true;
                if (!parseValue(key.defaultValue, error)) return false;
            }
            if (m_tok.kind == Token::Open) {
                advance();
                if (!parseKeys(key.children, error, &key)) return false;
            }
            keys.push_back(std::move(key));
        }
    }

    Lexer& m_lx;
    Token m_tok{Token::End, {}};
};

std::wstring W(const QString& s) { return s.toStdWString(); }

// An empty name writes the key's default value. Sizes are in bytes and text takes its closing zero
// along, so Ab is written as 3 * sizeof(wchar_t) bytes.
LSTATUS setValue(HKEY key, const QString& name, const Value& v)
{
    const std::wstring wname = W(name);
    const wchar_t* n = name.isEmpty() ? nullptr : wname.c_str();
    if (v.type == "s") {
        const std::wstring t = W(v.text);
        return RegSetValueExW(key, n, 0, REG_SZ, reinterpret_cast<const BYTE*>(t.c_str()), static_cast<DWORD>((t.size() + 1) * sizeof(wchar_t)));
    }
    if (v.type == "d") {
        bool ok = false;
        // 0x10 gives 16 and 10 gives 10. For -1, an empty text or a number beyond 32 bits ok is
        // false, and nothing is written.
        DWORD d = v.text.startsWith("0x", Qt::CaseInsensitive) ? v.text.mid(2).toUInt(&ok, 16) : v.text.toUInt(&ok, 10);
        if (!ok) return ERROR_INVALID_DATA;
        return RegSetValueExW(key, n, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&d), sizeof d);
    }
    if (v.type == "b") {
        const QByteArray bytes = QByteArray::fromHex(v.text.toLatin1());
        return RegSetValueExW(key, n, 0, REG_BINARY, reinterpret_cast<const BYTE*>(bytes.constData()), static_cast<DWORD>(bytes.size()));
    }
    // m: items separated by "\0" in the text
    std::wstring multi;
    // Empty items are dropped because an empty string marks the end of a REG_MULTI_SZ list. a\0b
    // becomes a, zero, b, zero and the final zero, five characters in all.
    for (const QString& item : v.text.split(QStringLiteral("\\0"), Qt::SkipEmptyParts)) {
        multi += W(item);
        multi += L'\0';
    }
    multi += L'\0';
    return RegSetValueExW(key, n, 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(multi.data()), static_cast<DWORD>(multi.size() * sizeof(wchar_t)));
}

// Writes the default value, the named values and the children in that order; the first error skips
// the rest, but the key is still closed. NoRemove changes nothing here, it matters to
// unregisterKey.
LSTATUS registerKey(HKEY parent, const KeyNode& node)
{
    const std::wstring name = W(node.name);
    if (node.flag == KeyNode::Delete) {
        RecurseDeleteKey(parent, name.c_str());
        return ERROR_SUCCESS;
    }
    if (node.flag == KeyNode::ForceRemove) RecurseDeleteKey(parent, name.c_str());
    HKEY key = nullptr;
    LSTATUS rc = RegCreateKeyW(parent, name.c_str(), &key);
    if (rc != ERROR_SUCCESS) return rc;
    if (node.hasDefault) rc = setValue(key, QString(), node.defaultValue);
    for (const auto& [vname, v] : node.values)
        if (rc == ERROR_SUCCESS) rc = setValue(key, vname, v);
    for (const KeyNode& child : node.children)
        if (rc == ERROR_SUCCESS) rc = registerKey(key, child);
    RegCloseKey(key);
    return rc;
}

// Without NoRemove the whole subtree goes, including entries the script does not name. With
// NoRemove the key and its default value stay, and just the listed values and children are taken
// out.
LSTATUS unregisterKey(HKEY parent, const KeyNode& node)
{
    const std::wstring name = W(node.name);
    if (node.flag == KeyNode::Delete) return ERROR_SUCCESS;
    if (node.flag != KeyNode::NoRemove) {
        const LSTATUS rc = RecurseDeleteKey(parent, name.c_str());
        // A key that is already gone counts as removed, so unregistering can be repeated.
        return rc == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : rc;
    }
    HKEY key = nullptr;
    if (RegOpenKeyExW(parent, name.c_str(), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return ERROR_SUCCESS;
    LSTATUS result = ERROR_SUCCESS;
    for (const auto& value : node.values) RegDeleteValueW(key, W(value.first).c_str());
    for (const KeyNode& child : node.children) {
        const LSTATUS rc = unregisterKey(key, child);
        // An error does not stop the loop, so the other children are still removed; the last error
        // is the one returned.
        if (rc != ERROR_SUCCESS) result = rc;
    }
    RegCloseKey(key);
    return result;
}

} // namespace

HRESULT CRegistrar::Run(const QString& script, bool doRegister)
{
    m_error.clear();
    Lexer lexer(script, m_replacements);
    Parser parser(lexer);
    std::vector<RootNode> roots;
    if (!parser.Parse(roots, m_error)) return static_cast<HRESULT>(0x80020009u); // DISP_E_EXCEPTION
    for (const RootNode& root : roots) {
        HKEY base = root.hive;
        HKEY opened = nullptr;
        if (!root.prefix.isEmpty()) {
            const LSTATUS rc = RegCreateKeyW(root.hive, W(root.prefix).c_str(), &opened);
            if (rc != ERROR_SUCCESS) return HRESULT_FROM_WIN32(rc);
            base = opened;
        }
        LSTATUS rc = ERROR_SUCCESS;
        for (const KeyNode& key : root.keys) {
            rc = doRegister ? registerKey(base, key) : unregisterKey(base, key);
            if (rc != ERROR_SUCCESS) break;
        }
        if (opened) RegCloseKey(opened);
        if (rc != ERROR_SUCCESS) {
            m_error = QStringLiteral("registry error %1").arg(rc);
            return HRESULT_FROM_WIN32(rc);
        }
    }
    return S_OK;
}

// Empties the key by recursion, then deletes it. When the key cannot be opened the delete is still
// tried and its error returned; unregisterKey needs that to see ERROR_FILE_NOT_FOUND for a missing
// key.
LSTATUS RecurseDeleteKey(HKEY parent, LPCWSTR subKey)
{
    HKEY key = nullptr;
    LSTATUS rc = RegOpenKeyExW(parent, subKey, 0, KEY_READ | KEY_CREATE_SUB_KEY | KEY_SET_VALUE, &key);
    if (rc == ERROR_SUCCESS) {
        wchar_t name[256];
        // The index stays 0 because each deletion moves the remaining subkeys up: with A and B,
        // the first round finds A and the second finds B, again at 0.
        while (RegEnumKeyW(key, 0, name, 256) == ERROR_SUCCESS) {
            rc = RecurseDeleteKey(key, name);
            if (rc != ERROR_SUCCESS) {
                RegCloseKey(key);
                return rc;
            }
        }
        RegCloseKey(key);
    }
    return RegDeleteKeyW(parent, subKey);
}
