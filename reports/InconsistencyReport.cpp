/*
 * Prints the inconsistency rows as an A4 portrait table on a paged device. Page turns millimetres
 * into device units through the device's logical DPI, and draws rules, single-line cells and
 * word-wrapped layouts. print drives it through three lambdas. startPage opens a page, paints the
 * footer and header, and returns the y where rows begin. Each row takes a band tall enough for its
 * wrapped description. A band that does not fit moves to a new page, and a description taller than
 * the space left is split line by line across pages. The result is the page count.
 * std::runtime_error is thrown when painting or a new page cannot start.
 */
#include "InconsistencyReport.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace {

// One table column: its heading, its horizontal position and width in millimetres, and the
// alignment used for both heading and cells.
struct Column
{
    const char* caption; // UTF-8
    double left;         // mm from the left margin
    double width;        // mm
    Qt::Alignment align;
};

// The printable width of A4 less both side margins is 197.3 mm; the description takes the rest.
constexpr Column kColumns[] = {
    {"Empresa", 0, 14, Qt::AlignRight},     {"Data", 17, 18, Qt::AlignLeft},
    {"Chave", 36, 18, Qt::AlignRight},      {"Espécie", 57, 14, Qt::AlignLeft},
    {"Documento", 73, 26, Qt::AlignLeft},   {"Descrição", 101, 96.3, Qt::AlignLeft},
};

QFont reportFont(int points, bool bold = false)
{
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(points);
    f.setBold(bold);
    return f;
}

// Indexes 0 to 4 match the first five kColumns entries. Any other index returns the description.
QString field(const InconsistencyRow& row, int column)
{
    switch (column) {
    case 0: return row.empresa;
    case 1: return row.data;
    case 2: return row.chave;
    case 3: return row.especie;
    case 4: return row.documento;
    default: return row.descricao;
    }
}

// Paints in device units; sizes are given in millimetres and points.
class Page
{
public:
    // The width, height and DPI are read once, so the page layout must be set on the device before
    // a Page is built, as print does. At 600 DPI, for example, dpmm_ is about 23.6 units per mm.
    Page(QPainter& painter, QPagedPaintDevice& device)
        : p_(painter), dpmm_(device.logicalDpiX() / 25.4), width_(device.width()), height_(device.height())
    {
    }

    double mm(double v) const { return v * dpmm_; }
    double width() const { return width_; }
    double height() const { return height_; }

    void rule(double y) const
    {
        // The rule spans the full printable width with a 0.2 mm pen, which stays set on the
        // painter afterwards.
        p_.setPen(QPen(Qt::black, mm(0.2)));
        p_.drawLine(QPointF(0, y), QPointF(width_, y));
    }
    // A text of the font wrapped to a column's width, laid out once for measuring and drawing.
    std::unique_ptr<QTextLayout> wrapped(const QFont& font, double widthMm, const QString& text, double* height) const
    {
        // The layout uses the painter's device, so line heights are measured at the printing
        // resolution.
        auto layout = std::make_unique<QTextLayout>(text, font, p_.device());
        QTextOption option;
        option.setWrapMode(QTextOption::WordWrap);
        layout->setTextOption(option);
        layout->beginLayout();
        double h = 0;
        // Each line gets the column width and sits under the previous one. h ends as the total
        // height, written through `height`, which must not be null.
        for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
            line.setLineWidth(mm(widthMm));
            line.setPosition(QPointF(0, h));
            h += line.height();
        }
        layout->endLayout();
        *height = h;
        return layout;
    }
    double lineHeight(const QFont& font) const { return QFontMetricsF(font, p_.device()).height(); }
    void text(const QRectF& r, const QFont& font, Qt::Alignment align, const QString& s) const
    {
        p_.setFont(font);
        p_.setPen(Qt::black);
        // Vertical alignment is always top; only the caller's horizontal flags vary.
        p_.drawText(r, int(align | Qt::AlignTop), s);
    }

private:
    QPainter& p_;
    double dpmm_;
    double width_;
    double height_;
};

} // namespace

