/*
 * Shared support for the fuzz bodies: a replaceable failure handler, a lazily opened connection
 * adopted by the current engine session, and a lazily created database component attached to that
 * connection. connection() opens through the current factory on first use and counts each opening.
 * database() calls connection() first, so the component is always attached to a live handle.
 * Changing the factory closes both, so the next call opens a fresh connection from the new
 * factory.
 */
#include "FuzzBodies.h"

#include <Connection.h>
#include <Database.h>
#include <Session.h>

#include <cstdio>
#include <cstdlib>

namespace fuzz {

namespace {

void abortOnFailure(const char* what)
{
    std::fprintf(stderr, "fuzz: property broken: %s\n", what);
    std::abort();
}

// Passing null to setFailureHandler restores this default, so a handler is always set.
FailureHandler failureHandler = abortOnFailure;

std::unique_ptr<engine::Connection> inMemorySqlite()
{
    return engine::openConnection(QStringLiteral("SQLITE"), {QStringLiteral("SERVER NAME=:memory:")});
}

ConnectionFactory connectionFactory = inMemorySqlite;
engine::Connection* current = nullptr; // adopted by the current engine session
std::unique_ptr<engine::Database> component;
// Never reset by closeCurrent, so connectionNumber() rises each time a new connection is opened.
int opened = 0;

void closeCurrent()
{
    // Reset before the connection is closed, so the component never holds a pointer to a closed
    // handle.
    component.reset(); // detaching leaves the handle open
    if (current)
        engine::Session::current().close(current);
    current = nullptr;
}

} // namespace

const std::vector<Target>& targets()
{
    // Built once on the first call; every call returns the same list.
    static const std::vector<Target> list{{"sql-text", sqlText},      {"dialect", dialect},
                                          {"num-edit", numEdit},      {"lookup-search", lookupSearch, true},
                                          {"barcode", barcode, true}, {"spreadsheet", spreadsheet}};
    return list;
}

void fail(const char* what)
{
    failureHandler(what);
}

void setFailureHandler(FailureHandler handler)
{
    failureHandler = handler ? handler : abortOnFailure;
}

void setConnectionFactory(ConnectionFactory factory)
{
    connectionFactory = factory ? factory : inMemorySqlite;
    // Closing here makes the next connection() or database() use the new factory instead of the
    // old connection.
    closeCurrent();
}

engine::Connection& connection()
{
    if (!current) {
        // The session takes ownership and returns a raw pointer, which is why closeCurrent closes
        // it through the session.
        current = engine::Session::current().adopt(connectionFactory());
        ++opened;
    }
    return *current;
}

engine::Database& database()
{
    engine::Connection& c = connection();
    if (!component) {
        component = std::make_unique<engine::Database>(QStringLiteral("Fuzz"));
        component->attachHandle(&c);
    }
    return *component;
}

int connectionNumber()
{
    return opened;
}

} // namespace fuzz
