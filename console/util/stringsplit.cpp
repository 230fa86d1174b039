#include "console/util/stringsplit.h"

int SplitString(CString text, CString separator, CStringArray* out)
{
    if (text.IsEmpty() || separator.IsEmpty() || !out)
        return 0;
    out->RemoveAll();
    const QString& s = text.q();
    const QString& sep = separator.q();
    int added = 0;
    qsizetype start = 0;
    for (qsizetype hit = s.indexOf(sep); hit >= 0; hit = s.indexOf(sep, start)) {
        out->Add(CString(s.mid(start, hit - start)));
        ++added;
        start = hit + sep.size();
    }
    if (added > 0 && start < s.size()) {
        out->Add(CString(s.mid(start)));
        ++added;
    }
    return added;
}

BOOL SplitCommaList(CString text, CStringArray* out)
{
    if (text.IsEmpty() || !out)
        return FALSE;
    for (const QString& piece : text.q().split(u',', Qt::SkipEmptyParts)) {
        CString item(piece);
        item.TrimLeft();
        out->Add(item);
    }
    return TRUE;
}
