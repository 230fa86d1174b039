#pragma once
// CWizardSheet: a wizard-97 sheet with the resource library's watermark and header bitmaps, the
// sheet the console's wizards share.
#include "console/propertysheetenh.h"

#include <QPixmap>

class CWizardSheet : public CPropertySheetEnh {
public:
    explicit CWizardSheet(UINT captionId);

private:
    // Loaded before the base sheet takes them.
    struct Bitmaps {
        Bitmaps();
        QPixmap watermark;
        QPixmap header;
    };
    static Bitmaps& Current();
};
