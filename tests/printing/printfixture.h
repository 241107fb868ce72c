// A design panel with text labels and the modal seam answering print preparation, the status
// dialog and the PDF save dialog, shared by the printing tests.
#pragma once

#include "objects/text/Gplabel.h"
#include "platform/application.h"
#include "platform/pagerecorder.h"
#include "platform/printers.h"
#include "printing/Lblloop.h"
#include "printing/Prelpr.h"
#include "stock/Labellay.h"
#include "stock/Prefs.h"
#include "support/designglobals.h"
#include "surface/Gmqpanel.h"

#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <vector>

// Readable failures for Qt strings.
inline void PrintTo(const QString& S, std::ostream* Out) { *Out << '"' << S.toStdString() << '"'; }

class PrintFixture : public ::testing::Test {
protected:
    // Every global the test changes comes back afterwards.
    TDesignGlobalsGuard Globals;
    void SetUp() override
    {
        TopMarginNudge = LeftMarginNudge = VerticalSpacing = HorizontalSpacing = 0;
        Owner = std::make_unique<TComponent>(nullptr);
        Panel = new TGMarquetelPanel(Owner.get());
        Panel->SetBounds(0, 0, 254, 96);
        Layout.Assign(DefaultLabelLayout());
        auto fake = std::make_unique<TFakePrinterProvider>();
        Fake = fake.get();
        SetPrinterProvider(std::move(fake));
        SetCurrentPrinterName("");
        Application->SetMessageBoxHandler([this](const AnsiString& Text, const AnsiString&, int) {
            Messages.push_back(Text);
            return Text == "Cancel Label Printing?" ? AnswerCancel : IDOK;
        });
        Application->SetModalHandler([this](QDialog& D) { return Answer(D); });
    }

    void TearDown() override
    {
        Owner.reset();
        Application->ProcessMessages();
    }

    // An opaque text label at (L, T) pixels: its background rectangle starts at the label's
    // origin on the page plus (L, T) / 96 inch.
    TGPLabel* AddLabel(const AnsiString& Caption, int L = 0, int T = 0)
    {
        auto* l = new TGPLabel(Owner.get());
        l->SetParent(Panel);
        l->SetBounds(L, T, l->Width(), l->Height());
        l->Loaded();
        l->SetCaption(Caption);
        l->SetTransparent(false);
        Panel->HookObject(l);
        return l;
    }

    // Runs print preparation; Script works the live dialog, then it is closed.
    void RunPrep(const std::function<void(QDialog&)>& Script)
    {
        PrepScript = Script;
        RunLabelPrintPrep(Panel, Layout, DesignFile, nullptr);
    }

    template <typename T> static T* Child(QWidget& D, const char* Name)
    {
        T* w = D.findChild<T*>(QString::fromLatin1(Name));
        EXPECT_NE(w, nullptr) << Name;
        return w;
    }

    static void Press(QWidget& D, const char* Name)
    {
        if (auto* b = Child<QPushButton>(D, Name))
            b->click();
    }

    static void SetCount(QWidget& D, int N)
    {
        if (auto* s = Child<QSpinBox>(D, "sNumberOfLabelsToPrint"))
            s->setValue(N);
    }

    // Clicks the sheet map at a map point.
    static void ClickMap(QWidget& D, int X, int Y)
    {
        if (auto* map = Child<QWidget>(D, "PaintBox1"))
            QTest::mouseClick(map, Qt::LeftButton, {}, QPoint(X, Y));
    }

    // The origins (background rectangles' top-left corners, inches) of every page of a job.
    static std::vector<std::vector<std::pair<double, double>>> Origins(const TPageStream& S)
    {
        std::vector<std::vector<std::pair<double, double>>> pages;
        for (const TRecordedPage& page : S.Pages) {
            pages.emplace_back();
            for (const TReportCall& c : page.Calls)
                if (c.Op == TReportOp::Rectangle)
                    pages.back().emplace_back(c.X1, c.Y1);
        }
        return pages;
    }

    const TPageStream& Job(size_t I = 0)
    {
        static const TPageStream none;
        if (I >= Fake->Jobs.size()) {
            ADD_FAILURE() << "no job " << I;
            return none;
        }
        return *Fake->Jobs[I];
    }

    int Answer(QDialog& D)
    {
        const QString name = D.objectName();
        if (name == QLatin1String("LabelPrintPrep")) {
            D.show();
            if (PrepScript)
                PrepScript(D);
            D.hide();
            return mrCancel;
        }
        if (name == QLatin1String("LabelPrinter"))
            return RunStatusDialog(D);
        if (name == QLatin1String("PdfSaveDialog")) {
            ++PdfDialogs;
            auto& f = static_cast<QFileDialog&>(D);
            ProposedPdf = f.selectedFiles().value(0);
            if (PdfFile.isEmpty())
                return mrCancel;
            f.selectFile(PdfFile);
            static_cast<QDialog&>(f).accept();
            return mrOk;
        }
        if (name == QLatin1String("PreviewForm")) {
            D.show();
            PreviewCaptions.push_back(D.windowTitle());
            if (PreviewScript)
                PreviewScript(D);
            return mrOk;
        }
        ADD_FAILURE() << "unexpected dialog " << name.toStdString();
        return mrCancel;
    }

    // Shows the status dialog, lets its job run, notes the final texts and presses "Ok" unless
    // the dialog closed itself.
    int RunStatusDialog(QDialog& D)
    {
        auto* button = Child<QPushButton>(D, "CancelButton");
        auto* status = Child<QLabel>(D, "RStatusLabel");
        ButtonDuringJob = button->text();
        StatusCaption = D.windowTitle();
        if (DuringJob) {
            // Polls until the job runs, then does what the test asks (Cancel, Stop).
            Poll = [this, &D, status] {
                if (!status->text().isEmpty() && DuringJob(D, status->text()))
                    return;
                QTimer::singleShot(0, &D, [this] { Poll(); });
            };
            QTimer::singleShot(0, &D, [this] { Poll(); });
        }
        D.show();
        for (int i = 0; i < 200 && button->text() != QLatin1String("Ok"); ++i)
            Application->ProcessMessages();
        StatusCaption = D.windowTitle();
        FinalStatus = status->text();
        Progress = D.findChild<QWidget*>(QStringLiteral("PageProgress"))->property("value").toInt();
        ProgressMax
            = D.findChild<QWidget*>(QStringLiteral("PageProgress"))->property("maximum").toInt();
        Application->ProcessMessages();
        ClosedItself = !D.isVisible();
        if (!ClosedItself)
            button->click();
        return ModalResultOf(D);
    }

    std::unique_ptr<TComponent> Owner;
    TGMarquetelPanel* Panel = nullptr;
    TLayoutWorkingCopy Layout;
    TFakePrinterProvider* Fake = nullptr;
    AnsiString DesignFile;
    std::function<void(QDialog&)> PrepScript;
    // Called while the job runs with the status text; true when it has done its work.
    std::function<bool(QDialog&, const QString&)> DuringJob;
    std::function<void()> Poll;
    int AnswerCancel = IDYES;
    std::vector<AnsiString> Messages;
    QString ButtonDuringJob;
    QString StatusCaption;
    QString FinalStatus;
    int Progress = -1;
    int ProgressMax = -1;
    bool ClosedItself = false;
    QString PdfFile;
    QString ProposedPdf;
    int PdfDialogs = 0;
    // The preview window's caption once shown, per preview; PreviewScript works it.
    std::vector<QString> PreviewCaptions;
    std::function<void(QDialog&)> PreviewScript;
};
