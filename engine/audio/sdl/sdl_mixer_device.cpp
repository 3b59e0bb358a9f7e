/*
 * Plays voices through SDL2_mixer, using the voice id as channel number and as index into the
 * voice list. Play converts a clip to the device's format at the wanted pitch, caches the result
 * per clip and pitch step, and starts it whole or from a "tail" that begins part-way. Positions
 * are worked out from a millisecond clock, which each kind of pause has to correct. Update must
 * run regularly: it notices ended channels, starts the next pass of loops the mixer does not
 * repeat itself, and retires finished voices. Channels are halted before the bytes they read are
 * released.
 */
#include "engine/audio/sdl/sdl_mixer_device.h"

#include "engine/audio/sdl/alsa_messages.h"
#include "engine/audio/sdl/sdl_mixer_api.h"

#include "engine/core/log.h"
#include "engine/platform/sdl/leak_check_libraries.h"
#include "engine/platform/sdl/sdl_subsystem.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <future>
#include <system_error>

namespace engine::sdl {

namespace {

// A starting size only: EnsureChannels grows it when a higher voice id arrives.
constexpr int kInitialChannels = 16;
// At 44100 Hz this is about 23 ms of sound per callback.
constexpr int kChunkFrames = 1024; // frames per mixing callback
// Pitches are rounded to hundredths: a ±4 % variation needs at most nine chunks per clip.
constexpr int kPitchSteps = 100;

// Adding 0.5 before the cast rounds to the nearest step: 0.7 of 128 is 89.6 and becomes 90, not
// 89. The clamp also matters because Mix_Volume takes a negative value as a query and changes
// nothing.
int MixVolume(float volume) {
    return static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f);
}

} // namespace

// Stands still while the whole output is paused, so a voice started, paused or measured meanwhile
// uses the moment the output stopped.
std::int64_t SdlMixerDevice::ClockMs() const {
    return allPaused_ ? pausedAtMs_ : static_cast<std::int64_t>(SDL_GetTicks64());
}

void SdlMixerDevice::SetAllPaused(bool paused) {
    if (paused == allPaused_)
        return;
    if (paused) {
        // Read before the flag is set; afterwards ClockMs would return the old pausedAtMs_ itself.
        pausedAtMs_ = ClockMs();
        allPaused_ = true;
        mix_.Pause(-1);
        return;
    }
    // Cleared first so that ClockMs runs again and the subtraction gives the pause's length.
    // Paused at 5000 and resumed at 8000, a voice started at 4000 moves to 7000 and is still 1000
    // ms in.
    allPaused_ = false;
    // The voices' pass clocks skip the pause, so loops and ends stay where the sound is; a voice
    // paused on its own skips it when it resumes.
    const std::int64_t away = ClockMs() - pausedAtMs_;
    for (Voice& v : voices_)
        if (v.active && !v.paused)
            v.startMs += away;
    // Channel -1 means all channels, including those paused one by one, which is why the loop
    // after it pauses these again.
    mix_.Resume(-1);
    // Voices paused one by one stay paused.
    for (std::size_t i = 0; i < voices_.size(); ++i)
        if (voices_[i].active && voices_[i].paused)
            mix_.Pause(static_cast<int>(i));
}

