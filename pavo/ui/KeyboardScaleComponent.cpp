/*
 * Builds the keyboard once per scale change or resize, and paint only fills what was built.
 * rebuildKeys turns every note in range into a Key: its band clamped to the axis, its pixel
 * outline and, for C, its name. Painting goes white keys, then black keys over their left part,
 * then separators, then labels. Scale changes rebuild the keys at once but repaint through the
 * async updater. mouseMove maps the pointer back through the scale to a frequency and reports the
 * first key whose band holds it.
 */
#include "KeyboardScaleComponent.h"

#include "FreqScaleComponent.h"
#include "NoteNames.h"

#include <algorithm>
#include <cmath>

namespace mk::pavo
{

namespace
{
// Half a semitone down and up: 2^(∓1/24).
constexpr float halfSemitoneDown = 0.9715319f;
constexpr float halfSemitoneUp = 1.0293022f;

// Bit k set: a note k semitones above C is a black key (C#, D#, F#, G#, A#).
constexpr int blackKeyMask = 0x54A;

constexpr float blackKeyWidthProportion = 0.6f;

float getNoteNumber (float hz)
{
    // Equal temperament with note 69 at 440 Hz. The frequency is floored at a tiny positive value,
    // so 0 Hz yields a very low note instead of negative infinity.
    return 12.0f * std::log2 (std::max (hz, 1.0e-6f) / 440.0f) + 69.0f;
}

float getNoteFrequency (int note)
{
    // This is the inverse of getNoteNumber: note 60 gives about 261.6 Hz.
    return 440.0f * std::exp2 ((float) (note - 69) / 12.0f);
}

bool hasRoom (juce::Rectangle<int> area)
{
    return ! area.isEmpty();
}
} // namespace

KeyboardScaleComponent::KeyboardScaleComponent (FrequencyScale* scaleToFollow)
    : scale (scaleToFollow)
{
    setOpaque (true);
    setBufferedToImage (true);
    scale->addListener (this);
    getProperties().set ("cat", 4);
}

KeyboardScaleComponent::~KeyboardScaleComponent()
{
    scale->removeListener (this);
}

float KeyboardScaleComponent::getRowForFrequency (float hz) const
{
    return (1.0f - scale->getPositionForFrequency (hz)) * (float) getHeight();
}

void KeyboardScaleComponent::rebuildKeys()
{
    keys.clear();

    const auto lo = scale->getMinFrequency();
    const auto hi = scale->getMaxFrequency();

    // A negative, empty, inverted or NaN range leaves no keys, and paint then shows only the
    // background.
    if (! (lo >= 0.0f && lo < hi))
        return;

    // One note of margin on each side includes partly visible edge keys, and the result is clamped
    // to 36..120. For 20..20000 Hz the notes are about 15.5 and 135.1, so first = max(14, 36) = 36
    // and last = min(137, 120) = 120.
    const auto first = std::max ((int) std::floor (getNoteNumber (lo)) - 1, lowestNote);
    const auto last = std::min ((int) std::ceil (getNoteNumber (hi)) + 1, highestNote);
    const auto width = getWidth();
    // Black keys take 60% of the width and at least one pixel: 50 pixels give 30.
    const auto blackWidth = std::max (1, (int) (blackKeyWidthProportion * (float) width));
    const auto middleCOctave = getMiddleCOctaveForThisHost();
    // Clamping to the axis cuts edge keys short, and a key wholly outside the axis collapses to a
    // zero-width band that the next check drops.
    const auto clampHz = [lo, hi] (float hz) { return juce::jlimit (lo, hi, hz); };

    for (auto note = first; note <= last; ++note)
    {
        const auto centreHz = getNoteFrequency (note);

        Key key;
        key.note = note;
        key.loHz = clampHz (centreHz * halfSemitoneDown);
        key.hiHz = clampHz (centreHz * halfSemitoneUp);

        // Entirely outside the axis.
        if (! (key.loHz < key.hiHz))
            continue;

        // note is never below 36 here, so the remainder is never negative.
        const auto semitone = note % 12;
        key.isBlack = ((blackKeyMask >> semitone) & 1) != 0;

        const auto top = juce::roundToInt (getRowForFrequency (key.hiHz));
        const auto bottom = juce::roundToInt (getRowForFrequency (key.loHz));
        // A key is at least one pixel high, so a squeezed key still has an outline.
        const auto height = std::max (1, bottom - top);

        if (key.isBlack)
        {
            key.area.addRectangle (juce::Rectangle<int> (0, top, blackWidth, height));
        }
        else
        {
            key.area.addRectangle (juce::Rectangle<int> (0, top, width, height));

            // Right of the black keys, a white key reaches into half of each black neighbour's band.
            const auto hasBlackBelow = note != first && semitone != 0 && semitone != 5;
            const auto hasBlackAbove = note != last && semitone != 4 && semitone != 11;

            if (hasBlackBelow)
            {
                // Two half-semitone steps down give the centre of the black key below. This reach
                // runs from the key's top row down to the row just above that centre's row.
                const auto middle = juce::roundToInt (getRowForFrequency (clampHz (centreHz * halfSemitoneDown * halfSemitoneDown)));
                const juce::Rectangle<int> reach (blackWidth, top, width - blackWidth, middle - top - 1);

                // hasRoom skips a reach with zero or negative height, as happens for keys squeezed
                // at the axis ends.
                if (hasRoom (reach))
                    key.area.addRectangle (reach);
            }

            if (hasBlackAbove)
            {
                // The reach starts one row above the centre of the black key above. Together with
                // the upper neighbour's reach below, it tiles that black key's band with no
                // overlap, split next to the centre row where paint draws the separator.
                const auto middle = juce::roundToInt (getRowForFrequency (clampHz (centreHz * halfSemitoneUp * halfSemitoneUp))) - 1;
                const juce::Rectangle<int> reach (blackWidth, middle, width - blackWidth, bottom - middle);

                if (hasRoom (reach))
                    key.area.addRectangle (reach);
            }
        }

        if (semitone == 0)
        {
            key.hasLabel = true;
            key.label = getNoteName (note, middleCOctave);
        }

        keys.push_back (std::move (key));
    }
}

void KeyboardScaleComponent::frequencyScaleChanged (FrequencyScale*)
{
    rebuildKeys();
    triggerAsyncUpdate();
}

void KeyboardScaleComponent::handleAsyncUpdate()
{
    repaint();
}

void KeyboardScaleComponent::resized()
{
    FreqScaleComponent::updateLabelFont (*this, font);
    rebuildKeys();
}

void KeyboardScaleComponent::mouseMove (const juce::MouseEvent& e)
{
    // Nothing is reported without a hook, or with zero height, which would divide by zero below.
    if (! onMouseOverKey || getHeight() <= 0)
        return;

    // The row mapping is inverted here, with the top row at position 1. Keys are tested in
    // ascending note order, so if a frequency falls in two bands the lower note is reported.
    const auto hz = scale->getFrequencyForPosition (1.0f - e.position.y / (float) getHeight());

    for (const auto& key : keys)
    {
        if (key.loHz <= hz && hz <= key.hiHz)
        {
            onMouseOverKey (Key (key));
            return;
        }
    }
}

void KeyboardScaleComponent::paint (juce::Graphics& g)
{
    g.fillAll (findColour (backgroundColourId));

    if (keys.empty())
        return;

    const auto width = getWidth();
    const auto separator = findColour (separatorColourId);

    // Recomputes a key's band rows exactly as rebuildKeys did, at least one row long.
    const auto rowsOf = [this] (const Key& key)
    {
        const auto top = juce::roundToInt (getRowForFrequency (key.hiHz));
        const auto bottom = juce::roundToInt (getRowForFrequency (key.loHz));
        return juce::Range<int> (top, top + std::max (1, bottom - top));
    };

    for (const auto& key : keys)
    {
        if (key.isBlack)
            continue;

        g.setColour (findColour (key.note == highlightedNote ? highlightColourId : whiteKeyColourId));
        g.fillPath (key.area);

        // The boundary with the white key below: B under C, E under F.
        const auto semitone = key.note % 12;
        const auto rows = rowsOf (key);

        // Only keys more than three rows tall get the separator; squeezed keys get none.
        if ((semitone == 0 || semitone == 5) && rows.getLength() > 3)
        {
            g.setColour (separator);
            // The separator goes on the key's last row, next to the white key below.
            g.fillRect (0, rows.getEnd() - 1, width, 1);
        }
    }

    for (const auto& key : keys)
    {
        if (! key.isBlack)
            continue;

        const auto area = key.area.getBounds().toNearestInt();
        const auto rows = rowsOf (key);

        g.setColour (findColour (blackKeyColourId));
        g.fillRect (area);

        // Highlighted inside a one-pixel black rim at the top, the bottom and the right.
        if (key.note == highlightedNote)
        {
            g.setColour (findColour (highlightColourId));
            // The highlight leaves a one-pixel rim at the top, the bottom and the right: a black
            // key 30 wide and 10 rows tall gets a 29 × 8 fill starting one row down.
            g.fillRect (0, rows.getStart() + 1, std::max (area.getWidth() - 2, 0) + 1, std::max (rows.getLength() - 2, 0));
        }

        // The boundary between the two white keys beside the black key.
        if (rows.getLength() > 3)
        {
            g.setColour (separator);
            // The separator runs from the black key's right edge to the far edge, one row above
            // the band's middle.
            g.fillRect (area.getWidth(), rows.getStart() + rows.getLength() / 2 - 1, width - area.getWidth(), 1);
        }
    }

    g.setFont (font);
    g.setColour (findColour (labelColourId));
    const auto d = font.getHeight();

    for (const auto& key : keys)
    {
        if (! key.hasLabel)
            continue;

        // floor and ceil widen the label box to whole rows that enclose the band.
        const auto top = (int) std::floor (getRowForFrequency (key.hiHz));
        const auto bottom = (int) std::ceil (getRowForFrequency (key.loHz));
        const auto room = std::abs (bottom - top);

        // A key squeezed below the font height keeps its name to itself.
        if ((float) room >= d)
            g.drawText (key.label, 0, top, width, room, juce::Justification::centredLeft, true);
    }
}

} // namespace mk::pavo
