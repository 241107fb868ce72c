// TUserEditLabelLayout: unit switching, paper sizes, pitch following the label size, validation.
#include "stock/Edittpl.h"

#include "platform/ansi.h"
#include "platform/application.h"
#include "platform/dialogbar.h"
#include "platform/numedit.h"
#include "platform/whatsthis.h"
#include "stock/Labellay.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <vector>

namespace {

// Lets the user edit a label layout in inches or millimetres and returns it in inches.
// EditUserDefinedLayout() copies the caller's values into the dialog's fields, has FormActivate()
// show them, and copies the fields back after an accepted run. The fields hold inches throughout,
// while the edits hold the unit that FMillimetres names; a unit switch goes from the edits through
// the fields and back to the edits. OK reads all controls into the fields and closes the dialog
// only if ValidLabel() agrees.
constexpr Extended MillimetresPerInch = 25.4L;
// The reciprocal of MillimetresPerInch; the two must stay a pair, or a switch to millimetres and
// back would shift the measures.
constexpr Extended InchesPerMillimetre = 0.039370078740157480314L;

// One paper choice, with its size in both units so that a pick needs no conversion. The millimetre
// columns are the inch columns times 25.4, not the round figures of the item text: 8.27 inches are
// 210.058 mm, which converts back to 8.27.
struct TPaper {
    const char* Item;
    const char* Code;
    Extended WidthInches, HeightInches, WidthMillimetres, HeightMillimetres;
};
// The row number is the item index in epapersize. The first row is also the fallback for an
// unknown code, and the search in FormActivate() counts five rows, so a new row needs that bound
// raised.
const TPaper Papers[] = {
    { "Letter (8.5 x 11\")", "LTR", 8.5L, 11.0L, 215.9L, 279.4L },
    { "Letter Landscape (11 x 8.5\")", "LTRL", 11.0L, 8.5L, 279.4L, 215.9L },
    { "A4 (210 x 297mm)", "A4", 8.27L, 11.69L, 210.058L, 296.926L },
    { "A4 Landscape ( 297 x 210mm)", "A4L", 11.69L, 8.27L, 296.926L, 210.058L },
    { "A5 (148 x 210mm)", "A5", 5.82L, 8.27L, 147.828L, 210.058L },
};
// Indexed by the item of eLabelShape; the item texts in the constructor and the test in
// FormActivate() use the same order.
const char* const ShapeCodes[] = { "RR", "SR", "EL" };

// The masks for a unit switch; until the first switch the edits use the mask set in the
// constructor.
const char* const InchMask = "#0.0##";
const char* const MillimetreMask = "##0";

// FloatToStrF(v, ffFixed, 7, 3) read back: seven significant digits, then three decimals.
Extended RoundToThousandths(Extended Value)
{
    char buf[64];
    // Scientific notation with precision 6 has one digit before the point and six after it, which
    // makes the seven significant digits. 25 mm are 0.98425197 inch, which becomes 0.984252 here
    // and 0.984 in the next step.
    auto r = std::to_chars(buf, buf + sizeof buf, Value, std::chars_format::scientific, 6);
    Extended seven = 0;
    std::from_chars(buf, r.ptr, seven);
    r = std::to_chars(buf, buf + sizeof buf, seven, std::chars_format::fixed, 3);
    Extended back = 0;
    std::from_chars(buf, r.ptr, back);
    return back;
}

void Inform(const AnsiString& Text)
{
    Application->ShowMessageBox(Text, "Information", MB_OK | MB_ICONINFORMATION);
}

// The measure fields are public because EditUserDefinedLayout() fills and reads them directly.
// Between a unit switch and OK they can lag behind the edits, so the edits are what counts while
// the dialog is open.
class TUserEditLabelLayout : public QDialog {
public:
    TUserEditLabelLayout()
    {
        setObjectName("UserEditLabelLayout");
        setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        setFixedSize(424, 318);

        Inchesbutton = new QRadioButton("Use &Inches", this);
        Inchesbutton->setObjectName("Inchesbutton");
        Inchesbutton->setGeometry(12, 8, 110, 22);
        // Has to agree with FMillimetres, which starts as false: the values handed in are inches.
        Inchesbutton->setChecked(true);
        MMButton = new QRadioButton("Use &Millimeters", this);
        MMButton->setObjectName("MMButton");
        MMButton->setGeometry(130, 8, 140, 22);

        elblHeight = MakeEdit("elblHeight", "Label Height", 12, 40);
        elblwidth = MakeEdit("elblwidth", "Label Width", 12, 70);
        eHorizPitch = MakeEdit("eHorizPitch", "Horizontal Pitch", 12, 100);
        eVertPitch = MakeEdit("eVertPitch", "Vertical Pitch", 12, 130);
        etopmarg = MakeEdit("etopmarg", "Top Margin", 216, 40);
        eleftmarg = MakeEdit("eleftmarg", "Left Margin", 216, 70);
        // The maximum is a limit on the layout as well: QSpinBox clamps a larger preset, so 12
        // labels across would show as 10 and be stored as 10 on OK.
        enbracross = MakeSpin("enbracross", "# across", 216, 100, 10);
        enbrdown = MakeSpin("enbrdown", "# down", 216, 130, 30);

        epapersize = MakeCombo("epapersize", "Paper size", 166);
        for (const TPaper& p : Papers)
            epapersize->addItem(QString::fromLatin1(p.Item));
        eLabelShape = MakeCombo("eLabelShape", "Label Shape", 196);
        for (const char* s : { "Rectangular with Rounded Edges", "Rectangular", "Round" })
            eLabelShape->addItem(QString::fromLatin1(s));

        esheetwidth = MakeEdit("esheetwidth", "Paper Width", 12, 234);
        esheetdepth = MakeEdit("esheetdepth", "Paper Height", 216, 234);
        // Set only by the paper size choice.
        for (TNumEdit* e : { esheetwidth, esheetdepth }) {
            e->setReadOnly(true);
            e->setFocusPolicy(Qt::NoFocus);
            QPalette silver = e->palette();
            silver.setColor(QPalette::Base, QColor(0xC0, 0xC0, 0xC0));
            e->setPalette(silver);
        }
        // Runs after all eight edits exist, since Edits() returns the member pointers as they are
        // and an edit not yet made would be a null pointer.
        for (TNumEdit* e : Edits()) {
            e->SetDisplayMask("#0.###");
            e->SetDecimals(3);
            e->SetDigits(6);
            e->SetRounding(true);
        }
        // The paper measures are left out of the chain because they take no focus.
        setTabOrder(Inchesbutton, elblHeight);
        setTabOrder(elblHeight, elblwidth);
        setTabOrder(elblwidth, eHorizPitch);
        setTabOrder(eHorizPitch, eVertPitch);
        setTabOrder(eVertPitch, etopmarg);
        setTabOrder(etopmarg, eleftmarg);
        setTabOrder(eleftmarg, enbracross);
        setTabOrder(enbracross, enbrdown);
        setTabOrder(enbrdown, epapersize);
        setTabOrder(epapersize, eLabelShape);

        const TDialogBar bar
            = AddDialogBar(this, QRect(0, 274, 424, 44), UserEditLabelLayoutHelpContext);
        OKButton = bar.OKButton;
        Cancelbutton = bar.Cancelbutton;
        Helpbutton = bar.Helpbutton;
        MouseHelpButton = bar.MouseHelpButton;

        // Enter in an edit can trigger this as well as a mouse click, which is why OkButtonClick()
        // finishes the current edit itself.
        connect(OKButton, &QPushButton::clicked, this, Guard([this] { OkButtonClick(); }));
        connect(Inchesbutton, &QRadioButton::clicked, this, Guard([this] { InchesbuttonClick(); }));
        connect(MMButton, &QRadioButton::clicked, this, Guard([this] { MMButtonClick(); }));
        // A pick by the user only: presetting the list keeps the paper edits as handed in.
        connect(epapersize, &QComboBox::activated, this, Guard([this] { epapersizeClick(); }));
        // Leaving a label measure may raise the matching pitch; typing alone does not, so
        // half-entered numbers have no effect on it.
        elblwidth->OnExit = [this] { elblwidthExit(); };
        elblHeight->OnExit = [this] { elblHeightExit(); };

        // Needs the dialog bar's buttons and the complete FLabels list, so it comes after all
        // controls have been made.
        BuildWhatsThis();
        CenterOverMainWindow(this);
        FormCreate();
    }

