// The main-window test fixture: a window started on demand, message boxes recorded and answered
// from a table, a fake printer, and every global the test changes put back afterwards.
#pragma once

#include "app/Main.h"
#include "platform/application.h"
#include "platform/printers.h"
#include "support/designglobals.h"
#include "surface/Gmqpanel.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

struct TShownBox {
    AnsiString Text;
    AnsiString Caption;
    int Flags = 0;
};

class TMainWindowTest : public ::testing::Test {
protected:
    TMainWindowTest()
    {
        auto fake = std::make_unique<TFakePrinterProvider>();
        Printer = fake.get();
        SetPrinterProvider(std::move(fake));
        Application->SetMessageBoxHandler([this](const AnsiString& T, const AnsiString& C, int F) {
            Boxes.push_back({ T, C, F });
            Shown.push_back(T);
            auto it = Answers.find(T);
            return it == Answers.end() ? DefaultAnswer : it->second;
        });
        Application->SetBeepHandler([this] { ++Beeps; });
        TMQMainScreen::Hooks() = TMainScreenHooks();
    }
    ~TMainWindowTest() override
    {
        W.reset();
        TMQMainScreen::Hooks() = TMainScreenHooks();
    }

    // Parallel test processes must not share the preferences or the clipboard file.
    void UseOwnFolder()
    {
        ASSERT_TRUE(Dir.isValid());
        SetProgramFolderOverride(Dir.path().toStdString() + "/");
    }
    AnsiString PathOf(const char* Name) const { return Dir.filePath(Name).toStdString(); }
    void Start()
    {
        W = std::make_unique<TMQMainScreen>();
        W->FormActivate();
    }
    std::vector<AnsiString> Texts() const
    {
        std::vector<AnsiString> t;
        for (const TShownBox& b : Boxes)
            t.push_back(b.Text);
        return t;
    }

    // First member: destroyed last, after the window.
    TDesignGlobalsGuard Globals;
    QTemporaryDir Dir;
    TFakePrinterProvider* Printer = nullptr;
    std::unique_ptr<TMQMainScreen> W;
    std::vector<TShownBox> Boxes;
    std::vector<AnsiString> Shown;
    std::map<AnsiString, int> Answers;
    int DefaultAnswer = IDNO;
    int Beeps = 0;
};
