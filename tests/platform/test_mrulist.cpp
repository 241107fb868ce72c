// Recent-files list: captions, move to front, maximum, profile section, click removes then reports.
#include "platform/mrulist.h"

#include "platform/application.h"
#include "platform/errors.h"
#include "platform/inifile.h"
#include "platform/menus.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Builds a File menu holding a single Exit entry, attaches a recent-files list to it and compares
// captions, stored section and click results with literal expectations. SetUp gives each test
// fresh objects with Form as owner, and a profile path in a temporary directory where no file
// exists yet. The tests change the list by AddItem, RemoveItem, a load or a click, then look at
// the menu through Captions or at the list through Items. Saving happens on an explicit call,
// because AutoSave is off.
class MRUList : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        File = new TMenuItem(&Form);
        File->SetCaption("&File");
        auto* exit = new TMenuItem(&Form);
        exit->SetCaption("E&xit");
        File->Add(exit);
        List = new TMRUFileList(&Form);
        List->SetFileMenu(File);
        List->AutoSaveName = Dir.filePath("MQ2.INI").toStdString();
        List->AutoSaveKey = "MRU";
    }
    std::vector<AnsiString> Captions() const
    {
        std::vector<AnsiString> out;
        for (int i = 0; i < File->Count(); ++i)
            out.push_back(File->Items(i)->Caption());
        return out;
    }
    // Declared before Form and so destroyed after it: Form and the components it owns are gone
    // before the directory is removed.
    QTemporaryDir Dir;
    TComponent Form { nullptr };
    TMenuItem* File = nullptr;
    TMRUFileList* List = nullptr;
};

TEST_F(MRUList, EntriesFollowASeparatorNewestFirstAtMostFive)
{
    EXPECT_EQ(Captions(), std::vector<AnsiString>({ "E&xit" }));
    for (const char* p : { "/d/a.mq", "/d/b.mq", "/d/c.mq", "/d/d.mq", "/d/e.mq", "/d/f.mq" })
        List->AddItem(p);
    // The six additions leave f, e, d, c, b, with a pushed out by the maximum of five. Index 2 is
    // therefore d, and the argument comes from the very list that the call reorders: d, f, e, c,
    // b.
    List->AddItem(List->Items()[2]); // "/d/d.mq", one of its own entries
    List->AddItem("/d/c.mq"); // moves to the front
    EXPECT_EQ(Captions(),
        std::vector<AnsiString>({ "E&xit", "-", "&1 /d/c.mq", "&2 /d/d.mq", "&3 /d/f.mq",
            "&4 /d/e.mq", "&5 /d/b.mq" }));
    // Compared with case, this is a sixth name, so it goes in front and b drops off the end.
    List->AddItem("/d/C.mq"); // another file on a case-sensitive system
    EXPECT_EQ(List->Items().front(), "/d/C.mq");
    EXPECT_EQ(List->Items().size(), 5u);
}

TEST_F(MRUList, SectionIsRewrittenOnSaveAndReadInFileOrder)
{
    List->AddItem("/d/old.mq");
    List->AddItem("/d/new.mq");
    EXPECT_FALSE(TIniFile(List->AutoSaveName).SectionExists("MRU")); // AutoSave is off
    List->SaveAutoSaveFile();
    const auto keys = TIniFile(List->AutoSaveName).ReadSectionValues("MRU");
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0], std::make_pair(AnsiString("F0"), AnsiString("/d/new.mq")));
    EXPECT_EQ(keys[1], std::make_pair(AnsiString("F1"), AnsiString("/d/old.mq")));

    // One file is left and becomes F0. The count of 1 below shows that the old F1 key went too, so
    // a save has to replace the section and not merely overwrite keys.
    List->RemoveItem("/d/new.mq");
    List->SaveAutoSaveFile();
    EXPECT_EQ(TIniFile(List->AutoSaveName).ReadSectionValues("MRU").size(), 1u);

    TIniFile ini(List->AutoSaveName);
    ini.EraseSection("MRU");
    // Z comes before A so that sorting by key would show up as a swapped list. The value holds an
    // equals sign of its own, so the line must be split at the first one.
    ini.WriteString("MRU", "Z", "/x/first=odd.mq");
    ini.WriteString("MRU", "A", "/x/second.mq");
    auto* again = new TMRUFileList(&Form);
    again->AutoSaveName = List->AutoSaveName;
    again->AutoSaveKey = "MRU";
    again->LoadAutoSaveFile();
    EXPECT_EQ(again->Items(), std::vector<AnsiString>({ "/x/first=odd.mq", "/x/second.mq" }));

    // A file that cannot be written says so; the list stays as it is.
    again->AutoSaveName = Dir.filePath("gone/MQ2.INI").toStdString();
    try {
        again->SaveAutoSaveFile();
        ADD_FAILURE() << "a list that could not be stored was reported as stored";
    } catch (const EWriteError& e) {
        EXPECT_EQ(AnsiString(e.what()), "Cannot create file " + again->AutoSaveName);
    }
    EXPECT_EQ(again->Items().size(), 2u);
}

TEST_F(MRUList, ClickTakesTheEntryOutThenReportsIt)
{
    List->AddItem("/d/a.mq");
    List->AddItem("/d/b.mq");
    std::vector<AnsiString> clicked;
    std::vector<AnsiString> listedDuringClick;
    List->OnMRUItemClick = [&](TComponent*, const AnsiString& f) {
        clicked.push_back(f);
        listedDuringClick = List->Items();
    };
    FindItemByCaption(File, "&2 /d/a.mq")->Click();
    // Handles events still queued, so the checks hold whether the click is reported at once or
    // later.
    Application->ProcessMessages();
    EXPECT_EQ(clicked, std::vector<AnsiString>({ "/d/a.mq" }));
    EXPECT_EQ(listedDuringClick, std::vector<AnsiString>({ "/d/b.mq" }));
    EXPECT_EQ(Captions(), std::vector<AnsiString>({ "E&xit", "-", "&1 /d/b.mq" }));
}

TEST_F(MRUList, MenuDestroyedFirstLeavesTheListSafe)
{
    List->AddItem("/d/a.mq");
    delete File; // its entries go with it
    File = nullptr;
    // A destroyed menu entry must also leave its owner's component list, or List would still hold
    // a pointer to it.
    EXPECT_EQ(List->ComponentCount(), 0);
}

} // namespace
