#pragma once

#include <QString>
#include <QVariantMap>

// The lookup lists of the recall's origin fields, each of one company (the bound CODIGO_EMPRESA),
// most recent first. They read the origin tables only, never the labels.
namespace recalllookups {

// "Data Abate", "Sequência", "Cabeças", "Peso Carcaça", and the lot's id as the hidden ROWID (the
// lookup returns it; a day and a sequence alone name a lot only within its company).
QString lotLookupSql();
// "Recepção", "Data", "Fornecedor".
QString receptionLookupSql();
// "Ordem", "Data", "Descrição" (a longer caption would be cut in the dialog's column).
QString productionOrderLookupSql();
// Position of the lot's id among the lot list's columns.
constexpr int kLotIdColumn = 5;

// DATA and SEQUENCIA of the lot :ID_LOTE_ABATE of the company :CODIGO_EMPRESA.
QString lotByIdSql();

// The values every list above binds.
QVariantMap companyParams(qint64 codigoEmpresa);

} // namespace recalllookups
