#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

// Small questions every window asks the database. Each runs one statement on its own
// short-lived query on "Data_Base" and commits nothing; database errors pass through.

// The company's legal name in upper case; "<Todas>" for 0 or less, empty when there is no such company.
QString ObterNomeEmpresa(double empresa);
// The company the database session works for; 0 when none is set.
QVariant ObterEmpresaAtual();
// The server's clock, never the local one.
QDateTime ObterDataServidor();

// The first column of the first row of
//   SELECT Campo FROM Tabela WHERE CampoChave = :1 [AND (Filtro)]
// with Valor bound as text; Null when there is no row or the value is null.
// Tabela, Campo, CampoChave and Filtro are spliced into the statement, so they must
// be the module's own SQL texts: no user-typed text may ever reach them. What the
// user types travels only as Valor, a bound parameter.
QVariant BuscarCampo(const QString& Tabela, const QString& Campo, const QString& CampoChave, const QString& Filtro,
                     const QVariant& Valor);
