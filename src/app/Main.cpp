// Main: the main window TMQMainScreen with its menus, tool bar, zoom, read-out and change tracking.
#include "app/Main.h"

#include "app/Mqundo.h"
#include "app/Splash.h"
#include "platform/ansi.h"
#include "platform/application.h"
#include "platform/fontdialog.h"
#include "platform/graphics.h"
#include "platform/menus.h"
#include "platform/surfacehost.h"
#include "platform/whatsthis.h"
#include "stock/Gfiler.h"
#include "surface/GHandle.h"
#include "surface/Gmqpanel.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Which picture a tool or toggle button shows.
enum class TIcon {
    Pointer,
    Text,
    MultiLine,
    Counter,
    Symbol,
    Rectangle,
    Ellipse,
    RoundRect,
    Line,
    Image,
    SuperShape,
    Barcode,
    Grid,
    Snap,
    Art
};

// Most drawings below use fixed coordinates meant for a square of this size, so a new value here
// does not scale them.
constexpr int IconSize = 22;

// Paints the picture with drawing calls, so the buttons need no image files. What a case leaves
// unpainted stays transparent and shows the button behind it.
QPixmap DrawIcon(TIcon Kind)
{
    QPixmap pm(IconSize, IconSize);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(30, 30, 30);
    const QColor fill(70, 130, 200);
    QPen pen(ink, 1.4);
    p.setPen(pen);
    // The painter serves this one icon, so a case may change pen, brush and smoothing without
    // putting them back.
    switch (Kind) {
    case TIcon::Pointer: {
        QPainterPath arrow;
        arrow.moveTo(6, 3);
        arrow.lineTo(6, 18);
        arrow.lineTo(9.5, 14.5);
        arrow.lineTo(12.5, 20);
        arrow.lineTo(15, 18.8);
        arrow.lineTo(12, 13.5);
        arrow.lineTo(17, 13.5);
        arrow.closeSubpath();
        p.setBrush(Qt::white);
        p.drawPath(arrow);
        break;
    }
    case TIcon::Text: {
        QFont f(QStringLiteral("Liberation Serif"));
        f.setPixelSize(18);
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRect(0, 0, IconSize, IconSize), Qt::AlignCenter, QStringLiteral("A"));
        break;
    }
    case TIcon::MultiLine:
        p.setPen(QPen(ink, 2));
        // Lines at heights 5, 9, 13 and 17; the last ends at 12 and not at 18, like the end of a
        // paragraph.
        for (int i = 0; i < 4; ++i)
            p.drawLine(QPointF(4, 5 + i * 4), QPointF(i == 3 ? 12 : 18, 5 + i * 4));
        break;
    case TIcon::Counter: {
        QFont f(QStringLiteral("Liberation Sans"));
        f.setPixelSize(10);
        f.setBold(true);
        p.setFont(f);
        p.drawRect(QRectF(1.5, 5.5, 19, 11));
        p.drawText(QRect(1, 5, 20, 12), Qt::AlignCenter, QStringLiteral("123"));
        break;
    }
    case TIcon::Symbol: {
        p.setBrush(QColor(250, 210, 60));
        p.drawEllipse(QRectF(3, 3, 16, 16));
        p.setBrush(ink);
        p.drawEllipse(QRectF(7.5, 8, 2, 2.5));
        p.drawEllipse(QRectF(12.5, 8, 2, 2.5));
        p.setBrush(Qt::NoBrush);
        // Qt counts arcs in sixteenths of a degree, anticlockwise from three o'clock: from 200
        // through 140 more to 340 degrees is the lower part of the circle, a smile.
        p.drawArc(QRectF(7, 8, 8, 7), 200 * 16, 140 * 16);
        break;
    }
    case TIcon::Rectangle:
        p.setBrush(fill);
        p.drawRect(QRectF(3.5, 5.5, 15, 11));
        break;
    case TIcon::Ellipse:
        p.setBrush(fill);
        p.drawEllipse(QRectF(2.5, 5.5, 17, 11));
        break;
    case TIcon::RoundRect:
        p.setBrush(fill);
        p.drawRoundedRect(QRectF(2.5, 5.5, 17, 11), 4, 4);
        break;
    case TIcon::Line:
        p.setPen(QPen(ink, 2));
        p.drawLine(QPointF(4, 18), QPointF(18, 4));
        break;
    case TIcon::Image: {
        p.setBrush(QColor(200, 230, 255));
        p.drawRect(QRectF(2.5, 4.5, 17, 13));
        QPainterPath hills;
        hills.moveTo(3, 17);
        hills.lineTo(8, 10);
        hills.lineTo(11, 14);
        hills.lineTo(14, 11);
        hills.lineTo(19, 17);
        hills.closeSubpath();
        p.setBrush(QColor(60, 150, 70));
        p.drawPath(hills);
        p.setBrush(QColor(250, 200, 40));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRectF(13, 6, 4, 4));
        break;
    }
    case TIcon::SuperShape: {
        QPainterPath star;
        // Ten corners 36 degrees apart, outer radius 9 and inner radius 3.8 in turn. The angle
        // starts at minus a quarter turn, which is up because y grows downwards, so the first
        // corner is (11, 2.5).
        for (int i = 0; i < 10; ++i) {
            const double r = i % 2 ? 3.8 : 9.0;
            const double a = -M_PI / 2 + i * M_PI / 5;
            const QPointF pt(11 + r * std::cos(a), 11.5 + r * std::sin(a));
            if (i == 0)
                star.moveTo(pt);
            else
                star.lineTo(pt);
        }
        star.closeSubpath();
        QLinearGradient g(0, 2, 0, 20);
        g.setColorAt(0, QColor(255, 120, 60));
        g.setColorAt(1, QColor(160, 30, 120));
        p.setBrush(g);
        p.drawPath(star);
        break;
    }
    case TIcon::Barcode: {
        // Without smoothing the bars keep sharp edges on whole pixels.
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0));
        // Bars of one, two and three modules.
        static const int widths[] = { 1, 2, 1, 3, 1, 1, 2, 1, 3, 1 };
        int x = 2;
        // Even entries are bars and odd ones gaps, and both move x on. The first bar is at 2, one
        // pixel wide; after a gap of two the next starts at 5.
        for (size_t i = 0; i < sizeof widths / sizeof widths[0]; ++i) {
            if (i % 2 == 0)
                p.drawRect(x, 4, widths[i], 14);
            x += widths[i];
        }
        break;
    }
    case TIcon::Grid:
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 128, 0));
        // Starts at 3, 7, 11, 15 and 19 in both directions, which gives five by five dots of two
        // pixels.
        for (int y = 3; y < IconSize - 2; y += 4)
            for (int x = 3; x < IconSize - 2; x += 4)
                p.drawRect(x, y, 2, 2);
        break;
    case TIcon::Snap: {
        // A magnet over a dot.
        p.setPen(QPen(QColor(190, 30, 30), 3.5, Qt::SolidLine, Qt::FlatCap));
        p.setBrush(Qt::NoBrush);
        // The lower half of the circle, from the left side through the bottom to the right. Its
        // ends are at height 9, where the two legs begin.
        p.drawArc(QRectF(5, 3, 12, 12), 180 * 16, 180 * 16);
        p.drawLine(QPointF(5, 9), QPointF(5, 4));
        p.drawLine(QPointF(17, 9), QPointF(17, 4));
        // The flat ends of the pens let the grey tips begin exactly where the red legs stop, at
        // height 4, without running over them.
        p.setPen(QPen(QColor(200, 200, 200), 3.5, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(QPointF(5, 4), QPointF(5, 2));
        p.drawLine(QPointF(17, 4), QPointF(17, 2));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 128, 0));
        p.drawEllipse(QRectF(9, 17, 4, 4));
        break;
    }
    case TIcon::Art: {
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(2.5, 4.5, 17, 13), 3, 3);
        p.setPen(QPen(QColor(150, 150, 150), 1.2));
        p.setBrush(QColor(205, 205, 205));
        p.drawEllipse(QRectF(6, 7, 10, 8));
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(9.5, 9.5, 3, 3));
        break;
    }
    }
    return pm;
}

