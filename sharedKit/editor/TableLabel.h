#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace mk::sharedKit
{

/** The text of one cell of a file table, knowing its row and column. Its font follows its height. */
class TableLabel : public juce::Label
{
public:
    TableLabel();

    /** Only sets the font (the default typeface at 0.7 of the height): a cell is never edited,
        so there is no editor to place.
    */
    void resized() override;

    int rowNumber = 0;
    int columnId = 0;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TableLabel)
};

} // namespace mk::sharedKit
