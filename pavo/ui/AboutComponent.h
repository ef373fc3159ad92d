#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace mk::sharedKit
{
class PluginProcessor;
}

namespace mk::pavo
{

/** The about panel: the product name, version and format, credits, a link to the maker's home
    page and the year and maker line, centred on a dark background over the whole window. Any click
    hides it; a click on the link also opens the home page in the default browser.
*/
class AboutComponent : public juce::Component
{
public:
    explicit AboutComponent (sharedKit::PluginProcessor& processor);
    ~AboutComponent() override;

    /** The maker's home page, which the link opens. */
    static juce::URL getHomePage();

    const juce::Label& getNameLabel() const noexcept { return nameLabel; }
    const juce::Label& getAboutLabel() const noexcept { return aboutLabel; }
    const juce::Label& getCreditsLabel() const noexcept { return creditsLabel; }
    juce::Label& getLinkLabel() noexcept { return linkLabel; }
    juce::Label& getMakerLabel() noexcept { return makerLabel; }
    const juce::Label& getSpacerLabel() const noexcept { return spacerLabel; }

    void mouseDown (const juce::MouseEvent&) override;
    void lookAndFeelChanged() override;
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    sharedKit::PluginProcessor& processor;
    juce::Colour backgroundColour { 0xFF111111 };
    juce::Label nameLabel;
    juce::Label aboutLabel;
    juce::Label creditsLabel;
    juce::Label linkLabel;
    juce::Label makerLabel;
    juce::Label spacerLabel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AboutComponent)
};

} // namespace mk::pavo
