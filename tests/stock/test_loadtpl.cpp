// Template picker driven live: filters and presets, type-ahead and size search, OK and Cancel,
// missing, larger and damaged databases.
#include "stock/Loadtpl.h"

#include "platform/ansi.h"
#include "platform/application.h"
#include "platform/stream.h"
#include "platform/whatsthis.h"
#include "support/designglobals.h"

#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

namespace {

// Runs the real template picker without a user. Each test puts a template database into a
// temporary program folder, or leaves it out, stores a function in Drive and calls Run, which
// opens the picker through SelectTemplate. The modal handler then passes the dialog to Drive,
// which clicks and types by widget name, checks what is shown and returns the modal result. Drive
// therefore has to be set before Run, and the checks inside it run while Run is still waiting.
// Message boxes are answered at once and collected in Shown.
const QString BuiltDatabase = QStringLiteral(MQ_BUILD_DIR "/MQ2TPL.dat");

// A program folder of its own holding a template database, and the live picker handed to Drive.
class Picker : public ::testing::Test {
protected:
    // Every global the test changes comes back afterwards.
    TDesignGlobalsGuard Globals;
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        // QTemporaryDir gives its path without a trailing slash, so one is added here.
        SetProgramFolderOverride(Dir.path().toStdString() + "/");
        // Caption and text are joined as "caption: text", the form in which the damaged-database
        // test searches them. Answering IDOK keeps a message from halting the run.
        Application->SetMessageBoxHandler([this](const AnsiString& t, const AnsiString& c, int) {
            Shown.push_back(c + ": " + t);
            return IDOK;
        });
        Application->SetModalHandler([this](QDialog& d) {
            Dialog = &d;
            // A test that sets no Drive gets a cancelled dialog instead of a call through an empty
            // function.
            return Drive ? Drive(d) : mrCancel;
        });
    }
    void UseBuiltDatabase()
    {
        // QFile::copy does not overwrite, so this works once per test folder. A failed ASSERT
        // leaves only this helper, not the test that called it.
        ASSERT_TRUE(QFile::copy(BuiltDatabase, Dir.filePath(TemplateFileName)));
    }
    void WriteDatabase(const std::vector<uint8_t>& Bytes)
    {
        QFile f(Dir.filePath(TemplateFileName));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(reinterpret_cast<const char*>(Bytes.data()), static_cast<qint64>(Bytes.size()));
    }
    // Builds a database of default layouts that differ only in the number in their names. Up to
    // 9000 records the number keeps four digits, so the records are equally long, which the
    // damaged-database test needs to work out where to cut.
    static std::vector<uint8_t> Records(int Count)
    {
        std::vector<uint8_t> b;
        TValueWriter w(b);
        w.WriteListBegin();
        for (int i = 0; i < Count; ++i) {
            TLabelLayout l = DefaultLabelLayout();
            l.TemplateName = "Avery " + std::to_string(1000 + i) + " Test";
            WriteLayoutFields(w, l);
        }
        w.WriteListEnd();
        return b;
    }
    // Hands over only the name, the three type fields and the new-design flag of the current
    // layout. Any other field found in Selected afterwards was filled in by the picker.
    bool Run(bool NewDesign, const TLabelLayout& Current = DefaultLabelLayout())
    {
        TTemplatePickerInput in;
        in.CurrentName = Current.TemplateName;
        in.CurrentPrinterType = Current.PrinterType;
        in.CurrentProductType = Current.ProductType;
        in.CurrentPaperSize = Current.PaperSize;
        in.NewDesign = NewDesign;
        return SelectTemplate(in, Selected);
    }

