#include "store/pagefields.h"

#include "console/util/siphelpers.h"
#include "console/util/stringhelpers.h"
#include "directory/groupcallingtype.h"
#include "platform/mfc/coledatetime.h"
#include "platform/mfc/cstring.h"
#include "platform/res/resourcelibrary.h"
#include "platform/storeclient/cmforwardingwords.h"
#include "store/accesscds.h"
#include "store/grouprecords.h"
#include "store/storeids.h"

#include <QDateTime>
#include <QHash>
#include <QMutex>
#include <QPair>
#include <QXmlStreamReader>
#include <algorithm>
#include <climits>
#include <cstring>
#include <deque>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

using S = CPageFields::Shown;

// Fields no form shows, each with its own label: a list's column (by the column's title) or the
// rule editor's Forwardings window, which names its fields itself in the store library's words it
// is built from. The fields a form shows name themselves in the form (see resources/README.md).
struct OwnField {
    const char* table;
    const char* column;
    S shown;
    UINT columnTitle = 0;
    QString (*windowLabel)(const char* column) = nullptr;
};
constexpr OwnField Window(const char* column, S shown)
{
    return {"users", column, shown, 0, &ZConfigStore::ZUsers::CMForwardingWords::Label};
}
constexpr OwnField kOwnFields[] = {
    {"signal_relations", "Type", S::RelationType},
    {"port_bundles", "PortBundleType", S::TrunkGroupType, IDS_COLUMN_TRUNK_KIND},
    {"reporting_clients", "DeactivationDate", S::Date, IDS_CLIENTS_COLUMN_DEACTIVATION},
    // A firmware file offered to the phones, as the firmware list's column names it.
    {"firmware", "Enabled", S::Check, IDS_FIRMWARE_COLUMN_FIRST + 3},
    Window("DefaultFwd", S::Check),
    Window("DefaultFwdNum", S::ForwardTarget),
    Window("FwdOnBusy", S::Check),
    Window("FwdOnBusyNumber", S::ForwardTarget),
    Window("FwdOnNoAnswer", S::Check),
    Window("FwdOnNoAnswerNumber", S::ForwardTarget),
    Window("FwdOnNoAnswerTimeout", S::AsStored),
};

// Boxes a page shows ticked where the store holds none of the field: the fax server's
// permissions, which the fax server grants until told otherwise.
constexpr std::pair<const char*, const char*> kTickedWhenNone[] = {
    {"fax_server_config", "TxConfAllowKeepInSentFaxesFolder"},
    {"fax_server_config", "TxConfAllowKeepInErrorFaxesFolder"},
    {"fax_server_config", "TxConfAllowAttachEntireFax"},
};

// How a form says a field's value reads (its control's `storeShown`).
constexpr std::pair<const char*, S> kShownNames[] = {
    {"check", S::Check},
    {"inverseCheck", S::InverseCheck},
    {"secondsOfMs", S::SecondsOfMs},
    {"callingType", S::CallingType},
    {"hoursOfSeconds", S::HoursOfSeconds},
    {"choice", S::Choice},
    {"numberOrNone", S::NumberOrNone},
    {"numberFilter", S::NumberFilter},
};

