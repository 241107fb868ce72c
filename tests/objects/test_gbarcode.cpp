// Tests of the barcode object: the library's messages for data a symbology cannot hold, bars
// on whole printer dots with the quiet zones inside the box, serial numbers through the label
// loop, the crossed box for invalid data, and the stored properties.
#include "objectfixture.h"

#include "objects/barcode/Gbarcode.h"
#include "objects/barcode/Ggetbar.h"

#include "platform/errors.h"
#include "platform/painterreport.h"
#include "platform/registry.h"
#include "platform/stream.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFont>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include <cmath>
#include <limits>

namespace {

// Adds to the panel fixture what barcodes need: printing at a chosen resolution and a round trip
// through the stored properties. Bars leaves its page in Recorder, so a test can look at the texts
// of the same print afterwards.
class BarcodeLabel : public ObjectPanelTest {
protected:
    TGBarcodeLabel* AddBarcode(TBarcodeSymbology Symbology, const AnsiString& Data)
    {
        // Between the two setters the new symbology meets the old data, which may not suit it.
        // Only the state after SetData counts.
        auto* b = Add<TGBarcodeLabel>();
        b->SetSymbology(Symbology);
        b->SetData(Data);
        return b;
    }

    // The bars printed at Dpi: the fill rectangles after the background's.
    std::vector<TRect> Bars(TGBarcodeLabel* B, int Dpi)
    {
        TDeviceMetrics m;
        m.XDPI = m.YDPI = Dpi;
        // The fixture's Recorder is used so that the calls outlive this function. The handler
        // refers to the parameter B, so the recorder must not be executed again after the return.
        Recorder = std::make_unique<TPageRecorder>(m);
        Recorder->OnPrint = [&](TBaseReport& R) { B->PrintTo(&R, 1.0, 2.0); };
        Recorder->Execute();
        // All fill rectangles are kept in print order, so with a background element 0 is the box
        // and the bars start at element 1.
        std::vector<TRect> out;
        for (const TReportCall& c : Recorder->Stream().Pages.at(0).Calls)
            if (c.Op == TReportOp::FillRect)
                out.push_back(c.Rect);
        return out;
    }

    static std::vector<uint8_t> Stored(const TGBarcodeLabel& B)
    {
        std::vector<uint8_t> bytes;
        TValueWriter w(bytes);
        WriteProperties(w, B, TGBarcodeLabel::Properties());
        // ReadBack reads until it meets this end mark. The bytes hold properties only, with no
        // class name in front.
        w.WriteListEnd();
        return bytes;
    }

