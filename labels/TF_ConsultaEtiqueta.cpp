#include "TF_ConsultaEtiqueta.h"

TF_ConsultaEtiqueta::TF_ConsultaEtiqueta(QWidget* owner) : TF_Single_Form5(owner)
{
    setObjectName(QStringLiteral("F_ConsultaEtiqueta"));
    setWindowTitle(QStringLiteral("Consulta Etiqueta"));
}
