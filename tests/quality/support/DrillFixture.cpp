#include "DrillFixture.h"

namespace {

const QDateTime kDay(QDate(2026, 3, 2), QTime(0, 0));

} // namespace

DrillPlant::DrillPlant(const std::string& backend) : plant(backend)
{
    if (!plant.available())
        return;
    plant.exec("INSERT INTO QUARN_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, TIPO_CLASSIFICACAO)"
               " VALUES (102, 5003, 'Fígado', 'MIU')");
    plant.exec("UPDATE QUARN_FIN.CLIENTE SET NOME_FANTAZIA = 'Açougue Bom Corte', CIDADE = 'Campo Grande', UF = 'MS',"
               " TELEFONE = '(67) 3333-0101' WHERE CODIGO_CLIENTE = 1");
    plant.exec("INSERT INTO QUARN_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, CIDADE, UF, TELEFONE)"
               " VALUES (2, 'Mercado Dois', 'Dourados', 'MS', '(67) 3422-0202')");
    plant.exec("INSERT INTO QUARN_VEN.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, DATA_EMISSAO)"
               " VALUES (900, 1, 4567, :D)",
               {{"D", kDay.addDays(1)}});
    plant.exec("UPDATE QUARN_VEN.PEDIDO SET SEQUENCIAL_NOTA_SAIDA = 900 WHERE SEQUENCIAL_PEDIDO = 1");
    plant.exec("INSERT INTO QUARN_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_CLIENTE, CODIGO_EMPRESA, DATA_EMISSAO)"
               " VALUES (2, 2, 1, :D)",
               {{"D", kDay}});
    for (const auto& [tabela, descricao] : {std::pair{310, "Quarteio do dia"}, std::pair{320, "Miúdos do dia"}})
        plant.exec("INSERT INTO QUARN_PCP.TABELA_PCP (ID_TABELA_PCP, DESCRICAO, DATA_PROGRAMACAO, CODIGO_EMPRESA)"
                   " VALUES (:T, :DESC, :D, 1)",
                   {{"T", tabela}, {"DESC", QString::fromUtf8(descricao)}, {"D", kDay}});
    productionOrder(50, 330, QStringLiteral("Desossa do traseiro"));

    lotId = plant.slaughterLot(QDate(2026, 3, 2), 1);
    carcass(lotId, 330);
    carcass(lotId, 270);
    const qint64 other = plant.slaughterLot(QDate(2026, 2, 27), 1);

    q1 = box(100, 310);
    plant.exec("UPDATE QUARN_PCP.LOTE_ENTRADA SET CANCELADO = 1 WHERE ID_LOTE_ENTRADA = :L", {{"L", q1}});
    weigh(q1, 50, 100);
    LabelPlant::Label shipped;
    shipped.peso = 120;
    shipped.expedido = 1;
    shipped.itemPedido = true;
    q2 = plant.label(shipped);
    plant.exec("UPDATE QUARN_PCP.LOTE_ENTRADA SET ID_TABELA_PCP = 310 WHERE ID_LOTE_ENTRADA = :L", {{"L", q2}});
    LabelPlant::Label held;
    held.peso = 80;
    held.bloqueado = 1;
    q3 = plant.label(held);
    plant.exec("UPDATE QUARN_PCP.LOTE_ENTRADA SET ID_TABELA_PCP = 310 WHERE ID_LOTE_ENTRADA = :L", {{"L", q3}});
    quarter(q3, other, true);
    for (qint64 q : {q1, q2, q3})
        quarter(q, lotId);

    d1 = box(40, 330);
    plant.exec("UPDATE QUARN_PCP.LOTE_ENTRADA SET ID_CAMARA = 1 WHERE ID_LOTE_ENTRADA = :L", {{"L", d1}});
    LabelPlant::Label sold;
    sold.peso = 35;
    sold.expedido = 1;
    sold.liberadoSaida = 1;
    sold.itemPedido = true;
    d2 = plant.label(sold);
    plant.exec("UPDATE QUARN_PCP.LOTE_ENTRADA SET ID_TABELA_PCP = 330 WHERE ID_LOTE_ENTRADA = :L", {{"L", d2}});
    plant.exec("UPDATE QUARN_VEN.ITEM_PEDIDO_LOTE SET SEQUENCIAL_PEDIDO = 2 WHERE ID_ITEM_PEDIDO_LOTE ="
               " (SELECT ID_ITEM_PEDIDO_LOTE FROM QUARN_PCP.LOTE_ENTRADA WHERE ID_LOTE_ENTRADA = :L)",
               {{"L", d2}});

    LabelPlant::Label offal;
    offal.peso = 15;
    offal.produto = 102;
    offal.almoxarifado = 11;
    m1 = plant.label(offal);
    offal.peso = 10;
    offal.almoxarifado = 10;
    m2 = plant.label(offal);
    plant.returned(m2);
    for (qint64 m : {m1, m2})
        plant.exec("UPDATE QUARN_PCP.LOTE_ENTRADA SET ID_TABELA_PCP = 320 WHERE ID_LOTE_ENTRADA = :L", {{"L", m}});
    plant.exec("UPDATE QUARN_PCP.LOTE_ENTRADA SET ID_CAMARA = 1 WHERE ID_LOTE_ENTRADA = :L", {{"L", m2}});

    plant.reception(600);
    for (const auto& [item, peso] : {std::pair{601, 120.0}, std::pair{602, 80.0}})
        plant.exec("INSERT INTO QUARN_VEN.ITEM_RECEPCAO_PRODUTO (ID_ITEM_RECEPCAO_PRODUTO, ID_RECEPCAO_PRODUTO, PESO)"
                   " VALUES (:I, 600, :P)",
                   {{"I", item}, {"P", peso}});
    r1 = box(90, 300);
    plant.exec("UPDATE QUARN_PCP.LOTE_ENTRADA SET ID_ITEM_RECEPCAO_PRODUTO = 601 WHERE ID_LOTE_ENTRADA = :L",
               {{"L", r1}});
    LabelPlant::Label traced;
    traced.peso = 60;
    traced.recepcaoOrigem = 600;
    r2 = plant.label(traced);
}

