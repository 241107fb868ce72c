// End to end: a design of three text labels printed on 31 positions through print preparation,
// the status dialog and a real back end (the built-in PDF printer; a CUPS queue backed by
// cups-pdf when scripts/test.sh has started its private CUPS server), read back with pdftotext.
#include "printfixture.h"

#include "platform/ansi.h"
#include "platform/painterreport.h"
#include "stock/Gfiler.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QLockFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <cmath>
#include <map>

namespace {

struct TWord {
    int Page = 0;
    QString Text;
    double X = 0, Y = 0; // top-left, inches
};

// Words with their boxes as pdftotext -bbox reports them; Pages gets the page count.
std::vector<TWord> ReadWords(const QString& Pdf, int& Pages)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), { QStringLiteral("-bbox"), Pdf, QStringLiteral("-") });
    p.waitForFinished(30000);
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    std::vector<TWord> words;
    Pages = 0;
    static const QRegularExpression item(
        QStringLiteral("<page |<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" "
                       "yMax=\"[0-9.]+\">([^<]*)</word>"));
    for (auto it = item.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(0).startsWith(QLatin1String("<page"))) {
            ++Pages;
            continue;
        }
        words.push_back(
            { Pages, m.captured(3), m.captured(1).toDouble() / 72, m.captured(2).toDouble() / 72 });
    }
    return words;
}

class EndToEnd : public PrintFixture {
protected:
    void SetUp() override
    {
        PrintFixture::SetUp();
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            GTEST_SKIP() << "pdftotext (poppler-utils) is not installed: end-to-end checks skipped";
        ASSERT_TRUE(Dir.isValid());
        // The design: three texts on the label.
        AddLabel("Alpha", 10, 8);
        AddLabel("Beta", 120, 8);
        AddLabel("Gamma", 10, 50);
        // The real printers, not the fake.
        SetPrinterProvider(nullptr);
    }

    // Where the first label's texts lie on the page, as the program's own drawing puts them.
    std::map<QString, std::pair<double, double>> ExpectedFirstLabel()
    {
        TPageRecorder recorder;
        recorder.OnPrint = [&](TBaseReport& R) {
            Panel->PrintObjects(&R, static_cast<double>(0.188f), static_cast<double>(0.5f));
        };
        recorder.Execute();
        std::map<QString, std::pair<double, double>> out;
        for (const TReportCall& c : recorder.Stream().Pages.at(0).Calls)
            if (c.Op == TReportOp::TextRect)
                out[QString::fromStdString(c.Text)] = { c.X1, c.Y1 };
        return out;
    }

    // Two pages: 30 of each text on the first, one on the second, the first label's texts
    // within 1/100 inch of where the program drew them.
    void CheckPdf(const QString& Pdf)
    {
        int pages = 0;
        const std::vector<TWord> words = ReadWords(Pdf, pages);
        EXPECT_EQ(pages, 2);
        for (const char* text : { "Alpha", "Beta", "Gamma" }) {
            int first = 0, second = 0;
            for (const TWord& w : words) {
                if (w.Text != QLatin1String(text))
                    continue;
                (w.Page == 1 ? first : second) += 1;
            }
            EXPECT_EQ(first, 30) << text;
            EXPECT_EQ(second, 1) << text;
        }
        if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
            GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
        const auto expected = ExpectedFirstLabel();
        ASSERT_EQ(expected.size(), 3u);
        for (const auto& [text, at] : expected) {
            // The first label's word is the one nearest the paper's top-left corner.
            const TWord* best = nullptr;
            for (const TWord& w : words)
                if (w.Page == 1 && w.Text == text && (!best || w.Y + w.X < best->Y + best->X))
                    best = &w;
            ASSERT_NE(best, nullptr) << text.toStdString();
            EXPECT_NEAR(best->X, at.first, 0.01) << text.toStdString();
        }
        // Vertically pdftotext's boxes follow the ascent the embedding names (cups-pdf's
        // renderer names a different one), so the ink decides: the first label's ink on the
        // page as printed against the program's own rendering, within 1/100 inch.
        const QRect printed = InkBox(RenderPage(Pdf), FirstLabelArea);
        const QRect drawn = InkBox(DrawFirstLabel(), FirstLabelArea);
        ASSERT_FALSE(drawn.isEmpty());
        const int slack = Dpi / 100;
        EXPECT_NEAR(printed.left(), drawn.left(), slack);
        EXPECT_NEAR(printed.top(), drawn.top(), slack);
        EXPECT_NEAR(printed.right(), drawn.right(), slack);
        EXPECT_NEAR(printed.bottom(), drawn.bottom(), slack);
    }

    static constexpr int Dpi = 300;
    // The first label's position on the page at Dpi: (0.188, 0.5) in, 2.65 x 1 in.
    const QRect FirstLabelArea = QRect(56, 150, 795, 300);

