/*
 * Streams rows to PostgreSQL through COPY FROM STDIN. begin opens the copy, row encodes each row
 * as tab-separated text in a buffer that is flushed at 1 MiB, and end sends the rest, closes the
 * copy and turns the server's result into an exception. The copying_ flag keeps end and the
 * destructor from closing one copy twice.
 */
#include "PgBulkWriter.h"

#include <charconv>

#include <DbError.h>
#include <PgConnection.h>

#include <libpq-fe.h>

#include <cstdio>

namespace plantdb {

PgBulkWriter::~PgBulkWriter()
{
    if (copying_) // abandoned: the server rolls the COPY back
        PQputCopyEnd(connection_.native(), "bulk load abandoned");
    // Drains the results so the connection can take new commands.
    if (copying_)
        while (PGresult* r = PQgetResult(connection_.native()))
            PQclear(r);
}

void PgBulkWriter::fail(const QByteArray& what)
{
    throw engine::DbError(QString::fromUtf8(what + ": " + PQerrorMessage(connection_.native())).trimmed());
}

void PgBulkWriter::begin(const QString& table, const QList<QByteArray>& columns)
{
    // Any copy still open is finished first, since a libpq connection in COPY state takes no other
    // command.
    end();
    const QByteArray sql = "COPY " + table.toLower().toUtf8() + " (" + columns.join(", ") + ") FROM STDIN";
    PGresult* r = PQexec(connection_.native(), sql.constData());
    // Only PGRES_COPY_IN means the server is waiting for data; the result is cleared before
    // throwing.
    const bool ok = PQresultStatus(r) == PGRES_COPY_IN;
    const QByteArray message = PQresultErrorMessage(r);
    PQclear(r);
    if (!ok)
        throw engine::DbError(QString::fromUtf8(message).trimmed());
    copying_ = true;
    buffer_.reserve(1 << 20);
}

void PgBulkWriter::row(std::initializer_list<Cell> cells)
{
    bool first = true;
    char num[400]; // a double in fixed notation with 3 decimals fits
    for (const Cell& c : cells) {
        if (!first)
            buffer_ += '\t';
        first = false;
        switch (c.kind) {
        case Cell::Null:
            // \N is the null marker of COPY's text format.
            buffer_ += "\\N";
            break;
        case Cell::Int:
            buffer_ += QByteArray::number(c.i);
            break;
        case Cell::Real:
            // to_chars, not snprintf: the COPY text wants a decimal point whatever the user's locale.
            buffer_.append(num, std::to_chars(num, num + sizeof num, c.d, std::chars_format::fixed, 3).ptr - num);
            break;
        case Cell::Time:
            formatWallSecs(c.i, num);
            buffer_.append(num, 19);
            break;
        case Cell::Text:
            // Backslash and the row and column separators are escaped, so a tab inside a text
            // becomes \t rather than a column break.
            for (char ch : c.t) {
                switch (ch) {
                case '\\':
                    buffer_ += "\\\\";
                    break;
                case '\t':
                    buffer_ += "\\t";
                    break;
                case '\n':
                    buffer_ += "\\n";
                    break;
                case '\r':
                    buffer_ += "\\r";
                    break;
                default:
                    buffer_ += ch;
                }
            }
            break;
        }
    }
    buffer_ += '\n';
    ++rows_;
    if (buffer_.size() >= (1 << 20))
        flush();
}

void PgBulkWriter::flush()
{
    if (buffer_.isEmpty())
        return;
    if (PQputCopyData(connection_.native(), buffer_.constData(), int(buffer_.size())) != 1)
        fail("COPY failed");
    buffer_.clear();
}

void PgBulkWriter::end()
{
    if (!copying_)
        return;
    flush();
    // Cleared before PQputCopyEnd so that, if it throws, the destructor does not end the copy
    // again.
    copying_ = false;
    if (PQputCopyEnd(connection_.native(), nullptr) != 1)
        fail("COPY failed");
    QByteArray error;
    while (PGresult* r = PQgetResult(connection_.native())) {
        // The first failing result is kept; every result is still read and cleared.
        if (PQresultStatus(r) != PGRES_COMMAND_OK && error.isEmpty())
            error = PQresultErrorMessage(r);
        PQclear(r);
    }
    if (!error.isEmpty())
        throw engine::DbError(QString::fromUtf8(error).trimmed());
}

} // namespace plantdb
