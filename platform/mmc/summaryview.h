#pragma once
// CSummaryView: the result-pane control of summary nodes, shown when a node's result view type
// is the summary control's class id; the snap-in drives it through the protocol of summarycontrol.h.
#include "platform/com/comobject.h"
#include "platform/mmc/summarycontrol.h"
#include "platform/mmc/mmctypes.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QScrollArea;
class QVBoxLayout;

class CSummaryView : public QWidget, public IDispatch {
    Q_OBJECT
public:
    explicit CSummaryView(QWidget* parent = nullptr);
    ~CSummaryView() override;

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override { return 2; } // owned by the result pane
    ULONG Release() override { return 1; }
    HRESULT GetTypeInfoCount(UINT* count) override;
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID id, REFIID iid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* excep,
                   UINT* argErr) override;

    // What is shown, for tests: the title, "label: text" per row or the message, the links.
    QString Title() const;
    QStringList Lines() const;
    QStringList Links() const;
    bool ClickLink(const QString& text);
    // Whether a row's text is shown as a web link (escaped text ending in one http/https anchor).
    static bool IsWebLink(const QString& text);

private:
    void ShowData(LONG kind, const void* block, LONG size);
    void ShowLinks(LONG_PTR node, const void* block, LONG size);
    void Rebuild();

    struct Link {
        QString text;
        LONG id = 0;
    };
    QString m_title;
    QList<QPair<QString, QString>> m_rows;
    QString m_message;
    QList<Link> m_links;
    LONG_PTR m_node = 0;
    IEventFromOCX* m_sink = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_content = nullptr;
    QVBoxLayout* m_layout = nullptr;
};
