#include "platform/storeclient/cmfaxadminfacade.h"
#include "platform/storeclient/cmzsqlmapper.h"

namespace ZConfigStore::ZFaxServer {

CMFaxPrinterPrimaryCollection CMFaxAdminFacade::EnumFaxPrinters() const
{
    return CMFaxPrinterPrimaryCollection(CMZSqlMapper::Select(SessionOrThrow(), CMFaxPrinterEntry::Definition(), QString(), {}));
}

} // namespace ZConfigStore::ZFaxServer