QString HintText(const char* Hint)
{
    // Hints break lines with a carriage return.
    return QString::fromLatin1(Hint).replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

// The disabled look of an icon, whatever the style: grey, lighter and half transparent.
QPixmap DisabledIcon(const QPixmap& Normal)
{
    // In this format the colour is not multiplied by the alpha, so the loop can change the two
    // apart from each other.
    QImage img = Normal.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < img.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            // Maps black to 128 and white to 128 + 127 = 255, so no pixel is darker than mid grey.
            const int g = 128 + qGray(row[x]) / 2;
            row[x] = qRgba(g, g, g, qAlpha(row[x]) / 2);
        }
    }
    return QPixmap::fromImage(img);
}

QToolButton* MakeToolButton(QWidget* Parent, const char* Name, const char* Hint, TIcon Icon)
{
    auto* b = new QToolButton(Parent);
    b->setObjectName(QLatin1String(Name));
    b->setToolTip(HintText(Hint));
    const QPixmap normal = DrawIcon(Icon);
    QIcon icon(normal);
    icon.addPixmap(DisabledIcon(normal), QIcon::Disabled);
    b->setIcon(icon);
    b->setIconSize(QSize(IconSize, IconSize));
    // Qt turns the button over before it sends clicked, so the handlers of the toggles read the
    // new state from isChecked.
    b->setCheckable(true);
    b->setAutoRaise(true);
    b->setFixedSize(30, 30);
    // A click must not take the keyboard focus away from the label being edited.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// Hint may be null, which leaves the button without a tool tip; Caption may be empty but not null,
// as its first character is read.
QPushButton* MakeExplorerButton(
    QWidget* Parent, const char* Name, const char* Caption, const char* Hint)
{
    auto* b = new QPushButton(QString::fromLatin1(Caption), Parent);
    b->setObjectName(QLatin1String(Name));
    if (Hint)
        b->setToolTip(HintText(Hint));
    b->setFlat(true);
    b->setFocusPolicy(Qt::NoFocus);
    // A button without a caption shows just an icon and may be narrower.
    b->setMinimumSize(Caption[0] ? 86 : 36, 31);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

QFont ArialPixels(int Pixels, bool Bold = false)
{
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(Pixels);
    f.setBold(Bold);
    return f;
}

// The read-out's number: inches at 96 pixels per inch, two decimals, the system's separator.
QString ReadOutText(int Pixels)
{
    // QString::number writes a point whatever the locale, which is why the separator is replaced
    // afterwards. 144 pixels give 1.50, or 1,50 where the system uses a comma.
    QString s = QString::number(static_cast<double>(Extended(Pixels) / 96), 'f', 2);
    return s.replace(QLatin1Char('.'), QLocale::system().decimalPoint());
}

// Owner is the component the item is created with and Parent the menu it appears in. The name
// matters for the command items, since RunCommand looks their commands up by it. Without Click the
// item gets no handler here, and BuildMenus sets one later.
TMenuItem* AddItem(TComponent* Owner, TMenuItem* Parent, const char* Name, const char* Caption,
    std::function<void()> Click = nullptr)
{
    auto* item = new TMenuItem(Owner);
    if (Name)
        item->SetName(Name);
    item->SetCaption(Caption);
    if (Click)
        item->OnClick = [Click](TComponent*) { Click(); };
    Parent->Add(item);
    return item;
}

} // namespace

// The two callbacks are looked at when a click comes, so they may be set after construction, as
// BuildToolBar does, or left empty.
TSpinButton::TSpinButton(QWidget* Parent)
    : QWidget(Parent)
{
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    UpButton = new QToolButton(this);
    UpButton->setObjectName(QStringLiteral("UpButton"));
    UpButton->setArrowType(Qt::UpArrow);
    DownButton = new QToolButton(this);
    DownButton->setObjectName(QStringLiteral("DownButton"));
    DownButton->setArrowType(Qt::DownArrow);
    for (QToolButton* b : { UpButton, DownButton }) {
        b->setFixedSize(18, 15);
        b->setFocusPolicy(Qt::NoFocus);
        // Holding the mouse button down sends further clicks, and each runs the callback again.
        b->setAutoRepeat(true);
        box->addWidget(b);
    }
    connect(UpButton, &QToolButton::clicked, this, Guard([this] {
        if (OnUpClick)
            OnUpClick();
    }));
    connect(DownButton, &QToolButton::clicked, this, Guard([this] {
        if (OnDownClick)
            OnDownClick();
    }));
}

// One set of hooks for the whole program, made at the first call, so units can install theirs
// before any window exists. Commands have to be in place before the window is constructed, because
// BuildMenus decides then which items are enabled.
TMainScreenHooks& TMQMainScreen::Hooks()
{
    static TMainScreenHooks hooks;
    return hooks;
}

// Builds everything in code, and the order counts. The panel comes before the work area that hosts
// it, the buttons before the menus and help texts that refer to them, and the menu items before
// the shortcuts that click them.
TMQMainScreen::TMQMainScreen(QWidget* Parent)
    : QMainWindow(Parent)
    , FForm(std::make_unique<TComponent>(nullptr))
    , FUndo(std::make_unique<TDesignUndo>(*this))
{
    FForm->SetName("MQMainScreen");
    setObjectName(QStringLiteral("MQMainScreen"));
    setWindowTitle(QStringLiteral("Marquetel II"));
    setFont(ArialPixels(11));
    resize(610, 450);

    LabelPanel = new TGMarquetelPanel(FForm.get());
    // The panel gets a plain pointer to this filer. The destructor frees the panel in its body,
    // before the members go, so the filer is still there at that time.
    FObjectFiling = std::make_unique<TGLabelObjectFiler>();
    LabelPanel->SetObjectFiling(FObjectFiling.get());
    LabelPanel->SetName("LabelPanel");
    LabelPanel->SetColor(clWhite);
    LabelPanel->SetPointing(true);
    LabelPanel->SetDrawOutline(true);
    LabelPanel->SetPrinting(false);
    LabelPanel->SetGridSize(gs4x4);
    LabelPanel->SetShowGrid(false);
    LabelPanel->SetSnapToGrid(false);
    LabelPanel->SetPanelState(psPointing);
    LabelPanel->SetBounds(21, 20, LabelPanel->Width(), LabelPanel->Height());
    LabelPanel->OnMouseMove = [this](TComponent* Sender, TShiftState Shift, int X, int Y) {
        LabelPanelMouseMove(Sender, Shift, X, Y);
    };
    LabelPanel->DroppedObjectEvent
        = [this](TComponent* Sender, const TRect& r) { LabelPanelDroppedObjectEvent(Sender, r); };
    // The default font until the preferences say otherwise.
    LabelPanel->SetParentFont(false);
    LabelPanel->Font()->SetName("Arial");
    LabelPanel->Font()->SetSize(10);

    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("ClientArea"));
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    BuildTopBar(central);
    BuildToolBar(central);
    BuildWorkArea(central);
    BuildBottomBar(central);
    column->addWidget(Panel4);
    column->addWidget(Panel2);
    // The stretch gives the work area all spare height; the three bars keep their fixed heights.
    column->addWidget(ScrollBox1, 1);
    column->addWidget(Panel1);
    setCentralWidget(central);

    BuildMenus();
    BuildWhatsThis();

    // Ctrl+S works while the File menu is closed too.
    auto* save = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), this);
    connect(save, &QShortcut::activated, this, Guard([this] { mnuSave->Click(); }));
    // Redo has two keys, Ctrl+Y and Ctrl+Shift+Z. All of them click the menu item, so the keys and
    // the menu run the same handler.
    const std::pair<QKeySequence, TMenuItem*> undoKeys[] = {
        { QKeySequence(Qt::CTRL | Qt::Key_Z), mnuUndo },
        { QKeySequence(Qt::CTRL | Qt::Key_Y), mnuRedo },
        { QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), mnuRedo },
    };
    for (const auto& [keys, item] : undoKeys) {
        auto* shortcut = new QShortcut(keys, this);
        connect(shortcut, &QShortcut::activated, this, Guard([item] { item->Click(); }));
    }
    // SaveButton is the default button and CancelButton the cancel button: Enter and Escape
    // press them while they are shown.
    for (Qt::Key key : { Qt::Key_Return, Qt::Key_Enter }) {
        auto* enter = new QShortcut(QKeySequence(key), this);
        connect(enter, &QShortcut::activated, this, Guard([this] {
            if (!SaveButton->isHidden())
                SaveButtonClick();
        }));
    }
    auto* cancel = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // isHidden asks for the button's own setting, not whether it can be seen at the moment, so a
    // parent that is not on screen does not change the answer.
    connect(cancel, &QShortcut::activated, this, Guard([this] {
        if (!CancelButton->isHidden())
            CancelButtonClick();
    }));

    // KeyPreview: the window sees every key before the focused control.
    qApp->installEventFilter(this);
    SetMainForm(this);
    // Last, because it reads preferences and sets captions and placement, and so needs the panel,
    // menus and widgets that were built above.
    FormCreate();
}

