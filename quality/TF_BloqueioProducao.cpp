#include "TF_BloqueioProducao.h"

TF_BloqueioProducao::TF_BloqueioProducao(QWidget* owner) : QWidget(owner, Qt::Window)
{
    setObjectName(QStringLiteral("F_BloqueioProducao"));
    setWindowTitle(QStringLiteral("Controle de Qualidade"));
    resize(1000, 680);
}
