/*
 * Turns queued input events into the state and edges the game reads for one frame. The Inject
 * calls only append to a queue; OnInput clears the previous frame's edges, drops finished touches,
 * then replays the queue through Apply. An event that Apply refuses goes back into the queue with
 * every later event of its channel, so a press and release injected together show in two
 * successive frames. Axis sources skip the queue and apply at once, while the keyboard's share of
 * the axes is worked out last, from the updated keys.
 */
#include "engine/input/input.h"

#include "engine/core/log.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Events of one channel apply in order; a channel is one key, the mouse (buttons and moves
// together, so a held-back release keeps its position ahead of later moves) or one finger.
std::int64_t ChannelOf(int type, int code) {
    // The type fills the upper 32 bits. The code goes through uint32 so that a negative one cannot
    // sign-extend over the type: type 2 with code -1 gives 0x2FFFFFFFF.
    return (static_cast<std::int64_t>(type) << 32) | static_cast<std::uint32_t>(code);
}

float ClampAxis(float v) {
    // This test must come before the clamp, which would hand NaN back because both its comparisons
    // are false.
    if (!(v == v))
        return 0.0f; // NaN from a bad source reads as centred
    return std::clamp(v, -1.0f, 1.0f);
}

} // namespace

Input::Input() {
    touches_.reserve(kMaxTouches);
    touchFrameStart_.reserve(kMaxTouches);
    pointerEvents_.reserve(64);
    queued_.reserve(64);
    processing_.reserve(64);
    blockedChannels_.reserve(16);
    // These pointers stay valid as SetAxisSource adds axes, because an unordered_map does not move
    // its elements on a rehash and no entry is erased here.
    horizontal_ = &axes_["Horizontal"];
    vertical_ = &axes_["Vertical"];
}

// The reference points into touches_, whose entries are shifted and rewritten by the next OnInput;
// copy the touch to keep it longer.
const Touch& Input::GetTouch(int index) const {
    static const Touch kNone{-1, glm::vec2(0.0f), glm::vec2(0.0f), TouchPhase::Ended};
    if (index < 0 || index >= touchCount())
        return kNone;
    return touches_[static_cast<std::size_t>(index)];
}

bool Input::GetMouseButtonDown(int button) const {
    return button >= 0 && button < kMouseButtons && (buttons_[button] & kDownThisFrame);
}

bool Input::GetMouseButton(int button) const {
    return button >= 0 && button < kMouseButtons && (buttons_[button] & kHeld);
}

bool Input::GetMouseButtonUp(int button) const {
    return button >= 0 && button < kMouseButtons && (buttons_[button] & kUpThisFrame);
}

// The keyboard value is the starting point and a source must be strictly larger in magnitude to
// replace it. Keyboard 0, script 0.4 and joystick -0.7 give -0.7; keyboard 1 and joystick -1 give
// 1.
float Input::GetAxis(std::string_view name) const {
    auto it = axes_.find(name);
    if (it == axes_.end())
        return 0.0f;
    float best = it->second.keyboard;
    for (const AxisSource& s : it->second.sources)
        if (std::fabs(s.value) > std::fabs(best))
            best = s.value;
    return best;
}

void Input::InjectPointerDown(glm::vec2 pos, int button) {
    // Checked here because Apply indexes buttons_ with the code as it stands.
    if (button < 0 || button >= kMouseButtons) {
        Log::Error("Input: mouse button {} is out of range (0..{})", button, kMouseButtons - 1);
        return;
    }
    queued_.push_back({EventType::MouseDown, button, pos});
}

void Input::InjectPointerUp(glm::vec2 pos, int button) {
    if (button < 0 || button >= kMouseButtons) {
        Log::Error("Input: mouse button {} is out of range (0..{})", button, kMouseButtons - 1);
        return;
    }
    queued_.push_back({EventType::MouseUp, button, pos});
}

void Input::InjectPointerMove(glm::vec2 pos) {
    queued_.push_back({EventType::MouseMove, 0, pos});
}

void Input::InjectTouchBegin(int fingerId, glm::vec2 pos) {
    queued_.push_back({EventType::TouchBegin, fingerId, pos});
}

void Input::InjectTouchMove(int fingerId, glm::vec2 pos) {
    queued_.push_back({EventType::TouchMove, fingerId, pos});
}

void Input::InjectTouchEnd(int fingerId) {
    // An end carries no position; Apply reports the touch's last known one.
    queued_.push_back({EventType::TouchEnd, fingerId, glm::vec2(0.0f)});
}

void Input::InjectTouchCancel(int fingerId) {
    queued_.push_back({EventType::TouchCancel, fingerId, glm::vec2(0.0f)});
}

void Input::InjectKeyDown(std::string_view key) {
    const Key k = KeyFromName(key);
    if (k == Key::None) {
        Log::Error("Input: no key named '{}' (try Escape, Space, Return, A..Z, 0..9, F1..F12)",
                   key);
        return;
    }
    InjectKeyDown(k);
}

