/*
 * Drives the alert dialog through each of its buttons and Esc, checking both exec()'s result and
 * the value left in resultado, then checks its error sound. writeWave makes a playable file, so
 * the argument of errorSoundPlayed can tell a played file from the fallback beep.
 */
#include <TF_ImpressaoEtiquetasMensagem.h>

#include "UiTestHelpers.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

// The smallest valid PCM wave file: a header and a few silent samples.
void writeWave(const QString& path)
{
    // 800 zero bytes are 400 silent 16-bit samples, 50 ms at 8000 samples a second.
    QByteArray data(800, '\0');
    QByteArray wav;
    // Each field is appended as its four or two bytes in the host's byte order.
    auto u32 = [&](quint32 v) { wav.append(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](quint16 v) { wav.append(reinterpret_cast<const char*>(&v), 2); };
    wav += "RIFF";
    // The RIFF size counts everything after this field: 36 header bytes plus the data, 836 here.
    u32(36 + data.size());
    wav += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(8000);
    u32(16000);
    u16(2);
    u16(16);
    wav += "data";
    u32(data.size());
    wav += data;
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(wav);
}

TEST(AlertDialog, answersAndEscape)
{
    struct Case
    {
        const char* button; // nullptr: Esc
        int resultado;
        int modal;
    } cases[] = {{"SpeedButton2", 6, QDialog::Accepted},
                 {"SpeedButton1", 1, QDialog::Accepted},
                 {"SpeedButton3", 7, QDialog::Rejected},
                 {nullptr, 7, QDialog::Rejected}};
    for (const Case& c : cases) {
        TF_ImpressaoEtiquetasMensagem alert;
        alert.Label1->clear();
        alert.Panel1->setText(QStringLiteral("Etiqueta não encontrada!"));
        // the module's usage: "&OK" alone
        alert.SpeedButton2->setVisible(c.button && QByteArray(c.button) == "SpeedButton2");
        alert.SpeedButton3->setVisible(c.button && QByteArray(c.button) == "SpeedButton3");
        // Registered before exec(), which does not return until the dialog closes.
        whenModalShown([&](QWidget* modal) {
            if (c.button)
                child<QToolButton>(modal, c.button)->click();
            else
                pressKey(modal, Qt::Key_Escape);
        });
        EXPECT_EQ(alert.exec(), c.modal) << (c.button ? c.button : "Esc");
        EXPECT_EQ(alert.resultado, c.resultado) << (c.button ? c.button : "Esc");
    }
}

TEST(AlertDialog, soundFileRemovedBetweenTwoAlerts)
{
    QTemporaryDir dir;
    const QString wav = dir.path() + QStringLiteral("/Erro.wav");
    writeWave(wav);
    qputenv("QC_ERROR_SOUND", wav.toUtf8());
    TF_ImpressaoEtiquetasMensagem alert;
    QSignalSpy sounds(&alert, &TF_ImpressaoEtiquetasMensagem::errorSoundPlayed);
    for (int i = 0; i < 2; ++i) {
        whenModalShown([](QWidget* modal) { child<QToolButton>(modal, "SpeedButton1")->click(); });
        alert.exec();
        // Removed after the first alert, so the second one finds no file.
        QFile::remove(wav);
    }
    // Unset before the assertions, which could return early and leave the variable set for later
    // tests.
    qunsetenv("QC_ERROR_SOUND");
    ASSERT_EQ(sounds.count(), 2);
    EXPECT_TRUE(sounds.at(0).at(0).toBool());  // played the file
    EXPECT_FALSE(sounds.at(1).at(0).toBool()); // beeped
}

TEST(AlertDialog, defaultSoundPathFollowsTheHomeFolder)
{
    qunsetenv("QC_ERROR_SOUND");
    EXPECT_TRUE(TF_ImpressaoEtiquetasMensagem::soundFile().endsWith(QStringLiteral("/Work/Erro.wav")));
}

} // namespace
