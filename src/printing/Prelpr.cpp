// Prelpr: the print preparation dialog with its sheet map, and the start of print and preview jobs.
#include "printing/Prelpr.h"

#include "platform/ansi.h"
#include "platform/application.h"
#include "platform/dialogbar.h"
#include "platform/errors.h"
#include "platform/pagerecorder.h"
#include "platform/painterreport.h"
#include "platform/printers.h"
#include "platform/whatsthis.h"
#include "printing/Lblloop.h"
#include "printing/Prevue.h"
#include "printing/Printlbl.h"
#include "printing/Sheetmap.h"
#include "stock/Gfiler.h"
#include "stock/Prefs.h"
#include "surface/Gmqpanel.h"

#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QToolButton>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace {

// The platform's display of an error that ends a command.
void ShowError(const AnsiString& Text) { Application->ShowException(Text); }

void InformUser(const AnsiString& Text)
{
    // For conditions the user can put right, such as an empty selection; failures of an operation
    // go through ShowError.
    Application->ShowMessageBox(Text, "Information", MB_OK | MB_ICONINFORMATION);
}

// The sheet map: the paper and every position, selected ones filled in $8080FF.
class TSheetMapBox : public QWidget {
public:
    explicit TSheetMapBox(QWidget* Parent)
        : QWidget(Parent)
    {
    }

    std::function<void(QPainter&)> OnPaint;
    std::function<void(int X, int Y)> OnMouseDown;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // Qt does not support exceptions that leave an event handler, so the callbacks of this box
        // run inside Guarded, as the dialog's button handlers do.
        if (OnPaint)
            Guarded([&] { OnPaint(p); });
    }

    void mousePressEvent(QMouseEvent* Event) override
    {
        if (Event->button() == Qt::LeftButton && OnMouseDown) {
            const QPoint at = Event->position().toPoint();
            Guarded([&] { OnMouseDown(at.x(), at.y()); });
        }
    }
};

// GDI's Rectangle with the default one-pixel black pen: outline l..r-1, t..b-1, filled inside.
void DrawGdiRectangle(QPainter& P, const TRect& R, const QColor& Fill)
{
    P.setPen(QPen(Qt::black, 0));
    P.setBrush(Fill);
    // With a one-pixel pen drawRect covers one pixel more than the given width, hence the -1: Left
    // 10 and Right 20 give a width of 9 and paint columns 10 to 19. The lower bound of 0 keeps an
    // empty or reversed rectangle from getting a negative size.
    P.drawRect(
        QRect(R.Left, R.Top, std::max(0, R.Right - R.Left - 1), std::max(0, R.Bottom - R.Top - 1)));
}

