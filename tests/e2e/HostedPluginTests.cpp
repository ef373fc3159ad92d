/*
 * Loads the built VST3 bundle through PluginHost and checks it as a host would see it: its
 * reported identity and program name, bit-exact pass-through of audio in stereo and mono across
 * sample rates and block sizes, output free of NaN, infinity and subnormals, and state that moves
 * between two instances, keeps locked parameters and survives damaged data. Helpers in the
 * anonymous namespace build random noise, compare buffers bit for bit and classify samples. The
 * two fixtures create one or two instances in their member initialisers and stop the test in SetUp
 * when creation failed. Randomised tests print their seed through SCOPED_TRACE so that a failing
 * run can be replayed.
 */
#include "PluginHost.h"

#include "../support/TestEnvironment.h"

#include <gtest/gtest.h>

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wshadow", "-Wnon-virtual-dtor", "-Wunused-parameter", "-Wpedantic")
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivstunits.h>
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

#include <cmath>
#include <cstring>
#include <functional>
#include <iostream>

namespace mk::test
{

namespace
{
// Fills every channel with uniform values in [-1, 1) drawn from the caller's generator, so a
// generator with the same seed gives the same buffer again; for example, nextFloat 0.75 becomes
// 0.5.
juce::AudioBuffer<float> makeNoise (int channels, int samples, juce::Random& random)
{
    juce::AudioBuffer<float> buffer (channels, samples);

    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < samples; ++i)
            buffer.setSample (c, i, random.nextFloat() * 2.0f - 1.0f);

    return buffer;
}

::testing::AssertionResult identical (const juce::AudioBuffer<float>& actual, const juce::AudioBuffer<float>& expected)
{
    // A size mismatch is reported before any sample is read, so the loops below never index past
    // the shorter buffer.
    if (actual.getNumChannels() != expected.getNumChannels() || actual.getNumSamples() != expected.getNumSamples())
        return ::testing::AssertionFailure() << "sizes differ";

    for (int c = 0; c < actual.getNumChannels(); ++c)
        for (int i = 0; i < actual.getNumSamples(); ++i)
            if (std::memcmp (actual.getReadPointer (c) + i, expected.getReadPointer (c) + i, sizeof (float)) != 0)
                return ::testing::AssertionFailure() << "channel " << c << " sample " << i << ": "
                                                     << actual.getSample (c, i) << " instead of " << expected.getSample (c, i);

    return ::testing::AssertionSuccess();
}

::testing::AssertionResult finiteAndNormal (const juce::AudioBuffer<float>& buffer)
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (const auto kind = std::fpclassify (buffer.getSample (c, i)); kind != FP_NORMAL && kind != FP_ZERO)
                return ::testing::AssertionFailure() << "channel " << c << " sample " << i << ": " << buffer.getSample (c, i);

    return ::testing::AssertionSuccess();
}

/** The plug-in's own parameters as the host lists them, without the wrapper's bypass. */
juce::Array<juce::AudioProcessorParameter*> getOwnParameters (juce::AudioPluginInstance& instance)
{
    auto parameters = instance.getParameters();
    // The host's list includes the wrapper's bypass parameter; removing it leaves only the
    // plug-in's parameters, whose count and order the state tests rely on.
    parameters.removeFirstMatchingValue (instance.getBypassParameter());
    return parameters;
}

/** One instance of the bundle and a random source whose seed each test prints. */
class HostedInstance : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal assertion in SetUp skips the test body, so no test body runs with a null
        // instance.
        ASSERT_NE (instance, nullptr) << host.getLastError();
    }

    // Declared before the instance so that it is constructed first, since createInstance in the
    // member initialiser below needs its scanned descriptions.
    PluginHost host;
    std::unique_ptr<juce::AudioPluginInstance> instance { host.createInstance() };
    // Must stay declared before random, which is seeded from it in declaration order.
    const juce::int64 seed = getRandomSeed();
    juce::Random random { seed };
    // An empty MIDI buffer passed with every block, so the plug-in receives no events.
    juce::MidiBuffer midi;
};

