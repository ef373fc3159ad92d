/*
 * Checks the editor controls that tie choice parameters to widgets: the right-button filter that
 * keeps host presses away from controls, the combo box control and its attachment, tab buttons
 * bound as a radio group, and the icon button images. ChoiceFixture builds the test processor with
 * an extra six-entry choice whose last two entries are blank, and it reads and writes that
 * parameter by index. Each test drives widgets directly through mouse events or clicks, then
 * checks both the widget state and what the host was sent.
 */
#include "EditorTestSupport.h"

#include "../processor/TestProcessor.h"

#include <sharedKit/editor/AnimatedTextButton.h>
#include <sharedKit/editor/ComboBoxAttachment.h>
#include <sharedKit/editor/ComponentIgnoringRightButton.h>
#include <sharedKit/editor/IconButtonImages.h>
#include <sharedKit/editor/PluginComboBoxControl.h>
#include <sharedKit/editor/TabAttachment.h>

#include <gtest/gtest.h>

namespace mk::test
{

using sharedKit::ComboBoxAttachment;
using sharedKit::ComponentIgnoringRightButton;
using sharedKit::TabAttachment;

namespace
{
using Mods = juce::ModifierKeys;

void click (juce::Component& component, Mods mods)
{
    component.mouseDown (makeMouseEvent (component, mods));
    // The release carries the same modifiers without mouse buttons, as a real release does.
    component.mouseUp (makeMouseEvent (component, mods.withoutMouseButtons()));
}

/** The test product with a choice whose last entries are blank, as the product's lists are. */
juce::AudioProcessorValueTreeState::ParameterLayout createChoiceLayout()
{
    auto layout = TestProcessor::createLayout();
    // Six choices with the last two blank, so the parameter's index range is 0 to 5 while only
    // four entries are meant to be shown.
    layout.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { "shape", 1 }, "Shape",
                                                              juce::StringArray { "Sine", "Square", "Saw", "Noise", "", " " }, 0));
    return layout;
}

struct ChoiceFixture : public ::testing::Test
{
    TestProcessor processor { TestProcessor::defaultLocations(), {}, {}, createChoiceLayout() };
    // A reference into the processor's parameters; it stays valid because the processor is a
    // member constructed before it.
    juce::RangedAudioParameter& shape = *processor.parameters.getParameter ("shape");

    // Converts between choice index and normalised value; with six choices, index 2 is 2/5 = 0.4.
    float getShape() const { return shape.convertFrom0to1 (shape.getValue()); }
    void setShape (float index) { shape.setValueNotifyingHost (shape.convertTo0to1 (index)); }
};
} // namespace

//==============================================================================
TEST (RightButtonFilter, HostPressesNeverReachTheControlAndOtherPressesWork)
{
    const auto left = Mods (Mods::leftButtonModifier);

    struct Case
    {
        const char* what;
        Mods mods;
        bool reaches;
    };

    // Right-button presses, and Ctrl+Alt with the left button, must be filtered; the left button
    // with one modifier or none must reach the control.
    const Case cases[] = {
        { "right button", Mods (Mods::rightButtonModifier), false },
        { "right button with Shift", Mods (Mods::rightButtonModifier | Mods::shiftModifier), false },
        { "Ctrl+Alt", left.withFlags (Mods::ctrlModifier | Mods::altModifier), false },
        { "plain", left, true },
        { "Shift", left.withFlags (Mods::shiftModifier), true },
        { "Ctrl", left.withFlags (Mods::ctrlModifier), true },
        { "Alt", left.withFlags (Mods::altModifier), true },
    };

    TestWindow window ({ 700, 100, 300, 200 });
    ASSERT_TRUE (window.waitUntilMapped());

    // New widgets for each case, so a toggle or a click from one case cannot carry into the next.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);

        // The icon buttons toggle on mouse-down; the text buttons fire on it.
        ComponentIgnoringRightButton<juce::DrawableButton> icon ("icon", juce::DrawableButton::ImageFitted);
        icon.setClickingTogglesState (true);
        // Toggles on mouse-down, so the press sent by the click helper alone decides the toggle
        // state.
        icon.setTriggeredOnMouseDown (true);

        sharedKit::AnimatedTextButton text ("text");
        auto textClicks = 0;
        text.onClick = [&textClicks] { ++textClicks; };

        ComponentIgnoringRightButton<juce::ComboBox> box { juce::String() };
        box.addItemList ({ "One", "Two" }, 1);

        for (auto* component : { (juce::Component*) &icon, (juce::Component*) &text, (juce::Component*) &box })
        {
            component->setBounds (10, 10, 100, 30);
            window.addAndMakeVisible (component);
        }

        click (icon, c.mods);
        EXPECT_EQ (icon.getToggleState(), c.reaches);

        text.mouseDown (makeMouseEvent (text, c.mods));
        EXPECT_EQ (textClicks, c.reaches ? 1 : 0) << "fires on the press itself";
        text.mouseUp (makeMouseEvent (text, c.mods.withoutMouseButtons()));
        EXPECT_EQ (textClicks, c.reaches ? 1 : 0);

        // A press that reaches the box opens its popup; hiding it again leaves the selection at 0,
        // since nothing was picked.
        box.mouseDown (makeMouseEvent (box, c.mods));
        EXPECT_EQ (box.isPopupActive(), c.reaches);
        box.hidePopup();
        EXPECT_EQ (box.getSelectedId(), 0);
    }
}

