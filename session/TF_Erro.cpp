/*
 * Shows the error dialog and runs the accounting inconsistency steps. Translate chooses the road.
 * A lost connection shows a fixed text without querying the database. A text containing
 * "CTB_ONLINE" runs accountingRoad. Any other error is worded by mensagem_erro, with the raw text
 * kept in sMensagemTecnica for the clipboard action. The accounting report is a single callback
 * held in a function-local static, set through setAccountingReport and called only by
 * accountingRoad. The dialog centres itself on its screen's available area each time it is shown.
 */
#include "TF_Erro.h"

#include <Database.h>
#include <DbError.h>
#include <EventGuard.h>
#include <Query.h>
#include <StandardIcon.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLinearGradient>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStyle>
#include <QToolButton>

namespace {

// A function-local static exists from its first use, whatever the initialisation order, and is
// shared by every dialog.
TF_Erro::AccountingReport& accountingReport()
{
    static TF_Erro::AccountingReport report;
    return report;
}

// Paints a vertical gradient from white to light blue with a one-pixel navy border. The rectangle
// is shrunk by one so the right and bottom edges fall inside the pixmap: for 479x208, the border
// runs from 0,0 to 478,207.
QPixmap backgroundPicture(const QSize& size)
{
    QPixmap pixmap(size);
    QPainter painter(&pixmap);
    QLinearGradient gradient(0, 0, 0, size.height());
    gradient.setColorAt(0, Qt::white);
    gradient.setColorAt(1, QColor(225, 232, 245));
    painter.fillRect(pixmap.rect(), gradient);
    painter.setPen(QColor(0, 0, 128));
    painter.drawRect(pixmap.rect().adjusted(0, 0, -1, -1));
    return pixmap;
}

} // namespace

void TF_Erro::setAccountingReport(AccountingReport report)
{
    accountingReport() = std::move(report);
}

TF_Erro::TF_Erro(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_Erro"));
    setWindowTitle(QStringLiteral("Mensagem"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    // The size must stay fixed, because Image1 covers rect() and its background pixmap is painted
    // only once, at this size.
    setFixedSize(479, 208);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);

    // Created first, so every later child is stacked above the background.
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(rect());
    Image1->setPixmap(backgroundPicture(size()));

    Image2 = new QLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setGeometry(16, 16, 48, 48);
    Image2->setPixmap(ui::standardIcon(style(), QStyle::SP_MessageBoxWarning).pixmap(48, 48));

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(76, 16, 387, 136);
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; color: navy; }"));
    // The custom policy replaces the editor's own context menu with PopupMenu1, which is connected
    // below.
    Memo1->setContextMenuPolicy(Qt::CustomContextMenu);

    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("&OK"));
    SpeedButton1->setAutoRaise(true);
    SpeedButton1->setCursor(Qt::PointingHandCursor);
    SpeedButton1->setGeometry(200, 166, 80, 28);
    SpeedButton1->setStyleSheet(QStringLiteral("QToolButton { color: navy; font-weight: bold; }"));
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { ui::guarded([this] { SpeedButton1Click(); }); });

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Copiarinformaestcnicas1 = PopupMenu1->addAction(QStringLiteral("Copiar informações técnicas"));
    Copiarinformaestcnicas1->setObjectName(QStringLiteral("Copiarinformaestcnicas1"));
    Fechar1 = PopupMenu1->addAction(QStringLiteral("Fechar"));
    Fechar1->setObjectName(QStringLiteral("Fechar1"));
    Fechar1->setShortcut(QKeySequence(Qt::Key_Return));
    Fechar1->setShortcutContext(Qt::WindowShortcut);
    addAction(Fechar1); // Enter closes the dialog from anywhere in it
    connect(Copiarinformaestcnicas1, &QAction::triggered, this,
            [this] { ui::guarded([this] { Copiarinformaestcnicas1Click(); }); });
    // Fechar and the OK button both end in accept().
    connect(Fechar1, &QAction::triggered, this, [this] { ui::guarded([this] { SpeedButton1Click(); }); });
    connect(Memo1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu1->popup(Memo1->mapToGlobal(pos)); });
}

void TF_Erro::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Centring happens after the base show, on each show. If no screen is found, the dialog keeps
    // its position. Example: with an available area 1920 wide starting at 0, the centre x is 960,
    // and the rect centre x of 239 gives a left edge of 721.
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}

