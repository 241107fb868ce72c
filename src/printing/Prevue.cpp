// TPreviewForm: the preview window, its page image in a scroll box and its button bar.
#include "printing/Prevue.h"

#include "platform/application.h"
#include "platform/dialogbar.h"
#include "platform/filepreview.h"
#include "platform/pagerecorder.h"
#include "platform/screen.h"
#include "platform/whatsthis.h"

#include <QDialog>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Cursor slot the window keeps the magnifier in.
constexpr TCursor crMagnify = -17;

// Each value selects one case in GlyphIcon. A value added without a case there gives a fully
// transparent picture, since the pixmap is cleared first and nothing is drawn on it.
enum class TGlyph { ZoomIn, ZoomOut, PageWidth, Page, First, Prev, Next, Last };

// The buttons' pictures, drawn here (16 x 16).
QIcon GlyphIcon(TGlyph Glyph)
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing, true);
    const QColor ink(0, 0, 0);
    // The lens is a circle of radius 4.5 centred on (6, 6), so both bars run from 3.8 to 8.2 to
    // stay centred in it. The handle starts near the rim at (9.5, 9.5) and is drawn after the
    // lens.
    auto magnifier = [&](bool Plus) {
        p.setPen(QPen(ink, 1.6));
        p.setBrush(QColor(0xE0, 0xF0, 0xFF));
        p.drawEllipse(QRectF(1.5, 1.5, 9, 9));
        p.setPen(QPen(ink, 2.6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(9.5, 9.5), QPointF(14, 14));
        p.setPen(QPen(ink, 1.4));
        p.drawLine(QPointF(3.8, 6), QPointF(8.2, 6));
        if (Plus)
            p.drawLine(QPointF(6, 3.8), QPointF(6, 8.2));
    };
    auto sheet = [&](const QRectF& R) {
        p.setPen(QPen(ink, 1));
        p.setBrush(Qt::white);
        p.drawRect(R);
    };
    // X is the left edge whichever way the triangle points; it is 5 wide and 10 high. For First, X
    // = 6 puts the tip at 6 and the base at 11, clear of the bar at 3 to 5. For Last, X = 5 puts
    // the tip at 10, clear of the bar at 11 to 13.
    auto triangle = [&](double X, bool Left) {
        QPainterPath path;
        const double tip = Left ? X : X + 5, base = Left ? X + 5 : X;
        path.moveTo(tip, 8);
        path.lineTo(base, 3);
        path.lineTo(base, 13);
        path.closeSubpath();
        p.fillPath(path, ink);
    };
    switch (Glyph) {
    case TGlyph::ZoomIn:
        magnifier(true);
        break;
    case TGlyph::ZoomOut:
        magnifier(false);
        break;
    case TGlyph::PageWidth:
        sheet(QRectF(3.5, 1.5, 9, 13));
        p.setPen(QPen(ink, 1.2));
        p.drawLine(QPointF(0.5, 8), QPointF(15.5, 8));
        p.drawLine(QPointF(0.5, 8), QPointF(2.5, 6));
        p.drawLine(QPointF(0.5, 8), QPointF(2.5, 10));
        p.drawLine(QPointF(15.5, 8), QPointF(13.5, 6));
        p.drawLine(QPointF(15.5, 8), QPointF(13.5, 10));
        break;
    case TGlyph::Page:
        sheet(QRectF(3.5, 1.5, 9, 13));
        p.setPen(QPen(QColor(0x80, 0x80, 0x80), 1));
        // Gives four text lines, at 4.5, 7, 9.5 and 12; the next would be at 14.5, too close to
        // the sheet's lower edge.
        for (double y = 4.5; y < 13; y += 2.5)
            p.drawLine(QPointF(5.5, y), QPointF(10.5, y));
        break;
    case TGlyph::First:
        p.fillRect(QRectF(3, 3, 2, 10), ink);
        triangle(6, true);
        break;
    case TGlyph::Prev:
        triangle(5, true);
        break;
    case TGlyph::Next:
        triangle(6, false);
        break;
    case TGlyph::Last:
        triangle(5, false);
        p.fillRect(QRectF(11, 3, 2, 10), ink);
        break;
    }
    return QIcon(pm);
}