// Takes things down against their dependencies. The event filter goes first, since it uses FUndo
// and could still be called. The host lets go of the panel, and the menu bar built from the menu
// items is deleted, before FForm frees the components. A splash that is already gone is null here,
// and deleting null does nothing.
TMQMainScreen::~TMQMainScreen()
{
    qApp->removeEventFilter(this);
    FUndo.reset();
    LabelPanelHost->SetRoot(nullptr);
    delete menuBar();
    delete FSplash.data();
    FForm.reset();
}

void TMQMainScreen::BuildTopBar(QWidget* Parent)
{
    Panel4 = new QWidget(Parent);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    Panel4->setFixedHeight(27);
    // A child widget paints its palette's window colour only with this set.
    Panel4->setAutoFillBackground(true);
    QPalette pal = Panel4->palette();
    pal.setColor(QPalette::Window, QColor(0, 96, 112));
    pal.setColor(QPalette::WindowText, Qt::white);
    Panel4->setPalette(pal);
    auto* row = new QHBoxLayout(Panel4);
    row->setContentsMargins(8, 0, 10, 0);
    row->setSpacing(6);

    Label1 = new QLabel(QStringLiteral("Layout:"), Panel4);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(ArialPixels(11, true));
    TemplateType = new QLabel(Panel4);
    TemplateType->setObjectName(QStringLiteral("TemplateType"));
    QFont sans(QStringLiteral("Liberation Sans"));
    sans.setPixelSize(11);
    CoordinateLeft = new QLabel(QStringLiteral("Left:"), Panel4);
    CoordinateLeft->setObjectName(QStringLiteral("CoordinateLeft"));
    CoordinateTop = new QLabel(QStringLiteral("Top:"), Panel4);
    CoordinateTop->setObjectName(QStringLiteral("CoordinateTop"));
    CoordinateTop->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (QLabel* l : { CoordinateLeft, CoordinateTop }) {
        l->setFont(sans);
        // The fixed width keeps the row from shifting as the numbers change with each mouse move.
        l->setFixedWidth(80);
    }
    row->addWidget(Label1);
    row->addWidget(TemplateType);
    row->addStretch(1);
    row->addWidget(CoordinateLeft);
    row->addWidget(CoordinateTop);
}

void TMQMainScreen::BuildToolBar(QWidget* Parent)
{
    Panel2 = new QWidget(Parent);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFixedHeight(38);
    Panel2->setAutoFillBackground(true);
    auto* row = new QHBoxLayout(Panel2);
    row->setContentsMargins(6, 2, 6, 2);
    row->setSpacing(1);

    // One row of the table for each tool. Button is the address of the window's member that the
    // loop fills, so the member pointers are valid once the loop is done. State also decides
    // whether the tool can be used.
    struct TTool {
        QToolButton** Button;
        const char* Name;
        const char* Hint;
        TLPanelState State;
        TIcon Icon;
        void (TMQMainScreen::*Click)();
    };
    const TTool tools[] = {
        { &Pointerbutton, "Pointerbutton", "Selection tool", psPointing, TIcon::Pointer,
            &TMQMainScreen::PointerButtonClick },
        { &DrawLabelButton, "DrawLabelButton", "Text tool", psLabel, TIcon::Text,
            &TMQMainScreen::DrawLabelButtonClick },
        { &DrawMLTextButton, "DrawMLTextButton", "Multi-line text tool", psMultiLineLabel,
            TIcon::MultiLine, &TMQMainScreen::DrawMLTextButtonClick },
        { &DrawCounterbutton, "DrawCounterbutton", "Counter tool", psCounterLabel, TIcon::Counter,
            &TMQMainScreen::DrawCounterbuttonClick },
        { &DrawSymbolButton, "DrawSymbolButton", "Symbol tool", psSymbolLabel, TIcon::Symbol,
            &TMQMainScreen::DrawSymbolbuttonClick },
        { &DrawRectanglebutton, "DrawRectanglebutton", "Rectangle tool", psRectangle,
            TIcon::Rectangle, &TMQMainScreen::DrawRectangleButtonClick },
        { &DrawEllipseButton, "DrawEllipseButton", "Ellipse tool", psEllipse, TIcon::Ellipse,
            &TMQMainScreen::DrawEllipsebuttonClick },
        { &DrawRoundrectbutton, "DrawRoundrectbutton", "Round Rectangle tool", psRoundRectangle,
            TIcon::RoundRect, &TMQMainScreen::DrawRoundRectButtonClick },
        { &DrawLinebutton, "DrawLinebutton", "Line Tool", psLine, TIcon::Line,
            &TMQMainScreen::DrawLinebuttonClick },
        { &DrawImageButton, "DrawImageButton", "Clip Art Tool", psImage, TIcon::Image,
            &TMQMainScreen::DrawImageButtonClick },
        { &DrawSupershape, "DrawSupershape", "Supershape tool \rMulti-purpose shapes and surfaces",
            psSuperShape, TIcon::SuperShape, &TMQMainScreen::DrawSupershapeClick },
        { &DrawBarcodeButton, "DrawBarcodeButton", "Barcode tool", psBarcode, TIcon::Barcode,
            &TMQMainScreen::DrawBarcodeButtonClick },
    };
    // GroupIndex 1: exactly one tool down once one has been pressed; none at start.
    ToolGroup = new QButtonGroup(Panel2);
    ToolGroup->setExclusive(true);
    for (const TTool& t : tools) {
        // The order of the table is the order of the buttons on the bar.
        QToolButton* b = MakeToolButton(Panel2, t.Name, t.Hint, t.Icon);
        *t.Button = b;
        // A tool whose object kind is not part of the program yet stays disabled.
        b->setEnabled(t.State == psPointing || TGMarquetelPanel::ObjectKind(t.State));
        ToolGroup->addButton(b);
        // The handler is copied into the closure. The table is local to this method and would be
        // gone by the first click.
        connect(
            b, &QToolButton::clicked, this, Guard([this, Click = t.Click] { (this->*Click)(); }));
        row->addWidget(b);
    }
    row->addSpacing(10);

    ZoomSpinner = new TSpinButton(Panel2);
    ZoomSpinner->setObjectName(QStringLiteral("ZoomSpinner"));
    ZoomSpinner->setToolTip(
        HintText("Press plus (+) or minus (-) to \rincrease or decrease the zoom percentage"));
    // The spinner and the plus and minus keys end in the same two methods, so both follow the same
    // limits.
    ZoomSpinner->OnUpClick = [this] { ZoomSpinnerUpClick(); };
    ZoomSpinner->OnDownClick = [this] { ZoomSpinnerDownClick(); };
    row->addWidget(ZoomSpinner);

    ZoomCaption = new QLabel(QStringLiteral("100%"), Panel2);
    ZoomCaption->setObjectName(QStringLiteral("ZoomCaption"));
    ZoomCaption->setFont(ArialPixels(13));
    QPalette navy = ZoomCaption->palette();
    navy.setColor(QPalette::WindowText, QColor(0, 0, 128));
    ZoomCaption->setPalette(navy);
    ZoomCaption->setFixedWidth(44);
    ZoomCaption->setAlignment(Qt::AlignCenter);
    row->addWidget(ZoomCaption);
    row->addSpacing(10);

    // These three are not added to ToolGroup, so each goes on and off by itself and leaves the
    // pressed tool alone.
    ShowGrid = MakeToolButton(Panel2, "ShowGrid", "Show grid toggle", TIcon::Grid);
    SnapToGrid = MakeToolButton(Panel2, "SnapToGrid", "Snap to Grid toggle", TIcon::Snap);
    ShowArt = MakeToolButton(Panel2, "ShowArt", "Show art toggle", TIcon::Art);
    connect(ShowGrid, &QToolButton::clicked, this, Guard([this] { ShowGridClick(); }));
    connect(SnapToGrid, &QToolButton::clicked, this, Guard([this] { SnapToGridClick(); }));
    connect(ShowArt, &QToolButton::clicked, this, Guard([this] { ShowArtClick(); }));
    row->addWidget(ShowGrid);
    row->addWidget(SnapToGrid);
    row->addWidget(ShowArt);
    row->addStretch(1);
}

