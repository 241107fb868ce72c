// Tests of the help window, the shipped help pages and the what's-this component.
#include "platform/helpviewer.h"
#include "platform/whatsthis.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QWhatsThis>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The help contexts that the windows of the program open.
const int HelpContexts[] = { 1073, 1048, 1050, 1092, 1074, 1019, 40001, 40003, 40004, 40005, 40006,
    40008, 40011, 40012 };

// MQ_BUILD_DIR has to be a string literal macro, because it is joined to "/help" at compile time.
QString HelpFolder() { return QStringLiteral(MQ_BUILD_DIR "/help"); }

// Only the file name is compared, so the tests do not depend on where the help folder lies.
QString SourceFileName(const THelpWindow* window)
{
    return QFileInfo(window->Browser()->source().toLocalFile()).fileName();
}

// Records any attempt to hand a link to the desktop (an external browser).
class TUrlSpy : public QObject {
    Q_OBJECT
public:
    // Stays zero as long as no link is passed to the desktop.
    int Opened = 0;
public slots:
    // This must be a slot: QDesktopServices finds the handler by its name at run time. That is
    // also why the class needs Q_OBJECT and the moc file included at the end.
    void Open(const QUrl&) { ++Opened; }
};

class HelpWindowTest : public ::testing::Test {
protected:
    // The help window is shared through THelpWindow::Instance() and outlives the call that opened
    // it, so it is closed before the next test looks for one.
    void TearDown() override { CloseHelp(); }
};

class HelpPages : public ::testing::TestWithParam<int> {
protected:
    void TearDown() override { CloseHelp(); }
};

} // namespace

TEST_P(HelpPages, ContextOpensItsOwnTopic)
{
    const int context = GetParam();
    // Checked first because a context without a page shows the contents instead, which would make
    // a missing page look like a navigation error further down.
    ASSERT_TRUE(QFile::exists(QDir(HelpFolder()).filePath(HelpTopicFileName(context))));
    ShowHelpTopic(HelpFolder(), context);
    THelpWindow* window = THelpWindow::Instance();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), "Marquetel Help");
    EXPECT_EQ(SourceFileName(window), QString::number(context) + ".html");
    // A topic has a title of its own, not the contents page's.
    const QString title = window->Browser()->documentTitle();
    EXPECT_FALSE(title.isEmpty());
    EXPECT_NE(title, "Marquetel Help");
}

// Each context becomes a test of its own, so one missing page does not hide the others.
INSTANTIATE_TEST_SUITE_P(EveryContext, HelpPages, ::testing::ValuesIn(HelpContexts));

TEST(HelpPageFiles, EveryLinkLeadsToAPageOfTheSet)
{
    QDir folder(HelpFolder());
    const QStringList pages = folder.entryList({ "*.html" }, QDir::Files);
    ASSERT_FALSE(pages.isEmpty());
    // Group 1 is the target without its anchor: "1048.html#top" gives "1048.html", and a link
    // within the page such as "#top" gives an empty target, which is skipped below.
    const QRegularExpression href(QStringLiteral("href=\"([^\"#]*)(#[^\"]*)?\""));
    QSet<QString> linkedFromContents;
    for (const QString& page : pages) {
        QFile file(folder.filePath(page));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(file.readAll());
        for (auto it = href.globalMatch(html); it.hasNext();) {
            const QString target = it.next().captured(1);
            if (target.isEmpty())
                continue;
            // Targets are resolved against the help folder, so a web address fails here as well as
            // a misspelt page.
            EXPECT_TRUE(folder.exists(target))
                << page.toStdString() << " -> " << target.toStdString();
            if (page == "index.html")
                linkedFromContents.insert(target);
        }
    }
    // A topic must also be reachable by reading: the contents page itself has to link to each
    // context's page, not just through another topic.
    for (int context : HelpContexts)
        EXPECT_TRUE(linkedFromContents.contains(HelpTopicFileName(context))) << context;
}

TEST_F(HelpWindowTest, UnknownContextsShowTheContents)
{
    // 40002 lies in a gap between two known contexts, so a mere range check would not be enough to
    // recognise it.
    for (int context : { 0, -1, 1, 9999, 40002 }) {
        ShowHelpTopic(HelpFolder(), context);
        ASSERT_NE(THelpWindow::Instance(), nullptr);
        EXPECT_EQ(SourceFileName(THelpWindow::Instance()), "index.html") << context;
        EXPECT_EQ(THelpWindow::Instance()->Browser()->documentTitle(), "Marquetel Help");
    }
}

