#pragma once

#include <functional>
#include <mutex>
#include <utility>

namespace mk::pavo
{

/** A callback that one thread calls while another may replace or clear it.

    The call runs under the holder's lock, and so does every assignment: once an assignment has
    returned, the previous callback is not running and never runs again. An owner that clears the
    callback before it is destroyed is therefore never called afterwards, whichever thread was
    calling. The callback must stay short (it may hold up an assignment) and must not assign to
    its own holder. Not for the audio thread: calling takes a mutex.
*/
template <typename... Args>
class GuardedCallback
{
public:
    using Function = std::function<void (Args...)>;

    GuardedCallback() = default;

    /** Any thread. The previous callback is destroyed after the lock is released. */
    GuardedCallback& operator= (Function newCallback)
    {
        {
            const std::scoped_lock lock (mutex);
            std::swap (callback, newCallback);
        }

        return *this;
    }

    GuardedCallback& operator= (std::nullptr_t) { return *this = Function(); }

    /** Any thread. */
    explicit operator bool() const
    {
        const std::scoped_lock lock (mutex);
        return static_cast<bool> (callback);
    }

    /** Any thread: calls the callback when one is set; true when it was called. */
    bool callIfSet (Args... args) const
    {
        const std::scoped_lock lock (mutex);

        if (! callback)
            return false;

        callback (std::forward<Args> (args)...);
        return true;
    }

private:
    mutable std::mutex mutex;
    Function callback;

    GuardedCallback (const GuardedCallback&) = delete;
    GuardedCallback& operator= (const GuardedCallback&) = delete;
};

} // namespace mk::pavo
