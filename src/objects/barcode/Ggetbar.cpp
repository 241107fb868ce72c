// TGetBarcode: the "Barcode" dialog with the symbology, data, serial numbering, text, colours,
// module width, a live sample and the library's message for data the code cannot hold.
#include "objects/barcode/Ggetbar.h"

#include "platform/ansi.h"
#include "platform/application.h"
#include "platform/colordialog.h"
#include "platform/dialogbar.h"
#include "platform/whatsthis.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Lets the user edit a barcode's settings in a modal dialog with a live sample.
// EditBarcodeSettings loads the controls, runs the dialog and copies the values back only after OK
// with data that encodes. In between, the controls that affect the picture call Update, which puts
// the starting number into the data, encodes it, hands the shape to the sample widget and enables
// OK only for a valid shape. The two colours live in dialog fields, so a change to them shows only
// after Update. Colours are unpacked here with red in the lowest byte, so 0x0000FF is pure red.
QColor ToQColor(TColor C) { return QColor(C & 0xFF, (C >> 8) & 0xFF, (C >> 16) & 0xFF); }

// The symbol as it will print, scaled to whole pixels per module to fit the widget.
class TBarcodeSample : public QWidget {
public:
    explicit TBarcodeSample(QWidget* Parent)
        : QWidget(Parent)
    {
    }

    TBarcodeShape Shape;
    TColor BarColor = clBlack;
    TColor BackColor = clWhite;
    bool Transparent = false;

protected:
    void paintEvent(QPaintEvent*) override
    {
        Guarded([this] { Draw(); });
    }

private:
    void Draw()
    {
        QPainter p(this);
        // The fill covers the whole widget, including the space around the symbol; a transparent
        // code shows the dialog's own window colour there.
        p.fillRect(rect(), Transparent ? palette().window().color() : ToQColor(BackColor));
        p.setPen(QColor(128, 128, 128));
        // A one-pixel pen draws the right and bottom edges one pixel beyond the rectangle, so it
        // is shrunk by one to keep them inside the widget.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
        // Data that cannot be encoded leaves just the empty frame. The size test also keeps the
        // divisions below away from zero.
        if (!Shape.Valid || Shape.Width <= 0 || Shape.Height <= 0)
            return;
        // Rounding down to whole pixels keeps bars of equal module width equal on screen. In the
        // 416 x 110 sample, a symbol of 123 x 50 modules gives min(412 / 123, 106 / 50) = 2.12, so
        // 2 pixels per module. A symbol too large for the widget is still drawn at 1 pixel per
        // module and is cut off at the edges.
        const double m = std::max(
            1.0, std::floor(std::min((width() - 4) / Shape.Width, (height() - 4) / Shape.Height)));
        const double x0 = (width() - Shape.Width * m) / 2, y0 = (height() - Shape.Height * m) / 2;
        // The centring offset is rounded so that module edges, at multiples of m, stay on pixel
        // boundaries. The 123-module symbol at 2 pixels is 246 wide and starts at (416 - 246) / 2
        // = 85.
        p.translate(std::round(x0), std::round(y0));
        // An outline would make each bar wider than its modules, so shapes are filled without a
        // pen.
        p.setPen(Qt::NoPen);
        p.setBrush(ToQColor(BarColor));
        for (const auto& b : Shape.Bars)
            p.drawRect(QRectF(b.X * m, b.Y * m, b.W * m, b.H * m));
        for (const auto& h : Shape.Hexagons) {
            QPolygonF poly;
            for (int i = 0; i < 6; ++i) {
                // Corners lie 60 degrees apart starting at 30, which puts one at the top and one
                // at the bottom and leaves the left and right sides vertical. Diameter is measured
                // from corner to opposite corner, and X, Y is the centre.
                const double a = M_PI / 3 * i + M_PI / 6;
                poly << QPointF((h.X + h.Diameter / 2 * std::cos(a)) * m,
                    (h.Y + h.Diameter / 2 * std::sin(a)) * m);
            }
            p.drawPolygon(poly);
        }
        for (const auto& c : Shape.Circles) {
            // Circles are painted in list order, so a background circle that follows a larger
            // bar-coloured one turns it into a ring.
            p.setBrush(ToQColor(c.Background ? BackColor : BarColor));
            p.drawEllipse(QPointF(c.X * m, c.Y * m), c.Diameter / 2 * m, c.Diameter / 2 * m);
        }
        // Text is drawn with the pen, which was switched off for the shapes.
        p.setPen(ToQColor(BarColor));
        for (const auto& s : Shape.Strings) {
            QFont f(QStringLiteral("Arial"));
            // The text size is in modules like everything else in the shape: size 7 at 2 pixels
            // per module gives a 14-pixel font. Qt rejects a pixel size of 0, hence the minimum of
            // 1.
            f.setPixelSize(std::max(1, int(std::lround(s.Size * m))));
            p.setFont(f);
            const QString text = AnsiToQString(s.Text);
            const int tw = QFontMetrics(f).horizontalAdvance(text);
            const double x = s.X * m;
            // With x = 100 and text 40 pixels wide, the text starts at 100 for left, 60 for right
            // and 80 for centre alignment.
            const double left = s.Align == 1 ? x : s.Align == 2 ? x - tw : x - tw / 2.0;
            p.drawText(QPointF(left, s.Y * m), text);
        }
    }
};