    // Arms FormActivate() for its single run.
    void FormCreate() { FirstActivation = true; }

    // Puts the fields into the controls, once. A second run would overwrite what the user has
    // typed with the old fields, so later calls return at once.
    void FormActivate()
    {
        if (!FirstActivation)
            return;
        FirstActivation = false;
        elblHeight->SetValue(LabelHeight);
        elblwidth->SetValue(LabelWidth);
        // A count outside the spinner's range is clamped to it, and OK then stores the clamped
        // number.
        enbracross->setValue(NumberAcross);
        enbrdown->setValue(NumberDown);
        etopmarg->SetValue(TopMargin);
        eleftmarg->SetValue(LeftMargin);
        eHorizPitch->SetValue(HorizontalPitch);
        eVertPitch->SetValue(VerticalPitch);
        esheetwidth->SetValue(PageWidth);
        esheetdepth->SetValue(PageHeight);
        // A code other than "RR" or "SR", an empty one included, selects the third shape and so
        // becomes "EL" on OK.
        eLabelShape->setCurrentIndex(LabelShape == "RR" ? 0 : LabelShape == "SR" ? 1 : 2);
        // Stays 0 for a code that is not in the table, so the first paper is selected and its code
        // is stored on OK.
        int paper = 0;
        for (int i = 0; i < 5; ++i)
            if (PaperSize == Papers[i].Code)
                paper = i;
        epapersize->setCurrentIndex(paper);
        // Called before the dialog is shown; Qt gives the edit the focus once the window becomes
        // active.
        elblHeight->setFocus();
    }