/** Two instances of the bundle, as a host holds them when state moves from one to the other. */
class HostedInstancePair : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE (source, nullptr) << host.getLastError();
        ASSERT_NE (target, nullptr) << host.getLastError();
    }

    PluginHost host;
    // Both come from the same description, source before target; either may be null, which SetUp
    // catches.
    std::unique_ptr<juce::AudioPluginInstance> source { host.createInstance() }, target { host.createInstance() };
};

/** The same channel set on the main input and output. */
bool setMainLayout (juce::AudioPluginInstance& instance, const juce::AudioChannelSet& channels)
{
    // One bus each way with the same channel set; this returns false when the instance refuses the
    // layout, and the callers assert on that.
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (channels);
    layout.outputBuses.add (channels);
    return instance.setBusesLayout (layout);
}
} // namespace

TEST (HostedPlugin, IdentifiesItselfAsTheProduct)
{
    // Checks the scanned description before any instance exists, then the channel counts that a
    // fresh instance reports under its default layout: two in and two out on the main bus.
    PluginHost host;
    const auto* description = host.getDescription();
    ASSERT_NE (description, nullptr) << PluginHost::getBundle().getFullPathName();

    EXPECT_EQ (description->name, "Pavo");
    EXPECT_EQ (description->manufacturerName, "Morvek");
    EXPECT_EQ (description->version, "1.2.0");
    EXPECT_EQ (description->pluginFormatName, "VST3");
    EXPECT_FALSE (description->isInstrument);

    auto instance = host.createInstance();
    ASSERT_NE (instance, nullptr) << host.getLastError();
    EXPECT_EQ (instance->getName(), "Pavo");
    EXPECT_EQ (instance->getTotalNumInputChannels(), 2);
    EXPECT_EQ (instance->getTotalNumOutputChannels(), 2);
    EXPECT_EQ (instance->getMainBusNumInputChannels(), 2);
    EXPECT_EQ (instance->getMainBusNumOutputChannels(), 2);
}

// A host lists the plug-in's one program by the name it reports; an empty name is a blank entry.
TEST (HostedPlugin, NamesItsOneProgramAfterTheProduct)
{
    using namespace Steinberg;

    PluginHost host;
    auto instance = host.createInstance();
    ASSERT_NE (instance, nullptr) << host.getLastError();

    // This visitor captures the instance's VST3 component pointer; it stays null unless the
    // instance visits as a VST3 client, which the assertion below catches.
    struct ComponentOfClient : public juce::ExtensionsVisitor
    {
        void visitVST3Client (const VST3Client& client) override { component = static_cast<Vst::IComponent*> (client.getIComponentPtr()); }

        Vst::IComponent* component = nullptr;
    } visitor;

    instance->getExtensions (visitor);
    auto* component = visitor.component;
    ASSERT_NE (component, nullptr);

    Vst::IUnitInfo* units = nullptr;
    // queryInterface adds a reference to the returned interface, which is why units is released at
    // the end.
    ASSERT_EQ (component->queryInterface (Vst::IUnitInfo::iid, reinterpret_cast<void**> (&units)), kResultOk);
    ASSERT_NE (units, nullptr);

    ASSERT_EQ (units->getProgramListCount(), 1);
    // Value-initialised so the fields hold zeros if the call fails; list.id from here addresses
    // the program name below.
    Vst::ProgramListInfo list {};
    ASSERT_EQ (units->getProgramListInfo (0, list), kResultTrue);
    EXPECT_EQ (list.programCount, 1);

    Vst::String128 name {};
    EXPECT_EQ (units->getProgramName (list.id, 0, name), kResultTrue);
    // String128 holds UTF-16 characters, so they are read as such and converted before the
    // comparison.
    EXPECT_EQ (juce::String (juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (name))).toStdString(), "Pavo");

    units->release();
}