// Closes and opens the output again with the last known settings. What was playing is dropped, not
// carried over; false means no output opened.
bool SdlMixerDevice::Reopen() {
    mix_.HaltChannel(-1);
    for (Voice& v : voices_) {
        // Must come before the reset, which would lose the tail pointer and leave the tail count
        // too high.
        FreeTail(v);
        v = Voice{};
    }
    mix_.CloseAudio();
    if (mix_.OpenAudio(frequency_, format_, channels_, kChunkFrames) != 0) {
        Log::Error("audio: the sound output did not reopen ({}); playing silently", Mix_GetError());
        return false;
    }
    int frequency = 0, channels = 0;
    std::uint16_t format = 0;
    mix_.QuerySpec(&frequency, &format, &channels);
    // Cached chunks hold samples converted for the old settings and would sound wrong under new
    // ones. Clearing them is possible here because the reset above left no voice pointing at one.
    if (frequency != frequency_ || format != format_ || channels != channels_) {
        for (auto& [key, c] : chunks_)
            if (c.chunk)
                mix_.FreeChunk(c.chunk);
        chunks_.clear();
        frequency_ = frequency;
        format_ = format;
        channels_ = channels;
    }
    // A newly opened mixer starts with its own default number of channels, so the earlier count is
    // asked for again.
    allocated_ = mix_.AllocateChannels(allocated_);
    if (allPaused_)
        mix_.Pause(-1);
    ++reopens_;
    Log::Info("audio: the sound output reopened at {} Hz, {} channels ({})", frequency_, channels_,
              SDL_GetCurrentAudioDriver());
    return true;
}

// Gives null when the library, SDL's audio subsystem or the output cannot be had. Once the
// subsystem is up, a later failure has to shut it down again; on success the destructor does that.
std::unique_ptr<SdlMixerDevice> SdlMixerDevice::Open() {
    // The probe of every sound driver talks on the terminal otherwise; what it says is in the
    // log, and the one line below is what a player needs to know.
    RouteAlsaMessagesToLog();
    const MixerApi* api = Mixer();
    if (!api)
        return nullptr;
    const MixerApi& mix_ = *api;
    if (InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning("audio: no sound device opened ({}); the game plays without sound",
                     SDL_GetError());
        return nullptr;
    }
    if (mix_.OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, kChunkFrames) != 0) {
        Log::Warning("audio: no sound device opened ({}); the game plays without sound",
                     Mix_GetError());
        QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    KeepLibrariesForLeakCheck(); // the sound driver's libraries are loaded now
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    // The output may differ from what was requested, and ChunkFor has to convert to what it really
    // is.
    mix_.QuerySpec(&frequency, &format, &channels);
    Log::Info("audio: mixing at {} Hz, {} channels ({})", frequency, channels,
              SDL_GetCurrentAudioDriver());
    return std::unique_ptr<SdlMixerDevice>(new SdlMixerDevice(mix_, frequency, format, channels));
}

// The result is a future either way: from a worker thread, or already filled when no thread could
// be started, so the caller treats both alike.
PendingAudioDevice SdlMixerDevice::OpenInBackground() {
    try {
        return std::async(std::launch::async, []() -> std::unique_ptr<AudioDevice> {
            // SDL frees what it keeps per thread (its error text) only for threads it made.
            struct TlsCleanup {
                ~TlsCleanup() { SDL_TLSCleanup(); }
            } cleanup;
            return Open();
        });
    } catch (const std::system_error& e) {
        Log::Info("audio: no thread to open the sound device on ({}); opening it now", e.what());
        std::promise<std::unique_ptr<AudioDevice>> opened;
        opened.set_value(Open());
        return opened.get_future();
    }
}

// Sizes the voice list by the number of channels granted, not requested. The bounds checks compare
// with allocated_, so the two must stay equal.
SdlMixerDevice::SdlMixerDevice(const MixerApi& mix, int frequency, std::uint16_t format,
                               int channels)
    : mix_(mix), frequency_(frequency), format_(format), channels_(channels) {
    allocated_ = mix_.AllocateChannels(kInitialChannels);
    voices_.resize(static_cast<std::size_t>(allocated_));
}

// The order matters: channels stop reading, then tails go, then the chunks whose bytes they share,
// and the mixer closes before its audio subsystem is shut down.
SdlMixerDevice::~SdlMixerDevice() {
    mix_.HaltChannel(-1);
    for (Voice& v : voices_)
        FreeTail(v);
    for (auto& [clip, c] : chunks_)
        if (c.chunk)
            mix_.FreeChunk(c.chunk);
    mix_.CloseAudio();
    QuitSubSystem(SDL_INIT_AUDIO);
}

