#pragma once

#include "BlockDetailBase.h"

class QLabel;

// "Detalhes Bloqueio" of one open block record: how it was blocked, the labels held under it,
// and a release area whose "Desbloquear" closes the record and releases its labels still
// blocked under it. OK after a release, Cancel after a failed one or when left. A record that holds
// origins says which, and whether the hold still stands.
class TF_BloqueioProducaoDetalheDocumento : public BlockDetailBase
{
    Q_OBJECT

public:
    // The record query reads only open records.
    explicit TF_BloqueioProducaoDetalheDocumento(QWidget* owner = nullptr);

    // Opens the record `idBloqueioLoteEntrada` as the documents page shows it (number and
    // observation read-only, "Grava" disabled, maximised, release mode) and runs the dialog
    // modally; returns its result. On OK the caller searches again.
    static int openForRecord(QWidget* owner, const QVariant& idBloqueioLoteEntrada);

    void B_DesbloqueioClick() override;

    // "Origem bloqueada: ..." or "Origem liberada: ..."; hidden when the record holds no origin.
    QLabel* lblOrigemBloqueada = nullptr;

protected:
    void bindRecord() override;
};