// Lets the user pick sheet positions, a printer and a label count, then prints or previews through
// DoPrint as often as wanted until it is closed. CopyDesign must fill LabelPanel before the dialog
// is shown, because the jobs draw from that copy and not from the main window's panel.
class TLabelPrintPrep : public QDialog {
public:
    TLabelPrintPrep(const TPrintSheet& ASheet, const AnsiString& ADesignFileName, QWidget* Parent)
        : QDialog(Parent)
        , Sheet(ASheet)
        , DesignFileName(ADesignFileName)
        , FForm(std::make_unique<TComponent>(nullptr))
    {
        setObjectName(QStringLiteral("LabelPrintPrep"));
        setWindowTitle(QStringLiteral("Labels Print"));
        // CustomizeWindowHint with only the title hint leaves out the close button, so the dialog
        // is left by its Cancel button or the Escape key.
        setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

        PagePanel = new QFrame(this);
        PagePanel->setObjectName(QStringLiteral("PagePanel"));
        PagePanel->setFrameShape(QFrame::Panel);
        PagePanel->setFrameShadow(QFrame::Sunken);
        PagePanel->setGeometry(8, 8, PagePanelWidth, PagePanelHeight);
        PageLabel = new QLabel(QStringLiteral(" Select Labels To Print"), PagePanel);
        PageLabel->setObjectName(QStringLiteral("PageLabel"));
        PageLabel->setStyleSheet(
            QStringLiteral("background: #808080; color: white; font-weight: bold"));
        PaintBox1 = new TSheetMapBox(PagePanel);
        PaintBox1->setObjectName(QStringLiteral("PaintBox1"));
        // The map box knows nothing of sheets or selections; painting and clicks are passed to the
        // dialog, which holds both.
        PaintBox1->OnPaint = [this](QPainter& P) { PaintBox1Paint(P); };
        PaintBox1->OnMouseDown = [this](int X, int Y) { FormMouseDown(X, Y); };
        PageBottomPanel = new QFrame(PagePanel);
        PageBottomPanel->setObjectName(QStringLiteral("PageBottomPanel"));
        SelectAll = new QPushButton(QStringLiteral("&All"), PageBottomPanel);
        SelectAll->setObjectName(QStringLiteral("SelectAll"));
        Selectnone = new QPushButton(QStringLiteral("&None"), PageBottomPanel);
        Selectnone->setObjectName(QStringLiteral("Selectnone"));
        connect(SelectAll, &QPushButton::clicked, this,
            [this] { Guarded([this] { SelectAllClick(); }); });
        connect(Selectnone, &QPushButton::clicked, this,
            [this] { Guarded([this] { SelectnoneClick(); }); });

        Controls = new QWidget(this);
        PrinterLabel = new QLabel(QStringLiteral("P&rinter"), Controls);
        PrinterCombo = new QComboBox(Controls);
        PrinterCombo->setObjectName(QStringLiteral("PrinterCombo"));
        PrinterLabel->setBuddy(PrinterCombo);
        PrinterLabel->setGeometry(0, 0, 240, 18);
        PrinterCombo->setGeometry(0, 20, 240, 24);
        // activated fires only when the user picks an entry. Filling the list in FormCreate
        // therefore does not overwrite the remembered printer.
        connect(PrinterCombo, &QComboBox::activated, this,
            [this](int) { Guarded([this] { PrinterComboClick(); }); });
        CountLabel = new QLabel(QStringLiteral("# of &Labels to print"), Controls);
        CountLabel->setGeometry(0, 56, 240, 18);
        sNumberOfLabelsToPrint = new QSpinBox(Controls);
        sNumberOfLabelsToPrint->setObjectName(QStringLiteral("sNumberOfLabelsToPrint"));
        // The spin box also clamps values set by the program, so a job from this dialog has 1 to
        // 9999 labels.
        sNumberOfLabelsToPrint->setRange(1, 9999);
        sNumberOfLabelsToPrint->setGeometry(0, 76, 90, 24);
        CountLabel->setBuddy(sNumberOfLabelsToPrint);
        LabelsPerPageCaption = new QLabel(Controls);
        LabelsPerPageCaption->setObjectName(QStringLiteral("LabelsPerPageCaption"));
        LabelsPerPageCaption->setGeometry(98, 80, 142, 18);
        PrintNow = new QPushButton(QStringLiteral("&Print"), Controls);
        PrintNow->setObjectName(QStringLiteral("PrintNow"));
        PrintNow->setGeometry(0, 120, 115, 30);
        Previewbutton = new QPushButton(QStringLiteral("Pre&view"), Controls);
        Previewbutton->setObjectName(QStringLiteral("Previewbutton"));
        Previewbutton->setGeometry(125, 120, 115, 30);
        connect(PrintNow, &QPushButton::clicked, this,
            [this] { Guarded([this] { PrintNowClick(); }); });
        connect(Previewbutton, &QPushButton::clicked, this,
            [this] { Guarded([this] { PreviewbuttonClick(); }); });

        OKButton = new QPushButton(QStringLiteral("&Cancel"), Controls);
        OKButton->setObjectName(QStringLiteral("OKButton"));
        // The default button is the one labelled Cancel, so Enter closes the dialog instead of
        // starting a print unless another push button has the focus.
        OKButton->setDefault(true);
        Helpbutton = new QPushButton(QStringLiteral("Help"), Controls);
        Helpbutton->setObjectName(QStringLiteral("Helpbutton"));
        MouseHelpButton = new QToolButton(Controls);
        MouseHelpButton->setObjectName(QStringLiteral("MouseHelpButton"));
        connect(OKButton, &QPushButton::clicked, this,
            [this] { Guarded([this] { OKbuttonClick(); }); });
        connect(Helpbutton, &QPushButton::clicked, this,
            [] { Guarded([] { Application->HelpContext(LabelPrintPrepHelpContext); }); });

        auto* help = new TWhatsThisHelp(this);
        help->Add(Helpbutton, "Click to bring up Windows Help for the program");
        help->Add(OKButton, "Click to accept changes and return to the previous screen");
        help->Add(PaintBox1,
            "Click on a label to select or unselect it for printing. Selected labels are shown in "
            "RED.");
        help->Add(PrinterCombo, "Click here to change printers");
        help->Add(SelectAll, "Click here to select all labels");
        help->Add(Selectnone, "Click here to unselect all labels");
        help->AttachMouseHelpButton(MouseHelpButton);
        help->SetOnMore([] { Application->HelpContext(LabelPrintPrepHelpContext); });

        // The copy of the design lives on a panel nobody sees.
        LabelPanel = new TGMarquetelPanel(FForm.get());
        LabelPanel->SetName("LabelPanel");
        LabelPanel->SetVisible(false);

        // Both calls come last because they use the widgets created above. The sizes are
        // provisional: FormActivate fits the frame to the sheet when the dialog is shown.
        FormCreate();
        Arrange();
    }

