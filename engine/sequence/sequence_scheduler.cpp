/*
 * Resumes coroutines and makes delayed calls by method name, once per frame after Update. Start
 * runs a sequence to its first wait and stores it in running_; OnAfterUpdate moves the due ones to
 * due_, resumes them through Advance and puts back those that wait again, then does the same for
 * delayed calls with pending_ and calling_. The separate lists exist because resumed code may
 * start, stop or cancel others in the middle of a pass. Owners are kept as handles and resolved
 * again before use, so a sequence ends with its owner.
 */
#include "engine/sequence/sequence_scheduler.h"

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/reflect/type_registry.h"

#include <algorithm>

namespace engine {

namespace {

// Frame times are sums of floats: 0.2 s at 1/60 s per frame must resume on frame 12, not 13.
constexpr double kTimeEpsilon = 1e-6;

// Each frame is destroyed explicitly, because Sequence::await_suspend clears the awaited object's
// handle and destroying a parent therefore does not free its child. A null root does nothing.
void DestroyChain(Sequence::HandleType root) {
    // A nested child is owned by its parent's frame only while suspended in it; free leaf first.
    std::vector<Sequence::HandleType> chain;
    for (auto h = root; h; h = h.promise().child)
        chain.push_back(h);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        it->destroy();
}

} // namespace

SequenceScheduler::~SequenceScheduler() {
    for (auto& r : running_)
        DestroyChain(r.coroutine);
    for (auto& r : due_)
        DestroyChain(r.coroutine);
}

void SequenceScheduler::Start(Behaviour& owner, Sequence sequence) {
    if (!sequence.valid())
        return;
    if (!owner.gameObject().activeInHierarchy() || owner.IsDestroying()) {
        Log::Error("StartSequence: \"{}\" is inactive, so its {} cannot start a sequence",
                   owner.gameObject().name(), owner.typeName());
        return;
    }
    // Release moves ownership of the frame into `r`, so from here it must be freed by hand. The
    // deactivation count is a snapshot that OwnerAlive compares later. `r` stays local while it
    // runs, since a nested Start may reallocate running_ and advancing_ holds its address.
    Running r{owner.handle(),
              owner.gameObject().handle(),
              owner.gameObject().deactivationCount(),
              sequence.Release(),
              false,
              ++started_};
    World& world = owner.world();
    // A sequence runs up to its first wait inside the call that starts it.
    if (Advance(world, r))
        running_.push_back(r);
}

void SequenceScheduler::StopAll(const Behaviour& owner) {
    const Handle h = owner.handle();
    auto stop = [&](std::vector<Running>& list) {
        for (auto& r : list)
            if (r.owner == h && r.coroutine) {
                DestroyChain(r.coroutine);
                r.coroutine = {};
            }
    };
    stop(running_);
    // Entries of due_ are only blanked, not erased, because OnAfterUpdate may be walking that list
    // by index; it skips those without a coroutine.
    stop(due_);
    // One that is running now (it may be the caller) cannot be freed under its own feet.
    for (Running* r : advancing_)
        if (r->owner == h)
            r->stopped = true;
    running_.erase(std::remove_if(running_.begin(), running_.end(),
                                  [](const Running& r) { return !r.coroutine; }),
                   running_.end());
}

void SequenceScheduler::Invoke(Behaviour& owner, std::string method, float delay) {
    const TypeInfo* t = owner.type();
    if (!t || !t->FindMethod(method)) {
        Log::Error("Invoke: {} on \"{}\" has no method \"{}\" registered", owner.typeName(),
                   owner.gameObject().name(), method);
        return;
    }
    const Time& time = owner.world().time();
    // A negative delay counts as 0, and the frame bound keeps the call out of the current frame:
    // Invoke with delay 0 in frame 10 runs in frame 11 at the earliest.
    pending_.push_back({owner.handle(), std::move(method), time.time + std::max(0.0f, delay),
                        time.frameCount + 1});
}

void SequenceScheduler::CancelInvoke(const Behaviour& owner) {
    const Handle h = owner.handle();
    pending_.erase(std::remove_if(pending_.begin(), pending_.end(),
                                  [&](const Pending& p) { return p.owner == h; }),
                   pending_.end());
    // Calls already taken out for this frame are being walked by index, so they lose their owner
    // instead of being erased.
    for (auto& p : calling_)
        if (p.owner == h)
            p.owner = {};
}

bool SequenceScheduler::IsInvoking(const Behaviour& owner, std::string_view method) const {
    const Handle h = owner.handle();
    // Only pending_ is searched, so a call no longer counts once its own frame has begun to run
    // it.
    return std::any_of(pending_.begin(), pending_.end(),
                       [&](const Pending& p) { return p.owner == h && p.method == method; });
}

// Finds the innermost awaited sequence, the one whose wait decides when the whole chain goes on.
// `root` must not be null.
Sequence::HandleType SequenceScheduler::Leaf(Sequence::HandleType root) {
    auto h = root;
    while (h.promise().child)
        h = h.promise().child;
    return h;
}

bool SequenceScheduler::IsDue(const World& world, Sequence::promise_type& p) {
    const Time& t = world.time();
    switch (p.wait) {
    case Sequence::WaitKind::None:
        return true;
    case Sequence::WaitKind::Frame:
        return t.frameCount >= p.resumeFrame;
    case Sequence::WaitKind::Seconds:
        // Both tests must hold, so even a tiny wait takes one frame. With resumeAt 2.0, a clock at
        // 1.9999995 already passes thanks to the epsilon.
        return t.frameCount >= p.resumeFrame && t.time + kTimeEpsilon >= p.resumeAt;
    case Sequence::WaitKind::Until:
        // The frame test comes first, so the predicate is not called in the frame that began the
        // wait. An empty predicate counts as true.
        return t.frameCount >= p.resumeFrame && (!p.until || p.until());
    case Sequence::WaitKind::Child:
        return false;
    }
    return true;
}

bool SequenceScheduler::OwnerAlive(World& world, const Running& r) const {
    auto* owner = dynamic_cast<Behaviour*>(world.Resolve(r.owner));
    if (!owner || owner->IsDestroying())
        return false;
    auto* object = dynamic_cast<SceneObject*>(world.Resolve(r.object));
    // The count catches an object switched off and on again between two checks: it is active, yet
    // its sequences must end.
    return object && object->activeInHierarchy() && object->deactivationCount() == r.deactivations;
}

// advancing_ works as a stack: a Start made by the running sequence pushes and pops its own entry
// before this one is popped.
bool SequenceScheduler::Advance(World& world, Running& r) {
    advancing_.push_back(&r);
    const bool alive = AdvanceTracked(world, r);
    advancing_.pop_back();
    return alive;
}

bool SequenceScheduler::AdvanceTracked(World& world, Running& r) {
    for (;;) {
        Sequence::HandleType leaf = Leaf(r.coroutine);
        auto& p = leaf.promise();
        // The old wait is cleared before resuming, as the next co_await writes a new one, and the
        // world is set because the waits read its clock.
        p.wait = Sequence::WaitKind::None;
        p.until = nullptr;
        p.world = &world;
        leaf.resume();
        if (r.stopped || !OwnerAlive(world, r)) {
            // Stopped, or the sequence deactivated or destroyed its own object: it ends here.
            DestroyChain(r.coroutine);
            r.coroutine = {};
            return false;
        }
        if (!leaf.done())
            return true;
        // A finished coroutine stays suspended at its end, so its frame has to be destroyed here.
        if (leaf == r.coroutine) {
            leaf.destroy();
            r.coroutine = {};
            return false;
        }
        // A nested sequence ended: its parent goes on in the same frame.
        auto parent = p.parent;
        // The link is cleared before the child is freed, or the next Leaf walk would follow a dead
        // handle. The parent's wait is still Child, so the test below lets the loop go round and
        // resume it.
        parent.promise().child = {};
        leaf.destroy();
        if (!IsDue(world, parent.promise()) && parent.promise().wait != Sequence::WaitKind::Child)
            return true;
    }
}

void SequenceScheduler::OnAfterUpdate(World& world) {
    if (!running_.empty()) {
        // Move the due entries out first, so a resumed sequence may start or stop others freely.
        for (std::size_t i = 0; i < running_.size();) {
            Running& r = running_[i];
            const bool alive = OwnerAlive(world, r);
            if (!alive || IsDue(world, Leaf(r.coroutine).promise())) {
                if (!alive) {
                    DestroyChain(r.coroutine);
                } else {
                    due_.push_back(r);
                }
                // The last entry fills the gap, so `i` stays put to examine it. With 1, 2, 3, 4
                // all due, they are collected as 1, 4, 3, 2.
                running_[i] = running_.back();
                running_.pop_back();
            } else {
                ++i;
            }
        }
        // The removal above reorders the list; resume in start order, as they were written.
        std::sort(due_.begin(), due_.end(),
                  [](const Running& a, const Running& b) { return a.order < b.order; });
        for (std::size_t i = 0; i < due_.size(); ++i) {
            Running r = due_[i];
            if (!r.coroutine)
                continue; // stopped meanwhile
            // Emptying the slot keeps StopAll from freeing a coroutine that is running; it finds
            // this one through advancing_ instead.
            due_[i].coroutine = {};
            // Checked again, because a sequence resumed earlier in this pass may have deactivated
            // or destroyed this owner.
            if (!OwnerAlive(world, r)) {
                DestroyChain(r.coroutine);
                continue;
            }
            if (Advance(world, r))
                running_.push_back(r);
        }
        due_.clear();
    }
    if (!pending_.empty()) {
        const Time& t = world.time();
        for (std::size_t i = 0; i < pending_.size();) {
            if (t.frameCount >= pending_[i].earliestFrame &&
                t.time + kTimeEpsilon >= pending_[i].dueTime) {
                calling_.push_back(std::move(pending_[i]));
                // This erase keeps the order, so calls due in the same frame run in the order they
                // were scheduled, not by due time.
                pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(i));
            } else {
                ++i;
            }
        }
        // A method that invokes itself again adds to pending_, not to this list, so it cannot loop
        // within one frame.
        for (std::size_t i = 0; i < calling_.size(); ++i) {
            auto* owner = dynamic_cast<Behaviour*>(world.Resolve(calling_[i].owner));
            if (!owner || owner->IsDestroying())
                continue; // gone meanwhile: skipped
            TypeRegistry::Call(*owner, calling_[i].method, MethodArg{});
        }
        calling_.clear();
    }
}

