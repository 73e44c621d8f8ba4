/*
 * Test fixture that seeds the tables the label inquiry reads beyond labels and blocks, and reads
 * inquiry rows back. The constructor inserts shared lookup rows once; each builder then draws
 * fresh keys from id() and writes a few linked rows, often ending by updating the label's
 * LOTE_ENTRADA row so its flags point at what was just made. Builders that need a label call
 * produced() themselves, so their calls can come in any order after construction. Optional values
 * are bound as typed nulls, and rows() turns date columns into QDateTime whichever backend
 * answered.
 */
#include "InquiryFixture.h"

#include <Query.h>

namespace {

// Nulls with a definite type (LongLong, QDateTime) rather than an invalid QVariant, bound wherever
// a builder leaves a column empty.
const QVariant kNullInt(QMetaType(QMetaType::LongLong));
const QVariant kNullTime(QMetaType(QMetaType::QDateTime));

// Maps any null input to the given typed null and passes every other value through unchanged.
QVariant orNull(const QVariant& v, const QVariant& null)
{
    return v.isNull() ? null : v;
}

} // namespace

// Accepts a QDateTime as is, a QDate as its midnight, or text as "yyyy-MM-dd HH:mm:ss" else
// "yyyy-MM-dd": "2026-03-04 14:00:00" keeps its time, "2026-03-04" becomes 00:00. Text matching
// neither gives an invalid QDate, whose startOfDay is an invalid QDateTime; a null input also
// gives an invalid one.
QDateTime dateTimeOf(const QVariant& v)
{
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().startOfDay();
    const QString text = v.toString();
    const QDateTime full = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return full.isValid() ? full : QDate::fromString(text, QStringLiteral("yyyy-MM-dd")).startOfDay();
}

InquiryPlant::InquiryPlant(const std::string& backend) : LabelPlant(backend)
{
    // When the backend is not available the seed is skipped and the object holds no rows of its
    // own.
    if (!available())
        return;
    // Suppliers 1 and 2, categories 1 and 5, family 2 with product 100 moved into it, reversal
    // reason 1, slaughter destinations 1 to 4 and the quarter anomaly reason codes.
    const char* const seed[] = {
        "INSERT INTO QUARN_VEN.ENTIDADE (ID_ENTIDADE, NOME) VALUES (1, 'Fornecedor Um')",
        "INSERT INTO QUARN_VEN.ENTIDADE (ID_ENTIDADE, NOME) VALUES (2, 'Fornecedor Dois')",
        "INSERT INTO QUARN_VEN.CATEGORIA (ID_CATEGORIA, DESCRICAO) VALUES (1, 'Venda mercado interno')",
        "INSERT INTO QUARN_VEN.CATEGORIA (ID_CATEGORIA, DESCRICAO) VALUES (5, 'Compra matéria-prima')",
        "INSERT INTO QUARN_PCP.FAMILIA_PRODUTO (ID_FAMILIA_PRODUTO, CODIGO_FAMILIA, DESCRICAO)"
        " VALUES (2, 20, 'Cortes nobres')",
        "UPDATE QUARN_VEN.PRODUTO SET ID_FAMILIA_PRODUTO = 2 WHERE SEQUENCIAL_PRODUTO = 100",
        "INSERT INTO QUARN_PCP.ORDEM_PRODUCAO (ID_ORDEM_PRODUCAO, DESCRICAO, ID_LINHA_PRODUCAO, ID_FAMILIA_PRODUTO,"
        " CODIGO_EMPRESA) VALUES (400, 'Desossa 400', 7, 2, 1)",
        "INSERT INTO QUARN_PCP.MOTIVO_ESTORNO_PRODUCAO (ID_MOTIVO_ESTORNO, DESCRICAO) VALUES (1, 'PESO INCORRETO')",
        "INSERT INTO QUARN_PEC.DESTINO_ABATE (ID_DESTINO_ABATE, SIGLA, DESCRICAO, TIPO_DESTINO) VALUES (1, 'MI',"
        " 'Mercado interno', 'D')",
        "INSERT INTO QUARN_PEC.DESTINO_ABATE (ID_DESTINO_ABATE, SIGLA, DESCRICAO, TIPO_DESTINO) VALUES (2, 'UE',"
        " 'União Europeia', 'D')",
        "INSERT INTO QUARN_PEC.DESTINO_ABATE (ID_DESTINO_ABATE, SIGLA, DESCRICAO, TIPO_DESTINO) VALUES (3, 'CHN',"
        " 'China', 'D')",
        "INSERT INTO QUARN_PEC.DESTINO_ABATE (ID_DESTINO_ABATE, SIGLA, DESCRICAO, TIPO_DESTINO) VALUES (4, 'EUA',"
        " 'Estados Unidos', 'D')",
        "INSERT INTO QUARN_PEC.MOTIVO_DESCLASSIFICACAO (SIGLA, DESCRICAO) VALUES ('HEM', 'Hematoma')",
        "INSERT INTO QUARN_PEC.MOTIVO_DESCLASSIFICACAO (SIGLA, DESCRICAO) VALUES ('ABC', 'Abscesso')",
        "INSERT INTO QUARN_PEC.MOTIVO_DESCLASSIFICACAO (SIGLA, DESCRICAO) VALUES ('CON', 'Contusão')",
        "INSERT INTO QUARN_PEC.MOTIVO_DESCLASSIFICACAO (SIGLA, DESCRICAO) VALUES ('GOR', 'Excesso de gordura')",
        "INSERT INTO QUARN_PEC.MOTIVO_DESCLASSIFICACAO (SIGLA, DESCRICAO) VALUES ('FRA', 'Fratura')",
        "INSERT INTO QUARN_PEC.MOTIVO_DESCLASSIFICACAO (SIGLA, DESCRICAO) VALUES ('CIS', 'Cisticercose')",
        "INSERT INTO QUARN_PEC.MOTIVO_DESCLASSIFICACAO (SIGLA, DESCRICAO) VALUES ('PH', 'pH fora do padrão')",
    };
    for (const char* sql : seed)
        exec(QString::fromUtf8(sql));
}

