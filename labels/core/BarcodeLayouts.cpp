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
    return !q.eof() && q.field(QStringLiteral("IMPRIME_EMPRESA")).toInt() == 1;
}

BarcodeLayouts::Extraction BarcodeLayouts::labelNumber(const QString& code, const QVariant& empresa,
                                                       const FieldReader& read)
{
    const int n = int(code.size());
    auto open = [&](const QString& coluna) { return read ? read(coluna, n) : field(coluna, n); };
    const BarcodeField numero = open(QStringLiteral("NUMERO_CAIXA"));
    const BarcodeField fabrica = open(QStringLiteral("CODIGO_FABRICA"));
    int count = numero.qtdDigitos;
    // The printed number then runs on into the plant code.
    if (printsPlantCode(empresa))
        count += fabrica.qtdDigitos;
    return extract(code, numero.posicao, count);
}

BarcodeLayouts::Extraction BarcodeLayouts::extract(const QString& code, int start, int count)
{
    const qsizetype from = std::max(start, 1) - 1;
    Extraction e;
    e.numeroCaixa = from < code.size() ? code.mid(from, std::max(count, 0)) : QString();
    e.valid = e.numeroCaixa.size() == std::max(count, 0);
    return e;
}
