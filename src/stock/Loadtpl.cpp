// TSelectTemplate: filters, list, type-ahead and size search, description of the template picker.
#include "stock/Loadtpl.h"

#include "platform/ansi.h"
#include "platform/application.h"
#include "platform/dialogbar.h"
#include "platform/whatsthis.h"
#include "stock/Tpltable.h"

#include <QButtonGroup>
#include <QDialog>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace {

// A group of radio buttons with one item index, as a radio group control.
class TRadioGroup {
public:
    // The position of an item in Items becomes its button id and so the ItemIndex that callers
    // cast to the group enums. Reordering the captions therefore changes what a choice means.
    TRadioGroup(QWidget* Parent, const char* Name, const char* Caption,
        std::initializer_list<const char*> Items, int Columns, const QRect& Geometry)
    {
        Box = new QGroupBox(QString::fromLatin1(Caption), Parent);
        Box->setObjectName(QString::fromLatin1(Name));
        Box->setGeometry(Geometry);
        Group = new QButtonGroup(Box);
        auto* grid = new QGridLayout(Box);
        grid->setContentsMargins(8, 4, 8, 4);
        grid->setVerticalSpacing(2);
        // Rounds up so that the last column may be short, and the grid fills column by column.
        // Seven items in two columns give (7 + 2 - 1) / 2 = 4 rows, so item 4 lands in row 0 of
        // column 1.
        const int rows = (static_cast<int>(Items.size()) + Columns - 1) / Columns;
        int i = 0;
        for (const char* item : Items) {
            auto* b = new QRadioButton(QString::fromLatin1(item), Box);
            b->setObjectName(QString::fromLatin1(Name) + QString::number(i));
            Group->addButton(b, i);
            grid->addWidget(b, i % rows, i / rows);
            ++i;
        }
        // One button must be checked from the start: checkedId() gives -1 for a group without a
        // checked button, and FilterTemplates casts that number to an enum used as an array index.
        SetItemIndex(0);
    }
    int ItemIndex() const { return Group->checkedId(); }
    void SetItemIndex(int Index)
    {
        // An index without a button leaves the present choice standing.
        if (QAbstractButton* b = Group->button(Index))
            b->setChecked(true);
    }

    // Box belongs to its parent widget and Group to Box, so Qt deletes both; a TRadioGroup itself
    // holds plain pointers and frees nothing.
    QGroupBox* Box = nullptr;
    QButtonGroup* Group = nullptr;
};

// The list entry's slot in the table (1-based, as the table's slots are numbered).
struct TTemplateIndex {
    // TemplateOf subtracts 1 to reach the array element; 0 stands for no slot.
    int Slot = 0;
};

// Finds the word anywhere in the name and in either letter case, on an uppercased copy.
// FormActivate uses the answer to leave the filter groups alone for such layouts.
bool ContainsUser(const AnsiString& Name)
{
    AnsiString upper = Name;
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return upper.find("USER") != AnsiString::npos;
}

// Same search for the word that tells FormActivate to cut the first six characters off the name
// before typing it into the search box.
bool ContainsAvery(const AnsiString& Name)
{
    AnsiString upper = Name;
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return upper.find("AVERY") != AnsiString::npos;
}