TEST_F(HelpWindowTest, OneWindowIsReusedForTopicsAndContents)
{
    ShowHelpTopic(HelpFolder(), 1073);
    THelpWindow* first = THelpWindow::Instance();
    ShowHelpIndex(HelpFolder());
    // Comparing the pointers shows that the window was kept and only its page changed.
    EXPECT_EQ(THelpWindow::Instance(), first);
    EXPECT_EQ(SourceFileName(first), "index.html");
    ShowHelpTopic(HelpFolder(), 1019);
    EXPECT_EQ(THelpWindow::Instance(), first);
    EXPECT_EQ(SourceFileName(first), "1019.html");

    // The buttons are looked up by object name, so renaming one in the window breaks these tests.
    auto* contents = first->findChild<QPushButton*>("ContentsButton");
    ASSERT_NE(contents, nullptr);
    QTest::mouseClick(contents, Qt::LeftButton);
    EXPECT_EQ(SourceFileName(first), "index.html");
}

TEST_F(HelpWindowTest, LinksStayInsideTheWindowWithBackAndForward)
{
    // The handlers take the place of the real desktop for these schemes, so a link that did get
    // out would be counted and would not start a browser.
    TUrlSpy spy;
    for (const char* scheme : { "http", "https", "file", "mailto" })
        QDesktopServices::setUrlHandler(scheme, &spy, "Open");

    ShowHelpIndex(HelpFolder());
    THelpWindow* window = THelpWindow::Instance();
    QTextBrowser* browser = window->Browser();
    auto* back = window->findChild<QPushButton*>("BackButton");
    auto* forward = window->findChild<QPushButton*>("ForwardButton");
    ASSERT_TRUE(back && forward);
    // The page just opened is the first in the history, so there is nothing to go back to.
    EXPECT_FALSE(back->isEnabled());

    // Emitting the signal acts like a click on a link without having to find the link's position
    // on the page.
    emit browser->anchorClicked(QUrl("1048.html"));
    EXPECT_EQ(SourceFileName(window), "1048.html");
    EXPECT_TRUE(back->isEnabled());
    QTest::mouseClick(back, Qt::LeftButton);
    EXPECT_EQ(SourceFileName(window), "index.html");
    EXPECT_TRUE(forward->isEnabled());
    QTest::mouseClick(forward, Qt::LeftButton);
    EXPECT_EQ(SourceFileName(window), "1048.html");

    // Web links, missing pages and files outside the help folder are not followed.
    for (const char* link : { "http://example.com/", "mailto:someone@example.com", "nosuch.html",
             "../CMakeCache.txt", "/etc/passwd" }) {
        // Each link is tried from 1048.html, and the page must still be 1048.html afterwards. The
        // two file links are there because a local path needs more than a check of the scheme.
        emit browser->anchorClicked(QUrl(link));
        EXPECT_EQ(SourceFileName(window), "1048.html") << link;
    }
    EXPECT_EQ(spy.Opened, 0);
    // URL handlers are set for the whole process and would otherwise reach into later tests.
    for (const char* scheme : { "http", "https", "file", "mailto" })
        QDesktopServices::unsetUrlHandler(scheme);
}

TEST_F(HelpWindowTest, MissingHelpFolderSaysSoInsteadOfShowingNothing)
{
    // The folder exists but has no pages, so neither the topic nor the contents page can be
    // loaded.
    QTemporaryDir empty;
    ShowHelpTopic(empty.path(), 1073);
    ASSERT_NE(THelpWindow::Instance(), nullptr);
    EXPECT_TRUE(
        THelpWindow::Instance()->Browser()->toPlainText().contains("Help is not available"));
    // The pages come back once the window is pointed at a folder that has them.
    ShowHelpTopic(HelpFolder(), 1073);
    EXPECT_EQ(SourceFileName(THelpWindow::Instance()), "1073.html");
}

