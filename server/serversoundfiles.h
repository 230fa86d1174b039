#pragma once
// CServerSoundFiles: the sound files of one category of the server's file store as a page's
// combo shows them: a "no file" entry first, then one entry per file. Uploads a WAV file from disk
// (prepared for the server first) and deletes a file, with the messages of both.
#include "platform/mfc/cstring.h"
#include "store/filerecords.h"

#include <list>

class CAccessCDS;
class CComboBox;
class CWnd;

class CServerSoundFiles {
public:
    static constexpr DWORD_PTR kNoFileMarker = 0x80808080u;

    explicit CServerSoundFiles(const wchar_t* category) : m_category(category) {}

    // Reads the files again and refills the combo: the "no file" entry, then the files. Selects
    // the file named `name` (ignoring case), else the "no file" entry; answers whether a file was
    // selected.
    bool Fill(CAccessCDS* access, CComboBox& combo, const CString& name);
    // The index of the entry of `name` (ignoring case), -1 when none.
    static int Find(CComboBox& combo, const CString& name);
    // The selected file's name; empty for the "no file" entry or none.
    static CString SelectedName(CComboBox& combo);
    // Asks for a WAV file (initial name `name`), prepares and uploads it; on success its entry is
    // selected (added when new) and its name is answered. Failures are said with the store's text.
    bool UploadFromDisk(CWnd* page, CAccessCDS* access, CComboBox& combo, const CString& name, CString* uploaded);
    // Prepares and uploads a local WAV file as `name`. False with the message id and the store's
    // text.
    bool Upload(CAccessCDS* access, const QString& localPath, const CString& name, UINT* messageId, CString* storeText);
    // Asks, then deletes the selected file; on success its entry goes and the "no file" entry is
    // selected.
    bool DeleteSelected(CWnd* page, CAccessCDS* access, CComboBox& combo);
    // Selects the entry of `name`, adding it when missing.
    void SelectOrAdd(CComboBox& combo, const CString& name);

private:
    CString m_category;
    std::list<FileRecord> m_files;
};
