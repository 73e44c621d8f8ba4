#include "FuzzBodies.h"

#include <BarcodeLayouts.h>

#include <QtEndian>

#include <algorithm>

namespace fuzz {

// Bytes 0-1 and 2-3 are the layout's start and length (signed, little-endian); the rest is the
// code. The label number is the code's piece at the start (below 1 counts as 1) and is valid
// exactly when the code holds the whole length.
void barcode(QByteArrayView input)
{
    if (input.size() < 4)
        return;
    const int start = qFromLittleEndian<qint16>(input.data());
    const int count = qFromLittleEndian<qint16>(input.data() + 2);
    const QString code = QString::fromUtf8(input.sliced(4));

    const BarcodeLayouts::Extraction e = BarcodeLayouts::extract(code, start, count);
    const qsizetype from = std::max(start, 1) - 1;
    const qsizetype wanted = std::max(count, 0);
    FUZZ_CHECK(e.numeroCaixa.size() <= wanted);
    FUZZ_CHECK(e.numeroCaixa.isEmpty() || code.mid(from, e.numeroCaixa.size()) == e.numeroCaixa);
    FUZZ_CHECK(e.valid == (from + wanted <= code.size() || wanted == 0));
    FUZZ_CHECK(!e.valid || e.numeroCaixa.size() == wanted);
}

} // namespace fuzz
