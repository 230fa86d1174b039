#pragma once
// A store in a temporary folder, on SQLite or on the PostgreSQL server the test services start
// (QUADREL_TEST_PG_URL); registry and data folders point into the temporary folder.
#include <gtest/gtest.h>
#include <QTemporaryDir>
#include <memory>
#include <vector>
#include "platform/storeclient/quadrelstore.h"
#include "platform/storeclient/cmsession.h"
#include "platform/storeclient/cmstoresetup.h"
#include "platform/storeclient/cmserverdirectory.h"
#include <QFile>

enum class Backend { SQLite, PostgreSQL };
std::string BackendName(const testing::TestParamInfo<Backend>& info);

// A text the library handed out, given back ("<null>" for none).
QString Take(wchar_t* text);
// A phonebook entry added to the collection and stored on its own.
ZConfigStore::ZAdmin::CMEditablePhonebookEntry AddPhonebookEntry(ZConfigStore::ZAdmin::CMEditablePhonebookPrimaryCollection& coll,
                                                                 const wchar_t* name, const wchar_t* number);
// A new administration profile in the collection, with roles (stored by the next Update).
ZConfigStore::ZAdmin::CMAdminProfileEntry NewProfile(ZConfigStore::ZAdmin::CMAdminProfilePrimaryCollection& coll,
                                                     const QString& name, std::initializer_list<int> roles = {});

class StoreTest : public testing::TestWithParam<Backend> {
protected:
    void SetUp() override;
    void TearDown() override;

    // Creates the store of a server and enters it in the directory.
    void CreateStore(const QString& name = QStringLiteral("pbx1"));
    // A manager logged on to the server: mode 2 (running account) without a user.
    std::unique_ptr<ZConfigStore::CMLibManager> Connect(const QString& server = QStringLiteral("pbx1"),
                                                        const QString& user = QString(), const QString& password = QString());
    // A store account that is no administrator (on PostgreSQL a role of the store's group with
    // the password, but without an administrator row).
    void AddAccountOnly(const QString& login, const QString& password);
    // A store account that is an administrator with a profile of exactly these roles.
    void AddAdministrator(const QString& login, const QString& password, const std::vector<int>& roles,
                          const QString& server = QStringLiteral("pbx1"));
    // A raw session on a store of an earlier schema version; on PostgreSQL set up under the shared
    // rules as an earlier build left it (without this build's set-up mark), going on as the owner.
    std::shared_ptr<ZConfigStore::CMSession> EarlierStore(int version);
    // Runs SQL on the store without the library's checks (to set up what a test needs).
    void RawExec(const QString& sql);
    std::shared_ptr<ZConfigStore::CMSession> RawSession();
    QString StoreText();   // every row of the store's tables, as text
    QString StoreText(ZConfigStore::CMSession& s);

    QTemporaryDir m_dir;
    std::optional<ZConfigStore::CMStoreLocation> m_location;
    std::optional<ZConfigStore::CMStoreLocation> m_adminLocation;   // PostgreSQL: the superuser's
    QString m_pgDatabase;
    std::vector<qint64> m_sleeps;
};