    void MMButtonClick()
    {
        // A click on the button that is already checked arrives here too; without this test the
        // millimetre values would be stored as inches and multiplied by 25.4 again.
        if (FMillimetres)
            return;
        FMillimetres = true;
        // Has to come before SwitchEdits(), which clears the edits. The edits still hold inches
        // here, hence the factor 1; a field of 2.625 then goes back to its edit as 66.675.
        StoreFields(1.0L);
        SwitchEdits(MillimetreMask, 0, 3, MillimetresPerInch);
    }

    void InchesbuttonClick()
    {
        // Guards against the second conversion in the other direction: an inch value would be
        // divided by 25.4.
        if (!FMillimetres)
            return;
        FMillimetres = false;
        // The edits still hold millimetres, so 70 is stored as about 2.7559 inches; the fields are
        // then shown unchanged, with factor 1.
        StoreFields(InchesPerMillimetre);
        SwitchEdits(InchMask, 3, 6, 1.0L);
    }

    // Changes only the two paper edits, in the unit now shown. The page fields and PaperSize
    // follow when OK reads the controls.
    void epapersizeClick()
    {
        const int i = epapersize->currentIndex();
        // A combo box without a selection reports -1, which would index in front of the table.
        if (i < 0)
            return;
        const TPaper& p = Papers[i];
        esheetwidth->SetValue(FMillimetres ? p.WidthMillimetres : p.WidthInches);
        esheetdepth->SetValue(FMillimetres ? p.HeightMillimetres : p.HeightInches);
    }

    // Keeps neighbouring labels from overlapping by raising the pitch, and does not lower it:
    // width 4 with pitch 2.75 makes the pitch 4, while width 2 leaves 2.75. Both edits are in the
    // same unit, so no conversion is needed.
    void elblwidthExit()
    {
        if (elblwidth->Value() > eHorizPitch->Value())
            eHorizPitch->SetValue(elblwidth->Value());
    }

