#pragma once
// CUserStandInPage: a page of a user's sheet whose editing is not there yet. It shows its title
// and a short note, loads nothing and hands nothing back, so a sheet keeps its tab order while
// its pages arrive one by one.
#include "console/basepropertypage.h"

class CUserStandInPage : public CBasePropertyPage {
public:
    explicit CUserStandInPage(UINT templateId);
    // The page's title by its template id; empty for a template that has no stand-in.
    static CString TitleOf(UINT templateId);

protected:
    QWidget* LoadPageForm(QWidget* parent, QString* error) override;
};
