#include "store/pagefields.h"

#include "clientcfg/pages/clientpageids.h"
#include "directory/directoryids.h"
#include "directory/groupcallingtype.h"
#include "platform/mfc/cstring.h"
#include "platform/res/resourcelibrary.h"
#include "store/grouprecords.h"
// The users' column id repeats the directory's; this file uses neither.
#define IDS_COLUMN_NAME IDS_USER_COLUMN_NAME
#include "users/userids.h"
#undef IDS_COLUMN_NAME

#include <QHash>
#include <QMutex>
#include <QXmlStreamReader>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// The stored fields the pages show: the form and control that show each, and how its value reads.
struct PageField {
    const char* table;
    const char* column;
    UINT form;
    int control;
    CPageFields::Shown shown;
};
using S = CPageFields::Shown;
constexpr PageField kPageFields[] = {
    {"groups", "Name", IDD_GROUP_COMMON, IDC_GROUP_NAME, S::AsStored},
    {"groups", "Comment", IDD_GROUP_COMMON, IDC_GROUP_COMMENT, S::AsStored},
    {"groups", "IsEveryoneGroup", IDD_GROUP_COMMON, IDC_GROUP_EVERYONE, S::Check},
    {"groups", "CallingType", IDD_GROUP_COMMON, IDC_GROUP_CALLING_TYPE, S::CallingType},
    {"groups", "CallingTimeout", IDD_GROUP_COMMON, IDC_GROUP_TIMEOUT, S::SecondsOfMs},
    {"groups", "AllowMemCalls", IDD_GROUP_COMMON, IDC_GROUP_MEMBER_CALLS, S::Check},
    {"users", "SecondCallEnabled", IDD_CLIENT_GENERAL_ADMIN, IDC_CLIENT_NO_SECOND_CALL, S::InverseCheck},
    {"users", "SuppressOwnNumber", IDD_CLIENT_GENERAL_ADMIN, IDC_CLIENT_SUPPRESS_OWN_NUMBER, S::Check},
    // Shown in the relations list's columns, by no form.
    {"signal_relations", "Type", 0, 0, S::RelationType},
};

// A form element: a widget, a layout or a layout's item, with what tells a label.
struct Node {
    QString element;  // "widget", "layout", "item"
    QString cls, name;
    QString text, title, buddy;
    int controlId = 0;
    int row = -1, column = -1;
    Node* parent = nullptr;
    std::vector<std::unique_ptr<Node>> children;
};

// A form's elements, read once per form.
std::unique_ptr<Node> ReadForm(const QByteArray& data)
{
    auto root = std::make_unique<Node>();
    Node* at = root.get();
    QXmlStreamReader xml(data);
    QString property;  // the property being read, within a widget
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const QStringView name = xml.name();
            if (name == u"widget" || name == u"layout" || name == u"item") {
                auto node = std::make_unique<Node>();
                node->element = name.toString();
                node->cls = xml.attributes().value(QLatin1String("class")).toString();
                node->name = xml.attributes().value(QLatin1String("name")).toString();
                bool ok = false;
                if (const int row = xml.attributes().value(QLatin1String("row")).toInt(&ok); ok)
                    node->row = row;
                if (const int column = xml.attributes().value(QLatin1String("column")).toInt(&ok); ok)
                    node->column = column;
                node->parent = at;
                at->children.push_back(std::move(node));
                at = at->children.back().get();
            } else if (name == u"property") {
                property = xml.attributes().value(QLatin1String("name")).toString();
            } else if ((name == u"string" || name == u"cstring" || name == u"number") && !property.isEmpty()) {
                const QString value = xml.readElementText();
                if (property == u"text")
                    at->text = value;
                else if (property == u"title")
                    at->title = value;
                else if (property == u"buddy")
                    at->buddy = value;
                else if (property == u"controlId")
                    at->controlId = value.toInt();
            }
        } else if (token == QXmlStreamReader::EndElement) {
            const QStringView name = xml.name();
            if ((name == u"widget" || name == u"layout" || name == u"item") && at->parent)
                at = at->parent;
            else if (name == u"property")
                property.clear();
        }
    }
    return root;
}

template <typename Pred>
const Node* Find(const Node& node, Pred pred)
{
    if (pred(node))
        return &node;
    for (const auto& child : node.children)
        if (const Node* found = Find(*child, pred))
            return found;
    return nullptr;
}