// The picker dialog. The order of use is fixed: construct it, set the input fields, call
// FormActivate to read and filter the table, run it modally, then take SelectedTemplate. Entries,
// Texts and the rows of TemplateListBox run in parallel, so a row number is valid in all three.
class TSelectTemplate : public QDialog {
public:
    // Builds and connects the controls but reads no table: the input fields are still at their
    // defaults here, and FormActivate needs them.
    TSelectTemplate()
    {
        setObjectName("SelectTemplate");
        setWindowTitle("Select Template");
        setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        setFixedSize(540, 468);

        // The captions follow the order of the products array in TemplateShown, with "All" last;
        // the printer and region groups below likewise depend on the order of their enums.
        rProductType = std::make_unique<TRadioGroup>(this, "rProductType", "Product Type",
            std::initializer_list<const char*> { "Address Labels", "Card Products",
                "Diskette Labels", "File Folder Labels", "Index Products", "Miscellaneous", "All" },
            2, QRect(8, 6, 300, 112));
        rPrintertype = std::make_unique<TRadioGroup>(this, "rPrintertype", "Printer Type",
            std::initializer_list<const char*> { "Laserjet", "Inkjet/Deskjet", "All" }, 1,
            QRect(8, 122, 146, 84));
        rRegion = std::make_unique<TRadioGroup>(this, "rRegion", "Region",
            std::initializer_list<const char*> { "United States", "European", "All" }, 1,
            QRect(162, 122, 146, 84));

        TypeAhead = new QLineEdit(this);
        TypeAhead->setObjectName("TypeAhead");
        TypeAhead->setGeometry(8, 214, 300, 24);
        TypeAhead->setPlaceholderText("Type a number (5160) or a size (2 5/8 x 1)");

        TemplateListBox = new QListWidget(this);
        TemplateListBox->setObjectName("TemplateListBox");
        TemplateListBox->setGeometry(8, 244, 300, 172);
        TemplateListBox->setSelectionMode(QAbstractItemView::SingleSelection);

        auto* descGroup = new QGroupBox("Description", this);
        descGroup->setObjectName("GroupBox1");
        descGroup->setGeometry(316, 6, 216, 410);
        LabelDesc = new QPlainTextEdit(descGroup);
        LabelDesc->setObjectName("LabelDesc");
        LabelDesc->setReadOnly(true);
        LabelDesc->setFrameShape(QFrame::NoFrame);
        LabelDesc->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        QPalette silver = LabelDesc->palette();
        silver.setColor(QPalette::Base, QColor(0xC0, 0xC0, 0xC0));
        LabelDesc->setPalette(silver);
        auto* descLayout = new QVBoxLayout(descGroup);
        descLayout->addWidget(LabelDesc);

        const TDialogBar bar
            = AddDialogBar(this, QRect(0, 424, 540, 44), SelectTemplateHelpContext);
        OKButton = bar.OKButton;
        Cancelbutton = bar.Cancelbutton;
        Helpbutton = bar.Helpbutton;
        MouseHelpButton = bar.MouseHelpButton;

        connect(OKButton, &QPushButton::clicked, this, Guard([this] { OKButtonClick(); }));
        connect(TemplateListBox, &QListWidget::itemClicked, this,
            Guard([this] { TemplateListBoxClick(); }));
        // Keys move the selection as clicks do.
        connect(TemplateListBox, &QListWidget::currentRowChanged, this,
            Guard([this] { ShowDescript(); }));
        connect(TemplateListBox, &QListWidget::itemDoubleClicked, this,
            Guard([this] { TemplateListBoxDblClick(); }));
        connect(TypeAhead, &QLineEdit::textChanged, this, Guard([this] { TypeAheadChange(); }));
        // idClicked reports clicks by the user, not SetItemIndex, so presetting the three groups
        // in FormActivate does not refilter the list three times.
        connect(rProductType->Group, &QButtonGroup::idClicked, this,
            Guard([this] { rProductTypeClick(); }));
        connect(rPrintertype->Group, &QButtonGroup::idClicked, this,
            Guard([this] { rPrintertypeClick(); }));
        connect(rRegion->Group, &QButtonGroup::idClicked, this, Guard([this] { rRegionClick(); }));

        auto* help = new TWhatsThisHelp(this);
        help->Add(Cancelbutton, "Click to cancel selection");
        help->Add(Helpbutton, "Click to bring up Windows Help for the program");
        help->Add(OKButton, "Click to accept the template selection");
        help->Add(rPrintertype->Box,
            "Click here to select the type of printer your labels are intended for");
        help->Add(
            rProductType->Box, "Click here to select the product category your labels belong in");
        help->Add(rRegion->Box,
            "Click here to select the region your label paper size corresponds to (Letter = "
            "US, A4,A5=European)");
        help->Add(TemplateListBox, "Click here to select the label template you wish to use");
        help->Add(TypeAhead,
            "Type in the number of the label here to search (i..e for Avery 5160 labels type in "
            "5160)");
        help->AttachMouseHelpButton(MouseHelpButton);
        help->SetOnMore([] { Application->HelpContext(SelectTemplateHelpContext); });

        CenterOverMainWindow(this);
        FormCreate();
        TypeAhead->setFocus();
    }

    // Arms FormActivate and, through the same flag, keeps the group handlers from filtering a
    // table that has not been read.
    void FormCreate() { FirstActivation = true; }

    // Does its work once; later calls return at once, so the user's filters and search text
    // survive.
    void FormActivate()
    {
        if (!FirstActivation)
            return;
        const bool typedIn = ContainsUser(CurrentName);
        FillArray(ProgramFolder() + TemplateFileName);
        // The groups and the search text follow the current layout just for a change of layout
        // whose name does not contain "USER"; otherwise they keep the choices made at
        // construction.
        const bool preset = !typedIn && !NewDesign;
        if (preset) {
            // The enum value doubles as the button index, the reverse of the cast in
            // FilterTemplates.
            rProductType->SetItemIndex(static_cast<int>(ProductPreset(CurrentProductType)));
            rPrintertype->SetItemIndex(static_cast<int>(PrinterPreset(CurrentPrinterType)));
            rRegion->SetItemIndex(static_cast<int>(RegionPreset(CurrentPaperSize)));
        }
        FirstActivation = false;
        // Must come before the setText below, whose textChanged signal searches Entries and Texts,
        // which are built here.
        FilterTemplates();
        // List texts lack the first six characters of the name, so "Avery 5160" is typed as "5160"
        // to match its entry. The min keeps substr within a name of just "Avery", five characters
        // long, where a start of 6 would throw. An empty text changes nothing, sends no signal and
        // leaves the first row selected.
        if (preset)
            TypeAhead->setText(AnsiToQString(ContainsAvery(CurrentName)
                    ? CurrentName.substr(std::min<size_t>(6, CurrentName.size()), 60)
                    : CurrentName));
    }