// A form element: a widget, a layout or a layout's item, with what tells a label.
struct Node {
    QString element;  // "widget", "layout", "item"
    QString cls, name;
    QString text, title, buddy, accessibleName;
    int controlId = 0;
    // The stored field the control shows, as "table.Column", and how (see resources/README.md).
    QString storeField, storeShown, storeWords, storeItem, storeRole, storeSetting;
    int storeStep = 1;
    bool hasStoreValue = false, storeHeaded = false;
    int storeValue = 0;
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
            } else if (name == u"bool" && property == u"storeHeaded") {
                at->storeHeaded = xml.readElementText() == u"true";
            } else if ((name == u"string" || name == u"cstring" || name == u"number") && !property.isEmpty()) {
                const QString value = xml.readElementText();
                if (property == u"text")
                    at->text = value;
                else if (property == u"title" || property == u"windowTitle")
                    at->title = value;
                else if (property == u"buddy")
                    at->buddy = value;
                else if (property == u"accessibleName")
                    at->accessibleName = value;
                else if (property == u"controlId")
                    at->controlId = value.toInt();
                else if (property == u"storeField")
                    at->storeField = value;
                else if (property == u"storeShown")
                    at->storeShown = value;
                else if (property == u"storeWords")
                    at->storeWords = value;
                else if (property == u"storeItem")
                    at->storeItem = value;
                else if (property == u"storeRole")
                    at->storeRole = value;
                else if (property == u"storeSetting")
                    at->storeSetting = value;
                else if (property == u"storeStep")
                    at->storeStep = value.toInt();
                else if (property == u"storeValue") {
                    at->hasStoreValue = true;
                    at->storeValue = value.toInt();
                }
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

// The first widget within an item whose own text names what stands beside it: a label, or a
// choice's text ("goes to this number:" before its number).
const Node* NamingIn(const Node& item)
{
    return Find(item, [](const Node& n) {
        return n.element == u"widget" && (n.cls == u"QLabel" || n.cls == u"QRadioButton" || n.cls == u"QCheckBox") && !n.text.isEmpty();
    });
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
                if (const Node* l = NamingIn(*other))
                    label = Plain(l->text);
    }
    // In a box layout, a label or a choice's own text just before it on its line.
    const Node* own = control.parent;
    if (label.isEmpty() && own && own->element == u"item" && own->row < 0 && own->parent) {
        const auto& siblings = own->parent->children;
        for (size_t i = 1; i < siblings.size(); ++i)
            if (siblings[i].get() == own && !siblings[i - 1]->children.empty()) {
                const Node& before = *siblings[i - 1]->children.front();
                static const QStringList naming = {QStringLiteral("QLabel"), QStringLiteral("QRadioButton"), QStringLiteral("QCheckBox")};
                if (before.element == u"widget" && naming.contains(before.cls) && !before.text.isEmpty())
                    label = Plain(before.text);
            }
    }
    if (label.isEmpty())
        for (const Node* n = control.parent; n; n = n->parent)
            if (n->cls == u"QGroupBox" && !n->title.isEmpty())
                return Plain(n->title);
    if (label.isEmpty() && !control.accessibleName.isEmpty())
        return Plain(control.accessibleName);
    // A unit the form shows right after the control, on its line.
    if (!label.isEmpty() && own && own->element == u"item" && own->row < 0 && own->parent) {
        const auto& siblings = own->parent->children;
        for (size_t i = 0; i + 1 < siblings.size(); ++i)
            if (siblings[i].get() == own)
                // A label ending in a colon names the next control, not this one's unit.
                if (const Node* unit = LabelIn(*siblings[i + 1]); unit && !unit->text.trimmed().endsWith(u':'))
                    label += QStringLiteral(" (%1)").arg(Plain(unit->text));
    }
    return label;
}

// The widget a form element sits in (its parent widget), or null.
const Node* WidgetOf(const Node& node)
{
    for (const Node* n = node.parent; n; n = n->parent)
        if (n->element == u"widget")
            return n;
    return nullptr;
}

template <typename Visit>
void Each(const Node& node, Visit visit)
{
    visit(node);
    for (const auto& child : node.children)
        Each(*child, visit);
}