TEST (HostedPlugin, PassesAudioThroughBitExactInStereoAndMono)
{
    PluginHost host;
    auto instance = host.createInstance();
    ASSERT_NE (instance, nullptr) << host.getLastError();

    // A fixed seed, so this test's noise is the same on every run.
    juce::Random random (42);
    juce::MidiBuffer midi;
    constexpr int blockSize = 512;

    // Hosts may call before preparing; the audio must come back as it went in.
    {
        const auto input = makeNoise (2, blockSize, random);
        auto buffer = input;
        instance->processBlock (buffer, midi);
        EXPECT_TRUE (identical (buffer, input));
    }

    for (const auto& set : { juce::AudioChannelSet::stereo(), juce::AudioChannelSet::mono() })
    {
        SCOPED_TRACE (set.getDescription().toStdString());

        // The layout is changed while the instance is released, and then the instance is prepared
        // again for the new channel count.
        instance->releaseResources();
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (set);
        layout.outputBuses.add (set);
        ASSERT_TRUE (instance->setBusesLayout (layout));

        instance->prepareToPlay (48000.0, blockSize);

        for (int block = 0; block < 20; ++block)
        {
            // Block lengths shrink by 7 each time, from 512 down to 512 - 19 * 7 = 379, so every
            // block after the first is shorter than the announced maximum.
            const auto input = makeNoise (set.size(), blockSize - block * 7, random);
            auto buffer = input;

            // Blocks 3, 7, 11, 15 and 19 go through the bypassed path; both paths must return the
            // input untouched.
            if (block % 4 == 3)
                instance->processBlockBypassed (buffer, midi);
            else
                instance->processBlock (buffer, midi);

            // identical() checks the channel count too, so a mono block that came back with a
            // different channel count fails here.
            ASSERT_TRUE (identical (buffer, input)) << "block " << block;
        }
    }

    instance->releaseResources();
}


TEST_F (HostedInstancePair, StateMovesBetweenInstancesAndDamagedStateIsIgnored)
{
    // Moves every automatable parameter of the source, bypass included, to 0.25 before its state
    // is saved.
    for (auto* parameter : source->getParameters())
        if (parameter->isAutomatable())
            parameter->setValueNotifyingHost (0.25f);

    juce::MemoryBlock state;
    source->getStateInformation (state);
    target->setStateInformation (state.getData(), static_cast<int> (state.getSize()));

    juce::MemoryBlock restored;
    target->getStateInformation (restored);
    // A restore followed by a save must give back the same bytes, so nothing is lost or added when
    // state moves between instances.
    EXPECT_EQ (restored, state);

    const auto seed = getRandomSeed();
    SCOPED_TRACE ("seed " + std::to_string (seed));
    juce::Random random (seed);

    // The damage goes into the plug-in's own state, inside the hosting layer's envelope, which
    // reaches the plug-in as a host hands it over. (JUCE's hosting layer reads its envelope past
    // the end when that is damaged; no host would hand the plug-in such an envelope.)
    const auto envelope = juce::AudioProcessor::getXmlFromBinary (state.getData(), static_cast<int> (state.getSize()));
    ASSERT_NE (envelope, nullptr);
    auto* componentState = envelope->getChildByName ("IComponent");
    ASSERT_NE (componentState, nullptr);
    juce::MemoryBlock pluginState;
    // The plug-in's own bytes sit base64-encoded as the text of the IComponent element.
    ASSERT_TRUE (pluginState.fromBase64Encoding (componentState->getAllSubText()));

    for (int i = 0; i < 50; ++i)
    {
        juce::MemoryBlock damaged (pluginState);
        // nextInt(size + 1) allows every length from 0 up to the full size inclusive; for example,
        // a 200-byte state can be cut to anything from empty to unchanged.
        damaged.setSize (static_cast<size_t> (random.nextInt (static_cast<int> (pluginState.getSize()) + 1)));

        // Up to four bytes, chosen with repetition, are overwritten with random values; an empty
        // block skips this loop.
        for (int j = 0; j < 4 && damaged.getSize() > 0; ++j)
            damaged[static_cast<size_t> (random.nextInt (static_cast<int> (damaged.getSize())))] = static_cast<char> (random.nextInt (256));

        // The old text is replaced rather than added to, and the envelope is encoded again, so
        // each pass sends one damaged state inside an otherwise intact envelope.
        componentState->deleteAllChildElements();
        componentState->addTextElement (damaged.toBase64Encoding());
        juce::MemoryBlock wrapped;
        juce::AudioProcessor::copyXmlToBinary (*envelope, wrapped);
        // Each damaged state is applied to the same target in turn; the test only requires the
        // instance to survive all 50 and to produce silence from silence afterwards.
        target->setStateInformation (wrapped.getData(), static_cast<int> (wrapped.getSize()));
    }

    juce::AudioBuffer<float> buffer (2, 512);
    buffer.clear();
    juce::MidiBuffer midi;
    target->processBlock (buffer, midi);
    // Silence in must give silence out after the damaged restores, which also shows that
    // processBlock still runs.
    EXPECT_EQ (buffer.getMagnitude (0, 512), 0.0f);
}


