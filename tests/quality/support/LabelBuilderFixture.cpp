#include "LabelBuilderFixture.h"

#include <DataGrid.h>
#include <EventGuard.h>
#include <Messages.h>
#include <Query.h>
#include <TNumEdit.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRadioButton>

LabelPlant::LabelPlant(const std::string& backend) : plant_(backend)
{
    if (!plant_.available())
        return;
    db_ = plant_.scratch().component(QStringLiteral("Data_Base"));
    const char* const seed[] = {
        "INSERT INTO QUARN_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, SIF) VALUES (1, 'Frigorífico Teste', '1234')",
        "INSERT INTO QUARN_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, SIF) VALUES (2, 'Frigorífico Norte', '999')",
        "INSERT INTO QUARN.USUARIO_EMPRESA (USUARIO, CODIGO_EMPRESA) VALUES ('*', 1)",
        "INSERT INTO QUARN.USUARIO_EMPRESA (USUARIO, CODIGO_EMPRESA) VALUES ('*', 2)",
        "INSERT INTO QUARN_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, CODIGO_EMPRESA, NOME) VALUES (10, 1, 'Expedição')",
        "INSERT INTO QUARN_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, CODIGO_EMPRESA, NOME) VALUES (11, 1, 'Túnel')",
        "INSERT INTO QUARN_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, CODIGO_EMPRESA, NOME) VALUES (20, 2, 'Norte')",
        "INSERT INTO QUARN_MAT.CAMARA (ID_CAMARA, CODIGO_CAMARA, NUMERO_CAMARA, DESCRICAO) VALUES (1, 31, 1, 'Câmara "
        "1')",
        "INSERT INTO QUARN_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO) VALUES (100, 5001, 'Picanha')",
        "INSERT INTO QUARN_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO) VALUES (101, 5002, 'Acém')",
        "INSERT INTO QUARN_PCP.LINHA_PRODUCAO (ID_LINHA_PRODUCAO, DESCRICAO, CODIGO_EMPRESA, SIF, ATIVA)"
        " VALUES (7, 'Desossa', 1, '4321', 1)",
        "INSERT INTO QUARN_PCP.SETOR_INDUSTRIA (ID_SETOR_INDUSTRIA, CODIGO_SETOR, DESCRICAO, ATIVO)"
        " VALUES (1, 1, 'Garantia da Qualidade', 1)",
        "INSERT INTO QUARN_PCP.MOTIVO_BLOQUEIO (ID_MOTIVO_BLOQUEIO, CODIGO_MOTIVO_BLOQUEIO, DESCRICAO, TIPO, ATIVO)"
        " VALUES (1, 1, 'Temperatura fora do padrão', 'B', 1)",
        "INSERT INTO QUARN_PCP.MOTIVO_BLOQUEIO (ID_MOTIVO_BLOQUEIO, CODIGO_MOTIVO_BLOQUEIO, DESCRICAO, TIPO, ATIVO)"
        " VALUES (2, 2, 'Liberado após reanálise', 'D', 1)",
        "INSERT INTO QUARN_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL) VALUES (1, 'Cliente Um')",
    };
    for (const char* sql : seed)
        exec(QString::fromUtf8(sql));
    const QDateTime day(QDate(2026, 3, 2), QTime(0, 0));
    exec("INSERT INTO QUARN_PCP.TABELA_PCP (ID_TABELA_PCP, DESCRICAO, DATA_PROGRAMACAO, ID_LINHA_PRODUCAO, "
         "CODIGO_EMPRESA)"
         " VALUES (300, 'Desossa do dia', :D, 7, 1)",
         {{"D", day}});
    exec("INSERT INTO QUARN_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_CLIENTE, CODIGO_EMPRESA, DATA_EMISSAO)"
         " VALUES (1, 1, 1, :D)",
         {{"D", day}});
}

LabelPlant::~LabelPlant() = default;

