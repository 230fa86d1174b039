// CConsoleHost, property sheets and the windows it opens for the snap-in: help and about.
#include "platform/mmc/consolehost.h"
#include "platform/mmc/consolehostshared.h"

#include "platform/mmc/propertysheetprovider.h"
#include "platform/mfc/ui/modalhook.h"
#include "platform/mfc/ui/windowtitle.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QMessageBox>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

using qmmc::host::TakeCoText;

// ---------------------------------------------------------------------------------------------
// Property sheets, help and about

bool CConsoleHost::OpenProperties(IDataObject* object, IUnknown* extender, MMC_COOKIE cookie, bool scope)
{
    // True means that a sheet for the object is open, whether new or found. The provider's calls
    // must keep their order: create, primary pages, extension pages, show.
    if (!object || !extender) return false;
    // Scope items are looked up without a component, result items with the one that owns the view.
    CComPtr<IComponent> component = scope ? nullptr : m_component;
    if (m_sheetProvider->FindPropertySheet(cookie, component, object) == S_OK) return true;
    CComQIPtr<IExtendPropertySheet> pages(extender);
    // S_FALSE is a success code but means there are no pages, hence the test for S_OK itself.
    if (!pages || pages->QueryPagesFor(object) != S_OK) return false;
    QString title;
    const QList<int> rows = SelectedResultRows();
    // A single selected row lends its first column as the title; with no row or several, the shown
    // node's name is used.
    if (rows.size() == 1) title = ResultText(rows.first(), 0);
    else title = ScopeText(m_shown);
    const std::wstring w = title.toStdWString();
    m_sheetProvider->CreatePropertySheet(w.c_str(), TRUE, cookie, object, 0);
    if (FAILED(m_sheetProvider->AddPrimaryPages(extender, TRUE, nullptr, scope))) {
        // A sheet that was created but will not be shown is discarded by Show with -1.
        m_sheetProvider->Show(-1, 0);
        return false;
    }
    m_sheetProvider->AddExtensionPages();
    // The cast to QWidget* comes first so that the number holds the address of the QWidget part;
    // it must be turned back into that same type.
    return SUCCEEDED(m_sheetProvider->Show(reinterpret_cast<LONG_PTR>(static_cast<QWidget*>(this)), 0));
}

// Goes to the current provider and not to m_sheetProvider, and fails with E_UNEXPECTED when there
// is none.
HRESULT CConsoleHost::PropertyChangeNotify(LONG_PTR handle, LPARAM param)
{
    CPropertySheetProvider* provider = CPropertySheetProvider::Current();
    return provider ? provider->Notify(handle, param) : E_UNEXPECTED;
}

// S_OK only means that the window was opened: a topic that cannot be found is reported inside it.
HRESULT CConsoleHost::ShowTopic(LPOLESTR topic)
{
    if (!topic) return E_POINTER;
    ShowHelpWindow(QString::fromWCharArray(topic));
    return S_OK;
}

void CConsoleHost::ShowHelpWindow(const QString& topic)
{
    m_helpTopic = topic;
    // "file::page": the page inside the help folder named after the file.
    const int sep = topic.indexOf(QStringLiteral("::"));
    // For example, "help/disk.chm::/html/a.htm" gives the file "help/disk.chm" and, after the
    // leading slash is cut, the page "html/a.htm", looked up as "help/disk/html/a.htm".
    QString file = sep < 0 ? topic : topic.left(sep);
    QString page = sep < 0 ? QString() : topic.mid(sep + 2);
    while (page.startsWith(QLatin1Char('/'))) page.remove(0, 1);
    // A page with ".." anywhere in it is dropped, and the file itself is tried instead.
    if (page.contains(QStringLiteral(".."))) page.clear();
    // One help window per host, found again by its object name; Close only hides it, so its size
    // and position last.
    auto* window = findChild<QDialog*>(QStringLiteral("helpWindow"));
    if (!window) {
        window = new QDialog(this);
        window->setObjectName(QStringLiteral("helpWindow"));
        window->setWindowTitle(tr("Help"));
        window->resize(720, 560);
        auto* layout = new QVBoxLayout(window);
        auto* browser = new QTextBrowser(window);
        browser->setObjectName(QStringLiteral("helpBrowser"));
        browser->setOpenExternalLinks(false);
        layout->addWidget(browser);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, window);
        connect(buttons, &QDialogButtonBox::rejected, window, &QDialog::hide);
        layout->addWidget(buttons);
    }
    auto* browser = window->findChild<QTextBrowser*>(QStringLiteral("helpBrowser"));
    const QFileInfo info(file);
    // completeBaseName cuts only the last suffix: "disk.v2.chm" leads to the folder "disk.v2". A
    // path that is already a folder is used as it is.
    const QString folder = info.isDir() ? info.filePath() : info.path() + QLatin1Char('/') + info.completeBaseName();
    const QString path = page.isEmpty() ? file : folder + QLatin1Char('/') + page;
    if (QFileInfo(path).isFile())
        browser->setSource(QUrl::fromLocalFile(path));
    else
        browser->setPlainText(tr("The help topic %1 is not available.").arg(topic));
    window->show();
    window->raise();
}

void CConsoleHost::ShowAbout()
{
    QString text;
    if (m_info.hasAbout) {
        CComPtr<ISnapinAbout> about;
        if (SUCCEEDED(CoCreateInstance(m_info.about, nullptr, CLSCTX_INPROC_SERVER, IID_ISnapinAbout, reinterpret_cast<void**>(&about))) && about) {
            // Null to begin with, so a getter that fails without writing leaves an empty line,
            // because TakeCoText turns null into "".
            LPOLESTR description = nullptr, provider = nullptr, version = nullptr;
            about->GetSnapinDescription(&description);
            about->GetProvider(&provider);
            about->GetSnapinVersion(&version);
            // The box shows rich text, so the snap-in's strings are escaped to keep "<" and "&"
            // literal. Passing all four to one arg() call also keeps a "%1" inside them from being
            // replaced.
            text = tr("<b>%1</b><br>%2<br>%3<br><br>%4")
                       .arg(m_info.name.toHtmlEscaped(), TakeCoText(version).toHtmlEscaped(), TakeCoText(provider).toHtmlEscaped(),
                            TakeCoText(description).toHtmlEscaped());
        }
    }
    // Also reached when the about object could not be created.
    if (text.isEmpty()) text = tr("<b>Quadrel Console</b>");
    QMessageBox box(this);
    box.setWindowTitle(tr("About %1").arg(m_info.name.isEmpty() ? tr("Quadrel Console") : m_info.name));
    box.setTextFormat(Qt::RichText);
    box.setText(text);
    box.setIconPixmap(m_rootIcon.pixmap(32, 32));
    box.setStandardButtons(QMessageBox::Ok);
    qmfc::FitTitle(&box);
    qmfc::RunModal(&box, qmfc::ModalKind::MessageBox);
}
