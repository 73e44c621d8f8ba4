#pragma once

#include "RecallSql.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVector>

namespace engine {
class Database;
}

// A recall rehearsed: every box an origin reaches, counted once by situation, what of it to pull
// from stock, who received the rest, and each transformation step's mass balance, down to the
// kilograms nothing accounts for. Nothing is blocked; the drill only leaves its own record.
namespace recalldrill {

struct Count
{
    qint64 etiquetas = 0;
    double peso = 0;
};
struct SituationLine
{
    QString situacao;
    Count total;
};
struct StockLine
{
    QString almoxarifado, camara, endereco;
    Count total;
};
struct ShippedLine
{
    qint64 codigoCliente = 0;
    QString cliente, cidade, uf, telefone;
    qint64 notaFiscal = 0;
    qint64 pedido = 0;
    QDate data;
    Count total;
};
struct BalanceStep
{
    QString etapa;
    double entrada = 0;
    double saida = 0;
    qint64 etiquetas = 0;
};
struct UnexplainedLine
{
    QString descricao;
    double peso = 0;
};

struct Report
{
    qint64 id = 0;  // its SIMULACAO_RECOLHIMENTO row
    QString origem; // "Lote de Abate 25/01/2026-1", "Recepção 12", "Ordem de Produção 7"
    qint64 codigoEmpresa = 0;
    QString empresa;
    QString usuario;
    QDateTime inicio, fim;
    double segundos = 0;
    Count total;
    QVector<SituationLine> porSituacao;  // heaviest first
    QVector<StockLine> retirarDoEstoque; // boxes in stock to pull: by warehouse, chamber, address
    QVector<ShippedLine> expedidas;      // what left: by client, invoice, order, date
    QVector<BalanceStep> balanco;
    QVector<UnexplainedLine> naoExplicado;
    double pesoNaoExplicado = 0;
};

// Runs the recall of the request without blocking anything, builds the report and records it
// (one row in SIMULACAO_RECOLHIMENTO, committed). `started` is when the user asked for it.
// Throws ui::ModuleError when the origin does not exist.
Report run(engine::Database& db, const recallsql::Request& request, const QDateTime& started);

// "drill: B boxes, W kg reached, U kg unexplained, T s" (the command line's last line).
QString summaryLine(const Report& report);

// A step's output over its input as a percentage ("98,50 %"); empty when nothing went in.
QString yieldText(const BalanceStep& step);
// "Diferença não explicada: X kg".
QString unexplainedText(const Report& report);

} // namespace recalldrill