// ---------------------------------------------------------------------------------------------
// Behaviour's front

void Behaviour::StartSequence(Sequence sequence) {
    world().GetOrAddSystem<SequenceScheduler>().Start(*this, std::move(sequence));
}

void Behaviour::StartSequence(std::string_view method, const MethodArg& arg) {
    const MethodInfo* m = type() ? type()->FindMethod(method) : nullptr;
    if (!m || !m->isSequence) {
        Log::Error("StartSequence: {} on \"{}\" has no sequence \"{}\" registered", typeName(),
                   gameObject().name(), method);
        return;
    }
    m->call(*this, arg);
}

void Behaviour::StopAllSequences() {
    // GetSystem rather than GetOrAddSystem: without a scheduler there is nothing to stop, so none
    // is created.
    if (auto* s = world().GetSystem<SequenceScheduler>())
        s->StopAll(*this);
}

void Behaviour::Invoke(std::string_view method, float delaySeconds) {
    world().GetOrAddSystem<SequenceScheduler>().Invoke(*this, std::string(method), delaySeconds);
}

void Behaviour::CancelInvoke() {
    if (auto* s = world().GetSystem<SequenceScheduler>())
        s->CancelInvoke(*this);
}

bool Behaviour::IsInvoking(std::string_view method) const {
    auto* s = world().GetSystem<SequenceScheduler>();
    return s && s->IsInvoking(*this, method);
}

} // namespace engine
