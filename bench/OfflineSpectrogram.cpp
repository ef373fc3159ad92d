// Renders a whole mono WAV file into one spectrogram PNG through the product's two threads: the
// analysis thread makes the frames, and the image builder, driven tick by tick, colours them.
// Used to compare the pipeline's speed with another spectrogram program at the same settings.
//
//     offline_spectrogram <input.wav> <output.png> [fftSize = 2048] [hop = 512] [enhanced = 0] [segments = 0]
//
// The image has one column per hop and fftSize / 2 + 1 rows (a linear scale from 0 Hz to the
// Nyquist frequency), coloured with the "magma" map between -120 and 0 dB. An output of "-"
// writes no file (JUCE's PNG encoder is no part of the pipeline).
//
// The file is cut into segments rendered side by side, each by its own pair of threads (0: one
// per two hardware threads). A segment starts early enough for its first column to be exactly
// what one pipeline over the whole file makes: a window's length of earlier hops, plus in
// Enhanced mode the hops whose reassigned energy can still land in it.
#include <pavo/analysis/SpectrogramImageBuilder.h>

#include <juce_audio_formats/juce_audio_formats.h>

#include <chrono>
#include <cstring>
#include <cstdio>
#include <thread>

namespace
{
using mk::pavo::FFTProcessor;
using mk::pavo::SpectrogramImageBuilder;

// Columns per tick: the frame FIFO holds 49 frames, and the analysis thread fills half of it
// while the builder draws the other half.
constexpr int columnsPerTick = 24;

// The visible width: in Static mode the write position sweeps across it, so it holds the last
// few ticks' columns, copied into the picture together. Every tick publishes the whole visible
// image, so one tick's worth copies the fewest bytes.
constexpr int ticksPerCopy = 1;
constexpr int visibleWidth = columnsPerTick * ticksPerCopy;

int fail (const char* message)
{
    std::fprintf (stderr, "offline_spectrogram: %s\n", message);
    return 1;
}

int toInt (const char* text, int fallback)
{
    return text != nullptr ? juce::String (text).getIntValue() : fallback;
}

struct Settings
{
    double sampleRate;
    int fftSize, hop;
    bool enhanced;
};

/** Renders columns [firstColumn, firstColumn + numColumns) of the picture. */
void renderSegment (const float* samples, int numSamples, const Settings& settings, int firstColumn, int numColumns, const juce::Image::BitmapData& picture)
{
    FFTProcessor analysis;
    mk::pavo::DisplayTick tick;
    SpectrogramImageBuilder builder (analysis, &tick);

    const auto windowLength = settings.fftSize - 1;
    const auto hopsPerWindow = (windowLength + settings.hop - 1) / settings.hop;
    const auto preRoll = hopsPerWindow - 1 + (settings.enhanced ? hopsPerWindow : 0);
    const auto feedStart = std::max (0, firstColumn - preRoll);
    const auto numFrames = firstColumn + numColumns - feedStart;
    const auto rows = settings.fftSize / 2 + 1;

    analysis.setSampleRate (settings.sampleRate);
    analysis.enhanced = settings.enhanced;
    analysis.setWindowLength (windowLength);
    analysis.setHop (settings.hop);

    builder.setScrollMode (false);
    builder.setSize (visibleWidth, rows);
    builder.setFloorDb (-120.0f);
    builder.setCeilingDb (0.0f);
    builder.setColourMap (std::make_unique<mk::pavo::ColourMap> (5));

    const auto pushHops = [&] (int firstFrame, int count)
    {
        const auto start = (feedStart + firstFrame) * settings.hop;
        const auto length = std::min (count * settings.hop, numSamples - start);

        if (firstFrame < numFrames && length > 0)
            analysis.pushSamples (samples + start, length);
    };

    pushHops (0, columnsPerTick);

    for (int frame = 0; frame < numFrames; frame += columnsPerTick)
    {
        const auto count = std::min (columnsPerTick, numFrames - frame);

        while (analysis.getNumFramesMade() < static_cast<std::uint64_t> (frame + count))
            std::this_thread::yield();

        pushHops (frame + columnsPerTick, columnsPerTick);
        builder.processTick (static_cast<float> (count));

        // Every few ticks, or at the end, the visible image holds the columns since the last copy.
        const auto drawn = frame + count;
        const auto copyStart = (frame / visibleWidth) * visibleWidth;

        if (drawn % visibleWidth != 0 && drawn != numFrames)
            continue;

        const juce::Image::BitmapData visible (builder.getTripleBuffer().take(), juce::Image::BitmapData::readOnly);
        const auto skip = std::max (0, firstColumn - (feedStart + copyStart));
        const auto width = drawn - copyStart;

        if (skip >= width)
            continue;

        for (int y = 0; y < rows; ++y)
            std::memcpy (picture.getPixelPointer (feedStart + copyStart + skip, y),
                         visible.getPixelPointer (skip, y),
                         static_cast<size_t> (width - skip) * sizeof (juce::uint32));
    }
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 3)
        return fail ("usage: offline_spectrogram <input.wav> <output.png> [fftSize] [hop] [enhanced] [segments]");

