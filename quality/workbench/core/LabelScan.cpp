/*
 * Resolves a scanned or typed label text into what it names and the first active box behind it.
 * resolve() tries a hold tag's record first, then a GS1-128 code, then a plain label or pallet
 * text. A GS1 serial or SSCC falls back to the label-or-pallet path, so each box lookup goes
 * through firstActiveBox. When nothing is found, the Scan carries a warning instead of an
 * exception.
 */
#include "LabelScan.h"

#include <Gs1Code.h>
#include <HoldTagCode.h>
#include <Query.h>

#include <QVariantMap>

namespace labelscan {

namespace {

// The first active box meeting the condition, with its company, warehouse and product code.
Box firstActiveBox(const QString& condition, const QVariantMap& values)
{
    engine::Query q;
    // Ordering by box id makes "first" the lowest-numbered active box, for example when a pallet
    // holds several.
    q.setSql(QStringLiteral("SELECT AL.CODIGO_EMPRESA, LE.CODIGO_ALMOXARIFADO, LE.SEQUENCIAL_PRODUTO, P.CODIGO_PRODUTO"
                            " FROM QUARN_PCP.LOTE_ENTRADA LE"
                            " JOIN QUARN_MAT.ALMOXARIFADO AL ON AL.CODIGO_ALMOXARIFADO = LE.CODIGO_ALMOXARIFADO"
                            " JOIN QUARN_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = LE.SEQUENCIAL_PRODUTO"
                            " WHERE LE.CANCELADO = 0 AND LE.EXPEDIDO = 0 AND ") +
             condition + QStringLiteral(" ORDER BY LE.ID_LOTE_ENTRADA"));
    // Each key of the map binds the placeholder of the same name in the condition.
    for (auto it = values.begin(); it != values.end(); ++it)
        q.setParam(it.key(), it.value());
    q.open();
    Box box;
    // With no row, found stays false and the codes stay 0.
    if (q.eof())
        return box;
    box.found = true;
    box.empresa = q.field(QStringLiteral("CODIGO_EMPRESA")).toLongLong();
    box.almoxarifado = q.field(QStringLiteral("CODIGO_ALMOXARIFADO")).toLongLong();
    box.produto = q.field(QStringLiteral("CODIGO_PRODUTO")).toLongLong();
    return box;
}

qint64 palletOf(const QString& typed)
{
    const QString t = typed.trimmed();
    // Example: " P12 " gives 12, while "P", "PX", "P0" and "P-3" all give 0.
    if (!t.startsWith(u'P'))
        return 0;
    bool ok = false;
    const qint64 id = t.mid(1).toLongLong(&ok);
    return ok && id > 0 ? id : 0;
}

// "P" and a pallet id names the pallet's first active box; anything else is a label number.
Scan labelOrPallet(const QString& typed)
{
    Scan s;
    s.label = typed;
    // Any text starting with "P" counts as a pallet, even when the rest is no id; then no lookup
    // runs, found stays false and the warning is set.
    if (typed.trimmed().startsWith(u'P')) {
        s.kind = Scan::Kind::Pallet;
        s.pallet = palletOf(typed);
        if (s.pallet > 0)
            s.box = firstActiveBox(QStringLiteral("LE.ID_PALLET = :CHAVE"), {{QStringLiteral("CHAVE"), s.pallet}});
    } else {
        // The label number is bound as typed, without trimming.
        s.box = firstActiveBox(QStringLiteral("LE.NUMERO_CAIXA = :CHAVE"), {{QStringLiteral("CHAVE"), typed}});
    }
    if (!s.box.found)
        s.warning = QStringLiteral("ATENÇÃO! Etiqueta não localizada. Por favor verifique.");
    return s;
}

Scan holdTag(qint64 record)
{
    Scan s;
    s.kind = Scan::Kind::HoldTag;
    s.record = record;
    engine::Query q;
    q.setSql(QStringLiteral("SELECT ID_BOLETIM_OCORRENCIA_DEV FROM QUARN_PCP.BLOQUEIO_LOTE_ENTRADA"
                            " WHERE ID_BLOQUEIO_LOTE_ENTRADA = :R"));
    q.setParam(QStringLiteral("R"), record);
    q.open();
    s.recordFound = !q.eof();
    // fromReturn is true when the record carries a return bulletin id.
    if (s.recordFound)
        s.fromReturn = !q.value(0).isNull();
    else
        s.warning = QStringLiteral("ATENÇÃO! Bloqueio %1 não localizado. Por favor verifique.").arg(record);
    return s;
}

Scan gs1Fault(const QString& warning)
{
    Scan s;
    s.kind = Scan::Kind::Gs1Fault;
    s.warning = warning;
    return s;
}

// A serial (21) is the plant's label number; an SSCC (00) names the pallet; a box code without
// either names its product by the GTIN (01) and its production order by the lot (10).
Scan gs1(const Gs1Code& code)
{
    if (!code.ok())
        return gs1Fault(code.error());
    // When a code carries both a serial and an SSCC, the serial wins.
    if (code.serial())
        return labelOrPallet(*code.serial());
    if (code.sscc()) {
        engine::Query q;
        q.setSql(QStringLiteral("SELECT ID_PALLET FROM QUARN_PCP.PALLET WHERE SSCC = :SSCC"));
        q.setParam(QStringLiteral("SSCC"), *code.sscc());
        q.open();
        if (q.eof())
            return gs1Fault(
                QStringLiteral("ATENÇÃO! Pallet do SSCC %1 não localizado. Por favor verifique.").arg(*code.sscc()));
        // The pallet id is rewritten as "P<id>", so the pallet path, its label text and its
        // warning apply.
        return labelOrPallet(QStringLiteral("P%1").arg(q.value(0).toLongLong()));
    }
    if (!code.gtin() || !code.lot())
        return gs1Fault(QStringLiteral("Código GS1-128 sem o número da etiqueta (21), o SSCC do pallet (00) ou o "
                                       "GTIN (01) com o lote (10)."));
    // The plant's lot is its production order: a lot that is no number names none.
    bool numeric = false;
    Scan s;
    s.kind = Scan::Kind::ProductLot;
    s.productionOrder = code.lot()->toLongLong(&numeric);
    // A lot that is not a number skips the lookup, so found stays false and the fault below is
    // returned.
    if (numeric)
        s.box = firstActiveBox(QStringLiteral("P.GTIN = :GTIN AND LE.ID_TABELA_PCP = :ORDEM"),
                               {{QStringLiteral("GTIN"), *code.gtin()}, {QStringLiteral("ORDEM"), s.productionOrder}});
    if (!s.box.found)
        return gs1Fault(QStringLiteral("ATENÇÃO! Nenhuma etiqueta do GTIN %1 no lote %2. Por favor verifique.")
                            .arg(*code.gtin(), *code.lot()));
    return s;
}

} // namespace

Scan resolve(const QString& scan)
{
    // Hold tags are tried first, so a text that reads as both a hold tag and a GS1 or label text
    // resolves as a hold tag.
    if (const std::optional<qint64> record = holdtag::recordOf(scan))
        return holdTag(*record);
    if (Gs1Code::looksLikeGs1(scan))
        return gs1(Gs1Code::parse(scan));
    return labelOrPallet(scan);
}

} // namespace labelscan
