// TGetSymbol: the "Symbol Selector" dialog with its font button and character grid.
#include "objects/text/Ggetsym.h"

#include "platform/ansi.h"
#include "platform/application.h"
#include "platform/canvas.h"
#include "platform/colors.h"
#include "platform/dialogbar.h"
#include "platform/fontdialog.h"
#include "platform/graphics.h"
#include "platform/whatsthis.h"

#include <QDialog>
#include <QFrame>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QStyledItemDelegate>
#include <QToolButton>

#include <algorithm>
#include <string>

namespace {

// Cells drawn through TCanvas, as the label draws on the design panel.
class TSymbolCellDelegate : public QStyledItemDelegate {
public:
    // Font and ColumnWidth are kept as references, so a later change to either is seen at the next
    // paint or layout without a new delegate. The caller must pass objects that live as long as
    // cells are drawn, never temporaries.
    TSymbolCellDelegate(const TFont& Font, const int& ColumnWidth, QObject* Parent)
        : QStyledItemDelegate(Parent)
        , FFont(Font)
        , FColumnWidth(ColumnWidth)
    {
    }

    // The character comes from the row number, not from the item's text: row 33 is code 33 + 32 =
    // 65, the letter A. The cell is rendered to an image first and then copied to the item's
    // corner.
    void paint(QPainter* Painter, const QStyleOptionViewItem& Option,
        const QModelIndex& Index) const override
    {
        Guarded([&] {
            const bool selected = (Option.state & QStyle::State_Selected) != 0;
            const QImage cell = DrawSymbolCell(
                FFont, Index.row() + SymbolFirstCode, Option.rect.width(), selected);
            Painter->drawImage(Option.rect.topLeft(), cell);
        });
    }

    // Reports the same size that SetSymbolListcolumns gives the list as its grid size; the two
    // have to agree.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        return QSize(FColumnWidth, SymbolItemHeight);
    }

private:
    const TFont& FFont;
    const int& FColumnWidth;
};

// Shows a font's characters in a grid and lets the user pick one and change the font. Two fonts
// are kept apart: CarriedFont is the full font handed back to the caller, while GridFont draws the
// cells and keeps its own size. ChooseSymbolChar fills both, selects the starting entry and runs
// the dialog, then reads CarriedFont and the current row.
class TGetSymbol : public QDialog {
public:
    TGetSymbol()
    {
        setObjectName("GetSymbol");
        setWindowTitle("Symbol Selector");
        setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        setFixedSize(420, 400);

        GridFont.SetName("Wingdings");
        // A negative height is a character height without internal leading. At 96 dots per inch,
        // 27 pixels are 27 x 72 / 96 = 20.25 points, in line with SymbolListPoints.
        GridFont.SetHeight(-27);
        GridFont.SetColor(clBlack);

        TopPanel = new QFrame(this);
        TopPanel->setObjectName("TopPanel");
        TopPanel->setGeometry(0, 0, width(), 37);
        auto* fontLabel = new QLabel("&Font", TopPanel);
        fontLabel->setObjectName("Label1");
        fontLabel->setGeometry(10, 10, 40, 17);
        Fontbutton = new QPushButton(TopPanel);
        Fontbutton->setObjectName("Fontbutton");
        Fontbutton->setGeometry(52, 5, 217, 27);
        fontLabel->setBuddy(Fontbutton);
        connect(Fontbutton, &QPushButton::clicked, this, Guard([this] { FontbuttonClick(); }));
        SelectedChar = new QLabel(TopPanel);
        SelectedChar->setObjectName("SelectedChar");
        SelectedChar->setVisible(false);

        SymbolList = new QListWidget(this);
        SymbolList->setObjectName("SymbolList");
        SymbolList->setGeometry(0, 37, width(), height() - 37 - 44);
        // A multi-column list box: entries run down a column, then on in the next.
        SymbolList->setFlow(QListView::TopToBottom);
        SymbolList->setWrapping(true);
        SymbolList->setUniformItemSizes(true);
        SymbolList->setSelectionMode(QAbstractItemView::SingleSelection);
        // The delegate refers to this dialog's GridFont and ColumnWidth, and the list owns the
        // delegate.
        SymbolList->setItemDelegate(new TSymbolCellDelegate(GridFont, ColumnWidth, SymbolList));
        // Row order is what ties an entry to its character, so the rows must stay in code order
        // without gaps. The last one, 223, is code 255.
        for (int i = 0; i < SymbolCount; ++i) {
            const char c = static_cast<char>(i + SymbolFirstCode);
            SymbolList->addItem(AnsiToQString(AnsiString(1, c)));
        }
        connect(SymbolList, &QListWidget::itemDoubleClicked, this, &QDialog::accept);

        const TDialogBar bar
            = AddDialogBar(this, QRect(0, height() - 44, width(), 44), GetSymbolHelpContext);
        OKButton = bar.OKButton;
        Cancelbutton = bar.Cancelbutton;
        Helpbutton = bar.Helpbutton;
        connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);

        auto* help = new TWhatsThisHelp(this);
        help->Add(Cancelbutton, "Click to cancel and return to the previous screen");
        help->Add(Fontbutton, "Click here to change the font from which the symbol is selected");
        help->Add(Helpbutton, "Click to bring up Windows Help for the program");
        help->Add(OKButton, "Click to accept and return to the previous screen");
        help->Add(SymbolList, "Select the symbol from this list");
        help->AttachMouseHelpButton(bar.MouseHelpButton);
        help->SetOnMore([] { Application->HelpContext(GetSymbolHelpContext); });

