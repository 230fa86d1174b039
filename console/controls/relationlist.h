#pragma once
// CRelationList: a list of relation texts drawn inside a static control, each row with its own
// check box, rows 18 pixels apart.
#include "platform/mfc/cstring.h"
#include "platform/mfc/ui/static.h"

#include <QPointer>
#include <memory>
#include <vector>

class CButton;
class QLabel;

struct RelationListElement {
    CButton* pCheckBox = nullptr;
    CString text;
    RECT rect;
    QPointer<QLabel> label;
};

class CRelationList : public CStatic {
public:
    CRelationList();
    ~CRelationList() override;

    // Appends a row whose check box reports its clicks to page; returns its index.
    int AddItem(CWnd* page, const CString& text);
    int AddItemId(CWnd* page, UINT stringId);
    void SetItemText(int index, const CString& text);
    void SetItemTextId(int index, UINT stringId);
    void SetCheck(int index, int state);
    BOOL GetCheck(int index) const;
    void UncheckAndDisableAll();
    void EnableAll();
    int EnableItem(int index, BOOL enable);
    int GetCount() const { return static_cast<int>(m_rows.size()); }
    const RelationListElement* GetRow(int index) const;

    static constexpr int kRowPitch = 18;

    BOOL DestroyWindow() override;

private:
    bool InRange(int index) const { return index >= 0 && index < GetCount(); }
    void RemoveRows();
    std::vector<RelationListElement> m_rows;
};