qint64 LabelPlant::label()
{
    return label(Label{});
}

qint64 LabelPlant::label(const Label& s)
{
    const qint64 id = next();
    QVariant itemPedido, itemRecepcao;
    if (s.itemPedido) {
        itemPedido = next();
        exec("INSERT INTO QUARN_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_PEDIDO, DATA_MOVIMENTACAO)"
             " VALUES (:ID, 1, :D)",
             {{"ID", itemPedido}, {"D", QDateTime(QDate(2026, 3, 3), QTime(8, 0))}});
    }
    if (s.itemRecepcao) {
        const qint64 r = reception(next());
        itemRecepcao = next();
        exec("INSERT INTO QUARN_VEN.ITEM_RECEPCAO_PRODUTO (ID_ITEM_RECEPCAO_PRODUTO, ID_RECEPCAO_PRODUTO) VALUES (:ID, "
             ":R)",
             {{"ID", itemRecepcao}, {"R", r}});
    }
    if (!s.pallet.isNull() &&
        scalar("SELECT COUNT(*) FROM QUARN_PCP.PALLET WHERE ID_PALLET = :P", {{"P", s.pallet}}).toInt() == 0)
        exec("INSERT INTO QUARN_PCP.PALLET (ID_PALLET, DATA_ABERTURA) VALUES (:P, :D)",
             {{"P", s.pallet}, {"D", QDateTime(QDate(2026, 3, 1), QTime(6, 0))}});
    const QVariant nullInt(QMetaType(QMetaType::LongLong));
    exec(
        "INSERT INTO QUARN_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, NUMERO_CAIXA, SEQUENCIAL_PRODUTO, CODIGO_ALMOXARIFADO,"
        " ID_TABELA_PCP, ID_LINHA_PRODUCAO, ID_PALLET, DATA_PRODUCAO, DATA_ABATE, PESO, BLOQUEADO, EXPEDIDO, CANCELADO,"
        " LIBERADO_SAIDA, ID_ITEM_PEDIDO_LOTE, ID_ITEM_RECEPCAO_PRODUTO, ID_RECEPCAO_ORIGEM, ID_RASTREIO_ORIGEM)"
        " VALUES (:ID, :NUM, :PROD, :ALM, 300, :LINHA, :PALLET, :PRODUCAO, :ABATE, :PESO, :BLOQ, :EXP, :CANC, :LIB,"
        " :IPL, :IRP, :RO, :RR)",
        {{"ID", id},
         {"NUM", s.numero.isEmpty() ? QStringLiteral("E%1").arg(id) : s.numero},
         {"PROD", s.produto},
         {"ALM", s.almoxarifado},
         {"LINHA", s.linha.isNull() ? nullInt : s.linha},
         {"PALLET", s.pallet.isNull() ? nullInt : s.pallet},
         {"PRODUCAO", QDateTime(s.producao, QTime(10, 30))},
         {"ABATE", s.abate.isNull() ? QVariant(QMetaType(QMetaType::QDateTime)) : QVariant(s.abate.toDateTime())},
         {"PESO", s.peso},
         {"BLOQ", s.bloqueado.isNull() ? nullInt : s.bloqueado},
         {"EXP", s.expedido},
         {"CANC", s.cancelado},
         {"LIB", s.liberadoSaida.isNull() ? nullInt : s.liberadoSaida},
         {"IPL", itemPedido.isNull() ? nullInt : itemPedido},
         {"IRP", itemRecepcao.isNull() ? nullInt : itemRecepcao},
         {"RO", s.recepcaoOrigem.isNull() ? nullInt : s.recepcaoOrigem},
         {"RR", s.rastreioOrigem.isNull() ? nullInt : s.rastreioOrigem}});
    return id;
}

