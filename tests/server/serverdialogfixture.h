#pragma once
// A store with an administrator, a second account without the file store's right, the resource
// library and one application, for driving the server administration's dialogs.
#include "storefixture.h"

#include "store/accesscds.h"

#include "platform/mfc/ui/uidefs.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

class QmfcListView;

class ServerDialogTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    void Exec(const QString& sql, const QVariantList& binds = {});
    int AddUser(const QString& name);
    // A stored file as the telephone server keeps it; its key.
    QString AddFile(const QString& name, const QString& category, int scope, int userId, int size, bool system = false);
    QString LocalFile(const QString& name, const QByteArray& content);
    // An access object of the account without right 26.
    std::unique_ptr<CAccessCDS> ConnectWithoutFileStoreRight();
    static QString Screenshot(QWidget* window, const QString& name);
    // A message box: its text noted and answered with the button (OK when it has not that one).
    static bool NoteBox(QWidget* window, QStringList* boxes, int answer = IDOK);
    // Selects only that row of a list, as a click would.
    static void SelectListRow(QmfcListView* list, int row);

    StoreFixture store;
    CAccessCDS access;
    QTemporaryDir folder;
};