    const juce::ScopedJuceInitialiser_GUI juceInitialiser;
    const auto started = std::chrono::steady_clock::now();

    Settings settings { 0.0, toInt (argc > 3 ? argv[3] : nullptr, 2048), toInt (argc > 4 ? argv[4] : nullptr, 512), toInt (argc > 5 ? argv[5] : nullptr, 0) != 0 };
    auto numSegments = toInt (argc > 6 ? argv[6] : nullptr, 0);

    if (numSegments <= 0)
        numSegments = std::max (1, static_cast<int> (std::thread::hardware_concurrency()) / 2);

    if (! juce::isPowerOfTwo (settings.fftSize) || settings.fftSize < 256 || settings.fftSize > FFTProcessor::maximumFftSize || settings.hop <= 0)
        return fail ("the FFT size must be a power of two from 256 to 8192 and the hop positive");

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    const std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1])));

    if (reader == nullptr || reader->lengthInSamples <= 0)
        return fail ("cannot read the input file");

    const auto numSamples = static_cast<int> (reader->lengthInSamples);
    juce::AudioBuffer<float> audio (1, numSamples);
    reader->read (&audio, 0, numSamples, 0, true, false);
    settings.sampleRate = reader->sampleRate;

    const auto numColumns = numSamples / settings.hop;
    const auto rows = settings.fftSize / 2 + 1;

    if (numColumns <= 0)
        return fail ("the input is shorter than one hop");

    juce::Image picture (juce::Image::ARGB, numColumns, rows, false, juce::SoftwareImageType());
    const auto read = std::chrono::steady_clock::now();

    {
        const juce::Image::BitmapData pictureData (picture, juce::Image::BitmapData::writeOnly);
        const auto columnsPerSegment = (numColumns + numSegments - 1) / numSegments;
        std::vector<std::thread> segments;

        for (int first = 0; first < numColumns; first += columnsPerSegment)
            segments.emplace_back (renderSegment, audio.getReadPointer (0), numSamples, std::cref (settings), first,
                                   std::min (columnsPerSegment, numColumns - first), std::cref (pictureData));

        for (auto& segment : segments)
            segment.join();
    }

    const auto drawn = std::chrono::steady_clock::now();
    const auto ms = [] (auto a, auto b) { return std::chrono::duration<double, std::milli> (b - a).count(); };

    if (juce::String (argv[2]) == "-")
    {
        std::printf ("%d columns x %d rows in %d segments: reading %.1f ms, analysis and image %.1f ms\n", numColumns, rows, numSegments, ms (started, read), ms (read, drawn));
        return 0;
    }

    juce::File output (juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]));
    output.deleteFile();
    juce::FileOutputStream stream (output);
    juce::PNGImageFormat png;

    if (! stream.openedOk() || ! png.writeImageToStream (picture, stream))
        return fail ("cannot write the output file");

    const auto written = std::chrono::steady_clock::now();
    std::printf ("%d columns x %d rows in %d segments: reading %.1f ms, analysis and image %.1f ms, PNG %.1f ms\n", numColumns, rows, numSegments, ms (started, read), ms (read, drawn), ms (drawn, written));
    return 0;
}
