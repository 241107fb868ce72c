// TGCounterLabel: a text label whose text is a running number between two fixed texts.
#pragma once

#include "objects/text/Gpbasel.h"

#include <cstdint>

// Numbers the labels of a print run: FirstLabel restarts at Startingnumber, and NextLabel
// steps the number after every RepeatEach printed labels. Otherwise a text label.
class TGCounterLabel : public TGBaseLabel {
public:
    explicit TGCounterLabel(TComponent* AOwner);
    ~TGCounterLabel() override;

    // Published properties after TGBaseLabel's, in declaration order.
    const AnsiString& TextBefore() const { return FTextBefore; }
    void SetTextBefore(const AnsiString& Value);
    const AnsiString& TextAfter() const { return FTextAfter; }
    void SetTextAfter(const AnsiString& Value);
    int32_t Startingnumber() const { return FStartingnumber; }
    // A new starting number restarts the sequence at once.
    void SetStartingnumber(int32_t Value);
    int32_t RepeatEach() const { return FRepeatEach; }
    // Does not restart the sequence; 0 or less never advances it.
    void SetRepeatEach(int32_t Value);

    // TextBefore, CurrentNumber in decimal, TextAfter.
    AnsiString CounterText() const;

    void NextLabel() override;
    void FirstLabel() override;
    // The counter dialog; on OK the values are taken and an unrotated box fits the text.
    void CounterSettings();

    static const TPropertyTable& Properties();

    // The number shown and printed now, and the labels printed with it since it changed.
    int32_t CurrentNumber = 1;
    int32_t RepeatCount = 0;

protected:
    void BuildObjectMenu() override;
    void Paint() override;

private:
    AnsiString FTextBefore;
    AnsiString FTextAfter;
    int32_t FStartingnumber = 1;
    int32_t FRepeatEach = 1;
};

// Enters "TGCounterLabel" in the class registry and the counter tool (psCounterLabel) in the
// design panel. Safe to call more than once; start-up calls it.
void RegisterCounterLabel();