//==============================================================================
TEST_F (ChoiceFixture, ComboBoxShowsTheChoiceAndIgnoresBlankTrailingChoices)
{
    // Index 2 is Saw, so the box shows item id 3, because ids are the index plus one.
    setShape (2.0f);
    sharedKit::PluginComboBoxControl control (processor, "shape");
    auto& box = control.getComboBox();

    // Six choices, but the two blank trailing entries are dropped, which leaves ids 1 to 4.
    EXPECT_EQ (box.getNumItems(), 4);
    EXPECT_EQ (box.getItemText (3), "Noise");
    EXPECT_EQ (box.getItemId (3), 4);
    EXPECT_EQ (box.getSelectedId(), 3);
    EXPECT_EQ (box.getComponentID(), "shape");
    EXPECT_EQ (box.getParentComponent(), &control);
    EXPECT_TRUE (box.isVisible());

    for (auto* component : { (juce::Component*) &control, (juce::Component*) &box })
    {
        // Neither the control nor its box takes keyboard focus, on request or by click.
        EXPECT_FALSE (component->getWantsKeyboardFocus());
        EXPECT_FALSE (component->getMouseClickGrabsKeyboardFocus());
    }

    control.setSize (120, 24);
    EXPECT_EQ (box.getBounds(), control.getLocalBounds());

    struct Case
    {
        float index;
        int id;
    };

    // A blank choice (chosen by a host or a preset) selects the last item shown.
    for (const auto c : { Case { 0.0f, 1 }, Case { 3.0f, 4 }, Case { 4.0f, 4 }, Case { 5.0f, 4 }, Case { 1.0f, 2 } })
    {
        setShape (c.index);
        EXPECT_EQ (box.getSelectedId(), c.id) << "choice " << c.index;
    }
}

