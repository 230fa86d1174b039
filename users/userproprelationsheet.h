#pragma once
// CUserPropRelationSheet: a user's signal relations on their own, over relation data the opener
// read and saves.
#include "users/userpropsheet.h"

class CRelationData;

class CUserPropRelationSheet : public CUserPropSheet {
public:
    // The title is the caption string with captionText for %1.
    CUserPropRelationSheet(UINT captionId, CWnd* parent, LPCTSTR captionText, CRelationData* relations, CAccessCDS* access);

protected:
    std::vector<SheetPageDef> Pages() override;

private:
    CRelationData* m_relations;
};