    // The same rule for the rows: the vertical pitch is raised to the label height but not lowered
    // to it.
    void elblHeightExit()
    {
        if (elblHeight->Value() > eVertPitch->Value())
            eVertPitch->SetValue(elblHeight->Value());
    }

    // Collects the controls into the fields and accepts if they are valid. After a failed check
    // the fields keep the rejected values, which does no harm: the dialog stays open, the next OK
    // reads the controls again, and after a cancel the fields are not copied out.
    void OkButtonClick()
    {
        // The edit being typed in is left first, so its exit handler has run.
        auto* editing = qobject_cast<TNumEdit*>(focusWidget());
        // Comes after focusWidget() has been read, which would otherwise return the shape list.
        // Taking the focus away makes the edit leave its typing state, and its exit handler may
        // still raise a pitch that is read below.
        eLabelShape->setFocus();
        Application->ProcessMessages();
        if (editing)
            editing->FinishEditing();
        // Makes the spinners take over text that was typed but not yet turned into a value;
        // value() is read only after that.
        enbrdown->interpretText();
        enbracross->interpretText();
        NumberDown = enbrdown->value();
        NumberAcross = enbracross->value();
        // Inches are taken as entered; millimetres are converted and cut to thousandths, so 70 mm
        // become 2.756 and 210.058 mm become 8.27. StoreFields() does not round in this way, so a
        // field may differ slightly between a unit switch and OK.
        auto measure = [this](const TNumEdit* e) {
            return static_cast<Single>(
                FMillimetres ? RoundToThousandths(e->Value() * InchesPerMillimetre) : e->Value());
        };
        LabelHeight = measure(elblHeight);
        LabelWidth = measure(elblwidth);
        HorizontalPitch = measure(eHorizPitch);
        VerticalPitch = measure(eVertPitch);
        LeftMargin = measure(eleftmarg);
        TopMargin = measure(etopmarg);
        PageWidth = measure(esheetwidth);
        PageHeight = measure(esheetdepth);
        // Without a selection the code handed in is kept.
        if (epapersize->currentIndex() >= 0)
            PaperSize = Papers[epapersize->currentIndex()].Code;
        // An index of -1 counts as the first shape.
        LabelShape = ShapeCodes[std::max(0, eLabelShape->currentIndex())];
        if (ValidLabel())
            accept();
    }

    // Checks the fields, not the edits, so OkButtonClick() must have filled them. The first rule
    // that fails throws, the message is shown here, and the remaining rules are not tested; the
    // user sees one message at a time.
    bool ValidLabel()
    {
        try {
            // The comparisons are written as "not at least" so that a NaN, for which every
            // comparison is false, fails as well. The 32-bit value nearest to 0.3 lies slightly
            // above 0.3L, so an entry of exactly 0.3 passes.
            if (!(static_cast<Extended>(LabelHeight) >= 0.3L))
                throw EValid("Label Height must be at least .3 inches (or 7mm)");
            // Beyond what a design file may hold the design would save and never open again.
            if (!(LabelHeight <= MaxLabelInches))
                throw EValid("Label Height must be at most 25 inches (or 635mm)");
            if (!(static_cast<Extended>(LabelWidth) >= 0.5L))
                throw EValid("Label Width must be at least .5 inch (or 13mm)");
            if (!(LabelWidth <= MaxLabelInches))
                throw EValid("Label Width must be at most 25 inches (or 635mm)");
            // With one column there is no neighbour to overlap, so the pitch is not checked
            // against the width. Both values went through the same conversion, so equal entries
            // compare as equal and pass.
            if (NumberAcross >= 2 && !(LabelWidth <= HorizontalPitch))
                throw EValid("Horizontal Pitch must be at least = Label Width");
            // The same rule for the rows, from two labels down.
            if (NumberDown >= 2 && !(LabelHeight <= VerticalPitch))
                throw EValid("Vertical Pitch must be at least = Label Height");
            if (!(static_cast<Extended>(PageWidth) >= 0.3L))
                throw EValid("Page Width must be at least .3 inch");
            if (!(static_cast<Extended>(PageHeight) >= 0.3L))
                throw EValid("Page Height must be at least .3 inches");
            // The measures without an upper limit so far; the label's own height and width are
            // left out because they have the tighter one above.
            const std::pair<const char*, Single> others[]
                = { { "Horizontal Pitch", HorizontalPitch }, { "Vertical Pitch", VerticalPitch },
                      { "Left Margin", LeftMargin }, { "Top Margin", TopMargin },
                      { "Page Width", PageWidth }, { "Page Height", PageHeight } };
            // The absolute value limits both directions, so negative margins are allowed; for the
            // page measures only the upper end matters after the tests above.
            for (const auto& [name, value] : others)
                if (!(std::abs(value) <= MaxPageInches))
                    throw EValid(AnsiString(name) + " must be between -1000 and 1000 inches");
        } catch (const EValid& e) {
            // Only EValid is handled here; another exception leaves the method and goes to the
            // caller.
            Inform(e.what());
            return false;
        }
        return true;
    }