// What names a group of radio buttons that starts with `first`: its group box's title, else the
// label on the line before it, else the form's own title.
QString GroupLabelOf(const Node& form, const Node& first)
{
    for (const Node* n = first.parent; n; n = n->parent)
        if (n->cls == u"QGroupBox" && !n->title.isEmpty())
            return Plain(n->title);
    const Node* item = first.parent;
    // A label before the group's first button on its row ("Priority:  (o) Normal  ( ) High").
    if (item && item->element == u"item" && item->row >= 0 && item->parent)
        for (const auto& other : item->parent->children)
            if (other->row == item->row && other->column >= 0 && other->column < item->column)
                if (const Node* label = LabelIn(*other))
                    return Plain(label->text);
    if (item && item->element == u"item" && item->parent) {
        const auto& siblings = item->parent->children;
        // A label on the line before names the group only alone there: a label beside a control
        // of its own (its buddy, a number after it) names that control.
        const auto alone = [&](const Node& cell) {
            return cell.row < 0 || std::none_of(siblings.begin(), siblings.end(), [&](const auto& o) {
                       return o.get() != &cell && o->row == cell.row && o->element == u"item" && !o->children.empty() &&
                              o->children.front()->element != u"spacer";
                   });
        };
        for (size_t i = 0; i < siblings.size(); ++i) {
            const Node& other = *siblings[i];
            const bool before = item->row >= 0 ? other.row == item->row - 1 && other.column == 0
                                               : i + 1 < siblings.size() && siblings[i + 1].get() == item;
            if (before && !other.children.empty() && other.children.front()->element == u"widget" &&
                other.children.front()->cls == u"QLabel" && !other.children.front()->text.isEmpty() &&
                other.children.front()->buddy.isEmpty() && alone(other))
                return Plain(other.children.front()->text);
        }
    }
    const Node* top = form.children.empty() ? nullptr : form.children.front().get();
    return top ? Plain(top->title) : QString();
}

// The heading a control's row stands under: the nearest row above it in its grid that holds a
// label alone; empty: none.
QString HeadingOf(const Node& control)
{
    const Node* item = control.parent;
    while (item && !(item->element == u"item" && item->row >= 0))
        item = item->parent;
    if (!item || !item->parent)
        return QString();
    for (int row = item->row - 1; row >= 0; --row) {
        std::vector<const Node*> cells;
        for (const auto& other : item->parent->children)
            if (other->row == row)
                cells.push_back(other.get());
        if (cells.size() == 1)
            if (const Node* label = LabelIn(*cells.front()))
                return Plain(label->text);
    }
    return QString();
}

// Choice `index` of a control as its page shows it: a combo box's item, or the radio button of the
// group that starts with the control (the buttons of its parent from its id on, by their ids).
QString ChoiceOf(const Node& form, const Node& control, int index)
{
    if (control.cls == u"QComboBox") {
        int at = 0;
        for (const auto& child : control.children)
            if (child->element == u"item" && at++ == index)
                return Plain(child->text);
        return QString();
    }
    if (control.cls != u"QRadioButton")
        return QString();
    std::vector<const Node*> group;
    const Node* parent = WidgetOf(control);
    Each(form, [&](const Node& n) {
        if (n.element == u"widget" && n.cls == u"QRadioButton" && n.controlId >= control.controlId && WidgetOf(n) == parent)
            group.push_back(&n);
    });
    std::sort(group.begin(), group.end(), [](const Node* a, const Node* b) { return a->controlId < b->controlId; });
    return index < static_cast<int>(group.size()) ? Plain(group[static_cast<size_t>(index)]->text) : QString();
}

} // namespace

namespace {

constexpr int kLabel = -1, kGroupLabel = -2, kTitle = -3, kHeading = -4;

// A stored field as a form shows it (a control with `storeField`), or as the table above does.
struct ShownField {
    const char* table;  // names that stay while the process runs
    const char* column;
    UINT form = 0;  // the form and control that show it
    int control = 0;
    S shown = S::AsStored;
    std::vector<UINT> words = {};  // a choice's words where the page fills its control itself
    int step = 1;  // of a choice: its item i stands for the value i x step
    const OwnField* own = nullptr;  // of a field no form shows
    bool ownText = false;  // a box or button, which its own text names
    int value = 0;         // of a control that stands for one value of the field
    bool headed = false;   // labelled with the heading its line stands under
    QString role = {};         // of a control that names the field otherwise than by showing it
};

// The stored fields the forms of one resource library show, found once.
struct Index {
    std::vector<ShownField> fields;  // each field once, in the order of the forms
    std::vector<ShownField> parts;   // controls that each stand for one value of a field
    std::vector<ShownField> roles;   // controls that name a field otherwise (the box that switches it on)
    QHash<QString, ShownField> items;     // the client configuration's items, by "tag" or "tag.Field"
    QHash<QString, ShownField> settings;  // boxes that show a server setting, by its path
    std::unordered_map<std::string_view, std::unordered_map<std::string_view, size_t>> byName;  // into fields