// The constructor builds and connects the controls but loads no settings. Whoever creates the
// dialog presets the public members and then calls Update, so that the sample, the message and the
// OK button match them.
class TGetBarcode : public QDialog {
public:
    TGetBarcode()
    {
        setObjectName("GetBarcode");
        setWindowTitle("Barcode");
        setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        setFixedSize(440, 430);

        auto label = [this](const char* Name, const char* Text, QRect Geometry) {
            auto* l = new QLabel(Text, this);
            l->setObjectName(Name);
            l->setGeometry(Geometry);
            return l;
        };
        auto* symLabel = label("SymbologyLabel", "Symbology", QRect(12, 10, 200, 16));
        Symbology = new QComboBox(this);
        Symbology->setObjectName("Symbology");
        Symbology->setGeometry(12, 28, 200, 24);
        // Entries are added in enum order, so a list index is also the symbology's value;
        // presetting the box and CurrentSymbology both depend on that.
        for (int i = 0; i < BarcodeSymbologyCount; ++i)
            Symbology->addItem(BarcodeSymbologyName(TBarcodeSymbology(i)));

        auto* modLabel
            = label("ModuleWidthLabel", "Narrowest bar (1/1000 inch)", QRect(228, 10, 200, 16));
        ModuleWidth = new QSpinBox(this);
        ModuleWidth->setObjectName("ModuleWidth");
        ModuleWidth->setGeometry(228, 28, 100, 24);
        // A spin box clamps values set from code too, so a preset of 1 opens as 2 and OK returns
        // 2.
        ModuleWidth->setRange(2, 500);

        auto* dataLabel = label("DataLabel", "Data", QRect(12, 60, 200, 16));
        Data = new QLineEdit(this);
        Data->setObjectName("Data");
        Data->setGeometry(12, 78, 416, 24);
        // A line edit holds 32767 characters by default and would cut longer data; the limit is
        // lifted so the encoder decides what fits.
        Data->setMaxLength(std::numeric_limits<int>::max());

        Serial = new QCheckBox("Serial number: {N} in the data is the number", this);
        Serial->setObjectName("Serial");
        Serial->setGeometry(12, 110, 416, 20);
        auto* startLabel = label("StartingnumberLabel", "Starting Number", QRect(30, 134, 130, 16));
        Startingnumber = new QSpinBox(this);
        Startingnumber->setObjectName("Startingnumber");
        Startingnumber->setGeometry(30, 152, 130, 24);
        // The default range of 0 to 99 would clamp larger and negative starting numbers.
        Startingnumber->setRange(
            std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
        auto* repeatLabel
            = label("RepeatEachLabel", "Repeat number for # of labels", QRect(176, 134, 200, 16));
        RepeatEach = new QSpinBox(this);
        RepeatEach->setObjectName("RepeatEach");
        RepeatEach->setGeometry(176, 152, 100, 24);
        RepeatEach->setRange(1, 999);

        ShowText = new QCheckBox("Show text", this);
        ShowText->setObjectName("ShowText");
        ShowText->setGeometry(12, 186, 120, 20);
        Transparent = new QCheckBox("Transparent", this);
        Transparent->setObjectName("Transparent");
        Transparent->setGeometry(140, 186, 120, 20);
        BarColorButton = new QPushButton("Bar Color...", this);
        BarColorButton->setObjectName("BarColor");
        BarColorButton->setGeometry(228, 212, 96, 26);
        BackColorButton = new QPushButton("Background...", this);
        BackColorButton->setObjectName("BackColor");
        BackColorButton->setGeometry(332, 212, 96, 26);

        Sample = new TBarcodeSample(this);
        Sample->setObjectName("Sample");
        Sample->setGeometry(12, 246, 416, 110);
        Message = new QLabel(this);
        Message->setObjectName("Message");
        Message->setGeometry(12, 360, 416, 22);
        Message->setStyleSheet("color: #b00000");

        const TDialogBar bar = AddDialogBar(this, QRect(0, 386, 440, 44), GetBarcodeHelpContext);
        OKButton = bar.OKButton;
        Cancelbutton = bar.Cancelbutton;
        Helpbutton = bar.Helpbutton;
        connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);

        // Connected only after all the controls exist: adding the first symbology already changes
        // the current index, and Update reads every input it needs through these pointers.
        // ModuleWidth and RepeatEach are not connected because Update uses neither value.
        const auto update = [this] { Update(); };
        connect(
            Symbology, &QComboBox::currentIndexChanged, this, Guard([update](int) { update(); }));
        connect(Data, &QLineEdit::textChanged, this, Guard([update](const QString&) { update(); }));
        connect(Serial, &QCheckBox::toggled, this, Guard([update](bool) { update(); }));
        connect(ShowText, &QCheckBox::toggled, this, Guard([update](bool) { update(); }));
        connect(Transparent, &QCheckBox::toggled, this, Guard([update](bool) { update(); }));
        connect(Startingnumber, &QSpinBox::valueChanged, this, Guard([update](int) { update(); }));
        connect(BarColorButton, &QPushButton::clicked, this, Guard([this](bool) {
            if (ExecuteColorDialog(BarColor))
                Update();
        }));
        connect(BackColorButton, &QPushButton::clicked, this, Guard([this](bool) {
            if (ExecuteColorDialog(BackColor)) {
                // Picking a background colour implies wanting to see it. Unchecking signals only
                // if the box was checked, so Update is called explicitly for the case where it was
                // already off.
                Transparent->setChecked(false);
                Update();
            }
        }));

        auto* help = new TWhatsThisHelp(this);
        help->Add(Cancelbutton, "Click to cancel and return to the previous screen");
        help->Add(Helpbutton, "Click to bring up Windows Help for the program");
        help->Add(OKButton, "Click to accept and return to the previous screen");
        help->Add(Symbology, "Choose the kind of barcode or 2D code");
        help->AddSameAs(symLabel, Symbology);
        help->Add(Data, "Enter what the code holds; with a serial number {N} stands for it");
        help->AddSameAs(dataLabel, Data);
        help->Add(ModuleWidth, "The width of the narrowest bar, in thousandths of an inch");
        help->AddSameAs(modLabel, ModuleWidth);
        help->Add(Startingnumber, "Enter the number of the first printed label");
        help->AddSameAs(startLabel, Startingnumber);
        help->Add(
            RepeatEach, "Enter the number of labels to print before increasing the serial number");
        help->AddSameAs(repeatLabel, RepeatEach);
        help->AttachMouseHelpButton(bar.MouseHelpButton);
        help->SetOnMore([] { Application->HelpContext(GetBarcodeHelpContext); });

        CenterOverMainWindow(this);
        Data->setFocus();
    }

