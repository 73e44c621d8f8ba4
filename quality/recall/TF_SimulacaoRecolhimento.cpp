#include "TF_SimulacaoRecolhimento.h"

#include <EventGuard.h>
#include <GridSelection.h>
#include <Messages.h>
#include <PrinterChoice.h>
#include <RecallDrillReport.h>

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QFrame>
#include <QPushButton>
#include <QTableWidget>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

struct Heading
{
    const char* caption;
    bool number = false;
};

QTableWidget* table(const QString& objectName, std::initializer_list<Heading> headings,
                    const QVector<QStringList>& rows, QWidget* parent)
{
    auto* t = new QTableWidget(int(rows.size()), int(headings.size()), parent);
    t->setObjectName(objectName);
    QStringList captions;
    QVector<bool> numbers;
    for (const Heading& h : headings) {
        captions << QString::fromUtf8(h.caption);
        numbers << h.number;
    }
    t->setHorizontalHeaderLabels(captions);
    t->verticalHeader()->hide();
    t->verticalHeader()->setDefaultSectionSize(20);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setAlternatingRowColors(true);
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < captions.size(); ++c) {
            auto* item = new QTableWidgetItem(rows[r].value(c));
            if (numbers[c])
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            t->setItem(r, c, item);
        }
    QHeaderView* h = t->horizontalHeader();
    h->setSectionResizeMode(QHeaderView::ResizeToContents);
    h->setSectionResizeMode(0, QHeaderView::Stretch);
    return t;
}

QString count(qint64 n)
{
    return QLocale().toString(n);
}

QString when(const QDateTime& t)
{
    return t.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

} // namespace