qint64 InquiryPlant::produced(const QString& numero, const QDateTime& emissao)
{
    // Only the number is set; every other field keeps the Label defaults that LabelPlant::label
    // writes.
    Label l;
    l.numero = numero;
    const qint64 label = LabelPlant::label(l);
    // An invalid emissao stores a null emission date instead of an invalid timestamp.
    exec("UPDATE QUARN_PCP.LOTE_ENTRADA SET DATA_ETIQUETA = :D WHERE ID_LOTE_ENTRADA = :L",
         {{"D", emissao.isValid() ? QVariant(emissao) : kNullTime}, {"L", label}});
    return label;
}

void InquiryPlant::history(qint64 label, int bloqueado, const QDateTime& at, qint64 key)
{
    // key 0 draws the next id. Reason 1 goes with a block and reason 2 with an unblock.
    exec("INSERT INTO QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA (ID_HIST_BLOQUEIO_LOTE_ENTRADA, ID_LOTE_ENTRADA,"
         " ID_SETOR_INDUSTRIA, ID_MOTIVO_BLOQUEIO, BLOQUEADO, DATA_OPERACAO, USUARIO)"
         " VALUES (:ID, :L, 1, :M, :B, :AT, 'QUALIDADE')",
         {{"ID", key ? key : id()}, {"L", label}, {"M", bloqueado ? 1 : 2}, {"B", bloqueado}, {"AT", at}});
    // The label's BLOQUEADO flag follows the last call, not the latest `at`, so calls should come
    // in time order.
    exec("UPDATE QUARN_PCP.LOTE_ENTRADA SET BLOQUEADO = :B WHERE ID_LOTE_ENTRADA = :L",
         {{"B", bloqueado}, {"L", label}});
}