// Declared ahead because the image widget and the form refer to each other; the widget's methods
// are defined after the form, where its members are known.
class TPreviewForm;

// The page image inside the scroll box: it shows the preview component's one cached image.
class TPreviewImage : public QWidget {
public:
    TPreviewImage(TPreviewForm& Form, QWidget* Parent);

protected:
    void paintEvent(QPaintEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;

private:
    TPreviewForm& FForm;
};

// The button handlers only change the zoom or page of FilePreview1. Its OnZoomChange and
// OnPageChange callbacks then bring the image, scroll position and caption up to date, so a new
// command needs no display code of its own. The stream and InitialZoom must be set before the
// window is first shown, because FormActivate uses them once.
class TPreviewForm : public QDialog {
public:
    TPreviewForm()
        : FilePreview1(PixelsPerInch())
    {
        setObjectName("PreviewForm");
        setWindowTitle("Label Preview");
        // Only a maximise box in the title bar; "Ok" and Esc close the window.
        setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
            | Qt::WindowMaximizeButtonHint);
        setSizeGripEnabled(true);
        // Big enough to read a sheet at whole-page zoom, on any screen.
        QSize size(720, 600);
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect avail = screen->availableGeometry();
            // On an available area of 1366 x 728, the width 1092 is cut to 900 and the height
            // becomes 618. Without a primary screen the 720 x 600 above stays.
            size = QSize(std::clamp(avail.width() * 4 / 5, 480, 900),
                std::clamp(avail.height() * 17 / 20, 400, 1000));
        }
        // Qt holds back the resize event of a hidden widget until it is shown. That matters here
        // because resizeEvent goes through ScrollBox1, which is not created yet.
        resize(size);

        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);

        ScrollBox1 = new QScrollArea(this);
        ScrollBox1->setObjectName("ScrollBox1");
        ScrollBox1->setAlignment(Qt::AlignCenter);
        // ShowImage sets the widget's size from the image; a resizable widget would be stretched
        // to the view instead.
        ScrollBox1->setWidgetResizable(false);
        ScrollBox1->setBackgroundRole(QPalette::Dark);
        QPalette grey = ScrollBox1->palette();
        // The background role above names the Dark entry, so changing that entry in the box's own
        // palette is what sets the grey.
        grey.setColor(QPalette::Dark, QColor(0x80, 0x80, 0x80));
        ScrollBox1->setPalette(grey);
        ScrollBox1->setAutoFillBackground(true);
        // Catches presses on the grey area beside the page; presses on the page itself go to
        // TPreviewImage.
        ScrollBox1->viewport()->installEventFilter(this);
        Image = new TPreviewImage(*this, ScrollBox1);
        Image->setObjectName("PreviewImage");
        ScrollBox1->setWidget(Image);
        layout->addWidget(ScrollBox1, 1);

        auto* bar = new QFrame(this);
        bar->setObjectName("Panel1");
        bar->setFrameShape(QFrame::StyledPanel);
        auto* row = new QHBoxLayout(bar);
        row->setContentsMargins(8, 6, 8, 6);
        row->setSpacing(4);
        layout->addWidget(bar);

        CloseButton = new QPushButton("Ok", bar);
        CloseButton->setObjectName("CloseButton");
        CloseButton->setDefault(true);
        CloseButton->setFixedSize(75, 28);
        row->addWidget(CloseButton);
        row->addSpacing(12);
        // Each call appends its button to the row at once, so the order of the calls is the order
        // from left to right.
        auto glyphButton = [&](const char* Name, TGlyph Glyph, const char* Tip) {
            auto* b = new QToolButton(bar);
            b->setObjectName(Name);
            b->setIcon(GlyphIcon(Glyph));
            b->setToolTip(Tip);
            b->setFixedSize(28, 28);
            b->setAutoRaise(true);
            row->addWidget(b);
            return b;
        };
        sbZoomIn = glyphButton("sbZoomIn", TGlyph::ZoomIn, "Zoom in");
        sbZoomOut = glyphButton("sbZoomOut", TGlyph::ZoomOut, "Zoom out");
        sbZoomPageWidth = glyphButton("sbZoomPageWidth", TGlyph::PageWidth, "Page width");
        sbZoomPage = glyphButton("sbZoomPage", TGlyph::Page, "Whole page");
        zbZoom100 = new QPushButton("100%", bar);
        zbZoom100->setObjectName("zbZoom100");
        zbZoom100->setFixedSize(50, 28);
        // Push buttons in a dialog are auto-default and would take over Enter while focused. With
        // this off, Enter stays with the default button, Ok.
        zbZoom100->setAutoDefault(false);
        row->addWidget(zbZoom100);
        row->addSpacing(12);
        sbFirstPage = glyphButton("sbFirstPage", TGlyph::First, "First page");
        sbPrevPage = glyphButton("sbPrevPage", TGlyph::Prev, "Previous page");
        sbNextPage = glyphButton("sbNextPage", TGlyph::Next, "Next page");
        sbLastPAge = glyphButton("sbLastPAge", TGlyph::Last, "Last page");
        row->addStretch(1);
        Helpbutton = new QPushButton("Help", bar);
        Helpbutton->setObjectName("Helpbutton");
        Helpbutton->setFixedSize(75, 28);
        Helpbutton->setAutoDefault(false);
        row->addWidget(Helpbutton);
        MouseHelpButton = new QToolButton(bar);
        MouseHelpButton->setObjectName("MouseHelpButton");
        MouseHelpButton->setFixedSize(28, 28);
        row->addWidget(MouseHelpButton);

        // Ties a button's click to a member function and runs it through Guarded, so the handlers
        // themselves need no wrapper.
        auto on = [this](auto* Button, void (TPreviewForm::*Handler)()) {
            connect(Button, &QAbstractButton::clicked, this,
                [this, Handler] { Guarded([&] { (this->*Handler)(); }); });
        };
        on(CloseButton, &TPreviewForm::CloseButtonClick);
        on(sbZoomIn, &TPreviewForm::SBZoomInClick);
        on(sbZoomOut, &TPreviewForm::SBZoomOutClick);
        on(sbZoomPageWidth, &TPreviewForm::SBZoomPageWidthClick);
        on(sbZoomPage, &TPreviewForm::SBZoomPageClick);
        on(zbZoom100, &TPreviewForm::zbZoom100Click);
        on(sbFirstPage, &TPreviewForm::sbFirstPageClick);
        on(sbPrevPage, &TPreviewForm::SBPrevPageClick);
        on(sbNextPage, &TPreviewForm::SBNextPageClick);
        on(sbLastPAge, &TPreviewForm::sbLastPageClick);
        on(Helpbutton, &TPreviewForm::HelpButtonClick);

        // Up and Down scroll the page wherever the focus is (buttons would take them otherwise).
        for (int key : { Qt::Key_Up, Qt::Key_Down }) {
            auto* s = new QShortcut(QKeySequence(key), this);
            s->setContext(Qt::WindowShortcut);
            // The key is captured by value because the lambda outlives the loop variable.
            connect(s, &QShortcut::activated, this,
                [this, key] { Guarded([&] { FormKeyDown(key); }); });
        }

        auto* help = new TWhatsThisHelp(this);
        help->Add(CloseButton, "Click here to close and return to the previous screen");
        help->Add(Helpbutton, "Click to bring up Windows Help for the program");
        help->Add(sbFirstPage, "Click here to see the first page");
        help->Add(sbLastPAge, "Click here to see the last page");
        help->Add(sbNextPage, "Click here to see the next page.");
        help->Add(sbPrevPage, "Click here to see the previous page.");
        help->Add(sbZoomIn, "Click here to Zoom in.");
        help->Add(sbZoomOut, "Click here to Zoom out.");
        help->Add(sbZoomPage, "Click here to see the full page.");
        help->Add(
            sbZoomPageWidth, "Click here to make the width of the page fit into the preview.");
        help->Add(zbZoom100, "Click here to make the preview 100% of actual size");
        help->AttachMouseHelpButton(MouseHelpButton);
        help->SetOnMore([] { Application->HelpContext(PreviewHelpContext); });

        // Comes last because it uses ScrollBox1, and because its callbacks lead to methods that
        // use the widgets made above.
        FormCreate();
    }

    void SetStream(std::shared_ptr<const TPageStream> Stream)
    {
        FilePreview1.SetStream(std::move(Stream));
    }

    // Either one of the two fit constants, PreviewZoomPage or PreviewZoomPageWidth, or a zoom in
    // percent. It is read at the first activation only; a later change has no effect.
    int InitialZoom = PreviewZoomPage;
    // Public because TPreviewImage paints straight from its image.
    TFilePreview FilePreview1;

    // Called when the window closes, whatever closed it.
    void FormClose()
    {
        // A normal close gets here twice, from done and again from ShowPreviewForm, so Finish is
        // called only while a job is still open.
        if (FilePreview1.Printing())
            FilePreview1.Finish();
    }

    // Shared by presses on the page and beside it. Any button other than the left one zooms out,
    // the middle one included.
    void ScrollBox1MouseDown(Qt::MouseButton Button)
    {
        if (Button == Qt::LeftButton)
            FilePreview1.ZoomIn();
        else
            FilePreview1.ZoomOut();
    }

