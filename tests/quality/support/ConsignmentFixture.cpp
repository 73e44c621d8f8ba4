#include "ConsignmentFixture.h"

#include <QDateTime>

ConsignmentPlant::ConsignmentPlant(LabelPlant& p) : plant(p)
{
    const char* const seed[] = {
        "UPDATE QUARN_FIS.EMPRESA SET ENDERECO = 'Rodovia BR-153 km 10', CIDADE = 'Goiânia', UF = 'GO'"
        " WHERE CODIGO_EMPRESA = 1",
        "UPDATE QUARN_FIS.EMPRESA SET ENDERECO = 'Av. Norte 100', CIDADE = 'Belém', UF = 'PA' WHERE CODIGO_EMPRESA = 2",
        "UPDATE QUARN_FIN.CLIENTE SET ENDERECO = 'Rua A 1', CIDADE = 'São Paulo', UF = 'SP' WHERE CODIGO_CLIENTE = 1",
        "INSERT INTO QUARN_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, NOME_FANTAZIA, ENDERECO, CIDADE, UF)"
        " VALUES (2, 'Atacado Dois', 'Dois', 'Rua B 2', 'Campinas', 'SP')",
        "INSERT INTO QUARN_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, ENDERECO, CIDADE, UF)"
        " VALUES (3, 'Centro de Distribuição Três', 'Rua C 3', 'Santos', 'SP')",
    };
    for (const char* sql : seed)
        plant.exec(QString::fromUtf8(sql));
    for (qint64 order : {301, 302})
        plant.exec("INSERT INTO QUARN_PCP.TABELA_PCP (ID_TABELA_PCP, DESCRICAO, DATA_PROGRAMACAO, ID_LINHA_PRODUCAO,"
                   " CODIGO_EMPRESA) VALUES (:ID, 'Outra', :D, 7, 1)",
                   {{"ID", order}, {"D", QDateTime(QDate(2026, 3, 2), QTime(0, 0))}});
    struct Invoice
    {
        qint64 id, empresa, numero;
        const char* serie;
    };
    for (const Invoice& i : {Invoice{501, 1, 9001, "1"}, Invoice{502, 2, 9002, "2"}})
        plant.exec("INSERT INTO QUARN_VEN.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, SERIE,"
                   " ESPECIE, DATA_EMISSAO) VALUES (:ID, :E, :N, :S, 'NFE', :D)",
                   {{"ID", i.id},
                    {"E", i.empresa},
                    {"N", i.numero},
                    {"S", QString::fromLatin1(i.serie)},
                    {"D", QDateTime(QDate(2026, 3, 8), QTime(15, 0))}});
    struct Order
    {
        qint64 id, cliente, empresa;
        QVariant nota, entrega;
    };
    const QVariant none(QMetaType(QMetaType::LongLong));
    for (const Order& o : {Order{11, 1, 1, 501, none}, Order{12, 2, 2, 502, 3}, Order{13, 1, 1, none, none}}) {
        plant.exec("INSERT INTO QUARN_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_CLIENTE, CODIGO_EMPRESA, DATA_EMISSAO,"
                   " SEQUENCIAL_NOTA_SAIDA, CODIGO_CLIENTE_ENTREGA) VALUES (:ID, :C, :E, :D, :NS, :CE)",
                   {{"ID", o.id},
                    {"C", o.cliente},
                    {"E", o.empresa},
                    {"D", QDateTime(QDate(2026, 3, 1), QTime(0, 0))},
                    {"NS", o.nota},
                    {"CE", o.entrega}});
        plant.exec("INSERT INTO QUARN_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_PEDIDO, DATA_MOVIMENTACAO)"
                   " VALUES (:ID, :P, :D)",
                   {{"ID", o.id * 10}, {"P", o.id}, {"D", QDateTime(QDate(2026, 3, 7), QTime(14, 0))}});
    }
    struct Box
    {
        qint64 produto;
        double peso;
        QDate producao;
        int expedido;
        QVariant pedido;
        QVariant saida;
        qint64 tabela;
    };
    const QVariant noTime(QMetaType(QMetaType::QDateTime));
    const QDate d2(2026, 3, 2), d3(2026, 3, 3);
    const Box boxes[] = {
        {100, 10, d2, 1, 11, QDateTime(QDate(2026, 3, 4), QTime(9, 0)), 300},
        {101, 12.5, d3, 1, 11, QDateTime(QDate(2026, 3, 5), QTime(9, 0)), 300},
        {100, 20, d2, 1, 12, noTime, 300},
        {100, 7, d2, 0, none, noTime, 300},                                   // in stock
        {101, 8, d2, 0, 11, noTime, 300},                                     // allocated, not out
        {100, 9, d2, 1, 13, QDateTime(QDate(2026, 3, 4), QTime(9, 0)), 300},  // no invoice
        {100, 11, d2, 1, 11, QDateTime(QDate(2026, 3, 4), QTime(9, 0)), 301}, // another origin
        {100, 6, d2, 0, none, noTime, 302},
    };
    for (const Box& b : boxes) {
        LabelPlant::Label l;
        l.produto = b.produto;
        l.peso = b.peso;
        l.producao = b.producao;
        const qint64 id = plant.label(l);
        plant.exec("UPDATE QUARN_PCP.LOTE_ENTRADA SET ID_TABELA_PCP = :T, ID_ITEM_PEDIDO_LOTE = :I,"
                   " DATA_MOVIMENTACAO_SAIDA = :S WHERE ID_LOTE_ENTRADA = :ID",
                   {{"T", b.tabela},
                    {"I", b.pedido.isNull() ? none : QVariant(b.pedido.toLongLong() * 10)},
                    {"S", b.saida},
                    {"ID", id}});
        if (b.expedido) // out only once on its order, as the shipping desk does
            plant.exec("UPDATE QUARN_PCP.LOTE_ENTRADA SET EXPEDIDO = 1 WHERE ID_LOTE_ENTRADA = :ID", {{"ID", id}});
    }
}

QString ConsignmentPlant::traceability(const QDate& day)
{
    return plant
        .scalar("SELECT SUBSTR(QUARN_PCP.PKG_PARAMETROS.FORMATA_COD_RASTREABILIDADE(1, '4321', :D), 1, 20)"
                " FROM DUAL",
                {{"D", QDateTime(day, QTime(10, 30))}})
        .toString();
}
