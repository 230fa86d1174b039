#pragma once
// UserClipRecord: a user copied from a users list, as every list that takes pasted users reads
// it: 16 bytes {size, kind 1, source, user ID}. Allocated with std::malloc (the console frees it).
#include "console/nothingstoredtext.h"
#include "console/usercacheentry.h"
#include "platform/mfc/cstring.h"
#include "platform/win/wintypes.h"
#include "store/userrecords.h"

#include <cstdlib>

struct UserClipRecord {
    DWORD size = sizeof(UserClipRecord);
    DWORD kind = 1;
    DWORD source = 0; // the source row's position in its list; not a pointer, so the record keeps its size
    int userId = 0;
};
static_assert(sizeof(UserClipRecord) == 16);

constexpr DWORD USER_CLIP_KIND = 1;

// The user ID of a clip record that is a user's, else 0.
inline int UserIdOfClip(const void* copy)
{
    // The size comes first: a shorter record of another kind is not read past its end.
    if (!copy || *static_cast<const DWORD*>(copy) < sizeof(UserClipRecord)) return 0;
    const auto* clip = static_cast<const UserClipRecord*>(copy);
    return clip->kind == USER_CLIP_KIND ? clip->userId : 0;
}

// The box of a user pasted onto a node that the store did not keep: `textId` formatted with the
// user's name (%1) and the node's (%2), saying that nothing was stored, then the store's text on a
// line of its own.
inline CString PasteNothingStoredText(UINT textId, const UserCacheEntry* user, const CString& target, const CString& storeText)
{
    return NothingStoredBoxText(textId, user && user->row && user->row->Name ? CString(user->row->Name) : CString(), target, storeText);
}
