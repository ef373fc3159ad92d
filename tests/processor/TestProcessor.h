/*
 * Builds a small product on the framework's processor and editor for tests. The processor has
 * gain, freeze and mode parameters plus the framework's internal parameter, takes its preset
 * folders from a PresetLocations, and answers its hooks from public fields that tests set, while
 * counting calls to reset and onPrepareToPlay. Helpers read and write parameters in plain units
 * and round-trip the state through a MemoryBlock. The editor reads its size limits, aspect ratio
 * and update-check timeout from its owning processor and exposes parts of the base editor to
 * tests.
 */
#pragma once

#include <sharedKit/editor/PluginEditor.h>
#include <sharedKit/processor/PluginProcessor.h>

#include "../support/TestEnvironment.h"

namespace mk::test
{

/** A small product of the framework: two parameters, a latency that tests choose, and counters
    for the calls the base makes.
*/
class TestProcessor : public sharedKit::PluginProcessor
{
public:
    // Every argument has a default, so TestProcessor() uses folders under the shared test root and
    // the layout from createLayout.
    explicit TestProcessor (const sharedKit::PresetLocations& locations = defaultLocations(),
                            TreeInitialiser initialiseData = {},
                            TreeInitialiser initialiseSettings = {},
                            juce::AudioProcessorValueTreeState::ParameterLayout layout = createLayout())
        : sharedKit::PluginProcessor (std::move (layout), locations, std::move (initialiseData), std::move (initialiseSettings))
    {
    }

    static sharedKit::PresetLocations defaultLocations()
    {
        return makeLocations (getTestRootFolder().getChildFile ("presets"));
    }

    // For a root R this gives R/factory, R/user, R/designer, an init preset
    // R/factory/Init.mkpreset and the extension ".mkpreset".
    static sharedKit::PresetLocations makeLocations (const juce::File& root)
    {
        sharedKit::PresetLocations locations;
        locations.factoryFolder = root.getChildFile ("factory");
        locations.userFolder = root.getChildFile ("user");
        locations.designerFolder = root.getChildFile ("designer");
        locations.initPresetFile = locations.factoryFolder.getChildFile ("Init.mkpreset");
        locations.fileExtension = ".mkpreset";
        return locations;
    }

    static juce::AudioProcessorValueTreeState::ParameterLayout createLayout()
    {
        juce::AudioProcessorValueTreeState::ParameterLayout layout;
        // A linear range from -60 to 0 with default -10; tests read -10 back as the untouched
        // value.
        layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "gain", 1 }, "Gain",
                                                                 juce::NormalisableRange<float> (-60.0f, 0.0f), -10.0f));
        layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { "freeze", 1 }, "Freeze", false));
        layout.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { "mode", 1 }, "Mode",
                                                                  juce::StringArray { "A", "B" }, 0));
        layout.add (createInternalParam());
        return layout;
    }

    void releaseResources() override {}
    double getTailLengthSeconds() const override { return 0.0; }
    void reset() override { ++resetCount; }

    juce::String getReleaseNotesUrl() const override { return releaseNotesUrl; }
    juce::String getProductPageUrl() const override { return productPageUrl; }
    void onPrepareToPlay (double, int) override { ++prepareCount; }
    int getMaxLatencySamples (const juce::dsp::ProcessSpec&) override { return maxLatency; }
    // Audio only passes through the base's bypass delay; the product does no processing of its
    // own.
    void onProcessBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override { processThroughBypassDelay (buffer); }
    int getReleaseYear() const override { return 2025; }
    sharedKit::PluginEditor* createPluginEditor() override;
    bool isBeta() const override { return beta; }
    int getBetaNumber() const override { return betaNumber; }

    // Converts the normalised value to plain units: with the linear gain range, a normalised 0.5
    // reads back as -30; the id must be one from createLayout.
    float getPlainValue (const juce::String& parameterID) const
    {
        auto* parameter = parameters.getParameter (parameterID);
        return parameter->convertFrom0to1 (parameter->getValue());
    }

    void setPlainValue (const juce::String& parameterID, float plain)
    {
        auto* parameter = parameters.getParameter (parameterID);
        // Goes through setValueNotifyingHost, the same path as host automation, so parameter
        // listeners and the presets manager see the change.
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plain));
    }

    juce::MemoryBlock getState()
    {
        juce::MemoryBlock block;
        getStateInformation (block);
        return block;
    }

    void setState (const juce::MemoryBlock& block)
    {
        setStateInformation (block.getData(), static_cast<int> (block.getSize()));
    }

    // Incremented by reset and onPrepareToPlay, so tests can count how often the base calls them.
    int resetCount = 0;
    int prepareCount = 0;
    // Returned by getMaxLatencySamples for any spec, so a test sets the latency before preparing.
    int maxLatency = 0;
    bool beta = false;
    int betaNumber = 0;

    // What the test editor answers and where its update checks go.
    sharedKit::PluginEditor::SizeLimits editorSizeLimits { 100, 100, 10000, 10000 };
    double editorAspectRatio = 0.0;
    juce::String releaseNotesUrl { "https://127.0.0.1/releaseNotes/test" };
    juce::String productPageUrl { "https://127.0.0.1/product/test" };
    // Copied into the editor's update checker in postCreateInit, so it must be set before the
    // editor is created.
    int updateConnectionTimeoutMs = 4000;
};

/** The editor of the test product: its limits and ratio come from the processor, and the parts
    of the base that tests look at are within reach.
*/
class TestEditor : public sharedKit::PluginEditor
{
public:
    explicit TestEditor (TestProcessor& p) : sharedKit::PluginEditor (p), owner (p) {}

    SizeLimits getSizeLimits() const override { return owner.editorSizeLimits; }
    double getFixedAspectRatio() const override { return owner.editorAspectRatio; }

    void postCreateInit() override
    {
        // Set before the base's postCreateInit runs, so anything that base step starts already
        // uses the test's timeout.
        updateChecker->connectionTimeoutMs = owner.updateConnectionTimeoutMs;
        sharedKit::PluginEditor::postCreateInit();
    }

    sharedKit::UpdateChangeLogComponent& getOverlay() { return changeLogOverlay; }
    sharedKit::UpdateChecker& getUpdateChecker() { return *updateChecker; }
    juce::ComponentBoundsConstrainer& getBoundsConstrainer() { return constrainer; }

private:
    TestProcessor& owner;
};

// Defined after TestEditor because constructing one needs its complete type.
inline sharedKit::PluginEditor* TestProcessor::createPluginEditor()
{
    return new TestEditor (*this);
}

} // namespace mk::test