void TMQMainScreen::BuildWorkArea(QWidget* Parent)
{
    ScrollBox1 = new QScrollArea(Parent);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setFrameShape(QFrame::StyledPanel);
    // Lets the contents grow to the whole visible area when the label is smaller, so the white
    // ground leaves no border.
    ScrollBox1->setWidgetResizable(true);
    ScrollBox1->setBackgroundRole(QPalette::Base);
    QPalette white = ScrollBox1->palette();
    white.setColor(QPalette::Base, Qt::white);
    white.setColor(QPalette::Window, Qt::white);
    ScrollBox1->setPalette(white);

    FScrollContents = new QWidget;
    FScrollContents->setObjectName(QStringLiteral("ScrollBoxContents"));
    FScrollContents->setAutoFillBackground(true);
    FScrollContents->setPalette(white);
    auto* grid = new QGridLayout(FScrollContents);
    // The panel sits at (21, 20) of the scroll box; the same margin is kept beyond it.
    grid->setContentsMargins(21, 20, 21, 20);
    LabelPanelHost = new SurfaceHost(LabelPanel, FScrollContents);
    LabelPanelHost->setObjectName(QStringLiteral("LabelPanel"));
    // The window's key preview hands every key to the panel; the host adds only what a focused
    // control of the panel (the selection handle) takes.
    LabelPanelHost->SetRootTakesKeys(false);
    grid->addWidget(LabelPanelHost, 0, 0, Qt::AlignLeft | Qt::AlignTop);
    // The empty second row and column take up the spare room, which keeps the label in the upper
    // left corner at its own size.
    grid->setRowStretch(1, 1);
    grid->setColumnStretch(1, 1);
    ScrollBox1->setWidget(FScrollContents);
    // Focus given to the scroll box goes on to the panel's host.
    ScrollBox1->setFocusProxy(LabelPanelHost);
}

void TMQMainScreen::BuildBottomBar(QWidget* Parent)
{
    Panel1 = new QWidget(Parent);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(47);
    Panel1->setAutoFillBackground(true);
    QPalette grey = Panel1->palette();
    grey.setColor(QPalette::Window, QColor(128, 128, 128));
    grey.setColor(QPalette::ButtonText, Qt::white);
    Panel1->setPalette(grey);
    Panel1->setStyleSheet(QStringLiteral(
        "QPushButton { color: white; border: 1px solid transparent; border-radius: 3px;"
        " padding: 2px 10px; font-weight: bold; }"
        "QPushButton:hover { border-color: #e0e0e0; background: #8c8c8c; }"
        "QPushButton:pressed { background: #6e6e6e; }"
        "QPushButton:disabled { color: #b4b4b4; }"));
    auto* row = new QHBoxLayout(Panel1);
    row->setContentsMargins(8, 6, 8, 6);
    row->setSpacing(4);

    SaveButton = MakeExplorerButton(Panel1, "SaveButton", "&Save", "Click to save changes");
    CancelButton = MakeExplorerButton(Panel1, "CancelButton", "&Cancel", "Click to cancel changes");
    PrintNow = MakeExplorerButton(Panel1, "PrintNow", "&Print/Preview", nullptr);
    Helpbutton = MakeExplorerButton(Panel1, "Helpbutton", "Help", "Click for Windows help");
    MouseHelpButton = MakeExplorerButton(Panel1, "MouseHelpButton", "", nullptr);
    // Its hint is kept but not shown.
    MouseHelpButton->setAccessibleDescription(
        QStringLiteral("Click for mouse help on individual items"));
    CloseButton = MakeExplorerButton(Panel1, "CloseButton", "E&xit", "Click to exit");
    // Both appear only when SetChangesMade reports a change, and the Enter and Escape shortcuts
    // test for that.
    SaveButton->setVisible(false);
    CancelButton->setVisible(false);

    connect(SaveButton, &QPushButton::clicked, this, Guard([this] { SaveButtonClick(); }));
    connect(CancelButton, &QPushButton::clicked, this, Guard([this] { CancelButtonClick(); }));
    connect(PrintNow, &QPushButton::clicked, this, Guard([this] { PrintNowClick(); }));
    connect(Helpbutton, &QPushButton::clicked, this, Guard([this] { HelpbuttonClick(); }));
    connect(
        MouseHelpButton, &QPushButton::clicked, this, Guard([this] { MouseHelpButtonClick(); }));
    connect(CloseButton, &QPushButton::clicked, this, Guard([this] { CloseButtonClick(); }));
    row->addWidget(SaveButton);
    row->addWidget(CancelButton);
    row->addWidget(PrintNow);
    row->addStretch(1);
    row->addWidget(Helpbutton);
    row->addWidget(MouseHelpButton);
    row->addWidget(CloseButton);
}

