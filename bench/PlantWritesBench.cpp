// What the database's own rules on boxes leaving and on held origins cost the plant's other programs
// while nothing is held: two plants built the same way from one seed, one with every trigger script
// and one without the origin holds and the shipping gate, and the plant's own insert and update paths
// timed on both, one box per transaction as a workstation writes them, no box blocked and no origin
// held. Prints each path's median time on each plant and the median ratio (with / without) of turns
// run one right after the other, then the whole.
//
// The build is timed too, with and without: the steps of `qc-plant create`, whose triggers are created
// after the bulk load, so that ratio measures what creating them adds to a build (not a load through
// them). Arguments: labels (200000), builds per backend (1), units per path and run (1000), backends
// (sqlite,postgresql).
#include "BenchSupport.h"

#include <BulkWriter.h>
#include <Connection.h>
#include <Database.h>
#include <PlantGenerator.h>
#include <PlantSchema.h>
#include <PlantStamp.h>
#include <Query.h>
#include <Session.h>
#include <SqliteServerObjects.h>

#include <QCoreApplication>
#include <QDateTime>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

using engine::Database;

namespace {

constexpr int runs = 5;
constexpr int chunk = 25; // units a plant writes before the other takes its turn
const QDate lastDay(2026, 4, 4);

// The rule sets whose cost is measured; whatever their scripts hold is created or left out whole.
const QStringList measured = {QStringLiteral("origin_holds"), QStringLiteral("shipping_gate")};

// The steps of PlantBuilder::create, with some trigger scripts left out.
double build(const bench::Target& t, qint64 labels, const QStringList& without)
{
    return bench::seconds([&] {
        auto c = engine::openConnection(t.driver, t.params);
        const bool lite = c->backend() == engine::Backend::Sqlite;
        c->runScript(lite ? QStringLiteral("PRAGMA cache_size = -262144")
                          : QStringLiteral("SET maintenance_work_mem = '256MB'"));
        c->runScript(QStringLiteral("BEGIN"));
        plantdb::PlantSchema::createTables(*c, true);
        {
            auto out = plantdb::BulkWriter::create(*c);
            plantdb::PlantGenerator(*out, 7, labels, lastDay).run();
        }
        plantdb::PlantSchema::syncSequences(*c);
        plantdb::PlantSchema::addDeferredForeignKeys(*c);
        plantdb::PlantSchema::createTriggers(*c, without);
        plantdb::PlantSchema::createIndexes(*c);
        plantdb::PlantSchema::analyze(*c);
        if (lite)
            plantdb::PlantStamp::write(*c, lastDay);
        c->runScript(QStringLiteral("COMMIT"));
    });
}

qint64 number(Database& db, const QString& sql)
{
    return bench::scalar(db, sql).toLongLong();
}

void exec(Database& db, const char* sql, const QVariantMap& values)
{
    engine::Query q(db);
    q.setSql(QString::fromLatin1(sql));
    for (auto it = values.begin(); it != values.end(); ++it)
        q.setParam(it.key(), it.value());
    q.execute();
}

// Rows of the generated plant the paths write beside: the same ids on both plants, as both come
// from one seed.
struct Plant
{
    QVector<qint64> boxes; // produced, free, unshipped, not consumed
    QVariantMap box;       // the columns of a produced box, for new ones
    qint64 nextId = 0;     // above every key the paths write
    qint64 orderItem = 0, productionOrder = 0, slaughterRegister = 0, receptionItem = 0, reception = 0,
           tracedItem = 0, requisition = 0, transformation = 0;

