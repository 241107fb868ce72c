// Application services: posted messages, cursors, ticks, keyboard state, help, modal seam.
#pragma once

#include "platform/controls.h"
#include "platform/types.h"

#include <QCursor>

#include <concepts>
#include <deque>
#include <exception>
#include <functional>
#include <map>

class QDialog;

// Message-box flags and answers (the original platform's numbers).
constexpr int MB_OK = 0x00;
constexpr int MB_OKCANCEL = 0x01;
constexpr int MB_ABORTRETRYIGNORE = 0x02;
constexpr int MB_YESNOCANCEL = 0x03;
constexpr int MB_YESNO = 0x04;
constexpr int MB_RETRYCANCEL = 0x05;
constexpr int MB_ICONERROR = 0x10;
constexpr int MB_ICONHAND = MB_ICONERROR;
constexpr int MB_ICONQUESTION = 0x20;
constexpr int MB_ICONWARNING = 0x30;
constexpr int MB_ICONEXCLAMATION = MB_ICONWARNING;
constexpr int MB_ICONINFORMATION = 0x40;
constexpr int MB_ICONASTERISK = MB_ICONINFORMATION;
constexpr int MB_DEFBUTTON2 = 0x100;
constexpr int MB_DEFBUTTON3 = 0x200;
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// Modal results of dialogs.
constexpr int mrNone = 0;
constexpr int mrOk = 1;
constexpr int mrCancel = 2;
constexpr int mrAbort = 3;
constexpr int mrRetry = 4;
constexpr int mrIgnore = 5;
constexpr int mrYes = 6;
constexpr int mrNo = 7;

// Help commands as the help engine knows them.
constexpr int HELP_CONTEXT = 1;
constexpr int HELP_CONTENTS = 3;

// The dialog's result as a modal result: accepted = mrOk, rejected = mrCancel, else its code
// (platform widgets, platform/widgetdefaults.cpp).
int ModalResultOf(const QDialog& Dialog);

// The program-wide services of the original platform's application object.
class TApplication {
public:
    using TMessageBoxHandler
        = std::function<int(const AnsiString& Text, const AnsiString& Caption, int Flags)>;
    using TModalHandler = std::function<int(QDialog& Dialog)>;
    using THelpHandler = std::function<void(int Command, int Context)>;

    // Queues a message for a control; it runs only in ProcessMessages, in posting order.
    void PostMessage(TControl* Target, uint32_t Msg, uintptr_t WParam, intptr_t LParam);
    // Runs Qt's pending events, then the posted messages (also those posted meanwhile), then the
    // pending repaints of every control tree.
    void ProcessMessages();
    // Queues a call that runs with the posted messages; Key identifies its owner.
    void PostCall(const void* Key, std::function<void()> Call);
    size_t PendingMessageCount() const { return FQueue.size(); }
    // A control (or other key) being destroyed takes its queued messages with it.
    void RemoveMessagesFor(const void* Target);

    // Shows a dialog modally and returns its modal result. Tests install a handler that gets the
    // live dialog, fills it by object name and answers.
    int RunModal(QDialog& Dialog);
    void SetModalHandler(TModalHandler Handler) { FModalHandler = std::move(Handler); }
    // Shows a message box; returns the button code (IDOK, IDYES...).
    int ShowMessageBox(const AnsiString& Text, const AnsiString& Caption, int Flags);
    void SetMessageBoxHandler(TMessageBoxHandler Handler)
    {
        FMessageBoxHandler = std::move(Handler);
    }
    void Beep();
    void SetBeepHandler(std::function<void()> Handler) { FBeepHandler = std::move(Handler); }
    // What shows dialogs, boxes and beeps when no handler is set: Qt's widgets, installed by
    // InstallWidgetDefaults (platform/widgetdefaults.h). Without them a dialog answers
    // mrCancel, a box its escape answer and a beep is silent.
    void SetDefaultHandlers(TModalHandler Modal, TMessageBoxHandler Box, std::function<void()> Beep)
    {
        FDefaultModalHandler = std::move(Modal);
        FDefaultMessageBoxHandler = std::move(Box);
        FDefaultBeepHandler = std::move(Beep);
    }

    const AnsiString& HelpFile() const { return FHelpFile; }
    void SetHelpFile(const AnsiString& Value) { FHelpFile = Value; }
    // Route help to whatever the program installed; without a handler they do nothing.
    void HelpContext(int Context);
    void HelpContents();
    void SetHelpHandler(THelpHandler Handler) { FHelpHandler = std::move(Handler); }

    // The caption of the error display (the executable's name unless set).
    AnsiString Title() const;
    void SetTitle(const AnsiString& Value) { FTitle = Value; }
    // The default display of an error nobody caught: a message box with the error's message (a
    // full stop added, as the original does) under the title. Never throws.
    void ShowException(const std::exception& E) noexcept;
    void ShowException(const AnsiString& Message) noexcept;