// Makes the item tree first and the visible menu bar last. The names given here are also the keys
// of Hooks().Commands, so renaming a command item cuts it off from its command.
void TMQMainScreen::BuildMenus()
{
    TComponent* owner = FForm.get();
    TMainScreenHooks& hooks = Hooks();
    MainMenu1 = new TMainMenu(owner);
    MainMenu1->SetName("MainMenu1");
    TMenuItem* root = MainMenu1->Items();

    FileMenu = AddItem(owner, root, "FileMenu", "&File");
    New1 = AddItem(owner, FileMenu, "New1", "&New");
    mnuNewFromTemplate = AddItem(owner, New1, "mnuNewFromTemplate", "From Template");
    mnuNewUserDefinedLayout
        = AddItem(owner, New1, "mnuNewUserDefinedLayout", "User Defined Layout");
    Open1 = AddItem(owner, FileMenu, "Open1", "&Open");
    Delete1 = AddItem(owner, FileMenu, "Delete1", "&Delete");
    AddItem(owner, FileMenu, "N2", "-");
    mnuSave = AddItem(owner, FileMenu, "mnuSave", "Save");
    mnuSave->SetShortCut(ShortCut('S', ssCtrl));
    mnuSaveAs = AddItem(owner, FileMenu, "mnuSaveAs", "Save &As...");
    AddItem(owner, FileMenu, "N4", "-");
    mnuPrint = AddItem(owner, FileMenu, "mnuPrint", "&Print or Preview");
    PrinterFineTuning1 = AddItem(owner, FileMenu, "PrinterFineTuning1", "Printer Fine &Tuning");
    AddItem(owner, FileMenu, "N3", "-");
    Exit1 = AddItem(owner, FileMenu, "Exit1", "E&xit", [this] { Exit1Click(); });

    Edit1 = AddItem(owner, root, "Edit1", "&Edit");
    mnuUndo = AddItem(owner, Edit1, "mnuUndo", "&Undo", [this] { FUndo->UndoClick(); });
    mnuUndo->SetShortCut(ShortCut('Z', ssCtrl));
    mnuRedo = AddItem(owner, Edit1, "mnuRedo", "&Redo", [this] { FUndo->RedoClick(); });
    mnuRedo->SetShortCut(ShortCut('Y', ssCtrl));
    AddItem(owner, Edit1, "N5", "-");
    // Called once both items exist, so they start out in the state the undo history gives them.
    FUndo->UpdateItems();
    // The caption is a placeholder that SetDefaultFontCaption replaces with the font's name, size
    // and style.
    mnuDefaultFont = AddItem(
        owner, Edit1, "mnuDefaultFont", "&Default Font - ", [this] { mnuDefaultFontClick(); });
    ChangeLabelLayout1 = AddItem(owner, Edit1, "ChangeLabelLayout1", "Change Label Layout");
    mnuChangeFromTemplate
        = AddItem(owner, ChangeLabelLayout1, "mnuChangeFromTemplate", "From Template");
    mnuChangeUserDefinedLayout
        = AddItem(owner, ChangeLabelLayout1, "mnuChangeUserDefinedLayout", "User Defined Layout");

    Help1 = AddItem(owner, root, "Help1", "&Help");
    Contents1 = AddItem(owner, Help1, "Contents1", "&Contents", [this] { Contents1Click(); });
    About1 = AddItem(owner, Help1, "About1", "&About", [this] { About1Click(); });

    // The command items: each runs its command from Hooks().Commands and is enabled only when
    // the unit that brings it installed it (Save follows the file name instead, SetButtons).
    for (TMenuItem* item :
        { mnuNewFromTemplate, mnuNewUserDefinedLayout, Open1, Delete1, mnuSave, mnuSaveAs, mnuPrint,
            PrinterFineTuning1, mnuChangeFromTemplate, mnuChangeUserDefinedLayout }) {
        // The closure copies the item pointer, as the loop variable ends with each round. The
        // items themselves belong to FForm.
        item->OnClick = [this, item](TComponent*) { RunCommand(item); };
        if (item != mnuSave)
            item->SetEnabled(hooks.Commands.count(item->Name()) > 0);
    }
    // The button on the bottom bar runs the same command as the menu item and so follows its
    // state.
    PrintNow->setEnabled(mnuPrint->Enabled());

    setMenuBar(BuildMenuBar(*MainMenu1, this));
}

// Has to run after the bars are built: the table copies the button pointers as they are at this
// time, and the help button takes its icon from the help object made here.
void TMQMainScreen::BuildWhatsThis()
{
    ODSHelp1 = new TWhatsThisHelp(this);
    ODSHelp1->setObjectName(QStringLiteral("ODSHelp1"));
    ODSHelp1->SetColor(15269887);
    ODSHelp1->SetMoreText(QStringLiteral("Click here or press F1 for more..."));
    ODSHelp1->SetOnMore([] { ShowHelpContext(1073); });
    // Kept in a variable because both the percentage and the spinner beside it show it.
    const QString zoomText = QStringLiteral(
        "Press plus (+) or minus (-) to increase or decrease the zoom view percentage.\r\n\r\n"
        "NOTE: WYSIWYG Accuracy is best at 100%");
    const std::pair<QWidget*, const char*> texts[] = {
        { CancelButton, "Click here to cancel changes to this label" },
        { CloseButton, "Click here to exit Marquetel" },
        { DrawCounterbutton, "Click here to draw a counter (serial number) object on the label" },
        { DrawEllipseButton, "Click here to draw an ellipse (circular) object on the label" },
        { DrawImageButton, "Click here to draw an image (clip art) object on the label" },
        { DrawLabelButton, "Click here to draw a text object on the label" },
        { DrawLinebutton,
            "Click here to draw a line object on the label. You can change the line to horizontal, "
            "vertical or angled by right clicking on it and selecting the Style option from the "
            "menu." },
        { DrawMLTextButton, "Click here to draw a multi-line text object on the label" },
        { DrawRectanglebutton, "Click here to draw a rectangle object on the label" },
        { DrawRoundrectbutton, "Click here to draw a rounded rectangle object on the label" },
        { DrawSupershape, "Click here to draw a SuperShape object on the label" },
        { DrawBarcodeButton, "Click here to draw a barcode or 2D code on the label" },
        { DrawSymbolButton, "Click here to draw a symbol object on the label" },
        { Helpbutton, "Click to bring up Windows Help for the program" },
        { Pointerbutton,
            "Click here to use the pointer tool, for selecting and moving objects on the label" },
        { SaveButton, "Click here to save changes to this label" },
        { ShowArt,
            "Check here to toggle viewing of any art that is preprinted on this label. This "
            "includes any non-printable areas, like the center of an audio cassette label." },
        { ShowGrid, "Check here to toggle showing the grid" },
        { SnapToGrid,
            "Click here to toggle having objects snap to the grid when moved with the mouse" },
    };
    for (const auto& [control, text] : texts)
        ODSHelp1->Add(control, QString::fromLatin1(text));
    ODSHelp1->Add(ZoomCaption, zoomText);
    ODSHelp1->Add(ZoomSpinner, zoomText);
    ODSHelp1->AttachMenu(PrintNow);
    MouseHelpButton->setIcon(ODSHelp1->MouseHelpAction()->icon());
}

// The window takes over the splash: FormActivate deletes it when start-up is done, or the
// destructor does if that never happens.
void TMQMainScreen::SetSplash(TSplashform* Splash) { FSplash = Splash; }

// ---- start-up and shutdown

void TMQMainScreen::FormCreate()
{
    // Stays true until the end of FormActivate, so what loading does to the panel does not count
    // as a change by the user.
    Loading = true;
    Application->SetHelpFile(ProgramFolder() + "help");
    InstallHelpWindow();
    // Comes before the placement and the font caption, which show the values that the preferences
    // may have set.
    LoadPreferences();
    ApplyPlacement();
    // With no last code, the first real shape code differs from it, and SetLabelSizeFromInches
    // applies the shape even if the size already fits.
    LastShapeCode.clear();
    SetDefaultFontCaption();
    LoadDefaultTemplateValues();
    if (Hooks().CreateRecentFiles)
        Hooks().CreateRecentFiles(*this);
}

// State 2 opens the window maximised and leaves the stored size unused; every other value gives a
// normal window. Centring halves the room left over: on a screen 1920 wide, a window of 610 starts
// at 655.
void TMQMainScreen::ApplyPlacement()
{
    if (Placement.State == 2) {
        setWindowState(Qt::WindowMaximized);
        return;
    }
    setWindowState(Qt::WindowNoState);
    resize(Placement.Width, Placement.Height);
    if (Placement.Centre)
        move((Screen->Width() - width()) / 2, (Screen->Height() - height()) / 2);
    else
        move(Placement.Left, Placement.Top);
}

