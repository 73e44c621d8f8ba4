/*
 * Builds the rows of label traceability chains in a LabelPlant's database, using its exec and
 * scalar helpers, for the traceability tests to query. Each builder draws new ids from next() and
 * returns the id that later builders take. order() and lot() feed box(), quartering() and
 * weighing(). debonedQuarter() and receivedQuarter() combine these into whole chains. A label must
 * come from box() before any builder names it, because box() is where its LOTE_ENTRADA id is
 * obtained. rowsOf() flattens query results into comparable text, and MessageLog records the
 * messages the module shows.
 */
#include "TraceFixture.h"

#include <Messages.h>
#include <Query.h>

#include <QLocale>

namespace {

// Typed null values, so that a parameter bound as null still carries a long-long, date-time or
// string type rather than being an untyped invalid QVariant.
const QVariant nullId(QMetaType(QMetaType::LongLong));
const QVariant nullTime(QMetaType(QMetaType::QDateTime));
const QVariant nullText(QMetaType(QMetaType::QString));

// Swaps in the typed null when v is null, or when v is a string whose QString is null. For
// example, QString() as municipio becomes nullText, while an empty but non-null "" passes through
// unchanged.
QVariant orNull(const QVariant& v, const QVariant& null)
{
    return v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isNull()) ? null : v;
}

} // namespace

// Nothing is inserted when the backend is unavailable. Otherwise one product is created per Kind,
// with the Kind value as its sequence and 6000 plus that value as its code, so BoneIn (110) gets
// code 6110.
TracePlant::TracePlant(const std::string& backend) : plant_(backend)
{
    if (!plant_.available())
        return;
    // The classification text is spliced into the SQL as written. The quoted strings become
    // literals, and "NULL" leaves Unclassified with no classification.
    const std::pair<int, const char*> products[] = {
        {BoneIn, "'CCO'"}, {Boneless, "'CSO'"}, {Offal, "'MIU'"}, {Unclassified, "NULL"}};
    for (const auto& [id, type] : products)
        exec(QStringLiteral("INSERT INTO QUARN_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO,"
                            " TIPO_CLASSIFICACAO) VALUES (%1, %2, 'Produto %1', %3)")
                 .arg(id)
                 .arg(6000 + id)
                 .arg(QString::fromLatin1(type)));
}

// TABELA_PCP and ORDEM_PRODUCAO share the one id. Without deboning, only TABELA_PCP is written,
// and its ID_ORDEM_PRODUCAO is bound as a typed null.
qint64 TracePlant::order(const QDate& day, qint64 empresa, bool deboning)
{
    const qint64 id = next();
    if (deboning)
        exec("INSERT INTO QUARN_PCP.ORDEM_PRODUCAO (ID_ORDEM_PRODUCAO, DESCRICAO, CODIGO_EMPRESA)"
             " VALUES (:ID, 'Desossa', :E)",
             {{"ID", id}, {"E", empresa}});
    exec("INSERT INTO QUARN_PCP.TABELA_PCP (ID_TABELA_PCP, DESCRICAO, DATA_PROGRAMACAO, CODIGO_EMPRESA,"
         " ID_ORDEM_PRODUCAO) VALUES (:ID, 'Ordem', :D, :E, :O)",
         {{"ID", id}, {"D", QDateTime(day, QTime(0, 0))}, {"E", empresa}, {"O", deboning ? QVariant(id) : nullId}});
    return id;
}

// The label itself comes from plant_.label(). The UPDATE then fills in what Label does not carry:
// a tabela of 0 and an invalid printed time are both stored as nulls.
qint64 TracePlant::box(const Box& b)
{
    LabelPlant::Label l;
    l.produto = b.kind;
    l.peso = b.peso;
    l.abate = b.abate;
    // The production date is taken from the print time, so printing at 2026-04-01 08:00 gives a
    // production date of 2026-04-01. An unprinted box leaves producao unset.
    if (b.printed.isValid())
        l.producao = b.printed.date();
    const qint64 id = plant_.label(l);
    exec("UPDATE QUARN_PCP.LOTE_ENTRADA SET ID_TABELA_PCP = :T, DATA_IMPRESSA = :P, ID_ITEM_RECEPCAO_PRODUTO = :I"
         " WHERE ID_LOTE_ENTRADA = :ID",
         {{"T", b.tabela ? QVariant(b.tabela) : nullId},
          {"P", b.printed.isValid() ? QVariant(b.printed) : nullTime},
          {"I", orNull(b.itemRecepcao, nullId)},
          {"ID", id}});
    return id;
}

