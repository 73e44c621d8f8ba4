// Laying out and writing a 10,000-row accounting inconsistency report to PDF, against QPdfWriter
// writing the same texts at fixed places, with no measuring, header or footer.
#include <InconsistencyReport.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int rowCount = 10000;

QVector<InconsistencyRow> generatedRows()
{
    QVector<InconsistencyRow> rows;
    rows.reserve(rowCount);
    const QString words = QStringLiteral("Conta contábil %1 sem histórico padrão para o lançamento da espécie no período; ");
    for (int i = 0; i < rowCount; ++i) {
        QString descricao;
        while (descricao.size() < 40 + (i * 37) % 300)
            descricao += words.arg(i + descricao.size());
        rows.append({QString::number(1 + i % 3), QStringLiteral("%1/03/2026").arg(1 + i % 28, 2, 10, QLatin1Char('0')),
                     QString::number(500000 + i), i % 2 ? QStringLiteral("NFS") : QStringLiteral("NFE"),
                     QStringLiteral("DOC%1").arg(i), descricao});
    }
    return rows;
}

// The same texts, one fixed-height band per row at fixed column places.
int writeDirectly(const QString& path, const QVector<InconsistencyRow>& rows)
{
    QPdfWriter writer(path);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(6.35, 6.35, 6.35, 19.05), QPageLayout::Millimeter));
    QPainter p(&writer);
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(8);
    p.setFont(font);
    const double mm = writer.logicalDpiX() / 25.4;
    const double band = 14 * mm;
    const double left[] = {0, 17, 36, 57, 73, 101};
    double y = 0;
    int pages = 1;
    for (const InconsistencyRow& r : rows) {
        if (y + band > writer.height()) {
            writer.newPage();
            ++pages;
            y = 0;
        }
        const QString fields[] = {r.empresa, r.data, r.chave, r.especie, r.documento};
        for (int c = 0; c < 5; ++c)
            p.drawText(QRectF(left[c] * mm, y, 16 * mm, band), 0, fields[c]);
        p.drawText(QRectF(left[5] * mm, y, 96.3 * mm, band), Qt::TextWordWrap, r.descricao);
        y += band;
    }
    return pages;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    InconsistencyReport report;
    report.empresa = QStringLiteral("FRIGORÍFICO SERRA AZUL");
    report.periodo = QStringLiteral("16/03/2026 a 16/03/2026");
    report.rows = generatedRows();

    // Warm the font caches once for both.
    writeDirectly(dir.filePath(QStringLiteral("warm.pdf")), report.rows.mid(0, 200));

    QElapsedTimer t;
    t.start();
    QPdfWriter writer(dir.filePath(QStringLiteral("report.pdf")));
    const int pages = report.print(writer);
    const qint64 reportMs = t.elapsed();

    t.restart();
    const int directPages = writeDirectly(dir.filePath(QStringLiteral("direct.pdf")), report.rows);
    const qint64 directMs = t.elapsed();

    std::printf("report-pages rows: %d\n", rowCount);
    std::printf("report-pages report: %d pages in %lld ms\n", pages, static_cast<long long>(reportMs));
    std::printf("report-pages direct: %d pages in %lld ms\n", directPages, static_cast<long long>(directMs));
    std::printf("report-pages ratio: %.2f\n", double(reportMs) / double(std::max<qint64>(directMs, 1)));
    return 0;
}