int InconsistencyReport::print(QPagedPaintDevice& device) const
{
    // Margins are 6.35 mm on the left, top and right and 19.05 mm at the bottom. They are set
    // before painter.begin so the first page already uses them.
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(6.35, 6.35, 6.35, 19.05), QPageLayout::Millimeter));
    QPainter painter;
    if (!painter.begin(&device))
        throw std::runtime_error("Não foi possível iniciar a impressão do relatório.");
    const Page page(painter, device);
    const QFont title = reportFont(14, true);
    const QFont label = reportFont(9);
    const QFont small = reportFont(8);
    // line is the 8-point line height. It is the height of every single-line cell and of the
    // footer text.
    const double line = page.lineHeight(small);
    const double pad = page.mm(0.8);

    // The footer's 1.5 mm plus one line is reserved at the page bottom. Bands must end above
    // bodyBottom.
    const double footerHeight = page.mm(1.5) + line;
    const double bodyBottom = page.height() - footerHeight;
    int pageNumber = 0;

    // The header is the right-aligned title, the company and period lines, a double rule, the bold
    // column headings and a closing rule. It returns the y just under that rule plus padding.
    auto header = [&]() -> double {
        double y = 0;
        const double titleHeight = page.lineHeight(title);
        page.text(QRectF(0, y, page.width(), titleHeight), title, Qt::AlignRight,
                  QStringLiteral("Relação Inconsistências Contabilização"));
        y += titleHeight + page.mm(1.5);
        const double labelHeight = page.lineHeight(label);
        const QRectF line1(0, y, page.width(), labelHeight);
        page.text(line1, label, Qt::AlignLeft, QStringLiteral("Empresa: ") + empresa);
        y += labelHeight;
        page.text(line1.translated(0, labelHeight), label, Qt::AlignLeft, QStringLiteral("Período: ") + periodo);
        y += labelHeight + page.mm(1);
        page.rule(y);
        y += page.mm(1.5);
        page.rule(y);
        y += pad;
        const QFont heading = reportFont(8, true);
        for (const Column& c : kColumns)
            page.text(QRectF(page.mm(c.left), y, page.mm(c.width), line), heading, c.align,
                      QString::fromUtf8(c.caption));
        y += line + pad;
        page.rule(y);
        return y + pad;
    };
    // The three texts share one rectangle and differ only in alignment. pageNumber is read when
    // footer runs, so startPage increments it first.
    auto footer = [&] {
        const double y = bodyBottom + page.mm(1);
        page.rule(y);
        const QRectF r(0, y + page.mm(0.5), page.width(), line);
        page.text(r, small, Qt::AlignLeft, QStringLiteral("Quarn - Sistemas Corporativos - RB"));
        page.text(r, small, Qt::AlignHCenter,
                  QStringLiteral("Emissão: ") + emissao.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")));
        page.text(r, small, Qt::AlignRight, QStringLiteral("Pag.: %1").arg(pageNumber));
    };
    auto startPage = [&]() -> double {
        // painter.begin already opened the first page, so newPage is only called from the second
        // page on.
        if (pageNumber > 0 && !device.newPage())
            throw std::runtime_error("Não foi possível iniciar uma nova página do relatório.");
        ++pageNumber;
        footer();
        return header();
    };

    double y = startPage();
    // Every page's header has the same height, so top is where rows start on each page. The y >
    // top test keeps a band taller than a page from opening empty pages in a loop.
    const double top = y;
    const Column& description = kColumns[5];
    for (const InconsistencyRow& row : rows) {
        double textHeight = 0;
        const auto text = page.wrapped(small, description.width, row.descricao, &textHeight);
        const double band = std::max(line, textHeight) + pad;
        // A band that does not fit starts a page; a description taller than what a page holds
        // runs on at the top of the next page, under its header.
        if (y + band > bodyBottom && y > top)
            y = startPage();
        for (int c = 0; c < 5; ++c)
            page.text(QRectF(page.mm(kColumns[c].left), y, page.mm(kColumns[c].width), line), small,
                      kColumns[c].align, field(row, c));
        double origin = y; // where the description's first line would sit on this page
        // startPage may have left a rule's pen on the painter, so the pen is set before the lines
        // are drawn.
        painter.setPen(Qt::black);
        for (int i = 0; i < text->lineCount(); ++i) {
            const QTextLine l = text->lineAt(i);
            // The first line is always drawn on the current page. A later line that would cross
            // bodyBottom opens a page, and origin shifts so that line lands at the new top. With
            // l.y() 120 and a new top of 300, origin becomes 180.
            if (i > 0 && origin + l.y() + l.height() > bodyBottom) {
                origin = startPage() - l.y();
                painter.setPen(Qt::black);
            }
            l.draw(&painter, QPointF(page.mm(description.left), origin));
        }
        // After a split, origin belongs to the last page, so the next row starts under the
        // description's end there, or under the single-line cells if they are lower.
        y = std::max(y + line, origin + textHeight) + pad;
    }
    painter.end();
    // At least 1 once painting has begun, since startPage runs before any row.
    return pageNumber;
}
