// The rights' maintenance window: it opens only for a user who may grant (anyone while nobody
// may), lists, adds, edits and removes rows; the database refuses the same edits from anyone else.
#include "LabelBuilderFixture.h"
#include "RightsFixture.h"
#include "UiTestHelpers.h"

#include <CodeField.h>
#include <DataGrid.h>
#include <DbError.h>
#include <GridModel.h>
#include <ReleaseRights.h>
#include <TF_BloqueioProducao.h>
#include <TF_PermissaoDesbloqueio.h>
#include <TNumEdit.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <functional>

namespace {

using Window = TF_PermissaoDesbloqueio;

// The listed rows: user, reason code and description, sector code and description, grants.
QStringList listed(Window& w)
{
    QStringList out;
    // shownRowCount and listRow walk the rows the grid shows, in its shown order, so the result
    // follows the grid and not the table.
    const ui::GridModel& m = *w.Grid_Permissoes->model();
    for (int r = 0; r < m.shownRowCount(); ++r) {
        QStringList row;
        // An empty reason or sector shows as empty code and description, as in "CLARA|||||Sim",
        // which yields five separators.
        for (const char* field : {"USUARIO", "CODIGO_MOTIVO_BLOQUEIO", "DESCRICAO_MOTIVO", "CODIGO_SETOR",
                                  "DESCRICAO_SETOR", "CONCEDE_TEXTO"})
            row << m.displayText(m.listRow(r), m.columnOf(QString::fromLatin1(field)));
        out << row.join(u'|');
    }
    return out;
}

// Only sets the fields the way a user would; nothing is written until B_Grava is clicked. It
// passes true to setValue, and the tests read the code fields' descriptions only after calling it.
void fill(Window& w, const QString& user, qint64 reason, qint64 sector, bool grants)
{
    w.Edt_Usuario->setText(user);
    w.motivo->setValue(reason, true);
    w.setor->setValue(sector, true);
    w.Chk_Concede->setChecked(grants);
}

// Reads the table directly, ordered by id, so comparing it before and after an action proves
// whether the action wrote anything.
QString rows(BlockFixture& f)
{
    QStringList out;
    engine::Query q(f.db());
    q.setSql(QStringLiteral("SELECT USUARIO, ID_MOTIVO_BLOQUEIO, ID_SETOR_INDUSTRIA, CONCEDE"
                            " FROM QUARN_PCP.PERMISSAO_DESBLOQUEIO ORDER BY ID_PERMISSAO_DESBLOQUEIO"));
    for (q.open(); !q.eof(); q.next())
        out << QStringLiteral("%1 %2 %3 %4")
                   .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString());
    return out.join(QStringLiteral("; "));
}

class PermissaoDesbloqueioTest : public testing::TestWithParam<const char*>
{
protected:
    // Opens the window as the toolbar does; returns the refusal shown instead, or "opened".
    static QString tryOpen()
    {
        // Collects the messages shown during the call; when the window never appears, they are the
        // refusal text.
        MessageLog log;
        bool shown = false;
        QTimer closer; // lives only while the window may run
        // Window::open blocks while the window runs, so only a timer firing from the event loop
        // can see the window and close it; the flag records that it really appeared.
        QObject::connect(&closer, &QTimer::timeout, [&] {
            if (auto* modal = qobject_cast<Window*>(QApplication::activeModalWidget()); modal && modal->isVisible()) {
                shown = true;
                modal->close();
            }
        });
        closer.start(10);
        Window::open(nullptr);
        // Joining with '|' keeps a single refusal equal to its own text, which is what the callers
        // compare against.
        return shown ? QStringLiteral("opened") : log.texts.join(u'|');
    }
};

