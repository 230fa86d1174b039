#pragma once
// RuleDeskScripts: the user's call-routing scripts, the user's own files of the file store's
// category "CallRoutingScripts": listed, imported from disk (a file of the same name is
// replaced), exported to disk and deleted. Changes need the change right on users.
#include <QDialog>

class QListWidget;
class QPushButton;
class RuleDeskSession;

class RuleDeskScripts : public QDialog {
public:
    RuleDeskScripts(RuleDeskSession& session, QWidget* owner);

    // What the buttons do, with the path the file dialog would give.
    bool Import(const QString& path);
    bool Export(int row, const QString& path);
    bool Delete(int row);
    QListWidget* List() const { return m_list; }

private:
    void Refill();
    void UpdateButtons();
    void Fail(const QString& text);

    RuleDeskSession& m_session;
    QListWidget* m_list = nullptr;
    QPushButton* m_import = nullptr;
    QPushButton* m_export = nullptr;
    QPushButton* m_delete = nullptr;
    bool m_mayChange = false;
};
