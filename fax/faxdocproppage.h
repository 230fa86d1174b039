#pragma once
// CFaxDocPropPage: a read-only page of a fax document's details; each page names its controls
// and the texts they show.
#include "console/basepropertypage.h"
#include "store/faxrecords.h"

#include <utility>
#include <vector>

class CFaxDocPropPage : public CBasePropertyPage {
public:
    CFaxDocPropPage(UINT templateId, const FaxJobRecord& job) : CBasePropertyPage(templateId), m_job(job) {}
    BOOL OnInitDialog() override;

    // The text of a number, and of a date-time in the user's format (empty when not valid).
    static CString NumberText(int value);
    static CString TimeText(const COleDateTime& time);
    // The control ids of the page with their texts.
    virtual std::vector<std::pair<int, CString>> Texts() const = 0;

protected:
    FaxJobRecord m_job;
};