TEST_F(HelpWindowTest, HelpFromAModalDialogIsNotBlockedByIt)
{
    auto dialog = std::make_unique<QDialog>();
    dialog->setModal(true);
    dialog->show();
    // The rest of the test means something only if the dialog really is the active modal one.
    ASSERT_EQ(QApplication::activeModalWidget(), dialog.get());

    ShowHelpTopic(HelpFolder(), 1048);
    THelpWindow* window = THelpWindow::Instance();
    ASSERT_NE(window, nullptr);
    // A modal dialog blocks input to other windows but not to its own children, so the help window
    // has to be a child of the dialog to be usable.
    EXPECT_EQ(window->parentWidget(), dialog.get());
    // It has a parent and must still be a separate window, not a widget drawn inside the dialog.
    EXPECT_TRUE(window->isWindow());
    EXPECT_TRUE(window->isVisible());

    // The window goes with the dialog; the next call makes a new one.
    dialog.reset();
    // The dialog deletes its child window, and Instance() must notice this and not return a
    // dangling pointer.
    EXPECT_EQ(THelpWindow::Instance(), nullptr);
    ShowHelpTopic(HelpFolder(), 1073);
    ASSERT_NE(THelpWindow::Instance(), nullptr);
    // With no modal dialog open, the new window has no parent and depends on no other window.
    EXPECT_EQ(THelpWindow::Instance()->parentWidget(), nullptr);
}

// The window opened at the screen's top-left corner, over the caller's Ok and Cancel.
TEST(HelpWindowPlace, BesideTheCallerElseOverTheMainWindowOffTheCallersButtons)
{
    const QRect screen(0, 0, 1280, 1024);
    const QSize help(600, 480);
    const QRect main(100, 100, 610, 450);
    // An empty Buttons rectangle stands for a caller without buttons to keep clear of.
    struct Row {
        const char* What;
        QRect Caller, Buttons;
        QPoint Want;
    };
    // Beside on the right: 100 + 400 = 500, and 500 + 600 still fits into 1280. On the left: 700 -
    // 600 = 100. Vertically: 800 + 480 exceeds 1024, so y becomes 1024 - 480 = 544. With no room
    // beside, the main window's corner (100, 100) is used; buttons covering y 110 to 139 push the
    // window down to 140, while buttons at 660 lie below its end at 580 and leave it there.
    const Row rows[] = {
        { "room on the right", QRect(100, 100, 400, 300), QRect(150, 360, 200, 30),
            QPoint(500, 100) },
        { "no room on the right: left", QRect(700, 200, 400, 300), QRect(), QPoint(100, 200) },
        { "kept on the screen vertically", QRect(100, 800, 400, 200), QRect(), QPoint(500, 544) },
        { "no room beside: over the main window, below the buttons", QRect(300, 100, 700, 400),
            QRect(400, 110, 300, 30), QPoint(100, 140) },
        { "buttons at the bottom: over the main window's top", QRect(300, 300, 700, 400),
            QRect(400, 660, 300, 30), QPoint(100, 100) },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.What);
        const QPoint at = HelpWindowPlace(row.Caller, row.Buttons, main, help, screen);
        EXPECT_EQ(at, row.Want);
        // Whichever place is chosen, the whole window must lie on the screen.
        EXPECT_TRUE(screen.contains(QRect(at, help)));
        if (!row.Buttons.isEmpty()) {
            EXPECT_FALSE(QRect(at, help).intersects(row.Buttons));
        }
    }
}

TEST_F(HelpWindowTest, OpensBesideTheCallingDialogAndKeepsItsLastPlace)
{
    auto dialog = std::make_unique<QDialog>();
    // The dialog ends near x = 160, which leaves the wide part of the screen to its right.
    dialog->setGeometry(10, 60, 150, 100); // the offscreen screen is 800 pixels wide
    dialog->setModal(true);
    dialog->show();
    ShowHelpTopic(HelpFolder(), 1048);
    THelpWindow* window = THelpWindow::Instance();
    ASSERT_NE(window, nullptr);
    // QRect::right() is the last pixel inside the frame, so a window directly beside the dialog
    // passes.
    EXPECT_GE(window->pos().x(), dialog->frameGeometry().right());
    EXPECT_NE(window->pos(), QPoint(0, 0));

    // The position must be remembered outside the window object, since the window is destroyed
    // with the dialog before the next one is opened.
    window->move(222, 111);
    dialog.reset(); // the window goes with it
    ShowHelpTopic(HelpFolder(), 1073);
    ASSERT_NE(THelpWindow::Instance(), nullptr);
    EXPECT_EQ(THelpWindow::Instance()->pos(), QPoint(222, 111));
}

