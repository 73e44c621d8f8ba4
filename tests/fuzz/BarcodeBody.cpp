#include "FuzzBodies.h"

#include <BarcodeLayouts.h>
#include <Database.h>
#include <PlantSchema.h>
#include <Query.h>

#include <QtEndian>

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace fuzz {

namespace {

void exec(const QString& sql, std::initializer_list<std::pair<const char*, QVariant>> params = {})
{
    engine::Query q(database());
    q.setSql(sql);
    for (const auto& [name, value] : params)
        q.setParam(QString::fromLatin1(name), value);
    q.execute();
}

// The plant holds one layout for codes of this length: the label number at `start` for `count`
// characters with the plant code right after it, and a decoy layout for one character more.
// Company 1 prints its plant code per `setting` (0 or 1; anything else: no row). The resolution
// through the database cuts what the pure step cuts with the same numbers.
void resolved(const QString& code, int start, int count, int setting, int plantLength)
{
    engine::Connection& c = connection();
    static int prepared = 0;
    if (prepared != connectionNumber()) {
        plantdb::PlantSchema::createTables(c);
        exec(QStringLiteral("INSERT INTO QUARN_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Fuzz')"));
        prepared = connectionNumber();
    }
    exec(QStringLiteral("DELETE FROM QUARN_PCP.ITEM_PARAMETRO_CODIGO_BARRAS"));
    exec(QStringLiteral("DELETE FROM QUARN_PCP.PARAMETRO_CODIGO_BARRAS"));
    exec(QStringLiteral("DELETE FROM QUARN_PCP.PARAMETRO_NUMERO_ETIQUETA"));
    exec(QStringLiteral("INSERT INTO QUARN_PCP.PARAMETRO_CODIGO_BARRAS (ID_PARAMETRO_CODIGO_BARRAS, CAMPO_CHAVE)"
                        " VALUES (1, :T), (2, :T + 1)"),
         {{"T", int(code.size())}});
    exec(QStringLiteral("INSERT INTO QUARN_PCP.ITEM_PARAMETRO_CODIGO_BARRAS (ID_PARAMETRO_CODIGO_BARRAS,"
                        " COLUNA_RELACIONADA, POSICAO, QTD_DIGITOS) VALUES (1, 'NUMERO_CAIXA', :P, :Q),"
                        " (1, 'CODIGO_FABRICA', :P + :Q, :F), (2, 'NUMERO_CAIXA', 1, 1), (2, 'CODIGO_FABRICA', 2, 1)"),
         {{"P", start}, {"Q", count}, {"F", plantLength}});
    if (setting == 0 || setting == 1)
        exec(QStringLiteral("INSERT INTO QUARN_PCP.PARAMETRO_NUMERO_ETIQUETA (CODIGO_EMPRESA, IMPRIME_EMPRESA)"
                            " VALUES (1, :I)"),
             {{"I", setting}});

    const BarcodeLayouts::Extraction got = BarcodeLayouts(database()).labelNumber(code, 1);
    const BarcodeLayouts::Extraction cut =
        BarcodeLayouts::extract(code, start, count + (setting == 1 ? plantLength : 0));
    FUZZ_CHECK(got.numeroCaixa == cut.numeroCaixa);
    FUZZ_CHECK(got.valid == cut.valid);
}

} // namespace

// Bytes 0-1 and 2-3 are the layout's start and length (signed, little-endian), byte 4 the
// company's plant code setting, byte 5 the plant code's length; the rest is the code. The label
// number is the code's piece at the start (below 1 counts as 1) and is valid exactly when the
// code holds the whole length; the same numbers kept as the plant's layout resolve alike.
void barcode(QByteArrayView input)
{
    if (input.size() < 6)
        return;
    const int start = qFromLittleEndian<qint16>(input.data());
    const int count = qFromLittleEndian<qint16>(input.data() + 2);
    const QString code = QString::fromUtf8(input.sliced(6));

    const BarcodeLayouts::Extraction e = BarcodeLayouts::extract(code, start, count);
    const qsizetype from = std::max(start, 1) - 1;
    const qsizetype wanted = std::max(count, 0);
    FUZZ_CHECK(e.numeroCaixa.size() <= wanted);
    FUZZ_CHECK(e.numeroCaixa.isEmpty() || code.mid(from, e.numeroCaixa.size()) == e.numeroCaixa);
    FUZZ_CHECK(e.valid == (from + wanted <= code.size() || wanted == 0));
    FUZZ_CHECK(!e.valid || e.numeroCaixa.size() == wanted);

    // A layout's positions and lengths are at least 1; keep them near the code's length.
    const int span = int(code.size()) + 2;
    resolved(code, 1 + std::abs(start) % span, 1 + std::abs(count) % span, std::uint8_t(input[4]) % 3,
             1 + std::uint8_t(input[5]) % 4);
}

} // namespace fuzz
