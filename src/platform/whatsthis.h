// The what's-this help component: per-control texts shown in a small popup on request.
#pragma once

#include "platform/types.h"

#include <QHash>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>

#include <functional>

class QAbstractButton;
class QAction;
class QMenu;
class QWidget;

// Holds the what's-this texts of a form's controls. Each text becomes the control's Qt
// what's-this text, so the what's-this mode (MouseHelpButton) shows it on a click; the
// "What's this?" popup menu shows it for the control the menu was opened on. Owned by the form:
//     auto* help = new TWhatsThisHelp(this);
//     help->Add(OKButton, "Click to accept and return to the previous screen");
class TWhatsThisHelp : public QObject {
    Q_OBJECT
public:
    explicit TWhatsThisHelp(QObject* owner);
    ~TWhatsThisHelp() override;

    // Gives the control its text and the "What's this?" popup menu. CR LF line breaks are kept.
    void Add(QWidget* control, const QString& text);
    // The control shows the text of another control (a label showing its edit's text).
    void AddSameAs(QWidget* control, QWidget* source);
    // The popup menu only, for a control that has no text of its own.
    void AttachMenu(QWidget* control);
    // The text the control shows (following AddSameAs); empty for a control without one.
    QString Text(QWidget* control) const;

    // Popup settings. Color is a TColor ($00BBGGRR); Qt limits a plain-text popup to 300 pixels.
    TColor Color() const { return FColor; }
    void SetColor(TColor Value) { FColor = Value; }
    const QString& MoreText() const { return FMoreText; }
    void SetMoreText(const QString& Value) { FMoreText = Value; }
    // When set, the popup ends with the more-text line, and a click on the popup or F1 runs it
    // (a dialog opens its help topic here).
    void SetOnMore(std::function<void()> OnMore) { FOnMore = std::move(OnMore); }

    // Shows the control's text at a global screen point; nothing for a control without text.
    void ShowText(QWidget* control, const QPoint& globalPos);
    // The text of the last popup shown, more-text line included.
    const QString& LastShownText() const { return FLastShown; }

    // MouseHelpButton: the cursor changes and the next click on a control shows its text.
    static void EnterWhatsThisMode();
    // Runs EnterWhatsThisMode when triggered.
    QAction* MouseHelpAction() const { return FMouseHelpAction; }
    // Wires a bottom-bar what's-this button to EnterWhatsThisMode (icon given when it has none).
    void AttachMouseHelpButton(QAbstractButton* button);

    // The "What's this?" popup menu, and the control it was last opened on.
    QMenu* Menu() const { return FMenu; }
    QAction* WhatsthisAction() const { return FWhatsthisAction; }
    QWidget* MenuControl() const { return FMenuControl.data(); }
    // Opens the popup menu for a control at a global point (what a right click does).
    void PopupMenu(QWidget* control, const QPoint& globalPos);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* ControlOf(QObject* watched) const;
    void Watch(QWidget* control);
    void WhatsthisClick();

    struct TEntry {
        QString Text;
        QPointer<QWidget> SameAs;
        bool HasMenu = false;
    };
    QHash<QWidget*, TEntry> FEntries;
    TColor FColor = 15269887;
    QString FMoreText = QStringLiteral("Click here or press F1 for more...");
    std::function<void()> FOnMore;
    QString FLastShown;
    QMenu* FMenu = nullptr;
    QAction* FWhatsthisAction = nullptr;
    QAction* FMouseHelpAction = nullptr;
    QPointer<QWidget> FMenuControl;
    QPoint FMenuPoint;
};
