#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>

class QDialog;

// Test hook of erp-host (--test-probe), idle unless asked for. Once the workbench shows it
// prints the workbench's visible tabs, opens and closes the module's dialogs and a message
// box over it one after another, then says whether the workbench is still shown and closes
// it. One line each on stdout.
class TestProbe : public QObject
{
    Q_OBJECT

public:
    explicit TestProbe(QObject* parent = nullptr);

private:
    void start();
    void nextDialog();
    void report();

    QTimer poll_;
    QList<QPointer<QDialog>> dialogs_;
};