TEST_P(PermissaoDesbloqueioTest, opensOnlyForAGrantorAndTheDatabaseRefusesTheOthers)
{
    RightsFixture f(GetParam());
    // A backend that cannot be reached ends the test early, with nothing checked.
    if (!f.available())
        return;
    // A site starting: nobody grants yet, so anybody may open and write.
    f.as(f.bruno());
    EXPECT_EQ(tryOpen(), "opened");

    struct Grantor
    {
        const char* name;
        QString row;
        bool rolesOnly;
    };
    // The same refusals are checked twice: once with CLARA named directly, once with a role CLARA
    // holds.
    const Grantor grantors[] = {{"CLARA by name", f.clara(), false}, {"CLARA's role", f.qualidade(), true}};
    for (const Grantor& g : grantors) {
        // The role form runs only where the fixture reports that the backend has roles.
        if (g.rolesOnly && !f.roles())
            continue;
        SCOPED_TRACE(g.name);
        f.as(f.clara()); // a grantor, or anybody while none is named
        // Each pass starts from an empty table, so a grantor left by the previous pass cannot
        // affect this one.
        f.exec("DELETE FROM QUARN_PCP.PERMISSAO_DESBLOQUEIO");
        f.as({});
        // BRUNO's row is added before the grantor's, while the test's own login may still write.
        f.allow(f.bruno(), 1);
        f.allow(g.row, {}, {}, true); // the test's own login may grant no more

        f.as(f.bruno());
        EXPECT_EQ(tryOpen(), ReleaseRights::grantRefusal(f.bruno()));
        const QString before = rows(f);
        // Each of the three kinds of write must meet the same refusal from the database itself,
        // not only from the window.
        const char* const edits[] = {
            "INSERT INTO QUARN_PCP.PERMISSAO_DESBLOQUEIO (ID_PERMISSAO_DESBLOQUEIO, USUARIO, CONCEDE)"
            " VALUES (QUARN_PCP.SQ_PERMISSAO_DESBLOQUEIO.NEXTVAL, USER, 1)",
            "UPDATE QUARN_PCP.PERMISSAO_DESBLOQUEIO SET CONCEDE = 1",
            "DELETE FROM QUARN_PCP.PERMISSAO_DESBLOQUEIO",
        };
        for (const char* sql : edits)
            EXPECT_EQ(RightsFixture::raised([&] { f.exec(QString::fromLatin1(sql)); }), ReleaseRights::grantRefusal(f.bruno())) << sql;
        EXPECT_EQ(rows(f), before);

        f.as(f.clara());
        EXPECT_EQ(tryOpen(), "opened");
        // An empty text means the statement raised nothing: a grantor's update passes the check
        // even when it matches no row.
        EXPECT_EQ(RightsFixture::raised([&] { f.exec("UPDATE QUARN_PCP.PERMISSAO_DESBLOQUEIO SET CONCEDE = 0 WHERE CONCEDE = 0"); }),
                  QString());
    }
}

