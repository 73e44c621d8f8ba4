#include "RecallDrillReport.h"

#include <GridSelection.h>

#include <QFont>
#include <QFontMetricsF>
#include <QLocale>
#include <QPagedPaintDevice>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

namespace recalldrill {

namespace {

constexpr double kPageWidthMm = 210;
constexpr double kPageHeightMm = 297;
constexpr double kMarginMm = 12;
constexpr double kRowMm = 5;

struct Column
{
    QString caption;
    double widthMm;
    bool right = false;
};

QString count(qint64 n)
{
    return QLocale().toString(n);
}

QString weight(double kg)
{
    return selection::weightText(kg);
}

QString when(const QDateTime& t)
{
    return t.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

// Lays the report out top to bottom, turning the page when the next line does not fit.
class Pages
{
public:
    Pages(QPagedPaintDevice& device, QPainter& painter)
        : device_(device), painter_(painter), k_(device.width() / kPageWidthMm)
    {
        y_ = kMarginMm;
    }

    int count() const { return pages_; }

    void title(const QString& text)
    {
        painter_.setFont(font(5.2, true));
        painter_.drawText(mm(kMarginMm, y_, usable(), 9), Qt::AlignLeft | Qt::AlignVCenter, text);
        y_ += 10;
        painter_.setPen(QPen(Qt::black, 0.4 * k_));
        painter_.drawLine(QPointF(mmX(kMarginMm), mmX(y_)), QPointF(mmX(kMarginMm + usable()), mmX(y_)));
        y_ += 2;
    }

    void field(const QString& label, const QString& value)
    {
        room(kRowMm);
        painter_.setFont(font(3.2, true));
        painter_.drawText(mm(kMarginMm, y_, 32, kRowMm), Qt::AlignLeft | Qt::AlignVCenter, label + u':');
        painter_.setFont(font(3.2));
        painter_.drawText(mm(kMarginMm + 32, y_, usable() - 32, kRowMm), Qt::AlignLeft | Qt::AlignVCenter, value);
        y_ += kRowMm;
    }

    void section(const QString& caption)
    {
        room(3 * kRowMm + 4); // a caption never ends a page alone
        y_ += 4;
        painter_.setFont(font(4.0, true));
        painter_.drawText(mm(kMarginMm, y_, usable(), 7), Qt::AlignLeft | Qt::AlignVCenter, caption);
        y_ += 7;
    }

    void table(const QVector<Column>& columns, const QVector<QStringList>& rows)
    {
        header(columns);
        if (rows.isEmpty()) {
            line(QStringLiteral("Nenhuma."));
            return;
        }
        for (const QStringList& row : rows) {
            if (y_ + kRowMm > kPageHeightMm - kMarginMm) {
                turn();
                header(columns);
            }
            cells(columns, row, false);
        }
    }

    void line(const QString& text, bool bold = false)
    {
        room(kRowMm);
        painter_.setFont(font(3.2, bold));
        painter_.drawText(mm(kMarginMm, y_, usable(), kRowMm), Qt::AlignLeft | Qt::AlignVCenter, text);
        y_ += kRowMm;
    }

private:
    double usable() const { return kPageWidthMm - 2 * kMarginMm; }
    double mmX(double v) const { return v * k_; }
    QRectF mm(double x, double y, double w, double h) const { return QRectF(x * k_, y * k_, w * k_, h * k_); }

    QFont font(double sizeMm, bool bold = false) const
    {
        QFont f(QStringLiteral("Arial"));
        f.setPixelSize(std::max(1, int(sizeMm * k_)));
        f.setBold(bold);
        return f;
    }

    void room(double heightMm)
    {
        if (y_ + heightMm > kPageHeightMm - kMarginMm)
            turn();
    }

    void turn()
    {
        device_.newPage();
        ++pages_;
        y_ = kMarginMm;
    }

    void header(const QVector<Column>& columns)
    {
        room(2 * kRowMm);
        QStringList captions;
        for (const Column& c : columns)
            captions << c.caption;
        painter_.save();
        painter_.setPen(Qt::NoPen);
        painter_.setBrush(QColor(225, 225, 225));
        painter_.drawRect(mm(kMarginMm, y_, usable(), kRowMm));
        painter_.restore();
        cells(columns, captions, true);
    }

    void cells(const QVector<Column>& columns, const QStringList& values, bool bold)
    {
        const QFont f = font(3.0, bold);
        painter_.setFont(f);
        const QFontMetricsF metrics(f);
        double x = kMarginMm;
        for (int i = 0; i < columns.size(); ++i) {
            const QRectF box = mm(x + 1, y_, columns[i].widthMm - 2, kRowMm);
            const Qt::Alignment align = (columns[i].right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
            painter_.drawText(box, align, metrics.elidedText(values.value(i), Qt::ElideRight, box.width()));
            x += columns[i].widthMm;
        }
        y_ += kRowMm;
    }

    QPagedPaintDevice& device_;
    QPainter& painter_;
    double k_;
    double y_ = 0;
    int pages_ = 1;
};

} // namespace

int print(QPagedPaintDevice& device, const Report& r)
{
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    QPainter painter(&device);
    if (!painter.isActive())
        return 0;
    Pages pages(device, painter);

    pages.title(QStringLiteral("Simulação de Recolhimento"));
    pages.field(QStringLiteral("Origem"), r.origem);
    pages.field(QStringLiteral("Empresa"), QStringLiteral("%1 - %2").arg(r.codigoEmpresa).arg(r.empresa));
    pages.field(QStringLiteral("Usuário"), r.usuario);
    pages.field(QStringLiteral("Início"), when(r.inicio));
    pages.field(QStringLiteral("Fim"), when(r.fim));
    pages.field(QStringLiteral("Tempo"), QLocale().toString(r.segundos, 'f', 3) + QStringLiteral(" s"));
    pages.field(QStringLiteral("Total"),
                QStringLiteral("%1 etiquetas, %2 kg").arg(count(r.total.etiquetas), weight(r.total.peso)));

    const Column boxes{QStringLiteral("Etiquetas"), 22, true}, kg{QStringLiteral("Peso (kg)"), 28, true};

    pages.section(QStringLiteral("Situações"));
    QVector<QStringList> rows;
    for (const SituationLine& l : r.porSituacao)
        rows.append({l.situacao, count(l.total.etiquetas), weight(l.total.peso)});
    pages.table({{QStringLiteral("Situação"), 136}, boxes, kg}, rows);

    pages.section(QStringLiteral("Retirar do Estoque"));
    rows.clear();
    for (const StockLine& l : r.retirarDoEstoque)
        rows.append({l.almoxarifado, l.camara, l.endereco, count(l.total.etiquetas), weight(l.total.peso)});
    pages.table({{QStringLiteral("Almoxarifado"), 50},
                 {QStringLiteral("Câmara"), 43},
                 {QStringLiteral("Endereço"), 43},
                 boxes,
                 kg},
                rows);

    pages.section(QStringLiteral("Expedidas"));
    rows.clear();
    for (const ShippedLine& l : r.expedidas) {
        const QString town = l.uf.isEmpty() ? l.cidade : QStringLiteral("%1/%2").arg(l.cidade, l.uf);
        rows.append({QStringLiteral("%1 - %2").arg(l.codigoCliente).arg(l.cliente), town, l.telefone,
                     l.notaFiscal ? QString::number(l.notaFiscal) : QString(), QString::number(l.pedido),
                     l.data.toString(QStringLiteral("dd/MM/yyyy")), count(l.total.etiquetas), weight(l.total.peso)});
    }
    pages.table({{QStringLiteral("Cliente"), 46},
                 {QStringLiteral("Cidade/UF"), 30},
                 {QStringLiteral("Telefone"), 24},
                 {QStringLiteral("Nota Fiscal"), 18, true},
                 {QStringLiteral("Pedido"), 14, true},
                 {QStringLiteral("Data"), 18},
                 {QStringLiteral("Etiq."), 12, true},
                 {QStringLiteral("Peso (kg)"), 24, true}},
                rows);

    pages.section(QStringLiteral("Balanço de Massa"));
    rows.clear();
    for (const BalanceStep& s : r.balanco)
        rows.append({s.etapa, weight(s.entrada), weight(s.saida), yieldText(s)});
    pages.table({{QStringLiteral("Etapa"), 94},
                 {QStringLiteral("Entrada (kg)"), 30, true},
                 {QStringLiteral("Saída (kg)"), 30, true},
                 {QStringLiteral("Rendimento"), 32, true}},
                rows);

    pages.section(QStringLiteral("Diferença não explicada"));
    rows.clear();
    for (const UnexplainedLine& l : r.naoExplicado)
        rows.append({l.descricao, weight(l.peso)});
    pages.table({{QStringLiteral("Descrição"), 158}, kg}, rows);
    pages.line(QString());
    pages.line(unexplainedText(r), true);
    return pages.count();
}

bool writePdf(const Report& report, const QString& file)
{
    QPdfWriter writer(file);
    writer.setResolution(300);
    writer.setTitle(QStringLiteral("Simulação de Recolhimento"));
    writer.setCreator(QStringLiteral("Controle de Qualidade"));
    return print(writer, report) > 0;
}

} // namespace recalldrill
