/*
 * Shows one user's call-routing scripts in a dialog and lets the administrator import, export and
 * delete them through the store's files facade. Refill reads the list and hangs three things on
 * each row: the file's id, its values as read and its record version. Export and Delete work from
 * that data, not from the row's text. Import and Delete call Refill after a success, so ids and
 * versions on screen follow the store. Whether changes are allowed is asked once, at construction,
 * and both the buttons and the methods keep to that answer.
 */
#include "platform/rules/ruledeskscripts.h"

#include "platform/rules/ruledesksession.h"
#include "platform/mfc/ui/windowtitle.h"
#include "platform/storeclient/cmfilesfacade.h"

#include <QDialogButtonBox>
#include <cstring>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

using namespace ZConfigStore::ZFiles;

namespace {
// A user's own files, in both user scopes.
constexpr int kUserScopes = CMFileScopeUser | CMFileScopeUserShared;
// The file's id rides with its row.
constexpr int kFileIdRole = Qt::UserRole;
// The script's row as the list read it, and the record's version then: its Delete compares them.
constexpr int kReadRole = Qt::UserRole + 1;
constexpr int kVersionRole = Qt::UserRole + 2;


// Copies a string handed out by the store library and then releases it, in that order because the
// text is gone after the release. A null pointer gives an empty QString.
QString Taken(wchar_t* text)
{
    const QString result = text ? QString::fromWCharArray(text) : QString();
    ZConfigStore::CMObject::ReleaseString(text);
    return result;
}
} // namespace

RuleDeskScripts::RuleDeskScripts(RuleDeskSession& session, QWidget* owner) : QDialog(owner), m_session(session)
{
    setObjectName(QStringLiteral("ruleDeskScripts"));
    setWindowTitle(tr("Call Routing Rules of %1").arg(session.UserName()));
    // Read once and kept for the dialog's life. MayChange answers false when the store cannot be
    // asked, so the dialog then only lists and exports.
    m_mayChange = session.MayChange();
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("scripts"));
    row->addWidget(m_list);
    auto* side = new QVBoxLayout;
    m_import = new QPushButton(tr("&Import..."), this);
    m_export = new QPushButton(tr("&Export..."), this);
    m_delete = new QPushButton(tr("&Delete"), this);
    m_import->setObjectName(QStringLiteral("import"));
    m_export->setObjectName(QStringLiteral("export"));
    m_delete->setObjectName(QStringLiteral("delete"));
    for (QPushButton* b : {m_import, m_export, m_delete})
        side->addWidget(b);
    side->addStretch();
    row->addLayout(side);
    layout->addLayout(row);
    // Close has the reject role in Qt, so the box emits rejected, not accepted, when it is
    // clicked.
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // Connected only now that all three buttons exist, since UpdateButtons uses each of them.
    connect(m_list, &QListWidget::currentRowChanged, this, [this] { UpdateButtons(); });
    connect(m_import, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getOpenFileName(this, tr("Import"));
        // An empty path means the file dialog was cancelled.
        if (!path.isEmpty()) Import(path);
    });
    connect(m_export, &QPushButton::clicked, this, [this] {
        const int current = m_list->currentRow();
        // item(current) is not null here: UpdateButtons enables Export only while a row is
        // current. The script's name is offered as the file name.
        const QString path = QFileDialog::getSaveFileName(this, tr("Export"), m_list->item(current)->text());
        if (!path.isEmpty()) Export(current, path);
    });
    connect(m_delete, &QPushButton::clicked, this, [this] { Delete(m_list->currentRow()); });
    // Comes after the title and the buttons are set up, because a failing read shows a message
    // under windowTitle and ends in UpdateButtons.
    Refill();
    qmfc::FitTitle(this);
}

void RuleDeskScripts::Fail(const QString& text)
{
    // Something asked for was not done: the error icon.
    QMessageBox::critical(this, windowTitle(), text);
}

// Rebuilds the list from the store. If the read fails, the error is shown and the list holds only
// the rows added before it; the buttons are brought up to date either way. Clearing destroys all
// the items, so no QListWidgetItem pointer may be used after this call.
void RuleDeskScripts::Refill()
{
    m_list->clear();
    try {
        CMFilesFacade files = m_session.Manager().GetFilesFacade();
        const CMFileListPrimaryCollection rows =
            files.GetFileList(L"%", kUserScopes, CMFileCategoryCallRoutingScripts, m_session.UserId(), true);
        for (int i = 0; i < rows.get_Count(); ++i) {
            const CMFileListEntry e = rows.get_Item(i);
            // Passing m_list as the parent appends the item to the list; no addItem call is
            // needed.
            auto* item = new QListWidgetItem(Taken(e.get_NamePTR()), m_list);
            const GUID id = e.get_FileID();
            // The id is kept as the 16 raw bytes of the GUID. Export compares these bytes and
            // Delete copies them back into a GUID, so all three places must use the same form.
            item->setData(kFileIdRole, QByteArray(reinterpret_cast<const char*>(&id), sizeof id));
            item->setData(kReadRole, e.Values());
            item->setData(kVersionRole, e.get_RecordVersion());
        }
    } catch (const std::exception& e) {
        Fail(RuleDeskErrorText(e));
    }
    UpdateButtons();
}