    template <class T> static T* Find(QDialog& d, const char* Name)
    {
        T* w = d.findChild<T*>(QString::fromLatin1(Name));
        // ASSERT needs a function returning void, so a missing widget is only recorded here.
        // Callers use the pointer at once, so the names must match the dialog's object names.
        EXPECT_NE(w, nullptr) << Name;
        return w;
    }
    static QListWidget* List(QDialog& d) { return Find<QListWidget>(d, "TemplateListBox"); }
    static QString Current(QDialog& d)
    {
        QListWidget* l = List(d);
        QListWidgetItem* item = l->currentItem();
        // Qt keeps the current item apart from the selection, so a list with nothing selected can
        // still have a current item. Both are checked, and an empty string means no selection.
        return item && item->isSelected() ? item->text() : QString();
    }
    static QStringList Description(QDialog& d)
    {
        return Find<QPlainTextEdit>(d, "LabelDesc")->toPlainText().split('\n');
    }
    static void Click(QDialog& d, const char* Name) { Find<QAbstractButton>(d, Name)->click(); }
    static int Checked(QDialog& d, const char* Group)
    {
        // Seven covers the largest group, product types 0 to 6; in a smaller group the numbers
        // without a button are skipped. -1 means that no button is checked.
        for (int i = 0; i < 7; ++i) {
            auto* b = d.findChild<QRadioButton*>(QString::fromLatin1(Group) + QString::number(i));
            if (b && b->isChecked())
                return i;
        }
        return -1;
    }
    // Picks the button in each group that lets all entries through, so that the list count
    // reflects the database and not a filter.
    static void AllGroups(QDialog& d)
    {
        Click(d, "rProductType6");
        Click(d, "rPrintertype2");
        Click(d, "rRegion2");
    }

    QTemporaryDir Dir;
    std::function<int(QDialog&)> Drive;
    QDialog* Dialog = nullptr;
    std::vector<AnsiString> Shown;
    TLabelLayout Selected;
};

} // namespace

TEST_F(Picker, AllInEveryGroupListsEveryStockAndNewNeverPresets)
{
    UseBuiltDatabase();
    // A layout that would preset other groups if this were a change; with the new-design flag set,
    // all three groups must stay at 0.
    TLabelLayout diskette = DefaultLabelLayout();
    diskette.TemplateName = "Avery 5196 Diskette";
    diskette.ProductType = "DISKETTE LABELS";
    diskette.PrinterType = "IJ";
    diskette.PaperSize = "A4";
    Drive = [](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Select Template");
        EXPECT_EQ(Checked(d, "rProductType"), 0);
        EXPECT_EQ(Checked(d, "rPrintertype"), 0);
        EXPECT_EQ(Checked(d, "rRegion"), 0);
        EXPECT_TRUE(Find<QLineEdit>(d, "TypeAhead")->text().isEmpty());
        EXPECT_EQ(List(d)->currentRow(), 0) << "the first entry is selected";
        EXPECT_EQ(Current(d), "15160 Address");
        AllGroups(d);
        EXPECT_EQ(List(d)->count(), 300);
        return mrCancel;
    };
    EXPECT_FALSE(Run(true, diskette));
    EXPECT_TRUE(Shown.empty());
}

TEST_F(Picker, ChangeOfTheDefaultStockPresetsItsGroupsAndSelectsIt)
{
    UseBuiltDatabase();
    Drive = [](QDialog& d) {
        EXPECT_EQ(Checked(d, "rProductType"), 0);
        EXPECT_EQ(Checked(d, "rPrintertype"), 0);
        EXPECT_EQ(Checked(d, "rRegion"), 0);
        EXPECT_EQ(Find<QLineEdit>(d, "TypeAhead")->text(), "5160 Address");
        EXPECT_EQ(Current(d), "5160 Address");
        // The description is checked by line position; value() gives an empty string for a missing
        // line, so a short text fails the comparison instead of stopping the program.
        const QStringList lines = Description(d);
        EXPECT_EQ(lines.value(0), "Label Height: 1");
        EXPECT_EQ(lines.value(1), "Label Width: 2.65");
        EXPECT_EQ(lines.value(5), "Left Margin: 0.188");
        EXPECT_EQ(lines.value(10), "Paper Size: Letter");
        Click(d, "OKButton");
        return ModalResultOf(d);
    };
    ASSERT_TRUE(Run(false));
    // Run passed in only four fields of the layout, so equality of the whole record shows that the
    // rest came from the database row.
    EXPECT_EQ(Selected, DefaultLabelLayout());
}