    // Loads the table and reports damage, while the records read before it stay usable. A file
    // that does not exist carries no Error text, so it gives an empty list without a message.
    void FillArray(const AnsiString& FileName)
    {
        const TTemplateReadResult result = ReadTemplateFile(FileName, TemplateTable);
        if (!result.Error.empty())
            Application->ShowMessageBox("The template file " + FileName + " is damaged ("
                    + result.Error + "). Only the " + std::to_string(result.Records)
                    + " templates read before the damage are offered.",
                "Information", MB_OK | MB_ICONINFORMATION);
    }

    // Rebuilds the list from the table and the three groups, then selects the first entry. The
    // search text is not applied again.
    void FilterTemplates()
    {
        const auto product = static_cast<TProductGroup>(rProductType->ItemIndex());
        const auto printer = static_cast<TPrinterGroup>(rPrintertype->ItemIndex());
        const auto region = static_cast<TRegionGroup>(rRegion->ItemIndex());
        // Text is what the list shows, Key its uppercased form for sorting, and Index the way back
        // to the record once sorting has broken the table order.
        struct TEntry {
            AnsiString Text;
            AnsiString Key;
            TTemplateIndex Index;
        };
        std::vector<TEntry> entries;
        for (int slot = 1; slot <= TemplateSlotCount; ++slot) {
            const TLabelLayout& t = TemplateTable.Slots[static_cast<size_t>(slot - 1)];
            // An empty name marks an unused slot.
            if (t.TemplateName.empty() || !TemplateShown(t, product, printer, region))
                continue;
            TEntry e { TemplateListText(t.TemplateName), {}, { slot } };
            e.Key = e.Text;
            for (char& c : e.Key)
                if (c >= 'a' && c <= 'z')
                    c = static_cast<char>(c - 'a' + 'A');
            entries.push_back(std::move(e));
        }
        // A sorted list box: alphabetical, letter case ignored, equal texts in table order.
        std::stable_sort(entries.begin(), entries.end(),
            [](const TEntry& a, const TEntry& b) { return a.Key < b.Key; });
        // clear() and addItem() could otherwise send currentRowChanged and run ShowDescript while
        // the list and Entries are out of step. The blocker holds to the end of the method, hence
        // the direct call of ShowDescript below.
        const QSignalBlocker block(TemplateListBox);
        TemplateListBox->clear();
        Entries.clear();
        Texts.clear();
        for (const TEntry& e : entries) {
            TemplateListBox->addItem(AnsiToQString(e.Text));
            Entries.push_back(e.Index);
            Texts.push_back(e.Text);
        }
        // A row number from the previous list would now point at another stock and give it the
        // wrong size line.
        FSizeRow = -1;
        if (!Entries.empty())
            Select(0);
        ShowDescript();
    }

    // The entry selected, or -1.
    int SelectedRow() const
    {
        // The current row alone is not enough: Ctrl+click can deselect the current item, and
        // item() returns null for row -1.
        const int row = TemplateListBox->currentRow();
        const QListWidgetItem* item = TemplateListBox->item(row);
        return item && item->isSelected() ? row : -1;
    }

    // Moves the selection without signals, so callers can finish setting FSizeRow and FSizeLine
    // and then call ShowDescript once. A negative Row clears both the current row and the
    // selection, which makes SelectedRow return -1.
    void Select(int Row)
    {
        const QSignalBlocker block(TemplateListBox);
        if (Row < 0) {
            TemplateListBox->setCurrentRow(-1);
            TemplateListBox->clearSelection();
        } else {
            TemplateListBox->setCurrentRow(Row);
            TemplateListBox->scrollToItem(TemplateListBox->item(Row));
        }
    }

    // Goes from list row to slot to record. Row must be a valid index of Entries; the reference
    // points into TemplateTable and lasts until the table is filled again.
    const TLabelLayout& TemplateOf(int Row) const
    {
        return TemplateTable.Slots[static_cast<size_t>(Entries[static_cast<size_t>(Row)].Slot - 1)];
    }

