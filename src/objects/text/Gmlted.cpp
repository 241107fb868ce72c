// TMultiLineTextEditor: the resizable "Multi-line Text Editor" with one memo.
#include "objects/text/Gmlted.h"

#include "platform/ansi.h"
#include "platform/application.h"
#include "platform/dialogbar.h"
#include "platform/graphics.h"
#include "platform/whatsthis.h"

#include <QDialog>
#include <QFrame>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QToolButton>

namespace {

constexpr int BarHeight = 44;

// The caller fills Memo, runs the dialog and reads Memo back afterwards. In between, every text
// change passes through LimitLength and every resize through Arrange, so the text stays within its
// limit and the layout follows the form.
class TMultiLineTextEditor : public QDialog {
public:
    TMultiLineTextEditor()
    {
        setObjectName("MultiLineTextEditor");
        setWindowTitle("Multi-line Text Editor");
        // CustomizeWindowHint drops the default title bar buttons, so only the title itself is
        // asked for.
        setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        setMinimumSize(260, 140);
        resize(380, 240);

        Memo = new QPlainTextEdit(this);
        Memo->setObjectName("Memo");
        Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
        // Connected before the caller fills the memo, so lines that arrive too long are cut as
        // well, not only typed or pasted text.
        connect(Memo, &QPlainTextEdit::textChanged, this, Guard([this] { LimitLength(); }));

        Bar = AddDialogBar(this, QRect(0, height() - BarHeight, width(), BarHeight),
            MultiLineTextEditorHelpContext);
        connect(Bar.OKButton, &QPushButton::clicked, this, &QDialog::accept);

        auto* help = new TWhatsThisHelp(this);
        help->Add(Bar.Cancelbutton, "Click to cancel and return to the previous screen");
        help->Add(Bar.Helpbutton, "Click to bring up Windows Help for the program");
        help->Add(Memo,
            "Enter the multi-line text here. You will be able to enter a maximum of 255 "
            "characters.");
        help->Add(Bar.OKButton, "Click to accept and return to the previous screen");
        help->AttachMouseHelpButton(Bar.MouseHelpButton);
        help->SetOnMore([] { Application->HelpContext(MultiLineTextEditorHelpContext); });

        // Needs both Memo and Bar, so it comes after they are created.
        Arrange();
        CenterOverMainWindow(this);
        Memo->setFocus();
    }

    QPlainTextEdit* Memo = nullptr;
    TDialogBar Bar;

protected:
    void resizeEvent(QResizeEvent* Event) override
    {
        QDialog::resizeEvent(Event);
        Guarded([this] { Arrange(); });
    }

private:
    // The memo fills the form above the bottom bar; the what's-this button stays at its right.
    void Arrange()
    {
        Memo->setGeometry(0, 0, width(), height() - BarHeight);
        Bar.Panel->setGeometry(0, height() - BarHeight, width(), BarHeight);
        Bar.MouseHelpButton->move(width() - 42, Bar.MouseHelpButton->y());
    }

    // A line break counts as two characters, as it is stored.
    static int StoredLength(const QString& Text)
    {
        // "ab", a break and "cd" are 5 characters with 1 break, so 6.
        return static_cast<int>(Text.size() + Text.count('\n'));
    }

    // Cuts from the end of the text, wherever the typing took place. 253 letters and a final break
    // count 255; chopping the break takes off 2 and leaves 253.
    void LimitLength()
    {
        QString text = Memo->toPlainText();
        if (StoredLength(text) <= MultiLineTextMaxLength)
            return;
        while (!text.isEmpty() && StoredLength(text) > MultiLineTextMaxLength)
            text.chop(1);
        // Without the blocker setPlainText would emit textChanged and enter this method again.
        const QSignalBlocker block(Memo);
        Memo->setPlainText(text);
        // setPlainText puts the cursor back at the start, where further typing would land in front
        // of the text.
        Memo->moveCursor(QTextCursor::End);
    }
};

} // namespace

bool EditMultiLineText(std::vector<AnsiString>& Lines, const TFont& Font)
{
    TMultiLineTextEditor editor;
    editor.Memo->setFont(Font.ToQFont(false));
    QStringList text;
    for (const AnsiString& line : Lines)
        text << AnsiToQString(line);
    editor.Memo->setPlainText(text.join('\n'));
    if (Application->RunModal(editor) != mrOk)
        return false;
    Lines.clear();
    // Splitting an empty text still gives one empty string, so back() below is valid and an empty
    // memo leaves Lines empty. "a" followed by two breaks splits into three parts and keeps two:
    // "a" and an empty line.
    QStringList lines = editor.Memo->toPlainText().split('\n');
    // As a memo counts its lines: a break at the very end starts no further line.
    if (lines.back().isEmpty())
        lines.removeLast();
    for (const QString& line : lines)
        Lines.push_back(QStringToAnsi(line));
    return true;
}