// The first label widget within an item.
const Node* LabelIn(const Node& item)
{
    return Find(item, [](const Node& n) { return n.element == u"widget" && n.cls == u"QLabel" && !n.text.isEmpty(); });
}

// A label's text as a name: without its accelerator mark and closing colon.
QString Plain(const QString& text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size())
            ++i;
        out += text[i];
    }
    out = out.simplified();
    while (out.endsWith(u':'))
        out.chop(1);
    return out.trimmed();
}

QString LabelOf(const Node& form, const Node& control)
{
    static const QStringList ownText = {QStringLiteral("QCheckBox"), QStringLiteral("QRadioButton"), QStringLiteral("QPushButton")};
    if (ownText.contains(control.cls) && !control.text.isEmpty())
        return Plain(control.text);
    QString label;
    if (const Node* buddy = Find(form, [&](const Node& n) { return n.cls == u"QLabel" && !n.buddy.isEmpty() && n.buddy == control.name; }))
        label = Plain(buddy->text);
    // The item of a grid or form layout that holds the control, and the label before it on its row.
    const Node* item = control.parent;
    while (item && !(item->element == u"item" && item->row >= 0))
        item = item->parent;
    if (label.isEmpty() && item && item->parent) {
        for (const auto& other : item->parent->children)
            if (other->row == item->row && other->column >= 0 && other->column < item->column)
                if (const Node* l = LabelIn(*other))
                    label = Plain(l->text);
    }
    if (label.isEmpty())
        for (const Node* n = control.parent; n; n = n->parent)
            if (n->cls == u"QGroupBox" && !n->title.isEmpty())
                return Plain(n->title);
    // A unit the form shows right after the control, on its line.
    const Node* own = control.parent;
    if (!label.isEmpty() && own && own->element == u"item" && own->row < 0 && own->parent) {
        const auto& siblings = own->parent->children;
        for (size_t i = 0; i + 1 < siblings.size(); ++i)
            if (siblings[i].get() == own)
                if (const Node* unit = LabelIn(*siblings[i + 1]))
                    label += QStringLiteral(" (%1)").arg(Plain(unit->text));
    }
    return label;
}

} // namespace

QString CPageFields::FormLabel(UINT form, int control)
{
    // Forms do not change while the resource library is loaded: each read once.
    static QMutex lock;
    static QHash<quint64, QString> labels;
    static const CResourceLibrary* readFrom = nullptr;
    const CResourceLibrary* library = CResourceLibrary::Current();
    if (!library)
        return QString();
    QMutexLocker locked(&lock);
    if (library != readFrom) {
        labels.clear();
        readFrom = library;
    }
    const quint64 key = (quint64(form) << 32) | quint32(control);
    if (const auto found = labels.constFind(key); found != labels.cend())
        return *found;
    QString label;
    const std::unique_ptr<Node> root = ReadForm(library->FormData(form));
    if (const Node* c = Find(*root, [control](const Node& n) { return n.element == u"widget" && n.controlId == control; }))
        label = LabelOf(*root, *c);
    labels.insert(key, label);
    return label;
}

CPageFields::Field CPageFields::Of(const char* table, const char* column)
{
    for (const PageField& f : kPageFields)
        if (std::strcmp(f.table, table) == 0 && std::strcmp(f.column, column) == 0)
            return {f.form ? FormLabel(f.form, f.control) : QString(), f.shown};
    return {};
}

QString CPageFields::Value(Shown shown, QStringView stored)
{
    bool number = false;
    const int value = stored.toInt(&number);
    const auto flag = [&](bool inverse) -> QString {
        if (!number && stored != u"yes" && stored != u"no")
            return QString();
        const bool on = number ? value != 0 : stored == u"yes";
        return on != inverse ? QStringLiteral("yes") : QStringLiteral("no");
    };
    switch (shown) {
    case Shown::AsStored:
        return QString();
    case Shown::Check:
        return flag(false);
    case Shown::InverseCheck:
        return flag(true);
    case Shown::SecondsOfMs:
        return number ? CGroupCallingType::TextOfTimeout(value).q() : QString();
    case Shown::CallingType:
        if (const UINT text = number ? CGroupCallingType::TextOfType(value) : 0)
            return LoadText(text).q();
        return QString();
    case Shown::RelationType:
        if (!number)
            return QString();
        return LoadText(RelationKindOfType(value) == 1 ? IDS_RELATION_TYPE1 : IDS_RELATION_TYPE2).q();
    }
    return QString();
}
