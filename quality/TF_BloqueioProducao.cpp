#include "TF_BloqueioProducao.h"

TF_BloqueioProducao::TF_BloqueioProducao(QWidget* owner) : TF_Single_Form5(owner)
{
    setObjectName(QStringLiteral("F_BloqueioProducao"));
    setWindowTitle(QStringLiteral("Controle de Qualidade"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    resize(1000, 680);
}