// Converts on first use and then answers from the cache. Null means no samples, an unsupported
// channel count or a failed conversion; failures are not cached, so the next Play tries again.
// Voices keep the returned pointer, so entries must not move when others are added.
SdlMixerDevice::Chunk* SdlMixerDevice::ChunkFor(const std::shared_ptr<const AudioClip>& clip,
                                                int pitchStep) {
    const ChunkKey key{clip.get(), pitchStep};
    auto it = chunks_.find(key);
    if (it != chunks_.end())
        return &it->second;
    const auto& samples = clip->samples();
    if (samples.empty() || clip->channels() < 1 || clip->channels() > 2)
        return nullptr;
    SDL_AudioCVT cvt;
    // Taking the samples as recorded at rate × pitch plays them that much faster and higher.
    const int sourceRate = static_cast<int>(
        std::lround(static_cast<double>(clip->sampleRate()) * pitchStep / kPitchSteps));
    // At 44100 Hz and step 104 the source counts as 45864 Hz, so a 44100 Hz device gets about 4 %
    // fewer frames.
    if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(clip->channels()), sourceRate,
                          format_, static_cast<Uint8>(channels_), frequency_) < 0) {
        Log::Error("audio: clip {} cannot be converted for the device: {}", clip->name(),
                   SDL_GetError());
        return nullptr;
    }
    Chunk c;
    // Holding the clip keeps its address from being reused by another clip, which would then match
    // this cache key.
    c.clip = clip;
    // Playing time after the pitch change: a 2 s clip at step 200 lasts 1 s.
    c.seconds = static_cast<double>(clip->length()) * kPitchSteps / pitchStep;
    const auto bytes = samples.size() * sizeof(std::int16_t);
    // SDL converts in place and may need len_mult times the input size while it works; the buffer
    // is cut to the real result afterwards.
    c.bytes.resize(bytes * static_cast<std::size_t>(std::max(cvt.len_mult, 1)));
    std::memcpy(c.bytes.data(), samples.data(), bytes);
    if (cvt.needed) {
        cvt.buf = c.bytes.data();
        cvt.len = static_cast<int>(bytes);
        if (SDL_ConvertAudio(&cvt) != 0) {
            Log::Error("audio: clip {} could not be converted: {}", clip->name(), SDL_GetError());
            return nullptr;
        }
        c.bytes.resize(static_cast<std::size_t>(cvt.len_cvt));
    }
    // The mixer reads these bytes without copying them, so the buffer must not be resized from
    // here on.
    c.chunk = mix_.QuickLoadRaw(c.bytes.data(), static_cast<Uint32>(c.bytes.size()));
    if (!c.chunk) {
        Log::Error("audio: clip {} could not be loaded into the mixer: {}", clip->name(),
                   Mix_GetError());
        return nullptr;
    }
    // Moving the chunk hands over its byte buffer without relocating it, so the mixer's pointer
    // stays valid.
    return &chunks_.emplace(key, std::move(c)).first->second;
}

// At least doubles, to keep reallocations rare: with 16 channels, voice 16 asks for 32 and voice
// 40 for 41. The resize may move voices, so take references to them only afterwards.
void SdlMixerDevice::EnsureChannels(VoiceId voice) {
    const int needed = static_cast<int>(voice) + 1;
    if (needed > allocated_) {
        allocated_ = mix_.AllocateChannels(std::max(needed, allocated_ * 2));
        voices_.resize(static_cast<std::size_t>(allocated_));
    }
}

void SdlMixerDevice::FreeTail(Voice& voice) {
    if (!voice.tail)
        return;
    // Frees the chunk only (the bytes are the clip's chunk's), halting a channel still on it.
    mix_.FreeChunk(voice.tail);
    voice.tail = nullptr;
    --tails_;
}

