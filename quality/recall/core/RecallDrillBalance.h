#pragma once

#include "RecallDrill.h"

#include <QHash>

// The mass balance of a drill: each reached box is the output of one transformation step, read
// from the box's own data; each step's input is what its records say went in.
namespace recalldrill::balance {

// A reached box as the balance needs it.
struct Box
{
    qint64 id = 0;
    QString numero;
    double peso = 0;
};

// What each box's chain says about the step that made it, read for the given boxes only.
struct Chain
{
    qint64 quarterLot = 0; // lot of its first standing quartering
    QString classe;        // "MIU" when its product is offal
    qint64 tabela = 0;
    qint64 tabelaEmpresa = 0;
    QDate programacao;
    qint64 ordemProducao = 0;
    qint64 recepcao = 0; // its item's reception, else the reception it is traced to
};

// Fills `steps` (in step order) and `unexplained`; returns the unexplained kilograms.
double account(engine::Database& db, const QVector<Box>& boxes, const QHash<qint64, Chain>& chains,
               QVector<BalanceStep>& steps, QVector<UnexplainedLine>& unexplained);

} // namespace recalldrill::balance