protected:
    // Qt can send more than one show event to a window; FirstActivation keeps the setup to the
    // first.
    void showEvent(QShowEvent* Event) override
    {
        QDialog::showEvent(Event);
        Guarded([this] { FormActivate(); });
    }

    // Accept, reject, Esc and a close request all end in done, which makes it the one place to
    // finish the preview. It does so before QDialog hides the window.
    void done(int Result) override
    {
        Guarded([this] { FormClose(); });
        QDialog::done(Result);
    }

    // Passes on the new size without choosing a zoom; the page and page width buttons work out a
    // fit when clicked.
    void resizeEvent(QResizeEvent* Event) override
    {
        QDialog::resizeEvent(Event);
        SetViewport();
    }

    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Watched == ScrollBox1->viewport() && Event->type() == QEvent::MouseButtonPress) {
            const auto button = static_cast<QMouseEvent*>(Event)->button();
            Guarded([&] { ScrollBox1MouseDown(button); });
            // Consumes the press, so the scroll area does not handle it as well.
            return true;
        }
        return QDialog::eventFilter(Watched, Event);
    }

private:
    void FormCreate()
    {
        FirstActivation = true;
        Screen->LoadCursorResource(crMagnify, "MAGNIFY");
        ScrollBox1->viewport()->setCursor(Screen->Cursors(crMagnify));
        // Set before OnZoomChange is assigned, so this value does not reach
        // FilePreview1ZoomChange. FormActivate replaces it before the first image is shown.
        FilePreview1.SetZoomFactor(75);
        FilePreview1.MarginPercent = 2.5;
        FilePreview1.ShadowDepth = 0;
        FilePreview1.ZoomInc = 10;
        FilePreview1.OnZoomChange = [this](TFilePreview&) { FilePreview1ZoomChange(); };
        FilePreview1.OnPageChange = [this](TFilePreview&) { FilePreview1PageChange(); };
        InitialZoom = PreviewZoomPage;
    }

    void FormActivate()
    {
        if (!FirstActivation)
            return;
        FirstActivation = false;
        // The image is shown once, at the zoom asked for, when the window is set up.
        FActivating = true;
        // The view size is set and the preview started before a fit factor is asked for. Meanwhile
        // FActivating keeps the callbacks from redrawing or showing intermediate images.
        SetViewport();
        FilePreview1.Start();
        if (InitialZoom == PreviewZoomPage)
            FilePreview1.SetZoomFactor(FilePreview1.ZoomPageFactor());
        else if (InitialZoom == PreviewZoomPageWidth)
            FilePreview1.SetZoomFactor(FilePreview1.ZoomPageWidthFactor());
        else
            FilePreview1.SetZoomFactor(InitialZoom);
        Image->setCursor(Screen->Cursors(crMagnify));
        if (FilePreview1.Pages() < 2) {
            sbFirstPage->hide();
            sbPrevPage->hide();
            sbNextPage->hide();
            sbLastPAge->hide();
        }
        // Must be cleared before ShowImage, which returns at once while it is set.
        FActivating = false;
        ShowImage();
        UpdateCaption();
    }

    void FilePreview1PageChange()
    {
        UpdateCaption();
        ShowImage();
    }

    void FilePreview1ZoomChange()
    {
        // The page is redrawn before ShowImage, which takes the widget's size from the image.
        if (!FActivating)
            FilePreview1.RedrawPage();
        ShowImage();
        UpdateCaption();
    }

    void UpdateCaption()
    {
        // Counts from the first page of the range: with FirstPage 3 and CurrentPage 5 the caption
        // says page 3.
        const int page = FilePreview1.CurrentPage() - FilePreview1.FirstPage + 1;
        setWindowTitle(QString("Preview Page %1 of %2 ( %3% )")
                           .arg(page)
                           .arg(FilePreview1.Pages())
                           .arg(std::lround(FilePreview1.ZoomFactor())));
    }

    // Puts the current image in the scroll box, keeping the point in the middle of the view
    // where it was on the page.
    void ShowImage()
    {
        if (FActivating || !FilePreview1.Printing())
            return;
        QScrollBar* h = ScrollBox1->horizontalScrollBar();
        QScrollBar* v = ScrollBox1->verticalScrollBar();
        // Gives the middle of the view as a share of the whole length, which is maximum plus page
        // step. With maximum 600, page step 400 and value 100 it is (100 + 200) / 1000 = 0.3. An
        // empty range counts as the middle, 0.5.
        auto fraction = [](QScrollBar* S) {
            const double total = S->maximum() + S->pageStep();
            return total > 0 ? (S->value() + S->pageStep() / 2.0) / total : 0.5;
        };
        // Read before the resize below, which changes the scroll bars' ranges.
        const double fx = fraction(h), fy = fraction(v);
        const QSize size = FilePreview1.Image().size();
        const bool first = !FShown, resized = Image->size() != size;
        FShown = true;
        Image->resize(size);
        // Needed when a page turn leaves the size unchanged: the resize then does nothing and
        // would cause no repaint. In that case the scroll position is left alone too.
        Image->update();
        if (first) {
            // A new window starts at the paper's top-left corner.
            h->setValue(0);
            v->setValue(0);
        } else if (resized) {
            // Inverse of fraction, using the new range. If the length grows from 1000 to 2000 with
            // page step 400, the share 0.3 gives 600 - 200 = 400, so the same point is in the
            // middle again. setValue limits results outside the range.
            auto restore = [](QScrollBar* S, double F) {
                const double total = S->maximum() + S->pageStep();
                S->setValue(int(std::lround(F * total - S->pageStep() / 2.0)));
            };
            restore(h, fx);
            restore(v, fy);
        }
    }

    void SetViewport()
    {
        // Measured inside the frame but including any space the scroll bars take, so the result
        // does not change as they come and go. Their thickness is passed separately.
        const QSize client = ScrollBox1->contentsRect().size();
        FilePreview1.SetViewport(
            client.width(), client.height(), style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    }

    void FormKeyDown(int Key)
    {
        QScrollBar* v = ScrollBox1->verticalScrollBar();
        if (Key == Qt::Key_Up)
            v->setValue(std::max(0, v->value() - v->singleStep()));
        else if (Key == Qt::Key_Down)
            v->setValue(std::min(v->maximum(), v->value() + v->singleStep()));
    }

    void SBZoomInClick() { FilePreview1.ZoomIn(); }
    void SBZoomOutClick() { FilePreview1.ZoomOut(); }
    void SBZoomPageWidthClick()
    {
        // The view size is refreshed first, so that the fit is worked out for the window as it is
        // now.
        SetViewport();
        FilePreview1.SetZoomFactor(FilePreview1.ZoomPageWidthFactor());
    }
    void SBZoomPageClick()
    {
        SetViewport();
        FilePreview1.SetZoomFactor(FilePreview1.ZoomPageFactor());
    }
    void zbZoom100Click() { FilePreview1.SetZoomFactor(100); }
    void SBPrevPageClick() { FilePreview1.PrevPage(); }
    void SBNextPageClick() { FilePreview1.NextPage(); }
    void sbFirstPageClick() { FilePreview1.PrintPage(FilePreview1.FirstPage); }
    void sbLastPageClick() { FilePreview1.PrintPage(FilePreview1.LastPage); }
    void CloseButtonClick() { accept(); }
    void HelpButtonClick() { Application->HelpContext(PreviewHelpContext); }

    bool FirstActivation = true;
    // True only while FormActivate sets up the first image; it holds back RedrawPage and
    // ShowImage.
    bool FActivating = false;
    // Set by the first ShowImage that gets past its guard; until then there is no scroll position
    // worth keeping.
    bool FShown = false;
    QScrollArea* ScrollBox1 = nullptr;
    TPreviewImage* Image = nullptr;
    QPushButton* CloseButton = nullptr;
    QToolButton* sbZoomIn = nullptr;
    QToolButton* sbZoomOut = nullptr;
    QToolButton* sbZoomPageWidth = nullptr;
    QToolButton* sbZoomPage = nullptr;
    QPushButton* zbZoom100 = nullptr;
    QToolButton* sbFirstPage = nullptr;
    QToolButton* sbPrevPage = nullptr;
    QToolButton* sbNextPage = nullptr;
    QToolButton* sbLastPAge = nullptr;
    QPushButton* Helpbutton = nullptr;
    QToolButton* MouseHelpButton = nullptr;
};

