#pragma once

#include <juce_events/juce_events.h>

#include <array>
#include <cmath>
#include <atomic>
#include <cstdint>

namespace mk::pavo
{

/** Frequency (Hz) ↔ normalised position (0 at the lower bound, 1 at the upper bound) along the
    frequency axis, for the five scale types of the "freqScale" parameter.

    The forward mapping goes through tables that are rebuilt whenever the range changes, because the
    image thread evaluates it for every bin of every frame; the inverse is closed-form.

    Threads: setRange and getPositionForFrequency belong to one thread, the one that owns the
    tables (the image thread for the image builder's instance, the message thread for the
    container's). setScaleType and the getters may be called from any thread, and so may
    getFrequencyForPosition: it reads no table, and it sees the bounds and the Log parameters as
    one consistent set. Listeners are always called on the message thread.
*/
class FrequencyScale : public juce::AsyncUpdater
{
public:
    enum ScaleType : int
    {
        Linear = 0,
        Log = 1,
        Mel = 2,
        Bark = 3,
        ERB = 4
    };

    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void frequencyScaleChanged (FrequencyScale* scale) = 0;
    };

    FrequencyScale();
    ~FrequencyScale() override;

    /** The scale a "freqScale" choice value selects. The empty choice past "ERB" keeps room in the
        host's value range: it, and anything beyond, selects the last scale.
    */
    static int getScaleTypeForChoice (float choiceValue) noexcept;

    /** Table-owner thread. The caller keeps minHz at or below maxHz. Bounds that are not finite
        are ignored, so that no NaN or infinity reaches the table grid.
    */
    void setRange (float minHz, float maxHz);

    /** Any thread. Tables are not rebuilt: all five always exist. */
    void setScaleType (int type);

    int getScaleType() const noexcept { return scaleType.load(); }
    float getMinFrequency() const noexcept { return minFrequency.load(); }
    float getMaxFrequency() const noexcept { return maxFrequency.load(); }

    /** Table-owner thread only. Inline: the image thread calls it for every bin it places. */
    float getPositionForFrequency (float hz) const noexcept
    {
        const auto type = scaleType.load (std::memory_order_relaxed);

        if (type < Linear || type > ERB || std::isnan (hz))
            return 0.0f;

        const auto minHz = minFrequency.load (std::memory_order_relaxed);
        const auto maxHz = maxFrequency.load (std::memory_order_relaxed);

        if (minHz >= maxHz || hz <= minHz)
            return 0.0f;

        if (hz >= maxHz)
            return 1.0f;

        // minHz < hz < maxHz and the grid spans floor (minHz) .. ceil (maxHz), so x lies in 0 .. N − 1.
        const auto x = (hz - (float) tableLowHz) * (float) (tableSize - 1) / (float) (tableHighHz - tableLowHz);
        const auto i = (int) x;

        if (i >= tableSize - 1)
            return 1.0f;

        const auto& table = positionTables[(size_t) type];
        return std::lerp (table[i], table[i + 1], x - (float) i);
    }

    /** Any thread. Positions outside 0..1 extrapolate on the Linear scale and clamp to the bounds
        on the others; a position that is not finite clamps on every scale (NaN gives the lower
        bound).
    */
    float getFrequencyForPosition (float position) const noexcept;

    void addListener (Listener* listener);
    void removeListener (Listener* listener);

    void handleAsyncUpdate() override;

private:
    /** Below this frequency the Log scale is linear in Hz. */
    static constexpr float logLinearSegmentTopHz = 50.0f;
    static constexpr int numScaleTypes = 5;
    static constexpr int minimumTableSize = 1000;

    struct LogParameters
    {
        bool hasLinearSegment = false;
        float linearSegmentEnd = 0.0f;
        float inverseLinearSegmentEnd = 0.0f;
        float octaves = 0.0f;
        float inverseOctaves = 0.0f;
    };

    /** The bounds with the Log parameters that belong to them. */
    struct Mapping
    {
        float minHz = 0.0f;
        float maxHz = 0.0f;
        LogParameters log;
    };

    static LogParameters computeLogParameters (float minHz, float maxHz) noexcept;
    static float positionOf (int type, float hz, const Mapping& mapping) noexcept;
    static float frequencyAt (int type, float position, const Mapping& mapping) noexcept;

    void rebuildTables (const Mapping& mapping);

    /** Table-owner thread: publishes a new set for readers on other threads. */
    void publish (const Mapping& mapping) noexcept;
    /** Any thread: the last published set, never a half-written one. */
    Mapping loadMapping() const noexcept;

    juce::ListenerList<Listener> listeners;

    // Published as one set through a sequence counter (odd while the owner writes): a reader on
    // another thread retries instead of taking the bounds of one range with the Log parameters of
    // another. Every field is atomic so that a read that overlaps a write is not a data race.
    std::atomic<std::uint32_t> mappingSequence { 0 };
    std::atomic<float> minFrequency { 0.0f };
    std::atomic<float> maxFrequency { 20000.0f };
    std::atomic<bool> hasLinearSegment { false };
    std::atomic<float> linearSegmentEnd { 0.0f };
    std::atomic<float> inverseLinearSegmentEnd { 0.0f };
    std::atomic<float> octaves { 0.0f };
    std::atomic<float> inverseOctaves { 0.0f };

    std::atomic<int> scaleType { Linear };

    // Owned by the table-owner thread.
    int tableSize = 0;
    int tableLowHz = 0;
    int tableHighHz = 0;
    std::array<juce::Array<float>, numScaleTypes> positionTables;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FrequencyScale)
};

float hzToMel (float hz) noexcept;
float melToHz (float mel) noexcept;
float hzToBark (float hz) noexcept;
float barkToHz (float bark) noexcept;
float hzToErb (float hz) noexcept;
float erbToHz (float erb) noexcept;

} // namespace mk::pavo
