#include "directory/phonebookstatuslist.h"

#include <QApplication>
#include <QListWidget>
#include <QStyle>

namespace {
constexpr int IconSize = 16;
} // namespace

void CPhonebookStatusList::PreSubclassWindow()
{
    CIconListBox::PreSubclassWindow();
    // In the order of the lines' icon kinds: error, information, warning.
    m_icons.Create(IconSize, IconSize, 0, 3, 0);
    for (QStyle::StandardPixmap icon : {QStyle::SP_MessageBoxCritical, QStyle::SP_MessageBoxInformation, QStyle::SP_MessageBoxWarning})
        m_icons.Add(QApplication::style()->standardIcon(icon));
    SetImageList(&m_icons);
    // A line wraps to the list's width and grows as high as its text: a refusal reads whole,
    // not cut after its first words.
    if (QListWidget* l = List()) {
        l->setWordWrap(true);
        l->setUniformItemSizes(false);
        l->setResizeMode(QListView::Adjust);
    }
}

void CPhonebookStatusList::Show(const std::vector<PhonebookImportStatus>& lines)
{
    ResetContent();
    for (const PhonebookImportStatus& line : lines) {
        const int at = InsertString(-1, (CString(L" ") + line.Text).GetString(), line.Icon);
        // The height the wrapped text asks, not the icon list's fixed one.
        if (QListWidget* l = List(); l && at >= 0)
            l->item(at)->setData(Qt::SizeHintRole, QVariant());
    }
}