void TF_Erro::SpeedButton1Click()
{
    accept();
}

void TF_Erro::Copiarinformaestcnicas1Click()
{
    const QStringList lines{QStringLiteral("****** Mensagem Exibida ******"), Memo1->toPlainText(), QString(),
                            QStringLiteral("****** Mensagem Técnica ******"), sMensagemTecnica};
    // The clipboard gets the shown-message header, the shown text, a blank line, the technical
    // header, the technical text, and a final newline.
    QGuiApplication::clipboard()->setText(lines.join(u'\n') + u'\n');
}

void TF_Erro::accountingRoad()
{
    {
        engine::Query grava;
        grava.setSql(QStringLiteral("SELECT QUARN_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia FROM DUAL"));
        // If this recording step fails, the function is left before the report and the cleanup
        // run.
        grava.open();
    }
    // A report failure is held rather than propagated, so the cleanup still runs. It is rethrown
    // only after the cleanup.
    std::exception_ptr reportFailure;
    try {
        if (accountingReport())
            accountingReport()(this);
    } catch (...) {
        reportFailure = std::current_exception();
    }
    // The cleanup runs whether or not the report could be shown.
    engine::Database* db = engine::Database::find(QStringLiteral("Data_Base"));
    auto cleanup = [] {
        engine::Query zera;
        zera.setSql(QStringLiteral("SELECT QUARN_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia FROM DUAL"));
        zera.open();
        zera.close();
        engine::Query limpa;
        limpa.setSql(QStringLiteral("DELETE FROM QUARN_FIS.INCONSISTENCIA_CONTABILIZACAO"));
        limpa.execute();
    };
    // With the connection found, the zeroing call and the delete go in one atomic unit.
    if (db)
        db->atomically(cleanup);
    else
        cleanup(); // raises the engine's "unknown database" error
    if (reportFailure)
        std::rethrow_exception(reportFailure);
}

QString TF_Erro::connectionLostText()
{
    const engine::Database* db = engine::Database::find(QStringLiteral("Data_Base"));
    // HandleAttached marks the connection that uses the host's handle, so the advice differs:
    // re-enter the system, or retry on the next operation.
    const bool hostHandle = db && db->state() == engine::Database::State::HandleAttached;
    const QString what = QStringLiteral("A conexão com o servidor do banco de dados foi perdida (o servidor foi "
                                        "reiniciado ou está fora do ar). A operação não foi concluída e nada dela "
                                        "foi gravado.");
    // The host's handle is the host's to renew; the module's own connection is renewed on the next action.
    return what + u'\n' +
           (hostHandle ? QStringLiteral("Feche o sistema e entre novamente para restabelecer a conexão.")
                       : QStringLiteral("Tente novamente quando o servidor estiver disponível; a conexão é refeita "
                                        "na próxima operação."));
}

void TF_Erro::Translate(QObject*, const std::exception& e)
{
    const QString text = ui::errorText(e);
    // With the link gone the database cannot word the message: it is ours.
    const auto* dbError = dynamic_cast<const engine::DbError*>(&e);
    // Checked first, because with the link gone the wording query below would fail too.
    if (dbError && dbError->connectionLost()) {
        sMensagemTecnica = text;
        Memo1->setPlainText(connectionLostText());
        exec();
        return;
    }
    // Accounting errors open no dialog here and leave sMensagemTecnica as it was.
    if (text.contains(QLatin1String("CTB_ONLINE"))) {
        accountingRoad();
        return;
    }
    sMensagemTecnica = text;
    QString mensagem;
    try {
        engine::Query q;
        q.setSql(QStringLiteral("SELECT quarn.pkg_erro.mensagem_erro(:1) mensagem FROM dual"));
        q.setParam(QStringLiteral("1"), text);
        q.open();
        // No row gives an empty message, and the dialog still opens with an empty text.
        mensagem = q.eof() ? QString() : q.field(QStringLiteral("mensagem")).toString();
    } catch (const engine::DbError& lost) {
        if (!lost.connectionLost())
            throw;
        mensagem = connectionLostText();
    }
    Memo1->setPlainText(mensagem);
    exec();
}