    // Fields (inches).
    Single LabelHeight = 0;
    Single LabelWidth = 0;
    int32_t NumberAcross = 1;
    int32_t NumberDown = 1;
    Single TopMargin = 0;
    Single LeftMargin = 0;
    Single HorizontalPitch = 0;
    Single VerticalPitch = 0;
    Single PageWidth = 0;
    Single PageHeight = 0;
    // Holds a code from Papers, not the item text of the list.
    AnsiString PaperSize;
    AnsiString LabelShape;
    // True until FormActivate() has filled the controls.
    bool FirstActivation = false;

    TNumEdit* elblHeight = nullptr;
    TNumEdit* elblwidth = nullptr;
    TNumEdit* eHorizPitch = nullptr;
    TNumEdit* eVertPitch = nullptr;
    TNumEdit* eleftmarg = nullptr;
    TNumEdit* etopmarg = nullptr;
    TNumEdit* esheetwidth = nullptr;
    TNumEdit* esheetdepth = nullptr;
    QSpinBox* enbracross = nullptr;
    QSpinBox* enbrdown = nullptr;
    QRadioButton* Inchesbutton = nullptr;
    QRadioButton* MMButton = nullptr;
    QComboBox* epapersize = nullptr;
    QComboBox* eLabelShape = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* Cancelbutton = nullptr;
    QPushButton* Helpbutton = nullptr;
    QToolButton* MouseHelpButton = nullptr;

private:
    // The eight measure edits and their fields, in one order.
    std::array<TNumEdit*, 8> Edits() const
    {
        return { elblHeight, elblwidth, eHorizPitch, eVertPitch, eleftmarg, etopmarg, esheetwidth,
            esheetdepth };
    }
    std::array<Single*, 8> Fields()
    {
        // Must match Edits() entry by entry, left margin before top margin; a swap in one list
        // alone would exchange the two measures at each unit switch.
        return { &LabelHeight, &LabelWidth, &HorizontalPitch, &VerticalPitch, &LeftMargin,
            &TopMargin, &PageWidth, &PageHeight };
    }
    // The edits' values times Factor into the fields (inches, 32-bit).
    void StoreFields(Extended Factor)
    {
        // Reads the edits without rounding to thousandths; Factor is the inches in one unit of the
        // edits.
        const auto edits = Edits();
        const auto fields = Fields();
        for (size_t i = 0; i < edits.size(); ++i)
            *fields[i] = static_cast<Single>(edits[i]->Value() * Factor);
    }
    // New mask, decimals and digits; then each edit shows its field times Factor.
    void SwitchEdits(const char* Mask, int Decimals, int Digits, Extended Factor)
    {
        const auto edits = Edits();
        const auto fields = Fields();
        for (size_t i = 0; i < edits.size(); ++i) {
            TNumEdit* e = edits[i];
            // Emptied first, so that mask, decimals and digits change on a zero and not on a
            // number of the old unit that may not fit them.
            e->SetValue(0);
            e->SetDisplayMask(QString::fromLatin1(Mask));
            e->SetDecimals(Decimals);
            e->SetDigits(Digits);
            // Taken from the field, which StoreFields() must have filled just before; Factor is
            // the number of shown units in an inch.
            e->SetValue(static_cast<Extended>(*fields[i]) * Factor);
        }
    }

