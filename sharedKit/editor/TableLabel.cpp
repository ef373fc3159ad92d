#include "TableLabel.h"

namespace mk::sharedKit
{

namespace
{
constexpr float fontHeightPerLabelHeight = 0.7f;
} // namespace

TableLabel::TableLabel()
    : juce::Label ({}, {})
{
}

void TableLabel::resized()
{
    // Label::setFont repaints only when the font really changes.
    setFont (juce::Font (fontHeightPerLabelHeight * (float) getHeight()));
}

} // namespace mk::sharedKit
