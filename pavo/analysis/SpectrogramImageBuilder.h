#pragma once

#include "ColourMap.h"
#include "ColourStepTable.h"
#include "DisplayTick.h"
#include "FFTProcessor.h"
#include "FrequencyScale.h"
#include "TripleBuffer.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace mk::pavo
{

/** The image thread "ima": paced by the display tick, it pops the analysis thread's frames, maps
    each onto the image rows through its FrequencyScale, normalises the levels between the floor
    and the ceiling, colours them through the current ColourMap, writes the columns into a ring
    image twice the visible width and publishes a visible-size copy through a triple buffer.

    Scroll mode keeps the newest column at the right edge; Static mode sweeps a write position
    across a fixed image. The view starts and stops the thread; the setters may be called from
    any thread and are taken over by "ima" at its own pace.

    Aligned to 128 bytes for its triple buffer.
*/
class alignas (128) SpectrogramImageBuilder : public juce::Thread
{
public:
    /** One level per row, 0 … 1, row 0 at the top (highest frequency); 0 draws nothing. */
    using Column = std::vector<float>;

    static constexpr float levelFloorDb = ColourStepTable::levelFloorDb;

    // Bins quieter than this are not placed in Enhanced mode.
    static constexpr float enhancedMagnitudeThreshold = 1.0e-7f;

    static constexpr juce::uint32 backgroundColour = 0xff000000;

    SpectrogramImageBuilder (FFTProcessor& analysis, DisplayTick* tick);
    ~SpectrogramImageBuilder() override;

    /** "ima": waits for each new display tick (polling every millisecond), then processTick. */
    void run() override;

    //==============================================================================
    // Any thread.
    void setFramesPerColumn (int frames) noexcept { framesPerColumn.store (frames, std::memory_order_relaxed); }

    /** The wanted visible size in pixels; the ring is twice as wide. */
    void setSize (int width, int height) noexcept;
    void setScrollMode (bool shouldScroll) noexcept { scrollMode.store (shouldScroll, std::memory_order_relaxed); }
    void setFrequencyScaleType (int type);
    void setMinFreqFraction (float fraction) noexcept { minFreqFraction.store (fraction, std::memory_order_relaxed); }
    void setMaxFreqFraction (float fraction) noexcept { maxFreqFraction.store (fraction, std::memory_order_relaxed); }

    /** Stored unchanged: a floor above the ceiling inverts the colour scale. */
    void setFloorDb (float db) noexcept { floorDb.store (db, std::memory_order_relaxed); }
    void setCeilingDb (float db) noexcept { ceilingDb.store (db, std::memory_order_relaxed); }
    float getFloorDb() const noexcept { return floorDb.load (std::memory_order_relaxed); }
    float getCeilingDb() const noexcept { return ceilingDb.load (std::memory_order_relaxed); }

    /** The previous map is released when the image thread no longer uses it. */
    void setColourMap (std::unique_ptr<ColourMap> newMap);
    std::shared_ptr<const ColourMap> getColourMap() const { return std::atomic_load (&colourMap); }

    /** Closed form; any thread (the view's mouse read-out). */
    float getFrequencyForRow (float row) const noexcept;
    float getFrequencyForPosition (float position) const noexcept { return scale.getFrequencyForPosition (position); }

    /** Uses the scale's tables: the image thread, or any thread while it is stopped. */
    float getRowForFrequency (float hz) const noexcept;

    /** The reader's side is the view's paint (message thread). */
    TripleBuffer& getTripleBuffer() noexcept { return tripleBuffer; }

    /** The size in force: the visible width and the ring's height (0 before the first tick
        after a setSize).
    */
    int getWidth() const noexcept { return width.load (std::memory_order_relaxed); }
    int getHeight() const noexcept { return height.load (std::memory_order_relaxed); }

    //==============================================================================
    // The image thread's own work, callable by one other thread while the image thread is
    // stopped: offline rendering and tests drive the builder tick by tick with these.

    /** One display tick allowing columnsPerTick columns' worth of frames. */
    void processTick (float columnsPerTick);

    /** Maps one frame onto a column of levels of the current height (Enhanced mode places
        reassigned energy up to a window length later, so a frame's energy may come out of later
        calls). The ticks draw the same mapping through colour steps instead of levels, and keep
        their Enhanced slots apart from the ones of these calls.
    */
    void processFrame (const SpectralFrame& frame, Column& column);

    int getWriteColumn() const noexcept { return writeColumn; }
    const juce::Image& getRingImage() const noexcept { return ringImage; }

private:
    /** A column of colour steps (ColourStepTable): what the ticks compute, merge and draw. */
    using StepColumn = std::vector<ColourStepTable::Step>;

    /** What one frame is mapped with, read once per frame. */
    struct FrameGeometry
    {
        int rows, fftSize, windowLength, hopSize;
        float binHz, minHz, maxHz;
        size_t numSlots;
    };

    struct RowMappingKey
    {
        int scaleType = -1, height = 0, fftSize = 0;
        float minHz = 0.0f, maxHz = 0.0f, binHz = 0.0f;

        bool operator== (const RowMappingKey&) const = default;
    };

    /** The levels between floor and ceiling, read once per frame. */
    struct LevelRange
    {
        float floorDb, ceilingDb;
    };

    LevelRange getLevelRange() const noexcept;
    void prepareImage();
    void redrawRing (const juce::Image& oldRing, int oldWidth, int newWidth, int newHeight, juce::Image& newRing);
    void renderColumns (int numColumns);
    void updateRowMapping (const RowMappingKey&);
    void updateBinCentres (int fftSize, double sampleRate);
    FrameGeometry prepareFrame();
    void processFrameSteps (const SpectralFrame& frame, StepColumn& column);

    /** Shifts the slots, maps the frame into them and copies the current slot into the column. */
    template <typename Level, typename LevelOf>
    void mapFrame (const SpectralFrame&, std::vector<Level>& column, std::vector<std::vector<Level>>& slotsToUse, LevelOf levelOf);

    template <typename Level, typename LevelOf>
    void processClassic (const SpectralFrame&, std::vector<Level>& slot, const FrameGeometry&, LevelOf levelOf);

    template <typename Level, typename LevelOf>
    void processEnhanced (const SpectralFrame&, std::vector<std::vector<Level>>& slotsToUse, const FrameGeometry&, LevelOf levelOf);

    int rowForPosition (float position, int rows) const noexcept;

    //==============================================================================
    FFTProcessor& fftProcessor;
    DisplayTick* displayTick;

    FrequencyScale scale;

    std::atomic<int> framesPerColumn { 1 };
    std::atomic<float> floorDb { -120.0f }, ceilingDb { 0.0f };
    std::atomic<bool> scrollMode { false };
    bool lastScrollMode = false;
    std::atomic<float> minFreqFraction { 0.0f }, maxFreqFraction { 1.0f };
    std::atomic<float> minHz { 0.0f }, maxHz { 20000.0f };

    int writeColumn = 0;
    int pendingFrameCount = 0;
    juce::SoftwareImageType imageType;
    juce::Image ringImage;

    std::vector<StepColumn> columns, slots;
    StepColumn accumulator, scratchColumn;
    float columnCarry = 0.0f;

    // The level chain as a staircase over magnitudes, rebuilt when the floor or ceiling changes.
    ColourStepTable colourSteps;

    // The slots of processFrame's levels, apart from the ticks' steps.
    std::vector<Column> levelSlots;

    // k · sr / N per bin, as Enhanced mode places bins, for every bin of the largest frame.
    std::vector<float> binCentreHz;
    int binCentreFftSize = 0;
    double binCentreSampleRate = 0.0;

    // The colour of each step: entry 0 draws nothing, entry 1 + i is the map's entry i.
    std::array<juce::uint32, ColourStepTable::numColourSteps + 1> stepColours {};

    // Classic mode's row → bins mapping, rebuilt when the scale, the size or the FFT changes:
    // per row, the lower bin (-1: nothing), the upper bin, the cosine weight of the upper one
    // and 1 minus it; and the highest bin any row reads.
    RowMappingKey rowMappingKey;
    std::vector<int> rowBins, rowUpperBins;
    std::vector<float> rowWeights, rowLowerWeights;
    int rowMappingLastBin = 0;

    // Exchanged only through std::atomic_load and std::atomic_store (libstdc++'s
    // std::atomic<std::shared_ptr> of this compiler generation is not race-free).
    std::shared_ptr<const ColourMap> colourMap;

    TripleBuffer tripleBuffer;

    // What each image handed through the triple buffer shows, so that publishing copies only
    // what changed since that image was last filled: the ring's generation (advanced whenever
    // the ring changes other than by new columns), the mode, and the columns written by then.
    struct PublishedContent
    {
        const juce::ImagePixelData* pixels = nullptr;
        std::uint64_t ringGeneration = 0, columnsWritten = 0;
        bool scrolling = false;
    };

    // What the last published image was drawn with; the colour map is held so that a new map
    // can never take the old one's address.
    struct PictureSettings
    {
        std::uint64_t ringGeneration = 0;
        std::shared_ptr<const ColourMap> colourMap;
        int scaleType = -1;
        float minHz = 0.0f, maxHz = 0.0f, floorDb = 0.0f, ceilingDb = 0.0f;

        bool operator== (const PictureSettings&) const = default;
    };

    PictureSettings publishedSettings;

    std::array<PublishedContent, 3> publishedContents {};
    size_t nextPublishedContent = 0;
    std::uint64_t ringGeneration = 1, columnsWritten = 0;

    std::atomic<int> requestedWidth { 0 }, requestedHeight { 0 };
    std::atomic<int> width { 0 }, height { 0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SpectrogramImageBuilder)
};

} // namespace mk::pavo