TEST_F (ChoiceFixture, ABoxChoiceIsOneGestureAndAParameterChangeIsNotSentBack)
{
    juce::ComboBox box;
    box.addItemList ({ "Sine", "Square", "Saw", "Noise" }, 1);
    ComboBoxAttachment attachment (shape, box);
    HostRecord host (shape);

    // Item id 3 is index 2; the attachment sends it as one value between one gesture start and one
    // gesture end.
    box.setSelectedId (3, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (getShape(), 2.0f);
    EXPECT_EQ (host.values, 1);
    EXPECT_EQ (host.gestureStarts, 1);
    EXPECT_EQ (host.gestureEnds, 1);

    // A change made on the parameter side moves the box to id 2, but the attachment does not send
    // it back, so the host sees only this change and no new gesture.
    setShape (1.0f);
    EXPECT_EQ (box.getSelectedId(), 2);
    EXPECT_EQ (host.values, 2) << "only the change made here";
    EXPECT_EQ (host.gestureStarts, 1);

    // Choosing the item already shown sends nothing.
    box.setSelectedId (2, juce::sendNotificationSync);
    EXPECT_EQ (host.values, 2);
}

TEST_F (ChoiceFixture, ComboBoxControlForAnythingButAChoiceStaysEmpty)
{
    // gain and freeze are not choice parameters and noSuchParameter does not exist; the control
    // must stay empty and unattached for each of them.
    for (const auto* id : { "gain", "freeze", "noSuchParameter" })
    {
        sharedKit::PluginComboBoxControl control (processor, id);
        EXPECT_EQ (control.getNumChildComponents(), 0) << id;
        EXPECT_EQ (control.getComboBox().getNumItems(), 0) << id;
        EXPECT_FALSE (control.getWantsKeyboardFocus()) << id;

        // Nothing attached: the parameter moves the box no more.
        setShape (3.0f);
        EXPECT_EQ (control.getComboBox().getSelectedId(), 0) << id;
    }
}

//==============================================================================
TEST_F (ChoiceFixture, TabsAreRadioButtonsThatSkipMissingEntries)
{
    // Set before HostRecord exists, so the host counts start from the changes made below.
    setShape (2.0f);
    // Radio groups work among the children of one parent, as in a button bar.
    juce::Component bar;
    juce::TextButton sine, square, saw;

    for (auto* button : { &sine, &square, &saw })
        bar.addAndMakeVisible (button);

    // The null entry is skipped and the buttons after it take the next indices, so sine, square
    // and saw stand for 0, 1 and 2, and index 2 turns on saw.
    TabAttachment tabs (shape, { &sine, nullptr, &square, &saw }, nullptr);
    HostRecord host (shape);

    const auto states = [&]
    {
        juce::String result;

        for (auto* button : { &sine, &square, &saw })
            result << (button->getToggleState() ? "1" : "0");

        return result;
    };

    EXPECT_EQ (states(), "001") << "the null entry moved the later buttons down one index";

    for (auto* button : { &sine, &square, &saw })
    {
        EXPECT_EQ (button->getComponentID(), "shape");
        EXPECT_EQ (button->getRadioGroupId(), TabAttachment::getRadioGroupId ("shape"));
        EXPECT_TRUE (button->getClickingTogglesState());
    }

    setShape (1.0f);
    EXPECT_EQ (states(), "010");

    // Beyond the buttons: left as they are.
    setShape (4.0f);
    EXPECT_EQ (states(), "010");
    // Two values: the changes to 1 and to 4 made through setShape.
    EXPECT_EQ (host.values, 2);

    sine.triggerClick();
    // triggerClick delivers its click through the message loop, so the test pumps messages until
    // the host has seen the third value.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return host.values == 3; }, 2000));
    EXPECT_FLOAT_EQ (getShape(), 0.0f);
    EXPECT_EQ (states(), "100");
    EXPECT_EQ (host.gestureStarts, 1);
    EXPECT_EQ (host.gestureEnds, 1);

    // Clicking the button that is already on changes nothing.
    sine.triggerClick();
    // Gives an asynchronous click time to arrive before the counts are checked.
    pumpMessages (100);
    EXPECT_EQ (host.values, 3);
    EXPECT_EQ (host.gestureStarts, 1);
    EXPECT_EQ (states(), "100");
}

TEST_F (ChoiceFixture, RadioGroupsComeFromTheParameterIdAndGroupZeroMeansNone)
{
    for (const auto* id : { "shape", "mode", "drawMode", "freqScale", "" })
    {
        const auto group = TabAttachment::getRadioGroupId (id);
        // The group is the unsigned hash of the ID modulo 65535, so it lies between 0 and 65534;
        // the empty ID is checked too.
        EXPECT_EQ (group, (int) ((juce::uint32) juce::String (id).hashCode() % 65535u)) << id;
        EXPECT_TRUE (juce::isPositiveAndBelow (group, 65535)) << id;
    }

    // Two attachments on one parameter share the group.
    juce::TextButton a, b;
    TabAttachment first (shape, { &a }, nullptr);
    TabAttachment second (shape, { &b }, nullptr);
    EXPECT_EQ (a.getRadioGroupId(), b.getRadioGroupId());

    // An ID whose group is 0 gives buttons that toggle independently.
    juce::String ungrouped;

    // Tries p0, p1 and so on until one ID hashes to group 0, and keeps the first that does.
    for (int i = 0; ungrouped.isEmpty(); ++i)
        if (TabAttachment::getRadioGroupId ("p" + juce::String (i)) == 0)
            ungrouped = "p" + juce::String (i);

    auto layout = TestProcessor::createLayout();
    layout.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { ungrouped, 1 }, "Ungrouped",
                                                              juce::StringArray { "A", "B" }, 0));
    // A second processor carries that ID, since the fixture's layout has no parameter with it.
    TestProcessor other { TestProcessor::defaultLocations(), {}, {}, std::move (layout) };

    juce::Component bar;
    juce::TextButton x, y;
    bar.addAndMakeVisible (x);
    bar.addAndMakeVisible (y);
    TabAttachment independent (*other.parameters.getParameter (ungrouped), { &x, &y }, nullptr);
    EXPECT_EQ (x.getRadioGroupId(), 0) << ungrouped;
    // The parameter's default index 0 turns on x.
    EXPECT_TRUE (x.getToggleState());

    y.triggerClick();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return y.getToggleState(); }, 2000));
    EXPECT_TRUE (x.getToggleState()) << "no radio group switches it off";
}

