#include "directory/phonebookstatuslist.h"

#include <QApplication>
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
}

void CPhonebookStatusList::Show(const std::vector<PhonebookImportStatus>& lines)
{
    ResetContent();
    for (const PhonebookImportStatus& line : lines)
        InsertString(-1, (CString(L" ") + line.Text).GetString(), line.Icon);
    UpdateHorizontalExtent();
}
