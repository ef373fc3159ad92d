// Renders a whole mono WAV file into one spectrogram PNG through the product's two threads: the
// analysis thread makes the frames, and the image builder, driven tick by tick, colours them.
// Used to compare the pipeline's speed with another spectrogram program at the same settings.
//
//     offline_spectrogram <input.wav> <output.png> [fftSize = 2048] [hop = 512] [enhanced = 0]
//
// An output of "-" writes no file (JUCE's PNG encoder is no part of the pipeline).
// The image has one column per hop and fftSize / 2 + 1 rows (a linear scale from 0 Hz to the
// Nyquist frequency), coloured with the "magma" map between -120 and 0 dB.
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

int fail (const char* message)
{
    std::fprintf (stderr, "offline_spectrogram: %s\n", message);
    return 1;
}

int toInt (const char* text, int fallback)
{
    return text != nullptr ? juce::String (text).getIntValue() : fallback;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 3)
        return fail ("usage: offline_spectrogram <input.wav> <output.png> [fftSize] [hop] [enhanced]");

    const juce::ScopedJuceInitialiser_GUI juceInitialiser;
    const auto started = std::chrono::steady_clock::now();

    const auto fftSize = toInt (argc > 3 ? argv[3] : nullptr, 2048);
    const auto hop = toInt (argc > 4 ? argv[4] : nullptr, 512);
    const auto enhanced = toInt (argc > 5 ? argv[5] : nullptr, 0) != 0;

    if (! juce::isPowerOfTwo (fftSize) || fftSize < 256 || fftSize > FFTProcessor::maximumFftSize || hop <= 0)
        return fail ("the FFT size must be a power of two from 256 to 8192 and the hop positive");

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    const std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1])));

    if (reader == nullptr || reader->lengthInSamples <= 0)
        return fail ("cannot read the input file");

    const auto numSamples = static_cast<int> (reader->lengthInSamples);
    juce::AudioBuffer<float> audio (1, numSamples);
    reader->read (&audio, 0, numSamples, 0, true, false);
    const auto* samples = audio.getReadPointer (0);

    FFTProcessor analysis;
    mk::pavo::DisplayTick tick;
    SpectrogramImageBuilder builder (analysis, &tick);

    analysis.setSampleRate (reader->sampleRate);
    analysis.enhanced = enhanced;
    analysis.setWindowLength (fftSize - 1);
    analysis.setHop (hop);

    const auto numColumns = numSamples / hop;
    const auto rows = fftSize / 2 + 1;

    // Static mode with a visible width of one tick's columns: every tick fills the visible
    // image exactly, and it is copied into the whole picture.
    builder.setScrollMode (false);
    builder.setSize (columnsPerTick, rows);
    builder.setFloorDb (-120.0f);
    builder.setCeilingDb (0.0f);
    builder.setColourMap (std::make_unique<mk::pavo::ColourMap> (5));

    juce::Image picture (juce::Image::ARGB, numColumns, rows, false, juce::SoftwareImageType());
    const juce::Image::BitmapData pictureData (picture, juce::Image::BitmapData::writeOnly);

    const auto pushHops = [&] (int firstColumn, int count)
    {
        const auto start = firstColumn * hop;
        const auto length = std::min (count * hop, numSamples - start);

        if (length > 0)
            analysis.pushSamples (samples + start, length);
    };

    pushHops (0, columnsPerTick);

    for (int column = 0; column < numColumns; column += columnsPerTick)
    {
        const auto count = std::min (columnsPerTick, numColumns - column);

        while (analysis.getNumFramesMade() < static_cast<std::uint64_t> (column + count))
            std::this_thread::yield();

        pushHops (column + columnsPerTick, columnsPerTick);
        builder.processTick (static_cast<float> (count));

        const juce::Image::BitmapData visible (builder.getTripleBuffer().take(), juce::Image::BitmapData::readOnly);

        for (int y = 0; y < rows; ++y)
            std::memcpy (pictureData.getPixelPointer (column, y), visible.getLinePointer (y), static_cast<size_t> (count) * sizeof (juce::uint32));
    }

    const auto drawn = std::chrono::steady_clock::now();
    const auto ms = [] (auto a, auto b) { return std::chrono::duration<double, std::milli> (b - a).count(); };

    if (juce::String (argv[2]) == "-")
    {
        std::printf ("%d columns x %d rows: analysis and image %.1f ms\n", numColumns, rows, ms (started, drawn));
        return 0;
    }

    juce::File output (juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]));
    output.deleteFile();
    juce::FileOutputStream stream (output);
    juce::PNGImageFormat png;

    if (! stream.openedOk() || ! png.writeImageToStream (picture, stream))
        return fail ("cannot write the output file");

    const auto written = std::chrono::steady_clock::now();
    std::printf ("%d columns x %d rows: analysis and image %.1f ms, PNG %.1f ms\n", numColumns, rows, ms (started, drawn), ms (drawn, written));
    return 0;
}