TracePlant::Lot TracePlant::lot(const QDate& day, int sequencia, const QString& fazenda, const QString& municipio,
                                const QString& uf, qint64 empresa, bool weighed)
{
    // Braced initialisation evaluates left to right, so the lot id is always drawn before the
    // register id, and the farm id comes after both.
    Lot l{next(), next()};
    const qint64 farm = next();
    exec("INSERT INTO QUARN_PEC.PROPRIEDADE_RURAL (ID_PROPRIEDADE_RURAL, NOME, MUNICIPIO, UF) VALUES (:ID, :N, :M, :U)",
         {{"ID", farm}, {"N", fazenda}, {"M", orNull(municipio, nullText)}, {"U", orNull(uf, nullText)}});
    exec("INSERT INTO QUARN_PEC.ORDEM_COMPRA_GADO (ID_ORDEM_COMPRA_GADO, CODIGO_EMPRESA, ID_PROPRIEDADE_RURAL)"
         " VALUES (:ID, :E, :F)",
         {{"ID", l.id}, {"E", empresa}, {"F", farm}});
    // :ID is bound twice, so the slaughter lot reuses the id of the purchase order inserted just
    // above. The lot's date is midnight of the given day.
    exec("INSERT INTO QUARN_PEC.LOTE_ABATE (ID_LOTE_ABATE, DATA, SEQUENCIA, ID_ORDEM_COMPRA_GADO)"
         " VALUES (:ID, :D, :S, :ID)",
         {{"ID", l.id}, {"D", QDateTime(day, QTime(0, 0))}, {"S", sequencia}});
    exec("INSERT INTO QUARN_PEC.REGISTRO_ABATE (ID_REGISTRO_ABATE, ID_LOTE_ABATE, SEQUENCIA) VALUES (:ID, :L, 1)",
         {{"ID", l.registro}, {"L", l.id}});
    // Pass weighed = false for a lot that has no CARCACA_PESAGEM row.
    if (weighed)
        carcassWeighing(l.id);
    return l;
}

// Each call adds one more weighing row with a fixed weight of 250, so calling it on the same lot
// again gives that lot a second carcass.
void TracePlant::carcassWeighing(qint64 lot)
{
    exec("INSERT INTO QUARN_PEC.CARCACA_PESAGEM (ID_CARCACA_PESAGEM, ID_LOTE_ABATE, PESO) VALUES (:ID, :L, 250)",
         {{"ID", next()}, {"L", lot}});
}

// With tabela 0, the order is read back from the label's own LOTE_ENTRADA row. If that row has no
// order, the scalar yields null, which orNull turns into a typed null. BANDA is always 1.
void TracePlant::quartering(qint64 label, const Lot& lot, double peso, qint64 tabela)
{
    const QVariant order =
        tabela ? QVariant(tabela)
               : scalar("SELECT ID_TABELA_PCP FROM QUARN_PCP.LOTE_ENTRADA WHERE ID_LOTE_ENTRADA = :L", {{"L", label}});
    exec("INSERT INTO QUARN_PCP.QUARTEIO (ID_QUARTEIO, ID_TABELA_PCP, ID_LOTE_ENTRADA, ID_REGISTRO_ABATE, BANDA, PESO)"
         " VALUES (:ID, :T, :L, :R, 1, :P)",
         {{"ID", next()}, {"T", orNull(order, nullId)}, {"L", label}, {"R", lot.registro}, {"P", peso}});
}