recallsql::Request DrillPlant::lot(const QDate& day, int sequencia)
{
    recallsql::Request r;
    r.source = recallsql::Source::SlaughterLot;
    r.codigoEmpresa = 1;
    r.dataAbate = day;
    r.sequencia = sequencia;
    return r;
}

recallsql::Request DrillPlant::reception(qint64 id)
{
    recallsql::Request r;
    r.source = recallsql::Source::Reception;
    r.codigoEmpresa = 1;
    r.recepcao = id;
    return r;
}

recallsql::Request DrillPlant::order(qint64 tabelaPcp)
{
    recallsql::Request r;
    r.source = recallsql::Source::ProductionOrder;
    r.codigoEmpresa = 1;
    r.tabelaPcp = tabelaPcp;
    return r;
}

qint64 DrillPlant::box(double peso, qint64 tabela, qint64 produto)
{
    LabelPlant::Label l;
    l.peso = peso;
    l.produto = produto;
    const qint64 id = plant.label(l);
    if (tabela != 300)
        plant.exec("UPDATE QUARN_PCP.LOTE_ENTRADA SET ID_TABELA_PCP = :T WHERE ID_LOTE_ENTRADA = :L",
                   {{"T", tabela}, {"L", id}});
    return id;
}

void DrillPlant::quarter(qint64 box, qint64 lot, bool estorno)
{
    const qint64 registro = ++ids_, quarteio = ++ids_;
    plant.exec("INSERT INTO QUARN_PEC.REGISTRO_ABATE (ID_REGISTRO_ABATE, ID_LOTE_ABATE, SEQUENCIA) VALUES (:R, :L, 1)",
               {{"R", registro}, {"L", lot}});
    plant.exec(
        "INSERT INTO QUARN_PCP.QUARTEIO (ID_QUARTEIO, ID_TABELA_PCP, ID_LOTE_ENTRADA, ID_REGISTRO_ABATE, PESO,"
        " DATA_ESTORNO) VALUES (:Q, (SELECT ID_TABELA_PCP FROM QUARN_PCP.LOTE_ENTRADA WHERE ID_LOTE_ENTRADA = :B),"
        " :B, :R, 1, :E)",
        {{"Q", quarteio},
         {"B", box},
         {"R", registro},
         {"E", estorno ? QVariant(kDay.addDays(1)) : QVariant(QMetaType(QMetaType::QDateTime))}});
}

void DrillPlant::carcass(qint64 lot, double peso)
{
    plant.exec("INSERT INTO QUARN_PEC.CARCACA_PESAGEM (ID_CARCACA_PESAGEM, ID_LOTE_ABATE, PESO) VALUES (:I, :L, :P)",
               {{"I", ++ids_}, {"L", lot}, {"P", peso}});
}

void DrillPlant::weigh(qint64 box, qint64 ordemProducao, double peso)
{
    plant.exec("INSERT INTO QUARN_PEC.PESAGEM_DESOSSA (ID_PESAGEM_DESOSSA, ID_ORDEM_PRODUCAO, ID_LOTE_ENTRADA, PESO,"
               " DATA_MOVIMENTACAO) VALUES (:I, :O, :B, :P, :D)",
               {{"I", ++ids_}, {"O", ordemProducao}, {"B", box}, {"P", peso}, {"D", kDay.addSecs(14 * 3600)}});
}

void DrillPlant::productionOrder(qint64 ordem, qint64 tabela, const QString& descricao)
{
    plant.exec("INSERT INTO QUARN_PCP.ORDEM_PRODUCAO (ID_ORDEM_PRODUCAO, DESCRICAO, CODIGO_EMPRESA) VALUES (:O, :D, 1)",
               {{"O", ordem}, {"D", descricao}});
    plant.exec("INSERT INTO QUARN_PCP.TABELA_PCP (ID_TABELA_PCP, DESCRICAO, DATA_PROGRAMACAO, CODIGO_EMPRESA,"
               " ID_ORDEM_PRODUCAO) VALUES (:T, :D, :DIA, 1, :O)",
               {{"T", tabela}, {"D", descricao}, {"DIA", kDay.addSecs(8 * 3600)}, {"O", ordem}});
}