    // The index is -1 while nothing is selected; clamping turns that into 0, Code 128, so the cast
    // yields a listed symbology.
    TBarcodeSymbology CurrentSymbology() const
    {
        return TBarcodeSymbology(
            std::clamp(Symbology->currentIndex(), 0, BarcodeSymbologyCount - 1));
    }

    // The sample and the message follow the controls; OK only for data the code can hold.
    void Update()
    {
        // Disabled fields keep their numbers, and OK returns them even when serial numbering is
        // off.
        Startingnumber->setEnabled(Serial->isChecked());
        RepeatEach->setEnabled(Serial->isChecked());
        // The check is made with the starting number in place: "AB{N}" starting at 7 is encoded as
        // "AB7". Without serial numbering the braces are encoded as ordinary text.
        const AnsiString data = BarcodeData(
            QStringToAnsi(Data->text()), Serial->isChecked(), Startingnumber->value());
        // No height is passed, so the sample has the library's default proportions rather than
        // those of the label's box.
        Sample->Shape = EncodeBarcode(CurrentSymbology(), data, ShowText->isChecked());
        Sample->BarColor = BarColor;
        Sample->BackColor = BackColor;
        Sample->Transparent = Transparent->isChecked();
        Message->setText(AnsiToQString(Sample->Shape.Error));
        OKButton->setEnabled(Sample->Shape.Valid);
        // Requests a repaint, which must follow the assignments above because painting reads them.
        Sample->update();
    }

