#pragma once

#include <QDialog>

class QLabel;
class QSoundEffect;
class QToolButton;

// A large borderless alert for the plant floor: a dark-red message across the
// screen, an error sound each time it is shown, and up to three buttons.
class TF_ImpressaoEtiquetasMensagem : public QDialog
{
    Q_OBJECT

public:
    explicit TF_ImpressaoEtiquetasMensagem(QWidget* parent = nullptr);

    int resultado = 0; // 6 "&Sim", 7 "&Não" (and Esc), 1 "&OK"

    QLabel* Label1 = nullptr;        // optional title
    QLabel* Panel1 = nullptr;        // the message
    QToolButton* SpeedButton1 = nullptr; // "&OK"
    QToolButton* SpeedButton2 = nullptr; // "&Sim"
    QToolButton* SpeedButton3 = nullptr; // "&Não"

    // Plays the error sound: the wave file when it exists, otherwise the default beep.
    void SomErro();

    // The wave file: setting QC_ERROR_SOUND in the environment, or "~/Work/Erro.wav",
    // the plants' "C:\Work\Erro.wav" with the drive taken as the user's home folder.
    static QString soundFile();

signals:
    void errorSoundPlayed(bool fromFile);

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();

    QSoundEffect* PlayerErro = nullptr;
};
