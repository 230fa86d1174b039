#pragma once
// QmfcListView: the list control's widget. One table model (rows of texts, item data, image, check
// state) shown in a report view or in list and icon views; selection and focus live in one shared
// selection model. Built for large lists: rows are plain structs, no widget per cell.
#include "platform/mfc/ui/uidefs.h"

#include <QAbstractTableModel>
#include <QIcon>
#include <QList>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class QItemSelectionModel;
class QListView;
class QStackedLayout;
class QTreeView;

// List-view constants
constexpr UINT LVIS_FOCUSED = 0x0001;
constexpr UINT LVIS_SELECTED = 0x0002;
constexpr UINT LVIS_CUT = 0x0004;
constexpr UINT LVIS_DROPHILITED = 0x0008;
constexpr UINT LVIS_STATEIMAGEMASK = 0xF000;
constexpr UINT INDEXTOSTATEIMAGEMASK(UINT i) { return i << 12; }
constexpr int LVNI_ALL = 0x0000;
constexpr int LVNI_FOCUSED = 0x0001;
constexpr int LVNI_SELECTED = 0x0002;
constexpr int LVNI_BELOW = 0x0200;
constexpr int LVCFMT_LEFT = 0x0000;
constexpr int LVCFMT_RIGHT = 0x0001;
constexpr int LVCFMT_CENTER = 0x0002;
constexpr DWORD LVS_ICON = 0x0000;
constexpr DWORD LVS_REPORT = 0x0001;
constexpr DWORD LVS_SMALLICON = 0x0002;
constexpr DWORD LVS_LIST = 0x0003;
constexpr DWORD LVS_TYPEMASK = 0x0003;
constexpr DWORD LVS_SINGLESEL = 0x0004;
constexpr DWORD LVS_SHOWSELALWAYS = 0x0008;
constexpr DWORD LVS_NOCOLUMNHEADER = 0x4000;
constexpr DWORD LVS_EX_GRIDLINES = 0x00000001;
constexpr DWORD LVS_EX_CHECKBOXES = 0x00000004;
constexpr DWORD LVS_EX_FULLROWSELECT = 0x00000020;
constexpr DWORD LVS_EX_INFOTIP = 0x00000400;
constexpr DWORD LVS_EX_DOUBLEBUFFER = 0x00010000;
constexpr int LVSIL_NORMAL = 0;
constexpr int LVSIL_SMALL = 1;
constexpr int LVSIL_STATE = 2;
constexpr DWORD LV_VIEW_ICON = 0;
constexpr DWORD LV_VIEW_DETAILS = 1;
constexpr DWORD LV_VIEW_SMALLICON = 2;
constexpr DWORD LV_VIEW_LIST = 3;
constexpr UINT LVIF_TEXT = 0x0001;
constexpr UINT LVIF_IMAGE = 0x0002;
constexpr UINT LVIF_PARAM = 0x0004;
constexpr UINT LVIF_STATE = 0x0008;
constexpr int I_IMAGECALLBACK = -1;

// The icons of an image list, shared by the list and the views that show them.
struct QmfcImageListData {
    QList<QIcon> icons;
    QSize size{16, 16};
};

class QmfcListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Row {
        QStringList texts;
        LPARAM data = 0;
        int image = -1;
        int checked = 0; // 0 unchecked, 1 checked (shown only with check boxes)
        UINT extraState = 0;
    };
    struct Column {
        QString title;
        int width = 100;
        int format = LVCFMT_LEFT;
    };

    using QAbstractTableModel::QAbstractTableModel;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    int insertRow(int at, const QString& text, int image, LPARAM data);
    bool removeRowAt(int row);
    void removeAllRows();
    bool setText(int row, int column, const QString& text);
    QString text(int row, int column) const;
    Row* row(int r) { return r >= 0 && r < static_cast<int>(m_rows.size()) ? &m_rows[static_cast<std::size_t>(r)] : nullptr; }
    const Row* row(int r) const
    {
        return r >= 0 && r < static_cast<int>(m_rows.size()) ? &m_rows[static_cast<std::size_t>(r)] : nullptr;
    }
    void touchRow(int r);
    int insertColumn(int at, const QString& title, int format, int width);
    bool removeColumnAt(int column);
    Column* column(int c) { return c >= 0 && c < m_columns.size() ? &m_columns[c] : nullptr; }
    void setCheckBoxes(bool on);
    bool checkBoxes() const { return m_checkBoxes; }
    void setImageList(int which, std::shared_ptr<QmfcImageListData> list);
    std::shared_ptr<QmfcImageListData> imageList(int which) const { return which == LVSIL_NORMAL ? m_normal : m_small; }
    void setLargeIcons(bool on) { m_largeIcons = on; }
    // Sorts rows with a comparison of item data; selection and focus follow their rows.
    void sortRows(const std::function<bool(const Row&, const Row&)>& less);
    void reserve(int rows) { m_rows.reserve(static_cast<std::size_t>(rows)); }

signals:
    // A row's check state changed (by the user or the program).
    void checkChanged(int row, int oldChecked, int newChecked);

private:
    std::vector<Row> m_rows;
    QList<Column> m_columns;
    bool m_checkBoxes = false;
    bool m_largeIcons = false;
    std::shared_ptr<QmfcImageListData> m_small;
    std::shared_ptr<QmfcImageListData> m_normal;
};

class QmfcListView : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool checkBoxes READ checkBoxes WRITE setCheckBoxes)
    Q_PROPERTY(bool singleSelection READ singleSelection WRITE setSingleSelection)
    Q_PROPERTY(bool gridLines READ gridLines WRITE setGridLines)
public:
    explicit QmfcListView(QWidget* parent = nullptr);
    QmfcListModel* model() const { return m_model; }
    QTreeView* reportView() const { return m_report; }
    QListView* listView() const { return m_list; }
    QItemSelectionModel* selectionModel() const { return m_selection; }

    void setViewMode(DWORD view);
    DWORD viewMode() const { return m_view; }
    bool checkBoxes() const { return m_model->checkBoxes(); }
    void setCheckBoxes(bool on) { m_model->setCheckBoxes(on); }
    bool singleSelection() const { return m_single; }
    void setSingleSelection(bool on);
    bool gridLines() const { return m_grid; }
    void setGridLines(bool on);
    void setFullRowSelect(bool on);
    void setHeaderVisible(bool on);
    void applyColumnWidths();

    // Sends a WM_NOTIFY header to the owner; set by the form's notification routing.
    using Notifier = std::function<LRESULT(NMHDR*)>;
    void setNotifier(Notifier notifier) { m_notifier = std::move(notifier); }
    LRESULT notify(NMHDR* header);
    // State bits of a row as the list keeps them (selection, focus, check state image).
    UINT rowState(int row) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void sendItemChanged(int row, UINT oldState, UINT newState);
    QmfcListModel* m_model = nullptr;
    QItemSelectionModel* m_selection = nullptr;
    QStackedLayout* m_stack = nullptr;
    QTreeView* m_report = nullptr;
    QListView* m_list = nullptr;
    DWORD m_view = LV_VIEW_DETAILS;
    bool m_single = false;
    bool m_grid = false;
    Notifier m_notifier;
};
