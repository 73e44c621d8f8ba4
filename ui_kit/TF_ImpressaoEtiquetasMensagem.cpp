/*
 * Builds a fixed 896-by-130 borderless alert whose whole face is the message label, with a title
 * label and three buttons placed over it at absolute positions. Each showing centres the window on
 * its screen and then plays the error sound, so the sound and the errorSoundPlayed signal repeat
 * every time the alert is shown. The buttons and Esc store a code in resultado before closing: 6
 * and 1 accept and 7 rejects, so a caller can tell Sim from OK although both accept.
 */
#include "TF_ImpressaoEtiquetasMensagem.h"

#include "EventGuard.h"
#include "StandardIcon.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QSoundEffect>
#include <QStyle>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

const QColor darkRed(191, 0, 0);

QFont timesBold(int pixels, bool bold = true)
{
    QFont f(QStringLiteral("Times New Roman"));
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

} // namespace

TF_ImpressaoEtiquetasMensagem::TF_ImpressaoEtiquetasMensagem(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_ImpressaoEtiquetasMensagem"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(896, 130);

    Panel1 = new QLabel(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    // Panel1 covers the whole window, so its sunken 4-pixel frame serves as the window's border,
    // and Label1 and the buttons are its children drawn on top of the message.
    Panel1->setGeometry(rect());
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setLineWidth(4);
    Panel1->setAlignment(Qt::AlignCenter);
    Panel1->setWordWrap(true);
    Panel1->setFont(timesBold(21));
    Panel1->setAutoFillBackground(true);
    QPalette p = Panel1->palette();
    p.setColor(QPalette::Window, QApplication::palette().color(QPalette::Button));
    p.setColor(QPalette::WindowText, darkRed);
    Panel1->setPalette(p);

    Label1 = new QLabel(Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    // Inset by 10 pixels on each side: 896 - 20 gives a 876-pixel title strip across the top.
    Label1->setGeometry(10, 10, width() - 20, 30);
    Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label1->setWordWrap(true);
    Label1->setFont(timesBold(24));
    Label1->setPalette(p);
    Label1->setAttribute(Qt::WA_TranslucentBackground);

    auto makeButton = [this](const char* name, const QString& caption, QStyle::StandardPixmap icon, int x) {
        auto* b = new QToolButton(Panel1);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(caption);
        b->setIcon(ui::standardIcon(style(), icon));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setFont(timesBold(19, false));
        // Fixed slots 146 pixels apart: OK at 380 spans 380 to 517, and its middle, 448.5, falls
        // on the window's middle, 448, with Sim to its left and Não to its right.
        b->setGeometry(x, 92, 137, 28);
        return b;
    };
    SpeedButton2 = makeButton("SpeedButton2", QStringLiteral("&Sim"), QStyle::SP_DialogYesButton, 234);
    SpeedButton1 = makeButton("SpeedButton1", QStringLiteral("&OK"), QStyle::SP_DialogOkButton, 380);
    SpeedButton3 = makeButton("SpeedButton3", QStringLiteral("&Não"), QStyle::SP_DialogNoButton, 526);
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { ui::guarded([this] { SpeedButton1Click(); }); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { ui::guarded([this] { SpeedButton2Click(); }); });
    connect(SpeedButton3, &QToolButton::clicked, this, [this] { ui::guarded([this] { SpeedButton3Click(); }); });

    PlayerErro = new QSoundEffect(this);
    PlayerErro->setObjectName(QStringLiteral("PlayerErro"));
}

QString TF_ImpressaoEtiquetasMensagem::soundFile()
{
    const QString configured = qEnvironmentVariable("QC_ERROR_SOUND");
    if (!configured.isEmpty())
        return configured;
    return QDir::homePath() + QStringLiteral("/Work/Erro.wav");
}

void TF_ImpressaoEtiquetasMensagem::SomErro()
{
    const QString file = soundFile();
    // Only the file's existence chooses the path, so the signal reports which path ran, not
    // whether anything was heard.
    if (QFileInfo::exists(file)) {
        // Sound device failures are ignored: the alert shows in any case.
        PlayerErro->setSource(QUrl::fromLocalFile(file));
        PlayerErro->play();
        emit errorSoundPlayed(true);
    } else {
        QApplication::beep();
        emit errorSoundPlayed(false);
    }
}

void TF_ImpressaoEtiquetasMensagem::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Without a screen the window stays where Qt placed it, but the sound still plays.
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    SomErro();
}

void TF_ImpressaoEtiquetasMensagem::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        SpeedButton3Click(); // the invisible "&Não" item: Esc answers No even when its button is hidden
        return;
    }
    QDialog::keyPressEvent(event);
}

void TF_ImpressaoEtiquetasMensagem::SpeedButton2Click()
{
    setFocus();
    resultado = 6;
    accept();
}

void TF_ImpressaoEtiquetasMensagem::SpeedButton3Click()
{
    setFocus();
    resultado = 7;
    reject();
}

void TF_ImpressaoEtiquetasMensagem::SpeedButton1Click()
{
    // Unlike Sim and Não, OK leaves the focus where it is.
    resultado = 1;
    accept();
}