    static Plant read(Database& db)
    {
        Plant p;
        engine::Query q(db);
        q.setSql(QStringLiteral(
            "SELECT L.ID_LOTE_ENTRADA FROM QUARN_PCP.LOTE_ENTRADA L WHERE NVL(L.BLOQUEADO, 0) = 0"
            " AND L.EXPEDIDO = 0 AND L.CANCELADO = 0 AND L.ID_ITEM_PEDIDO_LOTE IS NULL"
            " AND NOT EXISTS (SELECT 1 FROM QUARN_PEC.PESAGEM_DESOSSA P WHERE P.ID_LOTE_ENTRADA = L.ID_LOTE_ENTRADA)"
            " ORDER BY L.ID_LOTE_ENTRADA"));
        q.open();
        for (; !q.eof(); q.next())
            p.boxes << q.value(0).toLongLong();
        engine::Query b(db);
        b.setSql(QStringLiteral("SELECT SEQUENCIAL_PRODUTO, CODIGO_ALMOXARIFADO, ID_ENDERECO_ALMOXARIFADO, ID_CAMARA,"
                                " ID_PALLET, ID_TABELA_PCP, ID_LINHA_PRODUCAO, DATA_PRODUCAO, DATA_ABATE, PESO"
                                " FROM QUARN_PCP.LOTE_ENTRADA WHERE ID_LOTE_ENTRADA = :ID"));
        b.setParam(QStringLiteral("ID"), p.boxes.value(0));
        b.open();
        for (const char* c : {"SEQUENCIAL_PRODUTO", "CODIGO_ALMOXARIFADO", "ID_ENDERECO_ALMOXARIFADO", "ID_CAMARA",
                              "ID_PALLET", "ID_TABELA_PCP", "ID_LINHA_PRODUCAO", "DATA_PRODUCAO", "DATA_ABATE", "PESO"})
            p.box.insert(QString::fromLatin1(c), b.field(QString::fromLatin1(c)));
        qint64 top = 0;
        for (const char* sql : {"SELECT MAX(ID_LOTE_ENTRADA) FROM QUARN_PCP.LOTE_ENTRADA",
                                "SELECT MAX(ID_PESAGEM_DESOSSA) FROM QUARN_PEC.PESAGEM_DESOSSA",
                                "SELECT MAX(ID_QUARTEIO) FROM QUARN_PCP.QUARTEIO",
                                "SELECT MAX(ID_REQUISICAO_PRODUTO_ITEM) FROM QUARN_VEN.REQUISICAO_PRODUTO_ITEM",
                                "SELECT MAX(ID_REQUISICAO_PRODUTO) FROM QUARN_VEN.REQUISICAO_PRODUTO",
                                "SELECT MAX(ID_ITEM_TRANSFORMACAO_LOJA) FROM QUARN_MAT.ITEM_TRANSFORMACAO_LOJA",
                                "SELECT MAX(ID_TRANSFORMACAO_LOJA) FROM QUARN_MAT.TRANSFORMACAO_LOJA"})
            top = std::max(top, number(db, QString::fromLatin1(sql)));
        p.nextId = top + 1;
        p.orderItem = number(db, QStringLiteral("SELECT MIN(ID_ITEM_PEDIDO_LOTE) FROM QUARN_VEN.ITEM_PEDIDO_LOTE"));
        p.productionOrder = number(db, QStringLiteral("SELECT MIN(ID_ORDEM_PRODUCAO) FROM QUARN_PCP.ORDEM_PRODUCAO"));
        p.slaughterRegister = number(db, QStringLiteral("SELECT MIN(ID_REGISTRO_ABATE) FROM QUARN_PEC.REGISTRO_ABATE"));
        p.tracedItem = number(db, QStringLiteral("SELECT MIN(ID_RECEPCAO_ITEM_RASTREADO) FROM QUARN_PCP.RECEPCAO_ITEM_RASTREADO"
                                                 " WHERE ID_ITEM_RECEPCAO_PRODUTO IS NOT NULL"));
        p.reception = number(db, QStringLiteral("SELECT ID_RECEPCAO_PRODUTO FROM QUARN_PCP.RECEPCAO_ITEM_RASTREADO"
                                                " WHERE ID_RECEPCAO_ITEM_RASTREADO = %1")
                                     .arg(p.tracedItem));
        p.receptionItem = number(db, QStringLiteral("SELECT ID_ITEM_RECEPCAO_PRODUTO FROM QUARN_PCP.RECEPCAO_ITEM_RASTREADO"
                                                    " WHERE ID_RECEPCAO_ITEM_RASTREADO = %1")
                                         .arg(p.tracedItem));
        return p;
    }
};

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// One unit of a path: its statements for one box (or one new box numbered n), in one transaction.
using Unit = std::function<void(Database& db, const Plant& p, qint64 box, qint64 n)>;

void newBox(Database& db, const Plant& p, qint64 n, bool received)
{
    QVariantMap v = p.box;
    v.insert(QStringLiteral("ID"), n);
    v.insert(QStringLiteral("NUM"), QStringLiteral("B%1").arg(n));
    v.insert(QStringLiteral("IRP"), received ? QVariant(p.receptionItem) : QVariant(QMetaType(QMetaType::LongLong)));
    v.insert(QStringLiteral("RO"), received ? QVariant(p.reception) : QVariant(QMetaType(QMetaType::LongLong)));
    v.insert(QStringLiteral("RR"), received ? QVariant(p.tracedItem) : QVariant(QMetaType(QMetaType::LongLong)));
    exec(db,
         "INSERT INTO QUARN_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, NUMERO_CAIXA, SEQUENCIAL_PRODUTO, CODIGO_ALMOXARIFADO,"
         " ID_ENDERECO_ALMOXARIFADO, ID_CAMARA, ID_PALLET, ID_TABELA_PCP, ID_LINHA_PRODUCAO, DATA_PRODUCAO, DATA_ABATE,"
         " DATA_ETIQUETA, PESO, BLOQUEADO, EXPEDIDO, CANCELADO, ID_ITEM_RECEPCAO_PRODUTO, ID_RECEPCAO_ORIGEM,"
         " ID_RASTREIO_ORIGEM) VALUES (:ID, :NUM, :SEQUENCIAL_PRODUTO, :CODIGO_ALMOXARIFADO, :ID_ENDERECO_ALMOXARIFADO,"
         " :ID_CAMARA, :ID_PALLET, :ID_TABELA_PCP, :ID_LINHA_PRODUCAO, :DATA_PRODUCAO, :DATA_ABATE, SYSDATE, :PESO, 0, 0,"
         " 0, :IRP, :RO, :RR)",
         v);
}

struct Path
{
    const char* name;
    bool takesBoxes; // works on existing boxes (a slice of its own per run), else makes new rows
    Unit unit;
    const char* header = nullptr; // made once per run, numbered by the run's first key
};

const std::vector<Path>& paths()
{
    static const std::vector<Path> list{
        {"insert boxes", false,
         [](Database& db, const Plant& p, qint64, qint64 n) { newBox(db, p, n, false); }},
        {"ship and allocate boxes", true,
         [](Database& db, const Plant& p, qint64 box, qint64) {
             exec(db,
                  "UPDATE QUARN_PCP.LOTE_ENTRADA SET EXPEDIDO = 1, ID_ITEM_PEDIDO_LOTE = :ITEM,"
                  " DATA_MOVIMENTACAO_SAIDA = SYSDATE WHERE ID_LOTE_ENTRADA = :ID",
                  {{QStringLiteral("ITEM"), p.orderItem}, {QStringLiteral("ID"), box}});
         }},
        {"deboning weighings", true,
         [](Database& db, const Plant& p, qint64 box, qint64 n) {
             exec(db,
                  "INSERT INTO QUARN_PEC.PESAGEM_DESOSSA (ID_PESAGEM_DESOSSA, ID_ORDEM_PRODUCAO, ID_LOTE_ENTRADA, PESO,"
                  " DATA_MOVIMENTACAO, USUARIO) VALUES (:N, :ORDEM, :ID, 21.5, SYSDATE, 'DESOSSA')",
                  {{QStringLiteral("N"), n}, {QStringLiteral("ORDEM"), p.productionOrder}, {QStringLiteral("ID"), box}});
             exec(db,
                  "UPDATE QUARN_PCP.LOTE_ENTRADA SET CANCELADO = 1, DATA_MOVIMENTACAO_SAIDA = SYSDATE"
                  " WHERE ID_LOTE_ENTRADA = :ID",
                  {{QStringLiteral("ID"), box}});
         }},
        {"requisition items", true,
         [](Database& db, const Plant& p, qint64 box, qint64 n) {
             exec(db,
                  "INSERT INTO QUARN_VEN.REQUISICAO_PRODUTO_ITEM (ID_REQUISICAO_PRODUTO_ITEM, ID_REQUISICAO_PRODUTO,"
                  " ID_LOTE_ENTRADA, USUARIO) VALUES (:N, :R, :ID, 'ALMOXARIFE')",
                  {{QStringLiteral("N"), n}, {QStringLiteral("R"), p.requisition}, {QStringLiteral("ID"), box}});
         },
         "INSERT INTO QUARN_VEN.REQUISICAO_PRODUTO (ID_REQUISICAO_PRODUTO, CODIGO_EMPRESA, DATA_MOVIMENTACAO)"
         " VALUES (:N, 1, SYSDATE)"},
        {"transformation items", true,
         [](Database& db, const Plant& p, qint64 box, qint64 n) {
             exec(db,
                  "INSERT INTO QUARN_MAT.ITEM_TRANSFORMACAO_LOJA (ID_ITEM_TRANSFORMACAO_LOJA, ID_TRANSFORMACAO_LOJA,"
                  " ID_LOTE_ENTRADA, QUANTIDADE_PECAS_CONFERIDA) VALUES (:N, :T, :ID, 6)",
                  {{QStringLiteral("N"), n}, {QStringLiteral("T"), p.transformation}, {QStringLiteral("ID"), box}});
         },
         "INSERT INTO QUARN_MAT.TRANSFORMACAO_LOJA (ID_TRANSFORMACAO_LOJA, DATA) VALUES (:N, SYSDATE)"},
        {"quartering rows", true,
         [](Database& db, const Plant& p, qint64 box, qint64 n) {
             exec(db,
                  "INSERT INTO QUARN_PCP.QUARTEIO (ID_QUARTEIO, ID_TABELA_PCP, ID_LOTE_ENTRADA, ID_REGISTRO_ABATE, BANDA,"
                  " PESO) VALUES (:N, :T, :ID, :REG, 1, 61.25)",
                  {{QStringLiteral("N"), n},
                   {QStringLiteral("T"), p.box.value(QStringLiteral("ID_TABELA_PCP"))},
                   {QStringLiteral("ID"), box},
                   {QStringLiteral("REG"), p.slaughterRegister}});
         }},
        {"reception-linked boxes", false,
         [](Database& db, const Plant& p, qint64, qint64 n) { newBox(db, p, n, true); }},
    };
    return list;
}

struct Side
{
    Database* db;
    Plant plant;
};

// Returns the ratio of all paths together.
double runPaths(const char* backend, Database& with, Database& without, int units)
{
    Side sides[] = {{&with, Plant::read(with)}, {&without, Plant::read(without)}};
    const Plant& p0 = sides[0].plant;
    qint64 boxPaths = 0;
    for (const Path& path : paths())
        boxPaths += path.takesBoxes;
    units = int(std::min<qint64>(units, p0.boxes.size() / (boxPaths * runs)));
    if (sides[1].plant.boxes != p0.boxes || sides[1].plant.nextId != p0.nextId) {
        std::fprintf(stderr, "%s: the two plants differ\n", backend);
        return 0;
    }
    std::printf("%s: %d units per path and run, one transaction each, %d runs; the median turn of %d units\n",
                backend, units, runs, chunk);
    qint64 slice = 0, key = p0.nextId;
    double totalWith = 0, totalWithout = 0;
    for (const Path& path : paths()) {
        // Per turn of `chunk` units: each plant's time, the two taken one right after the other.
        std::vector<double> with, without, ratios;
        for (int run = 0; run < runs; ++run) {
            const qint64 first = path.takesBoxes ? slice++ * units : 0;
            const qint64 firstKey = key;
            key += units + 1;
            for (Side& s : sides)
                if (path.header) {
                    exec(*s.db, path.header, {{QStringLiteral("N"), firstKey + units}});
                    s.plant.requisition = s.plant.transformation = firstKey + units;
                }
            // The same rows on each plant, in small turns, the first plant of a turn alternating, so
            // that whatever else the machine does falls on both alike.
            for (qint64 from = 0, turn = 0; from + chunk <= units; from += chunk, ++turn) {
                double took[2] = {0, 0};
                for (int k = 0; k < 2; ++k) {
                    const int side = int((turn + k) % 2);
                    Database& db = *sides[side].db;
                    const Plant& p = sides[side].plant;
                    took[side] = bench::seconds([&] {
                        for (qint64 i = from; i < from + chunk; ++i) {
                            db.startTransaction();
                            path.unit(db, p, path.takesBoxes ? p.boxes[first + i] : 0, firstKey + i);
                            db.commit();
                        }
                    });
                }
                with.push_back(took[0]);
                without.push_back(took[1]);
                ratios.push_back(took[0] / took[1]);
            }
        }
        // Medians: a turn the machine spent elsewhere moves neither.
        const double turns = double(units / chunk);
        const double w = median(with) * turns, wo = median(without) * turns, ratio = median(ratios);
        // The whole weighs each path's ratio by its time without the rules.
        totalWith += wo * ratio;
        totalWithout += wo;
        std::printf("  %-24s with %.3f s, without %.3f s (%.1f us a unit more)  ratio: %.2f\n", path.name, w, wo,
                    (w - wo) / (turns * chunk) * 1e6, ratio);
    }
    std::printf("  %-24s without %.3f s, each path's ratio weighed by it  ratio: %.2f\n", "all paths", totalWithout,
                totalWith / totalWithout);
    return totalWith / totalWithout;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const qint64 labels = argc > 1 ? QByteArray(argv[1]).toLongLong() : 200000;
    const int builds = argc > 2 ? QByteArray(argv[2]).toInt() : 1;
    const int units = argc > 3 ? QByteArray(argv[3]).toInt() : 1000;
    const QStringList backends = argc > 4 ? QString::fromLatin1(argv[4]).split(u',')
                                          : QStringList{QStringLiteral("sqlite"), QStringLiteral("postgresql")};
    plantdb::installServerObjects();
    double worst = 0;
    for (const QString& name : backends) {
        const QByteArray latin = name.toLatin1();
        const char* backend = latin.constData();
        bench::Target with, without;
        if (!bench::createTarget(QString::fromLatin1(backend), &with, QStringLiteral("_with")))
            continue;
        bench::createTarget(QString::fromLatin1(backend), &without, QStringLiteral("_without"));
        double bestWith = 1e300, bestWithout = 1e300;
        for (int b = 0; b < builds; ++b) {
            if (b > 0) // the last pair stays for the paths
                for (bench::Target* t : {&with, &without}) {
                    bench::dropTarget(*t);
                    bench::createTarget(QString::fromLatin1(backend), t, t->suffix);
                }
            // The plant built first meets a colder machine: the order takes turns.
            double w = 0, wo = 0;
            if (b % 2 == 0) {
                w = build(with, labels, {});
                wo = build(without, labels, measured);
            } else {
                wo = build(without, labels, measured);
                w = build(with, labels, {});
            }
            std::printf("%s: build %d of %lld labels: with %.1f s, without %.1f s\n", backend, b + 1, labels, w, wo);
            bestWith = std::min(bestWith, w);
            bestWithout = std::min(bestWithout, wo);
        }
        std::printf("%s: qc-plant create, best with %.1f s, without %.1f s  ratio: %.2f\n", backend, bestWith,
                    bestWithout, bestWith / bestWithout);
        worst = std::max(worst, bestWith / bestWithout);
        {
            Database dbWith(QStringLiteral("Plant_With"), with.driver), dbWithout(QStringLiteral("Plant_Without"), without.driver);
            dbWith.setParams(with.params);
            dbWithout.setParams(without.params);
            // A freshly loaded plant is vacuumed by the server whenever it gets to it, which would fall
            // on one plant's turns and not the other's: done first, outside the timings.
            if (name == QLatin1String("postgresql"))
                for (Database* db : {&dbWith, &dbWithout})
                    db->connection().runScript(QStringLiteral("VACUUM (ANALYZE)"));
            worst = std::max(worst, runPaths(backend, dbWith, dbWithout, units));
        }
        bench::dropTarget(with);
        bench::dropTarget(without);
    }
    std::printf("plant-writes ratio: %.2f\n", worst);
    return 0;
}
