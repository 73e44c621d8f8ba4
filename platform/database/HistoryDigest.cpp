/*
 * Computes a history row's seal by feeding each field, then the previous seal, into one SHA-256 in
 * length-prefixed form.
 */
#include "HistoryDigest.h"

#include <QCryptographicHash>

#include <cstdio>

namespace plantdb {

namespace {

void addField(QCryptographicHash& hash, const HistoryDigest::Field& field)
{
    if (!field) {
        hash.addData(QByteArrayView("~;"));
        return;
    }
    char length[24];
    // For example "abc" goes in as 3:abc; and an empty text as 0:; which differs from null's ~;.
    const int n = std::snprintf(length, sizeof length, "%lld:", static_cast<long long>(field->size()));
    hash.addData(QByteArrayView(length, n));
    hash.addData(*field);
    hash.addData(QByteArrayView(";"));
}

} // namespace

QByteArray HistoryDigest::of(const Fields& fields, const Field& previous)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const Field& f : fields)
        addField(hash, f);
    addField(hash, previous);
    return hash.result().toHex();
}

} // namespace plantdb
