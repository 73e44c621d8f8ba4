/*
 * Checks that hold tags read for block records carry each record's company, sector, reason, label
 * count and weight. It then prints them to a PDF and checks that the text a PDF reader extracts
 * holds those values. It also checks that each page's Code128 and QR symbols decode back to the
 * record's code. Text comes from pdftotext and pages are rasterised by pdftoppm before ZXing reads
 * them, so both tools are started by name from the path. A second test pins the code's format and
 * shows that recordOf rejects anything else.
 */
#include "BlockFixture.h"

#include <HoldTag.h>

#include <gtest/gtest.h>

#define ZX_USE_UTF8
#include <ZXing/ReadBarcode.h>

#include <QImage>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// Runs once per backend name in kBackends.
class HoldTagTest : public testing::TestWithParam<const char*>
{
};

// Text the real PDF reader finds on the printed pages.
QString pdfText(const QString& pdf)
{
    // If the tool is missing or runs past 60 s, the output is empty or partial, so every text
    // check below fails and prints what was read instead of hanging.
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Every barcode a decoder reads off one page of the PDF, rendered as a printer would at 300 dpi.
QStringList barcodesOnPage(const QString& pdf, int page, const QString& dir)
{
    // With -singlefile, pdftoppm writes exactly stem.png, and -f/-l limit it to this one page, so
    // each page gets its own image file in the temporary directory.
    const QString stem = QStringLiteral("%1/page%2").arg(dir).arg(page);
    QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-gray"),
                                                   QStringLiteral("-png"), QStringLiteral("-singlefile"),
                                                   QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                                   QString::number(page), pdf, stem});
    // Grayscale8 gives one byte per pixel, which is what the Lum view below expects.
    const QImage image = QImage(stem + QStringLiteral(".png")).convertToFormat(QImage::Format_Grayscale8);
    // A page pdftoppm did not render yields a marker entry, so the comparison fails showing "<no
    // image>" instead of an empty list.
    if (image.isNull())
        return {QStringLiteral("<no image>")};
    // The row stride is passed separately because QImage pads each scan line to a 4-byte boundary.
    const ZXing::ImageView view(image.constBits(), image.width(), image.height(), ZXing::ImageFormat::Lum,
                                int(image.bytesPerLine()));
    // One symbol of each kind per page; read one kind at a time (this decoder's version asserts
    // when it merges several linear reads of one symbol).
    QStringList out;
    for (ZXing::BarcodeFormat format : {ZXing::BarcodeFormat::Code128, ZXing::BarcodeFormat::QRCode}) {
        ZXing::DecodeHints hints;
        hints.setFormats(format);
        const ZXing::Result r = ZXing::ReadBarcode(view, hints);
        if (r.isValid())
            out << QString::fromStdString(ZXing::ToString(r.format())) + QLatin1Char(':') +
                       QString::fromStdString(r.text());
    }
    // Sorting makes the result independent of read order; "Code128:" sorts before "QRCode:",
    // matching the expected list.
    out.sort();
    return out;
}

TEST_P(HoldTagTest, aPrintedTagCarriesTheRecordAndItsCodeReadsBack)
{
    BlockFixture f(GetParam());
    if (!f.available())
        return;
    // The first record blocks three labels and the second blocks one, so the counts on the tags
    // differ.
    const qint64 first = f.block({f.addLabel(), f.addLabel(), f.addLabel()}, QStringLiteral("LAUDO 2026/118"));
    const qint64 second = f.block({f.addLabel()}, QStringLiteral("NC 7"));

    // The unknown id between the two is dropped, and the two known records keep their order.
    const QList<HoldTagData> tags = HoldTag::read(f.db(), {first, 999, second});
    ASSERT_EQ(tags.size(), 2) << "an unknown record prints no tag";
    EXPECT_EQ(tags[0].empresa, QStringLiteral("Frigorífico Serra Azul"));
    EXPECT_EQ(tags[0].setor, QStringLiteral("Garantia da Qualidade"));
    EXPECT_EQ(tags[0].motivo, QStringLiteral("Temperatura fora do padrão"));
    EXPECT_EQ(tags[0].etiquetas, 3);
    EXPECT_DOUBLE_EQ(tags[0].peso, 61.5);
    EXPECT_EQ(tags[1].etiquetas, 1);

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("etiquetas.pdf"));
    {
        QPdfWriter writer(pdf);
        writer.setResolution(300);
        EXPECT_EQ(HoldTag::print(writer, tags), 2);
    }
    const QString text = pdfText(pdf);
    // The weight is expected with a comma decimal separator and three decimals, for example 61.5
    // printed as "61,500".
    for (const char* expected : {"PRODUTO BLOQUEADO", "Frigorífico Serra Azul", "Garantia da Qualidade",
                                 "Temperatura fora do padrão", "LAUDO 2026/118", "61,500", "NC 7"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Bloqueio Nº %1").arg(first))) << text.toStdString();

    // Tags are printed in the order read, so page 1 holds the first record and page 2 the second.
    for (const auto& [page, record] : {std::pair{1, first}, std::pair{2, second}}) {
        SCOPED_TRACE(page);
        const QString code = HoldTag::code(record);
        EXPECT_EQ(barcodesOnPage(pdf, page, dir.path()),
                  (QStringList{QStringLiteral("Code128:") + code, QStringLiteral("QRCode:") + code}));
        EXPECT_EQ(HoldTag::recordOf(code), record);
    }
}

TEST(HoldTagCode, onlyATagsOwnCodeNamesARecord)
{
    // The code is "BLQ" followed by the record id zero-padded to nine digits, for example 123
    // gives "BLQ000000123".
    EXPECT_EQ(HoldTag::code(123), QStringLiteral("BLQ000000123"));
    // Surrounding spaces are ignored. A short or long digit run, lower case, bare digits or an
    // empty string give no record.
    EXPECT_EQ(HoldTag::recordOf(QStringLiteral(" BLQ000000123 ")), 123);
    for (const char* other : {"BLQ123", "0000010104", "blq000000123", "BLQ0000001234", ""})
        EXPECT_FALSE(HoldTag::recordOf(QString::fromLatin1(other)).has_value()) << other;
}

INSTANTIATE_TEST_SUITE_P(Backends, HoldTagTest, testing::ValuesIn(kBackends));

} // namespace