    // Repaint bookkeeping of control trees (called by the controls).
    void RootDirty(TWinControl* Root);
    void RootGone(TWinControl* Root);

private:
    struct TPosted {
        const void* Key;
        TControl* Target;
        uint32_t Msg;
        uintptr_t WParam;
        intptr_t LParam;
        std::function<void()> Call;
    };
    // Lets Qt's event loop run the queue and the repaints when nobody calls ProcessMessages,
    // as the original message loop does.
    void ScheduleIdle();
    void RunQueue();
    void PaintRoots();
    bool FIdleScheduled = false;
    std::deque<TPosted> FQueue;
    std::vector<TWinControl*> FDirtyRoots;
    TModalHandler FModalHandler;
    TMessageBoxHandler FMessageBoxHandler;
    std::function<void()> FBeepHandler;
    TModalHandler FDefaultModalHandler;
    TMessageBoxHandler FDefaultMessageBoxHandler;
    std::function<void()> FDefaultBeepHandler;
    THelpHandler FHelpHandler;
    AnsiString FHelpFile;
    AnsiString FTitle;
};

// Screen facts and the application-wide cursor.
class TScreen {
public:
    // The screen's logical resolution (96 on the offscreen platform).
    int PixelsPerInch() const;
    int Width() const;
    int Height() const;

    // crDefault lets every control show its own cursor; anything else overrides all of them.
    TCursor Cursor() const { return FCursor; }
    void SetCursor(TCursor Value);
    // The cursor shown for a number; unknown numbers show the arrow.
    QCursor Cursors(TCursor Index) const;
    void SetCursors(TCursor Index, const QCursor& Value);
    // Enters one of the program's cursor resources ("HANDGRAB", "HANDPOINT", "MAGNIFY") under
    // a number; an unknown name leaves the entry as it was.
    void LoadCursorResource(TCursor Index, const AnsiString& ResourceName);
    // Called after the application-wide cursor changed (hosts refresh their cursor).
    std::function<void()> OnCursorChanged;

private:
    TCursor FCursor = crDefault;
    std::map<TCursor, QCursor> FCustom;
    // The resource each slot was loaded from, so that loading it again draws nothing.
    std::map<TCursor, AnsiString> FCustomResource;
    bool FOverridden = false;
};

// The program's cursor resources, drawn here; an unknown name gives the arrow and found false.
QCursor CursorResource(const AnsiString& ResourceName, bool* Found = nullptr);

extern TApplication* Application;
extern TScreen* Screen;

// The one error boundary: every entry from Qt into the program (event handlers, signal lambdas,
// queued calls, the posted-message queue) runs its work through Guarded, so an error is shown
// through Application and the program goes on instead of ending in Qt's event loop.
template <typename F> void Guarded(F&& Body) noexcept
{
    try {
        Body();
    } catch (const std::exception& e) {
        Application->ShowException(e);
    } catch (...) {
        Application->ShowException(AnsiString("Unknown error"));
    }
}

// A callable for QObject::connect that runs Body through the boundary; it takes as many of the
// signal's arguments as Body does.
template <typename F> class TGuardedCall {
public:
    explicit TGuardedCall(F Body)
        : FBody(std::move(Body))
    {
    }
    template <typename... Args>
    requires std::invocable<F&, Args...>
    void operator()(Args&&... A) noexcept
    {
        Guarded([&] { FBody(std::forward<Args>(A)...); });
    }

private:
    F FBody;
};

template <typename F> TGuardedCall<F> Guard(F Body) { return TGuardedCall<F>(std::move(Body)); }

// The folder of the executable ExePath (up to its last "/" or ":"), ending in exactly one "/".
AnsiString ProgramFolderOf(const AnsiString& ExePath);
// The program folder, where the program's data lives: the executable's folder, or for an
// installed program (<prefix>/bin without data beside it) <prefix>/share/marquetel/. Tests point
// it at a folder of their own, so parallel test processes never share files.
AnsiString ProgramFolder();
void SetProgramFolderOverride(const AnsiString& Folder);
// Where the preferences file and the panels' clipboard and temporary files go: the program folder,
// except for an installed program, whose folder is not writable: the user's configuration folder
// ($XDG_CONFIG_HOME/marquetel/, created when first asked for).
AnsiString SettingsFolder();
// The data folder of an installed program whose executable lies in ExeFolder ("<prefix>/bin/"),
// or empty when the executable has its data beside it or no installed data exists.
AnsiString InstalledDataFolder(const AnsiString& ExeFolder);

// Milliseconds from a monotonic clock, wrapping at 32 bits; tests replace the source.
uint32_t GetTickCount();
void SetTickSource(std::function<uint32_t()> Source);
// Modifier keys held now (ssShift, ssCtrl, ssAlt); tests replace the source.
TShiftState GetKeyboardShiftState();
bool IsShiftDown();
void SetKeyboardStateSource(std::function<TShiftState()> Source);
// The mouse position on the screen: the last point input was delivered at, unless replaced.
TPoint GetCursorPos();
void SetCursorPosSource(std::function<TPoint()> Source);
void NoteCursorPos(TPoint ScreenPoint);
