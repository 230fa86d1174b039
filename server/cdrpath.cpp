/*
 * Splits a path into folder and file name and joins them again, working on the text alone without
 * asking the file system.
 */
#include "server/cdrpath.h"

#include <algorithm>

CDRPathParts SplitCDRPath(const CString& path)
{
    const QString& p = path.q();
    const qsizetype at = std::max(p.lastIndexOf(u'\\'), p.lastIndexOf(u'/'));
    // "/cdr.txt" gives "/" and "cdr.txt"; "C:\cdr.txt" gives "C:" and "cdr.txt", which the join
    // turns back into the same path.
    if (at < 0) return {path, CString()};
    // A file in the root keeps the root as its folder.
    return {CString(p.left(at == 0 ? 1 : at)), CString(p.mid(at + 1))};
}

CString JoinCDRPath(const CString& folder, const CString& fileName)
{
    const QString& f = folder.q();
    if (f.isEmpty()) return fileName;
    if (f.endsWith(u'\\') || f.endsWith(u'/')) return CString(f + fileName.q());
    // A folder that mixes both separators gets '\'.
    const QChar separator = f.contains(u'/') && !f.contains(u'\\') ? u'/' : u'\\';
    return CString(f + separator + fileName.q());
}
