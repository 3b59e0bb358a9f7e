// SequenceScheduler: resumes due sequences and runs calls scheduled by method name, once per
// frame after Update.
#pragma once

#include "engine/core/object.h"
#include "engine/core/world_system.h"
#include "engine/sequence/sequence.h"

#include <string>
#include <vector>

namespace engine {

class Behaviour;

/// The world system behind Behaviour::StartSequence and Behaviour::Invoke.
class SequenceScheduler final : public WorldSystem {
public:
    ~SequenceScheduler() override;

    /// Takes `sequence`, runs it up to its first wait, and keeps it while `owner` lives.
    void Start(Behaviour& owner, Sequence sequence);
    /// Drops every sequence of `owner`.
    void StopAll(const Behaviour& owner);
    /// Calls `method` on `owner` after `delay` scaled seconds (at the earliest next frame).
    void Invoke(Behaviour& owner, std::string method, float delay);
    /// Cancels every pending call of `owner`.
    void CancelInvoke(const Behaviour& owner);
    /// True while a call to `method` of `owner` is pending.
    bool IsInvoking(const Behaviour& owner, std::string_view method) const;
    /// Number of running sequences (all owners).
    std::size_t runningCount() const { return running_.size(); }

    void OnAfterUpdate(World& world) override;

private:
    struct Running {
        Handle owner;
        Handle object;
        std::uint32_t deactivations;
        Sequence::HandleType coroutine;
        bool stopped = false;    // StopAll was asked while it ran: it ends at its next wait
        std::uint64_t order = 0; // start number: sequences due together resume in start order
    };
    struct Pending {
        Handle owner;
        std::string method;
        double dueTime;
        std::int64_t earliestFrame;
    };

    static Sequence::HandleType Leaf(Sequence::HandleType root);
    static bool IsDue(const World& world, Sequence::promise_type& p);
    bool OwnerAlive(World& world, const Running& r) const;
    /// Resumes the leaf of `r` (and parents whose child ended); false once the root is done.
    bool Advance(World& world, Running& r);
    bool AdvanceTracked(World& world, Running& r);

    std::vector<Running*> advancing_; // being resumed now (nested when one starts another)
    std::vector<Running> running_;
    std::vector<Running> due_;
    std::vector<Pending> pending_;
    std::vector<Pending> calling_;
    std::uint64_t started_ = 0;
};

} // namespace engine