TEST_F(HelpWindowTest, OpenHelpWindowDoesNotKeepTheProgramRunning)
{
    ShowHelpTopic(HelpFolder(), 1073);
    // Qt quits when the last window with this attribute is closed, so a help window that had it
    // would keep the program alive after its main window is gone.
    EXPECT_FALSE(THelpWindow::Instance()->testAttribute(Qt::WA_QuitOnClose));
}

namespace {

// Qt offers no access to its What's This popup, so it is found among the top-level widgets by the
// name of its internal class. A Qt version that renames the class would make this return null.
QWidget* VisibleWhatsThisPopup()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && qstrcmp(w->metaObject()->className(), "QWhatsThat") == 0)
            return w;
    return nullptr;
}

class WhatsThisTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The form owns the controls and the help component as their parent, so the plain pointers
        // below are valid only while it lives.
        Form = std::make_unique<QWidget>();
        Form->resize(300, 200);
        OKButton = new QPushButton("Ok", Form.get());
        Cancelbutton = new QPushButton("Cancel", Form.get());
        Cancelbutton->move(100, 0);
        Count = new QSpinBox(Form.get());
        Count->move(0, 50);
        CountLabel = new QLabel("Count", Form.get());
        CountLabel->move(0, 100);
        Help = new TWhatsThisHelp(Form.get());
        Form->show();
    }
    void TearDown() override
    {
        // The popup and the What's This mode belong to the application, not to the form, so both
        // are ended before the form is destroyed.
        QWhatsThis::hideText();
        if (QWhatsThis::inWhatsThisMode())
            QWhatsThis::leaveWhatsThisMode();
        Form.reset();
        // Lets events still waiting in the queue run before the next test starts.
        QApplication::processEvents();
    }
    void RightClick(QWidget* w)
    {
        // The event is built and sent directly, so it reaches exactly this widget before the
        // function returns. Both positions describe the same point, once in the widget and once on
        // the screen.
        QContextMenuEvent event(
            QContextMenuEvent::Mouse, QPoint(2, 2), w->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(w, &event);
    }

    std::unique_ptr<QWidget> Form;
    QPushButton* OKButton = nullptr;
    QPushButton* Cancelbutton = nullptr;
    QSpinBox* Count = nullptr;
    QLabel* CountLabel = nullptr;
    TWhatsThisHelp* Help = nullptr;
};

} // namespace

TEST_F(WhatsThisTest, TextsBecomeTheControlsWhatsThisTexts)
{
    // The line breaks are carriage return plus line feed, and both readers below must give them
    // back unchanged.
    const QString twoParagraphs = "Enter the text to print before the counter value.\r\n\r\n"
                                  "(be sure to include a space after the text if desired)";
    Help->Add(OKButton, "Click to accept and return to the previous screen");
    Help->Add(Count, twoParagraphs);
    EXPECT_EQ(OKButton->whatsThis(), "Click to accept and return to the previous screen");
    EXPECT_EQ(Help->Text(OKButton), "Click to accept and return to the previous screen");
    EXPECT_EQ(Count->whatsThis(), twoParagraphs);
    EXPECT_EQ(Help->Text(Count), twoParagraphs);
    // A control without an entry gives an empty text and no error.
    EXPECT_TRUE(Cancelbutton->whatsThis().isEmpty());
    EXPECT_TRUE(Help->Text(Cancelbutton).isEmpty());
}

TEST_F(WhatsThisTest, ControlNamingAnotherShowsThatControlsText)
{
    // The reference may be made before the text it points to exists.
    Help->AddSameAs(CountLabel, Count);
    Help->Add(Count, "Enter the starting counter number here");
    EXPECT_EQ(Help->Text(CountLabel), "Enter the starting counter number here");
    EXPECT_EQ(CountLabel->whatsThis(), "Enter the starting counter number here");
    // The reference follows later changes too, so copying the text once when AddSameAs is called
    // would not do.
    Help->Add(Count, "Changed");
    EXPECT_EQ(CountLabel->whatsThis(), "Changed");

    // Deleting the control takes it out of the form, so the form does not delete it again. The
    // component must forget it as well, since the label still refers to it.
    delete Count;
    Count = nullptr;
    EXPECT_TRUE(Help->Text(CountLabel).isEmpty());
}

