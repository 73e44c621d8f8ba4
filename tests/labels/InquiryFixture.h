#pragma once

#include <LabelBuilderFixture.h>

#include <QDateTime>
#include <QList>
#include <QStringList>
#include <QVariantMap>

// A LabelPlant with the rows the label inquiry reads besides labels and blocks: receptions,
// orders and invoices, returns, requisitions, inventories, weighings, quarter anomalies,
// reclassifications and reversed labels. Beyond LabelPlant's rows it holds supplier 1
// ("Fornecedor Um"), categories 1 ("Venda mercado interno") and 5 ("Compra matéria-prima"),
// family 2 (code 20, "Cortes nobres") of product 100, and release reason 2 as the unblock reason.
class InquiryPlant : public LabelPlant
{
public:
    explicit InquiryPlant(const std::string& backend);

    // The emission date the builders give a label unless told otherwise.
    static QDateTime emitted() { return QDateTime(QDate(2026, 3, 2), QTime(10, 15, 30)); }

    // A produced label of production order 300 emitted at `emissao`.
    qint64 produced(const QString& numero, const QDateTime& emissao = emitted());
    // One block (1) or unblock (0) history row of the label, by user "QUALIDADE" under sector 1; its key
    // the next id unless given.
    void history(qint64 label, int bloqueado, const QDateTime& at, qint64 key = 0);

    // What a reception's entry invoice (number 7000 + the reception id, series "1", kind "NFE")
    // looks like in the books.
    struct Invoices
    {
        QVariant escriturada;        // null: no entry invoice recorded; 0 or 1 its posted flag
        qint64 fornecedorNota = 1;   // the invoice's supplier; the reception's is 1
        bool saidaCancelada = false; // the goods came back on our cancelled outgoing invoice 9100
    };
    // A label brought in by reception `id` (supplier 1, category 5) emitted at emitted().
    qint64 received(const QString& numero, qint64 id, const Invoices& invoices);
    // Ships the label under a new order (client 1, category 1) whose lot was moved at 03/03/2026
    // 08:00 by "EXPEDICAO"; invoiced: NFE 9001 series "3" at 04/03/2026 14:00, and with `nfe` the
    // electronic invoice created at 04/03/2026 16:20. Returns the order number.
    qint64 shipped(qint64 label, bool invoiced, bool nfe);
    // A label brought back by a return whose report has entry invoice 8001 (series "2", "NFD")
    // of client 1. Returns the label; `report` gets the report id.
    qint64 returnedLabel(const QString& numero, qint64& report);
    // Each returns the id of the requisition, inventory or transformation it made.
    qint64 requisition(qint64 label, const QDateTime& at);
    qint64 inventoryCancel(qint64 label, const QVariant& end);
    // A deboning weighing under production order 400 ("Desossa 400", line 7, family 2); the label
    // left stock at `exit`.
    void consumed(qint64 label, const QDateTime& weighed, const QDateTime& exit);
    // Quarter anomalies of the label, one per reason code, a day apart from `first`.
    void disqualified(qint64 label, const QStringList& siglas, const QDateTime& first);
    // A store transformation into warehouse 11 from product 101; closed at `closed` if valid.
    qint64 reclassified(qint64 label, const QDateTime& opened, const QVariant& closed, int pecas);

    enum class Reversal { Production, Reception, Return };
    struct Reversed
    {
        qint64 label;
        qint64 documento; // the reception or the occurrence report; 0 for production
    };
    // A reversed label of product 100 in warehouse 10 and order 300, reversed by "PRODUCAO" at
    // `at`: of production for reason 1 ("PESO INCORRETO"), of reception `documento` of supplier 1,
    // or of occurrence report `documento` of client 1.
    Reversed reversed(const QString& numero, Reversal kind, const QDateTime& at, const QDateTime& emissao = emitted());

    // A quartering record of the label on a register of a new slaughter lot whose destination
    // is `lotDestino`; destinations 1 "MI", 2 "UE", 3 "CHN" and 4 "EUA" exist.
    void quartered(qint64 label, int banda, const QVariant& finalA, const QVariant& finalB, qint64 lotDestino,
                   bool estornado = false);

    // The rows of a statement for a label number, each as column name → value; dates always as
    // QDateTime (SQLite gives computed dates as text).
    QList<QVariantMap> rows(const QString& sql, const QString& numero);

    qint64 id() { return ++ids_; }

private:
    qint64 ids_ = 50000;
};

// A date-time value read from either backend.
QDateTime dateTimeOf(const QVariant& v);