    ~TLabelPrintPrep() override
    {
        // The objects and the panel go before the dialog's widgets.
        FForm.reset();
    }

    TComponent* Form() const { return FForm.get(); }

    void FormCreate()
    {
        // The selection is set up here and not in FormActivate, which runs again after every job;
        // that way the user's choice of positions survives a print or preview.
        Selected.assign(static_cast<size_t>(Sheet.PositionCount()), true);
        const std::vector<AnsiString> names = Printers().PrinterNames();
        for (const AnsiString& name : names)
            PrinterCombo->addItem(AnsiToQString(name));
        const AnsiString current = CurrentPrinterName();
        const auto at = std::find(names.begin(), names.end(), current);
        // If the current printer is not in the list, the combo box stays on its first entry, which
        // Qt selects when the first item is added.
        if (at != names.end())
            PrinterCombo->setCurrentIndex(static_cast<int>(at - names.begin()));
    }

    // Runs when the dialog is shown and again at the end of DoPrint. Each time the label count
    // goes back to one full sheet, whatever the user had entered and however many positions are
    // selected.
    void FormActivate()
    {
        const int chrome = PageLabel->height() + PageBottomPanel->height();
        PagePanel->resize(PagePanelWidthFor(Sheet, PagePanel->width()),
            PagePanelHeightFor(Sheet, PagePanel->height(), chrome));
        // Has to follow the resize, since Arrange derives every other position from the size of
        // PagePanel.
        Arrange();
        LabelRects = DetermineRectangles(Sheet);
        sNumberOfLabelsToPrint->setValue(Sheet.PositionCount());
        PaintBox1->update();
    }

    // Positions the frame's inner parts and the controls beside the frame.
    void Arrange()
    {
        const int w = PagePanel->width(), h = PagePanel->height();
        PageLabel->setGeometry(2, 2, w - 4, 18);
        PageBottomPanel->setGeometry(2, h - 36, w - 4, 34);
        SelectAll->setGeometry(8, 4, 70, 26);
        Selectnone->setGeometry(86, 4, 70, 26);
        // The 56 pixels left out are the 18 of the title, the 34 of the button row and a border of
        // 2 above and below. At a height of 400 the map runs from 20 to 364, just where the button
        // row begins.
        PaintBox1->setGeometry(2, 20, w - 4, h - 56);
        const int left = PagePanel->x() + w + 12;
        // The column is at least 230 high so that the bottom buttons, then at 196, stay clear of
        // Print and Preview, which end at 150, even beside a very low sheet map.
        Controls->setGeometry(left, 8, 240, std::max(h, 230));
        const int bottom = Controls->height() - 34;
        OKButton->setGeometry(0, bottom, 90, 30);
        Helpbutton->setGeometry(98, bottom, 90, 30);
        MouseHelpButton->setGeometry(204, bottom, 30, 30);
        // The dialog cannot be resized by the user; its size follows the frame. A frame 300 wide
        // puts the controls at 8 + 300 + 12 = 320 and makes the dialog 568 wide.
        setFixedSize(left + 240 + 8, std::max(h, 230) + 16);
    }