// currentRow is -1 when nothing is current. Import depends on the right alone, Export on a row
// alone, and Delete on both.
void RuleDeskScripts::UpdateButtons()
{
    const bool selected = m_list->currentRow() >= 0;
    m_import->setEnabled(m_mayChange);
    m_export->setEnabled(selected);
    m_delete->setEnabled(selected && m_mayChange);
}

// Stores the file under its bare name, so "/tmp/night.txt" becomes the script "night.txt". The
// name is looked up in the list as a whole and with its case: "Night.txt" on screen does not make
// "night.txt" a listed script. False means no change right or a failed store call; only the latter
// shows a message.
bool RuleDeskScripts::Import(const QString& path)
{
    if (!m_mayChange)
        return false;
    const QString name = QFileInfo(path).fileName();
    // A script the window lists is replaced; one another console stored since the list was read is
    // refused by the store rather than overwritten unseen.
    const bool listed = !m_list->findItems(name, Qt::MatchExactly).isEmpty();
    try {
        CMFilesFacade files = m_session.Manager().GetFilesFacade();
        // Held in a variable so that the pointer from c_str stays valid for the whole call below.
        const std::wstring local = path.toStdWString();
        files.AddQuadrelFile(name.toStdWString().c_str(), CMFileScopeUser, CMFilesFacade::CategoryKey(CMFileCategoryCallRoutingScripts),
                             m_session.UserId(), false, false, L"", false, false, L"", local.c_str(), listed);
    } catch (const std::exception& e) {
        // What was not stored first, then the store's text.
        Fail(tr("The script \"%1\" was not stored, and nothing was saved.").arg(name) + u'\n' + RuleDeskErrorText(e));
        return false;
    }
    // Brings the new row in with its id and version. Without it, a second import of the same name
    // would still count as not listed.
    Refill();
    return true;
}

// Reads the file list afresh and finds the script by its id, because GetQuadrelFileBuffer needs a
// list entry and the row keeps only the id and values. If the script has left the store meanwhile,
// the loop finds nothing and the result is false without a message.
bool RuleDeskScripts::Export(int row, const QString& path)
{
    // QListWidget gives null for a row outside the list, such as -1.
    QListWidgetItem* item = m_list->item(row);
    if (!item)
        return false;
    try {
        CMFilesFacade files = m_session.Manager().GetFilesFacade();
        const CMFileListPrimaryCollection rows =
            files.GetFileList(L"%", kUserScopes, CMFileCategoryCallRoutingScripts, m_session.UserId(), false);
        const QByteArray wanted = item->data(kFileIdRole).toByteArray();
        for (int i = 0; i < rows.get_Count(); ++i) {
            const CMFileListEntry e = rows.get_Item(i);
            const GUID id = e.get_FileID();
            if (QByteArray(reinterpret_cast<const char*>(&id), sizeof id) != wanted)
                continue;
            ZConfigStore::CMByteVector* bytes = files.GetQuadrelFileBuffer(e);
            QFile out(path);
            // The order matters: the file must be open and the buffer not null before its data is
            // touched. A write of fewer bytes than the buffer holds counts as failed.
            const bool written = out.open(QIODevice::WriteOnly) && bytes &&
                                 out.write(reinterpret_cast<const char*>(bytes->data()), static_cast<qint64>(bytes->size())) ==
                                     static_cast<qint64>(bytes->size());
            // The buffer is released by hand, before the result is looked at, so that both ways
            // out below have freed it.
            ZConfigStore::CMObject::ReleaseVector(bytes);
            if (!written) {
                Fail(out.errorString());
                return false;
            }
            return true;
        }
    } catch (const std::exception& e) {
        Fail(RuleDeskErrorText(e));
    }
    return false;
}

// Deletes by id and passes along the values and version read by Refill, so the store can tell
// whether the record is still the one shown. False without a message means no such row, no change
// right or a row without a proper id.
bool RuleDeskScripts::Delete(int row)
{
    QListWidgetItem* item = m_list->item(row);
    if (!item || !m_mayChange)
        return false;
    const QByteArray id = item->data(kFileIdRole).toByteArray();
    // Guards the memcpy below, which reads exactly sizeof(GUID) bytes.
    if (id.size() != static_cast<int>(sizeof(GUID)))
        return false;
    GUID fileId{};
    // Copied rather than cast, since the byte array's data need not be aligned for a GUID.
    std::memcpy(&fileId, id.constData(), sizeof fileId);
    try {
        m_session.Manager().GetFilesFacade().DeleteQuadrelFile(fileId, item->data(kReadRole).toList(), item->data(kVersionRole).toLongLong());
    } catch (const std::exception& e) {
        // What was not removed first, then the store's text.
        Fail(tr("The script \"%1\" was not deleted, and nothing was removed.").arg(item->text()) + u'\n' + RuleDeskErrorText(e));
        return false;
    }
    // This destroys `item`, so nothing after it may use that pointer.
    Refill();
    return true;
}