void LabelPlant::weighing(qint64 labelId)
{
    exec("INSERT INTO QUARN_PEC.PESAGEM_DESOSSA (ID_PESAGEM_DESOSSA, ID_LOTE_ENTRADA, PESO, DATA_MOVIMENTACAO)"
         " VALUES (:ID, :L, 9, :D)",
         {{"ID", next()}, {"L", labelId}, {"D", QDateTime(QDate(2026, 3, 4), QTime(9, 0))}});
}

qint64 LabelPlant::block(const QList<qint64>& labels, const QDateTime& at, const QString& documento,
                         const QVariant& boletim)
{
    Block b;
    b.labels = labels;
    b.at = at;
    b.documento = documento;
    b.boletim = boletim;
    return block(b);
}

qint64 LabelPlant::block(const Block& b)
{
    const qint64 id = next();
    const QVariant nullTime(QMetaType(QMetaType::QDateTime)), nullText(QMetaType(QMetaType::QString));
    const QDateTime released = b.at.addDays(1);
    exec("INSERT INTO QUARN_PCP.BLOQUEIO_LOTE_ENTRADA (ID_BLOQUEIO_LOTE_ENTRADA, CODIGO_EMPRESA, ID_SETOR_INDUSTRIA,"
         " ID_MOTIVO_BLOQUEIO, NUMERO_DOCUMENTO, USUARIO_BLOQUEIO, DATA_BLOQUEIO, ID_BOLETIM_OCORRENCIA_DEV,"
         " PARECER_DESBLOQUEIO, USUARIO_DESBLOQUEIO, DATA_DESBLOQUEIO)"
         " VALUES (:ID, :EMP, :SETOR, :MOTIVO, :DOC, 'QUALIDADE', :AT, :BO, :PARECER, :USU, :DESB)",
         {{"ID", id},
          {"EMP", b.empresa},
          {"SETOR", b.setor},
          {"MOTIVO", b.motivo},
          {"DOC", b.documento},
          {"AT", b.at},
          {"BO", b.boletim.isNull() ? QVariant(QMetaType(QMetaType::LongLong)) : b.boletim},
          {"PARECER", b.released ? QVariant(QStringLiteral("Liberado")) : nullText},
          {"USU", b.released ? QVariant(QStringLiteral("QUALIDADE")) : nullText},
          {"DESB", b.released ? QVariant(released) : nullTime}});
    for (qint64 l : b.labels) {
        exec("INSERT INTO QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA (ID_HIST_BLOQUEIO_LOTE_ENTRADA, ID_LOTE_ENTRADA,"
             " ID_SETOR_INDUSTRIA, ID_MOTIVO_BLOQUEIO, BLOQUEADO, DATA_OPERACAO, USUARIO, ID_BLOQUEIO_LOTE_ENTRADA,"
             " NUMERO_DOCUMENTO) VALUES (:ID, :L, :SETOR, :MOTIVO, 1, :AT, 'QUALIDADE', :B, :DOC)",
             {{"ID", next()},
              {"L", l},
              {"SETOR", b.setor},
              {"MOTIVO", b.motivo},
              {"AT", b.at},
              {"B", id},
              {"DOC", b.documento}});
        if (b.released)
            exec("INSERT INTO QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA (ID_HIST_BLOQUEIO_LOTE_ENTRADA, ID_LOTE_ENTRADA,"
                 " ID_SETOR_INDUSTRIA, ID_MOTIVO_BLOQUEIO, BLOQUEADO, DATA_OPERACAO, USUARIO, ID_BLOQUEIO_LOTE_ENTRADA,"
                 " NUMERO_DOCUMENTO) VALUES (:ID, :L, 1, 2, 0, :AT, 'QUALIDADE', :B, :DOC)",
                 {{"ID", next()}, {"L", l}, {"AT", released}, {"B", id}, {"DOC", b.documento}});
        else
            exec("UPDATE QUARN_PCP.LOTE_ENTRADA SET BLOQUEADO = 1 WHERE ID_LOTE_ENTRADA = :L", {{"L", l}});
    }
    return id;
}