    static QImage RenderPage(const QString& Pdf)
    {
        const QString prefix = QFileInfo(Pdf).absoluteDir().filePath(QStringLiteral("page"));
        QProcess p;
        p.start(QStringLiteral("pdftoppm"),
            { QStringLiteral("-r"), QString::number(Dpi), QStringLiteral("-f"), QStringLiteral("1"),
                QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-singlefile"),
                QStringLiteral("-png"), Pdf, prefix });
        p.waitForFinished(30000);
        QImage page(prefix + QStringLiteral(".png"));
        QFile::remove(prefix + QStringLiteral(".png"));
        return page;
    }

    QImage DrawFirstLabel()
    {
        TDeviceMetrics m;
        m.XDPI = m.YDPI = Dpi;
        m.PageWidth = 255 * Dpi / 30;
        m.PageHeight = 11 * Dpi;
        TImageReport report(m);
        report.OnPrint = [&](TBaseReport& R) {
            Panel->PrintObjects(&R, static_cast<double>(0.188f), static_cast<double>(0.5f));
        };
        report.Execute();
        return report.Pages().at(0);
    }

    // The bounding box of dark pixels inside Area.
    static QRect InkBox(const QImage& Page, const QRect& Area)
    {
        QRect box;
        for (int y = Area.top(); y <= Area.bottom() && y < Page.height(); ++y)
            for (int x = Area.left(); x <= Area.right() && x < Page.width(); ++x)
                if (qGray(Page.pixel(x, y)) < 128)
                    box |= QRect(x, y, 1, 1);
        return box;
    }

    // Prints 31 labels on Printer from print preparation.
    void Print31(const QString& Printer)
    {
        RunPrep([&](QDialog& D) {
            auto* combo = Child<QComboBox>(D, "PrinterCombo");
            const int at = combo->findText(Printer);
            ASSERT_GE(at, 0) << Printer.toStdString();
            combo->setCurrentIndex(at);
            emit combo->activated(at);
            SetCount(D, 31);
            Press(D, "PrintNow");
        });
    }

    // Test processes run side by side: the tests that print on the one cups-pdf queue take turns,
    // so each finds its own file.
    static QString QueueLockName(const QString& Folder)
    {
        return QDir(Folder).absoluteFilePath(QStringLiteral("../mq-queue.lock"));
    }

    // The first PDF cups-pdf writes into Folder that is not in Before, once it is complete;
    // empty after 30 s without one.
    static QString WaitForNewPdf(const QString& Folder, const QStringList& Before)
    {
        QString pdf;
        QElapsedTimer clock;
        clock.start();
        while (pdf.isEmpty() && clock.elapsed() < 30000) {
            for (const QString& f :
                QDir(Folder).entryList({ QStringLiteral("*.pdf") }, QDir::Files))
                if (!Before.contains(f))
                    pdf = QDir(Folder).filePath(f);
            if (pdf.isEmpty())
                QThread::msleep(50);
        }
        // Let cups-pdf finish writing it.
        qint64 size = -1;
        while (!pdf.isEmpty() && clock.elapsed() < 30000 && QFileInfo(pdf).size() != size) {
            size = QFileInfo(pdf).size();
            QThread::msleep(200);
        }
        return pdf;
    }

    // Runs the command-line printer on the fixture's design, saved to a file; Err gets what it
    // wrote on standard error.
    int RunCommandLine(QStringList Args, QString* Err = nullptr)
    {
        const QString design = Dir.filePath(QStringLiteral("Sample.mq"));
        TGLabelObjectFiler().WriteDesign(Panel, QStringToAnsi(design), Layout.ToLayout());
        QProcess p;
        Args.prepend(design);
        p.start(QStringLiteral(MQ_BUILD_DIR "/marquetel-print"), Args);
        if (!p.waitForFinished(120000))
            return -1;
        if (Err)
            *Err = QString::fromLocal8Bit(p.readAllStandardError());
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }

    QTemporaryDir Dir;
};

TEST_F(EndToEnd, PdfPrinterWritesTheSheetsToTheChosenFile)
{
    DesignFile = QStringToAnsi(Dir.filePath(QStringLiteral("Sample.mq")));
    PdfFile = Dir.filePath(QStringLiteral("out.pdf"));
    Print31(QString::fromLatin1(PdfPrinterName));
    EXPECT_EQ(PdfDialogs, 1);
    EXPECT_EQ(QFileInfo(ProposedPdf).fileName(), "Sample.pdf");
    EXPECT_EQ(FinalStatus, "\nLabel Print Completed!");
    ASSERT_TRUE(QFileInfo::exists(PdfFile));
    CheckPdf(PdfFile);
}

