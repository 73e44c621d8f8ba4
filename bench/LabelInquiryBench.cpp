// The label inquiry on a generated plant: from AbrirFormModoConsulta until the history cards are
// laid out, for the company-1 label with the longest history, against the engine
// stepping the label and history statements raw with the same values. Also the traceability
// statement of a boneless label, whose day holds every label printed on it.
#include "BenchSupport.h"
#include "WindowBench.h"

#include <Database.h>
#include <DateValue.h>
#include <HistoryCardModel.h>
#include <Messages.h>
#include <PlantBuilder.h>
#include <Query.h>
#include <SqliteServerObjects.h>
#include <TF_ConsultaEtiqueta.h>
#include <TF_ConsultaEtiquetaDetalhe.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QListView>
#include <QLocale>
#include <QTimer>

#include <cstdio>

namespace {

QVariantList row(engine::Database& db, const QString& sql)
{
    engine::Query q(db);
    q.setSql(sql);
    q.open();
    QVariantList out;
    if (!q.eof())
        for (int c = 0; c < q.fieldCount(); ++c)
            out << q.value(c);
    return out;
}

// Opens the inquiry modally on the number; returns the seconds until its cards were laid out,
// taken once the window's first events after showing have run.
double openInquiry(TF_ConsultaEtiqueta& w, const QString& numero)
{
    QElapsedTimer clock;
    double seconds = 0;
    QTimer::singleShot(0, &w, [&] {
        w.ctrlgrdOperacao->doItemsLayout();
        seconds = double(clock.nsecsElapsed()) / 1e9;
        w.close();
    });
    clock.start();
    w.AbrirFormModoConsulta(numero);
    return seconds;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const qint64 labels = bench::prepareWindows(argc, argv, 1000000);
    double worst = 0, worstRaw = 0;
    bench::onGeneratedPlants(labels, [&](const char* backend, engine::Database& db) {
        row(db, QStringLiteral("SELECT QUARN.PKG_QUARN.SET_EMPRESA(1) FROM DUAL"));
        const QVariantList longest =
            row(db, QStringLiteral(
                        "SELECT L.NUMERO_CAIXA, COUNT(*) FROM QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA H"
                        " JOIN QUARN_PCP.LOTE_ENTRADA L ON L.ID_LOTE_ENTRADA = H.ID_LOTE_ENTRADA"
                        " JOIN QUARN_MAT.ALMOXARIFADO A ON A.CODIGO_ALMOXARIFADO = L.CODIGO_ALMOXARIFADO"
                        " WHERE A.CODIGO_EMPRESA = 1 GROUP BY L.NUMERO_CAIXA ORDER BY COUNT(*) DESC, L.NUMERO_CAIXA"
                        " LIMIT 1"));
        const QString numero = longest.value(0).toString();
        std::printf("%s: %lld labels; label %s\n", backend, static_cast<long long>(labels),
                    numero.toUtf8().constData());

        double ui = 1e300, raw = 1e300, created = 1e300;
        int cards = 0;
        // The best of 20 rounds of each side, run in turn: a few milliseconds each, so one round is easily
        // disturbed on a busy machine. The first two rounds fill the caches and are not kept.
        for (int i = 0; i < 22; ++i) {
            QElapsedTimer creation;
            creation.start();
            TF_ConsultaEtiqueta w;
            const double making = double(creation.nsecsElapsed()) / 1e9;
            const double opened = openInquiry(w, numero);
            cards = w.cards()->rowCount();
            const double stepped = bench::seconds([&] {
                bench::stepAll(w.Q_LoteEntrada);
                bench::stepAll(w.Q_Operacoes);
            });
            if (i >= 2) {
                created = std::min(created, making);
                ui = std::min(ui, opened);
                raw = std::min(raw, stepped);
            }
        }
        std::printf("  history rows: %d%s\n", cards, cards < 20 ? " (fewer than 20!)" : "");
        std::printf("  AbrirFormModoConsulta until the cards are laid out: %.4f s\n", ui);
        std::printf("  engine stepping the label and history statements (raw SQL): %.4f s\n", raw);
        std::printf("  ratio: %.2f\n", ui / raw);
        // The caller creates the window before opening it; shown apart so that the whole wait is known.
        std::printf("  creating the window, before AbrirFormModoConsulta (not in the ratio): %.4f s\n", created);
        worst = std::max(worst, ui / raw);
        worstRaw = std::max(worstRaw, raw);

        const QVariantList boneless =
            row(db, QStringLiteral("SELECT L.ID_LOTE_ENTRADA, COALESCE(L.DATA_ABATE, L.DATA_PRODUCAO), L.DATA_IMPRESSA"
                                   " FROM QUARN_PCP.LOTE_ENTRADA L"
                                   " JOIN QUARN_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO"
                                   " WHERE P.TIPO_CLASSIFICACAO = 'CSO' AND L.ID_LOTE_ENTRADA > %1"
                                   " ORDER BY L.ID_LOTE_ENTRADA LIMIT 1")
                        .arg(labels / 2));
        TF_ConsultaEtiquetaDetalhe detail;
        new bench::CloseWhenShown(detail);
        detail.exibirDetalhes(boneless.value(0).toDouble(), dateValue(boneless.value(1)));
        qint64 traced = 0;
        double trace = 1e300;
        for (int i = 0; i < 3; ++i)
            trace = std::min(trace, bench::seconds([&] { traced = bench::stepAll(detail.Q_LoteEntradaDetalhe); }));
        engine::Query day(db);
        day.setSql(QStringLiteral("SELECT COUNT(*) FROM QUARN_PCP.LOTE_ENTRADA WHERE DATA_IMPRESSA = :D"));
        day.setParam(QStringLiteral("D"), boneless.value(2));
        day.open();
        std::printf("  traceability of boneless label %lld (%lld labels printed that day): %lld rows in %.4f s%s\n",
                    boneless.value(0).toLongLong(), day.value(0).toLongLong(), static_cast<long long>(traced), trace,
                    trace >= 1 ? " (one second or more!)" : "");
    });
    std::printf("slowest raw SQL: %.4f s\n", worstRaw);
    std::printf("label-inquiry ratio: %.2f\n", worst);
    return 0;
}