void LabelPlant::sector(qint64 id, qint64 code, const QString& descricao, const QVariant& ativo)
{
    exec("INSERT INTO QUARN_PCP.SETOR_INDUSTRIA (ID_SETOR_INDUSTRIA, CODIGO_SETOR, DESCRICAO, ATIVO)"
         " VALUES (:ID, :C, :D, :A)",
         {{"ID", id},
          {"C", code},
          {"D", descricao},
          {"A", ativo.isNull() ? QVariant(QMetaType(QMetaType::LongLong)) : ativo}});
}

void LabelPlant::reason(qint64 id, qint64 code, const QString& descricao, const QString& tipo, const QVariant& ativo)
{
    exec("INSERT INTO QUARN_PCP.MOTIVO_BLOQUEIO (ID_MOTIVO_BLOQUEIO, CODIGO_MOTIVO_BLOQUEIO, DESCRICAO, TIPO, ATIVO)"
         " VALUES (:ID, :C, :D, :T, :A)",
         {{"ID", id},
          {"C", code},
          {"D", descricao},
          {"T", tipo},
          {"A", ativo.isNull() ? QVariant(QMetaType(QMetaType::LongLong)) : ativo}});
}

qint64 LabelPlant::returned(qint64 labelId)
{
    const qint64 bo = next(), lot = next(), item = next();
    exec("INSERT INTO QUARN_VEN.BOLETIM_OCORRENCIA_DEV (ID_BOLETIM_OCORRENCIA_DEV, DATA, CODIGO_CLIENTE,"
         " SEQUENCIAL_PEDIDO, OPERACAO, GERA_RECEPCAO_FISICA, CODIGO_EMPRESA) VALUES (:ID, :D, 1, 1, 'I', 1, 1)",
         {{"ID", bo}, {"D", QDateTime(QDate(2026, 3, 5), QTime(0, 0))}});
    exec("INSERT INTO QUARN_VEN.LOTE_DEVOLUCAO (ID_LOTE_DEVOLUCAO, ID_BOLETIM_OCORRENCIA_DEV) VALUES (:ID, :BO)",
         {{"ID", lot}, {"BO", bo}});
    exec("INSERT INTO QUARN_VEN.ITEM_LOTE_DEVOLUCAO (ID_ITEM_LOTE_DEVOLUCAO, ID_LOTE_DEVOLUCAO) VALUES (:ID, :L)",
         {{"ID", item}, {"L", lot}});
    exec("UPDATE QUARN_PCP.LOTE_ENTRADA SET ID_ITEM_LOTE_DEVOLUCAO = :I WHERE ID_LOTE_ENTRADA = :L",
         {{"I", item}, {"L", labelId}});
    return bo;
}

qint64 LabelPlant::slaughterLot(const QDate& dia, int sequencia)
{
    const qint64 order = next(), lot = next();
    exec("INSERT INTO QUARN_PEC.ORDEM_COMPRA_GADO (ID_ORDEM_COMPRA_GADO, CODIGO_EMPRESA) VALUES (:ID, 1)",
         {{"ID", order}});
    exec("INSERT INTO QUARN_PEC.LOTE_ABATE (ID_LOTE_ABATE, DATA, SEQUENCIA, ID_ORDEM_COMPRA_GADO) VALUES (:ID, :D, :S, "
         ":O)",
         {{"ID", lot}, {"D", QDateTime(dia, QTime(0, 0))}, {"S", sequencia}, {"O", order}});
    return lot;
}

void LabelPlant::hold(qint64 record, const originhold::Origin& origin)
{
    engine::Query q(*db_);
    q.setSql(originhold::insertStatement());
    q.setParam(QStringLiteral("ID_BLOQUEIO_LOTE_ENTRADA"), record);
    q.setParam(QStringLiteral("CODIGO_EMPRESA"), 1);
    originhold::bindOrigin(q, origin);
    q.execute();
}

