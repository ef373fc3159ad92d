/*
 * Builds the about panel's labels, lays them out as shares of the panel height, and hides the
 * panel on any click. A click on the link label also opens the home page. Every label is centred
 * and lets clicks through except the link, so mouseDown sees clicks anywhere on the panel. resized
 * stacks the lines from the top, with a strip along the bottom shared by the spacer and the maker
 * line.
 */
#include "AboutComponent.h"

#include <sharedKit/processor/JuceCompat.h>
#include <sharedKit/processor/PluginProcessor.h>

#include <cmath>

namespace mk::pavo
{

namespace
{
constexpr auto makerName = "Morvek";
constexpr auto creditedDesigner = "Morvek Audio Lab";

// Shares of the panel's height.
constexpr float marginShare = -0.03f;
// The unit, line height and bottom strip are measured in the area left inside the margins, not in
// the full height.
constexpr float unitShare = 0.1f;
constexpr float lineShare = 0.08f;
constexpr float bottomShare = 0.05f;
} // namespace

juce::URL AboutComponent::getHomePage()
{
    return juce::URL (PAVO_MAKER_WEB_ADDRESS);
}

AboutComponent::AboutComponent (sharedKit::PluginProcessor& processorToUse)
    : processor (processorToUse)
{
    nameLabel.setText (processor.getName().toUpperCase(), juce::dontSendNotification);
    aboutLabel.setText (processor.getAboutText(), juce::dontSendNotification);
    creditsLabel.setText (juce::String ("Design / DSP / GUI") + "\n" + creditedDesigner, juce::dontSendNotification);
    linkLabel.setText (getHomePage().getDomain(), juce::dontSendNotification);
    makerLabel.setText (juce::String (processor.getReleaseYear()) + " " + makerName, juce::dontSendNotification);

    // Stored as label properties for drawing; the name is set six times and the link twice the
    // base scale.
    nameLabel.getProperties().set ("fontScale", 6.0);
    linkLabel.getProperties().set ("fontScale", 2.0);

    // Every label is first made deaf to clicks; the link alone is switched back on below.
    for (auto* label : { &nameLabel, &aboutLabel, &creditsLabel, &linkLabel, &makerLabel, &spacerLabel })
    {
        label->setJustificationType (juce::Justification::centred);
        label->setInterceptsMouseClicks (false, false);
        addAndMakeVisible (*label);
    }

    // This overrides the centring applied in the loop, since the maker line sits at the lower left
    // of the bottom strip.
    makerLabel.setJustificationType (juce::Justification::bottomLeft);

    linkLabel.setInterceptsMouseClicks (true, false);
    linkLabel.setMouseCursor (juce::MouseCursor::PointingHandCursor);

    nameLabel.getProperties().set ("gradYProp", 0.5);
    linkLabel.getProperties().set ("gradYProp", 0.8);

    spacerLabel.setJustificationType (juce::Justification::centredBottom);

    // A click on the link reaches mouseDown too.
    linkLabel.addMouseListener (this, false);
}

AboutComponent::~AboutComponent()
{
    linkLabel.removeMouseListener (this);
}

// Clicks on any label other than the link pass through to this component, so every click ends
// here.
void AboutComponent::mouseDown (const juce::MouseEvent& event)
{
    // A browser that fails to open changes nothing: the panel hides all the same.
    if (event.eventComponent == &linkLabel)
        getHomePage().launchInDefaultBrowser();

    setVisible (false);
}

void AboutComponent::lookAndFeelChanged()
{
    // A new look-and-feel can change the link font, and with it the link's measured width.
    resized();
}

void AboutComponent::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour);
}

void AboutComponent::resized()
{
    const auto height = getHeight();
    const auto width = getWidth();

    // The negative share yields a positive margin: a height of 400 gives 12.
    const auto m = -(int) ((float) height * marginShare);
    const auto areaWidth = juce::jmax (0, width - 2 * m);
    const auto areaHeight = juce::jmax (0, height - 2 * m);

    // With a height of 400, areaHeight is 376, so u = 37, v = 30 and b = 18.
    const auto u = (int) (unitShare * (float) areaHeight);
    const auto v = (int) (lineShare * (float) areaHeight);
    const auto b = (int) (bottomShare * (float) areaHeight);

    const auto bottomHeight = juce::jmin (areaHeight, b);
    spacerLabel.setBounds (m, m + areaHeight - bottomHeight, areaWidth, bottomHeight);
    auto rest = areaHeight - bottomHeight;

    // Each band takes at most what is left, so a very short panel squeezes the lower lines to zero
    // height rather than overflowing.
    const auto gap = juce::jmin (rest, u);
    rest -= gap;

    // The name, version and credits lines overlap by a third of a unit each.
    const auto h1 = juce::jmin (rest, 3 * u);
    rest -= h1;
    const auto y1 = m + gap + u / 2;
    nameLabel.setBounds (m, y1, areaWidth, h1);

    const auto h2 = juce::jmin (rest, v);
    rest -= h2;
    // For the 700 by 400 example, the name starts at y = 67 and is 111 high, and the about line
    // starts at y = 166.
    const auto y2 = y1 + h1 - u / 3;
    aboutLabel.setBounds (m, y2, areaWidth, h2);

    // h3 is not taken from rest; the link's height below subtracts it instead.
    const auto h3 = juce::jmin (rest, 2 * v);
    const auto y3 = y2 + h2 - u / 3;
    creditsLabel.setBounds (m, y3, areaWidth, h3);

    // Only the link's text is clickable.
    const auto h4 = juce::jmin (rest - h3, v);
    const auto font = linkLabel.getLookAndFeel().getLabelFont (linkLabel);
    // The label is sized to its text and centred by hand, so clicks beside the text miss it.
    const auto textWidth = (int) std::ceil (sharedKit::getStringWidth (font, linkLabel.getText()));
    linkLabel.setBounds (m + (areaWidth - textWidth) / 2, y3 + h3, textWidth, h4);

    // The maker line shares the spacer's strip, and bottom-left justification keeps it apart from
    // the spacer's centred text.
    makerLabel.setBounds (spacerLabel.getBounds());
}

} // namespace mk::pavo
