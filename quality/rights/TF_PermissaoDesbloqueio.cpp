#include "TF_PermissaoDesbloqueio.h"

#include "CodeField.h"
#include "GridColumns.h"
#include "WorkbenchWidgets.h"

#include <BlockCodeCheck.h>
#include <BlockCodes.h>
#include <ReleaseRightRows.h>
#include <ReleaseRights.h>

#include <Database.h>
#include <DataGrid.h>
#include <DbError.h>
#include <EventGuard.h>
#include <GridModel.h>
#include <Messages.h>
#include <SessionDatabase.h>
#include <StandardIcon.h>
#include <TF_PesquisaGlobal5.h>
#include <TNumEdit.h>
#include <TypedText.h>
#include <WriteFailure.h>

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kCaptionWidth = 110;
constexpr int kMaxUsuario = 60; // the column's size

const QString todosSetores = QStringLiteral("<Todos>");

QVector<ui::GridColumn> gridColumns()
{
    using gridcolumns::column;
    using gridcolumns::hidden;
    return {hidden("ID_PERMISSAO_DESBLOQUEIO", false),
            column("USUARIO", "Usuário / Papel", 170),
            column("CODIGO_MOTIVO_BLOQUEIO", "Motivo", 60),
            column("DESCRICAO_MOTIVO", "Descrição Motivo", 240),
            column("CODIGO_SETOR", "Setor", 60),
            column("DESCRICAO_SETOR", "Descrição Setor", 220),
            column("CONCEDE_TEXTO", "Concede Permissões", 130),
            hidden("ID_MOTIVO_BLOQUEIO", false),
            hidden("ID_SETOR_INDUSTRIA", false),
            hidden("CONCEDE", false)};
}

} // namespace

TF_PermissaoDesbloqueio::TF_PermissaoDesbloqueio(QWidget* owner) : TF_Single_Form5(owner)
{
    setObjectName(QStringLiteral("F_PermissaoDesbloqueio"));
    setWindowTitle(QStringLiteral("Permissões de Desbloqueio"));
    setModal(true);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    resize(960, 560);
    buildLayout();
    Q_Permissoes.setSql(releaserightrows::listSql());
}

