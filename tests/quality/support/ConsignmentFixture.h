#pragma once

#include "LabelBuilderFixture.h"

#include <QDate>
#include <QString>

// Boxes of production order 300 of a LabelPlant sent out in two consignments, and some that were not:
// - invoice 9001-1 of company 1, order 11 of client 1 delivered to the client itself: a Picanha box
//   (10 kg, made 02/03/2026, out 04/03/2026) and an Acém box (12.5 kg, made 03/03/2026, out 05/03/2026);
// - invoice 9002-2 of company 2 (another company than the warehouse's), order 12 of client 2
//   delivered to client 3's store: a Picanha box (20 kg, made 02/03/2026) whose exit day is its
//   order item's, 07/03/2026;
// - left out: a box in stock, a box allocated to order 11 but not out, a box out under order 13 that
//   has no invoice, and a box out under order 11 made by production order 301 (not the origin).
// Production order 302 made boxes, none of them out.
struct ConsignmentPlant
{
    explicit ConsignmentPlant(LabelPlant& plant);

    // The traceability code the module gives a box of line 7 made on `day`.
    QString traceability(const QDate& day);

    static inline const QString kCompany1 = QStringLiteral("Frigorífico Teste, Rodovia BR-153 km 10, Goiânia/GO");
    static inline const QString kCompany2 = QStringLiteral("Frigorífico Norte, Av. Norte 100, Belém/PA");
    static inline const QString kClient1 = QStringLiteral("Cliente Um, Rua A 1, São Paulo/SP");
    static inline const QString kClient2 = QStringLiteral("Atacado Dois, Rua B 2, Campinas/SP");
    static inline const QString kClient3 = QStringLiteral("Centro de Distribuição Três, Rua C 3, Santos/SP");

    LabelPlant& plant;
};
