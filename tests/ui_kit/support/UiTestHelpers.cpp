#include "UiTestHelpers.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTest>
#include <QTimer>

#include <memory>

void whenModalShown(std::function<void(QWidget*)> action, int timeoutMs)
{
    auto timer = new QTimer(qApp);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, clock, action, timeoutMs] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible()) {
            timer->stop();
            timer->deleteLater();
            action(modal);
        } else if (clock->elapsed() > timeoutMs) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
}

void pressKey(QWidget* target, int key, Qt::KeyboardModifiers modifiers, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(target, &release);
}

void typeScan(QWidget* target, const QString& scan)
{
    const QChar separator(0x1D);
    const QStringList runs = scan.split(separator);
    for (qsizetype i = 0; i < runs.size(); ++i) {
        if (i > 0) {
            QTest::sendKeyEvent(QTest::Press, target, Qt::Key_BracketRight, QString(separator), Qt::ControlModifier);
            QTest::sendKeyEvent(QTest::Release, target, Qt::Key_BracketRight, QString(separator), Qt::ControlModifier);
        }
        QTest::keyClicks(target, runs[i]);
    }
}
