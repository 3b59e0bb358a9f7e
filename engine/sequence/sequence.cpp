#include "engine/sequence/sequence.h"

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {

void Sequence::promise_type::unhandled_exception() noexcept {
    // Exceptions must not cross the frame loop: the sequence ends and the frame goes on.
    Log::Error("A sequence ended with an exception");
}

void Sequence::Reset() {
    if (handle_) {
        handle_.destroy();
        handle_ = {};
    }
}

bool Sequence::await_suspend(HandleType awaiting) noexcept {
    // The child must run up to its first wait now, as a sequence does when started.
    handle_.promise().world = awaiting.promise().world;
    handle_.resume();
    if (handle_.done())
        return false; // finished at once: carry on without suspending
    awaiting.promise().wait = WaitKind::Child;
    awaiting.promise().child = handle_;
    handle_.promise().parent = awaiting;
    handle_ = {}; // the parent's frame owns the child from here
    return true;
}

void WaitSeconds::await_suspend(Sequence::HandleType h) const noexcept {
    auto& p = h.promise();
    World* w = p.world;
    if (seconds <= 0.0f || !w) {
        p.wait = Sequence::WaitKind::Frame;
        p.resumeFrame = (w ? w->time().frameCount : 0) + 1;
        return;
    }
    p.wait = Sequence::WaitKind::Seconds;
    p.resumeAt = w->time().time + seconds;
    p.resumeFrame = w->time().frameCount + 1;
}

void WaitNextFrame::await_suspend(Sequence::HandleType h) const noexcept {
    auto& p = h.promise();
    World* w = p.world;
    p.wait = Sequence::WaitKind::Frame;
    p.resumeFrame = (w ? w->time().frameCount : 0) + 1;
}

void WaitUntilTrue::await_suspend(Sequence::HandleType h) noexcept {
    auto& p = h.promise();
    World* w = p.world;
    p.wait = Sequence::WaitKind::Until;
    p.until = std::move(predicate);
    p.resumeFrame = (w ? w->time().frameCount : 0) + 1;
}

} // namespace engine
