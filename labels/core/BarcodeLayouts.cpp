/*
 * Reads the plant's barcode layouts, keyed by total code length, to find the label number inside a
 * code. field and printsPlantCode each answer one question. labelNumber asks both in a single
 * query and passes the position and length to extract, which cuts the number out and flags a code
 * too short for it.
 */
#include "BarcodeLayouts.h"

#include <Query.h>

#include <algorithm>

BarcodeField BarcodeLayouts::field(const QString& coluna, int tamanho)
{
    QString sql = QStringLiteral("/* PRG# 6312 */ SELECT I.ID_PARAMETRO_CODIGO_BARRAS, I.COLUNA_RELACIONADA,"
                                 " I.POSICAO, I.QTD_DIGITOS, P.CAMPO_CHAVE"
                                 " FROM QUARN_PCP.ITEM_PARAMETRO_CODIGO_BARRAS I"
                                 " JOIN QUARN_PCP.PARAMETRO_CODIGO_BARRAS P"
                                 " ON P.ID_PARAMETRO_CODIGO_BARRAS = I.ID_PARAMETRO_CODIGO_BARRAS"
                                 " WHERE P.CAMPO_CHAVE = :tamanho");
    // Without a column the filter is dropped, and the ordering makes the first row the field at
    // the lowest position.
    if (!coluna.isEmpty())
        sql += QStringLiteral(" AND I.COLUNA_RELACIONADA = :coluna");
    sql += QStringLiteral(" ORDER BY I.POSICAO, I.COLUNA_RELACIONADA");
    engine::Query q(db_);
    q.setSql(sql);
    q.setParam(QStringLiteral("tamanho"), tamanho);
    if (!coluna.isEmpty())
        q.setParam(QStringLiteral("coluna"), coluna);
    q.open();
    if (q.eof())
        return {};
    return {q.field(QStringLiteral("POSICAO")).toInt(), q.field(QStringLiteral("QTD_DIGITOS")).toInt()};
}

bool BarcodeLayouts::printsPlantCode(const QVariant& empresa)
{
    engine::Query q(db_);
    q.setSql(QStringLiteral("/* PRG# 6626 */ SELECT IMPRIME_EMPRESA FROM QUARN_PCP.PARAMETRO_NUMERO_ETIQUETA"
                            " WHERE CODIGO_EMPRESA = :codigo_empresa"));
    q.setParam(QStringLiteral("codigo_empresa"), empresa);
    q.open();
    // A company with no setting row counts as not printing the plant code.
    return !q.eof() && q.field(QStringLiteral("IMPRIME_EMPRESA")).toInt() == 1;
}

BarcodeLayouts::Extraction BarcodeLayouts::labelNumber(const QString& code, const QVariant& empresa)
{
    // One round trip for what field() and printsPlantCode() read: the layout's number and plant
    // code fields with the company's setting beside them.
    engine::Query q(db_);
    q.setSql(QStringLiteral("/* PRG# 6312, PRG# 6626 */ SELECT I.COLUNA_RELACIONADA, I.POSICAO, I.QTD_DIGITOS,"
                            " (SELECT N.IMPRIME_EMPRESA FROM QUARN_PCP.PARAMETRO_NUMERO_ETIQUETA N"
                            " WHERE N.CODIGO_EMPRESA = :codigo_empresa) AS IMPRIME_EMPRESA"
                            " FROM QUARN_PCP.ITEM_PARAMETRO_CODIGO_BARRAS I"
                            " JOIN QUARN_PCP.PARAMETRO_CODIGO_BARRAS P"
                            " ON P.ID_PARAMETRO_CODIGO_BARRAS = I.ID_PARAMETRO_CODIGO_BARRAS"
                            " WHERE P.CAMPO_CHAVE = :tamanho AND I.COLUNA_RELACIONADA IN ('NUMERO_CAIXA', 'CODIGO_FABRICA')"
                            " ORDER BY I.POSICAO, I.COLUNA_RELACIONADA"));
    q.setParam(QStringLiteral("tamanho"), int(code.size()));
    q.setParam(QStringLiteral("codigo_empresa"), empresa);
    q.open();
    BarcodeField numero, fabrica;
    bool prints = false;
    for (; !q.eof(); q.next()) {
        // Any row whose column is not the number goes to the plant code, which the IN filter
        // limits to CODIGO_FABRICA; a repeated column keeps its last row. The company setting
        // comes from the same subquery on every row, and stays false when the layout has no rows.
        const BarcodeField f{q.field(QStringLiteral("POSICAO")).toInt(), q.field(QStringLiteral("QTD_DIGITOS")).toInt()};
        (q.field(QStringLiteral("COLUNA_RELACIONADA")).toString() == QLatin1String("NUMERO_CAIXA") ? numero : fabrica) = f;
        prints = q.field(QStringLiteral("IMPRIME_EMPRESA")).toInt() == 1;
    }
    int count = numero.qtdDigitos;
    // The printed number then runs on into the plant code.
    if (prints)
        count += fabrica.qtdDigitos;
    // With no layout rows both fields stay 0, so extract gets start 0 and count 0 and returns an
    // empty, valid number.
    return extract(code, numero.posicao, count);
}

BarcodeLayouts::Extraction BarcodeLayouts::extract(const QString& code, int start, int count)
{
    // Example: a 12-character code, start 3, count 5 gives from 2 and characters 3 to 7, valid.
    // With count 12 the mid yields only 10 characters, so valid is false. A start past the end
    // gives an empty number, which is valid only for count 0.
    const qsizetype from = std::max(start, 1) - 1;
    Extraction e;
    e.numeroCaixa = from < code.size() ? code.mid(from, std::max(count, 0)) : QString();
    e.valid = e.numeroCaixa.size() == std::max(count, 0);
    return e;
}
