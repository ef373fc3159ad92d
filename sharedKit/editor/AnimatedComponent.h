#pragma once

#include "GenericComponentAnimator.h"

#include <utility>

namespace mk::sharedKit
{

/** Any JUCE component type with a mouse animator that its look-and-feel can read. The animator
    stays idle until attachAnimator is called.
*/
template <typename ComponentType>
class AnimatedComponent : public ComponentType,
                          public GenericComponentAnimator
{
public:
    template <typename... Args>
    explicit AnimatedComponent (Args&&... args)
        : ComponentType (std::forward<Args> (args)...)
    {
    }

    /** Animates this component with phases of the given length; may be called again to change it. */
    void attachAnimator (int milliseconds)
    {
        mouseAnimator.attachTo (*this, milliseconds);
    }
};

} // namespace mk::sharedKit
