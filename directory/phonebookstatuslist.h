#pragma once
// CPhonebookStatusList: the list of a phonebook wizard's completion page: one line per action with
// the error, information or warning icon, wrapped to the list's width.
#include "console/controls/iconlistbox.h"
#include "directory/phonebookimportplan.h"
#include "platform/mfc/ui/imagelist.h"

class CPhonebookStatusList : public CIconListBox {
public:
    // Shows the lines, each after a blank.
    void Show(const std::vector<PhonebookImportStatus>& lines);

protected:
    void PreSubclassWindow() override;

private:
    CImageList m_icons;
};