TF_SimulacaoRecolhimento::TF_SimulacaoRecolhimento(const recalldrill::Report& report, QWidget* owner)
    : TF_Global_Form5(owner), report_(report)
{
    using namespace recalldrill;
    setObjectName(QStringLiteral("F_SimulacaoRecolhimento"));
    setWindowTitle(QStringLiteral("Simulação de Recolhimento"));
    setModal(true);
    resize(900, 560);
    auto* root = new QVBoxLayout(clientArea());
    root->setContentsMargins(6, 6, 6, 6);

    auto* header = new QHBoxLayout();
    auto* left = new QFormLayout();
    auto* right = new QFormLayout();
    auto field = [this](QFormLayout* form, const char* name, const char* caption, const QString& text) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        form->addRow(QString::fromUtf8(caption), l);
        return l;
    };
    lblOrigem = field(left, "lblOrigem", "Origem:", report.origem);
    lblEmpresa =
        field(left, "lblEmpresa", "Empresa:", QStringLiteral("%1 - %2").arg(report.codigoEmpresa).arg(report.empresa));
    lblUsuario = field(left, "lblUsuario", "Usuário:", report.usuario);
    lblTotal = field(left, "lblTotal", "Total:",
                     QStringLiteral("%1 etiquetas, %2 kg")
                         .arg(count(report.total.etiquetas), selection::weightText(report.total.peso)));
    lblInicio = field(right, "lblInicio", "Início:", when(report.inicio));
    lblFim = field(right, "lblFim", "Fim:", when(report.fim));
    lblDuracao =
        field(right, "lblDuracao", "Tempo:", QLocale().toString(report.segundos, 'f', 3) + QStringLiteral(" s"));
    header->addLayout(left, 3);
    header->addLayout(right, 2);
    root->addLayout(header);

    PC_Secoes = new QTabWidget(this);
    PC_Secoes->setObjectName(QStringLiteral("PC_Secoes"));
    QVector<QStringList> rows;
    for (const SituationLine& l : report.porSituacao)
        rows.append({l.situacao, count(l.total.etiquetas), selection::weightText(l.total.peso)});
    Grid_Situacoes =
        table(QStringLiteral("Grid_Situacoes"), {{"Situação"}, {"Etiquetas", true}, {"Peso", true}}, rows, PC_Secoes);
    rows.clear();
    for (const StockLine& l : report.retirarDoEstoque)
        rows.append(
            {l.almoxarifado, l.camara, l.endereco, count(l.total.etiquetas), selection::weightText(l.total.peso)});
    Grid_Estoque =
        table(QStringLiteral("Grid_Estoque"),
              {{"Almoxarifado"}, {"Câmara"}, {"Endereço"}, {"Etiquetas", true}, {"Peso", true}}, rows, PC_Secoes);
    rows.clear();
    for (const ShippedLine& l : report.expedidas)
        rows.append({QStringLiteral("%1 - %2").arg(l.codigoCliente).arg(l.cliente), l.cidade, l.uf, l.telefone,
                     l.notaFiscal ? QString::number(l.notaFiscal) : QString(), QString::number(l.pedido),
                     l.data.toString(QStringLiteral("dd/MM/yyyy")), count(l.total.etiquetas),
                     selection::weightText(l.total.peso)});
    Grid_Expedidas = table(QStringLiteral("Grid_Expedidas"),
                           {{"Cliente"},
                            {"Cidade"},
                            {"UF"},
                            {"Telefone"},
                            {"Nota Fiscal", true},
                            {"Pedido", true},
                            {"Data"},
                            {"Etiquetas", true},
                            {"Peso", true}},
                           rows, PC_Secoes);
    rows.clear();
    for (const BalanceStep& s : report.balanco)
        rows.append({s.etapa, selection::weightText(s.entrada), selection::weightText(s.saida), yieldText(s)});
    Grid_Balanco =
        table(QStringLiteral("Grid_Balanco"),
              {{"Etapa"}, {"Entrada (kg)", true}, {"Saída (kg)", true}, {"Rendimento", true}}, rows, PC_Secoes);
    rows.clear();
    for (const UnexplainedLine& l : report.naoExplicado)
        rows.append({l.descricao, selection::weightText(l.peso)});
    Grid_NaoExplicado =
        table(QStringLiteral("Grid_NaoExplicado"), {{"Descrição"}, {"Peso (kg)", true}}, rows, PC_Secoes);
    PC_Secoes->addTab(Grid_Situacoes, QStringLiteral("Situações"));
    PC_Secoes->addTab(Grid_Estoque, QStringLiteral("Retirar do Estoque"));
    PC_Secoes->addTab(Grid_Expedidas, QStringLiteral("Expedidas"));
    PC_Secoes->addTab(Grid_Balanco, QStringLiteral("Balanço de Massa"));
    PC_Secoes->addTab(Grid_NaoExplicado, QStringLiteral("Diferença não explicada"));
    root->addWidget(PC_Secoes, 1);

    auto* bottom = new QHBoxLayout();
    lblNaoExplicado = new QLabel(unexplainedText(report), this);
    lblNaoExplicado->setObjectName(QStringLiteral("lblNaoExplicado"));
    QFont bold = lblNaoExplicado->font();
    bold.setBold(true);
    lblNaoExplicado->setFont(bold);
    if (report.pesoNaoExplicado > 0)
        lblNaoExplicado->setStyleSheet(QStringLiteral("color: maroon;"));
    bottom->addWidget(lblNaoExplicado, 1);
    B_Imprimir = new QPushButton(QStringLiteral("&Imprimir"), this);
    B_Imprimir->setObjectName(QStringLiteral("B_Imprimir"));
    B_Fechar = new QPushButton(QStringLiteral("&Fechar"), this);
    B_Fechar->setObjectName(QStringLiteral("B_Fechar"));
    bottom->addWidget(B_Imprimir);
    bottom->addWidget(B_Fechar);
    root->addLayout(bottom);
    // Its buttons sit under what it shows; the form's toolbar strip would stay an empty band.
    Panel_ToolBar->hide();

    connect(B_Imprimir, &QPushButton::clicked, this, [this] { ui::guarded([this] { B_ImprimirClick(); }); });
    connect(B_Fechar, &QPushButton::clicked, this, &QDialog::accept);
}

void TF_SimulacaoRecolhimento::B_ImprimirClick()
{
    std::unique_ptr<QPrinter> printer = PrinterChoice::choose(this);
    if (!printer)
        return;
    printer->setDocName(QStringLiteral("Simulação de Recolhimento"));
    if (recalldrill::print(*printer, report_) == 0)
        ui::warning(QStringLiteral("Não foi possível imprimir a Simulação de Recolhimento na impressora escolhida."),
                    this);
}
