#pragma once

#include <QString>

// The label inquiry's two statements. Both take the label number as the text parameter
// :numero_caixa and cover current and reversed labels alike; each reads the number's labels
// through the number indexes of both label tables and reaches everything else by key.
// On SQLite a computed date (DATA_PRODUCAO, DATA_OPERACAO) arrives as ISO text.
namespace inquirysql {

// Q_LoteEntrada: one row per label (current or reversed) carrying the number, latest emission
// first, with the detail fields the window shows: DESCRICAO, NUMERO_LOTE, QUANTIDADE, TARA_TOTAL,
// PESO_BRUTO, PESO_LIQUIDO, ALMOXARIFADO, CAMARA, ENDERECO, ID_TABELA_PCP, CODIGO_SIF,
// DATA_PRODUCAO, DATA_ETIQUETA (day-first text), DATA_VALIDADE, ID_PALLET, SITUACAO_PALLET,
// ID_LOTE_ENTRADA, NUMERO_CAIXA, SIGLA; besides them ESTORNADA (1 for a reversed label),
// DATA_ESTORNO, MOTIVO_ESTORNO, ID_RECEPCAO_PRODUTO and ID_BOLETIM_OCORRENCIA_DEV.
QString labelQuery();
// Q_Operacoes: the history of the number's labels, one row per operation (SEQUENCIA_OPERACAO,
// OPERACAO, DATA_OPERACAO, LINHA_1 to LINHA_6, ID_LOTE_ENTRADA, STATUS, COR), identical rows
// merged, numbered from the oldest and ordered newest first.
QString historyQuery();

} // namespace inquirysql
