#pragma once

#include <TF_Erro.h>

#include <QStringList>
#include <QTimer>

// The error dialog as the module installs it, answered as soon as it shows; what it said is kept.
class ErrorDialogWatch
{
public:
    ErrorDialogWatch();
    ~ErrorDialogWatch();
    QStringList shown;

private:
    TF_Erro dialog_;
    QTimer timer_;
};
