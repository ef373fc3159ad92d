/*
 * Builds a captioned slider bound either to one parameter through JUCE's SliderAttachment or,
 * given several IDs, to a two-value attachment whose lower and upper values also get editable text
 * labels. Parameter changes may come from any thread; they are posted to a mailbox whose callback
 * writes the label text, while text typed into a label goes back through the slider's min/max
 * setters. The layout depends on the slider style: two-value sliders keep their labels just under
 * the top half, rotary ones get a square knob above a caption, and linear ones a caption strip
 * above or below.
 */
#include "PluginSliderControl.h"

#include <sharedKit/processor/JuceCompat.h>
#include <sharedKit/processor/PluginProcessor.h>

namespace mk::sharedKit
{

namespace
{
bool isTwoValueStyle (juce::Slider::SliderStyle style) noexcept
{
    return style == juce::Slider::TwoValueHorizontal || style == juce::Slider::TwoValueVertical;
}

bool isRotaryStyle (juce::Slider::SliderStyle style) noexcept
{
    return style == juce::Slider::Rotary || style == juce::Slider::RotaryHorizontalDrag
        || style == juce::Slider::RotaryVerticalDrag || style == juce::Slider::RotaryHorizontalVerticalDrag;
}

// Shares of the control's height.
constexpr float twoValueSliderShare = 0.5f;
// The value labels take 73 % of the height left under the slider and are raised by 22 % of their
// own height so they overlap the slider's bottom edge.
constexpr float valueLabelShare = 0.73f;
constexpr float valueLabelOverlap = 0.22f;
// The rotary caption takes 20 % of the height, the linear one 10 %.
constexpr double rotaryCaptionShare = 0.2;
constexpr float linearCaptionShare = 0.1f;
} // namespace

PluginSliderControl::PluginSliderControl (PluginProcessor& processorToUse,
                                          const juce::StringArray& parameterIDs,
                                          const juce::String& labelText)
    : processor (processorToUse),
      paramIDs (parameterIDs)
{
    label.setName ({});
    label.setText (labelText, juce::dontSendNotification);
    addAndMakeVisible (label);
    label.setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    // The caption lets mouse clicks pass through to whatever lies beneath it.
    label.setInterceptsMouseClicks (false, false);
    label.setJustificationType (juce::Justification::centred);

    setOpaque (true);
    // Opaque plus buffered: paint fills the whole area, and the result is cached as an image until
    // something repaints.
    setBufferedToImage (true);

    slider = std::make_unique<ParameterSlider>();
    addAndMakeVisible (*slider);

    auto& state = processor.parameters;

    // One ID takes JUCE's standard attachment; any other count takes the two-value attachment and
    // a mailbox with one slot per ID.
    if (paramIDs.size() == 1)
    {
        sliderAttachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (state, paramIDs[0], *slider);
    }
    else
    {
        twoValueAttachment = std::make_unique<TwoValueSliderAttachment> (state, paramIDs, *slider);
        valueTexts = std::make_unique<ParameterValueMailbox> (paramIDs.size(), [this] (int index, float value)
                                                              { showValueText (index, value); });
    }

    slider->setNumDecimalPlacesToDisplay (2);

    // The unit suffix comes from the first parameter only; an unknown first ID leaves the slider
    // without one.
    if (auto* first = state.getParameter (paramIDs[0]))
        slider->setTextValueSuffix (first->getLabel());

    // Runs before the loop below so that, in a two-value style, the value labels already exist
    // when the initial values are posted.
    lookAndFeelChanged();

    for (const auto& id : paramIDs)
    {
        state.addParameterListener (id, this);
        auto* parameter = state.getParameter (id);

        // The stored normalised value is clamped to 0..1 and turned back into the real range,
        // giving the labels their first text without waiting for a change.
        if (parameter != nullptr)
            parameterChanged (id, parameter->convertFrom0to1 (juce::jlimit (0.0f, 1.0f, parameter->getValue())));

        // A null entry is added for an unknown ID too, so this array stays index-aligned with
        // paramIDs.
        parameters.add (parameter);
    }
}

PluginSliderControl::PluginSliderControl (PluginProcessor& processorToUse,
                                          const juce::String& parameterID,
                                          const juce::String& labelText)
    : PluginSliderControl (processorToUse, juce::StringArray { parameterID }, labelText)
{
}

PluginSliderControl::~PluginSliderControl()
{
    for (const auto& id : paramIDs)
        processor.parameters.removeParameterListener (id, this);
}

//==============================================================================
void PluginSliderControl::lookAndFeelChanged()
{
    if (slider == nullptr || ! isTwoValueStyle (slider->getSliderStyle()))
        return;

    for (int i = 0; i < 2; ++i)
    {
        juce::String text, tooltip;
        auto visible = false;

        // OwnedArray's operator[] returns null out of range, so on the first call the labels start
        // empty and hidden; later calls carry text, tooltip and visibility over.
        if (auto* old = valueLabels[i])
        {
            text = old->getText();
            tooltip = old->getTooltip();
            visible = old->isVisible();
        }

        auto* valueLabel = slider->getLookAndFeel().createSliderTextBox (*slider);

        // set with true deletes the label it replaces.
        if (i < valueLabels.size())
            valueLabels.set (i, valueLabel, true);
        else
            valueLabels.add (valueLabel);

        valueLabel->setText (text, juce::dontSendNotification);
        valueLabel->setTooltip (tooltip);
        // Editing starts on a single click, and losing focus discards the typed text.
        valueLabel->setEditable (true, false, true);
        valueLabel->addListener (this);
        valueLabel->addMouseListener (this, false);
        addChildComponent (valueLabel);
        valueLabel->setVisible (visible);
    }

    // The new labels get no bounds until resized runs.
    resized();
}

void PluginSliderControl::paint (juce::Graphics& g)
{
    if (isOpaque())
        g.fillAll (findColour (juce::Slider::backgroundColourId, true));
}

void PluginSliderControl::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();