    // A new barcode read from Bytes; throws EReadError for a damaged record.
    static std::unique_ptr<TGBarcodeLabel> ReadBack(const std::vector<uint8_t>& Bytes)
    {
        // The object is made through the registry, as for a class known only by its name, so
        // TGBarcodeLabel must be registered. EXPECT is used because ASSERT cannot stand in a
        // function that returns a value.
        const TComponentClass* cls = TClassRegistry::Instance().FindClass("TGBarcodeLabel");
        EXPECT_NE(cls, nullptr);
        // Created without an owner, so the smart pointer alone frees it, also when a damaged value
        // throws halfway.
        std::unique_ptr<TComponent> copy(cls->Create(nullptr));
        std::unique_ptr<TGBarcodeLabel> out(dynamic_cast<TGBarcodeLabel*>(copy.release()));
        TValueReader r(Bytes);
        // Each round takes a name and then its value, so the reader stands on the next name or on
        // the end mark.
        while (!r.EndOfList()) {
            const AnsiString name = r.ReadStr();
            ReadProperty(r, *out, *cls->Properties, name);
        }
        // Loaded comes after the last property, because data and symbology can only be judged
        // together, once both are known.
        out->Loaded();
        return out;
    }
};

TEST_F(BarcodeLabel, DataTheSymbologyCannotHoldGivesTheLibrarysMessage)
{
    struct TRow {
        TBarcodeSymbology Symbology;
        const char* Data;
        const char* Message;
    };
    // More than any of the three codes can hold: the largest QR code takes 4296 letters and
    // digits. The rows keep pointers into this string, so it must outlive them.
    const std::string big(8000, 'A');
    // The wrong check digits are one off. For 400638133393 the digits in odd places add up to 20
    // and those in even places to 23, so 20 + 3 * 23 = 89 and the check digit is 1, not 2.
    const TRow rows[] = {
        { bcCode128, "", "No data" },
        { bcGS1128, "0109501101530008", "Data does not start with an AI" },
        { bcGS1128, "[01]09501101530009", "Bad checksum '9', expected '3'" },
        { bcCode39, "lower*case", "Invalid character in data" },
        { bcEAN13, "4006381333932", "Invalid check digit '2', expecting '1'" },
        { bcEAN13, "40063813339A", "EAN-13 takes 12 digits, or 13 with the check digit" },
        { bcEAN13, "1234", "EAN-13 takes 12 digits, or 13 with the check digit" },
        { bcEAN8, "96385075", "Invalid check digit '5', expecting '4'" },
        { bcEAN8, "123456789", "EAN-8 takes 7 digits, or 8 with the check digit" },
        { bcUPCA, "036000291453", "Invalid check digit '3', expecting '2'" },
        { bcITF14, "15400141288763", "ITF-14 takes 13 digits; the check digit is added" },
        { bcQRCode, big.c_str(), "Input too long" },
        { bcDataMatrix, big.c_str(), "Data too long to fit in symbol" },
        { bcPDF417, big.c_str(), "Input string too long" },
    };
    for (const TRow& row : rows) {
        const TBarcodeShape s = EncodeBarcode(row.Symbology, row.Data, true);
        EXPECT_FALSE(s.Valid) << row.Data;
        // Searches for the message inside the error, since the library may put a number before it,
        // as in "Error 275: ".
        EXPECT_NE(s.Error.find(row.Message), std::string::npos)
            << BarcodeSymbologyName(row.Symbology) << ": " << s.Error;
    }
}

TEST_F(BarcodeLabel, EverySymbologyEncodesItsSampleAsShapes)
{
    // The EAN, UPC and ITF samples leave out the check digit, which is added in encoding. The GS1
    // sample has to bring its own, the final 3.
    const std::pair<TBarcodeSymbology, const char*> rows[] = { { bcCode128, "Shelf 42-B" },
        { bcGS1128, "[01]09501101530003" }, { bcCode39, "ASSET-0815" }, { bcEAN13, "400638133393" },
        { bcEAN8, "9638507" }, { bcUPCA, "03600029145" }, { bcITF14, "1540014128876" },
        { bcQRCode, "https://example.org" }, { bcDataMatrix, "LOT 4711" },
        { bcPDF417, "Shipment 12/2026" } };
    for (const auto& [symbology, data] : rows) {
        const TBarcodeShape s = EncodeBarcode(symbology, data, true);
        EXPECT_TRUE(s.Valid) << data << ": " << s.Error;
        // A code reported as valid but with next to no bars would otherwise pass.
        EXPECT_GT(s.Bars.size(), 10u) << data;
        // Compares two truth values: there must be text exactly when the symbology is not a
        // matrix.
        EXPECT_EQ(s.Strings.empty(), IsMatrixSymbology(symbology)) << data;
    }
}

TEST_F(BarcodeLabel, BarsLieOnWholeModulesOfDotsWithTheQuietZoneInsideTheBox)
{
    TGBarcodeLabel* b = AddBarcode(bcCode128, "SN-1000");
    b->SetShowText(false);
    // The default module is a hundredth of an inch: 3 dots at 300 dpi and 6 at 600. At 203 dpi it
    // would be 2.03 dots and is taken as 2.
    for (const auto& [dpi, moduleDots] : { std::pair { 300, 3 }, { 600, 6 }, { 203, 2 } }) {
        const std::vector<TRect> rects = Bars(b, dpi);
        ASSERT_GT(rects.size(), 2u);
        // The background first, then the bars.
        const TRect box = rects[0];
        // The starting values lie beyond any bar, so the first bar sets both.
        int minLeft = std::numeric_limits<int>::max(), maxRight = 0;
        for (size_t i = 1; i < rects.size(); ++i) {
            const TRect& r = rects[i];
            // Distances are taken from the box, not from the page, since the box may begin at any
            // dot. At 600 dpi a bar can start 60 or 66 dots from the edge, but not 63.
            EXPECT_EQ((r.Left - box.Left) % moduleDots, 0) << dpi;
            EXPECT_EQ((r.Right - r.Left) % moduleDots, 0) << dpi;
            EXPECT_GE(r.Top, box.Top);
            EXPECT_LE(r.Bottom, box.Bottom);
            minLeft = std::min(minLeft, r.Left);
            maxRight = std::max(maxRight, r.Right);
        }
        // Code 128 wants ten modules clear on either side.
        EXPECT_EQ(minLeft - box.Left, 10 * moduleDots) << dpi;
        // The right side is only a minimum, because the box may be wider than the code and the
        // rest of its width falls there.
        EXPECT_LE(maxRight + 10 * moduleDots, box.Right) << dpi;
    }
    // EAN-13's guard bars reach into its text: both stay inside the box.
    b->SetSymbology(bcEAN13);
    b->SetData("400638133393");
    b->SetShowText(true);
    const std::vector<TRect> rects = Bars(b, 600);
    ASSERT_GT(rects.size(), 2u);
    for (const TRect& r : rects)
        EXPECT_LE(r.Bottom, rects[0].Bottom);
    // A reference into the page that Bars has just recorded. It holds until the next print
    // replaces Recorder.
    const std::vector<TReportCall>& calls = Recorder->Stream().Pages.at(0).Calls;
    const std::vector<const TReportCall*> texts = Of(calls, TReportOp::TextRect);
    // Fonts and texts are paired by index. Sizes are in points, so 0.9 * Size / 72 is the ascent
    // in inches: 0.1 inch for 8 points.
    const std::vector<TReportFont> fonts = TextFonts(calls);
    // EAN-13 prints its 13 digits in three groups: one before the bars, then six and six below
    // them.
    ASSERT_EQ(texts.size(), 3u);
    // Each text's baseline (its top plus the ascent) lies inside the box.
    for (size_t i = 0; i < texts.size(); ++i)
        EXPECT_LE(texts[i]->Y1 + 0.9 * fonts[i].Size / 72, (rects[0].Bottom + 1) / 600.0)
            << texts[i]->Text;
}

// The ink of Img outside R grown by Margin pixels.
int InkOutside(const QImage& Img, const TRect& R, int Margin)
{
    // Counts four strips that do not overlap, so a corner is not counted twice: above and below
    // over the full width, left and right only between those. R = (20, 30, 80, 70) with a margin
    // of 1 leaves out 19 to 80 across and 29 to 70 down. InkIn clips the strips to the image.
    const int w = Img.width(), h = Img.height();
    const TRect g(R.Left - Margin, R.Top - Margin, R.Right + Margin, R.Bottom + Margin);
    return InkIn(Img, TRect(0, 0, w, g.Top)).Count + InkIn(Img, TRect(0, g.Bottom, w, h)).Count
        + InkIn(Img, TRect(0, g.Top, g.Left, g.Bottom)).Count
        + InkIn(Img, TRect(g.Right, g.Top, w, g.Bottom)).Count;
}

TEST_F(BarcodeLabel, ACodeLargerThanItsBoxIsCutAtTheBoxOnScreenAndOnPaper)
{
    struct TRow {
        TBarcodeSymbology Symbology;
        AnsiString Data;
        int ModuleWidth;
    };
    const std::vector<TRow> rows = {
        { bcCode128, "WIDER-THAN-ITS-BOX-0123456789-ABCDEFGHIJ", 10 }, // too wide
        { bcQRCode, AnsiString(120, 'Q'), 20 }, // too wide and too tall
    };
    // Painted before there is a barcode, so that ink the panel itself draws outside the box is
    // known and can be told from ink that spills over.
    PaintNow();
    const TRect box(20, 30, 80, 70);
    const int bare = InkOutside(*Panel->Store(), box, 0);
    for (const TRow& row : rows) {
        TGBarcodeLabel* b = AddBarcode(row.Symbology, row.Data);
        b->SetModuleWidth(row.ModuleWidth);
        b->SetBounds(box.Left, box.Top, box.Right - box.Left, box.Bottom - box.Top);
        // Invalid data would draw the crossed box in place of the code, and nothing would need
        // cutting.
        ASSERT_TRUE(b->DataError().empty()) << b->DataError();
        const double ppi = double(Screen->PixelsPerInch());
        const TBarcodeLayout screen = b->LayoutAt(ppi, b->Height());
        // The case proves something only if the code really is wider than its box.
        ASSERT_GT(screen.Shape.Width * screen.ModuleDots, b->Width()) << row.Data;

        PaintNow();
        EXPECT_GT(Ink(box).Count, 0) << row.Data;
        EXPECT_EQ(InkOutside(*Panel->Store(), box, 0), bare) << row.Data;

        TDeviceMetrics m;
        m.XDPI = m.YDPI = 300;
        // A page of 8.5 by 11 inches at 300 dpi.
        m.PageWidth = 2550;
        m.PageHeight = 3300;
        TImageReport report(m);
        // Filled in while printing, since the report converts the inches itself, and used after
        // Execute to find the box on the page.
        TRect paper;
        report.OnPrint = [&](TBaseReport& R) {
            // Screen pixels become inches and are moved to the label's origin at 1.0, 2.0. At 96
            // pixels per inch the left edge is 1 + 20 / 96 = 1.208 inches, or 362.5 dots, so an
            // edge can fall between two dots.
            paper = R.CreateRect(1.0 + box.Left / ppi, 2.0 + box.Top / ppi, 1.0 + box.Right / ppi,
                2.0 + box.Bottom / ppi);
            b->PrintTo(&R, 1.0, 2.0);
        };
        report.Execute();
        const QImage& page = report.Pages().at(0);
        EXPECT_GT(InkIn(page, paper).Count, 0) << row.Data;
        // One dot of leeway for the edge's smoothing.
        EXPECT_EQ(InkOutside(page, paper, 1), 0) << row.Data;
        // The next row uses the same box, where this label's ink would mix with the new one's.
        delete b;
    }
}

TEST_F(BarcodeLabel, TheTextOnPaperSitsOnTheBaselineTheLibraryGives)
{
    // Large modules, so an ascent guessed from the size instead of the font's own is dots off.
    TGBarcodeLabel* b = AddBarcode(bcCode128, "1471");
    // Module widths are in thousandths of an inch: 200 is 0.2 inch, or 60 dots at 300 dpi.
    b->SetModuleWidth(200);
    const double ppi = double(Screen->PixelsPerInch());
    // Room for 95 modules of 0.2 inch, 19 inches in all, and 3 inches high. The page below is 20
    // by 4 inches, so the box fits on it.
    b->SetBounds(0, 0, int(95 * 0.2 * ppi), int(3 * ppi));
    TDeviceMetrics m;
    m.XDPI = m.YDPI = 300;
    m.PageWidth = 6000;
    m.PageHeight = 1200;
    // The height is given in dots: 3 inches at 300 dpi are 900. The printed box is checked against
    // this further down, since otherwise layout and page could not be compared.
    const TBarcodeLayout layout = b->LayoutAt(300, 900);
    ASSERT_EQ(layout.ModuleDots, 60);
    ASSERT_EQ(layout.Shape.Strings.size(), 1u);
    const TBarcodeShape::TString& s = layout.Shape.Strings[0];
    // The layout measures in modules, so text size, baseline and bar height are multiplied by 60
    // to give dots.
    const int size = int(std::lround(s.Size * layout.ModuleDots));
    QFont font("Arial");
    font.setPixelSize(size);
    // The font's own ascent must be at least 2 dots away from 0.9 of the size. If they were
    // closer, the tolerance of 1 dot at the end could not tell the two apart.
    ASSERT_GE(std::abs(QFontMetricsF(font).ascent() - 0.9 * size), 2.0);

    TImageReport report(m);
    TRect box;
    report.OnPrint = [&](TBaseReport& R) {
        box = R.CreateRect(0, 0, b->Width() / ppi, b->Height() / ppi);
        b->PrintTo(&R, 0, 0);
    };
    report.Execute();
    const QImage& page = report.Pages().at(0);
    ASSERT_EQ(box.Bottom - box.Top, 900);
    // Below the bars only the digits have ink; "1", "4" and "7" end flat on the baseline.
    const int barsBottom = box.Top + int(std::lround(layout.Shape.BarHeight * 60));
    // Starts one row below the bars, so that a smoothed lower edge is not taken for part of the
    // digits.
    const TInkBox ink = InkIn(page, TRect(0, barsBottom + 1, page.width(), page.height()));
    ASSERT_GT(ink.Count, 0);
    const int baseline = box.Top + int(std::lround(s.Y * 60));
    // MaxY is the last row with ink, so the baseline is the row after it.
    EXPECT_NEAR(ink.MaxY + 1, baseline, 1);
}

TEST_F(BarcodeLabel, SerialNumbersFollowTheCounterRules)
{
    TGBarcodeLabel* b = AddBarcode(bcCode128, "SN-{N}/{N}");
    // With Serial on, both {N} in the data are replaced by the same number.
    b->SetSerial(true);
    b->SetStartingnumber(1000);
    EXPECT_EQ(b->CurrentData(), "SN-1000/1000");
    // PrintRun begins with FirstLabel, which goes back to the starting number. The second run
    // therefore prints 1000 again and does not go on from 1003.
    EXPECT_EQ(PrintRun({ b }, 3, {}),
        (std::vector<AnsiString> { "SN-1000/1000", "SN-1001/1001", "SN-1002/1002" }));
    // Positions not selected use no numbers.
    EXPECT_EQ(PrintRun({ b }, 6, { 1, 4, 5 }),
        (std::vector<AnsiString> { "SN-1000/1000", "SN-1001/1001", "SN-1002/1002" }));
    b->SetData("{N}");
    // A number stays for two labels before the next one, so five labels end in the middle of the
    // pair for 1002.
    b->SetRepeatEach(2);
    EXPECT_EQ(PrintRun({ b }, 5, {}),
        (std::vector<AnsiString> { "1000", "1000", "1001", "1001", "1002" }));
    b->SetRepeatEach(1);
    // After the largest 32-bit number the counter wraps to the smallest, and printing goes on.
    b->SetStartingnumber(std::numeric_limits<int32_t>::max());
    EXPECT_EQ(PrintRun({ b }, 2, {}), (std::vector<AnsiString> { "2147483647", "-2147483648" }));
    // Without Serial the braces are data.
    b->SetSerial(false);
    EXPECT_EQ(b->CurrentData(), "{N}");
}

TEST_F(BarcodeLabel, InvalidDataShowsACrossedBoxWithTheMessageAndPrintsNothing)
{
    TGBarcodeLabel* b = AddBarcode(bcEAN13, "4006381333932");
    EXPECT_EQ(b->Hint(), "Error 275: Invalid check digit '2', expecting '1'");
    PaintNow();
    // The right and bottom edges are exclusive, so the last pixel of the frame is at r - 1, bo -
    // 1.
    const int l = b->Left(), t = b->Top(), r = l + b->Width(), bo = t + b->Height();
    // The corners and the centre are red: the frame and the cross.
    for (const TPoint& p :
        { TPoint(l, t), TPoint(r - 1, bo - 1), TPoint((l + r) / 2, (t + bo) / 2) })
        EXPECT_EQ(Panel->Store()->pixel(p.X, p.Y) & 0xFFFFFFu, 0xFF0000u) << p.X << "," << p.Y;
    const std::vector<TReportCall> calls = Print(b);
    for (TReportOp op : { TReportOp::FillRect, TReportOp::TextRect, TReportOp::Polygon })
        EXPECT_TRUE(Of(calls, op).empty());
    // Correcting the data clears the hint, and the same label prints again. This shows that the
    // data had stopped the printing and not the way the test prints.
    b->SetData("400638133393");
    EXPECT_EQ(b->Hint(), "");
    const std::vector<TReportCall> valid = Print(b);
    EXPECT_FALSE(Of(valid, TReportOp::FillRect).empty());
}

TEST_F(BarcodeLabel, SavedAndReadBackItSavesTheSameBytes)
{
    // The byte comparison at the end notices a lost property only if its value here differs from
    // that of a new barcode. A property added to the class should be set here as well.
    TGBarcodeLabel* b = AddBarcode(bcQRCode, "LOT-{N}");
    b->SetShowText(false);
    b->SetBarColor(0x802000);
    b->SetBackColor(0x00FFFF);
    b->SetTransparent(true);
    b->SetModuleWidth(15);
    b->SetSerial(true);
    b->SetStartingnumber(77);
    b->SetRepeatEach(3);
    const std::vector<uint8_t> first = Stored(*b);
    const std::unique_ptr<TGBarcodeLabel> read = ReadBack(first);
    EXPECT_EQ(read->Symbology(), bcQRCode);
    // Data, Serial and Startingnumber must all have come back for this text to appear.
    EXPECT_EQ(read->CurrentData(), "LOT-77");
    EXPECT_EQ(read->ModuleWidth(), 15);
    EXPECT_EQ(Stored(*read), first);
}

TEST_F(BarcodeLabel, DamagedRecordsAreReadingErrorsAndBadDataIsNot)
{
    auto withEntry = [&](const std::function<void(TValueWriter&)>& Entry) {
        std::vector<uint8_t> bytes = Stored(*AddBarcode(bcCode128, "ok"));
        // Takes off the end mark, so that the new entry joins the properties, and a fresh mark
        // follows it. The entry comes after the label's own values and replaces the one of the
        // same name.
        bytes.pop_back();
        TValueWriter w(bytes);
        Entry(w);
        w.WriteListEnd();
        return bytes;
    };
    // Four ways to be damaged: a name that is no symbology, a module width below and one above the
    // range, and a text where a truth value belongs.
    const std::function<void(TValueWriter&)> damaged[] = {
        [](TValueWriter& W) {
            W.WriteStr("Symbology");
            W.WriteIdent("bcNoSuchCode");
        },
        [](TValueWriter& W) {
            W.WriteStr("ModuleWidth");
            W.WriteInteger(0);
        },
        [](TValueWriter& W) {
            W.WriteStr("ModuleWidth");
            W.WriteInteger(100000);
        },
        [](TValueWriter& W) {
            W.WriteStr("Serial");
            W.WriteString("yes");
        },
    };
    for (const auto& entry : damaged)
        EXPECT_THROW(ReadBack(withEntry(entry)), EReadError);
    // Data the symbology cannot hold is the user's, kept to be mended in the dialog.
    const auto read = ReadBack(withEntry([](TValueWriter& W) {
        W.WriteStr("Symbology");
        W.WriteIdent("bcEAN8");
    }));
    // The text "ok" is fine for Code 128 but not for EAN-8. The record still reads, and the object
    // reports the error itself.
    EXPECT_EQ(read->DataError(), "EAN-8 takes 7 digits, or 8 with the check digit");
    EXPECT_EQ(read->Data(), "ok");
}

TEST_F(BarcodeLabel, DialogShowsTheLibrarysMessageAndEnablesOkOnlyForValidData)
{
    TGBarcodeLabel* b = AddBarcode(bcCode128, "SN-{N}");
    b->SetSerial(true);
    b->SetStartingnumber(5);
    // A copy of what the dialog shows at one moment, taken because its widgets cannot be relied on
    // once the dialog has closed.
    struct TSeen {
        QString Symbology, Data, Message;
        int Start = 0;
        bool Ok = false;
    };
    std::vector<TSeen> seen;
    // The handler plays the user: it gets the dialog, works its controls and returns the button
    // pressed. Controls are found by object name, so renaming one in the dialog breaks this test.
    Application->SetModalHandler([&](QDialog& D) {
        auto look = [&] {
            seen.push_back({ D.findChild<QComboBox*>("Symbology")->currentText(),
                D.findChild<QLineEdit*>("Data")->text(), D.findChild<QLabel*>("Message")->text(),
                D.findChild<QSpinBox*>("Startingnumber")->value(),
                D.findChild<QPushButton*>("OKButton")->isEnabled() });
        };
        look();
        // The symbology's value serves as the list index, so the list must keep the order of the
        // enumeration.
        D.findChild<QComboBox*>("Symbology")->setCurrentIndex(int(bcEAN13));
        D.findChild<QLineEdit*>("Data")->setText("4006381333932");
        look();
        // The check applies to the data with the number filled in: 40063813339 and the 3 set next
        // make the twelve digits of an EAN-13.
        D.findChild<QLineEdit*>("Data")->setText("40063813339{N}");
        D.findChild<QSpinBox*>("Startingnumber")->setValue(3);
        look();
        // Changed after the last look, so only the label itself can show that OK took it over.
        D.findChild<QSpinBox*>("RepeatEach")->setValue(2);
        return mrOk;
    });
    b->BarcodeSettings();
    // The snapshots are read by index below, so a wrong number of them must end the test here.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].Symbology, "Code 128");
    EXPECT_EQ(seen[0].Data, "SN-{N}");
    EXPECT_EQ(seen[0].Start, 5);
    EXPECT_TRUE(seen[0].Ok);
    EXPECT_EQ(seen[0].Message, "");
    EXPECT_EQ(seen[1].Message, "Error 275: Invalid check digit '2', expecting '1'");
    EXPECT_FALSE(seen[1].Ok);
    EXPECT_TRUE(seen[2].Ok) << seen[2].Message.toStdString();
    EXPECT_EQ(b->Symbology(), bcEAN13);
    EXPECT_EQ(b->CurrentData(), "400638133393");
    EXPECT_EQ(b->RepeatEach(), 2);
    EXPECT_EQ(b->DataError(), "");

    // OK pressed while the data is invalid changes nothing.
    Application->SetModalHandler([&](QDialog& D) {
        D.findChild<QLineEdit*>("Data")->setText("12");
        return mrOk;
    });
    // Through the object menu this time.
    Click(b, "Barcode Settings");
    // The label is an EAN-13 by now, for which "12" is too short. Data returns the text as typed,
    // with {N} in place.
    EXPECT_EQ(b->Data(), "40063813339{N}");
}

// A box drawn smaller than its code would cut it: OK in the dialog grows the box to the whole
// code and never shrinks a larger one.
TEST_F(BarcodeLabel, OkInTheDialogGrowsABoxTooSmallForItsCode)
{
    TGBarcodeLabel* b = AddBarcode(bcQRCode, "QR-MARQUETEL-TEST");
    b->SetBounds(b->Left(), b->Top(), 12, 10);
    // Accepts the dialog without touching anything, so a change of size comes from OK alone. The
    // handler also serves the two calls for the second barcode.
    Application->SetModalHandler([](QDialog&) { return mrOk; });
    b->BarcodeSettings();
    // Laid out again with the height the box has now. The sizes are rounded up, because a code
    // that ends within a pixel needs the whole pixel.
    const TBarcodeLayout qr = b->LayoutAt(96, b->Height());
    ASSERT_TRUE(qr.Shape.Valid);
    EXPECT_GE(b->Width(), int(std::ceil(qr.Shape.Width * qr.ModuleDots)));
    EXPECT_GE(b->Height(), int(std::ceil(qr.Shape.Height * qr.ModuleDots)));
    // Makes sure that the box really grew, whatever width the layout reports.
    EXPECT_GT(b->Width(), 12);

    TGBarcodeLabel* wide = AddBarcode(bcEAN13, "400638133393");
    // For a bar code the height matters too: 8 pixels leave no room for bars with digits below
    // them.
    wide->SetBounds(wide->Left(), wide->Top(), 20, 8);
    wide->BarcodeSettings();
    const TBarcodeLayout ean = wide->LayoutAt(96, wide->Height());
    ASSERT_TRUE(ean.Shape.Valid);
    EXPECT_GE(wide->Width(), int(std::ceil(ean.Shape.Width * ean.ModuleDots)));
    EXPECT_GE(wide->Height(), int(std::ceil(ean.Shape.Height * ean.ModuleDots)))
        << "the text and the guard bars fit under bars of a readable height";

    // Larger than the code needs in both directions, so the size must stay exactly as it is.
    wide->SetBounds(wide->Left(), wide->Top(), 400, 200);
    wide->BarcodeSettings();
    EXPECT_EQ(wide->Width(), 400);
    EXPECT_EQ(wide->Height(), 200);
}

} // namespace
