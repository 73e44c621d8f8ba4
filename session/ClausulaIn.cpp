/*
 * Fills and empties the IN-list scratch table. LimparClausulaIn deletes every row under a key.
 * GravarClausulaIn adds one value under a key and picks NUMERO, DATA or CARACTER from the value's
 * type.
 */
#include "ClausulaIn.h"

#include "ModuleError.h"

#include <Connection.h>
#include <Query.h>

#include <QDateTime>

void LimparClausulaIn(int Chave)
{
    engine::Query q;
    q.setSql(QStringLiteral("DELETE FROM QUARN.CLAUSULA_IN WHERE CHAVE = :Chave"));
    q.setParam(QStringLiteral("Chave"), Chave);
    q.execute();
}

void GravarClausulaIn(int Chave, const QVariant& valor)
{
    QString column;
    QString text;
    // A null value goes to the default branch whatever its type, so it raises the error.
    switch (valor.isNull() ? QMetaType::UnknownType : valor.typeId()) {
    case QMetaType::Short:
    case QMetaType::Int:
    case QMetaType::UChar:
        column = QStringLiteral("NUMERO");
        text = QString::number(valor.toInt());
        break;
    case QMetaType::Float:
    case QMetaType::Double:
        column = QStringLiteral("NUMERO");
        // Keeps 15 significant digits, so 0.1 is written as "0.1" rather than as a longer binary
        // expansion.
        text = QString::number(valor.toDouble(), 'g', 15);
        break;
    case QMetaType::QDate:
        column = QStringLiteral("DATA");
        // A date without a time is stored as its midnight.
        text = engine::wallText(valor.toDate().startOfDay());
        break;
    case QMetaType::QDateTime:
        column = QStringLiteral("DATA");
        text = engine::wallText(valor.toDateTime());
        break;
    case QMetaType::QString:
    case QMetaType::QByteArray:
        column = QStringLiteral("CARACTER");
        text = valor.toString();
        break;
    default:
        throw ui::ModuleError(QStringLiteral("Tipo de dado inválido!"));
    }
    engine::Query q;
    // The column name only ever comes from the switch above, and the value is always bound as
    // text.
    q.setSql(QStringLiteral("INSERT INTO QUARN.CLAUSULA_IN (CHAVE, %1) VALUES (:CHAVE, :DADOS)").arg(column));
    q.setParam(QStringLiteral("CHAVE"), Chave);
    q.setParam(QStringLiteral("DADOS"), text);
    q.execute();
}
