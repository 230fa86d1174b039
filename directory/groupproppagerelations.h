#pragma once
// CGroupPropPageRelations: the group's relations page: the parties' relations, and the group's
// relations with itself.
#include "users/relationspage.h"

class CGroupPropPageRelations : public CRelationsPage {
public:
    CGroupPropPageRelations();
    void Collect() override;

protected:
    void ShowOwnerValues() override;
    void OnSelfChanged();
    DECLARE_MESSAGE_MAP()
};