// Every accepted layout, every common sample rate and announced block sizes from 1 to 4096,
// with blocks of every length up to the announced one.
TEST_F (HostedInstance, PassesAudioThroughBitExactAtEveryCommonRateAndBlockSize)
{
    // The seed comes from the fixture, so one printed value replays every random block length and
    // noise sample here.
    SCOPED_TRACE ("seed " + std::to_string (seed));

    for (const auto& set : { juce::AudioChannelSet::stereo(), juce::AudioChannelSet::mono() })
    {
        instance->releaseResources();
        ASSERT_TRUE (setMainLayout (*instance, set));

        for (const auto rate : { 22050.0, 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 })
        {
            for (const auto maximumBlockSize : { 1, 32, 64, 128, 256, 441, 512, 1024, 2048, 4096 })
            {
                SCOPED_TRACE ((set.getDescription() + ", " + juce::String (rate) + " Hz, up to " + juce::String (maximumBlockSize)).toStdString());
                // The instance is prepared for each rate and maximum and released again at the end
                // of the inner loop, so each combination starts from a fresh prepare.
                instance->prepareToPlay (rate, maximumBlockSize);

                // The lengths are the full block, a single sample, about half, and one random
                // length up to the maximum; at 441 that is 441, 1, 221 and 1 to 441, while at 1
                // all four are 1.
                for (const auto numSamples : { maximumBlockSize, 1, maximumBlockSize / 2 + 1, 1 + random.nextInt (maximumBlockSize) })
                {
                    const auto input = makeNoise (set.size(), numSamples, random);
                    auto buffer = input;
                    instance->processBlock (buffer, midi);
                    ASSERT_TRUE (identical (buffer, input)) << numSamples << " samples";
                }

                instance->releaseResources();
            }
        }
    }
}