// The second half of start-up, which runs once the window is on screen. It opens a design behind a
// hidden panel, fits the label to the layout, draws the art, shows the result and removes the
// splash.
void TMQMainScreen::FormActivate()
{
    // Only the first activation starts the program; Loading alone would also be true during a
    // zoom step, when an activation can arrive from the processed messages.
    if (!Loading || FActivated)
        return;
    // Set before any messages are processed, because one of them may be another activation, which
    // then returns at once.
    FActivated = true;
    show();
    Application->ProcessMessages();
    // The panel and its host stay hidden while the design loads, so the user does not see it being
    // put together.
    LabelPanel->Hide();
    LabelPanelHost->hide();
    SetChangesMade(false);
    LabelPanel->LabelChangedEvent = [this](TComponent* Sender) { LabelPanelChangeEvent(Sender); };
    SetChangesMade(false);
    Application->ProcessMessages();
    SaveButton->hide();
    // A file given at the start wins over the most recent one. With neither, the default layout
    // from FormCreate stays.
    if (!FStartFile.empty())
        OpenLabelFile(FStartFile);
    else if (Hooks().OpenMostRecentFile)
        Hooks().OpenMostRecentFile(*this);
    SetLabelSizeFromInches(Layout.LabelShape, Layout.LabelHeight, Layout.LabelWidth);
    UpdateTemplateCaption();
    SetArtButton();
    // Art is shown from the start when the layout has some. setChecked sends no clicked signal, so
    // the drawing is called for explicitly.
    ShowArt->setChecked(ShowArt->isEnabled());
    DoDrawArt();
    SetChangesMade(false);
    NormalCursor();
    LabelPanel->Show();
    LabelPanelHost->show();
    LabelPanelHost->setFocus();
    delete FSplash.data();
    Application->ProcessMessages();
    CheckPrinters();
    // Start-up itself leaves no unsaved changes. From the next line on, a change event from the
    // panel counts as the user's.
    SetChangesMade(false);
    Loading = false;
}

// The flag keeps the preferences from being written again if a second close event arrives.
void TMQMainScreen::FormClose()
{
    if (FClosed)
        return;
    FClosed = true;
    SavePreferences();
}

// Activation of the window is the usual trigger for FormActivate, which ignores every call after
// the first.
void TMQMainScreen::changeEvent(QEvent* Event)
{
    QMainWindow::changeEvent(Event);
    if (Event->type() == QEvent::ActivationChange && isActiveWindow())
        Guarded([this] { FormActivate(); });
}

// The call is queued so that it runs after the show event has been handled. If activation came
// first, FormActivate finds FActivated set and returns, so it does not matter which trigger wins.
void TMQMainScreen::showEvent(QShowEvent* Event)
{
    QMainWindow::showEvent(Event);
    // Without a window manager the window may never become active; start up anyway.
    if (Loading && !FActivated)
        QMetaObject::invokeMethod(this, Guard([this] { FormActivate(); }), Qt::QueuedConnection);
}

void TMQMainScreen::closeEvent(QCloseEvent* Event)
{
    // Any close from the desktop offers to save first; Exit has asked already. A save the user
    // asked for and cancelled keeps the window open.
    bool keepOpen = false;
    if (!FClosingFromExit && FChangesMade) {
        keepOpen = true; // also when the question or the save fails
        // If the user declines to save, CheckSaveNeeded returns true and the window closes with
        // the changes dropped. It stays open only when a wanted save did not happen.
        Guarded([this, &keepOpen] { keepOpen = !CheckSaveNeeded(); });
    }
    if (keepOpen) {
        Event->ignore();
        return;
    }
    Guarded([this] { FormClose(); });
    Event->accept();
}

// ---- change tracking

void TMQMainScreen::SetChangesMade(bool Value)
{
    // The history is gone once the destructor has reset it, so it is tested before use.
    if (FUndo)
        FUndo->ChangesMadeSet(Value);
    FChangesMade = Value;
    CancelButton->setVisible(Value);
    // A design without a file can only be saved under a new name, so the button says so and the
    // menu's Save is disabled. The caption is set on each call, since a save may just have given
    // the design a name.
    SaveButton->setText(
        CurrentFileName.empty() ? QStringLiteral("&Save As") : QStringLiteral("&Save"));
    mnuSave->SetEnabled(!CurrentFileName.empty());
    SaveButton->setVisible(FChangesMade);
}

void TMQMainScreen::SetButtons()
{
    mnuSave->SetEnabled(!CurrentFileName.empty());
    if (CurrentFileName.empty()) {
        setWindowTitle(QStringLiteral("Marquetel"));
        return;
    }
    // Cuts after the last slash or colon: /home/user/a.mq gives a.mq. A name with neither is shown
    // whole.
    size_t cut = CurrentFileName.find_last_of("/:");
    AnsiString name = cut == AnsiString::npos ? CurrentFileName : CurrentFileName.substr(cut + 1);
    setWindowTitle(QStringLiteral("Marquetel - ") + AnsiToQString(name));
}

// True means that the caller may go on: nothing had changed, the user declined to save, or the
// save went through. After a declined save the change flag is still set, so callers must go by the
// result and not by the flag.
bool TMQMainScreen::CheckSaveNeeded()
{
    if (!FChangesMade || !Confirm("Save changes?", "Save"))
        return true;
    if (CurrentFileName.empty()) {
        // Save As clears the changes itself once the file is written; a cancelled or failed
        // Save As leaves them pending.
        mnuSaveAsClick();
    } else if (SaveLabelFile(CurrentFileName)) {
        // Set directly and not through SetChangesMade, so the undo history has to be told in a
        // line of its own.
        FChangesMade = false;
        FUndo->ChangesMadeSet(false);
    }
    // Still false after a cancelled Save As or a failed save, because neither cleared the flag.
    return !FChangesMade;
}

// Loading is true during start-up and a zoom step, when the panel also reports changes that the
// user did not make.
void TMQMainScreen::LabelPanelChangeEvent(TComponent*)
{
    if (!Loading)
        SetChangesMade(true);
}

// A drawing tool serves for one object, then the pointer is back. Calling the handler does not
// press its button, so that is done here, and the exclusive group releases the drawing tool.
void TMQMainScreen::LabelPanelDroppedObjectEvent(TComponent*, const TRect&)
{
    PointerButtonClick();
    Pointerbutton->setChecked(true);
}

void TMQMainScreen::LabelPanelMouseMove(TComponent*, TShiftState, int X, int Y)
{
    // With objects selected the read-out gives the corner of the selection handle, so the user can
    // read the position while moving them; otherwise it follows the mouse.
    TGHandle* handle = LabelPanel->SelectionHandle();
    if (handle && handle->SelectedCount() > 0) {
        X = handle->Left();
        Y = handle->Top();
    }
    CoordinateLeft->setText(QStringLiteral("Left: ") + ReadOutText(X));
    CoordinateTop->setText(QStringLiteral("Top: ") + ReadOutText(Y));
}

// ---- layout

void TMQMainScreen::LoadDefaultTemplateValues() { Layout.Assign(DefaultLabelLayout()); }

void TMQMainScreen::SetLabelSizeFromInches(const AnsiString& Shape, Double Height, Double Width)
{
    // The size is compared and set at 100 percent and the zoom is put back afterwards. A zoomed
    // size would differ from the wanted one even when the label had not changed.
    const Single z = LabelPanel->Zoom();
    if (z != 1.0f)
        LabelPanel->SetZoom(1.0f);
    const Extended ppi = Screen->PixelsPerInch();
    // At 96 pixels per inch, a label 1 high and 2.625 wide becomes 96 by 252 pixels.
    const int h = static_cast<int>(Round(ppi * Height));
    const int w = static_cast<int>(Round(ppi * Width));
    // With the same size and shape the panel is left alone and no change is reported, so fitting
    // an unchanged layout does not mark the design as edited.
    if (h != LabelPanel->Height() || w != LabelPanel->Width() || Shape != LastShapeCode) {
        TLabelShapeType shape;
        // An unknown code keeps the panel's present shape, while the size is still applied.
        if (ShapeFromCode(Shape, shape))
            LabelPanel->SetShape(shape);
        LabelPanel->SetHeight(h);
        LabelPanel->SetWidth(w);
        LabelPanel->DoLabelChanged();
    }
    LastShapeCode = Shape;
    if (z != 1.0f)
        LabelPanel->SetZoom(z);
    LabelPanel->Repaint();
}

void TMQMainScreen::UpdateTemplateCaption()
{
    TemplateType->setText(AnsiToQString(LayoutCaption(Layout.TemplateName)));
}

// ---- keys

