#pragma once
// CFileNameQuestion: asks for the name under which a file goes into the server's file store until
// it clashes with no standard file: the names of the server's standard files cannot be taken, one
// of the user's own names is taken only when confirmed (the file is then replaced).
#include "platform/mfc/cstring.h"

#include <QStringList>

#include <optional>

class CWnd;

class CFileNameQuestion {
public:
    // forcedExtension (".wav", ".cab"): an answer keeps only its file title and gets this
    // extension; empty: the answer keeps its own extension. Folders are always dropped.
    CFileNameQuestion(const QStringList& standardNames, const QStringList& ownNames, const QString& forcedExtension);

    BOOL IsStandard(const CString& name) const;
    BOOL IsOwn(const CString& name) const;
    // The answer's form: its folder dropped, the extension forced; empty when the title is empty.
    CString Normalised(const CString& answer) const;
    // Asks with COverwriteFileDlg, starting with the proposal and the question text id, until a
    // name is accepted; nullopt when the administrator cancels.
    std::optional<CString> Ask(CWnd* parent, CString proposal, UINT questionId) const;
    // The question an imported name needs first (0: none, the name can be used as it is).
    UINT FirstQuestion(const CString& name) const;

private:
    QStringList m_standard;
    QStringList m_own;
    QString m_extension;
};
