// Barcodes as a scanner reads them: designs printed to PDF by the command-line printer,
// rendered with pdftoppm and decoded with zbarimg, label position by label position.
#include "printfixture.h"

#include "objects/barcode/Gbarcode.h"
#include "platform/ansi.h"
#include "stock/Gfiler.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// Prints barcode designs to PDF, renders the pages and compares the text decoded from each label
// with what was encoded. AddBarcode puts the object on the fixture's panel, PrintPdf saves that
// panel as a design and runs the printing program on it, Render makes an image of one page, and
// Decode cuts out one label and reads it. The steps pass their data through files in one temporary
// folder under fixed names, so a PDF must be rendered before the next one is printed.
class BarcodeScan : public PrintFixture {
protected:
    void SetUp() override
    {
        PrintFixture::SetUp();
        // A skip returns from SetUp at once, and gtest then leaves out the test body too.
        for (const char* tool : { "pdftoppm", "zbarimg" })
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                GTEST_SKIP() << tool << " is not installed (scripts/deps.sh installs it)";
        ASSERT_TRUE(Dir.isValid());
        // Takes the place of the fake provider the base SetUp installed. Printing happens in
        // another process here, so Fake and Job() play no part.
        SetPrinterProvider(nullptr);
        // A letter page at 600 dpi is more than Qt reads by default.
        QImageReader::setAllocationLimit(0);
    }

    TGBarcodeLabel* AddBarcode(TBarcodeSymbology Symbology, const AnsiString& Data)
    {
        auto* b = new TGBarcodeLabel(Owner.get());
        b->SetParent(Panel);
        // On the 254 x 96 panel this leaves 8 pixels free at the left, 10 at the right and 6 above
        // and below.
        b->SetBounds(8, 6, 236, 84);
        b->Loaded();
        b->SetSymbology(Symbology);
        b->SetData(Data);
        Panel->HookObject(b);
        return b;
    }