// Every weighing carries the same fixed movement date and time, whatever the order's day.
void TracePlant::weighing(qint64 order, qint64 input, double peso)
{
    exec("INSERT INTO QUARN_PEC.PESAGEM_DESOSSA (ID_PESAGEM_DESOSSA, ID_ORDEM_PRODUCAO, ID_LOTE_ENTRADA, PESO,"
         " DATA_MOVIMENTACAO) VALUES (:ID, :O, :L, :P, :D)",
         {{"ID", next()}, {"O", order}, {"L", input}, {"P", peso}, {"D", QDateTime(QDate(2026, 3, 1), QTime(8, 0))}});
}

void TracePlant::entity(qint64 id, const QString& nome)
{
    exec("INSERT INTO QUARN_VEN.ENTIDADE (ID_ENTIDADE, NOME) VALUES (:ID, :N)", {{"ID", id}, {"N", nome}});
}

qint64 TracePlant::receivedQuarter(qint64 entidade, qint64 recepcao, const QVariant& sif, const QDate& abate,
                                   bool traced)
{
    // The reception is created only the first time its id is seen. Later calls with the same
    // recepcao add items to it and keep the first call's date (abate plus one day at 07:00) and
    // supplier.
    if (scalar("SELECT COUNT(*) FROM QUARN_VEN.RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = :R", {{"R", recepcao}})
            .toInt() == 0)
        exec("INSERT INTO QUARN_VEN.RECEPCAO_PRODUTO (ID_RECEPCAO_PRODUTO, DATA_RECEPCAO, ID_ENTIDADE, CODIGO_EMPRESA)"
             " VALUES (:R, :D, :E, 1)",
             {{"R", recepcao}, {"D", QDateTime(abate.addDays(1), QTime(7, 0))}, {"E", entidade}});
    // Every received item is recorded as a bone-in product.
    const qint64 item = next();
    exec("INSERT INTO QUARN_VEN.ITEM_RECEPCAO_PRODUTO (ID_ITEM_RECEPCAO_PRODUTO, ID_RECEPCAO_PRODUTO,"
         " SEQUENCIAL_PRODUTO) VALUES (:I, :R, :P)",
         {{"I", item}, {"R", recepcao}, {"P", qint64(BoneIn)}});
    // An untraced quarter gets no RECEPCAO_ITEM_RASTREADO row at all. A traced one always has the
    // same document and lot texts, and its SIF becomes a typed null when sif is null.
    if (traced)
        exec("INSERT INTO QUARN_PCP.RECEPCAO_ITEM_RASTREADO (ID_RECEPCAO_ITEM_RASTREADO, ID_RECEPCAO_PRODUTO,"
             " ID_ITEM_RECEPCAO_PRODUTO, DOCUMENTO, LOTE, SIF) VALUES (:ID, :R, :I, 'GTA-1', 'LT-1', :S)",
             {{"ID", next()}, {"R", recepcao}, {"I", item}, {"S", orNull(sif, nullText)}});
    // The quarter's label has no order and no print time. It links to the reception item and has a
    // slaughter date of midnight on abate.
    Box b;
    b.kind = BoneIn;
    b.abate = QDateTime(abate, QTime(0, 0));
    b.itemRecepcao = item;
    b.peso = 60;
    return box(b);
}

// Builds the whole input side of a deboning: a bone-in quarter label under its own non-deboning
// order, quartered from the lot, then weighed under the deboning order. With peso 40, the label
// and its quartering weigh 41 while the deboning weighing records 40.
qint64 TracePlant::debonedQuarter(qint64 order, const Lot& lot, double peso)
{
    // The quarter's order is separate from order and has no ORDEM_PRODUCAO, so the quarter has a
    // quartering under its own order.
    const qint64 quartersOrder = this->order(QDate(2026, 1, 10), 1, false);
    Box b;
    b.kind = BoneIn;
    b.tabela = quartersOrder;
    b.peso = peso + 1;
    const qint64 quarter = box(b);
    // tabela is left at 0, so the quartering is read back under quartersOrder, the quarter's own
    // order.
    quartering(quarter, lot, peso + 1);
    weighing(order, quarter, peso);
    return quarter;
}

