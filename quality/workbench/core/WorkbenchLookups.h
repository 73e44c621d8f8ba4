#pragma once

#include <QString>

// The statements behind the workbench's code fields: lookup lists for the lookup dialog and
// description queries for leaving a field. Only numbers the window itself formats are written
// into the texts; what the user types travels as the bound parameter CHAVE.
namespace lookups {

// What narrows the lists: the company of the first active line (0 = any company), the chamber
// field and the reception field.
struct Context
{
    qint64 empresaCorrente = 0;
    qint64 camara = 0;
    qint64 ordemRecebimento = 0;
    qint64 empresaFiltro = 0; // the company field
};

// Lookup list of a generic code field or origin field by base name ("Produto", "Camara", ...);
// empty for an unknown base.
QString lookupSql(const QString& base, const Context& context);
// Description query of a generic code field, with one column DESCRICAO and the parameter CHAVE.
QString descriptionSql(const QString& base, const Context& context);
// "<Todos>" or "<Todas>": the caption of a field that does not filter.
QString emptyCaption(const QString& base);

QString companyLookupSql();
QString warehouseLookupSql(qint64 company);
QString lineLookupSql(qint64 company);
QString productionOrderLookupSql(qint64 company);
// Active lines of the permitted companies, by id: the show step takes the first one's company.
QString activeLinesSql();

} // namespace lookups
