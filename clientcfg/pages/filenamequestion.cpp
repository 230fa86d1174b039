/*
 * Turns a typed answer into a bare file name and checks it, ignoring case, against the standard
 * names and the user's own. A standard name is refused until it is changed; an own name passes
 * once it comes back unchanged.
 */
#include "clientcfg/pages/filenamequestion.h"

#include "clientcfg/pages/clientpageids.h"
#include "clientcfg/pages/overwritefiledlg.h"

#include <QFileInfo>

CFileNameQuestion::CFileNameQuestion(const QStringList& standardNames, const QStringList& ownNames,
                                     const QString& forcedExtension)
    : m_standard(standardNames), m_own(ownNames), m_extension(forcedExtension)
{
}

BOOL CFileNameQuestion::IsStandard(const CString& name) const
{
    return m_standard.contains(name.q(), Qt::CaseInsensitive);
}

BOOL CFileNameQuestion::IsOwn(const CString& name) const
{
    return m_own.contains(name.q(), Qt::CaseInsensitive);
}

CString CFileNameQuestion::Normalised(const CString& answer) const
{
    // Both separators count: a name typed on this computer or copied from the client's.
    QString text = answer.q();
    text.replace(u'\\', u'/');
    const QFileInfo info(text);
    if (m_extension.isEmpty()) return CString(info.fileName());
    // Only the last extension is cut: with ".wav" forced, "C:\snd\ring.old.mp3" becomes
    // "ring.old.wav". ".mp3" has no title and gives an empty name.
    const QString title = info.completeBaseName();
    return title.isEmpty() ? CString() : CString(title + m_extension);
}

UINT CFileNameQuestion::FirstQuestion(const CString& name) const
{
    // The standard list goes first, so a name found in both lists is never offered for
    // replacement.
    if (IsStandard(name)) return IDS_NAME_IS_STANDARD;
    if (IsOwn(name)) return IDS_NAME_IS_OWN;
    return 0;
}

std::optional<CString> CFileNameQuestion::Ask(CWnd* parent, CString proposal, UINT questionId) const
{
    for (;;) {
        COverwriteFileDlg dlg(parent);
        dlg.FileName = proposal;
        dlg.Message.LoadString(questionId);
        if (dlg.DoModal() != IDOK) return std::nullopt;
        const CString answer = Normalised(dlg.FileName);
        if (answer.IsEmpty()) continue;
        if (IsStandard(answer)) {
            proposal = answer;
            questionId = IDS_NAME_IS_STANDARD;
            continue;
        }
        // An own name that differs from the proposal is shown back with the replace question;
        // giving it back unchanged is the confirmation.
        if (answer != proposal && IsOwn(answer)) {
            proposal = answer;
            questionId = IDS_NAME_IS_OWN;
            continue;
        }
        return answer;
    }
}