qint64 LabelPlant::reception(qint64 id)
{
    exec("INSERT INTO QUARN_VEN.RECEPCAO_PRODUTO (ID_RECEPCAO_PRODUTO, DATA_RECEPCAO, CODIGO_EMPRESA)"
         " VALUES (:ID, :D, 1)",
         {{"ID", id}, {"D", QDateTime(QDate(2026, 2, 20), QTime(7, 0))}});
    return id;
}

qint64 LabelPlant::tracedItem(qint64 reception, const QString& documento, const QString& lote, const QString& sif)
{
    const qint64 id = next();
    exec("INSERT INTO QUARN_PCP.RECEPCAO_ITEM_RASTREADO (ID_RECEPCAO_ITEM_RASTREADO, ID_RECEPCAO_PRODUTO, DOCUMENTO,"
         " LOTE, SIF) VALUES (:ID, :R, :DOC, :LOTE, :SIF)",
         {{"ID", id}, {"R", reception}, {"DOC", documento}, {"LOTE", lote}, {"SIF", sif}});
    return id;
}

void LabelPlant::setReturnSwitch(const QVariant& value)
{
    exec("DELETE FROM QUARN_VEN.PARAMETROS WHERE CODIGO_EMPRESA = 1");
    exec("INSERT INTO QUARN_VEN.PARAMETROS (CODIGO_EMPRESA, ATIVA_BLOQUEIO_DEVOLUCAO) VALUES (1, :V)",
         {{"V", value.isNull() ? QVariant(QMetaType(QMetaType::LongLong)) : value}});
}

// ---------------------------------------------------------------------------------------------

void WorkbenchTest::SetUp()
{
    plant = std::make_unique<LabelPlant>(GetParam());
    if (!plant->available())
        GTEST_SKIP();
    ui::setMessageHook([this](ui::MessageKind kind, const QString& text) {
        messages << text;
        if (kind == ui::MessageKind::Confirmation)
            return answerYes ? QMessageBox::Yes : QMessageBox::No;
        return QMessageBox::Ok;
    });
    ui::setErrorHandler([this](const std::exception& e) { messages << QStringLiteral("ERRO: ") + ui::errorText(e); });
    lookup_ = std::make_unique<TF_PesquisaGlobal5>();
    TF_PesquisaGlobal5::setInstance(lookup_.get());
}

void WorkbenchTest::TearDown()
{
    form_.reset();
    TF_PesquisaGlobal5::setInstance(nullptr);
    lookup_.reset();
    ui::setMessageHook({});
    ui::resetErrorHandler();
}

TF_BloqueioProducao& WorkbenchTest::form()
{
    if (!form_) {
        form_ = std::make_unique<TF_BloqueioProducao>();
        form_->show();
        QApplication::processEvents();
    }
    return *form_;
}

void WorkbenchTest::type(const char* name, const QString& value)
{
    auto* edit = w<QLineEdit>(name);
    edit->setText(value);
    if (auto* n = qobject_cast<TNumEdit*>(edit)) {
        emit n->exited();
    } else {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(edit, &out);
    }
}

void WorkbenchTest::choose(const char* radioGroup, int index)
{
    w<QRadioButton>((QByteArray(radioGroup) + QByteArray::number(index)).constData())->click();
}

void WorkbenchTest::tick(const char* checkBox, bool on)
{
    auto* box = w<QAbstractButton>(checkBox);
    if (box->isChecked() != on)
        box->click();
}

void WorkbenchTest::click(const char* button)
{
    w<QAbstractButton>(button)->click();
}

void WorkbenchTest::searchWarehouse10()
{
    type("edtEmpresa", QStringLiteral("1"));
    type("edtAlmoxarifado", QStringLiteral("10"));
    click("B_Localizar");
}

