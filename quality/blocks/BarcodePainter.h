#pragma once

#include <QRectF>
#include <QString>

class QPainter;

// Draws a barcode as vector shapes with libzint, so it stays sharp at any printer resolution.
class BarcodePainter
{
public:
    // Gs1_128 takes its data with the identifiers in square brackets: "[01]07891234567895[21]77".
    enum class Symbology { Code128, Gs1_128, QrCode, DataMatrix };

    // Fits the symbol into `box`, keeping its proportions for 2D symbols; a Code 128 fills the
    // box's width and height, its human-readable text under the bars when `withText`.
    // Returns false (and draws nothing) when libzint refuses the data.
    static bool paint(QPainter& painter, const QRectF& box, Symbology symbology, const QString& data,
                      bool withText = false);
};