    void PaintBox1Paint(QPainter& P)
    {
        P.setRenderHint(QPainter::Antialiasing, false);
        const TRect paper = MapPaperRect(Sheet);
        DrawGdiRectangle(P, paper, Qt::white);
        // LabelRects and Selected share one index, so there must not be more rectangles than
        // flags. Before the first FormActivate the list is empty and only the paper is drawn.
        for (size_t i = 0; i < LabelRects.size(); ++i)
            FillLabelRect(P, LabelRects[i], Selected[i]);
    }

    static void FillLabelRect(QPainter& P, const TRect& R, bool IsSelected)
    {
        DrawGdiRectangle(P, R, IsSelected ? QColor(255, 128, 128) : QColor(Qt::white));
    }

    void FormMouseDown(int X, int Y)
    {
        // The index returned is that of LabelRects and so of Selected too; it is negative for a
        // click beside the labels, which changes nothing.
        const int index = PositionAt(LabelRects, Sheet.NumberAcross, X, Y);
        if (index < 0)
            return;
        Selected[static_cast<size_t>(index)] = !Selected[static_cast<size_t>(index)];
        PaintBox1->repaint();
    }

    void SelectAllClick()
    {
        std::fill(Selected.begin(), Selected.end(), true);
        PaintBox1->repaint();
    }

    void SelectnoneClick()
    {
        std::fill(Selected.begin(), Selected.end(), false);
        PaintBox1->repaint();
    }

    void PrinterComboClick()
    {
        // The index is -1 when no printer is listed. The name is stored outside the dialog, so the
        // next one opened starts with the same printer through CurrentPrinterName.
        if (PrinterCombo->currentIndex() >= 0)
            SetCurrentPrinterName(QStringToAnsi(PrinterCombo->currentText()));
    }

    void PrintNowClick()
    {
        PrintMode = true;
        DoPrint();
    }

    void PreviewbuttonClick()
    {
        PrintMode = false;
        DoPrint();
    }

    void OKbuttonClick() { reject(); }

    bool AnyChecked() const
    {
        // Guards the job, since TLabelLoop places nothing at all when no position is selected.
        return std::find(Selected.begin(), Selected.end(), true) != Selected.end();
    }

    // Printing and previewing differ only in the report that receives the labels: a printer or PDF
    // report, or a recorder that keeps the pages for the preview window. Paper, orientation, loop
    // settings and drawing are shared, so the preview shows what the same settings would print.
    void DoPrint()
    {
        if (!AnyChecked()) {
            InformUser("Need at least one label selected");
            return;
        }
        const bool landscape = IsLandscapePaper(Sheet.PaperSize);
        const AnsiString printer = QStringToAnsi(PrinterCombo->currentText());
        std::unique_ptr<TBaseReport> report;
        std::shared_ptr<TPageStream> stream;
        if (PrintMode) {
            report = MakePrinterReport(printer);
            // MakePrinterReport has already told the user, or the user cancelled the file dialog,
            // so nothing more is shown.
            if (!report)
                return;
        } else {
            TDeviceMetrics device = PreviewMetrics(printer, landscape);
            auto recorder = std::make_unique<TPageRecorder>(device);
            // The stream must be taken before recorder is moved into report, because the move
            // leaves recorder empty. The shared pointer keeps the recorded pages alive when the
            // report is destroyed further down.
            stream = recorder->SharedStream();
            report = std::move(recorder);
        }
        report->Title = LabelJobTitle;
        if (const int code = PaperCodeFor(Sheet.PaperSize))
            report->SetPaper(code);
        report->SetOrientation(landscape ? poLandScape : poPortrait);

        LabelPanel->SetPrinting(true);
        if (!PrintMode)
            LabelPanel->SetPreviewRendering(true);
        // Needed before every job: the loop advances the panel after each label, so a second print
        // would otherwise go on where the last one ended.
        LabelPanel->FirstLabel();
        const TLabelLoopSettings settings
            = MakeLoopSettings(Sheet, sNumberOfLabelsToPrint->value(), Selected, PrintMode,
                TopMarginNudge, LeftMarginNudge, VerticalSpacing, HorizontalSpacing);
        const TLabelJobOutcome outcome = RunLabelPrinter(LabelPanel, report.get(), settings, this);
        // The report is finished and gone before the preview opens or the dialog becomes usable
        // again. From here on only stream holds on to the pages.
        report.reset();
        if (!PrintMode && !outcome.Aborted)
            OpenPreviewWindow(stream);
        LabelPanel->SetPrinting(false);
        FormActivate();
    }

