#include "server/pbxserverpropfilespage.h"

#include "server/serverids.h"

CPBXServerPropFilesPage::CPBXServerPropFilesPage() : CBasePropertyPage(IDD_SERVER_FILES) {}