    const ShownField* Find(const char* table, const char* column) const
    {
        const auto t = byName.find(table);
        if (t == byName.end())
            return nullptr;
        const auto c = t->second.find(column);
        return c == t->second.end() ? nullptr : &fields[c->second];
    }
};

// What is read of the current resource library's forms: each form's elements, the texts asked of
// them, and which stored fields they show; read again only for another library.
struct FormCache {
    QMutex lock;
    const CResourceLibrary* library = nullptr;
    QHash<quint64, std::shared_ptr<Node>> forms;
    QHash<QPair<quint64, int>, QString> texts;
    std::shared_ptr<const Index> index;
    QHash<const ShownField*, CPageFields::Field> of;  // CPageFields::Of, as answered
    std::deque<QByteArray> names;  // the tables' and columns' names the index points into
    QHash<QByteArray, const char*> named;
};

FormCache& Cache()
{
    static FormCache cache;
    return cache;
}

// Under the cache's lock: the cache of the current library, empty when another was read before.
bool Current(FormCache& cache)
{
    const CResourceLibrary* library = CResourceLibrary::Current();
    if (!library)
        return false;
    if (library != cache.library) {
        cache.forms.clear();
        cache.texts.clear();
        cache.index.reset();
        cache.of.clear();
        cache.library = library;
    }
    return true;
}

const char* Name(FormCache& cache, QStringView name)
{
    const QByteArray bytes = name.toLatin1();
    if (const auto found = cache.named.constFind(bytes); found != cache.named.cend())
        return *found;
    cache.names.push_back(bytes);
    return cache.named.insert(bytes, cache.names.back().constData()).value();
}

std::shared_ptr<const Index> ReadIndex(FormCache& cache)
{
    auto index = std::make_shared<Index>();
    for (const UINT form : cache.library->FormIds()) {
        // Most forms show no stored field: only those that name one are read whole here.
        const QByteArray data = cache.library->FormData(form);
        if (!data.contains("<property name=\"store"))
            continue;
        std::shared_ptr<Node>& root = cache.forms[form];
        if (!root)
            root = ReadForm(data);
        Each(*root, [&](const Node& n) {
            if (n.element != u"widget" || (n.storeField.isEmpty() && n.storeItem.isEmpty() && n.storeSetting.isEmpty()))
                return;
            ShownField f{nullptr, nullptr, form, n.controlId};
            for (const auto& [name, shown] : kShownNames)
                if (n.storeShown == QLatin1String(name))
                    f.shown = shown;
            for (const QStringView word : QStringView(n.storeWords).split(u' ', Qt::SkipEmptyParts))
                f.words.push_back(word.toUInt());
            f.step = n.storeStep != 0 ? n.storeStep : 1;
            f.ownText = n.cls == u"QCheckBox" || n.cls == u"QRadioButton" || n.cls == u"QPushButton";
            f.value = n.storeValue;
            f.headed = n.storeHeaded;
            f.role = n.storeRole;
            if (!n.storeItem.isEmpty())
                index->items.insert(n.storeItem, f);
            if (!n.storeSetting.isEmpty())
                index->settings.insert(n.storeSetting, f);
            const qsizetype dot = n.storeField.indexOf(u'.');
            if (dot <= 0)
                return;
            f.table = Name(cache, QStringView(n.storeField).left(dot));
            f.column = Name(cache, QStringView(n.storeField).mid(dot + 1));
            (!f.role.isEmpty() ? index->roles : n.hasStoreValue ? index->parts : index->fields).push_back(std::move(f));
        });
    }
    for (const OwnField& o : kOwnFields)
        index->fields.push_back({o.table, o.column, 0, 0, o.shown, {}, 1, &o, false, 0, false, QString()});
    for (size_t i = 0; i < index->fields.size(); ++i)
        index->byName[index->fields[i].table].emplace(index->fields[i].column, i);
    return index;
}

std::shared_ptr<const Index> TheIndex()
{
    FormCache& cache = Cache();
    QMutexLocker locked(&cache.lock);
    static const auto none = std::make_shared<const Index>();
    if (!Current(cache))
        return none;
    if (!cache.index)
        cache.index = ReadIndex(cache);
    return cache.index;
}

// A form's text of one control (its label, or its choice `index` when one is asked for), each read
// once while the resource library stays loaded: forms do not change meanwhile.
QString FormText(UINT form, int control, int index)
{
    FormCache& cache = Cache();
    QMutexLocker locked(&cache.lock);
    if (!Current(cache))
        return QString();
    const quint64 key = (quint64(form) << 32) | quint32(control);
    if (const auto found = cache.texts.constFind({key, index}); found != cache.texts.cend())
        return *found;
    std::shared_ptr<Node>& root = cache.forms[form];
    if (!root)
        root = ReadForm(cache.library->FormData(form));
    QString text;
    if (index == kTitle) {
        const Node* top = root->children.empty() ? nullptr : root->children.front().get();
        text = top ? Plain(top->title) : QString();
    } else if (const Node* c = Find(*root, [control](const Node& n) { return n.element == u"widget" && n.controlId == control; }))
        text = index == kLabel        ? LabelOf(*root, *c)
               : index == kGroupLabel ? GroupLabelOf(*root, *c)
               : index == kHeading    ? HeadingOf(*c)
                                      : ChoiceOf(*root, *c, index);
    // A label starts a line of the change log ("Goes to this number: 0").
    if (index < 0 && !text.isEmpty())
        text[0] = text[0].toUpper();
    cache.texts.insert({key, index}, text);
    return text;
}

} // namespace

