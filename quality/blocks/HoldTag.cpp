/*
 * Reads the tag data of block records and prints one A6 tag per record. printRecords reads through
 * the session database, lets the user choose a printer, then print sets an A6 portrait page
 * without margins and calls paint once per page. paint lays every element out in millimetres and
 * scales them by the page's width in device units, so the same tag fits any resolution. Both
 * barcodes carry the text holdtag::code builds from the record number.
 */
#include "HoldTag.h"

#include "BarcodePainter.h"
#include "HoldTagCode.h"

#include <Database.h>
#include <PrinterChoice.h>
#include <Query.h>
#include <SessionDatabase.h>

#include <QFont>
#include <QFontMetricsF>
#include <QLocale>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>

namespace {

// The page size in millimetres; paint scales by the width only, and the height sets just the
// frame's size.
constexpr double pageWidthMm = 105;
constexpr double pageHeightMm = 148;

// The labels a record blocked: count and weight, each label once.
const QString tagQuery = QStringLiteral(
    "SELECT B.ID_BLOQUEIO_LOTE_ENTRADA, E.RAZAO_SOCIAL, S.DESCRICAO SETOR, M.DESCRICAO MOTIVO, B.NUMERO_DOCUMENTO,"
    " B.DATA_BLOQUEIO, B.USUARIO_BLOQUEIO, T.ETIQUETAS, T.PESO"
    " FROM QUARN_PCP.BLOQUEIO_LOTE_ENTRADA B"
    " JOIN QUARN_FIS.EMPRESA E ON E.CODIGO_EMPRESA = B.CODIGO_EMPRESA"
    " LEFT JOIN QUARN_PCP.SETOR_INDUSTRIA S ON S.ID_SETOR_INDUSTRIA = B.ID_SETOR_INDUSTRIA"
    " LEFT JOIN QUARN_PCP.MOTIVO_BLOQUEIO M ON M.ID_MOTIVO_BLOQUEIO = B.ID_MOTIVO_BLOQUEIO"
    " CROSS JOIN (SELECT COUNT(*) ETIQUETAS, SUM(L.PESO) PESO FROM QUARN_PCP.LOTE_ENTRADA L"
    " WHERE L.ID_LOTE_ENTRADA IN (SELECT H.ID_LOTE_ENTRADA FROM QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA H"
    " WHERE H.ID_BLOQUEIO_LOTE_ENTRADA = :R AND H.BLOQUEADO = 1)) T"
    " WHERE B.ID_BLOQUEIO_LOTE_ENTRADA = :R");

// setPixelSize needs a whole number above zero, so the size is truncated and held at least 1; for
// example 3.6 mm at k = 0.5 gives 1.8, painted as 1 pixel.
QFont font(double pixels, bool bold = false)
{
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(std::max(1, int(pixels)));
    f.setBold(bold);
    return f;
}

} // namespace

QString HoldTag::code(qint64 record)
{
    return holdtag::code(record);
}

std::optional<qint64> HoldTag::recordOf(const QString& scan)
{
    return holdtag::recordOf(scan);
}

QList<HoldTagData> HoldTag::read(engine::Database& db, const QList<qint64>& records)
{
    QList<HoldTagData> out;
    // One query serves every record: its parameter is set, it is opened, and it is closed again
    // before the next record.
    engine::Query q(db);
    q.setSql(tagQuery);
    for (qint64 record : records) {
        q.setParam(QStringLiteral("R"), record);
        q.open();
        // A record without a row is skipped, so the result can be shorter than `records` and its
        // positions need not match.
        if (!q.eof()) {
            HoldTagData t;
            t.record = record;
            t.empresa = q.field(QStringLiteral("RAZAO_SOCIAL")).toString();
            t.setor = q.field(QStringLiteral("SETOR")).toString();
            t.motivo = q.field(QStringLiteral("MOTIVO")).toString();
            t.documento = q.field(QStringLiteral("NUMERO_DOCUMENTO")).toString();
            t.data = q.field(QStringLiteral("DATA_BLOQUEIO")).toDateTime();
            t.usuario = q.field(QStringLiteral("USUARIO_BLOQUEIO")).toString();
            t.etiquetas = q.field(QStringLiteral("ETIQUETAS")).toLongLong();
            t.peso = q.field(QStringLiteral("PESO")).toDouble();
            out << t;
        }
        q.close();
    }
    return out;
}