// Locked parameters keep their live values across a restore; every other one takes the saved value.
TEST_F (HostedInstancePair, StateRestoresEveryParameterButTheLockedOnes)
{
    // The bypass is excluded on both sides so that index i names the same parameter in source and
    // target, which the ASSERT_EQ on names below confirms.
    const auto sourceParameters = getOwnParameters (*source);
    const auto targetParameters = getOwnParameters (*target);
    ASSERT_EQ (sourceParameters.size(), targetParameters.size());
    // Sixteen is the plug-in's parameter count; adding a parameter changes this number and the
    // value pattern below.
    ASSERT_EQ (sourceParameters.size(), 16);

    // Values away from every default, different for each parameter; "freeze" on in the source
    // and off in the target, "internal" different in both.
    for (int i = 0; i < sourceParameters.size(); ++i)
    {
        const auto name = sourceParameters[i]->getName (1024);
        // Steps of 0.29 wrap around 1, so index 0 gives 0.13, 1 gives 0.42, 2 gives 0.71 and 4
        // gives 0.29.
        const auto value = name == "Freeze" ? 1.0f : std::fmod (0.13f + 0.29f * static_cast<float> (i), 1.0f);
        sourceParameters[i]->setValueNotifyingHost (value);
    }

    // Gives the target live values for Freeze and internal that differ from the source, so a kept
    // value can be told apart from a restored one.
    for (auto* parameter : targetParameters)
        if (const auto name = parameter->getName (1024); name == "Freeze" || name == "internal")
            parameter->setValueNotifyingHost (name == "Freeze" ? 0.0f : 0.9f);

    juce::MemoryBlock state;
    source->getStateInformation (state);
    target->setStateInformation (state.getData(), static_cast<int> (state.getSize()));

    for (int i = 0; i < targetParameters.size(); ++i)
    {
        const auto name = targetParameters[i]->getName (1024);
        SCOPED_TRACE (name.toStdString());
        ASSERT_EQ (name, sourceParameters[i]->getName (1024));

        // Freeze and internal must keep the target's own values; discrete parameters are compared
        // by their text, and continuous ones must lie within 1e-6 of the saved value.
        if (name == "Freeze")
            EXPECT_EQ (targetParameters[i]->getValue(), 0.0f);
        else if (name == "internal")
            EXPECT_NEAR (targetParameters[i]->getValue(), 0.9f, 1.0e-6f);
        else if (targetParameters[i]->isDiscrete())
            EXPECT_EQ (targetParameters[i]->getCurrentValueAsText(), sourceParameters[i]->getCurrentValueAsText());
        else
            EXPECT_NEAR (targetParameters[i]->getValue(), sourceParameters[i]->getValue(), 1.0e-6f);
    }

    EXPECT_EQ (sourceParameters[3]->getValue(), 1.0f);
}

// Noise, silence, impulses and full-scale input, in both layouts, between parameter changes.
TEST_F (HostedInstance, OutputHoldsNoNanInfinityOrSubnormal)
{
    SCOPED_TRACE ("seed " + std::to_string (seed));
    constexpr int blockSize = 512;

    struct Signal
    {
        const char* name;
        std::function<float (int channel, int index)> sample;
    };

    // Each generator is called once per sample of each block. Noise draws from the fixture's
    // random, so it changes from block to block, while the others repeat. Impulses fall at indices
    // 0, 101, 202 and so on on channel 0, and one sample later on channel 1. The square flips sign
    // every 32 samples.
    const Signal signals[] {
        { "noise", [this] (int, int) { return random.nextFloat() * 2.0f - 1.0f; } },
        { "silence", [] (int, int) { return 0.0f; } },
        { "impulses", [] (int channel, int index) { return index % 101 == channel ? 1.0f : 0.0f; } },
        { "full-scale square", [] (int, int index) { return (index / 32) % 2 == 0 ? 1.0f : -1.0f; } },
        { "full-scale DC", [] (int, int) { return 1.0f; } },
    };

    const auto parameters = getOwnParameters (*instance);

    for (const auto& set : { juce::AudioChannelSet::stereo(), juce::AudioChannelSet::mono() })
    {
        instance->releaseResources();
        ASSERT_TRUE (setMainLayout (*instance, set));
        instance->prepareToPlay (48000.0, blockSize);

        for (const auto& signal : signals)
        {
            SCOPED_TRACE ((set.getDescription() + ", " + signal.name).toStdString());

            for (int block = 0; block < 16; ++block)
            {
                // One random parameter moves before every block, so the output is checked while
                // values change between blocks.
                parameters[random.nextInt (parameters.size())]->setValueNotifyingHost (random.nextFloat());

                juce::AudioBuffer<float> input (set.size(), blockSize);

                for (int c = 0; c < input.getNumChannels(); ++c)
                    for (int i = 0; i < blockSize; ++i)
                        input.setSample (c, i, signal.sample (c, i));

                auto buffer = input;
                instance->processBlock (buffer, midi);
                ASSERT_TRUE (finiteAndNormal (buffer)) << "block " << block;
                // Beyond being finite, the output must equal the input bit for bit, so no
                // parameter value reached here may alter the audio.
                ASSERT_TRUE (identical (buffer, input)) << "block " << block;
            }
        }
    }

    instance->releaseResources();
}

} // namespace mk::test
