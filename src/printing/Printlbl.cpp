// Printlbl: the print status dialog that drives the label loop.
#include "printing/Printlbl.h"

#include "platform/ansi.h"
#include "platform/application.h"
#include "platform/dialogbar.h"
#include "platform/report.h"

#include <QCloseEvent>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <memory>

namespace {

// The glyph the button gets when the job is over: a green tick.
QPixmap DoneGlyph()
{
    QPixmap glyph(16, 16);
    // A new QPixmap holds undefined pixels, so it is cleared before the tick is drawn on it.
    glyph.fill(Qt::transparent);
    QPainter p(&glyph);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 128, 0), 2.5));
    p.drawPolyline(QPolygonF({ QPointF(3, 8), QPointF(7, 12), QPointF(13, 4) }));
    return glyph;
}

// Sized in pixels rather than points, so the text keeps its proportion to the dialog's fixed pixel
// layout on screens of any resolution.
QFont ArialBold()
{
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(13);
    f.setBold(true);
    return f;
}

// Runs one job on the user interface thread while it shows the job's status. The first show posts
// FormActivate(), which calls Loop.Run(); the loop calls back through ProcessPending to let clicks
// and repaints in, through OnProgress to move the bar, and the report calls StatusLabel to change
// the text. One button serves as Cancel, Stop and Ok, and its caption decides what a click does.
class TLabelPrinter : public QDialog {
public:
    TLabelPrinter(TGBasePanel* Panel, TBaseReport* Report, const TLabelLoopSettings& Settings,
        QWidget* Parent)
        : QDialog(Parent)
        , Loop(Panel, Report, Settings)
    {
        setObjectName(QStringLiteral("LabelPrinter"));
        setWindowTitle(QStringLiteral("Print Status Screen"));
        setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        setFixedSize(300, 150);

        RStatusPanel = new QFrame(this);
        RStatusPanel->setObjectName(QStringLiteral("RStatusPanel"));
        RStatusPanel->setFrameShape(QFrame::StyledPanel);
        RStatusPanel->setGeometry(8, 8, 284, 68);
        RStatusLabel = new QLabel(RStatusPanel);
        RStatusLabel->setObjectName(QStringLiteral("RStatusLabel"));
        RStatusLabel->setGeometry(2, 2, 280, 64);
        RStatusLabel->setAlignment(Qt::AlignCenter);
        RStatusLabel->setFont(ArialBold());
        RStatusLabel->setStyleSheet(QStringLiteral("color: black"));

        PageProgress = new QProgressBar(this);
        PageProgress->setObjectName(QStringLiteral("PageProgress"));
        PageProgress->setGeometry(8, 82, 284, 18);
        PageProgress->setFormat(QStringLiteral("%v of %m pages"));
        const int needed = Loop.PagesNeeded();
        // The maximum is kept at 1 or more because QProgressBar shows a busy animation for the
        // range 0 to 0; a job without pages shows an empty bar instead.
        PageProgress->setRange(0, std::max(1, needed));
        PageProgress->setValue(0);

        CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
        CancelButton->setObjectName(QStringLiteral("CancelButton"));
        CancelButton->setGeometry(100, 110, 100, 30);
        CancelButton->setFont(ArialBold());
        // Keeps Enter from pressing the button merely because it has the focus in the dialog.
        CancelButton->setAutoDefault(false);
        connect(CancelButton, &QPushButton::clicked, this,
            [this] { Guarded([this] { CancelButtonClick(); }); });

        Image1 = DoneGlyph();

        // The run blocks the thread, so without this hook no click on the button would arrive
        // until the job is over.
        Loop.ProcessPending = [] { Application->ProcessMessages(); };
        Loop.OnProgress = [this](int Done, int Needed) {
            // The maximum is set again with each report, so the bar follows a page count that
            // changes during the run.
            PageProgress->setRange(0, std::max(1, Needed));
            PageProgress->setValue(Done);
        };
    }

    void SetButtonCaption(const QString& Caption) { CancelButton->setText(Caption); }

    // Meant to be read after the modal run; before the job has run it cannot tell how the job
    // ended.
    TLabelJobOutcome Outcome() const { return { Loop.Aborted(), Loop.Stopped(), FFailed }; }