QString CPageFields::FormLabel(UINT form, int control)
{
    return FormText(form, control, kLabel);
}

QString CPageFields::FormGroupLabel(UINT form, int control)
{
    return FormText(form, control, kGroupLabel);
}

QString CPageFields::FormChoice(UINT form, int control, int index)
{
    return index < 0 ? QString() : FormText(form, control, index);
}

QString CPageFields::FormTitle(UINT form)
{
    return FormText(form, 0, kTitle);
}

QString CPageFields::FormHeadedLabel(UINT form, int control)
{
    const QString label = FormLabel(form, control), heading = FormText(form, control, kHeading);
    return heading.isEmpty() || label.isEmpty() ? label : heading + QStringLiteral(", ") + label;
}

std::vector<std::pair<const char*, const char*>> CPageFields::ShownFields()
{
    std::vector<std::pair<const char*, const char*>> out;
    for (const ShownField& f : TheIndex()->fields)
        out.emplace_back(f.table, f.column);
    return out;
}

namespace {

// The label of a field as its page shows it, alone.
QString PageLabel(const ShownField& f)
{
    if (f.own)
        return f.own->windowLabel ? f.own->windowLabel(f.column) : f.own->columnTitle ? LoadText(f.own->columnTitle).q() : QString();
    // A radio button's own text is its choice: the group's label names the field.
    const bool radio = f.shown == CPageFields::Shown::Choice &&
                       CPageFields::FormChoice(f.form, f.control, 0).compare(CPageFields::FormLabel(f.form, f.control), Qt::CaseInsensitive) == 0;
    QString label = radio      ? CPageFields::FormGroupLabel(f.form, f.control)
                    : f.headed ? CPageFields::FormHeadedLabel(f.form, f.control)
                               : CPageFields::FormLabel(f.form, f.control);
    // A period in hours and minutes names its units with its value.
    if (f.shown == CPageFields::Shown::HoursOfSeconds && label.endsWith(u')') && label.contains(QLatin1String(" (")))
        label.truncate(label.lastIndexOf(QLatin1String(" (")));
    return label;
}

QStringList ChoicesOf(const ShownField& f)
{
    QStringList words;
    for (const UINT word : f.words)
        words << LoadText(word).q();
    for (int i = 0; f.words.empty() && f.form; ++i) {
        const QString word = CPageFields::FormChoice(f.form, f.control, i);
        if (word.isEmpty())
            break;
        words << word;
    }
    return words;
}

} // namespace