void TF_PermissaoDesbloqueio::buildLayout()
{
    QStyle* s = style();
    B_Novo = addToolButton(QStringLiteral("B_Novo"), QStringLiteral("&Novo"), QStringLiteral("Nova permissão"),
                           ui::standardIcon(s, QStyle::SP_FileIcon));
    B_Grava = addToolButton(QStringLiteral("B_Grava"), QStringLiteral("&Grava"), QStringLiteral("Gravar a permissão"),
                            ui::standardIcon(s, QStyle::SP_DialogSaveButton));
    B_Excluir =
        addToolButton(QStringLiteral("B_Excluir"), QStringLiteral("&Excluir"),
                      QStringLiteral("Excluir a permissão selecionada"), ui::standardIcon(s, QStyle::SP_TrashIcon), 84);

    auto* root = new QVBoxLayout(clientArea());
    root->setContentsMargins(4, 4, 4, 4);
    root->setSpacing(4);

    auto* panel = new QFrame(clientArea());
    panel->setObjectName(QStringLiteral("pnlPermissao"));
    panel->setFrameShape(QFrame::StyledPanel);
    auto* form = new QVBoxLayout(panel);
    form->setContentsMargins(8, 6, 8, 6);
    form->setSpacing(4);

    auto* userRow = new QHBoxLayout();
    userRow->setSpacing(3);
    QLabel* userCaption = wb::caption(QStringLiteral("Usuário / Papel"), panel, QStringLiteral("lblUsuario"));
    userCaption->setFixedWidth(kCaptionWidth);
    Edt_Usuario = new QLineEdit(panel);
    Edt_Usuario->setObjectName(QStringLiteral("Edt_Usuario"));
    Edt_Usuario->setFixedWidth(220);
    wb::paintInput(Edt_Usuario, true);
    userRow->addWidget(userCaption);
    userRow->addWidget(Edt_Usuario);
    userRow->addStretch(1);
    form->addLayout(userRow);

    motivo = new CodeField(QStringLiteral("Motivo Bloqueio"),
                           {QStringLiteral("Edt_MotivoBloqueio"), QStringLiteral("btnMotivoBloqueio"),
                            QStringLiteral("Lbl_MotivoBloqueio"), QStringLiteral("lblMotivoBloqueio")},
                           QString(), panel);
    setor = new CodeField(QStringLiteral("Setor"),
                          {QStringLiteral("Edt_SetorIndustria"), QStringLiteral("btnSetorIndustria"),
                           QStringLiteral("Lbl_SetorIndustria"), QStringLiteral("lblSetorIndustria")},
                          todosSetores, panel);
    for (CodeField* f : {motivo, setor}) {
        f->setCaptionWidth(kCaptionWidth);
        wb::paintInput(f->edit(), true);
        form->addWidget(f);
    }
    setor->showEmpty();

    Chk_Concede = new QCheckBox(QStringLiteral("Pode conceder permissões"), panel);
    Chk_Concede->setObjectName(QStringLiteral("Chk_Concede"));
    auto* grantRow = new QHBoxLayout();
    grantRow->addSpacing(kCaptionWidth + 3);
    grantRow->addWidget(Chk_Concede);
    grantRow->addStretch(1);
    form->addLayout(grantRow);
    root->addWidget(panel);

    Grid_Permissoes = new ui::DataGrid(clientArea());
    Grid_Permissoes->setObjectName(QStringLiteral("Grid_Permissoes"));
    Grid_Permissoes->setColumns(gridColumns());
    Grid_Permissoes->setSummaries({{QStringLiteral("USUARIO"), ui::SummaryKind::Count, QStringLiteral(",0"), false}});
    Grid_Permissoes->setGridStyle(ui::GridStyle::windowsStandard());
    Grid_Permissoes->setFooterVisible(true);
    TF_Single_Form5::markClassicGrid(Grid_Permissoes->view());
    root->addWidget(Grid_Permissoes, 1);

    setTabOrder(Edt_Usuario, motivo->edit());
    setTabOrder(motivo->edit(), setor->edit());
    setTabOrder(setor->edit(), Chk_Concede);

    auto slot = [this](auto body) { return [this, body] { ui::guarded([this, body] { (this->*body)(); }); }; };
    connect(B_Novo, &QToolButton::clicked, this, slot(&TF_PermissaoDesbloqueio::B_NovoClick));
    connect(B_Grava, &QToolButton::clicked, this, slot(&TF_PermissaoDesbloqueio::B_GravaClick));
    connect(B_Excluir, &QToolButton::clicked, this, slot(&TF_PermissaoDesbloqueio::B_ExcluirClick));
    connect(motivo, &CodeField::exited, this, slot(&TF_PermissaoDesbloqueio::motivoExit));
    connect(setor, &CodeField::exited, this, slot(&TF_PermissaoDesbloqueio::setorExit));
    connect(motivo->button(), &QToolButton::clicked, this,
            [this] { ui::guarded([this] { pick(motivo, blockcodes::reasonLookupSql(QStringLiteral("B"))); }); });
    connect(setor->button(), &QToolButton::clicked, this,
            [this] { ui::guarded([this] { pick(setor, blockcodes::sectorLookupSql()); }); });
    connect(Grid_Permissoes, &ui::DataGrid::currentRowChanged, this,
            [this](int listRow) { ui::guarded([this, listRow] { showRow(listRow); }); });
}

int TF_PermissaoDesbloqueio::open(QWidget* owner)
{
    const QString refusal = ReleaseRights::checkGrant(sessionDatabase());
    if (!refusal.isEmpty()) {
        ui::warning(refusal, owner);
        return Rejected;
    }
    TF_PermissaoDesbloqueio window(owner);
    window.Localizar();
    return window.exec();
}

void TF_PermissaoDesbloqueio::Localizar(qint64 id)
{
    Q_Permissoes.close();
    Grid_Permissoes->clear();
    Grid_Permissoes->load(Q_Permissoes);
    const ui::GridModel& model = *Grid_Permissoes->model();
    const int key = model.columnOf(QStringLiteral("ID_PERMISSAO_DESBLOQUEIO"));
    int row = Grid_Permissoes->hasRows() ? model.listRow(0) : -1;
    for (int r = 0; r < model.listRowCount(); ++r)
        if (model.value(r, key).toLongLong() == id)
            row = r;
    if (row >= 0)
        Grid_Permissoes->setCurrentListRow(row);
    showRow(row);
    B_Excluir->setEnabled(Grid_Permissoes->hasRows());
}

void TF_PermissaoDesbloqueio::showRow(int listRow)
{
    if (listRow < 0) {
        B_NovoClick();
        return;
    }
    const ui::GridModel& model = *Grid_Permissoes->model();
    auto value = [&](const char* field) { return model.value(listRow, model.columnOf(QString::fromLatin1(field))); };
    editing_ = value("ID_PERMISSAO_DESBLOQUEIO").toLongLong();
    Edt_Usuario->setText(value("USUARIO").toString());
    motivo->setValue(value("CODIGO_MOTIVO_BLOQUEIO").toLongLong(), false);
    motivo->description()->setText(value("DESCRICAO_MOTIVO").toString());
    setor->setValue(value("CODIGO_SETOR").toLongLong(), false);
    setor->description()->setText(value("CODIGO_SETOR").isNull() ? todosSetores : value("DESCRICAO_SETOR").toString());
    Chk_Concede->setChecked(value("CONCEDE").toInt() == 1);
}