qint64 InquiryPlant::received(const QString& numero, qint64 reception, const Invoices& invoices)
{
    // Stays a typed null unless the cancelled outgoing invoice is made; the reception row binds it
    // either way.
    QVariant saida = kNullInt;
    if (invoices.saidaCancelada) {
        saida = id();
        // Outgoing invoice 9100 emitted on 25/02 and cancelled on 27/02, with an order of 24/02
        // pointing at it.
        exec("INSERT INTO QUARN_VEN.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, SERIE, ESPECIE,"
             " DATA_EMISSAO, DATA_CANCELAMENTO) VALUES (:ID, 1, 9100, '4', 'NFE', :E, :C)",
             {{"ID", saida},
              {"E", QDateTime(QDate(2026, 2, 25), QTime(9, 0))},
              {"C", QDateTime(QDate(2026, 2, 27), QTime(11, 0))}});
        exec("INSERT INTO QUARN_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_CLIENTE, CODIGO_EMPRESA, ID_CATEGORIA,"
             " DATA_EMISSAO, SEQUENCIAL_NOTA_SAIDA) VALUES (:ID, 1, 1, 1, :E, :NS)",
             {{"ID", id()}, {"E", QDateTime(QDate(2026, 2, 24), QTime(0, 0))}, {"NS", saida}});
    }
    // A null escriturada writes no entry invoice. Otherwise its number is 7000 + reception, the
    // same number the reception row carries below: reception 12 gives invoice 7012.
    if (!invoices.escriturada.isNull())
        exec("INSERT INTO QUARN_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, NOTA_ENTRADA, SERIE,"
             " ESPECIE, ID_ENTIDADE, ESCRITURADA) VALUES (:ID, 1, :N, '1', 'NFE', :F, :P)",
             {{"ID", id()}, {"N", 7000 + reception}, {"F", invoices.fornecedorNota}, {"P", invoices.escriturada}});
    exec("INSERT INTO QUARN_VEN.RECEPCAO_PRODUTO (ID_RECEPCAO_PRODUTO, DATA_RECEPCAO, NUMERO_NOTA_ENTRADA,"
         " SERIE_NOTA_ENTRADA, ID_ENTIDADE, CODIGO_EMPRESA, ID_CATEGORIA, SEQUENCIAL_NOTA_SAIDA)"
         " VALUES (:ID, :D, :N, '1', 1, 1, 5, :NS)",
         {{"ID", reception}, {"D", QDateTime(QDate(2026, 3, 1), QTime(7, 0))}, {"N", 7000 + reception}, {"NS", saida}});
    // The reception item must exist before the label is linked to it.
    const qint64 item = id();
    exec("INSERT INTO QUARN_VEN.ITEM_RECEPCAO_PRODUTO (ID_ITEM_RECEPCAO_PRODUTO, ID_RECEPCAO_PRODUTO) VALUES (:I, :R)",
         {{"I", item}, {"R", reception}});
    // The label takes the default emission date, emitted().
    const qint64 label = produced(numero);
    exec("UPDATE QUARN_PCP.LOTE_ENTRADA SET ID_ITEM_RECEPCAO_PRODUTO = :I WHERE ID_LOTE_ENTRADA = :L",
         {{"I", item}, {"L", label}});
    return label;
}

qint64 InquiryPlant::shipped(qint64 label, bool invoiced, bool nfe)
{
    // Keys are drawn in declaration order, so with the counter at 50000 the order is 50001, the
    // lot 50002 and the invoice 50003.
    const qint64 order = id(), lot = id();
    QVariant saida = kNullInt;
    if (invoiced) {
        saida = id();
        exec("INSERT INTO QUARN_VEN.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, SERIE, ESPECIE,"
             " DATA_EMISSAO) VALUES (:ID, 1, 9001, '3', 'NFE', :E)",
             {{"ID", saida}, {"E", QDateTime(QDate(2026, 3, 4), QTime(13, 0))}});
        // The electronic invoice row exists only for an invoiced shipment.
        if (nfe)
            exec("INSERT INTO QUARN_VEN.NFE (ID_NFE, SEQUENCIAL_NOTA_SAIDA, DATA_CRIACAO) VALUES (:ID, :NS, :D)",
                 {{"ID", id()}, {"NS", saida}, {"D", QDateTime(QDate(2026, 3, 4), QTime(16, 20))}});
    }
    // An uninvoiced order has a null DATA_FATURAMENTO and a null invoice link.
    exec("INSERT INTO QUARN_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_CLIENTE, CODIGO_EMPRESA, ID_CATEGORIA, DATA_EMISSAO,"
         " DATA_FATURAMENTO, SEQUENCIAL_NOTA_SAIDA) VALUES (:ID, 1, 1, 1, :E, :F, :NS)",
         {{"ID", order},
          {"E", QDateTime(QDate(2026, 3, 3), QTime(0, 0))},
          {"F", invoiced ? QVariant(QDateTime(QDate(2026, 3, 4), QTime(14, 0))) : kNullTime},
          {"NS", saida}});
    exec("INSERT INTO QUARN_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_PEDIDO, DATA_MOVIMENTACAO,"
         " USUARIO_CRIACAO) VALUES (:ID, :P, :D, 'EXPEDICAO')",
         {{"ID", lot}, {"P", order}, {"D", QDateTime(QDate(2026, 3, 3), QTime(8, 0))}});
    // Marks the label shipped and links it to the order's lot movement.
    exec("UPDATE QUARN_PCP.LOTE_ENTRADA SET EXPEDIDO = 1, ID_ITEM_PEDIDO_LOTE = :I WHERE ID_LOTE_ENTRADA = :L",
         {{"I", lot}, {"L", label}});
    return order;
}

