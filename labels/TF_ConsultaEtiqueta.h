#pragma once

#include <TF_Single_Form5.h>

// "Consulta Etiqueta": everything known about one box label and its history.
class TF_ConsultaEtiqueta : public TF_Single_Form5
{
    Q_OBJECT

public:
    explicit TF_ConsultaEtiqueta(QWidget* owner = nullptr);
};
