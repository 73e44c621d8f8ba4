#include "TF_SimulacoesRecolhimento.h"

#include "GridColumns.h"

#include <DataGrid.h>
#include <GridStyle.h>
#include <TF_Single_Form5.h>

#include <QHBoxLayout>
#include <QFrame>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

using gridcolumns::column;
using gridcolumns::hidden;

const char* const kList = R"SQL(
SELECT S.ID_SIMULACAO_RECOLHIMENTO, S.ORIGEM, S.DATA_INICIO, S.DATA_FIM, S.DURACAO, S.USUARIO, S.ETIQUETAS, S.PESO,
       S.PESO_NAO_EXPLICADO
  FROM QUARN_PCP.SIMULACAO_RECOLHIMENTO S
 WHERE S.CODIGO_EMPRESA = :CODIGO_EMPRESA
 ORDER BY S.DATA_INICIO DESC, S.ID_SIMULACAO_RECOLHIMENTO DESC
)SQL";

} // namespace

TF_SimulacoesRecolhimento::TF_SimulacoesRecolhimento(qint64 codigoEmpresa, QWidget* owner)
    : TF_Global_Form5(owner), codigoEmpresa_(codigoEmpresa)
{
    setObjectName(QStringLiteral("F_SimulacoesRecolhimento"));
    setWindowTitle(QStringLiteral("Simulações de Recolhimento"));
    setModal(true);
    resize(960, 480);
    auto* root = new QVBoxLayout(clientArea());
    root->setContentsMargins(6, 6, 6, 6);
    Grid_Simulacoes = new ui::DataGrid(this);
    Grid_Simulacoes->setObjectName(QStringLiteral("Grid_Simulacoes"));
    Grid_Simulacoes->setColumns({
        column("ORIGEM", "Origem", 220),
        column("DATA_INICIO", "Início", 130),
        column("DATA_FIM", "Fim", 130),
        column("DURACAO", "Duração (s)", 80, ",0.000"),
        column("USUARIO", "Usuário", 100),
        column("ETIQUETAS", "Etiquetas", 70, ",0"),
        column("PESO", "Peso", 100, ",0.000"),
        column("PESO_NAO_EXPLICADO", "Peso Não Explicado", 120, ",0.000"),
        hidden("ID_SIMULACAO_RECOLHIMENTO", false),
    });
    Grid_Simulacoes->setGridStyle(ui::GridStyle::windowsStandard());
    TF_Single_Form5::markClassicGrid(Grid_Simulacoes->view());
    root->addWidget(Grid_Simulacoes, 1);
    auto* bottom = new QHBoxLayout();
    bottom->addStretch(1);
    B_Fechar = new QPushButton(QStringLiteral("&Fechar"), this);
    B_Fechar->setObjectName(QStringLiteral("B_Fechar"));
    bottom->addWidget(B_Fechar);
    root->addLayout(bottom);
    // Its buttons sit under what it shows; the form's toolbar strip would stay an empty band.
    Panel_ToolBar->hide();
    connect(B_Fechar, &QPushButton::clicked, this, &QDialog::accept);
}

void TF_SimulacoesRecolhimento::load()
{
    Q_Simulacoes.close();
    Q_Simulacoes.setSql(QString::fromLatin1(kList).trimmed());
    Q_Simulacoes.setParam(QStringLiteral("CODIGO_EMPRESA"), codigoEmpresa_);
    Grid_Simulacoes->load(Q_Simulacoes);
}