qint64 InquiryPlant::returnedLabel(const QString& numero, qint64& reportId)
{
    Report r;
    r.nota = 8001;
    // report() makes the occurrence report; its id is handed back through reportId.
    reportId = report(r);
    // Reads back the return lot tied to that report so the new return item can hang under it.
    const QVariant lot =
        scalar("SELECT ID_LOTE_DEVOLUCAO FROM QUARN_VEN.LOTE_DEVOLUCAO WHERE ID_BOLETIM_OCORRENCIA_DEV = :B",
               {{"B", reportId}});
    const qint64 item = id();
    exec("INSERT INTO QUARN_VEN.ITEM_LOTE_DEVOLUCAO (ID_ITEM_LOTE_DEVOLUCAO, ID_LOTE_DEVOLUCAO) VALUES (:I, :L)",
         {{"I", item}, {"L", lot}});
    const qint64 label = produced(numero);
    exec("UPDATE QUARN_PCP.LOTE_ENTRADA SET ID_ITEM_LOTE_DEVOLUCAO = :I WHERE ID_LOTE_ENTRADA = :L",
         {{"I", item}, {"L", label}});
    return label;
}

qint64 InquiryPlant::requisition(qint64 label, const QDateTime& at)
{
    const qint64 req = id();
    // Requisition header first, then its item naming the label.
    exec("INSERT INTO QUARN_VEN.REQUISICAO_PRODUTO (ID_REQUISICAO_PRODUTO, CODIGO_EMPRESA, DATA_MOVIMENTACAO)"
         " VALUES (:ID, 1, :D)",
         {{"ID", req}, {"D", at}});
    exec("INSERT INTO QUARN_VEN.REQUISICAO_PRODUTO_ITEM (ID_REQUISICAO_PRODUTO_ITEM, ID_REQUISICAO_PRODUTO,"
         " ID_LOTE_ENTRADA, USUARIO) VALUES (:ID, :R, :L, 'ALMOXARIFE')",
         {{"ID", id()}, {"R", req}, {"L", label}});
    return req;
}

qint64 InquiryPlant::inventoryCancel(qint64 label, const QVariant& end)
{
    const qint64 inv = id();
    // A null end leaves the counting open, bound as a null DATA_FIM_CONTAGEM.
    exec("INSERT INTO QUARN_MAT.INVENTARIO (ID_INVENTARIO, CODIGO_ALMOXARIFADO, DATA_INICIO_CONTAGEM,"
         " DATA_FIM_CONTAGEM) VALUES (:ID, 10, :S, :E)",
         {{"ID", inv}, {"S", QDateTime(QDate(2026, 3, 6), QTime(8, 0))}, {"E", orNull(end, kNullTime)}});
    exec("INSERT INTO QUARN_PCP.INVENTARIO_CANCELADAS (ID_INVENTARIO, ID_LOTE_ENTRADA) VALUES (:I, :L)",
         {{"I", inv}, {"L", label}});
    // Besides the inventory link, the label itself is flagged cancelled.
    exec("UPDATE QUARN_PCP.LOTE_ENTRADA SET CANCELADO = 1 WHERE ID_LOTE_ENTRADA = :L", {{"L", label}});
    return inv;
}