TEST_P(PermissaoDesbloqueioTest, listsAddsEditsAndRemovesRights)
{
    RightsFixture f(GetParam());
    if (!f.available())
        return;
    f.allow(f.clara(), {}, {}, true);
    f.as(f.clara());
    Window w;
    w.Localizar();
    w.show();
    EXPECT_EQ(w.windowTitle(), "Permissões de Desbloqueio");
    // CLARA's grant-only row has no reason and no sector, so those four columns are empty.
    EXPECT_EQ(listed(w), QStringList{f.clara() + "|||||Sim"});
    EXPECT_EQ(w.Edt_Usuario->text(), f.clara()) << "the first row is edited";
    EXPECT_TRUE(w.Chk_Concede->isChecked());

    // A new row: the user as typed in upper case, the reason, the sector.
    MessageLog log;
    w.B_Novo->click();
    // editing() is 0 for a row not yet written; after saving it holds the row's id.
    EXPECT_EQ(w.editing(), 0);
    EXPECT_EQ(w.setor->description()->text(), "<Todos>");
    // The padded, lower-case name is listed as BRUNO, so the window trims the user name and turns
    // it to upper case before writing.
    fill(w, QStringLiteral(" %1 ").arg(f.bruno().toLower()), 20, 10, false);
    EXPECT_EQ(w.motivo->description()->text(), "Temperatura fora do padrão");
    EXPECT_EQ(w.setor->description()->text(), "Garantia da Qualidade");
    w.B_Grava->click();
    EXPECT_EQ(log.texts, QStringList());
    EXPECT_EQ(listed(w), (QStringList{f.bruno() + "|20|Temperatura fora do padrão|10|Garantia da Qualidade|Não",
                                      f.clara() + "|||||Sim"}));
    EXPECT_EQ(w.Grid_Permissoes->currentValue("USUARIO").toString(), f.bruno()) << "the written row is picked";
    const qint64 brunoRow = w.editing();
    EXPECT_NE(brunoRow, 0);

    // Refused rows warn and write nothing.
    struct Case
    {
        QString user;
        qint64 reason, sector;
        bool grants;
        QString message;
    };
    // Each case breaks a single rule. The last one repeats BRUNO's user, reason and sector in
    // mixed case, so the duplicate check ignores case.
    const Case cases[] = {
        {"  ", 20, 0, false, "OPERAÇÃO NÃO PERMITIDA! É necessário informar o campo \"Usuário / Papel\"."},
        {"ana", 0, 0, false,
         "OPERAÇÃO NÃO PERMITIDA! É necessário informar o campo \"Motivo Bloqueio\" ou marcar \"Pode conceder "
         "permissões\"."},
        {"ana", 0, 10, true,
         "OPERAÇÃO NÃO PERMITIDA! O Setor limita a permissão de um Motivo Bloqueio: informe o Motivo."},
        {"ana", 30, 0, false, "ATENÇÃO! Motivo de Bloqueio não localizado. Por favor verifique."},
        {"ana", 20, 99, false, "ATENÇÃO! Setor não localizado. Por favor verifique."},
        {f.bruno().left(1) + f.bruno().mid(1).toLower(), 20, 10, false,
         "Permissão já cadastrada para este Usuário, Motivo e Setor."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        const QString before = rows(f);
        // B_Novo starts a fresh row each time, so a refused case can never alter BRUNO's saved
        // row.
        w.B_Novo->click();
        log.texts.clear();
        w.Edt_Usuario->setText(c.user);
        w.motivo->setValue(c.reason, false);
        w.setor->setValue(c.sector, false);
        w.Chk_Concede->setChecked(c.grants);
        w.B_Grava->click();
        EXPECT_EQ(log.texts, QStringList{c.message});
        EXPECT_EQ(rows(f), before);
    }

    // Editing BRUNO's row: every sector now.
    w.Localizar(brunoRow);
    EXPECT_EQ(w.editing(), brunoRow);
    w.setor->setValue(0, true);
    log.texts.clear();
    w.B_Grava->click();
    EXPECT_EQ(log.texts, QStringList());
    EXPECT_EQ(listed(w).first(), f.bruno() + "|20|Temperatura fora do padrão||<Todos>|Não");

    // Removing it, once confirmed.
    log.answer = QMessageBox::No;
    w.B_Excluir->click();
    EXPECT_EQ(listed(w).size(), 2);
    log.answer = QMessageBox::Yes;
    log.texts.clear();
    w.B_Excluir->click();
    EXPECT_EQ(log.texts, QStringList{"Confirma a exclusão da permissão de " + f.bruno() + "?"});
    EXPECT_EQ(listed(w), QStringList{f.clara() + "|||||Sim"});
}

// A window opened while anybody could grant: once a grantor is named elsewhere, its writes are
// refused by the database, and the user reads why.
TEST_P(PermissaoDesbloqueioTest, aWriteTheDatabaseRefusesSaysWhyAndWritesNothing)
{
    RightsFixture f(GetParam());
    if (!f.available())
        return;
    f.as(f.bruno());
    Window w;
    w.Localizar();
    w.show();
    // The grantor is inserted through a separate Admin connection after the window has opened, so
    // the window's own check had passed when it was opened.
    auto admin = f.plant().scratch().component(QStringLiteral("Admin"));
    PlantScratch::exec(*admin,
                       QStringLiteral("INSERT INTO QUARN_PCP.PERMISSAO_DESBLOQUEIO (ID_PERMISSAO_DESBLOQUEIO,"
                                      " USUARIO, CONCEDE) VALUES (90, :U, 1)"),
                       {{"U", f.clara()}});
    const QString before = rows(f);
    MessageLog log;
    fill(w, QStringLiteral("bruno"), 20, 0, true);
    w.B_Grava->click();
    // The window's failure text and the database's refusal are joined by "\r\n" and shown as a
    // single error.
    EXPECT_EQ(log.texts,
              QStringList{"Falha ao gravar a Permissão de Desbloqueio!\r\n" + ReleaseRights::grantRefusal(f.bruno())});
    EXPECT_EQ(log.kinds, QList<ui::MessageKind>{ui::MessageKind::Error});
    // The refused save leaves the table exactly as it was after the Admin insert.
    EXPECT_EQ(rows(f), before);
}

// Each test runs once for every backend in kBackends.
INSTANTIATE_TEST_SUITE_P(Backends, PermissaoDesbloqueioTest, testing::ValuesIn(kBackends));

using WorkbenchRights = WorkbenchTest;

// "Permissões" sits after "Rastreabilidade" and opens the rights for a site without grantors.
TEST_P(WorkbenchRights, theToolbarOpensTheRights)
{
    form();
    QStringList names;
    // Collects the object names of the toolbar's widgets in action order, so their positions can
    // be compared.
    for (QAction* a : form().toolBar()->actions())
        if (QWidget* b = form().toolBar()->widgetForAction(a))
            names << b->objectName();
    const qsizetype recall = names.indexOf(QStringLiteral("B_Rastreabilidade"));
    // Without this check, a missing "B_Rastreabilidade" would give -1, and any index found for the
    // rights button would pass the next comparison.
    ASSERT_GE(recall, 0);
    EXPECT_GT(names.indexOf(QStringLiteral("B_PermissoesDesbloqueio")), recall);
    EXPECT_EQ(w<QToolButton>("B_PermissoesDesbloqueio")->text(), "&Permissões");

    QString title;
    // The handler records the title of the modal window the click opens and closes it, so the
    // click returns.
    whenModalShown([&](QWidget* modal) {
        title = modal->windowTitle();
        modal->close();
    });
    click("B_PermissoesDesbloqueio");
    EXPECT_EQ(title, "Permissões de Desbloqueio");
}

INSTANTIATE_TEST_SUITE_P(Backends, WorkbenchRights, testing::ValuesIn(kBackends));

} // namespace
