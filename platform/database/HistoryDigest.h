#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <array>
#include <optional>

namespace plantdb {

// The seal of one row of QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA: SHA-256, in lower-case hex, over its
// columns and the seal of the label's previous row, so that a row edited, removed or moved afterwards
// breaks its label's chain. The PL/pgSQL function quarn_pcp.hist_bloqueio_selo computes the same.
//
// Each field goes in as text, in this order: ID_HIST_BLOQUEIO_LOTE_ENTRADA, ID_LOTE_ENTRADA,
// ID_SETOR_INDUSTRIA, ID_MOTIVO_BLOQUEIO, BLOQUEADO, DATA_OPERACAO ('YYYY-MM-DD HH:MM:SS'), USUARIO,
// ID_BLOQUEIO_LOTE_ENTRADA, NUMERO_DOCUMENTO, OBSERVACAO_PARECER, then the previous row's seal (null on
// a label's first row). Numbers are written in decimal. A null field is "~;", any other its UTF-8 byte
// count, ":", its bytes and ";": no text can pass for another split of the same bytes.
class HistoryDigest
{
public:
    static constexpr int kFields = 10;
    using Field = std::optional<QByteArrayView>;
    using Fields = std::array<Field, kFields>;

    static QByteArray of(const Fields& fields, const Field& previous);
};

} // namespace plantdb
