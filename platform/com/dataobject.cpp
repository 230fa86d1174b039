/*
 * Frees what a storage medium holds and resets it to empty.
 */
#include "platform/com/dataobject.h"


void ReleaseStgMedium(STGMEDIUM* medium)
{
    if (!medium) return;
    // A release object takes over the cleanup, so the handle or stream itself is not freed here.
    if (medium->pUnkForRelease) {
        medium->pUnkForRelease->Release();
    } else if (medium->tymed == TYMED_HGLOBAL && medium->hGlobal) {
        GlobalFree(medium->hGlobal);
    } else if (medium->tymed == TYMED_ISTREAM && medium->pstm) {
        medium->pstm->Release();
    }
    medium->tymed = TYMED_NULL;
    medium->hGlobal = nullptr;
    medium->pUnkForRelease = nullptr;
}
