/*
 * Renders a barcode by having libzint encode the data into a vector symbol, then scaling that
 * symbol's rectangles and text strings into the target box with QPainter. The symbol is owned by a
 * unique_ptr, so it is freed on every return path.
 */
#include "BarcodePainter.h"

#include <QPainter>

#include <zint.h>

#include <memory>

namespace {

// Lets unique_ptr release the zint symbol with ZBarcode_Delete, including on the early false
// returns.
struct SymbolDeleter
{
    void operator()(zint_symbol* s) const { ZBarcode_Delete(s); }
};

int zintType(BarcodePainter::Symbology s)
{
    switch (s) {
    case BarcodePainter::Symbology::Code128:
        return BARCODE_CODE128;
    case BarcodePainter::Symbology::Gs1_128:
        return BARCODE_GS1_128;
    case BarcodePainter::Symbology::QrCode:
        return BARCODE_QRCODE;
    case BarcodePainter::Symbology::DataMatrix:
        return BARCODE_DATAMATRIX;
    }
    // Reached only for a value outside the four enumerators, which is then drawn as Code 128.
    return BARCODE_CODE128;
}

} // namespace

bool BarcodePainter::paint(QPainter& painter, const QRectF& box, Symbology symbology, const QString& data,
                           bool withText)
{
    std::unique_ptr<zint_symbol, SymbolDeleter> symbol(ZBarcode_Create());
    if (!symbol)
        return false;
    symbol->symbology = zintType(symbology);
    symbol->show_hrt = withText ? 1 : 0;
    // GS1 mode makes zint read the bracketed application identifiers; every other symbology takes
    // the UTF-8 text as it is.
    symbol->input_mode = symbology == Symbology::Gs1_128 ? GS1_MODE : UNICODE_MODE;
    const QByteArray utf8 = data.toUtf8();
    const int rc = ZBarcode_Encode_and_Buffer_Vector(symbol.get(), reinterpret_cast<const unsigned char*>(utf8.constData()),
                                                     int(utf8.size()), 0);
    // Return codes below ZINT_ERROR are warnings, so the symbol is still drawn; a missing vector
    // also counts as failure.
    if (rc >= ZINT_ERROR || !symbol->vector)
        return false;
    const zint_vector& v = *symbol->vector;
    const bool twoD = symbology == Symbology::QrCode || symbology == Symbology::DataMatrix;
    double sx = box.width() / v.width, sy = box.height() / v.height;
    // 2D symbols share the smaller factor so their modules stay square. For example, a 200x100 box
    // and a 50x50 symbol give sx 4 and sy 2, so both become 2.
    if (twoD)
        sx = sy = std::min(sx, sy);
    // Centres the scaled symbol in the box; in the example above the 100x100 symbol starts 50
    // units right of the box's left edge and at its top.
    const QPointF origin = box.topLeft() + QPointF((box.width() - v.width * sx) / 2, (box.height() - v.height * sy) / 2);

    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    // Fills the symbol's area white first, so the spaces between bars show white whatever lies
    // under the box.
    painter.drawRect(QRectF(origin, QSizeF(v.width * sx, v.height * sy)));
    painter.setBrush(Qt::black);
    for (const zint_vector_rect* r = v.rectangles; r; r = r->next)
        painter.drawRect(QRectF(origin.x() + r->x * sx, origin.y() + r->y * sy, r->width * sx, r->height * sy));
    painter.setPen(Qt::black);
    for (const zint_vector_string* s = v.strings; s; s = s->next) {
        QFont font(QStringLiteral("Arial"));
        // Keeps the font at least one pixel high when the vertical scale is very small.
        font.setPixelSize(std::max(1, int(s->fsize * sy)));
        painter.setFont(font);
        const QString text = QString::fromUtf8(reinterpret_cast<const char*>(s->text));
        // zint places a string by its centre and baseline.
        const double w = s->width * sx;
        painter.drawText(QRectF(origin.x() + s->x * sx - w / 2, origin.y() + (s->y - s->fsize) * sy, w, s->fsize * sy * 1.2),
                         Qt::AlignHCenter | Qt::AlignTop, text);
    }
    painter.restore();
    return true;
}
