#pragma once
// CPhonebookWizardSheet: the sheet of the phonebook's wizards (new entry, import, export): wizard-97
// with the resource library's watermark and header, Cancel kept from becoming the default button.
#include "console/propertysheetenh.h"

#include <QPixmap>

class CPhonebookWizardSheet : public CPropertySheetEnh {
public:
    explicit CPhonebookWizardSheet(UINT captionId);

private:
    // Loaded before the base sheet takes them.
    struct Bitmaps {
        Bitmaps();
        QPixmap watermark;
        QPixmap header;
    };
    static Bitmaps& Current();
};