        FormActivate();
    }

    // The label's font, carried for the label (SelectedChar's font).
    TFont CarriedFont;
    // The grid's font: the label font's name, colour and style at the grid's own size.
    TFont GridFont;

    QFrame* TopPanel = nullptr;
    QPushButton* Fontbutton = nullptr;
    QLabel* SelectedChar = nullptr;
    QListWidget* SymbolList = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* Cancelbutton = nullptr;
    QPushButton* Helpbutton = nullptr;

    // Brings layout and caption in line with GridFont. It may run repeatedly: the constructor
    // calls it, ChooseSymbolChar calls it after setting the font, and showEvent calls it once
    // more.
    void FormActivate()
    {
        SetSymbolListcolumns();
        UpdateFontbutton();
    }

    // Divides the visible width evenly among the columns. A 20-point grid font gives 10 columns,
    // so a viewport 418 pixels wide gets cells of 41 and leaves 8 pixels over. The lower limit of
    // 1 avoids empty cells in a very narrow viewport.
    void SetSymbolListcolumns()
    {
        const int columns = SymbolListColumns(GridFont.Size());
        ColumnWidth = std::max(1, SymbolList->viewport()->width() / columns);
        SymbolList->setGridSize(QSize(ColumnWidth, SymbolItemHeight));
        SymbolList->doItemsLayout();
    }

    void UpdateFontbutton()
    {
        Fontbutton->setText(AnsiToQString(SymbolFontButtonCaption(GridFont)));
        // The list cannot notice a change in GridFont, which the delegate reads by reference, so a
        // repaint is requested explicitly.
        SymbolList->viewport()->update();
    }

    // The font dialog works on a copy, so cancelling it changes neither font. On acceptance
    // CarriedFont takes everything, but GridFont takes just name, colour and style: choosing 48
    // points changes the label's font while the grid keeps its size and columns.
    void FontbuttonClick()
    {
        TFont chosen;
        chosen.Assign(CarriedFont);
        if (ExecuteFontDialog(chosen)) {
            CarriedFont.Assign(chosen);
            GridFont.SetName(chosen.Name());
            GridFont.SetColor(chosen.Color());
            GridFont.SetStyle(chosen.Style());
        }
        UpdateFontbutton();
    }

    int ColumnWidth = 40;

protected:
    void showEvent(QShowEvent* Event) override
    {
        QDialog::showEvent(Event);
        // Lays the grid out again now that the dialog is being shown, and only then scrolls to the
        // preselected entry, whose position depends on that layout.
        Guarded([this] {
            FormActivate();
            if (SymbolList->currentItem())
                SymbolList->scrollToItem(SymbolList->currentItem());
        });
    }
};

} // namespace

// Larger characters get fewer columns. Sizes outside 6 .. 72 fall through to a single column, so 5
// and 73 both give 1. The result is never 0, which the caller relies on when it divides by it.
int SymbolListColumns(int Points)
{
    if (Points >= 6 && Points <= 10)
        return 14;
    if (Points >= 11 && Points <= 20)
        return 10;
    if (Points >= 21 && Points <= 30)
        return 8;
    if (Points >= 31 && Points <= 40)
        return 6;
    if (Points >= 41 && Points <= 50)
        return 4;
    if (Points >= 51 && Points <= 60)
        return 3;
    if (Points >= 61 && Points <= 72)
        return 2;
    return 1;
}

// Italic is tested first, so a font that is both bold and italic is captioned "Italic ". With
// neither style the text ends in "pt " with its trailing space.
AnsiString SymbolFontButtonCaption(const TFont& GridFont)
{
    AnsiString style;
    if (GridFont.Style().Contains(fsItalic))
        style = "Italic ";
    else if (GridFont.Style().Contains(fsBold))
        style = "Bold ";
    return GridFont.Name() + ", " + std::to_string(GridFont.Size()) + "pt " + style;
}

QImage DrawSymbolCell(const TFont& GridFont, int Code, int Width, bool Selected)
{
    TCanvas c(std::max(Width, 1), SymbolItemHeight);
    c.Brush()->SetStyle(bsSolid);
    c.Brush()->SetColor(Selected ? clHighlight : clWindow);
    c.FillRect(TRect(0, 0, std::max(Width, 1), SymbolItemHeight));
    // The font is set before the highlight colour, because setting it afterwards would replace
    // that colour with the font's own.
    c.SetFont(&GridFont);
    if (Selected)
        c.Font()->SetColor(clHighlightText);
    // With a clear brush the text is drawn straight over the filled background, without a box
    // behind it.
    c.Brush()->SetStyle(bsClear);
    c.TextOut(2, 1, AnsiString(1, static_cast<char>(Code)));
    return *c.Image();
}

bool ChooseSymbolChar(TFont& Font, int& Index)
{
    TGetSymbol dialog;
    dialog.CarriedFont.Assign(Font);
    dialog.GridFont.SetName(Font.Name());
    dialog.GridFont.SetStyle(Font.Style());
    // An index outside 0 .. 223, such as -1 or 224, starts the dialog with no entry selected.
    if (Index >= 0 && Index < SymbolCount)
        dialog.SymbolList->setCurrentRow(Index);
    else
        dialog.SymbolList->setCurrentRow(-1);
    // The constructor captioned the button for the default font, so this has to run again after
    // the name and style have changed.
    dialog.FormActivate();
    // This dialog centres on the screen, not over the main window.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        dialog.move(area.center() - dialog.rect().center());
    }
    if (Application->RunModal(dialog) != mrOk)
        return false;
    const int row = dialog.SymbolList->currentRow();
    // A current row does not prove a selection: an entry can be deselected and stay current. The
    // row is tested first because currentItem() is null when there is no current row.
    if (row < 0 || !dialog.SymbolList->currentItem()->isSelected())
        return false;
    // Both results are written together, after every early return, so a false result leaves the
    // caller's font and index untouched.
    Font.Assign(dialog.CarriedFont);
    Index = row;
    return true;
}
