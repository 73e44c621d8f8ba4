#pragma once

#include <QString>
#include <QVariant>

namespace engine {
class Database;
}

// One field of a barcode layout: its 1-based start and its length; both 0 when the layout
// has no such field.
struct BarcodeField
{
    int posicao = 0;
    int qtdDigitos = 0;
};

// Finds the label number inside a scanned or typed code through the plant's barcode layouts:
// one layout per total code length, each naming where the label number ("NUMERO_CAIXA") and
// the plant code ("CODIGO_FABRICA") sit.
class BarcodeLayouts
{
public:
    explicit BarcodeLayouts(engine::Database& db) : db_(db) {}

    // The first field named `coluna` (any field when empty) of the layout for codes of
    // `tamanho` characters.
    BarcodeField field(const QString& coluna, int tamanho);
    // Whether the company's printed label number carries the plant code after it.
    bool printsPlantCode(const QVariant& empresa);

    struct Extraction
    {
        QString numeroCaixa;
        bool valid = true; // false: the code ends before the layout's label number does
    };
    // The label number of a trimmed code read for the company.
    Extraction labelNumber(const QString& code, const QVariant& empresa);
    // The `count` characters from the 1-based `start` (below 1 counts as 1); a code of no layout
    // (count 0) gives an empty, valid number.
    static Extraction extract(const QString& code, int start, int count);

private:
    engine::Database& db_;
};
