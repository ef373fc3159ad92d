#include "SpectrogramComponent.h"

#include <pavo/analysis/ParameterIDs.h>

#include <algorithm>
#include <cmath>

namespace mk::pavo
{

namespace
{
// The image thread is paced at most this often, whatever the display's refresh rate.
constexpr double minimumVBlankIntervalSeconds = 0.01;

// The clock's first reading is measured from its origin, not from a previous blank, and a long
// pause is not worth more columns than the flushed FIFOs can hold: one tick never asks for more
// than this much time's worth of columns.
constexpr double maximumVBlankIntervalSeconds = 1.0;

// Column duration = slowestExtraMs · (1 − speed / 100)^speedCurveExponent + fastestColumnMs.
constexpr double fastestColumnMs = 2.5;
constexpr double slowestExtraMs = 13.5;

/** log2 (27): puts 3 ms per column at half speed. */
constexpr double speedCurveExponent = 4.7548876;

// Enhanced analysis divides a column into about this many hops (twice as many in 2x rendering),
// never shorter than this many samples.
constexpr int enhancedHopsPerColumn = 8;
constexpr int minimumEnhancedHop = 64;

constexpr juce::uint32 crossHairColour = 0xFF808080;

/** The power of two nearest to n (ties go up). */
int nearestPowerOfTwo (int n)
{
    const auto upper = juce::nextPowerOfTwo (n);
    const auto lower = upper / 2;
    return n - lower < upper - n ? lower : upper;
}

double getHighResolutionSeconds()
{
    // JUCE 7's vertical-blank callback passes no time stamp.
    return juce::Time::getMillisecondCounterHiRes() * 0.001;
}
} // namespace

SpectrogramComponent::Timing SpectrogramComponent::computeTiming (double sampleRate, int fftSize, float speed,
                                                                  bool enhanced, bool highResolution)
{
    Timing timing;

    const auto c = std::clamp (1.0 - (double) speed * 0.01, 0.0, 1.0);
    const auto curve = c > 0.0 ? std::pow (c, speedCurveExponent) : 0.0;
    auto columnMs = slowestExtraMs * curve + fastestColumnMs;

    if (highResolution)
        columnMs *= 0.5;

    timing.secondsPerColumn = (float) (columnMs * 0.001);
    timing.samplesPerColumn = juce::roundToInt ((double) timing.secondsPerColumn * sampleRate);

    if (! enhanced)
    {
        timing.hop = timing.samplesPerColumn;
    }
    else
    {
        const auto divisions = highResolution ? 2 * enhancedHopsPerColumn : enhancedHopsPerColumn;
        const auto minimumHop = std::max (minimumEnhancedHop, (fftSize - 1) / divisions);

        // A column shorter than the divisions (only at very low sample rates) starts from one
        // sample, so that the doubling ends.
        auto candidate = std::max (1, timing.samplesPerColumn / divisions);

        while (nearestPowerOfTwo (candidate) < minimumHop)
            candidate *= 2;

        timing.hop = std::min (timing.samplesPerColumn, candidate);
    }

    if (timing.hop > 0)
    {
        const auto frames = juce::roundToInt ((float) timing.samplesPerColumn / (float) timing.hop);
        timing.framesPerColumn = frames < 2 ? 1 : frames;
    }

    return timing;
}

//==============================================================================
SpectrogramComponent::SpectrogramComponent (AudioPluginAudioProcessor& owner, FFTProcessor& analysis, SpectrogramImageBuilder& builder)
    : processor (owner),
      displayTick (&owner.displayTick),
      fftProcessor (analysis),
      imageBuilder (builder)
{
    visibilityObserver = std::make_unique<sharedKit::GuiUtils::ComponentVisibilityObserver> (*this);
    visibilityObserver->onVisibilityChanged = [this] (bool visible) { setActive (visible); };

    // Posted to the message thread by the analysis thread; the rate is read from it again.
    fftProcessor.onSampleRateChanged = [this] (double) { updateTiming(); };
    fftProcessor.flushFifos();

    modeParameter = processor.getChoiceParameter (ParameterIDs::mode.getParamID());
    modeAttachment = processor.createParameterAttachment (ParameterIDs::mode.getParamID(), [this] (float) { updateTiming(); });

    fftSizeParameter = processor.getChoiceParameter (ParameterIDs::fftSize.getParamID());
    fftSizeAttachment = processor.createParameterAttachment (ParameterIDs::fftSize.getParamID(), [this] (float) { updateTiming(); });

    // Only serves Shift+click, which sets the value through it.
    freezeParameter = processor.getBoolParameter (ParameterIDs::freeze.getParamID());
    freezeAttachment = processor.createParameterAttachment (ParameterIDs::freeze.getParamID(), [] (float) {});

    speedParameter = dynamic_cast<juce::AudioParameterFloat*> (processor.parameters.getParameter (ParameterIDs::speed.getParamID()));
    speedAttachment = processor.createParameterAttachment (ParameterIDs::speed.getParamID(), [this] (float) { updateTiming(); });

    setMouseCursor (juce::MouseCursor::CrosshairCursor);
    setOpaque (true);
}

SpectrogramComponent::~SpectrogramComponent()
{
    imageBuilder.stopThread (1000);
    fftProcessor.onSampleRateChanged = nullptr;
    vblankAttachment = {};

    speedAttachment.reset();
    freezeAttachment.reset();
    fftSizeAttachment.reset();
    modeAttachment.reset();
    visibilityObserver.reset();

    onMouseMove = nullptr;
    onMouseDownOrDrag = nullptr;
    onMouseUp = nullptr;
    onMouseEnter = nullptr;
    onMouseExit = nullptr;
}

//==============================================================================
void SpectrogramComponent::setHighResolution (bool shouldUseHighResolution)
{
    if (shouldUseHighResolution == highResolution)
        return;

    highResolution = shouldUseHighResolution;
    updateTiming();
    updateImageSize();
    repaint();
}

void SpectrogramComponent::setActive (bool shouldBeActive)
{
    if (shouldBeActive)
    {
        // What waited while hidden is stale.
        fftProcessor.flushFifos();
        vblankAttachment = juce::VBlankAttachment (this, [this] { handleVerticalBlank (getHighResolutionSeconds()); });

        if (! imageBuilder.isThreadRunning())
            imageBuilder.startThread (juce::Thread::Priority::high);

        processor.setDisplayInactive (false);
    }
    else
    {
        processor.setDisplayInactive (true);
        vblankAttachment = {};
        imageBuilder.stopThread (1000);
    }
}

void SpectrogramComponent::handleVerticalBlank (double timeSeconds)
{
    const auto elapsed = timeSeconds - lastVBlankTime;

    if (elapsed < minimumVBlankIntervalSeconds)
        return;

    lastVBlankTime = timeSeconds;

    const auto columns = secondsPerColumn > 0.0f ? std::min (elapsed, maximumVBlankIntervalSeconds) / (double) secondsPerColumn
                                                 : 0.0;
    displayTick->advance ((float) columns);
    showNewImage();
}

void SpectrogramComponent::showNewImage()
{
    auto& images = imageBuilder.getTripleBuffer();
    const auto& image = images.take();
    const auto& changes = images.getTakenChanges();

    if (changes.isNothing())
        return;

    // Columns map onto the view only when the image is drawn unscaled, or at exactly half scale
    // in 2x rendering; a stretched image, or one of another size than the last, is redrawn whole.
    const auto scale = highResolution ? 2 : 1;
    const auto sameSizeAsShown = image.getBounds() == shownImageBounds;
    shownImageBounds = image.getBounds();

    if (changes.isAll() || ! sameSizeAsShown || image.getWidth() != getWidth() * scale || image.getHeight() != getHeight() * scale)
    {
        repaint();
        return;
    }

    // Half-scale drawing samples every other image column: a range starting or ending on an odd
    // column reaches into the view pixel that holds it.
    for (const auto& range : changes.getRanges())
        if (! range.isEmpty())
            repaint (range.getStart() / scale, 0, (range.getEnd() + scale - 1) / scale - range.getStart() / scale, getHeight());
}

void SpectrogramComponent::updateTiming()
{
    if (modeParameter == nullptr || fftSizeParameter == nullptr)
        return;

    // The processor's table, so that the empty choices beyond the last size give the 8192 that
    // the analysis really uses.
    const auto fftSize = AudioPluginAudioProcessor::getFftSizeForIndex (fftSizeParameter->getIndex());
    const auto speed = speedParameter != nullptr ? speedParameter->get() : 0.0f;
    const auto enhanced = modeParameter->getIndex() != 0;

    const auto timing = computeTiming (fftProcessor.getSampleRate(), fftSize, speed, enhanced, highResolution);

    secondsPerColumn = timing.secondsPerColumn;
    samplesPerColumn = timing.samplesPerColumn;
    hop = timing.hop;

    if (hop <= 0)
        return;

    if (hop != fftProcessor.getHop())
        fftProcessor.setHop (hop);

    imageBuilder.setFramesPerColumn (timing.framesPerColumn);

    // Until there is a hop the image has no size: a view laid out before its first timing (in a
    // host whose message thread JUCE delivers parameter updates to later) gets it now.
    updateImageSize();
}

void SpectrogramComponent::updateImageSize()
{
    if (hop <= 0 || samplesPerColumn <= 0 || getWidth() <= 0 || getHeight() <= 0)
        return;

    const auto scale = highResolution ? 2 : 1;
    imageBuilder.setSize (getWidth() * scale, getHeight() * scale);
}

void SpectrogramComponent::resized()
{
    updateImageSize();
}

//==============================================================================
void SpectrogramComponent::paint (juce::Graphics& g)
{
    g.setImageResamplingQuality (resamplingQuality);

    // The image the vertical blank took, whose changes it asked to repaint: taking a newer one
    // here would draw it only where this paint happens to reach.
    const auto& image = imageBuilder.getTripleBuffer().getTakenImage();

    if (! image.isValid())
    {
        g.fillAll (juce::Colours::black);
        return;
    }

    if (image.getWidth() == getWidth() && image.getHeight() == getHeight())
    {
        g.drawImageAt (image, 0, 0);
    }
    else
    {
        // Filled as a rectangle rather than drawn as an image: JUCE clips a scaled image's outline
        // to the repainted area with a slightly open right edge, so a repaint of a few columns
        // would draw its last one a shade darker than a whole repaint does.
        const juce::RectanglePlacement placement (juce::RectanglePlacement::stretchToFit | juce::RectanglePlacement::xLeft
                                                  | juce::RectanglePlacement::yTop);
        g.setFillType (juce::FillType (image, placement.getTransformToFit (image.getBounds().toFloat(), getLocalBounds().toFloat())));
        g.fillRect (getLocalBounds());
    }

    if (! readoutActive)
        return;

    g.setColour (juce::Colour (crossHairColour));

    for (const auto& bar : getCrossHairBars())
        g.fillRect (bar);
}

std::array<juce::Rectangle<float>, 2> SpectrogramComponent::getCrossHairBars() const
{
    // Whole pixels, or half pixels when the image has twice the resolution.
    const auto steps = highResolution ? 2.0f : 1.0f;
    const auto thickness = 1.0f / steps;
    const auto x = std::round (mousePosition.x * steps) / steps;
    const auto y = std::round (mousePosition.y * steps) / steps;

    return { juce::Rectangle<float> (0.0f, y, (float) getWidth(), thickness), juce::Rectangle<float> (x, 0.0f, thickness, (float) getHeight()) };
}

void SpectrogramComponent::repaintCrossHair()
{
    // Nothing else repaints the view while the picture stands still (frozen).
    if (readoutActive)
        for (const auto& bar : getCrossHairBars())
            repaint (bar.getSmallestIntegerContainer());
}

//==============================================================================
void SpectrogramComponent::storeMousePosition (const juce::MouseEvent& event)
{
    const juce::Point<float> position { std::clamp (event.position.x, 0.0f, (float) getWidth()), event.position.y };

    if (position == mousePosition)
        return;

    repaintCrossHair();
    mousePosition = position;
    repaintCrossHair();
}

juce::MouseEvent SpectrogramComponent::atStoredPosition (const juce::MouseEvent& event) const
{
    return event.withNewPosition (mousePosition);
}

float SpectrogramComponent::getFrequencyAtStoredPosition() const
{
    const auto height = (float) getHeight();

    if (height <= 0.0f)
        return imageBuilder.getFrequencyForPosition (0.0f);

    return imageBuilder.getFrequencyForPosition (1.0f - std::clamp (mousePosition.y + 0.5f, 0.0f, height) / height);
}

void SpectrogramComponent::mouseMove (const juce::MouseEvent& event)
{
    if (event.mouseWasDraggedSinceMouseDown())
        return;

    storeMousePosition (event);

    if (event.mods.isRightButtonDown() || ! onMouseMove)
        return;

    onMouseMove (atStoredPosition (event), getFrequencyAtStoredPosition());
}

void SpectrogramComponent::mouseDown (const juce::MouseEvent& event)
{
    storeMousePosition (event);

    // The owner's context menu has the right button.
    if (event.mods.isRightButtonDown())
        return;

    if (event.mods.isShiftDown())
    {
        if (freezeAttachment != nullptr && freezeParameter != nullptr)
            freezeAttachment->setValueAsCompleteGesture (freezeParameter->get() ? 0.0f : 1.0f);

        return;
    }

    if (! onMouseDownOrDrag)
        return;

    readoutActive = true;
    repaintCrossHair();
    setMouseCursor (juce::MouseCursor::NoCursor);
    onMouseDownOrDrag (atStoredPosition (event), getFrequencyAtStoredPosition());
}

void SpectrogramComponent::mouseDrag (const juce::MouseEvent& event)
{
    storeMousePosition (event);

    if (event.mods.isRightButtonDown() || ! onMouseDownOrDrag)
        return;

    onMouseDownOrDrag (atStoredPosition (event), getFrequencyAtStoredPosition());
}

void SpectrogramComponent::mouseUp (const juce::MouseEvent& event)
{
    storeMousePosition (event);
    repaintCrossHair();
    readoutActive = false;
    setMouseCursor (juce::MouseCursor::CrosshairCursor);

    if (onMouseUp)
        onMouseUp (atStoredPosition (event));
}

void SpectrogramComponent::mouseEnter (const juce::MouseEvent& event)
{
    storeMousePosition (event);

    if (onMouseEnter)
        onMouseEnter (atStoredPosition (event));
}

void SpectrogramComponent::mouseExit (const juce::MouseEvent& event)
{
    storeMousePosition (event);

    if (! onMouseExit)
        return;

    // Still pressed here, or a pointer still hovering here: not really gone.
    for (const auto& source : juce::Desktop::getInstance().getMouseSources())
    {
        const auto* under = source.getComponentUnderMouse();

        if (under != nullptr && (under == this || isParentOf (under)) && (source.isDragging() || source.canHover()))
            return;
    }

    onMouseExit (atStoredPosition (event));
}

} // namespace mk::pavo
