#pragma once

#include "ComponentMouseAnimator.h"

namespace mk::sharedKit
{

/** The part of an animated component that look-and-feels find with a dynamic_cast from
    juce::Component: it only carries the animator.
*/
class GenericComponentAnimator
{
public:
    ComponentMouseAnimator mouseAnimator;
};

} // namespace mk::sharedKit
