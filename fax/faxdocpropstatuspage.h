#pragma once
// CFaxDocPropStatusPage: a fax document's page (read only): the document's state and its transmission figures.
#include "fax/faxdocproppage.h"

class CFaxDocPropStatusPage : public CFaxDocPropPage {
public:
    explicit CFaxDocPropStatusPage(const FaxJobRecord& job);
    std::vector<std::pair<int, CString>> Texts() const override;
};
