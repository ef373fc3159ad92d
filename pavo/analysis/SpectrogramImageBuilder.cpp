#include "SpectrogramImageBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace mk::pavo
{

namespace
{
constexpr float floatPi = 3.1415927f;

// A tick can never draw more than the frame FIFO holds; this only keeps the arithmetic on a
// very long first vertical blank (or an infinite rate) finite.
constexpr float maximumColumnsPerTick = 1.0e6f;

int rowsBelowTop (int rows) noexcept
{
    // A single-row image maps its row to the top of the range instead of dividing by zero.
    return std::max (rows - 1, 1);
}
} // namespace

SpectrogramImageBuilder::SpectrogramImageBuilder (FFTProcessor& analysis, DisplayTick* tick)
    : juce::Thread ("ima"),
      fftProcessor (analysis),
      displayTick (tick),
      colourMap (std::make_shared<const ColourMap> (0))
{
}

SpectrogramImageBuilder::~SpectrogramImageBuilder()
{
    stopThread (1000);
}

//==============================================================================
void SpectrogramImageBuilder::setSize (int newWidth, int newHeight) noexcept
{
    requestedWidth.store (newWidth, std::memory_order_relaxed);
    requestedHeight.store (newHeight, std::memory_order_relaxed);
}

void SpectrogramImageBuilder::setFrequencyScaleType (int type)
{
    if (type != scale.getScaleType())
        scale.setScaleType (type);
}

void SpectrogramImageBuilder::setColourMap (std::unique_ptr<ColourMap> newMap)
{
    if (newMap != nullptr)
        std::atomic_store (&colourMap, std::shared_ptr<const ColourMap> (std::move (newMap)));
}

float SpectrogramImageBuilder::getFrequencyForRow (float row) const noexcept
{
    return scale.getFrequencyForPosition (1.0f - row / static_cast<float> (rowsBelowTop (getHeight())));
}

float SpectrogramImageBuilder::getRowForFrequency (float hz) const noexcept
{
    return static_cast<float> (getHeight() - 1) * (1.0f - scale.getPositionForFrequency (hz));
}

//==============================================================================
void SpectrogramImageBuilder::run()
{
    if (displayTick == nullptr)
        return;

    // Vertical blanks that arrive while a tick is drawn count as one more tick, with the rate of
    // the last of them.
    auto lastTick = displayTick->tick.load (std::memory_order_acquire);

    while (! threadShouldExit())
    {
        const auto tick = displayTick->tick.load (std::memory_order_acquire);

        if (tick == lastTick)
        {
            wait (1);
            continue;
        }

        lastTick = tick;
        processTick (displayTick->columnsPerTick.load (std::memory_order_relaxed));
    }
}

void SpectrogramImageBuilder::processTick (float columnsPerTick)
{
    const auto available = fftProcessor.getNumFramesReady();
    const auto framesPerCol = std::max (1, framesPerColumn.load (std::memory_order_relaxed));
    const auto c = std::isnan (columnsPerTick) ? 0.0f : std::clamp (columnsPerTick, 0.0f, maximumColumnsPerTick);

    // Below one column per tick the carry collects the fractions and one column is drawn each
    // time it reaches 1; from one column per tick on, the carry is left as it is.
    auto columnsAllowed = c;

    if (c < 1.0f)
    {
        columnCarry += c;

        if (columnCarry < 1.0f)
            return;

        columnCarry -= 1.0f;
        columnsAllowed = 1.0f;
    }

    auto n = static_cast<int> (std::min (static_cast<double> (available),
                                         std::trunc (static_cast<double> (framesPerCol) * static_cast<double> (columnsAllowed))));

    if (n < framesPerCol)
        return;

    n -= n % framesPerCol;

    const auto scrolling = scrollMode.load (std::memory_order_relaxed);

    if (scrolling != lastScrollMode)
    {
        if (! scrolling)
        {
            const auto half = getWidth();
            writeColumn = writeColumn < half ? 0 : half;

            if (ringImage.isValid())
                ringImage.clear (ringImage.getBounds(), juce::Colour (backgroundColour));
        }

        lastScrollMode = scrolling;
        ++ringGeneration;
    }

    prepareImage();

    if (! ringImage.isValid())
    {
        for (int i = 0; i < n; ++i)
            fftProcessor.visitFrame ([] (const SpectralFrame&) {});

        return;
    }

    const auto rows = static_cast<size_t> (getHeight());
    const auto maximumColumns = static_cast<size_t> ((pendingFrameCount + n) / framesPerCol + 1);

    if (columns.size() < maximumColumns)
        columns.resize (maximumColumns);

    for (auto& column : columns)
        column.resize (rows, ColourStepTable::nothing);

    auto numCompleted = 0;

    if (framesPerCol == 1)
    {
        // A frame that is gone (flushed meanwhile) leaves no column: columns are reused from
        // tick to tick and would show an old one.
        for (int i = 0; i < n; ++i)
            fftProcessor.visitFrame ([this, &numCompleted] (const SpectralFrame& frame)
                                     { processFrameSteps (frame, columns[static_cast<size_t> (numCompleted++)]); });

        if (numCompleted > 0)
            renderColumns (numCompleted);

        return;
    }

    if (accumulator.size() != rows)
    {
        // A partly merged column of another height cannot be continued.
        accumulator.assign (rows, ColourStepTable::nothing);
        pendingFrameCount = 0;
    }

    scratchColumn.resize (rows, ColourStepTable::nothing);

    const auto mergeFrame = [this] (const SpectralFrame& frame)
    {
        if (pendingFrameCount == 0)
        {
            processFrameSteps (frame, accumulator);
            return;
        }

        // Steps rise and fall with the levels, so the loudest step is the loudest level's.
        processFrameSteps (frame, scratchColumn);
        std::transform (accumulator.begin(), accumulator.end(), scratchColumn.begin(), accumulator.begin(),
                        [] (ColourStepTable::Step a, ColourStepTable::Step b) { return std::max (a, b); });
    };

    for (int i = 0; i < n; ++i)
    {
        if (! fftProcessor.visitFrame (mergeFrame))
            continue;

        // At least, not equal: the frames per column may have dropped since the column began.
        if (++pendingFrameCount >= framesPerCol)
        {
            columns[static_cast<size_t> (numCompleted++)] = accumulator;
            pendingFrameCount = 0;
        }
    }

    if (numCompleted > 0)
        renderColumns (numCompleted);
    else
        wait (1);
}

//==============================================================================
SpectrogramImageBuilder::LevelRange SpectrogramImageBuilder::getLevelRange() const noexcept
{
    return { floorDb.load (std::memory_order_relaxed), ceilingDb.load (std::memory_order_relaxed) };
}

int SpectrogramImageBuilder::rowForPosition (float position, int rows) const noexcept
{
    return std::clamp (juce::roundToInt (static_cast<float> (rows - 1) * (1.0f - position)), 0, rows - 1);
}

SpectrogramImageBuilder::FrameGeometry SpectrogramImageBuilder::prepareFrame()
{
    const auto rows = getHeight();
    const auto fftSize = fftProcessor.getFftSize();
    const auto windowLength = fftProcessor.getWindowLength();
    const auto hopSize = fftProcessor.getHop();
    const auto sampleRate = fftProcessor.getSampleRate();
    const auto nyquist = static_cast<float> (sampleRate / 2.0);

    const auto low = std::clamp (minFreqFraction.load (std::memory_order_relaxed) * nyquist, 0.0f, nyquist);
    const auto high = std::min (std::max (maxFreqFraction.load (std::memory_order_relaxed) * nyquist, low), nyquist);
    minHz.store (low, std::memory_order_relaxed);
    maxHz.store (high, std::memory_order_relaxed);
    scale.setRange (low, high);

    // Enhanced energy is placed up to a window length late: one slot per hop of the window,
    // plus the current one. Without a hop everything goes to the current slot.
    const auto numSlots = hopSize > 0 ? static_cast<size_t> ((windowLength + hopSize - 1) / hopSize + 1) : size_t { 1 };

    updateBinCentres (fftSize, sampleRate);

    return { rows, fftSize, windowLength, hopSize, static_cast<float> (sampleRate / fftSize), low, high, numSlots };
}

void SpectrogramImageBuilder::updateBinCentres (int fftSize, double sampleRate)
{
    if (fftSize == binCentreFftSize && sampleRate == binCentreSampleRate)
        return;

    binCentreFftSize = fftSize;
    binCentreSampleRate = sampleRate;
    binCentreHz.resize (static_cast<size_t> (FFTProcessor::maximumNumBins));

    // k · sr / N: N is a power of two, so multiplying by sr / N rounds the same way.
    jassert (juce::isPowerOfTwo (fftSize));
    const auto hertzPerBin = sampleRate / fftSize;

    for (size_t k = 0; k < binCentreHz.size(); ++k)
        binCentreHz[k] = static_cast<float> (static_cast<double> (k) * hertzPerBin);
}

void SpectrogramImageBuilder::processFrame (const SpectralFrame& input, Column& column)
{
    const auto levels = getLevelRange();
    mapFrame (input, column, levelSlots, [levels] (float magnitude)
              { return ColourStepTable::normalise (ColourStepTable::toDecibels (magnitude), levels.floorDb, levels.ceilingDb); });
}

void SpectrogramImageBuilder::processFrameSteps (const SpectralFrame& input, StepColumn& column)
{
    const auto levels = getLevelRange();
    colourSteps.setLevels (levels.floorDb, levels.ceilingDb);
    mapFrame (input, column, slots, [this] (float magnitude) { return colourSteps.getStep (magnitude); });
}

template <typename Level, typename LevelOf>
void SpectrogramImageBuilder::mapFrame (const SpectralFrame& input, std::vector<Level>& column, std::vector<std::vector<Level>>& slotsToUse, LevelOf levelOf)
{
    const auto rows = getHeight();
    column.resize (static_cast<size_t> (std::max (rows, 0)));

    if (rows <= 0)
        return;

    const auto geometry = prepareFrame();

    if (slotsToUse.size() != geometry.numSlots)
        slotsToUse.resize (geometry.numSlots);

    for (auto& slot : slotsToUse)
        slot.resize (static_cast<size_t> (geometry.rows), Level {});

    // Shifting by rotation moves no levels, only the slots' storage.
    std::rotate (slotsToUse.begin(), slotsToUse.begin() + 1, slotsToUse.end());
    std::fill (slotsToUse.back().begin(), slotsToUse.back().end(), Level {});

    if (fftProcessor.isEnhanced())
        processEnhanced (input, slotsToUse, geometry, levelOf);
    else
        processClassic (input, slotsToUse.front(), geometry, levelOf);

    std::copy (slotsToUse.front().begin(), slotsToUse.front().end(), column.begin());
}

template <typename Level, typename LevelOf>
void SpectrogramImageBuilder::processEnhanced (const SpectralFrame& input, std::vector<std::vector<Level>>& slotsToUse, const FrameGeometry& geometry, LevelOf levelOf)
{
    const auto rows = geometry.rows;
    const auto halfWindow = static_cast<float> (geometry.windowLength / 2);
    const auto hop = static_cast<float> (geometry.hopSize);
    const auto numSlots = static_cast<int> (slotsToUse.size());
    const auto low = geometry.minHz;
    const auto high = geometry.maxHz;
    const auto binHz = geometry.binHz;
    const auto numBins = std::min (input.size(), binCentreHz.size());
    const auto* centres = binCentreHz.data();

    // The cheap tests come first; the level and the row are only looked up for bins that land.
    for (size_t k = 1; k < numBins; ++k)
    {
        const auto& bin = input[k];

        if (! (bin.magnitude > enhancedMagnitudeThreshold))
            continue;

        const auto t = bin.timeOffsetSamples;

        if (! (t >= -halfWindow && t <= halfWindow))
            continue;

        const auto df = bin.freqOffsetHz;

        if (! (df > -binHz && df < binHz))
            continue;

        const auto f = centres[k] + df;

        if (! (f > low && f < high))
            continue;

        const auto slotIndex = geometry.hopSize > 0 ? juce::roundToInt ((halfWindow + t) / hop) : 0;

        if (slotIndex < 0 || slotIndex >= numSlots)
            continue;

        const auto level = levelOf (bin.magnitude);

        if (! (level > Level {}))
            continue;

        auto& placed = slotsToUse[static_cast<size_t> (slotIndex)][static_cast<size_t> (rowForPosition (scale.getPositionForFrequency (f), rows))];
        placed = std::max (placed, level);
    }
}

void SpectrogramImageBuilder::updateRowMapping (const RowMappingKey& key)
{
    rowMappingKey = key;
    const auto rows = static_cast<size_t> (key.height);
    rowBins.resize (rows);
    rowUpperBins.resize (rows);
    rowWeights.resize (rows);
    rowLowerWeights.resize (rows);
    rowMappingLastBin = 0;

    const auto binsPerHz = 1.0f / key.binHz;
    const auto lastBin = key.fftSize / 2;

    // Far beyond any bin; keeps the bin index an int.
    constexpr auto largestBinPosition = 1.0e9f;

    for (size_t r = 0; r < rows; ++r)
    {
        const auto f = scale.getFrequencyForPosition (1.0f - static_cast<float> (r) / static_cast<float> (rowsBelowTop (key.height)));
        const auto x = f * binsPerHz;

        // A range that is not a number reads nothing.
        if (! (x >= 0.0f && x < largestBinPosition))
        {
            rowBins[r] = -1;
            rowUpperBins[r] = 0;
            rowWeights[r] = rowLowerWeights[r] = 0.0f;
            continue;
        }

        const auto lower = std::floor (x);
        const auto weight = (1.0f - std::cos (floatPi * (x - lower))) / 2.0f;
        rowBins[r] = static_cast<int> (lower);
        rowUpperBins[r] = std::min (rowBins[r] + 1, lastBin);
        rowWeights[r] = weight;
        rowLowerWeights[r] = 1.0f - weight;
        rowMappingLastBin = std::max ({ rowMappingLastBin, rowBins[r], rowUpperBins[r] });
    }
}

template <typename Level, typename LevelOf>
void SpectrogramImageBuilder::processClassic (const SpectralFrame& input, std::vector<Level>& slot, const FrameGeometry& geometry, LevelOf levelOf)
{
    const RowMappingKey key { scale.getScaleType(), static_cast<int> (slot.size()), geometry.fftSize, scale.getMinFrequency(), scale.getMaxFrequency(), geometry.binHz };

    if (! (key == rowMappingKey))
        updateRowMapping (key);

    // A frame made before a change of FFT size may be shorter (or longer) than the current
    // size says: bins beyond it read as silence.
    const auto numBins = static_cast<int> (input.size());
    const auto* bins = input.data();
    const auto magnitudeOf = [&] (int b) { return b < numBins ? bins[b].magnitude : 0.0f; };
    const auto levelOfNothing = levelOf (0.0f);
    const auto allBinsThere = rowMappingLastBin < numBins;

    for (size_t r = 0; r < slot.size(); ++r)
    {
        const auto b = rowBins[r];

        if (b < 0)
        {
            slot[r] = levelOfNothing;
            continue;
        }

        const auto upper = rowUpperBins[r];
        auto m = rowWeights[r] * (allBinsThere ? bins[upper].magnitude : magnitudeOf (upper));

        // The DC bin never contributes.
        if (b != 0)
            m += rowLowerWeights[r] * (allBinsThere ? bins[b].magnitude : magnitudeOf (b));

        slot[r] = levelOf (m);
    }
}

//==============================================================================
void SpectrogramImageBuilder::renderColumns (int numColumns)
{
    const auto visibleWidth = getWidth();
    const auto ringWidth = 2 * visibleWidth;
    const auto rows = getHeight();

    const auto map = std::atomic_load (&colourMap);
    const auto& table = map->getLookupTable();
    jassert (table.size() == ColourStepTable::numColourSteps);

    // Silence shows the top colour when the floor lies above the ceiling (an inverted scale).
    const auto levels = getLevelRange();
    stepColours[ColourStepTable::nothing] = levels.floorDb > levels.ceilingDb ? table.getLast() : backgroundColour;
    std::copy (table.begin(), table.begin() + std::min (table.size(), ColourStepTable::numColourSteps), stepColours.begin() + 1);

    const auto scrolling = lastScrollMode;
    const auto base = writeColumn < visibleWidth ? 0 : visibleWidth;
    const auto firstWritten = writeColumn;

    const auto ringXOf = [&] (int k)
    {
        return scrolling ? (writeColumn + k) % ringWidth
                         : base + (writeColumn - base + k) % visibleWidth;
    };

    // Neighbouring columns are written row by row, a few at a time, so that each row's pixels
    // share their cache lines instead of every pixel of a column taking one of its own.
    constexpr int columnsPerRun = 16;
    const juce::Image::BitmapData pixels (ringImage, juce::Image::BitmapData::writeOnly);

    for (int k = 0; k < numColumns;)
    {
        if (static_cast<int> (columns[static_cast<size_t> (k)].size()) != rows)
        {
            ++k;
            continue;
        }

        std::array<const ColourStepTable::Step*, columnsPerRun> run;
        const auto firstX = ringXOf (k);
        auto runLength = 0;

        while (k < numColumns && runLength < columnsPerRun && static_cast<int> (columns[static_cast<size_t> (k)].size()) == rows
               && ringXOf (k) == firstX + runLength)
        {
            run[static_cast<size_t> (runLength++)] = columns[static_cast<size_t> (k++)].data();
        }

        for (int y = 0; y < rows; ++y)
        {
            auto* pixel = pixels.getPixelPointer (firstX, y);

            for (int j = 0; j < runLength; ++j, pixel += sizeof (juce::uint32))
            {
                const auto colour = stepColours[run[static_cast<size_t> (j)][y]];
                std::memcpy (pixel, &colour, sizeof (colour));
            }
        }
    }

    writeColumn = scrolling ? (writeColumn + numColumns) % ringWidth
                            : base + (writeColumn + numColumns) % visibleWidth;

    auto& back = tripleBuffer.getBackImage();

    if (! back.isValid() || back.getWidth() != visibleWidth || back.getHeight() != rows)
    {
        back = juce::Image (juce::Image::ARGB, visibleWidth, rows, false, imageType);
        back.clear (back.getBounds(), juce::Colour (backgroundColour));
    }

    columnsWritten += static_cast<std::uint64_t> (numColumns);

    const juce::Image::BitmapData source (ringImage, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData destination (back, juce::Image::BitmapData::readWrite);
    const auto pixelSize = sizeof (juce::uint32);

    // Ring columns from ringStart on, count of them, into the back image from x on; the ring
    // positions run on from wrapStart when they reach wrapEnd.
    const auto copyRingColumns = [&] (int x, int ringStart, int count, int wrapEnd, int wrapStart)
    {
        const auto first = std::min (count, wrapEnd - ringStart);

        for (int y = 0; y < rows; ++y)
        {
            std::memcpy (destination.getPixelPointer (x, y), source.getPixelPointer (ringStart, y), static_cast<size_t> (first) * pixelSize);

            if (first < count)
                std::memcpy (destination.getPixelPointer (x + first, y), source.getPixelPointer (wrapStart, y), static_cast<size_t> (count - first) * pixelSize);
        }
    };

    // What the back image already holds: when it was last filled from this ring in this mode,
    // fewer than a visible width of columns ago, only those columns need copying.
    const auto* pixelData = back.getPixelData();
    auto* content = std::find_if (publishedContents.begin(), publishedContents.end(), [pixelData] (const auto& c) { return c.pixels == pixelData; });

    if (content == publishedContents.end())
    {
        content = publishedContents.begin() + static_cast<std::ptrdiff_t> (nextPublishedContent);
        nextPublishedContent = (nextPublishedContent + 1) % publishedContents.size();
        *content = {};
    }

    const auto newColumns = columnsWritten - content->columnsWritten;
    const auto holdsOlderView = content->pixels == pixelData && content->ringGeneration == ringGeneration
                             && content->scrolling == scrolling && newColumns < static_cast<std::uint64_t> (visibleWidth);
    const auto numNew = static_cast<int> (newColumns);

    if (scrolling)
    {
        // The newest visible-width columns, ending just before the write column. An older view
        // of them is the same picture further right: it moves left in place, and only the new
        // columns come from the ring.
        const auto newestStart = (writeColumn + ringWidth - (holdsOlderView ? numNew : visibleWidth)) % ringWidth;

        if (holdsOlderView)
            for (int y = 0; y < rows; ++y)
                std::memmove (destination.getLinePointer (y), destination.getPixelPointer (numNew, y), static_cast<size_t> (visibleWidth - numNew) * pixelSize);

        const auto x = holdsOlderView ? visibleWidth - numNew : 0;
        copyRingColumns (x, newestStart, visibleWidth - x, ringWidth, 0);
    }
    else
    {
        // The half of the ring that holds the write column; of an older view of it, only the
        // columns written since change (they end just before the write column, within the half).
        if (holdsOlderView)
        {
            const auto x = (writeColumn - base + visibleWidth - numNew) % visibleWidth;
            const auto first = std::min (numNew, visibleWidth - x);
            copyRingColumns (x, base + x, first, ringWidth, 0);

            if (first < numNew)
                copyRingColumns (0, base, numNew - first, ringWidth, 0);
        }
        else
        {
            copyRingColumns (0, base, visibleWidth, ringWidth, 0);
        }
    }

    *content = { pixelData, ringGeneration, columnsWritten, scrolling };

    // A sweep changes only the columns just written; anything else that changed since the last
    // image may have changed the whole picture.
    PictureSettings settings { ringGeneration, map, scale.getScaleType(), minHz.load (std::memory_order_relaxed),
                               maxHz.load (std::memory_order_relaxed), levels.floorDb, levels.ceilingDb };
    const auto changes = scrolling || ! (settings == publishedSettings) ? ChangedColumns::all()
                                                                          : ChangedColumns::run (firstWritten - base, numColumns, visibleWidth);
    publishedSettings = std::move (settings);

    tripleBuffer.publish (changes);
}

//==============================================================================
void SpectrogramImageBuilder::prepareImage()
{
    const auto newWidth = requestedWidth.load (std::memory_order_relaxed);
    const auto newHeight = requestedHeight.load (std::memory_order_relaxed);
    const auto oldWidth = getWidth();

    if (newWidth == oldWidth && newHeight == getHeight())
        return;

    // An empty size keeps the ring and the size in force: nothing is ever placed in a ring of
    // no width or height.
    if (newWidth <= 0 || newHeight <= 0)
        return;

    juce::Image newRing (juce::Image::ARGB, 2 * newWidth, newHeight, false, imageType);
    newRing.clear (newRing.getBounds(), juce::Colour (backgroundColour));

    if (ringImage.isValid())
        redrawRing (ringImage, oldWidth, newWidth, newHeight, newRing);

    ringImage = newRing;
    ++ringGeneration;
    width.store (newWidth, std::memory_order_relaxed);
    height.store (newHeight, std::memory_order_relaxed);
}

void SpectrogramImageBuilder::redrawRing (const juce::Image& oldRing, int oldWidth, int newWidth, int newHeight, juce::Image& newRing)
{
    const auto oldRingWidth = oldRing.getWidth();
    const auto oldHeight = oldRing.getHeight();
    const auto newRingWidth = 2 * newWidth;
    const auto wc = writeColumn;

    juce::Graphics g (newRing);
    g.setImageResamplingQuality (newHeight % oldHeight == 0 ? juce::Graphics::lowResamplingQuality
                                                            : juce::Graphics::highResamplingQuality);

    // Old columns [srcStart, srcEnd) stretched onto new columns [dstStart, dstEnd), full
    // height onto full height. A range that comes out empty or reversed draws nothing.
    const auto draw = [&] (int srcStart, int srcEnd, int dstStart, int dstEnd)
    {
        srcStart = std::max (srcStart, 0);
        srcEnd = std::min (srcEnd, oldRingWidth);

        if (srcEnd <= srcStart || dstEnd <= dstStart)
            return;

        g.drawImage (oldRing, dstStart, 0, dstEnd - dstStart, newHeight, srcStart, 0, srcEnd - srcStart, oldHeight);
    };

    const auto doubled = newWidth == 2 * oldWidth;
    const auto halved = 2 * newWidth == oldWidth;

    if (lastScrollMode)
    {
        if (doubled)
        {
            const auto a = std::min (wc, newRingWidth - 1);
            const auto m = wc - a / 2;
            draw (m, wc, 0, a);
            draw (0, m, newRingWidth - m, newRingWidth + m);
            draw (wc, oldRingWidth, a, newRingWidth - m);
        }
        else if (halved)
        {
            const auto a = std::min (wc, newRingWidth - 1);
            const auto k = std::min (wc / 2, a);
            draw (0, 2 * k, a - k, a);
            const auto c = std::min (2 * (a - k), oldRingWidth - wc);
            draw (oldRingWidth - c, oldRingWidth, 0, a - k);
            const auto d = std::min ((oldRingWidth - c - wc) / 2, newRingWidth - a);
            const auto x = std::max (oldRingWidth - c - 2 * d, 0);
            draw (x, x + 2 * d, newRingWidth - d, newRingWidth);
        }
        else
        {
            const auto a = std::min (wc, newRingWidth - 1);
            draw (0, wc, 0, a);
            const auto b = std::min (oldRingWidth - wc, newRingWidth - a);
            draw (oldRingWidth - b, oldRingWidth, newRingWidth - b, newRingWidth);
        }

        return;
    }

    if (doubled)
    {
        draw (0, wc, 0, 2 * wc);
        writeColumn = 2 * wc;
    }
    else if (halved)
    {
        const auto d0 = wc < newRingWidth ? 0 : newRingWidth;
        const auto e = 2 * (wc / 2 - d0);
        const auto n = std::min (wc, e);
        draw (0, n, wc / 2 - n / 2, wc / 2);

        if (e - n > 0)
        {
            const auto oldHalf = oldRingWidth / 2;
            draw (oldHalf - (e - n), oldHalf, wc / 2 - n / 2 - (e - n) / 2, wc / 2 - n / 2);
        }

        writeColumn = wc / 2;
    }
    else
    {
        const auto d0 = wc < newRingWidth ? 0 : newRingWidth;
        draw (0, wc, d0, wc);
    }
}

} // namespace mk::pavo
