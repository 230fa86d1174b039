/*
 * Cuts text at a separator: the array version copies the pieces that the view version finds, while
 * the comma list does its own split and trim.
 */
#include "console/util/stringsplit.h"

int SplitStringViews(QStringView text, QStringView separator, std::vector<QStringView>* out)
{
    if (text.isEmpty() || separator.isEmpty() || !out)
        return 0;
    out->clear();
    qsizetype start = 0;
    for (qsizetype hit = text.indexOf(separator); hit >= 0; hit = text.indexOf(separator, start)) {
        out->push_back(text.sliced(start, hit - start));
        start = hit + separator.size();
    }
    // A separator at the end leaves no rest: with ";" the text "a;b;" gives a and b, while "a;;b"
    // gives a, an empty piece and b. If out is still empty, no separator was found and the text is
    // not added.
    if (!out->empty() && start < text.size())
        out->push_back(text.sliced(start));
    return static_cast<int>(out->size());
}

int SplitString(CString text, CString separator, CStringArray* out)
{
    if (text.IsEmpty() || separator.IsEmpty() || !out)
        return 0;
    std::vector<QStringView> pieces;
    const int count = SplitStringViews(text.q(), separator.q(), &pieces);
    out->RemoveAll();
    for (QStringView piece : pieces)
        out->Add(CString(piece.toString()));
    return count;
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