bool TMQMainScreen::eventFilter(QObject* Watched, QEvent* Event)
{
    const QEvent::Type type = Event->type();
    // A press in the window starts a user action: the one before it is over.
    if ((type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick)
        && Watched->isWidgetType()
        && (Watched == this || isAncestorOf(static_cast<QWidget*>(Watched))))
        Guarded([this] { FUndo->History.InputArrives(TUndoInput::Other); });
    if ((type != QEvent::KeyPress && type != QEvent::KeyRelease) || !Watched->isWidgetType())
        return QMainWindow::eventFilter(Watched, Event);
    auto* widget = static_cast<QWidget*>(Watched);
    // The filter sits on the application and sees every window's events. Keys for dialogs and
    // other windows pass by untouched.
    if (widget != this && !isAncestorOf(widget))
        return false;
    auto* key = static_cast<QKeyEvent*>(Event);
    // A key the focused widget ignores travels up to its parents as the same event: the window
    // sees it once.
    const bool propagated = Event == FLastKeyEvent && FLastKeyWidget && FLastKeyWidget != widget
        && widget->isAncestorOf(FLastKeyWidget) && key->timestamp() == FLastKeyTime;
    // Noted before the test below returns, so that each parent on the way up is compared with the
    // widget just before it. The time stamp tells a new event apart from an old one that had the
    // same address.
    FLastKeyEvent = Event;
    FLastKeyWidget = widget;
    FLastKeyTime = key->timestamp();
    if (propagated)
        return false;
    // Zero means that the key has no virtual key code, so neither the panel nor the window's own
    // keys have a use for it.
    uint16_t vk = SurfaceHost::VirtualKeyOf(key->key(), key->modifiers());
    if (vk == 0)
        return false;
    const TShiftState shift = SurfaceHost::ShiftStateOf(key->modifiers(), Qt::NoButton);
    // A held key repeats both press and release. Repeated presses go through, but only the real
    // release reaches FormKeyUp, so a held plus key zooms by one step.
    Guarded([&] {
        if (type == QEvent::KeyPress) {
            // An arrow starts a nudge; its move arrives with the release.
            FUndo->History.InputArrives(
                vk >= VK_LEFT && vk <= VK_DOWN ? TUndoInput::Nudge : TUndoInput::Other);
            FormKeyDown(FForm.get(), vk, shift);
        } else if (!key->isAutoRepeat())
            FormKeyUp(FForm.get(), vk, shift);
    });
    // Not consumed: the focused control gets the key as well.
    return false;
}

// The four scrolling keys move the work area and do not reach the panel; every other key goes to
// it. Page Up and Page Down move by the bar's single step, not by a page.
void TMQMainScreen::FormKeyDown(TComponent*, uint16_t& Key, TShiftState Shift)
{
    QScrollBar* bar = ScrollBox1->verticalScrollBar();
    switch (Key) {
    case VK_PRIOR:
        bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
        break;
    case VK_NEXT:
        bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        break;
    case VK_HOME:
        bar->triggerAction(QAbstractSlider::SliderToMinimum);
        break;
    case VK_END:
        bar->triggerAction(QAbstractSlider::SliderToMaximum);
        break;
    default:
        LabelPanel->KeyDown(Key, Shift);
        break;
    }
}

// Zooming waits for the release. The press has already gone to the panel through FormKeyDown.
void TMQMainScreen::FormKeyUp(TComponent*, uint16_t& Key, TShiftState)
{
    if (Key == VK_ADD)
        ZoomSpinnerUpClick();
    else if (Key == VK_SUBTRACT)
        ZoomSpinnerDownClick();
}

// ---- zoom

void TMQMainScreen::ZoomStep(bool Up)
{
    // Keeps the panel's change events during the zoom from marking the design as edited. It is
    // cleared only after the waiting messages have been processed, so events queued by the
    // resizing are covered too.
    Loading = true;
    LabelPanel->SelectionHandle()->ClearSelection();
    Single z = LabelPanel->Zoom();
    // The step is taken in extended precision and stored as a 32-bit float, so 0.5 and 1.5
    // arrive a little beyond their limits and stop further steps.
    if (Up && z <= 1.5f)
        LabelPanel->SetZoom(static_cast<Single>(Extended(z) + 0.1L));
    else if (!Up && z >= 0.5f)
        LabelPanel->SetZoom(static_cast<Single>(Extended(z) - 0.1L));
    // Read back from the panel, so the caption shows the zoom really in force, also when a limit
    // stopped the step.
    z = LabelPanel->Zoom();
    // Rounding hides what the 32-bit float adds: 1.1 is stored as slightly more than 1.1 and still
    // shows as 110%.
    ZoomCaption->setText(QString::number(Round(Extended(z) * 100)) + QLatin1Char('%'));
    Application->ProcessMessages();
    Loading = false;
}

void TMQMainScreen::ZoomSpinnerUpClick() { ZoomStep(true); }

void TMQMainScreen::ZoomSpinnerDownClick() { ZoomStep(false); }

// ---- tools and toggles

void TMQMainScreen::SetTool(int State)
{
    // The panel holds the current tool; the window keeps no copy of it.
    LabelPanel->SetPanelState(static_cast<TLPanelState>(State));
}

// These handlers set the panel's state and nothing else. On a real click the button group shows
// which tool is down; code that calls one directly has to check the button itself.
void TMQMainScreen::PointerButtonClick() { SetTool(psPointing); }
void TMQMainScreen::DrawLabelButtonClick() { SetTool(psLabel); }
void TMQMainScreen::DrawMLTextButtonClick() { SetTool(psMultiLineLabel); }
void TMQMainScreen::DrawCounterbuttonClick() { SetTool(psCounterLabel); }
void TMQMainScreen::DrawSymbolbuttonClick() { SetTool(psSymbolLabel); }
void TMQMainScreen::DrawRectangleButtonClick() { SetTool(psRectangle); }
void TMQMainScreen::DrawEllipsebuttonClick() { SetTool(psEllipse); }
void TMQMainScreen::DrawRoundRectButtonClick() { SetTool(psRoundRectangle); }
void TMQMainScreen::DrawLinebuttonClick() { SetTool(psLine); }
void TMQMainScreen::DrawImageButtonClick() { SetTool(psImage); }
void TMQMainScreen::DrawSupershapeClick() { SetTool(psSuperShape); }
void TMQMainScreen::DrawBarcodeButtonClick() { SetTool(psBarcode); }

// The button has already changed over when clicked arrives, so its state is the new setting.
void TMQMainScreen::ShowGridClick() { LabelPanel->SetShowGrid(ShowGrid->isChecked()); }

void TMQMainScreen::SnapToGridClick() { LabelPanel->SetSnapToGrid(SnapToGrid->isChecked()); }

// ---- default font and art

void TMQMainScreen::SetDefaultFontCaption()
{
    const TFont& f = *LabelPanel->Font();
    AnsiString caption = "Default Font: " + f.Name() + ", " + std::to_string(f.Size()) + " pt ";
    if (f.Style().Contains(fsBold))
        caption += ", bold";
    if (f.Style().Contains(fsItalic))
        caption += ", italic";
    mnuDefaultFont->SetCaption(caption);
}

void TMQMainScreen::mnuDefaultFontClick()
{
    // The dialog works on a copy, so Cancel leaves the panel's font alone. The caption and the
    // preferences are written again in both cases, which changes nothing after a Cancel.
    TFont font;
    font.Assign(*LabelPanel->Font());
    if (ExecuteFontDialog(font))
        LabelPanel->SetFont(&font);
    SetDefaultFontCaption();
    SavePreferences();
}

// Enables the toggle but does not change whether it is down. DoDrawArt tests the art name as well,
// so a toggle left down by an earlier layout draws nothing for one without art.
void TMQMainScreen::SetArtButton() { ShowArt->setEnabled(!Layout.ArtName.empty()); }

void TMQMainScreen::ShowArtClick() { DoDrawArt(); }

