#pragma once

#include <QDateTime>
#include <QString>
#include <QVector>

class QPagedPaintDevice;

// One recorded accounting inconsistency as the report prints it.
struct InconsistencyRow
{
    QString empresa;
    QString data;
    QString chave;
    QString especie;
    QString documento;
    QString descricao; // the whole DESCRICAO_ERRO
};

// "Relação Inconsistências Contabilização" laid out page by page on any paged device (a
// printer or a PDF writer): header, one band per row that grows with its description, footer.
class InconsistencyReport
{
public:
    QString empresa; // pplbEmpresa
    QString periodo; // pplbPeriodo
    QDateTime emissao = QDateTime::currentDateTime();
    QVector<InconsistencyRow> rows;

    // Sets A4 portrait with the report's margins on the device and paints every page;
    // returns the number of pages.
    int print(QPagedPaintDevice& device) const;
};