void WorkbenchTest::clickLabel(const char* label)
{
    QWidget* target = w<QLabel>(label);
    const QPointF at(2, 2);
    QMouseEvent press(QEvent::MouseButtonPress, at, target->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, target->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QApplication::sendEvent(target, &release);
}

QStringList WorkbenchTest::column(const char* field)
{
    ui::GridModel* m = form().labelGrid()->model();
    QStringList out;
    const int c = m->columnOf(QString::fromLatin1(field));
    EXPECT_GE(c, 0) << field;
    m->forEachShown([&](int r) { out << m->displayText(r, c); });
    return out;
}

QString WorkbenchTest::text(const char* label)
{
    return w<QLabel>(label)->text();
}

// ---------------------------------------------------------------------------------------------
// Returns (the "Devoluções" page)

void LabelPlant::order(qint64 numero, const QDate& emissao)
{
    exec("INSERT INTO QUARN_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_CLIENTE, CODIGO_EMPRESA, DATA_EMISSAO)"
         " VALUES (:N, 1, 1, :D)",
         {{"N", numero}, {"D", QDateTime(emissao, QTime(0, 0))}});
}

qint64 LabelPlant::report(const Report& r)
{
    const qint64 id = next();
    const QVariant nullInt(QMetaType(QMetaType::LongLong));
    QVariant nota = nullInt;
    if (!r.nota.isNull()) {
        nota = next();
        exec(
            "INSERT INTO QUARN_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, NOTA_ENTRADA, SERIE, ESPECIE,"
            " CODIGO_CLIENTE) VALUES (:ID, 1, :N, '2', 'NFD', 1)",
            {{"ID", nota}, {"N", r.nota}});
    }
    exec("INSERT INTO QUARN_VEN.BOLETIM_OCORRENCIA_DEV (ID_BOLETIM_OCORRENCIA_DEV, DATA, CODIGO_CLIENTE,"
         " SEQUENCIAL_PEDIDO, OPERACAO, GERA_RECEPCAO_FISICA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA)"
         " VALUES (:ID, :D, 1, :P, :OP, :F, :NOTA, 1)",
         {{"ID", id},
          {"D", r.data},
          {"P", r.pedido.isNull() ? nullInt : r.pedido},
          {"OP", r.operacao},
          {"F", r.fisica},
          {"NOTA", nota}});
    if (r.lote)
        exec("INSERT INTO QUARN_VEN.LOTE_DEVOLUCAO (ID_LOTE_DEVOLUCAO, ID_BOLETIM_OCORRENCIA_DEV) VALUES (:ID, :BO)",
             {{"ID", next()}, {"BO", id}});
    return id;
}

void LabelPlant::releaseUnder(qint64 record, const QList<qint64>& labels, const QDateTime& at)
{
    for (qint64 l : labels) {
        exec("INSERT INTO QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA (ID_HIST_BLOQUEIO_LOTE_ENTRADA, ID_LOTE_ENTRADA,"
             " ID_SETOR_INDUSTRIA, ID_MOTIVO_BLOQUEIO, BLOQUEADO, DATA_OPERACAO, USUARIO, ID_BLOQUEIO_LOTE_ENTRADA,"
             " NUMERO_DOCUMENTO) VALUES (:ID, :L, 1, 1, 0, :AT, 'QUALIDADE', :B, 'LIBERACAO')",
             {{"ID", next()}, {"L", l}, {"AT", at}, {"B", record}});
        exec("UPDATE QUARN_PCP.LOTE_ENTRADA SET BLOQUEADO = 0 WHERE ID_LOTE_ENTRADA = :L", {{"L", l}});
    }
    exec("UPDATE QUARN_PCP.BLOQUEIO_LOTE_ENTRADA SET DATA_DESBLOQUEIO = :AT, USUARIO_DESBLOQUEIO = 'QUALIDADE',"
         " PARECER_DESBLOQUEIO = 'Liberado após análise.' WHERE ID_BLOQUEIO_LOTE_ENTRADA = :B",
         {{"AT", at}, {"B", record}});
}

