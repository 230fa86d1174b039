/*
 * Builds the description of a document's sheet. Its read callback loads the job by id into
 * FaxDocSheetData, the pages are created from that record, and save reports success without
 * touching the store.
 */
#include "fax/faxdocsheetdef.h"

#include "fax/faxdocpropgeneralpage.h"
#include "fax/faxdocpropsendoptionspage.h"
#include "fax/faxdocpropstatuspage.h"
#include "fax/faxids.h"
#include "store/accesscds.h"

namespace {

// One loaded record serves the whole sheet, and each page takes its own copy of it.
struct FaxDocSheetData : SheetData {
    FaxJobRecord job;
};

// The states whose documents have send options.
bool HasSendOptions(int status)
{
    // The status must equal a listed value and is not tested as a mask: 8 qualifies, but 9 (8 and
    // 1 together) does not.
    for (int s : {1, 2, 4, 8, 16, 128, 256, 512, 1024})
        if (status == s)
            return true;
    return false;
}

// Serves pages whose constructor takes just the job; offered judges the loaded record, and an
// empty one sets no condition.
template <typename Page>
SheetPageDef DocPage(UINT templateId, std::function<bool(const FaxDocSheetData&)> offered = {})
{
    return MakeSheetPage<Page, FaxDocSheetData>(templateId, std::move(offered),
                                                [](FaxDocSheetData& d) { return new Page(d.job); });
}

} // namespace

SheetDef MakeFaxDocSheetDef(CAccessCDS* access, int jobId)
{
    SheetDef def;
    // The callback keeps the raw access pointer, so the store must outlive the sheet definition.
    def.read = [access, jobId](SheetMessage* why) -> std::unique_ptr<SheetData> {
        auto d = std::make_unique<FaxDocSheetData>();
        if (!access || !access->GetFaxJobInfo(jobId, &d->job)) {
            if (why) {
                why->captionId = IDS_FAX_CAPTION;
                // Without store access there is no error text to fetch, and only the caption is
                // set.
                why->text = access ? access->GetLastErrorText() : CString();
            }
            return nullptr;
        }
        return d;
    };
    def.pages = {DocPage<CFaxDocPropGeneralPage>(IDD_FAX_DOC_GENERAL),
                 DocPage<CFaxDocPropSendOptionsPage>(IDD_FAX_DOC_SEND_OPTIONS,
                                                     [](const FaxDocSheetData& d) { return HasSendOptions(d.job.Status); }),
                 DocPage<CFaxDocPropStatusPage>(IDD_FAX_DOC_STATUS)};
    // Nothing to write: the pages only show the document.
    def.save = [](SheetData&) {
        SheetSaveResult result;
        result.saved = true;
        return result;
    };
    return def;
}