void Input::InjectKeyUp(std::string_view key) {
    const Key k = KeyFromName(key);
    if (k == Key::None) {
        Log::Error("Input: no key named '{}' (try Escape, Space, Return, A..Z, 0..9, F1..F12)",
                   key);
        return;
    }
    InjectKeyUp(k);
}

void Input::InjectKeyDown(Key key) {
    // Count lies one past the end of keys_, and None stands for no key, so neither may reach
    // Apply.
    if (key == Key::None || key == Key::Count)
        return;
    queued_.push_back({EventType::KeyDown, Index(key), glm::vec2(0.0f)});
}

void Input::InjectKeyUp(Key key) {
    if (key == Key::None || key == Key::Count)
        return;
    queued_.push_back({EventType::KeyUp, Index(key), glm::vec2(0.0f)});
}

void Input::SetAxisSource(std::string_view source, std::string_view axis, float value) {
    value = ClampAxis(value);
    auto it = axes_.find(axis);
    if (it == axes_.end())
        it = axes_.emplace(std::string(axis), Axis{}).first;
    // Each source has one entry per axis, updated in place. A source set to 0 stays in the list
    // and simply stops winning in GetAxis.
    for (AxisSource& s : it->second.sources) {
        if (s.source == source) {
            s.value = value;
            return;
        }
    }
    it->second.sources.push_back({std::string(source), value});
}

// Queues ordinary releases instead of wiping the state, so readers still get the up edges and
// pointer events. Touches are cancelled, not ended.
void Input::ReleaseAll() {
    for (int k = 0; k < kKeyCount; ++k)
        if (keys_[k] & kHeld)
            queued_.push_back({EventType::KeyUp, k, glm::vec2(0.0f)});
    for (int b = 0; b < kMouseButtons; ++b)
        if (buttons_[b] & kHeld)
            queued_.push_back({EventType::MouseUp, b, mousePosition_});
    for (const Touch& t : touches_)
        queued_.push_back({EventType::TouchCancel, t.fingerId, glm::vec2(0.0f)});
}

// Also finds touches that ended this frame, so callers check the phase. The pointer is good only
// until touches_ next changes size.
Touch* Input::FindTouch(int fingerId) {
    for (Touch& t : touches_)
        if (t.fingerId == fingerId)
            return &t;
    return nullptr;
}

void Input::OnInput(World&) {
    // Only the held bit survives: a key pressed last frame goes from 3 to 1, a released one from 4
    // to 0.
    for (auto& k : keys_)
        k &= kHeld;
    for (auto& b : buttons_)
        b &= kHeld;

    // Compacts both arrays in place and in step, since a touch and its start position are paired
    // by index. The write index never passes the read index.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < touches_.size(); ++i) {
        Touch t = touches_[i];
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled)
            continue;
        // A touch counts as stationary until a move for it is applied below.
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = glm::vec2(0.0f);
        touches_[kept] = t;
        touchFrameStart_[kept] = t.position;
        ++kept;
    }
    touches_.resize(kept);
    touchFrameStart_.resize(kept);
    pointerEvents_.clear();

    // processing_ was left empty, so the swap empties queued_. Refused events can then be appended
    // to it during the loop without disturbing the iteration, and they stay ahead of anything
    // injected later.
    processing_.swap(queued_);
    blockedChannels_.clear();
    for (const Event& e : processing_) {
        const bool isMouse = e.type == EventType::MouseDown || e.type == EventType::MouseUp ||
                             e.type == EventType::MouseMove;
        const bool isKey = e.type == EventType::KeyDown || e.type == EventType::KeyUp;
        const std::int64_t channel = ChannelOf(isKey ? 0 : isMouse ? 1 : 2, isMouse ? 0 : e.code);
        // Once one event waits, the rest of its channel must wait too or they would overtake it.
        // Down, up, down of one key in a single batch takes three frames, one edge in each.
        const bool blocked = std::find(blockedChannels_.begin(), blockedChannels_.end(), channel) !=
                             blockedChannels_.end();
        if (blocked || !Apply(e)) {
            queued_.push_back(e);
            if (!blocked)
                blockedChannels_.push_back(channel);
        }
    }
    processing_.clear();

    // Must follow the event loop, so the axes match this frame's keys.
    UpdateKeyboardAxes();
}