    // Names the label after its control with "Label" added, which is how LabelOf() finds it later.
    // The 18 pixel label sits 3 pixels lower to be centred beside a 24 pixel control.
    QLabel* MakeLabel(const char* Name, const char* Caption, int X, int Y)
    {
        auto* l = new QLabel(QString::fromLatin1(Caption), this);
        l->setObjectName(QString::fromLatin1(Name) + "Label");
        l->setGeometry(X, Y + 3, 104, 18);
        FLabels.push_back(l);
        return l;
    }
    // The edit starts 108 pixels after its label, which is 104 wide, so 4 pixels stay free between
    // them.
    TNumEdit* MakeEdit(const char* Name, const char* Caption, int X, int Y)
    {
        MakeLabel(Name, Caption, X, Y);
        auto* e = new TNumEdit(this);
        e->setObjectName(QString::fromLatin1(Name));
        e->setGeometry(X + 108, Y, 80, 24);
        e->setAlignment(Qt::AlignRight);
        return e;
    }
    QSpinBox* MakeSpin(const char* Name, const char* Caption, int X, int Y, int Max)
    {
        MakeLabel(Name, Caption, X, Y);
        auto* s = new QSpinBox(this);
        s->setObjectName(QString::fromLatin1(Name));
        s->setGeometry(X + 108, Y, 80, 24);
        // The minimum of 1 means that OK cannot store a layout without rows or columns.
        s->setRange(1, Max);
        s->setValue(1);
        return s;
    }
    QComboBox* MakeCombo(const char* Name, const char* Caption, int Y)
    {
        MakeLabel(Name, Caption, 12, Y);
        auto* c = new QComboBox(this);
        c->setObjectName(QString::fromLatin1(Name));
        c->setGeometry(120, Y, 292, 24);
        // With no free text the item index fully describes the choice, which Papers and ShapeCodes
        // rely on.
        c->setEditable(false);
        return c;
    }
    // Matches by object name, so a control renamed after its creation would lose its label here.
    // Controls that were made without MakeLabel(), such as the buttons, give null.
    QLabel* LabelOf(QWidget* Control) const
    {
        for (QLabel* l : FLabels)
            if (l->objectName() == Control->objectName() + "Label")
                return l;
        return nullptr;
    }

