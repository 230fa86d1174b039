#pragma once
// CFaxDocPropSendOptionsPage: a fax document's page (read only): the document's priority, retries and scheduled time.
#include "fax/faxdocproppage.h"

class CFaxDocPropSendOptionsPage : public CFaxDocPropPage {
public:
    explicit CFaxDocPropSendOptionsPage(const FaxJobRecord& job);
    std::vector<std::pair<int, CString>> Texts() const override;
};
