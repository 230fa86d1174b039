/*
 * Shows one page of signal relations in a user sheet that has no user record. The base class gets
 * a null user and therefore makes no copy: the page works directly on the opener's relation data,
 * which must outlive the sheet.
 */
#include "users/userproprelationsheet.h"

#include "users/userids.h"
#include "users/userpropertiesrelation.h"

namespace {
CString RelationSheetTitle(UINT captionId, LPCTSTR captionText)
{
    CString title;
    // A null caption text is formatted as an empty string.
    title.FormatMessage(LoadText(captionId).GetString(), captionText ? captionText : L"");
    return title;
}
} // namespace

CUserPropRelationSheet::CUserPropRelationSheet(UINT captionId, CWnd* parent, LPCTSTR captionText, CRelationData* relations,
                                               CAccessCDS* access)
    : CUserPropSheet(RelationSheetTitle(captionId, captionText), parent, nullptr, access, nullptr), m_relations(relations)
{
}

std::vector<SheetPageDef> CUserPropRelationSheet::Pages()
{
    // The page's data comes from the sheet's own pointer; the sheet data passed in is ignored, as
    // it holds no user here.
    return {CUserPropertiesRelation::PageDef([this](UserSheetData&) { return m_relations; })};
}