void InquiryPlant::consumed(qint64 label, const QDateTime& weighed, const QDateTime& exit)
{
    // Weight 9 under production order 400, which the constructor seeds.
    exec("INSERT INTO QUARN_PEC.PESAGEM_DESOSSA (ID_PESAGEM_DESOSSA, ID_ORDEM_PRODUCAO, ID_LOTE_ENTRADA, PESO,"
         " DATA_MOVIMENTACAO, USUARIO) VALUES (:ID, 400, :L, 9, :D, 'DESOSSA')",
         {{"ID", id()}, {"L", label}, {"D", weighed}});
    // Consumption cancels the label and records when it left stock.
    exec("UPDATE QUARN_PCP.LOTE_ENTRADA SET CANCELADO = 1, DATA_MOVIMENTACAO_SAIDA = :D WHERE ID_LOTE_ENTRADA = :L",
         {{"D", exit}, {"L", label}});
}

void InquiryPlant::disqualified(qint64 label, const QStringList& siglas, const QDateTime& first)
{
    // The k-th reason is dated first + k days: {"HEM", "FRA"} from 03/03 gives 03/03 and 04/03.
    for (int k = 0; k < siglas.size(); ++k)
        exec("INSERT INTO QUARN_PCP.HISTORICO_ANOMALIA_QUARTOS (ID_HISTORICO_ANOMALIA, ID_LOTE_ENTRADA, SIGLA, DATA)"
             " VALUES (:ID, :L, :S, :D)",
             {{"ID", id()}, {"L", label}, {"S", siglas[k]}, {"D", first.addDays(k)}});
}

qint64 InquiryPlant::reclassified(qint64 label, const QDateTime& opened, const QVariant& closed, int pecas)
{
    const qint64 t = id();
    // A null `closed` leaves the transformation open.
    exec("INSERT INTO QUARN_MAT.TRANSFORMACAO_LOJA (ID_TRANSFORMACAO_LOJA, DATA, DATA_FECHAMENTO,"
         " CODIGO_ALMOXARIFADO_DESTINO, SEQUENCIAL_PRODUTO_ORIGEM) VALUES (:ID, :D, :F, 11, 101)",
         {{"ID", t}, {"D", opened}, {"F", orNull(closed, kNullTime)}});
    exec("INSERT INTO QUARN_MAT.ITEM_TRANSFORMACAO_LOJA (ID_ITEM_TRANSFORMACAO_LOJA, ID_TRANSFORMACAO_LOJA,"
         " ID_LOTE_ENTRADA, QUANTIDADE_PECAS_CONFERIDA) VALUES (:ID, :T, :L, :P)",
         {{"ID", id()}, {"T", t}, {"L", label}, {"P", pecas}});
    return t;
}