// Expects the voice's chunk to be set. `passSeconds` is playing time already behind it, with pitch
// counted in: 1.5 at clock 10000 puts the pass start at 8500.
void SdlMixerDevice::Start(VoiceId voice, double passSeconds) {
    Voice& v = voices_[voice];
    const int channel = static_cast<int>(voice);
    // A tail plays once; a loop then goes on over the whole chunk (Update starts it).
    const int started = v.tail ? mix_.PlayChannel(channel, v.tail, 0)
                               : mix_.PlayChannel(channel, v.chunk->chunk, v.loop ? -1 : 0);
    if (started < 0) {
        Log::Error("audio: clip {} did not start: {}", v.chunk->clip->name(), Mix_GetError());
        FreeTail(v);
        v.active = false;
        return;
    }
    // Part-way, the pass began before now (maybe before SDL's clock did: hence signed).
    v.startMs = ClockMs() - std::llround(passSeconds * 1000.0);
}

// Without a clip the voice is left as it was; with one that cannot be converted it ends up silent,
// since the old sound is stopped first.
void SdlMixerDevice::Play(VoiceId voice, const std::shared_ptr<const AudioClip>& clip, bool loop,
                          float volume, float pitch, double from) {
    if (!clip)
        return;
    EnsureChannels(voice);
    if (static_cast<int>(voice) >= allocated_)
        return;
    // Also frees the old tail, which the reset of the voice below would otherwise lose.
    Stop(voice);
    const int step = std::clamp(static_cast<int>(std::lround(pitch * kPitchSteps)), kPitchSteps / 4,
                                kPitchSteps * 4);
    const Chunk* chunk = ChunkFor(clip, step);
    if (!chunk)
        return;
    Voice& v = voices_[voice];
    v = Voice{};
    v.chunk = chunk;
    v.loop = loop;
    v.active = true;
    // Set before the start, because a channel keeps the volume of its previous sound.
    mix_.Volume(static_cast<int>(voice), MixVolume(volume));
    const double length = static_cast<double>(clip->length());
    // In seconds of the clip as recorded. For a loop it wraps: 7 s into a 3 s clip becomes 1 s.
    double into = std::isfinite(from) ? std::max(from, 0.0) : 0.0;
    if (loop && length > 0.0)
        into = std::fmod(into, length);
    if (into <= 0.0) {
        Start(voice, 0.0);
        return;
    }
    const auto frameBytes =
        static_cast<std::size_t>(SDL_AUDIO_BITSIZE(format_) / 8 * std::max(channels_, 1));
    const std::size_t frames = chunk->bytes.size() / frameBytes;
    if (into >= length) {
        v.active = false; // a one-shot with nothing left
        return;
    }
    // The share of the clip is the same at any pitch, so it scales directly to converted frames: 1
    // s into 4 s, with 100000 frames, skips 25000. Counting whole frames keeps the channels from
    // swapping.
    const auto skip =
        static_cast<std::size_t>(std::llround(into / length * static_cast<double>(frames)));
    if (skip >= frames) {
        v.active = false;
        return;
    }
    if (skip > 0) {
        // The mixer only reads the bytes it is given.
        auto* bytes = const_cast<std::uint8_t*>(chunk->bytes.data()) + skip * frameBytes;
        v.tail = mix_.QuickLoadRaw(bytes, static_cast<Uint32>((frames - skip) * frameBytes));
        if (!v.tail) {
            Log::Error("audio: clip {} could not start part-way: {}; it plays from its start",
                       clip->name(), Mix_GetError());
            Start(voice, 0.0);
            return;
        }
        ++tails_;
    }
    // Turns clip seconds into playing time: 1 s into a 4 s clip at double speed is 0.5 s of its 2
    // s pass.
    Start(voice, into / length * chunk->seconds);
}

void SdlMixerDevice::Stop(VoiceId voice) {
    if (static_cast<int>(voice) >= allocated_)
        return;
    mix_.HaltChannel(static_cast<int>(voice));
    FreeTail(voices_[voice]);
    voices_[voice].active = false;
    voices_[voice].paused = false;
}

