#include <pavo/ui/FreqReadoutPopup.h>
#include <pavo/ui/NoteNames.h>
#include <pavo/ui/SpectrogramContainer.h>

#include <gtest/gtest.h>

namespace mk::test
{

using pavo::SpectrogramContainer;

TEST (FrequencyReadout, TextShowsHzThenTheNearestNoteAndItsDeviation)
{
    struct Case
    {
        float hz;
        int middleCOctave;
        const char* text;
    };

    const Case cases[] = {
        { 1000.0f, 3, "1000.00Hz (B4 +21cents)" },
        { 440.0f, 3, "440.00Hz (A3)" },    // exactly on pitch: no cents, name not widened
        { 440.0f, 4, "440.00Hz (A4)" },
        { 445.0f, 4, "445.00Hz (A4 +20cents)" }, // 19.56 cents
        { 430.0f, 3, "430.00Hz (A3 -40cents)" }, // −39.80 cents
        { 441.0f, 3, "441.00Hz (A3  +4cents)" }, // the signed cents take three places
        { 282.0f, 3, "282.00Hz (C#3+30cents)" }, // a three-letter name needs no padding
        { 9999.0f, 3, "9999.00Hz (D#8 +7cents)" },
        { 50.0f, 3, "50.00Hz (G0 +35cents)" },
        // No note at or outside 20 Hz and 10 kHz.
        { 15.0f, 3, "15.00Hz " },
        { 20.0f, 3, "20.00Hz " },
        { 10000.0f, 3, "10000.00Hz " },
        { 18000.0f, 4, "18000.00Hz " },
    };

    for (const auto& c : cases)
        EXPECT_EQ (SpectrogramContainer::getReadoutText (c.hz, c.middleCOctave), c.text) << c.hz;

    // The test program is no known host: middle C is C3.
    EXPECT_EQ (SpectrogramContainer::getReadoutText (1000.0f), "1000.00Hz (B4 +21cents)");
}

TEST (FrequencyReadout, OctavesAreNumberedAsTheHostDoes)
{
    using Host = juce::PluginHostType;

    const std::pair<Host::HostType, const char*> cases[] = {
        { Host::Reaper, "261.63Hz (C4)" },
        { Host::FruityLoops, "261.63Hz (C4)" },
        { Host::TracktionWaveform, "261.63Hz (C4)" },
        { Host::ViennaEnsemblePro, "261.63Hz (C4)" },
        { Host::AbletonLive11, "261.63Hz (C3)" },
        { Host::SteinbergCubase10, "261.63Hz (C3)" },
        { Host::UnknownHost, "261.63Hz (C3)" },
    };

    for (const auto& [host, text] : cases)
        EXPECT_EQ (SpectrogramContainer::getReadoutText (261.6256f, pavo::getMiddleCOctave (host)), text) << (int) host;
}

TEST (FrequencyReadout, BubbleIsAsWideAsItsTextPlusHalfItsHeight)
{
    pavo::FreqReadoutPopup popup;
    popup.setBounds (10, 20, 40, 40);

    popup.setText ("1000.00Hz (B4 +21cents)", juce::Justification::centredRight);
    const auto textWidth = (int) std::ceil (popup.getFont().getStringWidthFloat ("1000.00Hz (B4 +21cents)"));
    EXPECT_EQ (popup.getBounds(), juce::Rectangle<int> (10, 20, textWidth + 20, 40));
    EXPECT_EQ (popup.getJustification(), juce::Justification::centredRight);

    // A short text still gets a square of the height, plus the half.
    popup.setText ("1", juce::Justification::centredLeft);
    EXPECT_EQ (popup.getBounds(), juce::Rectangle<int> (10, 20, 60, 40));
}

} // namespace mk::test