TEST_F(Picker, ChangePresetsFromOtherStocksAndNotForTypedInLayouts)
{
    UseBuiltDatabase();
    TLabelLayout folder = DefaultLabelLayout();
    folder.TemplateName = "Avery 8166 File Folder";
    folder.ProductType = "FILE FOLDER LABELS";
    folder.PrinterType = "IJ";
    Drive = [](QDialog& d) {
        EXPECT_EQ(Checked(d, "rProductType"), 3);
        EXPECT_EQ(Checked(d, "rPrintertype"), 1);
        EXPECT_EQ(Current(d), "8166 File Folder");
        return mrCancel;
    };
    EXPECT_FALSE(Run(false, folder));

    TLabelLayout typed = folder;
    // Only the name differs from the folder layout above, so it is the name that switches the
    // presets off.
    typed.TemplateName = "USER DEFINED";
    Drive = [](QDialog& d) {
        EXPECT_EQ(Checked(d, "rProductType"), 0) << "a typed-in layout keeps the defaults";
        EXPECT_TRUE(Find<QLineEdit>(d, "TypeAhead")->text().isEmpty());
        return mrCancel;
    };
    EXPECT_FALSE(Run(false, typed));
}

TEST_F(Picker, TypeAheadSearchesFromTheSecondEntryAndANonMatchBlocksOk)
{
    UseBuiltDatabase();
    Drive = [](QDialog& d) {
        auto* edit = Find<QLineEdit>(d, "TypeAhead");
        edit->setText("5163");
        EXPECT_EQ(Current(d), "5163 Shipping");
        // Both 15160 and 15162 begin with 1516. The search starts at the second row and comes to
        // the first row last, so 15162 wins; the full 15160 below fits only the first row.
        edit->setText("1516");
        EXPECT_EQ(Current(d), "15162 Address") << "the first entry (15160) is searched last";
        edit->setText("15160");
        EXPECT_EQ(Current(d), "15160 Address");
        const QStringList before = Description(d);
        edit->setText("9999");
        EXPECT_EQ(Current(d), "") << "no match clears the selection";
        EXPECT_EQ(Description(d), before) << "the description stays";
        Click(d, "OKButton");
        EXPECT_EQ(d.result(), 0) << "Ok without a selection does nothing";
        edit->setText("5163");
        QListWidget* list = List(d);
        // Emitting the signal stands in for a mouse double-click, which must accept the entry just
        // as Ok does.
        emit list->itemDoubleClicked(list->currentItem());
        return ModalResultOf(d);
    };
    ASSERT_TRUE(Run(true));
    EXPECT_EQ(Selected.TemplateName.str(), "Avery 5163 Shipping");
}

TEST_F(Picker, SizeSearchFindsTheFirstListedStockOfThatSize)
{
    UseBuiltDatabase();
    Drive = [](QDialog& d) {
        auto* edit = Find<QLineEdit>(d, "TypeAhead");
        // 66.7 mm is about 2.626 in, so the match needs some tolerance around 2.625, yet one
        // narrow enough to keep out the 2.65 row.
        for (const char* typed : { "2.625 x 1", "2 5/8 x 1", "66.7x25.4mm", "66.7 x 25.4 mm" }) {
            edit->setText(typed);
            // The stocks of the 5160 size (2 5/8 x 1): 15160 is listed first; the program's
            // default 5160 row is 2.65 wide.
            EXPECT_EQ(Current(d), "15160 Address") << typed;
            EXPECT_EQ(Description(d).back(), "Size found: 2.625 x 1 in (66.7 x 25.4 mm)") << typed;
        }
        // Height and width are swapped: no row is found as typed, so the 2.65 x 1 stock is
        // reported as turned.
        edit->setText("1 x 2.65");
        EXPECT_EQ(Current(d), "5160 Address");
        EXPECT_EQ(Description(d).back(), "Size found: 2.65 x 1 in (67.3 x 25.4 mm), turned");
        edit->setText("9 x 9");
        EXPECT_EQ(Current(d), "");
        EXPECT_EQ(Description(d).value(0), "No listed label is 9 x 9 in (228.6 x 228.6 mm)");
        edit->setText("5160");
        EXPECT_EQ(Current(d), "5160 Address") << "a plain number is a product number";
        return mrCancel;
    };
    EXPECT_FALSE(Run(true));
}

