#include "FuzzBodies.h"

#include <Connection.h>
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

FailureHandler failureHandler = abortOnFailure;

std::unique_ptr<engine::Connection> inMemorySqlite()
{
    return engine::openConnection(QStringLiteral("SQLITE"), {QStringLiteral("SERVER NAME=:memory:")});
}

ConnectionFactory connectionFactory = inMemorySqlite;
std::unique_ptr<engine::Connection> current;

} // namespace

const std::vector<Target>& targets()
{
    static const std::vector<Target> list{{"sql-text", sqlText},
                                          {"dialect", dialect},
                                          {"num-edit", numEdit},
                                          {"lookup-search", lookupSearch, true},
                                          {"barcode", barcode},
                                          {"spreadsheet", spreadsheet}};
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
    current.reset();
}

engine::Connection& connection()
{
    if (!current)
        current = connectionFactory();
    return *current;
}

} // namespace fuzz
