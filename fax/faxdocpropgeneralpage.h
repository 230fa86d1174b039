#pragma once
// CFaxDocPropGeneralPage: a fax document's page (read only): who sent or received the document, and when.
#include "fax/faxdocproppage.h"

class CFaxDocPropGeneralPage : public CFaxDocPropPage {
public:
    explicit CFaxDocPropGeneralPage(const FaxJobRecord& job);
    std::vector<std::pair<int, CString>> Texts() const override;
};