void TracePlant::chamber(qint64 id, const QString& descricao)
{
    // :ID also fills CODIGO_CAMARA, so a chamber's code always equals its id.
    exec("INSERT INTO QUARN_MAT.CAMARA (ID_CAMARA, CODIGO_CAMARA, DESCRICAO) VALUES (:ID, :ID, :D)",
         {{"ID", id}, {"D", descricao}});
}

void TracePlant::address(qint64 id, const QString& descricao, const QVariant& camara)
{
    // Every address is placed in warehouse 10. A null camara leaves the address outside any
    // chamber.
    exec("INSERT INTO QUARN_MAT.ENDERECO_ALMOXARIFADO (ID_ENDERECO_ALMOXARIFADO, DESCRICAO, CODIGO_ALMOXARIFADO,"
         " ID_CAMARA) VALUES (:ID, :D, 10, :C)",
         {{"ID", id}, {"D", descricao}, {"C", orNull(camara, nullId)}});
}

void TracePlant::placeLabel(qint64 label, const QVariant& endereco)
{
    // A null endereco clears the label's address.
    exec("UPDATE QUARN_PCP.LOTE_ENTRADA SET ID_ENDERECO_ALMOXARIFADO = :E WHERE ID_LOTE_ENTRADA = :L",
         {{"E", orNull(endereco, nullId)}, {"L", label}});
}

void TracePlant::addressing(qint64 label, const QDateTime& data, const QVariant& saida, const QVariant& camara,
                            const QVariant& endereco, const QString& usuario)
{
    // A null saida stores a typed null exit date, so the row stays open. The entry date is stored
    // exactly as given.
    exec("INSERT INTO QUARN_PCP.ENDERECAMENTO_CAIXA (ID_ENDERECAMENTO_CAIXA, ID_LOTE_ENTRADA, ID_CAMARA,"
         " ID_ENDERECO_ALMOXARIFADO, DATA, DATA_SAIDA, USUARIO) VALUES (:ID, :L, :C, :E, :D, :S, :U)",
         {{"ID", next()},
          {"L", label},
          {"C", orNull(camara, nullId)},
          {"E", orNull(endereco, nullId)},
          {"D", data},
          {"S", orNull(saida, nullTime)},
          {"U", usuario}});
}

// Reads from the query's current position up to eof and leaves the query at eof. Every field goes
// through one of four formats, and the fields are joined with '|'.
QStringList rowsOf(engine::Query& query)
{
    QStringList rows;
    for (; !query.eof(); query.next()) {
        QStringList fields;
        for (int c = 0; c < query.fieldCount(); ++c) {
            const QVariant v = query.value(c);
            if (v.isNull())
                fields << QString();
            else if (v.typeId() == QMetaType::QDateTime)
                fields << v.toDateTime().toString(v.toDateTime().time() == QTime(0, 0)
                                                      ? QStringLiteral("dd/MM/yyyy")
                                                      : QStringLiteral("dd/MM/yyyy HH:mm:ss"));
            else if (v.typeId() == QMetaType::Double)
                fields << QString::number(v.toDouble(), 'f', 3);
            else
                fields << v.toString();
        }
        rows << fields.join(u'|');
    }
    return rows;
}

MessageLog::MessageLog()
{
    // Every message is answered with Ok without being shown, and is stored with a "warning: "
    // prefix for warnings or "other: " for any other kind.
    ui::setMessageHook([this](ui::MessageKind kind, const QString& text) {
        texts << (kind == ui::MessageKind::Warning ? QStringLiteral("warning: ") : QStringLiteral("other: ")) + text;
        return QMessageBox::Ok;
    });
}

MessageLog::~MessageLog()
{
    // Installing an empty hook removes this object's lambda, which captures this, before the
    // object is gone.
    ui::setMessageHook({});
}