CPageFields::Field CPageFields::Of(const char* table, const char* column)
{
    const std::shared_ptr<const Index> index = TheIndex();
    const ShownField* found = index->Find(table, column);
    if (!found)
        return {};
    FormCache& cache = Cache();
    {
        QMutexLocker locked(&cache.lock);
        if (cache.index == index)
            if (const auto known = cache.of.constFind(found); known != cache.of.cend())
                return *known;
    }
    const ShownField& f = *found;
    QString label = PageLabel(f);
    // Two pages may give fields of one record the same label ("Password" on the SIP page and on
    // the log-on page): the log tells them apart by the page's name.
    bool shared = false;
    for (const ShownField& other : index->fields)
        shared = shared || (&other != &f && other.form && f.form && other.form != f.form && std::strcmp(other.table, table) == 0 &&
                            PageLabel(other).compare(label, Qt::CaseInsensitive) == 0);
    if (shared && !FormTitle(f.form).isEmpty())
        label += QStringLiteral(" (%1)").arg(FormTitle(f.form));
    const bool ticked = std::any_of(std::begin(kTickedWhenNone), std::end(kTickedWhenNone), [&](const auto& t) {
        return std::strcmp(t.first, table) == 0 && std::strcmp(t.second, column) == 0;
    });
    const Field field{label, f.shown, f.form, f.control, f.shown == Shown::Choice ? ChoicesOf(f) : QStringList(), ticked, f.step};
    QMutexLocker locked(&cache.lock);
    if (cache.index == index)
        cache.of.insert(found, field);
    return field;
}

CPageFields::Field CPageFields::OfClientItem(int tag, QStringView field)
{
    const std::shared_ptr<const Index> index = TheIndex();
    const auto found = index->items.constFind(field.isEmpty() ? QString::number(tag) : QStringLiteral("%1.%2").arg(tag).arg(field));
    if (found == index->items.cend())
        return {};
    const ShownField& f = *found;
    return {PageLabel(f), f.shown, f.form, f.control, f.shown == Shown::Choice || !f.words.empty() ? ChoicesOf(f) : QStringList()};
}

QString CPageFields::RoleLabel(const char* table, const char* column, QStringView role)
{
    const std::shared_ptr<const Index> index = TheIndex();
    for (const ShownField& f : index->roles)
        if (f.role == role && std::strcmp(f.table, table) == 0 && std::strcmp(f.column, column) == 0)
            return FormLabel(f.form, f.control);
    return QString();
}

CPageFields::Field CPageFields::OfRole(const char* table, const char* column, QStringView role)
{
    const std::shared_ptr<const Index> index = TheIndex();
    for (const ShownField& f : index->roles)
        if (f.role == role && std::strcmp(f.table, table) == 0 && std::strcmp(f.column, column) == 0)
            return {FormLabel(f.form, f.control), Shown::AsStored, f.form, f.control};
    return {};
}

QString CPageFields::SwitchLabel(const char* table, const char* column)
{
    return RoleLabel(table, column, u"switch");
}

QString CPageFields::SettingBoxLabel(const char* path)
{
    const std::shared_ptr<const Index> index = TheIndex();
    const auto found = index->settings.constFind(QLatin1String(path));
    return found == index->settings.cend() ? QString() : FormLabel(found->form, found->control);
}

QStringList CPageFields::Choices(const char* table, const char* column)
{
    const std::shared_ptr<const Index> index = TheIndex();
    const ShownField* f = index->Find(table, column);
    return f ? ChoicesOf(*f) : QStringList();
}

QString CPageFields::ValueText(const char* table, const char* column, int value)
{
    const std::shared_ptr<const Index> index = TheIndex();
    for (const ShownField& f : index->parts)
        if (f.value == value && std::strcmp(f.table, table) == 0 && std::strcmp(f.column, column) == 0)
            return f.ownText ? FormLabel(f.form, f.control) : FormGroupLabel(f.form, f.control);
    return QString();
}