    // The report of the chosen printer; nullptr (the user has been told) when it is not
    // available or, for the PDF printer, when no file was chosen.
    std::unique_ptr<TBaseReport> MakePrinterReport(const AnsiString& Printer)
    {
        // The PDF entry is handled before the provider is asked, because it needs a file name from
        // the user first.
        if (Printer == PdfPrinterName) {
            AnsiString file;
            if (!ChoosePdfFile(file))
                return nullptr;
            return std::make_unique<TPdfReport>(file);
        }
        std::unique_ptr<TBaseReport> report;
        // A printer can fail in two ways: CreateReport throws, and its message is shown, or it
        // returns null, and the user is asked to choose another. The caller sees nullptr in both
        // cases.
        try {
            report = Printers().CreateReport(Printer);
        } catch (const std::exception& e) {
            ShowError(e.what());
            return nullptr;
        }
        if (!report)
            InformUser(
                "The printer " + Printer + " is no longer available.\r\nChoose another printer.");
        return report;
    }

    // The pages of a preview are laid out for the printer chosen, as it would print them.
    TDeviceMetrics PreviewMetrics(const AnsiString& Printer, bool Landscape)
    {
        std::unique_ptr<TBaseReport> device;
        try {
            if (Printer == PdfPrinterName)
                device = std::make_unique<TPdfReport>(AnsiString());
            else
                device = Printers().CreateReport(Printer);
        } catch (const std::exception&) {
            device.reset();
        }
        if (!device)
            return TDeviceMetrics();
        // Paper and orientation have to be set before Metrics() is read, so that the figures
        // describe the sheet the job will use.
        if (const int code = PaperCodeFor(Sheet.PaperSize))
            device->SetPaper(code);
        device->SetOrientation(Landscape ? poLandScape : poPortrait);
        return device->Metrics();
    }

    bool ChoosePdfFile(AnsiString& FileName)
    {
        QFileDialog dialog(this, QStringLiteral("Print to PDF"));
        dialog.setObjectName(QStringLiteral("PdfSaveDialog"));
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setNameFilter(QStringLiteral("PDF files (*.pdf)"));
        // A name typed without an extension gets one: "labels" becomes "labels.pdf".
        dialog.setDefaultSuffix(QStringLiteral("pdf"));
        const QFileInfo proposed(AnsiToQString(ProposedPdfName(DesignFileName)));
        // The folder is set first because selectFile gets a bare file name, which the dialog looks
        // up in its current folder.
        dialog.setDirectory(proposed.absolutePath());
        dialog.selectFile(proposed.fileName());
        if (Application->RunModal(dialog) != mrOk)
            return false;
        const QStringList files = dialog.selectedFiles();
        if (files.isEmpty() || files.front().isEmpty())
            return false;
        bool lossy = false;
        FileName = QStringToAnsi(files.front(), &lossy);
        // The program keeps names as Windows-1252 bytes. A character lost in that conversion would
        // make the name point to a different file, so the choice is refused.
        if (lossy) {
            InformUser(FileName
                + " cannot be used: its name holds characters the program cannot "
                  "store");
            return false;
        }
        return true;
    }

    TPrintSheet Sheet;
    AnsiString DesignFileName;
    bool PrintMode = true;
    std::vector<TRect> LabelRects;
    // One flag per position in row order, the index the label loop uses too; MakeLoopSettings
    // receives it as it is.
    std::vector<bool> Selected;

