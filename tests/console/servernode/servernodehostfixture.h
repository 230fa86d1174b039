#pragma once
// The console host with the real module over a real store of server "pbx", whose running account
// administers with every right; the watchdog looks every 300 ms.
#include "platform/mmc/consolehost.h"
#include "storefixture.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

class ServerNodeHostFixture : public ::testing::Test {
protected:
    void TearDown() override;

    // Creates the store (PostgreSQL at `postgresUrl`, or the shared test database when empty) and
    // the host; check with ASSERT_NO_FATAL_FAILURE.
    void StartHost(StoreFixture::Backend backend, const QString& postgresUrl = {});
    // Answers the console's message boxes with `answer` and notes their texts in `questions`.
    static void AnswerBoxes(QStringList* questions, int answer);
    // The snap-in's saved stream with these servers and the full view, as a console file holds it.
    static QByteArray SavedStream(const QStringList& servers);
    static QByteArray SavedStream(const QString& server) { return SavedStream(QStringList{server}); }
    QStringList ChildNames(HSCOPEITEM parent) const;
    // Opens a console that lists server "pbx", expands and selects its node; check with
    // ASSERT_NO_FATAL_FAILURE.
    void OpenServer(HSCOPEITEM* server);
    // Opens server "pbx" and shows its child of that text; 0 when it has none.
    HSCOPEITEM OpenServerChild(const QString& text);
    // Opens server "pbx" (unless *server is already open) and its sheet from the summary link; the
    // sheet window, or null.
    QWidget* OpenServerSheet(HSCOPEITEM* server);
    // Runs the event loop for `ms`, or until the first question when `questions` is given.
    static void RunEvents(int ms, const QStringList* questions = nullptr);

    std::unique_ptr<StoreFixture> fixture;
    std::unique_ptr<CConsoleHost> host;
};