InquiryPlant::Reversed InquiryPlant::reversed(const QString& numero, Reversal kind, const QDateTime& at,
                                              const QDateTime& emissao)
{
    // The reversed label's id is drawn first; documento stays 0 unless a reception or report is
    // made.
    Reversed r{id(), 0};
    // Exactly one of reason, reception and report is set per kind; the other two are bound as
    // typed nulls.
    QVariant motivo = kNullInt, recepcao = kNullInt, boletim = kNullInt;
    switch (kind) {
    case Reversal::Production:
        motivo = 1;
        break;
    case Reversal::Reception:
        // The reception row's id is drawn after the label's, and it has no invoice or category.
        r.documento = id();
        exec("INSERT INTO QUARN_VEN.RECEPCAO_PRODUTO (ID_RECEPCAO_PRODUTO, DATA_RECEPCAO, ID_ENTIDADE, CODIGO_EMPRESA)"
             " VALUES (:ID, :D, 1, 1)",
             {{"ID", r.documento}, {"D", QDateTime(QDate(2026, 3, 1), QTime(7, 0))}});
        recepcao = r.documento;
        break;
    case Reversal::Return:
        r.documento = report(Report{});
        boletim = r.documento;
        break;
    }
    // The reversed label lives only in LOTE_ENTRADA_ESTORNO under r.label; no LOTE_ENTRADA row is
    // written for it.
    exec("INSERT INTO QUARN_PCP.LOTE_ENTRADA_ESTORNO (ID_LOTE_ENTRADA, NUMERO_CAIXA, SEQUENCIAL_PRODUTO,"
         " CODIGO_ALMOXARIFADO, ID_TABELA_PCP, DATA_PRODUCAO, DATA_ETIQUETA, PESO, DATA_ESTORNO, USUARIO_ESTORNO,"
         " ID_MOTIVO_ESTORNO, ID_RECEPCAO_PRODUTO, ID_BOLETIM_OCORRENCIA_DEV)"
         " VALUES (:ID, :N, 100, 10, 300, :P, :E, 10, :AT, 'PRODUCAO', :M, :R, :B)",
         {{"ID", r.label},
          {"N", numero},
          {"P", QDateTime(QDate(2026, 3, 2), QTime(10, 30))},
          {"E", emissao.isValid() ? QVariant(emissao) : kNullTime},
          {"AT", at},
          {"M", motivo},
          {"R", recepcao},
          {"B", boletim}});
    return r;
}

void InquiryPlant::quartered(qint64 label, int banda, const QVariant& finalA, const QVariant& finalB, qint64 lotDestino,
                             bool estornado)
{
    // A new slaughter lot and register per call, so quarterings of different labels never share
    // one.
    const qint64 lot = id(), reg = id();
    exec("INSERT INTO QUARN_PEC.LOTE_ABATE (ID_LOTE_ABATE, DATA, SEQUENCIA, ID_DESTINO_ABATE) VALUES (:ID, :D, 1, "
         ":DEST)",
         {{"ID", lot}, {"D", QDateTime(QDate(2026, 3, 1), QTime(0, 0))}, {"DEST", lotDestino}});
    // A null finalA or finalB is bound as a typed null.
    exec("INSERT INTO QUARN_PEC.REGISTRO_ABATE (ID_REGISTRO_ABATE, ID_LOTE_ABATE, SEQUENCIA, PROCEDENCIA_FINAL,"
         " PROCEDENCIA_FINAL_B) VALUES (:ID, :L, 1, :A, :B)",
         {{"ID", reg}, {"L", lot}, {"A", orNull(finalA, kNullInt)}, {"B", orNull(finalB, kNullInt)}});
    // estornado stamps a reversal at 02/03 12:00; otherwise DATA_ESTORNO is null.
    exec("INSERT INTO QUARN_PCP.QUARTEIO (ID_QUARTEIO, ID_LOTE_ENTRADA, ID_REGISTRO_ABATE, BANDA, PESO, DATA_ESTORNO)"
         " VALUES (:ID, :L, :R, :B, 60, :E)",
         {{"ID", id()},
          {"L", label},
          {"R", reg},
          {"B", banda},
          {"E", estornado ? QVariant(QDateTime(QDate(2026, 3, 2), QTime(12, 0))) : kNullTime}});
}

QList<QVariantMap> InquiryPlant::rows(const QString& sql, const QString& numero)
{
    // The statement must use the :numero_caixa parameter, which is bound to `numero`.
    engine::Query q(db());
    q.setSql(sql);
    q.setParam(QStringLiteral("numero_caixa"), numero);
    q.open();
    QList<QVariantMap> out;
    for (; !q.eof(); q.next()) {
        QVariantMap row;
        for (int c = 0; c < q.fieldCount(); ++c) {
            // Names are upper-cased so lookups match whatever case the backend reports.
            const QString name = q.fieldName(c).toUpper();
            const QVariant v = q.value(c);
            // Every DATA_ column except DATA_ETIQUETA goes through dateTimeOf; DATA_ETIQUETA keeps
            // the value the backend returned.
            row.insert(name, name.startsWith(QLatin1String("DATA_")) && name != QLatin1String("DATA_ETIQUETA")
                                 ? QVariant(dateTimeOf(v))
                                 : v);
        }
        out << row;
    }
    return out;
}
