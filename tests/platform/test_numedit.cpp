// TNumEdit: the display masks, full-precision values, typed text that is always a number and
// the exit event.
#include "platform/numedit.h"

#include <QFocusEvent>
#include <QTest>

#include <gtest/gtest.h>

// Drives number fields through setters, simulated keys and focus events, and compares the shown
// text with Value. Setting a value formats the text by mask and decimals while Value keeps full
// precision; typing updates Value with the raw text still showing. Leaving the field formats the
// text again and runs OnExit once per entry.
TEST(NumEdit, MasksShowTheValueWithTheirDecimals)
{
    struct Row {
        const char* Mask;
        int Decimals;
        Extended Value;
        const char* Shown;
    } rows[] = {
        { "#0.###", 3, 2.65L, "2.65" },
        { "#0.###", 3, 2.0L, "2" },
        { "#0.###", 3, 0.1875L, "0.188" },
        { "#0.0##", 3, 2.0L, "2.0" },
        { "#0.0##", 3, static_cast<Extended>(2.65f), "2.65" },
        { "#0.0##", 3, 11.69L, "11.69" },
        { "##0", 0, 67.31L, "67" },
        { "##0", 0, 296.926L, "297" },
        { "##0", 0, -0.2L, "0" },
        { "#0.0##", 3, -1.25L, "-1.25" },
    };
    // Half rounds away from zero, 0.1875 giving 0.188, and -0.2 without decimals shows 0 with no
    // minus sign.
    for (const Row& r : rows) {
        TNumEdit e;
        e.SetDisplayMask(r.Mask);
        e.SetDecimals(r.Decimals);
        e.SetValue(r.Value);
        EXPECT_EQ(e.text().toStdString(), r.Shown) << r.Mask << " " << static_cast<double>(r.Value);
        EXPECT_EQ(e.Value(), r.Value) << "the value keeps its precision";
    }
    TNumEdit cut;
    cut.SetDisplayMask("#0.###");
    // With rounding off the surplus digits are cut: 0.1879 gives 0.187, not 0.188.
    cut.SetRounding(false);
    cut.SetValue(0.1879L);
    EXPECT_EQ(cut.text(), "0.187");
}

TEST(NumEdit, TypedTextIsAlwaysANumberWithinItsDigits)
{
    TNumEdit e;
    e.SetDisplayMask("##0");
    e.SetDecimals(0);
    e.SetDigits(3);
    e.clear();
    QTest::keyClicks(&e, "4a2.x3");
    EXPECT_EQ(e.text(), "42.3") << "letters are refused, a millimetre decimal is taken";
    EXPECT_EQ(e.Value(), 42.3L);
    e.clear();
    QTest::keyClicks(&e, "1234");
    EXPECT_EQ(e.text(), "123") << "three digits in millimetres";
    e.clear();
    // The second point is refused but the 3 after it is taken, giving 1.23.
    QTest::keyClicks(&e, "1.2.3");
    EXPECT_EQ(e.text(), "1.23");
}

TEST(NumEdit, LeavingTheFieldCompletesTheNumberAndRunsTheExitEvent)
{
    TNumEdit e;
    e.SetDisplayMask("#0.0##");
    int exits = 0;
    e.OnExit = [&] { ++exits; };
    e.FinishEditing();
    EXPECT_EQ(exits, 0) << "not entered since it was last left";
    e.clear();
    QTest::keyClicks(&e, "-");
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    // sendEvent delivers synchronously, so the exit has run before the next line.
    QApplication::sendEvent(&e, &out);
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(e.text(), "0.0") << "an unfinished number shows the value it counts as";
    EXPECT_EQ(e.Value(), 0);
    // Nothing was typed since the last exit, so the count stays at 1.
    e.FinishEditing();
    EXPECT_EQ(exits, 1);
    e.clear();
    QTest::keyClicks(&e, "1.");
    e.FinishEditing();
    EXPECT_EQ(exits, 2);
    EXPECT_EQ(e.text(), "1.0");
    EXPECT_EQ(e.Value(), 1);
}
