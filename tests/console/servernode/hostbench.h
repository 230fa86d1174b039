#pragma once
// What the benchmarks of nodes in the console host share: timing and its report, a plain
// connection of the bench's own to the store's database, and the host's bare result pane.
#include "platform/mmc/consolehost.h"
#include "storefixture.h"

#include <QElapsedTimer>
#include <QString>

namespace HostBench {

double Ms(QElapsedTimer& t);
// One line: our figure beside its baseline, their ratio and the goal.
void Report(const char* what, double ours, double baseline, double goal);
// A connection "bench-plain" beside the access layer's, to the store's database (the store's file
// on SQLite; on PostgreSQL the fixture's database of its own).
void OpenPlain(StoreFixture::Backend backend, const QString& database);
// The database the fixture's store lives in.
QString StoreDatabase(StoreFixture& store, StoreFixture::Backend backend);
// The baseline read: `sql` on the "bench-plain" connection, every column of each row read and the
// second kept as a text; its time.
double PlainSelect(const QString& sql, int expectedRows);
HSCOPEITEM Child(CConsoleHost& host, HSCOPEITEM parent, const QString& text);
// The saved console stream that lists a server, as the host tests make it.
QByteArray ServerStream(const QString& server);
// Shows the node's list (its time) and sorts it by its first column three times, each click turning
// the order round (*sort: the quickest, as one sort alone is at the mercy of the machine's other
// work); -1 when the list does not hold `rows` rows.
double ShowAndSort(CConsoleHost& host, HSCOPEITEM node, int rows, double* sort);
// The host's bare result pane: the test snap-in's `rows` rows, as ShowAndSort.
double BarePane(const char* testSnapin, int rows, double* sort);

} // namespace HostBench