TEST_F (ChoiceFixture, ButtonsDestroyedBeforeTheAttachmentAreLeftAlone)
{
    auto doomed = std::make_unique<juce::TextButton>();
    juce::TextButton kept;
    // The first button is destroyed while the attachment still lists it; later parameter changes
    // must leave it alone and still update kept, which stands for index 1.
    TabAttachment tabs (shape, { doomed.get(), &kept }, nullptr);
    doomed.reset();

    setShape (0.0f);
    setShape (1.0f);
    EXPECT_TRUE (kept.getToggleState());
}

//==============================================================================
TEST (IconButtonImages, FourImagesFromTwoPathsAndFourColours)
{
    juce::Path offPath, onPath;
    // Different shapes give different bounds, so the bounds of the over image show which path it
    // was built from.
    offPath.addRectangle (0.0f, 0.0f, 10.0f, 10.0f);
    onPath.addEllipse (0.0f, 0.0f, 10.0f, 20.0f);

    const auto fillOf = [] (juce::Drawable* image)
    {
        auto* path = dynamic_cast<juce::DrawablePath*> (image);
        return path == nullptr ? juce::Colour() : path->getFill().colour;
    };

    const auto boundsOf = [] (juce::Drawable* image)
    {
        auto* path = dynamic_cast<juce::DrawablePath*> (image);
        return path == nullptr ? juce::Rectangle<float>() : path->getPath().getBounds();
    };

    // Four distinct colours let each image be identified by its fill.
    const juce::Colour off (0xFF000001), on (0xFF000002), offOver (0xFF000003), onOver (0xFF000004);

    for (const auto togglesOnPress : { true, false })
    {
        juce::DrawableButton button ("icon", juce::DrawableButton::ImageFitted);
        button.setClickingTogglesState (true);
        button.setTriggeredOnMouseDown (togglesOnPress);
        sharedKit::setIconButtonImages (button, offPath, off, onPath, on, offOver, onOver);

        EXPECT_EQ (fillOf (button.getNormalImage()), off);
        EXPECT_EQ (fillOf (button.getOverImage()), offOver);
        // The down image shows the off colour when the button toggles on press, and the on colour
        // when it toggles on release.
        EXPECT_EQ (fillOf (button.getDownImage()), togglesOnPress ? off : on);
        EXPECT_EQ (boundsOf (button.getOverImage()), offPath.getBounds());

        // While on, the on images; no down-on image, so a press shows the on image under the mouse.
        button.setToggleState (true, juce::dontSendNotification);
        EXPECT_EQ (fillOf (button.getNormalImage()), on);
        EXPECT_EQ (fillOf (button.getOverImage()), onOver);
        EXPECT_EQ (fillOf (button.getDownImage()), onOver);
        EXPECT_EQ (boundsOf (button.getOverImage()), onPath.getBounds());
    }
}

} // namespace mk::test
