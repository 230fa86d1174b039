#pragma once
// CFileCategories: the categories of the server's file store as the console shows them: key (as
// the store keeps it), display text and the extensions a file of the category usually has.
#include "platform/mfc/cstring.h"

#include <vector>

class CFileCategories {
public:
    struct Item {
        const wchar_t* key;
        UINT textId;
        // Extensions with their dot, ";" between them; null: any extension.
        const wchar_t* extensions;
    };
    // The thirteen categories in the upload dialog's order (its item data is the index + 1).
    static const std::vector<Item>& Items();
    // Item data of "Other", which takes any extension.
    static constexpr int Other = 13;
    // Files of this category (exact) belong to fax jobs and never show in the file store.
    static const wchar_t* const FaxAttachments;

    // The display name of a key (case-insensitive); the key itself for one outside the table.
    static CString DisplayName(const CString& key);
    // Whether the item (1..13) lists the extension (case-insensitive, dot included).
    static BOOL Fits(int item, const CString& extension);
    // The first item listing the extension, Other when none does.
    static int FirstFitting(const CString& extension);
    // The text of a file's scope as the file lists show it (a user's own, a server file, shared or
    // not); 0 for a scope they do not name.
    static UINT ScopeTextId(int scope);
    // The extension of a path as the shell finds it: from the last dot of the last part, dot included.
    static CString ExtensionOf(const CString& path);
};