// True means the event is finished with, whether applied or dropped. False is returned before
// anything is changed, so the retry starts from the same event and loses nothing.
bool Input::Apply(const Event& e) {
    switch (e.type) {
    case EventType::KeyDown:
    case EventType::MouseDown: {
        std::uint8_t& s = e.type == EventType::KeyDown ? keys_[e.code] : buttons_[e.code];
        // A key or button shows at most one edge a frame, so a press after either edge waits.
        if (s & (kDownThisFrame | kUpThisFrame))
            return false;
        if (e.type == EventType::MouseDown)
            mousePosition_ = e.position;
        if (s & kHeld)
            return true; // auto-repeat or a missed release: still held
        if (e.type == EventType::MouseDown)
            pointerEvents_.push_back(
                {PointerEventKind::Down, e.position, PointerEvent::kMouse, e.code});
        s = kHeld | kDownThisFrame;
        return true;
    }
    case EventType::KeyUp:
    case EventType::MouseUp: {
        std::uint8_t& s = e.type == EventType::KeyUp ? keys_[e.code] : buttons_[e.code];
        // Without this wait, a quick tap would lose its down edge before any reader saw it.
        if (s & kDownThisFrame)
            return false;
        if (e.type == EventType::MouseUp)
            mousePosition_ = e.position;
        if (!(s & kHeld))
            return true; // never seen going down: nothing to release
        if (e.type == EventType::MouseUp)
            pointerEvents_.push_back(
                {PointerEventKind::Up, e.position, PointerEvent::kMouse, e.code});
        // Overwrites the held bit as well, so the button or key no longer reads as held in its up
        // frame.
        s = kUpThisFrame;
        return true;
    }
    case EventType::MouseMove:
        mousePosition_ = e.position;
        // Coalesce consecutive moves so a fast mouse cannot grow the list.
        if (!pointerEvents_.empty() && pointerEvents_.back().kind == PointerEventKind::Move &&
            pointerEvents_.back().isMouse())
            pointerEvents_.back().position = e.position;
        else
            pointerEvents_.push_back({PointerEventKind::Move, e.position, PointerEvent::kMouse, 0});
        return true;
    case EventType::TouchBegin: {
        if (Touch* t = FindTouch(e.code)) {
            if (t->phase == TouchPhase::Stationary || t->phase == TouchPhase::Moved) {
                // A second begin for a held finger: the backend lost its end; treat as a move.
                Event move = e;
                // The touch is known to be stationary or moved, so the TouchMove case accepts this
                // at once.
                move.type = EventType::TouchMove;
                return Apply(move);
            }
            return false; // began or ended this frame: the new touch starts next frame
        }
        // The extra finger is dropped, not queued; its later moves and end find no touch and are
        // ignored. Touches that ended this frame still count towards the limit.
        if (static_cast<int>(touches_.size()) >= kMaxTouches)
            return true;
        touches_.push_back({e.code, e.position, glm::vec2(0.0f), TouchPhase::Began});
        touchFrameStart_.push_back(e.position);
        pointerEvents_.push_back({PointerEventKind::Down, e.position, e.code, 0});
        return true;
    }
    case EventType::TouchMove: {
        Touch* t = FindTouch(e.code);
        if (!t)
            return true;
        if (t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled)
            return false;
        t->position = e.position;
        // A new touch follows the finger but keeps its Began phase and zero delta for the whole
        // frame.
        if (t->phase != TouchPhase::Began) {
            t->phase = TouchPhase::Moved;
            // Measured from the frame's start, not added up: x going 10, 14, 11 within a frame
            // gives a delta of 1.
            t->deltaPosition =
                e.position - touchFrameStart_[static_cast<std::size_t>(t - touches_.data())];
        }
        // Only back-to-back moves of the same finger merge, so the order relative to other fingers
        // and presses is kept.
        if (!pointerEvents_.empty() && pointerEvents_.back().kind == PointerEventKind::Move &&
            pointerEvents_.back().fingerId == e.code)
            pointerEvents_.back().position = e.position;
        else
            pointerEvents_.push_back({PointerEventKind::Move, e.position, e.code, 0});
        return true;
    }
    case EventType::TouchEnd:
    case EventType::TouchCancel: {
        Touch* t = FindTouch(e.code);
        if (!t || t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled)
            return true;
        if (t->phase == TouchPhase::Began)
            return false; // seen began for one frame first
        const bool cancel = e.type == EventType::TouchCancel;
        t->phase = cancel ? TouchPhase::Canceled : TouchPhase::Ended;
        pointerEvents_.push_back(
            {cancel ? PointerEventKind::Cancel : PointerEventKind::Up, t->position, e.code, 0});
        return true;
    }
    }
    return true;
}

// Opposite keys cancel out: Right with A held gives 0, and Right with D still gives 1.
void Input::UpdateKeyboardAxes() {
    auto held = [this](Key a, Key b) { return GetKey(a) || GetKey(b); };
    horizontal_->keyboard =
        (held(Key::Right, Key::D) ? 1.0f : 0.0f) - (held(Key::Left, Key::A) ? 1.0f : 0.0f);
    vertical_->keyboard =
        (held(Key::Up, Key::W) ? 1.0f : 0.0f) - (held(Key::Down, Key::S) ? 1.0f : 0.0f);
}

} // namespace engine