    // Two labels exist only after lookAndFeelChanged ran with a two-value style. E.g. h = 100:
    // slider 50 high, labels (50 * 0.73) = 36 high, top at 50 - (int) 7.92 = 43, overlapping the
    // slider by 7.
    if (valueLabels.size() == 2)
    {
        const auto sliderHeight = juce::jmin (h, (int) ((float) h * twoValueSliderShare));
        slider->setBounds (0, 0, w, sliderHeight);

        const auto labelHeight = (int) ((float) (h - sliderHeight) * valueLabelShare);
        const auto labelTop = sliderHeight - (int) ((float) labelHeight * valueLabelOverlap);

        const auto lowerWidth = juce::jmin (w, (int) ((float) w * 0.5f));
        valueLabels[0]->setBounds (0, labelTop, lowerWidth, labelHeight);
        valueLabels[0]->setJustificationType (juce::Justification::topLeft);

        // The upper label gets at most what the lower left; e.g. w = 101 gives lower 50, upper min
        // (51, 50) = 50 placed at x = 51.
        const auto upperWidth = juce::jmin (w - lowerWidth, (int) ((float) w * 0.5f));
        valueLabels[1]->setBounds (w - upperWidth, labelTop, upperWidth, labelHeight);
        valueLabels[1]->setJustificationType (juce::Justification::topRight);
        return;
    }

    if (label.getText().isEmpty())
    {
        slider->setBounds (getLocalBounds());
        return;
    }

    if (isRotaryStyle (slider->getSliderStyle()))
    {
        // E.g. w = 80, h = 100: g = 20, caption 20 high at y = 100 - 10 - 20 = 70; the knob gets a
        // 1-pixel margin, side min (78, 78) = 78, centred in the space left.
        const auto g = (int) (h * rotaryCaptionShare);
        const auto captionHeight = juce::jmin (h, g);
        label.setBounds (0, h - g / 2 - captionHeight, w, captionHeight);

        const auto availableWidth = juce::jmax (w - 2, 0);
        const auto availableHeight = juce::jmax (h - captionHeight - 2, 0);
        const auto side = juce::jmin (availableWidth, availableHeight);
        slider->setBounds (1 + (availableWidth - side) / 2, 1 + (availableHeight - side) / 2, side, side);
        return;
    }

    const auto captionHeight = juce::jmin (h, (int) ((float) h * linearCaptionShare));

    // A "labelAbove" component property, false by default, moves the caption strip to the top.
    if ((bool) getProperties().getWithDefault ("labelAbove", false))
    {
        label.setBounds (0, 0, w, captionHeight);
        slider->setBounds (0, captionHeight, w, h - captionHeight);
    }
    else
    {
        slider->setBounds (0, 0, w, h - captionHeight);
        label.setBounds (0, h - captionHeight, w, captionHeight);
    }
}

void PluginSliderControl::colourChanged()
{
    // These are looked up on this component only, without searching parents, and copied to the
    // slider.
    for (const auto id : { juce::Slider::backgroundColourId, juce::Slider::thumbColourId })
        slider->setColour (id, findColour (id));

    const auto textColour = findColour (juce::Slider::textBoxTextColourId, true);

    for (auto* valueLabel : valueLabels)
        valueLabel->setColour (juce::Label::textColourId, textColour);
}

//==============================================================================
void PluginSliderControl::parameterChanged (const juce::String& parameterID, float newValue)
{
    // For a single ID there is no mailbox and nothing is posted; the posted index is the ID's
    // position in paramIDs.
    if (valueTexts != nullptr)
        valueTexts->post (paramIDs.indexOf (parameterID), newValue);
}

void PluginSliderControl::showValueText (int index, float value)
{
    // The style can change after construction, so the labels are only written while it is still
    // two-value.
    if (! isTwoValueStyle (slider->getSliderStyle()))
        return;

    if (auto* valueLabel = valueLabels[index])
        valueLabel->setText (slider->getTextFromValue (value), juce::dontSendNotification);
}

void PluginSliderControl::labelTextChanged (juce::Label* changed)
{
    const auto index = valueLabels.indexOf (changed);

    if (index < 0)
        return;

    // The typed text is parsed in the slider's own format and snapped as if not dragging, so it
    // lands on a legal value.
    const auto value = slider->snapValue (slider->getValueFromText (changed->getText()), juce::Slider::notDragging);

    if (index == 0)
    {
        // Nothing is set when the value is unchanged; the false stops the lower bound from pushing
        // the upper one, so it is held at the upper bound instead.
        if (! approximatelyEqual (value, slider->getMinValue()))
            slider->setMinValue (value, juce::sendNotificationAsync, false);
    }
    else if (! approximatelyEqual (value, slider->getMaxValue()))
    {
        slider->setMaxValue (value, juce::sendNotificationAsync, false);
    }
}

} // namespace mk::sharedKit
