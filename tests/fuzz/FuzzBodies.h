#pragma once

// The bodies of the fuzz targets: plain functions that both the libFuzzer executables and the
// regression test call with one input each. A body checks what must hold for every input and
// reports a broken property through fail(); crashes and sanitizer errors speak for themselves.
#include <QByteArrayView>

#include <memory>
#include <vector>

namespace engine {
class Connection;
class Database;
} // namespace engine

namespace fuzz {

using Body = void (*)(QByteArrayView input);

struct Target
{
    const char* name;
    Body body;
    bool database = false; // runs statements on connection()
};
const std::vector<Target>& targets();

void sqlText(QByteArrayView input);
void dialect(QByteArrayView input);
void numEdit(QByteArrayView input);
void lookupSearch(QByteArrayView input);
void barcode(QByteArrayView input);
void spreadsheet(QByteArrayView input);

// A broken property. The default handler prints it and aborts, which the fuzzer records as a
// finding; the regression test installs one that fails the test instead.
void fail(const char* what);
using FailureHandler = void (*)(const char* what);
void setFailureHandler(FailureHandler handler);

// The database the bodies that run statements use: an in-memory SQLite one unless a test gives
// another (the regression test runs them on both backends). It opens on first use and stays
// until the factory changes; database() is a component attached to the same connection.
using ConnectionFactory = std::unique_ptr<engine::Connection> (*)();
void setConnectionFactory(ConnectionFactory factory);
engine::Connection& connection();
engine::Database& database();
// Counts the connections opened so far: a body that prepares tables does it once per value.
int connectionNumber();

} // namespace fuzz

#define FUZZ_CHECK(cond) ((cond) ? void() : fuzz::fail(#cond " (" __FILE__ ":" QT_STRINGIFY(__LINE__) ")"))