    void BuildWhatsThis()
    {
        auto* help = new TWhatsThisHelp(this);
        // Registers a control's help text and, if WithLabel is set, gives its label the same help.
        // A missing label is skipped, so the flag does no harm on a control without one.
        auto add = [&](QWidget* Control, const QString& Text, bool WithLabel) {
            help->Add(Control, Text);
            if (QLabel* l = LabelOf(Control); l && WithLabel)
                help->AddSameAs(l, Control);
        };
        add(Cancelbutton, "Clcik here to cancel changes and return to the previous screen", false);
        add(eHorizPitch,
            "The horizontal pitch is the distance from the left edge of one label to the right "
            "edge of the label next to it. You could also look at it as the label width plus the "
            "distance between labels (horizontally).\r\n\r\nIf there is no space between "
            "labels, or if there is only one label across, then this value should be the same as "
            "the label width.",
            true);
        add(eLabelShape, "Select the shape of the label here", false);
        add(elblHeight, "This is the height of one physical label.", true);
        add(elblwidth, "This is the width of one physical label.", true);
        add(eleftmarg,
            "This is the distance between the  left edge of the paper, and the left edge of the "
            "first label.",
            true);
        add(enbracross,
            "This is the number of labels across the page, or the number of labels in one row of "
            "one page.",
            true);
        add(enbrdown,
            "This is the number of labels down the page, or the number of labels in one column "
            "of one page.",
            true);
        add(epapersize,
            "This selects from a dropdown list of common paper sizes, such as Letter and "
            "A4.\r\n\r\nIf you select \"Other (User Defined)\", you must fill in the [Paper "
            "Width] and [Paper Height] values.",
            true);
        add(esheetdepth,
            "This is the height of the paper of one page of the labels.  (information only)\r\n",
            true);
        add(esheetwidth,
            "This is the width of the paper of one page of the labels. (information only)", true);
        add(etopmarg,
            "This is the distance between the top edge of the paper, and the top edge of the "
            "first label.",
            true);
        add(eVertPitch,
            "The vertical pitch is the distance from the top edge of one label to the top edge of "
            "the label below it. You could also look at it as the label height plus the distance "
            "between labels (vertically).\r\n\r\nIf there is no space between labels then this "
            "value should be the same as the label height.",
            true);
        add(Helpbutton, "Click to bring up Windows Help for the program", false);
        add(Inchesbutton, "Click here to view/enter measurements in inches.", false);
        add(MMButton, "Click here to view/enter measurements in millimeters.", false);
        add(OKButton, "Click here to accept changes and return to the previous screen", false);
        // Uses the button taken from the dialog bar, so the bar has to exist before this method
        // runs.
        help->AttachMouseHelpButton(MouseHelpButton);
        help->SetOnMore([] { Application->HelpContext(UserEditLabelLayoutHelpContext); });
    }

    // The unit of the numbers in the edits; it may only change together with a conversion of all
    // eight, as the two radio button handlers do it.
    bool FMillimetres = false;
    // Only for lookup by LabelOf(); the labels belong to the dialog as their Qt parent.
    std::vector<QLabel*> FLabels;
};

} // namespace

// Values is both input and output, in inches. It is written only after OK with valid entries, so
// after a cancel the caller's layout is unchanged.
bool EditUserDefinedLayout(TUserLayoutValues& Values, const AnsiString& Caption)
{
    TUserEditLabelLayout dialog;
    dialog.setWindowTitle(AnsiToQString(Caption));
    dialog.LabelHeight = Values.LabelHeight;
    dialog.LabelWidth = Values.LabelWidth;
    dialog.NumberAcross = Values.NumberAcross;
    dialog.NumberDown = Values.NumberDown;
    dialog.TopMargin = Values.TopMargin;
    dialog.LeftMargin = Values.LeftMargin;
    dialog.HorizontalPitch = Values.HorizontalPitch;
    dialog.VerticalPitch = Values.VerticalPitch;
    dialog.PageWidth = Values.PageWidth;
    dialog.PageHeight = Values.PageHeight;
    // Keeps at most five characters, enough for each code in Papers; an empty code stays empty.
    dialog.PaperSize = Values.PaperSize.substr(0, 5);
    dialog.LabelShape = Values.LabelShape;
    // Called by hand after the fields are set and before the dialog runs; without it OK would read
    // controls that still hold their starting values.
    dialog.FormActivate();
    if (Application->RunModal(dialog) != mrOk)
        return false;
    // ValidLabel() has passed these fields, since the dialog's own OK handler accepts only then.
    // Paper and shape come back as codes from the tables even where an unknown code was handed in.
    Values.LabelHeight = dialog.LabelHeight;
    Values.LabelWidth = dialog.LabelWidth;
    Values.NumberAcross = dialog.NumberAcross;
    Values.NumberDown = dialog.NumberDown;
    Values.TopMargin = dialog.TopMargin;
    Values.LeftMargin = dialog.LeftMargin;
    Values.HorizontalPitch = dialog.HorizontalPitch;
    Values.VerticalPitch = dialog.VerticalPitch;
    Values.PageWidth = dialog.PageWidth;
    Values.PageHeight = dialog.PageHeight;
    Values.PaperSize = dialog.PaperSize;
    Values.LabelShape = dialog.LabelShape;
    return true;
}
