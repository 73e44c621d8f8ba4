#pragma once

#include <TF_Single_Form5.h>

// The quality-control workbench "Controle de Qualidade". Its tabs arrive with the
// workbench itself; for now it is the module's base window with its caption.
class TF_BloqueioProducao : public TF_Single_Form5
{
    Q_OBJECT

public:
    // owner: the module's hidden owner window; the workbench stays a window of its own.
    explicit TF_BloqueioProducao(QWidget* owner = nullptr);
};