TEST_F(EndToEnd, CancelInThePdfDialogWritesNothing)
{
    PdfFile.clear();
    Print31(QString::fromLatin1(PdfPrinterName));
    EXPECT_EQ(PdfDialogs, 1);
    EXPECT_TRUE(QFileInfo(ProposedPdf).fileName() == "labels.pdf");
    // No status dialog ran.
    EXPECT_TRUE(StatusCaption.isEmpty());
    EXPECT_TRUE(QDir(Dir.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(EndToEnd, UnwritablePdfFileIsNamedAndNotReportedAsPrinted)
{
    PdfFile = Dir.filePath(QStringLiteral("missing/folder/out.pdf"));
    Print31(QString::fromLatin1(PdfPrinterName));
    EXPECT_EQ(FinalStatus, "\nLabel Print Canceled!");
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_NE(Messages[0].find("missing/folder/out.pdf"), std::string::npos) << Messages[0];
}

TEST_F(EndToEnd, CommandLineWritesTheSheetsToPdf)
{
    const QString pdf = Dir.filePath(QStringLiteral("cli.pdf"));
    QString err;
    ASSERT_EQ(
        RunCommandLine({ "--pdf", pdf, "--labels", "31", "--nudge", "0,0,0,0", "--quiet" }, &err),
        0)
        << err.toStdString();
    CheckPdf(pdf);
}

TEST_F(EndToEnd, CommandLineFailuresLeaveNoOutput)
{
    const QString pdf = Dir.filePath(QStringLiteral("cli.pdf"));
    QString err;
    EXPECT_EQ(RunCommandLine({ "--frobnicate" }, &err), 2);
    EXPECT_TRUE(err.contains(QLatin1String("unknown option --frobnicate\nusage:")))
        << err.toStdString();
    // Not a design file.
    QProcess p;
    const QString bad = Dir.filePath(QStringLiteral("bad.mq"));
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("this is no design");
    f.close();
    p.start(QStringLiteral(MQ_BUILD_DIR "/marquetel-print"), { bad, "--pdf", pdf });
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 3);
    EXPECT_TRUE(QString::fromLocal8Bit(p.readAllStandardError()).contains(bad));
    EXPECT_EQ(RunCommandLine({ "--printer", "No Such Queue", "--nudge", "0,0,0,0" }, &err), 4);
    EXPECT_TRUE(err.contains(QLatin1String("\"No Such Queue\" not found"))) << err.toStdString();
    QStringList files = QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden);
    files.sort();
    EXPECT_EQ(files, QStringList({ "Sample.mq", "bad.mq" }));
}

TEST_F(EndToEnd, CupsQueueBackedByCupsPdf)
{
    const QString out = qEnvironmentVariable("MQ_CUPS_PDF_DIR");
    const QString queue = qEnvironmentVariable("MQ_CUPS_QUEUE");
    if (out.isEmpty() || queue.isEmpty())
        GTEST_SKIP() << "no private CUPS server with a cups-pdf queue (scripts/test.sh starts one "
                        "when run as root with cups and printer-driver-cups-pdf installed)";
    QLockFile lock(QueueLockName(out));
    ASSERT_TRUE(lock.lock());
    const QStringList before = QDir(out).entryList({ QStringLiteral("*.pdf") }, QDir::Files);
    Print31(queue);
    EXPECT_EQ(FinalStatus, "\nLabel Print Completed!");
    EXPECT_TRUE(Messages.empty());
    const QString pdf = WaitForNewPdf(out, before);
    ASSERT_FALSE(pdf.isEmpty()) << "cups-pdf wrote no file into " << out.toStdString();
    CheckPdf(pdf);
}

TEST_F(EndToEnd, CommandLinePrintsOnTheCupsQueue)
{
    const QString out = qEnvironmentVariable("MQ_CUPS_PDF_DIR");
    const QString queue = qEnvironmentVariable("MQ_CUPS_QUEUE");
    if (out.isEmpty() || queue.isEmpty())
        GTEST_SKIP() << "no private CUPS server with a cups-pdf queue (scripts/test.sh starts one "
                        "when run as root with cups and printer-driver-cups-pdf installed)";
    QLockFile lock(QueueLockName(out));
    ASSERT_TRUE(lock.lock());
    const QStringList before = QDir(out).entryList({ QStringLiteral("*.pdf") }, QDir::Files);
    QString err;
    // A queue that does not exist sends nothing to the default queue (the cups-pdf one).
    EXPECT_EQ(RunCommandLine({ "--printer", queue + "Missing", "--nudge", "0,0,0,0" }, &err), 4);
    EXPECT_TRUE(err.contains(queue + "Missing")) << err.toStdString();
    ASSERT_EQ(
        RunCommandLine({ "--printer", queue, "--labels", "31", "--nudge", "0,0,0,0" }, &err), 0)
        << err.toStdString();
    const QString pdf = WaitForNewPdf(out, before);
    ASSERT_FALSE(pdf.isEmpty()) << "cups-pdf wrote no file into " << out.toStdString();
    CheckPdf(pdf);
    // Only the one job arrived.
    QThread::msleep(1000);
    EXPECT_EQ(
        QDir(out).entryList({ QStringLiteral("*.pdf") }, QDir::Files).size(), before.size() + 1);
}

} // namespace