TEST_F(Picker, MissingDatabaseGivesAnEmptyListThatOnlyCancelCloses)
{
    // No database was put into the folder. The picker must still open, without a message, and Ok
    // must leave the result at 0 because nothing can be selected.
    Drive = [](QDialog& d) {
        EXPECT_EQ(List(d)->count(), 0);
        AllGroups(d);
        EXPECT_EQ(List(d)->count(), 0);
        Click(d, "OKButton");
        EXPECT_EQ(d.result(), 0);
        Click(d, "Cancelbutton");
        return ModalResultOf(d);
    };
    EXPECT_FALSE(Run(true));
    EXPECT_TRUE(Shown.empty());
}

TEST_F(Picker, LargerDatabaseOffersThreeHundredStocks)
{
    // One record more than the picker offers; the surplus is dropped without a message.
    WriteDatabase(Records(301));
    Drive = [](QDialog& d) {
        AllGroups(d);
        EXPECT_EQ(List(d)->count(), 300);
        return mrCancel;
    };
    Run(true);
    EXPECT_TRUE(Shown.empty());
}

TEST_F(Picker, DamagedDatabaseOffersWhatWasReadAndNamesTheFileOnce)
{
    std::vector<uint8_t> bytes = Records(3);
    // Without the two list bytes a third of the size is one record, and half of that is cut off.
    // With records of 100 bytes, 302 become 252, which ends inside the third record and leaves two
    // whole ones.
    bytes.resize(bytes.size() - (bytes.size() - 2) / 3 / 2); // cut inside the last record
    WriteDatabase(bytes);
    Drive = [](QDialog& d) {
        AllGroups(d);
        EXPECT_EQ(List(d)->count(), 2);
        return mrCancel;
    };
    Run(true);
    // Changing the groups filters the list again but must not repeat the message.
    ASSERT_EQ(Shown.size(), 1u);
    EXPECT_NE(Shown[0].find("Information: "), AnsiString::npos);
    EXPECT_NE(Shown[0].find(Dir.filePath(TemplateFileName).toStdString()), AnsiString::npos);
}

TEST_F(Picker, HelpTopicAndWhatsThisTexts)
{
    int context = 0;
    // The handler refers to the local variable context, so it has to be removed before the test
    // returns.
    Application->SetHelpHandler([&](int, int Context) { context = Context; });
    Drive = [](QDialog& d) {
        auto* help = d.findChild<TWhatsThisHelp*>();
        EXPECT_NE(help, nullptr);
        // The EXPECT above does not stop the function, so the pointer is tested before use.
        if (help) {
            EXPECT_EQ(help->Text(Find<QLineEdit>(d, "TypeAhead")),
                "Type in the number of the label here to search (i..e for Avery 5160 labels type "
                "in 5160)");
            EXPECT_EQ(help->Text(Find<QWidget>(d, "rRegion")),
                "Click here to select the region your label paper size corresponds to (Letter = "
                "US, A4,A5=European)");
            EXPECT_EQ(help->Text(Find<QWidget>(d, "Cancelbutton")), "Click to cancel selection");
            EXPECT_TRUE(help->Text(Find<QWidget>(d, "LabelDesc")).isEmpty());
        }
        Click(d, "Helpbutton");
        return mrCancel;
    };
    Run(true);
    Application->SetHelpHandler(nullptr);
    EXPECT_EQ(context, 1048);
}