    // The controls created in the constructor are children of the dialog and are deleted with it,
    // so these pointers own nothing.
    QComboBox* Symbology = nullptr;
    QSpinBox* ModuleWidth = nullptr;
    QLineEdit* Data = nullptr;
    QCheckBox* Serial = nullptr;
    QSpinBox* Startingnumber = nullptr;
    QSpinBox* RepeatEach = nullptr;
    QCheckBox* ShowText = nullptr;
    QCheckBox* Transparent = nullptr;
    QPushButton* BarColorButton = nullptr;
    QPushButton* BackColorButton = nullptr;
    TBarcodeSample* Sample = nullptr;
    QLabel* Message = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* Cancelbutton = nullptr;
    QPushButton* Helpbutton = nullptr;
    TColor BarColor = clBlack;
    TColor BackColor = clWhite;
};

} // namespace

// Settings is written only after both checks have passed, so a false result never leaves it partly
// changed.
bool EditBarcodeSettings(TBarcodeSettings& Settings)
{
    TGetBarcode dialog;
    dialog.Symbology->setCurrentIndex(int(Settings.Symbology));
    dialog.Data->setText(AnsiToQString(Settings.Data));
    dialog.ShowText->setChecked(Settings.ShowText);
    dialog.BarColor = Settings.BarColor;
    dialog.BackColor = Settings.BackColor;
    dialog.Transparent->setChecked(Settings.Transparent);
    dialog.ModuleWidth->setValue(Settings.ModuleWidth);
    dialog.Serial->setChecked(Settings.Serial);
    dialog.Startingnumber->setValue(Settings.Startingnumber);
    // The label accepts values outside the dialog's range; 0 opens as 1 and 1500 as 999, and OK
    // returns the clamped value.
    dialog.RepeatEach->setValue(std::clamp<int32_t>(Settings.RepeatEach, 1, 999));
    // Presets trigger Update only where they change a control, and the colours never do, so one
    // explicit call is needed before the dialog is shown.
    dialog.Update();
    if (Application->RunModal(dialog) != mrOk)
        return false;
    // A script or a stray Return must not slip past the disabled button.
    dialog.Update();
    if (!dialog.OKButton->isEnabled())
        return false;
    Settings.Symbology = dialog.CurrentSymbology();
    // The text goes back as typed, with "{N}" still in it; the replaced form is used just for
    // encoding.
    Settings.Data = QStringToAnsi(dialog.Data->text());
    Settings.ShowText = dialog.ShowText->isChecked();
    Settings.BarColor = dialog.BarColor;
    Settings.BackColor = dialog.BackColor;
    Settings.Transparent = dialog.Transparent->isChecked();
    Settings.ModuleWidth = dialog.ModuleWidth->value();
    Settings.Serial = dialog.Serial->isChecked();
    Settings.Startingnumber = dialog.Startingnumber->value();
    Settings.RepeatEach = dialog.RepeatEach->value();
    return true;
}