void SdlMixerDevice::SetPaused(VoiceId voice, bool paused) {
    if (static_cast<int>(voice) >= allocated_ || !voices_[voice].active)
        return;
    Voice& v = voices_[voice];
    if (v.paused == paused)
        return;
    v.paused = paused;
    if (paused) {
        v.pausedAtMs = ClockMs();
        mix_.Pause(static_cast<int>(voice));
        return;
    }
    // Moves the start on by the pause: started at 1000, held from 3000 to 7000, it becomes 5000
    // and the voice is still 2000 ms in.
    v.startMs += ClockMs() - v.pausedAtMs;
    // While the whole output holds, the voice resumes with it.
    if (!allPaused_)
        mix_.Resume(static_cast<int>(voice));
}

void SdlMixerDevice::SetVolume(VoiceId voice, float volume) {
    if (static_cast<int>(voice) < allocated_)
        mix_.Volume(static_cast<int>(voice), MixVolume(volume));
}

void SdlMixerDevice::SetLoop(VoiceId voice, bool loop) {
    if (static_cast<int>(voice) >= allocated_)
        return;
    Voice& v = voices_[voice];
    if (v.loop == loop)
        return;
    v.loop = loop;
    if (!v.active || !v.chunk || !mix_.Playing(static_cast<int>(voice)))
        return;
    if (!loop) {
        // The mixer cannot change a playing channel's loops: end it at the end of this pass.
        const auto lengthMs = static_cast<std::uint64_t>(v.chunk->seconds * 1000.0);
        if (lengthMs > 0) {
            // The mixer repeats a loop without startMs moving, hence the remainder: 5000 ms into
            // passes of 2000 ms is 1000 ms into the third, so the channel expires 1000 ms from
            // now.
            const std::int64_t at = v.paused ? v.pausedAtMs : ClockMs();
            const auto into =
                static_cast<std::uint64_t>(std::max<std::int64_t>(at - v.startMs, 0)) % lengthMs;
            mix_.ExpireChannel(static_cast<int>(voice),
                               static_cast<int>(std::max<std::uint64_t>(lengthMs - into, 1)));
        }
    }
    // Looping switched on mid-pass: Update starts the next pass when this one ends.
}

bool SdlMixerDevice::IsPlaying(VoiceId voice) const {
    if (static_cast<int>(voice) >= allocated_)
        return false;
    const Voice& v = voices_[voice];
    // The mixer counts a paused channel as playing, so the voice's own flag has to be asked too.
    return v.active && !v.paused && mix_.Playing(static_cast<int>(voice)) != 0;
}

bool SdlMixerDevice::IsPaused(VoiceId voice) const {
    return static_cast<int>(voice) < allocated_ && voices_[voice].active && voices_[voice].paused;
}

double SdlMixerDevice::Position(VoiceId voice) const {
    if (static_cast<int>(voice) >= allocated_)
        return 0.0;
    const Voice& v = voices_[voice];
    if (!v.active || !v.chunk || v.chunk->seconds <= 0.0)
        return 0.0;
    const std::int64_t at = v.paused ? v.pausedAtMs : ClockMs();
    double played = static_cast<double>(std::max<std::int64_t>(at - v.startMs, 0)) / 1000.0;
    played = v.loop ? std::fmod(played, v.chunk->seconds) : std::min(played, v.chunk->seconds);
    // Scales playing time back to recorded seconds: 0.5 s into a 1 s pass of a 2 s clip gives 1 s.
    return played / v.chunk->seconds * static_cast<double>(v.chunk->clip->length());
}

// Goes by the mixer's channels, not the frame clock. Paused voices are skipped and keep their
// place.
void SdlMixerDevice::Update(const Time&) {
    for (std::size_t i = 0; i < voices_.size(); ++i) {
        Voice& v = voices_[i];
        if (!v.active || v.paused)
            continue;
        if (!mix_.Playing(static_cast<int>(i))) {
            // Freed before Start, which would otherwise pick the tail again instead of the whole
            // chunk.
            FreeTail(v);
            if (v.loop && v.chunk)
                Start(static_cast<VoiceId>(i), 0.0);
            else
                v.active = false;
        }
    }
}

} // namespace engine::sdl