    QFrame* PagePanel = nullptr;
    QLabel* PageLabel = nullptr;
    TSheetMapBox* PaintBox1 = nullptr;
    QFrame* PageBottomPanel = nullptr;
    QPushButton* SelectAll = nullptr;
    QPushButton* Selectnone = nullptr;
    QWidget* Controls = nullptr;
    QLabel* PrinterLabel = nullptr;
    QComboBox* PrinterCombo = nullptr;
    QLabel* CountLabel = nullptr;
    QSpinBox* sNumberOfLabelsToPrint = nullptr;
    QLabel* LabelsPerPageCaption = nullptr;
    QPushButton* PrintNow = nullptr;
    QPushButton* Previewbutton = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* Helpbutton = nullptr;
    QToolButton* MouseHelpButton = nullptr;
    // Owned by FForm and not by the dialog's widget tree, so it must not be used after FForm has
    // been reset.
    TGMarquetelPanel* LabelPanel = nullptr;

protected:
    void showEvent(QShowEvent* Event) override
    {
        // The dialog is fitted to the sheet here, since by now the constructor is done and the
        // caller has loaded the design and set the caption.
        QDialog::showEvent(Event);
        Guarded([this] { FormActivate(); });
    }

private:
    std::unique_ptr<TComponent> FForm;
};

// The design copy goes through a file of its own in the system's temporary folder, removed
// as soon as it has been read (also when reading fails).
void CopyDesign(TGBasePanel* MainPanel, const TLayoutWorkingCopy& Layout, TLabelPrintPrep& Prep)
{
    QTemporaryFile temp(QDir::temp().filePath(QStringLiteral("marquetel-print-XXXXXX.mq")));
    if (!temp.open())
        throw EFCreateError(Format("Cannot create file %s", QStringToAnsi(temp.fileTemplate())));
    // QTemporaryFile has a name only once it has been opened. It is closed again without being
    // removed, so that the filer can write and read it by name.
    const AnsiString name = QStringToAnsi(temp.fileName());
    temp.close();
    const Single zoom = MainPanel->Zoom();
    // The design is written at zoom 1, so the copy does not depend on how far the user has zoomed
    // in. The user's zoom is put back on success and in the handler, before the error travels on;
    // at zoom 1 the panel is not touched at all.
    if (zoom != 1.0f)
        MainPanel->SetZoom(1.0f);
    try {
        TGLabelObjectFiler().WriteDesign(MainPanel, name, Layout.ToLayout());
    } catch (...) {
        if (zoom != 1.0f)
            MainPanel->SetZoom(zoom);
        throw;
    }
    if (zoom != 1.0f)
        MainPanel->SetZoom(zoom);
    Application->ProcessMessages();
    // The layout read back is dropped because the dialog already has its sheet from the working
    // copy, the same one that was written to the file.
    TLabelLayout ignored;
    TGLabelObjectFiler filer;
    // A false result is turned into an exception, so RunLabelPrintPrep has a single place that
    // reports a failed copy.
    if (!filer.ReadDesign(Prep.Form(), Prep.LabelPanel, ignored, name))
        throw EFOpenError(Format("Cannot open file %s", name));
}

} // namespace

// The design is copied before the dialog is shown. If that fails, the user sees the error and no
// dialog appears, as there would be nothing to print.
void RunLabelPrintPrep(TGBasePanel* MainPanel, const TLayoutWorkingCopy& Layout,
    const AnsiString& DesignFileName, QWidget* Parent)
{
    TLabelPrintPrep prep(TPrintSheet::FromLayout(Layout), DesignFileName, Parent);
    try {
        CopyDesign(MainPanel, Layout, prep);
    } catch (const std::exception& e) {
        ShowError(e.what());
        return;
    }
    prep.LabelsPerPageCaption->setText(
        QStringLiteral("(%1 labels per page)").arg(prep.Sheet.PositionCount()));
    CenterOverMainWindow(&prep);
    Application->RunModal(prep);
}

void OpenPreviewWindow(std::shared_ptr<TPageStream> Stream)
{
    ShowPreviewForm(std::move(Stream), 100);
}

AnsiString ProposedPdfName(const AnsiString& DesignFileName)
{
    if (!DesignFileName.empty()) {
        const QFileInfo design(AnsiToQString(DesignFileName));
        // completeBaseName drops only the last extension: "tags.v2.mq" gives "tags.v2.pdf" in the
        // design's own folder.
        return QStringToAnsi(design.dir().filePath(design.completeBaseName() + ".pdf"));
    }
    QString dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Qt may name a documents folder that does not exist, or none at all; the home folder then
    // takes its place, so the save dialog opens somewhere usable.
    if (dir.isEmpty() || !QDir(dir).exists())
        dir = QDir::homePath();
    return QStringToAnsi(QDir(dir).filePath(QStringLiteral("labels.pdf")));
}
