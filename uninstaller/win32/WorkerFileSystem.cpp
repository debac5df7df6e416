#include "win32/WorkerFileSystem.h"

#include "win32/MessagePump.h"
#include "win32/Win32Calls.h"

#include <exception>
#include <optional>
#include <utility>

namespace ombrix::win32 {

namespace {

// Holds the lock for its lifetime.
class Locked {
public:
    explicit Locked(CRITICAL_SECTION& lock) : lock_(lock) { EnterCriticalSection(&lock_); }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;
    ~Locked() { LeaveCriticalSection(&lock_); }

private:
    CRITICAL_SECTION& lock_;
};

// Most file calls take tens or hundreds of microseconds, and the engine makes the next one soon
// after: both threads look for what they wait for a while before they wait through the system,
// which costs each call several round trips (Looking says when it is worth it). A call that
// takes longer is waited for with the windows working.
constexpr LONGLONG kCallerLooksUs = 300;
constexpr LONGLONG kWorkerLooksUs = 100;

bool SeveralProcessors() {
    SYSTEM_INFO info{};
    GetSystemInfo(&info);
    return info.dwNumberOfProcessors > 1;
}

LONGLONG TicksOf(LONGLONG microseconds) {
    LARGE_INTEGER frequency{};
    QueryPerformanceFrequency(&frequency);
    return frequency.QuadPart * microseconds / 1000000;
}

// True once the condition holds, false when it did not for the time (never looked for on one
// processor, where the looking would keep the other thread from running). It never gives its
// processor away meanwhile: on a loaded machine that costs a whole time slice of another
// program, milliseconds, at each call.
template <typename Condition> bool LookFor(Condition condition, LONGLONG microseconds) {
    static const bool several = SeveralProcessors();
    if (!several)
        return condition();
    static const LONGLONG ticksPerMs = TicksOf(1000);
    const LONGLONG limit = ticksPerMs * microseconds / 1000;
    LARGE_INTEGER start{};
    QueryPerformanceCounter(&start);
    for (unsigned round = 1;; ++round) {
        if (condition())
            return true;
        YieldProcessor();
        if (round % 64 == 0) {
            LARGE_INTEGER now{};
            QueryPerformanceCounter(&now);
            if (now.QuadPart - start.QuadPart >= limit)
                return false;
        }
    }
}

LONG Read(volatile LONG& value) {
    return InterlockedCompareExchange(&value, 0, 0);
}

} // namespace

WorkerFileSystem::WorkerFileSystem(FileSystem& files) : files_(files) {
    InitializeCriticalSection(&lock_);
    wake_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    // The first call's event is made beforehand: a worker is only started when it has one.
    const HANDLE done = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (done == nullptr)
        return;
    doneEvents_.push_back(done);
    if (wake_ != nullptr)
        thread_ = CreateThread(nullptr, 0, WorkerMain, this, 0, nullptr);
}

WorkerFileSystem::~WorkerFileSystem() {
    if (thread_ != nullptr) {
        {
            const Locked locked(lock_);
            stopping_ = true;
        }
        SetEvent(wake_);
        WaitForSingleObject(thread_, INFINITE);
        CloseHandle(thread_);
    }
    if (wake_ != nullptr)
        CloseHandle(wake_);
    for (HANDLE done : doneEvents_)
        CloseHandle(done);
    DeleteCriticalSection(&lock_);
}

WorkerFileSystem::Job* WorkerFileSystem::TakeJob(bool& stopping) {
    const Locked locked(lock_);
    stopping = stopping_;
    if (queue_.empty())
        return nullptr;
    Job* job = queue_.front();
    queue_.pop_front();
    InterlockedDecrement(&queued_);
    return job;
}

bool WorkerFileSystem::JobsQueued() {
    return Read(queued_) != 0;
}

DWORD WINAPI WorkerFileSystem::WorkerMain(void* self) {
    auto& files = *static_cast<WorkerFileSystem*>(self);
    Looking looking; // for the next call
    for (;;) {
        bool stopping = false;
        Job* job = files.TakeJob(stopping);
        if (job == nullptr) {
            if (stopping)
                return 0;
            if (looking.Worthwhile()) {
                const bool found =
                    LookFor([&files] { return files.JobsQueued(); }, kWorkerLooksUs);
                looking.Found(found);
                if (found)
                    continue;
            }
            // Asleep first, then the queue looked at once more: a call queued in between
            // either is seen here or wakes the worker.
            InterlockedExchange(&files.workerAsleep_, 1);
            if (files.JobsQueued()) {
                InterlockedExchange(&files.workerAsleep_, 0);
                continue;
            }
            WaitForSingleObject(files.wake_, INFINITE);
            continue;
        }
        const HANDLE done = job->done; // the job is gone once its caller sees it made
        job->run(job->work);
        if (InterlockedExchange(&job->state, kMade) == kWaited)
            SetEvent(done);
    }
}

HANDLE WorkerFileSystem::TakeDoneEvent() {
    {
        const Locked locked(lock_);
        if (!doneEvents_.empty()) {
            const HANDLE done = doneEvents_.back();
            doneEvents_.pop_back();
            return done;
        }
    }
    return CreateEventW(nullptr, FALSE, FALSE, nullptr);
}

void WorkerFileSystem::ReturnDoneEvent(HANDLE done, bool looked, bool found) {
    const Locked locked(lock_);
    doneEvents_.push_back(done);
    if (looked)
        callerLooking_.Found(found);
}

template <typename Call> auto WorkerFileSystem::OnWorker(Call call) -> decltype(call()) {
    if (thread_ == nullptr)
        return call();
    const HANDLE done = TakeDoneEvent();
    if (done == nullptr)
        return call();
    // What the call gives back, or what it threw: the caller's own, as if made here.
    std::optional<decltype(call())> outcome;
    std::exception_ptr thrown;
    auto work = [&] {
        try {
            outcome.emplace(call());
        } catch (...) {
            thrown = std::current_exception();
        }
    };
    Job job{[](void* w) { (*static_cast<decltype(work)*>(w))(); }, &work, done, kQueued};
    bool look = false;
    {
        const Locked locked(lock_);
        queue_.push_back(&job);
        InterlockedIncrement(&queued_);
        look = callerLooking_.Worthwhile();
    }
    if (InterlockedExchange(&workerAsleep_, 0) != 0)
        SetEvent(wake_);
    const bool madeSoon =
        look && LookFor([&job] { return Read(job.state) == kMade; }, kCallerLooksUs);
    if (!madeSoon && InterlockedCompareExchange(&job.state, kWaited, kQueued) == kQueued)
        WaitPumpingUntilSignalled(done);
    ReturnDoneEvent(done, look, madeSoon);
    if (thrown)
        std::rethrow_exception(thrown);
    return std::move(*outcome);
}

Result<std::uint32_t> WorkerFileSystem::GetAttributes(const std::u16string& path) {
    return OnWorker([&] { return files_.GetAttributes(path); });
}

Status WorkerFileSystem::SetAttributes(const std::u16string& path, std::uint32_t attributes) {
    return OnWorker([&] { return files_.SetAttributes(path, attributes); });
}

Status WorkerFileSystem::CopyFile(const std::u16string& from, const std::u16string& to,
                                  Overwrite overwrite) {
    return OnWorker([&] { return files_.CopyFile(from, to, overwrite); });
}

Status WorkerFileSystem::DeleteFile(const std::u16string& path) {
    return OnWorker([&] { return files_.DeleteFile(path); });
}

Status WorkerFileSystem::CreateDirectory(const std::u16string& path) {
    return OnWorker([&] { return files_.CreateDirectory(path); });
}

Status WorkerFileSystem::CreatePrivateDirectory(const std::u16string& path, FolderAccess access) {
    return OnWorker([&] { return files_.CreatePrivateDirectory(path, access); });
}

Status WorkerFileSystem::RemoveDirectory(const std::u16string& path) {
    return OnWorker([&] { return files_.RemoveDirectory(path); });
}

Result<std::vector<std::uint8_t>> WorkerFileSystem::ReadFileBytes(const std::u16string& path,
                                                                  std::size_t maxBytes) {
    return OnWorker([&] { return files_.ReadFileBytes(path, maxBytes); });
}

Status WorkerFileSystem::WriteFileBytes(const std::u16string& path,
                                        std::span<const std::uint8_t> bytes) {
    return OnWorker([&] { return files_.WriteFileBytes(path, bytes); });
}

Status WorkerFileSystem::CreateNewFile(const std::u16string& path,
                                       std::span<const std::uint8_t> bytes) {
    return OnWorker([&] { return files_.CreateNewFile(path, bytes); });
}

Result<std::u16string> WorkerFileSystem::FullPathName(const std::u16string& path) {
    return OnWorker([&] { return files_.FullPathName(path); });
}

Status WorkerFileSystem::SetCurrentDirectory(const std::u16string& path) {
    return OnWorker([&] { return files_.SetCurrentDirectory(path); });
}

Status WorkerFileSystem::ScheduleDeleteAtRestart(const std::u16string& path) {
    return OnWorker([&] { return files_.ScheduleDeleteAtRestart(path); });
}

Status WorkerFileSystem::ScheduleReplaceAtRestart(const std::u16string& from,
                                                  const std::u16string& to) {
    return OnWorker([&] { return files_.ScheduleReplaceAtRestart(from, to); });
}

Result<std::u16string> WorkerFileSystem::ShortPathName(const std::u16string& path) {
    return OnWorker([&] { return files_.ShortPathName(path); });
}

Result<std::vector<FolderEntry>> WorkerFileSystem::ListFolder(const std::u16string& folder) {
    return OnWorker([&] { return files_.ListFolder(folder); });
}

Status WorkerFileSystem::SetRedirection(Redirection redirection) {
    if (thread_ == nullptr)
        return files_.SetRedirection(redirection);
    const Status onWorker = OnWorker([&] { return files_.SetRedirection(redirection); });
    if (!onWorker.ok())
        return onWorker;
    const Status here = callerRedirection_.Set(redirection);
    if (!here.ok()) {
        // Both threads stay as they were, as the caller is told.
        const Redirection back =
            redirection == Redirection::Off ? Redirection::On : Redirection::Off;
        (void)OnWorker([&] { return files_.SetRedirection(back); });
    }
    return here;
}

Status WorkerFileSystem::ImpersonateOnWorker(HANDLE token) {
    if (thread_ == nullptr)
        return Status::Success(); // the calling thread makes the calls and acts for the user
    return OnWorker([token] { return FromBool(ImpersonateLoggedOnUser(token)); });
}

void WorkerFileSystem::RevertOnWorker() {
    if (thread_ != nullptr)
        (void)OnWorker([] { return FromBool(::RevertToSelf()); });
}

} // namespace ombrix::win32
