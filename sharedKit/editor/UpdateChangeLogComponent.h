#pragma once

#include "DisplayTextComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace mk::sharedKit
{

/** The notice of a newer version: a dark veil over the whole editor with a centred panel that
    holds a title, the change log and two buttons, one to the download page and one to close.
    The editor hides it again through the two callbacks.
*/
class UpdateChangeLogComponent : public juce::Component
{
public:
    enum ColourIds
    {
        backgroundColourId = 0xC89320
    };

    UpdateChangeLogComponent();

    /** Called after the download button opened the page. */
    std::function<void()> onDownload;
    /** Called by the close button. */
    std::function<void()> onClose;

    void setDownloadUrl (const juce::String& address);
    /** The change log, shown as plain text. */
    void setText (const juce::String& text);

    void paint (juce::Graphics& g) override;
    void resized() override;
    void colourChanged() override;
    void lookAndFeelChanged() override;

private:
    /** The panel's area as fractions of the overlay's size (doubles, so that round sizes give
        whole pixels).
    */
    juce::Rectangle<double> relativeBounds { 0.15, 0.15, 0.7, 0.7 };
    juce::Label title;
    juce::TextButton downloadButton;
    juce::TextButton closeButton;
    DisplayTextComponent textDisplay;
    juce::URL downloadUrl;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UpdateChangeLogComponent)
};

} // namespace mk::sharedKit