void HoldTag::paint(QPainter& painter, const QRectF& page, const HoldTagData& tag)
{
    // With a page 1240 device units wide, k is about 11.81, so the 4 mm inset of the frame is
    // about 47 units.
    const double k = page.width() / pageWidthMm; // device units per millimetre
    auto mm = [&](double x, double y, double w, double h) {
        return QRectF(page.left() + x * k, page.top() + y * k, w * k, h * k);
    };
    const QColor red(200, 0, 0);
    painter.save();
    painter.setPen(QPen(red, 1.2 * k));
    painter.setBrush(Qt::NoBrush);
    // The frame sits 4 mm inside every edge, 97 by 140 mm.
    painter.drawRect(mm(4, 4, pageWidthMm - 8, pageHeightMm - 8));

    painter.setPen(red);
    painter.setFont(font(7.2 * k, true));
    painter.drawText(mm(6, 7, 93, 11), Qt::AlignCenter, QStringLiteral("PRODUTO BLOQUEADO"));
    painter.setFont(font(3.6 * k, true));
    painter.drawText(mm(6, 18, 93, 6), Qt::AlignCenter, QStringLiteral("NÃO MOVIMENTAR  •  NÃO EXPEDIR"));

    painter.setPen(Qt::black);
    painter.setFont(font(7 * k, true));
    painter.drawText(mm(6, 26, 93, 11), Qt::AlignCenter, QStringLiteral("Bloqueio Nº %1").arg(tag.record));

    // The default locale sets the separators of the label count and the weight.
    const QLocale locale;
    const QList<QPair<QString, QString>> lines = {
        {QStringLiteral("Empresa"), tag.empresa},
        {QStringLiteral("Setor Responsável"), tag.setor},
        {QStringLiteral("Motivo"), tag.motivo},
        {QStringLiteral("Documento"), tag.documento},
        {QStringLiteral("Data"), tag.data.toString(QStringLiteral("dd/MM/yyyy HH:mm"))},
        {QStringLiteral("Usuário"), tag.usuario},
        {QStringLiteral("Etiquetas"), locale.toString(tag.etiquetas)},
        {QStringLiteral("Peso (kg)"), locale.toString(tag.peso, 'f', 3)},
    };
    const QFont labelFont = font(3.3 * k, true), valueFont = font(3.6 * k);
    // Rows start 40 mm down, 6.5 mm apart; the eighth starts at 85.5 mm and ends at 91.5 mm, above
    // the barcodes at 99 mm.
    double y = 40;
    for (const auto& [label, value] : lines) {
        painter.setFont(labelFont);
        painter.drawText(mm(9, y, 33, 6), Qt::AlignLeft | Qt::AlignVCenter, label + QLatin1Char(':'));
        painter.setFont(valueFont);
        const QRectF valueBox = mm(43, y, 53, 6);
        // Long values are elided at the right to fit the 53 mm value box instead of running into
        // the frame.
        painter.drawText(valueBox, Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetricsF(valueFont).elidedText(value, Qt::ElideRight, valueBox.width()));
        y += 6.5;
    }

    const QString text = code(tag.record);
    BarcodePainter::paint(painter, mm(9, 99, 58, 26), BarcodePainter::Symbology::Code128, text, true);
    BarcodePainter::paint(painter, mm(71, 99, 26, 26), BarcodePainter::Symbology::QrCode, text);

    painter.setPen(Qt::darkGray);
    painter.setFont(font(2.8 * k));
    painter.drawText(mm(6, 133, 93, 6), Qt::AlignCenter, QStringLiteral("Controle de Qualidade"));
    painter.restore();
}

int HoldTag::print(QPagedPaintDevice& device, const QList<HoldTagData>& tags)
{
    if (tags.isEmpty())
        return 0;
    // The layout is set before the painter opens the device, so the first page is already A6; zero
    // margins make the painted rectangle the whole sheet.
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A6), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    QPainter painter(&device);
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QRectF page(0, 0, device.width(), device.height());
    for (qsizetype i = 0; i < tags.size(); ++i) {
        // A new page starts only between tags, so n tags give exactly n pages.
        if (i > 0)
            device.newPage();
        paint(painter, page, tags[i]);
    }
    return int(tags.size());
}

void HoldTag::printRecords(QWidget* owner, const QList<qint64>& records)
{
    // The records are read before a printer is asked for, so the user gets no printer choice when
    // none of them is found.
    const QList<HoldTagData> tags = read(sessionDatabase(), records);
    if (tags.isEmpty())
        return;
    std::unique_ptr<QPrinter> printer = PrinterChoice::choose(owner);
    if (!printer)
        return;
    printer->setDocName(QStringLiteral("Etiquetas de Bloqueio"));
    print(*printer, tags);
}
