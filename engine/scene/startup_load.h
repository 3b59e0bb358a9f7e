// StartupLoad: the part of a run's start that needs neither the window nor GL — the template
// folders, and the first scene's file with the resources its first frame uses (images decoded)
// — done on a worker thread while the window opens. The worker works on copies and values of
// its own; the main thread takes them once, after which nothing is shared.
#pragma once

#include <future>
#include <memory>
#include <string>

namespace engine {

struct WorldSetup;

/// One read-ahead of a run's start, taken once by the thread that made it.
class StartupLoad {
public:
    /// Starts the worker: the templates of `setup`'s template folders (listed through its
    /// content folder's index), then scene `scene` from its scene folders and every resource
    /// its build reads (CollectBuiltResources), from its asset folders, the images its first
    /// frame draws decoded. Every component type and resource loader must be registered
    /// before: the worker reads those tables.
    StartupLoad(const WorldSetup& setup, std::string scene);
    /// Waits for the worker when its work was not taken.
    ~StartupLoad();
    StartupLoad(const StartupLoad&) = delete;
    StartupLoad& operator=(const StartupLoad&) = delete;

    /// Waits for the worker and moves its templates and resources into `setup`, for
    /// AddStandardSystems to take. A piece the worker could not make is left unset, and the
    /// world then reads it as it would without the worker. Once only; later calls do nothing.
    void TakeInto(WorldSetup& setup);

    struct Result;

private:
    std::future<std::unique_ptr<Result>> done_;
};

} // namespace engine