void TF_PermissaoDesbloqueio::B_NovoClick()
{
    editing_ = 0;
    Edt_Usuario->clear();
    motivo->setValue(0, false);
    motivo->description()->clear();
    setor->setValue(0, false);
    setor->showEmpty();
    Chk_Concede->setChecked(false);
    Edt_Usuario->setFocus();
}

void TF_PermissaoDesbloqueio::pick(CodeField* field, const QString& sql)
{
    field->edit()->setFocus();
    const QVariant chosen = TF_PesquisaGlobal5::instance()->Open(sql, 1, 2, 3, pgStyle::pgWordSearch, QString());
    if (!chosen.isNull())
        field->setValue(chosen.toLongLong(), true);
}

namespace {

// A right may name a retired code: the records blocked under it still need releasing.
blockcodes::CheckedCode checkForRight(blockcodes::CodeKind kind, qint64 code)
{
    return blockcodes::check({.kind = kind, .inactivePasses = true, .wording = blockcodes::Wording::RightNotLocated},
                             code);
}

} // namespace

void TF_PermissaoDesbloqueio::motivoExit()
{
    motivo->description()->clear();
    const blockcodes::CheckedCode checked = checkForRight(blockcodes::CodeKind::Reason, motivo->value());
    if (!checked.given)
        return;
    if (!checked.refusal.isEmpty()) {
        ui::warning(checked.refusal, this);
        motivo->edit()->setFocus();
        throw ui::Abort();
    }
    motivo->description()->setText(checked.row.descricao);
}

void TF_PermissaoDesbloqueio::setorExit()
{
    setor->showEmpty();
    const blockcodes::CheckedCode checked = checkForRight(blockcodes::CodeKind::Sector, setor->value());
    if (!checked.given)
        return;
    if (!checked.refusal.isEmpty()) {
        setor->description()->clear();
        ui::warning(checked.refusal, this);
        setor->edit()->setFocus();
        throw ui::Abort();
    }
    setor->description()->setText(checked.row.descricao);
}

void TF_PermissaoDesbloqueio::B_GravaClick()
{
    auto refuse = [this](QWidget* field, const QString& text) {
        ui::warning(text, this);
        field->setFocus();
        throw ui::Abort();
    };
    ReleaseRight right;
    right.id = editing_;
    right.usuario = Edt_Usuario->text().trimmed().toUpper();
    if (right.usuario.isEmpty())
        refuse(Edt_Usuario,
               QStringLiteral("OPERAÇÃO NÃO PERMITIDA! É necessário informar o campo \"Usuário / Papel\"."));
    ui::requireTypedText(Edt_Usuario, right.usuario, QStringLiteral("Usuário / Papel"), kMaxUsuario, this);
    // The codes are checked again: one typed into a field not yet left has not been.
    motivoExit();
    setorExit();
    right.concede = Chk_Concede->isChecked();
    if (motivo->value() != 0)
        right.idMotivoBloqueio = blockcodes::reason(motivo->value()).id;
    else if (!right.concede)
        refuse(motivo->edit(), QStringLiteral("OPERAÇÃO NÃO PERMITIDA! É necessário informar o campo \"Motivo "
                                              "Bloqueio\" ou marcar \"Pode conceder permissões\"."));
    if (setor->value() != 0) {
        if (!right.idMotivoBloqueio)
            refuse(setor->edit(), QStringLiteral("OPERAÇÃO NÃO PERMITIDA! O Setor limita a permissão de um Motivo "
                                                 "Bloqueio: informe o Motivo."));
        right.idSetorIndustria = blockcodes::sector(setor->value()).id;
    }
    engine::Database& db = sessionDatabase();
    if (releaserightrows::duplicates(db, right))
        refuse(Edt_Usuario, QStringLiteral("Permissão já cadastrada para este Usuário, Motivo e Setor."));
    qint64 id = 0;
    try {
        id = releaserightrows::save(db, right);
    } catch (const engine::DbError& e) {
        reportWriteFailure(e, QStringLiteral("Falha ao gravar a Permissão de Desbloqueio!"), this);
        return;
    }
    Localizar(id);
}

void TF_PermissaoDesbloqueio::B_ExcluirClick()
{
    if (editing_ == 0 || !Grid_Permissoes->hasRows())
        return;
    if (!ui::confirm(QStringLiteral("Confirma a exclusão da permissão de %1?")
                         .arg(Grid_Permissoes->currentValue(QStringLiteral("USUARIO")).toString()),
                     this))
        return;
    try {
        releaserightrows::remove(sessionDatabase(), editing_);
    } catch (const engine::DbError& e) {
        reportWriteFailure(e, QStringLiteral("Falha ao excluir a Permissão de Desbloqueio!"), this);
        return;
    }
    Localizar();
}