std::vector<int> CPageFields::Values(const char* table, const char* column)
{
    std::vector<int> out;
    for (const ShownField& f : TheIndex()->parts)
        if (std::strcmp(f.table, table) == 0 && std::strcmp(f.column, column) == 0)
            out.push_back(f.value);
    return out;
}

QString CPageFields::ValuesLabel(const char* table, const char* column)
{
    const std::shared_ptr<const Index> index = TheIndex();
    const ShownField* first = nullptr;
    for (const ShownField& f : index->parts)
        if (std::strcmp(f.table, table) == 0 && std::strcmp(f.column, column) == 0 && (!first || f.control < first->control))
            first = &f;
    return first ? FormGroupLabel(first->form, first->control) : QString();
}

QString CPageFields::Value(const Field& field, QStringView stored)
{
    const Shown shown = field.shown;
    bool number = false;
    const int value = stored.toInt(&number);
    // A field the store holds none of (NULL) shows as the page fills its control: a box unticked,
    // but for the few a page ticks then; a choice's first.
    const bool none = stored.trimmed().isEmpty();
    const auto flag = [&](bool inverse) -> QString {
        if (none)
            return field.noneTicked ? QStringLiteral("yes") : QStringLiteral("no");
        if (!number && stored != u"yes" && stored != u"no")
            return QString();
        const bool on = number ? value != 0 : stored == u"yes";
        return on != inverse ? QStringLiteral("yes") : QStringLiteral("no");
    };
    switch (shown) {
    case Shown::AsStored:
        return QString();
    case Shown::NumberFilter: {
        // As the page shows a stored filter: a prefix with its "*".
        CString shown;
        return none ? QStringLiteral("") : NumberFilterFromStore(&shown, CString(stored.toString()))->q();
    }
    case Shown::NumberOrNone:
        return none || (number && value < 0) ? QStringLiteral("") : number ? QString::number(value) : QString();
    case Shown::Check:
        return flag(false);
    case Shown::InverseCheck:
        return flag(true);
    case Shown::SecondsOfMs:
        // None (-1) is a blank field on the page: an empty value, not a null one.
        return !number ? QString() : value < 0 ? QStringLiteral("") : CGroupCallingType::TextOfTimeout(value).q();
    case Shown::CallingType:
        if (const UINT text = number ? CGroupCallingType::TextOfType(value) : 0)
            return LoadText(text).q();
        return QString();
    case Shown::HoursOfSeconds: {
        if (!number || value < 0)
            return QString();
        const int hours = value / 3600, minutes = value % 3600 / 60;
        // As the page's line shows them, its minutes also where they are none.
        return QStringLiteral("%1 %2 %3 %4")
            .arg(hours)
            .arg(PeriodUnitText(PeriodUnit::Hour, hours).q())
            .arg(minutes)
            .arg(PeriodUnitText(PeriodUnit::Minute, minutes).q());
    }
    case Shown::Choice:
        if (number && field.step != 1) {
            // In 64 bits: the smallest int divided by -1 has no int quotient.
            const qint64 step = field.step != 0 ? field.step : 1, at = value;
            return at % step == 0 && at / step <= INT_MAX ? field.choices.value(static_cast<qsizetype>(at / step)) : QString();
        }
        return number ? field.choices.value(value) : none ? field.choices.value(0) : QString();
    case Shown::ForwardTarget:
        // No target is an empty field in the window.
        return stored.trimmed().isEmpty() ? QStringLiteral("") : ZConfigStore::ZUsers::CMForwardingWords::TargetText(stored.toString());
    case Shown::TrunkGroupType:
        return number ? GetTrunkGroupTypeName(value).q() : QString();
    case Shown::Date: {
        // As the registered systems list shows its dates.
        const QDateTime at = QDateTime::fromString(stored.toString(), Qt::ISODate);
        if (!at.isValid())
            return QString();
        return COleDateTime(at.date().year(), at.date().month(), at.date().day(), 0, 0, 0).Format(L"%x").q();
    }
    case Shown::RelationType:
        if (!number)
            return QString();
        return LoadText(RelationKindOfType(value) == 1 ? IDS_RELATION_TYPE1 : IDS_RELATION_TYPE2).q();
    }
    return QString();
}