// Makes the panel's background picture from the layout's art, or clears it. The art becomes a pale
// grey shadow, so it shows where the preprinted parts are without looking like part of the design.
void TMQMainScreen::DoDrawArt()
{
    bool drawn = false;
    if (ShowArt->isChecked() && !Layout.ArtName.empty()) {
        // The panel's size includes the zoom, and dividing it out gives the label at 100 percent,
        // the scale of the bitmap. A width of 300 at zoom 1.5 gives 200.
        const Extended z = LabelPanel->Zoom();
        const int w = static_cast<int>(Trunc(LabelPanel->Width() / z));
        const int h = static_cast<int>(Trunc(LabelPanel->Height() / z));
        // Takes the name up to its first dot; without a dot find returns npos and the whole name
        // stays.
        AnsiString resource = Layout.ArtName.substr(0, Layout.ArtName.find('.'));
        // The cast to unsigned char is needed because toupper is undefined for negative values,
        // which letters beyond ASCII have where char is signed.
        for (char& c : resource)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // The art bitmaps ship in the program folder's art/ folder under their resource names.
        const QString file = AnsiToQString(ProgramFolder() + "art/" + resource + ".bmp");
        // Stays null when the file is missing or cannot be read, and the picture is then cleared
        // as if the art were off.
        QImage art;
        if (QFileInfo::exists(file))
            art.load(file);
        if (!art.isNull()) {
            // White stays white, everything else becomes light grey, within the label's size.
            QImage c = art.convertToFormat(QImage::Format_RGB32);
            const QRgb white = qRgb(255, 255, 255);
            const QRgb grey = qRgb(0xC0, 0xC0, 0xC0);
            // Bounded by the label and by the bitmap, whichever is smaller, so no row or column
            // outside the image is touched.
            for (int y = 0; y < std::min(h, c.height()); ++y) {
                auto* line = reinterpret_cast<QRgb*>(c.scanLine(y));
                // The top byte carries no colour in this format, so it is masked out of the
                // comparison. Only pure white counts as paper; even a nearly white pixel turns
                // grey.
                for (int x = 0; x < std::min(w, c.width()); ++x)
                    line[x] = (line[x] & 0xFFFFFF) == (white & 0xFFFFFF) ? white : grey;
            }
            TBitmap bitmap;
            bitmap.SetImage(c);
            // The cast picks the overload of Assign that takes a graphic.
            LabelPanel->Picture()->Assign(static_cast<const TGraphic*>(&bitmap));
            drawn = true;
        }
    }
    // The one place that removes the picture, for the toggle being off, a layout without art and a
    // file that did not load. Without it the art of the layout before would stay.
    if (!drawn)
        LabelPanel->Picture()->SetGraphic(nullptr);
    LabelPanel->Repaint();
}

// ---- commands

void TMQMainScreen::SaveButtonClick()
{
    // The same test as for the button's caption, so the button does what it says.
    if (CurrentFileName.empty())
        mnuSaveAsClick();
    else
        mnuSaveClick();
}

void TMQMainScreen::CancelButtonClick()
{
    if (!Confirm("Cancel all changes?", "CANCEL"))
        return;
    // A design with a file is read again from it; one that was never saved ends up empty.
    LabelPanel->ClearObjects();
    if (!CurrentFileName.empty())
        OpenLabelFile(CurrentFileName);
    // After the reload, because clearing and loading make the panel report changes. The history is
    // cleared here as well, since OpenLabelFile does not run for a design without a file.
    SetChangesMade(false);
    FUndo->History.Clear(true);
    LabelPanel->Repaint();
}

// Asks about unsaved changes first and then whether to exit; a No to the second question, or a
// save that did not happen, leaves the window open.
void TMQMainScreen::CloseButtonClick()
{
    if (!CheckSaveNeeded())
        return;
    if (!Confirm("Exit Marquetel?", "EXIT"))
        return;
    // Tells closeEvent that the question about saving has been answered, so the user is not asked
    // twice. It is taken back afterwards so that a later close asks again.
    FClosingFromExit = true;
    close();
    FClosingFromExit = false;
}

void TMQMainScreen::Exit1Click() { CloseButtonClick(); }

void TMQMainScreen::PrintNowClick() { mnuPrintClick(); }

void TMQMainScreen::PrinterFineTuning1Click() { RunCommand(PrinterFineTuning1); }

// Opens the same topic as the link for more in the pop-up help.
void TMQMainScreen::HelpbuttonClick() { ShowHelpContext(1073); }

void TMQMainScreen::MouseHelpButtonClick() { TWhatsThisHelp::EnterWhatsThisMode(); }

void TMQMainScreen::WhatsthisClick() { ODSHelp1->WhatsthisAction()->trigger(); }

void TMQMainScreen::Contents1Click() { ShowHelpContents(); }

void TMQMainScreen::About1Click()
{
    // Can live on the stack because the modal run returns only when the form has been closed.
    TSplashform about;
    about.Okbutton->setVisible(true);
    about.move((Screen->Width() - about.width()) / 2, (Screen->Height() - about.height()) / 2);
    Application->RunModal(about);
}

// Looks the command up by the item's name and passes it this window. Without an installed command
// nothing happens, so the click methods below can be called whether or not their item is enabled.
void TMQMainScreen::RunCommand(TMenuItem* Item)
{
    const auto& commands = Hooks().Commands;
    auto it = commands.find(Item->Name());
    if (it == commands.end())
        return;
    // Compared after the command to see whether a new design was really made. If the user cancels,
    // the count is the same and the old design keeps its undo steps.
    const unsigned changes = FUndo->History.ChangeCount();
    it->second(*this);
    // A new design starts without steps.
    if ((Item == mnuNewFromTemplate || Item == mnuNewUserDefinedLayout)
        && FUndo->History.ChangeCount() != changes)
        FUndo->History.Clear(false);
}

// This and the methods after it let other code run a command without going through the menu, as
// SaveButtonClick and CheckSaveNeeded do.
void TMQMainScreen::mnuSaveClick() { RunCommand(mnuSave); }

void TMQMainScreen::mnuSaveAsClick() { RunCommand(mnuSaveAs); }

void TMQMainScreen::mnuPrintClick() { RunCommand(mnuPrint); }

void TMQMainScreen::Open1Click() { RunCommand(Open1); }

void TMQMainScreen::Delete1Click() { RunCommand(Delete1); }

void TMQMainScreen::mnuNewFromTemplateClick() { RunCommand(mnuNewFromTemplate); }

void TMQMainScreen::mnuNewUserDefinedLayoutClick() { RunCommand(mnuNewUserDefinedLayout); }

void TMQMainScreen::mnuChangeFromTemplateClick() { RunCommand(mnuChangeFromTemplate); }

void TMQMainScreen::mnuChangeUserDefinedLayoutClick() { RunCommand(mnuChangeUserDefinedLayout); }

// Clears the undo history after the load, since its steps belong to the design that was open
// before. Without the hook both the design and the history stay as they are.
void TMQMainScreen::OpenLabelFile(const AnsiString& FileName)
{
    if (Hooks().OpenLabelFile) {
        Hooks().OpenLabelFile(*this, FileName);
        FUndo->History.Clear(true);
    }
}

// False also when no hook is installed, so CheckSaveNeeded keeps the changes pending and does not
// take them for saved.
bool TMQMainScreen::SaveLabelFile(const AnsiString& FileName)
{
    return Hooks().SaveLabelFile && Hooks().SaveLabelFile(*this, FileName);
}

// Without a hook the values set in the constructor stay, such as Arial in 10 points for the
// default font.
void TMQMainScreen::LoadPreferences()
{
    if (Hooks().LoadPreferences)
        Hooks().LoadPreferences(*this);
}

// Called when the window closes and after the font dialog, so a new default font is stored at once
// and not only at exit.
void TMQMainScreen::SavePreferences()
{
    if (Hooks().SavePreferences)
        Hooks().SavePreferences(*this);
}
