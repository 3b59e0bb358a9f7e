// Event: the handlers an ad object calls when something happens to it.
#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace sdk {

/// A list of handlers called in the order added. Handlers are added on the main thread; an
/// event raised on the worker thread is raised while the main thread waits for it (see Worker),
/// so the list is never read and written at once.
template <typename... Args>
class Event {
public:
    /// Adds `handler`; it is called on whichever thread raises the event.
    void Add(std::function<void(Args...)> handler) { handlers_.push_back(std::move(handler)); }
    /// Calls every handler with `args`.
    void Raise(const Args&... args) const {
        for (const auto& handler : handlers_)
            handler(args...);
    }
    /// Number of handlers.
    std::size_t size() const { return handlers_.size(); }

private:
    std::vector<std::function<void(Args...)>> handlers_;
};

} // namespace sdk
