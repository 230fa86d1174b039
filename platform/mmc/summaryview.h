#pragma once
// CSummaryView: the result-pane control of summary nodes, shown when a node's result view type
// is the summary control's class id. The snap-in drives it through IDispatch:
//   DISPID 1 (long kind, block, long size): the rows (SUMMARY_KIND_ROWS) or a message
//            (SUMMARY_KIND_MESSAGE); kind 0 clears;
//   DISPID 2 (node, block, long size): the links; a click calls the sink back with the node;
//   DISPID 3 (sink IUnknown answering IEventFromOCX, 0) connects, (0, 0) disconnects.
// Blocks are the typed records below (pointers are 64-bit here, so their layout is the
// compiler's, not a fixed byte count); the view copies what it shows and the caller frees them.
// A block or node travels as VT_BYREF, VT_I8/VT_UI8 or VT_I4 holding its address.
#include "platform/com/comobject.h"
#include "platform/com/oleauto.h"
#include "platform/mmc/mmctypes.h"

#include <QPointer>
#include <QWidget>

inline constexpr CLSID CLSID_SummaryControl = MakeGuid("f8e553b6-4c00-11d3-80bc-00105a653379");
inline constexpr IID DIID_SummaryControl = MakeGuid("b5c75d5f-9fee-4c0d-b9c6-303a73435b63");
inline constexpr LONG SUMMARY_KIND_ROWS = 0x1001;
inline constexpr LONG SUMMARY_KIND_MESSAGE = 0x1002;
inline constexpr DISPID DISPID_SUMMARY_DATA = 1;
inline constexpr DISPID DISPID_SUMMARY_LINKS = 2;
inline constexpr DISPID DISPID_SUMMARY_CONNECT = 3;

struct SummaryHeader {
    BSTR title = nullptr;
    LONG value = 0;
    LONG count = 0; // rows following the header
};
struct SummaryRow {
    LONG value = 0;
    BSTR label = nullptr;
    BSTR text = nullptr;
};
struct SummaryMessage {
    BSTR title = nullptr;
    LONG value = 0;
    LONG number = 0;
    BSTR first = nullptr;
    BSTR second = nullptr;
};
struct SummaryLink {
    char tag[4] = {'B', 'N', 'P', 0};
    BSTR text = nullptr;
    LONG id = 0; // the link's string id, handed back on a click
};

// The snap-in's sink for link clicks.
struct IEventFromOCX : IUnknown {
    virtual HRESULT OnLinkClicked(LONG_PTR node, LONG linkId) = 0;
};
QUADREL_INTERFACE_IID(IEventFromOCX, "77d76cc7-0a4f-431b-9d3d-269b84365784")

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