TEST_F(WhatsThisTest, PopupMenuShowsTheTextOfTheControlItWasOpenedOn)
{
    Help->Add(OKButton, "Click to accept and return to the previous screen");
    Help->Add(Count, "Enter the starting counter number here");
    // This control gets the menu but no text, which is the case tried further down.
    Help->AttachMenu(Cancelbutton);

    // A right click on the spin box's inner edit field counts as a click on the spin box.
    RightClick(Count->findChild<QLineEdit*>());
    ASSERT_TRUE(Help->Menu()->isVisible());
    // The clicked widget is the inner edit field, so the component has to go up to the parent that
    // has the entry.
    EXPECT_EQ(Help->MenuControl(), Count);
    EXPECT_EQ(Help->WhatsthisAction()->text(), "What's this?");
    Help->WhatsthisAction()->trigger();
    EXPECT_EQ(Help->LastShownText(), "Enter the starting counter number here");
    QWidget* popup = VisibleWhatsThisPopup();
    ASSERT_NE(popup, nullptr);
    // 15269887 = $E8FFFF: red 255, green 255, blue 232.
    EXPECT_EQ(popup->palette().color(QPalette::ToolTipBase), QColor(255, 255, 232));
    // The popup and the menu are closed so that the next right click starts from nothing.
    QWhatsThis::hideText();
    Help->Menu()->hide();

    // A control with the menu but no text shows nothing.
    RightClick(Cancelbutton);
    EXPECT_EQ(Help->MenuControl(), Cancelbutton);
    Help->WhatsthisAction()->trigger();
    // The text is still the one shown before, which is how the test sees that this trigger showed
    // nothing.
    EXPECT_EQ(Help->LastShownText(), "Enter the starting counter number here");
    Help->Menu()->hide();

    // A control without entry keeps its own context menu handling.
    RightClick(CountLabel);
    EXPECT_FALSE(Help->Menu()->isVisible());
}

TEST_F(WhatsThisTest, MouseHelpButtonThenClickShowsTheClickedControlsText)
{
    auto* MouseHelpButton = new QPushButton(Form.get());
    MouseHelpButton->move(200, 100);
    // The form is already visible, and a child added after that stays hidden until it is shown
    // itself.
    MouseHelpButton->show();
    Help->AttachMouseHelpButton(MouseHelpButton);
    // Attaching the button also gives it its picture.
    EXPECT_FALSE(MouseHelpButton->icon().isNull());
    Help->Add(Cancelbutton, "Click to cancel and return to the previous screen");

    QTest::mouseClick(MouseHelpButton, Qt::LeftButton);
    ASSERT_TRUE(QWhatsThis::inWhatsThisMode());
    // In this mode the click picks the control to explain. One click is enough to end the mode.
    QTest::mouseClick(Cancelbutton, Qt::LeftButton);
    EXPECT_FALSE(QWhatsThis::inWhatsThisMode());
    EXPECT_EQ(Help->LastShownText(), "Click to cancel and return to the previous screen");
    EXPECT_NE(VisibleWhatsThisPopup(), nullptr);
}

TEST_F(WhatsThisTest, MoreTextLineOnlyWithAMoreActionAndF1RunsIt)
{
    Help->Add(OKButton, "Click to accept");
    Help->ShowText(OKButton, OKButton->mapToGlobal(QPoint(1, 1)));
    // Without a More action the text is shown as it was added, with no extra line.
    EXPECT_EQ(Help->LastShownText(), "Click to accept");
    QWhatsThis::hideText();
    // Gives the first popup the chance to disappear, so that the one looked up below is the
    // second.
    QApplication::processEvents();

    int more = 0;
    Help->SetOnMore([&more] { ++more; });
    Help->ShowText(OKButton, OKButton->mapToGlobal(QPoint(1, 1)));
    EXPECT_EQ(Help->LastShownText(), "Click to accept\n\nClick here or press F1 for more...");
    QWidget* popup = VisibleWhatsThisPopup();
    ASSERT_NE(popup, nullptr);
    // The key goes to the popup itself, which has to handle F1 while it is open.
    QTest::keyClick(popup, Qt::Key_F1);
    // The action may run from the event queue, so the queue is emptied before the count is
    // checked.
    QApplication::processEvents();
    EXPECT_EQ(more, 1);
    EXPECT_EQ(VisibleWhatsThisPopup(), nullptr);
}

#include "test_help.moc"
