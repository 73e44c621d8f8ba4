#pragma once

#include "LabelBuilderFixture.h"

#include <RecallSql.h>

#include <QDate>

// A small plant whose recalls a drill can close, and whose chains a test can break on purpose, on a
// LabelPlant of company 1.
//
// Slaughter lot 02/03/2026-1 (carcasses 330 + 270 kg) was quartered into three boxes: Q1 (100 kg,
// deboned under production order 50, its weighing 100 kg), Q2 (120 kg, invoiced to client 1) and Q3
// (80 kg, blocked; an earlier quartering of another lot reversed). Order 50 ("Desossa do traseiro",
// ID_TABELA_PCP 330) made D1 (40 kg in stock, chamber 1) and D2 (35 kg, sold to client 2 without an
// invoice). The day's offal (ID_TABELA_PCP 320): M1 (15 kg in warehouse 11) and M2 (10 kg, returned,
// chamber 1). Reception 600 (items 120 + 80 kg) brought R1 (90 kg) and is the traced origin of R2
// (60 kg).
class DrillPlant
{
public:
    explicit DrillPlant(const std::string& backend);
    bool available() const { return plant.available(); }
    engine::Database& db() { return plant.db(); }

    static recallsql::Request lot(const QDate& day = QDate(2026, 3, 2), int sequencia = 1);
    static recallsql::Request reception(qint64 id = 600);
    static recallsql::Request order(qint64 tabelaPcp);

    // A box of company 1 made under the order ID_TABELA_PCP `tabela` (300 has no production order).
    qint64 box(double peso, qint64 tabela, qint64 produto = 100);
    // Cuts the box from the lot; `estorno`: the cut was reversed.
    void quarter(qint64 box, qint64 lot, bool estorno = false);
    void carcass(qint64 lot, double peso);
    // A deboning weighing of the box under the production order.
    void weigh(qint64 box, qint64 ordemProducao, double peso);
    // A production order and its ID_TABELA_PCP on 02/03/2026.
    void productionOrder(qint64 ordem, qint64 tabela, const QString& descricao);

    LabelPlant plant;
    qint64 lotId = 0;
    qint64 q1 = 0, q2 = 0, q3 = 0, d1 = 0, d2 = 0, m1 = 0, m2 = 0, r1 = 0, r2 = 0;

private:
    qint64 ids_ = 5000;
};
