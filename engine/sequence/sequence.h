// Sequence: a timed sequence written as a C++20 coroutine, owned by a behaviour and resumed by
// the frame loop after Update.
//
//     Sequence Blink() {
//         co_await Wait(0.5f);       // scaled seconds; 0 resumes next frame
//         co_await NextFrame();
//         co_await WaitUntil([this] { return ready; });
//         co_await OtherSequence();  // runs another sequence to its end
//     }
//
// g++ 12 miscompiles co_await inside larger expressions: write each co_await as a statement of
// its own and keep coroutine parameters by value.
#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>

namespace engine {

class World;

/// A coroutine that the sequence scheduler resumes; move-only; destroys its frame when dropped.
class Sequence {
public:
    struct promise_type;
    using HandleType = std::coroutine_handle<promise_type>;

    /// What the sequence waits for before its next resume.
    enum class WaitKind { None, Seconds, Frame, Until, Child };

    struct promise_type {
        WaitKind wait = WaitKind::None;
        double resumeAt = 0.0;
        std::int64_t resumeFrame = 0;
        std::function<bool()> until;
        HandleType child{};     // a nested sequence being awaited
        HandleType parent{};    // set on a nested sequence
        World* world = nullptr; // the world that resumes it; its waits read that world's clock

        Sequence get_return_object() { return Sequence(HandleType::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept;
    };

    Sequence() = default;
    explicit Sequence(HandleType h) : handle_(h) {}
    Sequence(Sequence&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
    Sequence& operator=(Sequence&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = other.handle_;
            other.handle_ = {};
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence() { Reset(); }

    /// True when it holds a coroutine.
    bool valid() const { return static_cast<bool>(handle_); }
    /// Hands the coroutine over (the scheduler takes it).
    HandleType Release() {
        HandleType h = handle_;
        handle_ = {};
        return h;
    }

    /// Awaiting a sequence runs it to its end inside the awaiting one.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    bool await_suspend(HandleType awaiting) noexcept;
    void await_resume() const noexcept {}

private:
    void Reset();
    HandleType handle_{};
};

/// Awaiter: resumes after `seconds` of scaled time (0: the next frame).
struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::HandleType h) const noexcept;
    void await_resume() const noexcept {}
};

/// Awaiter: resumes in the next frame.
struct WaitNextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::HandleType h) const noexcept;
    void await_resume() const noexcept {}
};

/// Awaiter: resumes in the first later frame in which `predicate` is true.
struct WaitUntilTrue {
    std::function<bool()> predicate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::HandleType h) noexcept;
    void await_resume() const noexcept {}
};

/// Waits `seconds` of scaled time; 0 resumes next frame.
inline WaitSeconds Wait(float seconds) {
    return WaitSeconds{seconds};
}
/// Waits one frame.
inline WaitNextFrame NextFrame() {
    return {};
}
/// Waits until `predicate` holds, checked once per frame after Update.
inline WaitUntilTrue WaitUntil(std::function<bool()> predicate) {
    return WaitUntilTrue{std::move(predicate)};
}

} // namespace engine
