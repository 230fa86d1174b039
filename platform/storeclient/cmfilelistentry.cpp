#include "platform/storeclient/cmfilelistentry.h"

namespace ZConfigStore::ZFiles {

const CMZTableDef& CMFileListEntry::Definition()
{
    using T = CMZFieldType;
    // Written only by the files facade, whose rights depend on the row (server or user file,
    // system file): no write role of the table.
    static const CMZTableDef def{
        .typeName = "CMFileListEntry",
        .table = "stored_files",
        .fields =
            {
                {"FileID", T::Guid, false},
                {"Name", T::Text, false, QString()},
                {"Description", T::Text},
                {"Scope", T::Int, false, 64},
                {"Category", T::Text},
                {"Culture", T::Text},
                {"UserID", T::Int},
                {"Private", T::Bool, false, false},
                {"SystemFile", T::Bool, false, false},
                {"Hidden", T::Bool, false, false},
                {"FileSize", T::Int64, false, 0},
                {"LastModificationUTC", T::DateTime},
            },
        .primaryKey = {FileID},
        .nameField = Name,
        .writeRole = -1,
        .children = {},
        .viewRole = -1,
    };
    return def;
}

} // namespace ZConfigStore::ZFiles