    void ShowDescript()
    {
        const int row = SelectedRow();
        // Leaves the text alone when nothing is selected. TypeAheadChange relies on this: its "No
        // listed label" line must survive the ShowDescript call that follows it.
        if (row < 0)
            return;
        std::vector<AnsiString> lines = TemplateDescription(TemplateOf(row));
        // The size line belongs to the entry the search found: it goes when the user moves to
        // another row and returns with that row.
        if (row == FSizeRow)
            lines.push_back(FSizeLine);
        QString text;
        for (const AnsiString& l : lines)
            text += AnsiToQString(l) + "\n";
        // Drops the newline after the last line, which would show as an empty line.
        text.chop(1);
        LabelDesc->setPlainText(text);
    }

    void TemplateListBoxClick() { ShowDescript(); }
    void TemplateListBoxDblClick() { OKButtonClick(); }

    // A typed size finds the first listed stock of that size; anything else is a prefix.
    void TypeAheadChange()
    {
        const AnsiString text = QStringToAnsi(TypeAhead->text());
        // Forgets the earlier size match first, so a prefix search that lands on the same row does
        // not show an outdated size line.
        FSizeRow = -1;
        TLabelSize size;
        // "2 5/8 x 1" is taken as a size, while "5160" has no separator and goes to the prefix
        // search.
        if (ParseLabelSize(text, size)) {
            for (int row = 0; row < static_cast<int>(Entries.size()); ++row) {
                bool turned = false;
                if (SizeMatches(TemplateOf(row), size, &turned)) {
                    FSizeRow = row;
                    FSizeLine = SizeMatchedLine(TemplateOf(row), turned);
                    break;
                }
            }
            // FSizeRow is still -1 when no entry matched, which clears the selection, so "Ok" then
            // does nothing.
            Select(FSizeRow);
            if (FSizeRow < 0)
                LabelDesc->setPlainText(AnsiToQString(NoSizeMatchLine(size)));
        } else {
            Select(FindPrefix(Texts, text));
        }
        ShowDescript();
    }

    void rProductTypeClick()
    {
        if (!FirstActivation)
            FilterTemplates();
    }
    void rPrintertypeClick()
    {
        if (!FirstActivation)
            FilterTemplates();
    }
    void rRegionClick()
    {
        if (!FirstActivation)
            FilterTemplates();
    }

    // Without a selection the dialog stays open. Otherwise the record is copied before accept()
    // ends the modal run, because the caller reads SelectedTemplate afterwards.
    void OKButtonClick()
    {
        const int row = SelectedRow();
        if (row < 0)
            return;
        SelectedTemplate = TemplateOf(row);
        accept();
    }

    // Inputs and result.
    AnsiString CurrentName;
    AnsiString CurrentPrinterType;
    AnsiString CurrentProductType;
    AnsiString CurrentPaperSize;
    // Starts as true, so a dialog whose inputs were not set keeps the default groups.
    bool NewDesign = true;
    // True between FormCreate and the first FormActivate.
    bool FirstActivation = false;
    TTemplateTable TemplateTable;
    // Holds default values until OKButtonClick fills it.
    TLabelLayout SelectedTemplate;

    std::unique_ptr<TRadioGroup> rProductType;
    std::unique_ptr<TRadioGroup> rPrintertype;
    std::unique_ptr<TRadioGroup> rRegion;
    // Plain pointers to child widgets, which Qt deletes with their parents.
    QLineEdit* TypeAhead = nullptr;
    QListWidget* TemplateListBox = nullptr;
    QPlainTextEdit* LabelDesc = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* Cancelbutton = nullptr;
    QPushButton* Helpbutton = nullptr;
    QToolButton* MouseHelpButton = nullptr;

private:
    // The list entries' table slots and texts, in list order.
    std::vector<TTemplateIndex> Entries;
    std::vector<AnsiString> Texts;
    // The entry the size search found, and its description line.
    int FSizeRow = -1;
    // Has a meaning just while FSizeRow is not -1.
    AnsiString FSizeLine;
};

} // namespace

bool SelectTemplate(const TTemplatePickerInput& Input, TLabelLayout& Selected)
{
    // The table is large: keep it off the stack.
    auto dialog = std::make_unique<TSelectTemplate>();
    // The inputs go in between construction and FormActivate, which is where they are read.
    dialog->CurrentName = Input.CurrentName;
    dialog->CurrentPrinterType = Input.CurrentPrinterType;
    dialog->CurrentProductType = Input.CurrentProductType;
    dialog->CurrentPaperSize = Input.CurrentPaperSize;
    dialog->NewDesign = Input.NewDesign;
    // The first activation, before the dialog shows: a damaged file is reported before its
    // remaining stocks are offered.
    dialog->FormActivate();
    if (Application->RunModal(*dialog) != mrOk)
        return false;
    // Copied out here because the dialog and its table are destroyed on return.
    Selected = dialog->SelectedTemplate;
    return true;
}