    // The design printed on Labels positions to a PDF by marquetel-print.
    QString PrintPdf(int Labels)
    {
        const QString design = Dir.filePath(QStringLiteral("Codes.mq"));
        // The file is all the other process sees of the panel, so it is written again for each
        // PDF.
        TGLabelObjectFiler().WriteDesign(Panel, QStringToAnsi(design), Layout.ToLayout());
        const QString pdf = Dir.filePath(QStringLiteral("codes.pdf"));
        QProcess p;
        // The nudges are given as zeros because the program otherwise takes them from the
        // preferences file, which could shift the labels away from where Decode cuts.
        p.start(QStringLiteral(MQ_BUILD_DIR "/marquetel-print"),
            { design, QStringLiteral("--pdf"), pdf, QStringLiteral("--labels"),
                QString::number(Labels), QStringLiteral("--nudge"), QStringLiteral("0,0,0,0"),
                QStringLiteral("--quiet") });
        // A function that returns a value cannot use ASSERT, so the path comes back even after a
        // failure.
        EXPECT_TRUE(p.waitForFinished(120000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        return pdf;
    }

    // Gives a null image when no page was written; the callers assert on that before decoding.
    QImage Render(const QString& Pdf, int Page, int Dpi)
    {
        const QString prefix = Dir.filePath(QStringLiteral("page"));
        QProcess p;
        // Equal -f and -l select one page, and -singlefile keeps the page number out of the name,
        // so the output is exactly prefix + ".png".
        p.start(QStringLiteral("pdftoppm"),
            { QStringLiteral("-r"), QString::number(Dpi), QStringLiteral("-f"),
                QString::number(Page), QStringLiteral("-l"), QString::number(Page),
                QStringLiteral("-singlefile"), QStringLiteral("-gray"), QStringLiteral("-png"), Pdf,
                prefix });
        p.waitForFinished(60000);
        QImage img(prefix + QStringLiteral(".png"));
        // Removed so that a later run that fails cannot pick up this page.
        QFile::remove(prefix + QStringLiteral(".png"));
        return img;
    }

    // What zbarimg reads in the label at Position (0 = top left, across then down) of Page.
    QStringList Decode(const QImage& Page, int Position, int Dpi)
    {
        const TLabelLayout l = Layout.ToLayout();
        // With 3 across, position 4 is column 1, row 1.
        const int col = Position % l.NumberAcross, row = Position / l.NumberAcross;
        const double x = double(l.LeftMargin + col * l.HorizontalPitch);
        const double y = double(l.TopMargin + row * l.VerticalPitch);
        // The layout is in inches; times Dpi gives pixels, with fractions cut off.
        const QRect cut(int(x * Dpi), int(y * Dpi), int(double(l.LabelWidth) * Dpi),
            int(double(l.LabelHeight) * Dpi));
        const QString png = Dir.filePath(QStringLiteral("label.png"));
        Page.copy(cut).save(png);
        QProcess p;
        p.start(QStringLiteral("zbarimg"), { QStringLiteral("--raw"), QStringLiteral("-q"), png });
        p.waitForFinished(60000);
        QStringList out;
        // The output ends in a line break, which leaves an empty piece to drop. An unread label
        // gives an empty list, and an extra code gives an extra entry, so both fail the
        // comparison.
        for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split('\n'))
            if (!line.isEmpty())
                out << line;
        return out;
    }

    QTemporaryDir Dir;
};

TEST_F(BarcodeScan, EverySymbologyDecodesToItsDataAt300And600Dpi)
{
    struct TRow {
        TBarcodeSymbology Symbology;
        const char* Data;
        const char* Decoded;
    };
    // Decoded differs from Data where the symbology adds a check digit: for 9638507 the weights 3
    // and 1 in turn sum to 86, and 4 completes 90. The brackets around a GS1 identifier are not
    // encoded.
    const TRow rows[] = {
        { bcCode128, "Shelf 42-B", "Shelf 42-B" },
        { bcGS1128, "[01]09501101530003", "0109501101530003" },
        { bcCode39, "ASSET-0815", "ASSET-0815" },
        { bcEAN13, "400638133393", "4006381333931" },
        { bcEAN8, "9638507", "96385074" },
        // zbar reads UPC-A as the EAN-13 it is a part of.
        { bcUPCA, "03600029145", "0036000291452" },
        { bcITF14, "1540014128876", "15400141288763" },
        { bcQRCode, "https://example.org/item?id=7", "https://example.org/item?id=7" },
    };
    TGBarcodeLabel* b = AddBarcode(bcCode128, "1");
    for (const TRow& row : rows) {
        b->SetSymbology(row.Symbology);
        b->SetData(row.Data);
        ASSERT_EQ(b->DataError(), "") << row.Data;
        const QString pdf = PrintPdf(1);
        for (int dpi : { 300, 600 }) {
            const QImage page = Render(pdf, 1, dpi);
            ASSERT_FALSE(page.isNull());
            EXPECT_EQ(Decode(page, 0, dpi), QStringList { QString::fromLatin1(row.Decoded) })
                << BarcodeSymbologyName(row.Symbology) << " at " << dpi << " dpi";
        }
    }
}

TEST_F(BarcodeScan, SerialCode128NumbersThirtyOnePositionsInRowOrder)
{
    TGBarcodeLabel* b = AddBarcode(bcCode128, "SN-{N}");
    b->SetSerial(true);
    b->SetStartingnumber(1000);
    const QString pdf = PrintPdf(31);
    for (int dpi : { 300, 600 }) {
        const QImage first = Render(pdf, 1, dpi), second = Render(pdf, 2, dpi);
        ASSERT_FALSE(first.isNull());
        ASSERT_FALSE(second.isNull());
        // Positions 0 to 29 are on the first page. Position 30 is the first label of the second
        // page and must read SN-1030.
        for (int pos = 0; pos < 31; ++pos)
            EXPECT_EQ(Decode(pos < 30 ? first : second, pos % 30, dpi),
                QStringList { QStringLiteral("SN-%1").arg(1000 + pos) })
                << "position " << pos << " at " << dpi << " dpi";
    }
}

} // namespace