TPreviewImage::TPreviewImage(TPreviewForm& Form, QWidget* Parent)
    : QWidget(Parent)
    , FForm(Form)
{
    // Tells Qt not to erase the background before painting. This relies on paintEvent covering the
    // exposed area, which it does because ShowImage makes the widget exactly as large as the
    // image.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TPreviewImage::paintEvent(QPaintEvent* Event)
{
    Guarded([&] {
        const QImage& img = FForm.FilePreview1.Image();
        if (img.isNull())
            return;
        QPainter p(this);
        // Only the exposed part is copied; the image itself stays the one cached copy.
        const QRect r = Event->rect();
        // The same rectangle serves as source and target, so widget and image coordinates match
        // and nothing is scaled.
        p.drawImage(r.topLeft(), img, r);
    });
}

// The event stays accepted, as Qt delivers it, so it does not travel on to the viewport, where the
// form's filter would zoom a second time.
void TPreviewImage::mousePressEvent(QMouseEvent* Event)
{
    const auto button = Event->button();
    Guarded([&] { FForm.ScrollBox1MouseDown(button); });
}

} // namespace

// Returns false without opening a window when there is no stream, otherwise true once the window
// has closed. Stream and zoom are handed over before RunModal because showing the form uses them.
bool ShowPreviewForm(std::shared_ptr<TPageStream> Stream, int InitialZoom)
{
    if (!Stream)
        return false;
    TPreviewForm form;
    CenterOverMainWindow(&form);
    // Visible only until FormActivate puts the page number and zoom in the caption.
    form.setWindowTitle("Preview Labels");
    form.SetStream(std::move(Stream));
    form.InitialZoom = InitialZoom;
    Application->RunModal(form);
    // Finishes the preview even if the modal run ended without passing through done; otherwise it
    // finds nothing left to do.
    form.FormClose();
    return true;
}