    // Runs the job once, the first time the dialog shows.
    void FormActivate()
    {
        if (FStarted)
            return;
        // Set before the run starts, because the loop processes messages and a second activation
        // could otherwise start the job again from inside itself.
        FStarted = true;
        TBaseReport* report = Loop.Report();
        const bool print = Loop.Settings().PrintMode;
        setWindowTitle(print ? QStringLiteral("Print Status ") : QStringLiteral("Preview Status"));
        report->StatusLabel = [this](const AnsiString& Text) { ShowStatus(Text); };
        AnsiString error;
        // An error is kept for later instead of leaving the method, so that the button still turns
        // into "Ok" and the report is still detached from the dialog.
        try {
            Loop.Run();
        } catch (const std::exception& e) {
            FFailed = true;
            error = e.what();
        } catch (...) {
            FFailed = true;
            error = "The print job failed";
        }
        CancelButton->setText(QStringLiteral("Ok"));
        CancelButton->setIcon(QIcon(Image1));
        // The closing text goes out through UpdateStatus() while StatusLabel is still connected;
        // clearing the callback first would leave the last running status on screen.
        report->StatusFormat = Loop.FinalStatusFormat();
        report->UpdateStatus();
        // The callback holds a pointer to this dialog, which lives on the stack of
        // RunLabelPrinter(), while the report belongs to the caller and may outlive it.
        report->StatusLabel = nullptr;
        if (FFailed) {
            Application->ShowException(error);
            return;
        }
        // Only a preview that ran to its end closes by itself; a print, a stopped preview or an
        // aborted job waits for "Ok". The accept is posted, so this method returns to the event
        // loop first.
        if (!print && !Loop.Aborted() && !Loop.Stopped())
            QTimer::singleShot(0, this, [this] { Guarded([this] { accept(); }); });
    }

    void CancelButtonClick()
    {
        // A style may put a mnemonic mark into the caption, so "&Cancel" and "Cancel" are made to
        // compare equal.
        const QString caption = CancelButton->text().remove(QLatin1Char('&')).toUpper();
        // After the run the caption is "Ok", which matches neither word, so the click closes the
        // dialog.
        if (caption != QLatin1String("CANCEL") && caption != QLatin1String("STOP")) {
            accept();
            return;
        }
        // The caption still says Cancel or Stop before the job has begun; a click then has nothing
        // to end.
        if (!Loop.Running())
            return;
        // A preview stops without a question; only a print asks first.
        if (!Loop.Settings().PrintMode) {
            Loop.Stop();
            return;
        }
        // The click was delivered from within Loop.Run(), so the job stands still while the
        // question is open and goes on if the answer is not Yes.
        if (Application->ShowMessageBox(
                "Cancel Label Printing?", "Information", MB_YESNO | MB_ICONINFORMATION)
            == IDYES)
            Loop.Cancel();
    }

    // Esc and the title bar's close box act as the button: they cancel a running job (after
    // asking) instead of closing over it.
    void reject() override
    {
        // Before the start this leads to a click without effect, so Esc cannot close the dialog
        // ahead of its job.
        if (Loop.Running() || !FStarted) {
            CancelButtonClick();
            return;
        }
        QDialog::reject();
    }

protected:
    void showEvent(QShowEvent* Event) override
    {
        QDialog::showEvent(Event);
        // Started through a zero timer so that the show is finished before the run takes over the
        // thread. If two shows post two timers, FStarted lets the first one through and turns the
        // second away.
        if (!FStarted)
            QTimer::singleShot(0, this, [this] { Guarded([this] { FormActivate(); }); });
    }

    void closeEvent(QCloseEvent* Event) override
    {
        if (Loop.Running() || !FStarted) {
            // The event is refused before the button's action, because that action may open a
            // question and the window has to stay whatever the answer is.
            Event->ignore();
            CancelButtonClick();
            return;
        }
        QDialog::closeEvent(Event);
    }

private:
    void ShowStatus(const AnsiString& Text)
    {
        QString shown = AnsiToQString(Text);
        // The report's text separates lines with a carriage return, which is turned into the line
        // feed that QLabel breaks at.
        shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        RStatusLabel->setText(shown);
    }

    TLabelLoop Loop;
    QFrame* RStatusPanel = nullptr;
    QLabel* RStatusLabel = nullptr;
    QProgressBar* PageProgress = nullptr;
    QPushButton* CancelButton = nullptr;
    QPixmap Image1;
    bool FStarted = false;
    bool FFailed = false;
};

} // namespace

TLabelJobOutcome RunLabelPrinter(
    TGBasePanel* Panel, TBaseReport* Report, const TLabelLoopSettings& Settings, QWidget* Parent)
{
    TLabelPrinter dialog(Panel, Report, Settings, Parent);
    dialog.setWindowTitle(
        Settings.PrintMode ? QStringLiteral("Print Status") : QStringLiteral("Preview Status"));
    // CancelButtonClick() recognises exactly these two captions, apart from case and "&"; another
    // text here would make the button close the dialog during the run.
    dialog.SetButtonCaption(Settings.PrintMode ? QStringLiteral("Cancel") : QStringLiteral("Stop"));
    CenterOverMainWindow(&dialog);
    // The modal result is not used: how the job ended comes from the loop's flags and FFailed.
    Application->RunModal(dialog);
    return dialog.Outcome();
}
